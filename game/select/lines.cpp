/*
 * Breaks text files into lines and lines into words for the front end's parsers, and ends the
 * program with a message when a needed resource is missing. Callers read until the result is no
 * longer Line and then pick words out of the text by position.
 */
#include "game/select/lines.h"

#include <cstdlib>

#include "engine/error/error.h"
#include "engine/file/file.h"

SelectRead Select_ReadLine(YRL_File* file, std::string& text)
{
    text.clear();
    char chunk[256];
    bool any = false;
    // Long lines come in pieces; the line ends at its line feed.
    while (File_GetString(chunk, sizeof chunk, file)) {
        any = true;
        text += chunk;
        if (!text.empty() && text.back() == '\n')
            return SelectRead::Line;
    }
    return any ? SelectRead::LastLine : SelectRead::None;
}

std::string Select_Word(const std::string& line, int32_t n)
{
    size_t i = 0;
    for (int32_t w = 0;; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
            ++i;
        if (i >= line.size())
            return {};
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n')
            ++end;
        // For "LEVEL 12\n", n = 1 gives "12" without the line feed; n = 2 runs off the end and
        // gives an empty string.
        if (w == n)
            return line.substr(i, end - i);
        i = end;
    }
}

void Select_Fatal(const std::string& message)
{
    Error_Handler(message.c_str(), 1, ERROR_PLACE("select.c"));
    std::exit(1);
}
