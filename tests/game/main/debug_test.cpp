// The developer keys, the overlay and debug texts, the debug menu and its pages.

#include <functional>

#include "game/cost/cost.h"
#include "game/cost/costload.h"
#include "game/main/debugmenu.h"
#include "game/misc/fx.h"
#include "game/object/query.h"
#include "tests/game/main/debugtest.h"

namespace {

using namespace debugtest;

// Drives the debug routines with held scan codes, pointer positions and prepared tables, then
// reads the result from the global game state or from the recorded prints. Prints grows until a
// test clears it and At returns the first match at a height, so a second draw needs a clear first.
// Key tests hold keys with Press, run the routine through Frames, and let go with ReleaseAll,
// which also frees the latches so that the next press counts. Left Shift must stay 42, the index
// Frames reads to refresh LShiftHeld.
enum : int32_t {
    kLShift = 42, kBackslash = 43, kF1 = 59, kF2 = 60, kF10 = 68, kZ = 44, kO = 24, kK = 37, kL = 38, kT = 20,
    kPadEnter = 156, kB = 48, kC = 46, kV = 47, kX = 45,
};

using DebugKeys = DebugFixture;

// Rows held for several frames tell a latched key from a repeating one: '\' held for 3 frames must
// give 1, while K held for 3 frames must pay three times, 1000 + 3 * 100 = 1300. Rows with several
// presses walk a cycle to its wrap, as '\' does with 1, 2, 3, 0.
TEST_F(DebugKeys, KeyToEffectTable)
{
    const struct {
        const char* name;
        std::vector<int32_t> keys;
        int32_t frames;        // held for this many frames
        int32_t presses;       // pressed this many times
        std::function<void()> step;
        // Several globals can be packed into one number so that a row checks them together. The B
        // row reads difficulty 1, result 1 and mission 15 as 1000 + 100 + 15 = 1115; the X row
        // reads result 2 with the flag set as 21.
        std::function<int32_t()> value;
        int32_t want;
    } cases[] = {
        {"'\\' latched", {kBackslash}, 3, 1, Debug_CycleKey, [] { return DebugShowCycle; }, 1},
        {"'\\' wraps after 3", {kBackslash}, 1, 4, Debug_CycleKey, [] { return DebugShowCycle; }, 0},
        {"F1 with Left Shift, latched", {kLShift, kF1}, 3, 1, [] { Debug_FunctionKeys(); },
         [] { return MissionModes.DebugOverlay; }, 1},
        {"F1 without Left Shift", {kF1}, 1, 1, [] { Debug_FunctionKeys(); }, [] { return MissionModes.DebugOverlay; }, 0},
        {"F2 twice shows text 3", {kLShift, kF2}, 2, 2, [] { Debug_FunctionKeys(); },
         [] { return MissionModes.DebugMode2 * 10 + MissionModes.DebugMode3; }, 1},
        {"F2 three times: none", {kLShift, kF2}, 1, 3, [] { Debug_FunctionKeys(); },
         [] { return MissionModes.DebugMode2 * 10 + MissionModes.DebugMode3; }, 0},
        {"Left Shift with Z posts the next event", {kLShift, kZ}, 3, 2, Debug_EventKey, [] { return EventCycle; }, 2},
        {"O three times wraps", {kO}, 2, 3, Debug_OKey, [] { return DebugOCycle; }, 0},
        {"K held adds every frame", {kK}, 3, 1, Debug_MoneyAndMenuKeys, [] { return Game.Resources[0]; }, 1300},
        {"Left Shift with L opens the menu", {kLShift, kL}, 3, 1, Debug_MoneyAndMenuKeys,
         [] { return MissionModes.dMorphMode * 10 + MissionModes.DebugPage; }, 10},
        {"Left Shift with T flips every frame", {kLShift, kT}, 3, 1, Debug_ViewSteps, [] { return Game.Clouds; }, 0},
        {"keypad Enter switches the editor once", {kPadEnter}, 3, 1, Debug_ViewSteps, [] { return Game.EditMode; }, 1},
        {"Left Shift with B wins as mission 15 on easy", {kLShift, kB}, 1, 1, Debug_WinLoseKeys,
         [] { return Game.MissionResult * 100 + Game.Mission + Game.Difficulty * 1000; }, 1115},
        {"Left Shift with X loses with the flag", {kLShift, kX}, 1, 1, Debug_WinLoseKeys,
         [] { return Game.MissionResult * 10 + Game.MissionFlag; }, 21},
        {"Left Shift with C then V keeps the win", {kLShift, kC, kV}, 1, 1, Debug_WinLoseKeys,
         [] { return Game.MissionResult; }, 1},
    };
    for (const auto& c : cases) {
        // The modes and latches outlive a case, so each row starts from cleared records and fixed
        // values instead of what the row before left behind.
        MissionModes = MissionModesRecord{};
        MissionLatches = MissionLatchRecord{};
        DebugShowCycle = DebugOCycle = EventCycle = 0;
        Game.MissionResult = Game.Mission = Game.MissionFlag = 0;
        Game.Difficulty = 1;
        Game.EditMode = 0;
        Game.Resources[0] = 1000;
        Game.Clouds = 1;
        // A page other than 0, so that the menu row's 10 (menu open, page 0) proves that opening
        // the menu also clears the page.
        MissionModes.DebugPage = 3;
        for (int32_t p = 0; p < c.presses; ++p) {
            // All keys of the row go down before the first frame, so a combination with Left Shift
            // is complete when the step first runs.
            for (int32_t k : c.keys)
                Press(k);
            Frames(c.frames, c.step);
            ReleaseAll();
        }
        EXPECT_EQ(c.value(), c.want) << c.name;
    }
}

TEST_F(DebugKeys, MoneyStopsAtTheCapAndNothingActsOutsideDebugMode)
{
    // One payment of 100 would already pass the limit, 1000050, so the sum must be cut to exactly
    // 1000000 and stay there for the remaining frames.
    Game.Resources[0] = 999950;
    Press(kK);
    Frames(3, Debug_MoneyAndMenuKeys);
    EXPECT_EQ(Game.Resources[0], 1000000);
    Game.PlayerNo = -1;   // no local player: nothing to pay into
    Frames(1, Debug_MoneyAndMenuKeys);
    Game.PlayerNo = 0;
    Game.DebugMode = 0;
    // Far below the cap, so a payment made with debug mode off would show; at the cap it would be
    // hidden. K is still held here.
    Game.Resources[0] = 10;
    Frames(1, Debug_MoneyAndMenuKeys);
    EXPECT_EQ(Game.Resources[0], 10);
    Press(kBackslash);
    Frames(1, Debug_CycleKey);
    EXPECT_EQ(DebugShowCycle, 0);
    // The event key wraps after 21.
    ReleaseAll();
    Game.DebugMode = 1;
    EventCycle = 21;
    Press(kLShift);
    Press(kZ);
    Frames(1, Debug_EventKey);
    EXPECT_EQ(EventCycle, 0);
}

TEST_F(DebugKeys, OverlayLines)
{
    MissionModes.DebugOverlay = 1;
    AddType("Tank");
    Object_Create("Tank", 0, 0, 400, 0, 300, 0);
    // The world position of the pointer feeds the line at 104, while its view position further
    // down feeds the PX and PY line.
    ViewState.pointerX = 100;
    ViewState.pointerZ = 200;
    ViewState.centreX = 100;
    ViewState.centreZ = 300;
    ViewState.pointerViewX = 0;
    ViewState.pointerViewY = 10;
    Game.FrameCount = 77;
    Game.Resources[0] = 1234;
    Game.Mission = 4;
    Game.Difficulty = 2;
    ExtrasSectionFound = 0;
    // Cleared first, so the 6 printed at 164 can only come from the search below.
    DebugFunction = 0;
    Object_AtScreenPoint(0, 0);   // a search that leaves its trace number
    Debug_Overlay();
    EXPECT_EQ(At(104), "x 100, y 200, Block " + std::to_string(Terrain_GetCell(TerrainMap.CollisionMap, 1, 3)));
    EXPECT_EQ(At(124), "Objects 1 Weapons 0 Fxs 0 Buildings 0 Keys 1");
    EXPECT_EQ(At(144), "Types 1 BuildingTypes 0");
    EXPECT_EQ(At(164), "Function 6");
    EXPECT_EQ(At(184), "Objects Selected 0");
    EXPECT_EQ(At(204), "Frame 77, Frame / Second ??");
    // BackScreen pixels: the view position (0, 10) plus the 64-pixel margin on both axes.
    EXPECT_EQ(At(244), "PX 64, PY 74");
    EXPECT_EQ(At(264), "Map XTile -3 YTILE 2");   // truncated toward zero
    EXPECT_EQ(At(324), "Game.PlayerNo  : 0");
    EXPECT_EQ(At(424), "Game.DebugMode : 1 | Game.Difficulty : MEDIUM");
    EXPECT_EQ(At(434), "Game.Resources : 1234, Game.Mission 4");
    EXPECT_EQ(At(484), "Extras Section in Cost File : NO");
    EXPECT_EQ(At(364), std::nullopt);   // network lines only in a network game
    // Stops the test here when nothing was printed, because the next line dereferences the
    // optional.
    ASSERT_TRUE(At(66, 134));
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the rest of the line open.
    EXPECT_EQ(At(66, 134)->rfind("TAVROSK 0.99 : ", 0), 0u);

    // A difficulty outside 1..3 prints the line before again; no local player prints 0.
    Prints.clear();
    Game.Difficulty = 0;
    Game.PlayerNo = -1;
    Debug_Overlay();
    EXPECT_EQ(At(424), At(344));
    EXPECT_EQ(At(434), "Game.Resources : 0, Game.Mission 4");

    // Debug texts need debug mode; the overlay once on does not.
    Prints.clear();
    Game.DebugMode = 0;
    MissionModes.DebugMode2 = 1;
    Debug_Overlay();
    Debug_Texts();
    EXPECT_TRUE(At(124));
    EXPECT_EQ(At(200, 160), std::nullopt);
}

// Entry i of the menu spans x 228..348 and y 204 + 20 i .. + 19 in BackScreen pixels.
TEST_F(DebugKeys, MenuButtonStates)
{
    // View coordinates, 64 less than BackScreen ones. 225 becomes 289, inside entry 4 (284..303);
    // 405 becomes 469, inside entry 13 (464..483); 10 becomes 74, outside the menu. The x of 224
    // becomes 288, inside 228..348.
    constexpr int32_t kOver4 = 225, kOver13 = 204 + 260 + 5 - 64, kAway = 10;
    const struct {
        const char* name;
        // Button bits: 1 is left, 4 is right, 5 is both together.
        int32_t buttons, viewX, viewY;
        // Expected state after the call. A picked entry i opens page i + 1, so entry 4 gives page
        // 5 and entry 13 gives page 14.
        int32_t open, page, left, right;
        bool drawn;
    } cases[] = {
        {"exactly 2 closes before drawing", 2, 224, kOver4, 0, 9, 0, 1, false},
        {"a left click picks the entry", 1, 224, kOver4, 0, 5, 1, 0, true},
        {"the last entry", 1, 224, kOver13, 0, 14, 1, 0, true},
        {"a right click over an entry closes and clears", 4, 224, kOver4, 0, 0, 0, 1, true},
        {"a right click elsewhere only clears", 4, kAway, kAway, 1, 0, 0, 1, true},
        {"a left click elsewhere keeps the menu", 1, kAway, kAway, 1, 9, 1, 0, true},
        {"left and right together do nothing", 5, 224, kOver4, 1, 9, 0, 0, true},
    };
    for (const auto& c : cases) {
        MissionModes.dMorphMode = 1;
        // A page the tested entries do not lead to, so a 9 afterwards means the page was left
        // alone and a 0 means it was cleared.
        MissionModes.DebugPage = 9;
        // The pressed marks must start at 0, or a mark from the row before would pass for one set
        // by this call.
        DesktopModes = DesktopModesRecord{};
        Prints.clear();
        SetPointer(c.viewX, c.viewY, c.buttons);
        EXPECT_EQ(Debug_Menu(), 0) << c.name;
        EXPECT_EQ(MissionModes.dMorphMode, c.open) << c.name;
        EXPECT_EQ(MissionModes.DebugPage, c.page) << c.name;
        EXPECT_EQ(DesktopModes.MouseLeftPressed, c.left) << c.name;
        EXPECT_EQ(DesktopModes.MouseRightPressed, c.right) << c.name;
        EXPECT_EQ(!Prints.empty(), c.drawn) << c.name;
    }
    // The entry under the pointer is white even without a button; the others blue.
    SetPointer(224, kOver4, 0);
    Prints.clear();
    Debug_Menu();
    // The heading and 14 entries. The assertion also guards the indexing below, where entry i is
    // Prints[i + 1].
    ASSERT_EQ(Prints.size(), 15u);
    EXPECT_EQ(Prints[0].text, "What do you want to Debug Today?");
    // The heading is centred in the 448-pixel view: 32 characters of 8 pixels take 256, which
    // leaves 96 on each side, so x is 160.
    EXPECT_EQ(Prints[0].x, (448 - 8 * 32) / 2 + 64);
    EXPECT_EQ(Prints[5].text, "Money");
    // Each caption is centred in its 120-pixel entry: five characters take 40 pixels, so the text
    // starts 40 pixels in, at 268.
    EXPECT_EQ(Prints[5].x, 228 + (120 - 40) / 2);
    EXPECT_EQ(Prints[5].y, 288);
    EXPECT_EQ(Prints[5].colour, 0xFFFF);
    EXPECT_NE(Prints[4].colour, 0xFFFF);
    // Page 14 has nothing to draw.
    Prints.clear();
    Debug_DrawPage(14);
    EXPECT_TRUE(Prints.empty());
}

using DebugPages = DebugFixture;

TEST_F(DebugPages, GoldenTexts)
{
    // Player 1 is the local player, which puts the star on the second money row and names the
    // player in the last AI line.
    Game.PlayerNo = 1;
    MoneyGaugeScale = {};
    MoneyGaugeStep = {};
    Game.Resources[1] = 500;
    Game.StartResources[1] = 300;
    Debug_PageMoney();
    EXPECT_EQ(At(135, 160), "0       0       0          0           0      0     ");
    EXPECT_EQ(At(145, 160), "1 *     500     300        0           0      0     ");

    // AI stats: players 0 and 1 only; a mode above 6 counts in the total alone.
    Prints.clear();
    AddType("Tank");
    // Player 0 gets two objects in mode 1 and one in mode 9, so HUNT is 2 but TOTAL is 3. The
    // object of player 2 must appear in neither column.
    for (const auto& [player, mode] : std::vector<std::pair<int, int>>{{0, 1}, {0, 1}, {0, 9}, {1, 6}, {2, 1}})
        ObjectTable[static_cast<size_t>(Object_Create("Tank", player, 0, 100, 0, 100, 0))].AI = static_cast<uint8_t>(mode);
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 2;
    Debug_PageAiStats();
    EXPECT_EQ(At(279), "Player 0 HUMAN                  Player 1 ALIEN");
    EXPECT_EQ(At(314), "HUNT         2                  HUNT         0");
    EXPECT_EQ(At(364), "PATROL       0                  PATROL       1");
    EXPECT_EQ(At(377), "TOTAL        3                  TOTAL        1");
    EXPECT_EQ(At(394), "CURRENT PLAYER NO : 1 (ALIEN)");

    // Every cost entry, the last one included.
    Prints.clear();
    // The index of the last entry, not a count: 1 means two entries, hence two printed lines.
    CostLastIndex = 1;
    std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "HumanTank");
    std::snprintf(CostTable[1].Name, sizeof CostTable[1].Name, "Barracks");
    CostTable[1].Offered = 1;
    CostTable[1].FreeCount = 2;
    Debug_PageCost();
    EXPECT_EQ(Prints.size(), 2u);
    EXPECT_EQ(At(130), "Barracks                   1   2");

    // Extras: the first line keeps its tab.
    Prints.clear();
    ExtrasTable = {};
    ExtrasTable[0].Available = 1;
    Debug_PageExtras();
    EXPECT_EQ(At(120), "HARRIER_STANDARD_MISSILES\t   : AVAILABLE");
    EXPECT_EQ(At(130), "HARRIER_HEATSEEKING_MISSILES : NOT AVAILABLE");
    EXPECT_EQ(At(270), "INVIS ABILITY                : NOT AVAILABLE");

    // A building whose removal waits for the compaction is still listed.
    Prints.clear();
    std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "HPower");
    BuildingTypeCount = 1;
    BuildingTable[0] = Building{};
    BuildingTable[0].X = kBuildingRemoved;
    BuildingTable[0].PNO = 1;
    // The count still includes the removed building, and the page must list by count without
    // skipping the removal mark.
    BuildingCount = 1;
    Debug_PageBuildings();
    EXPECT_EQ(At(84), "HPower                 0/0 1 0 64 0 0 -1");
    // The tables are global, so they are emptied for later tests. The cost index goes to -1
    // because 0 would still mean one entry.
    ExtrasTable = {};
    CostTable = {};
    CostLastIndex = -1;
}

TEST_F(DebugPages, OnlyExtrasPlayerStatsAndTerraformDrawWithoutDebugMode)
{
    Game.DebugMode = 0;
    AddType("Tank");
    FxCount = 0;
    for (int32_t page = 1; page <= 14; ++page) {
        Prints.clear();
        Debug_DrawPage(page);
        const bool drawn = !Prints.empty();
        EXPECT_EQ(drawn, page == 1 || page == 7 || page == 10) << page;
    }
    Game.DebugMode = 1;
    // With debug mode back on, these pages do draw, which shows that the mode kept them blank
    // above and not a lack of content. Page 14 is left out since it has nothing to draw.
    for (int32_t page : {2, 3, 4, 5, 6, 8, 11, 12, 13}) {
        Prints.clear();
        Debug_DrawPage(page);
        EXPECT_FALSE(Prints.empty()) << page;
    }
}

}  // namespace
