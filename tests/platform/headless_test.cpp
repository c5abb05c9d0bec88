#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

TEST(HeadlessWindow, KeepsInjectedEventsInOrderAndPresentedFrames)
{
    platform::HeadlessWindow w;
    ASSERT_TRUE(w.Open("Tavrosk", 640, 480));
    platform::Event e;
    EXPECT_FALSE(w.WaitEvent(e, 0));
    platform::Event key;
    key.type = platform::EventType::KeyDown;
    key.key = 4;
    w.Inject(key);
    w.PostQuit();
    ASSERT_TRUE(w.WaitEvent(e, 0));
    EXPECT_EQ(e.type, platform::EventType::KeyDown);
    ASSERT_TRUE(w.WaitEvent(e, 10));
    EXPECT_EQ(e.type, platform::EventType::Quit);

    const uint16_t pixels[6] = {1, 2, 99, 3, 4, 99};  // 2 by 2 with a pitch of 3
    w.Present(pixels, 2, 2, 3);
    w.Present(std::span<const uint16_t>(pixels, 4), 2, 2, 3);  // too short: ignored
    auto frames = w.TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{1, 2, 3, 4}));
}

TEST(HeadlessBackend, HasNoSoundDevice)
{
    platform::HeadlessBackend b(true);
    EXPECT_FALSE(b.GetAudio().Open(22050, [](std::span<int16_t>) {}));
    EXPECT_NE(b.Virtual(), nullptr);
}

}  // namespace
