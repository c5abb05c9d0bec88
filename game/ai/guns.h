#pragma once
// The defensive guns that live as objects (human gun tower, SAM and bunker, the alien
// tower and SAM), the alien sentries, the satellite rocket, and the AI modes of the
// units with a special job (spy, builder, mine layer, bike, purifier, pulser).

#include <cstdint>

#include "game/object/object.h"

int32_t HumanGunTower_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanSAM_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanBunker_Proc(int32_t message, int32_t row, intptr_t data);
// One procedure for AlienGunTower and AlienSAM.
int32_t AlienTower_Proc(int32_t message, int32_t row, intptr_t data);

// Sentries: variant 0 Soft, 1 Ard, 2 RArd.
int32_t AlienSentry_Proc(int32_t message, int32_t row, intptr_t data, int32_t variant);
int32_t AlienSentrySoft_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienSentryArd_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienSentryRArd_Proc(int32_t message, int32_t row, intptr_t data);
// The first object in table order that a sentry takes for its target: not one of the
// guns ("Sent" or "GunT" at the sixth to ninth letters of the type name), of the other
// race, not the sentry, not a decoy, not invisible, strictly inside the sphere of
// radius. Dead rows are not passed over. -1 none.
int32_t Turret_FindTarget(int32_t row, int32_t radius);
// The sentry's open/shut latch and its attack request; turn and extra stay 0.
int32_t Sentry_Aim(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* extra);

int32_t HumanRocket_Proc(int32_t message, int32_t row, intptr_t data);
// A rocket's launch counter (kept in RouteDistance) reaches this: lift-off.
constexpr int32_t kRocketLiftOff = 16;
// Height above which a rocket is in orbit.
constexpr int32_t kRocketOrbit = 4048;
// Satellite kind of a laser satellite (the one that sweeps).
constexpr int32_t kLaserSatellite = 1;

// Smoke effect of the guns, sentries and rocket.
constexpr int32_t kSmokeEffect = 26;

// The modes of units with a special job, bound by entry in the AI handler table. Each
// sets its four outputs to 0 first.
#define GUNS_AI_HANDLER(name)                                                                                \
    int32_t name(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret, \
                 int32_t* extra)
GUNS_AI_HANDLER(AI_SpyControlled);      // "Human Spy Controlled (AI1000)"
GUNS_AI_HANDLER(AI_BuilderControlled);  // "Human Builder Controlled (AI1001)"
GUNS_AI_HANDLER(AI_BuilderSearch);      // "Human Builder Search for Building (AI1002)"
GUNS_AI_HANDLER(AI_MineLayer);          // "Alien Mine Layer (AI5001)"
GUNS_AI_HANDLER(AI_BikeControl);        // "Bike Control (AI_BIKE)"
GUNS_AI_HANDLER(AI_PurifierControl);    // "Purifier Control (AI_PURIFIER)"
GUNS_AI_HANDLER(AI_PurifierEscort);     // "Purfier Escort (AI_PURIFIER_ESCORT)"
GUNS_AI_HANDLER(AI_PulserRampage);      // "Tank Rampage (AI_PULSER_RAMPAGE"
#undef GUNS_AI_HANDLER
