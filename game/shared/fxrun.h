#pragma once
// What the object module's level start and frame ask of the effects: load them, step
// them, draw them and pack their table.

#include <cstdint>

// Reads the effect list's sounds, loads the effect art and empties the table: 1, or 0
// (nothing changed, no art loaded) when the file cannot be opened.
int32_t Fx_Load(const char* fileName);
// Steps the effects of the player (-1 all) once; rows appended meanwhile are stepped in
// the same pass.
void Fx_Update(int32_t player);
// Draws the effect of a draw-list entry into the current portal.
void Fx_Draw(int32_t entry);
// Drops the ended rows of the player (-1 all), moving later rows down.
void Fx_Compact(int32_t player);
