#pragma once
// The effect record and FxTable, one row an effect with the live rows packed at the
// front. An ended row (X = -1) stays until the object module's compaction packs the
// table.

#include <array>
#include <cstdint>

constexpr int32_t kFxRows = 500;
constexpr int32_t kFxLive = 490;        // rows 490..499 never hold a live effect
constexpr int32_t kFxEnded = -1;        // X of an ended row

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
