#pragma once
// The script assembler: turns the readable text form (README.md beside this file)
// into the 4-byte cells the game's script engine runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scriptasm {

struct Result {
    std::vector<uint8_t> cells;   // the file's bytes
    std::string error;            // empty on success: "line N: ..."
    bool ok() const { return error.empty(); }
};

Result Assemble(std::string_view text);

}  // namespace scriptasm
