// Any bytes as a console level file: the checks never read outside the file, and a
// file they accept yields exactly its whole records, no more than its count.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/main/console.h"
#include "tests/support/fuzzseeds.h"
#include "tools/datawriters/console_writer.h"

namespace {

fuzz::Seeds Seeds()
{
    return {datawriters::ConsoleLevel(0, {}), datawriters::ConsoleLevel(3, {{100, 200, 0}, {-5, 7, 101}}),
            datawriters::ConsoleLevel(1, {{1, 2, 3}, {4, 5, 6}})};
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<ConsoleRecord> records;
    if (Console_ParseLevel(bytes, records) == ConsoleParse::Ok) {
        const size_t whole = (size - kConsoleHeaderSize) / kConsoleRecordSize;
        const int32_t count = static_cast<int32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t{bytes[7]} << 24);
        if (records.size() != whole || count < 0 || whole > static_cast<size_t>(count))
            std::abort();
    } else if (!records.empty()) {
        std::abort();
    }
    return 0;
}
