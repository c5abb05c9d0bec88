// Unpacks arbitrary bytes as an RNC block into an output of exactly the size its header
// gives; other inputs are packed and must unpack to themselves.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/yrl/rnc.h"
#include "tests/support/fuzzseeds.h"
#include "tools/datawriters/image_writer.h"

namespace {

// Blocks packed from a picture file, text and a long run, and the same bytes unpacked.
fuzz::Seeds Seeds()
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 24 * 16 * 3; ++i)
        pixels.push_back(static_cast<uint8_t>(i % 7 ? i / 48 : 0xFF));
    const fuzz::Seeds plain = {datawriters::BmpImage(24, 16, 24, pixels),
                               fuzz::Text("the alien base is under attack; return to orbit. the base holds.\r\n"),
                               fuzz::Seed(5000, 0)};
    fuzz::Seeds seeds = plain;
    for (const fuzz::Seed& s : plain) {
        fuzz::Seed packed(static_cast<size_t>(RNC_PackBound(static_cast<int32_t>(s.size()))));
        packed.resize(static_cast<size_t>(RNC_Pack(s.data(), packed.data(), static_cast<int32_t>(s.size()), 2,
                                                   static_cast<int32_t>(packed.size()))));
        seeds.push_back(packed);
    }
    return seeds;
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "RNC\x02", 4) == 0) {
        if (size < static_cast<size_t>(kRncHeaderSize))
            return 0;
        const uint32_t unpacked = Rnc_ReadLong(data + 4);
        const int32_t capacity = static_cast<int32_t>(unpacked > (1u << 20) ? (1u << 20) : unpacked);
        std::vector<uint8_t> out(static_cast<size_t>(capacity));
        const int32_t n = Rnc_Unpack(data, static_cast<int32_t>(size), out.data(), capacity);
        if (n < 0 || n > capacity)
            std::abort();
        return 0;
    }
    if (size > 16384)
        return 0;
    const int32_t length = static_cast<int32_t>(size);
    std::vector<uint8_t> packed(static_cast<size_t>(RNC_PackBound(length)));
    const int32_t n = RNC_Pack(data, packed.data(), length, 2, static_cast<int32_t>(packed.size()));
    if (n <= 0)
        std::abort();
    std::vector<uint8_t> back(size);
    if (Rnc_Unpack(packed.data(), n, back.data(), length) != length ||
        (size > 0 && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    return 0;
}
