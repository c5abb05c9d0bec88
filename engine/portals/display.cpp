// Portal presentation: the visible window of a portal, converted to the game
// screen's depth (and in full screen to the surface's layout), goes into the back
// buffer the window thread paints, or into the full-screen surface.
#include <algorithm>
#include <array>
#include <mutex>

#include "engine/error/error.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/pixels.h"
#include "engine/winshell/winshell.h"

namespace {

constexpr const char* kModule = "..\\portals\\wportals";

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

}  // namespace

int32_t Portal_Display(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kModule)))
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
        const uint8_t* table = Palette_GetAddress(p.paletteSlot == -1 ? 0 : p.paletteSlot);
        if (!table) {
            Error_Handler("Portal Palette Handle is Invalid", 1, ERROR_PLACE(kModule));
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
        const CopyTables tables{palette.data(), WinDisplay.remap, WinDisplay.table8};
        const bool tablesReady = (mode != CopyMode::Remap && mode != CopyMode::Pal8ToRemap) || WinDisplay.remap;
        const bool table8Ready = (mode != CopyMode::To332 && mode != CopyMode::Pal8ToTable8) || WinDisplay.table8;
        const size_t needed = static_cast<size_t>(pitch) * static_cast<size_t>(WinDisplay.height);
        if (!dest.empty() && dest.size() >= needed && destBytes == WPortal_DestinationBytes(mode) && tablesReady &&
            table8Ready) {
            if (PortalDoubling && p.bytesPerPixel == 2 && (kind == 15 || kind == 16) && WinDisplay.width >= 640 &&
                WinDisplay.height >= 480) {
                // A 320 x 240 picture fills the screen from its top-left corner.
                WPortal_CopyDouble(source, p.stride, dest.data(), pitch, std::min(p.visibleWidth, 320),
                                   std::min(p.visibleHeight, 240), kind == 15 ? WinDisplay.remap : nullptr);
            } else {
                CopyRect r;
                if (WPortal_Clip(p.screenX, p.screenY, p.visibleWidth, p.visibleHeight, WinDisplay.width,
                                 WinDisplay.height, &r))
                    WPortal_CopyRows(mode,
                                     source + static_cast<intptr_t>(r.sourceY) * p.stride +
                                         static_cast<intptr_t>(r.sourceX) * p.bytesPerPixel,
                                     p.stride,
                                     dest.data() + static_cast<intptr_t>(r.destinationY) * pitch +
                                         static_cast<intptr_t>(r.destinationX) * destBytes,
                                     pitch, r.width, r.height, tables);
            }
        }
        WinDisplay.displayBusy = 0;
    }
    Win_Invalidate();
    p.updateFlag = 0;
    if (PortalDisplayHook)
        PortalDisplayHook(index);
    return 0;
}
