/*
 * Plays whole flic files through the handle calls and checks frame numbers, portal pixels and the
 * player's own state. The fixture starts the memory, system and data folder; a test writes an
 * animation into a temporary folder, opens it on a portal, steps it with Flic_NextFrame and reads
 * the portal back. The pictures are built so that their colours tell which frame is shown. Advance
 * moves the platform clock by hand, which drives the tick counter and, in the sound tests, the
 * audio too. Frame numbers count from 1, indexes into the picture lists from 0.
 */
#include "engine/flic/flic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "engine/timer/timer.h"
#include "engine/yrl/hostpath.h"
#include "tests/support/portalpixel.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using datawriters::FlicFrameChunks;
using datawriters::FlicHeaderFields;
using datawriters::FlicSubchunk;

// A grey ramp: colour i has 8-bit levels (i, i, i).
std::vector<uint8_t> Ramp()
{
    std::vector<uint8_t> rgb(768);
    // Three bytes a colour, so i / 3 gives the same level to red, green and blue.
    for (size_t i = 0; i < 768; ++i)
        rgb[i] = static_cast<uint8_t>(i / 3);
    return rgb;
}

// The portal pixel expected for ramp colour i: the level drops to six bits, then red and blue to
// five. Colour 8 gives six = 2 and 0x0841. Colours 0 to 3 all give 0, and in general four
// neighbours share one value.
uint16_t RampColour(uint8_t i)
{
    const uint32_t six = i >> 2;
    return static_cast<uint16_t>((six >> 1) << 11 | six << 5 | six >> 1);
}

// Picture k of an animation: colour 4k + 4 everywhere, with a stripe moving down.
std::vector<uint8_t> Picture8(int w, int h, int k)
{
    // Steps of 4 keep the pictures apart after the loss of two bits. The byte wraps, so k = 63
    // gives colour 0 and k = 64 the same colour as k = 0.
    std::vector<uint8_t> p(static_cast<size_t>(w * h), static_cast<uint8_t>(4 * k + 4));
    // Row k % h is the stripe. Its colour 1 reads back as 0, just like a pixel of a cleared
    // portal.
    for (int x = 0; x < w; ++x)
        p[static_cast<size_t>((k % h) * w + x)] = 1;
    return p;
}

// The 16-bit counterpart: 0x0841 adds one step of red and blue and two of green per picture, and a
// single white pixel moves along, so neighbouring pictures differ everywhere.
std::vector<uint16_t> Picture16(int w, int h, int k)
{
    std::vector<uint16_t> p(static_cast<size_t>(w * h), static_cast<uint16_t>(0x0841 * (k + 1)));
    p[static_cast<size_t>(k % (w * h))] = 0xFFFF;
    return p;
}

// Gives each test a fresh workspace, a running system and an empty folder that the engine searches
// for files.
class FlicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        System_Init(0);
        // With this folder registered, the tests can open files by their bare names.
        ASSERT_EQ(YRL_AddDataFolder(dir.string().c_str()), 0);
    }
    // Runs after a failed ASSERT too, so it has to cope with flics and timers left open. The
    // system closes first, since that closes the flics, and the memory they use goes after it.
    void TearDown() override
    {
        System_Close(0);
        // Gives back timer uses that a test took with Flic_StartTimer and did not return because
        // it stopped early.
        while (FlicState.timerUses > 0)
            Flic_StopTimer();
        while (Timer_GetUseCount() > 0)
            Timer_Close();
        Mem_Close();
        YRL_ClearDataFolders();
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value; if writing
    // fails, the test goes on and the open fails next.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(datawriters::WriteBytes(path, bytes));
        return name;   // found through the data folder
    }
    // Fields not set here keep the writer's defaults; tests change single ones afterwards.
    static FlicHeaderFields Header(int w, int h, uint16_t depth = 8, uint16_t magic = datawriters::kFlicMagicFlc)
    {
        FlicHeaderFields f;
        f.width = static_cast<uint16_t>(w);
        f.height = static_cast<uint16_t>(h);
        f.depth = depth;
        f.magic = magic;
        return f;
    }
    // An 8-bit animation of `frames` pictures.
    std::string Anim8(const std::string& name, int frames, int w = 6, int h = 4,
                      uint16_t magic = datawriters::kFlicMagicFlc)
    {
        std::vector<std::vector<uint8_t>> pictures;
        for (int k = 0; k < frames; ++k)
            pictures.push_back(Picture8(w, h, k));
        return Write(name, datawriters::FlicAnimation8(Header(w, h, 8, magic), pictures, Ramp()));
    }
    static uint16_t Pixel(int32_t portal, int32_t x, int32_t y) { return test::PortalPixel(portal, x, y); }
    // The frame shown, read back from the picture of an Anim8 flic at (ox, oy).
    static int ShownFrame(int32_t portal, int ox, int oy, int h)
    {
        for (int y = 0; y < h; ++y) {
            // The stripe may lie on any row, and its colour says nothing about the frame, so the
            // next row is tried.
            if (Pixel(portal, ox, oy + y) == RampColour(1))
                continue;
            // Returns the first match, so it can tell frames 1 to 63 apart; later ones look like
            // an earlier frame by colour. Longer flics are checked with ShowsFrame.
            for (int k = 0; k < 64; ++k)
                if (Pixel(portal, ox, oy + y) == RampColour(static_cast<uint8_t>(4 * k + 4)))
                    return k + 1;
        }
        // Reached when no row holds a known background, as on a portal that nothing was drawn on.
        return -1;
    }
    // Whether a 6 by 4 Anim8 picture at (0, 0) is that frame's, for any frame number.
    static bool ShowsFrame(int32_t portal, int frame)
    {
        // Compares the stripe's row and the row below it, wrapping at the fourth. Frame 71 has k =
        // 70: stripe on row 2 and colour 284 - 256 = 28 on row 3. Frames 64 apart look the same.
        const int k = frame - 1;
        return Pixel(portal, 0, k % 4) == RampColour(1) &&
               Pixel(portal, 0, (k + 1) % 4) == RampColour(static_cast<uint8_t>(4 * k + 4));
    }
    // In small steps: the timer thread makes at most a second of calls after a stall.
    void Advance(int ms)
    {
        // The last step takes what is left: 105 ms are ten steps of 10 and one of 5.
        for (int t = 0; t < ms; t += 10)
            platform.Clock().AdvanceMillis(static_cast<uint64_t>(std::min(10, ms - t)));
    }
    // A 16-bit portal, cleared.
    static int32_t NewPortal(int32_t w, int32_t h)
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        const Portal& r = Portals[static_cast<size_t>(p)];
        // The pixels are reached through a memory handle, not a pointer. Clearing them lets the
        // tests take a 0 outside the flic as not drawn.
        std::memset(Mem_GetAddress(r.pixels), 0, static_cast<size_t>(Portal_PixelBytes(r)));
        return p;
    }

    test::HeadlessPlatform platform;
    test::TempFolder folder{"flic_test"};
    // Refers into folder and so has to be declared after it.
    const fs::path& dir = folder.Path();
};

// ---------------------------------------------------------------- sequencing

struct SequenceCase {
    const char* name;
    uint32_t flags;
    uint16_t magic;
};

class FlicSequence : public FlicTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(FlicSequence, TenFramesThenTheRingFrameBackToOne)
{
    const SequenceCase& k = GetParam();
    const std::string path = Anim8("a.flc", 10, 6, 4, k.magic);
    // A 6 by 4 flic at (3, 2) covers columns 3 to 8 and rows 2 to 5, which leaves a margin on all
    // sides. The pixels checked at the end are direct neighbours of that area.
    const int32_t portal = NewPortal(10, 8);
    const int32_t h = Flic_Open(path.c_str(), portal, 3, 2, k.flags);
    ASSERT_EQ(h, 0);
    // The second round enters frame 1 from frame 10 instead of from an empty portal, and its
    // deltas then build on the result. A wrong step back to frame 1 would spoil the pictures after
    // it.
    for (int round = 0; round < 2; ++round) {
        for (int want = 1; want <= 10; ++want) {
            ASSERT_EQ(Flic_NextFrame(h), want);
            ASSERT_EQ(ShownFrame(portal, 3, 2, 4), want) << "round " << round;
        }
    }
    EXPECT_EQ(Flic_NextFrame(h), 1);
    // Nothing was drawn outside the flic.
    EXPECT_EQ(Pixel(portal, 2, 2), 0);
    EXPECT_EQ(Pixel(portal, 9, 2), 0);
    EXPECT_EQ(Pixel(portal, 3, 6), 0);
    EXPECT_EQ(Flic_Close(h), 0);
}

INSTANTIATE_TEST_SUITE_P(Flic, FlicSequence,
                         ::testing::Values(SequenceCase{"StreamedFlc", 0, datawriters::kFlicMagicFlc},
                                           SequenceCase{"InMemoryFlc", FLIC_IN_MEMORY, datawriters::kFlicMagicFlc},
                                           SequenceCase{"StreamedFli", 0, datawriters::kFlicMagicFli},
                                           SequenceCase{"InMemoryFli", FLIC_IN_MEMORY, datawriters::kFlicMagicFli}),
                         test::CaseName());

TEST_F(FlicTest, PlayOnceStaysAtTheLastFrame)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(Anim8("a.flc", 10).c_str(), portal, 0, 0, FLIC_PLAY_ONCE);
    ASSERT_GE(h, 0);
    for (int want = 1; want <= 10; ++want)
        ASSERT_EQ(Flic_NextFrame(h), want);
    // Calls after the end still succeed and report the last frame; they neither wrap nor return an
    // error.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Flic_NextFrame(h), 10);
    EXPECT_EQ(ShownFrame(portal, 0, 0, 4), 10);
}

TEST_F(FlicTest, SixteenBitFlicsInEveryPixelForm)
{
    for (uint16_t magic : {uint16_t{0xAF12}, uint16_t{0xAF43}, uint16_t{0x1234}}) {
        std::vector<std::vector<uint16_t>> pictures;
        for (int k = 0; k < 5; ++k)
            pictures.push_back(Picture16(5, 3, k));
        const std::string path = Write("h.flh", datawriters::FlicAnimation16(Header(5, 3, 16, magic), pictures));
        const int32_t portal = NewPortal(5, 3);
        const int32_t h = Flic_Open(path.c_str(), portal, 0, 0, 0);
        ASSERT_GE(h, 0);
        // Seven calls on five frames give 1 to 5, 1, 2, so the way back to the first picture is
        // covered as well.
        for (int i = 0; i < 7; ++i) {
            const int frame = Flic_NextFrame(h);
            const std::vector<uint16_t>& want = pictures[static_cast<size_t>(frame - 1)];
            for (int p = 0; p < 15; ++p) {
                // Under 0xAF43 the file's pixels are 5-5-5 and the decoder converts them, so the
                // expected value goes through the same conversion; the other two forms arrive
                // unchanged.
                const uint16_t w = magic == 0xAF43 ? Flic_Pixel555To565(want[static_cast<size_t>(p)]) : want[static_cast<size_t>(p)];
                ASSERT_EQ(Pixel(portal, p % 5, p / 5), w) << "magic " << magic << " frame " << frame;
            }
        }
        Flic_Close(h);
        Portal_Destroy(portal);
    }
}

// ---------------------------------------------------------------- timing

TEST_F(FlicTest, FramesFollowTheTickCounterAtTheRate)
{
    ASSERT_EQ(Timer_Open(), 0);
    // The target is frame 71, which 100 frames contain; with 50 it wraps to 71 - 50 = 21.
    for (int count : {100, 50}) {
        const int32_t portal = NewPortal(6, 4);
        const int32_t h = Flic_Open(Anim8("a.flc", count).c_str(), portal, 0, 0, FLIC_CATCH_UP);
        ASSERT_GE(h, 0);
        // Rates are fixed point with 16 fraction bits, so this is 35 frames a second.
        ASSERT_EQ(Flic_SetRate(h, 35 << 16), 0);
        EXPECT_EQ(Flic_GetRate(h), 35 << 16);
        // Shows the first frame; the time that passes from here on makes further frames due.
        EXPECT_EQ(Flic_NextFrame(h), 1);
        EXPECT_EQ(Flic_GetTimerRate(), 70);
        Advance(2000);
        // Two seconds at 70 ticks a second. The second round expects 140 again, so the count
        // starts over when the timer is started anew.
        EXPECT_EQ(FlicTicks.load(), 140u);
        int frame = 0;
        // 140 ticks at 35 frames a second make 70 frames, which takes seven calls at ten frames a
        // call; the remaining calls find nothing due and stay.
        for (int i = 0; i < 10; ++i)
            frame = Flic_NextFrame(h);
        EXPECT_EQ(frame, 71 % count);
        EXPECT_TRUE(ShowsFrame(portal, 71 % count));
        Flic_Close(h);
        Portal_Destroy(portal);
        // Closing the flic gave back its timer use, and with the last use gone the timer event is
        // removed as well.
        EXPECT_EQ(FlicState.timerUses, 0);
        EXPECT_EQ(FlicState.timerEvent, -1);
    }
}

TEST_F(FlicTest, CatchUpDecodesAtMostTenFramesACall)
{
    ASSERT_EQ(Timer_Open(), 0);
    // Takes a timer use of the test's own, which the Flic_StopTimer at the end returns.
    Flic_StartTimer();   // the counter runs ahead of the flic
    Advance(1780);
    // 1.78 s at 70 ticks are 124 whole ticks; 124 * 25 / 70 is 44 whole frames, and counting from
    // 1 makes that frame 45.
    ASSERT_EQ(FlicTicks.load(), 124u);   // 25 frames a second: target frame 45
    const int32_t portal = NewPortal(6, 4);
    const std::string path = Anim8("a.flc", 60);
    const int32_t slow = Flic_Open(path.c_str(), portal, 0, 0, 0);
    const int32_t fast = Flic_Open(path.c_str(), portal, 0, 0, FLIC_CATCH_UP);
    ASSERT_GE(fast, 0);
    // Without FLIC_CATCH_UP a call moves on by one frame, however far behind the flic is.
    EXPECT_EQ(Flic_NextFrame(slow), 1);
    EXPECT_EQ(Flic_NextFrame(slow), 2);
    // Four calls of ten frames, one of the last five, and one with nothing due.
    for (int want : {10, 20, 30, 40, 45, 45})
        EXPECT_EQ(Flic_NextFrame(fast), want);
    // The count of decoded frames equals the frame number, so no frame was decoded twice on the
    // way.
    EXPECT_EQ(FlicHandles[static_cast<size_t>(fast)].record.decoded, 45);
    EXPECT_TRUE(ShowsFrame(portal, 45));
    Flic_StopTimer();
}

TEST_F(FlicTest, RatesAndGotoFrame)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(Anim8("a.flc", 10).c_str(), portal, 0, 0, 0);
    EXPECT_EQ(Flic_GetRate(h), 25 << 16);
    // A negative rate is stored as 0.
    Flic_SetRate(h, -5);
    EXPECT_EQ(Flic_GetRate(h), 0);
    Flic_SetRate(h, 12 << 16);
    // No timer is open in this test, and each call steps one frame, so the flic stands at frame 6.
    for (int i = 0; i < 6; ++i)
        Flic_NextFrame(h);
    // Frame 3 lies behind the current frame. Deltas lead forward only, so it has to be reached by
    // playing on through the end.
    EXPECT_EQ(Flic_GotoFrame(h, 3), 0);
    EXPECT_EQ(ShownFrame(portal, 0, 0, 4), 3);
    EXPECT_EQ(Flic_GotoFrame(h, 10), 0);
    EXPECT_EQ(Flic_GotoFrame(h, 1), 0);
    EXPECT_EQ(ShownFrame(portal, 0, 0, 4), 1);
    // Seeking must leave the rate set earlier as it was.
    EXPECT_EQ(Flic_GetRate(h), 12 << 16);
    test::ErrorCapture errors;
    // Frames 1 to 10 exist; these are the values just outside that range and a negative one.
    for (int bad : {0, 11, -1}) {
        EXPECT_EQ(Flic_GotoFrame(h, bad), -1);
        EXPECT_EQ(Flic_GetLastError(), FLIC_ERR_NO_FRAME);
    }
    EXPECT_TRUE(errors.Contains("Flic Frame Does Not Exist"));
}

TEST_F(FlicTest, GotoFrameOfAFinishedPlayOnceFlicGivesUp)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(Anim8("a.flc", 4).c_str(), portal, 0, 0, FLIC_PLAY_ONCE);
    for (int i = 0; i < 4; ++i)
        Flic_NextFrame(h);
    // The flic stands at its last frame and, playing once, does not go round, so frame 1 is out of
    // reach. The call fails and the position stays, as the next line shows.
    EXPECT_EQ(Flic_GotoFrame(h, 1), -1);
    EXPECT_EQ(Flic_NextFrame(h), 4);
}

// ---------------------------------------------------------------- open errors

struct OpenCase {
    const char* name;
    int32_t error;
    // Part of the message to look for; if it has no characters, the test checks the code alone.
    const char* text;
};

class FlicOpenError : public FlicTest, public ::testing::WithParamInterface<OpenCase> {};

// The case name selects the setup: it changes one thing in a 6 by 4 flic that would otherwise open
// at (0, 0) on an 8 by 8 portal. A renamed case loses its change, so names here and in the list
// below must be kept in step.
TEST_P(FlicOpenError, IsRefusedWithItsCodeAndText)
{
    const OpenCase& k = GetParam();
    const std::string n = k.name;
    const int32_t portal = NewPortal(8, 8);
    const int32_t narrow = NewPortal(7, 8);
    // The seventh argument is 1 here and 2 in NewPortal, which makes this a portal of one byte per
    // pixel.
    const int32_t bytePortal = Portal_Create(8, 8, 8, 8, 0, 0, 1, 0);
    std::vector<std::vector<uint8_t>> pictures = {Picture8(6, 4, 0), Picture8(6, 4, 1)};
    FlicHeaderFields head = Header(6, 4);
    int32_t p = portal, x = 0, y = 0;
    std::string path;
    if (n == "Missing") {
        path = "none.flc";
    } else if (n == "Rpl" || n == "RplLowerCase") {
        // No file of this name is written: the ending alone, in upper or lower case, leads to the
        // streamer's error.
        path = n == "Rpl" ? "MOVIE.RPL" : "movie.Rpl";
    } else if (n == "UnpackedInNarrowPortal") {
        std::vector<std::vector<uint16_t>> p16 = {Picture16(8, 8, 0)};
        head = Header(8, 8, 16);
        // Packed pictures are 8 pixels wide and the portal 7, so the width rule for packed frames
        // is what fails.
        head.packedFrames = true;
        path = Write("p.flh", datawriters::FlicAnimation16(head, p16));
        p = narrow;
    } else {
        // 5000 differs from the real length of this small file, which the open compares with the
        // size field.
        if (n == "SizeFieldDiffers")
            head.fileSize = 5000;
        if (n == "UnknownMagic")
            head.magic = 0xAF44;
        if (n == "NoFrames")
            head.frames = 0;
        // Tests whether the name begins with Sound.
        if (n.rfind("Sound", 0) == 0) {
            head.sound = true;
            // A complete track: 22050 a second, one channel, 16 bits, chunks of 100 bytes, 4 read
            // ahead. The cases below spoil one field each, so the error can be put down to that
            // field.
            head.track = {22050, 1, 16, 100, 4};
            if (n == "SoundRateZero")
                head.track.rate = 0;
            if (n == "SoundChannelsZero")
                head.track.channels = 0;
            if (n == "SoundBitsZero")
                head.track.bits = 0;
            if (n == "SoundChunkZero")
                head.track.chunkSize = 0;
            if (n == "SoundPreReadZero")
                head.track.preRead = 0;
            if (n == "SoundPreReadAboveTheRing")
                head.track.preRead = 67;
        }
        // 3 + 6 = 9 passes the 8 columns by one, and likewise y = 5 with 4 rows; both are the
        // smallest offsets that fail.
        if (n == "OffPortalRight")
            x = 3;
        if (n == "OffPortalBottom")
            y = 5;
        if (n == "OffPortalNegative")
            x = -1;
        if (n == "NoSuchPortal")
            p = 99;
        if (n == "BytePortal")
            p = bytePortal;
        path = Write("e.flc", datawriters::FlicAnimation8(head, pictures, Ramp()));
    }
    // Set up just before the open, so messages from the preparation are not caught.
    test::ErrorCapture errors;
    EXPECT_EQ(Flic_Open(path.c_str(), p, x, y, 0), -1);
    EXPECT_EQ(Flic_GetLastError(), k.error);
    if (k.text[0]) {
        EXPECT_TRUE(errors.Contains(k.text)) << (errors.Messages().empty() ? "" : errors.Messages()[0]);
    }
    // A refused open must leave no handle taken and the count of open flics at 0, whichever check
    // failed.
    for (const auto& e : FlicHandles)
        EXPECT_EQ(e.inUse, 0);
    EXPECT_EQ(FlicState.openCount, 0);
}

// Contains accepts a part of a message, so the texts may stop before the end. The last one does,
// and it also begins the message for a pre-read of 0; the two cases share one error code as well.
INSTANTIATE_TEST_SUITE_P(
    Flic, FlicOpenError,
    ::testing::Values(OpenCase{"Missing", FLIC_ERR_NOT_FOUND, "Flic File Not Found"},
                      OpenCase{"Rpl", FLIC_ERR_STREAMER, ""}, OpenCase{"RplLowerCase", FLIC_ERR_STREAMER, ""},
                      OpenCase{"SizeFieldDiffers", FLIC_ERR_INVALID, "Flic File Invalid"},
                      OpenCase{"UnknownMagic", FLIC_ERR_INVALID, "Flic File Invalid"},
                      OpenCase{"NoFrames", FLIC_ERR_INVALID, "Flic File Invalid"},
                      OpenCase{"OffPortalRight", FLIC_ERR_OFF_PORTAL, "Flic Off Portal"},
                      OpenCase{"OffPortalBottom", FLIC_ERR_OFF_PORTAL, "Flic Off Portal"},
                      OpenCase{"OffPortalNegative", FLIC_ERR_OFF_PORTAL, "Flic Off Portal"},
                      OpenCase{"NoSuchPortal", FLIC_ERR_OFF_PORTAL, "Flic Off Portal"},
                      OpenCase{"BytePortal", FLIC_ERR_OFF_PORTAL, "Flic Off Portal"},
                      OpenCase{"UnpackedInNarrowPortal", FLIC_ERR_OFF_PORTAL,
                               "Flic In RNC Format Portal Needs To Be Same Width"},
                      OpenCase{"SoundRateZero", FLIC_ERR_SOUND, "Flic Sound Rate Is Set To 0 "},
                      OpenCase{"SoundChannelsZero", FLIC_ERR_SOUND, "Flic Sound Channels Are Set To 0 "},
                      OpenCase{"SoundBitsZero", FLIC_ERR_SOUND, "Flic Sound Bits Per Sample Is Set To 0 "},
                      OpenCase{"SoundChunkZero", FLIC_ERR_SOUND, "Flic Sound Chunk Size Is Set To 0 "},
                      OpenCase{"SoundPreReadZero", FLIC_ERR_SOUND, "Flic Sound Pre Read Num Is Set To 0 "},
                      OpenCase{"SoundPreReadAboveTheRing", FLIC_ERR_SOUND, "Flic Sound Pre Read Num"}),
    test::CaseName());

TEST_F(FlicTest, ThirtyHandlesAndInvalidHandles)
{
    const int32_t portal = NewPortal(6, 4);
    const std::string path = Anim8("a.flc", 3);
    // Handles are given out in order from 0 until all 30 are taken.
    for (int i = 0; i < kFlicHandles; ++i)
        ASSERT_EQ(Flic_Open(path.c_str(), portal, 0, 0, FLIC_IN_MEMORY), i);
    test::ErrorCapture errors;
    EXPECT_EQ(Flic_Open(path.c_str(), portal, 0, 0, FLIC_IN_MEMORY), -1);
    EXPECT_EQ(Flic_GetLastError(), FLIC_ERR_NO_HANDLES);
    EXPECT_TRUE(errors.Contains("No More Handles"));
    errors.Clear();
    // 30 is the first number past the valid handles 0 to 29.
    EXPECT_EQ(Flic_NextFrame(30), -1);
    EXPECT_EQ(Flic_GetLastError(), FLIC_ERR_HANDLE);
    EXPECT_TRUE(errors.Contains("Flic Invalid Handle 30"));
    EXPECT_EQ(Flic_Close(4), 0);
    // A handle is invalid as soon as it is closed; closing it again is an error and not a quiet
    // success.
    EXPECT_EQ(Flic_Close(4), -1);
    EXPECT_EQ(Flic_GotoFrame(4, 1), -1);
    EXPECT_EQ(Flic_SetRate(-1, 0), -1);
    EXPECT_EQ(Flic_GetHeader(4), nullptr);
    EXPECT_EQ(Flic_GetLastError(), FLIC_ERR_HANDLE);
    // Slot 4 is the one free slot in a full table, so the open has to find and reuse it.
    EXPECT_EQ(Flic_Open(path.c_str(), portal, 0, 0, 0), 4);
}

TEST_F(FlicTest, HeadersAndTheStreamer)
{
    const std::string path = Anim8("a.flc", 7);
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(path.c_str(), portal, 0, 0, 0);
    const uint8_t* header = Flic_GetHeader(h);
    ASSERT_NE(header, nullptr);
    // The magic is a 16-bit value at byte 4, low byte first, and the frame count follows at byte
    // 6.
    EXPECT_EQ(header[4] | header[5] << 8, 0xAF12);
    EXPECT_EQ(header[6], 7);
    const uint8_t* file = Flic_GetFileHeader(path.c_str());
    // Both calls return the same pointer, so a caller who needs a header after the next call has
    // to copy it.
    EXPECT_EQ(file, header);   // one fixed copy
    EXPECT_GT(Flic_LargestFrame(h), 16);
    const int32_t m = Flic_Open(path.c_str(), portal, 0, 0, FLIC_IN_MEMORY);
    // A flic held in memory has no largest frame to report and gives -1; a streamed one gives a
    // size.
    EXPECT_EQ(Flic_LargestFrame(m), -1);
    EXPECT_EQ(Flic_GetFileHeader("none.flc"), nullptr);

    EXPECT_EQ(Streamer_NextFrame(0), -1);
    EXPECT_EQ(Flic_GetLastError(), FLIC_ERR_STREAMER);
    EXPECT_EQ(Streamer_Close(0), -1);
    EXPECT_EQ(Streamer_GetHeader(0), -1);
    EXPECT_STREQ(Streamer_GetErrorName(0), "STREAMER_OK");
    // 39 is the last code with a name; the next one gives an empty text, not a null pointer.
    EXPECT_STREQ(Streamer_GetErrorName(39), "STREAMER_BADSOUNDBUFFERNO");
    EXPECT_STREQ(Streamer_GetErrorName(40), "");
}

// ---------------------------------------------------------------- files as others write them

// A standard FLC: a prefix chunk before the first frame, a 256-level colour chunk, a
// byte-run first frame, odd width with the last-pixel op, an empty frame.
TEST_F(FlicTest, StandardFlcWithPrefixChunkAndOddWidth)
{
    const int w = 7, h = 3;
    std::vector<std::vector<uint8_t>> pictures = {Picture8(w, h, 0), Picture8(w, h, 1), Picture8(w, h, 1)};
    // Puts 200 into the last pixel of row 0. With a width of 7 the packets cover pairs, so this
    // pixel has to come through the last-pixel op.
    pictures[1][static_cast<size_t>(w - 1)] = 200;
    // Two equal pictures in a row make a frame in which nothing changes.
    pictures[2] = pictures[1];
    std::vector<uint8_t> image = datawriters::FlicAnimation8(Header(w, h), pictures, Ramp());
    // Insert a prefix chunk (type 0xF100) of 10 bytes behind the header.
    const std::vector<uint8_t> prefix = {10, 0, 0, 0, 0x00, 0xF1, 1, 2, 3, 4};
    // The header is 128 bytes long, so the prefix lands in front of the first frame, and the
    // player has to step over it by its size.
    image.insert(image.begin() + 128, prefix.begin(), prefix.end());
    // The file is now ten bytes longer; with the old size field the open would refuse it.
    const uint32_t size = static_cast<uint32_t>(image.size());
    std::memcpy(image.data(), &size, 4);
    const int32_t portal = NewPortal(w, h);
    const int32_t f = Flic_Open(Write("s.flc", image).c_str(), portal, 0, 0, 0);
    ASSERT_GE(f, 0);
    EXPECT_EQ(Flic_NextFrame(f), 1);
    EXPECT_EQ(Pixel(portal, 6, 0), RampColour(1));
    EXPECT_EQ(Pixel(portal, 6, 1), RampColour(4));
    EXPECT_EQ(Flic_NextFrame(f), 2);
    EXPECT_EQ(Pixel(portal, 6, 0), RampColour(200));
    // The second picture has its stripe on row 1, so row 0 shows its background, colour 8, up to
    // the changed last pixel.
    EXPECT_EQ(Pixel(portal, 5, 0), RampColour(8));
    EXPECT_EQ(Flic_NextFrame(f), 3);
    EXPECT_EQ(Pixel(portal, 6, 0), RampColour(200));
    EXPECT_EQ(Flic_NextFrame(f), 1);
    // Going back to frame 1 has to undo the last pixel too: 200 returns to the stripe's colour.
    EXPECT_EQ(Pixel(portal, 6, 0), RampColour(1));
    EXPECT_EQ(Pixel(portal, 0, 1), RampColour(4));
}

// ---------------------------------------------------------------- malformed frames

TEST_F(FlicTest, MalformedFramesAreSkippedAndThePlayerGoesOn)
{
    const int w = 4, h = 2;
    const std::vector<uint8_t> black(static_cast<size_t>(w * h), 0);
    // A frame that is valid by itself: all colours in chunk type 4, then a whole picture of one
    // colour in type 16. Being whole, it does not depend on the frames before it, so a pixel tells
    // which frame was drawn last.
    auto good = [&](uint8_t colour) {
        FlicFrameChunks f;
        f.chunks.push_back({4, datawriters::FlicColourAll(Ramp()), -1});
        f.chunks.push_back({16, std::vector<uint8_t>(static_cast<size_t>(w * h), colour), -1});
        return f;
    };
    std::vector<FlicFrameChunks> frames;
    frames.push_back(good(8));
    FlicFrameChunks overSub = good(12);
    overSub.chunks[1].declaredSize = 4000;   // subchunk beyond its frame
    frames.push_back(overSub);
    // Holds two subchunks but claims nine, the first of a type the player does not know. The
    // second must still be drawn.
    frames.push_back({{{0x1234, {1, 2, 3}, -1}, {16, std::vector<uint8_t>(8, 16), -1}}, -1, 9});   // count beyond
    FlicFrameChunks tiny = good(20);
    tiny.chunks[1].declaredSize = 3;         // smaller than its own head
    frames.push_back(tiny);
    frames.push_back(good(24));              // the ring frame
    FlicHeaderFields head = Header(w, h);
    // The header counts four frames although five are stored; the fifth is the step from the last
    // frame back to the first.
    head.frames = 4;
    std::vector<uint8_t> image = datawriters::FlicImage(head, frames);
    const int32_t portal = NewPortal(w, h);
    const int32_t f = Flic_Open(Write("m.flc", image).c_str(), portal, 0, 0, FLIC_IN_MEMORY);
    ASSERT_GE(f, 0);
    EXPECT_EQ(Flic_NextFrame(f), 1);
    EXPECT_EQ(Pixel(portal, 0, 0), RampColour(8));
    // The frame number moves on although its picture was refused, so a bad frame costs no extra
    // call.
    EXPECT_EQ(Flic_NextFrame(f), 2);
    EXPECT_EQ(Pixel(portal, 0, 0), RampColour(8));   // the copy chunk was refused
    EXPECT_EQ(Flic_NextFrame(f), 3);
    EXPECT_EQ(Pixel(portal, 0, 0), RampColour(16));  // the unknown type was ignored
    EXPECT_EQ(Flic_NextFrame(f), 4);
    EXPECT_EQ(Flic_NextFrame(f), 1);
    // Colour 24 and not 8: the second time round, frame 1 comes from the ring frame and not from
    // the first frame in the file.
    EXPECT_EQ(Pixel(portal, 0, 0), RampColour(24));

    // A frame whose size passes the end of the file ends the walk; the ring still turns.
    frames[1].declaredSize = 100000;
    head.fileSize = -1;
    const int32_t g = Flic_Open(Write("n.flc", datawriters::FlicImage(head, frames)).c_str(), portal, 0, 0, 0);
    ASSERT_GE(g, 0);
    // The numbers go on past the broken frame and wrap after 4, as in an intact file.
    for (int want : {1, 2, 3, 4, 1, 2})
        EXPECT_EQ(Flic_NextFrame(g), want);
    // Colour 8 comes from this flic's first frame, drawn over the 24 left by the other flic. Had
    // anything after the broken frame been drawn, 16 or 24 would show.
    EXPECT_EQ(Pixel(portal, 0, 0), RampColour(8));
}

TEST_F(FlicTest, ADestroyedPortalIsNotDrawnOn)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(Anim8("a.flc", 3).c_str(), portal, 0, 0, 0);
    EXPECT_EQ(Flic_NextFrame(h), 1);
    Portal_Destroy(portal);
    // The flic stays open without its portal: the call succeeds and the frame number moves on.
    EXPECT_EQ(Flic_NextFrame(h), 2);
    // kFlicScreen takes the place of a portal number.
    const int32_t screen = Flic_Open(Anim8("b.flc", 3).c_str(), kFlicScreen, 0, 0, 0);
    ASSERT_GE(screen, 0);
    EXPECT_EQ(Flic_NextFrame(screen), 1);
}

// ---------------------------------------------------------------- packed frames

TEST_F(FlicTest, PackedFramesFillTheWholePortal)
{
    std::vector<std::vector<uint16_t>> pictures;
    for (int k = 0; k < 4; ++k)
        pictures.push_back(Picture16(8, 6, k));
    FlicHeaderFields head = Header(8, 6, 16);
    head.packedFrames = true;
    const std::string path = Write("p.flh", datawriters::FlicAnimation16(head, pictures));
    // The width has to equal the flic's, or the open is refused as in the UnpackedInNarrowPortal
    // case.
    const int32_t portal = NewPortal(8, 6);
    const int32_t h = Flic_Open(path.c_str(), portal, 0, 0, FLIC_IN_MEMORY);
    ASSERT_GE(h, 0);
    // The fifth call wraps to frame 1, whose whole picture has to be back.
    for (int want : {1, 2, 3, 4, 1}) {
        ASSERT_EQ(Flic_NextFrame(h), want);
        for (int p = 0; p < 48; ++p)
            ASSERT_EQ(Pixel(portal, p % 8, p / 8), pictures[static_cast<size_t>(want - 1)][static_cast<size_t>(p)]);
    }
    Flic_Close(h);

    // A taller portal of the same width shows the pictures in its top rows and keeps
    // the rest.
    const int32_t tall = NewPortal(8, 9);
    const int32_t g = Flic_Open(path.c_str(), tall, 0, 0, 0);
    ASSERT_GE(g, 0);
    EXPECT_EQ(Flic_NextFrame(g), 1);
    // The first 48 pixels are the picture's six rows of eight. The other three rows still hold the
    // zeros from NewPortal.
    for (int p = 0; p < 72; ++p)
        ASSERT_EQ(Pixel(tall, p % 8, p / 8), p < 48 ? pictures[0][static_cast<size_t>(p)] : 0) << p;
}

TEST_F(FlicTest, CatchUpDrawsTheLastPackedFrameOfTheCall)
{
    std::vector<std::vector<uint16_t>> pictures;
    for (int k = 0; k < 4; ++k)
        pictures.push_back(Picture16(8, 6, k));
    FlicHeaderFields head = Header(8, 6, 16);
    head.packedFrames = true;
    const std::string path = Write("p.flh", datawriters::FlicAnimation16(head, pictures));
    const int32_t portal = NewPortal(8, 6);
    // Compares all 48 pixels. Pictures of different frames differ nearly everywhere, so one left
    // half drawn would not pass.
    auto shows = [&](int frame) {
        for (int p = 0; p < 48; ++p)
            if (Pixel(portal, p % 8, p / 8) != pictures[static_cast<size_t>(frame - 1)][static_cast<size_t>(p)])
                return false;
        return true;
    };
    ASSERT_EQ(Timer_Open(), 0);
    Flic_StartTimer();
    Advance(90);   // 6 ticks: frame 3 at 25 frames a second
    const int32_t h = Flic_Open(path.c_str(), portal, 0, 0, FLIC_CATCH_UP | FLIC_PLAY_ONCE);
    ASSERT_GE(h, 0);
    // The first call passes over frames 1 and 2, and the portal must end with the picture of frame
    // 3, not with one on the way.
    EXPECT_EQ(Flic_NextFrame(h), 3);
    EXPECT_TRUE(shows(3));
    Advance(110);  // 14 ticks: the target has wrapped to frame 2; playing once stops at 4
    // 14 ticks at 25 frames a second are 5 frames, so frame 6, which wraps to 2 in a flic of four.
    // Going round is not allowed when playing once, so the call ends at frame 4.
    EXPECT_EQ(Flic_NextFrame(h), 4);
    EXPECT_TRUE(shows(4));
    EXPECT_EQ(Flic_NextFrame(h), 4);
    Flic_StopTimer();
}

// ---------------------------------------------------------------- sound tracks

class FlicSoundTest : public FlicTest {
protected:
    // The audio is put into the platform before the base fixture starts the system and before the
    // sound calls below open it.
    void SetUp() override
    {
        // This audio runs on the platform's clock, so Advance moves a playing track just as it
        // moves the ticks.
        auto a = std::make_unique<platform::ClockAudio>(platform.Clock());
        platform.Backend().SetAudio(std::move(a));
        FlicTest::SetUp();
        ASSERT_EQ(Sound_InitSystem("hmiset.cfg"), 0);
        ASSERT_EQ(Sound_OpenDigital("./"), 1);
    }
    void TearDown() override
    {
        // Closes the flics while the sound system is still open, so they can give back voice and
        // sample. The base TearDown calls System_Close a second time.
        System_Close(0);
        Sound_CloseDigital();
        Sound_CloseSystem();
        FlicTest::TearDown();
    }
    // 10 frames a second, 100 ms of 16-bit mono sound per frame.
    std::string SoundFlic(const std::string& name, int frames, uint16_t preRead = 4)
    {
        FlicHeaderFields head = Header(6, 4);
        head.fps = 10;
        head.sound = true;
        // 22050 samples a second at 2 bytes, over a tenth of a second, make 4410 bytes a chunk,
        // which matches the 10 frames a second above.
        head.track = {22050, 1, 16, 4410, preRead};
        // One chunk more than there are frames.
        sound.resize(static_cast<size_t>(4410 * (frames + 1)));
        // Fills chunk n with the value n + 1, so the first byte of a ring slot tells which chunk
        // is in it.
        for (size_t i = 0; i < sound.size(); ++i)
            sound[i] = static_cast<uint8_t>(i / 4410 + 1);
        std::vector<std::vector<uint8_t>> pictures;
        for (int k = 0; k < frames; ++k)
            pictures.push_back(Picture8(6, 4, k));
        return Write(name, datawriters::FlicAnimation8(head, pictures, Ramp(), sound));
    }
    std::vector<uint8_t> sound;
};

TEST_F(FlicSoundTest, FramesFollowTheTrackPosition)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(SoundFlic("s.flc", 20).c_str(), portal, 0, 0, 0);
    ASSERT_GE(h, 0);
    const FlicRecord& f = FlicHandles[static_cast<size_t>(h)].record;
    // A flic with a track takes its rate from the header's 10 frames a second, not the usual 25.
    EXPECT_EQ(f.rate, 10 << 16);
    EXPECT_EQ(f.trackPlaying, 1);
    ASSERT_GE(f.soundSlot, 0);
    EXPECT_EQ(FlicSoundRing.owner, h);
    // The ring has as many slots as the track's pre-read count.
    EXPECT_EQ(FlicSoundRing.length, 4);
    // Flic_SetRate does not change a flic timed by its track.
    EXPECT_EQ(Flic_SetRate(h, 3 << 16), 0);
    EXPECT_EQ(f.rate, 10 << 16);

    // The first call shows frame 1 and loads its sound but leaves the start pending. The second
    // starts the voice, which is why it returns 1 again.
    EXPECT_EQ(Flic_NextFrame(h), 1);
    EXPECT_EQ(f.startPending, 1);
    EXPECT_EQ(Sound_GetSampleData(f.soundSlot)[0], 1);    // chunk 0 in ring slot 0
    EXPECT_EQ(Flic_NextFrame(h), 1);                       // the track starts now
    EXPECT_GE(FlicState.trackVoice, 0);
    // Slightly more than one frame of 100 ms, so the position is clearly inside the second frame.
    Advance(105);
    EXPECT_EQ(Flic_NextFrame(h), 2);
    // Chunk 1 went into ring slot 1, which starts at byte 4410.
    EXPECT_EQ(Sound_GetSampleData(f.soundSlot)[4410], 2);
    // The track is now at 405 ms, so frame 5 is due. The flic gets there in three calls and the
    // fourth finds nothing to do.
    Advance(300);
    EXPECT_EQ(Flic_NextFrame(h), 3);                       // one frame a call without catch-up
    EXPECT_EQ(Flic_NextFrame(h), 4);
    EXPECT_EQ(Flic_NextFrame(h), 5);
    EXPECT_EQ(Flic_NextFrame(h), 5);
    // Ring slots are reused in turn.
    EXPECT_EQ(Sound_GetSampleData(f.soundSlot)[0], 5);

    EXPECT_EQ(Flic_Close(h), 0);
    // Closing has to release all that the track held: the ring, the voice and the sample slot.
    EXPECT_EQ(FlicSoundRing.owner, -1);
    EXPECT_EQ(Sound_VoicesPlaying(), 0);
    EXPECT_EQ(SoundSamples[0].inUse, 0);
}

TEST_F(FlicSoundTest, PlayOnceStopsTheTrackAtTheEnd)
{
    const int32_t portal = NewPortal(6, 4);
    const int32_t h = Flic_Open(SoundFlic("s.flc", 3).c_str(), portal, 0, 0, FLIC_PLAY_ONCE | FLIC_CATCH_UP);
    ASSERT_GE(h, 0);
    EXPECT_EQ(Flic_NextFrame(h), 1);
    EXPECT_EQ(Flic_NextFrame(h), 1);
    // Kept in a local, because trackVoice is reset to -1 when the track stops and the voice is
    // checked after that.
    const int32_t voice = FlicState.trackVoice;
    ASSERT_GE(voice, 0);
    Advance(250);
    // 250 ms are two whole frames, so catching up leads from frame 1 to frame 3 in one call.
    EXPECT_EQ(Flic_NextFrame(h), 3);
    // 450 ms is past the 300 ms that three frames last. The call made then stays on the last frame
    // and stops the voice.
    Advance(200);
    EXPECT_EQ(Flic_NextFrame(h), 3);
    EXPECT_EQ(FlicState.trackVoice, -1);
    EXPECT_EQ(Sound_VoiceDone(voice), 1);
}

TEST_F(FlicSoundTest, WithoutTheTrackFlagOrWithShortChunksTheFlicStaysSilent)
{
    const int32_t portal = NewPortal(6, 4);
    const std::string path = SoundFlic("s.flc", 5);
    const int32_t quiet = Flic_Open(path.c_str(), portal, 0, 0, FLIC_NO_SOUND);
    ASSERT_GE(quiet, 0);
    EXPECT_EQ(FlicHandles[static_cast<size_t>(quiet)].record.trackPlaying, 0);
    // The file's header asks for 10 frames a second, but without its track the flic runs at the
    // default 25, and its rate can be set.
    EXPECT_EQ(FlicHandles[static_cast<size_t>(quiet)].record.rate, 25 << 16);
    EXPECT_EQ(Flic_SetRate(quiet, 5 << 16), 0);
    EXPECT_EQ(Flic_GetRate(quiet), 5 << 16);
    Flic_Close(quiet);

    // Every sound chunk is shorter than the header's chunk size: none is copied.
    FlicHeaderFields head = Header(6, 4);
    head.sound = true;
    // The header names chunks of 5000 bytes while the frames below carry 4410, so none of them
    // fills a ring slot.
    head.track = {22050, 1, 16, 5000, 4};
    std::vector<FlicFrameChunks> frames(3);
    for (auto& fr : frames)
        fr.chunks.push_back({0x5344, std::vector<uint8_t>(4410, 9), -1});
    const int32_t h = Flic_Open(Write("short.flc", datawriters::FlicImage(head, frames)).c_str(), portal, 0, 0, 0);
    ASSERT_GE(h, 0);
    // The open still reserves a sample for the track; what does not happen is the copying and the
    // start.
    const int32_t slot = FlicHandles[static_cast<size_t>(h)].record.soundSlot;
    ASSERT_GE(slot, 0);
    Flic_NextFrame(h);
    Flic_NextFrame(h);
    EXPECT_EQ(FlicHandles[static_cast<size_t>(h)].record.soundStarted, 0);
    // The chunks are filled with 9, so a 0 shows that none of their bytes reached the sample.
    EXPECT_EQ(Sound_GetSampleData(slot)[0], 0);
}

TEST_F(FlicSoundTest, ASecondTrackTakesTheRingAndTheFirstFlicGoesOnByTheTicks)
{
    const int32_t portal = NewPortal(6, 4);
    const std::string path = SoundFlic("s.flc", 6);
    const int32_t a = Flic_Open(path.c_str(), portal, 0, 0, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Flic_NextFrame(a), 1);
    EXPECT_EQ(Flic_NextFrame(a), 1);
    const int32_t voice = FlicState.trackVoice;
    ASSERT_GE(voice, 0);
    // There is one ring for all flics, so this open takes it from the first, stops its voice and
    // marks its track as not playing.
    const int32_t b = Flic_Open(path.c_str(), portal, 0, 0, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(FlicSoundRing.owner, b);
    EXPECT_EQ(Sound_VoiceDone(voice), 1);
    EXPECT_EQ(FlicHandles[static_cast<size_t>(a)].record.trackPlaying, 0);
    // The first flic's chunks no longer reach the ring; it steps by the tick counter.
    EXPECT_EQ(Flic_NextFrame(a), 1);
    // 100 ms are 7 ticks, and 7 * 10 / 70 is exactly one frame: the first flic keeps the header's
    // rate after losing its track.
    Advance(100);   // 10 frames a second
    EXPECT_EQ(Flic_NextFrame(a), 2);
    Advance(100);
    EXPECT_EQ(Flic_NextFrame(a), 3);
    // The second flic has decoded nothing yet, and the frames of the first left the write position
    // alone.
    EXPECT_EQ(FlicSoundRing.write, 0);
    EXPECT_EQ(Flic_Close(a), 0);
    EXPECT_EQ(Flic_Close(b), 0);
    // Covers both samples: the one of the flic that lost the ring and the one of its new owner.
    for (const auto& s : SoundSamples)
        EXPECT_EQ(s.inUse, 0);
}

// ---------------------------------------------------------------- engine stop

TEST_F(FlicTest, EngineStopClosesEveryFlic)
{
    const int32_t portal = NewPortal(6, 4);
    const std::string path = Anim8("a.flc", 3);
    ASSERT_EQ(Timer_Open(), 0);
    const int32_t a = Flic_Open(path.c_str(), portal, 0, 0, 0);
    // One flic is streamed and the other held in memory, so the stop has to deal with both kinds.
    const int32_t b = Flic_Open(path.c_str(), portal, 0, 0, FLIC_IN_MEMORY);
    Flic_NextFrame(a);
    Flic_NextFrame(b);
    // Each of the two playing flics holds one timer use.
    EXPECT_EQ(FlicState.timerUses, 2);
    EXPECT_GE(FlicState.scratch, 0);
    System_Close(0);
    for (const auto& e : FlicHandles)
        EXPECT_EQ(e.inUse, 0);
    EXPECT_EQ(FlicState.openCount, 0);
    // scratch was a valid number before the stop; -1 means that it is released and has to be made
    // again.
    EXPECT_EQ(FlicState.scratch, -1);
    EXPECT_EQ(FlicState.timerUses, 0);
    EXPECT_EQ(FlicState.timerEvent, -1);
    // Starts the system again, so that the System_Close in TearDown has a running system to close.
    System_Init(0);
}

}  // namespace
