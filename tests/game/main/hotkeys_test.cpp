// The bound command keys and the two quick keys.

#include "game/main/hotkeys.h"

#include <functional>

#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/bind.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/misc/debuglog.h"
#include "game/object/select.h"
#include "game/screen/panel.h"
#include "game/shared/buildingquery.h"
#include "game/shared/viewstate.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

// Scan codes, used as indices into KeyState. H, D, R, G, A, S and the two pad keys also stand in
// the KeyBindings table that SetUp fills, so a change here needs the same change there; Shift,
// Alt, X, Space and right Ctrl are not bound.
constexpr int32_t kKeyH = 35, kKeyD = 32, kKeyR = 19, kKeyG = 34, kKeyA = 30, kKeyS = 31, kHotShift = 42;
constexpr int32_t kAlt = 56, kKeyX = 45, kPadPlus = 78, kPadMinus = 74, kSpace = 57, kRightCtrl = 157;

// Writes the key table directly. A key stays down over later calls until it is written up again,
// which the tests of held keys rely on.
void PressHotKey(int32_t scan, bool down) { KeyState[static_cast<size_t>(scan)] = down ? 1 : 0; }

// One selected trooper of player 0 in a single-player game on difficulty 1, with a known key
// table, so a test only has to press keys and look at the modes or the unit.
class Hotkeys : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        Game.Difficulty = 1;
        Game.CdVolume = 0;
        Mission_ResetState();
        // The position in the list is the action and the value is its scan code: BIND_HUNT picks
        // the entry that a test rebinds, and 35 in the first place is kKeyH.
        KeyBindings = {35, 32, 19, 34, 18, 30, 23, 48, 31, 211, 201, 209, 38, 78, 74};
        const int32_t type = AddType("HumanTrooper");
        // The type may use modes 1 to 6, so an order refused in a case comes from the network or
        // difficulty setting and not from the unit.
        for (int32_t mode = 1; mode <= 6; ++mode)
            TypeTable[static_cast<size_t>(type)].AI[static_cast<size_t>(mode)] = 1;
        unit = Object_Create("HumanTrooper", 0, 0, 400, 0, 400, 0);
        // The orders go to the selection; an unselected unit would keep its AI in every case.
        ObjectTable[static_cast<size_t>(unit)].Status |= OBJ_SELECTED;
    }
    void TearDown() override
    {
        Mission_ResetState();
        Game.Difficulty = 1;
        Game.NetworkOn = 0;
        ObjectFixture::TearDown();
    }
    int32_t unit = -1;
};

// The keys are held together during a single Hotkeys_Process call, and check then gets the
// selected unit. The modes it reads are globals.
struct KeyCase {
    const char* name;
    std::vector<int32_t> keys;
    int32_t network;
    int32_t difficulty;
    std::function<void(const Object&)> check;
};

class BoundKeys : public Hotkeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BoundKeys, ActOnTheSelectionAndTheModes)
{
    const KeyCase& c = GetParam();
    Game.NetworkOn = c.network;
    Game.Difficulty = static_cast<uint8_t>(c.difficulty);
    // Building mode starts on so that a check can tell an accepted command from a refused one:
    // hunt and sell turn it off, while seek in a network game leaves it at 1.
    MissionModes.BuildingMode = 1;
    for (int32_t k : c.keys)
        PressHotKey(k, true);
    Hotkeys_Process();
    c.check(ObjectTable[static_cast<size_t>(unit)]);
}

// A refused order leaves the unit on AI_CONTROL. Hunt and seek do not show in the AI at once: they
// set a flag in TargetModes, and hunt is also seen to put SelectTargetMode at 4.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundKeys,
    ::testing::Values(KeyCase{"HuntStartsItsTargetMode", {kKeyH}, 1, 1,
                              [](const Object&) {
                                  EXPECT_EQ(TargetModes.Hunt, 1);
                                  EXPECT_EQ(MissionModes.SelectTargetMode, 4);
                                  EXPECT_EQ(MissionModes.BuildingMode, 0);
                              }},
                      KeyCase{"SeekIsOffInANetworkGame", {kKeyD}, 1, 1,
                              [](const Object&) {
                                  EXPECT_EQ(TargetModes.Seek, 0);
                                  EXPECT_EQ(MissionModes.BuildingMode, 1);
                              }},
                      KeyCase{"SeekAlone", {kKeyD}, 0, 1, [](const Object&) { EXPECT_EQ(TargetModes.Seek, 1); }},
                      KeyCase{"RampageOnEasy", {kKeyR}, 0, 1, [](const Object& o) { EXPECT_EQ(o.AI, AI_RAMPAGE); }},
                      KeyCase{"NoRampageOnMedium", {kKeyR}, 0, 2, [](const Object& o) { EXPECT_EQ(o.AI, AI_CONTROL); }},
                      KeyCase{"GuardIsOffInANetworkGame", {kKeyG}, 1, 1,
                              [](const Object& o) { EXPECT_EQ(o.AI, AI_CONTROL); }},
                      KeyCase{"PatrolSetsItsMode", {kKeyA}, 0, 1, [](const Object& o) { EXPECT_EQ(o.AI, AI_PATROL); }},
                      KeyCase{"SellEntersSellMode", {kKeyS}, 0, 1,
                              [](const Object&) {
                                  EXPECT_EQ(MissionModes.SellMode, 1);
                                  EXPECT_EQ(MissionModes.BuildingMode, 0);
                              }},
                      KeyCase{"SellWithLeftShiftDoesNothing", {kKeyS, kHotShift}, 0, 1,
                              [](const Object&) { EXPECT_EQ(MissionModes.SellMode, 0); }},
                      KeyCase{"AltXAsksToQuit", {kAlt, kKeyX}, 0, 1,
                              [](const Object&) { EXPECT_EQ(MissionModes.QuitGameDialog, 1); }}),
    test::CaseName());

TEST_F(Hotkeys, AReboundKeyRunsBothActionsOnIt)
{
    // Scan code 30 now stands in the table twice, for hunt and for patrol. Both effects must show,
    // so the search may not stop at the first match.
    KeyBindings[BIND_HUNT] = kKeyA;
    PressHotKey(kKeyA, true);
    Hotkeys_Process();
    EXPECT_EQ(TargetModes.Hunt, 1);
    EXPECT_EQ(ObjectTable[static_cast<size_t>(unit)].AI, AI_PATROL);
}

TEST_F(Hotkeys, TheCdLevelStepsBy28WithinItsRange)
{
    PressHotKey(kPadPlus, true);
    // A held pad key steps on every call, with no latch. Nine steps from 0 give 252 and the tenth
    // would give 280, so it stops at 255.
    for (int32_t frame = 0; frame < 10; ++frame)
        Hotkeys_Process();
    EXPECT_EQ(Game.CdVolume, 255);
    PressHotKey(kPadPlus, false);
    PressHotKey(kPadMinus, true);
    Hotkeys_Process();
    EXPECT_EQ(Game.CdVolume, 227);
    // From 227, eight steps of 28 leave 3 and the ninth would pass below 0, so ten calls are
    // enough to reach the lower limit.
    for (int32_t frame = 0; frame < 10; ++frame)
        Hotkeys_Process();
    EXPECT_EQ(Game.CdVolume, 0);
}

TEST_F(Hotkeys, SpaceActsOncePerPressUnlessADialogIsUp)
{
    MissionModes.RepairMode = 1;
    MissionModes.StripState = 0;
    PressHotKey(kSpace, true);
    Desktop_QuickKeys();
    EXPECT_EQ(MissionModes.RepairMode, 0);
    EXPECT_EQ(MissionModes.StripState, 1);
    MissionModes.SellMode = 1;
    Desktop_QuickKeys();
    EXPECT_EQ(MissionModes.SellMode, 1) << "held, it does not act again";
    PressHotKey(kSpace, false);
    // Without this the latch of the first press would still hold, and the last check would pass
    // even if the dialog were ignored.
    Input_ReleaseLatches();
    MissionModes.SellDialog = 1;
    PressHotKey(kSpace, true);
    Desktop_QuickKeys();
    EXPECT_EQ(MissionModes.SellMode, 1) << "a dialog is up";
}

// Right Ctrl puts what is under the pointer into a viewport panel, once per press: a
// unit, else a building, and nothing at all over open ground.
TEST_F(Hotkeys, RightCtrlShowsWhatIsUnderThePointerInAViewport)
{
    // The panels are global, so they are copied here and put back at the end. The checks below are
    // all EXPECT, which lets a failing case still reach that line.
    const auto savedPanels = InfoPanel;
    constexpr int32_t kDepot = 3;
    DefineType(kDepot, {"##", "##"});
    BuildingTypeCount = kDepot + 1;
    const int32_t depot = AddBuilding(kDepot, 640, 640);
    const BuildingCentre centre = Building_Centre(BuildingTable[static_cast<size_t>(depot)]);
    const int32_t unitKey = ObjectTable[static_cast<size_t>(unit)].Key;

    struct Case {
        const char* name;
        int32_t x, z;
        int32_t quick, kind, key;   // key -1: no panel opens
    };
    const Case cases[] = {
        {"a unit", 400 + 5, 400 - 5, unit, PANEL_TRACKS_UNIT, unitKey},
        {"a building", centre.x, centre.z, depot, PANEL_TRACKS_BUILDING, BuildingTable[static_cast<size_t>(depot)].Key},
        {"open ground", 200, 900, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // The second panel is cleared too: it staying closed is what shows that the held call
        // opened nothing more.
        for (size_t n = 0; n < 2; ++n)
            InfoPanel[n] = InfoPanelRecord{};
        // Back to -1, or the values left by the building case would spoil the open ground case,
        // which expects -1.
        QuickKeyObject = -1;
        InspectKey = -1;
        ViewState.pointerX = c.x;
        ViewState.pointerZ = c.z;
        PressHotKey(kRightCtrl, true);
        Desktop_QuickKeys();
        Desktop_QuickKeys();   // held: the same press
        PressHotKey(kRightCtrl, false);
        Input_ReleaseLatches();

        EXPECT_EQ(QuickKeyObject, c.quick) << c.name;
        EXPECT_EQ(InfoPanel[1].open, 0) << c.name << ": one panel per press";
        if (c.key == -1) {
            EXPECT_EQ(InfoPanel[0].open, 0) << c.name;
            EXPECT_EQ(InspectKey, -1) << c.name;
            continue;
        }
        EXPECT_EQ(InfoPanel[0].open, 1) << c.name;
        EXPECT_EQ(InfoPanel[0].active, 1) << c.name;
        EXPECT_EQ(InfoPanel[0].trackedKind, c.kind) << c.name;
        EXPECT_EQ(c.kind == PANEL_TRACKS_UNIT ? InfoPanel[0].unitKey : InfoPanel[0].buildingKey, c.key) << c.name;
        // Only a unit sets InspectKey; a building opens its panel and leaves the key at -1.
        EXPECT_EQ(InspectKey, c.kind == PANEL_TRACKS_UNIT ? unitKey : -1) << c.name;
    }
    InfoPanel = savedPanels;
}

}  // namespace
