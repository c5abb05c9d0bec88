#pragma once
// The side and difficulty screen of a new single-player game, and three small services
// the other front-end and campaign screens share: the side hit test, the fade of the
// 16-bit palettes toward red, and showing a rectangle of the current portal.

#include <array>
#include <cstdint>

#include "game/shared/sidescreen.h"

// The side and difficulty screen's portal while the screen runs, -1 otherwise.
extern int32_t SideScreenPortal;
// Top row of the difficulty panel: 480 hidden below the screen, 100 in place.
extern int32_t DifficultyPanelTop;
// The human and the alien choice sounds; -1 when not loaded.
extern std::array<int32_t, 2> ChoiceSamples;

// The difficulty panel's three steps; each returns 1 when done. The argument is
// always 1 (difficulty).
int32_t Front_DifficultySlideIn(int32_t panel);
int32_t Front_DifficultySlideOut(int32_t panel);
int32_t Front_DifficultyPanel(int32_t panel);
// A start level typed on the difficulty panel (5 to 30, 0 for none) becomes SeriesLevel
// when the series of single missions at Difficulty reaches it: not beyond 15 on easy, nor
// beyond the missions the data set holds.
void Front_TakeStartLevel(int32_t level);
// Fades the palette slot (-1: every 16-bit slot in use) toward red in place:
// brightness 255 keeps the colours, 0 makes every entry (247, 0, 0).
void Front_FadePalettes(int32_t slot, int32_t brightness);
// The same fade of one RGB565 entry.
uint16_t Front_FadeEntry(uint16_t entry, int32_t brightness);

// Fills the slots through which the main menu and its options run the side screen.
void Select_ProvideCalls();
