/*
 * Runs the sound layer on a simulated device paced by a test clock, so that byte positions and the
 * end of a sound can be worked out exactly. A file is loaded into a sample slot, a start plays the
 * slot on a voice, and advancing the clock decides how far the voice has got. Slots and voices are
 * numbered separately, and the tests follow both through the shared sample and voice tables and
 * the raw start record. Memory, system, sound system and digital sound have to be opened in that
 * order. One fixture repeats the start-up without a device, where loads and starts answer -1.
 */
#include "engine/sound/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/maths/sintable.h"
#include "engine/system/system.h"
#include "engine/yrl/hostpath.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wav_writer.h"

namespace {

namespace fs = std::filesystem;
using datawriters::WavFormat;

// A fresh engine with digital sound on a clock-paced device (or none).
class SoundTest : public ::testing::Test {
protected:
    // SetUp runs after the constructor, so the choice of device has to be stored here. Without a
    // device Sound_OpenDigital gives 0.
    explicit SoundTest(bool withDevice = true) : withDevice_(withDevice) {}
    void SetUp() override
    {
        if (withDevice_) {
            // The backend must hold the device before Sound_OpenDigital looks for one.
            auto a = std::make_unique<platform::ClockAudio>(platform.Clock());
            audio = a.get();
            platform.Backend().SetAudio(std::move(a));
        }
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        System_Init(0);
        ASSERT_EQ(Sound_InitSystem("hmiset.cfg"), 0);
        // Kept for the tests and not asserted here, because 0 is the right answer without a
        // device.
        opened = Sound_OpenDigital("./");
        // Sound files are found through the file layer, in its data folder.
        YRL_ClearDataFolders();
        YRL_AddDataFolder(dir.string().c_str());
    }
    void TearDown() override
    {
        // The system closes first because this frees the loaded samples, which needs the sound and
        // memory systems still open.
        System_Close(0);
        Sound_CloseDigital();
        Sound_CloseSystem();
        Mem_Close();
        YRL_ClearDataFolders();
        // This holds too for tests that closed digital sound themselves, where the call above is a
        // second close.
        EXPECT_EQ(Sound_KitUseCount(), 0);
        EXPECT_EQ(Sound_DigitalActive(), 0);
    }
    // Writes the file into the data folder and gives the name to load it by.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(datawriters::WriteBytes((dir / name).string(), bytes));
        return name;
    }
    // A sound of `seconds` of 16-bit mono at the rate.
    int32_t Load(double seconds, uint32_t rate = 22050, const std::string& name = "s.wav")
    {
        // One second at 22050 is 22050 frames, or 44100 bytes at 2 bytes a frame. Loading again
        // under the same name rewrites the file, so tests that need two files pass another name.
        const auto frames = static_cast<uint32_t>(seconds * rate);
        const auto pcm = datawriters::Pcm16(datawriters::Sine16(frames, 1, rate, 440, 8000));
        return Sound_LoadWav(Write(name, datawriters::WavImage({16, 1, rate}, pcm)).c_str());
    }
    // Sound positions follow this clock and not real time, so a test can skip a second without
    // waiting.
    void Advance(int ms) { platform.Clock().AdvanceMillis(static_cast<uint64_t>(ms)); }

    test::HeadlessPlatform platform;
    platform::ClockAudio* audio = nullptr;
    int32_t opened = 0;
    test::TempFolder folder{"sound_test"};
    const fs::path& dir = folder.Path();

private:
    bool withDevice_;
};

uint32_t RecordWord(int32_t slot, int offset)
{
    // Puts the word together from its bytes, lowest first, so the record needs no alignment. The
    // slot must be loaded, since a free one has no record to read.
    const uint8_t* p = Sound_GetSampleRecord(slot) + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

TEST_F(SoundTest, OpensDigitalSoundWithTheDriftRunning)
{
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Sound_DigitalActive(), 1);
    EXPECT_EQ(Sound_MidiActive(), 0);
    EXPECT_GE(SoundState.driftEvent, 0);
    EXPECT_EQ(Sound_OpenDigital("./"), 0);   // already on
    // The driver record as detection left it and the open adjusted it.
    const auto word = [](int at) {
        const auto& r = SoundState.digitalRecord;
        return r[static_cast<size_t>(at)] | r[static_cast<size_t>(at) + 1] << 8;
    };
    EXPECT_EQ(word(kSosDrvKind), 2);
    // Only the three bits of 0x19 are required; the driver may report others as well.
    EXPECT_EQ(word(kSosDrvCapabilities) & 0x19, 0x19);
    EXPECT_EQ(word(kSosDrvFlags), 0x19);
    EXPECT_EQ(word(kSosDrvSetting68), 120);
    EXPECT_EQ(word(kSosDrvVoices), 32);
    EXPECT_EQ(word(kSosDrvSetting6C), 24);
    EXPECT_EQ(word(kSosDrvBufferSize), 4096);
    EXPECT_EQ(word(kSosDrvSetting70), 1);
    // Closing stops every voice and the drift; digital sound is then off.
    const int32_t v = Load(1.0) >= 0 ? Sound_PlaySample(0, -1, -1, -1, SOUND_LOOP) : -1;
    ASSERT_EQ(v, 0);
    // The looped voice would never end by itself, so a count of 0 below means that closing stopped
    // it. Sound_VoiceDone then gives -1 for sound being off, not 1 for a finished voice.
    Sound_CloseDigital();
    EXPECT_EQ(Sound_DigitalActive(), 0);
    EXPECT_EQ(SoundState.driftEvent, -1);
    EXPECT_EQ(Sound_VoiceDone(v), -1);
    EXPECT_EQ(sosDIGISamplesPlaying(SoundState.digitalDriver), 0);
}

TEST_F(SoundTest, LoadsRiffAndRawFilesIntoTheStartRecord)
{
    const std::vector<uint8_t> pcm8(300, 0x90);
    const int32_t riff = Sound_LoadWav(Write("a.wav", datawriters::WavImage({8, 2, 11025}, pcm8)).c_str());
    ASSERT_EQ(riff, 0);
    const SoundSample& s = SoundSamples[0];
    EXPECT_EQ(s.inUse, kSoundSlotUsed);
    EXPECT_EQ(s.bits, 8);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 11025);
    EXPECT_EQ(s.format, 0x8000);
    EXPECT_EQ(s.voice, -1);
    // The block holds the start record and then the whole file: 44 header bytes and 300 bytes of
    // samples.
    EXPECT_EQ(s.blockSize, 44 + 300 + kSoundRecordSize);
    // The data position counts from the start of the record, so it passes over the record and the
    // 44 header bytes.
    EXPECT_EQ(RecordWord(riff, kSosRecData), static_cast<uint32_t>(kSoundRecordSize + 44));
    EXPECT_EQ(RecordWord(riff, kSosRecLength), 300u);
    EXPECT_EQ(RecordWord(riff, kSosRecVolume), 0x3FFF3FFFu);
    EXPECT_EQ(RecordWord(riff, kSosRecPan), 0x8000u);
    EXPECT_NE(RecordWord(riff, kSosRecPrepared), 0u);
    // This answers where the file image begins, header included, and not where the first sample
    // lies.
    EXPECT_EQ(Sound_GetSampleData(riff), Sound_GetSampleRecord(riff) + kSoundRecordSize);

    // Without a RIFF header the whole file is taken as samples, with 16 bits, mono and 22050
    // assumed, and the data begins right after the record.
    const int32_t raw = Sound_LoadWav(Write("raw.bin", std::vector<uint8_t>(1000, 1)).c_str());
    ASSERT_EQ(raw, 1);
    EXPECT_EQ(SoundSamples[1].bits, 16);
    EXPECT_EQ(SoundSamples[1].channels, 1);
    EXPECT_EQ(SoundSamples[1].rate, 22050);
    EXPECT_EQ(SoundSamples[1].format, 0);
    EXPECT_EQ(RecordWord(raw, kSosRecData), static_cast<uint32_t>(kSoundRecordSize));
    EXPECT_EQ(RecordWord(raw, kSosRecLength), 1000u);
}

TEST_F(SoundTest, ACutFilePlaysWhatItHoldsAndOneWithoutFormatDoesNotStart)
{
    // The data chunk claims a second; the file holds 1000 bytes of it.
    auto cut = datawriters::RiffImage({{"fmt ", datawriters::WavFmtBody({16, 1, 22050})},
                                       {"data", std::vector<uint8_t>(1000, 0x40), 44100}});
    const int32_t slot = Sound_LoadWav(Write("cut.wav", cut).c_str());
    ASSERT_EQ(slot, 0);
    // The length is cut from the claimed 44100 to the bytes really held, so the mixer never reads
    // past the block.
    EXPECT_EQ(RecordWord(slot, kSosRecLength), 1000u);
    const int32_t v = Sound_PlaySample(slot, -1, -1, -1, 0);
    // 1000 bytes are 500 frames, about 23 ms, so the voice is well past its end after 100.
    Advance(100);
    EXPECT_EQ(Sound_VoiceDone(v), 1);
    EXPECT_EQ(Sound_GetVoicePosition(v), 1000);

    const int32_t bare = Sound_LoadWav(Write("bare.wav", datawriters::RiffImage({{"data", std::vector<uint8_t>(64)}})).c_str());
    ASSERT_EQ(bare, 1);
    // The load succeeds and leaves the bits at 0; it is the start that refuses such a sample.
    EXPECT_EQ(SoundSamples[1].bits, 0);
    EXPECT_EQ(Sound_PlaySample(bare, -1, -1, -1, 0), -1);
}

TEST_F(SoundTest, AMissingFileFillsNoSlot)
{
    test::ErrorCapture errors;
    ErrorState.watchPortal = 0;   // warnings go to the capture, not a box
    EXPECT_EQ(Sound_LoadWav("nothere.wav"), -1);
    EXPECT_TRUE(errors.Contains("nothere.wav"));
    EXPECT_EQ(SoundSamples[0].inUse, 0);
    // The failed load took nothing, so the next one still gets slot 0.
    EXPECT_EQ(Load(0.1), 0);
}

TEST_F(SoundTest, TheHundredAndFiftyFirstLoadGivesMinusOne)
{
    const std::string path = Write("tiny.raw", std::vector<uint8_t>(4, 0));
    // Each load takes the lowest free slot, so the numbers run on without gaps until the table is
    // full.
    for (int i = 0; i < kSoundSamples; ++i)
        ASSERT_EQ(Sound_LoadWav(path.c_str()), i);
    EXPECT_EQ(Sound_LoadWav(path.c_str()), -1);
    // Created samples share the table with loaded ones and fail for the same lack of a slot.
    EXPECT_EQ(Sound_CreateSample(100, 1), -1);
    // Slot 42 is now the only gap, so the next load must land there. The second free finds it
    // empty and gives -1.
    EXPECT_EQ(Sound_FreeSample(42), 0);
    EXPECT_EQ(Sound_FreeSample(42), -1);
    EXPECT_EQ(Sound_LoadWav(path.c_str()), 42);
}

TEST_F(SoundTest, VoicesFinishAndReportBytesWithTheClock)
{
    const int32_t slot = Load(1.0);
    const int32_t voice = Sound_PlaySample(slot, -1, -1, -1, 0);
    ASSERT_EQ(voice, 0);
    EXPECT_EQ(SoundVoiceTable[0], slot);
    Advance(250);
    // 250 ms at 22050 are 5512.5 frames; only whole frames count, so 5512 x 2 = 11024 bytes.
    EXPECT_EQ(Sound_GetVoicePosition(voice), 11024);
    EXPECT_EQ(Sound_VoiceDone(voice), 0);
    EXPECT_EQ(Sound_VoicesPlaying(), 1);
    // This brings the total to 1010 ms, just past the one-second sound, and the position then
    // stays at its full length.
    Advance(760);
    EXPECT_EQ(Sound_VoiceDone(voice), 1);
    EXPECT_EQ(Sound_GetVoicePosition(voice), 44100);
    EXPECT_EQ(Sound_VoicesPlaying(), 0);
}

TEST_F(SoundTest, LoopedStartsPlayOnUntilStopped)
{
    const int32_t slot = Load(0.1);
    const int32_t voice = Sound_PlaySample(slot, -1, -1, -1, SOUND_LOOP);
    Advance(1000);
    EXPECT_EQ(Sound_VoiceDone(voice), 0);
    // The sound is 4410 bytes long and runs ten times in a second: the position counts all bytes
    // played, not the place within the loop.
    EXPECT_EQ(Sound_GetVoicePosition(voice), 44100);
    // A loop count with all bits set plays on without end.
    EXPECT_EQ(RecordWord(slot, kSosRecLoops), 0xFFFFFFFFu);
    Sound_StopAll();
    EXPECT_EQ(Sound_VoiceDone(voice), 1);
    EXPECT_EQ(SoundVoiceTable[static_cast<size_t>(voice)], slot);   // cleared by the next start's sweep
    // Another sample is started next, so a change to the first slot's voice can only come from the
    // sweep.
    const int32_t other = Load(0.1, 22050, "b.wav");
    Sound_PlaySample(other, -1, -1, -1, 0);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot)].voice, -1);
}

TEST_F(SoundTest, OverridesHoldForOneStartOnly)
{
    const int32_t slot = Load(1.0);
    // An argument of -1 keeps the sample's own value; here volume and rate are replaced for this
    // start.
    const int32_t a = Sound_PlaySample(slot, -1, 0x10002000, 11025, 0);
    EXPECT_EQ(Sound_GetVoiceRate(a), 11025);
    EXPECT_EQ(Sound_GetVoiceVolume(a), 0x10002000);
    const int32_t b = Sound_PlaySample(slot, -1, -1, -1, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(Sound_GetVoiceRate(b), 22050);
    EXPECT_EQ(Sound_GetVoiceVolume(b), 0x3FFF3FFF);
    // The override must leave the slot's record as loaded, or the second start would have
    // inherited 11025.
    EXPECT_EQ(RecordWord(slot, kSosRecRate), 22050u);
    Advance(500);
    EXPECT_EQ(Sound_GetVoicePosition(a), 11024);   // half speed: 5512.5 frames
    EXPECT_EQ(Sound_GetVoicePosition(b), 22050);
    // A rate change while it plays.
    EXPECT_EQ(Sound_SetVoiceRate(b, 44100), 0);
    // The voice has 11025 frames left, which take 250 ms at 44100. The other, at half speed, needs
    // two seconds in all and plays on.
    Advance(260);
    EXPECT_EQ(Sound_VoiceDone(b), 1);
    EXPECT_EQ(Sound_VoiceDone(a), 0);
}

// The flag table: what a start answers, given whether the sample already plays.
struct FlagCase {
    const char* name;
    int32_t flags;
    bool alreadyPlaying;   // a start made before, still playing
    bool finishedFirst;    // ... or finished by the time of this start
    bool sameVoice;        // the start answers the first start's voice without starting
    bool loops;            // the new voice is still playing after the sample's length
};

class PlayFlags : public SoundTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PlayFlags, StartOrAnswerTheVoice)
{
    const FlagCase& c = GetParam();
    const int32_t slot = Load(0.1);
    int32_t first = -1;
    // Both cases need an earlier start. Only finishedFirst then lets 200 ms pass, twice the length
    // of the sample.
    if (c.alreadyPlaying || c.finishedFirst) {
        first = Sound_PlaySample(slot, -1, -1, -1, 0);
        ASSERT_EQ(first, 0);
        if (c.finishedFirst)
            Advance(200);
    }
    // Counted just before the start under test, so the difference shows whether a voice was added.
    const int32_t playing = Sound_VoicesPlaying();
    const int32_t v = Sound_PlaySample(slot, -1, -1, -1, c.flags);
    ASSERT_GE(v, 0);
    // No voice was started here, so the checks on a new voice below do not apply.
    if (c.sameVoice) {
        EXPECT_EQ(v, first);
        EXPECT_EQ(Sound_VoicesPlaying(), playing);
        return;
    }
    EXPECT_EQ(Sound_VoicesPlaying(), playing + 1);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot)].voice, v);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot)].flags, c.flags);
    // Twice the sample's length, so only a looping voice can still be playing.
    Advance(200);
    EXPECT_EQ(Sound_VoiceDone(v), c.loops ? 0 : 1);
}

// SOUND_NOT_TWICE holds back a start only while the earlier voice plays; once that has finished,
// the same flag starts a new voice. Without the flag, a playing sample simply gets a second voice.
INSTANTIATE_TEST_SUITE_P(
    Flags, PlayFlags,
    ::testing::Values(FlagCase{"Plain", 0, false, false, false, false},
                      FlagCase{"PlainWhilePlaying", 0, true, false, false, false},
                      FlagCase{"Loop", SOUND_LOOP, false, false, false, true},
                      FlagCase{"NotTwiceFresh", SOUND_NOT_TWICE, false, false, false, false},
                      FlagCase{"NotTwiceWhilePlaying", SOUND_NOT_TWICE, true, false, true, false},
                      FlagCase{"NotTwiceAfterItFinished", SOUND_NOT_TWICE, false, true, false, false},
                      FlagCase{"DriftLoopNotTwice", SOUND_DRIFT | SOUND_LOOP | SOUND_NOT_TWICE, false, false, false, true}),
    test::CaseName());

TEST_F(SoundTest, FreeingASampleStopsItsVoices)
{
    const int32_t slot = Load(1.0);
    // Two voices share the sample, one of them endless, and freeing has to find and stop both.
    const int32_t v1 = Sound_PlaySample(slot, -1, -1, -1, SOUND_LOOP);
    const int32_t v2 = Sound_PlaySample(slot, -1, -1, -1, 0);
    EXPECT_EQ(Sound_FreeSample(slot), 0);
    EXPECT_EQ(Sound_VoiceDone(v1), 1);
    EXPECT_EQ(Sound_VoiceDone(v2), 1);
    EXPECT_EQ(Sound_GetSampleRecord(slot), nullptr);
    // Lets time pass with the sample gone, so a voice still reading its data would have the chance
    // to fail.
    Advance(50);
}

TEST_F(SoundTest, EngineStopFreesEverySample)
{
    Load(1.0);
    const int32_t slot = Load(1.0, 22050, "b.wav");
    Sound_PlaySample(slot, -1, -1, -1, SOUND_LOOP);
    System_Close(0);
    for (const auto& s : SoundSamples)
        EXPECT_EQ(s.inUse, 0);
    // The answer is 0 and not -1, so digital sound is still on after the system has closed.
    EXPECT_EQ(Sound_VoicesPlaying(), 0);
    // Digital sound was never closed, so loading works again from slot 0 without reopening it.
    System_Init(0);
    EXPECT_EQ(Load(0.1), 0);
}

TEST_F(SoundTest, StreamedSampleIsAnEmptyBufferToFill)
{
    const int32_t slot = Sound_CreateSample(4410, 2);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(SoundSamples[0].bits, 16);
    EXPECT_EQ(SoundSamples[0].channels, 2);
    EXPECT_EQ(SoundSamples[0].rate, 22050);
    EXPECT_EQ(RecordWord(slot, kSosRecLength), 4410u);
    EXPECT_EQ(Sound_GetSampleData(slot)[0], 0);
    // A buffer of no bytes is refused and takes no slot.
    EXPECT_EQ(Sound_CreateSample(0, 1), -1);
    const int32_t v = Sound_PlaySample(slot, -1, -1, 22050, SOUND_LOOP);
    Advance(100);
    // 100 ms are 2205 frames of 4 bytes, 8820 in all, which is twice round the 4410-byte buffer.
    EXPECT_EQ(Sound_GetVoicePosition(v), 2205 * 4);
}

TEST_F(SoundTest, CallbacksAreKeptForLoadedSlotsOnly)
{
    const int32_t slot = Load(0.1);
    EXPECT_EQ(Sound_SetFirstCallback(slot, Sound_Idle), 0);
    EXPECT_EQ(Sound_SetSecondCallback(slot, Sound_Idle), 0);
    EXPECT_EQ(Sound_SetSampleCallback(slot, Sound_Idle), 0);
    EXPECT_EQ(SoundSamples[0].callbacks[2], &Sound_Idle);
    // Slot 5 lies in the table but holds no sample, and -1 lies outside it; both are refused.
    EXPECT_EQ(Sound_SetFirstCallback(5, Sound_Idle), -1);
    EXPECT_EQ(Sound_SetFirstCallback(-1, Sound_Idle), -1);
}

TEST_F(SoundTest, DriftMovesTheRateOfDriftingVoicesOnly)
{
    // Both samples last two seconds, so neither voice ends within the 300 ms of the loop.
    const int32_t slot = Load(2.0);
    const int32_t plain = Load(2.0, 22050, "b.wav");
    const int32_t d = Sound_PlaySample(slot, -1, -1, -1, SOUND_DRIFT);
    const int32_t p = Sound_PlaySample(plain, -1, -1, -1, 0);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        Advance(15);
        const int32_t rate = Sound_GetVoiceRate(d);
        // One step may happen to give the original rate, so it is enough that some step differs.
        moved |= rate != 22050;
        // The limits are 22050 - 9096 = 12954 and 22050 + 4095 = 26145.
        EXPECT_GE(rate, 22050 - 5000 - 4096);
        EXPECT_LE(rate, 22050 + 4095);
        EXPECT_EQ(Sound_GetVoiceRate(p), 22050);
    }
    EXPECT_TRUE(moved);
}

// The expected rate is rate - 5000 + random % 5000 + sine, held between 0 and 65535. The random
// number is passed in raw: 7500 counts as 2500, and 5000 counts as 0.
struct DriftCase {
    const char* name;
    int32_t rate, random, sine, expected;
};

class DriftRate : public ::testing::TestWithParam<DriftCase> {};

TEST_P(DriftRate, StaysWithinSixteenBitsAndAboveZero)
{
    const DriftCase& c = GetParam();
    EXPECT_EQ(Sound_DriftRate(c.rate, c.random, c.sine), c.expected);
}

// LowRateHeldAtZero reaches 8000 - 5000 - 4096 = -1096 and gives 0. HighRateHeldAt16Bits reaches
// 64000 - 5000 + 4999 + 4095 = 68094 and gives 65535.
INSTANTIATE_TEST_SUITE_P(
    Rates, DriftRate,
    ::testing::Values(DriftCase{"Middle", 22050, 7500, 100, 22050 - 5000 + 2500 + 100},
                      DriftCase{"Lowest", 22050, 5000, -4096, 22050 - 5000 - 4096},
                      DriftCase{"Highest", 22050, 4999, 4095, 22050 + 4094},
                      DriftCase{"LowRateHeldAtZero", 8000, 0, -4096, 0},
                      DriftCase{"HighRateHeldAt16Bits", 64000, 4999, 4095, 0xFFFF}),
    test::CaseName());

// Digital sound is open here, and still each of these song calls answers -1.
TEST_F(SoundTest, MidiHalfAnswersMinusOne)
{
    EXPECT_EQ(Sound_OpenMidi(0, "melodic.bnk", "drum.bnk"), -1);
    EXPECT_EQ(Sound_LoadSong("song.mid"), -1);
    EXPECT_EQ(Sound_StartSong(0), -1);
    EXPECT_EQ(Sound_SongLoaded(0), -1);
    EXPECT_EQ(Sound_SetSongVolume(0, 100), -1);
    int32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(Sound_GetSongLocation(0, &a, &b, &c), -1);
}

// SetUp and TearDown run unchanged, so closing is also tried with no device opened.
class SoundWithoutDevice : public SoundTest {
protected:
    SoundWithoutDevice() : SoundTest(false) {}
};

TEST_F(SoundWithoutDevice, RunsSilentAndReportsNothing)
{
    test::ErrorCapture errors;
    ErrorState.watchPortal = 0;
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Sound_DigitalActive(), 0);
    // The file is well formed, so the failed load below comes from the missing device and not from
    // the data.
    const std::string path = Write("a.wav", datawriters::WavImage({16, 1, 22050}, std::vector<uint8_t>(100)));
    EXPECT_EQ(Sound_LoadWav(path.c_str()), -1);
    EXPECT_EQ(Sound_CreateSample(100, 1), -1);
    EXPECT_EQ(Sound_PlaySample(0, -1, -1, -1, 0), -1);
    EXPECT_EQ(Sound_FreeSample(0), -1);
    EXPECT_EQ(Sound_VoiceDone(0), -1);
    EXPECT_EQ(Sound_GetVoicePosition(3), -1);
    EXPECT_EQ(Sound_VoicesPlaying(), -1);
    // The two setters hand back the voice number they were given, unlike the queries above, which
    // answer -1.
    EXPECT_EQ(Sound_SetVoiceRate(5, 11025), 5);
    EXPECT_EQ(Sound_SetVoiceVolume(6, 0), 6);
    EXPECT_EQ(Sound_GetSampleRecord(0), nullptr);
    Sound_StopAll();
    Sound_CloseDigital();
    Advance(100);
    // Running without a device is a normal state, so none of these calls may raise a message.
    EXPECT_TRUE(errors.Messages().empty());
}

}  // namespace
