#pragma once
// The flics that frame a mission: one flic centred in the 448 by 448 view area, the
// mission start flic, and the side's cut-scene of a mission from its playlist.

#include <cstdint>
#include <string>

// Where a flic of the size lands on the screen: 640 by 480 stays put, anything else is
// centred in the view area; then moved by (x - shiftX, y - shiftY).
struct FlicPlacement {
    int32_t x, y;
};
FlicPlacement Mission_FlicPlacement(int32_t width, int32_t height, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY);

// Plays the flic to its end (Esc or Space end it early when skippable). Sound mode 0
// keeps its sound track silent, 1 plays it while the sound is on. A target portal
// other than -1 keeps the last picture at (64, 64).
void Mission_PlayFlic(const char* file, int32_t soundMode, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY,
                      int32_t skippable, int32_t targetPortal);
// The same, ended by any key press.
void Mission_PlayStartFlic(const char* file, int32_t soundMode, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY,
                           int32_t targetPortal);

// The flic name a playlist gives a mission: the first non-comment line of its number;
// empty for "NULL" (any case) or no line.
std::string Playlist_Find(const std::string& playlist, int32_t mission);
// Plays the side's cut-scene of a mission 1..30 between its two framing flics.
void Playlist_PlayMission(int32_t mission);

// After a result: stops the CD music and, in an arcade game without network, plays the
// end of the series (won mission 30, or 15 on easy) or the final defeat.
void Mission_EndSequence();
// Waits, showing the disc prompt sprite (-1 none) at (x, y) and the file awaited, until
// the file exists: true then, false when Esc gives up. A close request ends the wait
// by stopping the game thread (platform::GameStop).
bool Mission_WaitForDisc(const char* file, int32_t prompt, int32_t x, int32_t y);
// The "insert CD n" prompt (disc 1 or 2) of a side in a language 0..4; fatal when it
// cannot be loaded.
int32_t Mission_LoadDiscPrompt(bool human, int32_t language, int32_t disc);
// The name of the end flic of a side in a language 0..4.
const char* Mission_EndingFlic(int32_t side, int32_t language);
