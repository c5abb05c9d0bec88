// The composed desktops: the human frame, clock and panels, the alien gauge and side
// windows, drawn from the generated data set; and the pointer's choice and animation.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/building/building.h"
#include "game/main/desktop.h"
#include "game/main/desktopalien.h"
#include "game/main/desktopdraw.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/slider.h"
#include "game/main/view.h"
#include "game/misc/pointers.h"
#include "game/object/object.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tests/game/main/desktoptest.h"
#include "tools/gendata/dataset.h"

namespace {

using desktoptest::Pixel;
using desktoptest::Rgb;
using Desktop = desktoptest::DesktopFixture;

// Draws the desktops into their portals and reads pixels back, comparing them with fixed colours
// or with the portal the piece was copied from. Build prepares side 1, human, or side 2, alien,
// and has to run before a desktop is drawn, because it sets up the panels and art the draw uses.
// Window frames, gauges and the radar sweep move on with repeated draws or updates, so those tests
// count calls. The gauge arithmetic and the pointer's choice are tested through their return
// values and state, without Build. Nearly all state is global and carries over unless a test
// resets it.
TEST_F(Desktop, HumanFrameWindowsAndClockAreComposedOntoTheSideStrip)
{
    Build(1);
    HumanDesktop_Draw(BackScreen);
    // The frame's steel between the windows, the blank face of the second viewport.
    EXPECT_EQ(Pixel(hScreenAnimScreen, 8, 140), Rgb(92, 100, 112));
    EXPECT_EQ(Pixel(hScreenAnimScreen, 18 + 80, InfoPanel[1].y + 20), Rgb(12, 16, 22));
    // The clock strip lands at (48, 313).
    for (int32_t x : {0, 30, 108})
        EXPECT_EQ(Pixel(hScreenAnimScreen, 48 + x, 313 + 9), Pixel(ClockPortal, x, 9)) << x;
    // The panel 0 window shows the frame's closed face until the panel holds something.
    EXPECT_EQ(Pixel(hScreenAnimScreen, 18 + 2, 60), Rgb(12, 16, 22));
    // Drawing the strip needs other portals selected on the way; the view must be current again
    // afterwards, or the next drawing would land in the wrong portal.
    EXPECT_EQ(CurrentPortal, BackScreen);
}

// Each desktop presents the view and its strip, and the window paints them once a frame.
TEST_F(Desktop, EachDesktopPresentsItsViewAndStripInOnePaint)
{
    // The hook below is a lambda without captures, so it can only reach a list with static
    // storage.
    static std::vector<int32_t> shown;
    PortalDisplayHook = [](int32_t index) { shown.push_back(index); };
    for (const int32_t side : {1, 2}) {
        Build(side);
        // Cleared after Build, so that only what the desktop itself presents is counted.
        shown.clear();
        // The request counter keeps running, so the test compares it before and after instead of
        // expecting a fixed value.
        const int64_t before = PortalPaintRequests;
        if (side == 1)
            HumanDesktop_Draw(BackScreen);
        else
            AlienDesktop_Draw(BackScreen);
        // The order matters as well: the view first, then the strip.
        EXPECT_EQ(shown, (std::vector<int32_t>{BackScreen, hScreenAnimScreen})) << side;
        EXPECT_EQ(PortalPaintRequests - before, 1) << side;
    }
    // Takes the hook out again, so displays in later tests are not recorded here.
    PortalDisplayHook = nullptr;
}

// Each character of "hh:mm:ss" has its own 8-pixel cell from x 22: changing one field
// changes only its cells.
TEST_F(Desktop, ClockPrintsHoursMinutesSecondsInTheirCells)
{
    Build(1);
    const auto draw = [&](std::array<int32_t, 3> clock) {
        MissionClock = clock;
        ClockTicker = 200;   // the glow off the strip
        HumanDesktop_Draw(BackScreen);
        // One pixel block per character, rows 4 to 12 of the clock strip, so that two clocks can
        // be compared cell by cell.
        std::array<std::vector<uint16_t>, 8> cells;
        for (int32_t i = 0; i < 8; ++i)
            for (int32_t y = 4; y < 13; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    cells[static_cast<size_t>(i)].push_back(Pixel(ClockPortal, 22 + 8 * i + x, y));
        return cells;
    };
    // Shows 03:04:05, because the clock array holds seconds first, then minutes, then hours.
    const auto base = draw({5, 4, 3});
    const struct {
        std::array<int32_t, 3> clock;
        // Cells count from the left of the text. Seconds 5 to 6 change the last digit, cell 7;
        // hours 3 to 13 change the first, cell 0; minutes 4 to 14 change their tens, cell 3. The
        // other seven cells must stay identical.
        int32_t changedCell;
    } cases[] = {{{6, 4, 3}, 7}, {{5, 4, 13}, 0}, {{5, 14, 3}, 3}};
    for (const auto& c : cases) {
        const auto other = draw(c.clock);
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(other[static_cast<size_t>(i)] != base[static_cast<size_t>(i)], i == c.changedCell)
                << "cell " << i << " changed cell " << c.changedCell;
    }
}

TEST_F(Desktop, AnOpenTopWindowShowsItsPanelInsideTheFrameBorder)
{
    Build(1);
    InfoPanel[0].open = 1;
    // Something unmistakable in the panel's window.
    Portal_Select(InfoPanel[0].portal);
    // The call names no portal: it fills the one selected just before, here the window of panel 0.
    Portal_Clear(Rgb(255, 0, 255));
    Panel_Update();
    HumanDesktop_Draw(BackScreen);
    EXPECT_EQ(Pixel(hScreenAnimScreen, 18 + 80, 60), Rgb(255, 0, 255));
    // The border at the top and the sides is the frame's again.
    EXPECT_NE(Pixel(hScreenAnimScreen, 18 + 80, 10), Rgb(255, 0, 255));
    EXPECT_NE(Pixel(hScreenAnimScreen, 10, 60), Rgb(255, 0, 255));
}

}  // namespace

namespace {

TEST_F(Desktop, AlienGaugeShowsFullRowsBelowEmptyRowsAtItsHeight)
{
    Build(2);
    // The gauge reads the arrays at the local player's index, so the values below go into entry 1.
    Game.PlayerNo = 1;
    Game.Resources[1] = 500;
    // Equal to the resources, so the gauge is at rest and its height does not depend on a step in
    // progress.
    MoneyGaugeValue[1] = 500;
    MoneyGaugeStep[1] = 50;
    // The integer division gives 3276, and 500 * 3276 / 65536 is just under 25, cut to 24. The
    // extra row at the foot makes 25.
    MoneyGaugeScale[1] = 50 * 65536 / 1000;   // 500 of 1000: 24 rows in 16.16, and the one at the foot
    AlienDesktop_Draw(BackScreen);
    // The gauge covers rows 413 to 462. With 25 full rows the boundary lies at 438: row 438 comes
    // from row 25 of the full picture and row 437 from row 24 of the empty one.
    constexpr int32_t h = 25;
    for (int32_t x : {0, 40, 76}) {
        EXPECT_EQ(Pixel(hScreenAnimScreen, 27 + x, 463 - h), Pixel(GaugeFullPortal, x, 50 - h)) << x;
        EXPECT_EQ(Pixel(hScreenAnimScreen, 27 + x, 462), Pixel(GaugeFullPortal, x, 49)) << x;
        EXPECT_EQ(Pixel(hScreenAnimScreen, 27 + x, 413), Pixel(GaugeEmptyPortal, x, 0)) << x;
        EXPECT_EQ(Pixel(hScreenAnimScreen, 27 + x, 463 - h - 1), Pixel(GaugeEmptyPortal, x, 49 - h)) << x;
    }
    EXPECT_EQ(CurrentPortal, BackScreen);
}

// On the alien desktop a panel shows only once its side window has opened past frame 6.
TEST_F(Desktop, AlienPanelAppearsWhenItsSideWindowHasOpened)
{
    Build(2);
    const uint16_t magenta = Rgb(255, 0, 255);
    // An active panel alone is not enough: the draw below must still leave it hidden, since its
    // side window is closed.
    InfoPanel[0].active = 1;
    Portal_Select(InfoPanel[0].portal);
    Portal_Clear(magenta);
    const int32_t x = InfoPanel[0].x + 80, y = InfoPanel[0].y + 50;
    AlienDesktop_Draw(BackScreen);
    EXPECT_NE(Pixel(hScreenAnimScreen, x, y), magenta);
    // Side windows are numbered one above their panels: window 1 belongs to panel 0, and window 3
    // to panel 2.
    Panel_OpenWindow(1);
    // Each pass checks what the draw before it left, then advances the window by one frame. The
    // seventh draw reaches frame 7, and the draw after the loop must show the panel.
    for (int32_t frame = 0; frame < 7; ++frame) {
        EXPECT_NE(Pixel(hScreenAnimScreen, x, y), magenta) << frame;
        AlienDesktop_Draw(BackScreen);
    }
    EXPECT_EQ(SideWindow[1].frame, 7);
    AlienDesktop_Draw(BackScreen);
    EXPECT_EQ(Pixel(hScreenAnimScreen, x, y), magenta);
    // Closing runs the frames back from where they are.
    Panel_CloseWindow(1);
    AlienDesktop_Draw(BackScreen);
    // The frame rested at 7 while the window stayed open, so one closing draw gives 6.
    EXPECT_EQ(SideWindow[1].frame, 6);
}

TEST_F(Desktop, AlienDesktopShowsANumberedEventInItsThirdWindowUntilTheFlicEnds)
{
    Build(2);
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 22);
    ASSERT_EQ(PanelEvent.kind, PANEL_EVENT_NUMBERED);
    // The event must have opened its flic at once; otherwise the -1 expected at the end would
    // prove nothing.
    ASSERT_GE(InfoPanel[2].flic, 0);
    for (int32_t frame = 0; frame < 7; ++frame) {
        // No mission loop runs in this test, so it advances the frame counter itself before each
        // draw.
        ++Game.FrameCount;
        AlienDesktop_Draw(BackScreen);
    }
    EXPECT_EQ(SideWindow[3].frame, 7);
    // The limit of 40 frames turns a flic that never ends into a failed expectation instead of an
    // endless loop.
    for (int32_t frame = 0; frame < 40 && PanelEvent.kind != PANEL_EVENT_NONE; ++frame) {
        ++Game.FrameCount;
        AlienDesktop_Draw(BackScreen);
    }
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    EXPECT_EQ(InfoPanel[2].flic, -1);
}

struct GaugeCase {
    const char* name;
    int32_t shown, resources, step, scale;
    // The height belongs to the amount shown on entry, not to the amount after the step. With 500
    // shown and 800 owned, the height is 25, from the 500, although the shown amount becomes 800
    // in the same call.
    int32_t height, shownAfter;
};

class SiliconGauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(SiliconGauge, FallsByAStepRisesAtOnce)
{
    const GaugeCase& c = GetParam();
    // A local copy, because the step writes the new shown amount back and the parameter is
    // constant.
    int32_t shown = c.shown;
    EXPECT_EQ(SiliconGauge_Step(shown, c.resources, c.step, c.scale), c.height);
    EXPECT_EQ(shown, c.shownAfter);
}

// Fifty rows for a start sum of 1000 in 16.16, cut to 3276. A full 1000 gives 49 rows after
// truncation, and the foot row brings it to 50.
constexpr int32_t kScale1000 = 50 * 65536 / 1000;

// The ends of the range are clamped: 3000 would reach about 150 rows but stays at 50, and a debt
// gives 0. With scale 0 only the foot row is left, so the height is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SiliconGauge,
    ::testing::Values(GaugeCase{"NoStartMoneyStaysAtOne", 0, 0, 0, 0, 1, 0},
                      GaugeCase{"NoStartMoneyEarning", 0, 300, 0, 0, 1, 300},
                      GaugeCase{"SpendingFallsOneStep", 1000, 0, 50, kScale1000, 50, 950},
                      GaugeCase{"LastStepLandsOnTheMoney", 1000, 980, 50, kScale1000, 50, 980},
                      GaugeCase{"EarningRisesAtOnce", 500, 800, 50, kScale1000, 25, 800},
                      GaugeCase{"MoreThanTheStartIsFull", 3000, 3000, 50, kScale1000, 50, 3000},
                      GaugeCase{"DebtIsEmpty", -2000, -2000, 50, kScale1000, 0, -2000}),
    test::CaseName{});

class PointerChoice : public ::testing::Test {
protected:
    // Also called by hand between the rows of the priority test, so it has to undo everything a
    // row can set, held keys included.
    void SetUp() override
    {
        Game_ProvideCalls();
        MissionModes = MissionModesRecord{};
        // In BackScreen pixels, 64 more than view pixels. The view height 430 becomes 494, over
        // the panel, while 100 becomes 164, above it.
        MissionModes.StripY = 482;
        DesktopModes = DesktopModesRecord{};
        Pointer_Reset();
        Game.EditMode = 0;
        Game.PlayerNo = 0;
        DesktopSide = 1;
        // With no objects and no buildings, nothing can lie under the pointer and influence the
        // choice.
        ObjectCount = 0;
        BuildingCount = 0;
        PointerPassable = 1;
        test::ReleaseKeys();
    }
};

TEST_F(PointerChoice, ModesPickTheirKindByPriority)
{
    struct Case {
        const char* name;
        void (*set)();
        int32_t y;
        int32_t kind;
    };
    // Rows that set two modes show which one wins: an open dialog gives 9 although sell mode alone
    // gives 2, information gives 11 over the same sell mode, and the editor gives 16 although a
    // band box alone gives 3.
    const Case cases[] = {
        {"PassableGround", [] {}, 100, 0},
        {"Impassable", [] { PointerPassable = 0; }, 100, 1},
        {"SellMode", [] { MissionModes.SellMode = 1; }, 100, 2},
        {"BandBox", [] { DesktopModes.BandBoxDrag = 1; }, 100, 3},
        {"BandBoxWithShift", [] { DesktopModes.BandBoxDrag = 1; KeyState[54].store(1); }, 100, 6},
        {"Repair", [] { MissionModes.RepairMode = 1; }, 100, 4},
        {"BuildingAboveThePanel", [] { MissionModes.BuildingMode = 1; }, 100, 8},
        {"BuildingOverThePanel", [] { MissionModes.BuildingMode = 1; }, 430, 9},
        {"OverThePanel", [] {}, 430, 9},
        {"DialogUp", [] { MissionModes.SellDialog = 1; MissionModes.SellMode = 1; }, 100, 9},
        {"Information", [] { MissionModes.InformationMode = 1; MissionModes.SellMode = 1; }, 100, 11},
        {"TargetMode", [] { MissionModes.SelectTargetMode = 3; }, 100, 14},
        {"EditorWinsOverAll", [] { Game.EditMode = 1; DesktopModes.BandBoxDrag = 1; }, 100, 16},
    };
    for (const Case& c : cases) {
        // Without a fresh set-up the modes of earlier rows would pile up and a stronger one would
        // decide all later rows.
        SetUp();
        c.set();
        EXPECT_EQ(Pointer_Draw(200, c.y, 0, 0, 0), c.kind) << c.name;
    }
    Game.EditMode = 0;
}

TEST_F(PointerChoice, FramesBounceAndTheMarkerCountsOnlyWhileItShows)
{
    std::vector<int32_t> frames, beams;
    for (int32_t i = 0; i < 8; ++i) {
        // Recorded before the advance, so the first entries are the reset values, 0 and 2. Both
        // sequences turn round without showing an end frame twice: 0 to 3 and back, and 2 to 4 and
        // back.
        frames.push_back(PointerState.frame);
        beams.push_back(PointerState.beamFrame);
        Pointer_NextFrame();
        Pointer_LaserBeamCycle();
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(beams, (std::vector<int32_t>{2, 3, 4, 3, 2, 3, 4, 3}));
    // Eight advances have passed with the marker off, and its frame must not have moved.
    EXPECT_EQ(PointerState.ackFrame, 0);
    PointerState.ackOn = 1;
    PointerState.ackX = 40;
    for (int32_t i = 0; i < 3; ++i) {
        Pointer_Draw(0, 0, 0, 0, 0);
        Pointer_NextFrame();
    }
    EXPECT_EQ(PointerState.ackFrame, 3);
    // Its last frame switches it off and puts it back at the origin.
    Pointer_Draw(0, 0, 0, 0, 0);
    // The switch-off happens in the draw: after three rounds the frame stands at 3 with the marker
    // still on, and only the next draw ends it.
    EXPECT_EQ(PointerState.ackOn, 0);
    EXPECT_EQ(PointerState.ackX, 0);
}

}  // namespace

namespace {

TEST_F(Desktop, RisenStripCarriesMoneyAndButtonsOntoTheView)
{
    Build(1);
    Game.Resources[0] = 1234;
    // Copies the 448 by 30 pixels the risen strip covers on the view, so that whole strips can be
    // compared.
    const auto strip = [&] {
        std::vector<uint16_t> px;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 448; ++x)
                px.push_back(Pixel(BackScreen, 64 + x, 482 + y));
        return px;
    };
    Portal_Select(BackScreen);
    Portal_Clear(Rgb(255, 0, 255));
    MissionModes.StripY = 514;   // down: nothing is copied
    Desktop_DrawStrip();
    EXPECT_EQ(Pixel(BackScreen, 64 + 100, 500), Rgb(255, 0, 255));
    MissionModes.StripY = 482;
    Desktop_DrawStrip();
    const std::vector<uint16_t> idle = strip();
    for (int32_t x : {3, 200, 440})
        for (int32_t y : {0, 15, 29})
            EXPECT_EQ(idle[static_cast<size_t>(y * 448 + x)], Pixel(ButtonStrip[1], x, y)) << x << "," << y;
    EXPECT_EQ(CurrentPortal, BackScreen);
    // The money's digits sit right-aligned in the ten places from x 208.
    const auto differs = [&](const std::vector<uint16_t>& other, int32_t x0, int32_t x1) {
        // Only rows 13 to 21 are compared, the band that holds the digits.
        for (int32_t y = 13; y < 22; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (other[static_cast<size_t>(y * 448 + x)] != idle[static_cast<size_t>(y * 448 + x)])
                    return true;
        return false;
    };
    Game.Resources[0] = 1239;
    Desktop_DrawStrip();
    // 1234 to 1239 changes the last digit alone, which stands in the tenth 8-pixel place, x 280 to
    // 287. The nine places before it must be unchanged.
    EXPECT_TRUE(differs(strip(), 208 + 72, 208 + 80));
    EXPECT_FALSE(differs(strip(), 208, 208 + 72));
    // Repair mode presses the first button.
    Game.Resources[0] = 1234;
    MissionModes.RepairMode = 1;
    Desktop_DrawStrip();
    EXPECT_NE(strip(), idle);
    MissionModes.RepairMode = 0;
    Desktop_DrawStrip();
    // The strip must be fully repainted on each draw, so leaving repair mode leaves no trace of
    // the pressed button.
    EXPECT_EQ(strip(), idle);
}

}  // namespace

#include <cstring>

#include "game/object/objtype.h"

namespace {

// A spy's window is a radar scope whose sweep runs down four pixels a frame and starts
// again at the top; the scope goes when the spy does.
TEST_F(Desktop, SpyWindowSweepsItsRadarUntilTheSpyIsGone)
{
    Build(1);
    TypeTable = {};
    std::strcpy(TypeTable[0].name, "HumanSpy");
    TypeCount = 1;
    ObjectTable = {};
    Object_ClearKeys();
    ObjectTable[0].Key = 3;
    ObjectTable[0].Status = 1;
    ObjectTable[0].X = 500 << 16;
    ObjectTable[0].Z = 500 << 16;
    ObjectCount = 1;
    // Key 3 leads to object 0, and the line below marks it as an object key, so the unit can be
    // found again through its key.
    KeyMap[3] = 0;
    KeyKind[3] = KEY_OBJECT;
    Panel_AssignUnit(0);
    ASSERT_EQ(InfoPanel[0].radarMode, 1);
    std::vector<int32_t> sweep;
    // The first update gives 84, and twenty more steps of 4 reach 164, the lowest position. The
    // update after that starts again at 44.
    for (int32_t i = 0; i < 25; ++i) {
        Panel_Update();
        sweep.push_back(InfoPanel[0].sweep);
    }
    EXPECT_EQ(sweep.front(), 84);
    EXPECT_EQ(sweep[20], 164);
    EXPECT_EQ(sweep[21], 44);
    // Status 0 takes the spy out of the game while its table entry stays. A single update has to
    // notice this, stop the radar and close the window.
    ObjectTable[0].Status = 0;
    Panel_Update();
    EXPECT_EQ(InfoPanel[0].radarMode, 0);
    EXPECT_EQ(InfoPanel[0].open, 0);
    // The counts are global; at 0, later tests do not find the spy or its type.
    ObjectCount = 0;
    TypeCount = 0;
}

}  // namespace
