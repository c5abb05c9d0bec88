// The developer banner pages in the text console.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/keys/keys.h"
#include "engine/screenmode/screenmode.h"
#include "engine/text/text.h"
#include "engine/winshell/winshell.h"
#include "game/shell/shell.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"

namespace {

// Reads text back from the console's cells, two bytes each with the character first. Trailing
// blanks are cut; for a blank row the search gives npos, and adding 1 wraps to 0, so the result is
// empty.
std::string Row(int32_t row, int32_t column = 0, int32_t width = kConsoleColumns)
{
    std::string text;
    for (int32_t c = column; c < column + width && c < kConsoleColumns; ++c)
        text.push_back(static_cast<char>(TextConsole.colour[static_cast<size_t>((row * kConsoleColumns + c) * 2)]));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Modes fill rows 17 to 27, then move 20 columns right: 11A is 26 places after 100, two full
// columns of eleven and four rows down, hence column 40, row 21. The returned 28 is the row below
// the longest column.
TEST(BannerPages, ModesInColumnsOfElevenAndSwitchesWrapAfterRow46)
{
    Vesa_BuildModeTable();
    for (int32_t r = 0; r < kConsoleRows; ++r)
        Text_ConsolePrint(0, r, "", 3, 1);
    EXPECT_EQ(Shell_VesaInfo(14), 28);
    EXPECT_EQ(Row(14), "Vesa Information and Supported Modes");
    EXPECT_EQ(Row(15), "VESA Version: Not-Located");
    EXPECT_EQ(Row(17, 0, 20), "100 640x400x8");
    EXPECT_EQ(Row(27, 0, 20), "10A 132x43 text");
    EXPECT_EQ(Row(17, 20, 20), "10B 132x50 text");
    EXPECT_EQ(Row(21, 40, 20), "11A 1280x1024x16");
    EXPECT_EQ(Row(22, 40, 20), "");

    Shell_DebugSwitchesPage(29);
    const std::string first = Row(30, 0, 30);
    // The switches may be on or off, so the state is taken from the first one and the others
    // checked here must agree with it.
    const std::string state = first.substr(std::string("Shell debug ").size());
    EXPECT_TRUE(state == "ON" || state == "OFF") << first;
    EXPECT_EQ(first.substr(0, 12), "Shell debug ");
    EXPECT_EQ(Row(46, 0, 30), "Set-up debug " + state);
    EXPECT_EQ(Row(30, 30, 30), "Portals debug " + state);
    EXPECT_EQ(Row(34, 30, 30), "Draw debug " + state);
    EXPECT_EQ(Row(35, 30, 30), "");
}

// Presses a key, again and again as a held key repeats, until it is told to stop.
class KeyPresser {
public:
    KeyPresser()
        : thread_([this] {
              while (!stop_) {
                  test::TapKey(KEY_SPACE);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    // The thread must be joined before its members go, as destroying a joinable std::thread ends
    // the program.
    ~KeyPresser()
    {
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before the thread so that it is initialised first; the thread reads it as soon as
    // it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Fills in the start-up results the banner prints. Fields not set here keep their defaults, which
// show as Not-Installed for Midi and Network. The block is static so that the workspace pointer
// stays valid after the return.
void SetResults(bool workspace)
{
    static uint8_t block[16];
    ShellStart = ShellStartResults{};
    ShellStart.workspace = workspace ? block : nullptr;
    ShellStart.physicalFree = 123456789;
    ShellStart.mouse = -1;
    ShellStart.sound = 1;
    ShellStart.dosExtender = 2;
    MemorySize = kShellMemorySmall;
}

TEST(Banner, ShowsWhatStartUpFoundUntilAKey)
{
    test::HeadlessPlatform platform;
    Vesa_BuildModeTable();
    SetResults(true);
    {
        // The banner waits for a key, so the presser must already be running; the scope joins it
        // before the rows are read.
        KeyPresser keys;
        Shell_Banner();
    }
    EXPECT_EQ(Row(0).substr(0, 14), "ORUK V1.120000");
    EXPECT_EQ(Row(4), "Memory Allocated   : 14680064");
    EXPECT_EQ(Row(3, 0, 40), "Memory Available   : 123456789");
    // Row 3 carries two entries, split at column 40. Only the label is compared, because the date
    // changes with the build.
    EXPECT_EQ(Row(3).substr(40, 13), "Compile Date:");
    EXPECT_EQ(Row(5), "Custom Keyboard    : Installed");
    EXPECT_EQ(Row(6), "Checking Mouse     : Not-Installed");
    EXPECT_EQ(Row(7), "Installing Digi    : Installed");
    EXPECT_EQ(Row(8), "Installing Midi    : Not-Installed");
    EXPECT_EQ(Row(9), "Installing Network : Not-Installed");
    EXPECT_EQ(Row(10), "Max Memory Handles : 6000");
    EXPECT_EQ(Row(11), "Max Sprite Handles : 3000");
    EXPECT_EQ(Row(12), "Dos Extender       : NOT-RECOGNISED");
    // The console is closed by now, yet its cells still hold the page, which lets the rows be
    // checked after the return.
    EXPECT_FALSE(Win_ConsoleIsOpen());
}

TEST(BannerDeathTest, NoWorkspaceIsFatalAfterTheKey)
{
    // The statement runs in a child process, so it does its own set-up. Without the presser the
    // child would wait at the banner and never reach the fatal error.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Vesa_BuildModeTable();
            SetResults(false);
            KeyPresser keys;
            Shell_Banner();
        },
        ::testing::ExitedWithCode(1), "Oruk Cannot Continue As No Memory Has Been Allocated");
}

}  // namespace
