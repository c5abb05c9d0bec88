// The debug console window: paints the text console's cells in the fixed font.
// Rows are marked from any thread and painted by the window thread's loop.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/winshell/winshell.h"
#include "platform/platform.h"

namespace {

// The cells belong to the caller of Win_ConsoleOpen and must stay valid until Win_ConsoleClose.
// The mutex guards the pointer to them, not writes to the cells themselves.
struct Console {
    std::mutex mutex;   // the buffer, its size and the open flag
    const uint8_t* cells = nullptr;
    int32_t columns = 0, rows = 0;
    bool open = false;
    // Rows marked for repainting, one bit each (the console has at most 64 rows shown).
    std::atomic<uint64_t> pending{0};
};
Console console;

// This is also the number of bits in the pending mask; a larger value would need a wider mask.
constexpr int32_t kMaxRows = 64;
constexpr int32_t kPaintWidth = 720;   // 80 cells of 9 pixels

platform::ConsoleWindow& Window()
{
    return platform::Get().GetConsole();
}

// Opens or moves the console window at (x, y) with a client size.
void Place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Window().Open("Console", x, y, width, height);
}

}  // namespace

int32_t Win_ConsoleOpen(const uint8_t* cells, int32_t columns, int32_t rows)
{
    if (!cells || columns <= 0 || rows <= 0)
        return -1;
    {
        std::lock_guard lock(console.mutex);
        console.cells = cells;
        console.columns = columns;
        console.rows = std::min(rows, kMaxRows);
        console.open = true;
    }
    // This comes after the lock is released, because the call takes the same mutex, which is not
    // recursive.
    Win_ConsoleDialogCentre();
    return 0;
}

void Win_ConsoleClose()
{
    {
        // Paint reads the cells under this lock, so a paint under way ends before the pointer is
        // dropped, and a later one finds the console closed.
        std::lock_guard lock(console.mutex);
        console.open = false;
        console.cells = nullptr;
    }
    // Marks left from this session would otherwise be painted after the next open.
    console.pending = 0;
    Window().Close();
}

bool Win_ConsoleIsOpen()
{
    std::lock_guard lock(console.mutex);
    return console.open;
}

void Win_ConsolePaint(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    {
        std::lock_guard lock(console.mutex);
        if (!console.open || !console.cells)
            return;
        // Only the cells the update rectangle covers.
        const int32_t c0 = std::max(left, 0) / kConsoleCellWidth;
        // The left edge rounds down and the right edge up, so partly covered cells are drawn
        // whole. With 9-pixel cells, left 10 and right 20 give c0 = 1 and c1 = 3: cells 1 and 2.
        const int32_t c1 = std::min((std::max(right, 0) + kConsoleCellWidth - 1) / kConsoleCellWidth, console.columns);
        const int32_t r0 = std::max(top, 0) / kConsoleCellHeight;
        const int32_t r1 = std::min((std::max(bottom, 0) + kConsoleCellHeight - 1) / kConsoleCellHeight, console.rows);
        std::string text;
        for (int32_t r = r0; r < r1; ++r) {
            text.clear();
            const uint8_t* row = console.cells + static_cast<size_t>(r) * static_cast<size_t>(console.columns) * 2;
            for (int32_t c = c0; c < c1; ++c)
                text.push_back(static_cast<char>(row[static_cast<size_t>(c) * 2]));   // character, then attribute
            if (!text.empty())
                Window().DrawText(c0 * kConsoleCellWidth, r * kConsoleCellHeight, text);
        }
    }
    Window().Present();
}

// The text is used only for its length, to find how many rows it covers when printed from column 0
// of the given row.
void Win_ConsoleInvalidate(int32_t row, const char* text)
{
    if (!text || row < 0 || row >= kMaxRows)
        return;
    const auto length = static_cast<int32_t>(strnlen(text, kConsoleMaxText));
    int32_t columns = 1;
    {
        std::lock_guard lock(console.mutex);
        // The column count is 0 until the first open; the 1 keeps the division below valid.
        columns = std::max<int32_t>(1, console.columns);
    }
    // Rounds up: 81 characters in 80 columns give (81 + 79) / 80 = 2 rows. Empty text still marks
    // one.
    const int32_t count = std::max<int32_t>(1, (length + columns - 1) / columns);
    uint64_t bits = 0;
    // The limit on r also keeps the shift below 64, beyond which it would be undefined.
    for (int32_t r = row; r < row + count && r < kMaxRows; ++r)
        bits |= uint64_t{1} << r;
    console.pending.fetch_or(bits);
    Win_Invalidate();
}

void Win_ConsolePaintPending()
{
    // The marks are taken and cleared in one step, so a row marked during the painting below is
    // kept for the next call.
    const uint64_t bits = console.pending.exchange(0);
    for (int32_t r = 0; r < kMaxRows && bits; ++r)
        if (bits & (uint64_t{1} << r))
            Win_ConsolePaint(0, r * kConsoleCellHeight, kPaintWidth, (r + 1) * kConsoleCellHeight);
}

// The string goes to the window but not into the cells, so a later paint of the same area draws
// the cells there instead.
void Win_ConsoleDrawString(int32_t x, int32_t y, const char* text)
{
    if (!text || !Win_ConsoleIsOpen())
        return;
    Window().DrawText(x, y, std::string_view(text, strnlen(text, kConsoleMaxText)));
    Window().Present();
}

void Win_ConsoleDialogCentre()
{
    int32_t columns = 0, rows = 0;
    {
        std::lock_guard lock(console.mutex);
        columns = console.columns;
        rows = console.rows;
    }
    const int32_t width = columns * kConsoleCellWidth, height = rows * kConsoleCellHeight;
    int dw = 640, dh = 480;
    platform::Get().GetWindow().GetDesktopSize(dw, dh);
    // A console larger than the desktop gets a negative position: 720 pixels on a 640-pixel
    // desktop start at x = -40, with both sides cut equally.
    Place((dw - width) / 2, (dh - height) / 2, width, height);
}

void Win_ConsoleDialogCorner()
{
    Place(0, 0, 320, 200);
}

void Win_ConsoleDialogClosed()
{
    Win_ConsoleClose();
}
