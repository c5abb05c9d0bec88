// Pixels per second of a 640 x 480 window of 32 x 32 tiles, every fourth cell
// mirrored and one in eight empty.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/maps/maps.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "tests/support/spritefile.h"
#include "bench/support/reference.h"
#include "tools/datawriters/map_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// Times drawing a full screen of map tiles. The scene, built once, holds a portal, four tile
// pictures and a 64 × 64 map, and the loop draws a 20 × 15 window of it with a changing offset.
// Afterwards the portal is checked for drawn pixels.
constexpr int32_t kTile = 32;
constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 15;

struct Scene {
    int32_t tiles = -1, screen = -1;
    MemHandle map = -1;

    Scene()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        Portal_Select(screen);
        std::vector<datawriters::SpriteFrame> frames(4);
        for (size_t f = 0; f < frames.size(); ++f) {
            frames[f].width = kTile;
            frames[f].height = kTile;
            // Values run from 1 to 1023 * 31 + 4 = 31717, so no pixel is 0 and the tiles have no
            // holes.
            for (int32_t i = 0; i < kTile * kTile; ++i)
                frames[f].pixels.push_back(static_cast<uint16_t>(i * 31 + f + 1));
        }
        tiles = test::RegisterSpriteFile(datawriters::SpriteFile(frames), "tiles");
        std::vector<uint16_t> cells;
        // Filled cells hold 1 to 4, which leaves 0 for empty; 0x4000 mirrors. Cell 4 is 0x4001,
        // cell 6 is 3 and cell 7 is 0.
        for (int32_t i = 0; i < 64 * 64; ++i)
            cells.push_back(i % 8 == 7 ? 0 : static_cast<uint16_t>((i % 4 + 1) | (i % 4 == 0 ? 0x4000 : 0)));
        const auto bytes = datawriters::TileMap(64, 64, cells);
        map = Mem_Alloc(static_cast<int32_t>(bytes.size()));
        std::memcpy(Mem_GetAddress(map), bytes.data(), bytes.size());
    }
};

void BM_MapDraw(benchmark::State& state)
{
    static Scene scene;
    int32_t first = 0;
    for (auto _ : state) {
        Map_Draw(0, 0, kColumns, kRows, scene.map, scene.tiles, first, first);
        // Runs from 0 to 31 and wraps, so neighbouring iterations do not repeat the same draw.
        first = (first + 1) & 31;
        benchmark::ClobberMemory();
    }
    bench::CheckPortalDrawn(state, scene.screen);
    // Counts the whole window, 307200 pixels a draw, empty cells included.
    state.SetItemsProcessed(state.iterations() * kColumns * kRows * kTile * kTile);
}
BENCHMARK(BM_MapDraw);

}  // namespace
