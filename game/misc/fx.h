#pragma once
// Visual effects: debris, explosions, smoke, fire, flashes and the like, one row each
// in FxTable with the live rows packed at the front. An ended row (X = -1) stays until
// the object module's compaction packs the table.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kFxRows = 500;
constexpr int32_t kFxLive = 490;        // rows 490..499 never hold a live effect
constexpr int32_t kFxEnded = -1;        // X of an ended row
constexpr int32_t kFxSoundTypes = 20;

// One effect; the fields keep the order and widths of its 56-byte network record.
struct FxEffect {
    int32_t KEY = -1;          // owner key, -1 none, or an owner value that names nothing
    uint8_t NUMBER = 0;        // effect type
    uint8_t COUNT = 0;         // ticks left
    uint8_t DrawLayer = 1;
    uint8_t FRAME = 0;
    uint8_t Variant = 0;
    uint8_t OwnerPlayer = 0;
    uint8_t StartCount = 0;
    uint8_t Unused11 = 0;
    int32_t LoopEnd = -1;
    int32_t LoopStart = 0;
    int32_t X = 0;             // 16.16; kFxEnded marks an ended row
    int32_t Y = 0;
    int32_t Z = 0;
    int32_t Angle = 0;
    int32_t VelX = 0;
    int32_t VelY = 0;
    int32_t VelZ = 0;
    std::array<uint8_t, 8> Unused48{};
};

extern std::array<FxEffect, kFxRows> FxTable;
extern int32_t FxCount;

// Sample and play flag of each effect type 0..19, from the effect list.
struct FxSound {
    int32_t sample = 0;
    int32_t flag = 0;
};
extern std::array<FxSound, kFxSoundTypes> FxSoundTable;

// Reads the effect list's sounds and empties the table: 1, or 0 (nothing changed) when
// the file cannot be opened.
int32_t Fx_Load(const char* fileName);
// Ends an effect; the row waits for compaction.
void Fx_Kill(int32_t row);
// Drops the ended rows of the player (-1 all), moving later rows down.
void Fx_Compact(int32_t player);
