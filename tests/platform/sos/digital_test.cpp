// The kit's mixer on the clock-paced headless device.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/sos/sos.h"
#include "tests/support/testsupport.h"

namespace {

// Writes v low byte first, one byte at a time, so neither the host's byte order nor the alignment
// of p matters: 0x3FFF0000 is stored as 00 00 FF 3F. The caller must leave four writable bytes at
// p.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A prepared block: a start record followed by its data.
struct Block {
    // Prepared by address in the constructor, so it must keep its size and place until the
    // destructor has run.
    std::vector<uint8_t> bytes;
    uint32_t token = 0;
    Block(uint32_t dataBytes, uint32_t bits, uint32_t channels, uint32_t rate, uint32_t volume = 0x3FFF3FFF)
        : bytes(kSosStartRecordSize + dataBytes, 0)
    {
        EXPECT_EQ(sosPrepare32Memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &token), 0);
        uint8_t* r = bytes.data();
        // The record names its own block by token, and the data by its offset from the start of
        // the block, so the samples follow straight after the record.
        Put32(r + kSosRecPrepared, token);
        Put32(r + kSosRecData, kSosStartRecordSize);
        Put32(r + kSosRecLength, dataBytes);
        Put32(r + kSosRecBits, bits);
        Put32(r + kSosRecChannels, channels);
        Put32(r + kSosRecRate, rate);
        Put32(r + kSosRecVolume, volume);
        Put32(r + kSosRecPan, 0x8000);
    }
    // The body runs before bytes is freed, so the kit lets go of the memory while it still exists.
    // It uses the member token, which stays right even when a test overwrites the one in the
    // record.
    ~Block() { sosUnPrepare32Memory(token); }
    uint8_t* Record() { return bytes.data(); }
    uint8_t* Data() { return bytes.data() + kSosStartRecordSize; }
    void Set(int field, uint32_t v) { Put32(bytes.data() + field, v); }
};

class KitTest : public ::testing::Test {
protected:
    // The device goes in before the driver is opened, since opening fails without one. The raw
    // pointer is taken before the move because the backend then owns the device.
    void SetUp() override
    {
        auto a = std::make_unique<platform::ClockAudio>(platform.Clock());
        audio = a.get();
        platform.Backend().SetAudio(std::move(a));
        std::array<uint8_t, kSosDriverRecordSize> record{};
        ASSERT_EQ(sosDIGIDetectInit(2, 0), 0);
        ASSERT_EQ(sosDIGIDetectFindFirst(record), 0);
        ASSERT_EQ(sosDIGIDetectUnInit(), 0);
        sosDIGIInitSystem(0, "");
        ASSERT_EQ(sosDIGIInitDriver(record, &driver), 0);
    }
    void TearDown() override
    {
        sosDIGIUnInitDriver(driver);
        sosDIGIUnInitSystem();
    }
    // Folds every refusal into -1, which cannot be mistaken for voice 0.
    int32_t Start(Block& b)
    {
        int32_t voice = 0;
        return sosDIGIStartSample(driver, b.Record(), &voice) == 0 ? voice : -1;
    }
    test::HeadlessPlatform platform;
    platform::ClockAudio* audio = nullptr;
    uint16_t driver = 0;
};

TEST_F(KitTest, HandsOutVoicesZeroToThirtyOne)
{
    // The clock stands still throughout, so no voice can end by itself and one block can serve all
    // 32. Stopping voice 7 leaves a single free slot, which the next start must take.
    Block b(22050 * 2, 16, 1, 22050);
    for (int i = 0; i < kSosMaxVoices; ++i)
        EXPECT_EQ(Start(b), i);
    EXPECT_EQ(Start(b), -1);
    EXPECT_EQ(sosDIGISamplesPlaying(driver), 32);
    sosDIGIStopSample(driver, 7);
    EXPECT_EQ(sosDIGISampleDone(driver, 7), 1);
    EXPECT_EQ(Start(b), 7);
}

TEST_F(KitTest, PlaybackFollowsTheClock)
{
    Block b(22050 * 2, 16, 1, 22050);   // one second
    const int32_t v = Start(b);
    ASSERT_GE(v, 0);
    platform.Clock().AdvanceMillis(500);
    // The device runs at 22050 frames a second, so 500 ms pulls 11025 frames, or 22050 bytes of
    // 16-bit mono.
    EXPECT_EQ(audio->FramesPulled(), 11025u);
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, static_cast<uint16_t>(v)), 22050);
    EXPECT_EQ(sosDIGISampleDone(driver, static_cast<uint16_t>(v)), 0);
    // Ten milliseconds beyond the end of the one-second block. The byte count then rests at the
    // full 44100 and can still be read after the voice is done.
    platform.Clock().AdvanceMillis(510);
    EXPECT_EQ(sosDIGISampleDone(driver, static_cast<uint16_t>(v)), 1);
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, static_cast<uint16_t>(v)), 44100);
    EXPECT_EQ(sosDIGISamplesPlaying(driver), 0);
}

TEST_F(KitTest, LoopsAndCountsEveryLoopInTheBytes)
{
    Block endless(2205 * 2, 16, 1, 22050);   // a tenth of a second
    // All ones repeats without end: ten passes of 4410 bytes fill the second. A count of 1 means
    // one repeat after the first pass, so that block is heard twice, 8820 bytes in all.
    endless.Set(kSosRecLoops, 0xFFFFFFFF);
    Block twice(2205 * 2, 16, 1, 22050);
    twice.Set(kSosRecLoops, 1);
    const int32_t a = Start(endless);
    const int32_t b = Start(twice);
    platform.Clock().AdvanceMillis(1000);
    EXPECT_EQ(sosDIGISampleDone(driver, static_cast<uint16_t>(a)), 0);
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, static_cast<uint16_t>(a)), 44100);
    EXPECT_EQ(sosDIGISampleDone(driver, static_cast<uint16_t>(b)), 1);
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, static_cast<uint16_t>(b)), 2205 * 2 * 2);
}

TEST_F(KitTest, ARateChangeMidVoiceChangesItsPace)
{
    Block b(22050 * 4, 16, 1, 22050);
    const auto v = static_cast<uint16_t>(Start(b));
    platform.Clock().AdvanceMillis(500);
    ASSERT_EQ(sosDIGISetSampleRate(driver, v, 11025), 0);
    EXPECT_EQ(sosDIGIGetSampleRate(driver, v), 11025);
    platform.Clock().AdvanceMillis(500);
    // 500 ms at 22050 gives 11025 frames and 500 ms at 11025 gives 5512 whole ones, 33074 bytes
    // together. The block lasts two seconds at its first rate, so its end does not interfere.
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, v), (11025 + 5512) * 2);
}

TEST_F(KitTest, MixesFormatsVolumeAndPanAndMutesWhileReleased)
{
    Block mono16(2205 * 2, 16, 1, 22050);
    for (size_t i = 0; i < 2205; ++i) {
        mono16.Data()[2 * i] = 0xE8;   // 1000
        mono16.Data()[2 * i + 1] = 0x03;
    }
    // The high half of the volume word is the left side, the low half the right.
    mono16.Set(kSosRecVolume, 0x3FFF0000);   // left only
    Block stereo8(2205 * 2, 8, 2, 22050);
    for (size_t i = 0; i < 2205; ++i) {
        stereo8.Data()[2 * i] = 128 + 10;     // 2560
        stereo8.Data()[2 * i + 1] = 128 - 10; // -2560
    }
    ASSERT_GE(Start(mono16), 0);
    ASSERT_GE(Start(stereo8), 0);
    platform.Clock().AdvanceMillis(50);
    auto out = audio->TakeOutput();
    // 50 ms is 1102.5 frames, of which 1102 whole ones come out, each a left and a right sample.
    // Indexes 200 and 201 are thus the two sides of frame 100: both voices add up on the left, and
    // the right has only the 8-bit one.
    ASSERT_EQ(out.size(), 1102u * 2);
    EXPECT_NEAR(out[200], 999 + 2559, 2);
    EXPECT_NEAR(out[201], -2559, 2);

    // Both voices last 100 ms, the sum of the three advances. Voices keep moving while the output
    // is silent, so after the last 10 ms voice 1 has used all its 4410 bytes.
    sosDIGIReleaseDriver(0, 0);
    platform.Clock().AdvanceMillis(40);
    out = audio->TakeOutput();
    ASSERT_FALSE(out.empty());
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
    sosDIGIAcquireDriver(0);
    platform.Clock().AdvanceMillis(10);
    out = audio->TakeOutput();
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, 1), 2205 * 2);   // time went on while released
}

// Neighbouring samples at the two ends of the 16-bit range, played at a rate whose
// steps fall between them: every output lies between its neighbours, never clipped.
TEST_F(KitTest, InterpolatesBetweenExtremeNeighbours)
{
    Block b(2205 * 4, 16, 2, 16538);
    // Even frames hold -32768 on both sides and odd ones 32767. Neighbours are 65535 apart, more
    // than a signed 16-bit difference can hold, and each output steps about 0.75 of a frame.
    for (size_t i = 0; i < 2205 * 2; ++i) {
        b.Data()[2 * i] = i % 4 < 2 ? 0x00 : 0xFF;
        b.Data()[2 * i + 1] = i % 4 < 2 ? 0x80 : 0x7F;
    }
    ASSERT_GE(Start(b), 0);
    platform.Clock().AdvanceMillis(50);
    const auto out = audio->TakeOutput();
    ASSERT_FALSE(out.empty());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(out[i] > -32768 && out[i] < 32767) << i << ": " << out[i];
}

TEST_F(KitTest, NeverPlaysPastItsBlock)
{
    Block b(1000, 16, 1, 22050);
    b.Set(kSosRecLength, 0x7FFFFFF0);        // claims far more than the block holds
    const auto v = static_cast<uint16_t>(Start(b));
    platform.Clock().AdvanceMillis(1000);
    EXPECT_EQ(sosDIGISampleDone(driver, v), 1);
    // The length is held to the 1000 bytes that follow the record, 500 frames or about 23 ms.
    EXPECT_EQ(sosDIGIGetBytesProcessed(driver, v), 1000);

    Block outside(16, 16, 1, 22050);
    outside.Set(kSosRecData, 0x10000);       // data beyond the block
    EXPECT_EQ(Start(outside), -1);
    Block unprepared(16, 16, 1, 22050);
    // The block itself is prepared; clearing the token in its record is enough for the start to be
    // refused.
    unprepared.Set(kSosRecPrepared, 0);
    EXPECT_EQ(Start(unprepared), -1);
    Block noFormat(16, 0, 0, 0);
    EXPECT_EQ(Start(noFormat), -1);
}

TEST_F(KitTest, UnpreparingABlockStopsItsVoices)
{
    auto b = std::make_unique<Block>(22050 * 2, 16, 1, 22050);
    const auto v = static_cast<uint16_t>(Start(*b));
    EXPECT_EQ(sosDIGISampleDone(driver, v), 0);
    // The voice must be done at once, before the clock moves and the device pulls again.
    b.reset();
    EXPECT_EQ(sosDIGISampleDone(driver, v), 1);
    platform.Clock().AdvanceMillis(20);   // the mixer must not touch the freed block
}

TEST(KitWithoutDevice, DriverDoesNotOpen)
{
    // Built without KitTest, whose SetUp would install a device.
    test::HeadlessPlatform platform;   // its device is absent
    std::array<uint8_t, kSosDriverRecordSize> record{};
    uint16_t driver = 0;
    sosDIGIInitSystem(0, "");
    EXPECT_NE(sosDIGIInitDriver(record, &driver), 0);
    int32_t voice = 0;
    uint8_t rec[kSosStartRecordSize] = {};
    EXPECT_EQ(sosDIGIStartSample(1, rec, &voice), -1);
    // A voice on a driver that never opened counts as done, so a caller waiting for its end does
    // not wait forever.
    EXPECT_EQ(sosDIGISampleDone(1, 0), 1);
    sosDIGIUnInitSystem();
}

}  // namespace
