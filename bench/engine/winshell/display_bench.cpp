// A full 640 x 480 frame shown by Portal_Display on a 16-bit, a 24-bit and an 8-bit
// game screen, against memcpy of the frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/winshell/winshell.h"
#include "bench/support/reference.h"
#include "platform/platform.h"

namespace {

// Holds everything one run needs, from the platform up to the portal, for one screen depth. It is
// built anew for each run, so the depths do not share a screen mode.
struct Frame {
    explicit Frame(int32_t depth)
    {
        platform::Install(platform::CreateHeadless(true));
        Mem_Init(8 << 20);
        Portal_Init();
        Palette_Init(kPaletteSlots);
        Win_WndProc(WM_CREATE, 0, 0);
        Win_SetScreenMode(640, 480, depth, 0);
        portal = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
        auto* px = Mem_GetAddress(Portal_GetInfo(portal)->pixels);
        // Each byte is the low 8 bits of i * 7, a pattern that repeats every 256 bytes. The
        // largest product, 614,399 * 7 = 4,300,793, fits an int.
        for (int i = 0; i < 640 * 480 * 2; ++i)
            px[i] = static_cast<uint8_t>(i * 7);
    }
    // Palettes and portals are released while the workspace is still open, and the platform goes
    // last because it was installed first.
    ~Frame()
    {
        Palette_FreeAll();
        Portal_DestroyAll();
        Mem_Close();
        platform::Install(nullptr);
    }
    int32_t portal = -1;
};

void ShowFrame(benchmark::State& state, int32_t depth)
{
    Frame f(depth);
    for (auto _ : state) {
        if (Portal_Display(f.portal) != 0) {
            // SkipWithError does not leave the loop by itself, so the break is needed.
            state.SkipWithError("the frame was not shown");
            break;
        }
        benchmark::ClobberMemory();
    }
    // Counts the 614,400 bytes of the 16-bit source frame whatever the screen depth, which keeps
    // the three depths and memcpy comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

void BM_PortalDisplayRgb565(benchmark::State& state) { ShowFrame(state, 16); }
void BM_PortalDisplay332(benchmark::State& state) { ShowFrame(state, 8); }
void BM_PortalDisplayBgr24(benchmark::State& state) { ShowFrame(state, 24); }

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(640 * 480 * 2, 3), to(640 * 480 * 2);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), from.size());
    bench::CheckArrived(state, to.data(), from.data(), from.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480 * 2);
}

BENCHMARK(BM_PortalDisplayRgb565);
BENCHMARK(BM_PortalDisplay332);
BENCHMARK(BM_PortalDisplayBgr24);
BENCHMARK(BM_MemcpyFrame);

}  // namespace
