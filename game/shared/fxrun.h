#pragma once
// What the object module's level start and frame ask of the effects: load them, step
// them, draw them and pack their table.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Misc_ProvideCalls.
struct FxRunCalls {
    int32_t (*load)(const char* fileName) = nullptr;
    void (*update)(int32_t player) = nullptr;
    void (*draw)(int32_t entry) = nullptr;
    void (*compact)(int32_t player) = nullptr;
};
extern FxRunCalls FxRun;

// Reads the effect list's sounds, loads the effect art and empties the table: 1, or 0
// (nothing changed, no art loaded) when the file cannot be opened.
inline int32_t Fx_Load(const char* fileName)
{
    return Seam_Call(FxRun.load, "Fx_Load")(fileName);
}
// Steps the effects of the player (-1 all) once; rows appended meanwhile are stepped in
// the same pass.
inline void Fx_Update(int32_t player)
{
    Seam_Call(FxRun.update, "Fx_Update")(player);
}
// Draws the effect of a draw-list entry into the current portal.
inline void Fx_Draw(int32_t entry)
{
    Seam_Call(FxRun.draw, "Fx_Draw")(entry);
}
// Drops the ended rows of the player (-1 all), moving later rows down.
inline void Fx_Compact(int32_t player)
{
    Seam_Call(FxRun.compact, "Fx_Compact")(player);
}
