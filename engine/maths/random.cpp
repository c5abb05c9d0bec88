/*
 * Yields 16-bit numbers by walking two indices over a fixed table of 256 entries, so the same
 * starting indices give the same sequence again. Callers share the two indices, so one extra draw
 * anywhere shifts what the others get.
 */
#include "engine/maths/maths.h"

namespace {

// A fixed permutation of 0..255 that starts as the game's own; recordings replay
// only against the same table, so it must never change.
constexpr std::array<uint16_t, kRandomTableSize> MakeTable()
{
    std::array<uint16_t, kRandomTableSize> t{};
    constexpr uint16_t head[8] = {0xC6, 0x7E, 0x81, 0x6B, 0x4B, 0xFB, 0xE2, 0x54};
    bool taken[256] = {};
    for (int k = 0; k < 8; ++k) {
        t[static_cast<size_t>(k)] = head[k];
        taken[head[k]] = true;
    }
    uint16_t rest[248] = {};
    int n = 0;
    for (int v = 0; v < 256; ++v)
        if (!taken[v])
            rest[n++] = static_cast<uint16_t>(v);
    // Fisher-Yates with a fixed linear congruential sequence.
    uint32_t x = 0x2545F491u;
    // Each entry, from the last down, swaps with one at or below it, so rest keeps every value
    // exactly once.
    for (int k = n - 1; k > 0; --k) {
        x = x * 1664525u + 1013904223u;
        const int r = static_cast<int>((x >> 8) % static_cast<uint32_t>(k + 1));
        const uint16_t tmp = rest[k];
        rest[k] = rest[r];
        rest[r] = tmp;
    }
    for (int k = 0; k < n; ++k)
        t[static_cast<size_t>(8 + k)] = rest[k];
    return t;
}

int32_t randI = 0;
int32_t randJ = 0;
uint16_t shiftRegister = 0x1234;

}  // namespace

// constinit has the table built at compile time, ready before any static initialiser runs.
constinit const std::array<uint16_t, kRandomTableSize> RandomTable = MakeTable();

void Rand_SetIndex(int32_t i, int32_t j)
{
    randI = i & 255;
    randJ = j & 255;
}

void Rand_GetIndex(int32_t* i, int32_t* j)
{
    *i = randI;
    *j = randJ;
}

uint16_t Rand_Next()
{
    randI = (randI + 1) & 255;
    randJ = (randJ + randI) & 255;
    // From indices 0, 0 the first draw reads entry 1 twice, 0x7E7E; the second reads entries 3 and
    // 2, 0x6B81.
    return static_cast<uint16_t>(((RandomTable[static_cast<size_t>(randJ)] & 0xFF) << 8) |
                                 (RandomTable[static_cast<size_t>(randI)] & 0xFF));
}

uint16_t Maths_Random() { return Rand_Next(); }
int32_t Maths_GetRandomSeed() { return randI; }
// Leaves randJ alone; going back to an exact position takes Rand_SetIndex with both indices.
void Maths_SetRandomSeed(int32_t value) { randI = value & 255; }

uint16_t Rand_NextShift()
{
    const uint16_t old = shiftRegister;
    auto next = static_cast<uint16_t>(old << 1);
    // The bit shifted in is bit 15 xor bit 14 of the old value.
    if ((next ^ old) & 0x8000)
        next = static_cast<uint16_t>(next + 1);
    if (next == 0x8000)
        next = 0x1234;
    shiftRegister = next;
    return next;
}
