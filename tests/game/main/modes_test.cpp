// The desktop's modes and questions: repair, sell and information clicks, each left by
// the right button; the sell, quit-mission and quit-game questions answered by yes, no
// and Esc; the question's keys in every language; the target modes' ends; the pointer.
#include "game/main/modes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/costload.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/panelsteps.h"
#include "game/main/range.h"
#include "game/main/view.h"
#include "game/object/select.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"

namespace {

using namespace objecttest;

// These index KeyState directly, so the table needs room for at least 206 entries. A key added
// here that a test may leave held also belongs in the TearDown list.
constexpr int32_t kModeEsc = 1, kModeY = 21, kModeJ = 36, kModeN = 49, kModeEnter = 28, kModeLeft = 203, kModeRight = 205;

// Writes the key table itself, so a key stays down over any number of calls until it is set back
// to 0.
void ModeKey(int32_t scan, bool down) { KeyState[static_cast<size_t>(scan)] = down ? 1 : 0; }

// Shared ground for the tests below: player 0 owns one Barracks at 320, 320, has 1000 in money and
// points at that building. The state lives in globals, so whatever a test changes must be put back
// by SetUp or TearDown.
class ModesTest : public ObjectFixture {
protected:
    // The type names and cost rows go in before Building_Create, which is asked for its building
    // by name. Mission_ResetState runs before the single fields are set, so that it cannot undo
    // them.
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Mission_ResetState();
        // Panels of an earlier test's mission are not this test's: a refusal shown in
        // panel 2 is seen by its state.
        InfoPanel.fill(InfoPanelRecord{});
        // Tests read the kind and argument of this event, and a refusal left by an earlier test
        // would pass for a new one.
        PanelEvent = {};
        Panel_InitEventPriorities();
        DesktopSide = 1;
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        Game.GameMode = 0;
        Game.EditMode = 0;
        Game.Language = 0;
        Game.MissionResult = 0;
        Game.Resources[0] = 1000;
        LeaveRequest = 0;
        ResultCounter = 0;
        MouseButtons = 0;
        DefineType(1, {"##", "##"});
        DefineType(4, {"##", "##"});
        std::snprintf(BuildingTypeTable[1].Name, sizeof BuildingTypeTable[1].Name, "Barracks");
        std::snprintf(BuildingTypeTable[4].Name, sizeof BuildingTypeTable[4].Name, "HPower");
        BuildingTypeTable[1].Race = BuildingTypeTable[4].Race = 1;
        // One more than the highest index defined, 4; the extension test raises it to 25 for its
        // type 24.
        BuildingTypeCount = 5;
        CostLastIndex = -1;
        Entry("Barracks", 400, 300);
        Entry("HPower", 800, 600);
        barracks_ = Building_Create("Barracks", 0, 320, 0, 320);
        // A fatal failure in SetUp keeps the test body from running, so B() is not used with the
        // row -1, which would turn into a huge index.
        ASSERT_NE(barracks_, -1);
        Point(320, 320);
    }
    // Lets go of the keys that tests such as ModeDialogKeys leave held. TargetModes is cleared
    // here and not in SetUp, so a target mode set by a test ends with it. The base class cleans up
    // last.
    void TearDown() override
    {
        for (int32_t k : {kModeEsc, kModeY, kModeJ, kModeN, kModeEnter, kModeLeft, kModeRight})
            ModeKey(k, false);
        MouseButtons = 0;
        Mission_ResetState();
        TargetModes = TargetModesRecord{};
        ObjectFixture::TearDown();
    }
    // Price is what a repair step is reckoned from and SellValue what a sale is reckoned from: for
    // the Barracks 5 percent of 400 is 20, and half of 300 is 150.
    static void Entry(const char* name, int32_t price, int32_t sell)
    {
        CostEntry& e = test::AddCostRow(name, "BUILD");
        e.Price = price;
        e.SellValue = sell;
    }
    // Sets the world point directly while the view position stays at 100, 100, so the two need not
    // match any projection.
    static void Point(int32_t x, int32_t z)
    {
        ViewState.pointerX = x;
        ViewState.pointerZ = z;
        ViewState.pointerViewX = ViewState.pointerViewY = 100;
    }
    // One frame's press of a key: the dialogs, then the key let go.
    static void Answer(int32_t scan)
    {
        // The key has to be down while Desktop_Dialogs runs. That call merely records the answer;
        // the caller must run Desktop_SellMode or Desktop_Dialogs once more before anything comes
        // of it.
        ModeKey(scan, true);
        Desktop_Dialogs();
        ModeKey(scan, false);
    }
    // Looks the row up afresh on each call; valid once SetUp has created the building.
    Building& B() { return BuildingTable[static_cast<size_t>(barracks_)]; }
    int32_t barracks_ = -1;
};

// ---- repair

struct ModeRepairCase {
    const char* name;
    // Starting values. The owner is compared with player 0, and state is the raw building state: 0
    // is an ordinary standing building, 4 the collapsing one.
    int32_t health, money, owner, state;
    int32_t wantHealth, wantMoney;
    int32_t refusal;   // shown in the information panel, -1 none
};

class ModeRepairClick : public ModesTest, public ::testing::WithParamInterface<ModeRepairCase> {};

// A step adds 5 health for 5 percent of the price. With a price of 400, health 50 becomes 55 and
// 1000 becomes 980. From 97 the health stops at 100, yet the full 20 is still paid.
TEST_P(ModeRepairClick, PaysFivePercentForOneStep)
{
    const ModeRepairCase& c = GetParam();
    B().Health = static_cast<int16_t>(c.health);
    B().PNO = static_cast<uint8_t>(c.owner);
    B().State = c.state;
    Game.Resources[0] = c.money;
    MissionModes.RepairMode = 1;
    MouseButtons = 1;
    // The left button is already down here, so unchanged health shows that the argument, not a
    // missing click, holds the repair back. A payment taken here would show later as money 20
    // short.
    Desktop_RepairMode(1);   // the no-click call shows the price only
    EXPECT_EQ(B().Health, c.health);
    Desktop_RepairMode(0);
    EXPECT_EQ(B().Health, c.wantHealth);
    EXPECT_EQ(Game.Resources[0], c.wantMoney);
    EXPECT_EQ(MissionModes.RepairMode, 1);   // the mode stays for the next click
    // Paid or refused, the click is used up: a held button acts once. A refusal is
    // shown in words as well as heard.
    EXPECT_EQ(DesktopModes.MouseLeftPressed, 1);
    // The argument counts as a refusal code only when the event is of the refused kind; a paid
    // repair yields -1 because SetUp emptied the event.
    EXPECT_EQ(PanelEvent.kind == PANEL_EVENT_REFUSED ? PanelEvent.argument : -1, c.refusal);
}

// MoneyShort has 19, one less than the 20 a step costs, which pins the limit. A whole building is
// refused outright rather than charged for a step that adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeRepairClick,
    ::testing::Values(ModeRepairCase{"DamagedTo100", 97, 1000, 0, 0, 100, 980, -1},
                      ModeRepairCase{"OneStep", 50, 1000, 0, 0, 55, 980, -1},
                      ModeRepairCase{"WholeBuildingCostsNothing", 100, 1000, 0, 0, 100, 1000, REFUSED_REPAIR},
                      ModeRepairCase{"MoneyShort", 50, 19, 0, 0, 50, 19, REFUSED_MONEY},
                      ModeRepairCase{"EnemyBuilding", 50, 1000, 1, 0, 50, 1000, REFUSED_REPAIR},
                      ModeRepairCase{"Collapsing", 50, 1000, 0, 4, 50, 1000, REFUSED_REPAIR}),
    test::CaseName());

// ---- every mode ends by the right button

struct ModeEndingCase {
    const char* name;
    // A member pointer lets one test body set and read whichever mode the row names.
    int32_t MissionModesRecord::*mode;
    // Repair and sell take an argument and information does not; lambdas without captures wrap all
    // three into one plain function type.
    void (*run)();
};

class ModeRightButtonEnds : public ModesTest, public ::testing::WithParamInterface<ModeEndingCase> {};

// A left click on empty ground must leave the mode on, and the right button then ends it. Without
// the first half, a mode that ended on any click would pass too.
TEST_P(ModeRightButtonEnds, TheMode)
{
    const ModeEndingCase& c = GetParam();
    MissionModes.*c.mode = 1;
    MouseButtons = 1;
    Point(5000, 5000);   // nothing under the pointer
    c.run();
    EXPECT_EQ(MissionModes.*c.mode, 1);
    // The value 4 is the right button, as 1 is the left. The latch checked below marks the press
    // as used, so that holding the button does not act again.
    MouseButtons = 4;
    c.run();
    EXPECT_EQ(MissionModes.*c.mode, 0);
    EXPECT_EQ(DesktopModes.MouseRightPressed, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeRightButtonEnds,
                         ::testing::Values(ModeEndingCase{"Repair", &MissionModesRecord::RepairMode, [] { Desktop_RepairMode(0); }},
                                           ModeEndingCase{"Sell", &MissionModesRecord::SellMode, [] { Desktop_SellMode(0); }},
                                           ModeEndingCase{"Information", &MissionModesRecord::InformationMode,
                                                       [] { Desktop_InformationClick(); }}),
                         test::CaseName());

// ---- sell

TEST_F(ModesTest, SellingAsksAndAYesPaysTheHealthsShare)
{
    // Half health halves the payment: 300 * 50 / 100 = 150.
    B().Health = 50;
    MissionModes.SellMode = 1;
    MouseButtons = 1;
    // The first call with the button down opens the question and pays nothing. The sale happens in
    // the later call, once DialogAnswer holds 2 for yes.
    Desktop_SellMode(0);
    ASSERT_EQ(MissionModes.SellDialog, 1);
    EXPECT_EQ(MissionModes.DialogHighlight, 1);   // no is offered first
    EXPECT_EQ(Game.Resources[0], 1000);
    MouseButtons = 0;
    Answer(kModeY);
    EXPECT_EQ(MissionModes.DialogAnswer, 2);
    Desktop_SellMode(0);
    EXPECT_EQ(Game.Resources[0], 1000 + 150);
    // A sold building keeps its row and goes into demolition, so later code must test the state
    // and not just whether the row exists.
    EXPECT_EQ(B().State, static_cast<int32_t>(BuildingState::Demolition));
    EXPECT_EQ(MissionModes.SellMode, 0);
    EXPECT_EQ(MissionModes.SellDialog, 0);
}

struct ModeSellLeaveCase {
    const char* name;
    int32_t key;
    // When set, the row takes the Esc path and its key value is not used.
    bool esc;
};

class ModeSellLeft : public ModesTest, public ::testing::WithParamInterface<ModeSellLeaveCase> {};

// The two ways out differ. Desktop_EscKey closes the question by itself, while N records an answer
// that the next Desktop_SellMode call acts on. Either way money and building stay as they were.
TEST_P(ModeSellLeft, WithoutASale)
{
    const ModeSellLeaveCase& c = GetParam();
    MissionModes.SellMode = 1;
    MouseButtons = 1;
    Desktop_SellMode(0);
    ASSERT_EQ(MissionModes.SellDialog, 1);
    MouseButtons = 0;
    if (c.esc) {
        ModeKey(kModeEsc, true);
        Desktop_EscKey();
        ModeKey(kModeEsc, false);
    } else {
        Answer(c.key);
        Desktop_SellMode(0);
    }
    EXPECT_EQ(MissionModes.SellDialog, 0);
    EXPECT_EQ(MissionModes.SellMode, 0);
    EXPECT_EQ(MissionModes.QuitMode, 0);   // Esc closed the sell question only
    EXPECT_EQ(Game.Resources[0], 1000);
    EXPECT_EQ(B().State, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeSellLeft,
                         ::testing::Values(ModeSellLeaveCase{"No", kModeN, false}, ModeSellLeaveCase{"Esc", 0, true}),
                         test::CaseName());

// The plant has a sell value of 600 in the cost table, so the refusal does not come from a missing
// price. No question may open, and the panel event names the reason.
TEST_F(ModesTest, ACampaignPowerPlantIsNotSold)
{
    const int32_t plant = Building_Create("HPower", 0, 640, 0, 640);
    ASSERT_NE(plant, -1);
    Game.GameMode = 1;
    Point(640, 640);
    MissionModes.SellMode = 1;
    MouseButtons = 1;
    Desktop_SellMode(0);
    EXPECT_EQ(MissionModes.SellDialog, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_REFUSED);
    EXPECT_EQ(PanelEvent.argument, REFUSED_SELL);
    Game.GameMode = 0;
}

// A plant and its extensions form a chain through CHILD, with ExtensionStage counting them.
// Selling an extension takes that one alone and lowers the count by one; selling the plant takes
// the extension with it.
TEST_F(ModesTest, SellingAnExtensionPaysItsOwnValueAndLowersThePlant)
{
    DefineType(24, {"##", "##"});
    std::snprintf(BuildingTypeTable[24].Name, sizeof BuildingTypeTable[24].Name, "HPower2");
    BuildingTypeTable[24].Race = 1;
    BuildingTypeCount = 25;
    Entry("HPower2", 200, 100);
    const int32_t plant = Building_Create("HPower", 0, 640, 0, 640);
    ASSERT_NE(plant, -1);
    // A sale by the player's path; what it paid.
    const auto sell = [&](int32_t row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // Taken before the click, so the returned difference is this sale's payment, whatever
        // earlier sales brought in.
        const int32_t before = Game.Resources[0];
        Point(b.X, b.Z);
        MissionModes.SellMode = 1;
        MouseButtons = 1;
        // An earlier sale may have left the press marked as used; clearing the latch makes this a
        // fresh click.
        DesktopModes.MouseLeftPressed = 0;
        Desktop_SellMode(0);
        // The lambda returns a value, and the fatal ASSERT macros work only in functions returning
        // void, hence the milder check.
        EXPECT_EQ(MissionModes.SellDialog, 1);
        MouseButtons = 0;
        Answer(kModeY);
        Desktop_SellMode(0);
        return Game.Resources[0] - before;
    };
    const auto standing = [](int32_t row) {
        return BuildingTable[static_cast<size_t>(row)].State != static_cast<int32_t>(BuildingState::Demolition);
    };
    // This reference is held across later Building_Create calls, so it relies on the table not
    // moving its rows.
    Building& p = BuildingTable[static_cast<size_t>(plant)];
    // Finished and linked as the expansion links them: plant -> first -> second -> plant.
    int32_t spot = 0;
    const auto extend = [&] {
        // The spot counter goes up and is not reset, giving X values 960, 1088, 1216 and 1344, so
        // a new extension does not land on one still being demolished.
        const int32_t row = Building_Create("HPower2", 0, 960 + 128 * spot++, 0, 960);
        Building& e = BuildingTable[static_cast<size_t>(row)];
        // State 0 makes the extension finished at once, without running its construction.
        e.State = 0;
        // The first extension hangs on the plant. The second is hung on the first and points back
        // to the plant. Links are keys, not rows, hence the lookup. A third would overwrite the
        // first one's link, so this helper serves two at most.
        if (p.ExtensionStage == 0) {
            p.CHILD = e.Key;
        } else {
            Building_Row(Object_FromKey(p.CHILD))->CHILD = e.Key;
            e.CHILD = p.Key;
        }
        ++p.ExtensionStage;
        return row;
    };

    // One extension: a sale pays the extension's 100, not the plant's 600 + 100.
    const int32_t first = extend();
    EXPECT_EQ(sell(first), 100);
    EXPECT_FALSE(standing(first));
    EXPECT_TRUE(standing(plant));
    // Back at 0, the next extend() takes the first branch again and links straight to the plant.
    EXPECT_EQ(p.ExtensionStage, 0);

    // Two extensions: selling the second keeps the plant and the first; selling the
    // first then takes nothing more.
    const int32_t again = extend();
    const int32_t second = extend();
    ASSERT_EQ(p.ExtensionStage, 2);
    EXPECT_EQ(sell(second), 100);
    EXPECT_TRUE(standing(again));
    EXPECT_EQ(p.ExtensionStage, 1);
    EXPECT_EQ(sell(again), 100);
    EXPECT_TRUE(standing(plant));
    EXPECT_EQ(p.ExtensionStage, 0);

    // The plant's sale takes its extension and pays for both.
    const int32_t last = extend();
    // One click on the plant pays both sell values, and the extension goes into demolition without
    // a click of its own.
    EXPECT_EQ(sell(plant), 600 + 100);
    EXPECT_FALSE(standing(last));
}

// ---- the quit questions

struct ModeQuitCase {
    const char* name;
    int32_t MissionModesRecord::*dialog;
    int32_t key;
    // 3 is a mission left, 4 the game left and 0 play going on.
    int32_t result;   // MissionResult afterwards
    int32_t open;     // the question still up
};

class ModeQuitQuestion : public ModesTest, public ::testing::WithParamInterface<ModeQuitCase> {};

// The quit-mission question is opened through Desktop_EscKey, the quit-game question by setting
// its flag. Esc as an answer works within one call, while Y and N need a second Desktop_Dialogs
// call.
TEST_P(ModeQuitQuestion, AnsweredByKey)
{
    const ModeQuitCase& c = GetParam();
    if (c.dialog == &MissionModesRecord::QuitMissionDialog) {
        ModeKey(kModeEsc, true);
        Desktop_EscKey();   // Esc opens the quit-mission question
        ModeKey(kModeEsc, false);
        // The latch keeps a held Esc from acting twice. It is cleared by hand so that the second
        // Esc of the MissionEsc row counts as a new press.
        MissionLatches.key[kModeEsc] = 0;
        EXPECT_EQ(MissionModes.QuitMode, 1);
    } else {
        MissionModes.*c.dialog = 1;
    }
    ASSERT_EQ(MissionModes.*c.dialog, 1);
    if (c.key == kModeEsc) {
        ModeKey(kModeEsc, true);
        Desktop_EscKey();
        ModeKey(kModeEsc, false);
    } else {
        Answer(c.key);
        Desktop_Dialogs();   // the answer is acted on by the next frame's dialogs
    }
    EXPECT_EQ(MissionModes.*c.dialog, c.open);
    EXPECT_EQ(Game.MissionResult, c.result);
    // A yes sets the result and the request to leave together, and leaves the question up. A no or
    // Esc must set neither.
    EXPECT_EQ(LeaveRequest, c.result != 0 ? 1 : 0);
    if (c.result == 0) {
        EXPECT_EQ(MissionModes.QuitMode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ModeQuitQuestion,
                         ::testing::Values(ModeQuitCase{"MissionYes", &MissionModesRecord::QuitMissionDialog, kModeY, 3, 1},
                                           ModeQuitCase{"MissionNo", &MissionModesRecord::QuitMissionDialog, kModeN, 0, 0},
                                           ModeQuitCase{"MissionEsc", &MissionModesRecord::QuitMissionDialog, kModeEsc, 0, 0},
                                           ModeQuitCase{"GameYes", &MissionModesRecord::QuitGameDialog, kModeY, 4, 1},
                                           ModeQuitCase{"GameNo", &MissionModesRecord::QuitGameDialog, kModeN, 0, 0},
                                           ModeQuitCase{"GameEsc", &MissionModesRecord::QuitGameDialog, kModeEsc, 0, 0}),
                         test::CaseName());

// A campaign mission's quit question says, in each language, that leaving counts as a
// lost mission, on one line the view holds; a single or network mission's says nothing.
TEST_F(ModesTest, TheQuitQuestionOfACampaignMissionSaysLeavingLosesIt)
{
    // A set drops duplicates, so a language that reused another's text would leave fewer than five
    // entries.
    std::set<std::string> notes;
    for (uint8_t language = 0; language < 5; ++language) {
        Game.Language = language;
        for (const auto& [mode, network, said] : {std::tuple{1, 0, true}, std::tuple{0, 0, false}, std::tuple{0, 1, false}}) {
            Game.GameMode = static_cast<uint8_t>(mode);
            Game.NetworkOn = network;
            const std::string note = Desktop_QuitMissionNote();
            EXPECT_EQ(!note.empty(), said) << int(language) << " mode " << mode << " network " << network;
            // With 8 for each character and 4 more, 55 characters give 444 and fit, while 56 give
            // 452 and do not. The size counts bytes.
            EXPECT_LE(8 * static_cast<int32_t>(note.size()) + 4, 448) << note;
            if (said)
                notes.insert(note);
        }
    }
    EXPECT_EQ(notes.size(), 5u) << "a line of its own in each language";
}

// Esc is held through both calls, so the one ignored during the result display must not use the
// press up; the second call, with DebugListLoaded set, still has to open the question.
TEST_F(ModesTest, EscDuringTheResultDisplayDoesNothing)
{
    ResultCounter = 5;
    ModeKey(kModeEsc, true);
    Desktop_EscKey();
    EXPECT_EQ(MissionModes.QuitMode, 0);
    MissionModes.DebugListLoaded = 1;   // unless a level list was reloaded
    Desktop_EscKey();
    EXPECT_EQ(MissionModes.QuitMode, 1);
}

// ---- the question's keys

struct ModeKeyCase {
    const char* name;
    int32_t language, key, highlight;
    // The answer is 0 while undecided, 1 for no and 2 for yes; the highlight uses the same 1 and
    // 2.
    int32_t answer, wantHighlight;
};

class ModeDialogKeys : public ModesTest, public ::testing::WithParamInterface<ModeKeyCase> {};

// Calls the dialog directly, so its return value is the answer. The key stays down at the end and
// TearDown lets it go.
TEST_P(ModeDialogKeys, Answer)
{
    const ModeKeyCase& c = GetParam();
    Game.Language = static_cast<uint8_t>(c.language);
    MissionModes.DialogHighlight = c.highlight;
    ModeKey(c.key, true);
    EXPECT_EQ(Desktop_YesNoDialog(0, "", "", c.highlight), c.answer);
    EXPECT_EQ(MissionModes.DialogHighlight, c.wantHighlight);
}

// A letter both answers and moves the highlight. The arrows move the highlight and answer 0, and
// Enter returns the highlighted choice. In German J stands for yes, and Y changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, ModeDialogKeys,
                         ::testing::Values(ModeKeyCase{"EnglishY", 0, kModeY, 1, 2, 2}, ModeKeyCase{"N", 0, kModeN, 2, 1, 1},
                                           ModeKeyCase{"GermanJ", 2, kModeJ, 1, 2, 2}, ModeKeyCase{"GermanYIsNoAnswer", 2, kModeY, 1, 0, 1},
                                           ModeKeyCase{"FrenchY", 1, kModeY, 1, 2, 2}, ModeKeyCase{"LeftLightsYes", 0, kModeLeft, 1, 0, 2},
                                           ModeKeyCase{"RightLightsNo", 0, kModeRight, 2, 0, 1},
                                           ModeKeyCase{"EnterTakesTheHighlight", 0, kModeEnter, 2, 2, 2}),
                         test::CaseName());

// ---- target modes and the pointer

TEST_F(ModesTest, ATargetModeOfUnitsThatCannotUseItEndsAtThePointer)
{
    // Pointer_Draw does more than draw: with no selected unit able to hunt, it clears both the
    // mode and the target selection and returns -1.
    TargetModes.Hunt = 1;
    MissionModes.SelectTargetMode = 4;
    EXPECT_EQ(Pointer_Draw(100, 100, 320, 320, 0), -1);   // no selected unit can hunt
    EXPECT_EQ(TargetModes.Hunt, 0);
    EXPECT_EQ(MissionModes.SelectTargetMode, 0);
}

// Desktop_EndOfFrameFlags handles both ends: the right button clears the target mode at once, and
// without it SelectTargetMode falls to 0 over the frames.
TEST_F(ModesTest, TheRightButtonEndsATargetModeAndTheCountdownRunsOut)
{
    TargetModes.Seek = 1;
    MissionModes.SelectTargetMode = 4;
    MouseButtons = 4;
    Desktop_EndOfFrameFlags();
    EXPECT_EQ(TargetModes.Seek, 0);
    EXPECT_EQ(MissionModes.SelectTargetMode, 0);
    EXPECT_EQ(DesktopModes.MouseRightPressed, 1);
    // After a placement the countdown alone ends the target pointer.
    MouseButtons = 0;
    MissionModes.SelectTargetMode = 4;
    // Four calls are enough to bring the starting value of 4 down to 0, with no button pressed.
    for (int32_t frame = 0; frame < 4; ++frame)
        Desktop_EndOfFrameFlags();
    EXPECT_EQ(MissionModes.SelectTargetMode, 0);
}

struct ModePointerCase {
    const char* name;
    void (*set)();
    int32_t kind;
};

class ModePointerKind : public ModesTest, public ::testing::WithParamInterface<ModePointerCase> {};

TEST_P(ModePointerKind, ForTheMode)
{
    MissionModes.StripY = 514;
    GetParam().set();
    // The world point is far from the Barracks, so the kind returned comes from the mode and not
    // from a building under the pointer.
    EXPECT_EQ(Pointer_Draw(100, 100, 5000, 5000, 0), GetParam().kind);
}

// Each row sets a single field on freshly reset modes, so the table says nothing about which mode
// wins when several are on.
INSTANTIATE_TEST_SUITE_P(
    Table, ModePointerKind,
    ::testing::Values(ModePointerCase{"Repair", [] { MissionModes.RepairMode = 1; }, 4},
                      ModePointerCase{"Sell", [] { MissionModes.SellMode = 1; }, 2},
                      ModePointerCase{"Information", [] { MissionModes.InformationMode = 1; }, 11},
                      ModePointerCase{"BlockedSpot", [] { MissionModes.PlacementBlocked = 1; }, 1},
                      ModePointerCase{"ModeQuitQuestion", [] { MissionModes.QuitMissionDialog = 1; }, 9},
                      ModePointerCase{"AfterPlacement", [] { MissionModes.SelectTargetMode = 3; }, 14},
                      ModePointerCase{"LeftWithSelection", [] { DesktopModes.ClickFlash = 1; }, 12}),
    test::CaseName());

// The satellite's beam takes the pointer's place at the sweep's zoom; out of the fire
// mode the end of the frame sets the beam's animation back to its start.
TEST_F(ModesTest, TheSatelliteBeamReplacesThePointerAtTheSweepsZoom)
{
    MissionModes.StripY = 514;
    MissionModes.LaserFireMode = 1;
    // At zoom 0 the fire mode still gives an ordinary pointer kind; at zoom 2 the beam stands in
    // for it and the result is -1.
    ViewState.frameZoom = 0;
    EXPECT_GE(Pointer_Draw(100, 100, 5000, 5000, 0), 0);
    ViewState.frameZoom = 2;
    EXPECT_EQ(Pointer_Draw(100, 100, 5000, 5000, 0), -1);
    MissionModes.SellMode = 1;   // a mode chosen before it still wins
    EXPECT_EQ(Pointer_Draw(100, 100, 5000, 5000, 0), 2);
    MissionModes.SellMode = 0;
    // Both values differ from the starting ones, frame 2 and rising 1, so the check after the mode
    // ends can tell a reset from fields left alone.
    PointerState.beamFrame = 4;
    PointerState.beamRising = 0;
    Desktop_LastFlags();
    EXPECT_EQ(PointerState.beamFrame, 4) << "the beam runs on while the mode is on";
    MissionModes.LaserFireMode = 0;
    Desktop_LastFlags();
    EXPECT_EQ(PointerState.beamFrame, 2);
    EXPECT_EQ(PointerState.beamRising, 1);
    // SetUp of this class does not set the zoom, so it is put back here for the tests that follow.
    ViewState.frameZoom = 0;
}

// The first call with the button down starts the flash at 1. Ten more calls with the button up
// bring it back to 0; a button still held could start it anew.
TEST_F(ModesTest, TheClickFlashLastsTenFrames)
{
    // Appends a row by hand and clears it, so nothing of an earlier object remains. The unit is
    // selected because the flash belongs to a click made with a selection.
    Object& o = ObjectTable[static_cast<size_t>(ObjectCount++)];
    o = Object{};
    o.Type = static_cast<uint8_t>(AddType("HumanTrooper"));
    o.PlayerNo = 0;
    o.Health = 100;
    o.Status = OBJ_INUSE | OBJ_SELECTED;
    MouseButtons = 1;
    Desktop_ClickFlash();
    EXPECT_EQ(DesktopModes.ClickFlash, 1);
    MouseButtons = 0;
    for (int32_t frame = 0; frame < 10; ++frame)
        Desktop_ClickFlash();
    EXPECT_EQ(DesktopModes.ClickFlash, 0);
}

}  // namespace

namespace {

// The alien zoom building counts by its state: a marked one works, one being built not.
TEST_F(ModesTest, TheAlienZoomBuildingCountsWhenComplete)
{
    Building& radar = B();
    // Turns the fixture's Barracks into the wanted type in place, so no type or cost row is needed
    // for it.
    radar.Type = 9;
    radar.Health = 100;
    radar.EFF = 100;
    radar.STATUS = 4;   // marked
    EXPECT_EQ(View_AlienZoomBuildingReady(0), 1);
    // Type, health and EFF stay as they were when the answer was 1, so the change to 0 comes from
    // the state and the mark alone.
    radar.State = static_cast<int32_t>(BuildingState::Construction);
    radar.STATUS = 0;
    EXPECT_EQ(View_AlienZoomBuildingReady(0), 0);
}

}  // namespace
