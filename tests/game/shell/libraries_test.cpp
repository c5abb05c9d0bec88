/*
 * Checks how the game finds and opens its seven WAD libraries, and what it reports when one cannot
 * be opened. Table-driven tests cover the error texts, the mapping of host error numbers, the
 * choice between skipping and stopping, and path cleaning. The search tests lay library files out
 * in a scratch game folder, a cd folder under it and a switch folder, then compare the log, the
 * handles and the library list with what is expected. Parsed command line, game folder, paths and
 * open libraries are global state, so the searches set them in that order and close and reset them
 * afterwards. Failures that end the program run in child processes.
 */
#include "game/shared/libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/cdaudio/cdaudio.h"
#include "engine/error/error.h"
#include "game/shared/game.h"
#include "game/shell/shell.h"
#include "tests/support/datafolder.h"
#include "tests/support/filerights.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wad_writer.h"

namespace {

// ---- error texts and what a failure leads to

struct LibErrorCase {
    // GoogleTest takes only letters, digits and underscores in a parameter name and no duplicates
    // within an instantiation, so cases have one-word names of their own.
    const char* name;
    int32_t code;
    const char* text;
};

class LibErrorText : public ::testing::TestWithParam<LibErrorCase> {};

TEST_P(LibErrorText, GivesTheCodesTextBlanksIncluded)
{
    // Both sides are compared as strings, so the padding blanks that align the bracketed part
    // count too. The codes -12 and 1 have no text of their own and must give the shared fallback
    // text.
    EXPECT_EQ(std::string(Shell_LibErrorText(GetParam().code)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LibErrorText,
    ::testing::Values(
        LibErrorCase{"Ok", YRL_OK, "YRL_OK               (Success)"},
        LibErrorCase{"FileError", YRL_FILEERROR, "YRL_FILEERROR        (No such file)"},
        LibErrorCase{"InvalidLib", YRL_INVALIDLIB, "YRL_INVALIDLIB       (Library has no ID)"},
        LibErrorCase{"TooManyOpenFiles", YRL_TOOMANYOPENFILES, "YRL_TOOMANYOPENFILES (no more file handles)"},
        LibErrorCase{"MemTooSmall", YRL_MEMTOOSMALL,
                     "YRL_MEMTOOSMALL      (The memory given for a file read is too small to hold the uncompressed "
                     "file)"},
        LibErrorCase{"EndOfFile", YRL_ENDOFFILE, "YRL_ENDOFFILE        (We have reached the end of the file)"},
        LibErrorCase{"OnePastTheLast", -12, "Unknown YRL error code!!"},
        LibErrorCase{"Positive", 1, "Unknown YRL error code!!"}),
    test::CaseName());

// This system's error numbers are turned into the table's before any decision.
struct DosCase {
    const char* name;
    // The errno value of the system the test runs on. ENOENT, for example, is commonly 2 there but
    // has to come out as 1, its place in the game's own table.
    int32_t hostError;
    int32_t dos;
    const char* text;
};

class DosErrors : public ::testing::TestWithParam<DosCase> {};

TEST_P(DosErrors, MapToTheTableAndItsText)
{
    // The two steps are checked apart: host number to table number, then table number to text. A
    // host error without a table entry comes back negated, so EIO gives -EIO, which cannot be
    // mistaken for a table number and reads as the unknown error.
    EXPECT_EQ(Shell_DosErrorNumber(GetParam().hostError), GetParam().dos);
    EXPECT_EQ(std::string(DosErrorNumToString(GetParam().dos)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DosErrors,
    ::testing::Values(DosCase{"None", 0, 0, "EZERO:\t\t No error "},
                      DosCase{"NoEntry", ENOENT, 1, "ENOENT:\t No such file or directory "},
                      DosCase{"ExecFormat", ENOEXEC, 3, "ENOEXEC:   Exec format error "},
                      DosCase{"BadFile", EBADF, 4,
                              "EBADF:\t\t Bad file number : increase the FILES directive in config.sys "},
                      DosCase{"Access", EACCES, 6, "EACCES:\t Permission denied "},
                      DosCase{"TooManyOpen", EMFILE, 11,
                              "EMFILE:\t Too many open files: increase the FILES directive in config.sys "},
                      DosCase{"NoSpace", ENOSPC, 12, "ENOSPC:\t No space left on device "},
                      DosCase{"NotInTheTable", EIO, -EIO, "Unknown DOS error.."}),
    test::CaseName());

struct FailureCase {
    const char* name;
    int32_t code;
    // Already a table number, as Shell_DosErrorNumber gives it, not a host errno: 1 is no such
    // file, 4 bad file number, 6 permission denied, 11 too many open files.
    int32_t dos;
    LibFailure kind;
};

class LibFailureKind : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LibFailureKind, SkipsMissingFilesOnly)
{
    EXPECT_EQ(Shell_LibFailureKind(GetParam().code, GetParam().dos), GetParam().kind);
}

// The DOS number decides only for YRL_FILEERROR: 1 and 6 skip the library, 4 and 11 stop with the
// DOS reason. An invalid file name is skipped even with 11, and the generic error is fatal even
// with 1. YRL_OK falls to Fatal as well, so the function is meant to be asked after a failure
// only.
INSTANTIATE_TEST_SUITE_P(
    Codes, LibFailureKind,
    ::testing::Values(FailureCase{"InvalidName", YRL_INVALIDFILENAME, 1, LibFailure::Skip},
                      FailureCase{"InvalidNameOutOfHandles", YRL_INVALIDFILENAME, 11, LibFailure::Skip},
                      FailureCase{"FileErrorNoEntry", YRL_FILEERROR, 1, LibFailure::Skip},
                      FailureCase{"FileErrorAccess", YRL_FILEERROR, 6, LibFailure::Skip},
                      FailureCase{"FileErrorBadFile", YRL_FILEERROR, 4, LibFailure::FatalDos},
                      FailureCase{"FileErrorTooManyOpen", YRL_FILEERROR, 11, LibFailure::FatalDos},
                      FailureCase{"InvalidLib", YRL_INVALIDLIB, 0, LibFailure::Fatal},
                      FailureCase{"Generic", YRL_ERROR, 1, LibFailure::Fatal},
                      FailureCase{"Ok", YRL_OK, 0, LibFailure::Fatal}),
    test::CaseName());

struct CleanCase {
    const char* name;
    const char* path;
    const char* clean;
};

class CleanPath : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanPath, CollapsesRunsOfBackslashes)
{
    std::string path = GetParam().path;
    // The path is rewritten in its own buffer, which is enough because collapsing can only shorten
    // it.
    Shell_CleanPath(path.data());
    // Compared as a C string: the std::string keeps its old length after the rewrite, so its own
    // comparison would also take in what lies behind the new end. Three backslashes, a, three
    // backslashes, b and one backslash become a single backslash at each of the three places;
    // forward slashes stay doubled.
    EXPECT_STREQ(path.c_str(), GetParam().clean);
}

INSTANTIATE_TEST_SUITE_P(Paths, CleanPath,
                         ::testing::Values(CleanCase{"Empty", "", ""},
                                           CleanCase{"TrailingFolderSlash", "libs\\\\LANG.WAD", "libs\\LANG.WAD"},
                                           CleanCase{"Runs", "\\\\\\a\\\\\\b\\", "\\a\\b\\"},
                                           CleanCase{"ForwardSlashesKept", "a//b", "a//b"}),
                         test::CaseName());

// ---- the search

std::vector<uint8_t> EmptyLibrary()
{
    // A library with no files in it still opens as a valid one, which is all the search needs.
    return datawriters::WadWriter().Build();
}

// Where a library file lies for one search.
enum Place : uint8_t { kGame = 1, kCd = 2, kSwitch = 4, kGameFolderOfThatName = 8 };

struct SearchCase {
    const char* name;
    // Place bits, combined when copies lie in several folders; 0 means the library is nowhere.
    std::vector<uint8_t> places;   // one per library, LibraryNames order
    bool withSwitch;
    // What each library's part of the log reads; "@" the game folder, "$" the switch folder.
    std::vector<std::string> logs;
    // Whether each library ends up with a handle, in LibraryNames order like places.
    std::vector<bool> open;
};

class LibrarySearch : public ::testing::TestWithParam<SearchCase> {
protected:
    // Runs after the test body even when an assertion ended it early. The libraries, the CD's
    // folder and the game folder are global, so without this the next case would start with the
    // last one's.
    void TearDown() override
    {
        Shell_CloseLibraries();
        CD_SetDriveFolder(nullptr);
        Shell_SetGameFolder(nullptr);
    }
};

// Puts the real folders in for the two marks. Each pass searches from the start again, so a folder
// name must not contain its own mark or the loop would not end.
std::string Replace(std::string text, const std::string& game, const std::string& wads)
{
    for (size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, game);
    for (size_t at; (at = text.find('$')) != std::string::npos;)
        text.replace(at, 1, wads);
    return text;
}

TEST_P(LibrarySearch, OpensSkipsAndLogsEachLibrary)
{
    test::DataFolder folder;
    const SearchCase& c = GetParam();
    bool cd = false;
    for (size_t i = 0; i < c.places.size(); ++i) {
        const std::string name = LibraryNames[i];
        if (c.places[i] & kGame)
            folder.Put(name, EmptyLibrary());
        if (c.places[i] & kCd) {
            folder.Put("cd/" + name, EmptyLibrary());
            cd = true;
        }
        if (c.places[i] & kSwitch)
            folder.Put("wads/" + name, EmptyLibrary());
        if (c.places[i] & kGameFolderOfThatName)
            std::filesystem::create_directories(folder.Root() / name);
    }
    // The cd folder stands in for the CD drive, which the log calls D:. Without that folder there
    // is no drive, and the CD path in the log is empty.
    if (cd)
        std::filesystem::create_directories(folder.Root() / "cd");
    std::filesystem::create_directories(folder.Root() / "wads");
    const std::string wads = (folder.Root() / "wads").string();
    // The switch folder exists in each case, but only a command line with /W: makes the search
    // look there.
    std::string line = c.withSwitch ? "/M16 /W:" + wads : "/M16";
    Shell_ParseCommandLine(line.data());
    Shell_SetGameFolder(folder.Root().c_str());
    Shell_SetPaths();
    // Starts from no open libraries, so that the handles and the count below come from this search
    // alone.
    Shell_CloseLibraries();

    Shell_OpenLibraries();

    // Log lines begin with their line break instead of ending with one, so the parts can simply be
    // joined. The whole file is compared, and any extra or missing line fails the case.
    std::string expected = "\nNUMYRLLIBS=7";
    if (c.withSwitch)
        expected += "\nCommand line wad path found :\nCommandLineWadPath = $";
    for (const std::string& log : c.logs)
        expected += log;
    EXPECT_EQ(test::ReadText(folder.Root() / "qjlib.rec"), Replace(expected, Game.GamePath, wads));
    for (size_t i = 0; i < c.open.size(); ++i)
        EXPECT_EQ(LibraryHandles[i] != nullptr, c.open[i]) << LibraryNames[i];
    // The list that file opens go through must hold the opened libraries only: 6 when QJ_DATA.WAD
    // is missing, 7 when all are found.
    EXPECT_EQ(YRL_LibraryList.count, static_cast<int32_t>(std::count(c.open.begin(), c.open.end(), true)));
}

// A library found in the game folder ends its search there, so no CD line follows.
std::string Local(const char* name)
{
    return std::string("\nLooking on hard drive for LibPath = @\\") + name + " found locally opened OK";
}

// The log up to the CD attempt, without its outcome: the caller adds either the opened text or
// Missing(). With no drive the path after the equals sign is empty.
std::string FromCd(const char* name, bool drive)
{
    std::string log = std::string("\nLooking on hard drive for LibPath = @\\") + name +
                      "\nNow looking on CD for LibPath = " + (drive ? std::string("D:\\") + name : std::string());
    return log;
}

// The %s is a mark that Missing() replaces with the path tried; this never goes through printf.
const std::string kMissing = " wont open\nRandString = %s - YRL_FILEERROR        (No such file)\nLastDosError=1"
                             "\nDosErrorNumToString(LastDosError) = ENOENT:\t No such file or directory ";

std::string Missing(const std::string& path)
{
    std::string log = kMissing;
    log.replace(log.find("%s"), 2, path);
    return log;
}

std::vector<std::string> AllLocal()
{
    std::vector<std::string> logs;
    for (const char* name : LibraryNames)
        logs.push_back(Local(name));
    return logs;
}

// With the switch, the search makes two rounds. The first tries all seven libraries in the switch
// folder and finds LANG.WAD and QJ_TEXT.WAD; the second looks in the game folder for the five
// still closed. That gives 12 log parts for 7 libraries, and LANG.WAD is not looked for again
// although the game folder has one too. In OnTheCd the game folder's FLIC03.WAD wins over the CD's
// copy.
INSTANTIATE_TEST_SUITE_P(
    Places, LibrarySearch,
    ::testing::Values(
        SearchCase{"AllInTheGameFolder",
                   {kGame, kGame, kGame, kGame, kGame, kGame, kGame},
                   false,
                   AllLocal(),
                   {true, true, true, true, true, true, true}},
        SearchCase{"MissingWithoutACdDrive",
                   {kGame, 0, kGame, kGame, kGame, kGame, kGame},
                   false,
                   {Local("LANG.WAD"), FromCd("QJ_DATA.WAD", false) + Missing(""), Local("QJ_TEXT.WAD"),
                    Local("DEV.WAD"), Local("FLIC01.WAD"), Local("FLIC02.WAD"), Local("FLIC03.WAD")},
                   {true, false, true, true, true, true, true}},
        SearchCase{"OnTheCd",
                   {kGame, kGame, kCd, kGame, kGame, kGame, kGame | kCd},
                   false,
                   {Local("LANG.WAD"), Local("QJ_DATA.WAD"), FromCd("QJ_TEXT.WAD", true) + " opened OK",
                    Local("DEV.WAD"), Local("FLIC01.WAD"), Local("FLIC02.WAD"), Local("FLIC03.WAD")},
                   {true, true, true, true, true, true, true}},
        SearchCase{"MissingOnTheCdToo",
                   {kCd, kGame, kGame, kGame, kGame, kGame, 0},
                   false,
                   {FromCd("LANG.WAD", true) + " opened OK", Local("QJ_DATA.WAD"), Local("QJ_TEXT.WAD"),
                    Local("DEV.WAD"), Local("FLIC01.WAD"), Local("FLIC02.WAD"),
                    FromCd("FLIC03.WAD", true) + Missing("D:\\FLIC03.WAD")},
                   {true, true, true, true, true, true, false}},
        SearchCase{"SwitchFolderFirstThenTheRest",
                   {kSwitch | kGame, kGame, kSwitch, kGame, kGame, kGame, kGame},
                   true,
                   {"\nLooking on command line path for LibPath = $\\LANG.WAD opened OK",
                    "\nLooking on command line path for LibPath = $\\QJ_DATA.WAD" + Missing("$\\QJ_DATA.WAD"),
                    "\nLooking on command line path for LibPath = $\\QJ_TEXT.WAD opened OK",
                    "\nLooking on command line path for LibPath = $\\DEV.WAD" + Missing("$\\DEV.WAD"),
                    "\nLooking on command line path for LibPath = $\\FLIC01.WAD" + Missing("$\\FLIC01.WAD"),
                    "\nLooking on command line path for LibPath = $\\FLIC02.WAD" + Missing("$\\FLIC02.WAD"),
                    "\nLooking on command line path for LibPath = $\\FLIC03.WAD" + Missing("$\\FLIC03.WAD"),
                    Local("QJ_DATA.WAD"), Local("DEV.WAD"), Local("FLIC01.WAD"), Local("FLIC02.WAD"),
                    Local("FLIC03.WAD")},
                   {true, true, true, true, true, true, true}}),
    test::CaseName());

TEST(LibrarySearchOrder, LaterOpensSearchTheLibrariesInNameOrder)
{
    test::DataFolder folder;
    for (size_t i = 0; i < LibraryNames.size(); ++i) {
        datawriters::WadWriter w;
        // QJ_DATA.WAD (1) and DEV.WAD (3) both hold WHO.TXT, each with its own library's name as
        // the text, so the text read back tells which one was searched first.
        if (i == 1 || i == 3)
            w.AddFile("WHO.TXT", std::string(LibraryNames[i]));
        folder.Put(LibraryNames[i], w.Build());
    }
    std::string line;
    Shell_ParseCommandLine(line.data());
    Shell_SetGameFolder(folder.Root().c_str());
    Shell_SetPaths();
    Shell_OpenLibraries();
    ASSERT_EQ(Shell_LibrariesOpen(), 1);
    // Asked for in lower case although the library stores it in upper case: the lookup must ignore
    // case.
    YRL_File* f = File_Open("who.txt", "rt");
    ASSERT_NE(f, nullptr);
    char text[32] = {};
    File_GetString(text, sizeof text, f);
    File_Close(f);
    EXPECT_STREQ(text, "QJ_DATA.WAD");
    Shell_CloseLibraries();
    EXPECT_EQ(Shell_LibrariesOpen(), 0);
    Shell_SetGameFolder(nullptr);
}

// A library that is there but damaged, even empty or shorter than its trailer, is
// named at once as no library, never taken for a missing one.
TEST(LibrarySearchDeathTest, ALibraryThatIsNoLibraryIsFatal)
{
    // Text without a library's ID, an empty file, and ten bytes. In the QJ_DATA.WAD cases LANG.WAD
    // is missing and merely skipped, so the search goes on and reaches the damaged one.
    const std::pair<const char*, std::string> cases[] = {
        {"LANG.WAD", "not a library at all, only text"}, {"QJ_DATA.WAD", ""}, {"QJ_DATA.WAD", "0123456789"}};
    // EXPECT_EXIT runs the block in a child process, so the folder and the shell's state set up
    // there never reach this one. The expected message is a regular expression, hence the escaped
    // brackets.
    for (const auto& [name, bytes] : cases)
        EXPECT_EXIT(
            {
                test::DataFolder folder;
                test::HeadlessPlatform platform;
                folder.Put(name, bytes);
                std::string line;
                Shell_ParseCommandLine(line.data());
                Shell_SetGameFolder(folder.Root().c_str());
                Shell_SetPaths();
                Shell_OpenLibraries();
            },
            ::testing::ExitedWithCode(1), std::string(name) + " - YRL_INVALIDLIB       \\(Library has no ID\\)")
            << name << " of " << bytes.size() << " bytes";
}

// A library that is there but cannot be read is named at once with the reason, before
// anything looks for a file it held: a folder in its place (found there, a library is
// never looked for on the CD), or a file without read permission that the CD does not
// stand in for. Taken for a missing one, it would be reported as not found after the
// first file it held.
TEST(LibrarySearchDeathTest, ALibraryThatCannotBeReadIsFatalWithTheReason)
{
    struct Case {
        const char* how;
        bool onTheCd;
        const char* message;   // null: the CD's opens
    };
    const Case cases[] = {{"folder", true, "QJ_DATA.WAD cannot be read: it is a folder"},
                          {"unreadable", false, "QJ_DATA.WAD cannot be read: Permission denied"},
                          {"unreadable", true, nullptr}};
    for (const Case& c : cases) {
        // Built in the parent, before the child gives up its file rights, so the layout does not
        // depend on what the child may still write.
        test::DataFolder folder;
        for (const char* name : LibraryNames)
            folder.Put(name, EmptyLibrary());
        if (c.onTheCd)
            folder.Put("cd/QJ_DATA.WAD", EmptyLibrary());
        const std::filesystem::path library = folder.Root() / "QJ_DATA.WAD";
        if (std::string(c.how) == "folder") {
            std::filesystem::remove(library);
            std::filesystem::create_directories(library);
        } else {
            std::filesystem::permissions(library, std::filesystem::perms::none);
        }
        // Permission bits do not hold back a superuser, so the child drops its file rights before
        // the search. Its exit codes tell the outcomes apart: 1 is the fatal report, 0 all
        // libraries open, 3 rights that could not be dropped, 4 a search that returned with
        // libraries still closed. Where no message is expected, the empty pattern matches any
        // output and only the code 0 counts.
        EXPECT_EXIT(
            {
                test::HeadlessPlatform platform;
                if (!test::DropFileRights())
                    std::_Exit(3);
                std::string line;
                Shell_ParseCommandLine(line.data());
                Shell_SetGameFolder(folder.Root().c_str());
                Shell_SetPaths();
                Shell_OpenLibraries();
                std::_Exit(Shell_LibrariesOpen() == 1 ? 0 : 4);
            },
            ::testing::ExitedWithCode(c.message ? 1 : 0), c.message ? c.message : "")
            << c.how << (c.onTheCd ? " with a copy on the CD" : "");
    }
}

// A missing library is skipped; the report of the first file it held names it after its reason.
TEST(LibrarySearch, AMissingLibraryIsNamedInTheReportOfAFileItHeld)
{
    test::DataFolder folder;
    for (size_t i = 0; i < LibraryNames.size(); ++i)
        if (std::string(LibraryNames[i]) != "QJ_DATA.WAD")
            folder.Put(LibraryNames[i], datawriters::WadWriter().Build());
    std::string line;
    Shell_ParseCommandLine(line.data());
    Shell_SetGameFolder(folder.Root().c_str());
    Shell_SetPaths();
    Shell_OpenLibraries();
    EXPECT_EQ(Shell_LibrariesNotOpen(), "QJ_DATA.WAD");
    // The miss comes before the report, as it does for a caller that fails to load a sprite and
    // then reports it.
    EXPECT_EQ(YRL_OpenFile(YRL_LISTED, "fonts\\lcd2.fnt"), nullptr);
    char box[2048];
    Error_FormatBox(box, sizeof box, "No Such Sprite fonts\\lcd2.fnt", 1, "sprites", 1, "", "");
    const std::string text = box;
    const size_t library = text.find("Not open: QJ_DATA.WAD (not found in ");
    EXPECT_NE(library, std::string::npos) << text;
    // Right after the reason, before where the file was looked for.
    EXPECT_GT(library, text.find("No Such Sprite")) << text;
    EXPECT_LT(library, text.find("was looked for")) << text;
    // A warning, or a report that names no missed file, is not headed.
    Error_FormatBox(box, sizeof box, "No Such Sprite fonts\\lcd2.fnt", 0, "sprites", 1, "", "");
    EXPECT_EQ(std::string(box).find("Not open"), std::string::npos) << box;
    // TEST, unlike TEST_P, does not use the LibrarySearch fixture even under the same suite name,
    // so its TearDown does not run and the clean-up is done by hand.
    Shell_CloseLibraries();
    Shell_SetGameFolder(nullptr);
}

TEST(FindWadSwitch, TakesTheFirstOfAnyPrefixAndKeepsTheFolder)
{
    std::string folder;
    // Two switches with different prefixes: the first one wins, its letter may be lower case, and
    // the folder keeps its capitals. The slash inside First/Libs does not start a new switch.
    std::string line = "/M16 -w:First/Libs \\W:second";
    Shell_ParseCommandLine(line.data());
    ASSERT_EQ(Shell_FindWadSwitch(folder), 1);
    EXPECT_EQ(folder, "First/Libs");
    std::string other = "/W:x";
    Shell_ParseCommandLine(other.data());
    ASSERT_EQ(Shell_FindWadSwitch(folder), 1);
    EXPECT_EQ(folder, "x");
    // Three near misses: no colon after the letter, another letter before the colon, and no prefix
    // character.
    std::string none = "/w /wx: w:x";
    Shell_ParseCommandLine(none.data());
    EXPECT_EQ(Shell_FindWadSwitch(folder), 0);
}

}  // namespace
