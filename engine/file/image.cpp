/*
 * Recognises picture files by their first bytes, gathers the header fields of PCX, BMP and TGA
 * files into one summary, and holds the memory helpers the format readers share. File_GetImageInfo
 * asks File_GetImageType first, which opens and closes the file itself, then opens it again for
 * the fields. The three load functions pass their arguments to the matching reader and turn its
 * LoadResult into a single number. AllocBlock records a failure in the shared ImageError, while
 * recognition and the summary leave that value alone.
 */
#include "engine/file/image.h"

#include <algorithm>
#include <cstring>

#include "engine/file/image_internal.h"
#include "engine/maths/bytes.h"

int32_t ImageError = 0;

namespace image_detail {

bool CanAllocate(int64_t size)
{
    if (!MemWorkspace.base || size <= 0 || size > MemWorkspace.size)
        return false;
    if (size <= MemWorkspace.free)
        return true;
    // When the free amount is too small, a hole can still take the block, either at exactly this
    // size or when larger but smaller than the whole workspace.
    for (const MemHandleEntry& e : MemHandles)
        if (e.state == MEM_HOLE && (e.size == size || (e.size > size && e.size < MemWorkspace.size)))
            return true;
    return false;
}

MemHandle AllocBlock(int64_t size)
{
    // Asking CanAllocate first keeps Mem_Alloc from being called for a size it cannot serve, and
    // rules out sizes beyond the workspace before the cast to 32 bits.
    const MemHandle h = CanAllocate(size) ? Mem_Alloc(static_cast<int32_t>(size)) : -1;
    if (h < 0)
        ImageError = kImageNoMemory;
    return h;
}

Destination DestinationOf(MemHandle block, int64_t rowBytes, int32_t rows)
{
    Destination d;
    if (block < 0 || block >= kMemHandles || MemHandles[static_cast<size_t>(block)].state != MEM_USED)
        return d;
    const MemHandleEntry& e = MemHandles[static_cast<size_t>(block)];
    d.base = e.address;
    // The base is already set here, so the caller sees a block in use with 0 rows and writes
    // nothing.
    if (rowBytes <= 0 || rowBytes > INT32_MAX || rows <= 0)
        return d;
    d.rowBytes = static_cast<int32_t>(rowBytes);
    // A block of 1000 bytes with rows of 320 holds 1000 / 320 = 3 whole rows, so a request for 5
    // becomes 3.
    d.rows = static_cast<int32_t>(std::min<int64_t>(rows, e.size / rowBytes));
    return d;
}

}  // namespace image_detail

using namespace image_detail;

namespace {

bool EndsWithTga(const char* name)
{
    const size_t n = std::strlen(name);
    if (n < 4)
        return false;
    char last[4];
    for (int i = 0; i < 4; ++i) {
        const char c = name[n - 4 + static_cast<size_t>(i)];
        last[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return std::memcmp(last, ".TGA", 4) == 0;
}

bool TgaDepth(int32_t depth) { return depth == 8 || depth == 15 || depth == 16 || depth == 24; }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Rounds up to whole bytes: 15 bits give (15 + 7) / 8 = 2.
int32_t image_detail::StoredBytes(const ImageInfo& info) { return Clamp32((int64_t{info.totalBits} + 7) / 8); }

int32_t File_GetImageType(const char* name)
{
    if (!name)
        return 0;
    uint8_t h[20];
    {
        const PictureFile f(name);
        if (!f.Open())
            return 0;
        // Bytes missing from a short file are 0, so the tests below can read all of h whatever the
        // file's length.
        f.ReadHeader(h, sizeof h);
    }
    if (h[0] == 10 && h[1] == 5 && h[2] == 1)
        return kImagePCX;
    if (h[0] == 'B' && h[1] == 'M')
        return kImageBMP;
    if (std::memcmp(h, "FORM", 4) == 0)
        return kImageLBM;
    if (std::memcmp(h, "GIF", 3) == 0)
        return kImageGIF;
    switch (Bytes_GetLe<uint16_t>(h + 4)) {
    case 0xAF11: return kImageFLI;
    case 0xAF12: return kImageFLC;
    case 0x9119: return kImageCEL;
    default: break;
    }
    // TGA has no signature at its start, so it is tried last and needs the name, a non-zero image
    // type and a known depth together.
    if (EndsWithTga(name) && h[2] != 0 && TgaDepth(h[16]))
        return kImageTGA;
    return 0;
}

int32_t File_GetImageInfo(const char* name, ImageInfo* info)
{
    if (!info)
        return -1;
    const int32_t type = File_GetImageType(name);
    if (type == 0)
        return -1;
    const PictureFile f(name);
    if (!f.Open())
        return -1;
    ImageInfo r;
    r.type = type;
    uint8_t h[128];
    if (type == kImagePCX) {
        f.ReadHeader(h, 128);
        // The PCX corners are inclusive: 0 to 319 gives 319 - 0 + 1 = 320.
        r.width = Bytes_GetLe<uint16_t>(h + 8) - Bytes_GetLe<uint16_t>(h + 4) + 1;
        r.height = Bytes_GetLe<uint16_t>(h + 10) - Bytes_GetLe<uint16_t>(h + 6) + 1;
        r.xOrigin = Bytes_GetLe<uint16_t>(h + 4);
        r.yOrigin = Bytes_GetLe<uint16_t>(h + 6);
        r.planes = h[65];
        r.bits = h[3];
        r.compressed = h[2];
        r.paletteFlag = r.bits == 8 && r.planes == 1;
    } else if (type == kImageBMP) {
        f.ReadHeader(h, 54);
        r.width = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 18));
        r.height = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 22));
        r.planes = Bytes_GetLe<uint16_t>(h + 26);
        r.bits = Bytes_GetLe<uint16_t>(h + 28);
        r.compressed = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 30));
        r.paletteFlag = r.bits == 8 && r.planes == 1;
    } else if (type == kImageTGA) {
        f.ReadHeader(h, 18);
        r.width = Bytes_GetLe<uint16_t>(h + 12);
        r.height = Bytes_GetLe<uint16_t>(h + 14);
        r.xOrigin = Bytes_GetLe<uint16_t>(h + 8);
        r.yOrigin = Bytes_GetLe<uint16_t>(h + 10);
        r.planes = 1;
        r.bits = h[16];
        // Bit 3 of the TGA type marks run-length encoding: type 10 gives 1, type 2 gives 0.
        r.compressed = (h[2] & 8) ? 1 : 0;
        r.paletteFlag = h[1];
    }
    // Each product is clamped before the next, so two 32-bit factors cannot overflow 64 bits. A
    // 320 × 200 picture of 24 bits gives 64000 × 3 = 192000.
    r.size = Clamp32(int64_t{Clamp32(int64_t{r.width} * r.height)} * Clamp32(int64_t{r.bits / 8} * r.planes));
    r.totalBits = Clamp32(int64_t{r.bits} * r.planes);
    *info = r;
    return 0;
}

int32_t BMP_Load(const char* name, int32_t, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination)
{
    const LoadResult r = BMP_Read(name, width, height, flags, readSize, destination);
    if (!r.ok)
        return -1;
    // A table of -1 means none was kept and becomes 0, leaving -1 to mean failure alone.
    return (flags & kImageKeepStored) && r.table >= 0 ? r.table : 0;
}

int32_t PCX_Load(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t,
                 MemHandle destination)
{
    const LoadResult r = PCX_Read(name, format, width, height, flags, destination);
    return r.ok && (flags & kImageKeepStored) && r.table >= 0 ? r.table : 0;
}

int32_t Tga_Load(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination)
{
    const LoadResult r = Tga_Read(name, format, width, height, flags, readSize, destination);
    return r.ok && (flags & kImageKeepStored) && r.table >= 0 ? r.table : 0;
}
