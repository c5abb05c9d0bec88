#pragma once
// The sound kit's calls as the engine makes them. The kit is linked in; "loading"
// it only counts its users.

#include <cstdint>
#include <span>

// ---- binding (the engine's import layer)
// First use loads the kit; later uses only count. 0, or -1 when it cannot load.
int Sound_LoadKit();
// Drops one use; the last one unloads the kit.
void Sound_ReleaseKit();
int Sound_KitUseCount();

// ---- timer system: callbacks run at their rates on the kit's own thread
using SosTimerCallback = void (*)();
constexpr int kSosMaxTimerEvents = 16;

// 0 on success.
int sosTIMERInitSystem(int reserved);
int sosTIMERUnInitSystem();
// Registers a callback run `rate` times a second; its handle, or -1 when the
// system is not running, the rate is 0 or every event slot is taken.
int32_t sosTIMERRegisterEvent(uint16_t rate, SosTimerCallback callback);
// After it returns the callback is not running and will not run again.
int sosTIMERRemoveEvent(int32_t handle);
// The event's rate, or -1 for a handle that is not registered.
int32_t sosTIMERGetEventRate(int32_t handle);

// ---- digital audio: a mixer of 32 voices on the platform's sound device
constexpr int kSosMaxVoices = 32;
constexpr int kSosOutputRate = 22050;   // frames a second of the mixed stereo stream

// The start record handed over by address with every start: 252 bytes of
// little-endian 32-bit words, every byte not listed zero. Addresses do not fit a
// 32-bit word here, so the data field holds the data's offset from the record's
// first byte; record and data must lie in one prepared block.
constexpr int kSosStartRecordSize = 252;
enum SosStartField : int {
    kSosRecData = 0,        // offset of the first sample byte from the record
    kSosRecPrepared = 4,    // the block's token from sosPrepare32Memory
    kSosRecLength = 16,     // bytes of sample data
    kSosRecStart = 40,
    kSosRecVolume = 48,     // left << 16 | right, each 0..0x3FFF
    kSosRecLoops = 52,      // -1 endless, else the number of extra plays
    kSosRecRate = 56,       // frames a second
    kSosRecBits = 60,       // 8 (unsigned) or 16 (signed)
    kSosRecChannels = 64,   // 1 or 2
    kSosRecFormat = 68,
    kSosRecPan = 72,        // 0 left .. 0x8000 centre .. 0xFFFF right
    kSosRecCallback1 = 96,
    kSosRecCallback2 = 100,
    kSosRecCallback3 = 104,
};

// The digital driver record that detection fills and the driver opens from.
constexpr int kSosDriverRecordSize = 0x80;
enum SosDriverField : int {
    kSosDrvKind = 0x00,
    kSosDrvCapabilities = 0x4C,   // 16 bits; 0x19 = stereo, 16-bit, mixing
    kSosDrvFlags = 0x4E,
    kSosDrvWindow1 = 0x56,
    kSosDrvWindow2 = 0x5A,
    kSosDrvSetting68 = 0x68,
    kSosDrvVoices = 0x6A,
    kSosDrvSetting6C = 0x6C,
    kSosDrvBufferSize = 0x6E,
    kSosDrvSetting70 = 0x70,
};
constexpr uint16_t kSosCapabilities = 0x19;

// 0 on success unless said otherwise.
int32_t sosDIGIDetectInit(int32_t mode, int32_t reserved);
int32_t sosDIGIDetectFindFirst(std::span<uint8_t> driverRecord);
int32_t sosDIGIDetectUnInit();
int32_t sosDIGIInitSystem(int32_t reserved, const char* driverPath);
int32_t sosDIGIUnInitSystem();
// Opens the platform's sound device; non-zero when there is none.
int32_t sosDIGIInitDriver(std::span<uint8_t> driverRecord, uint16_t* driverHandle);
int32_t sosDIGIUnInitDriver(uint16_t driverHandle);
int32_t sosDIGISetActiveWindow(uint16_t driverHandle, uint32_t window);
// Released: the voices keep time but nothing is heard until acquired again.
int32_t sosDIGIAcquireDriver(int32_t reserved);
int32_t sosDIGIReleaseDriver(int32_t reserved, int32_t reserved2);

// Registers a block that start records and their data may live in; writes its
// token (never 0). Unpreparing stops every voice that plays from the block.
int32_t sosPrepare32Memory(const uint8_t* address, uint32_t size, uint32_t* prepared);
int32_t sosUnPrepare32Memory(uint32_t prepared);

// Starts the record's data on the first free voice (0..31) and writes it; -1 when
// the driver is closed, every voice plays or the record is not in a prepared block.
// Data reaching past the block is cut at the block's end.
int32_t sosDIGIStartSample(uint16_t driverHandle, const uint8_t* startRecord, int32_t* voice);
int32_t sosDIGIStopSample(uint16_t driverHandle, uint16_t voice);
// 1 when the voice is not playing.
int32_t sosDIGISampleDone(uint16_t driverHandle, uint16_t voice);
int32_t sosDIGISamplesPlaying(uint16_t driverHandle);
// Bytes of the voice's data played so far, counting every loop.
int32_t sosDIGIGetBytesProcessed(uint16_t driverHandle, uint16_t voice);
int32_t sosDIGIGetSampleRate(uint16_t driverHandle, uint16_t voice);
int32_t sosDIGISetSampleRate(uint16_t driverHandle, uint16_t voice, uint16_t rate);
int32_t sosDIGIGetSampleVolume(uint16_t driverHandle, uint16_t voice);
int32_t sosDIGISetSampleVolume(uint16_t driverHandle, uint16_t voice, uint32_t volume);
int32_t sosDIGIGetPanLocation(uint16_t driverHandle, uint16_t voice);
int32_t sosDIGIGetPanSpeed(uint16_t driverHandle, uint16_t voice);

// ---- beside the kit: one music stream (the CD drive) mixed after the voices.
// The source adds `frames` stereo frames at the output rate into `mix`
// (interleaved left/right). It runs on the device's thread with the mixer held,
// so once sosSTREAMSet returns the former source is no longer running.
using SosStreamSource = void (*)(void* user, std::span<int32_t> mix, int outputRate);
void sosSTREAMSet(SosStreamSource source, void* user);

// Mixes the voices and the stream into interleaved stereo, advancing them, as the
// device does (exposed for measurements).
void sosDIGIMix(std::span<int16_t> interleavedStereo);
