/*
 * Prints text into the current portal by plotting one sprite frame for each character, with fonts
 * kept as sprite handles in a table of slots. Text_Init puts the built-in font in slot 0 but
 * selects none, so Text_SetFont has to come before a print. Text_Print takes the margins and the
 * portal's size into the shared TextState, and Text_Wrap then breaks lines and moves the position
 * on, character by character. The number, formatted and word-wrapped prints all go through
 * Text_Print and so obey the same limits. The measuring calls read the current font too and give 0
 * without one.
 */
#include "engine/text/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/error/error.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"

// The slots start at -1 because the array's own default of 0 would pass for a loaded font with
// sprite handle 0.
FontSlotsRecord FontSlots = [] {
    FontSlotsRecord r;
    r.sprite.fill(-1);
    return r;
}();
int32_t Text_CurrentFont = -1;
uint32_t Text_PrintMode = 1;
// The left margin is an x position in the portal, while the right margin is a distance from the
// portal's right edge.
int32_t Text_LeftMargin = 0;
int32_t Text_RightMargin = 0;

namespace {

constexpr const char* kModule = "..\\text\\text";
constexpr int32_t kFormatBuffer = 1024;

// Text_Print sets the position and limits afresh on each call, so nothing carries over from one
// print to the next.
struct TextStateRecord {
    int32_t charLimit = 127;
    // The running print: position and limits.
    int32_t x = 0;
    int32_t y = 0;
    int32_t lineStart = 0;
    int32_t rightLimit = 0;
    int32_t topLimit = 0;
    int32_t bottomLimit = 0;
    int32_t lineHeight = 0;
};
TextStateRecord TextState;

// The range is tested before the table is read, so -1 or any other slot number may be passed.
bool SlotLoaded(int32_t slot) { return slot >= 0 && slot < kFontSlots && FontSlots.sprite[static_cast<size_t>(slot)] >= 0; }

// The current font's sprite; -1 when there is none (no report).
int32_t CurrentSprite() { return SlotLoaded(Text_CurrentFont) ? FontSlots.sprite[static_cast<size_t>(Text_CurrentFont)] : -1; }

int32_t FrameSide(int32_t character, bool width)
{
    const int32_t sprite = CurrentSprite();
    const int32_t frame = character & 0xFF;
    // A character without a frame measures 0: in a font of 128 frames that holds for 128 to 255.
    if (sprite < 0 || frame >= Sprite_GetFrameCount(sprite))
        return 0;
    const int32_t v = width ? Sprite_GetFrameWidth(sprite, frame) : Sprite_GetFrameHeight(sprite, frame);
    // Sides come from the font file; no plottable frame is larger.
    return std::clamp(v, 0, kImageMaxSide);
}

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Places and plots one character of the running print.
void Text_Wrap(int32_t sprite, int32_t character)
{
    TextStateRecord& s = TextState;
    const int32_t w = Text_CharWidth(character);
    // A start left of the margin is pulled in to it, before the test for the right edge.
    if (s.x < s.lineStart)
        s.x = s.lineStart;
    // Positions start where the caller says: sums are taken wide.
    if (int64_t{s.x} + w > s.rightLimit) {
        s.x = s.lineStart;
        s.y = Clamp32(int64_t{s.y} + s.lineHeight);
    }
    // Past the bottom the text starts again at the top rather than scrolling. With height 200 and
    // line height 9, y = 191 still fits, while 192 goes to 0. A negative y goes to 0 as well, and
    // x returns to the margin in both cases.
    if (int64_t{s.y} + s.lineHeight > s.bottomLimit || s.y < s.topLimit) {
        s.x = s.lineStart;
        s.y = 0;
    }
    Sprite_DirectFrame(s.x, s.y, sprite, character, Text_PrintMode);
    s.x = Clamp32(int64_t{s.x} + w);
}

}  // namespace

void Text_Init()
{
    FontSlots.sprite.fill(-1);
    FontSlots.count = 0;
    const MemHandle block = Text_BuildFont();
    // Once registered, the block stays with the sprite; it is freed here only when registration
    // fails.
    const int32_t sprite = block >= 0 ? Sprite_RegisterBlock(block) : -1;
    if (sprite >= 0) {
        FontSlots.sprite[0] = sprite;
        FontSlots.count = 1;
    } else if (block >= 0) {
        Mem_Free(block);
    }
    Text_CurrentFont = -1;
    Text_LeftMargin = 0;
    Text_RightMargin = 0;
}

int32_t Text_LoadFont(const char* fileName)
{
    if (Error_CheckRange(FontSlots.count, 0, kFontSlots, "Number of fonts", ERROR_PLACE(kModule)))
        return -1;
    const int32_t sprite = Sprite_Load(fileName);
    if (sprite < 0) {
        Error_Handler("Font File Not-Recognized", 1, ERROR_PLACE(kModule));
        return -1;
    }
    // The lowest empty slot is taken, so the number of a freed font may come back for a different
    // one.
    for (int32_t slot = 0; slot < kFontSlots; ++slot)
        if (FontSlots.sprite[static_cast<size_t>(slot)] < 0) {
            FontSlots.sprite[static_cast<size_t>(slot)] = sprite;
            ++FontSlots.count;
            return slot;
        }
    return -1;
}

int32_t Text_SetFont(int32_t slot)
{
    if (Error_CheckRange(slot, 0, std::min(FontSlots.count, kFontSlots - 1), "Font handle", ERROR_PLACE(kModule)))
        return -1;
    // A slot in range can still be empty: with fonts in slots 0 and 1 the count is 2, so slot 2
    // passes the check above.
    if (!SlotLoaded(slot)) {
        Error_Handler("font handle not loaded", 1, ERROR_PLACE(kModule));
        return -1;
    }
    Text_CurrentFont = slot;
    return slot;
}

// Text_CurrentFont is left as it is. If the freed slot was the current one, printing reports an
// inactive handle and measuring gives 0 until another font is set.
void Text_FreeFont(int32_t slot)
{
    if (Error_CheckRange(slot, 0, kFontSlots - 1, "Number of fonts", ERROR_PLACE(kModule)) || !SlotLoaded(slot))
        return;
    Sprite_Remove(FontSlots.sprite[static_cast<size_t>(slot)]);
    FontSlots.sprite[static_cast<size_t>(slot)] = -1;
    --FontSlots.count;
}

void Text_FreeAllFonts()
{
    for (int32_t slot = 0; slot < kFontSlots; ++slot)
        if (SlotLoaded(slot))
            Text_FreeFont(slot);
}

void Text_Print(int32_t x, int32_t y, const char* text)
{
    if (Text_CurrentFont == -1) {
        Error_Handler("No Font Active", 1, ERROR_PLACE(kModule));
        return;
    }
    const int32_t sprite = CurrentSprite();
    if (sprite < 0) {
        Error_Handler("Font Handle Is Not Active", 1, ERROR_PLACE(kModule));
        return;
    }
    const Portal* portal = Portal_GetInfo(CurrentPortal);
    TextStateRecord& s = TextState;
    s.lineStart = Text_LeftMargin;
    s.rightLimit = (portal ? portal->width : 0) - Text_RightMargin;
    s.topLimit = 0;
    s.bottomLimit = portal ? portal->height : 0;
    s.lineHeight = Text_CharHeight('A');
    s.x = x;
    s.y = y;
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        // Only the pair CR LF breaks a line; either one alone is plotted as a character. Reading
        // p[1] is within the string, since at worst it is the closing zero.
        if (p[0] == '\r' && p[1] == '\n') {
            s.x = s.lineStart;
            s.y = Clamp32(int64_t{s.y} + s.lineHeight);
            ++p;
            continue;
        }
        Text_Wrap(sprite, static_cast<uint8_t>(*p));
    }
}

// Plots at the given place with no margins, wrapping or use of the running position.
void Text_PrintChar(int32_t x, int32_t y, int32_t character)
{
    const int32_t sprite = CurrentSprite();
    if (sprite < 0) {
        Error_Handler(Text_CurrentFont == -1 ? "No Font Active" : "Font Handle Is Not Active", 1, ERROR_PLACE(kModule));
        return;
    }
    Sprite_DirectFrame(x, y, sprite, character & 0xFF, Text_PrintMode);
}

void Text_PrintNumber(int32_t x, int32_t y, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Text_Print(x, y, text);
}

int32_t Text_CharWidth(int32_t character) { return FrameSide(character, true); }
int32_t Text_CharHeight(int32_t character) { return FrameSide(character, false); }

// Adds up the widths as if on one line; margins and line breaks do not count.
int32_t Text_StringWidth(const char* text)
{
    int64_t w = 0;
    for (const char* p = text; p && *p; ++p)
        w += Text_CharWidth(static_cast<uint8_t>(*p));
    return Clamp32(w);
}

int32_t Text_StringHeight(const char* text)
{
    int32_t h = 0;
    for (const char* p = text; p && *p; ++p)
        h = std::max(h, Text_CharHeight(static_cast<uint8_t>(*p)));
    return h;
}

void Text_WordWrap(int32_t x, int32_t y, int32_t width, int32_t height, char* text)
{
    const int32_t lineHeight = Text_CharHeight('A');
    if (!text || lineHeight <= 0)
        return;
    // Only whole lines are printed: height 40 with line height 9 gives 4, and text left over after
    // them is dropped.
    const int32_t lines = height / lineHeight;
    char* start = text;
    for (int32_t line = 0; line < lines && *start; ++line) {
        // The longest run of characters that fits, and the last blank inside it.
        int64_t used = 0;
        char* end = start;
        char* blank = nullptr;
        // With 8-pixel characters and width 64, "HELLO WORLD" stops after "HELLO WO" with the
        // blank at index 5. "HELLO" is printed and the next line starts at "WORLD".
        while (*end && used + Text_CharWidth(static_cast<uint8_t>(*end)) <= width) {
            used += Text_CharWidth(static_cast<uint8_t>(*end));
            if (*end == ' ')
                blank = end;
            ++end;
        }
        // A blank that would pass the width is a break as well.
        if (*end == ' ')
            blank = end;
        const int32_t lineY = Clamp32(y + int64_t{line} * lineHeight);
        if (*end == 0) {
            Text_Print(x, lineY, start);
            return;
        }
        if (blank) {
            *blank = 0;
            Text_Print(x, lineY, start);
            start = blank + 1;
            continue;
        }
        // One word wider than the box: it is cut where the box ends.
        if (end == start)
            ++end;
        // The piece is copied because a zero written into the word would destroy a character that
        // the next line still needs. At least one character is taken each time, so a box narrower
        // than one character still moves on.
        char piece[kFormatBuffer];
        const size_t n = std::min(static_cast<size_t>(end - start), sizeof piece - 1);
        std::memcpy(piece, start, n);
        piece[n] = 0;
        Text_Print(x, lineY, piece);
        start += n;
    }
}

int32_t Text_Printf(int32_t x, int32_t y, const char* format, ...)
{
    char text[kFormatBuffer];
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0 || static_cast<uint8_t>(text[0]) <= 32)
        return 0;
    Text_Print(x, y, text);
    // vsnprintf returns the length the whole text would have had; the result is capped at the 1023
    // characters that fit.
    return std::min(n, kFormatBuffer - 1);
}

uint8_t* Text_GetFontAddress(int32_t slot)
{
    if (!SlotLoaded(slot))
        return nullptr;
    return Sprite_GetAddress(FontSlots.sprite[static_cast<size_t>(slot)]);
}

void Text_SetCharLimit(int32_t character)
{
    if (Error_CheckRange(character, 0, 127, "Character number", ERROR_PLACE(kModule)))
        return;
    TextState.charLimit = character;
}
