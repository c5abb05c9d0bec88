#pragma once
// Sound effects through the sound kit: 150 loaded samples, the kit's 32 voices,
// per-start overrides, a 70 Hz pitch drift, and the MIDI half that is never on.

#include <array>
#include <cstdint>

#include "engine/memory/memory.h"
#include "platform/sos/sos.h"

constexpr int kSoundSamples = 150;
constexpr int kSoundSongs = 20;
constexpr int kSoundVoices = kSosMaxVoices;
constexpr int32_t kSoundSlotUsed = 0xFFFF;
constexpr int kSoundRecordSize = kSosStartRecordSize;   // the start record heads every sample block

// Sound_PlaySample flags.
enum SoundPlayFlag : int32_t {
    SOUND_LOOP = 1,          // loop endlessly
    SOUND_NOT_TWICE = 2,     // when the sample already plays, answer its voice instead
    SOUND_DRIFT = 4,         // pitch drift
};

using SoundCallback = void (*)();

struct SoundSample {
    int32_t inUse = 0;           // 0 free, kSoundSlotUsed loaded
    MemHandle handle = -1;
    uint8_t* address = nullptr;  // the block; its start record first
    int32_t blockSize = 0;       // data length + 252
    int32_t bits = 0;
    int32_t channels = 0;
    int32_t format = 0;
    int32_t rate = 0;
    int32_t pan = 0;
    int32_t volume = 0;
    int32_t flags = 0;           // of the last start
    int32_t voice = -1;
    uint32_t prepared = 0;       // the kit's token for the block
    // The routines of the record's three callback fields, which cannot hold an
    // address here; the kit never calls them.
    std::array<SoundCallback, 3> callbacks{};
};

struct SoundSong {
    int32_t inUse = 0;
    MemHandle handle = -1;
    int32_t blockSize = 0;
    uint8_t* address = nullptr;
    uint16_t kitHandle = 0;
    int32_t muted = 0;
    int32_t volume = 0;
};

struct SoundStateRecord {
    int32_t digitalOn = 0;
    int32_t midiOn = 0;
    uint16_t digitalDriver = 0;
    uint16_t midiDriver = 0;
    int32_t driftEvent = -1;
    int32_t driftUses = 0;
    int32_t driftPhase = 0;      // never reset
    std::array<uint8_t, kSosDriverRecordSize> digitalRecord{};
};

extern std::array<SoundSample, kSoundSamples> SoundSamples;
extern std::array<int32_t, kSoundVoices> SoundVoiceTable;
extern std::array<SoundSong, kSoundSongs> SoundSongs;
extern SoundStateRecord SoundState;

// ---- start and stop
// Loads the kit and opens the timer; -1 when the kit cannot load. The path is not used.
int32_t Sound_InitSystem(const char* configPath);
void Sound_CloseSystem();
// 1 when digital sound is on, else 0 (no device: 0, and the game runs silent).
int32_t Sound_OpenDigital(const char* driverPath);
void Sound_CloseDigital();
int32_t Sound_DigitalActive();
int32_t Sound_MidiActive();
// Every sample and song slot free, every voice entry -1.
void Sound_Reset();
void Sound_FreeAllSamples();
void Sound_FreeAllSongs();

// ---- samples: -1 while digital sound is off, or for slot -1
// The sound file's slot; -1 when it is missing, when every slot is used or memory is short.
int32_t Sound_LoadWav(const char* fileName);
// An empty 16-bit 22050 Hz buffer of `size` bytes for streamed sound.
int32_t Sound_CreateSample(int32_t size, int32_t channels);
int32_t Sound_FreeSample(int32_t slot);
uint8_t* Sound_GetSampleRecord(int32_t slot);   // null when not loaded
uint8_t* Sound_GetSampleData(int32_t slot);     // record + 252
int32_t Sound_SetFirstCallback(int32_t slot, SoundCallback routine);
int32_t Sound_SetSecondCallback(int32_t slot, SoundCallback routine);
int32_t Sound_SetSampleCallback(int32_t slot, SoundCallback routine);
// Start field, volume and rate of -1 take the loaded values; they hold for this start only.
int32_t Sound_PlaySample(int32_t slot, int32_t start, int32_t volume, int32_t rate, int32_t flags);

// ---- voices: -1 while digital sound is off or for voice -1 (setters answer their voice then)
int32_t Sound_StopVoice(int32_t voice);
void Sound_StopAll();
int32_t Sound_VoiceDone(int32_t voice);
int32_t Sound_GetVoicePosition(int32_t voice);
int32_t Sound_GetVoiceRate(int32_t voice);
int32_t Sound_SetVoiceRate(int32_t voice, int32_t rate);
int32_t Sound_GetVoiceVolume(int32_t voice);
int32_t Sound_SetVoiceVolume(int32_t voice, int32_t volume);
int32_t Sound_GetVoicePan(int32_t voice);
int32_t Sound_GetVoicePanSpeed(int32_t voice);
int32_t Sound_VoicesPlaying();
void Sound_Idle();

// ---- pitch drift (70 calls a second on the kit's timer thread)
void Sound_StartDrift();
void Sound_StopDrift();
void Sound_DriftTick();
// The rate a drifting voice gets: the loaded rate moved by the random and sine terms,
// kept within 0..0xFFFF.
int32_t Sound_DriftRate(int32_t sampleRate, int32_t random, int32_t sine);

// ---- songs (MIDI): every call answers -1, the MIDI driver is never on
int32_t Sound_OpenMidi(int32_t device, const char* melodicPatches, const char* drumPatches);
int32_t Sound_CloseMidi();
int32_t Sound_LoadSong(const char* fileName);
int32_t Sound_FreeSong(int32_t slot);
int32_t Sound_StartSong(int32_t slot);
int32_t Sound_StopSong(int32_t slot);
int32_t Sound_ResumeSong(int32_t slot);
int32_t Sound_SongDone(int32_t slot);
int32_t Sound_SongLoaded(int32_t slot);
int32_t Sound_SetSongTempo(int32_t slot, int32_t tempo);
int32_t Sound_SetSongVolume(int32_t slot, int32_t volume);
int32_t Sound_MuteSong(int32_t slot);
int32_t Sound_UnmuteSong(int32_t slot);
int32_t Sound_GetSongLocation(int32_t slot, int32_t* a, int32_t* b, int32_t* c);
int32_t Sound_LoadPatchFile(const char* path, uint8_t** buffer, uint32_t* prepared);
int32_t Sound_FreePatchFile(uint8_t* buffer, uint32_t prepared);
