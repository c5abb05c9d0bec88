#pragma once
// The last ten news lines of the human campaign, oldest first.

#include <array>
#include <cstdint>

constexpr int32_t kMessageLines = 10;
constexpr int32_t kMessageLineSize = 256;

extern std::array<std::array<char, kMessageLineSize>, kMessageLines> MessageLines;
extern int32_t MessageCount;   // 0..10
extern int32_t MessagePage;    // 0 the area report, 1 lines 0..4, 2 lines 5..9

void Messages_Reset();
// Appends a line (cut to 255 characters); the eleventh drops the oldest.
void Messages_Add(const char* text);
