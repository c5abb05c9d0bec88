// Pixels per second of rotation: a 64 x 64 sprite turned by 30 degrees (341 of 4096),
// counted in source pixels and in target pixels written, beside the unrotated plot by
// the same rule. The same rotation drawn again and again is drawn from what the first
// drawing kept.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/support/reference.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "tests/support/spritefile.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

using datawriters::SpriteColour;

constexpr int32_t kSide = 64;
constexpr int64_t kPixels = kSide * kSide;
// 4096 * 30 / 360 = 341.33, cut to a whole step.
constexpr int32_t kThirtyDegrees = 341;

// Portals and sprites shared by the benchmarks below. raw and st2 hold the same 64 x 64 pixels in
// two storage forms, picture holds them as a portal, and debris is an 8 x 8 sprite made from the
// first 64 of them.
struct Scene {
    int32_t raw = -1, st2 = -1, target = -1, picture = -1, debris = -1;
    int64_t covered = 0;   // target pixels one rotated plot writes

    Scene()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        Sprite_SetShade(128);
        target = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        Portal_Select(target);
        std::mt19937 rng(9);
        std::vector<uint16_t> opaque(kPixels);
        // Setting the lowest bit keeps each pixel non-zero. The count of covered target pixels
        // further down relies on this, since it takes zero to mean untouched.
        for (auto& v : opaque)
            v = static_cast<uint16_t>(rng() | 1);
        datawriters::SpriteFrame f;
        f.width = f.height = kSide;
        f.pixels = opaque;
        raw = Add(datawriters::SpriteFile({f}));
        // Only the storage flag changes between the two files, so a difference in time between raw
        // and st2 comes from the form and not from the picture.
        f.st2 = true;
        st2 = Add(datawriters::SpriteFile({f}));
        datawriters::SpriteFrame small;
        small.width = small.height = 8;
        small.pixels.assign(opaque.begin(), opaque.begin() + 64);
        debris = Add(datawriters::SpriteFile({small}));
        picture = Portal_Create(kSide, kSide, kSide, kSide, 0, 0, 2, 0);
        std::memcpy(Portal_PixelBase(*Portal_GetInfo(picture)), opaque.data(), kPixels * 2);
        // The target must be all zero before this one plot, or old pixels would be counted as
        // covered. The plot uses the same angle, scale and sprite as the copy benchmark, so the
        // count is what one of its plots writes.
        Portal_Clear(0);
        Sprite_DirectRotated(200, 200, kThirtyDegrees, 100, raw, PLOT_COPY);
        const auto* p = reinterpret_cast<const uint16_t*>(Portal_PixelBase(*Portal_GetInfo(target)));
        for (int64_t i = 0; i < 640 * 480; ++i)
            covered += p[i] != 0;
    }
    static int32_t Add(const std::vector<uint8_t>& file) { return test::RegisterSpriteFile(file, "bench"); }
    // The target cleared before a benchmark and checked after it: it drew.
    void Clear() const { bench::ClearPortal(target); }
    bool CheckDrawn(benchmark::State& state) const { return bench::CheckPortalDrawn(state, target); }
};

Scene& TheScene()
{
    // Built on the first call and kept for the later ones, so the workspace is set up once. Since
    // the target is shared too, each benchmark clears it before it draws.
    static Scene scene;
    return scene;
}

// Common body of the sprite rotations. The sprite comes as a pointer to a member because its
// number exists only once the scene has been built, which happens inside this function.
void Rotated(benchmark::State& state, int32_t Scene::*sprite, uint32_t mode, int32_t angle)
{
    Scene& s = TheScene();
    s.Clear();
    int32_t x = 0;
    for (auto _ : state) {
        Sprite_DirectRotated(200 + x, 200, angle, 100, s.*sprite, mode);
        // The column runs from 200 to 215 and starts over, so the timing covers sixteen horizontal
        // positions instead of one.
        x = (x + 1) & 15;
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.counters["written/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * s.covered), benchmark::Counter::kIsRate);
}

void BM_Rotate30RawCopy(benchmark::State& state) { Rotated(state, &Scene::raw, PLOT_COPY, kThirtyDegrees); }
BENCHMARK(BM_Rotate30RawCopy);
void BM_Rotate30RawKey(benchmark::State& state) { Rotated(state, &Scene::raw, PLOT_KEY, kThirtyDegrees); }
BENCHMARK(BM_Rotate30RawKey);
void BM_Rotate30RawAdd(benchmark::State& state) { Rotated(state, &Scene::raw, PLOT_ADD, kThirtyDegrees); }
BENCHMARK(BM_Rotate30RawAdd);
void BM_Rotate30St2Key(benchmark::State& state) { Rotated(state, &Scene::st2, PLOT_KEY, kThirtyDegrees); }
BENCHMARK(BM_Rotate30St2Key);
// Angle 0 sent through the rotating call, to be read beside BM_UnrotatedRawCopy, which draws the
// same sprite by the plain one.
void BM_Rotate0RawCopy(benchmark::State& state) { Rotated(state, &Scene::raw, PLOT_COPY, 0); }
BENCHMARK(BM_Rotate0RawCopy);

// An 8 x 8 piece of debris spinning through its 48 angles, as a battle draws hundreds a
// frame: the cost is per call, not per pixel. Beside the same picture plotted unrotated.
void Debris(benchmark::State& state, bool rotated)
{
    Scene& s = TheScene();
    s.Clear();
    int32_t frame = 0;
    for (auto _ : state) {
        // The multiplication comes before the division, which keeps the 48 steps spread over the
        // full turn: frame 1 gives 85, frame 24 gives 2048 and frame 47 gives 4010. Dividing first
        // would lose a third of a unit on each step.
        if (rotated)
            Sprite_DirectRotated(100 + frame, 100, frame * 4096 / 48, 100, s.debris, PLOT_KEY);
        else
            Sprite_Direct(100 + frame, 100, s.debris, PLOT_KEY);
        // frame also moves the piece, from column 100 to 147, and the unrotated plot walks through
        // the same columns, so the two differ only in the call.
        frame = (frame + 1) % 48;
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    // 64 is the 8 x 8 source pixels, counted alike for both variants.
    state.SetItemsProcessed(state.iterations() * 64);
}
void BM_RotateDebrisKey(benchmark::State& state) { Debris(state, true); }
BENCHMARK(BM_RotateDebrisKey);
void BM_UnrotatedDebrisKey(benchmark::State& state) { Debris(state, false); }
BENCHMARK(BM_UnrotatedDebrisKey);

// The references: the same sprite plotted unrotated by each rule.
void Unrotated(benchmark::State& state, uint32_t mode)
{
    Scene& s = TheScene();
    s.Clear();
    for (auto _ : state) {
        Sprite_Direct(200, 200, s.raw, mode);
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
void BM_UnrotatedRawCopy(benchmark::State& state) { Unrotated(state, PLOT_COPY); }
BENCHMARK(BM_UnrotatedRawCopy);
void BM_UnrotatedRawKey(benchmark::State& state) { Unrotated(state, PLOT_KEY); }
BENCHMARK(BM_UnrotatedRawKey);
void BM_UnrotatedRawAdd(benchmark::State& state) { Unrotated(state, PLOT_ADD); }
BENCHMARK(BM_UnrotatedRawAdd);

// Turns the portal that holds the same pixels as raw, so the portal path can be set beside the
// sprite path at the same angle.
void BM_PortalRotatedCopy30(benchmark::State& state)
{
    Scene& s = TheScene();
    s.Clear();
    for (auto _ : state) {
        Portal_RotatedCopy(s.picture, s.target, 200, 200, 1, 100, kThirtyDegrees, 32, 32);
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_PortalRotatedCopy30);

}  // namespace
