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

TEST(ConsoleCells, KeepCharactersByCellAndMarkChangedRows)
{
    platform::ConsoleCells cells;
    cells.Draw(2 * platform::kConsoleCellWidth + 4, 3 * platform::kConsoleCellHeight + 14, "ab\ncd");
    EXPECT_EQ(cells.Row(3), "  ab cd");
    cells.Draw(0, 3 * platform::kConsoleCellHeight, "X");
    EXPECT_EQ(cells.Row(3), "X ab cd");
    EXPECT_EQ(cells.TakeChanged(), (std::vector<int>{3}));
    EXPECT_TRUE(cells.TakeChanged().empty());
    // Far away or negative positions keep nothing; rows are never grown without end.
    cells.Draw(-1, 0, "z");
    cells.Draw(0, 1 << 30, "z");
    cells.Draw(1 << 30, 0, "z");
    EXPECT_EQ(cells.Rows(), 4);
    EXPECT_EQ(cells.Row(99), "");
}

TEST(HeadlessConsole, DrawsOnlyWhileOpen)
{
    platform::HeadlessBackend b(true);
    platform::HeadlessConsole& c = b.Console();
    c.DrawText(0, 0, "lost");
    EXPECT_EQ(c.Row(0), "");
    ASSERT_TRUE(b.GetConsole().Open("Console", 1, 2, 30, 40));
    c.DrawText(0, 0, "kept");
    c.Present();
    EXPECT_EQ(c.Row(0), "kept");
    EXPECT_EQ(c.LastPresented(), (std::vector<int>{0}));
    EXPECT_EQ(c.Placement().y, 2);
}

}  // namespace
