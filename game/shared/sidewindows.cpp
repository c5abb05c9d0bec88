/*
 * Opens and closes side windows by writing their state alone. Window numbers index the array
 * directly, so element 0 is not reachable through these calls.
 */
#include "game/shared/sidewindows.h"

std::array<SideWindowRecord, 4> SideWindow;

namespace {

SideWindowRecord* Window(int32_t n)
{
    return n >= 1 && n <= 3 ? &SideWindow[static_cast<size_t>(n)] : nullptr;
}

}  // namespace

void Panel_OpenWindow(int32_t n)
{
    if (SideWindowRecord* w = Window(n))
        w->state = 1;
}

void Panel_CloseWindow(int32_t n)
{
    if (SideWindowRecord* w = Window(n))
        w->state = 3;
}
