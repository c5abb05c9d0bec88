#pragma once
// The AI mode handlers of this module, bound by entry in AiHandlerTable.

#include <cstdint>

#include "game/object/object.h"

#define AI_HANDLER(name)                                                                                    \
    int32_t name(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret, \
                 int32_t* extra)

// Direct control: entries 1 to 7. They set only turn and thrust; turret and extra reach
// the caller as it preset them. 1 when they acted, 0 when the unit was not theirs.
AI_HANDLER(AI_MouseControlled);
AI_HANDLER(AI_KeyControlled);
AI_HANDLER(AI_MouseControlled16);
AI_HANDLER(AI_KeyControlled16);
AI_HANDLER(AI_Guard);
AI_HANDLER(AI_WalkAround);
AI_HANDLER(AI_Aircraft);

// Foot soldiers: they aim by turning the body and leave turret and extra at 0.
AI_HANDLER(AI_MenControlled);
AI_HANDLER(AI_FlameThrowerControlled);
AI_HANDLER(AI_PatrolGuardHelp);
AI_HANDLER(AI_MenGuard);
AI_HANDLER(AI_MenHunt);
AI_HANDLER(AI_MenRampage);
AI_HANDLER(AI_MenEscort);
AI_HANDLER(AI_MenSeek);

#undef AI_HANDLER

// The values the direct control handlers keep in Action.
enum ControlAction : int16_t {
    ACTION_BLOCKED = 1,
    ACTION_MOVING = 2,
    ACTION_AIMING = 3,
    ACTION_TURNING = 4,
    ACTION_GUARDING = 8,
};

// Radius in which "Guard (AI5)" looks for an enemy.
constexpr int32_t kGuardRadius = 200;
// Cruising height of an aircraft under "Aircraft (AI7)", whole units, and its climb
// per frame along a route and when taking off under the keys.
constexpr int32_t kCruiseHeight = 256;
constexpr int32_t kRouteClimb = 9;
constexpr int32_t kKeyClimb = 8;
