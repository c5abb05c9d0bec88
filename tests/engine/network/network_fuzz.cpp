// Feeds arbitrary bytes to the transport header check and the run decoder: neither
// may read or write out of bounds, and whatever decodes must encode back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/network/network.h"
#include "tests/support/fuzzseeds.h"

namespace {

// Messages as the transport writes them (a data piece, a poll) and packets as the run
// coder packs them.
fuzz::Seeds Seeds()
{
    fuzz::Seeds seeds;
    const std::vector<uint8_t> text = fuzz::Text("world packet: units 12, credits 4000");
    for (const NetHeader& h : {NetHeader{0, 1009, static_cast<int32_t>(text.size()), 1, 0, 1, 1001},
                               NetHeader{0, NET_POLL, 0, 0, 0, 2, 1002}}) {
        fuzz::Seed m(kNetHeaderSize);
        NetHeader_Write(std::span<uint8_t, kNetHeaderSize>(m.data(), kNetHeaderSize), h);
        if (h.dataSize > 0)
            m.insert(m.end(), text.begin(), text.end());
        seeds.push_back(m);
    }
    std::vector<uint8_t> plain(600, 0);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = i % 50 < 20 ? static_cast<uint8_t>(i) : i % 100 < 70 ? 0 : 0xFF;
    for (size_t n : {plain.size(), size_t{3}}) {
        fuzz::Seed packed(Net_PackedBound(n));
        packed.resize(static_cast<size_t>(Net_PackRuns(std::span<const uint8_t>(plain.data(), n), packed)));
        seeds.push_back(packed);
    }
    return seeds;
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= static_cast<size_t>(kNetHeaderSize)) {
        NetHeader h = NetHeader_Read(std::span<const uint8_t, kNetHeaderSize>(data, kNetHeaderSize));
        if (NetHeader_Check(h, size)) {
            // What the receiver relies on once a header passed.
            if (static_cast<size_t>(h.dataSize) != size - kNetHeaderSize)
                __builtin_trap();
            if (h.type != NET_ACK && h.type != NET_POLL && h.type != NET_RESEND &&
                (h.pieceIndex < 0 || h.pieceIndex >= h.pieceCount || h.pieceCount > kNetMaxPieces))
                __builtin_trap();
        }
    }
    // Destination sizes around what small inputs state.
    static std::vector<uint8_t> out(1 << 20);
    for (size_t room : {size_t{0}, size_t{7}, size_t{300}, out.size()}) {
        int32_t n = Net_UnpackRuns(std::span<const uint8_t>(data, size), std::span<uint8_t>(out.data(), room));
        if (n < 0)
            continue;
        if (static_cast<size_t>(n) > room)
            __builtin_trap();
        std::vector<uint8_t> packed(Net_PackedBound(static_cast<size_t>(n)));
        int32_t p = Net_PackRuns(std::span<const uint8_t>(out.data(), static_cast<size_t>(n)), packed);
        if (p < 0)
            __builtin_trap();
        std::vector<uint8_t> again(static_cast<size_t>(n));
        if (Net_UnpackRuns(std::span<const uint8_t>(packed.data(), static_cast<size_t>(p)), again) != n ||
            (n > 0 && std::memcmp(again.data(), out.data(), static_cast<size_t>(n)) != 0))
            __builtin_trap();
    }
    return 0;
}
