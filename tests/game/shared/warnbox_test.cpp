#include "game/shared/missingdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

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

void OnDisplay(int32_t) { ++displays; }

// The player answers the box that waits, pressing the answer and letting it go a few
// passes of the wait later, as a person holds a key; the passes it was held.
std::atomic<bool> answered{false};
std::atomic<int32_t> heldPasses{0};
void PressAndLetGo(int32_t)
{
    const int32_t key = answerKey;
    if (key == 0)
        return;
    if (!answered.exchange(true))
        Keys_ScanCodeIn(static_cast<uint8_t>(key));
    else if (KeyState[static_cast<size_t>(key)] != 0 && ++heldPasses >= 3)
        Keys_ScanCodeIn(static_cast<uint8_t>(key | 0x80));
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
        answered = false;
        heldPasses = 0;
        KeysWaitHook = PressAndLetGo;
        ErrorState.shutdownHook = MarkHook;
        caller = Portal_Create(16, 16, 16, 16, 0, 0, 2, 0);
        Portal_Select(caller);
    }
    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        KeysWaitHook = nullptr;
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
    if (c.key == 0) {
        const KeyTapper tapper;   // for the box that waits for any key
        Misc_WarningBox(request);
    } else {
        Misc_WarningBox(request);
    }
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(request.result, c.result);
    EXPECT_EQ(request.flags, c.flags);
    EXPECT_EQ(IgnoreWarnings, c.ignoring);
    // The answer is used up by the box: it waited until its key was let go, and the
    // screen under it does not see the key held.
    if (c.key != 0) {
        EXPECT_EQ(heldPasses, 3);
        EXPECT_EQ(KeyState[static_cast<size_t>(c.key)], 0);
    }
    // The box's portal is gone and the caller's portal is current again.
    EXPECT_EQ(ActivePortals(), before);
    EXPECT_EQ(CurrentPortal, caller);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WarningBoxAnswers,
    ::testing::Values(AnswerCase{"Plain", 0, 0, 0, 0}, AnswerCase{"AnyKey", WARN_WAIT_KEY, 0, 0, 0},
                      AnswerCase{"Continue", WARN_ASK, kWarnKeyContinue, WARN_CONTINUE, 0},
                      AnswerCase{"Ignore", WARN_ASK, kWarnKeyIgnore, WARN_IGNORE, 1},
                      AnswerCase{"ReturnHeld", WARN_WAIT_KEY, 28, 0, 0}),
    test::CaseName{});

// Ignore answers the question about missing data: no later question is asked, but a
// box that tells of something else still shows.
TEST_F(WarningBox, AfterIgnoreOnlyLaterQuestionsAreHidden)
{
    answerKey = kWarnKeyIgnore;
    WarningRequest first{"CD Read Error", WARN_ASK, 0};
    Misc_WarningBox(first);
    ASSERT_EQ(IgnoreWarnings, 1);
    ReleaseAll();
    answerKey = 0;
    answered = false;
    struct Later {
        int32_t flags;
        int32_t shown;
    };
    for (const Later c : {Later{WARN_ASK, 0}, Later{0, 1}, Later{WARN_WAIT_KEY, 1}}) {
        displays = 0;
        WarningRequest later{"again", c.flags, 0};
        {
            const KeyTapper tapper;
            Misc_WarningBox(later);
        }
        EXPECT_EQ(later.result, 0) << c.flags;
        EXPECT_EQ(displays, c.shown) << c.flags;
    }
}

// A message longer than a line is broken at its blanks into lines inside the box,
// between the title's rule and the answer line.
TEST_F(WarningBox, ALongMessageIsWrappedInsideTheBox)
{
    static std::vector<uint16_t> shown;
    PortalDisplayHook = [](int32_t portal) {
        PortalPicture p;
        if (!Portal_Picture16(portal, p) || p.width != 320)
            return;
        shown.resize(320 * 100);
        std::memcpy(shown.data(), p.base, shown.size() * 2);
    };
    WarningRequest request{"DAMAGED CAMPAIGN SAVE IN SLOT 5 ( workarea\\sagame05.gme ): the file ends inside a "
                           "research product",
                           0, 0};
    Misc_WarningBox(request);
    ASSERT_EQ(shown.size(), 320u * 100);
    const uint16_t ground = shown[50 * 320 + 1];   // beside the frame, left of any text
    int32_t left = 320, right = -1, top = 100, bottom = -1;
    for (int32_t y = 21; y < 99; ++y)
        for (int32_t x = 1; x < 319; ++x)
            if (shown[static_cast<size_t>(y * 320 + x)] != ground) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "the message is drawn";
    EXPECT_GE(left, 4);
    EXPECT_LE(right, 315);
    EXPECT_GT(top, 21);
    EXPECT_LT(bottom, 88) << "above the answer line";
    EXPECT_GT(bottom - top, 2 * kBuiltInFontHeight) << "on more than two lines";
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
                      EndCase{"EndWhileIgnoring", WARN_ASK | WARN_END_AFTER, 0, true, "hook ran.*CD read error"},
                      EndCase{"AtOnceWhileIgnoring", WARN_END_NOW | WARN_ASK, 0, true, "hook ran"}),
    test::CaseName{});

}  // namespace
