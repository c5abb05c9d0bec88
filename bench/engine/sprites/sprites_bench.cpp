// Pixels per second of the plotters on a 64 x 64 sprite, beside memcpy of the same
// number of 16-bit pixels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "bench/support/reference.h"
#include "tests/support/spritefile.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

using datawriters::SpriteColour;

constexpr int32_t kSide = 64;
constexpr int64_t kPixels = kSide * kSide;

// Three 64 x 64 sprites and the portal they are drawn to: raw16 is fully opaque 16-bit colour,
// st2Half has see-through runs, and rawPal holds palette indices. The constructor fills the
// palette and selects it and the portal, since the plot calls name neither.
struct Scene {
    int32_t raw16 = -1, st2Half = -1, rawPal = -1, screen = -1;

    Scene()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        Palette_Alloc(0, kPaletteKind16);
        // A palette of colours, so that the palettised plots draw something to check.
        if (uint8_t* p = Palette_GetAddress(0))
            for (int32_t i = 0; i < 256; ++i) {
                // Both bytes become i and then the lowest bit is set, so no colour is zero: entry
                // 0 gives 0x0001, entry 2 gives 0x0203 and entry 255 gives 0xFFFF.
                const auto v = static_cast<uint16_t>(i * 0x0101 | 1);
                // Each entry takes two bytes, the low one first, so entry i starts at byte 2 * i.
                p[2 * i] = static_cast<uint8_t>(v);
                p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
            }
        Sprite_SetPalette(0);
        Sprite_SetShade(128);
        screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        Portal_Select(screen);
        std::mt19937 rng(5);
        std::vector<uint16_t> opaque(kPixels), half(kPixels), indices(kPixels);
        for (auto& v : opaque)
            v = static_cast<uint16_t>(rng() | 1);
        // 1 + rng() % 255 gives 1 to 255, so index 0 does not occur in the palettised sprite.
        for (auto& v : indices)
            v = static_cast<uint16_t>(1 + rng() % 255);
        // Half transparent, in runs of 1 to 8 pixels.
        for (int64_t i = 0; i < kPixels;) {
            // The length is random, but the kind depends on the group of eight pixels in which the
            // run starts: one starting at 5 is clear, as 5 / 8 = 0, and one starting at 9 is
            // opaque, as 9 / 8 = 1. A run keeps its kind when it crosses into the next group or
            // the next row.
            const int64_t run = 1 + rng() % 8;
            const bool clear = (i / 8) % 2 == 0;
            // This loop also advances the outer counter, which has no step of its own. The second
            // test cuts the last run at the end of the picture.
            for (int64_t k = 0; k < run && i < kPixels; ++k, ++i)
                half[static_cast<size_t>(i)] = clear ? 0 : static_cast<uint16_t>(rng() | 1);
        }
        raw16 = Add(datawriters::SpriteRawChunk(SpriteColour::Rgb565, kSide, kSide, opaque));
        // The rows are packed first, because this chunk is built from packed rows where the raw
        // one takes the plain pixels.
        st2Half = Add(datawriters::SpriteSt2Chunk(SpriteColour::Rgb565, kSide, kSide,
                                                  datawriters::SpritePackRows(kSide, kSide, half)));
        rawPal = Add(datawriters::SpriteRawChunk(SpriteColour::Pal8, kSide, kSide, indices));
    }
    static int32_t Add(const std::vector<uint8_t>& file) { return test::RegisterSpriteFile(file, "bench"); }
    // The screen cleared, so that a benchmark's check sees only its own drawing.
    void Clear() const { bench::ClearPortal(screen); }
    bool CheckDrawn(benchmark::State& state) const { return bench::CheckPortalDrawn(state, screen); }
};

Scene& TheScene()
{
    // Built on the first call and shared from then on, palette and selected portal included.
    static Scene scene;
    return scene;
}

// Common body of the unscaled plots. The sprite is passed as a pointer to a member, since the
// sprite numbers are known only after TheScene() has run.
void Plot(benchmark::State& state, int32_t Scene::*sprite, uint32_t mode)
{
    Scene& s = TheScene();
    s.Clear();
    int32_t x = 0;
    for (auto _ : state) {
        Sprite_Direct(100 + x, 100, s.*sprite, mode);
        // The column cycles through 100 to 115, so the plot is timed at sixteen horizontal
        // positions.
        x = (x + 1) & 15;
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    // The full 4096 pixels are counted for each sprite, so for st2Half the figure includes pixels
    // that are see-through and not written.
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_Memcpy(benchmark::State& state)
{
    // The source is all ones and the target starts as zeros, so the comparison after the loop
    // fails if nothing was copied.
    std::vector<uint16_t> from(kPixels, 1), to(kPixels);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), kPixels * 2);
    bench::CheckArrived(state, to.data(), from.data(), kPixels * 2);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_Memcpy);

void BM_Raw16Copy(benchmark::State& state) { Plot(state, &Scene::raw16, PLOT_COPY); }
BENCHMARK(BM_Raw16Copy);
void BM_Raw16Key(benchmark::State& state) { Plot(state, &Scene::raw16, PLOT_KEY); }
BENCHMARK(BM_Raw16Key);
void BM_Raw16CopyMirrored(benchmark::State& state) { Plot(state, &Scene::raw16, PLOT_COPY | PlotFlag_MirrorX); }
BENCHMARK(BM_Raw16CopyMirrored);
void BM_Raw16CopyClipped(benchmark::State& state)
{
    Scene& s = TheScene();
    s.Clear();
    for (auto _ : state) {
        // At column -32 the left half of the 64-pixel sprite lies outside the portal. The 32
        // columns left are why the item count below is halved.
        Sprite_Direct(-32, 100, s.raw16, PLOT_COPY);
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * kPixels / 2);
}
BENCHMARK(BM_Raw16CopyClipped);
void BM_St2HalfKey(benchmark::State& state) { Plot(state, &Scene::st2Half, PLOT_KEY); }
BENCHMARK(BM_St2HalfKey);
void BM_St2HalfBlend(benchmark::State& state) { Plot(state, &Scene::st2Half, PLOT_BLEND); }
BENCHMARK(BM_St2HalfBlend);
// The effects' plotter, against BM_Raw16Copy and BM_St2HalfKey of the same sprites.
void BM_Raw16Add(benchmark::State& state) { Plot(state, &Scene::raw16, PLOT_ADD); }
BENCHMARK(BM_Raw16Add);
void BM_St2HalfAdd(benchmark::State& state) { Plot(state, &Scene::st2Half, PLOT_ADD); }
BENCHMARK(BM_St2HalfAdd);
void BM_PalRawCopy(benchmark::State& state) { Plot(state, &Scene::rawPal, PLOT_COPY); }
BENCHMARK(BM_PalRawCopy);
void BM_PalRawKey(benchmark::State& state) { Plot(state, &Scene::rawPal, PLOT_KEY); }
BENCHMARK(BM_PalRawKey);

}  // namespace

namespace {

// Scaled plots: items are the target pixels written.
void PlotScaled(benchmark::State& state, int32_t Scene::*sprite, int32_t percent, uint32_t mode)
{
    Scene& s = TheScene();
    s.Clear();
    // Side of the drawn square: 128 at 200 percent, 32 at 50 and 16 at 25, so one plot counts as
    // 16,384, 1,024 or 256 items. Figures at different zooms therefore compare per target pixel
    // and not per plot.
    const int64_t side = kSide * percent / 100;
    int32_t x = 0;
    for (auto _ : state) {
        Sprite_DirectScaled(200 + x, 200, percent, s.*sprite, mode | PlotFlag_IgnoreOrigin);
        // The same sixteen-column cycle as in the unscaled plots, here from 200 to 215.
        x = (x + 1) & 15;
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_Raw16CopyScaledDouble(benchmark::State& state) { PlotScaled(state, &Scene::raw16, 200, PLOT_COPY); }
BENCHMARK(BM_Raw16CopyScaledDouble);
void BM_Raw16CopyScaledHalf(benchmark::State& state) { PlotScaled(state, &Scene::raw16, 50, PLOT_COPY); }
BENCHMARK(BM_Raw16CopyScaledHalf);
void BM_St2HalfKeyScaledDouble(benchmark::State& state) { PlotScaled(state, &Scene::st2Half, 200, PLOT_KEY); }
BENCHMARK(BM_St2HalfKeyScaledDouble);
void BM_St2HalfKeyScaledHalf(benchmark::State& state) { PlotScaled(state, &Scene::st2Half, 50, PLOT_KEY); }
BENCHMARK(BM_St2HalfKeyScaledHalf);
// The effects' plotter at the small zooms: added at half and quarter size.
void BM_Raw16AddScaledHalf(benchmark::State& state) { PlotScaled(state, &Scene::raw16, 50, PLOT_ADD); }
BENCHMARK(BM_Raw16AddScaledHalf);
void BM_Raw16AddScaledQuarter(benchmark::State& state) { PlotScaled(state, &Scene::raw16, 25, PLOT_ADD); }
BENCHMARK(BM_Raw16AddScaledQuarter);
void BM_St2HalfAddScaledHalf(benchmark::State& state) { PlotScaled(state, &Scene::st2Half, 50, PLOT_ADD); }
BENCHMARK(BM_St2HalfAddScaledHalf);
void BM_PalRawAddScaledHalf(benchmark::State& state) { PlotScaled(state, &Scene::rawPal, 50, PLOT_ADD); }
BENCHMARK(BM_PalRawAddScaledHalf);
void BM_PalRawKeyScaledDouble(benchmark::State& state) { PlotScaled(state, &Scene::rawPal, 200, PLOT_KEY); }
BENCHMARK(BM_PalRawKeyScaledDouble);
void BM_Raw16WaveScaledDouble(benchmark::State& state)
{
    // The level is a global and not an argument of the plot, so it has to be set before the timed
    // loop starts.
    Plot_EffectLevel = 40;
    PlotScaled(state, &Scene::raw16, 200, PLOT_WAVE);
}
BENCHMARK(BM_Raw16WaveScaledDouble);

}  // namespace
