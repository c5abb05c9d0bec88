/*
 * Writes a grid as eight zero bytes, two sizes and the cells, all low byte first.
 */
#include "tools/datawriters/map_writer.h"

namespace datawriters {

std::vector<uint8_t> TileMap(uint32_t width, uint32_t height, const std::vector<uint16_t>& cells)
{
    std::vector<uint8_t> out(8, 0);
    for (uint32_t v : {width, height})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    // The cell count is not compared with width × height; callers keep them equal.
    for (uint16_t c : cells) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

}  // namespace datawriters
