#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/hostpath.h"

namespace {

constexpr int32_t kW = 40, kH = 30;

// The bytes as a flic file whose header passes the open checks: the player's walk over
// frames and subchunks, and the decoders behind it, meet whatever follows.
void PlayFile(const uint8_t* data, size_t size, int32_t portal)
{
    std::vector<uint8_t> file(data, data + size);
    if (file.size() < 128)
        file.resize(128, 0);
    static const uint16_t magics[] = {0x1234, 0x9119, 0xAF11, 0xAF12, 0xAF43};
    const uint32_t length = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i)
        file[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    const uint16_t magic = magics[file[4] % 5];
    file[4] = static_cast<uint8_t>(magic);
    file[5] = static_cast<uint8_t>(magic >> 8);
    file[6] = static_cast<uint8_t>(file[6] % 12 + 1);
    file[7] = 0;
    file[8] = static_cast<uint8_t>(file[8] % (kW + 1));
    file[9] = 0;
    file[10] = static_cast<uint8_t>(file[10] % (kH + 1));
    file[11] = 0;
    file[12] = (file[12] & 1) ? 16 : 8;
    file[13] = 0;
    const uint32_t flags = file[14] & (FLIC_IN_MEMORY | FLIC_PLAY_ONCE | FLIC_CATCH_UP);
    static const std::string name = "flic_fuzz_" + std::to_string(::getpid()) + ".flc";
    static const std::string path = "/tmp/" + name;
    static const bool cleanup = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
    (void)cleanup;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    const int32_t x = file[15] % 8, y = file[16] % 8;
    const int32_t h = Flic_Open(name.c_str(), portal, x, y, flags);
    if (h < 0)
        return;
    for (int i = 0; i < 30; ++i)
        Flic_NextFrame(h);
    Flic_Close(h);
}

// The bytes as one chunk for a decoder with a rectangle and forms taken from the front.
void DecodeChunk(const uint8_t* data, size_t size)
{
    if (size < 8)
        return;
    static FlicPalette palette{};
    static FlicPalette16 table{};
    static const uint16_t types[] = {4, 7, 11, 12, 13, 15, 16, 25, 27};
    static const uint16_t magics[] = {0x1234, 0xAF12, 0xAF43};
    FlicDecodeContext c;
    c.depth = (data[0] & 1) ? 16 : 8;
    c.outputMode = (data[0] & 2) ? kFlicOutput8 : kFlicOutput16;
    c.magic = magics[data[1] % 3];
    const int32_t bpp = (c.outputMode == kFlicOutput8 && c.depth == 8) ? 1 : 2;
    c.width = data[2] % 24 + 1;
    c.height = data[3] % 24 + 1;
    c.x = static_cast<int16_t>(data[4] % 8);
    c.y = static_cast<int16_t>(data[5] % 8);
    const int32_t destW = 32, destH = 32;
    std::vector<uint8_t> dest(static_cast<size_t>(destW * destH * bpp));
    c.stride = destW * bpp;
    c.destHeight = destH;
    c.dest = dest.data();
    c.destBytes = static_cast<int32_t>(dest.size());
    c.palette = &palette;
    c.palette16 = &table;
    const uint16_t type = types[data[6] % 9];
    std::vector<uint8_t> chunk(data + 7, data + size);
    c.chunk = chunk;
    Flic_DecodeChunkData(c, type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int32_t portal = [] {
        Mem_Init(1 << 22);
        System_Init(0);
        YRL_AddDataFolder("/tmp");
        return Portal_Create(kW + 8, kH + 8, kW + 8, kH + 8, 0, 0, 2, 0);
    }();
    if (size == 0)
        return 0;
    if (data[0] & 0x80)
        DecodeChunk(data + 1, size - 1);
    else
        PlayFile(data + 1, size - 1, portal);
    return 0;
}
