// Frames a second the player decodes from 640 by 480 flics with typical delta frames:
// a still background with a few dozen moving blocks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/flic/flic.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/hostpath.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/wav_writer.h"

namespace {

namespace fs = std::filesystem;
// Builds 48 pictures in 8-bit and 16-bit colour, encodes them as two flics and times the player on
// each, opened with and without FLIC_IN_MEMORY. The fixture is made once and keeps the source
// pictures, so that each run can first compare what the player put in the portal with what was
// encoded. Only after that check does the timed loop start, carrying on with the same open flic.
constexpr int kW = 640, kH = 480, kFrames = 48, kBlocks = 24, kBlock = 40;

// Paints every frame from scratch: background first, with block -1, then the blocks in rising
// order, so a later block covers an earlier one where they overlap. The colour function gets
// picture coordinates for the background but block-local ones for a block, so a block's texture
// travels with it.
template <class T>
std::vector<std::vector<T>> Pictures(T (*colour)(int x, int y, int block))
{
    std::vector<std::vector<T>> out;
    for (int f = 0; f < kFrames; ++f) {
        std::vector<T> p(static_cast<size_t>(kW * kH));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                p[static_cast<size_t>(y * kW + x)] = colour(x, y, -1);
        for (int b = 0; b < kBlocks; ++b) {
            // Each block has its own start and speed. Block 7 in frame 10 has x = (679 + 10 * 5) %
            // 600 = 129 and y = (371 + 10 * 3) % 440 = 401. Taking the remainder by the picture
            // size less the block size keeps the whole block inside the picture.
            const int bx = (b * 97 + f * (3 + b % 5)) % (kW - kBlock);
            const int by = (b * 53 + f * (2 + b % 3)) % (kH - kBlock);
            for (int y = 0; y < kBlock; ++y)
                for (int x = 0; x < kBlock; ++x)
                    p[static_cast<size_t>((by + y) * kW + bx + x)] = colour(x, y, b);
        }
        out.push_back(std::move(p));
    }
    return out;
}

uint8_t Colour8(int x, int y, int block)
{
    // The background uses indexes 0 to 15. Each block has 8 shades of its own, 9 apart: block 0
    // has 16 to 23, and block 23 ends at 16 + 207 + 7 = 230, so nothing wraps past 255.
    return block < 0 ? static_cast<uint8_t>((x / 32 + y / 24) % 16) : static_cast<uint8_t>(16 + block * 9 + (x + y) % 8);
}

uint16_t Colour16(int x, int y, int block)
{
    return block < 0 ? static_cast<uint16_t>(((x / 32) << 11) | ((y / 16) << 5) | 3)
                     : static_cast<uint16_t>(0x8000 | block << 6 | ((x ^ y) & 31));
}

struct Fixture {
    Fixture()
    {
        Mem_Init(1 << 26);
        System_Init(0);
        dir = fs::temp_directory_path() / ("flic_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        YRL_AddDataFolder(dir.string().c_str());
        std::vector<uint8_t> rgb(768);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>(i * 7);
        datawriters::FlicHeaderFields h8;
        h8.width = kW;
        h8.height = kH;
        pictures8 = Pictures<uint8_t>(Colour8);
        datawriters::WriteBytes((dir / "b8.flc").string(), datawriters::FlicAnimation8(h8, pictures8, rgb));
        // The RGB565 value expected for each palette index, which Shows compares with the portal.
        // Components drop to 6 bits, then red and blue lose one more. Entry 1 is (21, 28, 35),
        // which becomes (5, 7, 8) and packs as 2, 7, 4, or 0x10E4.
        for (size_t i = 0; i < 256; ++i) {
            const uint32_t r = rgb[i * 3] >> 2, g = rgb[i * 3 + 1] >> 2, b = rgb[i * 3 + 2] >> 2;
            table[i] = static_cast<uint16_t>((r >> 1) << 11 | g << 5 | b >> 1);
        }
        datawriters::FlicHeaderFields h16 = h8;
        h16.depth = 16;
        pictures16 = Pictures<uint16_t>(Colour16);
        datawriters::WriteBytes((dir / "b16.flh").string(), datawriters::FlicAnimation16(h16, pictures16));
        portal = Portal_Create(kW, kH, kW, kH, 0, 0, 2, 0);
    }
    ~Fixture()
    {
        System_Close(0);
        Mem_Close();
        YRL_ClearDataFolders();
        fs::remove_all(dir);
    }
    // Whether the portal shows picture `frame` (1-based) of the animation.
    bool Shows(bool sixteen, int frame) const
    {
        const Portal& p = Portals[static_cast<size_t>(portal)];
        const uint8_t* base = Mem_GetAddress(p.pixels);
        // Reads the portal as one unbroken run of pixels, so a row must take exactly kW * 2 bytes.
        // The frame number is used as an index unchecked and must be 1 to kFrames.
        for (int i = 0; i < kW * kH; ++i) {
            const size_t k = static_cast<size_t>(frame - 1), n = static_cast<size_t>(i);
            const uint16_t want = sixteen ? pictures16[k][n] : table[pictures8[k][n]];
            if (Pixel_Load(base + i * 2) != want)
                return false;
        }
        return true;
    }
    fs::path dir;
    int32_t portal = -1;
    std::vector<std::vector<uint8_t>> pictures8;
    std::vector<std::vector<uint16_t>> pictures16;
    uint16_t table[256] = {};
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void Play(benchmark::State& state, const char* name, uint32_t flags)
{
    // Has to precede Flic_Open, since the first call starts the engine, writes the flics and
    // creates the portal.
    Fixture& fx = Shared();
    const int32_t h = Flic_Open(name, fx.portal, 0, 0, flags);
    if (h < 0) {
        state.SkipWithError("flic did not open");
        return;
    }
    Flic_SetRate(h, 0);   // one frame a call
    // The frames must really be drawn: play a whole turn and check the pictures.
    const bool sixteen = std::string(name).ends_with(".flh");
    // One call more than there are frames, so the check also covers the step from the last picture
    // back to the start. Checking at the third call tests the early frames before a full turn has
    // gone by. The picture number comes from the player's own answer.
    for (int f = 1; f <= kFrames + 1; ++f) {
        const int shown = Flic_NextFrame(h);
        if ((f == 3 || f == kFrames + 1) && !fx.Shows(sixteen, shown)) {
            state.SkipWithError("decoded picture differs");
            Flic_Close(h);
            return;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Flic_NextFrame(h));
    // A rate counter is divided by the elapsed time, and one iteration is one frame.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Flic_Close(h);
}

void BM_Flc8InMemory(benchmark::State& state) { Play(state, "b8.flc", FLIC_IN_MEMORY); }
void BM_Flc8Streamed(benchmark::State& state) { Play(state, "b8.flc", 0); }
void BM_Flh16InMemory(benchmark::State& state) { Play(state, "b16.flh", FLIC_IN_MEMORY); }
void BM_Flh16Streamed(benchmark::State& state) { Play(state, "b16.flh", 0); }

BENCHMARK(BM_Flc8InMemory);
BENCHMARK(BM_Flc8Streamed);
BENCHMARK(BM_Flh16InMemory);
BENCHMARK(BM_Flh16Streamed);

}  // namespace
