#pragma once
// Text: bitmap fonts (sprite files whose frame n is character n) printed into the
// current portal, and the character-cell text console of the start-up and debug pages.

#include <array>
#include <cstdint>

#include "engine/memory/memory.h"

constexpr int32_t kFontSlots = 20;
constexpr int32_t kBuiltInFontWidth = 8;
constexpr int32_t kBuiltInFontHeight = 9;
constexpr int32_t kBuiltInFontChars = 128;

struct FontSlotsRecord {
    std::array<int32_t, kFontSlots> sprite{};   // sprite handle of the font, -1 empty
    int32_t count = 0;
};
extern FontSlotsRecord FontSlots;

extern int32_t Text_CurrentFont;   // -1: none
extern uint32_t Text_PrintMode;    // plot-mode word of every character
extern int32_t Text_LeftMargin;
extern int32_t Text_RightMargin;

constexpr int32_t kConsoleColumns = 80;
constexpr int32_t kConsoleRows = 50;
constexpr int32_t kConsoleMonoPitch = 160;
constexpr int32_t kConsoleMono = 0x80;   // flags bit: the monochrome console

struct TextConsoleRecord {
    int32_t columns = kConsoleColumns;
    // Cells of two bytes: character, attribute.
    std::array<uint8_t, kConsoleColumns * 2 * kConsoleRows> colour{};
    std::array<uint8_t, kConsoleMonoPitch * kConsoleRows> mono{};
    int32_t column = 0;
    int32_t row = 0;
};
extern TextConsoleRecord TextConsole;

void Text_Init();
int32_t Text_LoadFont(const char* fileName);
int32_t Text_SetFont(int32_t slot);
void Text_FreeFont(int32_t slot);
void Text_FreeAllFonts();

void Text_Print(int32_t x, int32_t y, const char* text);
void Text_PrintChar(int32_t x, int32_t y, int32_t character);
void Text_PrintNumber(int32_t x, int32_t y, int32_t value);
int32_t Text_CharWidth(int32_t character);
int32_t Text_CharHeight(int32_t character);
int32_t Text_StringWidth(const char* text);
int32_t Text_StringHeight(const char* text);
// Breaks the caller's text at blanks (writing zeros into it) to fit the box.
void Text_WordWrap(int32_t x, int32_t y, int32_t width, int32_t height, char* text);
int32_t Text_Printf(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Address of the slot's sprite image; null when out of range or empty.
uint8_t* Text_GetFontAddress(int32_t slot);
void Text_SetCharLimit(int32_t character);

// Line editing. Text_Input edits a line at (x, y) of the current portal, shown while
// the player types (flags 0 any printable character, 1 digits only); it returns a
// block holding the text, or -1 when Esc ended the edit. It sees the stop request.
constexpr int32_t kTextInputMax = 4096;   // largest maximum length
MemHandle Text_Input(int32_t maxLength, int32_t x, int32_t y, int32_t flags);
// One key into the buffer (at least maxLength bytes, holding at most maxLength - 1
// characters): 1 when it was Return, else 0.
int32_t Text_EditLine(char* buffer, int32_t maxLength, int32_t flags);
// One editing step shown in a portal of its own, made anew in *portalVariable every
// step. The text's block on the first step (continueFlag 0) and when Return ends the
// edit, else -1.
MemHandle Text_EditPopup(int32_t continueFlag, int32_t maxLength, int32_t* portalVariable, int32_t flags);

void Text_ConsolePrint(int32_t column, int32_t row, const char* text, int32_t attribute, int32_t flags);
void Text_ConsoleScroll(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t flags);
void Text_ConsoleScrollColour(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Text_ConsolePrintBottom(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, int32_t attribute,
                             int32_t flags);
int32_t Text_ConsolePrintf(int32_t column, int32_t row, int32_t attribute, int32_t flags, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The built-in font as a sprite image (length word and file) in a new block; -1 when
// the workspace has no room.
MemHandle Text_BuildFont();
// Bit c (0..7, left to right) of row r (0..8) of the built-in glyph of a character.
uint8_t Text_BuiltInRow(int32_t character, int32_t row);
