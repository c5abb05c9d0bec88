/*
 * Feeds Input_MatchSequence one key per call and checks how it walks a byte string of key codes.
 * The caller owns the position, so each test passes the same variable from call to call and reads
 * progress from it. The table covers whole key streams with no picture; the separate tests cover
 * bad starting positions, pending keys and the picture shown on completion. That last call blocks
 * until a key arrives, so a second thread supplies one.
 */
#include "game/shared/sequence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "tests/support/datafolder.h"
#include "tests/support/playerinput.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/image_writer.h"

namespace {

// Key codes at every third byte; the bytes between them are never compared.
const std::string kThree = "\x1E\x01\x01\x20\x01\x01\x2E\x01\x01";

// One stream of keys for a single sequence; results holds one return value per key, and -1 among
// the keys stands for no key.
struct StreamCase {
    const char* name;
    std::string sequence;
    std::vector<int32_t> keys;
    std::vector<int32_t> results;
    int32_t position;   // at the end
};

class MatchSequence : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MatchSequence, FollowsTheKeyStream)
{
    // Position lives outside the loop because it is the matcher's only memory between these calls.
    int32_t position = 0;
    std::vector<int32_t> results;
    for (int32_t key : GetParam().keys)
        results.push_back(Input_MatchSequence(key, GetParam().sequence.c_str(), position, nullptr));
    EXPECT_EQ(results, GetParam().results);
    EXPECT_EQ(position, GetParam().position);
}

// A right key moves the position by three, so NoKeyChangesNothing ends at 6 after two matches.
// Only the low byte of a key counts: 0x611E matches 0x1E. A wrong key resets to 0 and is not tried
// as a first key, which is why FirstKeyTwice never completes. Completion comes when the next step
// would reach or pass the end, as with position 6 in a sequence of four bytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, MatchSequence,
    ::testing::Values(
        StreamCase{"Completes", kThree, {0x1E, 0x20, 0x2E}, {0, 0, 1}, 0},
        StreamCase{"NoKeyChangesNothing", kThree, {0x1E, -1, 0x20, -1}, {0, 0, 0, 0}, 6},
        StreamCase{"CharacterByteIgnored", kThree, {0x611E, 0x6220, 0x632E}, {0, 0, 1}, 0},
        StreamCase{"WrongKeyRestarts", kThree, {0x1E, 0x20, 0x10, 0x2E}, {0, 0, 0, 0}, 0},
        StreamCase{"WrongKeyCountsForNothing", kThree, {0x1E, 0x20, 0x1E, 0x1E, 0x20, 0x2E}, {0, 0, 0, 0, 0, 1}, 0},
        StreamCase{"FirstKeyTwice", kThree, {0x1E, 0x1E, 0x20, 0x2E}, {0, 0, 0, 0}, 0},
        StreamCase{"AgainAfterCompleting", kThree, {0x1E, 0x20, 0x2E, 0x1E, 0x20, 0x2E}, {0, 0, 1, 0, 0, 1}, 0},
        StreamCase{"OneKey", "\x1E\x01\x01", {0x1E}, {1}, 0},
        StreamCase{"EndsInsideTheSkippedBytes", "\x1E\x01\x01\x20", {0x1E, 0x20}, {0, 1}, 0},
        StreamCase{"EmptyNeverCompletes", "", {0x00, 0x1E}, {0, 0}, 0}),
    test::CaseName());

TEST(MatchSequenceEdges, APositionOffTheKeyCodesStartsAgain)
{
    // Negative, between key codes, exactly at the end of the nine bytes, and far past it: each is
    // taken as 0, so 0x1E matches the first code and leaves 3.
    for (int32_t start : {-3, 4, 9, 300}) {
        int32_t position = start;
        EXPECT_EQ(Input_MatchSequence(0x1E, kThree.c_str(), position, nullptr), 0) << start;
        EXPECT_EQ(position, 3) << start;
    }
}

TEST(MatchSequenceEdges, AWrongKeyEmptiesTheKeyBuffer)
{
    Keys_Flush();
    int32_t position = 0;
    // A press and its release, 0xB0 being 0x30 with the top bit set.
    Keys_ScanCodeIn(0x30);
    Keys_ScanCodeIn(0xB0);
    EXPECT_EQ(Input_MatchSequence(0x1E, kThree.c_str(), position, nullptr), 0);
    EXPECT_NE(Keys_Get(), -1);   // a right key keeps what is pending
    Keys_ScanCodeIn(0x30);
    Keys_ScanCodeIn(0xB0);
    EXPECT_EQ(Input_MatchSequence(0x11, kThree.c_str(), position, nullptr), 0);
    EXPECT_EQ(Keys_Get(), -1);
}

// Atomic because the display hook writes the portal index while the window thread polls it.
std::atomic<int32_t> shownPortal{-1};
std::atomic<int32_t> shownX{0}, shownY{0}, shownMode{0};

void RecordDisplay(int32_t index)
{
    // The portal is copied here, while it is on show, since it is destroyed before the call
    // returns. The index is stored last, so whoever sees it finds the other values already set.
    const Portal& p = Portals[static_cast<size_t>(index)];
    shownX = p.screenX;
    shownY = p.screenY;
    shownMode = p.displayMode;
    shownPortal = index;
}

TEST(MatchSequenceEdges, TheCompletingKeyShowsThePictureCentredUntilAKey)
{
    test::HeadlessPlatform platform;
    test::DataFolder folder;
    const std::vector<uint8_t> pixels(40 * 20 * 3, 0x80);
    folder.Put("done.bmp", datawriters::BmpImage(40, 20, 24, pixels));
    ASSERT_NE(Mem_Init(1 << 22), nullptr);
    Portal_Init();
    const int32_t drawing = Portal_Create(8, 8, 8, 8, 0, 0, 2, 0);
    Portal_Select(drawing);
    PortalDisplayHook = RecordDisplay;
    shownPortal = -1;

    // The window thread's part: keeps pressing a key once the picture is up.
    std::atomic<bool> done{false};
    std::thread window([&] {
        while (!done) {
            if (shownPortal >= 0) {
                test::TapKey(KEY_SPACE);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Position 3 means the first code is already matched, so 0x20 completes the six bytes at once.
    int32_t position = 3;
    const int32_t result = Input_MatchSequence(0x20, "\x1E\x01\x01\x20\x01\x01", position, "done.bmp");
    done = true;
    window.join();
    PortalDisplayHook = nullptr;

    EXPECT_EQ(result, 1);
    EXPECT_EQ(position, 0);
    ASSERT_GE(shownPortal.load(), 0);
    EXPECT_NE(shownPortal.load(), drawing);
    // A 40 by 20 picture centred on 640 by 480: (640 - 40) / 2 = 300 and (480 - 20) / 2 = 230.
    EXPECT_EQ(shownX.load(), 300);
    EXPECT_EQ(shownY.load(), 230);
    EXPECT_EQ(shownMode.load(), 1);
    EXPECT_FALSE(Portals[static_cast<size_t>(shownPortal.load())].active);   // destroyed again
    EXPECT_EQ(CurrentPortal, drawing);
    Portal_DestroyAll();
    Mem_Close();
}

}  // namespace
