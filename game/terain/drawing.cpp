#include "game/terain/drawing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/text/text.h"
#include "game/shared/drawobjects.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/terain/terrain.h"

int32_t PlotStride = 0;

namespace {

constexpr const char* kDrawingModule = "terain";

// Pixel sc of a source row: 16-bit as stored, or an 8-bit index through the palette.
template <bool Eight>
inline uint16_t SourcePixel(const uint8_t* row, int sc, const uint8_t* palette)
{
    uint16_t v;
    if constexpr (Eight)
        std::memcpy(&v, palette + 2 * row[sc], 2);
    else
        std::memcpy(&v, row + 2 * sc, 2);
    return v;
}

#if defined(__SSE2__)
// Eight 16-bit pixels, in reverse order when Reversed.
template <bool Reversed>
inline __m128i Load8(const uint8_t* from)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if constexpr (!Reversed)
        return v;
    const __m128i halves = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3)), _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(halves, _MM_SHUFFLE(1, 0, 3, 2));
}
#endif

// Tile pixel (c, r) of a T-pixel tile shows source pixel (c * S / T, r * S / T), the
// column counted from the right when mirrored left to right and the row from the
// bottom when mirrored top to bottom.
template <int S, int T, bool Eight, bool MirrorX, bool MirrorY, bool Transparent>
void PlotSquare(const uint8_t* source, uint8_t* destination)
{
    constexpr int kRowBytes = S * (Eight ? 1 : 2);
    const uint8_t* palette = Plot_Palette;
    const int32_t stride = PlotStride;
    if constexpr (T == 2 * S) {
        // Each source pixel fills 2 x 2 tile pixels: one 32-bit store into each of the
        // two tile rows that show the source row.
        for (int i = 0; i < S; ++i) {
            uint8_t* out0 = destination + static_cast<ptrdiff_t>(2 * i) * stride;
            uint8_t* out1 = out0 + stride;
            const uint8_t* in = source + (MirrorY ? S - 1 - i : i) * kRowBytes;
#if defined(__SSE2__)
            if constexpr (!Eight && !Transparent && S % 8 == 0) {
                // Eight source pixels at a time, each doubled by interleaving with itself.
                for (int k = 0; k < S; k += 8) {
                    const __m128i v = Load8<MirrorX>(in + 2 * (MirrorX ? S - 8 - k : k));
                    const __m128i low = _mm_unpacklo_epi16(v, v), high = _mm_unpackhi_epi16(v, v);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out0 + 4 * k), low);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out0 + 4 * k + 16), high);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out1 + 4 * k), low);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out1 + 4 * k + 16), high);
                }
                continue;
            }
#endif
            for (int k = 0; k < S; ++k) {
                const uint16_t v = SourcePixel<Eight>(in, MirrorX ? S - 1 - k : k, palette);
                if (Transparent && v == 0)
                    continue;
                const uint32_t pair = v | static_cast<uint32_t>(v) << 16;
                std::memcpy(out0 + 4 * k, &pair, 4);
                std::memcpy(out1 + 4 * k, &pair, 4);
            }
        }
        return;
    }
    for (int r = 0; r < T; ++r) {
        uint8_t* out = destination + static_cast<ptrdiff_t>(r) * stride;
        const int sr = MirrorY ? (S - 1) - r * S / T : r * S / T;
        // A row that repeats the one above (tiles larger than the source) is a copy.
        if (!Transparent && T > S && r > 0 && sr == (MirrorY ? (S - 1) - (r - 1) * S / T : (r - 1) * S / T)) {
            std::memcpy(out, out - stride, 2 * T);
            continue;
        }
        const uint8_t* in = source + sr * kRowBytes;
        if constexpr (!Eight && !MirrorX && !Transparent && S == T) {
            std::memcpy(out, in, 2 * T);
            continue;
        }
#if defined(__SSE2__)
        if constexpr (!Eight && MirrorX && !Transparent && S == T && T % 8 == 0) {
            for (int c = 0; c < T; c += 8)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * c), Load8<true>(in + 2 * (T - 8 - c)));
            continue;
        }
        if constexpr (!Eight && !MirrorX && Transparent && S == T && T % 8 == 0) {
            // Eight pixels at a time, each 0 keeping the pixel under it.
            const __m128i zero = _mm_setzero_si128();
            for (int c = 0; c < T; c += 8) {
                auto* to = reinterpret_cast<__m128i*>(out + 2 * c);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * c));
                const __m128i clear = _mm_cmpeq_epi16(v, zero);
                _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(to)), _mm_andnot_si128(clear, v)));
            }
            continue;
        }
        if constexpr (!Eight && !Transparent && S == 2 * T && T % 8 == 0) {
            // Every other source pixel, eight at a time: the low halves of the 32-bit
            // pairs, sign-extended (times 1 plus the high half times 0) so that the
            // saturating pack keeps their bits.
            // Mirrored, the pairs are reversed first and the halves packed the other
            // way round.
            const __m128i low = _mm_set1_epi32(1);
            for (int c = 0; c < T; c += 8) {
                const int first = MirrorX ? T - 8 - c : c;
                __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * first));
                __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * first + 16));
                if constexpr (MirrorX) {
                    const __m128i reversedA = _mm_shuffle_epi32(a, _MM_SHUFFLE(0, 1, 2, 3));
                    a = _mm_shuffle_epi32(b, _MM_SHUFFLE(0, 1, 2, 3));
                    b = reversedA;
                }
                const __m128i v = _mm_packs_epi32(_mm_madd_epi16(a, low), _mm_madd_epi16(b, low));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * c), v);
            }
            continue;
        }
#endif
        for (int c = 0; c < T; ++c) {
            const uint16_t v = SourcePixel<Eight>(in, MirrorX ? (T - 1 - c) * S / T : c * S / T, palette);
            if (Transparent && v == 0)
                continue;
            std::memcpy(out + 2 * c, &v, 2);
        }
    }
}

template <int T>
void PlotBlack(const uint8_t*, uint8_t* destination)
{
    for (int r = 0; r < T; ++r)
        std::memset(destination + static_cast<ptrdiff_t>(r) * PlotStride, 0, 2 * T);
}

using Row = std::array<BlockPlotter, kBlockPlotterSlots>;

template <int S, bool Eight, bool MirrorX, bool MirrorY, bool Transparent>
constexpr Row SourceRow(int slots)
{
    Row row{};
    const BlockPlotter all[5] = {&PlotSquare<S, 64, Eight, MirrorX, MirrorY, Transparent>,
                                 &PlotSquare<S, 32, Eight, MirrorX, MirrorY, Transparent>,
                                 &PlotSquare<S, 16, Eight, MirrorX, MirrorY, Transparent>,
                                 &PlotSquare<S, 8, Eight, MirrorX, MirrorY, Transparent>,
                                 &PlotSquare<S, 4, Eight, MirrorX, MirrorY, Transparent>};
    for (int s = 0; s < slots; ++s)
        row[static_cast<size_t>(s)] = all[s];
    return row;
}

constexpr Row BlackRow(int slots)
{
    Row row{};
    const BlockPlotter all[5] = {&PlotBlack<64>, &PlotBlack<32>, &PlotBlack<16>, &PlotBlack<8>, &PlotBlack<4>};
    for (int s = 0; s < slots; ++s)
        row[static_cast<size_t>(s)] = all[s];
    return row;
}

constexpr std::array<Row, kBlockPlotterRows> BuildTable()
{
    std::array<Row, kBlockPlotterRows> t{};
    t[0] = SourceRow<32, true, false, false, false>(5);
    t[2] = SourceRow<32, true, true, false, false>(5);
    t[4] = SourceRow<32, true, false, true, false>(5);
    t[6] = SourceRow<32, true, true, true, false>(5);
    t[1] = t[3] = t[5] = t[7] = BlackRow(5);
    t[16] = SourceRow<32, false, false, false, false>(4);
    t[20] = SourceRow<32, false, true, false, false>(4);
    t[24] = SourceRow<32, false, false, true, false>(4);
    t[28] = SourceRow<32, false, true, true, false>(4);
    t[17] = t[21] = t[25] = t[29] = BlackRow(4);
    t[18] = SourceRow<64, false, false, false, false>(4);
    t[19] = SourceRow<64, false, false, false, true>(4);
    return t;
}

// Plotter rows of the four orientations (bits 14..15 of a cell).
constexpr int32_t kRows8[4] = {0, 2, 4, 6};
constexpr int32_t kRows16[4] = {16, 20, 24, 28};

// Copies a tile of T pixels within the portal, rows PlotStride bytes apart.
template <int T>
void CopyTile(const uint8_t* source, uint8_t* destination)
{
    for (int r = 0; r < T; ++r)
        std::memcpy(destination + static_cast<ptrdiff_t>(r) * PlotStride, source + static_cast<ptrdiff_t>(r) * PlotStride,
                    2 * T);
}

// Tiles smaller than their blocks: in one drawing of the map, the first whole tile of
// each block and orientation is drawn from the block and the others are copied from
// it. A view shows the same blocks many times, and a copy costs less than taking
// every other pixel of a block.
class ShrunkTiles {
public:
    void Begin(int32_t blocks, int32_t tile)
    {
        if (++drawing_ == 0) {   // the stamps wrapped: none may look current
            std::fill(stamp_.begin(), stamp_.end(), 0u);
            drawing_ = 1;
        }
        const size_t keys = 4 * (static_cast<size_t>(blocks) + 1);
        if (stamp_.size() < keys) {
            stamp_.resize(keys, 0u);
            drawn_.resize(keys, nullptr);
        }
        copy_ = tile == 16 ? &CopyTile<16> : tile == 8 ? &CopyTile<8> : &CopyTile<4>;
    }
    BlockPlotter Copy() const { return copy_; }
    // Where the tile was drawn whole in this drawing; null when it was not.
    const uint8_t* Find(int32_t block, int32_t orientation) const
    {
        const size_t key = Key(block, orientation);
        return stamp_[key] == drawing_ ? drawn_[key] : nullptr;
    }
    void Remember(int32_t block, int32_t orientation, const uint8_t* at)
    {
        const size_t key = Key(block, orientation);
        stamp_[key] = drawing_;
        drawn_[key] = at;
    }

private:
    static size_t Key(int32_t block, int32_t orientation)
    {
        return 4 * static_cast<size_t>(block) + static_cast<size_t>(orientation);
    }
    std::vector<uint32_t> stamp_;
    std::vector<const uint8_t*> drawn_;
    uint32_t drawing_ = 0;
    BlockPlotter copy_ = nullptr;
};

ShrunkTiles Shrunk;

// Tiles of the blocks of a 16-bit block set as drawn at a zoom and orientation, kept
// from one drawing to the next: a view of a level whose cells each have a block of their
// own reads hundreds of blocks spread over the set, mirrored or shrunk, which costs
// several times a copy of the view; the kept tiles lie in the order they were first
// drawn. Printed copies change under the game and are not kept; the blocks change only
// with the level or at night (Terrain_BlockChanges).
class KeptTiles {
public:
    static constexpr size_t kMaxBytes = size_t{16} << 20;

    // Drops every tile when the set or its pixels changed since they were made.
    void Follow(const TerrainBlockSet& set, MemHandle handle)
    {
        const uint32_t changes = Terrain_BlockChanges();
        if (handle == handle_ && set.data == data_ && set.count == count_ && changes == changes_)
            return;
        handle_ = handle;
        data_ = set.data;
        count_ = set.count;
        changes_ = changes;
        for (std::vector<int32_t>& index : index_)
            index.assign(4 * (static_cast<size_t>(std::max(count_, 0)) + 1), -1);
        pool_.clear();
    }
    // The tile of the block in that orientation at the slot's size when it was made.
    const uint8_t* Find(int32_t slot, int32_t block, int32_t orientation) const
    {
        if (block < 0 || block > count_)
            return nullptr;
        const int32_t at = index_[static_cast<size_t>(slot)][4 * static_cast<size_t>(block) + static_cast<size_t>(orientation)];
        return at < 0 ? nullptr : pool_.data() + at;
    }
    // The tile of the block in that orientation at the slot's size, made with the
    // plotter on first use; null when no more tiles fit.
    const uint8_t* Tile(int32_t slot, int32_t block, int32_t orientation, BlockPlotter plotter, const uint8_t* pixels)
    {
        const int32_t tile = 64 >> slot;
        int32_t& at = index_[static_cast<size_t>(slot)][4 * static_cast<size_t>(block) + static_cast<size_t>(orientation)];
        if (at < 0) {
            const size_t bytes = 2 * static_cast<size_t>(tile) * static_cast<size_t>(tile);
            if (pool_.size() + bytes > kMaxBytes)
                return nullptr;
            at = static_cast<int32_t>(pool_.size());
            pool_.resize(pool_.size() + bytes);
            const int32_t stride = PlotStride;
            PlotStride = 2 * tile;
            plotter(pixels, pool_.data() + at);
            PlotStride = stride;
        }
        return pool_.data() + at;
    }

private:
    MemHandle handle_ = -1;
    const uint8_t* data_ = nullptr;
    int32_t count_ = -1;
    uint32_t changes_ = 0;
    std::array<std::vector<int32_t>, kBlockPlotterSlots> index_;
    std::vector<uint8_t> pool_;
};

KeptTiles Kept;

// Copies a kept tile of T pixels (rows 2 T bytes apart) into the portal.
template <int T>
void PasteTile(const uint8_t* source, uint8_t* destination)
{
    for (int r = 0; r < T; ++r)
        std::memcpy(destination + static_cast<ptrdiff_t>(r) * PlotStride, source + 2 * T * r, 2 * T);
}

// Whether a tile at offset lies wholly inside the target's pixels.
bool TileInside(const TileTarget& target, int64_t offset, int32_t tile)
{
    return offset >= 0 && offset + int64_t{tile - 1} * target.stride + 2 * tile <= target.bytes;
}

// A 16-bit cell of a per-collision-cell grid; 0 off the grid or for a missing block.
int32_t GridCell(MemHandle grid, int32_t cx, int32_t cz)
{
    if (grid < 0 || !Terrain_InCollisionGrid(cx, cz))
        return 0;
    const size_t index = Terrain_CellIndex(cx, cz);
    if (int64_t{Mem_BlockSize(grid)} < 2 * static_cast<int64_t>(index + 1))
        return 0;
    return Bytes_GetLe<uint16_t>(Mem_GetAddress(grid) + 2 * index);
}

// The developer's views of the grids: a box round every collision cell of the window
// that a switch picks out, some with the cell's value printed beside it.
void DrawDebugOverlays(int32_t px, int32_t py, int32_t columns, int32_t rows, int32_t cellX, int32_t cellZ,
                       int32_t zoom)
{
    const int32_t h = (64 >> zoom) / 2;
    const auto each = [&](auto&& cell) {
        for (int32_t j = 0; j < 2 * rows; ++j)
            for (int32_t k = 0; k < 2 * columns; ++k) {
                const int32_t x = px + h * k, y = py + h * j;
                cell(2 * cellX + k, 2 * cellZ + j, x, y);
            }
    };
    const auto box = [h](int32_t x, int32_t y) { Draw_Box(x, y, x + h, y + h); };
    const auto printValue = [](int32_t x, int32_t y, const char* format, int32_t value) {
        std::snprintf(PrintBuffer.data(), PrintBuffer.size(), format, value);
        Text_Print(x + 8, y + 8, PrintBuffer.data());
    };
    if (MissionModes.DebugOverlay) {
        Draw_SetColour(Col_RGBTo565(255, 0, 128), 0, DRAW_SOLID);
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (!Terrain_CanEnter(cx * 32, cz * 32, 1, static_cast<int32_t>(MoveClass::Land)))
                box(x, y);
        });
    }
    if (MissionModes.DebugMode2)
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (const int32_t g = Terrain_GetRing(cx * 32, cz * 32)) {
                Draw_SetColour(Col_RGBTo565(30, 60, g), 0, DRAW_SOLID);
                box(x, y);
            }
        });
    if (MissionModes.DebugMode3)
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (const int32_t g = Terrain_GetOccupancy(cx * 32, cz * 32)) {
                Draw_SetColour(Col_RGBTo565(30, 60, g), 0, DRAW_SOLID);
                box(x, y);
                Text_PrintNumber(x + 8, y + 8, g);
            }
        });
    if (DebugShowCycle == 1) {
        Draw_SetColour(Col_RGBTo565(255, 128, 128), 0, DRAW_SOLID);
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (const int32_t v = GridCell(TerrainMap.RouteDebugGrid, cx, cz) & 0xFFF) {
                printValue(x, y, "%d", v);
                box(x, y);
            }
        });
        Draw_SetColour(Col_RGBTo565(0, 255, 0), 0, DRAW_SOLID);
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (GridCell(TerrainMap.RouteDebugGrid, cx, cz) >= 4096)
                box(x, y);
        });
    } else if (DebugShowCycle == 2) {
        Draw_SetColour(Col_RGBTo565(0, 255, 0), 0, DRAW_SOLID);
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            const uint8_t* cells = Terrain_CollisionCells();
            if (!cells || !Terrain_InCollisionGrid(cx, cz))
                return;
            const int32_t v = Bytes_GetLe<uint16_t>(cells + 2 * Terrain_CellIndex(cx, cz));
            if (v >> 8) {
                box(x, y);
                printValue(x, y, "%x", v);
            }
        });
    } else if (DebugShowCycle == 3) {
        Draw_SetColour(Col_RGBTo565(0, 255, 0), 0, DRAW_SOLID);
        each([&](int32_t cx, int32_t cz, int32_t x, int32_t y) {
            if (const int32_t v = static_cast<int16_t>(GridCell(TerrainMap.RegionLargeAlt, cx, cz)); v > 0) {
                box(x, y);
                printValue(x, y, "%d", v);
            }
        });
    }
    Draw_SetColour(Col_RGBTo565(255, 0, 255), Col_RGBTo565(255, 255, 255), DRAW_SOLID);
}

}  // namespace

const std::array<std::array<BlockPlotter, kBlockPlotterSlots>, kBlockPlotterRows> BlockPlotterTable = BuildTable();

bool Terrain_TileTarget(TileTarget& target)
{
    const Portal* portal = Portal_Active(CurrentPortal);
    if (!portal || portal->bytesPerPixel != 2 || portal->stride <= 0)
        return false;
    target.base = Portal_PixelBase(*portal);
    target.bytes = Portal_PixelBytes(*portal);
    target.stride = portal->stride;
    return target.base != nullptr;
}

void Terrain_PlotTile(const TileTarget& target, BlockPlotter plotter, const uint8_t* source, int64_t offset,
                      int32_t tile)
{
    if (TileInside(target, offset, tile)) {
        plotter(source, target.base + offset);
        return;
    }
    const int64_t last = offset + int64_t{tile - 1} * target.stride + 2 * tile;
    // A tile cut by the ends of the block: drawn over a copy of what lies there.
    uint8_t scratch[64 * 64 * 2];
    const int64_t rowBytes = 2 * tile;
    const auto each = [&](auto&& pixel) {
        for (int32_t r = 0; r < tile; ++r)
            for (int32_t c = 0; c < tile; ++c) {
                const int64_t at = offset + int64_t{r} * target.stride + 2 * c;
                if (at >= 0 && at + 2 <= target.bytes)
                    pixel(target.base + at, scratch + r * rowBytes + 2 * c);
            }
    };
    if (last < 0 || offset >= target.bytes)
        return;
    each([](const uint8_t* portal, uint8_t* tilePixel) { std::memcpy(tilePixel, portal, 2); });
    const int32_t stride = PlotStride;
    PlotStride = static_cast<int32_t>(rowBytes);
    plotter(source, scratch);
    PlotStride = stride;
    each([](uint8_t* portal, const uint8_t* tilePixel) { std::memcpy(portal, tilePixel, 2); });
}

void Terrain_Draw(int32_t px, int32_t py, int32_t columns, int32_t rows, MemHandle blockMap, MemHandle blockSet,
                  int32_t cellX, int32_t cellZ, int32_t zoom)
{
    if (py == 64)
        --rows;
    // The overlays work on collision cells of the window as passed, never doubled.
    const int32_t columnsAsPassed = columns, rowsAsPassed = rows, cellXAsPassed = cellX, cellZAsPassed = cellZ;
    const bool eight = TerrainMap.PaletteSlot != -1;
    const int32_t slot = eight ? zoom + 1 : zoom;
    if (zoom < 0 || slot >= kBlockPlotterSlots ||
        !BlockPlotterTable[eight ? kPlot8BitBlack : kPlot16BitBlack][static_cast<size_t>(slot)])
        return;
    const int32_t tile = eight ? 64 >> (zoom + 1) : 64 >> zoom;
    if (eight) {
        columns *= 2;
        rows *= 2;
        cellX *= 2;
        cellZ *= 2;
        const uint8_t* palette = Palette_GetAddress(TerrainMap.PaletteSlot);
        if (!palette) {
            Error_Handler("Palette Handle is Invalid", 1, ERROR_PLACE(kDrawingModule));
            std::exit(1);
        }
        Plot_Palette = palette;
    }
    TileTarget target;
    if (!Terrain_TileTarget(target))
        return;
    PlotStride = target.stride;

    // The map's cells are read only where the block map holds them all.
    const int32_t width = TerrainMap.BlockMapWidth;
    const int32_t height = TerrainMap.BlockMapHeight;
    const uint8_t* map = blockMap >= 0 ? Mem_GetAddress(blockMap) : nullptr;
    const bool mapWhole = map && int64_t{Mem_BlockSize(blockMap)} >= kTerrainGridHeader + 2 * int64_t{width} * height;
    const uint8_t* cells = mapWhole ? map + kTerrainGridHeader : nullptr;
    const TerrainBlockSet set = Terrain_BlockSetOf(blockSet, eight ? 1 : 2);
    const int32_t* orientationRows = eight ? kRows8 : kRows16;
    const BlockPlotter black = BlockPlotterTable[eight ? kPlot8BitBlack : kPlot16BitBlack][static_cast<size_t>(slot)];
    // Printed cells show their own copies, keyed after the blocks in the shrunk tiles.
    const bool printed = !eight && blockMap == TerrainMap.BlockMap && blockSet == TerrainMap.BlockSet;
    const int32_t copies = printed ? Terrain_PrintedCount() : 0;
    const bool shrunk = tile < kTerrainBlockSide && set.count > 0;
    if (shrunk)
        Shrunk.Begin(set.count + copies, tile);
    // Only the loaded level's own 16-bit set is kept, at the sizes a block's pixels fill.
    const bool kept = printed && set.count > 0 && (tile == 32 || tile == 16 || tile == 8);
    if (kept)
        Kept.Follow(set, blockSet);
    const BlockPlotter paste = tile == 32 ? &PasteTile<32> : tile == 16 ? &PasteTile<16> : &PasteTile<8>;

    for (int32_t i = 0; i < rows; ++i) {
        const int32_t z = cellZ + i;
        const int64_t rowOffset = (int64_t{py} + int64_t{i} * tile) * target.stride + 2 * int64_t{px};
        for (int32_t j = 0; j < columns; ++j) {
            const int32_t x = cellX + j;
            const int64_t offset = rowOffset + 2 * int64_t{j} * tile;
            const uint8_t* pixels = nullptr;
            int32_t cell = 0;
            int32_t block = 0;
            if (cells && x >= 0 && z >= 0 && x < width && z < height) {
                cell = Bytes_GetLe<uint16_t>(cells + 2 * (static_cast<size_t>(z) * static_cast<size_t>(width) + x));
                block = cell & kTerrainBlockNumberMask;
                int32_t copy = 0;
                const uint8_t* own = copies ? Terrain_PrintedPixels(x, z, copy) : nullptr;
                // Most cells of a view were drawn before: their kept tiles are all they need.
                const uint8_t* drawn = kept && !own ? Kept.Find(slot, block, cell >> 14 & 3) : nullptr;
                if (drawn && TileInside(target, offset, tile)) {
                    paste(drawn, target.base + offset);
                    continue;
                }
                pixels = Terrain_BlockPixels(set, block);
                if (pixels && own) {
                    pixels = own;
                    block = set.count + copy;
                }
            }
            if (!pixels) {
                Terrain_PlotTile(target, black, nullptr, offset, tile);
                continue;
            }
            const BlockPlotter plotter =
                BlockPlotterTable[static_cast<size_t>(orientationRows[cell >> 14 & 3])][static_cast<size_t>(slot)];
            if (kept && block <= set.count && TileInside(target, offset, tile)) {
                if (const uint8_t* own = Kept.Tile(slot, block, cell >> 14 & 3, plotter, pixels)) {
                    paste(own, target.base + offset);
                    continue;
                }
            }
            if (shrunk && TileInside(target, offset, tile)) {
                const int32_t orientation = cell >> 14 & 3;
                uint8_t* at = target.base + offset;
                if (const uint8_t* drawn = Shrunk.Find(block, orientation)) {
                    Shrunk.Copy()(drawn, at);
                } else {
                    plotter(pixels, at);
                    Shrunk.Remember(block, orientation, at);
                }
                continue;
            }
            Terrain_PlotTile(target, plotter, pixels, offset, tile);
        }
    }
    if (Game.DebugMode)
        DrawDebugOverlays(px, py, columnsAsPassed, rowsAsPassed, cellXAsPassed, cellZAsPassed, zoom);
}

TerrainWindow View_MapWindow(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom)
{
    TerrainWindow w{};
    w.columns = ((width >> 6) << zoom) + 1;
    w.rows = ((height >> 6) << zoom) + 1;
    if (zoom == 0) {
        centreX += 32;
        centreZ += 32;
    }
    w.cellX = (centreX >> 6) - (w.columns >> 1);
    w.cellZ = (centreZ >> 6) - (w.rows >> 1);
    w.px = 64 - ((centreX & 63) >> zoom);
    w.py = 64 - ((centreZ & 63) >> zoom);
    return w;
}

void View_DrawMap(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom)
{
    if (zoom < 0 || zoom > 3)
        return;
    const TerrainWindow w = View_MapWindow(centreX, centreZ, width, height, zoom);
    Terrain_Draw(w.px, w.py, w.columns, w.rows, TerrainMap.BlockMap, TerrainMap.BlockSet, w.cellX, w.cellZ, zoom);
}

namespace {

// The terrain of a viewport window around (x, z): extraRows more rows than the window
// holds (the map window draws one more for the objects' overhang).
void DrawViewport(int32_t x, int32_t z, int32_t width, int32_t height, int32_t zoom, int32_t extraRows)
{
    const int32_t columns = (width >> 6) << zoom;
    int32_t rows = ((height >> 6) << zoom) + extraRows;
    if (zoom > 0) {
        x += 32 << (zoom - 1);
        z += 32 << (zoom - 1);
    }
    if (((z & 63) >> zoom) == 0)
        ++rows;
    if (zoom == 0) {
        x += 32;
        z += 32;
    }
    const int32_t cellX = (x >> 6) - (columns >> 1);
    const int32_t cellZ = (z >> 6) - (rows >> 1);
    const int32_t px = 64 - ((x & 63) >> zoom);
    const int32_t py = 64 - ((z & 63) >> zoom);
    Terrain_Draw(px, py, columns, rows, TerrainMap.BlockMap, TerrainMap.BlockSet, cellX, cellZ, zoom);
}

}  // namespace

void Viewport_DrawTerrain(int32_t portal, int32_t x, int32_t z, int32_t width, int32_t height, int32_t zoom)
{
    if (zoom < 0 || zoom > 3)
        return;
    Portal_Select(portal);
    DrawViewport(x, z, width, height, zoom, 0);
}

void Viewport_ClampCentre(int32_t* x, int32_t* z, int32_t zoom)
{
    const int32_t cell = Game.SmallCells ? 32 : 64;
    const int32_t shift = std::clamp(zoom, 0, 3);
    const int32_t marginX = (80 << shift) + 64;
    const int32_t marginZ = (50 << shift) + 64;
    *x = std::min(std::max(*x, marginX), TerrainMap.BlockMapWidth * cell - marginX);
    *z = std::min(std::max(*z, marginZ), TerrainMap.BlockMapHeight * cell - marginZ);
}

void Viewport_DrawMap(int32_t portal, int32_t x, int32_t z, int32_t width, int32_t height, int32_t zoom)
{
    if (zoom < 0 || zoom > 3)
        return;
    Portal_Select(portal);
    Viewport_ClampCentre(&x, &z, zoom);
    DrawViewport(x, z, width, height, zoom, 1);
    Object_BuildDrawList(-1, x, z, 160, 100, zoom);
}
