// The demo writer's recordings as the engine plays them back, and the generated demo:
// it starts with nothing held and ends by leaving the mission.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/demo_writer.h"
#include "tools/gendata/dataset.h"

namespace {

TEST(DemoRecording, PlaysBackFrameByFrameAsScripted)
{
    test::DataFolder folder;
    datawriters::DemoScript demo(224, 240);
    demo.Hold({KEY_RIGHT, 48}, 2).MoveTo(300, 100).RightClick().LeftClick();
    // A right-button drag: held from its press through the move to its release.
    demo.ButtonDown(true).MoveTo(340, 130).ButtonUp(true);
    folder.Put("demo.rec", datawriters::InputRecording(17, 101, demo.Frames()));
    ASSERT_EQ(Mouse_StartPlayback("demo.rec"), 0);
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    EXPECT_EQ(i, 17);
    EXPECT_EQ(j, 101);

    struct Want {
        int32_t x, y, motionX, left, right, buttons;
        bool rightArrow;
    };
    const Want frames[] = {{224, 240, 0, 0, 0, 0, true},  {224, 240, 0, 0, 0, 0, true},   {300, 100, 76, 0, 0, 0, false},
                           {300, 100, 0, 0, 2, 0, false}, {300, 100, 0, 2, 0, 0, false},  {300, 100, 0, 0, 1, 4, false},
                           {340, 130, 40, 0, 0, 4, false}, {340, 130, 0, 0, 1, 0, false}};
    for (size_t f = 0; f < std::size(frames); ++f) {
        Mouse_PlaybackFrame();
        ASSERT_TRUE(Mouse_IsPlayingBack()) << f;
        int32_t x = 0, y = 0, buttons = 0, left = 0, right = 0, mx = 0, my = 0;
        Mouse_GetStateEx(&x, &y, &buttons, &left, &right);
        Mouse_GetMotion(&mx, &my);
        EXPECT_EQ(x, frames[f].x) << f;
        EXPECT_EQ(y, frames[f].y) << f;
        EXPECT_EQ(mx, frames[f].motionX) << f;
        EXPECT_EQ(left, frames[f].left) << f;
        EXPECT_EQ(right, frames[f].right) << f;
        EXPECT_EQ(buttons, frames[f].buttons) << f;
        EXPECT_EQ(KeyState[KEY_RIGHT] == 255, frames[f].rightArrow) << f;
        EXPECT_EQ(KeyState[48] == 255, frames[f].rightArrow) << f;
    }
    Mouse_PlaybackFrame();
    EXPECT_FALSE(Mouse_IsPlayingBack());   // the end of the file ends the playback
    Mouse_EndPlayback();
    Keys_Flush();
}

TEST(DemoRecording, TheGeneratedDemoStartsQuietAndEndsLeavingTheMission)
{
    const std::vector<uint8_t> bytes = gendata::DemoRecording();
    ASSERT_GT(bytes.size(), 2u + 19u * 200u);   // a few hundred frames
    // The first frame holds no key; the last holds Left Shift and Esc, the quit keys.
    EXPECT_EQ(bytes[2 + 18], 0);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[bytes.size() - 3], 2);
    EXPECT_EQ(bytes[bytes.size() - 2], KEY_ESC);
    EXPECT_EQ(bytes[bytes.size() - 1], KEY_LSHIFT);
}

}  // namespace
