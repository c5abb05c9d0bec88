#pragma once
// Names read from data files that must name a file below the folder they come from.

#include <string_view>

// True when the name is not empty, not absolute, has no drive letter and no ".." step.
bool File_NameStaysInside(std::string_view name);
