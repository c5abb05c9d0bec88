#include "tools/datawriters/palette_writer.h"

#include "tools/datawriters/wad_writer.h"

namespace datawriters {

std::vector<uint8_t> PalFile(uint32_t bits, const std::vector<uint8_t>& colours, const char* magic)
{
    std::vector<uint8_t> f(magic, magic + 4);
    PutU32(f, static_cast<uint32_t>(colours.size()));
    PutU32(f, bits);
    f.insert(f.end(), colours.begin(), colours.end());
    return f;
}

}  // namespace datawriters
