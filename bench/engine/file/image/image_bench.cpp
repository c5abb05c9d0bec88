// Loading a 640 × 480 screen picture into RGB565 with each reader.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/file/image.h"
#include "engine/memory/memory.h"
#include "engine/yrl/hostpath.h"
#include "tools/datawriters/image_writer.h"

namespace {

// Writes one synthetic 640 × 480 picture to disk as PCX, BMP and run-length TGA, then times the
// engine's three readers on those files. The first benchmark to run builds the shared fixture,
// which also starts the memory workspace and registers the data folder. Each run then loads its
// file by bare name into one destination block, over and over, and checks the error flag at the
// end.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct Pictures {
    std::string folder;
    Pictures()
    {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        folder = (base / "tavrosk-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so folder holds the real name afterwards and must not
        // be used before this call.
        if (!::mkdtemp(folder.data()))
            std::abort();
        YRL_AddDataFolder(folder.c_str());
        Mem_Init(1 << 23);
        // Picture-like content: horizontal bands with some noise, so runs are short.
        std::vector<uint8_t> indexes(kWidth * kHeight);
        std::vector<uint8_t> bgr(kWidth * kHeight * 3);
        uint32_t seed = 1;
        for (size_t i = 0; i < indexes.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // The band number grows by one every 4 rows, up to 119, and about a quarter of the
            // pixels get 0 to 7 added. Row 100 gives 25, or up to 32 with noise. The largest value
            // is 126, so doubling it for green below still fits a byte.
            const uint8_t v = static_cast<uint8_t>((i / kWidth) / 4 + ((seed >> 16) % 4 == 0 ? (seed >> 20) % 8 : 0));
            indexes[i] = v;
            bgr[i * 3] = v;
            bgr[i * 3 + 1] = static_cast<uint8_t>(v * 2);
            bgr[i * 3 + 2] = static_cast<uint8_t>(255 - v);
        }
        std::vector<datawriters::Rgb> palette(256);
        for (int i = 0; i < 256; ++i)
            palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
        Write("screen.pcx", datawriters::PcxImage(kWidth, kHeight, 1, indexes, palette));
        Write("screen.bmp", datawriters::BmpImage(kWidth, kHeight, 24, bgr));
        datawriters::TgaOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.rle = true;
        Write("screen.tga", datawriters::TgaImage(o, bgr));
    }
    ~Pictures()
    {
        Mem_Close();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(folder, ec);
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

Pictures& Files()
{
    static Pictures p;
    return p;
}

template <class Reader>
void Load(benchmark::State& state, const char* name, Reader read)
{
    // Must come before Mem_Alloc: the first call is what runs Mem_Init and writes the files.
    Files();
    const MemHandle dest = Mem_Alloc(kWidth * kHeight * 2);
    for (auto _ : state) {
        read(name, kImageFormat565, kWidth, kHeight, 0, 8000, dest);
        benchmark::DoNotOptimize(Mem_GetAddress(dest)[0]);
    }
    if (ImageError != 0)
        state.SkipWithError("the picture did not load");
    Mem_Free(dest);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void PcxScreen(benchmark::State& state) { Load(state, "screen.pcx", PCX_Load); }
void BmpScreen(benchmark::State& state) { Load(state, "screen.bmp", BMP_Load); }
void TgaRleScreen(benchmark::State& state) { Load(state, "screen.tga", Tga_Load); }

BENCHMARK(PcxScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BmpScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(TgaRleScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
