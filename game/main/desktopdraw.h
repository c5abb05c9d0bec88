#pragma once
// Composing the two in-mission desktops once a frame: the human frame with its lamps,
// clock and button strip, the alien frame with its panel, side windows and silicon
// gauge; each ends by drawing the pointer and showing the view and the side strip.

#include <cstdint>

#include "game/shared/desktoprandom.h"

// The clock strip's scrolling glow, in clock-strip pixels.
extern int32_t ClockTicker;

// One frame of each desktop; view is the main view's portal (BackScreen).
void HumanDesktop_Draw(int32_t view);
void AlienDesktop_Draw(int32_t view);
// The human button strip: money, the panel's buttons, then the strip onto the view
// while it is up.
void Desktop_DrawStrip();
// The alien gauge's height 0..50 for this frame, then the shown value moves towards
// the money: down by at most a step a frame, up at once.
int32_t SiliconGauge_Step(int32_t& shown, int32_t resources, int32_t step, int32_t scale);
