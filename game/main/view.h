#pragma once
// The main view's steps; its state is in viewstate.h.

#include <cstdint>

#include "game/shared/viewstate.h"

// 1 when the point is strictly inside the view at frameZoom.
int32_t View_PointInView(int32_t x, int32_t z);
// 1 when the object of the key stands in the view (reaching 64 units further west and
// north); 0 for a key that names no object.
int32_t View_ObjectInView(int32_t key);
// Edge and arrow scrolling, then following the manually driven unit.
void View_Scroll();
// 1 when the local side may zoom now.
int32_t View_ZoomPermitted();
// '=' zooms in, else '-' zooms out, once per press and when permitted. 1 when one of
// the two keys was taken (pressed, not latched, no placement), permitted or not.
int32_t View_ZoomKeys();
// The pointer in view pixels and the world point under it.
void View_PointerInView();
// 1 in a strategy game where a zoom satellite covers the area.
int32_t Sats_ZoomPermit();
