/*
 * Splits configuration text into words and turns words into numbers. Config_ReadLines cuts each
 * line with Config_NextWord and passes the pieces to the caller's visitor, which can use the
 * comparison and number functions on them. The words are views into the text, not copies.
 */
#include "game/shared/config.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

#include "engine/file/file.h"

namespace {

// The blanks of the standard formatted input: space, tab, line ends, form feed.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string_view Config_NextWord(std::string_view& rest)
{
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    // For "  a b" the word is "a" and rest becomes " b"; with only blanks left, both end up empty.
    size_t end = i;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(i, end - i);
    rest.remove_prefix(end);
    return word;
}

bool Config_SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool Config_ReadLines(const char* fileName, int32_t limit, const std::function<bool(const ConfigLine&)>& visit)
{
    YRL_File* file = File_Open(fileName, "rt");
    if (!file)
        return false;
    // At least two bytes, room for one character and the terminator. The next read overwrites this
    // buffer, so a visitor must copy any word it wants to keep.
    std::vector<char> buffer(static_cast<size_t>(limit > 1 ? limit : 2));
    while (File_GetString(buffer.data(), static_cast<int32_t>(buffer.size()), file)) {
        // Only the first character counts: a '#' after a blank is passed on as a key, and an empty
        // line arrives with three empty words.
        if (buffer[0] == '#')
            continue;
        std::string_view rest(buffer.data());
        ConfigLine line;
        line.key = Config_NextWord(rest);
        line.value = Config_NextWord(rest);
        line.argument = Config_NextWord(rest);
        if (!visit(line))
            break;
    }
    File_Close(file);
    return true;
}

bool Config_Number(std::string_view word, int32_t& number)
{
    // std::from_chars takes a minus but no plus, so one plus is dropped here; "+-5" keeps its plus
    // and fails.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-')
        word.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // "12a" stops before its end and a value beyond 32 bits reports an error; both leave number
    // untouched.
    if (word.empty() || error != std::errc() || end != word.data() + word.size())
        return false;
    number = value;
    return true;
}

int32_t Config_LeadingNumber(std::string_view word)
{
    size_t i = word.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos)
        return 0;
    const bool negative = word[i] == '-';
    if (word[i] == '-' || word[i] == '+')
        ++i;
    int64_t v = 0;
    // Capping after each digit keeps the 64-bit product from overflowing however long the word is:
    // 99999999999 gives 2147483647.
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (word[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}
