/*
 * Times the portal copy routines on a whole 640 x 480 16-bit picture and sets a plain memcpy of
 * the same bytes beside them. Each benchmark builds its own pair of portals, fills the source with
 * one colour, repeats one kind of copy into the destination, then compares the two pixel blocks
 * and reports bytes per second. The pair opens the workspace and closes it again, so its portal
 * numbers and pixel addresses hold only while it lives.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/reference.h"
#include "engine/portals/portals.h"

namespace {

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;

struct TwoPortals {
    TwoPortals()
    {
        // The workspace comes first because the portals' pixels are blocks inside it. Its 8 MB
        // hold both pictures with room to spare: each takes 640 * 480 * 2 = 614,400 bytes.
        Mem_Init(1 << 23);
        Portal_Init();
        source = Portal_Create(kW, kH, kW, kH, 0, 0, 2, 0);
        destination = Portal_Create(kW, kH, kW, kH, 0, 0, 2, 0);
        // Portal_Clear takes no portal argument, so the source has to be the selected one before
        // the fill.
        Portal_Select(source);
        Portal_Clear(0x1234);
    }
    ~TwoPortals() { Mem_Close(); }
    // The destination shows the source's picture (one colour, so every orientation
    // and the transparent copy give the same bytes).
    bool CheckCopied(benchmark::State& state) const
    {
        const Portal& s = *Portal_GetInfo(source);
        const Portal& d = *Portal_GetInfo(destination);
        return bench::CheckArrived(state, Portal_PixelBase(d), Portal_PixelBase(s), static_cast<size_t>(kW) * kH * 2);
    }
    int32_t source, destination;
};

// The whole 640 x 480 picture, mode 1.
void BM_BlockCopy640x480Mode1(benchmark::State& state)
{
    TwoPortals p;
    for (auto _ : state) {
        Portal_BlockCopy(p.source, 0, 0, kW, kH, p.destination, 0, 0, 1);
        benchmark::ClobberMemory();
    }
    p.CheckCopied(state);
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_BlockCopy640x480Mode1);

// The same bytes with memcpy, between two blocks of the same workspace.
void BM_Memcpy640x480(benchmark::State& state)
{
    TwoPortals p;
    // Both addresses are taken once, outside the timed loop; nothing in the loop allocates from
    // the workspace.
    const uint8_t* s = Mem_GetAddress(Portals[static_cast<size_t>(p.source)].pixels);
    uint8_t* d = Mem_GetAddress(Portals[static_cast<size_t>(p.destination)].pixels);
    for (auto _ : state)
        bench::ReferenceCopy(d, s, static_cast<size_t>(kW) * kH * 2);
    bench::CheckArrived(state, d, s, static_cast<size_t>(kW) * kH * 2);
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_Memcpy640x480);

void BM_BlockCopy640x480Transparent(benchmark::State& state)
{
    TwoPortals p;
    for (auto _ : state) {
        Portal_BlockCopy(p.source, 0, 0, kW, kH, p.destination, 0, 0, 2);
        benchmark::ClobberMemory();
    }
    p.CheckCopied(state);
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_BlockCopy640x480Transparent);

void BM_BlockCopy640x480MirrorFlip(benchmark::State& state)
{
    TwoPortals p;
    for (auto _ : state) {
        Portal_BlockCopy(p.source, 0, 0, kW, kH, p.destination, 0, 0, 1 | kPortalMirror | kPortalFlip);
        benchmark::ClobberMemory();
    }
    p.CheckCopied(state);
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_BlockCopy640x480MirrorFlip);

void BM_Copy640x480FastPath(benchmark::State& state)
{
    TwoPortals p;
    for (auto _ : state) {
        Portal_Copy(p.source, 0, 0, p.destination, 1);
        benchmark::ClobberMemory();
    }
    p.CheckCopied(state);
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_Copy640x480FastPath);

}  // namespace
