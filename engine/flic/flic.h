#pragma once
// The flic player: FLI, FLC and FLH animations shown in a portal, up to 30 at once,
// streamed frame by frame or held whole in memory. The frame shown follows the 70 Hz
// flic tick counter at the flic's rate, or the position of the flic's own sound track.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/flic/flic_decode.h"
#include "engine/memory/memory.h"
#include "engine/yrl/yrl.h"

constexpr int32_t kFlicHandles = 30;
constexpr int32_t kFlicHeaderSize = 128;
constexpr int32_t kFlicFrameHeadSize = 16;
constexpr int32_t kFlicRingSlots = 66;
constexpr int32_t kFlicCatchUpFrames = 10;
constexpr int32_t kFlicScreen = -2;          // the screen as destination: nothing is drawn
constexpr int32_t kFlicTickRate = 70;
constexpr int32_t kFlicNameLength = 256;

constexpr std::array<uint16_t, 5> kFlicMagics = {0x1234, 0x9119, 0xAF11, 0xAF12, 0xAF43};

// Flic_Open flags.
enum FlicFlag : uint32_t {
    FLIC_IN_MEMORY = 1,   // hold the whole file in memory
    FLIC_PLAY_ONCE = 2,   // stop at the last frame
    FLIC_CATCH_UP = 4,    // decode up to 10 frames a call
    FLIC_NO_SOUND = 8,    // no sound track (also set when the file has none)
};

enum FlicError : int32_t {
    FLIC_ERR_HANDLE = 3000,
    FLIC_ERR_NO_HANDLES = 3001,
    FLIC_ERR_MEMORY = 3002,
    FLIC_ERR_INVALID = 3003,
    FLIC_ERR_NOT_FOUND = 3004,
    FLIC_ERR_STREAM_NOT_FOUND = 3005,
    FLIC_ERR_OFF_PORTAL = 3006,
    FLIC_ERR_NO_FRAME = 3007,
    FLIC_ERR_STREAMER = 3008,
    FLIC_ERR_SOUND = 3010,
};

// The header fields the player uses, read from the 128 bytes.
struct FlicHeaderInfo {
    uint32_t fileSize = 0;
    uint16_t magic = 0;
    uint16_t frames = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t depth = 0;
    uint16_t fps = 0;
    bool packedFrames = false;   // "RNCF"
    bool soundTrack = false;     // "FSDD"
    uint32_t soundRate = 0;
    uint8_t channels = 0;
    uint8_t bits = 0;
    uint32_t chunkSize = 0;
    uint16_t preRead = 0;
};

FlicHeaderInfo Flic_ParseHeader(const std::array<uint8_t, kFlicHeaderSize>& bytes);

struct FlicRecord {
    uint32_t flags = 0;
    std::array<uint8_t, kFlicHeaderSize> header{};
    FlicHeaderInfo info;
    int32_t x = 0;
    int32_t y = 0;
    MemHandle image = -1;        // the file from offset 128 on (in memory)
    int32_t portal = -1;
    char name[kFlicNameLength] = {};
    FlicPalette palette{};
    FlicPalette16 palette16{};
    int32_t rate = 25 << 16;     // frames a second, 16.16
    int32_t frame = 0;           // 0 before the first frame, then 1..frames
    int32_t decoded = 0;
    int16_t outputMode = kFlicOutput16;
    int32_t loopPoint = 0;       // offset of the second frame
    int32_t offset = 0;          // file offset (streamed) or image offset (in memory)
    int32_t dataEnd = 0;         // where the frames end, in the same measure
    YRL_File* file = nullptr;
    int32_t soundSlot = -1;      // the track buffer's sample slot
    int32_t startPending = 0;
    int32_t soundStarted = 0;    // a sound chunk was met
    int32_t soundRate = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t chunkSize = 0;
    int32_t preRead = 0;
    int32_t trackPlaying = 0;
    int32_t timerState = 0;      // 0 not stepped, 2 by the tick counter, 1 by the sound track
};

struct FlicHandleEntry {
    int32_t inUse = 0;
    FlicRecord record;
};

struct FlicSoundRingRecord {
    int32_t owner = -1;          // flic handle
    int32_t slot = -1;           // sample slot of the track buffer
    std::array<int32_t, kFlicRingSlots> offsets{};   // chunk offsets into the buffer's data
    int32_t chunkSize = 0;
    int32_t length = 0;
    int32_t write = 0;
};

struct FlicStateRecord {
    MemHandle scratch = -1;      // shared by streamed flics
    int32_t scratchSize = 0;
    int32_t openCount = 0;
    int32_t streamedCount = 0;
    int32_t memoryCount = 0;
    int32_t timerEvent = -1;
    int32_t timerUses = 0;
    int32_t timerLocked = 0;
    int32_t trackVoice = -1;     // voice of the playing sound track; -1 none
    int32_t lastError = 0;
};

extern std::array<FlicHandleEntry, kFlicHandles> FlicHandles;
extern FlicSoundRingRecord FlicSoundRing;
extern FlicStateRecord FlicState;
// 70 Hz counter of the flic timer event; also paces mission frames.
extern std::atomic<uint32_t> FlicTicks;

void Flic_Init();
void Flic_CloseAll();
// The handle 0..29, or -1 with the last error set.
int32_t Flic_Open(const char* fileName, int32_t portal, int32_t x, int32_t y, uint32_t flags);
// The frame now shown (1..frames), or -1 for a bad handle.
int32_t Flic_NextFrame(int32_t handle);
// Whether a flic played through once has ended with the frame Flic_NextFrame just gave,
// `before` being the frame it gave last: -1, or a frame lower than that one, as when a
// late call catching up (FLIC_CATCH_UP) ran through the last frame back to the first.
constexpr bool Flic_RanThrough(int32_t shown, int32_t before)
{
    return shown < 0 || shown < before;
}
int32_t Flic_GotoFrame(int32_t handle, int32_t frame);
int32_t Flic_Close(int32_t handle);
int32_t Flic_SetRate(int32_t handle, int32_t rate);
int32_t Flic_GetRate(int32_t handle);
// A copy of the flic's header (one fixed copy, overwritten by the next call); null
// for a bad handle.
const uint8_t* Flic_GetHeader(int32_t handle);
// The same copy filled from a file; null when the file cannot be read or is no flic.
const uint8_t* Flic_GetFileHeader(const char* fileName);
int32_t Flic_GetLastError();
void Flic_StartTimer();
void Flic_StopTimer();
int32_t Flic_GetTimerRate();
void Flic_TimerTick();
// Bytes of the largest frame chunk of a streamed flic; -1 for a bad handle or one in memory.
int32_t Flic_LargestFrame(int32_t handle);

// The planned movie streamer: every entry point fails with 3008.
int32_t Streamer_Open(const char* fileName);
int32_t Streamer_NextFrame(int32_t handle);
int32_t Streamer_Close(int32_t handle);
int32_t Streamer_GetHeader(int32_t handle);
void Streamer_SetBufferSize(int32_t size);
const char* Streamer_GetErrorName(int32_t code);
