// Where a flic lands on the screen, and which cut-scene a playlist gives a mission.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"
#include "engine/timer/timer.h"
#include "game/shared/game.h"
#include "game/main/cutscene.h"
#include "platform/stop.h"
#include "tests/game/main/handlestest.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/flic_writer.h"

namespace {

TEST(CutScene, FlicPlacement)
{
    struct Case {
        int32_t w, h, x, y, shiftX, shiftY, wantX, wantY;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0, 0, 0},     {640, 480, 5, 16, 2, 32, 3, -16}, {320, 200, 0, 0, 0, 0, 64, 124},
        {448, 448, 0, 16, 0, 0, 0, 16},   {320, 200, 0, 0, 0, 32, 64, 92},  {500, 100, 10, 0, 0, 0, 10, 174},
    };
    for (const Case& c : cases) {
        const FlicPlacement p = Mission_FlicPlacement(c.w, c.h, c.x, c.y, c.shiftX, c.shiftY);
        EXPECT_EQ(p.x, c.wantX) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.wantY) << c.w << "x" << c.h;
    }
}

TEST(CutScene, PlaylistFirstMatchAndNull)
{
    const std::string list = "# mission flic\n"
                             "5 null\n"
                             "5 second.flh\n"
                             "#6 hidden.flh\n"
                             "6 six.flh\n"
                             "7 NULL\n"
                             "12 twelve.flh";
    EXPECT_EQ(Playlist_Find(list, 5), "");
    EXPECT_EQ(Playlist_Find(list, 6), "six.flh");
    EXPECT_EQ(Playlist_Find(list, 7), "");
    EXPECT_EQ(Playlist_Find(list, 12), "twelve.flh");
    EXPECT_EQ(Playlist_Find(list, 30), "");
}

TEST(CutScene, TheEndSequenceOfANetworkOrCampaignGameOnlyStopsTheMusic)
{
    test::DataFolder folder;   // holds no disc prompts, which only an arcade game loads
    ASSERT_NE(Mem_Init(1 << 20), nullptr);
    Sprite_Init();
    for (const auto& [mode, network] : {std::pair<uint8_t, int32_t>{1, 0}, std::pair<uint8_t, int32_t>{0, 1}}) {
        Game = GameRecord{};
        Game.GameMode = mode;
        Game.NetworkOn = network;
        Game.MissionResult = 1;
        Game.Mission = 30;
        Mission_EndSequence();
    }
    Game = GameRecord{};
    Game.Side = 2;
    Game.Language = 2;
    // The German alien prompt is asked for, and its absence ends the program.
    EXPECT_EXIT(Mission_EndSequence(), ::testing::ExitedWithCode(1), "sats.sprites.acd1G");
    Sprite_RemoveAll();
    Mem_Close();
    Game = GameRecord{};
    EXPECT_STREQ(Mission_EndingFlic(1, 3), "hends.flh");
    EXPECT_STREQ(Mission_EndingFlic(2, 0), "aend.flh");
}

// The wait for the second disc ends when its file is there, on Esc, or on a close
// request, which stops the game thread.
TEST(CutScene, TheDiscWaitEndsOnTheFileEscOrACloseRequest)
{
    // No screen and no font: the prompt is not drawn.
    handlestest::ForgetClosedSystems();
    test::DataFolder folder;
    folder.Put("intro/gameovh.flh", std::string("flic"));
    EXPECT_TRUE(Mission_WaitForDisc("intro\\gameovh.flh", -1, 288, 240));

    enum class End { Esc, Stop };
    for (const End by : {End::Esc, End::Stop}) {
        std::atomic<int> result{-1};
        std::thread game([&] {
            try {
                result = Mission_WaitForDisc("cd2\\disc.txt", -1, 288, 240) ? 1 : 0;
            } catch (const platform::GameStop&) {
                result = 2;
            }
        });
        if (by == End::Stop)
            platform::RequestGameStop();
        // Esc is pressed again until the wait, which flushes the keys first, has seen it.
        while (result == -1) {
            if (by == End::Esc)
                KeyState[KEY_ESC] = 255;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        game.join();
        KeyState[KEY_ESC] = 0;
        platform::ResetGameStop();
        EXPECT_EQ(result.load(), by == End::Esc ? 0 : 2);
    }
}

// The mission's start flic: its frames come on the flic clock, which runs on the
// platform clock (here a virtual one that only the test moves), and a key ends it.
struct StartFlicRun {
    static inline int shown = 0;
    static inline int keyAt = -1;   // the presentation after which a key is pressed
    static void Count(int32_t)
    {
        if (++shown == keyAt) {
            // A tap: the film waits for a held key to be let go.
            Keys_ScanCodeIn(0x39);
            Keys_ScanCodeIn(0x39 | 0x80);
        }
    }
};

TEST(CutScene, TheStartFlicPlaysOnTheFlicClockAndAKeyEndsIt)
{
    constexpr int kFrames = 10;
    test::HeadlessPlatform platform;
    test::DataFolder folder;
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = 16;
    header.height = 8;
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int k = 0; k < kFrames; ++k)
        pictures.emplace_back(16 * 8, static_cast<uint16_t>(0x0841 * (k + 1)));
    const std::vector<uint8_t> bytes = datawriters::FlicAnimation16(header, pictures);
    folder.Put("qj_flic/screen.flh", std::string(bytes.begin(), bytes.end()));
    ASSERT_NE(Mem_Init(1 << 22), nullptr);
    System_Init(0);
    ASSERT_EQ(Timer_Open(), 0);
    Flic_StartTimer();   // the mission's pacing keeps the flic clock running
    PortalDisplayHook = StartFlicRun::Count;

    struct Case {
        const char* name;
        int keyAt;
        int wantShown;
    };
    // Frames 1 to 9 are shown, the last frame not; a key stops it before the next one.
    const Case cases[] = {{"to its end", -1, kFrames - 1}, {"a key ends it", 3, 3}};
    for (const Case& c : cases) {
        StartFlicRun::shown = 0;
        StartFlicRun::keyAt = c.keyAt;
        std::atomic<bool> attached{false};
        std::atomic<bool> done{false};
        // The game thread is attached to the clock, so that each step of it waits until
        // the thread has done its work and sleeps again, however busy the machine.
        std::thread game([&] {
            platform.Clock().Attach();
            attached = true;
            try {
                Mission_PlayStartFlic("qj_flic\\screen.flh", 0, 0, 0, 0, 0, -1);
            } catch (const platform::GameStop&) {
            }
            platform.Clock().Detach();
            done = true;
        });
        while (!attached)
            std::this_thread::yield();
        // At 25 frames a second the flic needs about 30 ticks of the 70 a second.
        int ticks = 0;
        while (!done && ticks < 10000) {
            platform.Clock().Advance(1000000 / 70);
            ++ticks;
        }
        if (!done) {
            ADD_FAILURE() << c.name << ": the flic still plays after " << ticks << " ticks";
            platform::RequestGameStop();
        }
        game.join();
        platform::ResetGameStop();
        EXPECT_EQ(StartFlicRun::shown, c.wantShown) << c.name;
        if (c.keyAt < 0) {
            EXPECT_GE(ticks, 20) << "the frames came on the clock, not at once";
        }
        Keys_Flush();
    }
    PortalDisplayHook = nullptr;
    Flic_StopTimer();
    Timer_Close();
    System_Close(0);
    Mem_Close();
}

}  // namespace
