// Tile maps drawn through the sprite plotters.

#include "engine/maps/maps.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/maths/bytes.h"
#include "engine/sprites/sprites.h"

// Combined into the plot mode of every tile drawn.
uint32_t MapPlotMode = 1;
// When nonzero, empty cells leave the screen as it is instead of being painted with colour 0.
int32_t MapNoClear = 0;

namespace {

constexpr const char* kModule = "..\\maps\\maps";

// The map block's size when the handle names a used block that holds a header; -1
// otherwise.
int32_t MapBytes(MemHandle map)
{
    // The range test must come first, as the handle indexes MemHandles. A block of exactly
    // kMapCellsAt bytes passes and simply has no cells.
    if (map < 0 || map >= kMemHandles || MemHandles[static_cast<size_t>(map)].state < MEM_USED)
        return -1;
    const int32_t size = MemHandles[static_cast<size_t>(map)].size;
    return size >= kMapCellsAt ? size : -1;
}

}  // namespace

// Either output pointer may be null. On a bad handle both outputs are left untouched and -1 is
// returned.
int32_t Map_GetSpecs(MemHandle map, int32_t* width, int32_t* height)
{
    if (MapBytes(map) < 0) {
        Error_Handler("Invalid Map Handle in Map_GetSpecs", 0, ERROR_PLACE(kModule));
        return -1;
    }
    const uint8_t* p = MemHandles[static_cast<size_t>(map)].address;
    if (width)
        *width = static_cast<int32_t>(Bytes_GetLe<uint32_t>(p + 8));
    if (height)
        *height = static_cast<int32_t>(Bytes_GetLe<uint32_t>(p + 12));
    return 0;
}

void Map_Draw(int32_t x, int32_t y, int32_t columns, int32_t rows, MemHandle map, int32_t tileSprite,
              int32_t firstColumn, int32_t firstRow)
{
    const int32_t bytes = MapBytes(map);
    if (bytes < 0) {
        Error_Handler("Invalid Map Handle in Map_Draw", 0, ERROR_PLACE(kModule));
        return;
    }
    // Frame 0 sets the grid step for all tiles, whatever frame a cell shows. The 64-bit type keeps
    // the position products below from overflowing.
    const int64_t tileWidth = Sprite_GetFrameWidth(tileSprite, 0);
    const int64_t tileHeight = Sprite_GetFrameHeight(tileSprite, 0);
    int64_t width = 0, cells = 0;
    {
        const uint8_t* p = MemHandles[static_cast<size_t>(map)].address;
        width = Bytes_GetLe<uint32_t>(p + 8);
        // Cells the header claims but the block does not hold read as empty.
        cells = static_cast<int64_t>(
            std::min<uint64_t>(static_cast<uint64_t>(width) * Bytes_GetLe<uint32_t>(p + 12), static_cast<uint64_t>(bytes - kMapCellsAt) / 2));
    }
    // The cell index stays far from overflow whatever the window; past the cells it is
    // only ever compared.
    constexpr int64_t kFar = int64_t{1} << 62;
    // Cells are stored row by row. With a width of 20, row 2 and column 3 start at cell 43; after
    // 5 columns the index is 48, and adding 20 - 5 gives 63, the same column one row down.
    int64_t cell = int64_t{firstRow} * width + firstColumn;
    for (int32_t i = 0; i < rows; ++i, cell = std::clamp(cell + width - columns, -kFar, kFar)) {
        for (int32_t j = 0; j < columns; ++j, ++cell) {
            const int64_t px = x + j * tileWidth;
            const int64_t py = y + i * tileHeight;
            // Tiles whose position does not fit the plotters' 32-bit coordinates are skipped; the
            // loop header still advances the cell.
            if (px < std::numeric_limits<int32_t>::min() || px > std::numeric_limits<int32_t>::max() ||
                py < std::numeric_limits<int32_t>::min() || py > std::numeric_limits<int32_t>::max())
                continue;
            // Stays 0 for cells outside the map, which are then treated as empty.
            uint16_t c = 0;
            // Plotting may move the map's block: its address is fetched for every cell.
            if (cell >= 0 && cell < cells)
                std::memcpy(&c, MemHandles[static_cast<size_t>(map)].address + kMapCellsAt + cell * 2, 2);
            // The frame bits hold the frame number plus one, leaving 0 for empty: a value of 5
            // draws frame 4. The mirror and flip bits move up 16 places into the plot mode.
            if (c & kMapFrameMask) {
                const uint32_t mode = (static_cast<uint32_t>(c & (kMapMirror | kMapFlip)) << 16) | MapPlotMode |
                                      PlotFlag_IgnoreOrigin;
                Sprite_DirectFrame(static_cast<int32_t>(px), static_cast<int32_t>(py), tileSprite,
                                   (c & kMapFrameMask) - 1, mode);
            } else if (!MapNoClear) {
                // The colour and mode are shared drawing state, so they are put back after the
                // fill.
                const int32_t colour = Draw_Colour, drawMode = Draw_Mode;
                Draw_Colour = 0;
                Draw_Mode = DRAW_SOLID;
                // The far corner can pass the 32-bit limit even when the near one fits, so it is
                // capped.
                Draw_BoxFill(static_cast<int32_t>(px), static_cast<int32_t>(py),
                             static_cast<int32_t>(std::min<int64_t>(px + tileWidth, std::numeric_limits<int32_t>::max())),
                             static_cast<int32_t>(std::min<int64_t>(py + tileHeight, std::numeric_limits<int32_t>::max())));
                Draw_Colour = colour;
                Draw_Mode = drawMode;
            }
        }
    }
}

void Map_SetPlotMode(uint32_t mode)
{
    MapPlotMode = mode;
}

void Map_SetNoClear(int32_t flag)
{
    MapNoClear = flag;
}

// Accepts five values and does nothing with them.
void Map_Stub(int32_t, int32_t, int32_t, int32_t, int32_t) {}
