#pragma once
// What the loaders of every layer do about missing data: test whether a file is there,
// and show the warning box, which may wait, ask or end the program. A program ended
// here exits with a non-zero code after the shutdown hook.

#include <cstdint>

// 1 when the file opens for reading (from an open archive library or the disk), else 0.
int32_t Misc_FileExists(const char* path);

enum WarningFlag : int32_t {
    WARN_WAIT_KEY = 2,    // wait for any key
    WARN_END_AFTER = 4,   // end the program after the box
    WARN_END_NOW = 8,     // end the program at once, without a box
    WARN_ASK = 16,        // ask "(Q)uit (C)ontinue (I)gnore"
};

enum WarningResult : int32_t { WARN_CONTINUE = 1, WARN_IGNORE = 2 };

constexpr int32_t kWarnBoxWidth = 320, kWarnBoxHeight = 100;

struct WarningRequest {
    const char* message = "";
    int32_t flags = 0;
    int32_t result = 0;   // written by the question
    int32_t x = 160, y = 140;   // the box's place on the screen: centred unless a screen says
};

// Shows the box as the flags ask; a question's answer goes to request.result. A message
// too long for one line is broken at its blanks inside the box. A box that waits for a
// key stays until the key that answered it is let go.
void Misc_WarningBox(WarningRequest& request);

// Set for the rest of the run once the player answers a question with I: later
// questions are not asked (a request to end the program still ends it); every other box
// is shown.
extern int32_t IgnoreWarnings;

constexpr int32_t kWarnKeyQuit = 16, kWarnKeyContinue = 46, kWarnKeyIgnore = 23;   // Q, C, I
constexpr int32_t kWarnExitCode = 1;
