// The character-cell consoles: the colour console that the debug console window paints
// and the monochrome one. Writes never leave their buffer.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/text/text.h"

// Both consoles share this one cursor. A print to the monochrome cells therefore also moves the
// place where the next colour print with column or row -1 goes on.
TextConsoleRecord TextConsole;

namespace {

struct ConsoleView {
    uint8_t* cells;
    int32_t pitch;     // bytes from one row to the next
    int32_t columns;
    int32_t rows;
    int32_t size;
};

ConsoleView View(int32_t flags)
{
    if (flags & kConsoleMono)
        return {TextConsole.mono.data(), kConsoleMonoPitch, kConsoleMonoPitch / 2, kConsoleRows,
                static_cast<int32_t>(TextConsole.mono.size())};
    // The column count is a public field, so it is held to 1..80 here. At 80 columns the pitch is
    // 160 bytes and 50 rows fill the 8000-byte colour array exactly; a larger count would run past
    // it.
    const int32_t columns = std::clamp(TextConsole.columns, 1, kConsoleColumns);
    return {TextConsole.colour.data(), columns * 2, columns, kConsoleRows, static_cast<int32_t>(TextConsole.colour.size())};
}

void Put(const ConsoleView& v, int64_t offset, uint8_t character, uint8_t attribute)
{
    // Both bytes of the cell must fit: with 8000 bytes the last offset taken is 7998. Cells
    // outside are dropped silently.
    if (offset < 0 || offset + 1 >= v.size)
        return;
    v.cells[offset] = character;
    v.cells[offset + 1] = attribute;
}

}  // namespace

void Text_ConsolePrint(int32_t column, int32_t row, const char* text, int32_t attribute, int32_t flags)
{
    if (column != -1)
        TextConsole.column = column;
    if (row != -1)
        TextConsole.row = row;
    const ConsoleView v = View(flags);
    const uint8_t attr = static_cast<uint8_t>(attribute);
    // Past the end of a row the text goes on in the next one.
    for (const char* p = text; p && *p; ++p) {
        // Control characters, line feed included, are skipped and do not move the cursor. The cast
        // keeps characters from 128 up printable where char is signed.
        if (static_cast<uint8_t>(*p) < 32)
            continue;
        // The row is not advanced at a row's end; the growing column carries the offset on. With
        // 80 columns, row 2 and column 85 give 2 * 160 + 170 = 490, which is row 3, column 5.
        Put(v, int64_t{TextConsole.row} * v.pitch + int64_t{TextConsole.column} * 2, static_cast<uint8_t>(*p), attr);
        ++TextConsole.column;
    }
    // The mask drops the monochrome bit, so 0x01 and 0x81 both blank the rest of the row.
    if ((flags & 0x7F) == 1) {
        for (int32_t c = TextConsole.column; c < v.columns; ++c)
            Put(v, int64_t{TextConsole.row} * v.pitch + int64_t{c} * 2, ' ', attr);
        TextConsole.column = std::max(TextConsole.column, v.columns);
    }
}

void Text_ConsoleScroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags)
{
    const ConsoleView v = View(flags);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, v.columns - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, v.rows - 1);
    // Going down, each row is read before it is overwritten. Row y2 keeps its old cells. These
    // writes bypass Put, so the clamps above are what keep them inside the buffer.
    for (int32_t y = y1 + 1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            const int64_t from = int64_t{y} * v.pitch + x * 2;
            v.cells[from - v.pitch] = v.cells[from];
            v.cells[from - v.pitch + 1] = v.cells[from + 1];
        }
}

void Text_ConsoleScrollColour(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Text_ConsoleScroll(x1, y1, x2, y2, 0);
}

void Text_ConsolePrintBottom(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t attribute,
                             int32_t flags)
{
    Text_ConsoleScroll(x1, y1, x2, y2, flags);
    Text_ConsolePrint(0, y2, text, attribute, flags);
}

int32_t Text_ConsolePrintf(int32_t column, int32_t row, int32_t attribute, int32_t flags, const char* format, ...)
{
    char text[1024];
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Text that begins with a blank or a control character is not printed at all, so a padded
    // number such as "  5" gives 0.
    if (n <= 0 || static_cast<uint8_t>(text[0]) <= 32)
        return 0;
    Text_ConsolePrint(column, row, text, attribute, flags);
    return std::min(n, static_cast<int>(sizeof text) - 1);
}
