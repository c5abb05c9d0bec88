// desktop.txt's shared syntax through the shell's readers, and country.ini.
#include "game/shared/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/shared/game.h"
#include "game/shell/shell.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/config_writer.h"

namespace {

TEST(ConfigReadLines, SplitsWordsSkipsCommentsAndCutsLongLines)
{
    test::DataFolder folder;
    // With a limit of 12 a pass takes at most 11 characters at a time, so the last line arrives as
    // "X " plus nine y, then as "yZ W". The fourth word D is dropped, and the empty line still
    // reaches the visitor.
    folder.Put("desktop.txt", "#C ON\n # K V\nKEY\nA\tB  C D\n\nX " + std::string(10, 'y') + "Z W\n");
    std::vector<std::string> seen;
    ASSERT_TRUE(Config_ReadLines(DesktopFileName, 12, [&](const ConfigLine& l) {
        seen.push_back(std::string(l.key) + "|" + std::string(l.value) + "|" + std::string(l.argument));
        return true;
    }));
    // A blank before '#' makes no comment; a line of more than 11 characters goes on
    // as the next line; a missing word is empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"#|K|V", "KEY||", "A|B|C", "||", "X|yyyyyyyyy|", "yZ|W|"}));

    // The file has more than two lines to visit, so a count of exactly 2 shows that returning
    // false ended the pass.
    int calls = 0;
    Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);   // the visitor stops the pass
    // A missing file is only a false return at this level; the shell's readers turn it into a
    // fatal exit.
    EXPECT_FALSE(Config_ReadLines("\\missing.txt", 80, [](const ConfigLine&) { return true; }));
}

TEST(ConfigNumber, TakesWholeDecimalWordsOnly)
{
    // Starts at a value no call below produces, so 30 can only have come from the parse.
    int32_t n = -7;
    EXPECT_TRUE(Config_Number("30", n));
    EXPECT_EQ(n, 30);
    EXPECT_TRUE(Config_Number("-4", n));
    EXPECT_EQ(n, -4);
    EXPECT_TRUE(Config_Number("+5", n));
    EXPECT_EQ(n, 5);
    // The last word is all digits but exceeds the int32_t maximum of 2147483647, so overflow is
    // refused, not wrapped.
    for (const char* bad : {"", "x", "12x", "+", "+-3", "99999999999"})
        EXPECT_FALSE(Config_Number(bad, n)) << bad;
    // Still the 5 from "+5": a refused word must leave the output untouched.
    EXPECT_EQ(n, 5);
}

struct FileTrackCase {
    const char* name;
    std::string text;
    // 0 also when no line decides.
    int32_t on;
};

class FileTrackOn : public ::testing::TestWithParam<FileTrackCase> {};

TEST_P(FileTrackOn, TheFirstOnOrOffDecides)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    EXPECT_EQ(Shell_FileTrackOn(), GetParam().on);
}

// The two long-line cases rest on a cut after 79 characters. In the first, 79 x fill one piece and
// " FILETRACK ON" is read as a line of its own, giving 1. In the second, the key, a blank and 69 x
// make up the 79, so the value is neither ON nor OFF and the leftover " ON" is just an unknown
// key.
INSTANTIATE_TEST_SUITE_P(
    Lines, FileTrackOn,
    ::testing::Values(FileTrackCase{"NoKey", "ORUK_TEXT_SCREEN ON\n", 0},
                      FileTrackCase{"On", "FILETRACK ON\n", 1},
                      FileTrackCase{"FirstWins", "FILETRACK OFF\nFILETRACK ON\n", 0},
                      FileTrackCase{"OtherValuesSkipped", "FILETRACK maybe\nFILETRACK on\nFILETRACK ON\n", 1},
                      FileTrackCase{"MissingValueSkipped", "FILETRACK\nFILETRACK ON", 1},
                      FileTrackCase{"Comment", "#FILETRACK ON\n", 0},
                      FileTrackCase{"BlankBeforeHashIsNoComment", " #x\nFILETRACK ON\n", 1},
                      FileTrackCase{"CaseSensitive", "filetrack ON\n", 0},
                      FileTrackCase{"TabSeparates", "FILETRACK\tON\r\n", 1},
                      FileTrackCase{"PieceOfALongLine", std::string(79, 'x') + " FILETRACK ON\n", 1},
                      FileTrackCase{"WholeLongLineIsNoKey", "FILETRACK " + std::string(69, 'x') + " ON\n", 0}),
    test::CaseName());

TEST(FileTrackOnDeathTest, AMissingDesktopTxtIsFatal)
{
    // The block runs in a child process, so the exit doesn't end the test program. The message is
    // a regular expression matched against stderr, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            test::HeadlessPlatform platform;
            Shell_FileTrackOn();
        },
        ::testing::ExitedWithCode(1), "FAILED TO OPEN \\(desktop.txt\\) FILE");
}

struct DesktopKeysCase {
    const char* name;
    std::string text;
    // Expected return value; the two fields after it are expected in globals the read fills.
    int32_t banner;
    std::string flicPath;
    int32_t missionLimit;
};

class DesktopKeys : public ::testing::TestWithParam<DesktopKeysCase> {};

TEST_P(DesktopKeys, LastLineWins)
{
    test::DataFolder folder;
    folder.Put("desktop.txt", GetParam().text);
    // No case expects "old" or 5, so the Defaults case proves that the read sets both globals even
    // when their keys are absent.
    std::strcpy(Game.FlicPath, "old");
    MissionLimit = 5;
    EXPECT_EQ(Shell_ReadDesktopKeys(), GetParam().banner);
    EXPECT_EQ(std::string(Game.FlicPath), GetParam().flicPath);
    EXPECT_EQ(MissionLimit, GetParam().missionLimit);
}

// A repeated key replaces the earlier value, but a missing or non-numeric one keeps it: QJ_LEVELS
// stays 12 after "many". In the cut case the key and its blank take 14 characters and 240 f
// follow, 254 in all; the other 60 f become a line with an unknown key.
INSTANTIATE_TEST_SUITE_P(
    Lines, DesktopKeys,
    ::testing::Values(
        DesktopKeysCase{"Defaults", "# nothing\n", 0, "\\qj_flic", 30},
        DesktopKeysCase{"Banner", "ORUK_TEXT_SCREEN ON\n", 1, "\\qj_flic", 30},
        DesktopKeysCase{"BannerLastWins", "ORUK_TEXT_SCREEN ON\nORUK_TEXT_SCREEN YES\n", 0, "\\qj_flic", 30},
        DesktopKeysCase{"BannerMissingValue", "ORUK_TEXT_SCREEN ON\nORUK_TEXT_SCREEN\n", 1, "\\qj_flic", 30},
        DesktopKeysCase{"FlicPathLastWins", "GAME_FLICPATH \\a\nGAME_FLICPATH \\b\n", 0, "\\b", 30},
        DesktopKeysCase{"Levels", "QJ_LEVELS 12\n", 0, "\\qj_flic", 12},
        DesktopKeysCase{"LevelsNotANumber", "QJ_LEVELS 12\nQJ_LEVELS many\nQJ_LEVELS\n", 0, "\\qj_flic", 12},
        DesktopKeysCase{"FlicPathCutAtTheLineLimit", "GAME_FLICPATH " + std::string(300, 'f') + "\n", 0,
                        std::string(240, 'f'), 30}),
    test::CaseName());

struct CountryCase {
    const char* name;
    std::string text;
    uint8_t language;
};

class ReadCountry : public ::testing::TestWithParam<CountryCase> {};

TEST_P(ReadCountry, LastKnownLanguageWins)
{
    test::DataFolder folder;
    folder.Put("country.ini", GetParam().text);
    // Must come before the read, which looks for country.ini under this path.
    std::strcpy(Game.GamePath, folder.Root().c_str());
    // No case expects 9, so a result of 0 shows that the read resets the language before it looks
    // at the lines.
    Game.Language = 9;
    Shell_ReadCountry();
    EXPECT_EQ(Game.Language, GetParam().language);
}

// The key is the whole word "Language=", so without a blank after it "Language=French" is a single
// word that matches nothing. In the last case each line fails for its own reason, the first by the
// key's case, the second by the value's.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCountry,
    ::testing::Values(CountryCase{"Written", datawriters::CountryIni("Italian"), 4},
                      CountryCase{"French", "Language= French\n", 1},
                      CountryCase{"NoBlankMatchesNothing", "Language=French\n", 0},
                      CountryCase{"LastWins", "Language= German\nLanguage= Spanish\n", 3},
                      CountryCase{"UnknownLeavesItUnchanged", "Language= German\nLanguage= Klingon\n", 2},
                      CountryCase{"Comment", "#Language= French\n", 0},
                      CountryCase{"KeyCaseSensitive", "language= French\nLanguage= english\n", 0}),
    test::CaseName());

TEST(ReadCountryDeathTest, AMissingFileIsFatal)
{
    // The path is set inside the block, so only the child's copy of Game changes. The blank before
    // country.ini is part of the expected message.
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            test::HeadlessPlatform platform;
            std::strcpy(Game.GamePath, folder.Root().c_str());
            Shell_ReadCountry();
        },
        ::testing::ExitedWithCode(1), "FAILED TO OPEN \\( country.ini\\) FILE");
}

}  // namespace
