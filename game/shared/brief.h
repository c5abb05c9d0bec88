#pragma once
// The mission-start briefing: a flic played once per single-player mission, either
// when a key is pressed while the level loads, or on the launch screen after loading.

#include <cstdint>

extern uint8_t BriefingDone;      // played, or not to be played in this mission
extern int32_t BriefingPortal;    // the flic plays into it at (64, 64)
extern int32_t BriefingFlic;      // -1 while none plays
extern int32_t BriefingFrames;

// Flushes the keys and remembers the portal; network and campaign missions have no
// briefing.
void Brief_Init(int32_t portal);
// Opens the side's flic at 25 frames a second; its frame count. Fatal when missing.
int32_t Brief_OpenFlic();
// Called while the level loads: a waiting key press plays the whole flic.
void Brief_Play();
// The pulsing launch button until a key, then the flic until its end or a key:
// 1 when a key cut it short; 0 at once when the briefing is done.
int32_t Brief_LaunchScreen();

// The launch button's pictures and portal of a side (1 human, 2 alien).
struct LaunchButtonLayout {
    const char* flic;
    const char* button;
    const char* highlight;
    int32_t width, height;       // button portal
    int32_t screenX, screenY;
    int32_t glowX, glowY;        // highlight in the button portal
};
LaunchButtonLayout Brief_Layout(int32_t side);
// The highlight's shade on pass m: a triangle wave 128, 126, ... 0 ... 128.
constexpr int32_t Brief_PulseShade(int32_t m)
{
    const int32_t v = (2 * m) % 256 - 128;
    return v < 0 ? -v : v;
}
