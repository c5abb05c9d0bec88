/*
 * Lays out a console level file in memory, header first and then the records in the order given;
 * the count is the caller's and is not compared with the records.
 */
#include "tools/datawriters/console_writer.h"

namespace datawriters {

namespace {

void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    // Shifting the unsigned value keeps the bit pattern of negatives: -2 becomes FE FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(u >> shift));
}

}  // namespace

std::vector<uint8_t> ConsoleLevel(int32_t count, const std::vector<ConsoleLevelRecord>& records)
{
    std::vector<uint8_t> out = {'C', 'O', 'N', ' '};
    PutI32(out, count);
    for (const ConsoleLevelRecord& r : records) {
        PutI32(out, r.x);
        PutI32(out, r.z);
        PutI32(out, r.index);
        out.insert(out.end(), 20, 0);
    }
    return out;
}

}  // namespace datawriters
