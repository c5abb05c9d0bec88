// A frame of a portal sprite list: 200 one-off 16 x 16 entries added, sorted by
// position, drawn and pruned; entries per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/reference.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/spritelist.h"
#include "engine/sprites/sprites.h"
#include "tests/support/spritefile.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

constexpr int32_t kEntries = 200;

struct Scene {
    int32_t sprite = -1;
    int32_t portal = -1;
    std::vector<int32_t> xs, ys;

    Scene()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        // The last argument is the number of entries that one frame adds to this portal's sprite
        // list.
        portal = Portal_Create(640, 480, 640, 480, 0, 0, 2, kEntries);
        Portal_Select(portal);
        datawriters::SpriteFrame f;
        f.width = 16;
        f.height = 16;
        // Each fifth pixel, from 0 on, is zero, and the others are not: the largest is 254 * 77 =
        // 19,558, which fits 16 bits.
        for (int32_t i = 0; i < 256; ++i)
            f.pixels.push_back(static_cast<uint16_t>(i % 5 ? i * 77 : 0));
        f.st2 = true;
        sprite = test::RegisterSpriteFile(datawriters::SpriteFile({f}), "unit");
        std::mt19937 rng(9);
        for (int32_t i = 0; i < kEntries; ++i) {
            xs.push_back(static_cast<int32_t>(rng() % 640));
            ys.push_back(static_cast<int32_t>(rng() % 480));
        }
    }
};

void BM_SpriteListFrame(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static scene is then built only once.
    static Scene scene;
    for (auto _ : state) {
        // The entries are one-off, so each pass adds all 200 again, and the prune at its end makes
        // room for the next pass.
        for (int32_t i = 0; i < kEntries; ++i)
            Sprite_SetupOnce(scene.xs[static_cast<size_t>(i)], scene.ys[static_cast<size_t>(i)], scene.sprite, i, 2);
        Sprite_Sort(SPRITE_SORT_POSITION);
        Sprite_DrawList();
        Sprite_PruneList(scene.portal);
        benchmark::ClobberMemory();
    }
    // The portal is not cleared between frames, so the check sees what all the passes drew
    // together.
    bench::CheckPortalDrawn(state, scene.portal);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SpriteListFrame);

}  // namespace
