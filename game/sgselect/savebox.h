#pragma once
// The boxes that tell the player a save or a load failed: they name the slot and the
// file as the game names it, and wait for a key.

#include <cstdint>
#include <string>

// "<what> IN SLOT n ( workarea/hgame01.gme )".
std::string SaveGame_SlotText(const char* what, int32_t slot, const std::string& path);
// Why a file could not be written, from its errno value (0 when none was given).
std::string SaveGame_WriteReason(int error);
// The text in the warning box, in the built-in font, until a key; the font comes back.
// The box stands over the slot screens' view, left of their panel.
void SaveGame_ShowFailure(const std::string& text);
