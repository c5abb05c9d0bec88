// Pixels per second of the campaign screens' picture effects: the 300 x 300 lens drawn
// from a 600 x 300 picture, and the trapezium skew of a 192 x 180 picture.

#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/deform/deform.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/skew/skew.h"
#include "bench/support/reference.h"

namespace {

struct Scene {
    int32_t globe = -1, flat = -1, desk = -1;
    MemHandle lens = -1;
    Scene()
    {
        Mem_Init(1 << 24);
        Portal_Init();
        globe = Portal_Create(600, 300, 600, 300, 0, 0, 2, 0);
        flat = Portal_Create(192, 180, 192, 180, 0, 0, 2, 0);
        desk = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        for (int32_t p : {globe, flat}) {
            uint8_t* b = Portal_PixelBase(*Portal_GetInfo(p));
            for (int32_t i = 0; i < Portal_PixelBytes(*Portal_GetInfo(p)); ++i)
                b[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        lens = Deform_CreateLens(300, 300, 3);
    }
    // The desk is cleared before each benchmark so that each shows its own drawing.
    void ClearDesk() const { bench::ClearPortal(desk); }
    bool CheckDrawn(benchmark::State& state) const { return bench::CheckPortalDrawn(state, desk); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_LensDraw300(benchmark::State& state)
{
    Scene& s = TheScene();
    s.ClearDesk();
    int32_t sx = 0;
    for (auto _ : state) {
        Deform_Draw(s.lens, s.globe, sx, 0, s.desk, 100, 50, 1);
        sx = (sx + 3) % 600;
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * 302 * 302);   // the lens's square; the circle is ~79% of it
}
BENCHMARK(BM_LensDraw300);

void BM_SkewTrapezium(benchmark::State& state)
{
    Scene& s = TheScene();
    s.ClearDesk();
    for (auto _ : state) {
        Skew_Trapezium(180, 88, 192, 180, 268, 282, s.flat, s.desk);
        benchmark::ClobberMemory();
    }
    s.CheckDrawn(state);
    state.SetItemsProcessed(state.iterations() * 180 * (192 + 282) / 2);
}
BENCHMARK(BM_SkewTrapezium);

}  // namespace
