#pragma once
// The alien side's kinds: the foot soldiers, the blob they morph through, the hover
// vehicles and gliders, the silicon carrier, the transition object of every change of
// kind and the scenery it can fake; and the glider's AI modes.

#include <array>
#include <cstdint>

#include "game/object/object.h"

// Type procedures, bound by type name.
int32_t AlienLaserMan_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienSulphurMan_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienBlob_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienGlidder_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienTank_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienTank2_Proc(int32_t message, int32_t row, intptr_t data);
int32_t AlienMineLayer_Proc(int32_t message, int32_t row, intptr_t data);
int32_t SiliconCarrier_Proc(int32_t message, int32_t row, intptr_t data);
int32_t T_Object_Proc(int32_t message, int32_t row, intptr_t data);
int32_t RockObject_Proc(int32_t message, int32_t row, intptr_t data);
int32_t TreeObject_Proc(int32_t message, int32_t row, intptr_t data);

// MorphTable rows with fixed roles.
enum MorphRow : int16_t {
    MORPH_LASERMAN = 0,      // source of a bio-form, result of a return
    MORPH_TROOPER = 2,       // a bio-formed trooper posts game event 19
    MORPH_ROCK = 3,
    MORPH_TREE = 4,
    MORPH_SILICON_RESULT = 7,
    MORPH_SILICON_SOURCE = 8,   // row 8 + k is the result of morph kind k
    MORPH_BLOB = 15,
};
constexpr int32_t kMorphKinds = 6;
constexpr int32_t kGliderMorphKind = 5;

// Game events of the alien units (panel event kind 10).
constexpr int32_t kEventBioFormTrooper = 19;
constexpr int32_t kEventGliderMorph = 21;

// Fade of a transition object: from 255 down by 4 a frame.
constexpr int32_t kFadeStart = 255;
constexpr int32_t kFadeStep = 4;

// A fake rock or tree turns back below this health; a real tree burns below it.
constexpr int32_t kSceneryTurnBack = 40;

// One quadrant's approach to a glider's target.
struct GliderApproach {
    int16_t offsetX, offsetZ, approachAngle, attackHeading, radius, sixth, bombDistance, eighth;
};
constexpr std::array<GliderApproach, 4> GliderApproachTable{{
    {-48, 164, 512, 2560, 248, 40, 180, 0},
    {-48, 64, 1536, 3584, 248, 40, 180, 0},
    {48, 164, 3584, 1536, 248, 40, 180, 0},
    {48, 64, 2560, 512, 248, 40, 180, 0},
}};
// The record of a quadrant; a route point index outside 0..3 reads quadrant 0.
const GliderApproach& Glider_Approach(int32_t quadrant);
// The approach point of quadrant q for a target at (tx, tz).
void Glider_ApproachPoint(int32_t quadrant, int32_t tx, int32_t tz, int32_t* x, int32_t* z);
// The quadrant the last glider to attack or fire was in; shared by all gliders.
extern int32_t GliderQuadrant;

// 1 with the point of the first free alien power plant of the object's player (any
// player's when the local player is -1), else 0.
int32_t AI_FindPad(int32_t row, int32_t* x, int32_t* z);
// 1 when the player owns a finished power plant of its side, else 0.
int32_t AI_PlayerHasBuildingKind(int32_t player);

// Glider modes, bound by entry in the AI handler table.
#define AI_HANDLER(name)                                                                                    \
    int32_t name(int32_t row, const ObjectInputRecord& input, int32_t* turn, int32_t* thrust, int32_t* turret, \
                 int32_t* extra)
AI_HANDLER(AI_GlidderRaider);    // "Glidder (AI602)"
AI_HANDLER(AI_AlienGlidder);     // "Alien Glidder (AI6001)"
AI_HANDLER(AI_GlidderControl);   // "Alien Glidder Control (AI702)"
AI_HANDLER(AI_GlidderRampage);   // "Glidder Rampage (AI6002)"
AI_HANDLER(AI_GlidderHunt);      // "Glidder Hunt (AI_GLIDDER_HUNT)"
#undef AI_HANDLER

// Makes the transition object that fades the object's picture (MorphTable row source)
// into row destination at its ground point, for its player, with that health: its row,
// or -1 when it could not be made.
int32_t Morph_StartTransition(int32_t row, int16_t source, int16_t destination, int32_t health);
