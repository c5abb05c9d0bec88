#pragma once
// The alien desktop's three side windows, in which the information panels appear. The
// mission module keeps them and moves them; the panels open and close them and wait for
// a window to stand open before they draw into it.

#include <array>
#include <cstdint>

struct SideWindowRecord {
    int32_t key = -1;     // object shown, -1 none
    int32_t frame = 0;    // animation frame 0..7
    int32_t spare = 0;
    int32_t state = 0;    // 0 resting, 1 opening, 3 closing
    int32_t spare2 = -1;
};
extern std::array<SideWindowRecord, 4> SideWindow;

// Side window n (1..3) opens or closes; other numbers are ignored.
void Panel_OpenWindow(int32_t n);
void Panel_CloseWindow(int32_t n);
