// The results file: its exact text, the hit average and a write that is whole or
// nothing.

#include "game/object/results.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/network/network.h"
#include "game/building/buildtype.h"
#include "game/cost/cost.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/generic/script.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/discfault.h"

namespace {

using namespace objecttest;

// Fills the game state with small, distinct values and checks the results text made from them, the
// file that holds it and what happens when the write fails. The text is built from the game
// record, the clock and the object, building and cost tables, so the setup writes to these
// directly. The write tests look at the return value, at the file left behind and at the temporary
// file. The last tests go through the mission's clean-up, where a failed write ends the program.
class ResultsTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // The whole record is copied before the test values go in, so that TearDown can put it
        // back in one assignment.
        saved_ = Game;
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
        Game.Level = 3;
        Game.Silicon = 120;
        // Seconds come first, then minutes, then hours: these values print as 01:02:03.
        MissionClock = {3, 2, 1};
        Game.NetworkOn = 0;
        Game.Players = 2;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Game.PlayerNo = 0;
        ComputerPlayer = 1;
        Game.Resources[0] = 500;
        Game.Resources[1] = 20;
        Game.HitSuccess[0] = 1;
        Game.HitFail[0] = 2;
        // Only the first three entries count. Kinds 1, 3, 1 print as two LASER and one GEOLOGICAL,
        // grouped by kind and not in launch order.
        Game.SatelliteCount[0] = 3;
        Game.Satellites[0][0] = 1;
        Game.Satellites[0][1] = 3;
        Game.Satellites[0][2] = 1;
        Game.Satellites[0][3] = 2;   // beyond the count
        Game.SatelliteCount[1] = 1;
        Game.Satellites[1][0] = 7;   // no kind of the three
        AddType("HumanTank");
        AddType("AlienTank");
        TypeTable[0].lost[0] = 2;
        Object_Create("HumanTank", 0, 0, 100, 0, 100, 0);
        Object_Create("HumanTank", 0, 0, 200, 0, 100, 0);
        Object_Create("AlienTank", 1, 1, 300, 0, 100, 0);
        BuildingTypeCount = 3;
        std::snprintf(BuildingTypeTable[1].Name, sizeof BuildingTypeTable[1].Name, "Hq");
        std::snprintf(BuildingTypeTable[2].Name, sizeof BuildingTypeTable[2].Name, "Pod");
        BuildingTypeTable[2].LostBySide[1] = 1;
        BuildingTable[0] = Building{};
        // The row is filled by hand, without the create call, so the position is printed as given,
        // 0096 1200.
        BuildingTable[0].X = 96;
        BuildingTable[0].Z = 1200;
        BuildingTable[0].Type = 1;
        BuildingTable[0].PNO = 0;
        BuildingCount = 1;
        CostTable[0] = CostEntry{};
        std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "HumanJeep");
        std::snprintf(CostTable[0].IconName, sizeof CostTable[0].IconName, "jeep");
        CostTable[0].FreeCount = 2;
        CostTable[1] = CostEntry{};
        std::snprintf(CostTable[1].Name, sizeof CostTable[1].Name, "HumanBike");
        CostTable[1].FreeCount = 4;   // no icon: not on offer
        CostTable[2] = CostEntry{};
        std::snprintf(CostTable[2].Name, sizeof CostTable[2].Name, "HumanTank");
        std::snprintf(CostTable[2].IconName, sizeof CostTable[2].IconName, "tank");
        CostTable[2].FreeCount = 1;
        // This is the index of the last entry and not a count, so 2 takes in all three entries
        // above.
        CostLastIndex = 2;
        // Writing an empty file here brings the work folder into being; saving the results fails
        // when the folder is missing.
        Put("work/readme.txt", "");
    }
    void TearDown() override
    {
        Game = saved_;
        MissionClock = {};
        ComputerPlayer = 0;
        BuildingTypeTable = {};
        CostTable = {};
        ObjectFixture::TearDown();
    }
    // Opened in binary so that line ends are compared as written. A missing file gives an empty
    // string.
    std::string ReadWork(const char* name) const
    {
        std::ifstream in(data_->Root() / "work" / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    GameRecord saved_;
};

TEST_F(ResultsTest, TheFileByteForByte)
{
    // An empty list still prints its heading and braces, but SATELLITES is left out when there is
    // nothing to show, as for player 1. SILICON_MINED appears only for the computer player here.
    const std::string expected =
        "# Tavrosk Results File\n\n"
        "GENERAL\n{\n\tLEVEL 3\n\tSILICON_LEFT 120\n\tBATTLE_LENGTH 01:02:03\n}\n\n"
        "PLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n\tRESOURCES_REMAINING 500\n\tHIT_POINT_AVERAGE 33\n"
        "\tSATELLITES\n\t{\n\t\tLAUNCHED 2 LASER\n\t\tLAUNCHED 1 GEOLOGICAL\n\t}\n"
        "\tOBJECTS_REMAINING\n\t{\n\t\tHumanTank 2\n\t}\n\tOBJECTS_LOST\n\t{\n\t\tHumanTank 2\n\t}\n"
        "\tBUILDINGS_REMAINING\n\t{\n\t\tHq at 0096 1200\n\t}\n\tBUILDINGS_LOST\n\t{\n\t}\n}\n\n"
        "PLAYER 1 ALIENS\n{\n\tCOMPUTER_PLAYER\n\tRESOURCES_REMAINING 20\n\tSILICON_MINED 0\n\tHIT_POINT_AVERAGE 0\n"
        "\tOBJECTS_REMAINING\n\t{\n\t\tAlienTank 1\n\t}\n\tOBJECTS_LOST\n\t{\n\t}\n"
        "\tBUILDINGS_REMAINING\n\t{\n\t}\n\tBUILDINGS_LOST\n\t{\n\t\tPod 1\n\t}\n}\n\n"
        "FREE_ITEMS_REMAINING\n{\n\tHumanJeep 2\n\tHumanTank 1\n}\n\n";
    EXPECT_EQ(Object_ResultsText(), expected);
    ASSERT_EQ(Object_SaveResults(), 1);
    EXPECT_EQ(ReadWork("results.txt"), expected);
    // The text goes to a temporary name first, and that file must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(data_->Root() / "work" / "results.txt.tmp"));
}

TEST_F(ResultsTest, ANetworkGameWritesEightPlayerBlocks)
{
    Game.NetworkOn = 1;
    Game.Players = 3;
    const std::string text = Object_ResultsText();
    size_t blocks = 0;
    // The space after PLAYER matters: CURRENT_PLAYER and COMPUTER_PLAYER are followed by a line
    // end, so they are not counted as blocks.
    for (size_t at = text.find("PLAYER "); at != std::string::npos; at = text.find("PLAYER ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 8u);
}

TEST_F(ResultsTest, HitAverages)
{
    // The average is a percentage rounded down: 2 hits and 1 miss give 200 / 3 = 66. No shots at
    // all give 0, with no division by zero, and the last two cases use counts too large for 16
    // bits.
    const struct {
        int32_t hits, misses, average;
    } cases[] = {{0, 0, 0}, {1, 2, 33}, {2, 1, 66}, {5, 0, 100}, {40000, 40000, 50}, {100000, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(Object_HitAverage(c.hits, c.misses), c.average) << c.hits << "/" << c.misses;
}

TEST_F(ResultsTest, AFailedWriteIsReportedAndLeavesNoPartialFile)
{
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "nowhere");
    EXPECT_EQ(Object_SaveResults(), 0);

    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
    // A folder under the target's name lets the temporary file be written but blocks the final
    // replacement, so this covers the clean-up after a late failure.
    std::filesystem::create_directory(data_->Root() / "work" / "results.txt");   // cannot be replaced
    EXPECT_EQ(Object_SaveResults(), 0);
    EXPECT_FALSE(std::filesystem::exists(data_->Root() / "work" / "results.txt.tmp"));
}

// At the mission's end a results file that cannot be written ends the program saying
// so: the debriefing or the campaign would read the last mission's file as this one's.
TEST_F(ResultsTest, AResultsFileNotWrittenAtTheMissionsEndIsFatal)
{
    // Run with 0 lets each disc step succeed and returns how many there were. The loop then makes
    // step 1, 2 and so on fail in turn, so a step added to the write is covered without changing
    // the test.
    const int steps = discfault::Run(0, [] { Mission_CleanUp(); });
    ASSERT_GT(steps, 0);
    EXPECT_EQ(ReadWork("results.txt"), Object_ResultsText());
    for (int n = 1; n <= steps; ++n) {
        Put("work/results.txt", "# the last mission's results\n");
        // The child process exits, but it works on the same folder, so this process can then check
        // that the old file was left whole.
        EXPECT_EXIT(discfault::Run(n, [] { Mission_CleanUp(); }), ::testing::ExitedWithCode(1),
                    "FAILED TO WRITE \\( results.txt \\) FILE: the disc is full")
            << n;
        EXPECT_EQ(ReadWork("results.txt"), "# the last mission's results\n") << n;
    }
    // A different error code must lead to a different reason in the message.
    EXPECT_EXIT(discfault::Run(1, [] { Mission_CleanUp(); }, EACCES), ::testing::ExitedWithCode(1),
                "FAILED TO WRITE \\( results.txt \\) FILE: the work folder cannot be written");
}

// A network game this machine was put out of has no results of its own: the results
// file keeps what it held (none written, none half written), and nothing is fatal.
TEST_F(ResultsTest, AMachinePutOutOfANetworkGameWritesNoResults)
{
    Game.NetworkOn = 1;
    Net_State().lost = 1;
    Put("work/results.txt", "# the last mission's results\n");
    Mission_CleanUp();
    // The network state is shared by the whole program, so the flag is taken back before the
    // checks.
    Net_State().lost = 0;
    EXPECT_EQ(ReadWork("results.txt"), "# the last mission's results\n");
    EXPECT_FALSE(std::filesystem::exists(data_->Root() / "work" / "results.txt.tmp"));
}

}  // namespace
