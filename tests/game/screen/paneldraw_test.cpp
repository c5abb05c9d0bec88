// What the information panel draws for each event kind and state, on the pictures of
// the generated data set: the side statistics, the building read-out, the manual
// window, the network players and the properties over an information flic.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/error/error.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/shared/netplayers.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "tests/game/main/desktoptest.h"
#include "tests/support/testsupport.h"

namespace {

// Panel 2 with the pictures, fonts and tables of the generated set, on the human desktop.
class PanelDrawing : public desktoptest::DesktopFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        DesktopFixture::SetUp();
        Build(1);
        // These counters feed the side statistics; left over from another test they would change
        // the bars and hit rates.
        Game.HitSuccess = Game.HitFail = Game.PlayerAssetCount = Game.PlayerHealth = {};
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        TypeTable = {};
        TypeCount = 0;
        BuildingCount = 0;
        NetPlayers = {};
        PanelEvent = {};
    }
    void TearDown() override
    {
        PanelEvent = {};
        ObjectCount = 0;
        TypeCount = 0;
        BuildingCount = 0;
        Object_ClearKeys();
        NetPlayers = {};
        // OwnBuilding and the information flic test fill the cost table, so it is emptied here for
        // the tests that follow.
        CostTable = {};
        CostLastIndex = -1;
        Game.HitSuccess = Game.HitFail = Game.PlayerAssetCount = Game.PlayerHealth = {};
        DesktopFixture::TearDown();
        for (InfoPanelRecord& p : InfoPanel)
            p = InfoPanelRecord{};
    }
};

// Panel 2's pixel in its own drawing coordinates.
uint16_t PanelPixel(int32_t x, int32_t y) { return desktoptest::Pixel(InfoPanel[kEventPanel].portal, x, y); }

// Pixels of the colour (or, with colour -1, pixels not black) in a box of panel 2.
int32_t CountPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour)
{
    // The right and bottom edges are exclusive. Any negative colour selects the count of pixels
    // that are not black.
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint16_t c = PanelPixel(x, y);
            n += colour < 0 ? c != 0 : c == colour;
        }
    return n;
}

// Draws panel 2 for a number of mission frames.
void PanelFrames(int32_t frames)
{
    for (int32_t i = 0; i < frames; ++i) {
        // The count moves before the draw, as the panel times its growth and redraws by it. With 0
        // frames nothing is drawn here at all.
        ++Game.FrameCount;
        Panel_DrawStatus();
    }
}

// Makes a single live unit in row 0 and returns its key, 5, so the call can stand directly as the
// argument of an event. Fuel is out of 100 and so reads as a percentage; manualWindow 0 gives the
// type no manual window.
int32_t OwnUnit(const char* type, int32_t fuel, int32_t manualWindow)
{
    std::snprintf(TypeTable[0].name, sizeof TypeTable[0].name, "%s", type);
    TypeTable[0].MANUAL_WINDOW = manualWindow;
    TypeTable[0].MAX_FUEL = 100;
    TypeCount = 1;
    Object& o = ObjectTable[0];
    o = Object{};
    o.Key = 5;
    o.Status = 1;
    o.X = 300 << 16;
    o.Z = 300 << 16;
    o.Fuel = fuel;
    o.Ammo = 7;
    o.Health = 100;
    ObjectCount = 1;
    KeyMap[5] = 0;
    KeyKind[5] = KEY_OBJECT;
    return 5;
}

// Makes a single factory in row 0 and returns its key, 6. Despite the name the owner is whatever
// player is passed, which lets the same helper build another player's factory.
int32_t OwnBuilding(int32_t player, int32_t health)
{
    Building& b = BuildingTable[0];
    b = Building{};
    b.Key = 6;
    b.Type = 7;
    b.PNO = player;
    b.X = 320;
    b.Z = 320;
    b.Health = health;
    b.EFF = 100;
    BuildingCount = 1;
    KeyMap[6] = 0;
    KeyKind[6] = KEY_BUILDING;
    CostTable = {};
    CostLastIndex = 0;
    // The cost row and building type 7 must carry the same name, since the price and sell value
    // are found through it.
    std::strcpy(CostTable[0].Name, "Factory");
    CostTable[0].Price = 800;
    CostTable[0].SellValue = 400;
    std::strcpy(BuildingTypeTable[7].Name, "Factory");
    return 6;
}

// The statistics bars are 126 pixels wide, so the middle lies 63 to the right of the left edge, at
// 145.
constexpr int32_t kStatsLeft = 82, kStatsMiddle = 82 + 63;
const uint16_t kBlue = desktoptest::Rgb(70, 110, 255), kRed = desktoptest::Rgb(230, 60, 60);

// One row of the drawing table: show sets the state and posts the event, the frames are drawn,
// then check reads the pixels. With 0 frames the check sees what posting the event drew by itself.
struct DrawCase {
    const char* name;
    std::function<void()> show;   // the state and the event
    int32_t frames;
    std::function<void()> check;  // what panel 2 shows then
};

class EventDrawing : public PanelDrawing, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EventDrawing, ShowsWhatTheKindAndItsStateCallFor)
{
    const DrawCase& c = GetParam();
    c.show();
    PanelFrames(c.frames);
    c.check();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventDrawing,
    ::testing::Values(
        DrawCase{"StatisticsBarsGrowAPixelAFrame",
                 [] {
                     Game.PlayerAssetCount[0] = 3;
                     Game.PlayerAssetCount[1] = 1;
                     Panel_PostEvent(PANEL_EVENT_STATISTICS, 0);
                 },
                 10,
                 [] {
                     // After 10 frames a bar is 10 pixels long, offsets 0 to 9. Both sides have
                     // the same length although their shares are 3 and 1, because neither has
                     // reached its end yet.
                     EXPECT_EQ(PanelPixel(kStatsLeft + 9, 80), kBlue);
                     EXPECT_NE(PanelPixel(kStatsLeft + 10, 80), kBlue);
                     EXPECT_EQ(PanelPixel(kStatsLeft + 9, 88), kRed);
                 }},
        DrawCase{"StatisticsSharesSplitTheWidth",
                 [] {
                     Game.PlayerAssetCount[0] = 3;
                     Game.PlayerAssetCount[1] = 1;
                     Panel_PostEvent(PANEL_EVENT_STATISTICS, 0);
                 },
                 200,
                 [] {
                     // 200 frames are more than the 126 pixels a bar can grow, so the lengths are
                     // final. 126 * 3 / 4 = 94.5 is cut to 94 pixels, the last at offset 93.
                     EXPECT_EQ(PanelPixel(kStatsLeft + 93, 80), kBlue);   // 3 / 4 of 126
                     EXPECT_NE(PanelPixel(kStatsLeft + 94, 80), kBlue);
                     // 126 / 4 = 31.5 is cut to 31 pixels, the last at offset 30.
                     EXPECT_EQ(PanelPixel(kStatsLeft + 30, 88), kRed);    // 1 / 4
                     EXPECT_NE(PanelPixel(kStatsLeft + 31, 88), kRed);
                 }},
        DrawCase{"StatisticsHealthGrowsFromTheMiddle",
                 [] {
                     Game.PlayerHealth[0] = 100;
                     Game.PlayerHealth[1] = 50;
                     Panel_PostEvent(PANEL_EVENT_STATISTICS, 0);
                 },
                 200,
                 [] {
                     // The bar reaches equally far to both sides: 29 pixels left of the middle,
                     // and 29 to the right counting the middle column itself, which ends at +28.
                     // Health 50 reaches 14 pixels to the left.
                     EXPECT_EQ(PanelPixel(kStatsMiddle - 29, 110), kBlue);
                     EXPECT_EQ(PanelPixel(kStatsMiddle + 28, 110), kBlue);
                     EXPECT_NE(PanelPixel(kStatsMiddle - 30, 110), kBlue);
                     EXPECT_EQ(PanelPixel(kStatsMiddle - 14, 118), kRed);
                     EXPECT_NE(PanelPixel(kStatsMiddle - 15, 118), kRed);
                 }},
        DrawCase{"StatisticsWithNothingStandingDrawNoBars",
                 [] { Panel_PostEvent(PANEL_EVENT_STATISTICS, 0); }, 200,
                 [] {
                     // The box takes in both bar rows, 80 and 88. With no assets on either side
                     // there is no total to share, and no bar may appear.
                     EXPECT_EQ(CountPixels(kStatsLeft, 78, kStatsLeft + 126, 94, kBlue), 0);
                     EXPECT_EQ(CountPixels(kStatsLeft, 78, kStatsLeft + 126, 94, kRed), 0);
                     // The hit rates of sides that never fired still print.
                     EXPECT_GT(CountPixels(80, 138, 110, 148, -1), 0);
                 }},
        DrawCase{"FiguresShowTheBuildingsHealthBar",
                 [] { Panel_BuildingEvent(OwnBuilding(0, 50)); }, 1,
                 [] {
                     EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_FIGURES);
                     EXPECT_EQ(PanelPixel(120, 150), desktoptest::Rgb(24, 30, 40));   // the read-out's back
                     // At health 50 the bar is 30 pixels long, starting at x = 150: 179 is its
                     // last pixel and 180 shows the back again.
                     EXPECT_NE(PanelPixel(150 + 29, 126), desktoptest::Rgb(24, 30, 40));
                     EXPECT_EQ(PanelPixel(150 + 30, 126), desktoptest::Rgb(24, 30, 40));
                     EXPECT_GT(CountPixels(151, 72, 200, 80, -1), 0);   // the price
                 }},
        DrawCase{"FiguresOfAGoneBuildingEnd",
                 [] {
                     Panel_BuildingEvent(OwnBuilding(0, 50));
                     // The building goes after the event has been accepted, so it is the next
                     // drawn frame that has to notice and end the read-out.
                     BuildingTable[0].X = kBuildingRemoved;
                 },
                 1,
                 [] {
                     EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
                     EXPECT_EQ(InfoPanel[kEventPanel].open, 0);
                 }},
        DrawCase{"ManualWindowMarksLowFuel",
                 [] { Panel_PostEvent(PANEL_EVENT_MANUAL, OwnUnit("HumanTank", 20, 1)); }, 1,
                 [] {
                     EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_MANUAL);
                     // Fuel 20 of 100 brings up the warning colour somewhere in the window; the
                     // next case, with 60, must not show it.
                     EXPECT_GT(CountPixels(64, 64, 224, 164, desktoptest::Rgb(200, 40, 30)), 0);
                 }},
        DrawCase{"ManualWindowWithFuelHasNoMark",
                 [] { Panel_PostEvent(PANEL_EVENT_MANUAL, OwnUnit("HumanTank", 60, 1)); }, 1,
                 [] {
                     EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_MANUAL);
                     EXPECT_EQ(CountPixels(64, 64, 224, 164, desktoptest::Rgb(200, 40, 30)), 0);
                 }},
        DrawCase{"ManualWindowOfAnAircraftShowsItsAmmunition",
                 [] { Panel_PostEvent(PANEL_EVENT_MANUAL, OwnUnit("HumanHarrier", 60, 1)); }, 1,
                 [] { EXPECT_GT(CountPixels(174, 124, 218, 150, -1), 0); }},
        DrawCase{"ManualWindowOfAGoneUnitEnds",
                 [] {
                     Panel_PostEvent(PANEL_EVENT_MANUAL, OwnUnit("HumanTank", 60, 1));
                     // The unit dies after the event was posted, so the event has to end while
                     // drawing and not while posting.
                     ObjectTable[0].Status = OBJ_DEAD;
                 },
                 1, [] { EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE); }},
        DrawCase{"WithoutAManualWindowThePropertiesShow",
                 [] { Panel_PostEvent(PANEL_EVENT_MANUAL, OwnUnit("HumanTank", 60, 0)); }, 1,
                 [] {
                     // A type without a manual window turns the event into the ordinary unit
                     // display: no event stays, but unitDisplay is set.
                     EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
                     EXPECT_EQ(InfoPanel[kEventPanel].unitDisplay, 1);
                 }},
        DrawCase{"PlayersListThePresentSlots",
                 [] {
                     NetPlayers[0].present = 1;
                     std::strcpy(NetPlayers[0].name.data(), "Ann");
                     NetPlayers[3].present = 1;
                     std::strcpy(NetPlayers[3].name.data(), "Bob");
                     Panel_PostEvent(PANEL_EVENT_PLAYERS, 0);
                 },
                 0,
                 [] {
                     // Slots 0 and 3 are listed without a gap, in rows 12 pixels apart at y 66 and
                     // 78, so the third row at 90 stays empty.
                     EXPECT_GT(CountPixels(69, 66, 200, 76, -1), 0);
                     EXPECT_GT(CountPixels(69, 78, 200, 88, -1), 0);
                     EXPECT_EQ(CountPixels(69, 90, 200, 100, -1), 0);
                 }},
        DrawCase{"PlayersListIsRedrawnEveryTwentyFrames",
                 [] {
                     // Posting draws the list while no slot is present, so the player added
                     // afterwards can only appear through a later redraw.
                     Panel_PostEvent(PANEL_EVENT_PLAYERS, 0);
                     NetPlayers[1].present = 1;
                     std::strcpy(NetPlayers[1].name.data(), "Cy");
                     // Starting at 1, the 18 frames end at 19, one short of the redraw.
                     Game.FrameCount = 1;
                 },
                 18,
                 [] {
                     EXPECT_EQ(CountPixels(69, 66, 200, 76, -1), 0);
                     PanelFrames(1);   // frame 20
                     EXPECT_GT(CountPixels(69, 66, 200, 76, -1), 0);
                 }}),
    test::CaseName());

// An information flic shows the properties of its entry; an entry the properties file
// lacks clears the panel.
TEST_F(PanelDrawing, InformationFlicShowsPropertiesOnlyForListedEntries)
{
    CostTable = {};
    // Both entries have a cost row; what sets them apart is that the properties file lists only
    // the trooper.
    CostLastIndex = 1;
    std::strcpy(CostTable[0].Name, "HumanTrooper");
    std::strcpy(CostTable[1].Name, "Unlisted");
    test::ErrorCapture errors;
    ErrorState.watchPortal = 0;   // warnings go to the capture, not a box
    for (const char* entry : {"HumanTrooper", "Unlisted"}) {
        Panel_OpenInfoFlic("troops.flc", entry);
        // The flic opens for the unlisted entry as well; it is the first drawn frame that looks up
        // the properties and closes it again.
        ASSERT_GE(InfoPanel[kEventPanel].flic, 0) << entry;
        PanelFrames(1);
        const bool listed = std::strcmp(entry, "HumanTrooper") == 0;
        EXPECT_EQ(InfoPanel[kEventPanel].flic >= 0, listed) << entry;
        EXPECT_EQ(InfoPanel[kEventPanel].infoFlic, listed ? 1 : 0) << entry;
        if (listed) {   // the trooper's health bar, 60 of 100, over the flic
            EXPECT_NE(PanelPixel(94 + 30, 84 + 20 + 4), 0);
        }
    }
    EXPECT_TRUE(errors.Contains("Object not in Properties file"));
}

// The read-out is posted for the local player's buildings only, from the information
// click and from the map alike, and it stays until something replaces it.
TEST_F(PanelDrawing, BuildingReadOutIsPostedForOwnBuildingsOnly)
{
    const struct {
        const char* name;
        // Both ways of posting share this signature, so each case can name the one it tests.
        int32_t (*post)(int32_t);
        int32_t owner, key;
        int32_t result, shown;
    } cases[] = {
        {"Own", Panel_BuildingEvent, 0, 6, 0, PANEL_EVENT_FIGURES},
        {"OwnFromTheMap", Panel_BuildingEvent2, 0, 6, 0, PANEL_EVENT_FIGURES},
        {"AnotherPlayers", Panel_BuildingEvent, 1, 6, 0, PANEL_EVENT_NONE},
        {"AnotherPlayersFromTheMap", Panel_BuildingEvent2, 1, 6, 0, PANEL_EVENT_NONE},
        {"FreeKey", Panel_BuildingEvent2, 0, 40, -1, PANEL_EVENT_NONE},
    };
    for (const auto& c : cases) {
        // Without this the read-out of the previous case would still stand and hide a post that
        // did nothing.
        Panel_ClearEvent();
        OwnBuilding(c.owner, 80);
        EXPECT_EQ(c.post(c.key), c.result) << c.name;
        EXPECT_EQ(PanelEvent.kind, c.shown) << c.name;
        // 300 frames would bring out any time limit on the read-out; its kind has to be the same
        // before and after.
        PanelFrames(300);
        EXPECT_EQ(PanelEvent.kind, c.shown) << c.name;
        // The read-out puts the panel in display mode 2, and without one the mode is 0.
        EXPECT_EQ(InfoPanel[kEventPanel].displayMode, c.shown == PANEL_EVENT_FIGURES ? 2 : 0) << c.name;
    }
}

}  // namespace
