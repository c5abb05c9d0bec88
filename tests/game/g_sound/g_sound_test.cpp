/*
 * Checks the game's sound layer from volume arithmetic up to CD music. The first tests call pure
 * functions with fixed numbers. The sample tests write a list and small WAV files into a temporary
 * data folder, load the list into the global sample entries, start voices and then look at the
 * entry, voice and sample tables. Time passes there only when a test moves the platform clock, so
 * a sound ends at a known moment. The CD tests use a folder of track files as the disc and replace
 * the error box with a function that acts as the player.
 */
#include "game/g_sound/g_sound.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cdaudio/cdaudio.h"
#include "engine/memory/memory.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/shell/shell.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/samplelist_writer.h"
#include "tools/datawriters/wav_writer.h"

namespace {

using datawriters::SampleListWriter;

// ---- distance volume

struct VolumeCase {
    const char* name;
    int32_t dx, dz, zoom;
    int32_t expected;   // packed, both channels
};

// Each row of the table below becomes a test of its own, named after the row by CaseName.
class DistanceVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(DistanceVolume, FallsWithDistanceAndZoom)
{
    const VolumeCase& c = GetParam();
    EXPECT_EQ(GameSound_DistanceVolume(c.dx, c.dz, c.zoom), c.expected);
}

// The rim, where the volume reaches 0, is 800 at zoom 0 and doubles with each zoom step: 1600,
// then 3200. Halfway to it the level is 0x2FFA, 0x17F9 and 0x0BE6 for zooms 0, 1 and 2, so it also
// drops by about half a step, while at the listener it stays 0x3FFF even at zoom 2. The diagonal
// row lies exactly on the rim, as 480 and 640 give a distance of 800. The last row holds offsets
// whose squares do not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, DistanceVolume,
    ::testing::Values(VolumeCase{"AtTheListener", 0, 0, 0, 0x3FFF3FFF},
                      VolumeCase{"AtTheListenerZoom2", 0, 0, 2, 0x3FFF3FFF},
                      VolumeCase{"HalfwayZoom0", 400, 0, 0, 0x2FFA2FFA},
                      VolumeCase{"SameShareOfTheRimZoom2", 1600, 0, 2, 0x0BE60BE6},
                      VolumeCase{"NegativeOffset", -600, 0, 0, 0x1BFC1BFC},
                      VolumeCase{"Zoom1", 800, 0, 1, 0x17F917F9},
                      VolumeCase{"InsideTheRim", 799, 0, 0, 0x00280028},
                      VolumeCase{"OnTheRim", 800, 0, 0, 0},
                      VolumeCase{"OnTheRimDiagonal", 480, -640, 0, 0},
                      VolumeCase{"InsideTheRimZoom2", 3199, 0, 2, 0x00020002},
                      VolumeCase{"OnTheRimZoom2", 3200, 0, 2, 0},
                      VolumeCase{"FarBeyond", INT_MAX, INT_MIN, 0, 0}),
    test::CaseName{});

// ---- the list file name

TEST(SampleListName, ByMemorySwitchAndLanguage)
{
    // The memory switch and the language choose together, and neither wins outright: 32 with
    // language 0 has its own list, but 32 with language 5 falls back to sounds.txt, as does 8 with
    // language 1.
    EXPECT_STREQ(GameSound_ListName(32, 0), "sounds32.txt");
    EXPECT_STREQ(GameSound_ListName(32, 2), "SOUND_G.txt");
    EXPECT_STREQ(GameSound_ListName(16, 0), "sounds.txt");
    EXPECT_STREQ(GameSound_ListName(24, 4), "SOUND_I8.txt");
    EXPECT_STREQ(GameSound_ListName(8, 1), "sounds.txt");
    EXPECT_STREQ(GameSound_ListName(32, 5), "sounds.txt");
}

// ---- lists and playing, with digital sound on a clock-paced device

class GameSoundTest : public ::testing::Test {
protected:
    // The order matters: the device, the memory pool and the system layer are set up before the
    // sound system, and digital output is opened last. The game's tables are then reset so that no
    // entry or voice of an earlier test is left.
    void SetUp() override
    {
        // The device is paced by the platform clock, so a voice advances when a test calls Advance
        // and no test has to wait in real time.
        platform.Backend().SetAudio(std::make_unique<platform::ClockAudio>(platform.Clock()));
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        System_Init(0);
        ASSERT_EQ(Sound_InitSystem("hmiset.cfg"), 0);
        ASSERT_EQ(Sound_OpenDigital("./"), 1);
        Game = GameRecord{};
        // 1 is the human desktop and 2 the alien one. This decides which section of the list is
        // read, and it is separate from Game.Side.
        DesktopSide = 1;
        SoundOn = 1;
        ViewState = ViewStateRecord{};
        QuickStart = QuickStartRecord{};
        SampleEntries.fill(SampleEntry{});
        SoundVoices.fill(SoundVoice{});
        GameCd = GameCdRecord{};
    }
    void TearDown() override
    {
        // Samples are freed while the sound system and the memory pool are still open; the pool
        // goes last.
        GameSound_FreeAll();
        System_Close(0);
        Sound_CloseDigital();
        Sound_CloseSystem();
        Mem_Close();
    }
    // A sound of the given length in the data folder.
    void Wav(const std::string& name, double seconds = 0.5)
    {
        // Half a second gives 11025 frames, and a part of a frame is cut off.
        const auto frames = static_cast<uint32_t>(seconds * 22050);
        folder.Put(name, datawriters::WavImage({16, 1, 22050},
                                               datawriters::Pcm16(datawriters::Sine16(frames, 1, 22050, 440, 8000))));
    }
    // The default name is the one GameSound_ListName gives for a freshly reset Game record.
    void List(const SampleListWriter& list, const std::string& name = "sounds32.txt") { folder.Put(name, list.Text()); }
    void Advance(int ms) { platform.Clock().AdvanceMillis(static_cast<uint64_t>(ms)); }

    test::HeadlessPlatform platform;
    test::DataFolder folder;
};

TEST_F(GameSoundTest, ListLoadsTheDesktopsSectionAndCountsHumanNullLines)
{
    // The file is stored with a forward slash and listed with a backslash, so loading it also
    // shows that the separator is converted.
    Wav("sfx/a.wav");
    Wav("b.wav");
    Wav("c.wav");
    List(SampleListWriter()
             .Comment("interface sounds")
             .Entry(0, "sfx\\a.wav", 1, 0, 0)
             .Null(3)
             .Section("ALIEN")
             .Entry(4, "missing.wav")
             .Line("garbage that is no entry")
             .EndSection()
             .Section("HUMAN")
             .Entry(5, "b.wav", 1, 1, 1)
             .Null(6)
             .Comment("a comment inside a section")
             .EndSection()
             .Line("#ifdef OTHER")
             .Entry(7, "c.wav", 0, 0, 0));
    GameSound_LoadList();
    // Entries 0, 5 and 7, the NULL line of the HUMAN section; not the NULL line outside.
    EXPECT_EQ(SampleCount, 4);
    EXPECT_NE(SampleEntries[0].handle, -1);
    EXPECT_EQ(SampleEntries[0].enabled, 1);
    EXPECT_EQ(SampleEntries[3].handle, -1);
    EXPECT_EQ(SampleEntries[4].handle, -1);   // the ALIEN section was skipped, its file never looked for
    EXPECT_NE(SampleEntries[5].handle, -1);
    EXPECT_EQ(SampleEntries[5].alienDrift, 1);
    EXPECT_EQ(SampleEntries[5].loop, 1);
    EXPECT_EQ(SampleEntries[6].handle, -1);
    EXPECT_NE(SampleEntries[7].handle, -1);   // "#ifdef OTHER" is no section
    EXPECT_EQ(SampleEntries[7].enabled, 0);

    // On the alien desktop the ALIEN section is read and the HUMAN one skipped.
    Wav("missing.wav");
    GameSound_FreeAll();
    DesktopSide = 2;
    GameSound_LoadList();
    // Entries 0, 4 and 7. The NULL line in the HUMAN section no longer counts.
    EXPECT_EQ(SampleCount, 3);
    EXPECT_NE(SampleEntries[4].handle, -1);
    EXPECT_EQ(SampleEntries[5].handle, -1);
}

// 189 is the highest number accepted. A refused line is reported and passed over, and loading goes
// on: only 189 and 2 are counted, although the last NULL line stands in the HUMAN section, where
// such a line would count.
TEST_F(GameSoundTest, OutOfRangeNumbersAreRefusedAndAnUnclosedSectionEndsWithTheFile)
{
    Wav("a.wav");
    test::ErrorCapture errors;
    List(SampleListWriter()
             .Entry(190, "a.wav")
             .Entry(-1, "a.wav")
             .Entry(189, "a.wav")
             .Section("HUMAN")
             .Entry(2, "a.wav")
             .Null(100000),
         "SOUND_F.txt");
    // Language 1 selects SOUND_F.txt, the name the list was stored under.
    Game.Language = 1;
    GameSound_LoadList();
    EXPECT_EQ(SampleCount, 2);
    EXPECT_NE(SampleEntries[189].handle, -1);
    EXPECT_NE(SampleEntries[2].handle, -1);
    EXPECT_TRUE(errors.Contains("Sample number 190 out of range in SOUND_F.txt"));
    EXPECT_TRUE(errors.Contains("Sample number -1 out of range"));
    EXPECT_TRUE(errors.Contains("Sample number 100000 out of range"));
}

TEST_F(GameSoundTest, ANumberListedTwiceKeepsTheLastSampleAndFreesTheFirst)
{
    Wav("a.wav");
    Wav("b.wav");
    // Three samples are loaded but one remains: the second line for 9 replaces the first, and the
    // NULL line for 10 releases what that entry held.
    List(SampleListWriter().Entry(9, "a.wav").Entry(9, "b.wav").Entry(10, "a.wav").Null(10));
    GameSound_LoadList();
    int32_t loaded = 0;
    for (const SoundSample& s : SoundSamples)
        loaded += s.inUse ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(SampleEntries[9].handle, -1);
    EXPECT_EQ(SampleEntries[10].handle, -1);
    GameSound_FreeAll();
    EXPECT_EQ(SampleEntries[9].handle, -1);
    EXPECT_EQ(SoundSamples[0].inUse, 0);
}

// GameSound_Play returns 0 both for a start on voice 0 and for an entry it cannot play.
// GameSound_Start reports the outcome apart from the voice, so a caller that must know the
// difference has to use it.
TEST_F(GameSoundTest, PlayTellsAStartedVoiceZeroFromAnEntryThatIsNotLoaded)
{
    Wav("a.wav");
    List(SampleListWriter().Entry(1, "a.wav", 1).Entry(2, "a.wav", 0).Null(3));
    GameSound_LoadList();

    const GameSoundStart started = GameSound_Start(0, 1);
    EXPECT_EQ(started.outcome, GameSoundOutcome::Started);
    EXPECT_EQ(started.voice, 0);
    EXPECT_EQ(GameSound_IsPlaying(0), 0);   // flat voices are not kept for re-levelling

    // A disabled entry, a NULL entry and a number just past either end of the table give the same
    // outcome.
    for (const int32_t entry : {2, 3, 190, -1}) {
        const GameSoundStart s = GameSound_Start(0, entry);
        EXPECT_EQ(s.outcome, GameSoundOutcome::NotLoaded) << entry;
        EXPECT_EQ(GameSound_Play(0, entry), 0) << entry;
    }
    SoundOn = 0;
    EXPECT_EQ(GameSound_Start(0, 1).outcome, GameSoundOutcome::SoundOff);
    EXPECT_EQ(GameSound_Play(0, 1), -1);
}

TEST_F(GameSoundTest, SoundOffPlaysNothingAndLeavesTheVoicesAlone)
{
    Wav("a.wav");
    List(SampleListWriter().Entry(1, "a.wav"));
    GameSound_LoadList();
    SoundOn = 0;
    EXPECT_EQ(GameSound_PlayAt(10, 7, 20, 0, -1, 1), -1);
    EXPECT_EQ(GameSound_Play(0, 1), -1);
    EXPECT_EQ(Sound_VoicesPlaying(), 0);
    for (const SoundVoice& v : SoundVoices)
        EXPECT_EQ(v.active, 0);
}

TEST_F(GameSoundTest, PositionedVoicesAreLevelledEachFrameAndForgottenWhenDone)
{
    Wav("long.wav", 2.0);
    Wav("short.wav", 0.1);
    List(SampleListWriter().Entry(1, "long.wav").Entry(2, "short.wav").Entry(3, "long.wav", 0));
    GameSound_LoadList();
    ViewState.centreX = 1000;
    ViewState.centreZ = 1000;

    // The sound lies 400 from the view centre at zoom 0, halfway to the rim, hence the 0x2FFA in
    // both channels below.
    const int32_t far = GameSound_PlayAt(1400, 55, 1000, 0, -1, 1);
    ASSERT_GE(far, 0);
    EXPECT_EQ(SoundVoices[static_cast<size_t>(far)].owner, 55);
    EXPECT_EQ(SoundVoices[static_cast<size_t>(far)].x, 1400);
    EXPECT_EQ(Sound_GetVoiceVolume(far), 0x2FFA2FFA);
    const int32_t near = GameSound_PlayAt(1000, 0, 1000, 0, -1, 2);
    ASSERT_GE(near, 0);
    EXPECT_EQ(GameSound_IsPlaying(near), 1);
    // For a disabled entry the positioned play gives -1, where the flat play gives 0.
    EXPECT_EQ(GameSound_PlayAt(1000, 0, 1000, 0, -1, 3), -1);   // not enabled

    // The listener moves onto the first sound; the short one has ended meanwhile.
    Advance(500);
    GameSound_UpdateVoices(1400, 1000, 0);
    EXPECT_EQ(Sound_GetVoiceVolume(far), 0x3FFF3FFF);
    EXPECT_EQ(GameSound_IsPlaying(far), 1);
    EXPECT_EQ(GameSound_IsPlaying(near), 0);
    // The first number past the voice slots is answered with 0.
    EXPECT_EQ(GameSound_IsPlaying(kSoundVoiceSlots), 0);
}

TEST_F(GameSoundTest, AlienDriftAndLoopFlagsAreAdded)
{
    Wav("a.wav");
    List(SampleListWriter().Entry(1, "a.wav", 1, 1, 0).Entry(2, "a.wav", 1, 0, 1));
    GameSound_LoadList();
    // A handle is the index of the sample's slot, which is where the flags of the latest play can
    // be read.
    const int32_t slot1 = SampleEntries[1].handle;
    const int32_t slot2 = SampleEntries[2].handle;
    GameSound_PlayAt(0, 0, 0, 0, -1, 1);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot1)].flags, 0);   // human player: no drift
    // Only Game.Side changes here. The desktop is still the human one, so the drift flag must
    // follow the side of the player.
    Game.Side = 2;
    GameSound_PlayAt(0, 0, 0, 0, -1, 1);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot1)].flags, GSOUND_DRIFT);
    // The flat play takes the desktop's side.
    DesktopSide = 2;
    // The caller's flag is kept and the loop flag joined to it. Entry 2 has no drift mark, so the
    // alien side adds nothing.
    GameSound_Play(GSOUND_NOT_TWICE, 2);
    EXPECT_EQ(SoundSamples[static_cast<size_t>(slot2)].flags, GSOUND_NOT_TWICE | GSOUND_LOOP);
}

using GameSoundDeathTest = GameSoundTest;

TEST_F(GameSoundDeathTest, MissingFilesAndNamesOutsideTheDataFoldersAreFatal)
{
    // In this style the child process starts the test program afresh and runs SetUp and the lines
    // above the statement again, so it sees the same files and settings.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(GameSound_LoadList(), ::testing::ExitedWithCode(1), "File missing : sounds32.txt");
    Game.MemorySwitch = 16;
    List(SampleListWriter().Entry(1, "nothere.wav"), "sounds.txt");
    EXPECT_EXIT(GameSound_LoadList(), ::testing::ExitedWithCode(1), "Sound Error.*Could not open 'nothere.wav'");
    // A file beside the data folder cannot be reached from a list.
    datawriters::WriteBytes((folder.Outside() / "x.wav").string(), std::vector<uint8_t>(64, 1));
    List(SampleListWriter().Entry(1, "..\\x.wav"), "sounds.txt");
    EXPECT_EXIT(GameSound_LoadList(), ::testing::ExitedWithCode(1), "Could not open '..\\\\x.wav'");
}

// ---- CD music

class GameCdTest : public ::testing::Test {
protected:
    // Track files 2 to 4 are written, each as many seconds long as its number: track 3 has 24000
    // frames at 8000 a second. The error state is global, so it is saved before warnings are
    // routed to Confirm.
    void SetUp() override
    {
        disc = folder.Outside() / "disc";
        std::filesystem::create_directories(disc);
        for (int n = 2; n <= 4; ++n) {
            const auto pcm = datawriters::Pcm16(datawriters::Sine16(8000u * static_cast<uint32_t>(n), 1, 8000, 220, 9000));
            datawriters::WriteBytes((disc / ("Track0" + std::to_string(n) + ".wav")).string(),
                                    datawriters::WavImage({16, 1, 8000}, pcm));
        }
        CD_SetDriveFolder(disc.string().c_str());
        QuickStart = QuickStartRecord{};
        GameCd = GameCdRecord{};
        saved = ErrorState;
        ErrorState.reporting = 0;
        ErrorState.watchPortal = 0;
        ErrorState.screenBox = Confirm;
        shown.clear();
    }
    void TearDown() override
    {
        CD_Close();
        CD_SetDriveFolder(nullptr);
        ErrorState.reporting = saved.reporting;
        ErrorState.watchPortal = saved.watchPortal;
        ErrorState.screenBox = saved.screenBox;
    }
    // The player reads the warning, closes the tray and confirms.
    static int32_t Confirm(const ErrorReport& report)
    {
        shown.emplace_back(report.message);
        if (shown.size() == 1)
            CD_SetDoor(0);
        return 28;
    }

    test::HeadlessPlatform platform;
    test::DataFolder folder;
    std::filesystem::path disc;
    ErrorStateRecord saved;
    static inline std::vector<std::string> shown;
};

TEST_F(GameCdTest, InitOpensTheDriveUnlessTheGameWasQuickStarted)
{
    QuickStart.state = 1;
    EXPECT_EQ(GameSound_CdInit(), 0);
    EXPECT_EQ(CDState.open, 0);
    EXPECT_EQ(GameSound_CdPlayTrack(2), 0);   // not open: nothing

    QuickStart.state = 0;
    // 4 is the highest track number, although the disc folder holds three files.
    EXPECT_EQ(GameSound_CdInit(), 4);
    EXPECT_EQ(GameCd.open, 1);
    EXPECT_TRUE(shown.empty());

    CD_SetDriveFolder("");
    // A failed open also clears the flag that the successful one had set.
    EXPECT_EQ(GameSound_CdInit(), -1);
    EXPECT_EQ(GameCd.open, 0);
}

TEST_F(GameCdTest, PlayWarnsWhileTheTrayIsOpenThenPlaysTheWholeTrack)
{
    ASSERT_EQ(GameSound_CdInit(), 4);
    CD_SetDoor(1);
    EXPECT_EQ(GameSound_CdPlayTrack(3), 0);
    // Open tray and no disc on the first look; the player closed the tray; all clear.
    EXPECT_EQ(shown, (std::vector<std::string>{"Please Close Your CD Tray", "Where Is Your CD???"}));
    EXPECT_EQ(ErrorState.reporting, 0);
    // The low byte of a position holds the track number. The end takes the upper three bytes of
    // the track's length and puts 3 in the low byte, so play stops at the end of the same track.
    EXPECT_EQ(CDState.playFrom & 0xFF, 3u);
    EXPECT_EQ(CDState.playTo, (static_cast<uint32_t>(CD_GetTrackLength(3)) & 0xFFFFFF00u) | 3u);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    EXPECT_EQ(GameSound_CdPause(), 0);
    EXPECT_EQ(CD_GetStatus(), 0u);
    EXPECT_EQ(GameSound_CdResume(), 0);
    EXPECT_EQ(CD_GetStatus(), CD_STATUS_PLAYING);
    EXPECT_EQ(GameSound_CdStop(), 0);
    EXPECT_EQ(CD_GetStatus(), 0u);

    // Numbers outside the disc give -1, unlike the 0 returned when the drive was not opened.
    EXPECT_EQ(GameSound_CdPlayTrack(5), -1);
    EXPECT_EQ(GameSound_CdPlayTrack(0), -1);
}

}  // namespace
