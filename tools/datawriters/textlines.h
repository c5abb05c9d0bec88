#pragma once
// The game's line-based text files as the writers build them: lines ended by CR LF.

#include <string>

namespace datawriters {

struct TextLines {
    std::string text;
    void Add(const std::string& line)
    {
        text += line;
        text += "\r\n";
    }
};

}  // namespace datawriters
