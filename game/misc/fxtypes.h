#pragma once
// The per-type steps of the effects and the art they draw, shared by the effect
// module's own files.

#include <array>
#include <cstdint>

#include "game/misc/fx.h"

constexpr int32_t kFxUnit = 65536;   // one whole world unit as a 16.16 step

// Sets up a new row of its type at (x, y, z), whole units; false refuses it.
bool FxType_Create(FxEffect& e, int32_t x, int32_t y, int32_t z, int32_t p2, int32_t p3, int32_t p4);
// One tick of the row's type.
void FxType_Tick(int32_t row);
// Loads the effect art into FxArt.
void FxArt_Load();
// Forgets the effect art (nothing of it is drawn).
void FxArt_Clear();

// Where the draw list puts an effect: its point lifted by half its height, its ground
// point, the scale in percent and the zoom shift.
struct FxPlace {
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t gx = 0;
    int32_t gy = 0;
    int32_t scale = 100;
    int32_t zoom = 0;
};
// Draws the row at the place into the current portal.
void FxType_Draw(int32_t row, const FxPlace& at);
