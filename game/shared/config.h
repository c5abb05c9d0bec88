#pragma once
// The developer configuration file (desktop.txt) and its shared syntax. There is no
// central parser: every reader opens the file, scans it for its own keys and closes
// it again, each with its own line limit and its own fatal text.

#include <cstdint>
#include <functional>
#include <string_view>

// The name the file is opened under; the leading backslash is the top of the game's
// data folders (archive libraries first, then the disk).
inline constexpr char DesktopFileName[] = "\\desktop.txt";

// One line split into its first three blank-separated words; a missing word is empty,
// never a word left over from an earlier line.
struct ConfigLine {
    std::string_view key;
    std::string_view value;
    std::string_view argument;
};

// Reads lines of at most limit - 1 characters (the rest of a longer line is read as
// the next line) and hands every line whose first character is not '#' to visit, in
// order, until visit returns false. False when the file cannot be opened.
bool Config_ReadLines(const char* fileName, int32_t limit, const std::function<bool(const ConfigLine&)>& visit);

// The next blank-separated word of rest (empty at the end); rest moves past it.
std::string_view Config_NextWord(std::string_view& rest);
// Equal without regard to the letter case of A..Z.
bool Config_SameText(std::string_view a, std::string_view b);

// The number the word's leading sign and digits spell, as the standard conversion reads
// it (held within the int range); 0 when it starts with none.
int32_t Config_LeadingNumber(std::string_view word);

// The decimal number a whole word spells (an optional sign, then digits); false for
// anything else.
bool Config_Number(std::string_view word, int32_t& number);
