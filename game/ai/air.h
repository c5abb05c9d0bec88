#pragma once
// The human side's aircraft (helicopter and jump jet) with their AI modes, and the
// light vehicles: jeep, ship and bike.

#include <cstdint>

#include "game/ai/human.h"   // the low-fuel mark and its sound
#include "game/object/object.h"

// Type procedures.
int32_t HumanHeli_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanHarrier_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanJeep_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanShip_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanBike_Proc(int32_t message, int32_t row, intptr_t data);

// Mode handlers: the control family (orders, manual flight, take-off, landing and the
// crash checks) and the mission family (rampage, attack runs, the helicopter's supply
// run). They leave every output at 0 unless they steer.
#define AIR_HANDLER(name)                                                                                    \
    int32_t name(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret, \
                 int32_t* extra)
AIR_HANDLER(AI_Harrier);        // "Harrier (AI601)"
AIR_HANDLER(AI_Helicopter);     // "Helicopter (AI701)"
AIR_HANDLER(AI_DontKnow);       // "Don't Know (AI604)"
AIR_HANDLER(AI_Gold);           // "Harrier Rampage (AI_GOLD)"
AIR_HANDLER(AI_Crystal);        // "Harrier Hunt (AI_CRYSTAL)"
AIR_HANDLER(AI_HeliHunt);       // "Helicopter Hunt (AI_HELI_HUNT)"
#undef AIR_HANDLER

// Heights in whole units: the ground, a helipad's deck, cruising; the step per frame.
constexpr int32_t kAirGround = 0;
constexpr int32_t kAirPad = 16;
constexpr int32_t kAirCruise = 256;
constexpr int32_t kAirClimb = 16;

// Set once an aircraft on an attack run has been 400 or more units from its target since
// its last straight run was given; shared by every aircraft of that mode. Each level
// start clears it.
extern int32_t HarrierRunFlag;
// The last heading of a fuelled, moving helicopter and Harrier (12-bit heading << 16),
// shared by each kind: manual flight, braking and coasting follow it.
extern int32_t HeliTravelHeading;
extern int32_t HarrierTravelHeading;
// Clears the mode state shared across aircraft; each level start.
void Air_ResetLevel();

// Samples and panel events of the aircraft.
constexpr int32_t kSampleTakeOff = 24;
constexpr int32_t kSampleNoPacks = 71;
constexpr int32_t kSampleBeacon = 92;
constexpr int32_t kEventHarrierNoFuel = 12;
constexpr int32_t kEventHeliNoFuel = 13;

// A ship is drawn with the picture of its sixteenth of a turn, rotated by the rest.
struct ShipPose {
    int32_t direction;   // 0..15
    int32_t rotation;    // 0..255
};
ShipPose Ship_Pose(int32_t angle);
