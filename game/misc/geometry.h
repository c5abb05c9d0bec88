#pragma once
// Small pure functions shared by many modules: conversions between world units and
// pixels of the main view, an integer 3-D distance, and two ways of deciding which way
// to turn toward a wanted heading. Headings are 12-bit angles, the upper bits ignored.

#include <array>
#include <cstdint>

#include "game/shared/viewmath.h"

// Portal pixel of a world position (z: of a point at height 0), unclipped.
int32_t View_WorldToScreenX(int32_t worldX, int32_t originX, int32_t zoom);
int32_t View_WorldToScreenZ(int32_t worldZ, int32_t originZ, int32_t zoom);

// Whole-unit distance, truncated; 0 for equal points.
int32_t Misc_Distance(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);

// The exact turn: 0 when equal and when exactly opposite.
int32_t Angle_TurnDirectionExact(int32_t current, int32_t wanted);

// n x 65535 plus a counter that grows by 1 at every call.
int32_t Misc_UniqueId(int32_t n);

// Clamps a main-view centre to the map at the zoom: a margin of (224 << zoom) + 64 world
// units from every edge; on a map smaller than the view the far edge wins.
void View_ClampCentre(int32_t* x, int32_t* z, int32_t zoom);
