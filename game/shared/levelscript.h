#pragma once
// What the level and its objects ask of the computer player's script: load it with
// the level, run it once per object step, and its nearest-unit test.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Generic_ProvideCalls.
struct LevelScriptCalls {
    int32_t (*load)(const char* path) = nullptr;
    void (*update)() = nullptr;
    int32_t (*unitNear)(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface) = nullptr;
};
extern LevelScriptCalls LevelScript;

// Recomputes the sine table, then loads the level's script: 1 loaded, 0 no script (a
// missing or empty file). The previous level's script is released first.
inline int32_t Script_Load(const char* path)
{
    return Seam_Call(LevelScript.load, "Script_Load")(path);
}

// Once per object step outside the editor: the route budget, then the statistics and
// the script in a single-player game, or the end test in a network game.
inline void Script_Update()
{
    Seam_Call(LevelScript.update, "Script_Update")();
}

// First live object (not self) whose sphere holds (x, y, z) widened by radius: its row;
// -1 none; -2 when self >= 0 and the ground around (x, z) is not clear for surface.
inline int32_t Script_UnitNear(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface)
{
    return Seam_Call(LevelScript.unitNear, "Script_UnitNear")(self, x, y, z, radius, surface);
}
