#pragma once
// The mission module's set-up calls; its state is in missionstate.h.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/shared/missionstate.h"

// Sets the mission's interface state to its start values; FrameDelay and the music and
// sound switches keep theirs.
void Mission_ResetState();
// Each player's worth (start money and the sell value of its buildings) and the alien
// money gauge's value, step and scale.
void Mission_ComputeWorth();
// The mission's fonts, desktop picture and its cut-up portals, developer keys, side art,
// loading animation and terrain.
void Mission_Init();
// The names of the dialog pictures of a side (1 human, 2 alien) in a language 0..4:
// abort, sell, build, yes, no, quit; empty where the side has none.
std::array<std::string, 6> Mission_DialogSpriteNames(int32_t side, int32_t language);
// The loading animation of the desktop side: file under the flic folder, portal size
// and screen position.
struct LoadFlicPlace {
    const char* file;
    int32_t width, height, x, y;
};
LoadFlicPlace Mission_LoadFlicPlace(int32_t side);
// The mission keys of desktop.txt (both passes); fatal when the file is missing.
void Mission_ReadDesktopKeys();
// One line of the second pass; introOff says whether the first pass saw INTRO OFF.
void Mission_ApplyDesktopKey(std::string_view key, std::string_view value, bool introOff);
