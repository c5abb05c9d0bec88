#pragma once
// The in-game warning box that loaders use when data is missing: a message with an
// optional key wait or a quit / continue / ignore question, and ways to end the
// program. A program ended here exits with a non-zero code after the shutdown hook.

#include <cstdint>

#include "game/shared/missingdata.h"

// Set for the rest of the run once the player answers a question with I: later boxes
// are not shown, but a request to end the program still ends it.
extern int32_t IgnoreWarnings;

constexpr int32_t kWarnKeyQuit = 16, kWarnKeyContinue = 46, kWarnKeyIgnore = 23;   // Q, C, I
constexpr int32_t kWarnExitCode = 1;
