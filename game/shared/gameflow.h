#pragma once
// The game between start-up and exit: the program's entry runs it, the top-level flow
// above the shell provides it.

#include "game/shared/seam.h"

// Filled by GameBeg_ProvideCalls.
struct GameFlowEntryCalls {
    void (*begin)() = nullptr;
};
extern GameFlowEntryCalls GameFlowEntry;

// The game between start-up and exit; returns when the program should end.
inline void Game_Begin()
{
    Seam_Call(GameFlowEntry.begin, "Game_Begin")();
}
