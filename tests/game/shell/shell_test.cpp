#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/winshell.h"
#include "game/shell/shell.h"
#include "tests/support/testsupport.h"

namespace {

struct ParseCase {
    const char* name;
    const char* line;
    std::vector<std::string> args;   // entries 1..
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, SplitsInPlace)
{
    std::string buffer = GetParam().line;
    Shell_ParseCommandLine(buffer.data());
    ASSERT_EQ(ShellArgs.count, static_cast<int32_t>(GetParam().args.size()) + 1);
    const std::string first = ShellArgs.args[0];
    EXPECT_EQ(first.substr(first.size() - 10), "\\SHELL.EXE");
    for (size_t i = 0; i < GetParam().args.size(); ++i)
        EXPECT_EQ(std::string(ShellArgs.args[i + 1]), GetParam().args[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLine,
    ::testing::Values(ParseCase{"Empty", "", {}}, ParseCase{"One", "/M16", {"/M16"}},
                      ParseCase{"BlanksAndTabs", "a  b\tc \t d", {"a", "b", "c", "d"}},
                      ParseCase{"LeadingBlank", " a", {"", "a"}},
                      ParseCase{"TrailingBlank", "a ", {"a"}},
                      ParseCase{"FifteenthKeepsTheRest", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
                                {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                                 "15 16 17"}}),
    test::CaseName());

struct SizeCase {
    const char* name;
    const char* line;
    int32_t size;
};

class MemorySizeSwitch : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MemorySizeSwitch, PicksTheWorkspaceSize)
{
    std::string buffer = GetParam().line;
    Shell_ParseCommandLine(buffer.data());
    EXPECT_EQ(Shell_MemorySize(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Switches, MemorySizeSwitch,
                         ::testing::Values(SizeCase{"None", "", kShellMemoryDefault},
                                           SizeCase{"Upper", "/M16", kShellMemorySmall},
                                           SizeCase{"Lower", "x /m16", kShellMemorySmall},
                                           SizeCase{"LeadingZero", "/M016", kShellMemorySmall},
                                           SizeCase{"Other", "/M32", kShellMemoryDefault},
                                           SizeCase{"NoSlash", "M16", kShellMemoryDefault}),
                         test::CaseName());

// The whole program on the headless backend: window thread (this one), game
// thread, start-up, the game's screen, a close request and the shutdown.
class ProgramRun : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramRun, StartsAndStopsCleanly)
{
    test::HeadlessPlatform platform;
    platform::HeadlessWindow& window = platform.Window();
    window.SetScreenSaver(true);
    const bool closeEarly = GetParam();
    if (closeEarly)
        window.PostQuit();   // arrives while the game thread is still starting up
    std::thread closer;
    if (!closeEarly) {
        closer = std::thread([&] {
            while (!Shell_MainRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            window.PostQuit();
        });
    }
    std::string line = "/M16";
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), 1), 0);
    if (closer.joinable())
        closer.join();
    EXPECT_FALSE(Shell_MainRunning());
    EXPECT_EQ(MemWorkspace.base, nullptr);   // the shutdown ran
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(window.ScreenSaverEnabled());
    EXPECT_FALSE(window.CursorGrabbed());
    if (!closeEarly) {
        EXPECT_EQ(MemorySize, kShellMemorySmall);
        EXPECT_EQ(ScreenMode.mode, 273);
        EXPECT_EQ(WinDisplay.width, 640);
        EXPECT_EQ(WinDisplay.height, 480);
        EXPECT_EQ(window.Width(), 640);
        EXPECT_EQ(window.Height(), 480);
    }
    // Shutting down again does nothing.
    Shell_Shutdown();
}

INSTANTIATE_TEST_SUITE_P(CloseTiming, ProgramRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("DuringStartup") : std::string("WhileRunning");
                         });

TEST(ShellDeathTest, FatalErrorRunsTheShutdownAndEndsWithOne)
{
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Shell_Startup();
            Error_Handler("boom", 1, ERROR_PLACE("shell"));
        },
        ::testing::ExitedWithCode(1), "boom");
}

}  // namespace
