#pragma once
// What the alien desk loads when it starts: its portals, sprites and samples. The globe
// views and the advisor draw with it, and the research screen plays its samples and
// shows its clock panel and pause sign.

#include <array>
#include <cstdint>

struct AlienDeskArtRecord {
    // Portals.
    int32_t desk = -1;        // shown on screen
    int32_t save = -1;        // the clean desk picture; the landing flic decodes into it
    int32_t viewBack = -1;    // the open view's picture
    int32_t work = -1;        // text window, sulphur overlay, analysis picture
    int32_t map = -1;         // the 600 x 300 world map
    int32_t reflect = -1;     // the glass highlight
    // Sprites.
    std::array<int32_t, 14> hand{};
    std::array<int32_t, 6> claws{};
    int32_t go = -1, quit = -1, save_ = -1;
    std::array<int32_t, 5> goLite{}, quitLite{};
    int32_t saveLite = -1, timePanel = -1, dot = -1;
    std::array<int32_t, 4> marker{}, pointerNormal{}, pointerOver{};
    int32_t surveyButton = -1, surveyBlink = -1;
    int32_t exitButton = -1, exitBlink = -1;
    int32_t back = -1, backLit = -1;
    int32_t pauseSign = -1, quitBox = -1;
    int32_t font = -1;
    // Samples (-1 while sound is off or missing).
    int32_t ambience = -1, globeSpin = -1, click = -1, grab = -1, bubbles = -1, click6 = -1;
    int32_t ambienceVoice = -1, spinVoice = -1;
};
extern AlienDeskArtRecord AlienDeskArt;
