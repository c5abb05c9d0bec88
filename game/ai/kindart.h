#pragma once
// Checked lookups into a kind's animation set, shared by the unit procedures: an
// activity, direction or frame outside the set has no frames.

#include <cstdint>

#include "engine/sprites/sprites.h"
#include "game/object/activity.h"
#include "game/object/object.h"

namespace kindart {

inline bool InSet(int32_t d, int32_t act) { return d >= 0 && d < kActivityDirections && act >= 0 && act < kActivities; }

inline int32_t FrameCount(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.frameCount[static_cast<size_t>(d)][static_cast<size_t>(act)] : 0;
}
inline int32_t SwitchFrame(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.switchFrame[static_cast<size_t>(d)][static_cast<size_t>(act)] : -1;
}
inline uint32_t PlotMode(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.plotMode[static_cast<size_t>(d)][static_cast<size_t>(act)] : kPlotPlain;
}
inline bool Mirrored(const ActivitySet& s, int32_t d, int32_t act) { return (PlotMode(s, d, act) & PlotFlag_MirrorX) != 0; }
inline int32_t FrameSprite(const ActivitySet& s, int32_t d, int32_t act, int32_t frame)
{
    if (!InSet(d, act) || frame < 0 || frame >= kActivityFrames)
        return -1;
    return s.frames[static_cast<size_t>(d)][static_cast<size_t>(act)][static_cast<size_t>(frame)];
}
// The set's palette n; -1 when the set holds fewer.
inline int32_t Palette(const ActivitySet& s, int32_t n)
{
    return n >= 0 && n < s.paletteCount && n < kActivityPalettes ? s.palettes[static_cast<size_t>(n)] : -1;
}

// A hot spot of a frame, x negated where the activity is drawn mirrored; (0, 0) when
// the sprite has none.
inline void HotSpot(const ActivitySet& s, int32_t d, int32_t act, int32_t frame, const char* tag, int32_t& x,
                    int32_t& y)
{
    x = y = 0;
    if (Sprite_GetChunk(FrameSprite(s, d, act, frame), tag, &x, &y) < 0)
        x = y = 0;
    if (Mirrored(s, d, act))
        x = -x;
}

// The muzzle of a frame: its "FIRE" hot spot, 8 further down the map.
inline void FirePoint(const ActivitySet& s, int32_t d, int32_t act, int32_t frame, int32_t& fx, int32_t& fz)
{
    HotSpot(s, d, act, frame, "FIRE", fx, fz);
    fz += 8;
}

// The frame advance: wraps at the activity's frame count (one frame, or none, stays 0).
inline int16_t NextFrame(const ActivitySet& s, int32_t d, int32_t act, int32_t frame)
{
    return frame + 1 > FrameCount(s, d, act) - 1 ? int16_t{0} : static_cast<int16_t>(frame + 1);
}

// The end of a vehicle's update: the pending activity takes over at the switch frame (at
// once with Trig), then the frame advances.
inline void Animate(Object& o, const ActivitySet& s, int32_t d)
{
    if (o.Frame == SwitchFrame(s, d, o.Act) || o.Trig) {
        if (o.NextAct >= 0) {
            o.Act = o.NextAct;
            o.NextAct = -1;
            o.Frame = 0;
        }
        o.Trig = 0;
    }
    o.Frame = NextFrame(s, d, o.Act, o.Frame);
}

}  // namespace kindart
