#pragma once
// The view conversions and the turn test that the terrain, the units and their routes
// use: world units to pixels of the main view and back, and which way to turn.

#include <cstdint>

// World position under a view pixel; origin is the world position at the view centre
// and one view pixel covers 1 << zoom world units.
int32_t View_ScreenToWorldX(int32_t viewX, int32_t originX, int32_t zoom);
int32_t View_ScreenToWorldZ(int32_t viewY, int32_t originZ, int32_t zoom);
// Portal pixel of a world position (z: of a point at height 0), held to one pixel
// beyond the view: always 63..512.
int32_t View_WorldToScreenXClip(int32_t worldX, int32_t originX, int32_t zoom);
int32_t View_WorldToScreenZClip(int32_t worldZ, int32_t originZ, int32_t zoom);
// Clamps the centre of a 160 by 100 panel window to the map at the zoom: margins
// (80 << zoom) + 64 across and (50 << zoom) + 64 down.
void Viewport_ClampCentre(int32_t* x, int32_t* z, int32_t zoom);
// The coarse turn toward a wanted heading, by sector (bits 8..11): +1 toward larger
// angles, -1 toward smaller, 0 in the same sector.
int32_t Angle_TurnDirection(int32_t current, int32_t wanted);
