#pragma once
// Texts of the archive layer's error codes, for the shell's library reports.

#include <cstdint>

const char* Shell_LibErrorText(int32_t code);
