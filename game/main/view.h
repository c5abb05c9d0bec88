#pragma once
// The main view: a 448 by 448 pixel window on the map at zoom 0..2, one view pixel
// covering 1 << zoom world units. World units unless noted.

#include <cstdint>

struct ViewStateRecord {
    int32_t zoom = 0;
    int32_t centreX = 0, centreZ = 0;            // world point at view pixel (224, 224)
    int32_t pointerViewX = 0, pointerViewY = 0;  // pointer in view pixels, 0..448
    int32_t pointerX = 0, pointerZ = 0;          // world point under the pointer
    int32_t frameZoom = 0;                       // zoom as it was at the start of the frame
};

extern ViewStateRecord ViewState;

// Clamps a main-view centre to the map at the zoom: a margin of (224 << zoom) + 64 world
// units from every edge; on a map smaller than the view the far edge wins.
void View_ClampCentre(int32_t* x, int32_t* z, int32_t zoom);
// The same for the 160 by 100 panel windows: margins (80 << zoom) + 64 across and
// (50 << zoom) + 64 down.
void Viewport_ClampCentre(int32_t* x, int32_t* z, int32_t zoom);

// Follow and scroll state of the frame.
extern int32_t TrackKey;            // manually driven unit the view follows, -1 none
extern int32_t TrackLastX, TrackLastZ;
extern int32_t FollowedKey;         // the unit followed in this frame, -1 none
extern int32_t Following;           // the followed unit was seen; blocks the arrow keys
extern int32_t ManualControlOn;
extern int32_t EdgeDX, EdgeDZ;

void View_SetZoom(int32_t z);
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
// 1 when one of the player's satellites in orbit is of the kind the request asks for
// (7 zoom, 8 and 9 the others).
int32_t Player_HasSatellite(int32_t player, int32_t request);
