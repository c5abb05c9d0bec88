/*
 * Keeps a grid with one byte per overlay cell, covered or clear, and beside it a piece number per
 * cell worked out from the eight cells around it. Cloud_SetRect, Cloud_SetCell and Cloud_Fill
 * change the grid and then recompute the pieces the change can reach; code that writes the grid
 * directly must call Cloud_RetileAll. For a frame, View_DrawClouds moves the phase on, finds the
 * window and calls Cloud_Draw, which has Cloud_Animate refresh the images before it plots. Grid,
 * pieces, phase and flicker slots live in TerrainMap, while the flicker's random generator is kept
 * here.
 */
#include "game/terain/cloud.h"

#include <algorithm>
#include <random>

#include "engine/maths/sintable.h"
#include "game/terain/drawing.h"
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
    // Each preset is the sum of the neighbour bits that fall on the border row or column. Beside
    // the left border these are left 8, above left 16 and below left 128, so 152; the corner (1,
    // 1) adds above 1 and above right 32, giving 185.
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

uint8_t* GridRow0()
{
    // A negative handle means that there is no grid. The first cell lies CloudGridOffset bytes
    // into the block, so callers index from the returned pointer and must test it for null.
    uint8_t* grid = TerrainMap.CloudGrid >= 0 ? Mem_GetAddress(TerrainMap.CloudGrid) : nullptr;
    return grid ? grid + TerrainMap.CloudGridOffset : nullptr;
}

size_t CellIndex(int32_t x, int32_t z)
{
    // Widening before the multiplication keeps large maps from overflowing int32_t. A negative
    // coordinate would turn into a huge index, so callers check or clip first.
    return static_cast<size_t>(z) * static_cast<size_t>(TerrainMap.OverlayWidth) + static_cast<size_t>(x);
}

void Retile(uint8_t* pieces, int32_t x, int32_t z)
{
    // Writes one of the cell's four bytes and leaves the others alone. With a width of 128, cell
    // (3, 2) is number 259 and its piece is at byte 4 * 259 + 2 = 1038.
    pieces[4 * CellIndex(x, z) + kCloudPieceByte] =
        static_cast<uint8_t>(CloudAutotileTable[static_cast<size_t>(Cloud_NeighbourMask(x, z))]);
}

// Re-autotiles the cells of columns x0..x1 and rows z0..z1 that lie in the columns of
// the grid and in rows 0..lastRow.
void RetileArea(int64_t x0, int64_t x1, int64_t z0, int64_t z1, int32_t lastRow)
{
    uint8_t* pieces = TerrainMap.CloudPieces >= 0 ? Mem_GetAddress(TerrainMap.CloudPieces) : nullptr;
    if (!pieces)
        return;
    // The limits come in as 64-bit values because a centre plus a half size may exceed int32_t;
    // after clipping, the casts below lose nothing.
    for (int64_t z = std::max<int64_t>(z0, 0); z <= std::min<int64_t>(z1, lastRow); ++z)
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, TerrainMap.OverlayWidth - 1); ++x)
            Retile(pieces, static_cast<int32_t>(x), static_cast<int32_t>(z));
}

std::minstd_rand& FlickerGenerator()
{
    // Starts from the library's default seed, so the flicker runs the same way each time unless
    // Cloud_SeedAnimation changes it.
    static std::minstd_rand generator;
    return generator;
}

}  // namespace

// The cell's own state plays no part in the mask. Changing a cell therefore affects its
// neighbours' pieces, not its own.
int32_t Cloud_NeighbourMask(int32_t cellX, int32_t cellZ)
{
    const int32_t w = TerrainMap.OverlayWidth;
    const int32_t h = TerrainMap.OverlayHeight;
    // Leaving here for border cells also keeps the neighbour reads below inside the grid, since x
    // and z are then at least 1 and at most w - 2 and h - 2.
    if (cellX <= 0 || cellZ <= 0 || cellX >= w - 1 || cellZ >= h - 1)
        return kCloudBorderMask;
    // The preset is or-ed with the grid, so border cells count as covered even where their grid
    // bytes are clear. At (1, 1) with just the right neighbour covered, 185 | 2 gives 187 and the
    // table answers 14.
    int32_t mask = BorderPreset(cellX, cellZ);
    const uint8_t* grid = TerrainMap.CloudGrid >= 0 ? Mem_GetAddress(TerrainMap.CloudGrid) : nullptr;
    if (!grid)
        return mask;
    const uint8_t* row0 = grid + TerrainMap.CloudGridOffset;
    const auto covered = [&](int32_t x, int32_t z) {
        return row0[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)] != 0;
    };
    // The bit values are the index into CloudAutotileTable and the terms of the border presets;
    // changing one means changing all three.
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
    // Border cells are included: their mask 256 selects the table's last entry, piece 1.
    for (int32_t z = 0; z < h; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            const int16_t piece = CloudAutotileTable[static_cast<size_t>(Cloud_NeighbourMask(x, z))];
            pieces[4 * (static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)) + kCloudPieceByte] =
                static_cast<uint8_t>(piece);
        }
    }
}

void Cloud_SetRect(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight, int32_t value)
{
    uint8_t* row0 = GridRow0();
    if (!row0)
        return;
    const uint8_t v = value == 1 ? 1 : 0;
    // A half size counts the centre cell, so 3 reaches 2 cells each way and covers 5. With 0 the
    // range is empty and no cell is set, though the pieces around are still recomputed.
    const int64_t hw = int64_t{halfWidth} - 1;
    const int64_t hh = int64_t{halfHeight} - 1;
    for (int64_t z = std::max<int64_t>(cellZ - hh, 0); z <= std::min<int64_t>(cellZ + hh, TerrainMap.CloudRows - 1); ++z)
        for (int64_t x = std::max<int64_t>(cellX - hw, 0); x <= std::min<int64_t>(cellX + hw, TerrainMap.OverlayWidth - 1);
             ++x)
            row0[CellIndex(static_cast<int32_t>(x), static_cast<int32_t>(z))] = v;
    // Changed cells reach half size - 1 from the centre and their neighbours one further, so this
    // margin takes in every piece that can change. The last row is left out because, as a border
    // row, its mask is always 256.
    RetileArea(int64_t{cellX} - (halfWidth + 2LL), int64_t{cellX} + halfWidth + 2, int64_t{cellZ} - (halfHeight + 2LL),
               int64_t{cellZ} + halfHeight + 2, TerrainMap.OverlayHeight - 2);
}

void Cloud_Reveal(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight)
{
    Cloud_SetRect(cellX, cellZ, halfWidth, halfHeight, 0);
}

void Cloud_Cover(int32_t cellX, int32_t cellZ, int32_t halfWidth, int32_t halfHeight)
{
    Cloud_SetRect(cellX, cellZ, halfWidth, halfHeight, 1);
}

void Cloud_SetCell(int32_t cellX, int32_t cellZ, int32_t value)
{
    uint8_t* row0 = GridRow0();
    if (!row0 || cellX < 0 || cellZ < 0 || cellX >= TerrainMap.OverlayWidth || cellZ >= TerrainMap.OverlayHeight)
        return;
    row0[CellIndex(cellX, cellZ)] = value == 1 ? 1 : 0;
    // A mask looks one cell away, so the 3 x 3 block holds every piece this cell can alter.
    RetileArea(int64_t{cellX} - 1, int64_t{cellX} + 1, int64_t{cellZ} - 1, int64_t{cellZ} + 1, TerrainMap.CloudRows - 1);
}

void Cloud_Fill(int32_t value)
{
    if (uint8_t* row0 = GridRow0())
        std::fill_n(row0, static_cast<size_t>(TerrainMap.OverlayWidth) * static_cast<size_t>(TerrainMap.OverlayHeight),
                    static_cast<uint8_t>(value == 1 ? 1 : 0));
    // Runs even without a grid; the pieces then come from the border presets alone.
    Cloud_RetileAll();
}

int32_t Cloud_IsCovered(int32_t x, int32_t z)
{
    // The range is tested before the division because -1 / 64 is 0 and would read cell 0. Point
    // (130, 70) lies in cell (2, 1).
    const uint8_t* row0 = GridRow0();
    if (!row0 || x < 0 || z < 0 || x >= TerrainMap.WorldWidth || z >= TerrainMap.WorldDepth)
        return 0;
    return row0[CellIndex(x / 64, z / 64)] != 0 ? 1 : 0;
}

void Cloud_SeedAnimation(uint32_t seed)
{
    FlickerGenerator().seed(seed);
}

void Cloud_Animate()
{
    // The pixel pointers are fetched anew on each call. An image that fails the test below leaves
    // null, and Cloud_Draw skips that tile.
    for (CloudPieceSet& set : TerrainMap.CloudPieceSprites) {
        for (int32_t v = 0; v < set.Count && v < kTerrainCloudVariants; ++v) {
            TerrainSpriteImage image;
            // Only a whole 64 x 64 16-bit image is handed to the plotters.
            const bool whole = Terrain_SpriteImage(set.Sprites[static_cast<size_t>(v)], image) &&
                               image.width == 64 && image.height == 64 && image.bytesPerPixel == 2;
            set.Pixels[static_cast<size_t>(v)] = whole ? image.pixels : nullptr;
        }
    }
    // The counter is compared before it is raised: a call that finds 0 leaves 1, and the next one
    // flickers and resets it.
    if (TerrainMap.CloudAnimCounter++ >= 1) {
        const int32_t count = TerrainMap.CloudPieceSprites[0].Count;
        const size_t slot = static_cast<size_t>(FlickerGenerator()() & 127);
        uint8_t& variant = TerrainMap.CloudFillVariants[slot];
        // The variant wraps at the fill set's count: with 4 variants, 3 is followed by 0. A count
        // of 0 also gives 0.
        variant = static_cast<uint8_t>(variant + 1 >= count ? 0 : variant + 1);
        TerrainMap.CloudAnimCounter = 0;
    }
}

void Cloud_Draw(int32_t px, int32_t py, int32_t columns, int32_t rows, int32_t, int32_t, int32_t cellX, int32_t cellZ,
                int32_t zoom)
{
    // Must come before the shift and the plotter tables, which take zoom as an index. Tiles are
    // 64, 32, 16 or 8 pixels wide.
    if (zoom < 0 || zoom > 3)
        return;
    const int32_t tile = 64 >> zoom;
    const BlockPlotter fill = BlockPlotterTable[kPlotCloudFill][static_cast<size_t>(zoom)];
    const BlockPlotter edge = BlockPlotterTable[kPlotCloudEdge][static_cast<size_t>(zoom)];
    TileTarget target;
    if (!Terrain_TileTarget(target))
        return;
    PlotStride = target.stride;
    // The two edge images each take half of the 4096-step phase. View_DrawClouds moves it by 64,
    // so they change every 32 calls.
    const int32_t edgeVariant = (TerrainMap.CloudPhase & 4095) >= 2048 ? 1 : 0;
    // Must run before the loops, which read the pixel pointers it stores.
    Cloud_Animate();
    const uint8_t* row0 = GridRow0();
    const uint8_t* pieces = TerrainMap.CloudPieces >= 0 ? Mem_GetAddress(TerrainMap.CloudPieces) : nullptr;
    const int32_t width = TerrainMap.OverlayWidth;
    const int32_t height = TerrainMap.OverlayHeight;
    const auto& sets = TerrainMap.CloudPieceSprites;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t z = cellZ + i;
        // A byte offset, at two bytes per pixel; px and py may be negative, so the sum is kept
        // signed and 64 bits wide.
        const int64_t rowOffset = (int64_t{py} + int64_t{i} * tile) * target.stride + 2 * int64_t{px};
        // Every cell keeps its own animation slot: its linear index.
        int64_t slot = int64_t{cellX} + int64_t{z} * width;
        for (int32_t j = 0; j < columns; ++j, ++slot) {
            const int32_t x = cellX + j;
            const int64_t offset = rowOffset + 2 * int64_t{j} * tile;
            // The full cloud is the fallback for a covered cell, a cell off the grid, and a
            // missing grid or piece block. A clear cell takes its stored piece, where 0 draws
            // nothing.
            int32_t piece = 1;
            if (row0 && pieces && x >= 0 && z >= 0 && x < width && z < height && !row0[CellIndex(x, z)])
                piece = pieces[4 * CellIndex(x, z) + kCloudPieceByte];
            if (piece == 1) {
                // The mask brings even a negative slot, from a cell off the map, into 0 to 127,
                // and the remainder keeps the variant inside the Pixels array.
                const uint8_t* image =
                    sets[0].Pixels[TerrainMap.CloudFillVariants[static_cast<size_t>(slot & 127)] % kTerrainCloudVariants];
                if (image)
                    Terrain_PlotTile(target, fill, image, offset, tile);
            } else if (piece >= 2 && piece <= kTerrainCloudSets) {
                // Piece numbers start at 1 and sets at 0, so piece 6 uses sets[5]; set 0 is the
                // fill.
                if (const uint8_t* image = sets[static_cast<size_t>(piece - 1)].Pixels[static_cast<size_t>(edgeVariant)])
                    Terrain_PlotTile(target, edge, image, offset, tile);
            }
        }
    }
}

void View_DrawClouds(int32_t centreX, int32_t centreZ, int32_t width, int32_t height, int32_t zoom)
{
    // The phase moves on before the zoom test, so the drift continues even when nothing is drawn.
    // It steps from 0 to 4032 and then returns to 0.
    TerrainMap.CloudPhase = TerrainMap.CloudPhase + 64 > 4095 ? 0 : TerrainMap.CloudPhase + 64;
    if (zoom < 0 || zoom > 3)
        return;
    const int32_t phase = TerrainMap.CloudPhase;
    centreX += SinTable[static_cast<size_t>(phase & 4095)] >> 10 >> zoom;
    // Reading the table 1024 steps ahead, a quarter of the cycle, makes the centre circle instead
    // of sliding along a diagonal. Each zoom step halves the drift along with the tile size.
    centreZ += SinTable[static_cast<size_t>((phase + 1024) & 4095)] >> 10 >> zoom;
    const TerrainWindow w = View_MapWindow(centreX, centreZ, width, height, zoom);
    Cloud_Draw(w.px, w.py, w.columns, w.rows, TerrainMap.BlockMap, TerrainMap.BlockSet, w.cellX, w.cellZ, zoom);
}
