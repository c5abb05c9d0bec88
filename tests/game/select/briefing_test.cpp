// The mission texts and the briefing screen on the generated data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "game/shared/game.h"
#include "game/intro/frontend.h"
#include "game/select/briefing.h"
#include "tests/support/datafolder.h"
#include "tests/support/generateddata.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/briefing_writer.h"

namespace {

// Checks how a mission's text is picked out of a text file and how the briefing screen presents
// it. The text cases write a small file, call Briefing_ReadMissionText and compare the lines left
// in the global MissionText, which this helper copies up to its count. The screen cases run
// Front_Briefing on a generated data set and watch it through a hook called at each presentation,
// which can also send a key. Game and MissionText are shared by all of it, so the fixtures reset
// them after each test.
std::vector<std::string> BriefingLines()
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < MissionText.count; ++i)
        out.emplace_back(MissionText.lines[static_cast<size_t>(i)].data());
    return out;
}

// Side 1 reads the human section and side 2 the alien one. The language selects the file's name,
// and the expected lines keep their line breaks.
struct MissionTextCase {
    const char* name;
    uint32_t side;
    uint8_t language;
    int32_t mission;
    std::string file;
    std::vector<std::string> expect;
};

class BriefingTexts : public ::testing::TestWithParam<MissionTextCase> {
protected:
    void TearDown() override
    {
        Game = GameRecord{};
        MissionText = MissionTextRecord{};
    }
    test::DataFolder folder_;
};

TEST_P(BriefingTexts, ReadsTheSidesMissionText)
{
    const MissionTextCase& c = GetParam();
    Game.Side = c.side;
    Game.Language = c.language;
    // A leftover count from an earlier mission: the reader must set it anew, or the case that
    // expects no text would still show nine lines.
    MissionText.count = 9;
    folder_.Put(Briefing_TextFile(c.language), c.file);
    Briefing_ReadMissionText(c.mission);
    EXPECT_EQ(BriefingLines(), c.expect);
}

using datawriters::MissionTextFile;
// Level 2 stands in both sections with different texts, so the result tells which section was
// read. Level 7 stands only in the alien one.
const std::string kBriefingTwoSides = MissionTextFile(
    {{"HUMAN", {{2, {"TAKE THE BRIDGE", "HOLD IT"}}, {3, {"THREE"}}}}, {"ALIEN", {{7, {"ALIEN SEVEN"}}, {2, {"A2"}}}}});

// The long line shows the limit of 60 bytes: 58 letters, the line break and the closing zero. The
// search for a level starts at the side's header, so a missing header gives no text even though
// the level's key is in the file.
INSTANTIATE_TEST_SUITE_P(
    Table, BriefingTexts,
    ::testing::Values(
        MissionTextCase{"HumanText", 1, 0, 2, kBriefingTwoSides, {"TAKE THE BRIDGE\n", "HOLD IT\n"}},
        MissionTextCase{"AlienText", 2, 0, 2, kBriefingTwoSides, {"A2\n"}},
        // The search for the key runs on past the human section.
        MissionTextCase{"MissingHumanKeyFindsTheAlienText", 1, 0, 7, kBriefingTwoSides, {"ALIEN SEVEN\n"}},
        MissionTextCase{"NoSideHeaderGivesNoText", 2, 0, 3, MissionTextFile({{"HUMAN", {{3, {"X"}}}}}), {}},
        MissionTextCase{"BionicOpensTheHumanSection", 1, 0, 3, MissionTextFile({{"BIONIC", {{3, {"B"}}}}}), {"B\n"}},
        MissionTextCase{"GermanTextsEndWithEnde", 1, 2, 3,
                        MissionTextFile({{"HUMAN", {{3, {"DREI"}}, {4, {"VIER"}}}}}, "ENDE"), {"DREI\n"}},
        MissionTextCase{"ALineWithoutItsBreakAtTheEndIsNotUsed", 1, 0, 1, "HUMAN\nLEVEL01\nONE\nTWO", {"ONE\n"}},
        MissionTextCase{"ALongLineIsCutToItsSixtyBytes", 1, 0, 1,
                        "HUMAN\nLEVEL01\n" + std::string(80, 'W') + "\nEND\n", {std::string(58, 'W') + "\n"}}),
    [](const ::testing::TestParamInfo<MissionTextCase>& p) { return std::string(p.param.name); });

TEST(BriefingTextLimits, ThirtyLinesKeepTheFirstTwentyEight)
{
    test::DataFolder folder;
    std::vector<std::string> lines;
    for (int32_t i = 0; i < 30; ++i)
        lines.push_back("LINE " + std::to_string(i));
    folder.Put("miss_usa.txt", MissionTextFile({{"HUMAN", {{5, lines}}}}));
    Game = GameRecord{};
    Briefing_ReadMissionText(5);
    EXPECT_EQ(MissionText.count, kMissionTextLines);
    EXPECT_STREQ(MissionText.lines[27].data(), "LINE 27\n");
    // The statement runs in a child process, so the changed language does not reach the checks
    // that follow. Only miss_usa.txt was written, so the file for language 3 cannot be opened.
    EXPECT_EXIT(
        {
            Game.Language = 3;
            Briefing_ReadMissionText(5);
        },
        ::testing::ExitedWithCode(1), "FAILED TO OPEN MISSION.TXT FILE");
    Game = GameRecord{};
}

// The briefing screen on the generated data set.
class BriefingScreen : public ::testing::Test {
protected:
    // The set that starts at the menus, as the program's whole-flow tests need: the
    // program then makes one set, not two that differ only in desktop.txt.
    static void SetUpTestSuite() { briefingData_ = std::make_unique<test::GeneratedData>(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { briefingData_.reset(); }

    void SetUp() override
    {
        // The real clock, but no sleep between frames: the frames wait for nothing checked.
        platform_.Backend().SetPacedIdle(false);
        ASSERT_TRUE(briefingData_->Start());
        Game = GameRecord{};
        // Must come after the record is cleared, which would wipe the path again.
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        displays_ = 0;
        keyAt_ = -1;
        // The hook captures nothing, so the counters it uses have to be static. Key down and key
        // up are both sent within one presentation, so the screen has to notice a press that is
        // already over. With keyAt_ at -1 no key is ever sent, since the count starts at 0 and
        // rises.
        PortalDisplayHook = [](int32_t) {
            ++displays_;
            if (displays_ == keyAt_) {
                Keys_ScanCodeIn(KEY_SPACE);
                Keys_ScanCodeIn(KEY_SPACE | 0x80);
            }
        };
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        briefingData_->Stop();
        Game = GameRecord{};
        MissionText = MissionTextRecord{};
    }
    static inline int32_t displays_ = 0;
    static inline int32_t keyAt_ = -1;
    static inline std::unique_ptr<test::GeneratedData> briefingData_;
    test::HeadlessPlatform platform_{false};
};

TEST_F(BriefingScreen, BothSidesShowTheirPageAndGoOnToTheMission)
{
    for (const uint32_t side : {1u, 2u}) {
        Game.Side = side;
        // A value the screen must overwrite; starting from 0 would hide a screen that never sets
        // the result.
        MenuResult = 7;
        displays_ = 0;
        Front_Briefing(4);
        EXPECT_EQ(MenuResult, 0) << side;
        ASSERT_GT(MissionText.count, 0) << side;
        EXPECT_EQ(std::string(MissionText.lines[0].data()), side == 1 ? "MISSION 4\n" : "CONQUEST 4\n");
        // The page is shown after the whole animation (6 frames) and the frame.
        EXPECT_GE(displays_, 8) << side;
    }
}

TEST_F(BriefingScreen, AKeyCutsTheAnimationShort)
{
    Game.Side = 1;
    Front_Briefing(1);
    const int32_t whole = displays_;
    // The hook compares this count with keyAt_, so without the reset it would already be past 2
    // and the key would never be sent. The first, undisturbed run supplies the length to compare
    // with, so no frame count is fixed here.
    displays_ = 0;
    keyAt_ = 2;
    Front_Briefing(1);
    EXPECT_LT(displays_, whole);
    EXPECT_EQ(MenuResult, 0);
}

}  // namespace

namespace {

// Each side opens a different animation and words its message differently, the alien one without a
// space after the file name. Every expected exit happens in a child process, so the test itself
// goes on to the second side.
TEST_F(BriefingScreen, AMissingAnimationIsFatalWithTheFlicError)
{
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\nowhere");
    EXPECT_EXIT(Front_Briefing(1), ::testing::ExitedWithCode(1),
                "nowhere.hbriefb\\.flh has failed erm\\.\\.\\.\nFLIC FILE NOT FOUND");
    Game.Side = 2;
    EXPECT_EXIT(Front_Briefing(1), ::testing::ExitedWithCode(1),
                "nowhere.brief\\.flhhas failed erm\\.\\.\\.\nFLIC FILE NOT FOUND");
}

}  // namespace
