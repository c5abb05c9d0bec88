// The end of a campaign: which movie each case shows, the pictures it needs and the
// way it ends with the discs in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/timer/timer.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/gamework/campaignend.h"
#include "tests/support/datafolder.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace {

TEST(CampaignEnd, TheWinnersMovie)
{
    struct Case {
        const char* name;
        int32_t side, result, language;
        const char* movie;
    };
    const Case cases[] = {
        {"aliens win their campaign", 2, 1, 0, ".\\intro\\maggot.flh"},
        {"German aliens win", 2, 1, 2, ".\\intro\\maggotg.flh"},
        {"aliens lose their campaign", 2, 2, 2, ".\\intro\\gameovh.flh"},
        {"humans win", 1, 1, 2, ".\\intro\\gameovh.flh"},
        {"humans lose: the aliens' movie", 1, 2, 0, ".\\intro\\maggot.flh"},
        {"German humans lose", 1, 2, 2, ".\\intro\\maggotg.flh"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Campaign_EndMovie(c.side, c.result, c.language), c.movie) << c.name;
}

class CampaignEndRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        Sprite_Init();
        Portal_Init();
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\flics");
        std::vector<uint8_t> lines(static_cast<size_t>(64 * 3 * 48), 90);
        for (const char* picture : {"desktop/human/human2.pcx", "desktop/alien/anewcon1.pcx"})
            folder_.Put(picture, datawriters::PcxImage(64, 48, 3, lines));
        datawriters::SpriteFrame prompt;
        prompt.width = 8;
        prompt.height = 8;
        prompt.pixels.assign(64, 0xFFFF);
        for (const char* side : {"h", "a"})
            for (const char* disc : {"1", "2"})
                folder_.Put(std::string("sats/sprites/") + side + "cd" + disc + ".spr", datawriters::SpriteFile({prompt}));
        datawriters::FlicHeaderFields header;
        header.magic = datawriters::kFlicMagicFlh15;
        header.width = 32;
        header.height = 20;
        header.depth = 16;
        const std::vector<uint16_t> picture(32 * 20, 0x07E0);
        flic_ = datawriters::FlicAnimation16(header, {picture, picture});
        for (const char* name : {"flics/hbrief.flh", "flics/hbriefb.flh", "flics/briefbak.flh", "flics/brief.flh"})
            folder_.Put(name, flic_);
    }
    void TearDown() override
    {
        Portal_DestroyAll();
        Sprite_RemoveAll();
        Mem_Close();
        Game = GameRecord{};
    }
    static int32_t UsedPortals()
    {
        int32_t n = 0;
        for (const Portal& p : Portals)
            n += p.active != 0;
        return n;
    }

    test::DataFolder folder_;
    std::vector<uint8_t> flic_;
};

TEST_F(CampaignEndRun, NoDecisionShowsThePictureAndLeavesNothingBehind)
{
    const int32_t before = UsedPortals();
    Game.Side = 1;
    Game.MissionResult = 0;
    Campaign_EndSequence();
    EXPECT_EQ(UsedPortals(), before);
}

TEST_F(CampaignEndRun, WithBothDiscsInPlaceTheSequenceRunsThrough)
{
    folder_.Put("intro/gameovh.flh", flic_);
    folder_.Put("cd2", std::string("disc\n"));
    for (const uint32_t side : {1u, 2u}) {
        Game.Side = side;
        Game.MissionResult = side == 1 ? 1 : 2;   // the humans win either way
        Campaign_EndSequence();
        Portal_DestroyAll();
    }
}

// The film's frames as shown, each with the clock's time when it was shown first.
std::map<int32_t, uint64_t> endFilmFrames;
platform::Clock* endFilmClock = nullptr;

void NoteEndFilmFrame(int32_t portal)
{
    const Portal* p = Portal_GetInfo(portal);
    if (p && p->width == 40 && p->height == 24)
        endFilmFrames.emplace(test::PortalPixel(portal, 0, 0), endFilmClock->NowMicros());
}

// The screen before the film still holds flics stepped by the tick counter, which has
// counted for a while: the film still starts at its first frame and shows every one,
// at its pace (not rushed through to catch the counter up), with no key pressed.
TEST_F(CampaignEndRun, TheEndFilmShowsEveryFrameWhateverTheTickCounterHasCounted)
{
    constexpr int32_t kFrames = 30;
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = 40;
    header.height = 24;
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t k = 1; k <= kFrames; ++k)
        pictures.emplace_back(40 * 24, static_cast<uint16_t>(k));
    folder_.Put("intro/maggot.flh", datawriters::FlicAnimation16(header, pictures));
    folder_.Put("cd2", std::string("disc\n"));
    Game.Side = 1;
    Game.MissionResult = 2;   // the humans lost: the aliens' film

    test::HeadlessPlatform platform;
    ASSERT_EQ(Timer_Open(), 0);
    Flic_StartTimer();   // held by the screen before
    for (int32_t t = 0; t < 5000; t += 10)
        platform.Clock().AdvanceMillis(10);
    ASSERT_GT(FlicTicks.load(), 300u);
    endFilmFrames.clear();
    endFilmClock = &platform.Clock();
    PortalDisplayHook = NoteEndFilmFrame;
    std::atomic<bool> done{false};
    std::thread game([&] {
        platform.Clock().Attach();
        Campaign_EndSequence();
        platform.Clock().Detach();
        done = true;
    });
    // The film lasts 1.2 s at 25 frames a second; the deadline is far beyond it.
    for (int32_t t = 0; !done && t < 600000; t += 10)
        platform.Clock().AdvanceMillis(10);
    game.join();
    PortalDisplayHook = nullptr;
    Flic_StopTimer();
    Timer_Close();
    ASSERT_EQ(endFilmFrames.size(), static_cast<size_t>(kFrames - 1));
    const uint64_t first = endFilmFrames.begin()->second;
    for (const auto& [frame, at] : endFilmFrames) {
        EXPECT_LT(frame, kFrames);
        // 25 frames a second from the first, within a tick of the 70 Hz counter and a
        // step of this test's clock (the first frame is seen up to a step late).
        EXPECT_GE(at - first + 15000 + 10000, static_cast<uint64_t>(frame - 1) * 40000) << "frame " << frame;
    }
}

// The movie's pictures as shown (its 448 by 448 portal): the last one, how many were
// shown, and how many of them since the picture last changed.
struct MovieWatch {
    std::vector<uint8_t> shown;
    int32_t frames = 0, changes = 0, unchanged = 0;
};
MovieWatch movieWatch;

void NoteMovieFrame(int32_t portal)
{
    PortalPicture p;
    if (!Portal_Picture16(portal, p) || p.width != 448 || p.height != 448)
        return;
    const size_t bytes = size_t{448} * 448 * 2;
    MovieWatch& w = movieWatch;
    if (w.shown.size() != bytes || std::memcmp(w.shown.data(), p.base, bytes) != 0) {
        w.shown.assign(p.base, p.base + bytes);
        ++w.changes;
        w.unchanged = 0;
    }
    ++w.unchanged;
    ++w.frames;
}

// The generated end movies, each as its case plays it: the words, once risen, stand for
// ten seconds, long enough to read for a player who looked away for a moment. The
// player shows a frame every 1/25 s (above); here, without the flic clock, it shows
// them one after the other, and they are counted.
TEST_F(CampaignEndRun, TheGeneratedEndMoviesHoldTheirWordsLongEnoughToRead)
{
    gendata::DataSet set;
    gendata::AddCampaignRules(set);
    std::string error;
    ASSERT_TRUE(set.Write(folder_.Root(), error)) << error;
    folder_.Put("cd2", std::string("disc\n"));
    // The German disc prompts, besides the fixture's English ones.
    datawriters::SpriteFrame prompt;
    prompt.width = prompt.height = 8;
    prompt.pixels.assign(64, 0xFFFF);
    for (const char* name : {"hcd1G", "hcd2G", "acd1G", "acd2G"})
        folder_.Put(std::string("sats/sprites/") + name + ".spr", datawriters::SpriteFile({prompt}));
    struct Case {
        const char* movie;
        uint32_t side;
        int32_t result, language;
    };
    const Case cases[] = {
        {"EARTH HAS FALLEN", 1, 2, 0}, {"EARTH IS SAVED", 1, 1, 0}, {"DIE ERDE IST GEFALLEN", 2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        Game.Side = c.side;
        Game.MissionResult = c.result;
        Game.Language = c.language;
        movieWatch = MovieWatch{};
        PortalDisplayHook = NoteMovieFrame;
        Campaign_EndSequence();
        PortalDisplayHook = nullptr;
        Portal_DestroyAll();
        EXPECT_GT(movieWatch.changes, 5) << "the words rise first";
        EXPECT_GE(movieWatch.unchanged, 10 * 25) << "the words stood for " << movieWatch.unchanged * 40 << " ms";
    }
    Game.Language = 0;
}

TEST_F(CampaignEndRun, AMissingPromptIsFatal)
{
    Game.Side = 2;
    Game.Language = 3;   // no Spanish prompts in the fixture
    Game.MissionResult = 1;
    // The prompt of the side and language is asked for, and its absence ends the program.
    EXPECT_EXIT(Campaign_EndSequence(), ::testing::ExitedWithCode(1), "sats.sprites.acd1S");
}

}  // namespace
