/*
 * Opens flic animations, streamed from disk or held whole in memory, and steps them frame by frame
 * onto 16-bit portals. Flic_Open checks the header and fills an entry in a fixed handle table;
 * Flic_NextFrame then works out how many frames are due, from the tick counter or from the
 * position of the sound track. Each step walks the file's chunks, passing pictures to the shared
 * FlicDecode context and sound to a single ring that one flic owns at a time. Streamed flics share
 * one scratch buffer and timed flics one timer, both counted, so each open needs its close.
 */
#include "engine/flic/flic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/bytes.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/timer/timer.h"
#include "engine/yrl/rnc.h"

// A handle is an index into this table, and its record means something only while inUse is set.
std::array<FlicHandleEntry, kFlicHandles> FlicHandles;
// Describes the one sample that sound chunks are written to in turn; owner is the handle of its
// flic, or -1.
FlicSoundRingRecord FlicSoundRing;
FlicStateRecord FlicState;
// Atomic, because the timer callback adds to it while Flic_NextFrame reads it.
std::atomic<uint32_t> FlicTicks{0};

namespace {

constexpr const char* kModule = "..\\flic\\flic";
// Backs the pointers given out by both header functions, so a later successful call to either
// overwrites what an earlier one returned.
std::array<uint8_t, kFlicHeaderSize> headerCopy{};
int32_t streamerBufferSize = 0;

// Reports the error and gives -1, so that callers can return its result directly. A null name
// prints as nothing, and a long one is cut to fit.
int32_t Fail(int32_t code, const char* text, const char* name)
{
    char message[512];
    std::snprintf(message, sizeof message, "%s %s", text, name ? name : "");
    Error_Handler(message, 0, ERROR_PLACE(kModule));
    FlicState.lastError = code;
    return -1;
}

int32_t BadHandle(int32_t handle)
{
    char message[64];
    std::snprintf(message, sizeof message, "%s %d", "Flic Invalid Handle", handle);
    Error_Handler(message, 0, ERROR_PLACE(kModule));
    FlicState.lastError = FLIC_ERR_HANDLE;
    return -1;
}

// Gives null for a handle out of range or not open. The pointer goes into the table itself, so
// closing the flic resets what it points to.
FlicRecord* Record(int32_t handle)
{
    if (handle < 0 || handle >= kFlicHandles || !FlicHandles[static_cast<size_t>(handle)].inUse)
        return nullptr;
    return &FlicHandles[static_cast<size_t>(handle)].record;
}

// Compares the last four characters without regard to case, so both "intro.rpl" and "INTRO.RPL"
// match.
bool HasRpl(const char* name)
{
    const size_t n = std::strlen(name);
    if (n < 4)
        return false;
    const char* e = name + n - 4;
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return e[0] == '.' && up(e[1]) == 'R' && up(e[2]) == 'P' && up(e[3]) == 'L';
}

// Reads and checks the 128-byte header; 0, or -1 with the error set.
int32_t Flic_ReadHeader(const char* name, std::array<uint8_t, kFlicHeaderSize>& header)
{
    YRL_File* f = File_Open(name, "rb");
    if (!f)
        return Fail(FLIC_ERR_NOT_FOUND, "Flic File Not Found", name);
    const int32_t got = File_Read(header.data(), 1, kFlicHeaderSize, f);
    const int32_t length = File_Length(f);
    // Closed before the checks, so that no failure below leaves the file open.
    File_Close(f);
    // Parsed even after a short read; the test of got below then rejects it.
    const FlicHeaderInfo info = Flic_ParseHeader(header);
    const bool magicOk = std::find(kFlicMagics.begin(), kFlicMagics.end(), info.magic) != kFlicMagics.end();
    // A flic without frames has nothing to show and no ring to turn.
    if (got != kFlicHeaderSize || length < kFlicHeaderSize || info.fileSize != static_cast<uint32_t>(length) ||
        !magicOk || info.frames == 0)
        return Fail(FLIC_ERR_INVALID, "Flic File Invalid", name);
    return 0;
}

void ReleaseScratchIfUnused()
{
    // Callers lower streamedCount first; otherwise the last streamed flic would leave the buffer
    // behind.
    if (FlicState.streamedCount == 0 && FlicState.scratch >= 0) {
        Mem_Free(FlicState.scratch);
        FlicState.scratch = -1;
        FlicState.scratchSize = 0;
    }
}

// Makes the shared scratch buffer hold at least size bytes; false when it cannot.
bool GrowScratch(int32_t size)
{
    if (FlicState.scratch >= 0 && FlicState.scratchSize >= size)
        return true;
    // The old block goes first, so both need not fit at once. Its contents are lost, which is fine
    // only because each frame reads its body afresh.
    if (FlicState.scratch >= 0)
        Mem_Free(FlicState.scratch);
    FlicState.scratch = Mem_Alloc(size);
    FlicState.scratchSize = FlicState.scratch >= 0 ? size : 0;
    return FlicState.scratch >= 0;
}

// ---------------------------------------------------------------- sound track

void Flic_SoundChunk(int32_t handle, FlicRecord& f, std::span<const uint8_t> chunk)
{
    // A flic that lost the ring to a newer one still meets its sound chunks, but must not write
    // into the other's sample.
    if (f.soundSlot < 0 || FlicSoundRing.owner != handle || FlicSoundRing.length <= 0)
        return;
    // A sound chunk shorter than the track's chunk size is skipped.
    if (chunk.size() - 6 < static_cast<size_t>(FlicSoundRing.chunkSize))
        return;
    uint8_t* data = Sound_GetSampleData(f.soundSlot);
    if (!data)
        return;
    // The first 6 bytes of a chunk are its size and type; the sound data comes after them.
    std::memcpy(data + FlicSoundRing.offsets[static_cast<size_t>(FlicSoundRing.write)], chunk.data() + 6,
                static_cast<size_t>(FlicSoundRing.chunkSize));
    // Steps to the next slot and wraps: with a length of 4 the slots run 0, 1, 2, 3, 0.
    FlicSoundRing.write = FlicSoundRing.write + 1 >= FlicSoundRing.length ? 0 : FlicSoundRing.write + 1;
    // The first chunk only asks for the start; the next Flic_NextFrame call starts the voice.
    if (!f.soundStarted) {
        f.soundStarted = 1;
        f.startPending = 1;
    }
}

// Stops the playing track of the ring's owner (when it has one) and forgets the voice.
void StopTrack()
{
    if (FlicState.trackVoice >= 0)
        Sound_StopVoice(FlicState.trackVoice);
    FlicState.trackVoice = -1;
}

// ---------------------------------------------------------------- frames

void Flic_DecodeChunk(int32_t handle, FlicRecord& f, std::span<const uint8_t> chunk, bool skipPacked)
{
    // Needs a chunk of at least 6 bytes, which Flic_DecodeFrame checks before it calls.
    const uint16_t type = Bytes_GetLe<uint16_t>(chunk.data() + 4);
    if (type == FLIC_RNC_FRAME) {
        if (skipPacked || !FlicDecode.dest || chunk.size() < 6 + kRncHeaderSize)
            return;
        // A packed frame is a whole picture as wide as the portal, unpacked onto its top
        // rows; one larger than the portal is skipped.
        const int32_t room = static_cast<int32_t>(
            std::min<int64_t>(FlicDecode.destBytes, int64_t{FlicDecode.stride} * FlicDecode.destHeight));
        // The unpacked length stands 4 bytes into the packed data, behind the 6-byte chunk head.
        // Checking it first keeps the picture within the portal's rows.
        if (Rnc_ReadLong(chunk.data() + 10) > static_cast<uint32_t>(std::max(room, 0)))
            return;
        Rnc_Unpack(chunk.data() + 6, static_cast<int32_t>(chunk.size() - 6), FlicDecode.dest, room);
        return;
    }
    if (type == FLIC_SOUND) {
        Flic_SoundChunk(handle, f, chunk);
        return;
    }
    // The view is set only for this call and cleared after it, as the bytes lie in a block that
    // can move or be freed later.
    FlicDecode.chunk = chunk;
    Flic_DecodeChunkData(FlicDecode, type);
    FlicDecode.chunk = {};
}

void Flic_DecodeFrame(int32_t handle, FlicRecord& f, const uint8_t* head, std::span<const uint8_t> body,
                      bool skipPacked)
{
    const int32_t count = head[6];
    size_t pos = 0;
    for (int32_t i = 0; i < count; ++i) {
        // pos never passes the end, because each step was checked against what is left, so this
        // subtraction cannot wrap.
        if (body.size() - pos < 6)
            break;
        // The size counts the subchunk's own 6-byte head, so a smaller value is broken, and 0
        // would never move on.
        const uint32_t size = Bytes_GetLe<uint32_t>(body.data() + pos);
        // A subchunk that claims more than its frame holds ends the frame.
        if (size < 6 || size > body.size() - pos)
            break;
        Flic_DecodeChunk(handle, f, body.subspan(pos, size), skipPacked);
        pos += size;
    }
}

void SetupContext(FlicRecord& f);

// Walks chunks from the current offset to the next frame chunk and decodes it; the
// offset then lies behind it. A chunk that passes the end stops the walk there.
void Flic_PlayFrame(int32_t handle, FlicRecord& f, bool skipPacked)
{
    const bool inMemory = (f.flags & FLIC_IN_MEMORY) != 0;
    // Fetched anew for each frame, since the image's block may have moved since the last call.
    const uint8_t* image = inMemory ? Mem_GetAddress(f.image) : nullptr;
    if (inMemory && !image) {
        f.offset = f.dataEnd;
        return;
    }
    for (;;) {
        // Six bytes are the least that can hold a chunk's size and type. With fewer left, the
        // offset goes to the end and nothing is drawn.
        const int64_t left = int64_t{f.dataEnd} - f.offset;
        if (left < 6) {
            f.offset = f.dataEnd;
            return;
        }
        uint8_t head[kFlicFrameHeadSize] = {};
        // The last chunk may be shorter than a full frame head, so only the bytes that exist are
        // read and the rest of head stays 0.
        const int32_t headBytes = static_cast<int32_t>(std::min<int64_t>(left, kFlicFrameHeadSize));
        if (inMemory) {
            std::memcpy(head, image + f.offset, static_cast<size_t>(headBytes));
        } else if (File_Seek(f.file, f.offset, 0) != 0 || File_Read(head, 1, headBytes, f.file) != headBytes) {
            f.offset = f.dataEnd;
            return;
        }
        const uint32_t size = Bytes_GetLe<uint32_t>(head);
        const uint16_t type = Bytes_GetLe<uint16_t>(head + 4);
        // A size under 6 could hold the walk in place for ever, and one over left would run past
        // the data. Past this test the size also fits an int32_t.
        if (size < 6 || size > left) {
            f.offset = f.dataEnd;
            return;
        }
        if (type != FLIC_FRAME) {
            f.offset += static_cast<int32_t>(size);
            continue;
        }
        // A frame chunk too short for its own head counts as a frame that changes nothing.
        if (size < kFlicFrameHeadSize) {
            f.offset += static_cast<int32_t>(size);
            return;
        }
        const int32_t bodySize = static_cast<int32_t>(size) - kFlicFrameHeadSize;
        // The context is set up right before decoding, so that it holds the destination's present
        // address.
        if (inMemory) {
            SetupContext(f);
            Flic_DecodeFrame(handle, f, head,
                             {image + f.offset + kFlicFrameHeadSize, static_cast<size_t>(bodySize)}, skipPacked);
        } else {
            if (!GrowScratch(std::max(bodySize, kFlicFrameHeadSize))) {
                Fail(FLIC_ERR_MEMORY, "Flic Not Enough Memory", f.name);
                // The frame is passed over even though it was not drawn, which keeps the offset in
                // step with the frame number that Flic_Step raises.
                f.offset += static_cast<int32_t>(size);
                return;
            }
            // Growing the buffer may have moved the destination's block.
            SetupContext(f);
            uint8_t* scratch = Mem_GetAddress(FlicState.scratch);
            // The head read left the file right at the body. After a short read, only the bytes
            // that arrived are decoded.
            const int32_t got = scratch ? File_Read(scratch, 1, bodySize, f.file) : 0;
            if (got > 0)
                Flic_DecodeFrame(handle, f, head, {scratch, static_cast<size_t>(got)}, skipPacked);
        }
        f.offset += static_cast<int32_t>(size);
        return;
    }
}

// Decodes one frame and moves the counters. frame is the position in the ring, while decoded
// counts all steps and never goes back.
void Flic_Step(int32_t handle, FlicRecord& f, bool skipPacked)
{
    const int32_t before = f.frame;
    Flic_PlayFrame(handle, f, skipPacked);
    // The offset behind the first frame is where later rounds go on.
    if (before == 0)
        f.loopPoint = f.offset;
    ++f.frame;
    ++f.decoded;
    // The chunk after the last frame leads back to the first picture. With 10 frames, the step
    // taken at frame 10 decodes that chunk, then sets frame to 1 and returns to the second frame.
    if (!(f.flags & FLIC_PLAY_ONCE) && before == f.info.frames) {
        f.offset = f.loopPoint;
        f.frame = 1;
    }
}

// Points the decoders at this flic and its destination. A destination the flic no
// longer fits (the portal was destroyed or changed) is not drawn on.
void SetupContext(FlicRecord& f)
{
    FlicDecodeContext& c = FlicDecode;
    c.depth = static_cast<int16_t>(f.info.depth);
    c.magic = f.info.magic;
    c.x = static_cast<int16_t>(f.x);
    c.y = static_cast<int16_t>(f.y);
    c.width = f.info.width;
    c.height = f.info.height;
    c.outputMode = f.outputMode;
    c.palette = &f.palette;
    c.palette16 = &f.palette16;
    c.chunk = {};
    // Cleared before the portal is looked at, so that each early return below leaves no
    // destination from another flic.
    c.dest = nullptr;
    c.destBytes = 0;
    c.stride = 0;
    c.destHeight = 0;
    if (f.portal == kFlicScreen)
        return;
    const Portal* p = Portal_Active(f.portal);
    // Looked up again each time, since the portal may have gone or changed its pixel size after
    // Flic_Open accepted it.
    if (!p || p->bytesPerPixel != 2)
        return;
    c.dest = Portal_PixelBase(*p);
    c.destBytes = Portal_PixelBytes(*p);
    c.stride = p->stride;
    c.destHeight = p->height;
}

// Ends a flic played once. The voice is stopped only if the ring is still this flic's; otherwise
// it belongs to another.
int32_t Finish(FlicRecord& f, int32_t handle)
{
    if (f.trackPlaying && FlicSoundRing.owner == handle)
        StopTrack();
    return f.info.frames;
}

// Gives back what Flic_Open took and resets the entry last, as the steps before it still read the
// record. The handle must be open.
void CloseRecord(int32_t handle)
{
    FlicRecord& f = FlicHandles[static_cast<size_t>(handle)].record;
    if (f.flags & FLIC_IN_MEMORY) {
        if (f.image >= 0)
            Mem_Free(f.image);
        --FlicState.memoryCount;
    } else {
        if (f.file)
            File_Close(f.file);
        // Lowered before the call below, which frees the scratch buffer only at a count of 0.
        --FlicState.streamedCount;
        ReleaseScratchIfUnused();
    }
    if (f.soundSlot >= 0) {
        if (f.trackPlaying)
            Sound_StopAll();
        Sound_FreeSample(f.soundSlot);
    }
    // With the owner cleared, a later Flic_Open does not try to stop a track for this entry.
    if (FlicSoundRing.owner == handle) {
        FlicSoundRing.owner = -1;
        FlicState.trackVoice = -1;
    }
    // State 2 means that this flic holds one use of the shared timer. A flic timed by its track
    // has state 1 and holds none.
    if (f.timerState == 2)
        Flic_StopTimer();
    --FlicState.openCount;
    FlicHandles[static_cast<size_t>(handle)] = FlicHandleEntry{};
}

}  // namespace

// Only picks the little-endian fields out of the bytes; Flic_ReadHeader does the checking.
FlicHeaderInfo Flic_ParseHeader(const std::array<uint8_t, kFlicHeaderSize>& bytes)
{
    const uint8_t* h = bytes.data();
    FlicHeaderInfo i;
    i.fileSize = Bytes_GetLe<uint32_t>(h + 0);
    i.magic = Bytes_GetLe<uint16_t>(h + 4);
    i.frames = Bytes_GetLe<uint16_t>(h + 6);
    i.width = Bytes_GetLe<uint16_t>(h + 8);
    i.height = Bytes_GetLe<uint16_t>(h + 10);
    i.depth = Bytes_GetLe<uint16_t>(h + 12);
    i.fps = Bytes_GetLe<uint16_t>(h + 16);
    // Two four-letter marks in the header tell of packed frames and of a sound track; without them
    // the matching features stay off.
    i.packedFrames = std::memcmp(h + 108, "RNCF", 4) == 0;
    i.soundTrack = std::memcmp(h + 112, "FSDD", 4) == 0;
    i.soundRate = Bytes_GetLe<uint32_t>(h + 116);
    i.channels = h[120];
    i.bits = h[121];
    i.chunkSize = Bytes_GetLe<uint32_t>(h + 122);
    i.preRead = Bytes_GetLe<uint16_t>(h + 126);
    return i;
}

// Closes no files and frees no blocks, so flics still open have to go through Flic_CloseAll
// beforehand.
void Flic_Init()
{
    for (auto& e : FlicHandles)
        e = FlicHandleEntry{};
    FlicSoundRing = FlicSoundRingRecord{};
    // The workspace was emptied: the scratch buffer went with it.
    FlicState.scratch = -1;
    FlicState.scratchSize = 0;
    FlicState.openCount = 0;
    FlicState.streamedCount = 0;
    FlicState.memoryCount = 0;
    FlicState.trackVoice = -1;
}

void Flic_CloseAll()
{
    for (int32_t h = 0; h < kFlicHandles; ++h)
        if (FlicHandles[static_cast<size_t>(h)].inUse)
            Flic_Close(h);
}

// Builds the record in a local copy and puts it in the table only at the end, so a failure on the
// way leaves the table and the counters as they were. Returns the handle, or -1 with lastError
// set.
int32_t Flic_Open(const char* fileName, int32_t portal, int32_t x, int32_t y, uint32_t flags)
{
    if (!fileName)
        return Fail(FLIC_ERR_NOT_FOUND, "Flic File Not Found", "");
    if (HasRpl(fileName))
        return Streamer_Open(fileName);
    std::array<uint8_t, kFlicHeaderSize> header{};
    if (Flic_ReadHeader(fileName, header) != 0)
        return -1;
    const FlicHeaderInfo info = Flic_ParseHeader(header);

    if (portal != kFlicScreen) {
        const Portal* p = Portal_Active(portal);
        if (!p || p->bytesPerPixel != 2)
            return Fail(FLIC_ERR_OFF_PORTAL, "Flic Off Portal", fileName);
        // Packed pictures are unpacked straight over the portal's rows, so a different width would
        // shift each row against the next.
        if (info.packedFrames && p->width != info.width)
            return Fail(FLIC_ERR_OFF_PORTAL, "Flic In RNC Format Portal Needs To Be Same Width", fileName);
        // The sums are 64-bit so that a huge x or y cannot wrap. A flic 200 wide on a portal 320
        // wide may have x from 0 to 120.
        if (x < 0 || y < 0 || p->width < int64_t{x} + info.width || p->height < int64_t{y} + info.height)
            return Fail(FLIC_ERR_OFF_PORTAL, "Flic Off Portal", fileName);
    }

    int32_t handle = -1;
    // Takes the lowest free entry, so the number of a closed flic is soon given out again.
    for (int32_t h = 0; h < kFlicHandles; ++h) {
        if (!FlicHandles[static_cast<size_t>(h)].inUse) {
            handle = h;
            break;
        }
    }
    if (handle < 0)
        return Fail(FLIC_ERR_NO_HANDLES, "No More Handles", fileName);

    FlicRecord f;
    f.flags = flags;
    f.header = header;
    f.info = info;
    std::snprintf(f.name, sizeof f.name, "%s", fileName);
    f.x = x;
    f.y = y;
    f.portal = portal;

    if (info.soundTrack && !(flags & FLIC_NO_SOUND)) {
        // Frames a second in 16.16 fixed point: 15 becomes 15 << 16 = 983040.
        f.rate = static_cast<int32_t>(info.fps) << 16;
        f.soundRate = static_cast<int32_t>(std::min<uint32_t>(info.soundRate, INT32_MAX));
        f.channels = info.channels;
        f.bits = info.bits;
        f.chunkSize = static_cast<int32_t>(std::min<uint32_t>(info.chunkSize, INT32_MAX));
        f.preRead = info.preRead;
        if (f.soundRate == 0)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Rate Is Set To 0 ", fileName);
        if (f.channels == 0)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Channels Are Set To 0 ", fileName);
        if (f.bits == 0)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Bits Per Sample Is Set To 0 ", fileName);
        // Flic_NextFrame divides by the chunk size, so 0 must not get past here.
        if (f.chunkSize == 0)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Chunk Size Is Set To 0 ", fileName);
        if (f.preRead == 0)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Pre Read Num Is Set To 0 ", fileName);
        // The ring has room for 66 chunks.
        if (f.preRead > kFlicRingSlots)
            return Fail(FLIC_ERR_SOUND, "Flic Sound Pre Read Num Is Too Large ", fileName);
    } else {
        // Marks the flic as silent, which also lets Flic_SetRate change its rate.
        f.flags |= FLIC_NO_SOUND;
    }

    if (f.flags & FLIC_IN_MEMORY) {
        // The header check matched fileSize to the file's real length, an int32_t, so the cast
        // keeps its value.
        f.image = Mem_Alloc(static_cast<int32_t>(info.fileSize));
        if (f.image < 0)
            return Fail(FLIC_ERR_MEMORY, "Not Enough Memory", fileName);
        YRL_File* file = File_Open(fileName, "rb");
        if (!file) {
            Mem_Free(f.image);
            return Fail(FLIC_ERR_NOT_FOUND, "File Not Found", fileName);
        }
        File_Seek(file, kFlicHeaderSize, 0);
        const int32_t rest = static_cast<int32_t>(info.fileSize) - kFlicHeaderSize;
        const int32_t got = rest > 0 ? File_Read(Mem_GetAddress(f.image), 1, rest, file) : 0;
        File_Close(file);
        // The image starts behind the header, so offset 0 in memory is byte 128 of the file. A
        // streamed flic counts from the file's start instead.
        f.offset = 0;
        // Uses the bytes really read, so that after a short read the walk ends at the data and not
        // in unfilled memory.
        f.dataEnd = std::max(got, 0);
    } else {
        f.file = File_Open(fileName, "rb");
        if (!f.file)
            return Fail(FLIC_ERR_STREAM_NOT_FOUND, "File Not Found", fileName);
        File_Seek(f.file, kFlicHeaderSize, 0);
        f.offset = kFlicHeaderSize;
        f.dataEnd = static_cast<int32_t>(info.fileSize);
        // Starts the scratch buffer small; Flic_PlayFrame grows it when a larger body comes.
        if (!GrowScratch(kFlicFrameHeadSize)) {
            File_Close(f.file);
            // This flic is not yet counted, so the buffer is released only if no other streamed
            // flic is open.
            ReleaseScratchIfUnused();
            return Fail(FLIC_ERR_MEMORY, "Flic Not Enough Memory", fileName);
        }
    }

    if (!(f.flags & FLIC_NO_SOUND) && Sound_DigitalActive()) {
        const int64_t bytes = int64_t{f.chunkSize} * f.preRead;
        // A sample that cannot be made is no error: the flic then plays without sound, timed by
        // the tick counter.
        const int32_t slot = bytes <= INT32_MAX ? Sound_CreateSample(static_cast<int32_t>(bytes), f.channels) : -1;
        if (slot >= 0) {
            // The new track takes the ring; a track playing for another flic stops,
            // and that flic goes on by the tick counter.
            if (FlicSoundRing.owner >= 0) {
                StopTrack();
                // The older flic keeps its sample until it is closed, though nothing more is
                // written to it.
                FlicHandles[static_cast<size_t>(FlicSoundRing.owner)].record.trackPlaying = 0;
            }
            FlicState.trackVoice = -1;
            f.soundSlot = slot;
            FlicSoundRing = FlicSoundRingRecord{};
            FlicSoundRing.owner = handle;
            FlicSoundRing.slot = slot;
            FlicSoundRing.chunkSize = f.chunkSize;
            FlicSoundRing.length = f.preRead;
            // Slot starts within the sample: a chunk size of 1000 gives 0, 1000, 2000 and so on.
            for (int32_t i = 0; i < f.preRead; ++i)
                FlicSoundRing.offsets[static_cast<size_t>(i)] = i * f.chunkSize;
            f.trackPlaying = 1;
        }
    }

    FlicHandles[static_cast<size_t>(handle)].record = f;
    FlicHandles[static_cast<size_t>(handle)].inUse = 1;
    ++FlicState.openCount;
    if (f.flags & FLIC_IN_MEMORY)
        ++FlicState.memoryCount;
    else
        ++FlicState.streamedCount;
    return handle;
}

// Steps the flic by the frames now due and returns its frame number, or -1 for a bad handle. It
// may be called more often than frames fall due; then nothing is decoded.
int32_t Flic_NextFrame(int32_t handle)
{
    FlicRecord* fp = Record(handle);
    if (!fp)
        return BadHandle(handle);
    FlicRecord& f = *fp;
    const int32_t count = f.info.frames;

    // Set when the first sound chunk was stored. The voice loops over the ring while later frames
    // overwrite its slots.
    if (f.startPending) {
        if (FlicSoundRing.owner == handle)
            FlicState.trackVoice = Sound_PlaySample(f.soundSlot, -1, -1, f.soundRate, SOUND_LOOP);
        f.startPending = 0;
    }
    // A finished flic returns its frame count on each further call and draws nothing more.
    if ((f.flags & FLIC_PLAY_ONCE) && f.frame >= count && f.decoded > 0)
        return Finish(f, handle);

    SetupContext(f);

    int32_t n = 0;
    if (!f.trackPlaying) {
        // Takes one use of the shared timer on the first call timed by ticks and keeps it until
        // the flic is closed.
        if (f.timerState != 2) {
            Flic_StartTimer();
            f.timerState = 2;
        }
        // A rate under 1.0, or no timer event, means one frame for each call.
        if (f.rate < 0x10000 || FlicState.timerEvent == -1) {
            n = 1;
        } else {
            const int64_t fps = f.rate >> 16;
            // 0x460000 is 70 in 16.16, so at 10 frames a second a frame lasts 7 ticks. After 35
            // ticks, 35 / 7 + 1 = 6 is the frame due, taken round the ring by the remainder.
            const int64_t target = ((int64_t{FlicTicks.load()} << 16) / (0x460000 / fps) + 1) % count;
            n = static_cast<int32_t>(target) - f.frame;
        }
    } else {
        f.timerState = 1;
        int32_t p = Sound_GetVoicePosition(FlicState.trackVoice);
        // With no position to go by, 1 byte stands for the very start, which makes the first frame
        // the one due.
        if (p == -1)
            p = 1;
        // Bytes processed over the bytes each frame's sound chunk carries.
        const int32_t played = p / f.chunkSize;
        if ((f.flags & FLIC_PLAY_ONCE) && played > count)
            return Finish(f, handle);
        // With 10 frames, 12 chunks played and frame 2 showing, 12 % 10 + 1 - 2 = 1 frame is due.
        n = played % count + 1 - f.frame;
    }
    // The frame due lies past the ring's turn. With 10 frames, a target of 0 stands for frame 10:
    // at frame 9, 0 - 9 + 10 = 1.
    if (n < 0)
        n += count;
    // The first call draws a frame even when none is due, so the flic shows at once.
    if (n == 0 && f.decoded == 0)
        n = 1;
    if (n > 0) {
        // Without FLIC_CATCH_UP a late flic moves one frame a call; with it, several, up to a
        // limit that bounds the time one call takes.
        int32_t todo = (f.flags & FLIC_CATCH_UP) ? std::min(n, kFlicCatchUpFrames) : 1;
        // A flic played once stops at its last frame, which is then drawn.
        if (f.flags & FLIC_PLAY_ONCE)
            todo = std::min(todo, count - f.frame);
        for (int32_t i = 0; i < todo; ++i) {
            // Packed whole pictures that the same call draws over are not unpacked.
            Flic_Step(handle, f, i < todo - 1);
        }
    }
    return f.frame;
}

// Reaches a frame by playing up to it, since frames may build on those before them; the frames
// passed are decoded too. Frames count from 1.
int32_t Flic_GotoFrame(int32_t handle, int32_t frame)
{
    FlicRecord* f = Record(handle);
    if (!f)
        return BadHandle(handle);
    if (frame <= 0 || frame > f->info.frames)
        return Fail(FLIC_ERR_NO_FRAME, "Flic Frame Does Not Exist", f->name);
    const int32_t saved = f->rate;
    // A rate of 0 makes Flic_NextFrame step exactly one frame a call when it goes by ticks; the
    // old rate is put back below.
    f->rate = 0;
    // One frame a call: a whole turn of the ring reaches any frame, unless the flic
    // cannot step (finished, or timed by its sound track).
    int32_t result = -1;
    // From frame 7 of 10 to frame 3, the calls return 8, 9, 10, 1, 2, 3. The limit ends the loop
    // for a flic that cannot get there.
    for (int32_t i = 0; i <= f->info.frames + 1; ++i) {
        if (Flic_NextFrame(handle) == frame) {
            result = 0;
            break;
        }
    }
    f->rate = saved;
    return result;
}

int32_t Flic_Close(int32_t handle)
{
    if (!Record(handle))
        return BadHandle(handle);
    CloseRecord(handle);
    return 0;
}

int32_t Flic_SetRate(int32_t handle, int32_t rate)
{
    FlicRecord* f = Record(handle);
    if (!f)
        return BadHandle(handle);
    // The rate is 16.16, and a negative one becomes 0, which means a frame each call. A flic with
    // sound keeps its header's rate, yet the call still returns 0.
    if (f->flags & FLIC_NO_SOUND)
        f->rate = rate < 0 ? 0 : rate;
    return 0;
}

int32_t Flic_GetRate(int32_t handle)
{
    FlicRecord* f = Record(handle);
    if (!f)
        return BadHandle(handle);
    return f->rate;
}

const uint8_t* Flic_GetHeader(int32_t handle)
{
    FlicRecord* f = Record(handle);
    if (!f) {
        BadHandle(handle);
        return nullptr;
    }
    // Copied out, so the caller's pointer does not lead into the record, which is reset on close.
    headerCopy = f->header;
    return headerCopy.data();
}

const uint8_t* Flic_GetFileHeader(const char* fileName)
{
    std::array<uint8_t, kFlicHeaderSize> header{};
    if (!fileName || Flic_ReadHeader(fileName, header) != 0)
        return nullptr;
    // Reached only after a good read, so a failed call leaves the previous copy as it was.
    headerCopy = header;
    return headerCopy.data();
}

int32_t Flic_GetLastError() { return FlicState.lastError; }

// Runs as the timer's callback, so it touches nothing but the atomic counter.
void Flic_TimerTick() { FlicTicks.fetch_add(1, std::memory_order_relaxed); }

void Flic_StartTimer()
{
    // Only the first user resets the ticks and adds the event; a later flic joins the running
    // count.
    if (FlicState.timerUses == 0) {
        FlicState.timerLocked = Mem_LockPages(&FlicTicks, sizeof FlicTicks) == 0 ? 1 : 0;
        FlicTicks.store(0);
        FlicState.timerEvent = Timer_AddEvent(kFlicTickRate, Flic_TimerTick);
        // Without an event the lock has no use and is undone. The use is still counted below, so
        // that starts and stops pair up.
        if (FlicState.timerEvent == -1 && FlicState.timerLocked) {
            Mem_UnlockPages(&FlicTicks, sizeof FlicTicks);
            FlicState.timerLocked = 0;
        }
    }
    ++FlicState.timerUses;
}

void Flic_StopTimer()
{
    // An extra stop is ignored, so the count cannot go below 0.
    if (FlicState.timerUses <= 0)
        return;
    if (--FlicState.timerUses == 0) {
        if (FlicState.timerEvent != -1)
            Timer_RemoveEvent(FlicState.timerEvent);
        // Flic_NextFrame reads -1 as having no timer.
        FlicState.timerEvent = -1;
        if (FlicState.timerLocked)
            Mem_UnlockPages(&FlicTicks, sizeof FlicTicks);
        FlicState.timerLocked = 0;
    }
}

int32_t Flic_GetTimerRate() { return Timer_GetEventRate(FlicState.timerEvent); }

// Walks the chunk heads from the file's start without reading bodies and returns the largest frame
// chunk, its head included. It answers only for streamed flics.
int32_t Flic_LargestFrame(int32_t handle)
{
    FlicRecord* f = Record(handle);
    if (!f)
        return BadHandle(handle);
    if (f->flags & FLIC_IN_MEMORY)
        return -1;
    // The file is shared with playing, so its position is saved here and put back after the walk.
    const int32_t saved = File_Tell(f->file);
    int32_t largest = 0;
    for (int64_t off = kFlicHeaderSize; off + 6 <= f->dataEnd;) {
        uint8_t head[6];
        if (File_Seek(f->file, static_cast<int32_t>(off), 0) != 0 || File_Read(head, 1, 6, f->file) != 6)
            break;
        const uint32_t size = Bytes_GetLe<uint32_t>(head);
        if (size < 6 || size > f->dataEnd - off)
            break;
        if (Bytes_GetLe<uint16_t>(head + 4) == FLIC_FRAME)
            largest = std::max(largest, static_cast<int32_t>(size));
        off += size;
    }
    File_Seek(f->file, saved, 0);
    return largest;
}

// ---------------------------------------------------------------- streamer

int32_t Streamer_Open(const char*)
{
    // Sets the error without a message through Error_Handler; the argument is not looked at, so
    // null will do.
    FlicState.lastError = FLIC_ERR_STREAMER;
    return -1;
}
int32_t Streamer_NextFrame(int32_t) { return Streamer_Open(nullptr); }
int32_t Streamer_Close(int32_t) { return Streamer_Open(nullptr); }
int32_t Streamer_GetHeader(int32_t) { return Streamer_Open(nullptr); }
void Streamer_SetBufferSize(int32_t size) { streamerBufferSize = size; }

const char* Streamer_GetErrorName(int32_t code)
{
    // The code is the index, so the order of the names must not change: 13 gives
    // "STREAMER_VESA_ERROR".
    static constexpr std::array<const char*, 40> kNames = {
        "STREAMER_OK", "STREAMER_NO_SOUND_DRIVER", "STREAMER_NO_SOUND_IN_RPL", "STREAMER_BAD_ALLOC_SOUND_HANDLE",
        "STREAMER_BAD_ALLOC_DBUFFERS", "STREAMER_BAD_ALLOC_SAMPLE_HANDLE", "STREAMER_BAD_ALLOC_TIMER",
        "STREAMER_BAD_ALLOC_TIMER_HANDLE", "STREAMER_BAD_ALLOC_VIDEO_BUFFER", "STREAMER_BAD_ALLOC_GLCW_LUT",
        "STREAMER_BAD_ALLOC_LSCW_LUT", "STREAMER_BAD_ALLOC_GSCW_LUT", "STREAMER_BAD_ALLOC_VIDEO_HANDLE",
        "STREAMER_VESA_ERROR", "STREAMER_BAD_ALLOC_SB_OFFSETS", "STREAMER_BAD_ALLOC_MOVIE_HANDLE",
        "STREAMER_BAD_ALLOC_MOVIE_INDEX", "STREAMER_FILE_OPEN_ERROR", "STREAMER_BAD_PLAYBACK_STATE",
        "STREAMER_FILE_OPEN_ERROR_HIGH", "STREAMER_BAD_MOVIE_HEADER", "STREAMER_CHUNK_OUT_FILE_ERROR",
        "STREAMER_BAD_ALLOC_OPTIONS", "STREAMER_BAD_ALIGN_SEEK", "STREAMER_PRELOAD_KEY_PRESS",
        "STREAMER_FILE_READ_ERROR", "STREAMER_BAD_ALLOC_SCREEN_BUFFER", "STREAMER_BAD_SOUND_CALLBACK",
        "STREAMER_BADTHREADCREATE", "STREAMER_BADDATARATE", "STREAMER_BADMOVIEHANDLE", "STREAMER_NOEFFECTS",
        "STREAMER_FINISHEDVIDEO", "STREAMER_FINISHEDAUDIO", "STREAMER_BAD_ALLOC_SOUND_BUFFER",
        "STREAMER_NOTINGRAPHICSMODE", "STREAMER_BAD_MOVIEHANDLE", "STREAMER_BAD_VIDEOHANDLE",
        "STREAMER_BAD_SOUNDHANDLE", "STREAMER_BADSOUNDBUFFERNO"};
    // Codes outside 0 to 39 give an empty string, never null, so the result can be printed as it
    // is.
    if (code < 0 || code >= static_cast<int32_t>(kNames.size()))
        return "";
    return kNames[static_cast<size_t>(code)];
}
