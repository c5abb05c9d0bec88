/*
 * Runs the whole window shell, from Win_Main to shutdown, against a headless window. In the
 * fixture the thread that calls Run becomes the window thread and the test body runs as the game
 * thread: it injects key, mouse and window events, calls Sync so that the window thread has
 * handled them, and then checks the shared input and display state. When the body returns,
 * WM_CLOSE ends the program; a close from elsewhere stops the game thread by unwinding it. Two
 * groups without the fixture check mouse scaling and window sizing as plain calculations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>
#include <array>
#include <thread>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/winshell/winshell.h"
#include "platform/stop.h"
#include "tests/support/testsupport.h"
#include "tests/support/waitfor.h"

namespace {

// Runs Win_Main on the test's thread (the window thread) with a test body as the
// game thread; the body ends the program as the game does, with WM_CLOSE.
class WinShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keyboard, mouse and lobby state and the three flags are global to the test program,
        // so what an earlier test left is cleared here.
        Keys_Flush();
        Mouse_ResetState();
        LobbyActive = 0;
        shutdownRan = false;
        gameStoppedBeforeShutdown = false;
        gameDone = false;
    }

    int32_t Run(std::function<void()> body)
    {
        // The shell takes plain functions, which cannot carry the test's lambda, so the body is
        // parked in a static for GameThread to pick up. Bodies capture locals by reference; that
        // holds because Run returns only after Win_Main has.
        Body() = std::move(body);
        Win_SetProgram(GameThread, Shutdown);
        std::atomic<bool> returned{false};
        // The watcher needs a thread of its own, since this one is inside Win_Main until the
        // program ends.
        std::thread watch([&returned] { EndsSoonAfterTheGameThread(returned); });
        const int32_t result = Win_Main(nullptr, nullptr, nullptr, 1);
        // Set before the join, so the watcher stops waiting and the join does not hang on it.
        returned = true;
        watch.join();
        return result;
    }

    // Once the game thread has ended the window thread is woken and the program ends;
    // without the wake it would sit out the stop's time-out (10 s), in nearly every case
    // here. The first that does ends the test program at once, failed.
    static void EndsSoonAfterTheGameThread(const std::atomic<bool>& returned)
    {
        // The first wait covers the body itself, however long it works, up to the limit; when that
        // passes with neither flag set, the watcher gives up without a verdict.
        if (!test::WaitFor([&] { return returned.load() || gameDone.load(); }, test::kGoingLimit))
            return;
        // The 5 s start only once the game thread has ended and stay below the 10 s time-out, so
        // sitting that out is told apart from a prompt end.
        if (test::WaitFor([&] { return returned.load(); }, std::chrono::seconds(5)))
            return;
        ADD_FAILURE() << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                      << ": the program did not end within 5 s of its game thread";
        // _Exit flushes no streams, so the failure message must be written out before it.
        std::fflush(stdout);
        std::_Exit(1);
    }

    platform::HeadlessWindow& Window() { return platform_.Window(); }

    // Every event injected before this call has been handled when it returns.
    static void Sync() { Win_SendMessage(WM_NULL, 0, 0); }

    // Keys are given as USB HID usage numbers, such as 4 for A and 82 for the up arrow. Holding a
    // modifier key does not mark later events: a test passes the modifiers with every key that
    // needs them.
    void Key(int hid, bool down, uint32_t modifiers = 0)
    {
        platform::Event e;
        e.type = down ? platform::EventType::KeyDown : platform::EventType::KeyUp;
        e.key = hid;
        e.modifiers = modifiers;
        Window().Inject(e);
    }
    // Press and release are queued back to back, so no game frame need pass between them.
    void Tap(int hid, uint32_t modifiers = 0)
    {
        Key(hid, true, modifiers);
        Key(hid, false, modifiers);
    }
    // A click count of 2 marks the second press of a double click.
    void Mouse(platform::EventType type, int x, int y, int button = 0, int clicks = 1)
    {
        platform::Event e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        e.clicks = clicks;
        Window().Inject(e);
    }
    void Inject(platform::EventType type, int w = 0, int h = 0)
    {
        platform::Event e;
        e.type = type;
        e.width = w;
        e.height = h;
        Window().Inject(e);
    }

    static std::function<void()>& Body()
    {
        static std::function<void()> body;
        return body;
    }
    static void GameThread()
    {
        // The destructor runs when the body returns and also when a stop unwinds the thread. Being
        // declared before the body is called, it sets the flag after the body's own locals are
        // gone.
        struct Done {
            ~Done() { gameDone = true; }
        } done;
        Body()();
        // Reached only when the body returns by itself; a stopped game thread skips it.
        Win_SendMessage(WM_CLOSE, 0, 0);
    }
    static void Shutdown()
    {
        shutdownRan = true;
        // Records whether the game thread was already gone when shutdown began, which the close
        // tests check after Run.
        gameStoppedBeforeShutdown = gameDone.load();
    }

    // Static because GameThread and Shutdown have no fixture object to reach, and atomic because
    // the window, game and watcher threads share them.
    static inline std::atomic<bool> shutdownRan{false};
    static inline std::atomic<bool> gameStoppedBeforeShutdown{false};
    static inline std::atomic<bool> gameDone{false};
    test::HeadlessPlatform platform_;
};

TEST_F(WinShellTest, KeysReachTheKeyboardAsScanCodes)
{
    EXPECT_EQ(Run([&] {
                  Key(82, true);    // up arrow: extended
                  Sync();
                  // A held key reads 255 and a released one 0.
                  EXPECT_EQ(KeyState[KEY_UP], 255);
                  EXPECT_EQ(Keys_Get(), KEY_UP);
                  Keys_Frame();   // the game's frames have seen it down
                  Keys_Frame();
                  Key(82, false);
                  Key(0xE1, true);  // left Shift, then a
                  Tap(4, platform::ModShift);
                  Key(0xE1, false);
                  Sync();
                  EXPECT_EQ(KeyState[KEY_UP], 0);
                  EXPECT_EQ(Keys_Get(), KEY_LSHIFT);
                  // A key with a character carries it in the high byte above the scan code, here
                  // 0x411E; Shift and the arrow give the bare code.
                  EXPECT_EQ(Keys_Get(), ('A' << 8) | 0x1E);
                  // -1 means that the queue is empty, so the releases have put nothing into it.
                  EXPECT_EQ(Keys_Get(), -1);
                  // Keys with Alt held reach the keyboard as every other key does,
                  // and a key let go under Alt is let go.
                  Keys_Frame();   // Shift's quick tap above is over
                  Keys_Frame();
                  Key(0xE2, true);
                  Key(5, true, platform::ModAlt);
                  Sync();
                  // 0x38 is the scan code of left Alt and 0x30 that of B.
                  EXPECT_EQ(KeyState[0x38], 255);
                  EXPECT_EQ(KeyState[0x30], 255);
                  Keys_Frame();
                  Keys_Frame();
                  Key(5, false, platform::ModAlt);
                  Key(0xE2, false, platform::ModAlt);
                  Sync();
                  EXPECT_EQ(KeyState[0x30], 0);
                  EXPECT_EQ(KeyState[0x38], 0);
                  EXPECT_EQ(Keys_Get(), 0x38);
                  EXPECT_EQ(Keys_Get(), ('b' << 8) | 0x30);
              }),
              0);
    EXPECT_TRUE(shutdownRan);
}

TEST_F(WinShellTest, AltF4ClosesAlthoughExitIsGreyed)
{
    EXPECT_EQ(Run([&] {
                  // The menu item stays disabled, so the close that follows cannot have come
                  // through it.
                  EXPECT_EQ(Win_MenuItem(IDM_EXIT)->enabled, 0);
                  Key(61, true, platform::ModAlt);
                  Keys_Wait();   // never returns: the close stops the game thread
                  ADD_FAILURE() << "the game thread was not stopped";
              }),
              0);
    EXPECT_TRUE(shutdownRan);
    EXPECT_TRUE(gameStoppedBeforeShutdown);
}

TEST_F(WinShellTest, CloseWhileTheGameThreadIsBusyStopsItBeforeShutdown)
{
    std::atomic<int> loops{0};
    std::thread closer([&] {
        // Waits until the game has gone round five times, so that the quit arrives in the middle
        // of its work.
        while (loops.load() < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Window().PostQuit();
    });
    EXPECT_EQ(Run([&] {
                  // Busy work that only looks at the stop request now and then.
                  for (;;) {
                      ++loops;
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                      // The loop has no other way out: once a stop is requested, this call unwinds
                      // the game thread.
                      platform::CheckGameStop();
                  }
              }),
              0);
    closer.join();
    EXPECT_TRUE(gameStoppedBeforeShutdown);
    EXPECT_FALSE(Window().IsOpen());
}

// The window's close ends the program as soon as the game thread has stopped: the
// window thread is woken when it ends, and does not sit out its time-out (10 s).
TEST_F(WinShellTest, CloseEndsTheProgramOnceTheGameThreadHasStopped)
{
    std::promise<int32_t> ended;
    // Run gets a thread of its own here, which becomes the window thread, so that the test's
    // thread is free to measure how long the end takes.
    std::thread shell([&] {
        ended.set_value(Run([&] {
            // The game takes a moment to unwind after the stop (finishing a file), so
            // the window thread is already waiting for it when it ends.
            struct Unwind {
                ~Unwind() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
            } unwind;
            Window().PostQuit();
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                platform::CheckGameStop();
            }
        }));
    });
    std::future<int32_t> result = ended.get_future();
    // The verdict is taken before the join, which waits for the end however late it comes.
    const bool endedInTime = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    shell.join();
    EXPECT_TRUE(endedInTime) << "the close waited out the game thread's time-out";
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(gameStoppedBeforeShutdown);
}

// Events queue up while the window thread paints (here the game holds the picture's
// lock, so the paint waits): pointer moves, and the window shown again after being
// covered, which asks for a paint. The window's close, behind them, ends the program
// after a paint or two, not after a paint for every event before it.
TEST_F(WinShellTest, ACloseBehindQueuedEventsEndsTheProgramAtOnce)
{
    size_t paintsBeforeClose = 0;
    EXPECT_EQ(Run([&] {
                  Win_SetScreenMode(640, 480, 16, 0);
                  Sync();
                  {
                      // The lock is held only in this block. It must be free again before
                      // Keys_Wait, or the window thread could not finish its paint and reach the
                      // close.
                      std::lock_guard lock(WinDisplay.lock);
                      paintsBeforeClose = Window().FrameCount();
                      Win_Invalidate();
                      for (int i = 0; i < 200; ++i) {
                          Mouse(platform::EventType::MouseMove, i % 640, 1);
                          Inject(platform::EventType::Exposed);
                      }
                      Window().PostQuit();
                  }
                  Keys_Wait();   // never returns: the close stops the game thread
                  ADD_FAILURE() << "the game thread was not stopped";
              }),
              0);
    // 200 exposures were queued before the close; had each one painted, the count would be far
    // over this limit.
    EXPECT_LE(Window().FrameCount(), paintsBeforeClose + 2);
    EXPECT_TRUE(gameStoppedBeforeShutdown);
}

TEST_F(WinShellTest, ScreenSaverAndGrabAreGivenBack)
{
    Window().SetScreenSaver(true);
    // The body checks the state during the run, and the lines after Run check what the desktop is
    // left with.
    Run([&] {
        Sync();   // the loop runs: the saver was switched off before it
        EXPECT_FALSE(Window().ScreenSaverEnabled());
        Key(68, true, platform::ModCtrl);   // Ctrl+F11: fix the cursor
        Sync();
        EXPECT_TRUE(Window().CursorGrabbed());
        // The menu text names what the key will do next, so it changes to Unfix while the cursor
        // is fixed.
        EXPECT_STREQ(Win_MenuItem(IDM_FIXCURSOR)->text.data(), "Ctrl+F11 Unfix Cursor");
    });
    EXPECT_TRUE(Window().ScreenSaverEnabled());
    EXPECT_FALSE(Window().CursorGrabbed());
    // A desktop whose saver was off keeps it off.
    Window().SetScreenSaver(false);
    // An empty body goes straight to WM_CLOSE, so this run only starts and ends the shell.
    Run([] {});
    EXPECT_FALSE(Window().ScreenSaverEnabled());
}

TEST_F(WinShellTest, RestoreDesktopWorksFromAnyThread)
{
    Run([&] {
        Key(68, true, platform::ModCtrl);
        Sync();
        EXPECT_TRUE(Window().CursorGrabbed());
        Win_RestoreDesktop();   // what the fatal path runs, on the game thread
        // No Sync comes before these checks: the desktop must be restored by the time the call
        // returns.
        EXPECT_FALSE(Window().CursorGrabbed());
        EXPECT_TRUE(Window().ScreenSaverEnabled());
    });
}

TEST_F(WinShellTest, LosingFocusReleasesAFixedCursor)
{
    Run([&] {
        Key(68, true, platform::ModCtrl);
        Sync();
        ASSERT_TRUE(Window().CursorGrabbed());
        // Losing focus gives up only the grab. The setting stays, which is why the cursor is held
        // again once focus returns, with no second key press.
        Inject(platform::EventType::FocusLost);
        Sync();
        EXPECT_FALSE(Window().CursorGrabbed());
        Inject(platform::EventType::FocusGained);
        Sync();
        EXPECT_TRUE(Window().CursorGrabbed());
    });
}

class LobbyGate : public WinShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(LobbyGate, CommandsDoNothingWhileTheLobbyRuns)
{
    Run([&] {
        // The last argument allows full screen. Without it Ctrl+F12 would be refused for that
        // reason, and the check on the lobby would prove nothing.
        Win_SetScreenMode(640, 480, 16, 1);
        LobbyActive = 1;
        Key(GetParam(), true, platform::ModCtrl);
        Sync();
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        EXPECT_EQ(WinDisplay.fixedCursor, 0);
        EXPECT_EQ(WinDisplay.flatScreen, 0);
        EXPECT_EQ(WinDisplay.stretch, 0);
        LobbyActive = 0;
        Key(GetParam(), true, platform::ModCtrl);
        Sync();
        // The sum is 1 when a single one of the four settings has changed, so one check serves all
        // four keys.
        EXPECT_EQ(WinDisplay.fullScreen + WinDisplay.fixedCursor + WinDisplay.flatScreen + WinDisplay.stretch, 1);
    });
}

// The usage numbers 66 to 69 are F9 to F12: stretch, flat screen, fixed cursor and full screen.
INSTANTIATE_TEST_SUITE_P(CtrlF9ToF12, LobbyGate, ::testing::Values(66, 67, 68, 69));

TEST_F(WinShellTest, DoubleClickGivesOnePressAndTwoBits)
{
    platform_.Backend().SetRealTimeInput(true);
    Run([&] {
        Mouse(platform::EventType::MouseDown, 1, 1, 1, 1);
        Mouse(platform::EventType::MouseUp, 1, 1, 1);
        Sync();
        // A click between two reads is seen by the next read, once.
        int32_t buttons = 0;
        Mouse_GetState(nullptr, nullptr, &buttons);
        // The button was already up again before this read; the press is kept until one read has
        // seen it.
        EXPECT_EQ(buttons, 1);
        Mouse_GetState(nullptr, nullptr, &buttons);
        EXPECT_EQ(buttons, 0);
        const int32_t before = InputState.leftPresses;
        Mouse(platform::EventType::MouseDown, 1, 1, 1, 2);
        Sync();
        EXPECT_EQ(InputState.leftPresses - before, 1);
        // The second press of a double click sets the button's two bits together, 1 and 2. It
        // still adds only one to the press count.
        EXPECT_EQ(InputState.buttons.load(), 3);
        // A click released unread would be kept for the next read, so the left bits are read first
        // and stay out of the value 12 below.
        Mouse_GetState(nullptr, nullptr, nullptr);
        Mouse(platform::EventType::MouseUp, 1, 1, 1);
        Mouse(platform::EventType::MouseDown, 1, 1, 3, 2);
        Sync();
        // Button 3 has the next pair of bits, 4 and 8.
        EXPECT_EQ(InputState.buttons.load(), 12);
    });
}

TEST_F(WinShellTest, StretchScalesMousePositions)
{
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 0);
        Sync();
        Mouse(platform::EventType::MouseMove, 100, 50);
        Sync();
        EXPECT_EQ(InputState.x.load(), 100);
        Key(66, true, platform::ModCtrl);   // stretch on
        Sync();
        Inject(platform::EventType::Resized, 320, 240);
        Window().SetClientSize(320, 240);
        Mouse(platform::EventType::MouseMove, 101, 51);
        Sync();
        // The client area is half the game's size each way, so 101 * 640 / 320 = 202 and 51 * 480
        // / 240 = 102.
        EXPECT_EQ(InputState.x.load(), 202);
        EXPECT_EQ(InputState.y.load(), 102);
    });
}

struct ScaleCase {
    const char* name;
    int32_t x, y, cw, ch, gw, gh;
    bool scale;
    int32_t ex, ey;
};
class ScaleMouse : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(ScaleMouse, TruncatesTowardZero)
{
    const auto& c = GetParam();
    int32_t x, y;
    Win_ScaleMouse(c.x, c.y, c.cw, c.ch, c.gw, c.gh, c.scale, &x, &y);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
}
// Down turns 7 * 640 / 1280 = 3.5 into 3. Negative turns -1.5 into -1 and -0.5 into 0, where
// rounding down would give -2 and -1. A client size of zero passes the position through, as there
// is nothing to divide by.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleMouse,
                         ::testing::Values(ScaleCase{"Off", 7, 9, 320, 240, 640, 480, false, 7, 9},
                                           ScaleCase{"Up", 7, 9, 320, 240, 640, 480, true, 14, 18},
                                           ScaleCase{"Down", 7, 9, 1280, 960, 640, 480, true, 3, 4},
                                           ScaleCase{"Negative", -3, -1, 1280, 960, 640, 480, true, -1, 0},
                                           ScaleCase{"NoClient", 7, 9, 0, 0, 640, 480, true, 7, 9}),
                         test::CaseName());

struct SizingCase {
    const char* name;
    bool stretch;
    WinRect drag;
    WinRect expected;
};
class Sizing : public ::testing::TestWithParam<SizingCase> {};
TEST_P(Sizing, SnapsBackWhereNotAllowed)
{
    // Game 640 x 480, frame 8 x 30, window at 100, 50.
    const WinRect current{100, 50, 748, 560};
    // The current rectangle is the game plus its frame, 648 x 510, which is the largest size a
    // stretched window may take.
    WinRect r = GetParam().drag;
    Win_Sizing(&r, current, 640, 480, 8, 30, GetParam().stretch);
    EXPECT_EQ(r.left, GetParam().expected.left);
    EXPECT_EQ(r.top, GetParam().expected.top);
    EXPECT_EQ(r.right, GetParam().expected.right);
    EXPECT_EQ(r.bottom, GetParam().expected.bottom);
}
// Each direction is judged alone. StretchWider is 710 wide, over 648, so left and right go back to
// 100 and 748, while its height of 340 is kept. Without stretch any drag returns to the current
// rectangle.
INSTANTIATE_TEST_SUITE_P(
    Rules, Sizing,
    ::testing::Values(SizingCase{"StretchSmaller", true, {120, 60, 500, 400}, {120, 60, 500, 400}},
                      SizingCase{"StretchWider", true, {90, 60, 800, 400}, {100, 60, 748, 400}},
                      SizingCase{"StretchTaller", true, {120, 40, 500, 600}, {120, 50, 500, 560}},
                      SizingCase{"NoStretchAnyDrag", false, {120, 60, 500, 400}, {100, 50, 748, 560}}),
    test::CaseName());

TEST_F(WinShellTest, PaintsTheBackBufferInTheGameFormat)
{
    Run([&] {
        Win_SetScreenMode(4, 2, 16, 0);
        {
            // The window thread paints from this buffer, so it is written under the lock.
            std::lock_guard lock(WinDisplay.lock);
            auto* p = reinterpret_cast<uint16_t*>(WinDisplay.backBuffer.data());
            for (int i = 0; i < 8; ++i)
                p[i] = static_cast<uint16_t>(0x1000 + i);
        }
        // Takes out the frames recorded so far, so that the frames read after the Sync belong to
        // the paint asked for here.
        Window().TakeFrames();
        Win_Invalidate();
        Sync();
        auto frames = Window().TakeFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().width, 4);
        EXPECT_EQ(frames.back().height, 2);
        EXPECT_EQ(frames.back().format, platform::kRGB565);
        // Index 7 is the last pixel of the 4 x 2 picture, and the value shows that it was not
        // converted.
        EXPECT_EQ(frames.back().pixels[7], 0x1007);

        // The bitmap header takes its colours from GamePalette when the mode is set.
        for (int i = 0; i < 256; ++i)
            GamePalette[static_cast<size_t>(i)] = WinPaletteEntry{static_cast<uint8_t>(i), 2, 3, 4};
        Win_SetScreenMode(2, 1, 8, 0);
        {
            std::lock_guard lock(WinDisplay.lock);
            WinDisplay.backBuffer[1] = 9;
        }
        Window().TakeFrames();
        Win_Invalidate();
        Sync();
        frames = Window().TakeFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().format, platform::kBGR24);
        // Three bytes a pixel, blue first: palette entry 0 gives 3, 2, 0 and entry 9 gives 3, 2,
        // 9.
        EXPECT_EQ(frames.back().bytes, (std::vector<uint8_t>{3, 2, 0, 3, 2, 9}));
    });
}

TEST_F(WinShellTest, FullScreenOnA555DisplayCarriesThePictureBothWays)
{
    // Set before Run, so the display is already 555 when the shell starts.
    Window().SetSurfaceFormat16(platform::kRGB555);
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 1);
        {
            std::lock_guard lock(WinDisplay.lock);
            auto* p = reinterpret_cast<uint16_t*>(WinDisplay.backBuffer.data());
            p[0] = 0xF800;
            p[1] = 0x07E0;
            // The lowest green bit and the lowest blue bit; 555 has no place for the former, so
            // the surface holds 0x0001.
            p[2] = 0x0021;
        }
        Key(66, true, platform::ModCtrl);   // stretch on: the switch turns it off
        Key(69, true, platform::ModCtrl);   // Ctrl+F12
        Sync();
        ASSERT_EQ(WinDisplay.fullScreen.load(), 1);
        EXPECT_TRUE(Window().FullScreen());
        EXPECT_EQ(WinDisplay.stretch, 0);
        EXPECT_EQ(WinDisplay.surfaceKind, 15);
        // The mark for a switch in progress must be cleared again once the switch is done.
        EXPECT_EQ(WinDisplay.switching.load(), 0);
        {
            std::lock_guard lock(WinDisplay.lock);
            const auto* s = reinterpret_cast<const uint16_t*>(WinDisplay.surface.data());
            // Red moves down one bit, from 0xF800 to 0x7C00, when the picture is copied to the
            // surface, and back up when full screen is left.
            EXPECT_EQ(s[0], 0x7C00);
            EXPECT_EQ(s[1], 0x03E0);
            EXPECT_EQ(s[2], 0x0001);
        }
        Window().TakeFrames();
        Win_Invalidate();
        Sync();
        auto frames = Window().TakeFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().format, platform::kRGB555);
        EXPECT_EQ(frames.back().pixels[0], 0x7C00);

        Key(69, true, platform::ModCtrl);
        Sync();
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        EXPECT_FALSE(Window().FullScreen());
        std::lock_guard lock(WinDisplay.lock);
        const auto* p = reinterpret_cast<const uint16_t*>(WinDisplay.backBuffer.data());
        EXPECT_EQ(p[0], 0xF800);
        EXPECT_EQ(p[1], 0x07C0);   // the lowest green bit does not survive 555
        EXPECT_EQ(p[2], 0x0001);
    });
}

TEST_F(WinShellTest, TheFatalPathLeavesFullScreenFromTheGameThread)
{
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 1);
        Key(69, true, platform::ModCtrl);   // Ctrl+F12
        Sync();
        ASSERT_TRUE(Window().FullScreen());
        {
            std::lock_guard lock(WinDisplay.lock);
            // In full screen the current picture is on the surface, so the mark is written there
            // and not to the back buffer.
            reinterpret_cast<uint16_t*>(WinDisplay.surface.data())[0] = 0x1234;
        }
        Win_RestoreDesktop();   // what the shutdown hook runs after a fatal report
        EXPECT_FALSE(Window().FullScreen());
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        EXPECT_TRUE(Window().ScreenSaverEnabled());
        std::lock_guard lock(WinDisplay.lock);
        // The mark has come over, so leaving full screen saves the surface even when the game
        // thread does it.
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(WinDisplay.backBuffer.data())[0], 0x1234);
    });
}

TEST_F(WinShellTest, AnEightBitDesktopRealisesTheGamePaletteAndGetsIndices)
{
    Window().SetDesktopBits(8);
    Run([&] {
        for (int i = 0; i < 256; ++i)
            GamePalette[static_cast<size_t>(i)] = WinPaletteEntry{static_cast<uint8_t>(i), 7, 9, 4};
        const int before = Window().PaletteRealisations();
        Win_SetScreenMode(2, 1, 8, 0);
        // The identity palette first, then the game palette.
        EXPECT_EQ(Window().PaletteRealisations(), before + 2);
        const auto palette = Window().RealisedPalette();
        ASSERT_EQ(palette.size(), 256u);
        // The colours come from GamePalette, with the no-collapse flag in place of its fourth
        // value.
        EXPECT_EQ(palette[200], (platform::PaletteColour{200, 7, 9, kPaletteNoCollapse}));
        EXPECT_EQ(WinDisplay.gamePaletteMade, 1);
        {
            std::lock_guard lock(WinDisplay.lock);
            WinDisplay.backBuffer[0] = 200;
            WinDisplay.backBuffer[1] = 3;
        }
        Window().TakeFrames();
        Win_Invalidate();
        Sync();
        const auto frames = Window().TakeFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().format.bits, 8);
        // The screen has the palette itself, so the frame carries the indices as they are, one
        // byte a pixel.
        EXPECT_EQ(frames.back().bytes, (std::vector<uint8_t>{200, 3}));
    });
}

TEST_F(WinShellTest, ATrueColourDesktopKeepsItsPalette)
{
    Run([&] {
        Win_SetScreenMode(2, 1, 8, 0);
        // On a true colour desktop even an 8-bit game mode realises nothing, neither the identity
        // palette nor its own.
        EXPECT_EQ(Window().PaletteRealisations(), 0);
        EXPECT_EQ(WinDisplay.gamePaletteMade, 0);
    });
}

TEST_F(WinShellTest, MarkedConsoleRowsArePaintedByTheWindowThread)
{
    static std::array<uint8_t, 80 * 2 * 4> cells{};
    cells.fill(0);
    Run([&] {
        ASSERT_EQ(Win_ConsoleOpen(cells.data(), 80, 4), 0);
        const char* hello = "HELLO";
        for (int i = 0; i < 5; ++i) {
            // A row is 80 cells of 2 bytes, so offset 80 * 2 is the start of row 1.
            cells[static_cast<size_t>(80 * 2 + i * 2)] = static_cast<uint8_t>(hello[i]);
            cells[static_cast<size_t>(80 * 2 + i * 2 + 1)] = 0x1F;   // the attribute is not shown
        }
        // 81 characters from row 1 reach into row 2.
        Win_ConsoleInvalidate(1, std::string(81, 'x').c_str());
        Sync();
        const platform::HeadlessConsole& shown = platform_.Backend().Console();
        // The text given to Win_ConsoleInvalidate only tells by its length which rows to mark.
        // What is painted comes from the cells, so no 'x' appears, and cells of zero show as
        // blanks.
        EXPECT_EQ(shown.Row(1), "HELLO" + std::string(75, ' '));
        EXPECT_EQ(shown.Row(2), std::string(80, ' '));
        EXPECT_EQ(shown.Row(3), "");   // not marked, not painted
        Win_ConsoleClose();
    });
}

TEST_F(WinShellTest, FailedFullScreenLeavesTheGameInItsWindow)
{
    Window().SetFullScreenFails(true);
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 1);
        // The command is sent as a message, so it has been carried out when the call returns and
        // no Sync is needed.
        EXPECT_EQ(Win_SendMessage(WM_COMMAND, IDM_FULLSCREEN, 0), 0);
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        EXPECT_EQ(WinDisplay.switching.load(), 0);
        EXPECT_FALSE(Window().FullScreen());
    });
}

TEST_F(WinShellTest, FullScreenRefusedWhenNotAllowedOrModeChanging)
{
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 0);
        EXPECT_EQ(Win_MenuItem(IDM_FULLSCREEN)->enabled, 0);
        Key(69, true, platform::ModCtrl);
        Sync();
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        Win_SetScreenMode(640, 480, 16, 1);
        EXPECT_EQ(Win_MenuItem(IDM_FULLSCREEN)->enabled, 1);
        // Full screen is allowed by now, so only the mode change can be what refuses the key.
        WinDisplay.modeChange = 1;
        Key(69, true, platform::ModCtrl);
        Sync();
        EXPECT_EQ(WinDisplay.fullScreen.load(), 0);
        WinDisplay.modeChange = 0;
    });
}

TEST_F(WinShellTest, SetScreenModeSizesTheWindowAndBuffers)
{
    Run([&] {
        Win_SetScreenMode(320, 200, 15, 0);
        // A mode of 15 bits is kept as 16, two bytes a pixel.
        EXPECT_EQ(WinDisplay.bits, 16);
        EXPECT_EQ(WinDisplay.backBuffer.size(), 320u * 200u * 2u);
        int w = 0, h = 0;
        Window().GetClientSize(w, h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 200);
        Win_SetScreenMode(640, 480, 8, 0);
        // An 8-bit mode also builds the table from 565 to 332, in which pure red is 0xE0.
        EXPECT_NE(WinDisplay.table8, nullptr);
        EXPECT_EQ(WinDisplay.table8[0xF800], 0xE0);
        EXPECT_EQ(WinDisplay.backBuffer.size(), 640u * 480u);
    });
}

TEST_F(WinShellTest, FlatScreenTogglesBorderAndPlacement)
{
    Run([&] {
        Win_SetScreenMode(640, 480, 16, 0);
        const platform::Placement before = Window().GetPlacement();
        Key(67, true, platform::ModCtrl);   // Ctrl+F10
        Sync();
        platform::Placement p = Window().GetPlacement();
        EXPECT_FALSE(p.bordered);
        // The headless desktop is 1920 wide here, so the window is centred at x = 640 and, without
        // a border, is just as wide as the game.
        EXPECT_EQ(p.x, (1920 - 640) / 2);
        EXPECT_EQ(p.width, 640);
        Key(66, true, platform::ModCtrl);   // stretch does nothing while flat and... off: turns on
        Sync();
        EXPECT_EQ(WinDisplay.stretch, 1);
        Key(66, true, platform::ModCtrl);   // flat and stretch both on: nothing
        Sync();
        EXPECT_EQ(WinDisplay.stretch, 1);
        // Leaving the flat screen brings back the border and the old position although stretch is
        // still on.
        Key(67, true, platform::ModCtrl);
        Sync();
        p = Window().GetPlacement();
        EXPECT_TRUE(p.bordered);
        EXPECT_EQ(p.x, before.x);
    });
}

}  // namespace
