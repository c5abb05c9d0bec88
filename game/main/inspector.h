#pragma once
// The object inspector: while Game.EditMode is set it runs the level editor panel,
// prints what the first selected object is doing and lets the developer move, copy,
// delete and turn objects and switch the local player from the keyboard.

#include <cstdint>

// Row the inspector acts on: the first selected row, ObjectCount when none.
extern int32_t InspectedRow;

// One frame of the inspector.
void Debug_Inspector();
// Every selected object turns by -256 or +256 of the 4096 of a turn.
void Inspector_TurnSelectionLeft();
void Inspector_TurnSelectionRight();
