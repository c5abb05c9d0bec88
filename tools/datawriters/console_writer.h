#pragma once
// The console level file: "CON ", a signed 32-bit count, then 32-byte records
// {x, z, type index, 20 zero bytes}, all little-endian.

#include <cstdint>
#include <vector>

namespace datawriters {

struct ConsoleLevelRecord {
    int32_t x = 0;
    int32_t z = 0;
    int32_t index = 0;
};

// A whole file with the given header count and records.
std::vector<uint8_t> ConsoleLevel(int32_t count, const std::vector<ConsoleLevelRecord>& records);

}  // namespace datawriters
