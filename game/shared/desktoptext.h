#pragma once
// The satellite desktop's typed texts as the campaign clock and results, below the
// desktop, start them: the clock's messages and the area report.

#include <array>
#include <cstdint>

#include "game/shared/seam.h"

constexpr int32_t kSatsPageLines = 5;
// Five text lines a typer runs over (the report, or five message lines).
using SatsTextPage = std::array<const char*, kSatsPageLines>;

extern int32_t ReportLineCount;
extern SatsTextPage TextPage;

// Filled by Sats_ProvideCalls.
struct DesktopTextCalls {
    void (*resetMessage)(int32_t lines) = nullptr;
    void (*startText)(int32_t lineCount, int32_t firstLine) = nullptr;
    void (*areaReport)(int32_t area) = nullptr;
};
extern DesktopTextCalls DesktopText;

inline void Sats_ResetMessage(int32_t lines)
{
    Seam_Call(DesktopText.resetMessage, "Sats_ResetMessage")(lines);
}
inline void Sats_StartText(int32_t lineCount, int32_t firstLine)
{
    Seam_Call(DesktopText.startText, "Sats_StartText")(lineCount, firstLine);
}
// The report of a campaign area into ReportLines.
inline void Sats_AreaReport(int32_t area)
{
    Seam_Call(DesktopText.areaReport, "Sats_AreaReport")(area);
}
