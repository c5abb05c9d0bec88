/*
 * Drives the mouse and key input through the calls the window thread makes, then checks what the
 * game reads back: counts, clamped positions, motion, and recordings that replay. Input, key and
 * random state is global, so the fixture ends any recording or playback and clears input before
 * each test. Recording tests write a file, reset the state and play the file back, so that
 * matching values can come only from the recording.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "tests/support/readfile.h"

namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name goes into the file name, so that tests run side by side in one
        // folder don't share a recording.
        Mouse_EndRecord();
        Mouse_EndPlayback();
        Mouse_ResetState();
        Keys_Flush();
        // Names resolve inside the data folders: the working directory.
        path_ = std::string("mouse_test_") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rec";
    }
    void TearDown() override
    {
        // Recording and playback end before the remove, because Windows refuses to delete a file
        // that is still open.
        Mouse_EndRecord();
        Mouse_EndPlayback();
        std::remove(path_.c_str());
    }
    std::vector<uint8_t> FileBytes() const { return test::ReadBytes(path_); }
    std::string path_;
};

TEST_F(MouseTest, QuickClickAndHeldButtonCounts)
{
    // Press and release both land between two reads: the count is 2 although the button is up
    // again, and the read sets both counters back to 0.
    Win_LeftDown(0);
    Win_LeftUp();
    int32_t x, y, b, left, right;
    Mouse_GetStateEx(&x, &y, &b, &left, &right);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(InputState.leftPresses.load(), 0);
    EXPECT_EQ(InputState.leftReleases.load(), 0);

    // One press held over three reads counts 1 in each of them. The right count may be null.
    Win_LeftDown(0);
    for (int frame = 0; frame < 3; ++frame) {
        Mouse_GetStateEx(&x, &y, &b, &left, nullptr);
        EXPECT_EQ(left, 1) << frame;
        EXPECT_EQ(b & 1, 1);
    }
}

TEST_F(MouseTest, ClampsAndStoresThePosition)
{
    // Limits are inclusive: 700 becomes 639 and -5 becomes 0, in the shared state as well as in
    // what is returned.
    Mouse_SetLimits(0, 639, 0, 479);
    Mouse_StoreMove(700, -5);
    int32_t x, y, b;
    Mouse_GetState(&x, &y, &b);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(InputState.x.load(), 639);
    EXPECT_EQ(InputState.y.load(), 0);
}

TEST_F(MouseTest, MotionIsReportedOnce)
{
    // The first position after a reset is the base, not motion from the origin: 13 - 10 gives 3
    // and 8 - 10 gives -2.
    Mouse_StoreMove(10, 10);
    Mouse_StoreMove(13, 8);
    int32_t dx, dy;
    Mouse_GetMotion(&dx, &dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -2);
    Mouse_GetMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

// Positions as far apart as a scripted pointer can give: the motion is held in range.
TEST_F(MouseTest, MotionBetweenFarPositionsIsHeldInRange)
{
    // The true differences are -4294967295 and 4294967295, which 32 bits can't hold.
    Mouse_StoreMove(INT32_MAX, INT32_MIN);
    Mouse_StoreMove(INT32_MIN, INT32_MAX);
    int32_t dx, dy;
    Mouse_GetMotion(&dx, &dy);
    EXPECT_EQ(dx, INT32_MIN);
    EXPECT_EQ(dy, INT32_MAX);
}

TEST_F(MouseTest, DoubleClickGivesOnePressAndTwoBitsReportedOnce)
{
    // The second press carries the double-click flag: 12 is 4 for the held button plus 8 for the
    // double click. The first read takes the 8 away, the release the 4.
    Win_RightDown(0);
    Win_RightUp();
    Win_RightDown(1);
    EXPECT_EQ(InputState.buttons.load(), 12);
    EXPECT_EQ(InputState.rightPresses.load(), 2);
    int32_t x, y, b;
    Mouse_GetState(&x, &y, &b);
    EXPECT_EQ(b, 12);
    Mouse_GetState(&x, &y, &b);
    EXPECT_EQ(b, 4);
    Win_RightUp();
    EXPECT_EQ(InputState.buttons.load(), 0);
}

TEST_F(MouseTest, RecordingLayoutAndPlaybackOfHeldKeys)
{
    Rand_SetIndex(0x34, 0x12);
    const int32_t seed = 0x1234;   // first index low, second index high
    KeyState[30] = 255;
    KeyState[42] = 255;
    Mouse_StoreMove(5, -7);
    ASSERT_EQ(Mouse_StartRecord(path_.c_str()), 0);
    for (int i = 0; i < 3; ++i)
        Mouse_RecordFrame();
    Mouse_EndRecord();
    const auto bytes = FileBytes();
    // Two seed bytes, then 21 for each frame: 18 fixed, a key count and one byte per held key, 65
    // in all. The first frame starts at 2, so its count is at 20.
    ASSERT_EQ(bytes.size(), 2u + 3u * (18u + 1u + 2u));
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), seed & 0xFFFF);
    EXPECT_EQ(bytes[2], 5);               // x
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), 0xFFF9);   // y = -7
    EXPECT_EQ(bytes[20], 2);              // key count
    EXPECT_EQ(bytes[21], 30);
    EXPECT_EQ(bytes[22], 42);

    // Cleared so that the indices and keys checked below must come from the file.
    Keys_Flush();
    Rand_SetIndex(0, 0);
    ASSERT_EQ(Mouse_StartPlayback(path_.c_str()), 0);
    int32_t first = 0, second = 0;
    Rand_GetIndex(&first, &second);
    EXPECT_EQ(first, 0x34);
    EXPECT_EQ(second, 0x12);
    for (int i = 0; i < 3; ++i) {
        // Cleared before each frame to show that playback sets held keys every time, not just when
        // they change.
        KeyState[30] = 0;
        Mouse_PlaybackFrame();
        EXPECT_EQ(KeyState[30], 255);
        EXPECT_EQ(KeyState[42], 255);
        int32_t x, y, b;
        Mouse_GetState(&x, &y, &b);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, -7);
    }
    // The last frame leaves playback on; the end is noticed when a fourth finds no data.
    EXPECT_TRUE(Mouse_IsPlayingBack());
    Mouse_PlaybackFrame();
    EXPECT_FALSE(Mouse_IsPlayingBack());
}

TEST_F(MouseTest, HoldingF4DuringPlaybackGivesTheQuitKeys)
{
    ASSERT_EQ(Mouse_StartRecord(path_.c_str()), 0);
    Mouse_RecordFrame();
    Mouse_EndRecord();
    ASSERT_EQ(Mouse_StartPlayback(path_.c_str()), 0);
    // The recording holds no keys, so F4 is taken from the live key state.
    KeyState[KEY_F4] = 255;
    Mouse_PlaybackFrame();
    EXPECT_EQ(KeyState[KEY_ESC], 255);
    EXPECT_EQ(KeyState[KEY_LSHIFT], 255);
    EXPECT_EQ(KeyState[KEY_F4], 0);
}

TEST_F(MouseTest, MissingFilesSwitchNothingOn)
{
    EXPECT_EQ(Mouse_StartPlayback((path_ + ".none").c_str()), -1);
    EXPECT_FALSE(Mouse_IsPlayingBack());
    EXPECT_EQ(Mouse_StartRecord("nonexistent-dir\\x.rec"), -1);
    EXPECT_FALSE(Mouse_IsRecording());
}

// A scripted session: what the window thread does before each frame and while the
// frame runs (after the frame's first key read), and what the game reads.
struct ScriptStep {
    // A negative moveX means no move in this frame, and moveY is then ignored.
    int moveX, moveY;
    int leftDown, leftUp;
    int keyDown, keyUp;        // before the frame
    int midKeyDown;            // arrives while the frame runs
};

// With live false the script's input is not applied, so a replayed frame can match only through
// the recording.
std::vector<int32_t> RunFrame(const ScriptStep& s, bool live)
{
    if (live) {
        if (s.moveX >= 0)
            Mouse_StoreMove(s.moveX, s.moveY);
        for (int i = 0; i < s.leftDown; ++i)
            Win_LeftDown(i == 1);
        for (int i = 0; i < s.leftUp; ++i)
            Win_LeftUp();
        if (s.keyDown)
            Keys_ScanCodeIn(static_cast<uint8_t>(s.keyDown));
        // A release is the key's scan code with the high bit set: 0x1E becomes 0x9E.
        if (s.keyUp)
            Keys_ScanCodeIn(static_cast<uint8_t>(s.keyUp | 0x80));
    }
    std::vector<int32_t> seen;
    if (Mouse_IsPlayingBack())
        Mouse_PlaybackFrame();
    if (Mouse_IsRecording())
        Mouse_RecordFrame();
    seen.push_back(Mouse_GetKey(0x1E));
    // The frame is already recorded, so the key reads below must not show this key yet, or the
    // replay would differ.
    if (live && s.midKeyDown)
        Keys_ScanCodeIn(static_cast<uint8_t>(s.midKeyDown));
    int32_t x, y, b, l, r, dx, dy;
    Mouse_GetStateEx(&x, &y, &b, &l, &r);
    Mouse_GetMotion(&dx, &dy);
    for (int32_t v : {x, y, b, l, r, dx, dy})
        seen.push_back(v);
    for (int k : {0x1E, 0x1F, 0x20, 0x39})
        seen.push_back(Mouse_GetKey(k));
    // A random draw in each frame shows whether the replay follows the same sequence.
    seen.push_back(Maths_Random());
    return seen;
}

TEST_F(MouseTest, ScriptedSessionReplaysExactly)
{
    const std::vector<ScriptStep> script = {
        {10, 20, 0, 0, 0x1E, 0, 0},  {15, 22, 1, 0, 0, 0, 0x1F},   {-1, 0, 0, 1, 0, 0x1E, 0},
        {300, 5, 2, 2, 0x20, 0, 0x39}, {-1, 0, 0, 0, 0, 0x1F, 0},  {40, 40, 1, 1, 0x1E, 0x20, 0},
        {41, 40, 0, 0, 0, 0x39, 0x1F}, {-1, 0, 0, 0, 0, 0x1E, 0},
    };
    Mouse_SetLimits(0, 639, 0, 479);
    Rand_SetIndex(77, 190);
    ASSERT_EQ(Mouse_StartRecord(path_.c_str()), 0);
    std::vector<std::vector<int32_t>> recorded;
    for (const auto& s : script)
        recorded.push_back(RunFrame(s, true));
    Mouse_EndRecord();

    Mouse_ResetState();
    Keys_Flush();
    Mouse_SetLimits(0, 639, 0, 479);
    // Different indices from the recording's 77 and 190: the draws agree only if playback restores
    // the recorded ones.
    Rand_SetIndex(5, 9);
    ASSERT_EQ(Mouse_StartPlayback(path_.c_str()), 0);
    for (size_t i = 0; i < script.size(); ++i)
        EXPECT_EQ(RunFrame(script[i], false), recorded[i]) << "frame " << i;
    Mouse_EndPlayback();
}

}  // namespace
