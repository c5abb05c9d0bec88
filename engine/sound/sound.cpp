/*
 * Plays sound effects through the kit's digital driver. A sample is one memory block, a start
 * record followed by its data; it is built in a local SoundSample and then copied into
 * SoundSamples, whose index is the slot number callers hold. Sound_PlaySample hands the record to
 * the driver and notes in SoundVoiceTable which slot the returned voice plays, and the timer's
 * drift tick follows that table to shift rates. Sound_InitSystem must come first, then
 * Sound_OpenDigital; until digitalOn is set, the sample and voice calls fail without reaching the
 * driver. driftMutex is not recursive, so a function that holds it may only call helpers that do
 * not lock.
 */
#include "engine/sound/sound.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/bytes.h"
#include "engine/maths/crand.h"
#include "engine/maths/sintable.h"
#include "engine/sound/wave.h"
#include "engine/timer/timer.h"

std::array<SoundSample, kSoundSamples> SoundSamples;
// Filled with -1 before anything runs, because a zeroed table would say that every voice plays
// slot 0.
std::array<int32_t, kSoundVoices> SoundVoiceTable = [] {
    std::array<int32_t, kSoundVoices> t{};
    t.fill(-1);
    return t;
}();
std::array<SoundSong, kSoundSongs> SoundSongs;
SoundStateRecord SoundState;

namespace {

constexpr const char* kModule = "..\\sound\\sound";
// The driver record and the kit are told of the main window; this layer has no
// window handle, only whether there is one.
constexpr uint32_t kMainWindow = 1;
constexpr uint32_t kLoadedVolume = 0x3FFF3FFF;
constexpr uint32_t kLoadedPan = 0x8000;
constexpr int32_t kRawRate = 22050;

// The drift tick runs on the kit's timer thread: the voice table and the slots'
// rate and flags are shared with it under this lock. Never held across timer calls.
std::mutex driftMutex;

bool KitLoaded()
{
    return Sound_KitUseCount() > 0;
}

// A slot argument: -1 silently, anything else outside the table with a warning.
bool SlotOk(int32_t slot)
{
    // -1 is what a failed load or create returns, so callers can pass such a result on without a
    // warning for each use.
    if (slot == -1)
        return false;
    return Error_CheckRange(slot, 0, kSoundSamples - 1, "Sample slot", ERROR_PLACE(kModule)) == 0;
}

// digitalOn is tested before the range, so a closed driver is never called and a bad voice number
// raises no warning while sound is off.
bool VoiceOk(int32_t voice)
{
    if (voice == -1 || !SoundState.digitalOn)
        return false;
    return Error_CheckRange(voice, 0, kSoundVoices - 1, "Voice", ERROR_PLACE(kModule)) == 0;
}

// The pointer leads into SoundSamples itself, so changes through it are seen by the drift tick. It
// is null for a free slot as well as for a bad number.
SoundSample* LoadedSlot(int32_t slot)
{
    if (!SoundState.digitalOn || !SlotOk(slot))
        return nullptr;
    SoundSample& s = SoundSamples[static_cast<size_t>(slot)];
    return s.inUse ? &s : nullptr;
}

int32_t FirstFreeSlot()
{
    for (int32_t i = 0; i < kSoundSamples; ++i)
        if (!SoundSamples[static_cast<size_t>(i)].inUse)
            return i;
    return -1;
}

// Allocates, locks and prepares a block with a zeroed start record at its head.
bool NewBlock(SoundSample& s, int32_t dataSize)
{
    // Keeps the sum below within 31 bits. On this early return s is untouched, so its handle is
    // still -1 and the caller's ReleaseBlock frees nothing.
    if (dataSize < 0 || dataSize > 0x7FFFFFFF - kSoundRecordSize)
        return false;
    const int32_t size = dataSize + kSoundRecordSize;
    const MemHandle h = Mem_Alloc(size);
    if (h < 0)
        return false;
    // The raw address is kept in the slot and given to the kit, so the block stays locked until
    // ReleaseBlock.
    Mem_Lock(h);
    s = SoundSample{};
    // Stored before the address is tested, so that ReleaseBlock can still free the block when this
    // function returns false.
    s.handle = h;
    s.address = Mem_GetAddress(h);
    s.blockSize = size;
    return s.address != nullptr;
}

// Undoes NewBlock and Prepare in reverse order, however far they got: a zero token or a handle of
// -1 skips its step. The kit gives up the memory before it is unlocked and freed.
void ReleaseBlock(SoundSample& s)
{
    if (s.prepared != 0)
        sosUnPrepare32Memory(s.prepared);
    if (s.handle >= 0) {
        Mem_Unlock(s.handle);
        Mem_Free(s.handle);
    }
    s = SoundSample{};
}

// Zeroes the record, prepares the whole block and fills the fields every sample has.
bool Prepare(SoundSample& s, uint32_t dataOffset, uint32_t length, uint32_t bits, uint32_t channels, uint32_t format,
             uint32_t rate)
{
    std::memset(s.address, 0, kSoundRecordSize);
    // The token exists only after this call, so it goes into the record afterwards. On failure the
    // slot is not marked used and the caller releases the block.
    if (sosPrepare32Memory(s.address, static_cast<uint32_t>(s.blockSize), &s.prepared) != 0)
        return false;
    uint8_t* r = s.address;
    Bytes_PutLe<uint32_t>(r + kSosRecPrepared, s.prepared);
    // Offsets in the record count from the start of the block, not from the sample data, so data
    // directly after the record has offset kSoundRecordSize.
    Bytes_PutLe<uint32_t>(r + kSosRecData, dataOffset);
    Bytes_PutLe<uint32_t>(r + kSosRecLength, length);
    Bytes_PutLe<uint32_t>(r + kSosRecBits, bits);
    Bytes_PutLe<uint32_t>(r + kSosRecChannels, channels);
    Bytes_PutLe<uint32_t>(r + kSosRecFormat, format);
    Bytes_PutLe<uint32_t>(r + kSosRecRate, rate);
    Bytes_PutLe<uint32_t>(r + kSosRecVolume, kLoadedVolume);
    Bytes_PutLe<uint32_t>(r + kSosRecPan, kLoadedPan);
    s.bits = static_cast<int32_t>(bits);
    s.channels = static_cast<int32_t>(channels);
    s.format = static_cast<int32_t>(format);
    s.rate = static_cast<int32_t>(rate);
    s.pan = static_cast<int32_t>(kLoadedPan);
    s.volume = static_cast<int32_t>(kLoadedVolume);
    s.voice = -1;
    s.inUse = kSoundSlotUsed;
    return true;
}

// The index must be 0 to 2; the three public setters pass fixed values and nothing is checked
// here. The routine is kept in the slot only, and the start record is not changed.
int32_t SetCallback(int32_t slot, int which, SoundCallback routine)
{
    SoundSample* s = LoadedSlot(slot);
    if (!s)
        return -1;
    s->callbacks[static_cast<size_t>(which)] = routine;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- start and stop

int32_t Sound_InitSystem(const char*)
{
    // The kit comes before the timer, and when it fails to load the timer is never opened.
    if (Sound_LoadKit() != 0)
        return -1;
    Timer_Open();
    return 0;
}

// Closes in the opposite order to Sound_InitSystem: the timer stops before the kit whose thread
// drives it is released.
void Sound_CloseSystem()
{
    Timer_Close();
    Sound_ReleaseKit();
}

// Detects a device, completes the record that detection filled, and starts the driver with it. A
// call while digital sound is already on also returns 0 and changes nothing.
int32_t Sound_OpenDigital(const char* driverPath)
{
    if (!KitLoaded() || SoundState.digitalOn)
        return 0;
    std::span<uint8_t> record(SoundState.digitalRecord);
    if (sosDIGIDetectInit(2, 0) != 0)
        return 0;
    if (sosDIGIDetectFindFirst(record) != 0) {
        sosDIGIDetectUnInit();
        return 0;
    }
    if (sosDIGIDetectUnInit() != 0)
        return 0;
    sosDIGIInitSystem(0, driverPath);
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvKind, 2);
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvSetting70, 1);
    // Every bit of the mask must be present; a device that has only some of them is turned down
    // and the game stays silent.
    if ((Bytes_GetLe<uint16_t>(record.data() + kSosDrvCapabilities) & kSosCapabilities) != kSosCapabilities)
        return 0;
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvFlags, kSosCapabilities);
    Bytes_PutLe<uint32_t>(record.data() + kSosDrvWindow1, kMainWindow);
    Bytes_PutLe<uint32_t>(record.data() + kSosDrvWindow2, kMainWindow);
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvSetting68, 120);
    // The kit is given the size of SoundVoiceTable, so that the voice numbers it hands out can
    // index that table.
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvVoices, kSoundVoices);
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvSetting6C, 24);
    Bytes_PutLe<uint16_t>(record.data() + kSosDrvBufferSize, 4096);
    if (sosDIGIInitDriver(record, &SoundState.digitalDriver) != 0)
        return 0;
    sosDIGISetActiveWindow(SoundState.digitalDriver, kMainWindow);
    // A tick that arrives before digitalOn is set on the next line only advances the phase and
    // does not touch the driver.
    Sound_StartDrift();
    SoundState.digitalOn = 1;
    return 1;
}

void Sound_CloseDigital()
{
    if (!KitLoaded() || !SoundState.digitalOn)
        return;
    sosDIGIAcquireDriver(0);
    // Must run while digitalOn is still set, since Sound_StopVoice does nothing otherwise. The
    // drift is stopped next, before the driver it writes to is closed.
    Sound_StopAll();
    Sound_StopDrift();
    sosDIGISetActiveWindow(SoundState.digitalDriver, 0);
    // digitalOn is cleared only when the driver has really closed; on failure the module still
    // counts as on.
    if (sosDIGIUnInitDriver(SoundState.digitalDriver) == 0) {
        sosDIGIUnInitSystem();
        SoundState.digitalOn = 0;
    }
}

int32_t Sound_DigitalActive()
{
    return SoundState.digitalOn ? 1 : 0;
}

int32_t Sound_MidiActive()
{
    return SoundState.midiOn ? 1 : 0;
}

void Sound_Reset()
{
    // Called after the workspace was emptied: the kit lets go of the old blocks first.
    if (SoundState.digitalOn)
        Sound_StopAll();
    // Taken after Sound_StopAll and held for the whole sweep, so a tick sees either the old tables
    // or the empty ones.
    std::lock_guard lock(driftMutex);
    for (auto& s : SoundSamples) {
        // Only the kit's token is given back. ReleaseBlock would not do here, because it would
        // also unlock and free handles that went with the workspace.
        if (s.inUse && s.prepared != 0)
            sosUnPrepare32Memory(s.prepared);
        s = SoundSample{};
    }
    SoundVoiceTable.fill(-1);
    for (auto& song : SoundSongs)
        song = SoundSong{};
}

void Sound_FreeAllSamples()
{
    Sound_StopAll();
    for (int32_t i = 0; i < kSoundSamples; ++i)
        if (SoundSamples[static_cast<size_t>(i)].inUse)
            Sound_FreeSample(i);
}

void Sound_FreeAllSongs()
{
    for (int32_t i = 0; i < kSoundSongs; ++i)
        if (SoundSongs[static_cast<size_t>(i)].inUse) {
            Sound_StopSong(i);
            Sound_FreeSong(i);
        }
}

// ---------------------------------------------------------------- samples

int32_t Sound_LoadWav(const char* fileName)
{
    if (!SoundState.digitalOn)
        return -1;
    const int32_t slot = FirstFreeSlot();
    if (slot < 0)
        return -1;
    // File_Size gives 0 for a missing file; File_Load then warns and fails, and a
    // missing file leaves no filled slot that would pass for a loaded sound.
    const int32_t size = File_Size(fileName);
    // Built aside and then put in the table, so the drift tick never sees a half-made slot.
    SoundSample s;
    if (!NewBlock(s, size)) {
        ReleaseBlock(s);
        return -1;
    }
    uint8_t* file = s.address + kSoundRecordSize;
    if (File_Load(fileName, file, 0, -1, size) != 0) {
        ReleaseBlock(s);
        return -1;
    }
    // The block holds the file as it was read, header included; nothing is moved. The record is
    // simply pointed at the samples inside it.
    const WaveInfo w = Sound_ParseWave(std::span<const uint8_t>(file, static_cast<size_t>(size)));
    bool prepared;
    if (w.riff) {
        // Turns a file offset into a block offset. With a 16-byte "fmt " chunk followed by "data",
        // the samples start at file byte 44, which is 252 + 44 = 296 in the block. A file with no
        // "data" chunk gets offset 0 and length 0.
        const uint32_t dataAt = w.dataOffset != 0 ? kSoundRecordSize + w.dataOffset : 0;
        prepared = Prepare(s, dataAt, w.dataLength, w.bits, w.channels, w.format, w.rate);
    } else {
        // Without a RIFF header the whole file is sample data, from its first byte.
        prepared = Prepare(s, kSoundRecordSize, static_cast<uint32_t>(size), 16, 1, 0, kRawRate);
    }
    if (!prepared) {
        ReleaseBlock(s);
        return -1;
    }
    std::lock_guard lock(driftMutex);
    SoundSamples[static_cast<size_t>(slot)] = s;
    return slot;
}

// The size counts bytes over all channels: one second at 22050 Hz takes 44100 bytes in mono and
// 88200 in stereo. The caller fills the buffer through Sound_GetSampleData.
int32_t Sound_CreateSample(int32_t size, int32_t channels)
{
    if (!SoundState.digitalOn || size <= 0)
        return -1;
    if (Error_CheckRange(channels, 1, 2, "Channels", ERROR_PLACE(kModule)))
        return -1;
    const int32_t slot = FirstFreeSlot();
    if (slot < 0)
        return -1;
    SoundSample s;
    if (!NewBlock(s, size)) {
        ReleaseBlock(s);
        return -1;
    }
    // Zero is silence for 16-bit samples, so a buffer started before it is filled makes no noise.
    std::memset(s.address + kSoundRecordSize, 0, static_cast<size_t>(size));
    if (!Prepare(s, kSoundRecordSize, static_cast<uint32_t>(size), 16, static_cast<uint32_t>(channels), 0, kRawRate)) {
        ReleaseBlock(s);
        return -1;
    }
    std::lock_guard lock(driftMutex);
    SoundSamples[static_cast<size_t>(slot)] = s;
    return slot;
}

int32_t Sound_FreeSample(int32_t slot)
{
    if (!SoundState.digitalOn || !SlotOk(slot))
        return -1;
    // Held until the slot is empty, so the drift tick cannot read it half released.
    std::lock_guard lock(driftMutex);
    SoundSample& s = SoundSamples[static_cast<size_t>(slot)];
    if (!s.inUse)
        return -1;
    // One sample may sound on several voices, while its slot remembers only the latest. The table
    // is searched so that each of them stops before the memory goes.
    for (int32_t v = 0; v < kSoundVoices; ++v)
        if (SoundVoiceTable[static_cast<size_t>(v)] == slot)
            sosDIGIStopSample(SoundState.digitalDriver, static_cast<uint16_t>(v));
    s.inUse = 0;
    ReleaseBlock(s);
    return 0;
}

uint8_t* Sound_GetSampleRecord(int32_t slot)
{
    SoundSample* s = LoadedSlot(slot);
    return s ? s->address : nullptr;
}

uint8_t* Sound_GetSampleData(int32_t slot)
{
    SoundSample* s = LoadedSlot(slot);
    return s ? s->address + kSoundRecordSize : nullptr;
}

int32_t Sound_SetFirstCallback(int32_t slot, SoundCallback routine)
{
    return SetCallback(slot, 0, routine);
}

int32_t Sound_SetSecondCallback(int32_t slot, SoundCallback routine)
{
    return SetCallback(slot, 1, routine);
}

int32_t Sound_SetSampleCallback(int32_t slot, SoundCallback routine)
{
    return SetCallback(slot, 2, routine);
}

int32_t Sound_PlaySample(int32_t slot, int32_t start, int32_t volume, int32_t rate, int32_t flags)
{
    SoundSample* s = LoadedSlot(slot);
    if (!s)
        return -1;
    std::lock_guard lock(driftMutex);
    // Finished voices are cleared only here, at the next start. Without this sweep SOUND_NOT_TWICE
    // would go on answering a voice that ended long ago. Sound_VoiceDone takes no lock, so it can
    // be called under this one.
    for (int32_t v = 0; v < kSoundVoices; ++v) {
        int32_t& entry = SoundVoiceTable[static_cast<size_t>(v)];
        if (entry != -1 && Sound_VoiceDone(v) == 1) {
            SoundSamples[static_cast<size_t>(entry)].voice = -1;
            entry = -1;
        }
    }
    if ((flags & SOUND_NOT_TWICE) && s->voice != -1)
        return s->voice;
    // Set only past the SOUND_NOT_TWICE return, so a refused start leaves the flags of the running
    // one alone.
    s->flags = flags;
    uint8_t* r = s->address;
    // The overrides are written into the sample's own record for the length of the start call. The
    // loaded values are kept here and put back afterwards, whether or not the start succeeds.
    const uint32_t savedStart = Bytes_GetLe<uint32_t>(r + kSosRecStart);
    const uint32_t savedVolume = Bytes_GetLe<uint32_t>(r + kSosRecVolume);
    const uint32_t savedRate = Bytes_GetLe<uint32_t>(r + kSosRecRate);
    if (start != -1)
        Bytes_PutLe<uint32_t>(r + kSosRecStart, static_cast<uint32_t>(start));
    if (volume != -1)
        Bytes_PutLe<uint32_t>(r + kSosRecVolume, static_cast<uint32_t>(volume));
    if (rate != -1)
        Bytes_PutLe<uint32_t>(r + kSosRecRate, static_cast<uint32_t>(rate));
    // Not restored below: it is rewritten at each start from the flags alone.
    Bytes_PutLe<uint32_t>(r + kSosRecLoops, (flags & SOUND_LOOP) ? 0xFFFFFFFFu : 0u);
    int32_t voice = 0;
    const int32_t result = sosDIGIStartSample(SoundState.digitalDriver, r, &voice);
    Bytes_PutLe<uint32_t>(r + kSosRecStart, savedStart);
    Bytes_PutLe<uint32_t>(r + kSosRecVolume, savedVolume);
    Bytes_PutLe<uint32_t>(r + kSosRecRate, savedRate);
    // A voice outside the table is treated as a failed start, since it could not be recorded.
    if (result != 0 || voice < 0 || voice >= kSoundVoices)
        return -1;
    SoundVoiceTable[static_cast<size_t>(voice)] = slot;
    s->voice = voice;
    return voice;
}

// ---------------------------------------------------------------- voices

int32_t Sound_StopVoice(int32_t voice)
{
    // The table entry stays after a stop; the next Sound_PlaySample clears it once the kit reports
    // the voice done.
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIStopSample(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

void Sound_StopAll()
{
    for (int32_t v = 0; v < kSoundVoices; ++v)
        Sound_StopVoice(v);
}

// The kit's answer is passed through, and Sound_PlaySample takes 1 as finished. -1 means the
// question could not be asked, so test for 1 and not for nonzero.
int32_t Sound_VoiceDone(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGISampleDone(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_GetVoicePosition(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIGetBytesProcessed(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_GetVoiceRate(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIGetSampleRate(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_SetVoiceRate(int32_t voice, int32_t rate)
{
    if (!VoiceOk(voice))
        return voice;
    // The rate is cut to 16 bits, not clamped: 70000 would arrive as 4464. On a drifting voice the
    // value lasts only until the next tick.
    return sosDIGISetSampleRate(SoundState.digitalDriver, static_cast<uint16_t>(voice), static_cast<uint16_t>(rate));
}

int32_t Sound_GetVoiceVolume(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIGetSampleVolume(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_SetVoiceVolume(int32_t voice, int32_t volume)
{
    if (!VoiceOk(voice))
        return voice;
    return sosDIGISetSampleVolume(SoundState.digitalDriver, static_cast<uint16_t>(voice), static_cast<uint32_t>(volume));
}

int32_t Sound_GetVoicePan(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIGetPanLocation(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_GetVoicePanSpeed(int32_t voice)
{
    if (!VoiceOk(voice))
        return -1;
    return sosDIGIGetPanSpeed(SoundState.digitalDriver, static_cast<uint16_t>(voice));
}

int32_t Sound_VoicesPlaying()
{
    if (!SoundState.digitalOn)
        return -1;
    // Asked of the kit, because SoundVoiceTable may still list voices that have already ended.
    return sosDIGISamplesPlaying(SoundState.digitalDriver);
}

void Sound_Idle() {}

// ---------------------------------------------------------------- pitch drift

void Sound_StartDrift()
{
    if (SoundState.driftEvent == -1)
        SoundState.driftEvent = Timer_AddEvent(70, Sound_DriftTick);
    // Uses are counted, so several callers share one timer event and only the last Sound_StopDrift
    // removes it.
    ++SoundState.driftUses;
}

void Sound_StopDrift()
{
    if (SoundState.driftUses <= 0)
        return;
    if (--SoundState.driftUses == 0) {
        Timer_RemoveEvent(SoundState.driftEvent);
        SoundState.driftEvent = -1;
    }
}

// Works in 64 bits so that the sum cannot overflow before it is clamped. For a rate of 22050, a
// random value of 12345 and a sine of 0, it gives 22050 - 5000 + 2345 = 19395.
int32_t Sound_DriftRate(int32_t sampleRate, int32_t random, int32_t sine)
{
    // Low rates would go below 0 and high ones past 16 bits: both are held at the edge.
    const int64_t rate = static_cast<int64_t>(sampleRate) - 5000 + (random % 5000) + sine;
    if (rate < 0)
        return 0;
    if (rate > 0xFFFF)
        return 0xFFFF;
    return static_cast<int32_t>(rate);
}

void Sound_DriftTick()
{
    std::lock_guard lock(driftMutex);
    if (SoundState.digitalOn) {
        for (int32_t v = 0; v < kSoundVoices; ++v) {
            const int32_t slot = SoundVoiceTable[static_cast<size_t>(v)];
            if (slot < 0 || slot >= kSoundSamples)
                continue;
            const SoundSample& s = SoundSamples[static_cast<size_t>(slot)];
            if (!s.inUse || !(s.flags & SOUND_DRIFT))
                continue;
            // Starts from the slot's loaded rate each time, so the shifts do not add up, and a
            // rate override given at the start is replaced. The mask wraps the phase into 0 to
            // 4095: 4100 reads entry 4.
            const int32_t rate = Sound_DriftRate(s.rate, CRand_Next(), SinTable[static_cast<size_t>(SoundState.driftPhase & 4095)]);
            sosDIGISetSampleRate(SoundState.digitalDriver, static_cast<uint16_t>(v), static_cast<uint16_t>(rate));
        }
    }
    // Moved once per tick after the loop, so all voices of a tick share one sine value and differ
    // only by their random term. It moves even while sound is off.
    SoundState.driftPhase += CRand_Next() % 200;
}

// ---------------------------------------------------------------- songs: the MIDI driver is never on

int32_t Sound_OpenMidi(int32_t, const char*, const char*)
{
    return -1;   // the kit has no MIDI driver
}

int32_t Sound_CloseMidi()
{
    return SoundState.midiOn ? 0 : -1;
}

// No slot is filled here, so Sound_FreeAllSongs finds nothing to stop or free.
int32_t Sound_LoadSong(const char*) { return -1; }
int32_t Sound_FreeSong(int32_t) { return -1; }
int32_t Sound_StartSong(int32_t) { return -1; }
int32_t Sound_StopSong(int32_t) { return -1; }
int32_t Sound_ResumeSong(int32_t) { return -1; }
int32_t Sound_SongDone(int32_t) { return -1; }
int32_t Sound_SongLoaded(int32_t) { return -1; }
int32_t Sound_SetSongTempo(int32_t, int32_t) { return -1; }
int32_t Sound_SetSongVolume(int32_t, int32_t) { return -1; }
int32_t Sound_MuteSong(int32_t) { return -1; }
int32_t Sound_UnmuteSong(int32_t) { return -1; }
// The three outputs are not written, so callers must test the result before using them.
int32_t Sound_GetSongLocation(int32_t, int32_t*, int32_t*, int32_t*) { return -1; }
int32_t Sound_LoadPatchFile(const char*, uint8_t**, uint32_t*) { return -1; }
int32_t Sound_FreePatchFile(uint8_t*, uint32_t) { return -1; }
