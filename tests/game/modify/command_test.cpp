// Custom commands: parsing the text form, the busy desktop that refuses a repeat, and
// what building and placement commands switch on.

#include "game/modify/command.h"

#include <cstdio>

#include "game/building/buildtype.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "tests/support/testsupport.h"

namespace {

// Clears the global mode records, prices and building types before each test, so a command is
// refused or accepted only for what the test itself sets.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        MissionModes = MissionModesRecord{};
        DesktopModes = DesktopModesRecord{};
        // Player 0 becomes the local player, whose orders are the ones written to LastCommand.
        Game.PlayerNo = 0;
        Game.Resources = {};
        // Starting at 2 lets tests tell an untouched zoom from the 0 that building mode sets.
        ViewState.zoom = 2;
        CostTable = {};
        CostLastIndex = -1;
        // Blank types have no name, so a test must name a type before it can be placed.
        for (BuildingType& t : BuildingTypeTable)
            t = BuildingType{};
    }
    test::ErrorCapture errors_;
};

// One text line with the record expected after parsing; flags, code and param are checked even
// when parsing fails.
struct ParseCase {
    const char* name;
    const char* line;
    int32_t result;
    uint8_t code, flags;
    int32_t param;
    const char* warning;   // "" none
};

class CommandParse : public Commands, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(CommandParse, WordsIntoTheRecord)
{
    const ParseCase& c = GetParam();
    CustomCommand record;
    record.code = 7;   // what an unknown code word leaves
    // A marker value: it survives when parsing stops at an unknown flag word, before the number is
    // stored.
    record.param[0] = 99;
    EXPECT_EQ(Command_Parse(record, c.line), c.result);
    EXPECT_EQ(record.code, c.code);
    EXPECT_EQ(record.flags, c.flags);
    EXPECT_EQ(record.param[0], c.param);
    if (c.warning[0] != '\0') {
        EXPECT_TRUE(errors_.Contains(c.warning));
    } else {
        // A line that parses must not leave a message behind, so silence is checked as well.
        EXPECT_TRUE(errors_.Messages().empty());
    }
}

// The two words fail differently. An unknown flag returns -1, marks the flags invalid and leaves
// the number unread. An unknown code only warns: the result is 0, flag and number are stored, and
// code keeps what it held, here 7. Callers therefore can't detect a bad code word from the result.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandParse,
    ::testing::Values(ParseCase{"LetterCaseIgnored", "create barrack_unit 3", 0, CREATE, BARRACK_UNIT, 3, ""},
                      ParseCase{"NoCommand", "NO_COMMAND STATIC_UNIT 12", 0, NO_COMMAND, STATIC_UNIT, 12, ""},
                      ParseCase{"UnknownFlagKeepsTheNumber", "CREATE TANK 5", -1, CREATE, COMMAND_FLAG_INVALID, 99,
                                "Unknown custom command flag : TANK"},
                      ParseCase{"UnknownCodeKeepsTheCode", "JUMP FACTORY_UNIT 2", 0, 7, FACTORY_UNIT, 2,
                                "Unknown custom command : JUMP FACTORY_UNIT 2"},
                      ParseCase{"EmptyLine", "", -1, 7, COMMAND_FLAG_INVALID, 99, "Unknown custom command flag : "}),
    test::CaseName{});

TEST_F(Commands, RunLeavesTheLastCommandAlone)
{
    LastCommand = CustomCommand{};
    LastCommand.code = CREATE;
    LastCommand.flags = FACTORY_UNIT;
    LastCommand.param[0] = 2;
    // A flag that fails to parse comes back from Command_Run as 255, not as the parser's -1.
    EXPECT_EQ(Command_Run("CREATE TANK 1"), 255);
    EXPECT_EQ(Command_Run("CREATE STATIC_UNIT 40"), 0);
    // Neither the failed nor the accepted line may overwrite the stored order; Command_Run works
    // on a record of its own.
    EXPECT_EQ(LastCommand.flags, FACTORY_UNIT);
    EXPECT_EQ(LastCommand.param[0], 2);
}

TEST_F(Commands, RunWithAnUnknownCodeWarnsOnceAndCarriesNothingOut)
{
    // Naming type 9 makes it placeable, so the first line below can fail only because of its code
    // word.
    std::snprintf(BuildingTypeTable[9].Name, sizeof BuildingTypeTable[9].Name, "%s", "HBarracks");
    EXPECT_EQ(Command_Run("BUILD BUILDING_UNIT 9"), 0);
    EXPECT_EQ(errors_.Messages().size(), 1u);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    // The same order with a known code word, in lower case, does switch building mode on.
    EXPECT_EQ(Command_Run("create building_unit 9"), 0);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
}

struct BusyCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and
    // touch only globals.
    void (*set)();
};

class CommandBusy : public Commands, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(CommandBusy, TheDesktopRefusesARepeat)
{
    // SetUp has cleared the mode records, so this one flag is the sole reason for the desktop to
    // be busy.
    GetParam().set();
    CustomCommand c;
    Command_Parse(c, "CREATE BUILDING_UNIT 9");
    const MissionModesRecord before = MissionModes;
    // An accepted command returns 0 as well, so the refusal has to be read from the unchanged
    // placement type and zoom.
    EXPECT_EQ(Command_Execute(c), 0);
    EXPECT_EQ(MissionModes.PlaceBuildingType, before.PlaceBuildingType);
    EXPECT_EQ(ViewState.zoom, 2);
}

// Any one of these flags is enough. They are spread over two records, MissionModes and
// DesktopModes, and both have to be consulted.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandBusy,
    ::testing::Values(BusyCase{"SellMode", [] { MissionModes.SellMode = 1; }},
                      BusyCase{"PointerOnHumanPanel", [] { MissionModes.MouseOnControlPanel = 1; }},
                      BusyCase{"PointerOnAlienPanel", [] { DesktopModes.MouseOnAlienControlPanel = 1; }},
                      BusyCase{"BuyDialog", [] { MissionModes.BuyDialog = 1; }},
                      BusyCase{"UnitPlacement", [] { MissionModes.UnitPlacementMode = 1; }},
                      BusyCase{"LeftPressUsed", [] { DesktopModes.MouseLeftPressed = 1; }}),
    test::CaseName{});

TEST_F(Commands, BuildingCommandEntersBuildingModeAtZoomZero)
{
    std::snprintf(BuildingTypeTable[9].Name, sizeof BuildingTypeTable[9].Name, "%s", "HBarracks");
    CustomCommand c;
    Command_Parse(c, "CREATE BUILDING_UNIT 9");
    EXPECT_EQ(Command_Execute(c), 0);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, 9);
    EXPECT_EQ(ViewState.zoom, 0);
    // Both buttons are marked as used, so the click that gave the command does not also act on the
    // map. As the LeftPressUsed case shows, further commands are refused while the left flag is
    // set.
    EXPECT_EQ(DesktopModes.MouseLeftPressed, 1);
    EXPECT_EQ(DesktopModes.MouseRightPressed, 1);
}

TEST_F(Commands, BuildingCommandForNoTypeIsRefused)
{
    CustomCommand c;
    Command_Parse(c, "CREATE BUILDING_UNIT 41");
    // No type has been named in this test, so there is nothing to place: the result is -2 and
    // building mode stays off.
    EXPECT_EQ(Command_Perform(c), -2);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
}

TEST_F(Commands, ProductionRefusedWithoutMoneyOrUnit)
{
    // No barracks, no price: the order reaches no producer; a number outside the
    // list orders nothing.
    CustomCommand c;
    Command_Parse(c, "CREATE BARRACK_UNIT 8");
    // An order that finds no producer still returns 0; 255 is kept for flags that name no kind of
    // command.
    EXPECT_EQ(Command_Perform(c), 0);
    Command_Parse(c, "CREATE FACTORY_UNIT 0");
    EXPECT_EQ(Command_Perform(c), 0);
    // The flag is overwritten by hand to reach Command_Perform's fallback, which a line that
    // failed to parse would not get to.
    c.flags = COMMAND_FLAG_INVALID;
    EXPECT_EQ(Command_Perform(c), 255);
}

TEST_F(Commands, TheLocalPlayersOrdersAreWrittenDown)
{
    LastCommand = CustomCommand{};
    // The second argument is the player. The order is written down even though SetUp has emptied
    // resources and prices, so recording does not depend on the purchase going through.
    Cost_CreateFactoryUnit(2, 0);
    EXPECT_EQ(LastCommand.code, CREATE);
    EXPECT_EQ(LastCommand.flags, FACTORY_UNIT);
    EXPECT_EQ(LastCommand.param[0], 2);
    Cost_CreateBarrackUnit(5, 1);   // the computer's order is not
    // Still the factory order from before: player 1 is not Game.PlayerNo, so the barrack order
    // leaves no trace.
    EXPECT_EQ(LastCommand.flags, FACTORY_UNIT);
    Cost_CreateAlienGenUnit(0, 0);
    EXPECT_EQ(LastCommand.flags, AGEN_UNIT);
}

}  // namespace
