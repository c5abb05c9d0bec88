/*
 * Reads text lines of any length and turns words into numbers or fixed-size strings without
 * running past a buffer. Bad or missing input gives a defined result: no digits make ParseInt
 * return false and ToInt return 0.
 */
#include "game/object/textline.h"

#include <cstdarg>
#include <cstdio>

#include <cstring>
#include <limits>

#include "engine/file/file.h"

namespace objtext {

bool ReadLine(YRL_File* file, std::string& line)
{
    line.clear();
    char chunk[256];
    bool any = false;
    // A long line arrives in pieces of at most 255 characters, so one of 600 takes three reads. A
    // last line without a line end still counts, because any is already set when the next read
    // fails.
    while (File_GetString(chunk, static_cast<int32_t>(sizeof chunk), file)) {
        any = true;
        line += chunk;
        if (!line.empty() && line.back() == '\n')
            break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return any;
}

bool ParseInt(std::string_view word, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+'))
        negative = word[i++] == '-';
    if (i >= word.size() || word[i] < '0' || word[i] > '9')
        return false;
    int64_t v = 0;
    // One above the 32-bit maximum, so that -2147483648 is read exactly. Once v reaches it,
    // further digits are skipped and v cannot overflow 64 bits.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
        if (v < kLimit)
            v = v * 10 + (word[i] - '0');
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max())
        v = std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        v = std::numeric_limits<int32_t>::min();
    value = static_cast<int32_t>(v);
    return true;
}

int32_t ToInt(std::string_view word)
{
    int32_t v = 0;
    return ParseInt(word, v) ? v : 0;
}

void CopyText(char* out, size_t size, std::string_view text)
{
    if (size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // A missing word is an empty view with no data at all: memcpy must not see it.
    if (n > 0)
        std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Folds the letters A to Z alone; other bytes must be equal.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit, with its terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace objtext
