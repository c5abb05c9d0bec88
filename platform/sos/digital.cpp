// The kit's digital half: 32 voices mixed in software into the platform's sound
// device. Voices read their data in place from prepared blocks and never past them.
#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "platform/platform.h"
#include "platform/sos/sos.h"

namespace {

// The one handle ever given out; sosDIGIInitDriver writes it and calls that take a driver handle
// to reach voices compare against it.
constexpr uint16_t kDriverHandle = 1;
constexpr int kMaxRegions = 512;
// Full level for one side in 1.14 fixed point, just under 1.0; SetLevels clamps to it.
constexpr uint32_t kFullVolume = 0x3FFF;

// Built byte by byte, so the value is little-endian on every host and p needs no alignment.
uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void Write16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A prepared block, borrowed from the caller and not copied. A null base marks a free slot.
struct Region {
    const uint8_t* base = nullptr;
    uint32_t size = 0;
};

// One voice's whole state. A finished or stopped voice keeps its counters, so its progress can
// still be read until the slot is reused or reset.
struct Voice {
    bool active = false;
    const uint8_t* data = nullptr;
    uint32_t frames = 0;       // whole frames in the data
    int frameBytes = 2;
    bool eightBit = false;
    bool stereo = false;
    uint32_t region = 0;       // token of the block the data lies in
    uint32_t rate = 0;
    uint32_t volume = 0;
    uint32_t pan = 0x8000;
    int32_t loops = 0;         // extra plays left; -1 endless
    // The upper bits are the frame index, the low 16 the fraction between that frame and the next:
    // 0x18000 is halfway from frame 1 to frame 2.
    uint64_t pos = 0;          // frames, 16.16, within the data
    uint64_t step = 0;         // frames per output frame, 16.16
    uint64_t playedFrames = 0; // frames of the plays already completed
    int32_t gainLeft = 0, gainRight = 0;   // 1.14

    // The last step may carry pos beyond the data before the next mix notices the end, so the
    // current play counts for no more than its own length.
    uint64_t FramesProcessed() const
    {
        return playedFrames + std::min<uint64_t>(pos >> 16, frames);
    }
    // The step is source frames per output frame: 11025 gives 0x8000 (half a frame), 44100 gives
    // 0x20000 (two). The shift is done in 64 bits because a 16-bit rate would overflow 32. A rate
    // of 0 holds the voice on its current frame.
    void SetRate(uint32_t r)
    {
        rate = r;
        step = (static_cast<uint64_t>(r) << 16) / kSosOutputRate;
    }
    // Keeps the raw volume for the getter and derives both gains. Panning only lowers the far
    // side: at centre both keep their level, at 0x4000 the right is halved (0x3FFF becomes 8191),
    // and at 0 it is silent.
    void SetLevels(uint32_t vol, uint32_t panning)
    {
        volume = vol;
        pan = panning & 0xFFFF;
        const int32_t left = static_cast<int32_t>(std::min((vol >> 16) & 0xFFFF, kFullVolume));
        const int32_t right = static_cast<int32_t>(std::min(vol & 0xFFFF, kFullVolume));
        const int32_t panLeft = pan <= 0x8000 ? 0x8000 : static_cast<int32_t>(0x10000 - pan);
        const int32_t panRight = pan >= 0x8000 ? 0x8000 : static_cast<int32_t>(pan);
        gainLeft = left * panLeft >> 15;
        gainRight = right * panRight >> 15;
    }
};

// The state shared by the callers and the device's thread. The mutex is not recursive, so code
// that runs under it must not call back into these functions.
struct Kit {
    std::mutex mutex;   // held by the mixer; every call below takes it
    bool detecting = false;
    bool systemOn = false;
    bool driverOn = false;
    bool released = false;
    platform::AudioDevice* device = nullptr;
    std::array<Voice, kSosMaxVoices> voices;
    std::array<Region, kMaxRegions> regions;
    // Sums are kept in 32 bits and clipped once at the end: 32 voices at full scale reach about a
    // million, far from overflow.
    std::vector<int32_t> mix;
    SosStreamSource stream = nullptr;
    void* streamUser = nullptr;
};

Kit& TheKit()
{
    static Kit kit;
    return kit;
}

// Reads one channel of a frame as a signed 16-bit value. Unsigned 8-bit data is centred and
// scaled: 0x80 becomes 0, 0xFF becomes 32512. Mono ignores the channel.
template <bool EightBit, bool Stereo>
int32_t Sample(const uint8_t* frame, int channel)
{
    if constexpr (EightBit) {
        return (static_cast<int32_t>(frame[Stereo ? channel : 0]) - 128) << 8;
    } else {
        const uint8_t* p = frame + (Stereo ? channel * 2 : 0);
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    }
}

// Adds one voice to the mix by linear interpolation and advances it. The format is a template
// argument, so the loop over frames tests no format flags.
template <bool EightBit, bool Stereo>
void MixVoice(Voice& v, std::span<int32_t> mix)
{
    constexpr int kFrameBytes = (EightBit ? 1 : 2) * (Stereo ? 2 : 1);
    const size_t frames = mix.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        uint64_t idx = v.pos >> 16;
        // The end is handled before a frame is read, so a voice turns inactive only when another
        // output frame is wanted, which may be in the next mix.
        if (idx >= v.frames) {
            if (v.loops == 0 || v.frames == 0) {
                // Parked exactly at the end, so FramesProcessed reports the full length.
                v.pos = static_cast<uint64_t>(v.frames) << 16;
                v.active = false;
                return;
            }
            // Only a positive count is used up; a negative one repeats endlessly.
            if (v.loops > 0)
                --v.loops;
            v.playedFrames += v.frames;
            // The overshoot is carried into the next play, which keeps the pitch steady across the
            // seam.
            v.pos -= static_cast<uint64_t>(v.frames) << 16;
            idx = v.pos >> 16;
            // With 1 frame and a step of 2.5, pos 2.5 less one play is 1.5, still outside; the
            // remainder brings it to 0.5.
            if (idx >= v.frames) {   // a step longer than the whole sample
                v.pos %= static_cast<uint64_t>(v.frames) << 16;
                idx = v.pos >> 16;
            }
        }
        // The last frame blends into the first when another play follows, which avoids a click at
        // the seam; otherwise it blends with itself, so nothing past the data is read.
        uint64_t next = idx + 1;
        if (next >= v.frames)
            next = v.loops != 0 ? 0 : idx;
        const uint8_t* a = v.data + idx * kFrameBytes;
        const uint8_t* b = v.data + next * kFrameBytes;
        // The weight of the next frame: between 100 and 200 a fraction of 0x4000 gives 125.
        const int32_t frac = static_cast<int32_t>(v.pos & 0xFFFF);
        const int32_t al = Sample<EightBit, Stereo>(a, 0);
        const int32_t bl = Sample<EightBit, Stereo>(b, 0);
        // Neighbours may differ by the whole 16-bit range: the step is weighed wide.
        const int32_t left = al + static_cast<int32_t>((int64_t{bl - al} * frac) >> 16);
        int32_t right = left;
        if constexpr (Stereo) {
            const int32_t ar = Sample<EightBit, Stereo>(a, 1);
            const int32_t br = Sample<EightBit, Stereo>(b, 1);
            right = ar + static_cast<int32_t>((int64_t{br - ar} * frac) >> 16);
        }
        mix[2 * i] += (left * v.gainLeft) >> 14;
        mix[2 * i + 1] += (right * v.gainRight) >> 14;
        v.pos += v.step;
    }
}

// The mutex must be held. Voices are summed first, then the stream, then the total is clipped to
// 16 bits.
void MixLocked(Kit& kit, std::span<int16_t> out)
{
    // Only whole left/right pairs are mixed; an odd last sample is set to zero below.
    const size_t samples = out.size() & ~static_cast<size_t>(1);
    kit.mix.assign(samples, 0);
    std::span<int32_t> mix(kit.mix);
    for (auto& v : kit.voices) {
        if (!v.active)
            continue;
        if (v.eightBit)
            v.stereo ? MixVoice<true, true>(v, mix) : MixVoice<true, false>(v, mix);
        else
            v.stereo ? MixVoice<false, true>(v, mix) : MixVoice<false, false>(v, mix);
    }
    // Called even while released, so the stream keeps time as the voices do; only the output is
    // silenced.
    if (kit.stream)
        kit.stream(kit.streamUser, mix, kSosOutputRate);
    for (size_t i = 0; i < samples; ++i)
        out[i] = kit.released ? int16_t{0} : static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
    for (size_t i = samples; i < out.size(); ++i)
        out[i] = 0;
}

// The mutex must be held for as long as the pointer is used. An idle voice is returned too, so
// callers that care check active.
Voice* VoiceOf(Kit& kit, uint16_t handle, uint16_t voice)
{
    if (!kit.driverOn || handle != kDriverHandle || voice >= kSosMaxVoices)
        return nullptr;
    return &kit.voices[voice];
}

}  // namespace

void sosDIGIMix(std::span<int16_t> interleavedStereo)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    MixLocked(kit, interleavedStereo);
}

int32_t sosDIGIDetectInit(int32_t, int32_t)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.detecting = true;
    return 0;
}

// Succeeds only between sosDIGIDetectInit and sosDIGIDetectUnInit, and writes just the two
// capability bytes.
int32_t sosDIGIDetectFindFirst(std::span<uint8_t> driverRecord)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (!kit.detecting || driverRecord.size() < static_cast<size_t>(kSosDriverRecordSize))
        return -1;
    // One software driver: whether a device is there shows when the driver opens.
    Write16(driverRecord.data() + kSosDrvCapabilities, kSosCapabilities);
    return 0;
}

int32_t sosDIGIDetectUnInit()
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (!kit.detecting)
        return -1;
    kit.detecting = false;
    return 0;
}

int32_t sosDIGIInitSystem(int32_t, const char*)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.systemOn = true;
    return 0;
}

// Clears only the flag that lets a driver open; a driver already open is left to
// sosDIGIUnInitDriver.
int32_t sosDIGIUnInitSystem()
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.systemOn = false;
    return 0;
}

// Needs the system initialised and no driver open. It works in three steps: reset under the lock,
// open the device without it, then mark the driver open under it again.
int32_t sosDIGIInitDriver(std::span<uint8_t> driverRecord, uint16_t* driverHandle)
{
    Kit& kit = TheKit();
    {
        std::lock_guard lock(kit.mutex);
        if (!kit.systemOn || kit.driverOn || driverRecord.size() < static_cast<size_t>(kSosDriverRecordSize) ||
            driverHandle == nullptr)
            return -1;
        // Cleared before the device opens, so its first pull finds no old voice.
        for (auto& v : kit.voices)
            v = Voice{};
        kit.released = false;
    }
    // Opened without the mixer held: the device may pull at once.
    platform::AudioDevice& device = platform::Get().GetAudio();
    if (!device.Open(kSosOutputRate, [](std::span<int16_t> out) { sosDIGIMix(out); }))
        return -1;
    std::lock_guard lock(kit.mutex);
    kit.device = &device;
    // Set only after the device has opened: until then no voice can be started, and a failed open
    // leaves the driver closed for another try.
    kit.driverOn = true;
    *driverHandle = kDriverHandle;
    return 0;
}

int32_t sosDIGIUnInitDriver(uint16_t driverHandle)
{
    Kit& kit = TheKit();
    // Taken out under the lock and closed after it: the device's callback needs the same mutex, so
    // a close that waited for that callback would deadlock.
    platform::AudioDevice* device = nullptr;
    {
        std::lock_guard lock(kit.mutex);
        if (!kit.driverOn || driverHandle != kDriverHandle)
            return -1;
        kit.driverOn = false;
        for (auto& v : kit.voices)
            v = Voice{};
        device = kit.device;
        kit.device = nullptr;
    }
    // A device whose backend has gone was closed with it.
    if (device == &platform::Get().GetAudio())
        device->Close();
    return 0;
}

int32_t sosDIGISetActiveWindow(uint16_t, uint32_t)
{
    return 0;
}

// A plain flag, not a count: one acquire undoes any number of releases.
int32_t sosDIGIAcquireDriver(int32_t)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.released = false;
    return 0;
}

int32_t sosDIGIReleaseDriver(int32_t, int32_t)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.released = true;
    return 0;
}

// Takes the first free slot; the token is its index plus one, so 0 can mean none. The memory must
// stay valid until it is unprepared, since voices read it in place. A full table gives -1 and a
// token of 0.
int32_t sosPrepare32Memory(const uint8_t* address, uint32_t size, uint32_t* prepared)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (address == nullptr || prepared == nullptr)
        return -1;
    for (int i = 0; i < kMaxRegions; ++i) {
        Region& r = kit.regions[static_cast<size_t>(i)];
        if (r.base == nullptr) {
            r = Region{address, size};
            *prepared = static_cast<uint32_t>(i + 1);
            return 0;
        }
    }
    *prepared = 0;
    return -1;
}

int32_t sosUnPrepare32Memory(uint32_t prepared)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (prepared == 0 || prepared > static_cast<uint32_t>(kMaxRegions))
        return -1;
    // Voices go before the slot is freed, under the mixer's lock, so once this returns no voice
    // reads the block and its token may be given out again.
    for (auto& v : kit.voices)
        if (v.region == prepared)
            v = Voice{};
    kit.regions[prepared - 1] = Region{};
    return 0;
}

// Checks everything before touching a voice, so a refused start changes nothing.
int32_t sosDIGIStartSample(uint16_t driverHandle, const uint8_t* startRecord, int32_t* voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (!kit.driverOn || driverHandle != kDriverHandle || startRecord == nullptr || voice == nullptr)
        return -1;
    // The record must lie whole inside the prepared block it names.
    const uint32_t token = Read32(startRecord + kSosRecPrepared);
    if (token == 0 || token > static_cast<uint32_t>(kMaxRegions))
        return -1;
    const Region& region = kit.regions[token - 1];
    if (region.base == nullptr || startRecord < region.base ||
        static_cast<uint64_t>(startRecord - region.base) + kSosStartRecordSize > region.size)
        return -1;
    // The comparison above has shown the record is not before the base, so the difference is not
    // negative.
    const uint64_t recordAt = static_cast<uint64_t>(startRecord - region.base);
    const uint32_t bits = Read32(startRecord + kSosRecBits);
    const uint32_t channels = Read32(startRecord + kSosRecChannels);
    const uint32_t rate = Read32(startRecord + kSosRecRate);
    if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate == 0 || rate > 0xFFFF)
        return -1;
    // Offsets are added in 64 bits, so a large data field cannot wrap round and pass the check.
    const uint64_t dataAt = recordAt + Read32(startRecord + kSosRecData);
    if (dataAt > region.size)
        return -1;
    // In a 1000-byte block with the record at 0 and data at 252, a length of 900 is cut to 748
    // bytes: 187 frames of 16-bit stereo.
    const uint64_t length = std::min<uint64_t>(Read32(startRecord + kSosRecLength), region.size - dataAt);

    // A stopped or finished voice counts as free, so its number may soon stand for another sound.
    int32_t free = -1;
    for (int i = 0; i < kSosMaxVoices && free < 0; ++i)
        if (!kit.voices[static_cast<size_t>(i)].active)
            free = i;
    if (free < 0)
        return -1;
    Voice v;
    v.data = region.base + dataAt;
    v.eightBit = bits == 8;
    v.stereo = channels == 2;
    v.frameBytes = static_cast<int>(bits / 8 * channels);
    // A partial frame at the end is dropped: 7 bytes of 16-bit stereo make one frame.
    v.frames = static_cast<uint32_t>(length / static_cast<uint64_t>(v.frameBytes));
    v.region = token;
    v.loops = static_cast<int32_t>(Read32(startRecord + kSosRecLoops));
    v.SetRate(rate);
    v.SetLevels(Read32(startRecord + kSosRecVolume), Read32(startRecord + kSosRecPan));
    v.active = v.frames > 0;   // nothing to play is done at once
    kit.voices[static_cast<size_t>(free)] = v;
    *voice = free;
    return 0;
}

// Position and counters stay, so sosDIGIGetBytesProcessed still tells how far the voice got.
int32_t sosDIGIStopSample(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    Voice* v = VoiceOf(kit, driverHandle, voice);
    if (!v)
        return -1;
    v->active = false;
    return 0;
}

// A bad handle or a closed driver also reads as done, so a caller waiting for the end does not
// wait forever.
int32_t sosDIGISampleDone(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    Voice* v = VoiceOf(kit, driverHandle, voice);
    return v && v->active ? 0 : 1;
}

int32_t sosDIGISamplesPlaying(uint16_t driverHandle)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    if (!kit.driverOn || driverHandle != kDriverHandle)
        return 0;
    return static_cast<int32_t>(std::count_if(kit.voices.begin(), kit.voices.end(), [](const Voice& v) { return v.active; }));
}

// Counts source data, not output: 100 output frames of an 11025 Hz, 16-bit mono voice are 50
// frames, or 100 bytes. The mask keeps the count from going negative, so it wraps to 0 after
// 0x7FFFFFFF.
int32_t sosDIGIGetBytesProcessed(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    const Voice* v = VoiceOf(kit, driverHandle, voice);
    if (!v)
        return -1;
    return static_cast<int32_t>(v->FramesProcessed() * static_cast<uint64_t>(v->frameBytes) & 0x7FFFFFFF);
}

int32_t sosDIGIGetSampleRate(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    const Voice* v = VoiceOf(kit, driverHandle, voice);
    return v ? static_cast<int32_t>(v->rate) : -1;
}

// The position is kept; the new step applies from the next mix.
int32_t sosDIGISetSampleRate(uint16_t driverHandle, uint16_t voice, uint16_t rate)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    Voice* v = VoiceOf(kit, driverHandle, voice);
    if (!v)
        return -1;
    v->SetRate(rate);
    return 0;
}

// Gives back the word as it was set, not the clamped levels.
int32_t sosDIGIGetSampleVolume(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    const Voice* v = VoiceOf(kit, driverHandle, voice);
    return v ? static_cast<int32_t>(v->volume) : -1;
}

int32_t sosDIGISetSampleVolume(uint16_t driverHandle, uint16_t voice, uint32_t volume)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    Voice* v = VoiceOf(kit, driverHandle, voice);
    if (!v)
        return -1;
    // The gains combine volume and pan, so the current pan is passed along to rebuild them.
    v->SetLevels(volume, v->pan);
    return 0;
}

int32_t sosDIGIGetPanLocation(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    const Voice* v = VoiceOf(kit, driverHandle, voice);
    return v ? static_cast<int32_t>(v->pan) : -1;
}

// Pans do not move by themselves here, so a valid voice has speed 0.
int32_t sosDIGIGetPanSpeed(uint16_t driverHandle, uint16_t voice)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    return VoiceOf(kit, driverHandle, voice) ? 0 : -1;
}

// Source and user change together under the lock, so the mixer cannot pair one's function with the
// other's data. A null source removes the stream. A source must not call this itself, as the mixer
// already holds the lock.
void sosSTREAMSet(SosStreamSource source, void* user)
{
    Kit& kit = TheKit();
    std::lock_guard lock(kit.mutex);
    kit.stream = source;
    kit.streamUser = source ? user : nullptr;
}
