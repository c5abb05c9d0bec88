// Any bytes as a tile-map file: loaded into a block as a program would, its size read
// and windows of it drawn at and across the portal's edges with tiles of every
// orientation; cells naming frames the tile sprite lacks, and headers claiming more
// cells than the file holds, never read or write outside a block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/maps/maps.h"
#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/map_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

std::vector<uint16_t> Cells(size_t n)
{
    std::vector<uint16_t> cells(n);
    for (size_t i = 0; i < n; ++i)
        cells[i] = static_cast<uint16_t>(i % 5 == 0 ? 0 : (i % 4) | (i % 3) << 14);
    return cells;
}

// A small map of every cell kind, one wider than tall and one taller than wide.
fuzz::Seeds Seeds()
{
    return {datawriters::TileMap(5, 4, Cells(20)), datawriters::TileMap(1, 9, Cells(9)),
            datawriters::TileMap(12, 2, Cells(24))};
}

// Three 4 x 3 tiles, one packed into spans.
std::vector<uint8_t> Tiles()
{
    std::vector<datawriters::SpriteFrame> frames(3);
    for (size_t f = 0; f < frames.size(); ++f) {
        frames[f].width = 4;
        frames[f].height = 3;
        for (uint16_t i = 0; i < 12; ++i)
            frames[f].pixels.push_back(static_cast<uint16_t>(i % 5 ? 0x1000 * (f + 1) + i : 0));
        frames[f].st2 = f == 2;
    }
    return datawriters::SpriteFile(frames);
}

void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        Mem_Init(1 << 22);
        std::string dir = fuzz::MakeDataFolder("tavrosk-mapfuzz");
        const std::vector<uint8_t> tiles = Tiles();
        fuzz::WriteFile(dir + "/TILES.SPR", tiles.data(), tiles.size());
        return dir;
    }();
    if (!fuzz::WriteFile(folder + "/F.MAP", data, size))
        std::abort();

    fuzz::FreshWorkspace();
    Sprite_Init();
    fuzz::SelectCanvas(30, 20);
    const int32_t tiles = Sprite_Load("TILES");
    const MemHandle map = File_LoadHandle("F.MAP");
    int32_t width = 0, height = 0;
    if (Map_GetSpecs(map, &width, &height) == 0) {
        // Windows over the whole map (as far as a small one goes), its far corner and
        // before its start, clipped by the portal on every side.
        struct Window {
            int32_t x, y, columns, rows, column, row;
        };
        const int32_t w = width > 0 && width < 12 ? width : 12, h = height > 0 && height < 12 ? height : 12;
        const int32_t lastColumn = width > INT32_MIN ? width - 1 : width;
        const int32_t lastRow = height > INT32_MIN ? height - 1 : height;
        const Window windows[] = {{0, 0, w, h, 0, 0},
                                  {-6, -2, 9, 8, -2, -1},
                                  {22, 15, 4, 4, lastColumn, lastRow},
                                  {3, -40, 2, 30, width / 2, -7},
                                  {-1000000, 5, 3, 2, 1, 1},
                                  {2147483000, 2147483000, 3, 3, 0, 0}};
        for (const Window& v : windows)
            for (uint32_t mode : {1u, 2u, 4u}) {
                Map_SetPlotMode(mode);
                Map_SetNoClear(mode == 2);
                Map_Draw(v.x, v.y, v.columns, v.rows, map, tiles, v.column, v.row);
            }
    }
    Map_SetPlotMode(1);
    Map_SetNoClear(0);
    if (map >= 0)
        Mem_Free(map);
    Sprite_RemoveAll();
}

// The well-formed file that inputs also change.
std::vector<uint8_t> Template()
{
    return datawriters::TileMap(6, 5, Cells(30));
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
