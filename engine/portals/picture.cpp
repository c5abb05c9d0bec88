/*
 * Joins portals to the BMP, PCX and TGA readers: a picture becomes a new portal or fills an
 * existing one, and a portal can be written out as PCX. File_LoadImage sizes a new portal from the
 * picture's header, while the loaders for an existing portal share LoadIntoPortal, which takes
 * size and format from the portal. File_InstallPictureReaders must run before a load with
 * kImageKeepStored if the picture is to bring its palette, since Palette_Load reaches the colour
 * tables through PaletteReaders.
 */
#include "engine/portals/picture.h"

#include <algorithm>
#include <climits>

#include "engine/file/image_internal.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"

using namespace image_detail;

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
    // The colour table is dropped whether or not the read worked; the portal keeps the paletteSlot
    // it had.
    FreeBlock(r.table);
    return r.ok ? 0 : -1;
}

}  // namespace

int32_t File_LoadImage(const char* name, int32_t flags)
{
    ImageInfo info;
    if (File_GetImageInfo(name, &info) != 0)
        return -1;
    if (info.type != kImageBMP && info.type != kImagePCX && info.type != kImageTGA)
        return -1;
    // Positive sides also keep rowBytes above zero for the division below.
    if (info.width <= 0 || info.height <= 0)
        return -1;
    // An odd width gains one column, so 33 becomes 34; the 64-bit sum is capped because INT32_MAX
    // is itself odd.
    const int32_t width = static_cast<int32_t>(std::min<int64_t>(int64_t{info.width} + (info.width & 1), INT32_MAX));
    const bool keep = (flags & kImageKeepStored) != 0;
    int32_t bytesPerPixel = 2;
    int32_t format = kImageFormat565;
    if (keep) {
        bytesPerPixel = StoredBytes(info);
        constexpr int32_t kFormats[] = {-1, kImageFormat8, kImageFormat565, kImageFormat24};
        // Must come before the lookup, which uses the byte count as its index.
        if (bytesPerPixel < 1 || bytesPerPixel > 3)
            return -1;
        format = kFormats[bytesPerPixel];
    }
    // The portal's blocks must fit, or its creation would end the program; so must the
    // palette's small blocks after it. Sides from the header are bounded before they
    // are multiplied: no block holds more than INT32_MAX bytes.
    constexpr int64_t kHeadroom = kPortalSpriteEntryBytes + 2048;
    const int64_t rowBytes = int64_t{width} * bytesPerPixel;
    // Dividing first bounds the product: 640 x 480 at 2 bytes gives rows of 1280 and 614400 bytes
    // plus headroom.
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
    // The new portal is not yet known to the caller, so a failed read destroys it here.
    if (!r.ok) {
        FreeBlock(r.table);
        Portal_Destroy(portal);
        return -1;
    }
    if (keep) {
        // The portal refers to a palette slot, not to the reader's table, which can then go; at -1
        // Portal_Display uses the default palette.
        Portals[static_cast<size_t>(portal)].paletteSlot = Palette_Load(name, -1, 0);
        FreeBlock(r.table);
    }
    return portal;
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
        // With any other format the file is not opened and the portal's pixels stay as they were.
        return format == kImageFormat565 ? BMP_Read(name, w, h, 0, 0, pixels) : LoadResult{};
    });
}

void File_InstallPictureReaders()
{
    PaletteReaders.bmp = BMP_LoadPalette;
    PaletteReaders.tga = Tga_LoadPalette;
    PaletteReaders.pcx = PCX_LoadPalette;
}

int32_t PCX_SavePortal(const char* name, int32_t portal)
{
    const Portal* p = Portal_Active(portal);
    if (!p || p->bytesPerPixel != 2)
        return -1;
    return PCX_Save(name, 3, p->width, p->height, p->pixels);
}
