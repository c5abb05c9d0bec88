// The server's judgement of a player's pace, tick by tick: who held the mission under
// half its pace, and who was only slow, or waited on while the server stood still or
// read another player's words.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/network/pace.h"
#include "tests/support/testsupport.h"

namespace {

// The server's frames, in ticks: its own work (no wait), then a wait on each slot in
// turn, and in some frames a long wait more. In the first wait of each frame the server
// stands still `still` ticks in one pass, and `busy` of its ticks go on another
// player's words.
struct PaceStep {
    int32_t slot;
    uint32_t ticks;
};
struct PaceCase {
    const char* name;
    uint32_t paceTicks;              // a frame at the mission's pace
    uint32_t own;                    // the server's own ticks a frame
    std::vector<PaceStep> waits;     // in every frame
    int32_t held = -1;               // the slot found holding the mission, -1 none
    uint32_t within = 0;             // the ticks from the first frame it is found by
    uint32_t still = 0;
    uint32_t busy = 0;
    std::vector<uint32_t> longAt{};  // the frames with a long wait
    PaceStep longWait{1, 0};
    uint32_t paceMicros = 0;         // a frame's pace, when not paceTicks whole ticks
};

class PaceTest : public ::testing::TestWithParam<PaceCase> {};

// 400 frames, or until a slot is found holding the mission: that slot and the tick, from
// the first frame.
struct PaceRun {
    int32_t held = -1;
    uint32_t at = 0;
};

PaceRun Play(const PaceCase& c)
{
    NetPaceRecord pace;
    NetPace_Reset(pace);
    const uint32_t start = 5000;
    uint32_t now = start;
    for (uint32_t f = 0; f < 400; ++f) {
        NetPace_Frame(pace, now, c.paceMicros != 0 ? c.paceMicros : c.paceTicks * kNetTickMicros);
        now += c.own;
        std::vector<PaceStep> waits = c.waits;
        if (std::find(c.longAt.begin(), c.longAt.end(), f) != c.longAt.end())
            waits.push_back(c.longWait);
        for (size_t w = 0; w < waits.size(); ++w) {
            NetWaitPass pass{now};
            for (uint32_t t = 0; t < waits[w].ticks; ++t) {
                pass.others = w == 0 && t < c.busy;
                now += w == 0 && t == 0 && c.still > 0 ? c.still : 1;
                if (NetPace_Pass(pace, pass, waits[w].slot, now) && NetPace_Holding(pace, waits[w].slot, now))
                    return {waits[w].slot, now - start};
            }
        }
    }
    return {};
}

TEST_P(PaceTest, OnlyAPlayerHoldingTheMissionUnderHalfItsPaceIsFound)
{
    const PaceCase& c = GetParam();
    const PaceRun run = Play(c);
    EXPECT_EQ(run.held, c.held);
    if (c.held >= 0) {
        // Never before the mission waited on it longer than a silence limit.
        EXPECT_GT(run.at, kNetTimeoutTicks);
        EXPECT_LE(run.at, c.within);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pace, PaceTest,
    ::testing::Values(
        // Answers every world just inside the time-out: found just past one limit.
        PaceCase{.name = "AnswersJustInsideTheLimit", .paceTicks = 1, .own = 1,
                 .waits = {{1, kNetTimeoutTicks - 8}}, .held = 1, .within = kNetTimeoutTicks + 5},
        PaceCase{.name = "AnswersJustInsideTheLimitAmongOthers", .paceTicks = 1, .own = 1,
                 .waits = {{1, 1}, {2, kNetTimeoutTicks - 8}, {3, 1}}, .held = 2, .within = kNetTimeoutTicks + 10},
        // Each frame takes two and a half times its pace, four fifths of it on that player.
        PaceCase{.name = "TooSlowForHalfThePace", .paceTicks = 2, .own = 1, .waits = {{1, 4}}, .held = 1,
                 .within = kNetTimeoutTicks * 5 / 4 + 5},
        // Waited on most of the time, but the mission keeps 60 % of its pace, or all of
        // it while the server waits on the pacing of that player's own frames.
        PaceCase{.name = "SlowButSteady", .paceTicks = 3, .own = 1, .waits = {{1, 4}}},
        PaceCase{.name = "ReadyAtItsOwnPace", .paceTicks = 5, .own = 1, .waits = {{1, 4}}},
        // The mission under half its pace because the server is slow itself.
        PaceCase{.name = "ServerSlowItself", .paceTicks = 1, .own = 3, .waits = {{1, 2}}},
        // Held up once, just under a silence limit, in a mission at its pace; twice,
        // a few frames apart, is longer than a limit.
        PaceCase{.name = "HeldUpOnceUnderTheLimit", .paceTicks = 1, .own = 1, .waits = {},
                 .longAt = {50}, .longWait = {1, kNetTimeoutTicks - 10}},
        // The same at the pace a machine really keeps, 62 frames a second where the
        // mission asks for 70, with a wait on the player in every frame: held up once for
        // nine tenths of a limit a few frames in, while the window is still short, it
        // stays; one that answers every world at nineteen twentieths of a limit is found.
        PaceCase{.name = "HeldUpOnceEarlyAtTheMachinesPace", .paceTicks = 2, .own = 1, .waits = {{1, 1}},
                 .longAt = {5}, .longWait = {1, kNetTimeoutTicks * 9 / 10}, .paceMicros = 2 * kNetTickMicros * 62 / 70},
        PaceCase{.name = "AnswersJustInsideTheLimitAtTheMachinesPace", .paceTicks = 2, .own = 1,
                 .waits = {{1, 1}, {1, kNetTimeoutTicks * 19 / 20}}, .held = 1, .within = kNetTimeoutTicks + 20,
                 .paceMicros = 2 * kNetTickMicros * 62 / 70},
        PaceCase{.name = "HeldUpTwiceUnderTheLimit", .paceTicks = 1, .own = 1, .waits = {}, .held = 1,
                 .within = 2 * kNetTimeoutTicks, .longAt = {50, 55}, .longWait = {1, kNetTimeoutTicks - 60}},
        // The server stood still itself for most of each wait, or read another
        // player's words for most of it.
        PaceCase{.name = "ServerStoodStill", .paceTicks = 1, .own = 1, .waits = {{1, 10}}, .still = 30},
        PaceCase{.name = "ServerReadOthersWords", .paceTicks = 1, .own = 1, .waits = {{1, 150}}, .busy = 120}),
    test::CaseName());

// A server that serves no frames (no mission) judges nobody by the pace; one reset
// forgets what it waited on.
TEST(Pace, NoFramesOrAResetJudgeNobody)
{
    NetPaceRecord pace;
    NetPace_Reset(pace);
    NetPace_Waited(pace, 1, 100, 100 + kNetPaceTicks);
    EXPECT_FALSE(NetPace_Holding(pace, 1, 100 + kNetPaceTicks));
    NetPace_Frame(pace, 100 + kNetPaceTicks, kNetTickMicros);
    EXPECT_TRUE(NetPace_Holding(pace, 1, 100 + kNetPaceTicks));
    EXPECT_FALSE(NetPace_Holding(pace, 2, 100 + kNetPaceTicks));
    NetPace_Reset(pace);
    NetPace_Frame(pace, 100 + kNetPaceTicks, kNetTickMicros);
    EXPECT_FALSE(NetPace_Holding(pace, 1, 100 + kNetPaceTicks));
}

}  // namespace
