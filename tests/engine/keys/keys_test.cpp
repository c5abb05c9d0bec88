/*
 * Feeds raw scan codes into the keyboard code and checks what comes out: the down state in
 * KeyState, the words queued in KeyBuffer, and the last word and character. Nearly all input goes
 * through Keys_ScanCodeIn, which turns a code into a key index, updates the state and queues a
 * word with the character above the index. Keys_Get and its relatives then drain that queue. These
 * globals outlive a test, so the fixture resets them first. The tap tests also need a headless
 * platform with real-time input, and the wait tests use a second thread as the source of the
 * event.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "platform/stop.h"
#include "tests/support/testsupport.h"

namespace {

class KeysTest : public ::testing::Test {
protected:
    // Caps lock is cleared by hand because several tests end with it on, which would turn the next
    // test's 'a' into 'A'.
    void SetUp() override
    {
        Keys_Flush();
        KeyCapsLock = 0;
        KeyLastWord = 0;
        KeyLastChar = 0;
    }
    static void Press(uint8_t code) { Keys_ScanCodeIn(code); }
    // Bit 7 marks a release: key 0x1E goes down as 0x1E and comes up as 0x9E.
    static void Release(uint8_t code) { Keys_ScanCodeIn(static_cast<uint8_t>(code | 0x80)); }
};

struct CharCase {
    const char* name;
    std::vector<uint8_t> held;   // pressed (and kept down) before the key
    bool caps;
    uint8_t key;
    // An int, so that 0x9C stays 156 and compares equal to the masked byte; a signed char would
    // make it negative.
    int character;
};

class KeysCharacter : public KeysTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(KeysCharacter, TakesTheCharacterFromTheRightTable)
{
    const CharCase& c = GetParam();
    // Caps lock is tapped, not held: the press flips it and the release leaves it on.
    if (c.caps) {
        Press(KEY_CAPSLOCK);
        Release(KEY_CAPSLOCK);
    }
    for (uint8_t h : c.held)
        Press(h);
    // Drops the words queued by caps lock and the held keys, so the next word read belongs to the
    // key under test. The held keys must stay down in KeyState, or the shift cases would get plain
    // characters.
    Keys_FlushBuffer();
    Press(c.key);
    const int32_t v = Keys_GetBuffered();
    EXPECT_EQ(v & 0xFF, c.key);
    // The mask removes the copied sign bits: a word with character 0x9C comes back negative.
    EXPECT_EQ((v >> 8) & 0xFF, c.character);
    EXPECT_EQ(KeyLastChar.load(), c.character);
}

// With shift and caps lock together the shift table wins: 0x02 gives '!' and 0x1E gives 'A', not
// 'a'. A key without a character still queues a word, with 0 in the character byte.
INSTANTIATE_TEST_SUITE_P(
    Tables, KeysCharacter,
    ::testing::Values(CharCase{"PlainA", {}, false, 0x1E, 'a'},
                      CharCase{"ShiftA", {KEY_LSHIFT}, false, 0x1E, 'A'},
                      CharCase{"RightShiftA", {KEY_RSHIFT}, false, 0x1E, 'A'},
                      CharCase{"ShiftIndex4IsPound", {KEY_LSHIFT}, false, 0x04, 0x9C},
                      CharCase{"ShiftTabIs15", {KEY_LSHIFT}, false, 0x0F, 15},
                      CharCase{"Shift2IsQuote", {KEY_LSHIFT}, false, 0x03, '"'},
                      CharCase{"CapsLetterUpper", {}, true, 0x10, 'Q'},
                      CharCase{"CapsDigitUnchanged", {}, true, 0x02, '1'},
                      CharCase{"CapsBracketUnchanged", {}, true, 0x1A, '['},
                      CharCase{"CapsAndShiftUsesShift", {KEY_LSHIFT}, true, 0x02, '!'},
                      CharCase{"CapsAndShiftLetter", {KEY_LSHIFT}, true, 0x1E, 'A'},
                      CharCase{"HashKey", {}, false, 0x2B, '\\'},
                      CharCase{"UkHash", {}, false, 0x29, '#'},
                      CharCase{"ShiftUkHash", {KEY_LSHIFT}, false, 0x29, '~'},
                      CharCase{"KeyLeftOfZ", {KEY_LSHIFT}, false, 0x56, '|'},
                      CharCase{"Escape", {}, false, 0x01, 27},
                      CharCase{"F1HasNone", {}, false, 0x3B, 0}),
    test::CaseName());

TEST_F(KeysTest, ExtendedKeyUsesIndexAbove128)
{
    // The prefix covers only the code after it, so the release below has to send it again. Without
    // it, 0x48 is the keypad key, whose state must stay 0 here.
    Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(0x48);
    EXPECT_EQ(KeyState[KEY_UP], 255);
    EXPECT_EQ(KeyState[0x48], 0);
    EXPECT_EQ(Keys_Get(), KEY_UP);   // character 0
    // Two frames begun since the press make this a held key, whose release takes effect at once.
    Keys_Frame();
    Keys_Frame();
    Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(0x48 | 0x80);
    EXPECT_EQ(KeyState[KEY_UP], 0);
    EXPECT_EQ(KeyLastWord.load(), 0);
    EXPECT_EQ(Keys_Get(), -1);   // the release is no press
}

// A key let go before two frames of input have begun since its press stays down for
// the next frame's test, and only that long; a held key is let go at once.
TEST_F(KeysTest, QuickTapIsHeldForTheNextFrame)
{
    test::HeadlessPlatform machine;
    machine.Backend().SetRealTimeInput(true);
    struct Case {
        const char* name;
        int framesHeld;        // frames begun between the press and the release
        bool downAfterRelease;
        bool downAfterOneFrame;
    };
    // With 0 frames before the release the key survives one more Keys_Frame and goes up on the
    // second; with 1 it goes up on the first; with 2 it is up straight after the release.
    const Case cases[] = {
        {"TapInsideOneFrame", 0, true, true},
        {"TapAcrossOneFrame", 1, true, false},
        {"HeldKey", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys_Flush();
        Press(0x15);
        for (int i = 0; i < c.framesHeld; ++i)
            Keys_Frame();
        Release(0x15);
        EXPECT_EQ(KeyState[0x15] != 0, c.downAfterRelease);
        Keys_Frame();
        EXPECT_EQ(KeyState[0x15] != 0, c.downAfterOneFrame);
        Keys_Frame();
        EXPECT_EQ(KeyState[0x15], 0);
    }
    // Input scripted in step with the frames is taken as it comes.
    machine.Backend().SetRealTimeInput(false);
    Press(0x15);
    Release(0x15);
    EXPECT_EQ(KeyState[0x15], 0);
}

// A wait that begins no frames still sees a tapped key let go, once its time is up.
TEST_F(KeysTest, HeldTapIsLetGoAfterItsTime)
{
    test::HeadlessPlatform machine;
    machine.Backend().SetRealTimeInput(true);
    Keys_Flush();
    Press(0x19);
    Release(0x19);
    // Read after the release, so now plus the hold time cannot fall short of the moment the key is
    // due.
    const uint64_t now = platform::Get().GetClock().NowMicros();
    Keys_ReleaseDue(now);
    EXPECT_EQ(KeyState[0x19], 255);
    Keys_ReleaseDue(now + kKeyTapHoldMicros);
    EXPECT_EQ(KeyState[0x19], 0);
}

TEST_F(KeysTest, PressAndReleaseBufferTwoEntriesOnePress)
{
    Press(0x1E);
    Release(0x1E);
    // The count grows by 2 for an entry, so a press and a release make 4.
    EXPECT_EQ(KeyBuffer.count.load(), 4);
    EXPECT_EQ(Keys_Get(), (97 << 8) | 0x1E);
    // This call skips the release entry and uses it up, which is why the count then falls to 0.
    EXPECT_EQ(Keys_Get(), -1);
    EXPECT_EQ(KeyBuffer.count.load(), 0);
}

TEST_F(KeysTest, FullBufferDropsEventsButStateFollows)
{
    // 64 taps of 4 fill the buffer to exactly 256, so the next press finds no room.
    for (int i = 0; i < 64; ++i) {
        Press(0x1E);
        Release(0x1E);
    }
    EXPECT_EQ(KeyBuffer.count.load(), 256);
    Press(0x30);
    EXPECT_EQ(KeyState[0x30], 255);
    EXPECT_EQ(KeyBuffer.count.load(), 256);
    int presses = 0;
    int32_t v;
    // Compares with -1 rather than testing for a negative value, since words with a high character
    // are negative too.
    while ((v = Keys_Get()) != -1) {
        EXPECT_EQ(v & 0xFF, 0x1E);
        ++presses;
    }
    EXPECT_EQ(presses, 64);
    // The ring wraps cleanly afterwards.
    Press(0x30);
    EXPECT_EQ(Keys_GetScan(), 0x30);
}

TEST_F(KeysTest, HighCharacterIsSignExtended)
{
    Press(KEY_LSHIFT);
    Press(0x04);
    EXPECT_EQ(Keys_Get(), 0x2A);   // Shift itself has no character
    // Character 0x9C sets the top bit of the 16-bit word 0x9C04, so it widens to -25596.
    EXPECT_EQ(Keys_Get(), 0x9C04 - 0x10000);
}

TEST_F(KeysTest, CapsLockFlipsOnEachPress)
{
    Press(KEY_CAPSLOCK);
    EXPECT_EQ(KeyCapsLock.load(), 0xFFFF);
    Release(KEY_CAPSLOCK);
    Press(KEY_CAPSLOCK);
    EXPECT_EQ(KeyCapsLock.load(), 0);
}

// Both with real-time idle waits and with the test backend's waits that return at once.
TEST_F(KeysTest, WaitIgnoresEarlierPressesAndSeesLaterOne)
{
    for (const bool paced : {true, false}) {
        test::HeadlessPlatform platform;
        platform.Backend().SetPacedIdle(paced);
        Keys_Flush();
        Press(0x1E);
        // The later key comes once the wait has emptied the buffer and waits.
        std::thread window([&platform] {
            // Waits for the first idle wait, because a key sent sooner would be thrown away with
            // the earlier press and Keys_Wait would go on waiting. The limit of 60000 sleeps lets
            // the key go out in the end even if no idle wait is counted.
            for (int i = 0; i < 60000 && platform.Backend().IdleWaits() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Keys_ScanCodeIn(0x30);
        });
        EXPECT_EQ(Keys_Wait() & 0xFF, 0x30) << paced;
        // Joined inside the loop body because the thread holds a reference to this pass's
        // platform.
        window.join();
    }
}

TEST_F(KeysTest, WaitSeesTheStopRequest)
{
    for (const bool paced : {true, false}) {
        test::HeadlessPlatform platform;
        platform.Backend().SetPacedIdle(paced);
        // The stop request outlasts the wait that sees it, so it is cleared before and after;
        // otherwise the second pass could throw before its own request.
        platform::ResetGameStop();
        std::thread window([&platform] {
            for (int i = 0; i < 60000 && platform.Backend().IdleWaits() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            platform::RequestGameStop();
        });
        // The request is made on the other thread, but the exception comes out of Keys_Wait on
        // this one.
        EXPECT_THROW(Keys_Wait(), platform::GameStop) << paced;
        window.join();
        platform::ResetGameStop();
    }
}

struct PlatformCase {
    const char* name;
    int hid;
    int scan;
};

class KeysPlatform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(KeysPlatform, MapsToSetOneScanCodes)
{
    EXPECT_EQ(Keys_FromPlatform(GetParam().hid), GetParam().scan);
}

// Extended keys carry 0x100 on top of the scan code, which keeps Up (0x148) apart from Pad8
// (0x48). Codes with no key, including those out of range, give 0.
INSTANTIATE_TEST_SUITE_P(Codes, KeysPlatform,
                         ::testing::Values(PlatformCase{"A", 4, 0x1E}, PlatformCase{"Z", 29, 0x2C},
                                           PlatformCase{"Digit1", 30, 0x02}, PlatformCase{"Digit0", 39, 0x0B},
                                           PlatformCase{"Return", 40, 0x1C}, PlatformCase{"Escape", 41, 0x01},
                                           PlatformCase{"Space", 44, 0x39}, PlatformCase{"CapsLock", 57, 0x3A},
                                           PlatformCase{"F4", 61, 62}, PlatformCase{"F11", 68, 0x57},
                                           PlatformCase{"Up", 82, 0x148}, PlatformCase{"Right", 79, 0x14D},
                                           PlatformCase{"PadEnter", 88, 0x11C}, PlatformCase{"Pad8", 96, 0x48},
                                           PlatformCase{"LeftShift", 0xE1, 0x2A}, PlatformCase{"RightCtrl", 0xE4, 0x11D},
                                           PlatformCase{"Unknown", 0, 0}, PlatformCase{"OutOfRange", 999, 0}),
                         test::CaseName());

}  // namespace
