#pragma once
// Line and word reading shared by the object module's text files (type lists, object
// lists, the loading list and the morph table).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/yrl/yrl.h"
#include "game/shared/textwords.h"

namespace objtext {

// The next line of the file without its line end, however long; false at the end.
bool ReadLine(YRL_File* file, std::string& line);

// A decimal number as "%d" reads one: optional sign, then digits, stopping at the first
// other character; false when there are no digits. Values beyond 32 bits saturate.
bool ParseInt(std::string_view word, int32_t& value);
// ParseInt, or 0 for a word that holds no number (atoi).
int32_t ToInt(std::string_view word);

// Copies at most size - 1 characters and the terminator.
void CopyText(char* out, size_t size, std::string_view text);
template <size_t N>
void CopyText(char (&out)[N], std::string_view text)
{
    CopyText(out, N, text);
}

bool EqualNoCase(std::string_view a, std::string_view b);

// printf-style text of at most 511 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace objtext
