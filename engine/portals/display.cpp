// Portal presentation: the visible window of a portal, converted to the game
// screen's depth (and in full screen to the surface's layout), goes into the back
// buffer the window thread paints, or into the full-screen surface.
#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "engine/error/error.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/portals/wportals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/pixels.h"
#include "engine/winshell/winshell.h"

namespace {

constexpr const char* kDisplayModule = "..\\portals\\wportals";

// The copy mode for a source depth (1 or 2 bytes) and a destination kind
// (8, 15, 16 or 24); 15 only arises in full screen.
CopyMode ModeFor(int32_t sourceBytes, int32_t kind)
{
    if (sourceBytes == 1) {
        switch (kind) {
        case 8: return CopyMode::Pal8ToTable8;
        case 15: return CopyMode::Pal8ToRemap;
        case 24: return CopyMode::Pal8ToBGR24;
        default: return CopyMode::Pal8To565;
        }
    }
    switch (kind) {
    case 8: return CopyMode::To332;
    case 15: return CopyMode::Remap;
    case 24: return CopyMode::ToBGR24;
    default: return CopyMode::Straight;
    }
}

bool NeedsPalette(CopyMode m) { return static_cast<int32_t>(m) < 4; }
bool NeedsRemap(CopyMode m) { return m == CopyMode::Pal8ToRemap || m == CopyMode::Remap; }
bool NeedsTable8(CopyMode m) { return m == CopyMode::Pal8ToTable8 || m == CopyMode::To332; }

// Whether a width x height area of `bytes`-byte pixels at (x, y) lies inside a
// picture of rows `pitch` bytes apart.
bool Fits(std::span<const uint8_t> picture, int32_t pitch, int32_t x, int32_t y, int32_t width, int32_t height,
          int32_t bytes)
{
    if (picture.empty() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<int64_t>(width) * bytes > pitch)
        return false;
    const int64_t end = static_cast<int64_t>(y + height - 1) * pitch + static_cast<int64_t>(x + width) * bytes;
    return end <= static_cast<int64_t>(picture.size());
}

// The open presentation groups (the game thread's), and whether a presentation in
// one of them, on any thread (the pointer's ticker too), waits for its paint.
std::atomic<int32_t> PresentGroups{0};
std::atomic<bool> PaintHeld{false};

void Paint()
{
    ++PortalPaintRequests;
    Win_Invalidate();
}

// Asks the window to paint what the screen picture holds, or leaves the request to
// the end of the open group.
void RequestPaint()
{
    if (PresentGroups.load() > 0) {
        PaintHeld = true;
        // A group that ended meanwhile may not have seen the request.
        if (PresentGroups.load() > 0 || !PaintHeld.exchange(false))
            return;
    }
    Paint();
}

// The pitch of the second destination: the screen mode's, while one is set.
int32_t SecondPitch(int32_t pitch)
{
    return ScreenMode.pitch > 0 ? ScreenMode.pitch : pitch;
}

}  // namespace

WPortalSourceRecord WPortal_Source;
std::atomic<int64_t> PortalPaintRequests{0};

void Portal_BeginPresent()
{
    ++PresentGroups;
}

void Portal_EndPresent()
{
    if (PresentGroups.load() <= 0 || PresentGroups.fetch_sub(1) != 1)
        return;
    if (PaintHeld.exchange(false))
        Paint();
}

int32_t WPortal_Display(std::span<uint8_t> destination, std::span<uint8_t> second, const CopyTables& tables,
                        int32_t pitch)
{
    const WPortalSourceRecord& s = WPortal_Source;
    if (!s.pixels || s.bytesPerPixel != WPortal_SourceBytes(s.mode))
        return -1;
    CopyTables t = tables;
    if (!t.palette)
        t.palette = s.palette;
    if ((NeedsPalette(s.mode) && !t.palette) || (NeedsRemap(s.mode) && !t.remap) ||
        (NeedsTable8(s.mode) && !t.table8))
        return -1;
    CopyRect r;
    if (!WPortal_Clip(s.screenX, s.screenY, s.width, s.height, WinDisplay.width, WinDisplay.height, &r))
        return -1;
    const int32_t bytes = WPortal_DestinationBytes(s.mode);
    if (!Fits(destination, pitch, r.destinationX, r.destinationY, r.width, r.height, bytes))
        return -1;
    const uint8_t* from = s.pixels + static_cast<intptr_t>(r.sourceY) * s.stride +
                          static_cast<intptr_t>(r.sourceX) * s.bytesPerPixel;
    uint8_t* to = destination.data() + static_cast<intptr_t>(r.destinationY) * pitch +
                  static_cast<intptr_t>(r.destinationX) * bytes;
    WPortal_CopyRows(s.mode, from, s.stride, to, pitch, r.width, r.height, t);
    if (!second.empty()) {
        const int32_t pitch2 = SecondPitch(pitch);
        // The remap's second picture keeps the game's own RGB565.
        const bool raw = s.mode == CopyMode::Remap;
        const int32_t bytes2 = raw ? 2 : bytes;
        if (Fits(second, pitch2, r.destinationX, r.destinationY, r.width, r.height, bytes2)) {
            uint8_t* to2 = second.data() + static_cast<intptr_t>(r.destinationY) * pitch2 +
                           static_cast<intptr_t>(r.destinationX) * bytes2;
            if (raw)
                DDraw_CopyRows(from, to2, s.stride, pitch2, r.width * 2, r.height);
            else
                DDraw_CopyRows(to, to2, pitch, pitch2, r.width * bytes, r.height);
        }
    }
    return 0;
}

int32_t WPortal_DisplayDouble(std::span<uint8_t> destination, std::span<uint8_t> second, const uint16_t* remap,
                              int32_t pitch)
{
    const WPortalSourceRecord& s = WPortal_Source;
    if (!s.pixels || s.bytesPerPixel != 2)
        return -1;
    // A smaller source shows what it has.
    const int32_t w = std::min(s.width, 320);
    const int32_t h = std::min(s.height, 240);
    if (!Fits(destination, pitch, 0, 0, w * 2, h * 2, 2))
        return -1;
    WPortal_CopyDouble(s.pixels, s.stride, destination.data(), pitch, w, h, remap);
    const int32_t pitch2 = SecondPitch(pitch);
    if (Fits(second, pitch2, 0, 0, w * 2, h * 2, 2))
        WPortal_CopyDouble(s.pixels, s.stride, second.data(), pitch2, w, h, nullptr);
    return 0;
}

int32_t Portal_Display(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kDisplayModule)))
        return -1;
    Portal& p = Portals[static_cast<size_t>(index)];
    if (!p.active)
        return -1;
    if (p.visibleWidth <= 0 || p.visibleHeight <= 0)
        return 0;
    if (p.bytesPerPixel != 1 && p.bytesPerPixel != 2) {
        p.updateFlag = 0;
        return 0;
    }
    const uint8_t* block = Mem_GetAddress(p.pixels);
    if (!block)
        return -1;
    // The visible window must lie inside the portal's block.
    const int64_t lastByte = static_cast<int64_t>(p.visibleStart) +
                             static_cast<int64_t>(p.visibleHeight - 1) * p.stride +
                             static_cast<int64_t>(p.visibleWidth) * p.bytesPerPixel;
    if (p.visibleStart < 0 || p.stride < p.visibleWidth * p.bytesPerPixel || lastByte > Mem_BlockSize(p.pixels))
        return -1;
    const uint8_t* source = block + p.visibleStart;

    std::array<uint16_t, 256> palette{};
    if (p.bytesPerPixel == 1) {
        const uint8_t* table = Palette_GetAddress(p.paletteSlot == -1 ? Portal_GetDefaultPalette() : p.paletteSlot);
        if (!table) {
            Error_Handler("Portal Palette Handle is Invalid", 1, ERROR_PLACE(kDisplayModule));
            return -1;
        }
        for (int32_t i = 0; i < 256; ++i)
            palette[static_cast<size_t>(i)] = Palette_Entry(table, i);
    }

    {
        // The switch and the paint take the same lock, so the buffers stay put
        // while the frame is copied.
        std::lock_guard lock(WinDisplay.lock);
        WinDisplay.displayBusy = 1;
        const bool full = WinDisplay.directDraw && WinDisplay.fullScreen;
        std::vector<uint8_t>& dest = full ? WinDisplay.surface : WinDisplay.backBuffer;
        const int32_t pitch = full ? WinDisplay.surfacePitch : WinDisplay.backRowBytes;
        const int32_t kind = full ? WinDisplay.surfaceKind : WinDisplay.bits.load();
        const int32_t destBytes = (kind == 15 ? 16 : kind) / 8;
        const CopyMode mode = ModeFor(p.bytesPerPixel, kind);
        WPortal_Source = WPortalSourceRecord{source,   p.stride, p.visibleWidth, p.visibleHeight, p.screenX,
                                             p.screenY, p.bytesPerPixel, mode, palette.data()};
        if (full)
            Screen_SurfaceBits = dest.data();
        if (destBytes == WPortal_DestinationBytes(mode)) {
            if (PortalDoubling && p.bytesPerPixel == 2 && (kind == 15 || kind == 16))
                WPortal_DisplayDouble(dest, {}, kind == 15 ? WinDisplay.remap : nullptr, pitch);
            else
                WPortal_Display(dest, {}, CopyTables{palette.data(), WinDisplay.remap, WinDisplay.table8}, pitch);
        }
        Screen_SurfaceBits = nullptr;
        // The source lies in a movable block: nothing may copy from it later.
        WPortal_Source = WPortalSourceRecord{};
        WinDisplay.displayBusy = 0;
    }
    RequestPaint();
    p.updateFlag = 0;
    if (PortalDisplayHook)
        PortalDisplayHook(index);
    return 0;
}

int32_t Portal_DisplayRect(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kDisplayModule)))
        return -1;
    const Portal* p = Portal_Active(index);
    if (!p || p->bytesPerPixel != 2 || p->width <= 0 || p->height <= 0 || p->stride < p->width * 2 ||
        static_cast<int64_t>(p->stride) * p->height > Portal_PixelBytes(*p))
        return -1;
    {
        std::lock_guard lock(WinDisplay.lock);
        const bool full = WinDisplay.directDraw && WinDisplay.fullScreen;
        std::vector<uint8_t>& dest = full ? WinDisplay.surface : WinDisplay.backBuffer;
        const int32_t pitch = full ? WinDisplay.surfacePitch : WinDisplay.backRowBytes;
        const int32_t kind = full ? WinDisplay.surfaceKind : WinDisplay.bits.load();
        if (kind != 15 && kind != 16)
            return -1;
        // The rectangle inside both the portal and the screen.
        const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int64_t x1 = std::min<int64_t>({static_cast<int64_t>(x) + width, p->width, WinDisplay.width.load()});
        const int64_t y1 = std::min<int64_t>({static_cast<int64_t>(y) + height, p->height, WinDisplay.height.load()});
        if (x1 <= x0 || y1 <= y0)
            return 0;
        const auto w = static_cast<int32_t>(x1 - x0), h = static_cast<int32_t>(y1 - y0);
        if (!Fits(dest, pitch, static_cast<int32_t>(x0), static_cast<int32_t>(y0), w, h, 2))
            return -1;
        const uint8_t* from = Portal_PixelBase(*p) + y0 * p->stride + x0 * 2;
        uint8_t* to = dest.data() + y0 * pitch + x0 * 2;
        if (full)
            Screen_SurfaceBits = dest.data();
        // A surface that is not RGB565 still gets true colours.
        if (kind == 15 && WinDisplay.remap)
            DDraw_CopyRowsRemap(from, to, p->stride, pitch, w, h, WinDisplay.remap);
        else if (kind == 16)
            DDraw_CopyRows(from, to, p->stride, pitch, w * 2, h);
        Screen_SurfaceBits = nullptr;
    }
    RequestPaint();
    if (PortalDisplayRectHook)
        PortalDisplayRectHook(index);
    return 0;
}

int32_t Portal_ReadScreenInto(int32_t index, int32_t x, int32_t y)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kDisplayModule)))
        return -1;
    return Vga_ReadScreen(index, x, y);
}
