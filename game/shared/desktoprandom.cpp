/*
 * Steps a 32-bit linear congruential generator from a fixed seed, so each run repeats one
 * sequence.
 */
#include "game/shared/desktoprandom.h"

namespace {

uint32_t RandomState = 0x2545F491u;

}  // namespace

uint32_t Desktop_Random()
{
    RandomState = RandomState * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so the upper half is returned: 0..65535.
    return RandomState >> 16;
}
