#pragma once
// Lookups into a kind's animation set that the alien procedures share; activities,
// directions or frames outside the set have no frames.

#include <cstdint>

#include "engine/sprites/sprites.h"
#include "game/ai/fixed.h"
#include "game/object/activity.h"
#include "game/object/object.h"
#include "game/object/objtype.h"

namespace alienart {

inline bool InSet(int32_t d, int32_t act)
{
    return d >= 0 && d < kActivityDirections && act >= 0 && act < kActivities;
}
inline int32_t FrameCount(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.frameCount[static_cast<size_t>(d)][static_cast<size_t>(act)] : 0;
}
inline int32_t SwitchFrame(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.switchFrame[static_cast<size_t>(d)][static_cast<size_t>(act)] : -1;
}
inline int32_t FireFrame(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.fireFrame[static_cast<size_t>(d)][static_cast<size_t>(act)] : -1;
}
inline uint32_t PlotMode(const ActivitySet& s, int32_t d, int32_t act)
{
    return InSet(d, act) ? s.plotMode[static_cast<size_t>(d)][static_cast<size_t>(act)] : kPlotPlain;
}
inline bool Mirrored(const ActivitySet& s, int32_t d, int32_t act)
{
    return (PlotMode(s, d, act) & PlotFlag_MirrorX) != 0;
}
inline int32_t FrameSprite(const ActivitySet& s, int32_t d, int32_t act, int32_t frame)
{
    if (!InSet(d, act) || frame < 0 || frame >= kActivityFrames)
        return -1;
    return s.frames[static_cast<size_t>(d)][static_cast<size_t>(act)][static_cast<size_t>(frame)];
}
inline int32_t ShadowCount(const ActivitySet& s, int32_t act)
{
    return act >= 0 && act < kActivities ? s.shadowCount[static_cast<size_t>(act)] : 0;
}
inline int32_t ShadowSprite(const ActivitySet& s, int32_t act, int32_t frame)
{
    const int32_t n = ShadowCount(s, act);
    return n > 0 && frame >= 0 ? s.shadows[static_cast<size_t>(act)][static_cast<size_t>(frame % n)] : -1;
}
// The set's palette n; -1 when the set holds fewer.
inline int32_t Palette(const ActivitySet& s, int32_t n)
{
    return n >= 0 && n < s.paletteCount && n < kActivityPalettes ? s.palettes[static_cast<size_t>(n)] : -1;
}
// A chunk of a frame's sprite as an offset (fx, fz): 0, 0 without one; fx mirrored
// with the activity, fz + 8.
inline void HotSpot(const ActivitySet& s, int32_t d, int32_t act, int32_t frame, const char* tag, int32_t* fx,
                    int32_t* fz)
{
    *fx = *fz = 0;
    const int32_t sprite = FrameSprite(s, d, act, frame);
    if (sprite < 0 || Sprite_GetChunk(sprite, tag, fx, fz) < 0)
        *fx = *fz = 0;
    if (Mirrored(s, d, act))
        *fx = -*fx;
    *fz += 8;
}

using aifixed::Heading;
using aifixed::Whole;
inline int32_t TurnedBy(int32_t fixed, int32_t step) { return ((Heading(fixed) + step) & 4095) << 16; }

// One shot of a burst: the burst runs down, and after its last shot the reload pause
// starts again.
inline void CountBurst(Object& o, const ObjectType& type)
{
    if (o.TypeByte2 > 0) {
        --o.TypeByte2;
    } else {
        o.TypeByte1 = static_cast<uint8_t>(type.RELOADDELAY);
        o.TypeByte2 = static_cast<uint8_t>(type.RELOADTIME);
    }
}

// A docking step along one axis of a 16.16 coordinate toward a whole-unit goal: 2 units,
// or the 1 left.
inline void StepToward(int32_t& fixed, int32_t goal)
{
    const int32_t gap = goal - Whole(fixed);
    const int32_t by = gap >= 2 || gap <= -2 ? 2 : (gap < 0 ? -gap : gap);
    fixed += (gap < 0 ? -by : by) * 65536;
}

}  // namespace alienart
