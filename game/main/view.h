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
