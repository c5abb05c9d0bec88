// The boxes drawn over the game screen: the red error box, the variable watch and
// the network time-out box, drawn into headless portals and dismissed by keys that a
// second thread gives as the window thread would.
#include "engine/system/errorbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "platform/stop.h"
#include "tests/support/heldkey.h"
#include "tests/support/testsupport.h"

namespace {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint8_t kSpace = 0x39, kQ = 0x10, kW = 0x11;

// A presentation as the hook saw it, with a copy of the portal's pixels.
struct Shown {
    int32_t index, width, height, screenX, screenY;
    std::vector<uint16_t> pixels;
    uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // The built-in glyph of `ch` plotted transparently at (x, y) on red.
    bool HasGlyph(int32_t x, int32_t y, char ch) const
    {
        // The lowest bit of a glyph row is its leftmost pixel. Clear bits must be red, so a stray
        // white pixel inside the cell fails too.
        for (int32_t r = 0; r < kBuiltInFontHeight; ++r)
            for (int32_t c = 0; c < kBuiltInFontWidth; ++c)
                if (At(x + c, y + r) != (((Text_BuiltInRow(ch, r) >> c) & 1) ? kWhite : kRed))
                    return false;
        return true;
    }
};

std::vector<Shown> shown;
// Atomic because the window thread polls it while the thread that draws writes it.
std::atomic<int32_t> boxShown{-1};   // index of the last portal shown

// The pixels are copied at the moment of display because a box's portal may be gone once the call
// under test returns.
void Record(int32_t index)
{
    const Portal& p = Portals[static_cast<size_t>(index)];
    Shown s{index, p.width, p.height, p.screenX, p.screenY, {}};
    const uint8_t* base = Mem_GetAddress(p.pixels);
    // Goes through the stride for each row, so the copy is packed to width pixels per row whatever
    // the portal's own spacing.
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            s.pixels.push_back(Pixel_Load(base + y * p.stride + x * 2));
    shown.push_back(std::move(s));
    // Set last, so the window thread acts only once the picture has been recorded.
    boxShown = index;
}

// Plays the window thread once the watch portal is on screen: holds the key until the
// box has taken it and waits for its release, then lets it go; with `stop` it asks the
// game thread to stop instead.
class WindowThread {
public:
    explicit WindowThread(int32_t scan, bool stop = false)
        : thread_([=, this] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
              // Ends when the box is shown, when the test is over or after 60 seconds, so a box
              // that never comes cannot hang the run.
              while (boxShown.load() != ErrorState.watchPortal && !quit_ && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              if (stop)
                  platform::RequestGameStop();
              else
                  test::HoldKeyUntilAwaited(static_cast<uint8_t>(scan), quit_);
          })
    {
    }
    ~WindowThread()
    {
        // Must come before the join: if no box appeared, the thread would otherwise go on waiting
        // for it until its time limit.
        quit_ = true;
        thread_.join();
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

private:
    // Declared before the thread, because members are built in this order and the thread reads the
    // flag as soon as it starts.
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

class ErrorBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 20), nullptr);
        System_Init(0);
        ASSERT_GE(ErrorState.watchPortal, 0);
        ScreenMode.mode = 0x111;
        // The boxes are centred on this size, so their expected positions are counted from (320,
        // 240).
        ScreenMode.width = 640;
        ScreenMode.height = 480;
        game_ = Portal_Create(64, 48, 64, 48, 0, 0, 2, 0);
        Portal_Select(game_);
        // Two unequal margins, so that ExpectPutBack notices if they are lost or exchanged.
        Text_LeftMargin = 3;
        Text_RightMargin = 5;
        Keys_Flush();
        KeyLastWord = 0;
        shown.clear();
        // An index left by an earlier test could match the watch portal and make the window thread
        // press its key too early.
        boxShown = -1;
        PortalDisplayHook = Record;
        ErrorState.reporting = 1;
    }
    void TearDown() override
    {
        // The hook goes first, so nothing shown during the shutdown is recorded.
        PortalDisplayHook = nullptr;
        ErrorState.reporting = 0;
        Keys_Flush();
        KeyLastWord = 0;
        ScreenMode = ScreenModeRecord{};
        System_Close(0);
        Mem_Close();
    }
    // Checks that a box leaves no trace in the game: margins, current portal and the mark of a
    // running handler are as before.
    void ExpectPutBack() const
    {
        EXPECT_EQ(Text_LeftMargin, 3);
        EXPECT_EQ(Text_RightMargin, 5);
        EXPECT_EQ(CurrentPortal, game_);
        EXPECT_EQ(ErrorState.handlerActive, 0);
    }

    test::HeadlessPlatform platform_;
    int32_t game_ = -1;
};

TEST_F(ErrorBoxTest, WarningShowsTheRedBoxAndReturnsAfterAKey)
{
    {
        // The inner block ends the window thread before the checks begin, so no key is still being
        // played while they run.
        WindowThread window(kSpace);
        Error_Handler("Disk on fire", 0, "..\\test\\box", 123, "12:34:56", "Jan 01 2026");
    }
    ExpectPutBack();
    ASSERT_EQ(shown.size(), 2u);   // the box, then the game's portal again
    EXPECT_EQ(shown[1].index, game_);
    const Shown& box = shown[0];
    ASSERT_EQ(box.index, ErrorState.watchPortal);
    // The box is 168 pixels square, so half of it is 84, and (167, 167) is its last pixel.
    EXPECT_EQ(box.screenX, 320 - 84);
    EXPECT_EQ(box.screenY, 240 - 84);
    // Red, with a white outline from (2, 2) to (164, 164).
    EXPECT_EQ(box.At(0, 0), kRed);
    EXPECT_EQ(box.At(167, 167), kRed);
    for (int32_t i = 2; i <= 164; ++i) {
        EXPECT_EQ(box.At(i, 2), kWhite) << i;
        EXPECT_EQ(box.At(i, 164), kWhite) << i;
        EXPECT_EQ(box.At(2, i), kWhite) << i;
        EXPECT_EQ(box.At(164, i), kWhite) << i;
    }
    EXPECT_EQ(box.At(165, 100), kRed);
    // The lines in the built-in font, colour 0 transparent.
    EXPECT_TRUE(box.HasGlyph(8, 8, 'O'));     // ORUK ERROR HANDLER
    // Characters are 8 pixels apart starting at x = 8, so the nth one, counted from 0, stands at 8
    // + 8n.
    EXPECT_TRUE(box.HasGlyph(16, 8, 'R'));
    EXPECT_TRUE(box.HasGlyph(8, 24, '.'));    // the module
    EXPECT_TRUE(box.HasGlyph(32, 24, 't'));
    EXPECT_TRUE(box.HasGlyph(8, 40, 'L'));
    // The values start at the eighth character, 8 + 7 * 8 = 64; the last digit of 123 is therefore
    // at 80.
    EXPECT_TRUE(box.HasGlyph(64, 40, '1'));
    EXPECT_TRUE(box.HasGlyph(80, 40, '3'));
    EXPECT_TRUE(box.HasGlyph(8, 56, 'T'));
    EXPECT_TRUE(box.HasGlyph(64, 56, '1'));
    EXPECT_TRUE(box.HasGlyph(8, 72, 'D'));
    EXPECT_TRUE(box.HasGlyph(64, 72, 'J'));
    EXPECT_TRUE(box.HasGlyph(8, 88, 'D'));    // the message
    EXPECT_TRUE(box.HasGlyph(16, 88, 'i'));
    EXPECT_TRUE(box.HasGlyph(16, 148, 'P'));  // " PRESS 'Q' FOR DOS"
    EXPECT_TRUE(box.HasGlyph(72, 148, 'Q'));
    // Between the message and the prompt the inside must be plain red. The range stops short of
    // the outline at columns 2 and 164.
    for (int32_t y = 100; y < 146; ++y)
        for (int32_t x = 3; x < 164; ++x)
            ASSERT_EQ(box.At(x, y), kRed) << x << "," << y;
    // Font 0 and print mode 2 stay set.
    EXPECT_EQ(Text_CurrentFont, 0);
    EXPECT_EQ(Text_PrintMode, 2u);
}

TEST_F(ErrorBoxTest, TheBoxGivesTheKeyTakenAndWaitsForItsRelease)
{
    const ErrorReport report{"m", 0, "t", 1, "", ""};
    {
        WindowThread window(kSpace);
        // The key reaches the caller as its scan code.
        EXPECT_EQ(Error_ScreenBox(report), kSpace);
    }
    EXPECT_EQ(KeyState[kSpace].load(), 0);   // it waited for the release
    ExpectPutBack();
}

TEST_F(ErrorBoxTest, QAtTheBoxEndsTheProgramWithItsMessageBox)
{
    EXPECT_EXIT(
        {
            WindowThread window(kQ);
            Error_Handler("Disk on fire", 0, ERROR_PLACE("..\\test\\box"));
        },
        ::testing::ExitedWithCode(1), "ONLY A WARNING");
}

TEST_F(ErrorBoxTest, StopRequestAtTheBoxUnwindsAndPutsEverythingBack)
{
    {
        // The scan code is not used when a stop is asked for.
        WindowThread window(0, true);
        EXPECT_THROW(Error_Handler("m", 0, ERROR_PLACE("t")), platform::GameStop);
    }
    // The request is global and would otherwise stop the next test that waits for a key.
    platform::ResetGameStop();
    ExpectPutBack();
    // When the stop unwinds the call, the game's portal is not shown again, unlike after a key.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].index, ErrorState.watchPortal);
}

struct UndrawableCase {
    const char* name;
    void (*breakIt)();
};
void PrintTo(const UndrawableCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxUndrawable : public ErrorBoxTest, public ::testing::WithParamInterface<UndrawableCase> {};

// Without a screen, a watch portal or the built-in font the warning is dropped: no
// box, no key wait, no end of the program.
TEST_P(ErrorBoxUndrawable, WarningIsDropped)
{
    GetParam().breakIt();
    // W is held so that only the broken part can keep the watch from showing. The watch must still
    // hand back its value of 5.
    Keys_ScanCodeIn(kW);
    Error_Handler("m", 0, ERROR_PLACE("t"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Error_Watch(5, "v", "t", 1), 5);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ErrorState.handlerActive, 0);
    EXPECT_EQ(CurrentPortal, game_);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxUndrawable,
                         ::testing::Values(UndrawableCase{"NoScreenMode", [] { ScreenMode.mode = 0; }},
                                           UndrawableCase{"WatchPortalGone", [] { Portal_Destroy(ErrorState.watchPortal); }},
                                           UndrawableCase{"NoBuiltInFont", [] { Text_FreeFont(0); }}),
                         test::CaseName());

TEST_F(ErrorBoxTest, WatchShowsTheValueWhileWIsHeld)
{
    // The value is returned in every case, so a watch can stand inside an expression whether or
    // not its box is shown.
    EXPECT_EQ(Error_Watch(-42, "speed", "..\\game\\unit", 77), -42);   // W is up
    EXPECT_TRUE(shown.empty());
    Keys_ScanCodeIn(kW);
    ErrorState.reporting = 0;
    EXPECT_EQ(Error_Watch(-42, "speed", "..\\game\\unit", 77), -42);   // reporting off
    EXPECT_TRUE(shown.empty());
    ErrorState.reporting = 1;
    {
        WindowThread window(kSpace);
        EXPECT_EQ(Error_Watch(-42, "speed", "..\\game\\unit", 77), -42);
    }
    // The scan code with its top bit set is the release, so W does not stay down for later tests.
    Keys_ScanCodeIn(kW | 0x80);
    ExpectPutBack();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].index, game_);
    const Shown& box = shown[0];
    EXPECT_EQ(box.index, ErrorState.watchPortal);
    EXPECT_EQ(box.screenX, 320 - 84);
    EXPECT_EQ(box.At(2, 2), kWhite);
    EXPECT_TRUE(box.HasGlyph(8, 8, 'O'));    // ORUK VARIABLE WATCH
    EXPECT_TRUE(box.HasGlyph(48, 8, 'V'));
    EXPECT_TRUE(box.HasGlyph(8, 24, '.'));
    EXPECT_TRUE(box.HasGlyph(8, 40, 'L'));
    EXPECT_TRUE(box.HasGlyph(64, 40, '7'));
    EXPECT_TRUE(box.HasGlyph(8, 56, 'N'));
    EXPECT_TRUE(box.HasGlyph(64, 56, 's'));
    // The value is written with its sign: '-' at 8, '4' at 16 and '2' at 24.
    EXPECT_TRUE(box.HasGlyph(8, 72, '-'));
    EXPECT_TRUE(box.HasGlyph(24, 72, '2'));
}

TEST_F(ErrorBoxTest, NetworkTimeoutBoxIsDrawnCentredAndThrownAway)
{
    const char* const lines[3] = {"NETWORK ERROR HANDLER", "Network Timeout Please Wait", "Or Press ESCAPE To EXIT"};
    int32_t activeBefore = 0;
    // The number of active portals is compared before and after, so a box that was not released
    // would show.
    for (const Portal& p : Portals)
        activeBefore += p.active;
    // This box waits for no key, so no window thread is needed.
    Net_DrawTimeoutBox(lines);
    ASSERT_EQ(shown.size(), 1u);
    const Shown& box = shown[0];
    // The longest line has 27 characters of 8 pixels, 216 in all, and a border of 8 on either side
    // makes 232.
    EXPECT_EQ(box.width, 232);
    EXPECT_EQ(box.height, 88);
    EXPECT_EQ(box.screenX, 320 - 116);
    EXPECT_EQ(box.screenY, 240 - 44);
    EXPECT_EQ(box.At(0, 0), kRed);
    EXPECT_EQ(box.At(228, 84), kWhite);
    EXPECT_EQ(box.At(2, 84), kWhite);
    EXPECT_EQ(box.At(229, 84), kRed);
    EXPECT_TRUE(box.HasGlyph(8, 16, 'N'));
    EXPECT_TRUE(box.HasGlyph(16, 40, 'e'));
    EXPECT_TRUE(box.HasGlyph(8, 56, 'O'));
    // The portal is released by the time the call returns; the pixels checked above come from the
    // recorded copy.
    EXPECT_EQ(Portals[static_cast<size_t>(box.index)].active, 0);
    int32_t activeAfter = 0;
    for (const Portal& p : Portals)
        activeAfter += p.active;
    EXPECT_EQ(activeAfter, activeBefore);
    EXPECT_EQ(Text_LeftMargin, 3);
    EXPECT_EQ(CurrentPortal, game_);
}

}  // namespace
