/*
 * Table-driven checks of how Shell_ReadOptions divides a list of arguments between the program's
 * own options and the switches it passes on. Each table row pairs its arguments with an expected
 * ProgramOptions, built by a small helper that sets the fields the row is about and leaves the
 * others at their defaults. The parameterised test compares the result field by field, so a row
 * also shows that its arguments leave the other compared fields alone. A separate test looks for
 * words in the help text and at the start of the version text.
 */
#include "game/shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

struct OptionCase {
    const char* name;
    std::vector<const char*> args;
    ProgramOptions expected;
};

class ReadOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ReadOptions, SplitsOursFromTheGamesSwitches)
{
    const ProgramOptions o = Shell_ReadOptions(GetParam().args);
    const ProgramOptions& e = GetParam().expected;
    // These are EXPECTs rather than ASSERTs, so one run reports each field that differs and not
    // just the first.
    EXPECT_EQ(o.help, e.help);
    EXPECT_EQ(o.version, e.version);
    EXPECT_EQ(o.headless, e.headless);
    EXPECT_EQ(o.dataFolder, e.dataFolder);
    EXPECT_EQ(o.digestLog, e.digestLog);
    EXPECT_EQ(o.commandLine, e.commandLine);
    EXPECT_EQ(o.error, e.error);
    EXPECT_EQ(o.join, e.join);
    EXPECT_EQ(o.listen, e.listen);
    EXPECT_EQ(o.inputRoute, e.inputRoute);
}

// join is a list because --join may be repeated, and its addresses are expected in the order
// given; listen holds a single address.
ProgramOptions Network(std::vector<std::string> join, std::string listen, std::string commandLine = "")
{
    ProgramOptions o;
    o.join = std::move(join);
    o.listen = std::move(listen);
    o.commandLine = std::move(commandLine);
    return o;
}

// Switches passed on are expected joined by one blank: "/M16", "/qh:7", "DEBUG" become "/M16 /qh:7
// DEBUG".
ProgramOptions Expect(std::string commandLine, std::string dataFolder = "", bool headless = false)
{
    ProgramOptions o;
    o.commandLine = std::move(commandLine);
    o.dataFolder = std::move(dataFolder);
    o.headless = headless;
    return o;
}

ProgramOptions Digest(std::string file, std::string dataFolder = "")
{
    ProgramOptions o = Expect("", std::move(dataFolder));
    o.digestLog = std::move(file);
    return o;
}

// Switches read before the refused option stay in commandLine: "/M16" followed by "--fast" gives
// the error and still "/M16".
ProgramOptions Refused(std::string error, std::string commandLine = "")
{
    ProgramOptions o;
    o.error = std::move(error);
    o.commandLine = std::move(commandLine);
    return o;
}

// Scripted input runs headless.
ProgramOptions Input(std::string route, std::string commandLine = "")
{
    // The --input rows pass no --headless, so the true here must come from --input alone.
    ProgramOptions o = Expect(std::move(commandLine), "", true);
    o.inputRoute = std::move(route);
    return o;
}

ProgramOptions Flags(bool help, bool version)
{
    ProgramOptions o;
    o.help = help;
    o.version = version;
    return o;
}

// A repeated --data keeps the last folder, d2 here. A value left out and an empty one after the
// equals sign get the same refusal. "--digestx" shows that a long name must match whole, and "-w:"
// passes through although "-x" is refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadOptions,
    ::testing::Values(
        OptionCase{"None", {}, Expect("")},
        OptionCase{"Help", {"--help"}, Flags(true, false)},
        OptionCase{"ShortHelp", {"-h"}, Flags(true, false)},
        OptionCase{"Version", {"--version"}, Flags(false, true)},
        OptionCase{"SlashSwitchesPass", {"/M16", "/qh:7", "DEBUG"}, Expect("/M16 /qh:7 DEBUG")},
        OptionCase{"LibraryFolderSwitchesPass", {"-w:libs", "-W:x", "\\w:y"}, Expect("-w:libs -W:x \\w:y")},
        OptionCase{"DataAndHeadless", {"--data", "/tmp/set", "--headless", "/M16"}, Expect("/M16", "/tmp/set", true)},
        OptionCase{"DataWithEquals", {"--data=d1", "--data", "d2"}, Expect("", "d2")},
        OptionCase{"DataWithoutFolder", {"--data"}, Refused("option '--data' needs a folder")},
        OptionCase{"DataEmpty", {"--data="}, Refused("option '--data' needs a folder")},
        OptionCase{"DigestLog", {"--digest", "frames.log", "--data=set"}, Digest("frames.log", "set")},
        OptionCase{"DigestWithEquals", {"--digest=a.log"}, Digest("a.log")},
        OptionCase{"DigestWithoutFile", {"--digest"}, Refused("option '--digest' needs a file")},
        OptionCase{"JoinAndListen", {"--join", "127.0.0.1:7425", "--join=[::1]:9", "--listen=127.0.0.1:0", "/M16"},
                   Network({"127.0.0.1:7425", "[::1]:9"}, "127.0.0.1:0", "/M16")},
        OptionCase{"JoinWithoutAddress", {"--join"}, Refused("option '--join' needs an address")},
        OptionCase{"ListenEmpty", {"--listen="}, Refused("option '--listen' needs an address")},
        OptionCase{"InputRoute", {"--input", "host.route", "/M16"}, Input("host.route", "/M16")},
        OptionCase{"InputWithEquals", {"--input=join.route"}, Input("join.route")},
        OptionCase{"InputWithoutFile", {"--input"}, Refused("option '--input' needs a file")},
        OptionCase{"DigestLookalike", {"--digestx"}, Refused("unknown option '--digestx'")},
        OptionCase{"UnknownLong", {"/M16", "--fast"}, Refused("unknown option '--fast'", "/M16")},
        OptionCase{"UnknownShort", {"-x"}, Refused("unknown option '-x'")},
        OptionCase{"LoneDash", {"-"}, Refused("unknown option '-'")}),
    test::CaseName());

TEST(HelpText, NamesTheOptionsTheSwitchesAndTheData)
{
    const std::string help = Shell_HelpText("tavrosk");
    for (const char* word : {"Usage: tavrosk", "--data DIR", "--headless", "--digest FILE", "--input FILE", "--help", "--version",
                             "/M16", "/M016", "/QH:n", "/QA:n", "/W:DIR", "DEBUG", "desktop.txt", "country.ini",
                             "LANG.WAD", "FLIC03.WAD", "run.sh", "PLAY demo.rec"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // rfind with a start of 0 can match at index 0 and nowhere else, so this asks whether the text
    // begins with the name and a blank.
    EXPECT_EQ(Shell_VersionText().rfind("tavrosk ", 0), 0u);
}

}  // namespace
