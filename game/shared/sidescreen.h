#pragma once
// The side screen as the front end below it uses it: the main menu runs the screen, and
// the options' own side choice borrows its hit test, its red fade and its rectangle show.

#include <array>
#include <cstdint>

#include "game/shared/seam.h"

// Filled by Select_ProvideCalls.
struct SideScreenCalls {
    int32_t (*main)() = nullptr;
    int32_t (*pickSide)(int32_t unused) = nullptr;
    void (*showStill)(int32_t x, int32_t y, int32_t width, int32_t height) = nullptr;
};
extern SideScreenCalls SideScreenRun;

// Frame counts of the two side animations (human, alien), kept for the side screen.
extern std::array<int32_t, 2> SideFlicFrames;

// The screen: 0 when a difficulty was chosen, -1 when Escape left it. Sets Side,
// MenuSide, Difficulty and possibly SeriesLevel.
inline int32_t Front_Main()
{
    return Seam_Call(SideScreenRun.main, "Front_Main")();
}
// 1 when a side was chosen this frame (left of 230 human; right of 260, 410 in German,
// alien), setting Side and MenuSide and playing the side's choice sample; else 0.
inline int32_t Front_PickSide(int32_t unused)
{
    return Seam_Call(SideScreenRun.pickSide, "Front_PickSide")(unused);
}
// The still picture after a side choice, its palette faded toward red three times
// (brightness 255, 165, 75), each time showing the rectangle.
inline void Front_ShowStill(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Seam_Call(SideScreenRun.showStill, "Front_ShowStill")(x, y, width, height);
}
// Shows the rectangle of the current portal at the same place on the screen; the
// portal's visible window stays so set.
void Front_ShowRect(int32_t x, int32_t y, int32_t width, int32_t height);
