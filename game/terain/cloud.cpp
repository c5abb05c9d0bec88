#include "game/terain/cloud.h"

#include "game/terain/terrain.h"

// clang-format off
const std::array<int16_t, 257> CloudAutotileTable{
    0,  6,  8, 11,  2, 14, 12, 14,  4, 10, 14, 14, 13, 14, 14, 14,
    5,  6, 11, 11, 13, 14, 14, 14,  4, 10, 14, 14, 13, 14, 14, 14,
    7,  6,  8, 11, 12,  1, 12, 14, 10, 10, 14, 14, 14, 14, 14, 14,
    6,  6, 11, 11, 14, 14, 14, 14, 10, 10, 14, 14, 14, 14, 14, 14,
    9, 11,  8, 11,  2, 14, 12, 14, 13, 14, 14, 14, 13, 14, 14, 14,
   16, 11, 11, 11, 13, 14, 14, 14, 13, 14, 14, 14, 13, 14, 14, 14,
    8, 11,  8, 11, 12, 14, 12, 14, 14, 14, 14, 14, 14, 14, 14, 14,
   11, 11, 11, 11, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    3, 10, 12, 14,  2, 14, 12, 14,  4, 10, 14, 14, 13, 14, 14, 14,
    4, 10, 14, 14, 13, 14, 14, 14,  4, 10, 14, 14, 13, 14, 14, 14,
   15, 10, 12, 14, 12, 14, 12, 14, 10, 10, 14, 14, 14, 14, 14, 14,
   10, 10, 14, 14, 14, 14, 14, 14, 10, 10, 14, 14, 14, 14, 14, 14,
    2, 14, 12, 14,  2, 14, 12, 14, 13, 14, 14, 14, 13, 14, 14, 14,
   13, 14, 14, 14, 13, 14, 14, 14, 13, 14, 14, 14, 13, 14, 14, 14,
   12, 14, 12, 14, 12, 14, 12, 14, 14, 14, 14, 14, 14, 14, 14, 14,
   14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    1,
};
// clang-format on

namespace {

// The bits that the map's border sets for a cell next to it.
int32_t BorderPreset(int32_t x, int32_t z)
{
    const int32_t w = TerrainMap.OverlayWidth;
    const int32_t h = TerrainMap.OverlayHeight;
    if (x == 1) {
        if (z == 1)
            return 185;
        if (z < h - 2)
            return 152;
        if (z == h - 2)
            return 220;
        return 0;
    }
    if (z == 1) {
        if (x < w - 2)
            return 49;
        if (x == w - 2)
            return 115;
        return 0;
    }
    if (x == w - 2)
        return z < h - 2 ? 98 : (z == h - 2 ? 230 : 0);
    if (z == h - 2)
        return 196;
    return 0;
}

}  // namespace

int32_t Cloud_NeighbourMask(int32_t cellX, int32_t cellZ)
{
    const int32_t w = TerrainMap.OverlayWidth;
    const int32_t h = TerrainMap.OverlayHeight;
    if (cellX <= 0 || cellZ <= 0 || cellX >= w - 1 || cellZ >= h - 1)
        return kCloudBorderMask;
    int32_t mask = BorderPreset(cellX, cellZ);
    const uint8_t* grid = TerrainMap.CloudGrid >= 0 ? Mem_GetAddress(TerrainMap.CloudGrid) : nullptr;
    if (!grid)
        return mask;
    const uint8_t* row0 = grid + TerrainMap.CloudGridOffset;
    const auto covered = [&](int32_t x, int32_t z) {
        return row0[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)] != 0;
    };
    constexpr struct {
        int32_t dx, dz, bit;
    } kNeighbours[8] = {{0, -1, 1}, {1, 0, 2}, {0, 1, 4}, {-1, 0, 8}, {-1, -1, 16}, {1, -1, 32}, {1, 1, 64}, {-1, 1, 128}};
    for (const auto& n : kNeighbours)
        if (covered(cellX + n.dx, cellZ + n.dz))
            mask |= n.bit;
    return mask;
}

void Cloud_RetileAll()
{
    const int32_t w = TerrainMap.OverlayWidth;
    const int32_t h = TerrainMap.OverlayHeight;
    uint8_t* pieces = TerrainMap.CloudPieces >= 0 ? Mem_GetAddress(TerrainMap.CloudPieces) : nullptr;
    if (!pieces)
        return;
    for (int32_t z = 0; z < h; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            const int16_t piece = CloudAutotileTable[static_cast<size_t>(Cloud_NeighbourMask(x, z))];
            pieces[4 * (static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)) + kCloudPieceByte] =
                static_cast<uint8_t>(piece);
        }
    }
}
