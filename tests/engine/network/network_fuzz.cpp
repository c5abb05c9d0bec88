// Feeds arbitrary bytes to the transport header check and the run decoder: neither
// may read or write out of bounds, and whatever decodes must encode back the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/network/network.h"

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
