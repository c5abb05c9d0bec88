// Any bytes as a font file: loaded, and text of every character code printed with it
// and with the built-in font (wrapped, measured, formatted, one character at a time and
// into the consoles), at and across the portal's edges. Characters the font lacks and
// frames of any size never read or write outside a block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// Fonts of the printable characters and of every code, one packed into spans.
fuzz::Seeds Seeds()
{
    return {datawriters::SpriteBoxFont(3, 4, 96), datawriters::SpriteBoxFont(2, 3, 256, true),
            datawriters::SpriteBoxFont(9, 1, 70)};
}

// Every code from 1 up, a line break, and the input's own bytes as text.
std::string AllCodes(const uint8_t* data, size_t size)
{
    std::string text;
    for (int c = 1; c < 256; ++c)
        text.push_back(static_cast<char>(c));
    text += "\r\nA B  C\r";
    for (size_t i = 0; i < size && i < 200; ++i)
        if (data[i])
            text.push_back(static_cast<char>(data[i]));
    return text;
}

void PrintEverything(const std::string& text)
{
    for (int32_t at : {-7, 0, 5, 29})
        Text_Print(at, at / 2, text.c_str());
    std::string wrapped = text;
    Text_WordWrap(2, 1, 20, 15, wrapped.data());
    Text_StringWidth(text.c_str());
    Text_StringHeight(text.c_str());
    Text_Printf(3, 3, "%s%d", text.c_str(), -42);
    Text_PrintNumber(-3, 12, INT32_MIN);
    for (int32_t c : {INT32_MIN, -1, 0, 65, 127, 128, 255, 256, 1000})
        for (int32_t at : {-3, 10, 28}) {
            Text_PrintChar(at, at - 1, c);
            Text_CharWidth(c);
            Text_CharHeight(c);
        }
}

void RunOne(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        Mem_Init(1 << 22);
        return fuzz::MakeDataFolder("tavrosk-textfuzz");
    }();
    if (!fuzz::WriteFile(folder + "/F.SPR", data, size))
        std::abort();

    fuzz::FreshSpriteWorkspace();
    Text_Init();
    fuzz::SelectCanvas(30, 20);
    const std::string text = AllCodes(data, size);
    for (uint32_t mode : {1u, 2u}) {
        Text_PrintMode = mode;
        Text_SetFont(0);
        PrintEverything(text);
        const int32_t font = Text_LoadFont("F");
        // Colour formats the plotters refuse are fatal by design: such fonts are only loaded.
        bool plottable = font >= 0;
        for (int32_t c = 0; c < 256 && plottable; ++c)
            plottable = fuzz::PlottableColour(FontSlots.sprite[static_cast<size_t>(font)], c);
        if (plottable && Text_SetFont(font) == font)
            PrintEverything(text);
        Text_FreeFont(font);
    }
    Text_PrintMode = 1;
    TextConsole = TextConsoleRecord{};
    Text_ConsolePrint(75, 49, text.c_str(), 7, 1);
    Text_ConsolePrint(0, 0, text.c_str(), 7, kConsoleMono);
    Text_ConsolePrintBottom(0, 0, 79, 49, text.c_str(), 9, 0);
    Text_FreeAllFonts();
    Sprite_RemoveAll();
}

// The well-formed file that inputs also change.
std::vector<uint8_t> Template()
{
    return datawriters::SpriteBoxFont(2, 2, 80);
}

}  // namespace

TAVROSK_FUZZ_FILE_TARGET(Seeds, Template, RunOne)
