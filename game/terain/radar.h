#pragma once
// Radar rings: a ray turning around a building marks the overlay cells it crosses as
// covered or clear, the swept circle growing turn by turn up to a maximum radius.

#include <array>
#include <cstdint>

struct RadarRing {
    int16_t CurrentRadius = 0;   // world units
    int16_t CentreXp = 0;        // overlay cell of the centre
    int16_t CentreYp = 0;
    int16_t UpdateRate = 0;      // steps every max(UpdateRate - 1, 1) ticks
    int16_t Tick = 0;
    int16_t MaxRadius = 0;       // overlay cells
    int16_t AngularIncr = 0;     // 4096ths of a turn per step
    int16_t CurrentAngle = 0;
    int32_t InUse = 0;
    int32_t Paused = 0;
    int32_t Dirty = 0;           // written into the cloud grid: 1 covers, 0 clears
};

constexpr int32_t kRadarRings = 10;
extern std::array<RadarRing, kRadarRings> RadarRings;

// A ring around world point (x, z); its centre cell is written at once. -1 when all
// rings are in use.
int32_t RadarRing_Create(int32_t x, int32_t z, int32_t maxRadius, int32_t updateRate, int32_t value);
void RadarRing_Update(int32_t handle);
void RadarRing_Free(int32_t handle);
void RadarRing_SetPaused(int32_t handle, int32_t paused);
// The ring's fields, one line every 10 pixels from (x, y) of the current portal.
void RadarRing_Dump(int32_t x, int32_t y, int32_t handle);

// Formats at most 255 characters and prints them at (x, y) of the current portal
// unless the first is below 32; the length printed, 0 when nothing was.
int32_t Terrain_DebugPrint(int32_t x, int32_t y, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
