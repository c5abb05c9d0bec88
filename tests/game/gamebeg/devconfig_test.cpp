// The game flow's readers of desktop.txt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/gamebeg/gamebeg.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"

namespace {

// Checks four readers of desktop.txt, one parameter table per reader and one more for the missing
// file. Each case writes its text into a fresh data folder, calls the reader and compares the
// result with the row. Where a reader answers through globals or reference arguments, the test
// first fills them with marker values, so a row can tell "left alone" from "set". The last suite
// writes no desktop.txt and expects each reader to end the program with its own text.
struct IntroCase {
    const char* name;
    std::string text;
    int32_t level;
};

class IntroAvailable : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroAvailable, TheFirstIntroLineDecides)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    EXPECT_EQ(Intro_Available(), GetParam().level);
}

// A level of -1 means no usable INTRO OFF line. The first line whose key is INTRO settles the
// answer even when it is no use: INTRO ON followed by INTRO OFF 5 still gives -1. In the last row
// #INTRO is not that key, so the search goes on and finds 4.
INSTANTIATE_TEST_SUITE_P(Lines, IntroAvailable,
                         ::testing::Values(IntroCase{"NoKey", "DESKTOP HUMAN\n", -1},
                                           IntroCase{"Off", "INTRO OFF 5\n", 5},
                                           IntroCase{"FirstOffWins", "INTRO OFF 5\nINTRO OFF 6\n", 5},
                                           IntroCase{"WithoutOffEndsTheSearch", "INTRO ON\nINTRO OFF 5\n", -1},
                                           IntroCase{"NoLevel", "INTRO OFF\nINTRO OFF 5\n", -1},
                                           IntroCase{"LevelNotANumber", "INTRO OFF five\n", -1},
                                           IntroCase{"Comment", "#INTRO OFF 3\nINTRO OFF 4\n", 4}),
                         test::CaseName());

struct DirCase {
    const char* name;
    std::string text;
    const char* folder;
};

class RetrieveDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(RetrieveDir, TheFirstValueDecides)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    // The old text must go even when no line matches: the NoKey row expects an empty string, not
    // this one.
    std::strcpy(RetrievedDataPath, "left over");
    Retrieve_Dir();
    EXPECT_STREQ(RetrievedDataPath, GetParam().folder);
}

// Unlike INTRO, a key without a value does not end the search here, so the third row reaches \c.
INSTANTIATE_TEST_SUITE_P(Lines, RetrieveDir,
                         ::testing::Values(DirCase{"NoKey", "GAME_FLICPATH \\f\n", ""},
                                           DirCase{"FirstWins", "GAME_DATAPATH \\a\nGAME_DATAPATH \\b\n", "\\a"},
                                           DirCase{"MissingValueSkipped", "GAME_DATAPATH\nGAME_DATAPATH \\c\n", "\\c"}),
                         test::CaseName());

struct IntroFlagsCase {
    const char* name;
    std::string text;
    uint32_t side;
    int32_t chosenSide;
    uint8_t gameMode;
    uint8_t flags;
};

class ReadIntroFlags : public ::testing::TestWithParam<IntroFlagsCase> {};

TEST_P(ReadIntroFlags, LaterLinesWinAndFlagsOnlyGrow)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    // Side 1 with ChosenSide 99 is the untouched state. IntroFlags starts with one bit set, value
    // 2, to show that the reader adds bits and clears none.
    Game.Side = 1;
    ChosenSide = 99;
    Game.GameMode = 0;
    IntroFlags = INTRO_NO_BRIEFING;
    Read_IntroFlags();
    EXPECT_EQ(Game.Side, GetParam().side);
    EXPECT_EQ(ChosenSide, GetParam().chosenSide);
    EXPECT_EQ(Game.GameMode, GetParam().gameMode);
    EXPECT_EQ(IntroFlags, GetParam().flags);
}

// Side names are matched in capitals only, so DESKTOP alien changes nothing. In the last row the
// two OFF lines add bits 1 and 4 to the 2 already there, giving 7, and MISSION_BRIEF ON does not
// take the 2 away.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadIntroFlags,
    ::testing::Values(IntroFlagsCase{"Nothing", "", 1, 99, 0, 2},
                      IntroFlagsCase{"Alien", "DESKTOP ALIEN\n", 2, 2, 0, 2},
                      IntroFlagsCase{"LastDesktopWins", "DESKTOP ALIEN\nDESKTOP HUMAN\n", 1, 1, 0, 2},
                      IntroFlagsCase{"UnknownSide", "DESKTOP alien\nDESKTOP\n", 1, 99, 0, 2},
                      IntroFlagsCase{"Strategy", "ARCADE\nSTRATEGY\n", 1, 99, 1, 2},
                      IntroFlagsCase{"ArcadeLater", "STRATEGY\nARCADE\n", 1, 99, 0, 2},
                      IntroFlagsCase{"Flags", "NETWORK_INTRO OFF\nMISSION_DEBRIEF OFF\nMISSION_BRIEF ON\n", 1, 99,
                                     0, 7}),
    test::CaseName());

struct MusicCase {
    const char* name;
    std::string text;
    int32_t music;
    int32_t sound;
};

class MusicInit : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicInit, OnlyOffSwitchesOff)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    // 7 is neither off (0) nor on (1), so a 7 afterwards proves that the reader did not write the
    // value.
    int32_t music = 7, sound = 7;
    Game_MusicInit(music, sound);
    EXPECT_EQ(music, GetParam().music);
    EXPECT_EQ(sound, GetParam().sound);
}

// Any value but OFF switches on, even x, while a key without a value is passed over and leaves the
// earlier setting.
INSTANTIATE_TEST_SUITE_P(Lines, MusicInit,
                         ::testing::Values(MusicCase{"Unchanged", "SFX OFF\n", 7, 7},
                                           MusicCase{"OffAndLowerCaseOn", "MUSIC OFF\nSOUND on\n", 0, 1},
                                           MusicCase{"LastWins", "SOUND OFF\nMUSIC OFF\nMUSIC x\n", 1, 0},
                                           MusicCase{"MissingValueSkipped", "MUSIC OFF\nMUSIC\n", 0, 7}),
                         test::CaseName());

// Every reader has its own text for a missing desktop.txt.
struct MissingCase {
    const char* name;
    // A plain function pointer, so the table wraps each reader in a lambda that captures nothing
    // and drops its result or supplies its arguments.
    void (*read)();
    const char* text;
};

class DesktopReaderDeathTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(DesktopReaderDeathTest, AMissingFileIsFatalWithItsText)
{
    // The statement runs in a child process, so the exit does not end the test program. The folder
    // is left empty on purpose, and the text is a regular expression, hence the escaped brackets
    // in the table.
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            test::HeadlessPlatform platform;
            GetParam().read();
        },
        ::testing::ExitedWithCode(1), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DesktopReaderDeathTest,
    ::testing::Values(
        MissingCase{"IntroAvailable", [] { Intro_Available(); },
                    "FAILED TO OPEN \\(desktop.txt from Intro_Available function\\) FILE"},
        MissingCase{"RetrieveDir", [] { Retrieve_Dir(); }, "FAILED TO OPEN \\(desktop.txt from the Retrieve_Dir\\) FILE"},
        MissingCase{"ReadIntroFlags", [] { Read_IntroFlags(); },
                    "FAILED TO OPEN \\(desktop.txt from the Read_IntroFlags function\\) FILE"},
        MissingCase{"MusicInit", [] { int32_t m = 0, s = 0; Game_MusicInit(m, s); },
                    "FAILED TO OPEN \\(desktop.txt from Game_MusicInit function\\) FILE"}),
    test::CaseName());

}  // namespace
