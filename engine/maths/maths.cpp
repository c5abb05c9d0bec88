/*
 * Turns vectors and positions into angles, distances and turn directions in whole numbers, with an
 * angle counted as 4096 steps to a turn. Every square root goes through Maths_Sqrt, which reports
 * a negative value with the caller's place. Maths_SinPair reads the shared SinTable and leaves its
 * results in two globals, which the next call may overwrite.
 */
#include "engine/maths/maths.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/error/error.h"
#include "engine/maths/sintable.h"

int32_t Maths_SinPairA = 0;
int32_t Maths_SinPairB = 0;

namespace {
constexpr const char* kModule = "..\\maths\\maths";
}

int32_t Maths_Angle(int32_t dx, int32_t dy)
{
    const float a = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    // With 6.28 for a turn, (0, 1) gives 1024 and (-1, 0) gives 2049. A negative dy can give a
    // negative angle, so mask with 4095 before indexing a table.
    return static_cast<int32_t>(static_cast<double>(a) * 4096.0 / 6.28);
}

double Maths_Sqrt(double value, const char* module, int32_t line)
{
    if (value < 0) {
        Error_Handler("Negative Value Passed To SQRT", 1, module, line, __TIME__, __DATE__);
        return 0;
    }
    return std::sqrt(value);
}

int32_t Maths_IntSqrt(int32_t n)
{
    return static_cast<int32_t>(Maths_Sqrt(n, kModule, __LINE__));
}

int32_t Maths_Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // In 64 bits: differences on the largest map square past 32 bits.
    const int64_t dx = int64_t{x1} - x2;
    const int64_t dy = int64_t{y1} - y2;
    const double squared = static_cast<double>(dx) * static_cast<double>(dx) +
                           static_cast<double>(dy) * static_cast<double>(dy);
    const double root = Maths_Sqrt(squared, kModule, __LINE__);
    // Casting a double beyond the int32_t range is undefined, so the root is capped first.
    return root >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(root);
}

int32_t Maths_TurnDirection(int32_t a, int32_t b)
{
    const int32_t oa = (a & 4095) >> 9;
    const int32_t ob = (b & 4095) >> 9;
    // Sectors are 512 steps wide: turning from 0 to 1024 compares sectors 0 and 2, so d is 6 and
    // the answer 1.
    const int32_t d = (oa - ob) & 7;
    if (d == 0)
        return 0;
    if (d <= 3)
        return -1;
    if (d >= 5)
        return 1;
    // For exactly opposite sectors, b's sector alone breaks the tie.
    return ob <= 3 ? 1 : -1;
}

int32_t Maths_ErrorHandler(const MathsException& e)
{
    if (std::strcmp(e.name ? e.name : "", "sqrt") != 0) {
        Error_Handler("Unknown Maths Error", 1, ERROR_PLACE(kModule));
        return 0;
    }
    if (e.type == MATHS_DOMAIN)
        Error_Handler("Domain Error In SQRT", 1, ERROR_PLACE(kModule));
    return 0;
}

void Maths_SinPair(int32_t kind, int32_t angle)
{
    const int32_t s = SinTable[static_cast<size_t>(angle & 4095)];
    const int32_t c = SinTable[static_cast<size_t>((angle + 1024) & 4095)];
    switch (kind) {
    case 0:
        Maths_SinPairA = ((c + s) * 128) >> 12;
        Maths_SinPairB = ((s - c) * 128) >> 12;
        break;
    case 1:
        Maths_SinPairA = 0;
        Maths_SinPairB = -(std::abs(s) >> 4);
        break;
    case 2: {
        // The unmasked angle sets the scale, which keeps growing past a full turn: 4096 gives 32,
        // 8192 gives 64.
        const int32_t f = angle / 128;
        Maths_SinPairA = ((c + s) * f) >> 12;
        Maths_SinPairB = ((s - c) * f) >> 12;
        break;
    }
    default:
        break;
    }
}
