#pragma once
// The campaign's typed texts: the message typer that scrolls the human desktop's
// message window a line every four frames, the text-block typer that writes a few
// letters per call at fixed line positions, the area report, and the rectangle
// blit of the desktop picture.
//
// A '[' in a text ends a displayed line.

#include <array>
#include <cstdint>

#include "game/shared/desktoptext.h"

constexpr int32_t kSatsTextLineBytes = 256;
constexpr int32_t kSatsPageWidth = 270;
constexpr int32_t kSatsPageHeight = 144;
// The longest piece of a text line the message typer shows as one line.
constexpr int32_t kSatsMessageCut = 151;

using SatsTextLine = std::array<char, kSatsTextLineBytes>;

struct SatsMessageTyper {
    uint8_t line = 0;
    uint8_t letter = 0;
    uint8_t count = 0;
    std::array<int32_t, 2> pages = {-1, -1};   // the two page portals
    int32_t shown = 0;                         // the page on show
    int32_t scroll = 0;                        // 0..12
};
extern SatsMessageTyper SatsMessage;

struct SatsBlockLine {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
struct SatsBlockTyper {
    int32_t letter = 0;
    int32_t line = 0;
    int32_t count = 0;
    int32_t penX = 0, penY = 0;
    std::array<SatsBlockLine, kSatsPageLines> layout{};
};
extern SatsBlockTyper SatsBlock;

extern std::array<SatsTextLine, kSatsPageLines> ReportLines;

// One step of the message typer; 1 when the page's last line has been typed.
int32_t Sats_TypeMessage(const SatsTextPage& lines);
// Types that many letters of the block into the portal; 1 when the block is done.
int32_t Sats_TypeText(int32_t portal, int32_t letters, const SatsTextPage& lines);

// What the area report is made of, as the campaign records hold it.
struct SatsReportFacts {
    const char* name = "";
    int32_t lost = 0;
    float pollution = 0.0f;
    int32_t strength = 0;      // silicon deposit 64..255
    int32_t state = 0;         // 3 under attack, 0 or 1 clear
};
// Composes the report lines of the language (lines the facts do not settle keep
// their text) and sets ReportLineCount to 3.
void Sats_ComposeReport(int32_t language, const SatsReportFacts& facts, std::array<SatsTextLine, kSatsPageLines>& out);

// The line that names an area under attack: open to a mission, with the days left
// before it falls, or closed to troops.
void Sats_ComposeAttackAlert(int32_t language, const char* name, bool open, int32_t daysLeft, SatsTextLine& out);

// The line under the area report that tells what decides the campaign: the threat
// meter and what a mission does to it, the missions lost, of which the sixth loses the
// campaign whatever the threat, and the days left of the satellite the report is
// watched by (-1 when it is worn out) with what replaces it.
void Sats_ComposeCampaignLine(int32_t language, int32_t threat, int32_t lost, int32_t satelliteDays, SatsTextLine& out);

// Shows a rectangle of the desktop's screen picture at the same place on the screen.
void Sats_BlitRect(int32_t x, int32_t y, int32_t width, int32_t height);
// The screen picture portal Sats_BlitRect shows from (-1 none).
extern int32_t SatsScreenPortal;

// Fills the slots of the message and text-block typers' starts.
void SatsText_ProvideCalls();
