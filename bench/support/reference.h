#pragma once
// The copy that benchmarks measure themselves against. The destination escapes
// before the clobber, so the optimiser cannot drop a copy nobody reads, and the
// caller checks afterwards that the bytes arrived.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/portals/portals.h"

namespace bench {

inline void ReferenceCopy(void* to, const void* from, size_t bytes)
{
    std::memcpy(to, from, bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
}

// Marks the benchmark failed unless the copy's bytes are at the destination.
inline bool CheckArrived(benchmark::State& state, const void* to, const void* from, size_t bytes)
{
    if (std::memcmp(to, from, bytes) == 0)
        return true;
    state.SkipWithError("the reference copy did not arrive");
    return false;
}

// Marks the benchmark failed if what it drew left every byte of the area zero.
inline bool CheckDrawn(benchmark::State& state, const void* area, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(area);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != 0)
            return true;
    state.SkipWithError("nothing was drawn");
    return false;
}

// A portal's pixels cleared before a benchmark draws into it, and checked after.
inline void ClearPortal(int32_t portal)
{
    const Portal& p = *Portal_GetInfo(portal);
    std::memset(Portal_PixelBase(p), 0, static_cast<size_t>(Portal_PixelBytes(p)));
}

inline bool CheckPortalDrawn(benchmark::State& state, int32_t portal)
{
    const Portal& p = *Portal_GetInfo(portal);
    return CheckDrawn(state, Portal_PixelBase(p), static_cast<size_t>(Portal_PixelBytes(p)));
}

// Seconds of the thread's processor time.
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of one copy of the 640 by 480 screen at two bytes a pixel, the best of a
// few rounds, by the wall clock or in the thread's processor time; 0 if the copies
// did not arrive.
inline double ScreenCopySeconds(bool processorTime = false)
{
    using Clock = std::chrono::steady_clock;
    const size_t bytes = 640 * 480 * 2;
    std::vector<uint8_t> from(bytes), to(bytes);
    constexpr int kCopies = 2000;
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        std::fill(from.begin(), from.end(), static_cast<uint8_t>(round + 1));
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        for (int i = 0; i < kCopies; ++i)
            ReferenceCopy(to.data(), from.data(), bytes);
        const double seconds = (processorTime ? ThreadCpuSeconds() - cpu
                                              : std::chrono::duration<double>(Clock::now() - start).count()) /
                               kCopies;
        if (to != from)
            return 0;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

}  // namespace bench
