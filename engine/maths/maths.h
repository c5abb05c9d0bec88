#pragma once
// Angles of vectors, integer roots and distances, turning, and the game's
// deterministic random numbers.

#include <array>
#include <cstddef>
#include <cstdint>

// 12-bit angle of (dx, dy) with the game's 6.28 to a turn: -2049..2049.
int32_t Maths_Angle(int32_t dx, int32_t dy);
// Square root; a negative value is fatal, reported with the caller's place.
double Maths_Sqrt(double value, const char* module, int32_t line);
int32_t Maths_IntSqrt(int32_t n);
// Truncated distance; exact for any two positions a map can hold.
int32_t Maths_Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// -1, 0 or +1: the way angle a turns toward angle b.
int32_t Maths_TurnDirection(int32_t a, int32_t b);

// The C library's maths-error record, as the hook receives it.
enum MathsErrorType : int32_t { MATHS_DOMAIN = 1, MATHS_SING, MATHS_OVERFLOW, MATHS_UNDERFLOW, MATHS_TLOSS, MATHS_PLOSS };
struct MathsException {
    int32_t type = 0;
    const char* name = "";
    double arg1 = 0, arg2 = 0, retval = 0;
};
int32_t Maths_ErrorHandler(const MathsException& e);

// Pair of values from the sine table into Maths_SinPairA / Maths_SinPairB.
void Maths_SinPair(int32_t kind, int32_t angle);
extern int32_t Maths_SinPairA;
extern int32_t Maths_SinPairB;

// ---- random numbers
constexpr int kRandomTableSize = 256;
extern const std::array<uint16_t, kRandomTableSize> RandomTable;

uint16_t Maths_Random();
int32_t Maths_GetRandomSeed();
void Maths_SetRandomSeed(int32_t value);
// The generator's inner steps.
void Rand_SetIndex(int32_t i, int32_t j);
void Rand_GetIndex(int32_t* i, int32_t* j);
uint16_t Rand_Next();
// A second generator that nothing calls: a 16-bit shift register from 0x1234.
uint16_t Rand_NextShift();
