/*
 * Finds frames, chunks and points inside the bytes of a sprite image, and turns handles and sprite
 * list entries into such bytes. RecordSize first sets how far a lookup may read; Frame then
 * resolves an INDX image to one frame record, and Walk steps through a record's chunks for the tag
 * searches. CheckPlottable joins the frame and chunk lookups with Plot_CheckImage. Results point
 * into the caller's bytes and nothing is kept between calls.
 */
#include "engine/sprites/image.h"

#include "engine/maths/bytes.h"
#include "engine/memory/memory.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"

namespace sprite_image {

// The count stands at byte 12 and the u32 offsets start at 16, so a count of 3 needs a record of
// at least 28 bytes. The product is 64-bit, so a huge count cannot wrap round and pass.
bool HasIndex(const uint8_t* base, int64_t available, uint32_t& count)
{
    const int64_t size = RecordSize(base, available);
    if (size < 16 || Bytes_GetLe<uint32_t>(base + 4) != Sprite_Tag("INDX"))
        return false;
    count = Bytes_GetLe<uint32_t>(base + 12);
    return 16 + int64_t{count} * 4 <= size;
}

const uint8_t* Frame(const uint8_t* image, int64_t available, int32_t frame, int64_t& frameSize)
{
    frameSize = 0;
    const int64_t size = RecordSize(image, available);
    if (size < 4)
        return nullptr;
    if (size >= 8 && Bytes_GetLe<uint32_t>(image + 4) == Sprite_Tag("INDX")) {
        uint32_t n = 0;
        if (!HasIndex(image, available, n) || frame < 0 || static_cast<uint32_t>(frame) >= n)
            return nullptr;
        // Offsets count from the end of the offset table: with 3 frames and an offset of 100 the
        // record starts at 16 + 12 + 100 = 128.
        const int64_t at = 16 + int64_t{n} * 4 + int64_t{Bytes_GetLe<uint32_t>(image + 16 + 4 * static_cast<int64_t>(frame))};
        if (at + 4 > size)
            return nullptr;
        frameSize = RecordSize(image + at, size - at);
        return image + at;
    }
    // Without an index the image is itself the one frame record, and the frame number is ignored.
    frameSize = size;
    return image;
}

namespace {

// Calls f(offset, length) for each chunk of the record whose header fits; stops when
// f returns true or a chunk runs past the end.
template <class F>
void Walk(const uint8_t* base, int64_t end, F f)
{
    int64_t at = 4;
    while (at + 8 <= end) {
        const int64_t length = Bytes_GetLe<uint32_t>(base + at + 4);
        if (f(at, length))
            return;
        // The length is an unsigned word widened to 64 bits, so the position grows by at least 8
        // and the loop must end.
        at += 8 + length;
    }
}

}  // namespace

int32_t FindChunk(const uint8_t* base, int64_t available, uint32_t tag, int32_t occurrence)
{
    int64_t end = RecordSize(base, available);
    int64_t origin = 0;
    uint32_t n = 0;
    if (end >= 8 && Bytes_GetLe<uint32_t>(base + 4) == Sprite_Tag("INDX")) {
        int64_t frameSize = 0;
        const uint8_t* f0 = HasIndex(base, available, n) && n > 0 ? Frame(base, available, 0, frameSize) : nullptr;
        if (!f0)
            return -1;
        // The search moves into frame 0, but the result must still count from the caller's base,
        // so the frame's own offset is kept to be added back.
        origin = f0 - base;
        end = frameSize;
        base = f0;
    }
    int32_t found = -1;
    int32_t seen = 0;
    Walk(base, end, [&](int64_t at, int64_t) {
        // Occurrences count from 1, and 0 or less also gives the first match.
        if (Bytes_GetLe<uint32_t>(base + at) == tag && ++seen >= occurrence) {
            found = static_cast<int32_t>(origin + at);
            return true;
        }
        return false;
    });
    return found;
}

const uint8_t* ImageChunk(const uint8_t* frame, int64_t available, int64_t& chunkSize)
{
    chunkSize = 0;
    const int64_t end = RecordSize(frame, available);
    // One full walk per tag, so a RAW chunk wins even when it stands behind an ST2 chunk.
    for (uint32_t tag : {Sprite_Tag("RAW "), Sprite_Tag("ST2 ")}) {
        int64_t found = -1;
        Walk(frame, end, [&](int64_t at, int64_t) {
            if (Bytes_GetLe<uint32_t>(frame + at) != tag)
                return false;
            found = at;
            return true;
        });
        if (found >= 0) {
            chunkSize = end - found;
            return frame + found;
        }
    }
    return nullptr;
}

bool Point(const uint8_t* frame, int64_t available, uint32_t tag, int32_t& x, int32_t& y)
{
    const int64_t end = RecordSize(frame, available);
    bool ok = false;
    Walk(frame, end, [&](int64_t at, int64_t length) {
        if (Bytes_GetLe<uint32_t>(frame + at) != tag)
            return false;
        // The first chunk with the tag decides, even if too short; x and y then keep the caller's
        // values.
        if (length >= 8 && at + 16 <= end) {
            x = Bytes_GetLe<int32_t>(frame + at + 8);
            y = Bytes_GetLe<int32_t>(frame + at + 12);
            ok = true;
        }
        return true;
    });
    return ok;
}

int32_t CheckPlottable(const uint8_t* image, int64_t available)
{
    uint32_t n = 1;
    const int64_t size = RecordSize(image, available);
    if (size >= 8 && Bytes_GetLe<uint32_t>(image + 4) == Sprite_Tag("INDX") && !HasIndex(image, available, n))
        return -1;
    for (uint32_t i = 0; i < n; ++i) {
        int64_t frameSize = 0;
        const uint8_t* frame = Frame(image, available, static_cast<int32_t>(i), frameSize);
        if (!frame)
            return -1;
        int64_t chunkSize = 0;
        const uint8_t* chunk = ImageChunk(frame, frameSize, chunkSize);
        // A frame with no image chunk passes, since there is nothing in it to plot.
        if (chunk && Plot_CheckImage(chunk, chunkSize) != 0)
            return -1;
    }
    return 0;
}

uint8_t* UsedBlock(int32_t handle, int64_t& size)
{
    size = 0;
    if (handle < 0 || handle >= kMemHandles)
        return nullptr;
    const MemHandleEntry& m = MemHandles[static_cast<size_t>(handle)];
    if (m.state != MEM_USED)
        return nullptr;
    size = m.size;
    return m.address;
}

uint8_t* EntryImage(int32_t sprite, int64_t& size)
{
    size = 0;
    if (sprite < 0 || sprite >= kSpriteListSize)
        return nullptr;
    const SpriteListEntry& e = SpriteList[static_cast<size_t>(sprite)];
    return e.count < 0 ? nullptr : UsedBlock(e.block, size);
}

}  // namespace sprite_image
