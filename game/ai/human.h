#pragma once
// The human side's foot soldiers, support objects and tanks, and the modes of ground
// vehicles (tanks and jeeps).

#include <cstdint>

#include "game/object/object.h"

// Foot soldiers, each the trooper's frame with its own differences, and the body a
// fallen soldier leaves.
int32_t HumanSpy_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanBazooka_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanGrenade_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanMortar_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanPurify_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanFThrower_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanBuilder_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanTwitch_Proc(int32_t message, int32_t row, intptr_t data);

// Support objects: they ask no AI and never move.
int32_t HumanBeacon_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanBarrel_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanMedicalPak_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanAmmoPak_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanFuelPak_Proc(int32_t message, int32_t row, intptr_t data);

// Tanks: a hull and a turret with their own headings and activities.
int32_t HumanTank_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanFTank_Proc(int32_t message, int32_t row, intptr_t data);
int32_t HumanCannonTank_Proc(int32_t message, int32_t row, intptr_t data);

// Modes of ground vehicles. They aim through turret; turn and thrust only when they
// drive the vehicle themselves (manual driving) or through the route module, and
// thrust is -1 while the two control modes reverse.
#define AI_HANDLER(name)                                                                                    \
    int32_t name(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret, \
                 int32_t* extra)
AI_HANDLER(AI_TankControl);    // "Tanks / Jeep (AI400)"
AI_HANDLER(AI_TankControl2);   // "Don't know (AI500)"
AI_HANDLER(AI_TankGuard);
AI_HANDLER(AI_TankHunt);
AI_HANDLER(AI_TankRampage);
AI_HANDLER(AI_TankEscort);
AI_HANDLER(AI_TankSeek);
#undef AI_HANDLER

// The sound of a tank whose fuel has just fallen below kLowFuel.
constexpr int32_t kLowFuel = 40;
constexpr int32_t kSampleLowFuel = 97;

// Bodies: kinds of fallen soldier (the palette row) and how long one lies.
constexpr int32_t kBodyKinds = 9;
constexpr int32_t kBodyLifetime = 1000;
