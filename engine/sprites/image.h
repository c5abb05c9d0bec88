#pragma once
// Bounded walks over sprite images: every read stays inside the bytes the caller says
// may be read (the block, or a record's own length word), so a malformed file yields
// "absent" instead of a read outside its block.

#include <cstdint>
#include <cstring>

#include "engine/maths/bytes.h"

namespace sprite_image {

// Bytes of a frame record or image (length word included) that may be read: its
// length word + 4, cut to what is available; 0 when not even the word fits.
inline int64_t RecordSize(const uint8_t* base, int64_t available)
{
    if (!base || available < 4)
        return 0;
    const int64_t size = int64_t{Bytes_GetLe<uint32_t>(base)} + 4;
    return size < available ? size : available;
}

// True when the record starts with an INDX chunk whose count and offset table fit.
bool HasIndex(const uint8_t* base, int64_t available, uint32_t& count);

// Frame `frame` of an image; null when it does not exist or does not fit. `frameSize`
// receives the readable bytes of the frame record.
const uint8_t* Frame(const uint8_t* image, int64_t available, int32_t frame, int64_t& frameSize);

// Offset from `base` of the occurrence'th chunk with the tag (INDX images: in frame
// 0); -1 when absent. Only chunks whose header fits are seen; the scan stops at a
// chunk that runs past the record.
int32_t FindChunk(const uint8_t* base, int64_t available, uint32_t tag, int32_t occurrence);

// The frame's "RAW " chunk, else its "ST2 " chunk; null when neither. `chunkSize`
// receives the bytes from the chunk to the end of the record.
const uint8_t* ImageChunk(const uint8_t* frame, int64_t available, int64_t& chunkSize);

// The two integers of a point chunk; false when absent or shorter than 8 bytes.
bool Point(const uint8_t* frame, int64_t available, uint32_t tag, int32_t& x, int32_t& y);

// The used workspace block behind a handle and its size; null for anything else (no
// report, unlike Mem_GetAddress).
uint8_t* UsedBlock(int32_t handle, int64_t& size);

// The image of a used sprite list entry and its block size; null for anything else
// (no report).
uint8_t* EntryImage(int32_t sprite, int64_t& size);

// 0 when every frame's image chunk passes Plot_CheckImage.
int32_t CheckPlottable(const uint8_t* image, int64_t available);

}  // namespace sprite_image
