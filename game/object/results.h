#pragma once
// The mission's results file, results.txt in the work folder: the level, the silicon
// left, the battle's length and, per player, money, mining, accuracy, satellites and
// what it still has and lost, then the free items still on offer. The debriefing and
// the campaign read it.

#include <cstdint>
#include <string>

// Share of hits in percent, truncated; 0 when nothing was fired.
int32_t Object_HitAverage(int32_t hits, int32_t misses);
// The whole file as it is written.
std::string Object_ResultsText();
// Writes the file whole or not at all: 1, or 0 (errno says why) when it could not be
// written; the last whole file is then left.
int32_t Object_SaveResults();
