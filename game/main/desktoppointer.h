#pragma once
// The mission's mouse pointer: which of the side's 17 pointer kinds the desktop mode
// shows, its animation, and the marker that acknowledges a move order.

#include <cstdint>

struct PointerStateRecord {
    int32_t frame = 0;        // PointerFrame 0..3, up and down
    int32_t rising = 1;
    int32_t ackOn = 0;        // AckMarker: on, view pixels, frame
    int32_t ackX = 0, ackY = 0;
    int32_t ackFrame = 0;
    int32_t beamFrame = 2;    // LaserBeamFrame 2..4
    int32_t beamRising = 1;
    int32_t kind = 0;         // the kind last chosen
};
extern PointerStateRecord PointerState;

// Every mission starts with the pointer at rest.
void Pointer_Reset();
// Chooses the pointer for the desktop mode at view pixel (x, y) over world (wx, wz)
// and, with draw 1, plots it into the current portal. Returns the kind, -1 when no
// pointer is drawn this frame.
int32_t Pointer_Draw(int32_t x, int32_t y, int32_t wx, int32_t wz, int32_t draw);
// With draw 1 keeps the background under the pointer and plots frame `frame` of the
// kind at portal pixel (x + 64, y + 64). Returns the kind.
int32_t Pointer_Plot(int32_t kind, int32_t frame, int32_t x, int32_t y, int32_t draw, uint32_t mode);
// PointerFrame 0, 1, 2, 3, 2, 1, 0, ...; the marker's frame moves on.
void Pointer_NextFrame();
// LaserBeamFrame 2, 3, 4, 3, 2, ...
void Pointer_LaserBeamCycle();
