#pragma once
// The animation set of a gun kind and the steps of the common unit frame the guns and
// sentries play it with: checked table lookups, hot spots and the activity switch.

#include <cstddef>
#include <cstdint>

#include "engine/sprites/sprites.h"
#include "game/object/activity.h"
#include "game/object/object.h"

struct GunArt {
    ActivitySet set{};

    static bool In(int32_t d, int32_t act)
    {
        return d >= 0 && d < kActivityDirections && act >= 0 && act < kActivities;
    }
    int32_t FrameCount(int32_t d, int32_t act) const
    {
        return In(d, act) ? set.frameCount[static_cast<size_t>(d)][static_cast<size_t>(act)] : 0;
    }
    int32_t SwitchFrame(int32_t d, int32_t act) const
    {
        return In(d, act) ? set.switchFrame[static_cast<size_t>(d)][static_cast<size_t>(act)] : -1;
    }
    uint32_t PlotMode(int32_t d, int32_t act) const
    {
        return In(d, act) ? set.plotMode[static_cast<size_t>(d)][static_cast<size_t>(act)] : kPlotPlain;
    }
    int32_t Sprite(int32_t d, int32_t act, int32_t frame) const
    {
        if (!In(d, act) || frame < 0 || frame >= kActivityFrames)
            return -1;
        return set.frames[static_cast<size_t>(d)][static_cast<size_t>(act)][static_cast<size_t>(frame)];
    }
    // The set's palette n; -1 when the set holds fewer.
    int32_t Palette(int32_t n) const
    {
        return n >= 0 && n < set.paletteCount && n < kActivityPalettes ? set.palettes[static_cast<size_t>(n)] : -1;
    }
    // A hot spot of a frame as a shot leaves it: x mirrored with the frame, z + 8; a
    // frame without the spot fires from the gun itself.
    void HotSpot(int32_t d, int32_t act, int32_t frame, const char* tag, int32_t* fx, int32_t* fz) const
    {
        *fx = 0;
        *fz = 0;
        const int32_t sprite = Sprite(d, act, frame);
        if (sprite < 0 || Sprite_GetChunk(sprite, tag, fx, fz) < 0)
            *fx = *fz = 0;
        if (PlotMode(d, act) & PlotFlag_MirrorX)
            *fx = -*fx;
        *fz += 8;
    }
    // The activity switch (at the switch frame or on Trig) and the frame advance.
    void Step(Object& o, int32_t d) const
    {
        if (o.Frame == SwitchFrame(d, o.Act) || o.Trig) {
            if (o.NextAct >= 0) {
                o.Act = o.NextAct;
                o.NextAct = -1;
                o.Frame = 0;
            }
            o.Trig = 0;
        }
        if (o.Frame + 1 > FrameCount(d, o.Act) - 1)
            o.Frame = 0;
        else
            ++o.Frame;
    }
};

// Whole units of a 16.16 value, and the 12-bit heading of a shifted one.
constexpr int32_t Gun_Whole(int32_t fixed) { return fixed >> 16; }
constexpr int32_t Gun_Heading(int32_t fixed) { return (fixed >> 16) & 4095; }

// The steps every gun and sentry shares (their own file holds them).
void Gun_LoadScorch();
void Gun_Smoke(const Object& o, int32_t x, int32_t y, int32_t z);
// Initialise: activities cleared, facing south, the dirt print under the gun.
void Gun_Initialise(Object& o);
// One update of the building phase; true while it runs.
bool Gun_BuildingPhase(Object& o);
// A hit while the gun is put up: smoke, Flash + 8 below the limit, killed at it.
void Gun_BuildingHit(int32_t row, Object& o, int32_t limit);
void Gun_StampScorch(int32_t x, int32_t z);
// Eight puffs over 64 units, the scorch mark, killed.
void Gun_Blast(int32_t row, Object& o);
