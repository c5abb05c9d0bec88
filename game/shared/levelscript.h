#pragma once
// What the level and its objects ask of the computer player's script: load it with
// the level, run it once per object step, and its nearest-unit test.

#include <cstdint>

// Recomputes the sine table, then loads the level's script: 1 loaded, 0 no script (a
// missing or empty file). The previous level's script is released first.
int32_t Script_Load(const char* path);

// Once per object step outside the editor: the route budget, then the statistics and
// the script in a single-player game, or the end test in a network game.
void Script_Update();

// First live object (not self) whose sphere holds (x, y, z) widened by radius: its row;
// -1 none; -2 when self >= 0 and the ground around (x, z) is not clear for surface.
int32_t Script_UnitNear(int32_t self, int32_t x, int32_t y, int32_t z, int32_t radius, int32_t surface);
