#include "game/shared/missingdata.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "game/gamebeg/calls.h"
#include "tests/support/testsupport.h"

namespace {

std::atomic<int32_t> displays{0};
std::atomic<int32_t> answerKey{0};

void ReleaseAll()
{
    for (int32_t key : {kWarnKeyQuit, kWarnKeyContinue, kWarnKeyIgnore, 57})
        Keys_ScanCodeIn(static_cast<uint8_t>(key | 0x80));
}

// The player answers the box as soon as it shows.
void OnDisplay(int32_t)
{
    ++displays;
    if (answerKey != 0)
        Keys_ScanCodeIn(static_cast<uint8_t>(answerKey.load()));
}

void MarkHook() { std::fputs("hook ran\n", stderr); }

// Taps Space until stopped: the key the box waits for may come at any time.
class KeyTapper {
public:
    KeyTapper()
        : thread_([this] {
              while (!stop_) {
                  Keys_ScanCodeIn(57);
                  Keys_ScanCodeIn(57 | 0x80);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~KeyTapper()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class WarningBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        System_Init(0);
        Text_SetFont(0);
        Text_PrintMode = 2;
        IgnoreWarnings = 0;
        displays = 0;
        answerKey = 0;
        ReleaseAll();
        PortalDisplayHook = OnDisplay;
        ErrorState.shutdownHook = MarkHook;
        caller = Portal_Create(16, 16, 16, 16, 0, 0, 2, 0);
        Portal_Select(caller);
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        ErrorState.shutdownHook = nullptr;
        ReleaseAll();
        System_Close(0);
        Mem_Close();
    }
    static int32_t ActivePortals()
    {
        int32_t n = 0;
        for (const Portal& p : Portals)
            n += p.active ? 1 : 0;
        return n;
    }

    test::HeadlessPlatform platform;
    int32_t caller = -1;
};

struct AnswerCase {
    const char* name;
    int32_t flags;
    int32_t key;        // pressed when the box shows; 0 none
    int32_t result;     // written into the request
    int32_t ignoring;   // IgnoreWarnings afterwards
};

class WarningBoxAnswers : public WarningBox, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WarningBoxAnswers, ReturnToTheCallerWithTheResult)
{
    const AnswerCase& c = GetParam();
    const int32_t before = ActivePortals();
    answerKey = c.key;
    WarningRequest request{"Level file missing: this message is longer than the box", c.flags, 0};
    {
        const KeyTapper tapper;   // for the box that waits for any key
        Misc_WarningBox(request);
    }
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(request.result, c.result);
    EXPECT_EQ(request.flags, c.flags);
    EXPECT_EQ(IgnoreWarnings, c.ignoring);
    // The box's portal is gone and the caller's portal is current again.
    EXPECT_EQ(ActivePortals(), before);
    EXPECT_EQ(CurrentPortal, caller);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WarningBoxAnswers,
    ::testing::Values(AnswerCase{"Plain", 0, 0, 0, 0}, AnswerCase{"AnyKey", WARN_WAIT_KEY, 0, 0, 0},
                      AnswerCase{"Continue", WARN_ASK, kWarnKeyContinue, WARN_CONTINUE, 0},
                      AnswerCase{"Ignore", WARN_ASK, kWarnKeyIgnore, WARN_IGNORE, 1}),
    test::CaseName{});

TEST_F(WarningBox, AfterIgnoreNoLaterBoxShows)
{
    answerKey = kWarnKeyIgnore;
    WarningRequest first{"CD Read Error", WARN_ASK, 0};
    Misc_WarningBox(first);
    ASSERT_EQ(IgnoreWarnings, 1);
    ReleaseAll();
    answerKey = 0;
    for (const int32_t flags : {0, int32_t{WARN_WAIT_KEY}, int32_t{WARN_ASK}}) {
        WarningRequest later{"again", flags, 0};
        Misc_WarningBox(later);
        EXPECT_EQ(later.result, 0);
    }
    EXPECT_EQ(displays, 1);
}

struct EndCase {
    const char* name;
    int32_t flags;
    int32_t key;
    bool ignoring;
    const char* output;   // what the program leaves on its streams
};

class WarningBoxEnds : public WarningBox, public ::testing::WithParamInterface<EndCase> {};

void ShowEndingBox(const EndCase& c)
{
    ::dup2(2, 1);   // the message of an ending without a box goes to standard output
    IgnoreWarnings = c.ignoring ? 1 : 0;
    answerKey = c.key;
    WarningRequest request{"CD read error on maps\\level1.map", c.flags, 0};
    const KeyTapper tapper;
    Misc_WarningBox(request);
}

TEST_P(WarningBoxEnds, TheProgramEndsWithAFailureCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShowEndingBox(GetParam()), ::testing::ExitedWithCode(kWarnExitCode), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WarningBoxEnds,
    ::testing::Values(EndCase{"Quit", WARN_ASK, kWarnKeyQuit, false, "hook ran"},
                      EndCase{"KeyThenEnd", WARN_WAIT_KEY | WARN_END_AFTER, 0, false, "hook ran"},
                      EndCase{"AtOnce", WARN_END_NOW, 0, false, "hook ran.*CD read error on maps.level1.map"},
                      EndCase{"EndWhileIgnoring", WARN_END_AFTER, 0, true, "hook ran.*CD read error"},
                      EndCase{"AtOnceWhileIgnoring", WARN_END_NOW | WARN_ASK, 0, true, "hook ran"}),
    test::CaseName{});

}  // namespace
