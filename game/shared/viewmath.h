#pragma once
// The view conversions and the turn test that the units and their routes use: world
// units to pixels of the main view and back, and which way to turn.

#include <array>
#include <cstdint>

// The 448 x 448 main view is drawn into a portal with a 64-pixel margin: view pixel
// (224, 224), the view centre, is portal pixel (288, 288).
constexpr int32_t kViewSize = 448;
constexpr int32_t kViewCentre = 224;
constexpr int32_t kViewMargin = 64;

// World position under a view pixel; origin is the world position at the view centre
// and one view pixel covers 1 << zoom world units.
int32_t View_ScreenToWorldX(int32_t viewX, int32_t originX, int32_t zoom);
int32_t View_ScreenToWorldZ(int32_t viewY, int32_t originZ, int32_t zoom);
// Portal pixel of a world position (z: of a point at height 0), held to one pixel
// beyond the view: always 63..512.
int32_t View_WorldToScreenXClip(int32_t worldX, int32_t originX, int32_t zoom);
int32_t View_WorldToScreenZClip(int32_t worldZ, int32_t originZ, int32_t zoom);
// [wanted sector][current sector] (a sector is bits 8..11 of a heading): +1 turn toward
// larger angles, -1 toward smaller, 0 in the same sector.
extern const std::array<std::array<int32_t, 16>, 16> AngleTurnTable;

// The coarse turn toward a wanted heading, by sector (bits 8..11): +1 toward larger
// angles, -1 toward smaller, 0 in the same sector.
int32_t Angle_TurnDirection(int32_t current, int32_t wanted);
