/*
 * Tests the shell from the splitting of its command line up to whole runs of WinMain: switches,
 * quick start refusals, the game folder, the order of start-up and shutdown, and the fatal ends.
 * The code under test keeps its state in globals such as ShellArgs, QuickStart, Game, GameFlow,
 * ErrorState and MemWorkspace, so the tests clear what they are about to read and put back what
 * would disturb a later one. Cases that end the process run inside EXPECT_EXIT, in a child process
 * whose changes to those globals never reach the parent, though folders it makes on disk remain.
 */
#include "game/shell/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/cdaudio/cdaudio.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "engine/winshell/winshell.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/shared/libraries.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace {

using test::ReadText;

// ---- the command line

struct ParseCase {
    const char* name;
    const char* line;
    std::vector<std::string> args;   // entries 1..
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, SplitsInPlace)
{
    // A writable copy, because the parser cuts the line up in place; it has to outlive the checks
    // that read ShellArgs.
    std::string buffer = GetParam().line;
    Shell_ParseCommandLine(buffer.data());
    // Fatal on a mismatch, so the loop below never reads entries that the parser did not fill. The
    // one added is entry 0, the program's own path.
    ASSERT_EQ(ShellArgs.count, static_cast<int32_t>(GetParam().args.size()) + 1);
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Entry 0 does not come from the line: it is the current folder, a backslash and a fixed
    // program name.
    EXPECT_EQ(std::string(ShellArgs.args[0]), std::string(cwd) + "\\SHELL.EXE");
    for (size_t i = 0; i < GetParam().args.size(); ++i)
        EXPECT_EQ(std::string(ShellArgs.args[i + 1]), GetParam().args[i]) << i;
}

// A run of separators between arguments counts as one, and a trailing blank adds nothing, but a
// leading blank yields an empty first argument. At most fifteen arguments are split off: of
// seventeen, the fifteenth keeps "15 16 17" whole. The control character literal is written in two
// pieces because "b" would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLine,
    ::testing::Values(ParseCase{"Empty", "", {}}, ParseCase{"One", "/M16", {"/M16"}},
                      ParseCase{"BlanksAndTabs", "a  b\tc \t d", {"a", "b", "c", "d"}},
                      ParseCase{"ControlCharactersSeparate", "a\x01\x1f" "b", {"a", "b"}},
                      ParseCase{"LeadingBlank", " a", {"", "a"}},
                      ParseCase{"TrailingBlank", "a ", {"a"}},
                      ParseCase{"FifteenthKeepsTheRest", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
                                {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                                 "15 16 17"}}),
    test::CaseName());

// The workspace size and the low-memory art follow one switch.
struct SwitchCase {
    const char* name;
    const char* line;
    int32_t size;
    uint8_t memorySwitch;
    QuickStartRecord quick;
};

class CommandLineSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineSwitches, SetTheWorkspaceMemorySwitchAndQuickStart)
{
    std::string buffer = GetParam().line;
    Shell_ParseCommandLine(buffer.data());
    // Both records are cleared first, so the values compared below come from this row's line and
    // not from an earlier row.
    QuickStart = QuickStartRecord{};
    Game.MemorySwitch = 0;
    // Asked before Shell_ReadSwitches, while Game.MemorySwitch is still 0: the size has to be
    // found from the arguments themselves.
    EXPECT_EQ(Shell_MemorySize(), GetParam().size);
    Shell_ReadSwitches();
    EXPECT_EQ(Game.MemorySwitch, GetParam().memorySwitch);
    EXPECT_EQ(QuickStart.state, GetParam().quick.state);
    EXPECT_EQ(QuickStart.side, GetParam().quick.side);
    EXPECT_EQ(QuickStart.mission, GetParam().quick.mission);
}

// Letter case and a leading zero do not matter, but the slash does. Missions 1 to 31 make a
// request; 0 and 32 only store their number, and "/QA:32" leaves the side at 0 as well, so the
// side is set only along with a request. Text that is no number reads as 0. Of two quick starts
// the later gives both side and mission, and "/M16" still counts beside them.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineSwitches,
    ::testing::Values(
        SwitchCase{"None", "", kShellMemoryDefault, 32, {}},
        SwitchCase{"Upper", "/M16", kShellMemorySmall, 16, {}},
        SwitchCase{"Lower", "x /m16", kShellMemorySmall, 16, {}},
        SwitchCase{"LeadingZero", "/M016", kShellMemorySmall, 16, {}},
        SwitchCase{"ThirtyTwo", "/M32", kShellMemoryDefault, 32, {}},
        SwitchCase{"NoSlash", "M16 -M16", kShellMemoryDefault, 32, {}},
        SwitchCase{"Human", "/QH:7", kShellMemoryDefault, 32, {QUICKSTART_REQUESTED, 0, 7}},
        SwitchCase{"AlienLowerCase", "/qa:12", kShellMemoryDefault, 32, {QUICKSTART_REQUESTED, 1, 12}},
        SwitchCase{"ThirtyOneIsAsked", "/QH:31", kShellMemoryDefault, 32, {QUICKSTART_REQUESTED, 0, 31}},
        SwitchCase{"ZeroStoredOnly", "/QH:0", kShellMemoryDefault, 32, {QUICKSTART_NONE, 0, 0}},
        SwitchCase{"ThirtyTwoStoredOnly", "/QA:32", kShellMemoryDefault, 32, {QUICKSTART_NONE, 0, 32}},
        SwitchCase{"NotANumber", "/QH:x", kShellMemoryDefault, 32, {QUICKSTART_NONE, 0, 0}},
        SwitchCase{"LaterWins", "/QH:3 /QA:4 /M16", kShellMemorySmall, 16, {QUICKSTART_REQUESTED, 1, 4}}),
    test::CaseName());

// A quick start of a mission the data set does not hold (desktop.txt QJ_LEVELS, 30
// unless it says) is refused before the start-up, with why; what no staging reaches
// (31 leaves at the menu, 0 asks nothing) is not.
struct QuickStartCase {
    const char* name;
    const char* desktop;   // desktop.txt's text
    const char* line;
    const char* refusal;   // the start of the refusal; empty: none
};

class QuickStartRefusal : public ::testing::TestWithParam<QuickStartCase> {
protected:
    // Runs while folder_ still exists, and leaves neither its path nor a requested mission behind
    // for the next test.
    void TearDown() override
    {
        Shell_SetGameFolder(nullptr);
        QuickStart = QuickStartRecord{};
    }
    test::DataFolder folder_;
};

TEST_P(QuickStartRefusal, RefusesAMissionTheDataSetDoesNotHold)
{
    const QuickStartCase& c = GetParam();
    const std::string desktop = c.desktop;
    folder_.Put("desktop.txt", std::vector<uint8_t>(desktop.begin(), desktop.end()));
    Shell_SetGameFolder(folder_.Root().c_str());
    std::string buffer = c.line;
    Shell_ParseCommandLine(buffer.data());
    // Shell_ReadSwitches is not called here, so the refusal has to be worked out from the parsed
    // arguments and desktop.txt, with QuickStart still empty.
    QuickStart = QuickStartRecord{};
    const std::string refusal = Shell_QuickStartRefusal();
    // Only the start is compared, which lets a row give a shortened text. An empty expectation
    // would match anything this way, so the next check asks that the refusal be empty exactly when
    // the row's is.
    EXPECT_EQ(refusal.substr(0, std::strlen(c.refusal)), c.refusal);
    EXPECT_EQ(refusal.empty(), c.refusal[0] == 0) << refusal;
}

// The last switch and the last QJ_LEVELS line decide. With 3 missions held, "/QH:9 /QH:2" asks for
// 2 and passes; with 30 and then 2 given, "/qh:3" is beyond 2 and is refused, the switch being
// named in capitals.
INSTANTIATE_TEST_SUITE_P(
    Table, QuickStartRefusal,
    ::testing::Values(
        QuickStartCase{"NoQuickStart", "QJ_LEVELS 3\n", "/M16", ""},
        QuickStartCase{"TheLastHeld", "QJ_LEVELS 3\n", "/QH:3", ""},
        QuickStartCase{"BeyondTheSet", "QJ_LEVELS 3\n", "/QA:4",
                       "The quick start /QA:4 asks for mission 4, but the data set holds missions 1 to 3"},
        QuickStartCase{"TheLastSwitchCounts", "QJ_LEVELS 3\n", "/QH:9 /QH:2", ""},
        QuickStartCase{"TheLastLineCounts", "QJ_LEVELS 30\nQJ_LEVELS 2\n", "/qh:3", "The quick start /QH:3"},
        QuickStartCase{"ThirtyWithoutTheKey", "INTRO ON\n", "/QA:30", ""},
        QuickStartCase{"ThirtyOneLeavesAtTheMenu", "QJ_LEVELS 3\n", "/QH:31", ""},
        QuickStartCase{"ZeroAsksNothing", "QJ_LEVELS 3\n", "/QH:0", ""}),
    test::CaseName());

// ---- folders

// The program reads its command line before the start-up; the line an earlier test
// read is gone with its buffer.
void NoSwitches()
{
    // Static, so that entries pointing into the buffer stay valid after the return, and an array
    // rather than a literal because the parser may write to it.
    static char none[] = "";
    Shell_ParseCommandLine(none);
}

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        NoSwitches();
        Shell_SetGameFolder(folder.Root().c_str());
    }
    // Both folders are settings of the whole process, so they are cleared here to keep later tests
    // from looking into this one's folder.
    void TearDown() override
    {
        Shell_SetGameFolder(nullptr);
        CD_SetDriveFolder(nullptr);
    }
    test::DataFolder folder;
};

TEST_F(GameFolder, SetPathsWritesThePathLogAndKeepsNamesInsideTheGameFolder)
{
    folder.Put("desktop.txt", std::string("FILETRACK ON\n"));
    Shell_SetPaths();
    // The expected path is resolved first, so the comparison also holds where the temporary folder
    // is reached through a symbolic link.
    const std::string game = std::filesystem::canonical(folder.Root()).string();
    EXPECT_STREQ(Game.GamePath, game.c_str());
    EXPECT_EQ(std::string(Game.WorkPath), game + "\\workarea");
    EXPECT_STREQ(Game.DataPath, "\\QJ_DATA");
    // This folder holds no "cd" folder, so no drive is counted, and the log's last line ends right
    // after its equals sign and blank.
    EXPECT_EQ(Game.CDDriveLetter, 0);
    EXPECT_EQ(ReadText(folder.Root() / "winpath.rec"),
              "\nGame.GamePath = " + game + "\nGame.WorkPath = " + game + "\\workarea\nNumDrives = 0\nGame.CDDriveLetter = ");
    // "\desktop.txt" is the game folder's, wherever the current folder is.
    EXPECT_EQ(Shell_FileTrackOn(), 1);
}

TEST_F(GameFolder, ItsCdFolderIsTheCdDrive)
{
    // An empty folder of this name is enough: the drive count goes from 0 to 1 and the log ends
    // with the letter D.
    std::filesystem::create_directories(folder.Root() / "cd");
    Shell_SetPaths();
    EXPECT_EQ(Game.CDDriveLetter, kShellCdLetter);
    EXPECT_TRUE(ReadText(folder.Root() / "winpath.rec").ends_with("\nNumDrives = 1\nGame.CDDriveLetter = D"));
}

// The parentheses in the expected text are escaped because EXPECT_EXIT matches the child's stderr
// against a regular expression.
TEST(GameFolderDeathTest, AMissingFolderIsFatal)
{
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Shell_SetGameFolder("/nonexistent/game/folder");
            Shell_SetPaths();
        },
        ::testing::ExitedWithCode(1), "Cannot find the game folder \\( /nonexistent/game/folder \\)");
}

// A folder whose path just fits the buffers, and one deeper than this system's paths.
class LongFolders : public ::testing::Test {
protected:
    // Builds a path of exactly PATH_MAX - 1 characters from nested folders, since a single name
    // cannot be that long. With a PATH_MAX of 4096 and a root of 40 characters, twenty names of
    // 200 with their slashes reach 4060; a last name of 34 and its slash make 4095.
    void SetUp() override
    {
        Game_ProvideCalls();
        std::string path = folder.Root().string();
        const std::string name(200, 'd');
        // Stopping short of the limit leaves between 3 and 203 characters for the last name once
        // the loop has run, so that name is neither empty nor longer than a file name may be.
        while (path.size() + 1 + name.size() < PATH_MAX - 4) {
            path += "/" + name;
            std::filesystem::create_directory(path);
        }
        // Pad to exactly PATH_MAX - 1 characters: it fits, "\workarea" after it does not.
        const std::string last(PATH_MAX - 2 - path.size(), 'e');
        path += "/" + last;
        std::filesystem::create_directory(path);
        fits = path;
    }
    void TearDown() override
    {
        // The death test may have left a folder too deep to name whole.
        const std::filesystem::path before = std::filesystem::current_path();
        // "deeper" is removed by its relative name from inside its parent, because its full path
        // would be longer than a path may be. It has to go first: the loop below can remove only
        // empty folders.
        if (::chdir(fits.c_str()) == 0) {
            ::rmdir("deeper");
            // Back to the earlier folder before the tree is taken away; otherwise later tests
            // would run in a current folder that no longer exists.
            std::filesystem::current_path(before);
        }
        std::filesystem::path at = fits;
        const std::filesystem::path root = folder.Root();
        // Removes one level at a time from the deepest upwards and stops at the root, which
        // belongs to the DataFolder.
        while (at != root) {
            std::filesystem::remove(at);
            at = at.parent_path();
        }
    }
    test::DataFolder folder;
    std::string fits;
};

TEST_F(LongFolders, AGameFolderWhoseWorkFolderDoesNotFitIsRefused)
{
    // Makes sure the set-up reached the edge: with its closing zero this path fills a buffer of
    // PATH_MAX bytes exactly, so only what is appended to it can be too much.
    ASSERT_EQ(fits.size(), static_cast<size_t>(PATH_MAX - 1));
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Shell_SetGameFolder(fits.c_str());
            Shell_SetPaths();
        },
        ::testing::ExitedWithCode(1), "The work folder's path is too long");
}

TEST_F(LongFolders, ACurrentFolderTooLongToReadIsFatal)
{
    // "/deeper" adds 7 characters to a path already at the limit, so the current folder can be
    // entered step by step but not read back whole. A failed set-up leaves with code 3, which
    // cannot be mistaken for the expected 1.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            if (::chdir(fits.c_str()) != 0 || ::mkdir("deeper", 0755) != 0 || ::chdir("deeper") != 0)
                std::exit(3);
            char line[] = "/M16";
            Shell_ParseCommandLine(line);
        },
        ::testing::ExitedWithCode(1), "Cannot read the current folder");
}

// ---- start-up, shutdown and the whole program

std::vector<std::string> steps;
// Noted at the moment of the step, because both things it looks at are gone by the time the test
// checks its results.
bool hookAtMemInit = false;

// The observer handed to Shell_ObserveSteps. At Mem_Init it also notes whether the shutdown hook
// is in place and the workspace has its memory, so that an error from then on would still be
// cleaned up after.
void Record(const char* step)
{
    steps.emplace_back(step);
    if (std::strcmp(step, "Mem_Init") == 0)
        hookAtMemInit = ErrorState.shutdownHook == Shell_Shutdown && MemWorkspace.base != nullptr;
}

TEST_F(GameFolder, StartUpAndShutdownRunInOrder)
{
    test::HeadlessPlatform platform;
    // Cleared so that a hook seen at Mem_Init can only have been set by this Shell_Startup.
    ErrorState.shutdownHook = nullptr;
    steps.clear();
    Shell_ObserveSteps(Record);
    Shell_Startup();
    // Start-up's steps are copied and the list emptied, so the shutdown is compared on its own.
    const std::vector<std::string> started = steps;
    steps.clear();
    Shell_Shutdown();
    Shell_Shutdown();   // a second call does nothing
    Shell_ObserveSteps(nullptr);
    // Start-up left its hook installed; without this a later test's error would run the shutdown
    // again.
    ErrorState.shutdownHook = nullptr;

    EXPECT_EQ(started, (std::vector<std::string>{"Shell_SetPaths", "Setup_Init", "Net_Init", "Setup_GetDosExtender",
                                                 "Mem_GetPhysicalFree", "shutdown hook", "Mem_Init",
                                                 "Error_InitTexts", "Keys_Install", "Vesa_BuildModeTable",
                                                 "Mouse_ResetState", "Sprite_Init", "Sound_OpenDigital"}));
    EXPECT_TRUE(hookAtMemInit);
    // Shell_Shutdown was called twice, yet each step is expected once. The order is not start-up's
    // reversed: libraries, timer and sound close first, and the memory goes only just before
    // Setup_Close.
    EXPECT_EQ(steps, (std::vector<std::string>{"YRL_CloseLibrary", "Timer_Close", "Sound_CloseDigital",
                                               "Sound_CloseSystem", "Net_Close", "Mouse_FlagOff", "Keys_Close",
                                               "Mem_Close", "Setup_Close"}));
    EXPECT_EQ(MemWorkspace.base, nullptr);
}

TEST_F(GameFolder, FileTrackOnLogsTheFilesOpenedWhileTheGameRuns)
{
    test::HeadlessPlatform platform;
    folder.Put("country.ini", std::string("Language= French\n"));
    // The game flow's shortcut into a mission, whose own tests are elsewhere.
    folder.Put("desktop.txt", std::string("FILETRACK ON\nQJ_LEVELS 12\nINTRO OFF 1\n"));
    folder.Put("fonts/lcd2.fnt", datawriters::SpriteBoxFont(8, 9));
    // GameFlow is shared by the whole process, so the stub that makes a mission end at once is
    // taken out again after the run.
    const GameFlowCalls saved = GameFlow;
    GameFlow.missionRun = [](int32_t) {};
    Shell_Startup();
    Shell_Main();
    GameFlow = saved;
    // Opened after Shell_Main on purpose: were the log still running, this name would follow the
    // last "\desktop.txt" and the check on the log's end would fail.
    YRL_File* after = File_Open("country.ini", "rt");   // the log has stopped
    File_Close(after);
    Shell_Shutdown();
    ErrorState.shutdownHook = nullptr;
    EXPECT_EQ(Game.Language, 1);
    EXPECT_EQ(MissionLimit, 12);
    // From the start of the log: the shell's keys, the game flow's files, then the
    // second look at FILETRACK.
    const std::string log = ReadText(folder.Root() / "filesopn.txt");
    EXPECT_EQ(log.rfind("\\desktop.txt\n", 0), 0u) << log;
    // More than two lines means that something was logged between the first and the last look at
    // desktop.txt.
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 2) << log;
    // 13 is the length of "\desktop.txt" with its line end, so this compares the whole last line.
    EXPECT_EQ(log.substr(log.size() - 13), "\\desktop.txt\n") << log;
}

// The program on the generated data set: window thread (this one), game thread,
// start-up, the shell, the game flow and the shutdown.
class ProgramRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Game_ProvideCalls(); }
};

TEST_P(ProgramRun, StartsOnTheGeneratedDataAndEndsCleanly)
{
    test::DataFolder folder;
    ASSERT_TRUE(test::WriteGeneratedSet(folder.Root()));
    Shell_SetGameFolder(folder.Root().c_str());
    test::HeadlessPlatform platform;
    platform::HeadlessWindow& window = platform.Window();
    // Switched on beforehand, so that the check after the run can tell whether the program leaves
    // it on.
    window.SetScreenSaver(true);
    if (GetParam())
        window.PostQuit();   // arrives before the game thread starts up
    QuickStart = QuickStartRecord{};
    // The data set's INTRO OFF goes straight into a mission; the mission's own tests
    // are elsewhere, here it ends at once.
    const GameFlowCalls saved = GameFlow;
    GameFlow.missionRun = [](int32_t) {};
    std::string line = "/M16 /QA:3";
    // WinMain runs on this thread and returns only when the program has ended, so the checks below
    // see its final state.
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 0);
    // The program would end here with the stop it asked of its game thread still set;
    // the tests after this one go on, and their waits would see it.
    platform::ResetGameStop();
    GameFlow = saved;
    Shell_SetGameFolder(nullptr);

    // These checks are the same for both parameter values: even with a quit already waiting, the
    // program has to go through its start-up, read the switches and open its libraries before it
    // shuts down.
    EXPECT_EQ(MemWorkspace.base, nullptr);   // the shutdown ran
    EXPECT_EQ(Shell_LibrariesOpen(), 0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(window.ScreenSaverEnabled());
    EXPECT_FALSE(window.CursorGrabbed());
    EXPECT_EQ(MemorySize, kShellMemorySmall);
    EXPECT_EQ(Game.MemorySwitch, 16);
    EXPECT_EQ(QuickStart.state, QUICKSTART_REQUESTED);
    EXPECT_EQ(Game.Language, 0);
    EXPECT_STREQ(Game.FlicPath, "\\qj_flic");
    // The log should hold one entry for each name in LibraryNames, in that order, each found in
    // the game folder and opened.
    std::string opened;
    for (const char* name : LibraryNames)
        opened += std::string("\nLooking on hard drive for LibPath = ") + Game.GamePath + "\\" + name +
                  " found locally opened OK";
    EXPECT_EQ(ReadText(folder.Root() / "qjlib.rec"), "\nNUMYRLLIBS=7" + opened);
}

// Names the two runs by when the close comes; gtest would otherwise just number them.
INSTANTIATE_TEST_SUITE_P(CloseTiming, ProgramRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("QuitBeforeStartUp") : std::string("GameEnds");
                         });

// The program at its front end, its window slow to paint (a paint waits while the
// picture's lock is held here) as the player moves the pointer and the window is shown
// again: the window's close, behind those events, ends the program after a paint or two,
// not after a paint for each event before it.
TEST(ProgramClose, TheWindowsCloseBehindQueuedEventsEndsTheProgramAtOnce)
{
    Game_ProvideCalls();
    test::DataFolder folder;
    ASSERT_TRUE(test::WriteGeneratedSet(folder.Root(), gendata::StartAt::FrontEnd));
    Shell_SetGameFolder(folder.Root().c_str());
    test::HeadlessPlatform platform(false);
    platform::HeadlessWindow& window = platform.Window();
    QuickStart = QuickStartRecord{};
    // Written by the player thread and read here only after the join, so neither needs a lock.
    size_t paintsAtClose = 0;
    bool closed = false;
    // The player needs a thread of its own because WinMain keeps this one until the program ends.
    std::thread player([&] {
        // The wait for 20 frames has a limit, so a program that never paints makes the test go on
        // instead of hanging in this loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (window.FrameCount() < 20 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Held until the thread's work is done: a paint has to wait for this lock, so the 400
        // events below and the quit pile up behind it.
        std::lock_guard lock(WinDisplay.lock);
        for (int i = 0; i < 200; ++i) {
            platform::Event move;
            move.type = platform::EventType::MouseMove;
            move.x = 100 + i;
            move.y = 100;
            window.Inject(move);
            platform::Event shown;
            shown.type = platform::EventType::Exposed;
            window.Inject(shown);
        }
        // Counted while the lock still holds back painting and just before the quit, so paints
        // beyond this number belong to the time after the close was asked for.
        paintsAtClose = window.FrameCount();
        window.PostQuit();
        closed = true;
    });
    std::string line;
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 0);
    player.join();
    platform::ResetGameStop();
    Shell_SetGameFolder(nullptr);
    EXPECT_TRUE(closed);
    // The margin of 3 covers paints already under way; painting for each of the 200 exposures
    // would go far past it.
    EXPECT_LE(window.FrameCount(), paintsAtClose + 3) << "a paint for each event before the close";
    EXPECT_EQ(MemWorkspace.base, nullptr);   // the shutdown ran
}

TEST(ShellDeathTest, AFatalErrorRunsTheShutdownAndEndsWithOne)
{
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            test::HeadlessPlatform platform;
            Shell_SetGameFolder(folder.Root().c_str());
            NoSwitches();
            Shell_Startup();
            ErrorState.shutdownHook = [] {
                // Replaces the hook that start-up installed with one that runs the same shutdown
                // and then writes to stderr whether the workspace is gone. The pattern asks for
                // the error's text first and "shut down" after it, which also proves that the
                // error handler called the hook.
                Shell_Shutdown();
                std::fputs(MemWorkspace.base ? "still open" : "shut down", stderr);
            };
            Error_Handler("boom", 1, ERROR_PLACE("shell"));
        },
        ::testing::ExitedWithCode(1), "boom(.|\n)*shut down");
}

// Each missing start-up file and a missing mouse end the program with their text.
struct FatalCase {
    const char* name;
    bool country;
    bool desktop;
    // Counts only where country is true: 2 writes German into country.ini, any other value
    // English.
    int32_t language;
    const char* text;
};

class ShellMainDeathTest : public ::testing::TestWithParam<FatalCase> {};

TEST_P(ShellMainDeathTest, EndsWithItsText)
{
    // The mouse is made to fail only when both files are present, after Shell_Startup so that
    // start-up cannot overwrite it; in the other rows only the missing file can end the program.
    // Should Shell_Main return, the exit with 0 fails the test.
    EXPECT_EXIT(
        {
            test::DataFolder folder;
            test::HeadlessPlatform platform;
            if (GetParam().country)
                folder.Put("country.ini", "Language= " + std::string(GetParam().language == 2 ? "German" : "English") + "\n");
            if (GetParam().desktop)
                folder.Put("desktop.txt", std::string("ORUK_TEXT_SCREEN OFF\n"));
            Shell_SetGameFolder(folder.Root().c_str());
            NoSwitches();
            Shell_Startup();
            ShellStart.mouse = GetParam().country && GetParam().desktop ? -1 : 0;
            Shell_Main();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Missing, ShellMainDeathTest,
    ::testing::Values(FatalCase{"CountryIni", false, true, 0, "FAILED TO OPEN \\( country.ini\\) FILE"},
                      FatalCase{"DesktopTxt", true, false, 0, "FAILED TO OPEN \\(desktop.txt\\) FILE"},
                      FatalCase{"MouseInGerman", true, true, 2, "Kein Maustreiber gerfunden"}),
    test::CaseName());

}  // namespace
