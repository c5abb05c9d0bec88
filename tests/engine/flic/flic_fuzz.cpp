// Any bytes as a flic: a file whose header is rewritten to pass the open checks (the
// frame walk and its decoders meet whatever follows), a file as it stands but for its
// size field (the header checks, packed frames and the sound track, played with sound
// on and the mixer turning), or one chunk straight to a decoder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "platform/sos/sos.h"
#include "tests/support/fuzzsound.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/flic_writer.h"

namespace {

constexpr int32_t kW = 40, kH = 30;
constexpr uint8_t kDecodeChunk = 0x80;   // first byte: one chunk for a decoder
constexpr uint8_t kAsItStands = 0x40;    // first byte: the file's own header

std::vector<uint8_t> Picture8(int w, int h, int k)
{
    std::vector<uint8_t> p(static_cast<size_t>(w * h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(4 * k + (i / static_cast<size_t>(w) == static_cast<size_t>(k) ? 1 : 4));
    return p;
}

std::vector<uint16_t> Picture16(int w, int h, int k)
{
    std::vector<uint16_t> p(static_cast<size_t>(w * h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint16_t>(0x0841 * (k + 1) + (i % static_cast<size_t>(w) == static_cast<size_t>(k) ? 0xF800 : 0));
    return p;
}

// An 8-bit film with a sound track, an FLI film, a 16-bit film and one of packed
// whole pictures, each as it stands and with its header rewritten.
fuzz::Seeds Seeds()
{
    using namespace datawriters;
    std::vector<uint8_t> ramp(768);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>(i / 3);
    FlicHeaderFields sound;
    sound.width = 12;
    sound.height = 8;
    sound.sound = true;
    sound.track = {11025, 1, 8, 441, 4};
    std::vector<uint8_t> track(441 * 5);
    for (size_t i = 0; i < track.size(); ++i)
        track[i] = static_cast<uint8_t>(128 + (i % 40) - 20);
    FlicHeaderFields fli;
    fli.magic = kFlicMagicFli;
    fli.width = 9;
    fli.height = 5;
    FlicHeaderFields deep;
    deep.magic = kFlicMagicFlh15;
    deep.width = 10;
    deep.height = 6;
    deep.depth = 16;
    FlicHeaderFields packed = deep;
    packed.magic = kFlicMagicOwn;
    packed.width = kW;
    packed.packedFrames = true;
    const std::vector<std::vector<uint8_t>> films = {
        FlicAnimation8(sound, {Picture8(12, 8, 0), Picture8(12, 8, 1), Picture8(12, 8, 2), Picture8(12, 8, 3)}, ramp,
                       track),
        FlicAnimation8(fli, {Picture8(9, 5, 0), Picture8(9, 5, 2)}, ramp),
        FlicAnimation16(deep, {Picture16(10, 6, 0), Picture16(10, 6, 1), Picture16(10, 6, 2)}),
        FlicAnimation16(packed, {Picture16(kW, 6, 0), Picture16(kW, 6, 3)})};
    fuzz::Seeds seeds;
    for (const auto& film : films) {
        seeds.push_back(fuzz::Prefixed(kAsItStands, film));
        seeds.push_back(fuzz::Prefixed(0, film));
    }
    return seeds;
}

const std::string& Folder()
{
    static const std::string folder = [] {
        fuzz::StartSound(1 << 22, Flic_StopTimer);
        return fuzz::MakeDataFolder("tavrosk-flicfuzz");
    }();
    return folder;
}

// Opens the file and plays 30 calls' worth, the mixer turning between calls so that a
// sound track moves the frames on.
void Play(std::vector<uint8_t>& file, uint32_t flags, int32_t x, int32_t y)
{
    if (!fuzz::WriteFile(Folder() + "/F.FLC", file.data(), file.size()))
        std::abort();
    // Samples first: the kit must let go of their blocks before the workspace is emptied.
    Sound_FreeAllSamples();
    fuzz::FreshWorkspace();
    Flic_Init();
    const int32_t portal = Portal_Create(kW + 8, kH + 8, kW + 8, kH + 8, 0, 0, 2, 0);
    const int32_t h = Flic_Open("F.FLC", portal, x, y, flags);
    if (h < 0)
        return;
    static std::vector<int16_t> mix(2 * 300);
    for (int i = 0; i < 30; ++i) {
        Flic_NextFrame(h);
        sosDIGIMix(mix);
    }
    Flic_Close(h);
}

// The bytes as a flic file whose header passes the open checks.
void PlayRewritten(const uint8_t* data, size_t size)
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
    const uint32_t flags = (file[14] & (FLIC_IN_MEMORY | FLIC_PLAY_ONCE | FLIC_CATCH_UP)) | FLIC_NO_SOUND;
    Play(file, flags, file[15] % 8, file[16] % 8);
}

// The bytes as a flic file as it stands, its size field made true so that the other
// header checks are reached; the flags come from the last byte.
void PlayAsItStands(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    if (file.size() >= 4) {
        const uint32_t length = static_cast<uint32_t>(file.size());
        for (int i = 0; i < 4; ++i)
            file[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    }
    const uint8_t last = size ? data[size - 1] : 0;
    Play(file, last & (FLIC_IN_MEMORY | FLIC_PLAY_ONCE | FLIC_CATCH_UP | FLIC_NO_SOUND), 0, last >> 7);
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

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & kDecodeChunk)
        DecodeChunk(data + 1, size - 1);
    else if (data[0] & kAsItStands)
        PlayAsItStands(data + 1, size - 1);
    else
        PlayRewritten(data + 1, size - 1);
    return 0;
}
