// Rotated and scaled copies between portals. A rotated copy draws into a cleared
// scratch portal three times the scaled size and pastes that with colour 0 left out.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/portals/portals.h"
#include "engine/sprites/rotate.h"

namespace {

// Builds rotated portal copies out of simpler portal calls. A rectangle is first clipped and
// copied into a block portal of its own, then takes the same path as a whole portal: the picture
// is turned about the middle of a cleared scratch portal, which is then pasted over the target
// point. Temporary portals are destroyed before returning, and the current portal, switched for
// the drawing, is put back. Scaled copies are only handed on by mode.
int32_t ToInt32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A source the converter can read: 16 bits a pixel, at most kRotateMaxSide a side.
bool Rotatable(const Portal* p)
{
    return p && p->bytesPerPixel == 2 && p->width > 0 && p->height > 0 && p->width <= kRotateMaxSide &&
           p->height <= kRotateMaxSide;
}

}  // namespace

void Portal_RotatedCopy(int32_t source, int32_t target, int32_t x, int32_t y, uint32_t mode, int32_t scale,
                        int32_t angle, int32_t centreX, int32_t centreY)
{
    // A flip equals a mirror plus half a turn (2048 of 4096). So flip alone gives kind 1 at angle
    // + 2048, while mirror and flip together cancel to kind 0 with just the half turn.
    const bool mirror = (mode & kPortalMirror) != 0, flip = (mode & kPortalFlip) != 0;
    int32_t kind = 0;
    int64_t turned = angle;
    if (mirror != flip)
        kind = 1;
    if (flip)
        turned = (turned + 2048) % 4096;
    if (scale < 1)
        return;
    const Portal* s = Portal_Active(source);
    // Nothing could be drawn: no scratch portal either.
    if (!Rotatable(s) || !Portal_Active(target))
        return;
    // Dividing before tripling rounds down: scale 50, centreX -10 and width 64 give 50 * 74 / 100
    // = 37, so t = 111. A result of 0 ends the call below.
    const int64_t t = int64_t{scale} * (std::llabs(centreX) + s->width) / 100 * 3;
    const int64_t v = int64_t{scale} * (std::llabs(centreY) + s->height) / 100 * 3;
    if (t < 1 || v < 1)
        return;

    const int32_t saved = CurrentPortal;
    // Oversized scratch portals meet the portal module's own out-of-memory report.
    const int32_t scratch = Portal_Create(ToInt32(t), ToInt32(v), ToInt32(t), ToInt32(v), 0, 0, 2, 0);
    if (scratch < 0)
        return;
    Portal_Select(scratch);
    // Pixels the rotation leaves untouched must be 0, or the paste would show them.
    Portal_Clear(0);
    const int64_t halfT = t / 2, halfV = v / 2;
    Sprite_RotatePortal(source, ToInt32(halfT), ToInt32(halfV), static_cast<int32_t>(turned), scale, scratch,
                        mode & 0xFFFF, centreX, centreY, kind);
    // The centre point was drawn at (halfT, halfV), so this offset brings it to (x, y).
    Portal_Copy(scratch, ToInt32(x - halfT), ToInt32(y - halfV), target, 2);
    CurrentPortal = saved;
    Portal_Destroy(scratch);
}

void Portal_RotatedBlockCopy(int32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t target,
                             int32_t x, int32_t y, uint32_t mode, int32_t scale, int32_t angle, int32_t centreX,
                             int32_t centreY)
{
    const Portal* s = Portal_Active(source);
    if (!s || !Portal_Active(target) || s->bytesPerPixel != 2)
        return;
    // Worked in 64 bits so the sums cannot overflow. For example, sx = -5 with width 20 becomes
    // column 0 with width 15.
    int64_t bx = sx, by = sy, bw = width, bh = height;
    if (bx < 0) {
        bw += bx;
        bx = 0;
    }
    if (by < 0) {
        bh += by;
        by = 0;
    }
    bw = std::min<int64_t>(bw, s->width - bx);
    bh = std::min<int64_t>(bh, s->height - by);
    // The side limit applies to the clipped block, so the source itself may be larger.
    if (bw <= 0 || bh <= 0 || bw > kRotateMaxSide || bh > kRotateMaxSide || scale < 1)
        return;
    const auto w = static_cast<int32_t>(bw), h = static_cast<int32_t>(bh);
    const int32_t block = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (block < 0)
        return;
    Portal_BlockCopy(source, static_cast<int32_t>(bx), static_cast<int32_t>(by), w, h, block, 0, 0, 1);
    // The centre is passed on unchanged and so counts from the block's corner.
    Portal_RotatedCopy(block, target, x, y, mode & (kPortalMirror | kPortalFlip | 0xFFFFu), scale, angle, centreX,
                       centreY);
    Portal_Destroy(block);
}

void Portal_ScaledCopy(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t target, int32_t tx,
                       int32_t ty, int32_t tw, int32_t th, int32_t mode)
{
    if (tw == 0 || th == 0)
        return;
    if (mode == 1)
        Portal_ScaledCopy16(source, sx, sy, sw, sh, target, tx, ty, tw, th);
    else if (mode == 2)
        Portal_ScaledCopy16Key(source, sx, sy, sw, sh, target, tx, ty, tw, th);
}
