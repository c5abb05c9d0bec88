#pragma once
// The object module's share of a mission's start: the status graphics drawn over
// objects, the morph table, the definitions of effects, weapons and buildings, the
// object types and the level's objects, and the AI script.

#include <array>
#include <cstdint>

#include "engine/yrl/yrl.h"

constexpr int32_t kMorphRows = 20;
constexpr int32_t kMorphNameSize = 20;
constexpr int32_t kMorphSpriteSize = 256;

struct MorphRecord {
    char result[kMorphNameSize] = {};      // type the morph produces
    char sprite[kMorphSpriteSize] = {};    // sprite of the transition
    int32_t palette = -1;                  // palette slot, -1 none
    int32_t height = -1;                   // heading given to the result, -1 none
    int32_t flag = 0;                      // 0: the result continues the changed object
};
// Kept from one mission to the next: a row the new table does not name keeps its values.
extern std::array<MorphRecord, kMorphRows> MorphTable;

// Reads morph lines ("%d %s %s %s %d %d") into MorphTable; lines with an index outside
// 0..19 are ignored.
void Object_ReadMorphTable(YRL_File* file);

// Sprite handles and palette slots of the status overlays of the running level; -1
// until loaded.
struct StatusGraphicsRecord {
    std::array<int32_t, 10> SelectSprites{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};   // per health tenth
    int32_t ManualSprite = -1;
    std::array<int32_t, 2> PowerSprites{-1, -1};
    std::array<int32_t, 2> PowerModes{};
    std::array<int32_t, 10> FuelSprites{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};     // per fuel tenth
    int32_t StatusBoxLeft = -1;
    int32_t StatusBoxRight = -1;
    std::array<int32_t, 8> StatusPalettes{-1, -1, -1, -1, -1, -1, -1, -1};   // per player
    int32_t FakeSprite = -1;
};
extern StatusGraphicsRecord StatusGraphics;

void Object_LoadStatusGraphics(int32_t desktopSide);

// Loads everything the level's objects need, in order: 1, or 0 when the type list or
// the object list could not be read (after the warning box; the level goes on with
// what was loaded).
int32_t Object_InitLevel();
