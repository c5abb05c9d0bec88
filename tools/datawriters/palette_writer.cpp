/*
 * Writes a palette file as a four-byte mark, the colours' size in bytes, the bit depth and the
 * colours.
 */
#include "tools/datawriters/palette_writer.h"

#include "tools/datawriters/wad_writer.h"

namespace datawriters {

std::vector<uint8_t> PalFile(uint32_t bits, const std::vector<uint8_t>& colours, const char* magic)
{
    // Copies exactly four characters, without the terminating zero, so magic must have at least
    // four.
    std::vector<uint8_t> f(magic, magic + 4);
    PutU32(f, static_cast<uint32_t>(colours.size()));
    PutU32(f, bits);
    f.insert(f.end(), colours.begin(), colours.end());
    return f;
}

std::vector<uint8_t> PaletteFile16(const std::vector<uint16_t>& colours)
{
    std::vector<uint8_t> bytes;
    // Always writes 256 entries, 512 bytes; surplus colours are ignored.
    for (size_t i = 0; i < 256; ++i) {
        const uint16_t c = i < colours.size() ? colours[i] : 0;
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return PalFile(16, bytes);
}

}  // namespace datawriters
