#pragma once
// The side screen as the front end below it uses it: the main menu runs the screen, and
// the options' own side choice borrows its hit test, its red fade and its rectangle show.

#include <array>
#include <cstdint>

// Frame counts of the two side animations (human, alien), kept for the side screen.
extern std::array<int32_t, 2> SideFlicFrames;

// The screen: 0 when a difficulty was chosen, -1 when Escape left it. Sets Side,
// MenuSide, Difficulty and possibly SeriesLevel.
int32_t Front_Main();
// 1 when a side was chosen this frame (left of 230 human; right of 260, 410 in German,
// alien), setting Side and MenuSide and playing the side's choice sample; else 0.
int32_t Front_PickSide(int32_t unused);
// The still picture after a side choice, its palette faded toward red three times
// (brightness 255, 165, 75), each time showing the rectangle.
void Front_ShowStill(int32_t x, int32_t y, int32_t width, int32_t height);
// Shows the rectangle of the current portal at the same place on the screen; the
// portal's visible window stays so set.
void Front_ShowRect(int32_t x, int32_t y, int32_t width, int32_t height);
