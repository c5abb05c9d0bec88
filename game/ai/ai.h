#pragma once
// The AI dispatcher: each frame a moving kind's procedure asks the handler that its
// type binds to the object's AI mode for steering. The handler writes targets, the
// attack point and route requests into the record and answers through four outputs.

#include <cstdint>

#include "game/object/object.h"

// Runs the handler of the object's mode. Each output may be null: null ones are
// neither read nor written; the others come back as the caller preset them when no
// handler runs (dead, a ship's hit reaction, no handler for the mode). Always 1.
int32_t AI_Run(int32_t row, const ObjectInputRecord* input, int32_t* turn, int32_t* thrust, int32_t* turret,
               int32_t* extra);

// Q and O, the debug kill chord: while both are held, AI_Run kills every selected
// object it reaches (in every mode, not only the debug mode).
constexpr int32_t kKillKeyQ = 16;
constexpr int32_t kKillKeyO = 24;
constexpr int32_t kKillWeapon = 100;
// The Action value of a ship's hit reaction, during which it asks no handler.
constexpr int32_t kActionShipHit = 5;

// Fills the slots through which the ground step, the effects and the buildings reach
// the AI's collecting and its free-spot search.
void AI_ProvideCalls();
