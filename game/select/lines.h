#pragma once
// Line reading shared by the front end's text files: a line that ends the file
// without a line break is not used, as the files' readers always did.

#include <cstdint>
#include <string>

#include "engine/yrl/yrl.h"

enum class SelectRead { Line, LastLine, None };

// Reads one line into text, its line end kept. LastLine: the file ended right
// after it, with no line break.
SelectRead Select_ReadLine(YRL_File* file, std::string& text);
// The nth blank-separated word (0 the first); empty when there is none.
std::string Select_Word(const std::string& line, int32_t n);
// A file or picture the front end cannot do without: reported, and the program ends.
[[noreturn]] void Select_Fatal(const std::string& message);
