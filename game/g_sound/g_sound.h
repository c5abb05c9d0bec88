#pragma once
// The game's sound layer between the game and the engine's sound and CD audio: the
// mission's numbered sample list, samples played flat or at a map point with a volume
// that falls with the distance from the view centre, the per-frame re-levelling of
// positioned voices, and the CD music with its drive checks.

#include <array>
#include <cstdint>

constexpr int32_t kSampleEntries = 190;     // numbered 0..189 by the list file
constexpr int32_t kSoundVoiceSlots = 32;    // by the engine's voice number
constexpr int32_t kSoundFullVolume = 0x3FFF;

struct SampleEntry {
    int32_t handle = -1;    // engine sample slot; -1 none
    int32_t enabled = 0;    // only 1 plays
    uint8_t alienDrift = 0; // 1: pitch drift when the local player is alien
    uint8_t loop = 0;       // 1: play looped
};

struct SoundVoice {
    int32_t active = 0;     // 1 while the voice plays
    int32_t x = 0, z = 0;   // map point
    int32_t owner = 0;      // the caller's tag
    int32_t voice = 0;
};

struct GameCdRecord {
    int32_t open = 0;       // 1 after GameSound_CdInit succeeded
    int32_t trackCount = 0;
};

extern std::array<SampleEntry, kSampleEntries> SampleEntries;
extern int32_t SampleCount;   // entries loaded, plus the NULL lines of HUMAN sections
extern std::array<SoundVoice, kSoundVoiceSlots> SoundVoices;
extern GameCdRecord GameCd;

// Play flags.
enum GameSoundFlag : int32_t { GSOUND_LOOP = 1, GSOUND_NOT_TWICE = 2, GSOUND_DRIFT = 4 };

// The sample list of a memory switch and language.
const char* GameSound_ListName(int32_t memorySwitch, int32_t language);
// Loads the list for the running mission: chosen by Game.MemorySwitch and
// Game.Language, sections by DesktopSide. A missing list or sample file is fatal.
void GameSound_LoadList();
// Frees every sample the list loaded.
void GameSound_FreeAll();

// Packed volume (left << 16 | right) of a sound dx, dz world units from the listener
// at the zoom: full at the listener, 0 from 800 << zoom units on.
int32_t GameSound_DistanceVolume(int32_t dx, int32_t dz, int32_t zoom);

// Plays an entry at map point (x, z) against the view centre; the voice, or -1 while
// sound is off, for an entry that is not enabled, or when no voice was free.
int32_t GameSound_PlayAt(int32_t x, int32_t owner, int32_t z, int32_t flags, int32_t start, int32_t entry);

// What became of a flat play.
enum class GameSoundOutcome { Started, SoundOff, NotLoaded, NoVoice };
struct GameSoundStart {
    GameSoundOutcome outcome = GameSoundOutcome::NotLoaded;
    int32_t voice = -1;   // the voice when started, else the value GameSound_Play returns
};
// Plays an entry without position at the default volume, telling a started voice 0
// apart from an entry that is not loaded.
GameSoundStart GameSound_Start(int32_t flags, int32_t entry);
// The same as a number: the voice, -1 while sound is off or when no voice was free, 0
// when the entry is disabled or has no sample (and also for voice 0: callers that
// must tell them apart use GameSound_Start).
int32_t GameSound_Play(int32_t flags, int32_t entry);

// Once a frame: forgets finished voices and re-levels the others for the listener.
void GameSound_UpdateVoices(int32_t x, int32_t z, int32_t zoom);
// 1 while the positioned voice plays, else 0.
int32_t GameSound_IsPlaying(int32_t voice);

// CD music. CdInit: the track count, 0 in a quick-started game, -1 when the drive
// cannot be opened. CdPlayTrack: 0, or -1 for a track that is not on the disc.
// The drive checks show their warnings until the drive is ready.
int32_t GameSound_CdInit();
int32_t GameSound_CdPlayTrack(int32_t track);
int32_t GameSound_CdPause();
int32_t GameSound_CdResume();
int32_t GameSound_CdStop();
