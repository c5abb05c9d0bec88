// Any bytes as a mission save header: decoded without reading past them, and a
// header that passes the checks names a mission and difficulty the series has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/sgselect/missionsave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MissionSaveHeader h = MissionSave_Decode(std::span<const uint8_t>(data, size));
    for (const uint32_t side : {1u, 2u})
        if (MissionSave_Acceptable(h, side, 0) && (h.mission < 1 || h.mission > 30 || h.difficulty > 3))
            std::abort();
    if (size >= kMissionSaveBytes) {
        const auto again = MissionSave_Encode(h);
        for (size_t i = 0; i < again.size(); ++i)
            if (again[i] != data[i])
                std::abort();
    }
    return 0;
}
