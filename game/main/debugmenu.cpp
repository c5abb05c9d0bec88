/*
 * Draws the clickable debug menu and the table pages that it opens. Debug_Menu stores the clicked
 * row plus one in MissionModes.DebugPage and closes itself by clearing dMorphMode; Debug_DrawPage
 * later turns that number into a call of the matching page function. The pages only read the
 * running game's tables and print a line per record, so they show current values each time they
 * are drawn. All text leaves through DebugPagePrinter, and formatted lines are built in the shared
 * PrintBuffer or a small local buffer.
 */
#include "game/main/debugmenu.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/abilities.h"
#include "game/cost/cost.h"
#include "game/cost/items.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "game/misc/fx.h"
#include "game/object/level.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/power/power.h"
#include "game/route/jobs.h"

// The order is tied to kPages in Debug_DrawPage, since row i opens page i + 1. "Money" is row 4,
// so it stores page 5, which is kPages[4], Debug_PageMoney. The last row stores 14, a number
// without a page.
const std::array<const char*, kDebugMenuEntries> DebugMenuNames = {
    "Extras",      "AA Types", "Air Route Cache", "Sats",       "Money",           "Buildings",       "Player Stats",
    "AI Stats",    "Cost Stuff", "TerraformSlots", "Objects",  "PowerStats",      "FX System Stats", "Test Flic Event",
};

namespace {

// Text widths are taken as characters times this value, so the centring in Debug_Menu holds only
// for a font with a fixed advance of 8 pixels.
constexpr int32_t kMenuCharWidth = 8;

// Shares PrintBuffer with the overlay code, so each call replaces the previous text. A line that
// does not fit is cut off.
__attribute__((format(printf, 3, 4))) void MenuPrintF(int32_t x, int32_t y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(PrintBuffer.data(), PrintBuffer.size(), format, args);
    va_end(args);
    DebugPagePrinter(x, y, PrintBuffer.data());
}

void Line(int32_t x, int32_t y, const char* text) { DebugPagePrinter(x, y, text); }

bool MenuDebugging() { return Game.DebugMode != 0; }

int32_t MenuLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

void Colour(int32_t r, int32_t g, int32_t b) { Draw_SetColour(Col_RGBTo565(r, g, b), 0, DRAW_SOLID); }

// Only side 1 reads as HUMAN; any other value, and a player without an entry, reads as ALIEN.
const char* SideName(int32_t player)
{
    const int32_t* side = Game_PlayerEntry(Game.PlayerSide, player);
    return side && *side == 1 ? "HUMAN" : "ALIEN";
}

}  // namespace

int32_t Debug_Menu()
{
    const int32_t buttons = MouseButtons;
    // Closes the menu before anything is drawn and leaves DebugPage as it was.
    if (buttons == 2) {
        DesktopModes.MouseRightPressed = 1;
        MissionModes.dMorphMode = 0;
        return 0;
    }
    // Set for a click anywhere, not only on a row. The flag stays up until Desktop_EndOfFrameFlags
    // sees every button released.
    if (buttons == 1)
        DesktopModes.MouseLeftPressed = 1;
    // The pointer is stored relative to the view area, which begins at (64, 64); the rows below
    // are laid out in screen coordinates, so the offset is added before comparing.
    const int32_t px = ViewState.pointerViewX + 64, py = ViewState.pointerViewY + 64;
    static constexpr const char* kTitle = "What do you want to Debug Today?";
    Colour(80, 200, 80);
    // Centres the title in the 448 wide view: 32 characters take 256 pixels, so it starts at (448
    // - 256) / 2 + 64 = 160.
    Line((448 - kMenuCharWidth * MenuLength(kTitle)) / 2 + 64, 184, kTitle);
    int32_t longest = 0;
    for (const char* name : DebugMenuNames)
        longest = std::max(longest, MenuLength(name));
    // The longest name sets the width of every box. With 15 characters that is 120 pixels, so the
    // boxes run from x 228 to 348.
    const int32_t w = kMenuCharWidth * longest;
    const int32_t x0 = (448 - w) / 2 + 64, x1 = x0 + w;
    for (int32_t i = 0; i < kDebugMenuEntries; ++i) {
        // Rows are 20 apart but only 19 high, so the inclusive pointer test below can match just
        // one: row 0 covers 204 to 223 and row 1 starts at 224.
        const int32_t y = 204 + 20 * i;
        // With this button the page is cleared wherever the pointer is, but the menu closes only
        // when the pointer is over a row, in the test below.
        if (buttons == 4) {
            MissionModes.DebugPage = 0;
            DesktopModes.MouseRightPressed = 1;
        }
        // Set again for each row, since the row under the pointer changes the colour to white and
        // the next one would otherwise inherit it.
        Colour(80, 80, 220);
        if (px >= x0 && px <= x1 && py >= y && py <= y + 19) {
            if (buttons == 1) {
                // Stored one higher than the row because 0 stands for no page. The loop carries
                // on, so the remaining rows are still drawn in this last frame of the menu.
                MissionModes.DebugPage = i + 1;
                MissionModes.dMorphMode = 0;
                DesktopModes.MouseLeftPressed = 1;
            } else if (buttons == 4) {
                MissionModes.dMorphMode = 0;
                DesktopModes.MouseRightPressed = 1;
            }
            Colour(255, 255, 255);
        }
        Draw_Box(x0, y, x1, y + 19);
        const char* name = DebugMenuNames[static_cast<size_t>(i)];
        // Centres the name within the box: "Sats" is 32 pixels wide, so in a box of 120 it starts
        // 44 pixels in.
        Line(x0 + (w - kMenuCharWidth * MenuLength(name)) / 2, y + 4, name);
    }
    return 0;
}

void Debug_PageExtras()
{
    // The position of a name is the item number passed to Item_IsAvailable, so names must not be
    // reordered, and the loop bound of 16 must match their count.
    static constexpr const char* kItems[] = {
        "HARRIER_STANDARD_MISSILES", "HARRIER_HEATSEEKING_MISSILES", "HARRIER_PARACHUTE_BOMBS", "HARRIER_BOMBS",
        "HUMAN_MEDICAL_PACK",        "HUMAN_AMMO_PACK",              "HUMAN_FUEL_PACK",         "GEOLOGICAL_SATELLITE",
        "WEATHER_SATELLITE",         "LASER_SATELLITE",              "COMMUNICATIONS_SATELLITE", "GLIDDER_UPGRADE_ONE",
        "GLIDDER_UPGRADE_TWO",       "HELICOPTER_MISSILES",          "SHIELD ABILITY",          "INVIS ABILITY",
    };
    for (int32_t k = 0; k < 16; ++k) {
        const bool available = Item_IsAvailable(k) == 1;
        const char* name = kItems[k];
        if (k == 0 && available)
            MenuPrintF(160, 120, "%s\t   : AVAILABLE", name);   // the first line keeps its tab
        else
            MenuPrintF(160, 120 + 10 * k, "%-28s : %s", name, available ? "AVAILABLE" : "NOT AVAILABLE");
    }
}

void Debug_PageAbilityTypes()
{
    if (!MenuDebugging())
        return;
    Line(160, 100, "Alien ability types & costs : ");
    Line(160, 110, "Name            Type   Cost");
    // Each line carries its own index into MorphCosts because the display order differs from the
    // table order: "AlienTank Mk2" is shown fifth but reads entry 2.
    static constexpr struct {
        const char* format;
        int32_t entry;
    } kLines[] = {
        {"AlienTank       MORPH %4d", 1},  {"AlienMineLayer  MORPH %4d", 3}, {"AlienGunTower   MORPH %4d", 4},
        {"AlienGlidder    MORPH %4d", 5},  {"AlienTank Mk2   MORPH %4d", 2}, {"HumanTrooper    BFORM %4d", 10},
        {"HunanTank       BFORM %4d", 13}, {"HumenJeep       BFORM %4d", 9}, {"RockObject      BFORM %4d", 11},
        {"TreeObject      BFORM %4d", 12},
    };
    int32_t y = 130;
    for (const auto& l : kLines) {
        char text[64];
        // The format comes from the table, so every entry must hold exactly one integer conversion
        // to match the single cost passed.
        std::snprintf(text, sizeof text, l.format, MorphCosts[static_cast<size_t>(l.entry)]);
        Line(160, y, text);
        y += 10;
    }
}

void Debug_PageAirRoutes()
{
    if (!MenuDebugging())
        return;
    Line(160, 100, "Air Route Cache : ");
    Line(160, 110, "Route  X  Z");
    for (int32_t e = 0; e < kAirRouteCacheSize; ++e) {
        const AirRouteEntry& r = AirRouteCache[static_cast<size_t>(e)];
        MenuPrintF(160, 120 + 10 * e, "%2d       %d   %d", e, r.X, r.Z);
    }
}

void Debug_PageSats()
{
    if (!MenuDebugging())
        return;
    Line(160, 100, "0  1  2  3  4  5  6  7  8  9  10  11  12  13  14  15");
    Line(160, 106, "----------------------------------------------------");
    for (int32_t p = 0; p < kGamePlayerSlots; ++p) {
        // The stored count is capped at the row size of Game.Satellites, so a larger count cannot
        // carry the inner loop past the array.
        const int32_t count = std::min<int32_t>(Game.SatelliteCount[static_cast<size_t>(p)], kGameSatellitesPerPlayer);
        // Each player has a column and the satellites run downwards: the second satellite of
        // player 3 lands at (190, 125).
        for (int32_t j = 0; j < count; ++j)
            MenuPrintF(160 + 10 * p, 115 + 10 * j, "%02d", Game.Satellites[static_cast<size_t>(p)][static_cast<size_t>(j)]);
    }
}

void Debug_PageMoney()
{
    if (!MenuDebugging())
        return;
    Line(160, 100, "Player Money Statistics :");
    Line(160, 106, "-------------------------");
    Line(160, 120, "Player  Money   St Money   Max Money   SStep  SDec");
    Line(160, 126, "-----------------------------------------------------------");
    for (int32_t p = 0; p < kGamePlayerSlots; ++p) {
        const auto i = static_cast<size_t>(p);
        // The two formats differ only in the star that marks the local player. It takes the place
        // of one space, so the columns stay aligned, and both must accept the same six values.
        MenuPrintF(160, 135 + 10 * p,
               p == Game.PlayerNo ? "%-2d*     %-6d  %-6d     %-6d      %-6d %-6d" : "%-2d      %-6d  %-6d     %-6d      %-6d %-6d",
               p, Game.Resources[i], Game.StartResources[i], Game.Worth[i], MoneyGaugeScale[i], MoneyGaugeStep[i]);
    }
}

void Debug_PageBuildings()
{
    if (!MenuDebugging())
        return;
    Line(64, 64, "Building Name             ST Pl Tm Tg Sb DM Ch");
    Line(64, 70, "-----------------------------------------------------");
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        // A type number at or beyond BuildingTypeCount prints an empty name instead of indexing
        // past the loaded types.
        const char* name = b.Type < BuildingTypeCount ? BuildingTypeTable[b.Type].Name : "";
        MenuPrintF(64, 84 + 10 * r, "%-20s%4d/%d %d %d %d %d %d %d", name, b.STATUS, b.State, b.PNO, b.Tm, b.Tg, b.Sb, b.DM,
               b.CHILD);
    }
}

void Debug_PagePlayerStats()
{
    // Game.Players is capped at the slot count, which bounds the per-player arrays read below.
    for (int32_t p = 0; p < std::min(Game.Players, kGamePlayerSlots); ++p) {
        const auto i = static_cast<size_t>(p);
        MenuPrintF(160, 100 + 10 * p, "P%d>H%d: HitSuc %d: HitFl %d: PwrRat %d", p, Game.PlayerHealth[i], Game.HitSuccess[i],
               Game.HitFail[i], Game.PowerRating[i]);
    }
}

void Debug_PageAiStats()
{
    if (!MenuDebugging())
        return;
    int32_t modes[2][7] = {};
    int32_t totals[2] = {};
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        // The counters have room for players 0 and 1 only, so objects of higher player numbers are
        // left out.
        if (o.PlayerNo > 1)
            continue;
        // Counted before the mode test, so an object whose mode lies beyond AI_PATROL is in the
        // total but in no row; the rows can therefore add up to less than the total.
        ++totals[o.PlayerNo];
        // The mode is used directly as a column, so AI_PATROL may not exceed 6 while modes has
        // seven columns, and kRows must follow the numbering of the modes.
        if (o.AI <= AI_PATROL)
            ++modes[o.PlayerNo][o.AI];
    }
    constexpr int32_t x = 104;
    Line(x, 264, "        TAVROSK : AI STATS PAGE");
    Line(x, 270, "        ------------------------------");
    MenuPrintF(x, 279, "Player 0 %5s                  Player 1 %5s", SideName(0), SideName(1));
    Line(x, 286, "----------------------------------------------");
    static constexpr const char* kRows[] = {
        "CONTROL    %3d                  CONTROL    %3d", "HUNT       %3d                  HUNT       %3d",
        "RAMPAGE    %3d                  RAMPAGE    %3d", "GUARD      %3d                  GUARD      %3d",
        "ESCORT     %3d                  ESCORT     %3d", "SEEK       %3d                  SEEK       %3d",
        "PATROL     %3d                  PATROL     %3d",
    };
    for (int32_t m = 0; m < 7; ++m) {
        char text[96];
        std::snprintf(text, sizeof text, kRows[m], modes[0][m], modes[1][m]);
        Line(x, 304 + 10 * m, text);
    }
    Line(x, 370, "----------------------------------------------");
    MenuPrintF(x, 377, "TOTAL      %3d                  TOTAL      %3d", totals[0], totals[1]);
    MenuPrintF(x, 394, "CURRENT PLAYER NO : %d (%5s)", Game.PlayerNo, SideName(Game.PlayerNo));
}

void Debug_PageCost()
{
    if (!MenuDebugging())
        return;
    // CostLastIndex is the last entry in use, not a count, hence the <=. At -1 the page stays
    // empty, and kCostEntries caps it at the table size.
    for (int32_t r = 0; r <= CostLastIndex && r < kCostEntries; ++r) {
        const CostEntry& e = CostTable[static_cast<size_t>(r)];
        MenuPrintF(160, 120 + 10 * r, "%-20s       %d   %d", e.Name, e.Offered, e.FreeCount);
    }
}

void Debug_PageTerraform()
{
    // Slots print from y 64 in steps of 10 and the limits start at 164, so ten slots fit before
    // the lines would overlap.
    for (int32_t s = 0; s < kTerraformSlots; ++s)
        MenuPrintF(74, 64 + 10 * s, "Terraform Slot %d : %s", s, TerraformSlots[static_cast<size_t>(s)].name);
    MenuPrintF(74, 164, "lgGlidderFuelLimit = %d", AlienLimits.lgGlidderFuelLimit);
    MenuPrintF(74, 174, "lgGlidderAmmoLimit = %d", AlienLimits.lgGlidderAmmoLimit);
    MenuPrintF(74, 184, "lgATankFuelLimit = %d", AlienLimits.lgATankFuelLimit);
    MenuPrintF(74, 194, "lgATankAmmoLimit = %d", AlienLimits.lgATankAmmoLimit);
    for (int32_t m = 0; m < kMorphRows; ++m) {
        const MorphRecord& r = MorphTable[static_cast<size_t>(m)];
        MenuPrintF(74, 214 + 8 * m, "AMT %d SP %s PL %d AG %d", m, r.sprite, r.palette, r.height);
    }
}

void Debug_PageObjects()
{
    if (!MenuDebugging())
        return;
    Line(64, 64, "OBJECT NAME   EXISTING    DEAD     ORIGINAL    FLAG MA");
    Line(64, 70, "-------------------------------------------------------");
    for (int32_t t = 0; t < TypeCount; ++t) {
        const ObjectType& type = TypeTable[static_cast<size_t>(t)];
        // The ORIGINAL column is not stored but derived as existing plus dead: 12 alive and 3 dead
        // print 15.
        MenuPrintF(64, 84 + 10 * t, "%-20s  %4d %4d    %4d    %4d %d", type.name, type.EXISTING, type.DEAD,
               type.EXISTING + type.DEAD, type.FLAG, type.MAX_AMMO);
    }
}

void Debug_PagePower()
{
    if (!MenuDebugging())
        return;
    Line(160, 100, "OBJECT NAME       RANGE1    RANGE2");
    Line(160, 106, "----------------------------------");
    // Capped at the table size, in case PowerEntryCount is larger than the number of entries that
    // can be read.
    for (int32_t r = 0; r < std::min(PowerEntryCount, kPowerEntries); ++r) {
        const PowerEntry& e = PowerTable[static_cast<size_t>(r)];
        MenuPrintF(160, 120 + 10 * r, "%-20s  %4d    %4d", e.Name, e.Range, e.LinkRange);
    }
}

void Debug_PageFx()
{
    if (!MenuDebugging())
        return;
    Line(64, 64, "FXID   KEY    COUNT     NUMBER    FRAME");
    Line(64, 70, "---------------------------------------");
    for (int32_t r = 0; r < FxCount; ++r) {
        const FxEffect& e = FxTable[static_cast<size_t>(r)];
        MenuPrintF(64, 84 + 10 * r, "%d      %d      %d        %d       %d", r, e.KEY, e.COUNT, e.NUMBER, e.FRAME);
    }
}

void Debug_DrawPage(int32_t page)
{
    // Page n sits at index n - 1. Adding a page means extending this table, the bound of 13 below
    // and the menu names together.
    static constexpr void (*kPages[])() = {
        Debug_PageExtras, Debug_PageAbilityTypes, Debug_PageAirRoutes, Debug_PageSats,     Debug_PageMoney,
        Debug_PageBuildings, Debug_PagePlayerStats, Debug_PageAiStats, Debug_PageCost,     Debug_PageTerraform,
        Debug_PageObjects, Debug_PagePower,        Debug_PageFx,
    };
    // The test is needed because 0 is the usual "no page" value and the menu itself can store 14,
    // which would index past the table.
    if (page >= 1 && page <= 13)
        kPages[page - 1]();
}
