#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

// Past the kept count the oldest frames make room; each kept frame holds its own size,
// format and bytes, whatever frame held its storage before.
TEST(HeadlessWindow, KeepsTheLatestFramesEachAsPresented)
{
    platform::HeadlessWindow w;
    ASSERT_TRUE(w.Open("Tavrosk", 640, 480));
    const size_t total = platform::HeadlessWindow::kKeptFrames * 2 + 3;
    // Cycles of 3 and 5, so a recycled frame differs in format and size.
    auto sizeOf = [](size_t n) { return n % 5 == 0 ? 8 : 3; };
    auto deepOf = [](size_t n) { return n % 3 == 1; };
    for (size_t n = 0; n < total; ++n) {
        const int side = sizeOf(n);
        const bool deep = deepOf(n);   // 24-bit frames have no 16-bit pixels
        const int bpp = deep ? 3 : 2;
        std::vector<uint8_t> bytes(static_cast<size_t>(side * side * bpp), static_cast<uint8_t>(n));
        w.PresentFrame(bytes, side, side, side * bpp, deep ? platform::kBGR24 : platform::kRGB565, true);
    }
    EXPECT_EQ(w.FrameCount(), total);
    const auto frames = w.TakeFrames();
    ASSERT_EQ(frames.size(), platform::HeadlessWindow::kKeptFrames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t n = total - frames.size() + i;
        const auto& f = frames[i];
        const int side = sizeOf(n);
        const bool deep = deepOf(n);
        ASSERT_EQ(f.width, side) << n;
        EXPECT_EQ(f.format.bits, deep ? 24 : 16) << n;
        EXPECT_EQ(f.bytes, std::vector<uint8_t>(static_cast<size_t>(side * side * (deep ? 3 : 2)), static_cast<uint8_t>(n)))
            << n;
        const auto v = static_cast<uint16_t>(n * 0x101);
        EXPECT_EQ(f.pixels, deep ? std::vector<uint16_t>{} : std::vector<uint16_t>(static_cast<size_t>(side * side), v))
            << n;
    }
}

TEST(HeadlessBackend, HasNoSoundDevice)
{
    platform::HeadlessBackend b(true);
    EXPECT_FALSE(b.GetAudio().Open(22050, [](std::span<int16_t>) {}));
    EXPECT_NE(b.Virtual(), nullptr);
}

// With an idle step, each idle wait for input moves the virtual clock on by it: a
// screen that looks at the clock between idle waits goes on by its own waits.
TEST(HeadlessBackend, AnIdleWaitMovesTheVirtualClockByTheIdleStep)
{
    platform::HeadlessBackend b(true);
    (void)b.PacedIdle();
    EXPECT_EQ(b.Virtual()->NowMicros(), 0u);
    b.SetIdleStep(14285);
    (void)b.PacedIdle();
    (void)b.PacedIdle();
    EXPECT_EQ(b.Virtual()->NowMicros(), 2u * 14285);
    EXPECT_EQ(b.IdleWaits(), 3u);
}

// The first asks for the backend may come from the game thread and an input thread at
// once: they must get the same one, and none may be destroyed under the other.
TEST(HeadlessBackend, FirstAsksFromManyThreadsGetOneBackend)
{
    for (int round = 0; round < 20; ++round) {
        platform::Install(nullptr);
        std::atomic<bool> go{false};
        std::vector<platform::Backend*> got(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < got.size(); ++i)
            threads.emplace_back([&, i] {
                while (!go.load())
                    std::this_thread::yield();
                got[i] = &platform::Get();
                got[i]->PacedIdle();
            });
        go = true;
        for (auto& t : threads)
            t.join();
        for (platform::Backend* b : got)
            EXPECT_EQ(b, &platform::Get()) << round;
    }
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
