/*
 * Reads configuration text line by line and hands each line to a visitor as up to three
 * blank-separated words: key, value and argument. The visitor decides when to stop, and can pass a
 * word to Config_Number for a strict conversion.
 */
#include "game/shell/config.h"

#include <charconv>
#include <vector>

#include "engine/file/file.h"

namespace {

// The blanks of the standard formatted input: space, tab, line ends, form feed.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts the next word off the front of rest; at the end of the text it gives an empty word.
std::string_view NextWord(std::string_view& rest)
{
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    size_t end = i;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(i, end - i);
    rest.remove_prefix(end);
    return word;
}

}  // namespace

// False means only that the file did not open; a visitor that stops early still gives true. The
// words point into the line buffer, which the next read overwrites, so a visitor must copy what it
// keeps.
bool Config_ReadLines(const char* fileName, int32_t limit, const std::function<bool(const ConfigLine&)>& visit)
{
    YRL_File* file = File_Open(fileName, "rt");
    if (!file)
        return false;
    std::vector<char> buffer(static_cast<size_t>(limit > 1 ? limit : 2));
    while (File_GetString(buffer.data(), static_cast<int32_t>(buffer.size()), file)) {
        // Only a # in the first column skips the line; blank lines reach the visitor with an empty
        // key.
        if (buffer[0] == '#')
            continue;
        std::string_view rest(buffer.data());
        ConfigLine line;
        line.key = NextWord(rest);
        line.value = NextWord(rest);
        line.argument = NextWord(rest);
        if (!visit(line))
            break;
    }
    File_Close(file);
    return true;
}

bool Config_Number(std::string_view word, int32_t& number)
{
    // from_chars accepts no plus sign, so one is dropped; "+-5" keeps it and fails.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-')
        word.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number that fits: "12x" and overflow are refused, and number stays
    // as it was.
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
        return false;
    number = value;
    return true;
}
