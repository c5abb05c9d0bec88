/*
 * Plays transitions between 16-bit portals and brightens rectangles. FX_WaveReveal and FX_Dissolve
 * copy pixels of the picture into the target and display the target after each step, so the
 * target's contents change for good. FX_StripWipe and FX_SlideIn leave the pixels alone: they save
 * the picture's window, narrow and move it for each step, display it, and restore it at the end.
 * The transitions run to completion before they return. Portals that fail the Picture16 check make
 * the effect do nothing.
 */
#include <algorithm>
#include <array>

#include "engine/draw/draw.h"
#include "engine/maths/crand.h"
#include "engine/maths/sintable.h"
#include "engine/portals/portals.h"
#include "platform/platform.h"
#include "platform/stop.h"

namespace {

// A 16-bit portal whose block holds width x height words.
struct Picture {
    // Borrowed from the portal table; the transitions change the live record through it.
    Portal* record = nullptr;
    uint8_t* base = nullptr;
    int64_t bytes = 0;
};

// The fields may be filled in even when the result is false, so the result must be tested before
// they are used.
bool Picture16(int32_t index, Picture& pic)
{
    Portal* p = Portal_Active(index);
    if (!p || p->bytesPerPixel != 2 || p->width <= 0 || p->height <= 0)
        return false;
    pic.record = p;
    pic.base = Portal_PixelBase(*p);
    pic.bytes = Portal_PixelBytes(*p);
    return pic.base && static_cast<int64_t>(p->width) * p->height * 2 <= pic.bytes;
}

// The six fields the transitions change, saved on entry and written back at the end.
struct Window {
    int32_t visibleWidth, visibleHeight, visibleRowBytes, visibleStart, screenX, screenY;
};

// The values follow the order of Window's declaration; changing one means changing the other.
Window Save(const Portal& p)
{
    return {p.visibleWidth, p.visibleHeight, p.visibleRowBytes, p.visibleStart, p.screenX, p.screenY};
}

void Restore(Portal& p, const Window& w)
{
    p.visibleWidth = w.visibleWidth;
    p.visibleHeight = w.visibleHeight;
    p.visibleRowBytes = w.visibleRowBytes;
    p.visibleStart = w.visibleStart;
    p.screenX = w.screenX;
    p.screenY = w.screenY;
}

// Sets a window of `cols` by `rows` pixels starting `col`, `row` pixels into the
// window saved on entry, cut so that it stays inside the portal's block. False when
// nothing of it is left.
bool SetWindow(Portal& p, const Window& entry, int64_t col, int64_t row, int64_t cols, int64_t rows)
{
    // visibleStart is a byte offset, split here into row and column: with stride 640, 1300 is row
    // 2, column 10. Working from the saved window, not the current one, keeps successive steps
    // from adding up.
    const int64_t startRow = entry.visibleStart / p.stride + row;
    const int64_t startCol = (entry.visibleStart % p.stride) / 2 + col;
    // A false result leaves the portal's window as the previous step set it, so callers skip the
    // display.
    if (startRow < 0 || startCol < 0 || startRow >= p.height || startCol >= p.width)
        return false;
    cols = std::min(cols, p.width - startCol);
    rows = std::min(rows, p.height - startRow);
    if (cols <= 0 || rows <= 0)
        return false;
    p.visibleStart = static_cast<int32_t>(startRow * p.stride + startCol * 2);
    p.visibleWidth = static_cast<int32_t>(cols);
    p.visibleRowBytes = static_cast<int32_t>(cols * 2);
    p.visibleHeight = static_cast<int32_t>(rows);
    return true;
}

// Offsets are in bytes. A pixel that does not lie wholly inside both blocks is skipped.
void CopyPixel(const Picture& from, int64_t fromOffset, const Picture& to, int64_t toOffset)
{
    if (fromOffset >= 0 && fromOffset + 2 <= from.bytes && toOffset >= 0 && toOffset + 2 <= to.bytes)
        Pixel_Store(to.base + toOffset, Pixel_Load(from.base + fromOffset));
}

}  // namespace

void FX_WaveReveal(int32_t picture, int32_t target)
{
    Picture p, t;
    if (!Picture16(picture, p) || !Picture16(target, t))
        return;
    const int64_t w = t.record->visibleWidth;
    const int64_t h = t.record->visibleHeight;
    Portal_Display(target);
    // Openings are 128 columns apart, and there are enough of them to cover both edges however the
    // wobble shifts them: width 640 gives 1023 >> 7 = 7, centred from -64 to 704 before the
    // wobble.
    const int64_t groups = (w + 383) >> 7;
    const int64_t pw = p.record->width, tw = t.record->width;
    // Row k starts opening at about step k, so lower rows lag behind. The extra 256 steps let the
    // last row reach (257 >> 2) = 64, half the spacing, where neighbouring openings meet.
    for (int64_t i = 1; i <= h + 256; ++i) {
        // Rows further back than 259 steps are fully open (d > 64) and left alone.
        for (int64_t k = std::min(i, h - 1); k >= 0 && i - k <= 259; --k) {
            // The opening grows by one column on each side every four steps.
            const int64_t d = (i - k) >> 2;
            // 32 table entries per row make one full wave every 128 rows.
            const int64_t wobble = SinTable[static_cast<size_t>((32 * k) & 4095)] >> 7;
            for (int64_t l = 0; l < groups; ++l) {
                const int64_t c = 128 * l - 64 + wobble;
                // Only the two edge columns are copied; those between them were copied in earlier
                // steps and remain in the target.
                for (const int64_t col : {c - d, c + d})
                    if (col >= 0 && col < w && col < pw && k < p.record->height)
                        CopyPixel(p, (k * pw + col) * 2, t, (k * tw + col) * 2);
            }
        }
        Portal_Display(target);
    }
}

void FX_StripWipe(int32_t area, int32_t picture, int32_t direction)
{
    const Portal* a = Portal_Active(area);
    Picture p;
    if (!a || !Picture16(picture, p))
        return;
    Portal& pr = *p.record;
    // Must be taken before the first SetWindow, which measures each step from it.
    const Window entry = Save(pr);
    if (!(direction & 1)) {
        // Rounded up, so an area 100 wide gets 7 strips, the last only 4 columns wide.
        const int32_t strips = (a->visibleWidth + 15) >> 4;
        const int64_t right = static_cast<int64_t>(a->screenX) + a->visibleWidth;
        for (int32_t i = 0; i < 16; ++i)
            for (int32_t j = 0; j < strips; ++j) {
                // Each strip grows leftwards from its right edge: at i = 0 its first picture
                // column shows at offset 15, and at i = 15 all 16 columns start at offset 0.
                const int64_t x = static_cast<int64_t>(a->screenX) + 16 * j + 15 - i;
                if (x >= right)
                    continue;
                // The width is also cut at the area's right edge. In an area 100 wide, the strip
                // at 96 first appears at i = 12, one column wide, and ends with 4. Strips beyond
                // the picture are skipped.
                if (!SetWindow(pr, entry, 16 * j, 0, std::min<int64_t>(i + 1, right - x), a->visibleHeight))
                    continue;
                pr.screenX = static_cast<int32_t>(x);
                pr.screenY = a->screenY;
                Portal_Display(picture);
            }
    } else {
        // The same wipe turned on its side: strips of 16 rows, growing upwards.
        const int32_t strips = (a->visibleHeight + 15) >> 4;
        const int64_t bottom = static_cast<int64_t>(a->screenY) + a->visibleHeight;
        for (int32_t i = 0; i < 16; ++i) {
            for (int32_t j = 0; j < strips; ++j) {
                const int64_t y = static_cast<int64_t>(a->screenY) + 16 * j + 15 - i;
                if (y >= bottom)
                    continue;
                if (!SetWindow(pr, entry, 0, 16 * j, entry.visibleWidth, std::min<int64_t>(i + 1, bottom - y)))
                    continue;
                pr.screenX = a->screenX;
                pr.screenY = static_cast<int32_t>(y);
                Portal_Display(picture);
            }
            // Paces this direction: 16 steps of 20 ms each.
            FX_Delay(20);
        }
    }
    Restore(pr, entry);
}

void FX_SlideIn(int32_t area, int32_t picture, int32_t edge)
{
    const Portal* a = Portal_Active(area);
    Picture p;
    if (!a || !Picture16(picture, p))
        return;
    Portal& pr = *p.record;
    const Window entry = Save(pr);
    switch (edge & 3) {
    case 0:   // from the left: the rightmost columns
        // With a visible width of 100, step 30 shows columns 70 to 99 at the area's left edge, so
        // the picture seems to push in. The last step shows 99 columns.
        for (int32_t n = 1; n < entry.visibleWidth; ++n)
            if (SetWindow(pr, entry, entry.visibleWidth - n, 0, n, a->visibleHeight)) {
                pr.screenX = a->screenX;
                pr.screenY = a->screenY;
                Portal_Display(picture);
            }
        break;
    case 1:   // from the right: the leftmost columns
        for (int32_t n = 1; n < entry.visibleWidth; ++n)
            if (SetWindow(pr, entry, 0, 0, n, entry.visibleHeight)) {
                // Keeps the window against the area's right edge as it widens.
                pr.screenX = a->screenX + a->visibleWidth - n;
                pr.screenY = a->screenY;
                Portal_Display(picture);
            }
        break;
    case 2:   // from the top: the bottom rows, never more than the picture holds
        // The second limit keeps the first row, visibleHeight - n, from going below zero when the
        // area is taller than the picture.
        for (int32_t n = 1; n < a->visibleHeight && n <= entry.visibleHeight; ++n)
            if (SetWindow(pr, entry, 0, entry.visibleHeight - n, entry.visibleWidth, n)) {
                pr.screenX = a->screenX;
                pr.screenY = a->screenY;
                Portal_Display(picture);
            }
        break;
    default:  // from the bottom: the top rows
        for (int32_t n = 1; n < entry.visibleHeight; ++n)
            if (SetWindow(pr, entry, 0, 0, entry.visibleWidth, n)) {
                pr.screenX = a->screenX;
                // Moves up one row as n grows, keeping the window's lower edge on the area's
                // bottom.
                pr.screenY = a->screenY + a->visibleHeight - n;
                Portal_Display(picture);
            }
        break;
    }
    Restore(pr, entry);
}

void FX_Dissolve(int32_t picture, int32_t target)
{
    Picture p, t;
    if (!Picture16(picture, p) || !Picture16(target, t))
        return;
    std::array<uint16_t, 100> cells{};
    std::array<uint8_t, 100> taken{};
    for (int32_t i = 0; i < 100; ++i) {
        int32_t c = CRand_Next() % 100;
        // A number already used moves on to the next free one, wrapping at 100. At most 99 are
        // taken at this point, so the search ends and each cell is listed once.
        while (taken[static_cast<size_t>(c)])
            c = (c + 1) % 100;
        taken[static_cast<size_t>(c)] = 1;
        // Row in the high byte, column in the low: 37 is stored as 0x0307.
        cells[static_cast<size_t>(i)] = static_cast<uint16_t>((c / 10) << 8 | (c % 10));
    }
    const int64_t w = t.record->visibleWidth, h = t.record->visibleHeight;
    const int64_t across = (w + 9) / 10, down = (h + 9) / 10;
    const int64_t pw = p.record->width, tw = t.record->width;
    for (int32_t s = 0; s < 100; ++s) {
        for (int64_t by = 0; by < down; ++by)
            for (int64_t bx = 0; bx < across; ++bx) {
                // Each block starts at a different place in the shared order, so the 10 x 10
                // pattern does not repeat visibly: block (3, 2) begins at entry 23. Over 100 steps
                // each block still goes through all its cells.
                const uint16_t cell = cells[static_cast<size_t>((s + 10 * by + bx) % 100)];
                const int64_t x = 10 * bx + (cell & 0xFF);
                const int64_t y = 10 * by + (cell >> 8);
                // Blocks at the right and bottom may be partial; their cells beyond the visible
                // size are passed over.
                if (x < w && y < h)
                    CopyPixel(p, p.record->visibleStart + (y * pw + x) * 2, t, t.record->visibleStart + (y * tw + x) * 2);
            }
        Portal_Display(target);
    }
}

void FX_AddColour(int32_t portal, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour)
{
    FX_AddColourRect16(portal, x, y, width, height, colour);
}

void FX_AddColourRect16(int32_t portal, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour)
{
    Picture p;
    if (!Picture16(portal, p))
        return;
    // Clipped to the portal.
    int64_t x0 = x, y0 = y, x1 = static_cast<int64_t>(x) + width, y1 = static_cast<int64_t>(y) + height;
    // A zero or negative size, or a rectangle wholly outside, leaves an empty range, and the loops
    // do nothing.
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, p.record->width);
    y1 = std::min<int64_t>(y1, p.record->height);
    // Clears bit 5, which none of the three fields below uses.
    const uint32_t c = static_cast<uint32_t>(colour) & 0xFFDF;
    for (int64_t row = y0; row < y1; ++row)
        for (int64_t col = x0; col < x1; ++col) {
            uint8_t* q = p.base + (row * p.record->width + col) * 2;
            const uint32_t v = Pixel_Load(q);
            // A pixel already equal to the masked colour is left as it is, not doubled.
            if (v == c)
                continue;
            const uint32_t b = std::min<uint32_t>(31, (c & 0x1F) + (v & 0x1F));
            // Fields are added in place and capped, otherwise a sum would carry into the field
            // above: 0x600 + 0x300 = 0x900 is held at 0x7C0.
            const uint32_t g = std::min<uint32_t>(0x7C0, (c & 0x7C0) + (v & 0x7C0));
            const uint32_t r = std::min<uint32_t>(0xF800, (c & 0xF800) + (v & 0xF800));
            Pixel_Store(q, static_cast<uint16_t>(b | g | r));
        }
}

// The stop check runs even for a zero or negative time, and again after a wait.
void FX_Delay(int32_t milliseconds)
{
    platform::CheckGameStop();
    if (milliseconds > 0) {
        platform::Clock& clock = platform::Get().GetClock();
        // Widened before the multiplication, so long delays in microseconds do not overflow 32
        // bits.
        clock.WaitUntil(clock.NowMicros() + static_cast<uint64_t>(milliseconds) * 1000, platform::GameStopFlag());
        platform::CheckGameStop();
    }
}
