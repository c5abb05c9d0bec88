#include "engine/maths/crand.h"

#include <atomic>

namespace {

std::atomic<uint32_t> state{1};

constexpr uint32_t Step(uint32_t s) { return s * 1103515245u + 12345u; }

}  // namespace

int32_t CRand_Next()
{
    // Each caller takes one step of the sequence, whatever thread it runs on.
    uint32_t old = state.load(std::memory_order_relaxed);
    uint32_t next = Step(old);
    while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed))
        next = Step(old);
    return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

void CRand_Seed(uint32_t seed)
{
    state.store(seed, std::memory_order_relaxed);
}
