/*
 * Drives the CD calls against a disc made of WAV files in a temporary folder, with a clock the
 * tests advance by hand, so that positions and end times can be checked to the frame. The fixture
 * points the drive at the folder, a test writes its tracks before CD_Open, then plays, advances
 * and compares status and position. The CD state is global, so the fixture closes the device and
 * takes the drive away again after a test. CdPlay runs a table of track ranges on that fixture,
 * while CdErrorName needs neither disc nor clock.
 */
#include "engine/cdaudio/cdaudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/cdaudio/cddrive.h"
#include "platform/sos/sos.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wav_writer.h"

namespace {

namespace fs = std::filesystem;

// The track sits in the lowest byte and the frames in the highest: Tmsf(5, 0, 1, 0) is 5 | 1 << 16
// = 0x10005. A bare track number n therefore equals Tmsf(n, 0, 0, 0), which is why the tests can
// pass either to CD_Play.
constexpr uint32_t Tmsf(uint32_t track, uint32_t minutes, uint32_t seconds, uint32_t frames)
{
    return track | minutes << 8 | seconds << 16 | frames << 24;
}

// The game's wait: until bits 0, 1 and 4 of the status are clear (bounded here).
bool WaitEnds()
{
    // The clock is not advanced between polls, so a status bit that stays set fails the test after
    // 100 reads instead of hanging it.
    for (int i = 0; i < 100; ++i)
        if ((CD_GetStatus() & 0x13) == 0)
            return true;
    return false;
}

// A disc of eight tracks: track 1 is data (2 s); track 2 lasts 61.2 s at 1000 Hz;
// track n of 3..8 lasts 15n CD frames (0.2n s) at 8000 Hz.
class CdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CD_SetDriveFolder(dir.string().c_str());
    }
    void TearDown() override
    {
        // Closed while the drive folder is still set; a device left open would carry its state
        // into the next test.
        CD_Close();
        CD_SetDriveFolder(nullptr);
    }
    // `frames` counts samples per channel, not CD frames, so a track lasts frames / rate seconds.
    void WriteTrack(int n, uint32_t rate, uint32_t frames, const char* ext = "wav", uint16_t channels = 1)
    {
        const auto pcm = datawriters::Pcm16(datawriters::Sine16(frames, channels, rate, 220, 12000));
        char name[32];
        std::snprintf(name, sizeof name, "Track%02d.%s", n, ext);
        ASSERT_TRUE(datawriters::WriteBytes((dir / name).string(), datawriters::WavImage({16, channels, rate}, pcm)));
    }
    void WriteDisc()
    {
        WriteTrack(2, 1000, 61200);
        // 1600n samples at 8000 Hz are 0.2n s, which is 15n frames at 75 to the second. Track 4
        // alone gets two channels, giving the mixing test a stereo source.
        for (int n = 3; n <= 8; ++n)
            WriteTrack(n, 8000, 1600u * static_cast<uint32_t>(n), "wav", n == 4 ? 2 : 1);
    }
    void Advance(int ms) { platform.Clock().AdvanceMillis(static_cast<uint64_t>(ms)); }

    test::HeadlessPlatform platform;
    test::TempFolder folder{"cd_test"};
    // Refers into `folder`, so it must stay declared after it.
    const fs::path& dir = folder.Path();
};

TEST_F(CdTest, WithoutADriveEverythingAnswersNotOpen)
{
    // Undoes what SetUp did, leaving no drive at all.
    CD_SetDriveFolder(nullptr);
    char letters[26] = {};
    EXPECT_EQ(CD_FindDrives(letters), 0);
    EXPECT_EQ(CD_Open('?'), ERR_NODRIVER);
    EXPECT_STREQ(CD_GetErrorText(), "ERR_NODRIVER");
    EXPECT_EQ(CD_GetTrackCount(), ERR_NOTOPEN);
    EXPECT_EQ(CD_GetTrackLength(1), -1);
    EXPECT_EQ(CD_GetPosition(), ERR_NOTOPEN);
    EXPECT_EQ(CD_Play(2, 2, 0), ERR_NOTOPEN);
    EXPECT_EQ(CD_Pause(), ERR_NOTOPEN);
    EXPECT_EQ(CD_Resume(), ERR_NOTOPEN);
    EXPECT_EQ(CD_Stop(), ERR_NOTOPEN);
    EXPECT_EQ(CD_Close(), ERR_NOTOPEN);
    EXPECT_EQ(CD_SetDoor(1), 128u);
    EXPECT_EQ(CD_SetVolume(100, 100), ERR_NOTOPEN);
    EXPECT_EQ(CD_Idle(0), ERR_OK);
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_TRUE(WaitEnds());
}

TEST_F(CdTest, ADriveWithNoDiscOpensWithAnErrorAndNeverHoldsTheWait)
{
    char letters[26] = {};
    ASSERT_EQ(CD_FindDrives(letters), 1);
    EXPECT_EQ(letters[0], 'D');
    // The folder exists but holds no track files, so the drive is found and the read of its disc
    // fails.
    EXPECT_EQ(CD_Open('?'), ERR_GENERIC);
    EXPECT_NE(std::strstr(CD_GetErrorText(), "no disc"), nullptr);
    EXPECT_EQ(CDState.open, 1);   // the device stays open after a failed read
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_TRUE(WaitEnds());
    // The device is open with no tracks, so the refusal comes from the track check and not from
    // the not-open check.
    EXPECT_EQ(CD_Play(2, 2, 0), ERR_INVALIDTRACK);
    EXPECT_EQ(CD_Open('E'), ERR_GENERIC);   // no drive with that letter
    EXPECT_EQ(CDState.open, 0);
}

TEST_F(CdTest, TrackTableInMinutesSecondsAndFrames)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    EXPECT_EQ(CD_GetTrackCount(), 8u);
    EXPECT_EQ(CD_GetTrackLength(1), static_cast<int32_t>(Tmsf(0, 0, 2, 0)));
    // 61.2 s is 1 min 1 s and 0.2 x 75 = 15 frames. The track byte of a length stays 0.
    EXPECT_EQ(CD_GetTrackLength(2), static_cast<int32_t>(Tmsf(0, 1, 1, 15)));
    EXPECT_EQ(CD_GetTrackLength(5), static_cast<int32_t>(Tmsf(0, 0, 1, 0)));
    // 8 x 15 = 120 frames, which is 1 s and 45 frames.
    EXPECT_EQ(CD_GetTrackLength(8), static_cast<int32_t>(Tmsf(0, 0, 1, 45)));
    EXPECT_EQ(CD_GetTrackLength(0), -1);
    EXPECT_EQ(CD_GetTrackLength(9), -1);
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_EQ(CD_GetPosition(), Tmsf(1, 0, 0, 0));
    EXPECT_EQ(CD_SetVolume(10, 10), 0u);
}

TEST_F(CdTest, AGapInTheTrackFilesEndsTheDisc)
{
    WriteTrack(2, 8000, 800);
    WriteTrack(3, 8000, 800);
    // With no track 4, this file must not be counted: the data track and tracks 2 and 3 make
    // three.
    WriteTrack(5, 8000, 800);
    ASSERT_EQ(CD_Open('d'), ERR_OK);
    EXPECT_EQ(CD_GetTrackCount(), 3u);
}

struct PlayCase {
    const char* name;
    uint32_t from, to;
    uint32_t result;
};

class CdPlay : public CdTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(CdPlay, ChecksTheTracksBeforePlaying)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    const PlayCase& c = GetParam();
    EXPECT_EQ(CD_Play(c.from, c.to, 0), c.result);
    // A refused play must leave the status at 0, or the game's wait would go on for music that
    // never started.
    EXPECT_EQ(CD_GetStatus(), c.result == ERR_OK ? CD_STATUS_PLAYING : 0u);
}

// The last two cases name tracks that exist, so they pass the track check and fail on the
// position: track 8 lasts 1 s 45 frames, far short of 9 minutes, and frame 80 is past the 75 in a
// second.
INSTANTIATE_TEST_SUITE_P(Ranges, CdPlay,
                         ::testing::Values(PlayCase{"FiveToFive", 5, 5, ERR_OK},
                                           PlayCase{"ThreeToEight", 3, 8, ERR_OK},
                                           PlayCase{"Backwards", 5, 3, ERR_INVALIDTRACK},
                                           PlayCase{"TrackZero", 0, 3, ERR_INVALIDTRACK},
                                           PlayCase{"PastTheLastTrack", 5, 9, ERR_INVALIDTRACK},
                                           PlayCase{"MinutesPastTheDisc", 5, Tmsf(8, 9, 0, 0), ERR_GENERIC},
                                           PlayCase{"BadFrameCount", Tmsf(5, 0, 0, 80), 5, ERR_GENERIC}),
                         test::CaseName());

TEST_F(CdTest, ATrackPlaysWholeAndThenStops)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    ASSERT_EQ(CD_Play(5, 5, 0), ERR_OK);   // 75 frames
    // A bare end track means its whole length, so the end is filled in as track 5 plus its 1 s.
    EXPECT_EQ(CDState.playTo, Tmsf(5, 0, 1, 0));
    Advance(500);
    // 0.5 s x 75 is 37.5 frames, rounded down.
    EXPECT_EQ(CD_GetPosition(), Tmsf(5, 0, 0, 37));
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    // 990 ms in total, just short of the 1000 ms end; the next step reaches 1010 ms.
    Advance(490);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    Advance(20);
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_EQ(CD_GetPosition(), Tmsf(6, 0, 0, 0));   // the end of a track is where the next begins
}

TEST_F(CdTest, AnEndWithMinutesSecondsOrFramesIsUsedAsItStands)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    // 20 frames last 266.7 ms, so the play is still running at 260 ms and over at 280 ms.
    ASSERT_EQ(CD_Play(Tmsf(2, 0, 30, 0), Tmsf(2, 0, 30, 20), 0), ERR_OK);
    EXPECT_EQ(CDState.playTo, Tmsf(2, 0, 30, 20));
    Advance(260);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    Advance(20);
    EXPECT_EQ(CD_GetStatus(), 0u);
    // A range across tracks: the position names the track it is in.
    ASSERT_EQ(CD_Play(Tmsf(2, 1, 1, 0), 3, 0), ERR_OK);
    // Track 2 has 15 frames left from 1:01, which take 200 ms; the other 200 ms are 15 frames into
    // track 3.
    Advance(400);
    EXPECT_EQ(CD_GetPosition(), Tmsf(3, 0, 0, 15));
}

TEST_F(CdTest, ResumePlaysFromThePauseToTheEndOfThatPlay)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    ASSERT_EQ(CD_Play(6, 6, 0), ERR_OK);   // 90 frames
    Advance(400);
    ASSERT_EQ(CD_Pause(), ERR_OK);
    // 400 ms x 75 / 1000 = 30 frames.
    EXPECT_EQ(CDState.pausePosition, Tmsf(6, 0, 0, 30));
    EXPECT_EQ(CD_GetStatus(), 0u);
    Advance(1000);
    EXPECT_EQ(CD_GetPosition(), Tmsf(6, 0, 0, 30));
    ASSERT_EQ(CD_Resume(), ERR_OK);
    // The end is that of the first play, 90 frames into track 6, and not a new length counted from
    // the pause.
    EXPECT_EQ(CDState.playTo, Tmsf(6, 0, 1, 15));
    // 60 of the 90 frames remain, 800 ms: still playing after 790 ms, finished after 810 ms.
    Advance(790);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    Advance(20);
    EXPECT_EQ(CD_GetStatus(), 0u);
}

TEST_F(CdTest, ResumeAnswersWhatItsPlayAnswered)
{
    WriteDisc();
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    ASSERT_EQ(CD_Play(4, 4, 0), ERR_OK);
    Advance(100);
    ASSERT_EQ(CD_Pause(), ERR_OK);
    ASSERT_EQ(CD_SetDoor(1), ERR_OK);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_DOOROPEN);
    // The failed resume must not use up the pause position, since the same call succeeds below
    // once the door is shut.
    EXPECT_EQ(CD_Resume(), ERR_GENERIC);
    ASSERT_EQ(CD_SetDoor(0), ERR_OK);
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_TRUE(WaitEnds());
    EXPECT_EQ(CD_Resume(), ERR_OK);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    EXPECT_EQ(CD_Stop(), ERR_OK);
    EXPECT_EQ(CD_GetStatus(), 0u);
}

struct NameCase {
    const char* name;
    uint32_t code;
    uint32_t result;
    const char* text;   // null: unchanged
};

class CdErrorName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CdErrorName, MapsCodesAndFillsTheText)
{
    const NameCase& c = GetParam();
    // Seeds the shared text, so that a code which leaves it alone can be told from one that writes
    // it.
    std::snprintf(CDState.errorText.data(), CDState.errorText.size(), "before");
    EXPECT_EQ(CD_GetErrorName(c.code), c.result);
    EXPECT_STREQ(CD_GetErrorText(), c.text ? c.text : "before");
}

// Device error numbers are folded into ERR_FATAL or ERR_GENERIC with a sentence as text, while the
// listed ERR_ codes come back unchanged with their own name. The code past the table answers
// ERR_OK and leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Codes, CdErrorName,
    ::testing::Values(NameCase{"DriverNotLoaded", 266, ERR_FATAL, "The CD audio driver could not be loaded."},
                      NameCase{"OtherDeviceError", 282, ERR_GENERIC, "The position is outside the disc."},
                      NameCase{"UnknownDeviceError", 9999, ERR_GENERIC, "Unknown error."},
                      NameCase{"Ok", ERR_OK, ERR_OK, "ERR_OK"},
                      NameCase{"NotOpen", ERR_NOTOPEN, ERR_NOTOPEN, "ERR_NOTOPEN"},
                      NameCase{"DiskError", ERR_DISKERROR, ERR_DISKERROR, "ERR_DISKERROR"},
                      NameCase{"PastTheTable", 0x8000000Cu, ERR_OK, nullptr}),
    test::CaseName());

TEST_F(CdTest, MusicIsMixedWhileADeviceRuns)
{
    WriteDisc();
    auto a = std::make_unique<platform::ClockAudio>(platform.Clock());
    // Ownership moves to the backend below; this pointer stays behind to collect the output.
    platform::ClockAudio* audio = a.get();
    platform.Backend().SetAudio(std::move(a));
    std::array<uint8_t, kSosDriverRecordSize> record{};
    uint16_t driver = 0;
    sosDIGIInitSystem(0, "");
    ASSERT_EQ(sosDIGIInitDriver(record, &driver), 0);
    ASSERT_EQ(CD_Open('?'), ERR_OK);
    ASSERT_EQ(CD_Play(4, 5, 0), ERR_OK);   // a stereo track into a mono one: 2.0 s
    Advance(100);
    auto out = audio->TakeOutput();
    int peak = 0;
    for (int16_t s : out)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The sine is written with an amplitude of 12000, so this peak shows the music arriving near
    // full level.
    EXPECT_GT(peak, 10000);
    Advance(2000);
    EXPECT_EQ(CD_GetStatus(), 0u);
    // Throws away what was mixed while the music ran, so that the next 100 ms hold only sound made
    // after its end.
    audio->TakeOutput();
    Advance(100);
    for (int16_t s : audio->TakeOutput())
        ASSERT_EQ(s, 0);
    CD_Close();
    sosDIGIUnInitDriver(driver);
    sosDIGIUnInitSystem();
}

}  // namespace
