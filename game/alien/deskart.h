#pragma once
// What the desk loads when it starts and the globe views and the advisor draw with;
// shared by the desk's files only.

#include <array>
#include <cstdint>
#include <string>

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

// Ends the program with the screens' missing-file message naming the file.
[[noreturn]] void AlienDesk_Missing(const std::string& name);
// Loads a picture into a portal; fatal naming it when it cannot be read.
void AlienDesk_LoadPicture(const char* name, int32_t portal);
// Plays a loaded sample while sound is on; its voice or -1.
int32_t AlienDesk_Play(int32_t sample, bool loop);
// The pointer frame shown for pointer animation step 0..5 (frames 1 2 3 4 3 2).
int32_t AlienDesk_PointerFrame(int32_t step);
// Takes the buttons held now as already pressed, so only a new press acts.
void AlienDesk_SwallowPress();
// Waits for the next frame of a screen loop; a close request unwinds the game thread.
void AlienDesk_Pace();
// The clock goes on from where it stood when the pause began.
void AlienDesk_ClockResume();
// The campaign date and time at the places of a screen's clock (year's x and y).
void AlienDesk_PrintClock(int32_t yearX, int32_t monthX, int32_t dayX, int32_t hoursX, int32_t minutesX,
                          int32_t secondsX);
