#pragma once
// The quick-start request of the command line ("/QH:n", "/QA:n").

#include <cstdint>

struct QuickStartRecord {
    int32_t state = 0;     // 0 none, 1 requested, 2 already used
    int32_t side = 0;      // 0 human, 1 alien
    int32_t mission = 0;
};

extern QuickStartRecord QuickStart;
