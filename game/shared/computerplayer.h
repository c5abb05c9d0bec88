#pragma once
// The computer side of a single-player game, which buildings, orders and effects
// ask about when they decide who acts on their own.

#include <cstdint>

// The computer side's player number, chosen at the start of every single-player tick.
extern int32_t ComputerPlayer;
