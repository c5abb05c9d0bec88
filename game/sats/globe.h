#pragma once
// The satellite globe's machinery: orbit curves on the 600 by 300 map picture (x wraps
// at 600, the equator is y 150), the globe's turn and spin, the bars and the
// cross-fade of the globe's entry.

#include <array>
#include <cstdint>

constexpr int32_t kSatsMapWidth = 600;
constexpr int32_t kSatsMapHeight = 300;
constexpr int32_t kSatsEquator = 150;

// For each height above the equator, how much a quarter of the curve is squeezed.
extern std::array<uint8_t, 151> OrbitStretch;
void Orbit_BuildStretch();
void Orbit_Draw(int32_t portal, int32_t phase, int32_t amplitude, int32_t colour);
// The satellite's y at x on the curve drawn in the colour; 150 when none is found.
int32_t Orbit_FindY(int32_t portal, int32_t x, int32_t amplitude, int32_t colour);
// Pixels walked left from (x, y) to the first pixel of the colour; 0 when there is none.
int32_t Orbit_FindPhase(int32_t portal, int32_t x, int32_t y, int32_t colour);

// One frame of a satellite easing toward its target orbit.
void Orbit_Ease(int32_t& amplitude, int32_t targetAmplitude, int32_t& phase, int32_t targetPhase);

// The globe's turn: GlobeTurn is the map column at the globe's left edge (1..600).
struct GlobeSpin {
    int32_t turn = 230;
    int32_t centre = 380;      // GlobeCentreX
    int32_t step = 0;          // map pixels per frame
    int32_t frames = 0;
    int32_t set = 1;           // 0: a spin is to be planned
    int32_t speed = 5;
    int32_t origin = 0;        // the centre when the spin was asked for
};
extern GlobeSpin Globe;
// GlobeTurn + 150 wrapped into 1..600.
int32_t Globe_CentreOf(int32_t turn);
// Plans the spin from the origin toward the focus column ("calc the globe spin").
void Globe_PlanSpin(int32_t focusX);
// One frame of the spin ("spin the globe").
void Globe_Spin();

// The left (percent of 62) columns, 15 rows, of the bar picture at (x, y).
void Sats_DrawBar(int32_t barPortal, int32_t x, int32_t y, int32_t percent, int32_t destination);
// Every pixel of the destination becomes first x (32 - level) / 32 + second x level / 32
// per 5-bit channel; the lowest green bit becomes 0.
void Sats_CrossFade(int32_t destination, int32_t first, int32_t second, int32_t level);
// A percent of a full value, 100 shown as 99.
int32_t Sats_Percent(float value, float full);
// The satellite's step per frame from its speed.
int32_t Sats_StepOf(int32_t speed);
