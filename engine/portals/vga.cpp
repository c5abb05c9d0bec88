// Copies between portals and the screen picture through the banked video window of
// the DOS build. The screen is the back buffer in a window and the full-screen
// surface otherwise; the bank switch is a stub, called as the DOS code called it.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/error/error.h"
#include "engine/portals/portals.h"
#include "engine/portals/wportals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/winshell/winshell.h"

namespace {

constexpr const char* kVgaModule = "..\\portals\\wportals";

// The screen picture; only used while the display lock is held.
struct ScreenPicture {
    uint8_t* bytes = nullptr;
    int64_t size = 0;
    int32_t pitch = 0;
    int32_t pixelBytes = 0;
    int32_t width = 0, height = 0;
};

// Call with the display lock held and drop the result before releasing it, because bytes points
// into a vector owned by WinDisplay. A null bytes means there is no usable screen; callers test
// that field, since the others may still be filled in.
ScreenPicture Screen()
{
    ScreenPicture s;
    const bool full = WinDisplay.directDraw && WinDisplay.fullScreen;
    std::vector<uint8_t>& picture = full ? WinDisplay.surface : WinDisplay.backBuffer;
    if (picture.empty())
        return s;
    s.bytes = picture.data();
    s.size = static_cast<int64_t>(picture.size());
    s.pitch = full ? WinDisplay.surfacePitch : WinDisplay.backRowBytes;
    // Bits are rounded up to whole bytes, so a 15-bit surface gives (15 + 7) / 8 = 2.
    s.pixelBytes = full ? (WinDisplay.surfaceFormat.bits + 7) / 8 : WinDisplay.backBytes;
    s.width = WinDisplay.width;
    // May be lowered below to the whole rows the buffer holds: 600000 bytes at a pitch of 1280
    // give 468 rows. The pitch test runs first, which also keeps the division away from zero.
    s.height = WinDisplay.height;
    // Rows that do not fit the picture are not part of the screen.
    if (s.pitch < s.width * s.pixelBytes || s.pitch <= 0)
        s.bytes = nullptr;
    else
        s.height = static_cast<int32_t>(std::min<int64_t>(s.height, s.size / s.pitch));
    return s;
}

// Follows the bank of the video window an offset lies in.
class Banks {
public:
    void At(int64_t offset)
    {
        const auto bank = static_cast<int32_t>(offset / kVgaBankBytes);
        if (bank != current_) {
            Vesa_SetBank(bank);
            current_ = bank;
        }
    }

private:
    int32_t current_ = -1;
};

// The portal's visible window when it lies inside its block and has the screen's depth.
const uint8_t* VisibleWindow(const Portal& p, int32_t pixelBytes)
{
    if (p.bytesPerPixel != pixelBytes || p.visibleWidth <= 0 || p.visibleHeight <= 0 || p.visibleStart < 0 ||
        p.stride < p.visibleWidth * p.bytesPerPixel)
        return nullptr;
    // One past the last byte used, with the last row counted by its visible bytes and not a full
    // stride: start 0, two rows, stride 10 and three 2-byte pixels end at 16. The sum is 64-bit so
    // that large values do not wrap.
    const int64_t end = static_cast<int64_t>(p.visibleStart) + static_cast<int64_t>(p.visibleHeight - 1) * p.stride +
                        static_cast<int64_t>(p.visibleWidth) * p.bytesPerPixel;
    uint8_t* base = Portal_PixelBase(p);
    if (!base || end > Portal_PixelBytes(p))
        return nullptr;
    return base + p.visibleStart;
}

enum class Copy { Opaque, Key, Mirror };

// Returns -1 for a handle out of range or without a portal, a missing screen or an unsuitable
// window, and 0 otherwise, including when clipping leaves nothing to draw.
int32_t ToScreen(int32_t index, Copy kind)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kVgaModule)))
        return -1;
    const Portal* p = Portal_Active(index);
    if (!p)
        return -1;
    {
        std::lock_guard lock(WinDisplay.lock);
        const ScreenPicture s = Screen();
        const uint8_t* window = s.bytes ? VisibleWindow(*p, s.pixelBytes) : nullptr;
        if (!window)
            return -1;
        CopyRect r;
        if (!WPortal_Clip(p->screenX, p->screenY, p->visibleWidth, p->visibleHeight, s.width, s.height, &r))
            return 0;
        const int32_t b = s.pixelBytes;
        Banks banks;
        for (int32_t row = 0; row < r.height; ++row) {
            const uint8_t* from = window + static_cast<intptr_t>(r.sourceY + row) * p->stride;
            const int64_t offset = static_cast<int64_t>(r.destinationY + row) * s.pitch +
                                   static_cast<int64_t>(r.destinationX) * b;
            uint8_t* to = s.bytes + offset;
            // First and last byte are both reported because a row can cross a bank: at pitch 1280
            // a full row 51 runs from 65280 to 66559, bank 0 into bank 1. The pixels are then
            // written by plain address, independent of the bank.
            banks.At(offset);
            banks.At(offset + static_cast<int64_t>(r.width) * b - 1);
            // With a visible width of 100 and sourceX 10, the mirrored copy reads column 89 first,
            // then 88, while the other kinds read 10, then 11.
            for (int32_t i = 0; i < r.width; ++i) {
                // The mirrored window is placed first and clipped afterwards.
                const int32_t column = kind == Copy::Mirror ? p->visibleWidth - 1 - (r.sourceX + i) : r.sourceX + i;
                const uint8_t* px = from + static_cast<intptr_t>(column) * b;
                // A pixel is left out when all its bytes are 0; a 16-bit 0x0100 has a zero low
                // byte and is still copied.
                if (kind == Copy::Key && std::all_of(px, px + b, [](uint8_t v) { return v == 0; }))
                    continue;
                std::memcpy(to + static_cast<intptr_t>(i) * b, px, static_cast<size_t>(b));
            }
        }
    }
    // The lock is released at the end of the block above, before this call; a copy clipped to
    // nothing has returned already.
    Win_Invalidate();
    return 0;
}

}  // namespace

int32_t Vga_CopyPortal(int32_t index) { return ToScreen(index, Copy::Opaque); }
int32_t Vga_CopyPortalKey(int32_t index) { return ToScreen(index, Copy::Key); }
int32_t Vga_CopyPortalMirror(int32_t index) { return ToScreen(index, Copy::Mirror); }

int32_t Vga_FillScreen(int32_t colour)
{
    {
        std::lock_guard lock(WinDisplay.lock);
        const ScreenPicture s = Screen();
        if (!s.bytes)
            return -1;
        // Laid out low byte first: 0x1234 becomes 34 12 00 00, of which a 2-byte screen uses 34
        // 12.
        uint8_t pixel[4];
        for (int i = 0; i < 4; ++i)
            pixel[i] = static_cast<uint8_t>(static_cast<uint32_t>(colour) >> (8 * i));
        Banks banks;
        for (int32_t row = 0; row < s.height; ++row) {
            const int64_t offset = static_cast<int64_t>(row) * s.pitch;
            banks.At(offset);
            banks.At(offset + static_cast<int64_t>(s.width) * s.pixelBytes - 1);
            uint8_t* to = s.bytes + offset;
            for (int32_t i = 0; i < s.width; ++i)
                std::memcpy(to + static_cast<intptr_t>(i) * s.pixelBytes, pixel, static_cast<size_t>(s.pixelBytes));
        }
    }
    Win_Invalidate();
    return 0;
}

int32_t Vga_ReadScreen(int32_t index, int32_t x, int32_t y)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kVgaModule)))
        return -1;
    const Portal* p = Portal_Active(index);
    if (!p)
        return -1;
    std::lock_guard lock(WinDisplay.lock);
    const ScreenPicture s = Screen();
    auto* window = const_cast<uint8_t*>(s.bytes ? VisibleWindow(*p, s.pixelBytes) : nullptr);
    if (!window)
        return -1;
    CopyRect r;
    // The portal's window is placed at (x, y) instead of its own screen position; its pixels that
    // fall off the screen keep their old values.
    if (!WPortal_Clip(x, y, p->visibleWidth, p->visibleHeight, s.width, s.height, &r))
        return 0;
    const int32_t b = s.pixelBytes;
    Banks banks;
    for (int32_t row = 0; row < r.height; ++row) {
        const int64_t offset =
            static_cast<int64_t>(r.destinationY + row) * s.pitch + static_cast<int64_t>(r.destinationX) * b;
        banks.At(offset);
        banks.At(offset + static_cast<int64_t>(r.width) * b - 1);
        std::memcpy(window + static_cast<intptr_t>(r.sourceY + row) * p->stride + static_cast<intptr_t>(r.sourceX) * b,
                    s.bytes + offset, static_cast<size_t>(r.width) * static_cast<size_t>(b));
    }
    return 0;
}
