/*
 * Keeps a fixed pool of rings, addressed by slot index, that sweep a turning ray over the cloud
 * grid. Creating one claims the first free slot; each update then counts a tick and, once enough
 * have passed, may write one ray through Cloud_SetCell before turning the angle. A full turn
 * widens the ring up to its limit, after which it keeps turning there. Freeing resets the record
 * but leaves the written cells alone.
 */
#include "game/terain/radar.h"

#include <cstdarg>
#include <cstdio>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/text/text.h"
#include "game/terain/cloud.h"
#include "game/terain/terrain.h"

std::array<RadarRing, kRadarRings> RadarRings{};

namespace {

// The nearest overlay cell, a point half way between two counting to the higher.
int16_t NearestCell(int16_t v)
{
    return static_cast<int16_t>(v / 64 + (v % 64 >= 32 ? 1 : 0));
}

// Null also for the -1 of a failed create and for a freed slot, so updating either does nothing.
RadarRing* Live(int32_t handle)
{
    if (handle < 0 || handle >= kRadarRings)
        return nullptr;
    RadarRing& r = RadarRings[static_cast<size_t>(handle)];
    return r.InUse ? &r : nullptr;
}

}  // namespace

int32_t RadarRing_Create(int32_t x, int32_t z, int32_t maxRadius, int32_t updateRate, int32_t value)
{
    for (int32_t h = 0; h < kRadarRings; ++h) {
        RadarRing& r = RadarRings[static_cast<size_t>(h)];
        if (r.InUse)
            continue;
        r = RadarRing{};
        r.CentreXp = NearestCell(static_cast<int16_t>(x));
        r.CentreYp = NearestCell(static_cast<int16_t>(z));
        r.InUse = 1;
        r.Dirty = value;
        // The unsigned compare sends negatives to the default too: -1 or 64 gives 4, while 0 to 63
        // is kept.
        r.UpdateRate = static_cast<int16_t>(static_cast<uint32_t>(updateRate) < 64 ? updateRate : 4);
        r.MaxRadius = static_cast<int16_t>(static_cast<uint32_t>(maxRadius) < 32 ? maxRadius : 10);
        r.CurrentRadius = 32;
        r.AngularIncr = 341;
        Cloud_SetCell(r.CentreXp, r.CentreYp, value);
        return h;
    }
    return -1;
}

void RadarRing_Update(int32_t handle)
{
    RadarRing* ring = Live(handle);
    if (!ring || ring->Paused)
        return;
    RadarRing& r = *ring;
    r.Tick = static_cast<int16_t>(r.Tick + 1);
    if (r.Tick < r.UpdateRate - 1)
        return;
    r.Tick = 0;
    // From radius 192 on, about half the steps write nothing, yet the angle below still advances.
    if (!(r.CurrentRadius >= 192 && (Maths_Random() & 1))) {
        const int32_t s = SinTable[static_cast<size_t>(r.CurrentAngle & 4095)];
        // A quarter turn ahead in the same table gives the cosine; the mask wraps the index.
        const int32_t c = SinTable[static_cast<size_t>((r.CurrentAngle + 1024) & 4095)];
        int32_t radius = r.CurrentRadius >= 256 ? 256 + Terrain_Random(r.CurrentRadius - 255) : r.CurrentRadius;
        // Walks inward with widening gaps: radius 256 writes at 256, 192 and 96, then stops at
        // -32.
        for (int32_t step = 64; radius > 0; radius -= step, step += 32)
            Cloud_SetCell(r.CentreXp + (radius * s / 64) / 4096, r.CentreYp + (radius * c / 64) / 4096, r.Dirty);
    }
    r.CurrentAngle = static_cast<int16_t>(r.CurrentAngle + r.AngularIncr);
    if (r.CurrentAngle >= 4096 || r.CurrentAngle < 0) {
        if (r.CurrentRadius < r.MaxRadius * 64) {
            r.CurrentRadius = static_cast<int16_t>(r.CurrentRadius + 32);
            // Eight steps per cell of radius: 64 gives 4096 / 8 = 512. The radius has just grown
            // to at least 64, so the divisor is never 0.
            r.AngularIncr = static_cast<int16_t>(4096 / ((r.CurrentRadius * 8) / 64));
        }
        r.CurrentAngle = 0;
    }
}

void RadarRing_Free(int32_t handle)
{
    if (handle >= 0 && handle < kRadarRings)
        RadarRings[static_cast<size_t>(handle)] = RadarRing{};
}

void RadarRing_SetPaused(int32_t handle, int32_t paused)
{
    // A free slot accepts the flag too, but creating a ring there resets it.
    if (handle >= 0 && handle < kRadarRings)
        RadarRings[static_cast<size_t>(handle)].Paused = paused;
}

void RadarRing_Dump(int32_t x, int32_t y, int32_t handle)
{
    if (handle < 0 || handle >= kRadarRings)
        return;
    const RadarRing& r = RadarRings[static_cast<size_t>(handle)];
    const struct {
        const char* format;
        int32_t value;
    } lines[] = {
        {"Handle          = %d", handle},          {"CentreXp        = %d", r.CentreXp},
        {"CentreYp        = %d", r.CentreYp},      {"CurrentRadius   = %d", r.CurrentRadius},
        {"InUse           = %d", r.InUse},         {"Paused          = %d", r.Paused},
        {"UpdateRate      = %d", r.UpdateRate},    {"MaxRadius       = %d", r.MaxRadius},
        {"Dirty           = %d", r.Dirty},         {"CurrentAngle   = %d", r.CurrentAngle},
        {"AngularIncr    = %d", r.AngularIncr},
    };
    int32_t line = 0;
    for (const auto& l : lines)
        Terrain_DebugPrint(x, y + 10 * line++, l.format, l.value);
}

int32_t Terrain_DebugPrint(int32_t x, int32_t y, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Covers a formatting error and empty text; the cast keeps characters above 127 from counting
    // as negative.
    if (n <= 0 || static_cast<uint8_t>(text[0]) < 32)
        return 0;
    Text_Print(x, y, text);
    // vsnprintf returns the untruncated length, so 300 is reported as 255.
    return n < 255 ? n : 255;
}
