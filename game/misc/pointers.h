#pragma once
// The mouse-pointer sprites of the mission: 16 kinds of the desktop's side and the
// level editor's pointer, four animation frames each.

#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kPointerKinds = 17;
constexpr int32_t kPointerFrames = 4;
constexpr int32_t kEditorPointerKind = 16;

// Sprite handles by kind and frame; -1 until loaded.
extern std::array<std::array<int32_t, kPointerFrames>, kPointerKinds> PointerSprites;
// The laser beam shown in place of a pointer while the satellite's fire mode is on;
// the human set's, -1 on the alien desktop (no satellite fires there).
constexpr int32_t kPointerBeams = 6;
extern std::array<int32_t, kPointerBeams> PointerBeamSprites;

// The file of a kind's frame for a side (1 human, 2 alien); empty outside the table.
std::string Pointer_FileName(int32_t side, int32_t kind, int32_t frame);

// Load the 68 sprites of the side's set in kind order, frame 1 to 4, and the human
// set's six beam sprites.
void Pointer_LoadHuman();
void Pointer_LoadAlien();
