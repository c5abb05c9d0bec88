#include <benchmark/benchmark.h>

#include "engine/draw/draw.h"
#include "engine/portals/portals.h"
#include "bench/support/reference.h"

namespace {

struct Screen {
    Screen()
    {
        Mem_Init(1 << 22);
        Portal_Init();
        portal = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        Portal_Select(portal);
        Portal_Clear(0);
    }
    ~Screen() { Mem_Close(); }
    bool CheckDrawn(benchmark::State& state) const { return bench::CheckPortalDrawn(state, portal); }
    int32_t portal = -1;
};

// A 448 x 448 panel filled in one call (the main view's size).
void BM_BoxFill448(benchmark::State& state)
{
    Screen screen;
    Draw_SetColour(0x07E0, 0, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        Draw_BoxFill(10, 10, 458, 458);
        benchmark::ClobberMemory();
    }
    // One fill over a known ground changes it, whatever the mode does with repeats.
    Portal_Clear(0x1234);
    Draw_BoxFill(10, 10, 458, 458);
    if (Draw_GetPixel(100, 100) == 0x1234)
        state.SkipWithError("the fill left the ground as it was");
    state.SetItemsProcessed(state.iterations() * 448 * 448);
}
BENCHMARK(BM_BoxFill448)->Arg(1)->Arg(6)->Arg(14);

// A debug-page frame: 200 lines in every direction, 50 boxes and 20 circles.
void BM_LineHeavyFrame(benchmark::State& state)
{
    Screen screen;
    Draw_SetColour(0xFFFF, 0, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        for (int32_t i = 0; i < 200; ++i)
            Draw_Line(i * 3, 0, 639 - i * 3, 479);
        for (int32_t i = 0; i < 50; ++i)
            Draw_Box(i * 4, i * 4, 639 - i * 4, 479 - i * 4);
        for (int32_t i = 0; i < 20; ++i)
            Draw_Circle(320, 240, 10 + i * 10, 64);
        benchmark::ClobberMemory();
    }
    screen.CheckDrawn(state);
}
BENCHMARK(BM_LineHeavyFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
