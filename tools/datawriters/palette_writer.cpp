#include "tools/datawriters/palette_writer.h"

#include "tools/datawriters/wad_writer.h"

namespace datawriters {

std::vector<uint8_t> PaletteFile16(const std::vector<uint16_t>& colours)
{
    std::vector<uint8_t> out{'P', 'A', 'L', ' '};
    PutU32(out, 512);
    PutU32(out, 16);
    for (size_t i = 0; i < 256; ++i) {
        const uint16_t c = i < colours.size() ? colours[i] : 0;
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

}  // namespace datawriters
