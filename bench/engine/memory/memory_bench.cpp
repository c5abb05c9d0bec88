#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/memory/memory.h"

namespace {

void BM_GetAddress(benchmark::State& state)
{
    Mem_Init(1 << 22);
    std::vector<MemHandle> handles;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(Mem_Alloc(64));
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Mem_GetAddress(handles[k]));
        k = (k + 1) % handles.size();
    }
    if (std::any_of(handles.begin(), handles.end(), [](MemHandle h) { return Mem_GetAddress(h) == nullptr; }))
        state.SkipWithError("a block has no address");
    Mem_Close();
}
BENCHMARK(BM_GetAddress);

// Allocation and freeing with holes: a steady population of live blocks, as many as
// the argument. The cost of a pair does not grow with the population.
void BM_AllocFreeChurn(benchmark::State& state)
{
    Mem_Init(1 << 24);
    std::vector<MemHandle> live;
    uint32_t x = 1;
    for (int64_t i = 0; i < state.range(0); ++i)
        live.push_back(Mem_Alloc(16 + static_cast<int32_t>((x = x * 1103515245u + 12345u) >> 20) % 2048));
    for (auto _ : state) {
        x = x * 1103515245u + 12345u;
        const size_t k = (x >> 8) % live.size();
        Mem_Free(live[k]);
        live[k] = Mem_Alloc(16 + static_cast<int32_t>((x >> 20) % 2048));
        if (live[k] < 0) {
            state.SkipWithError("allocation failed");
            break;
        }
    }
    // Every live handle names its own used block.
    std::vector<MemHandle> sorted = live;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
        std::any_of(live.begin(), live.end(), [](MemHandle h) { return Mem_GetAddress(h) == nullptr; }))
        state.SkipWithError("the live handles are not each a used block");
    Mem_Close();
}
BENCHMARK(BM_AllocFreeChurn)->Arg(200)->Arg(2000);

// Compaction of 2000 blocks with every other one freed.
void BM_Shuffle2000(benchmark::State& state)
{
    Mem_Init(1 << 24);
    for (auto _ : state) {
        state.PauseTiming();
        Mem_FreeAll();
        std::vector<MemHandle> h;
        for (int i = 0; i < 4000; ++i)
            h.push_back(Mem_Alloc(1024));
        for (int i = 0; i < 4000; i += 2)
            Mem_Free(h[static_cast<size_t>(i)]);
        state.ResumeTiming();
        Mem_Shuffle();
    }
    // Compacted: the 2000 kept blocks lie end to end from the base.
    if (MemWorkspace.top - MemWorkspace.base != 2000 * 1024)
        state.SkipWithError("the shuffle left gaps");
    Mem_Close();
}
BENCHMARK(BM_Shuffle2000)->Unit(benchmark::kMicrosecond);

}  // namespace
