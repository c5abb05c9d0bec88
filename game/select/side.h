#pragma once
// The side and difficulty screen of a new single-player game, and three small services
// the other front-end and campaign screens share: the side hit test, the fade of the
// 16-bit palettes toward red, and showing a rectangle of the current portal.

#include <array>
#include <cstdint>

// Top row of the difficulty panel: 480 hidden below the screen, 100 in place.
extern int32_t DifficultyPanelTop;
// The human and the alien choice sounds; -1 when not loaded.
extern std::array<int32_t, 2> ChoiceSamples;
// Frame counts of the two side animations (human, alien), kept for the side screen.
extern std::array<int32_t, 2> SideFlicFrames;

// The screen: 0 when a difficulty was chosen, -1 when Escape left it. Sets Side,
// MenuSide, Difficulty and possibly SeriesLevel.
int32_t Front_Main();
// 1 when a side was chosen this frame (left of 230 human; right of 260, 410 in German,
// alien), setting Side and MenuSide and playing the side's choice sample; else 0.
int32_t Front_PickSide(int32_t unused);
// The difficulty panel's three steps; each returns 1 when done. The argument is
// always 1 (difficulty).
int32_t Front_DifficultySlideIn(int32_t panel);
int32_t Front_DifficultySlideOut(int32_t panel);
int32_t Front_DifficultyPanel(int32_t panel);
// Fades the palette slot (-1: every 16-bit slot in use) toward red in place:
// brightness 255 keeps the colours, 0 makes every entry (247, 0, 0).
void Front_FadePalettes(int32_t slot, int32_t brightness);
// The same fade of one RGB565 entry.
uint16_t Front_FadeEntry(uint16_t entry, int32_t brightness);
// The still picture after a side choice, its palette faded toward red three times
// (brightness 255, 165, 75), each time showing the rectangle.
void Front_ShowStill(int32_t x, int32_t y, int32_t width, int32_t height);
// Shows the rectangle of the current portal at the same place on the screen; the
// portal's visible window stays so set.
void Front_ShowRect(int32_t x, int32_t y, int32_t width, int32_t height);
