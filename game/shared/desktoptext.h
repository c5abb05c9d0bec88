#pragma once
// The satellite desktop's typed texts as the campaign clock and results, below the
// desktop, start them: the clock's messages and the area report.

#include <array>
#include <cstdint>

constexpr int32_t kSatsPageLines = 5;
// Five text lines a typer runs over (the report, or five message lines).
using SatsTextPage = std::array<const char*, kSatsPageLines>;

extern int32_t ReportLineCount;
extern SatsTextPage TextPage;

void Sats_ResetMessage(int32_t lines);
void Sats_StartText(int32_t lineCount, int32_t firstLine);
// The report of a campaign area into ReportLines.
void Sats_AreaReport(int32_t area);
