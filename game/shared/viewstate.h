#pragma once
// The main view: a 448 by 448 pixel window on the map at zoom 0..2, one view pixel
// covering 1 << zoom world units. World units unless noted. The record every layer
// reads; the view's steps are in view.h.

#include <cstdint>

struct ViewStateRecord {
    int32_t zoom = 0;
    int32_t centreX = 0, centreZ = 0;            // world point at view pixel (224, 224)
    int32_t pointerViewX = 0, pointerViewY = 0;  // pointer in view pixels, 0..448
    int32_t pointerX = 0, pointerZ = 0;          // world point under the pointer
    int32_t frameZoom = 0;                       // zoom as it was at the start of the frame
};

extern ViewStateRecord ViewState;

// Follow and scroll state of the frame.
extern int32_t TrackKey;            // manually driven unit the view follows, -1 none
extern int32_t TrackLastX, TrackLastZ;
extern int32_t FollowedKey;         // the unit followed in this frame, -1 none
extern int32_t Following;           // the followed unit was seen; blocks the arrow keys
extern int32_t ManualControlOn;
extern int32_t EdgeDX, EdgeDZ;

inline void View_SetZoom(int32_t z) { ViewState.zoom = z; }
