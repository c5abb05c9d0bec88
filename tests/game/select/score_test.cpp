// The series' score: reading results.txt and score.txt, the count-up and the decision
// on the next level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/select/score.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/briefing_writer.h"

namespace {

// Returns the row index of a type name in DebriefHumanTypes, or -1 when the table lacks it. The
// tests cast the result to size_t and index with it at once, so a name passed here has to be in
// the table.
int32_t HumanIndex(const char* name)
{
    for (size_t i = 0; i < DebriefHumanTypes.size(); ++i)
        if (std::string(name) == DebriefHumanTypes[i].name)
            return static_cast<int32_t>(i);
    return -1;
}

// The alien table has its own order, so an index found here fits AlienTallies, or TypePoints after
// the alien section has been read, and not a human row.
int32_t AlienIndex(const char* name)
{
    for (size_t i = 0; i < DebriefAlienTypes.size(); ++i)
        if (std::string(name) == DebriefAlienTypes[i].name)
            return static_cast<int32_t>(i);
    return -1;
}

// The code under test keeps its results in globals, so each test here starts from the same reset
// state and puts it back afterwards.
class ScoreFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game = GameRecord{};
        // Has to follow the reset of Game, which would wipe it. Debrief_ReadResults finds
        // results.txt through this path.
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "\\workarea");
        BattleSummary = BattleSummaryRecord{};
        Debrief_ClearHumanTallies(0);
        Debrief_ClearAlienTallies(0);
        // 255 marks a player slot for which no PLAYER block was read.
        PlayerKinds.fill(255);
        HitAverages.fill(0);
        TypePoints.fill(0);
        CountType = kDebriefNone;
        CountDone = 0;
    }
    void TearDown() override { SetUp(); }

    void Results(const std::string& text) { folder_.Put("workarea/results.txt", text); }

    // GoogleTest builds a new fixture for each test, so files put by one test are not there for
    // the next. MissingFilesAreFatal relies on that.
    test::DataFolder folder_;
};

// Two players as the object module writes them, with the lists' odd cases.
const char* const kScoreResults = "# Results File\n\nGENERAL\n{\n"
                                  "\tLEVEL 17\n\tSILICON_LEFT 42\n\tBATTLE_LENGTH 01:02:03\n}\n\n"
                                  "PLAYER 0 HUMANS\n{\n\tCURRENT_PLAYER\n\tRESOURCES_REMAINING 12345\n"
                                  "\tHIT_POINT_AVERAGE 63\n"
                                  "\tSATELLITES\n\t{\n\t\tLAUNCHED 2 LASER\n\t\tLAUNCHED 1 GEOLOGICAL\n\t}\n"
                                  "\tOBJECTS_REMAINING\n\t{\n\t\tHumanTrooper 5\n\t\tHumanTank 300\n"
                                  "\t\tAlienTank 9\n\t}\n"
                                  "\tOBJECTS_LOST\n\t{\n\t\tHumanTrooper 3\n\t\tHumanJeep 3\n\t}\n"
                                  "\tBUILDINGS_REMAINING\n\t{\n\t\tBarracks at 0100 0200\n"
                                  "\t\tBarracks at 0300 0200\n\t}\n"
                                  "\tBUILDINGS_LOST\n\t{\n\t\tHumanTrooper 4\n\t\tHumanJeep 1\n\t}\n}\n\n"
                                  "PLAYER 1 ALIENS\n{\n\tCOMPUTER_PLAYER\n\tRESOURCES_REMAINING 999\n"
                                  "\tSILICON_MINED 200\n\tHIT_POINT_AVERAGE 20\n"
                                  "\tSATELLITES\n\t{\n\t\tLAUNCHED 1 LASER\n\t}\n"
                                  "\tOBJECTS_REMAINING\n\t{\n\t}\n"
                                  "\tBUILDINGS_REMAINING\n\t{\n\t\tAPower at 0001 0001\n\t\tAPower at 0002 0002\n"
                                  "\t\tAPower at 0003 0003\n\t}\n}\n\n"
                                  "PLAYER 3 ALIENS\n{\n\tSILICON_MINED 100\n}\n"
                                  "PLAYER 12 HUMANS\n{\n\tCURRENT_PLAYER\n}\n"
                                  "FREE_ITEMS_REMAINING\n{\n\tHumanTank 2\n}\n";

TEST_F(ScoreFiles, ResultsFillTheSummaryAndTheTallies)
{
    Results(kScoreResults);
    EXPECT_EQ(Debrief_ReadResults(0), 0);
    // PLAYER 12 carries CURRENT_PLAYER too and comes later, yet the counted player stays 0.
    EXPECT_EQ(ScorePlayer, 0);
    EXPECT_EQ(BattleSummary.level, 17);
    EXPECT_EQ(BattleSummary.siliconLeft, 42);
    EXPECT_STREQ(BattleSummary.battleLength, "01:02:03");
    // Silicon is summed over the players and kept modulo 256: 200 from player 1 and 100 from
    // player 3 make 300, stored as 44.
    EXPECT_EQ(BattleSummary.siliconMined, (200 + 100) % 256);
    // The computer's RESOURCES_REMAINING is not the counted player's.
    EXPECT_EQ(BattleSummary.resourcesLeft, 12345);
    EXPECT_EQ(PlayerKinds[0], 1);
    EXPECT_EQ(PlayerKinds[1], 2);
    EXPECT_EQ(PlayerKinds[2], 255);
    // Unlike the resources, the hit point average is kept for each player, the computer's
    // included.
    EXPECT_EQ(HitAverages[0], 63);
    EXPECT_EQ(HitAverages[1], 20);

    const auto& human = HumanTallies[0];
    // A tally holds the number remaining in its high byte and the number lost in its low byte. The
    // two lost lists are combined with OR: 3 | 4 is 7, the same as their sum.
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("HumanTrooper"))], (5 << 8) | (3 | 4));
    // Here OR and addition differ: 3 | 1 stays 3, where a sum would give 4.
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("HumanJeep"))], 3 | 1);
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("HumanTank"))], 255 << 8) << "a count above 255 counts 255";
    // Building lines carry a position and no number, so each line adds one: two Barracks lines
    // give 2 remaining.
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("Barracks"))], 2 << 8);
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("LASER_SATELLITE"))], 2 << 8);
    EXPECT_EQ(human[static_cast<size_t>(HumanIndex("GEOLOGICAL_SATELLITE"))], 1 << 8);
    // An alien building type counts once however many stand; alien rows have no satellites.
    EXPECT_EQ(AlienTallies[1][static_cast<size_t>(AlienIndex("APower"))], 1 << 8);
    // The whole row adds up to APower's 256, which shows that the alien player's launched LASER
    // left no tally.
    int32_t alienTotal = 0;
    for (const DebriefTally t : AlienTallies[1])
        alienTotal += t;
    EXPECT_EQ(alienTotal, 1 << 8);
    EXPECT_EQ(Debrief_CountedSide(), 1);
    EXPECT_EQ(Debrief_CountedRow().size(), static_cast<size_t>(kDebriefHumanTypes));
}

TEST_F(ScoreFiles, ResultsEdges)
{
    // No current player: nothing is counted; a long battle length is cut to 9
    // characters; a last line without its line break is not used.
    Results("GENERAL\n{\n\tBATTLE_LENGTH 1234567890123\n}\nPLAYER 0 HUMANS\n{\n\tRESOURCES_REMAINING 50\n"
            "\tOBJECTS_REMAINING\n\t{\n\t\tHumanTrooper 5\n\t}\n}\nPLAYER 1 HUMANS\n{\n\tCURRENT_PLAYER");
    // The sole CURRENT_PLAYER stands on the unterminated last line, so player 1 is not picked and
    // the answer is 255, meaning no counted player.
    EXPECT_EQ(Debrief_ReadResults(0), 255);
    EXPECT_STREQ(BattleSummary.battleLength, "123456789");
    EXPECT_EQ(BattleSummary.resourcesLeft, 0);
    // Without a counted player the side is 0 and the row is empty, a row for which
    // Debrief_NextCountedType answers 255.
    EXPECT_EQ(Debrief_CountedSide(), 0);
    EXPECT_TRUE(Debrief_CountedRow().empty());
}

TEST_F(ScoreFiles, MissingFilesAreFatal)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // dots in the pattern match any character, which covers the path separator.
    EXPECT_EXIT(Debrief_ReadResults(0), ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( workarea.results.txt \\) FILE");
    EXPECT_EXIT(Debrief_ReadScoreFile("score.txt", 1), ::testing::ExitedWithCode(1),
                "FAILED TO OPEN \\( score.txt \\) FILE");
}

TEST_F(ScoreFiles, ScoreFileSections)
{
    // Each section also holds a type of the other side, AGen among the humans and HumanTrooper
    // among the aliens.
    const std::string file = datawriters::ScoreFileText({{"HumanTrooper", 10}, {"HumanTank", 70000}, {"AGen", 5}},
                                                         {{"AlienTank", 40}, {"HumanTrooper", 1}});
    folder_.Put("score.txt", file);
    // The second argument picks the section: 1 reads the human one, 2 the alien one. Both fill the
    // same TypePoints, so its indices belong to the side read last.
    Debrief_ReadScoreFile("score.txt", 1);
    EXPECT_EQ(TypePoints[static_cast<size_t>(HumanIndex("HumanTrooper"))], 10);
    // Points are kept in 16 bits, so 70000 becomes 4464.
    EXPECT_EQ(TypePoints[static_cast<size_t>(HumanIndex("HumanTank"))], 70000 & 0xFFFF);
    EXPECT_EQ(TypePoints[static_cast<size_t>(HumanIndex("HumanBike"))], 65535) << "a type without a line";
    Debrief_ReadScoreFile("score.txt", 2);
    EXPECT_EQ(TypePoints[static_cast<size_t>(AlienIndex("AlienTank"))], 40);
    EXPECT_EQ(TypePoints[0], 65535);

    // Without the side's section: all 65535 when the last line ends with its line
    // break, untouched when it does not.
    struct Case {
        const char* name;
        const char* text;
        uint16_t expect;
    };
    for (const Case& c : {Case{"ends with a break", "ALIEN\nAlienTank 4\n", 65535},
                          Case{"ends without", "ALIEN\nAlienTank 4", 7}}) {
        // 7 is neither 0 nor 65535, so an untouched table can be told from a filled one.
        TypePoints.fill(7);
        folder_.Put("score.txt", c.text);
        Debrief_ReadScoreFile("score.txt", 1);
        EXPECT_EQ(TypePoints[3], c.expect) << c.name;
    }
}

TEST(ScoreCount, ResourcesMoveInFallingSteps)
{
    BattleSummary = BattleSummaryRecord{};
    BattleSummary.resourcesLeft = 12345;
    std::vector<int32_t> steps;
    int32_t answer = 0;
    // The answer is 0 while there is more to move and 255 once the count is over.
    while (answer == 0) {
        const int32_t before = BattleSummary.missionScore;
        answer = Debrief_CountResources();
        if (BattleSummary.missionScore != before)
            steps.push_back(BattleSummary.missionScore - before);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{10000, 1000, 1000, 100, 100, 100, 10, 10, 10, 10}));
    // Amounts below 10 are not moved by the count; Front_NextLevel adds what is left in
    // resourcesLeft.
    EXPECT_EQ(BattleSummary.resourcesLeft, 5);
    EXPECT_EQ(Debrief_CountResources(), 255);
    // A step that leaves exactly nothing ends the count too.
    BattleSummary.resourcesLeft = 1000;
    // The step may equal the amount: 1000 goes in a single step, and that same call already
    // answers 255.
    EXPECT_EQ(Debrief_CountResources(), 255);
    BattleSummary = BattleSummaryRecord{};
}

TEST(ScoreCount, NextCountedTypeSkipsEmptyTalliesWithinTheCount)
{
    const std::vector<DebriefTally> row = {0, 0x0100, 0, 0x0003, 0, 0x0200};
    // The search starts after the given index, and 255 starts it at the first type. Index 3 holds
    // 0x0003, losses with nothing remaining, and is still found.
    EXPECT_EQ(Debrief_NextCountedType(row, 255, 6), 1);
    EXPECT_EQ(Debrief_NextCountedType(row, 1, 6), 3);
    EXPECT_EQ(Debrief_NextCountedType(row, 3, 6), 5);
    EXPECT_EQ(Debrief_NextCountedType(row, 5, 6), 255);
    EXPECT_EQ(Debrief_NextCountedType(row, 3, 5), 255) << "only indices below the count";
    // The row's own size bounds the search as well, so an empty row is fine with a count of 31.
    EXPECT_EQ(Debrief_NextCountedType({}, 255, 31), 255);
}

// One row of the table: the state before Front_NextLevel, then the wanted results.
// difficultyLength goes into MissionCount, and countType is the type being counted, 255 once the
// counting is finished.
struct NextLevelCase {
    const char* name;
    uint8_t result, flag, difficultyLength;
    int32_t level;
    uint8_t countType;
    int16_t wantState;
    int32_t wantLevel;
    uint8_t wantResult;
    int32_t wantScore;
};

class ScoreNextLevel : public ::testing::TestWithParam<NextLevelCase> {};

TEST_P(ScoreNextLevel, DecidesAndAddsWhatIsLeft)
{
    const NextLevelCase& c = GetParam();
    Game = GameRecord{};
    Game.Side = 2;   // the human side also blanks the unit window
    Game.MissionResult = c.result;
    Game.MissionFlag = c.flag;
    MissionCount = c.difficultyLength;
    SeriesLevel = c.level;
    // A value no case expects, so a wanted 0 proves that EndState was written.
    EndState = 7;
    // Player 0 human: 10 troopers (3 counted), 2 tanks, 1 jeep lost only.
    Debrief_ClearHumanTallies(0);
    PlayerKinds.fill(255);
    PlayerKinds[0] = 1;
    ScorePlayer = 0;
    HumanTallies[0][3] = 10 << 8;
    // The shift binds tighter than the OR, giving 0x0201: 2 remaining and 1 lost.
    HumanTallies[0][8] = 2 << 8 | 1;
    // With nothing in the high byte the jeep earns nothing, although its type is worth 1000
    // points.
    HumanTallies[0][12] = 1;
    TypePoints.fill(0);
    TypePoints[3] = 5;
    TypePoints[8] = 100;
    TypePoints[12] = 1000;
    CountType = c.countType;
    // 3 of the 10 troopers are already in the score, so 7 remain to be added.
    CountDone = 3;
    BattleSummary = BattleSummaryRecord{};
    BattleSummary.resourcesLeft = 7;
    BattleSummary.missionScore = 1000;
    Front_NextLevel();
    EXPECT_EQ(EndState, c.wantState);
    EXPECT_EQ(SeriesLevel, c.wantLevel);
    EXPECT_EQ(Game.MissionResult, c.wantResult);
    EXPECT_EQ(BattleSummary.missionScore, c.wantScore);
    BattleSummary = BattleSummaryRecord{};
    CountType = kDebriefNone;
    EndState = 0;
}

// While trooper (index 3) is counted: 7 x 5 + 2 x 100 + 7 resources.
constexpr int32_t kScoreAll = 1000 + 7 * 5 + 200 + 7;
// The full sum is 1000 + 35 + 200 + 7 = 1242. A win raises the level: 4 becomes 5 and play goes on
// with state 0, while 15 becomes 16, past the count of 15, and gives state 2. State -1 ends the
// series when the flag is 0. A quit, result 3, turns into a loss, 2, with flag 0 and is scored;
// with flag 255 it stays 3 and adds nothing. Names become part of the test names, so they may hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreNextLevel,
    ::testing::Values(NextLevelCase{"WonAdvances", 1, 255, 30, 4, 3, 0, 5, 1, kScoreAll},
                      NextLevelCase{"WonLastEasyLevelCompletes", 1, 255, 15, 15, 3, 2, 16, 1, kScoreAll},
                      NextLevelCase{"LostReplays", 2, 255, 30, 4, 3, 0, 4, 2, kScoreAll},
                      NextLevelCase{"LostWithFlagZeroIsOver", 2, 0, 30, 4, 3, -1, 4, 2, kScoreAll},
                      NextLevelCase{"QuitWithFlagZeroIsOverAndCounts", 3, 0, 30, 4, 3, -1, 4, 2, kScoreAll},
                      NextLevelCase{"QuitWithFlagAddsNothing", 3, 255, 30, 4, 3, 0, 4, 3, 1000},
                      NextLevelCase{"CountFinishedAddsResourcesOnly", 1, 255, 30, 4, 255, 0, 5, 1, 1007}),
    [](const ::testing::TestParamInfo<NextLevelCase>& p) { return std::string(p.param.name); });

}  // namespace
