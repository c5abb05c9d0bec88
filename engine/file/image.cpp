#include "engine/file/image.h"

#include <algorithm>
#include <cstring>

#include "engine/file/image_internal.h"
#include "engine/maths/bytes.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"

int32_t ImageError = 0;

namespace image_detail {

bool CanAllocate(int64_t size)
{
    if (!MemWorkspace.base || size <= 0 || size > MemWorkspace.size)
        return false;
    if (size <= MemWorkspace.free)
        return true;
    for (const MemHandleEntry& e : MemHandles)
        if (e.state == MEM_HOLE && (e.size == size || (e.size > size && e.size < MemWorkspace.size)))
            return true;
    return false;
}

MemHandle AllocBlock(int64_t size)
{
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
    if (rowBytes <= 0 || rowBytes > INT32_MAX || rows <= 0)
        return d;
    d.rowBytes = static_cast<int32_t>(rowBytes);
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

// Bytes a pixel of the picture takes as stored (a 15-bit pixel takes two).
int32_t StoredBytes(const ImageInfo& info) { return Clamp32((int64_t{info.totalBits} + 7) / 8); }

}  // namespace

int32_t File_GetImageType(const char* name)
{
    if (!name)
        return 0;
    uint8_t h[20];
    {
        const PictureFile f(name);
        if (!f.Open())
            return 0;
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
        r.compressed = (h[2] & 8) ? 1 : 0;
        r.paletteFlag = h[1];
    }
    r.size = Clamp32(int64_t{Clamp32(int64_t{r.width} * r.height)} * Clamp32(int64_t{r.bits / 8} * r.planes));
    r.totalBits = Clamp32(int64_t{r.bits} * r.planes);
    *info = r;
    return 0;
}

int32_t File_LoadImage(const char* name, int32_t flags)
{
    ImageInfo info;
    if (File_GetImageInfo(name, &info) != 0)
        return -1;
    if (info.type != kImageBMP && info.type != kImagePCX && info.type != kImageTGA)
        return -1;
    if (info.width <= 0 || info.height <= 0)
        return -1;
    const int32_t width = Clamp32(int64_t{info.width} + (info.width & 1));
    const bool keep = (flags & kImageKeepStored) != 0;
    int32_t bytesPerPixel = 2;
    int32_t format = kImageFormat565;
    if (keep) {
        bytesPerPixel = StoredBytes(info);
        constexpr int32_t kFormats[] = {-1, kImageFormat8, kImageFormat565, kImageFormat24};
        if (bytesPerPixel < 1 || bytesPerPixel > 3)
            return -1;
        format = kFormats[bytesPerPixel];
    }
    // The portal's blocks must fit, or its creation would end the program; so must the
    // palette's small blocks after it. Sides from the header are bounded before they
    // are multiplied: no block holds more than INT32_MAX bytes.
    constexpr int64_t kHeadroom = kPortalSpriteEntryBytes + 2048;
    const int64_t rowBytes = int64_t{width} * bytesPerPixel;
    if (info.height > (INT32_MAX - kHeadroom) / rowBytes ||
        !CanAllocate(rowBytes * info.height + kHeadroom)) {
        ImageError = kImageNoMemory;
        return -1;
    }
    const int32_t portal = Portal_Create(width, info.height, width, info.height, 0, 0, bytesPerPixel, 1);
    if (portal < 0)
        return -1;
    const MemHandle pixels = Portals[static_cast<size_t>(portal)].pixels;
    LoadResult r;
    if (info.type == kImageBMP)
        r = BMP_Read(name, width, info.height, flags, 0, pixels);
    else if (info.type == kImagePCX)
        r = PCX_Read(name, format, width, info.height, flags, pixels);
    else
        r = Tga_Read(name, format, width, info.height, flags, 0, pixels);
    if (!r.ok) {
        FreeBlock(r.table);
        Portal_Destroy(portal);
        return -1;
    }
    if (keep) {
        Portals[static_cast<size_t>(portal)].paletteSlot = Palette_Load(name, -1, 0);
        FreeBlock(r.table);
    }
    return portal;
}

namespace {

// The reader's format for a portal's bytes per pixel; -1 for none.
int32_t PortalFormat(const Portal& p)
{
    switch (p.bytesPerPixel) {
    case 1: return kImageFormat8;
    case 2: return kImageFormat565;
    case 3: return kImageFormat24;
    default: return -1;
    }
}

template <class Reader>
int32_t LoadIntoPortal(int32_t portal, Reader read)
{
    const Portal* p = Portal_Active(portal);
    if (!p)
        return -1;
    const int32_t format = PortalFormat(*p);
    if (format < 0)
        return -1;
    LoadResult r = read(format, p->width, p->height, p->pixels);
    FreeBlock(r.table);
    return r.ok ? 0 : -1;
}

}  // namespace

int32_t BMP_Load(const char* name, int32_t, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination)
{
    const LoadResult r = BMP_Read(name, width, height, flags, readSize, destination);
    if (!r.ok)
        return -1;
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

int32_t PCX_LoadPortal(const char* name, int32_t portal)
{
    return LoadIntoPortal(portal, [name](int32_t format, int32_t w, int32_t h, MemHandle pixels) {
        return PCX_Read(name, format, w, h, 0, pixels);
    });
}

int32_t Tga_LoadToPortal(const char* name, int32_t portal)
{
    return LoadIntoPortal(portal, [name](int32_t format, int32_t w, int32_t h, MemHandle pixels) {
        return Tga_Read(name, format, w, h, 0, 0, pixels);
    });
}

int32_t BMP_LoadPortal(const char* name, int32_t portal)
{
    // The BMP reader writes RGB565 only.
    return LoadIntoPortal(portal, [name](int32_t format, int32_t w, int32_t h, MemHandle pixels) {
        return format == kImageFormat565 ? BMP_Read(name, w, h, 0, 0, pixels) : LoadResult{};
    });
}

void File_InstallPictureReaders()
{
    PaletteReaders.bmp = BMP_LoadPalette;
    PaletteReaders.tga = Tga_LoadPalette;
    PaletteReaders.pcx = PCX_LoadPalette;
}
