/*
 * Keeps a fixed table of off-screen pictures whose pixels live in blocks of the memory module, and
 * clears, copies, scales, mirrors and embosses them. An index becomes a record through a range and
 * activity check, the record becomes a pixel address through the memory handle table, and copies
 * run only once sizes are checked and the rectangle is clipped. Setters and clearing act on
 * CurrentPortal, so Portal_Select comes first; additive and subtractive copies read
 * PortalBlendTable, so Portal_SetBlendLevel precedes them. Creating claims a pixel block and
 * perhaps a sprite list block; destroying gives both back.
 */
#include "engine/portals/portals.h"

#include <algorithm>
#include <vector>

#include "engine/error/error.h"

std::array<Portal, kPortalCount> Portals;
int32_t CurrentPortal = 0;
// Indexed by a source channel value: red and blue reach 31, green 63, hence 64 entries. While it
// is all zero, modes 3 and 4 leave the destination as it was.
std::array<int32_t, 64> PortalBlendTable{};
// While this is null, Portal_Destroy frees a sprite list without releasing the sprites in it.
void (*PortalSpriteRelease)(int32_t sprite) = nullptr;
void (*PortalDisplayHook)(int32_t index) = nullptr;
void (*PortalDisplayRectHook)(int32_t index) = nullptr;

namespace {

constexpr const char* kModule = "..\\portals\\portals";

// The palette slot that palette slot -1 stands for.
int32_t DefaultPalette = 0;

// Range check of an index; then the warning for an inactive portal. Null when the
// caller must stop.
Portal* Checked(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kModule)))
        return nullptr;
    Portal& p = Portals[static_cast<size_t>(index)];
    if (!p.active) {
        Error_Handler("Portal not created", 0, ERROR_PLACE(kModule));
        return nullptr;
    }
    return &p;
}

// Both portals of a copy, source first; false (after the first one's report) when
// either cannot be used.
bool CheckedPair(int32_t source, int32_t destination, const Portal*& sp, const Portal*& dp)
{
    sp = Checked(source);
    dp = sp ? Checked(destination) : nullptr;
    return dp != nullptr;
}

// RGB565 fields: five bits of red at the top, six of green, five of blue. 0xF81F gives red 31,
// green 0, blue 31.
inline int32_t Red(uint16_t v) { return v >> 11; }
inline int32_t Green(uint16_t v) { return (v >> 5) & 63; }
inline int32_t Blue(uint16_t v) { return v & 31; }
// Does no masking, so callers must pass channels already in range: a green of 64 would spill into
// the lowest bit of red.
inline uint16_t Pack(int32_t r, int32_t g, int32_t b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }

// Adds the source, scaled through the blend table, and stops at the channel's maximum. At level
// 128 a source red of 20 scales to 10; on a destination red of 25 that makes 35, stored as 31.
inline uint16_t AddBlend(uint16_t d, uint16_t s)
{
    const auto& t = PortalBlendTable;
    return Pack(std::min(31, Red(d) + t[static_cast<size_t>(Red(s))]),
                std::min(63, Green(d) + t[static_cast<size_t>(Green(s))]),
                std::min(31, Blue(d) + t[static_cast<size_t>(Blue(s))]));
}

// The counterpart of AddBlend, stopping at 0: a scaled source red of 10 taken from a destination
// red of 6 stores 0.
inline uint16_t SubBlend(uint16_t d, uint16_t s)
{
    const auto& t = PortalBlendTable;
    return Pack(std::max(0, Red(d) - t[static_cast<size_t>(Red(s))]),
                std::max(0, Green(d) - t[static_cast<size_t>(Green(s))]),
                std::max(0, Blue(d) - t[static_cast<size_t>(Blue(s))]));
}

// Averages channel by channel, since halving the packed word would carry bits from one colour into
// the next. Division rounds down: 31 and 0 give 15.
inline uint16_t Average(uint16_t d, uint16_t s)
{
    return Pack((Red(d) + Red(s)) / 2, (Green(d) + Green(s)) / 2, (Blue(d) + Blue(s)) / 2);
}

// One clipped copy: source rows start at (sx, sy), destination at (dx, dy).
struct CopyJob {
    // Both pointers stand on the first pixel of the clipped rectangle. The loops check no bounds,
    // so whoever fills a job must have clipped it.
    const uint8_t* src;
    int32_t srcPitch;   // bytes
    uint8_t* dst;
    int32_t dstPitch;   // bytes
    // Pixels, not bytes.
    int32_t w, h;
};

// Mode 2 on one row of two rows that do not overlap, written so that it vectorises.
void TransparentRow(const uint8_t* __restrict s, uint8_t* __restrict d, int32_t w)
{
    for (int32_t x = 0; x < w; ++x) {
        const uint16_t sv = Pixel_Load(s + x * 2);
        const uint16_t dv = Pixel_Load(d + x * 2);
        // Stores on each step, writing the old destination pixel back where the source is 0. The
        // __restrict promise holds only if the caller has tested the rows with Apart.
        Pixel_Store(d + x * 2, sv ? sv : dv);
    }
}

// Ranges that merely touch count as apart: with 200 bytes a row, starts 200 bytes apart give true
// and 198 bytes apart give false.
inline bool Apart(const uint8_t* a, const uint8_t* b, int32_t bytes)
{
    return a + bytes <= b || b + bytes <= a;
}

// The row loop of one mode and orientation. Mirror reads each source row from its
// right end; flip reads the source rows from the bottom up.
template <int Mode, bool Mirror, bool Flip>
void Portal_CopyLoop(const CopyJob& j)
{
    if constexpr (Mode == 1 && !Mirror && !Flip) {
        // Whole rows of two portals of the same width lie end to end: one move.
        if (j.srcPitch == j.w * 2 && j.dstPitch == j.w * 2) {
            // memmove rather than memcpy, because source and destination may be the same portal.
            std::memmove(j.dst, j.src, static_cast<size_t>(j.w) * static_cast<size_t>(j.h) * 2);
            return;
        }
    }
    for (int32_t row = 0; row < j.h; ++row) {
        // The destination is filled from the top down in both cases; with Flip and h = 10, row 0
        // reads source row 9 and row 9 reads row 0. The cast makes the offset a pointer-sized
        // product.
        const uint8_t* s = j.src + static_cast<ptrdiff_t>(Flip ? j.h - 1 - row : row) * j.srcPitch;
        uint8_t* d = j.dst + static_cast<ptrdiff_t>(row) * j.dstPitch;
        if constexpr (Mode == 1 && !Mirror) {
            std::memmove(d, s, static_cast<size_t>(j.w) * 2);
            continue;
        }
        if constexpr (Mode == 2 && !Mirror) {
            // Rows that overlap, as in a copy within one portal, fall through to the pixel loop,
            // since TransparentRow may not be given them.
            if (Apart(s, d, j.w * 2)) {
                TransparentRow(s, d, j.w);
                continue;
            }
        }
        for (int32_t x = 0; x < j.w; ++x) {
            // Mirroring turns the clipped rectangle within itself: with w = 8, x = 0 reads source
            // column 7 and x = 7 reads column 0.
            const int32_t sxi = Mirror ? j.w - 1 - x : x;
            const uint16_t sp = Pixel_Load(s + sxi * 2);
            uint8_t* dp = d + x * 2;
            if constexpr (Mode == 1) {
                // Reached only by mirrored copies; unmirrored rows of mode 1 were moved whole
                // above.
                Pixel_Store(dp, sp);
            } else if constexpr (Mode == 2) {
                // A select rather than a branch, so that the loop vectorises.
                const uint16_t dv = Pixel_Load(dp);
                Pixel_Store(dp, sp ? sp : dv);
            } else if constexpr (Mode == 3) {
                // A source of 0 adds nothing, as entry 0 of a table filled by Portal_SetBlendLevel
                // is 0, so skipping it only saves the work.
                if (sp)
                    Pixel_Store(dp, AddBlend(Pixel_Load(dp), sp));
            } else if constexpr (Mode == 4) {
                if (sp)
                    Pixel_Store(dp, SubBlend(Pixel_Load(dp), sp));
            } else if constexpr (Mode == 5) {
                // Neighbours in the source picture; outside the copied rectangle they are 0.
                const uint16_t left = sxi > 0 ? Pixel_Load(s + (sxi - 1) * 2) : 0;
                const uint16_t right = sxi + 1 < j.w ? Pixel_Load(s + (sxi + 1) * 2) : 0;
                // Softens the edges of a shape. For a source row 0, 0, A, B, 0 the second pixel
                // averages the destination with 0, A and B are averaged with the destination, and
                // the first and last are stored as plain 0. A source of 0 is therefore not
                // transparent in this mode.
                if ((left == 0 && right != 0) || (left != 0 && right == 0 && sp != 0))
                    Pixel_Store(dp, Average(Pixel_Load(dp), sp));
                else
                    Pixel_Store(dp, sp);
            }
        }
    }
}

using LoopFn = void (*)(const CopyJob&);

// The order of the four entries must match OrientationIndex: plain, mirror, flip, both. Modes
// outside 1..5 get null entries, which Portal_BlockCopy tests before calling.
template <int Mode>
constexpr std::array<LoopFn, 4> Orientations()
{
    if constexpr (Mode >= 1 && Mode <= 5)
        return {&Portal_CopyLoop<Mode, false, false>, &Portal_CopyLoop<Mode, true, false>,
                &Portal_CopyLoop<Mode, false, true>, &Portal_CopyLoop<Mode, true, true>};
    else
        return {nullptr, nullptr, nullptr, nullptr};
}

// 16 modes by 4 orientations (bit 0 mirror, bit 1 flip); modes without a loop copy nothing.
constexpr std::array<std::array<LoopFn, 4>, 16> kCopyLoops = {
    Orientations<0>(),  Orientations<1>(),  Orientations<2>(),  Orientations<3>(),
    Orientations<4>(),  Orientations<5>(),  Orientations<6>(),  Orientations<7>(),
    Orientations<8>(),  Orientations<9>(),  Orientations<10>(), Orientations<11>(),
    Orientations<12>(), Orientations<13>(), Orientations<14>(), Orientations<15>(),
};

inline int32_t OrientationIndex(uint32_t modeWord)
{
    return ((modeWord & kPortalMirror) ? 1 : 0) | ((modeWord & kPortalFlip) ? 2 : 0);
}

// Nearest-pixel scaling: walks the destination and steps through the source in 16.16 fixed point,
// without filtering. With key set, source pixels of 0 leave the destination untouched.
void ScaledCopy(bool key, int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t destination,
                int32_t dx, int32_t dy, int32_t dw, int32_t dh)
{
    const Portal *sp = nullptr, *dp = nullptr;
    if (!CheckedPair(source, destination, sp, dp))
        return;
    PortalPicture s, d;
    if (!Portal_Picture16(*sp, s) || !Portal_Picture16(*dp, d) || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Source pixels per destination pixel, times 65536. Stretching 100 to 200 gives 32768, so
    // destination columns 0 and 1 read source column 0, and 2 and 3 read column 1. The shift is
    // done in 64 bits because a width of 32768 would already overflow 32.
    const int64_t xStep = (static_cast<int64_t>(sw) << 16) / dw;
    const int64_t yStep = (static_cast<int64_t>(sh) << 16) / dh;
    int64_t xStart = 0, yPos = 0;
    int64_t x0 = dx, y0 = dy, w = dw, h = dh;
    if (x0 < 0) {
        // Columns cut off at the left still use up their share of the source: dx = -10 at a step
        // of 32768 gives 327680, so the first drawn column reads source column 5. This must be
        // computed before x0 is set to 0.
        xStart = -x0 * xStep;
        w += x0;
        x0 = 0;
    }
    // Cutting the right side only shortens the run. A destination wholly outside makes w zero or
    // negative here, which the test below catches.
    if (x0 + w > d.width)
        w = d.width - x0;
    if (y0 < 0) {
        yPos = -y0 * yStep;
        h += y0;
        y0 = 0;
    }
    if (y0 + h > d.height)
        h = d.height - y0;
    if (w <= 0 || h <= 0)
        return;
    for (int64_t row = 0; row < h; ++row, yPos += yStep) {
        // Source pixels outside the source portal are left out.
        const int64_t srow = sy + (yPos >> 16);
        // Leaving the row out still advances yPos through the loop header, so the later rows keep
        // their place.
        if (srow < 0 || srow >= s.height)
            continue;
        const uint8_t* srcRow = s.base + srow * s.width * 2;
        uint8_t* dstRow = d.base + ((y0 + row) * d.width + x0) * 2;
        int64_t xPos = xStart;
        for (int64_t col = 0; col < w; ++col, xPos += xStep) {
            const int64_t scol = sx + (xPos >> 16);
            if (scol < 0 || scol >= s.width)
                continue;
            const uint16_t v = Pixel_Load(srcRow + scol * 2);
            if (!key || v)
                Pixel_Store(dstRow + col * 2, v);
        }
    }
}

}  // namespace

// Unlike Checked, this reports nothing and also requires the pixel handle to be in use. The
// handle's range is tested first because it indexes MemHandles.
Portal* Portal_Active(int32_t index)
{
    if (index < 0 || index >= kPortalCount)
        return nullptr;
    Portal& p = Portals[static_cast<size_t>(index)];
    if (!p.active || p.pixels < 0 || p.pixels >= kMemHandles ||
        MemHandles[static_cast<size_t>(p.pixels)].state != MEM_USED)
        return nullptr;
    return &p;
}

// The address is read from the handle table at each call instead of being kept in the record, so
// operations here fetch it anew.
uint8_t* Portal_PixelBase(const Portal& portal)
{
    if (!portal.active || portal.pixels < 0 || portal.pixels >= kMemHandles)
        return nullptr;
    const MemHandleEntry& e = MemHandles[static_cast<size_t>(portal.pixels)];
    return e.state == MEM_USED ? e.address : nullptr;
}

// Gives the size the memory module recorded, not one computed from width and height, so callers
// can test the record's figures against it.
int32_t Portal_PixelBytes(const Portal& portal)
{
    return Portal_PixelBase(portal) ? MemHandles[static_cast<size_t>(portal.pixels)].size : 0;
}

bool Portal_Picture16(const Portal& portal, PortalPicture& picture)
{
    // Tests the shape before the block, so the product below is made of positive numbers.
    if (portal.bytesPerPixel != 2 || portal.width <= 0 || portal.height <= 0)
        return false;
    picture.base = Portal_PixelBase(portal);
    // The product is 64-bit because 32768 x 32768 x 2 is 2147483648, one more than int32_t holds.
    // By this point picture.base has been written, so a caller must not use the picture after
    // false.
    if (!picture.base || static_cast<int64_t>(portal.width) * portal.height * 2 > Portal_PixelBytes(portal))
        return false;
    picture.width = portal.width;
    picture.height = portal.height;
    return true;
}

bool Portal_Picture16(int32_t index, PortalPicture& picture)
{
    const Portal* portal = Portal_Active(index);
    return portal && Portal_Picture16(*portal, picture);
}

// Resets the records without freeing anything; portals that still hold blocks need
// Portal_DestroyAll first. CurrentPortal keeps its value.
void Portal_Init()
{
    Portals.fill(Portal{});
    DefaultPalette = 0;
}

// Validates first, then allocates, and fills the record last, so a failure returns -1 with the
// table unchanged.
int32_t Portal_Create(int32_t width, int32_t height, int32_t visibleWidth, int32_t visibleHeight, int32_t visibleX,
                      int32_t visibleY, int32_t bytesPerPixel, int32_t spriteCapacity)
{
    // The visible window must fit inside the picture: width 640 with a visible width of 600 and an
    // X offset of 50 reaches 650 and is refused.
    if (Error_CheckRange(visibleWidth, 0, width, "Portals' visual width", ERROR_PLACE(kModule)) ||
        Error_CheckRange(visibleHeight, 0, height, "Portals' visual height", ERROR_PLACE(kModule)) ||
        Error_CheckRange(visibleWidth + visibleX, 0, width, "Portals' visual width + X offset", ERROR_PLACE(kModule)) ||
        Error_CheckRange(visibleHeight + visibleY, 0, height, "Portals' visual height + Y offset",
                         ERROR_PLACE(kModule)) ||
        Error_CheckRange(bytesPerPixel, 1, 3, "Portals' bytes per pixel", ERROR_PLACE(kModule)))
        return -1;
    // A negative offset would put the visible window before the block.
    if (Error_CheckRange(visibleX, 0, width, "Portals' visual X offset", ERROR_PLACE(kModule)) ||
        Error_CheckRange(visibleY, 0, height, "Portals' visual Y offset", ERROR_PLACE(kModule)) ||
        Error_CheckRange(spriteCapacity, 0, 1 << 24, "Portals' sprite list size", ERROR_PLACE(kModule)))
        return -1;

    int32_t index = -1;
    // Takes the lowest free slot, so an index kept after Portal_Destroy may later name a different
    // portal.
    for (int32_t i = 0; i < kPortalCount; ++i)
        if (!Portals[static_cast<size_t>(i)].active) {
            index = i;
            break;
        }
    if (index < 0) {
        Error_Handler("No more portal handles available", 1, ERROR_PLACE(kModule));
        return -1;
    }

    const int64_t bytes = static_cast<int64_t>(width) * height * bytesPerPixel;
    // An empty picture, or one over INT32_MAX bytes, never reaches Mem_Alloc and is reported like
    // a failed allocation.
    const MemHandle pixels = bytes > 0 && bytes <= INT32_MAX ? Mem_Alloc(static_cast<int32_t>(bytes)) : -1;
    if (pixels < 0) {
        Error_Handler("Unable to allocate memory for portal", 1, ERROR_PLACE(kModule));
        return -1;
    }
    MemHandle list = -1;
    if (spriteCapacity != 0) {
        // The capacity limit of 1 << 24 keeps this product within 32 bits: 16777216 x 40 is
        // 671088640.
        list = Mem_Alloc(spriteCapacity * kPortalSpriteEntryBytes);
        if (list < 0) {
            // No record refers to the pixel block yet, so it has to be given back here or its
            // handle would be lost.
            Mem_Free(pixels);
            Error_Handler("Cannot allocate memory for portals' sprite list", 1, ERROR_PLACE(kModule));
            return -1;
        }
    }

    Portal& p = Portals[static_cast<size_t>(index)];
    // Clears what the slot's previous portal left behind, such as its screen position.
    p = Portal{};
    p.active = 1;
    p.pixels = pixels;
    p.displayFlag = 1;
    p.displayMode = 1;
    p.updateFlag = 0;
    p.bytesPerPixel = bytesPerPixel;
    p.width = width;
    p.height = height;
    // Rows are packed without padding; Portal_Picture16 and the copy loops rely on this when they
    // use the width as the row distance.
    p.stride = width * bytesPerPixel;
    p.visibleWidth = visibleWidth;
    p.visibleHeight = visibleHeight;
    p.visibleRowBytes = visibleWidth * bytesPerPixel;
    // For a 640-wide portal of 2 bytes a pixel, a window at (10, 5) starts at 5 x 1280 + 10 x 2 =
    // 6420.
    p.visibleStart = visibleY * p.stride + visibleX * bytesPerPixel;
    p.spriteList = list;
    p.paletteSlot = -1;
    p.spriteCapacity = spriteCapacity;
    p.spriteCount = 0;
    p.visibleX = visibleX;
    p.visibleY = visibleY;
    return index;
}

void Portal_Destroy(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kModule)))
        return;
    Portal& p = Portals[static_cast<size_t>(index)];
    if (!p.active) {
        Error_Handler("Portal Not Active", 0, ERROR_PLACE(kModule));
        return;
    }
    // The record keeps its old handle values; active = 0 is what makes Checked, Portal_Active and
    // Portal_PixelBase refuse them.
    p.active = 0;
    Mem_Free(p.pixels);
    if (p.spriteList >= 0) {
        const uint8_t* list = Mem_GetAddress(p.spriteList);
        // The entry count is limited by what the block can hold, so the walk stays inside it: a
        // block of 400 bytes gives at most 10 entries whatever spriteCount says.
        const int32_t entries = std::min(p.spriteCount, Mem_BlockSize(p.spriteList) / kPortalSpriteEntryBytes);
        for (int32_t i = 0; list && PortalSpriteRelease && i < entries; ++i) {
            // Field 3: the sprite; with the top bit set an animation set, which holds no reference.
            int32_t sprite;
            std::memcpy(&sprite, list + i * kPortalSpriteEntryBytes + 8, 4);
            if (sprite >= 0)
                PortalSpriteRelease(sprite);
        }
        // Freed only after the walk, which reads the sprite numbers from this block.
        Mem_Free(p.spriteList);
    }
}

// Testing active first keeps Portal_Destroy from reporting the empty slots.
void Portal_DestroyAll()
{
    for (int32_t i = 0; i < kPortalCount; ++i)
        if (Portals[static_cast<size_t>(i)].active)
            Portal_Destroy(i);
}

// An inactive portal is reported but still becomes the current one; only an index out of range
// leaves CurrentPortal alone and returns -1.
int32_t Portal_Select(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kModule)))
        return -1;
    if (!Portals[static_cast<size_t>(index)].active)
        Error_Handler("Portal not created", 0, ERROR_PLACE(kModule));
    CurrentPortal = index;
    return index;
}

// Returns inactive records too, without a report, so the caller has to look at active.
Portal* Portal_GetInfo(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kModule)))
        return nullptr;
    return &Portals[static_cast<size_t>(index)];
}

void Portal_SetPosition(int32_t x, int32_t y)
{
    Portal* p = Checked(CurrentPortal);
    if (!p)
        return;
    p->screenX = x;
    p->screenY = y;
}

void Portal_SetDisplay(int32_t flag, int32_t mode, int32_t x, int32_t y)
{
    Portal* p = Checked(CurrentPortal);
    // Checked before anything is stored, so a bad mode leaves all four fields as they were.
    if (!p || Error_CheckRange(mode, 1, 15, "Portal mode", ERROR_PLACE(kModule)))
        return;
    p->displayFlag = flag;
    p->displayMode = mode;
    p->screenX = x;
    p->screenY = y;
}

void Portal_SetVisible(int32_t left, int32_t top, int32_t width, int32_t height)
{
    Portal* p = Checked(CurrentPortal);
    if (!p)
        return;
    if (Error_CheckRange(left + width, 0, p->width, "Visible right side", ERROR_PLACE(kModule)) ||
        Error_CheckRange(left, 0, 9999, "Visible left side", ERROR_PLACE(kModule)) ||
        Error_CheckRange(top, 0, 9999, "Visible top side", ERROR_PLACE(kModule)) ||
        Error_CheckRange(top + height, 0, p->height, "Visible bottom side", ERROR_PLACE(kModule)))
        return;
    // A window wider than the portal or with a negative size would leave the block.
    if (Error_CheckRange(width, 0, p->width - left, "Visible width", ERROR_PLACE(kModule)) ||
        Error_CheckRange(height, 0, p->height - top, "Visible height", ERROR_PLACE(kModule)))
        return;
    // The start offset and row bytes are derived from the window and must change together with it,
    // since Portal_Copy reads those instead of recomputing them. A width of 320 at 2 bytes a pixel
    // gives 640 row bytes.
    p->visibleX = left;
    p->visibleY = top;
    p->visibleStart = top * p->stride + left * p->bytesPerPixel;
    p->visibleRowBytes = width * p->bytesPerPixel;
    p->visibleWidth = width;
    p->visibleHeight = height;
}

// Fills the whole block, not just the visible window, with the two low bytes of the colour in
// turn: 0x1234 is laid down as 0x34, 0x12, 0x34 and so on, whatever the bytes per pixel.
void Portal_Clear(int32_t colour)
{
    const Portal* p = Checked(CurrentPortal);
    if (!p)
        return;
    uint8_t* base = Portal_PixelBase(*p);
    if (!base)
        return;
    const int64_t bytes = std::min<int64_t>(static_cast<int64_t>(p->stride) * p->height, Portal_PixelBytes(*p));
    const auto lo = static_cast<uint8_t>(colour & 0xFF);
    const auto hi = static_cast<uint8_t>((colour >> 8) & 0xFF);
    // Colours with two equal bytes, such as 0 and 0xFFFF, need no alternation and go through
    // memset.
    if (lo == hi) {
        std::memset(base, lo, static_cast<size_t>(bytes));
        return;
    }
    for (int64_t i = 0; i < bytes; ++i)
        base[i] = (i & 1) ? hi : lo;
}

// Level 255 maps each channel value to itself and 0 maps all to 0; level 128 turns 31 into 15 and
// 63 into 31. The level is not checked and should not be negative, because AddBlend limits only
// the upper end and SubBlend only the lower.
void Portal_SetBlendLevel(int32_t level)
{
    for (int32_t i = 0; i < 64; ++i)
        PortalBlendTable[static_cast<size_t>(i)] = level * i / 255;
}

void Portal_BlockCopy(int32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t destination,
                      int32_t dx, int32_t dy, uint32_t modeWord)
{
    const Portal *sp = nullptr, *dp = nullptr;
    if (!CheckedPair(source, destination, sp, dp))
        return;
    // The low half selects the loop; the orientation bits are read separately. Modes 6 to 15 pass
    // this check but have no loop, so they end without copying.
    const auto mode = static_cast<int32_t>(modeWord & 0xFFFF);
    if (Error_CheckRange(mode, 1, 15, "Portal_BlockCopy Display mode", ERROR_PLACE(kModule)))
        return;
    PortalPicture s, d;
    if (!Portal_Picture16(*sp, s) || !Portal_Picture16(*dp, d))
        return;

    // Wide arithmetic, so that no rectangle can wrap around into the portals.
    int64_t x0 = sx, y0 = sy, w = width, h = height, x1 = dx, y1 = dy;
    // Clipping against the source shortens the rectangle but does not move the destination: sx =
    // -5 with width 20 copies 15 columns, and the first still lands at dx.
    if (x0 < 0) {
        w += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        h += y0;
        y0 = 0;
    }
    if (x0 + w > s.width)
        w = s.width - x0;
    if (y0 + h > s.height)
        h = s.height - y0;
    // Clipping against the destination moves the source start along: dx = -5 drops five columns
    // and raises x0 by five. As w falls by the same amount, the right end already checked against
    // the source stays put: x0 = 90, w = 10 becomes x0 = 95, w = 5, both ending at 100.
    if (x1 < 0) {
        w += x1;
        x0 -= x1;
        x1 = 0;
    }
    if (y1 < 0) {
        h += y1;
        y0 -= y1;
        y1 = 0;
    }
    if (x1 + w > d.width)
        w = d.width - x1;
    if (y1 + h > d.height)
        h = d.height - y1;
    if (w <= 0 || h <= 0)
        return;

    const LoopFn loop = kCopyLoops[static_cast<size_t>(mode)][static_cast<size_t>(OrientationIndex(modeWord))];
    if (!loop)
        return;
    const CopyJob job{s.base + (y0 * s.width + x0) * 2, s.width * 2, d.base + (y1 * d.width + x1) * 2,
                      d.width * 2, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    loop(job);
}

// Plain copies in modes 1 to 3 take the source's visible window and are done here. Other modes and
// orientations go to Portal_BlockCopy, which starts at the picture's top left corner and reports a
// mode out of range.
void Portal_Copy(int32_t source, int32_t x, int32_t y, int32_t destination, uint32_t modeWord)
{
    const Portal *sp = nullptr, *dp = nullptr;
    if (!CheckedPair(source, destination, sp, dp))
        return;
    const auto mode = static_cast<int32_t>(modeWord & 0xFFFF);
    if (OrientationIndex(modeWord) != 0 || mode < 1 || mode > 3) {
        Portal_BlockCopy(source, 0, 0, sp->width, dp->height, destination, x, y, modeWord);
        return;
    }
    if (sp->bytesPerPixel != 2 || dp->bytesPerPixel != 2)
        return;
    const uint8_t* sbase = Portal_PixelBase(*sp);
    uint8_t* dbase = Portal_PixelBase(*dp);
    if (!sbase || !dbase)
        return;

    // The source's visible window, as its record gives it.
    const int64_t rowPixels = sp->visibleRowBytes / 2;
    const int64_t rows = sp->visibleHeight;
    if (rowPixels <= 0 || rows <= 0 || sp->visibleStart < 0 || sp->stride < rowPixels * 2)
        return;
    // The last row needs only its own pixels, not a full stride. A full 640 x 480 window needs 479
    // x 1280 + 1280 = 614400 bytes, exactly its block.
    if (sp->visibleStart + (rows - 1) * sp->stride + rowPixels * 2 > Portal_PixelBytes(*sp))
        return;

    // Clip to the destination's columns and to its rows down to the bottom of its visible window.
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(dp->visibleY) + dp->visibleHeight, dp->height);
    int64_t skipX = 0, skipY = 0, x0 = x, y0 = y, w = rowPixels, h = rows;
    if (x0 < 0) {
        // x = -8 skips eight source pixels in each row and shortens the row by eight; the skip is
        // added to the source pointer below.
        skipX = -x0;
        w += x0;
        x0 = 0;
    }
    if (x0 + w > dp->width)
        w = dp->width - x0;
    if (y0 < 0) {
        skipY = -y0;
        h += y0;
        y0 = 0;
    }
    // With a visible window at row 20 and 100 rows high, bottom is 120, so a copy at y = 110 keeps
    // ten rows.
    if (y0 + h > bottom)
        h = bottom - y0;
    if (w <= 0 || h <= 0)
        return;
    // Both rectangle ends are known now, so one test of the last byte written covers the whole
    // copy.
    if (static_cast<int64_t>(dp->stride) * (y0 + h - 1) + (x0 + w) * 2 > Portal_PixelBytes(*dp))
        return;

    const uint8_t* s = sbase + sp->visibleStart + skipY * sp->stride + skipX * 2;
    uint8_t* d = dbase + y0 * dp->stride + x0 * 2;
    for (int64_t row = 0; row < h; ++row, s += sp->stride, d += dp->stride) {
        if (mode == 1) {
            std::memmove(d, s, static_cast<size_t>(w) * 2);
        } else if (mode == 2 && Apart(s, d, static_cast<int32_t>(w) * 2)) {
            TransparentRow(s, d, static_cast<int32_t>(w));
        } else if (mode == 2) {
            // Overlapping rows come here because TransparentRow requires rows that are apart.
            for (int64_t i = 0; i < w; ++i) {
                const uint16_t v = Pixel_Load(s + i * 2);
                const uint16_t dv = Pixel_Load(d + i * 2);
                Pixel_Store(d + i * 2, v ? v : dv);
            }
        } else {
            for (int64_t i = 0; i < w; ++i) {
                const uint16_t v = Pixel_Load(s + i * 2);
                if (v)
                    Pixel_Store(d + i * 2, AddBlend(Pixel_Load(d + i * 2), v));
            }
        }
    }
}

void Portal_ScaledCopy16(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t destination,
                         int32_t dx, int32_t dy, int32_t dw, int32_t dh)
{
    ScaledCopy(false, source, sx, sy, sw, sh, destination, dx, dy, dw, dh);
}

void Portal_ScaledCopy16Key(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t destination,
                            int32_t dx, int32_t dy, int32_t dw, int32_t dh)
{
    ScaledCopy(true, source, sx, sy, sw, sh, destination, dx, dy, dw, dh);
}

// ---- operations the game itself does not call

namespace {

// The current portal's record when the index names one; no reports.
Portal* CurrentRecord()
{
    // Says nothing about activity: an inactive slot's record is returned as well, and the setters
    // below will write to it.
    if (CurrentPortal < 0 || CurrentPortal >= kPortalCount)
        return nullptr;
    return &Portals[static_cast<size_t>(CurrentPortal)];
}

inline int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

void Portal_SetDisplayFlag(int32_t flag)
{
    if (Portal* p = CurrentRecord())
        p->displayFlag = flag;
}

void Portal_SetDisplayMode(int32_t mode)
{
    if (Portal* p = CurrentRecord())
        p->displayMode = mode;
}

int32_t Portal_GetDefaultPalette()
{
    return DefaultPalette;
}

void Portal_SetDefaultPalette(int32_t slot)
{
    DefaultPalette = slot;
}

int32_t Portal_CreateStd(const PortalCreateArgs& a)
{
    return Portal_Create(a.width, a.height, a.visibleWidth, a.visibleHeight, a.visibleX, a.visibleY,
                         a.bytesPerPixel, a.spriteCapacity);
}

void Portal_MirrorInPlace(int32_t index, uint32_t modeWord)
{
    const Portal* p = Checked(index);
    if (!p)
        return;
    uint8_t* base = Portal_PixelBase(*p);
    const int32_t bpp = p->bytesPerPixel;
    // The loops below trust these figures, so the record is compared with the real block size
    // before any byte moves.
    if (!base || bpp < 1 || bpp > 3 || p->width <= 0 || p->height <= 0 || p->stride < p->width * bpp ||
        static_cast<int64_t>(p->stride) * p->height > Portal_PixelBytes(*p))
        return;
    const size_t rowBytes = static_cast<size_t>(p->width) * static_cast<size_t>(bpp);
    if (modeWord & kPortalMirror) {
        for (int32_t y = 0; y < p->height; ++y) {
            uint8_t* row = base + static_cast<ptrdiff_t>(y) * p->stride;
            // Pixels are swapped as groups of bpp bytes, so the channels keep their order. In an
            // odd width the middle pixel stays: width 5 swaps 0 with 4 and 1 with 3.
            for (int32_t l = 0, r = p->width - 1; l < r; ++l, --r)
                std::swap_ranges(row + l * bpp, row + (l + 1) * bpp, row + r * bpp);
        }
    }
    if (modeWord & kPortalFlip) {
        // Swaps whole rows from the outside in, so no second buffer is needed; a height of 4 swaps
        // 0 with 3 and 1 with 2.
        for (int32_t t = 0, b = p->height - 1; t < b; ++t, --b)
            std::swap_ranges(base + static_cast<ptrdiff_t>(t) * p->stride,
                             base + static_cast<ptrdiff_t>(t) * p->stride + static_cast<ptrdiff_t>(rowBytes),
                             base + static_cast<ptrdiff_t>(b) * p->stride);
    }
}

// The step counts through the block regardless of row ends: in a 640-wide source, 641 pairs a
// pixel with the one below and to the right, and 1 pairs the last pixel of a row with the first of
// the next.
void Portal_Emboss(int32_t source, int32_t destination, int32_t step)
{
    const Portal *sp = nullptr, *dp = nullptr;
    if (!CheckedPair(source, destination, sp, dp))
        return;
    PortalPicture s, d;
    if (!Portal_Picture16(*sp, s) || !Portal_Picture16(*dp, d))
        return;
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(s.width) * s.height,
                                            static_cast<int64_t>(d.width) * d.height);
    // Only pixels whose partner lies inside the source block are written.
    const int64_t from = std::max<int64_t>(0, -static_cast<int64_t>(step));
    // With 100 pixels in both pictures, step 3 writes pixels 0 to 96 and step -3 writes 3 to 99,
    // so i + step always stays within 0 to 99.
    const int64_t to = std::min<int64_t>(count, static_cast<int64_t>(s.width) * s.height - step);
    // Into a copy when the two are one portal, so every pixel reads the original.
    std::vector<uint8_t> copy;
    const uint8_t* src = s.base;
    // For one portal count is the whole picture, so the copy also contains each partner pixel.
    if (s.base == d.base) {
        copy.assign(s.base, s.base + count * 2);
        src = copy.data();
    }
    for (int64_t i = from; i < to; ++i) {
        const uint16_t a = Pixel_Load(src + i * 2);
        const uint16_t b = Pixel_Load(src + (i + step) * 2);
        // Equal pixels give the flat tone 5, 10, 5; green gets twice the offset because its range
        // is twice as wide. Red 28 against 20 gives 13, while 20 against 28 gives -3, clamped to
        // 0.
        Pixel_Store(d.base + i * 2, Pack(Clamp(Red(a) - Red(b) + 5, 31), Clamp(Green(a) - Green(b) + 10, 63),
                                         Clamp(Blue(a) - Blue(b) + 5, 31)));
    }
}
