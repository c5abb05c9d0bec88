// Unpacking and packing speed on 1 MB of mixed game data beside memcpy of the same
// bytes, the packed size of that data, and a name lookup among 2000 entries in seven
// listed libraries.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/yrl/hostpath.h"
#include "engine/yrl/rnc.h"
#include "engine/yrl/yrl.h"
#include "bench/support/reference.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kMegabyte = 1 << 20;

// Text, 16-bit pixels of a few shades with noise, zeros and random bytes, in turn.
Bytes Mixed()
{
    static const char* const words[] = {"the ", "mission ", "alien ", "base ", "under ", "attack ", "return ",
                                        "to ", "orbit\r\n", "PLAYER ", "unit ", "42 ", "credits "};
    // The fixed seed makes the data the same in each benchmark and on each run, so packed sizes
    // can be compared.
    std::mt19937 rng(11);
    Bytes b;
    // One round adds 800 words, 6000 bytes of pixels, 5000 zeros and 1000 random bytes. The last
    // round overshoots the megabyte, and the resize below cuts it back to the exact size.
    while (b.size() < kMegabyte) {
        for (int i = 0; i < 800; ++i) {
            const std::string w = words[rng() % 13];
            b.insert(b.end(), w.begin(), w.end());
        }
        for (int i = 0; i < 3000; ++i) {
            // Six shades, from 0x7BEF up to 0x7BEF + 5 * 0x0821 = 0xA494; about one pixel in eight
            // is then replaced by a random value.
            uint16_t px = static_cast<uint16_t>(0x7BEF + (rng() % 6) * 0x0821);
            if (rng() % 8 == 0)
                px = static_cast<uint16_t>(rng());
            b.push_back(static_cast<uint8_t>(px));
            b.push_back(static_cast<uint8_t>(px >> 8));
        }
        b.insert(b.end(), 5000, 0);   // longer than the window
        for (int i = 0; i < 1000; ++i)
            b.push_back(static_cast<uint8_t>(rng()));
    }
    b.resize(kMegabyte);
    return b;
}

Bytes Packed(const Bytes& in)
{
    // The buffer first gets the bound for this input size, so the packer has room, and is then cut
    // to the length the packer returned.
    Bytes out(static_cast<size_t>(RNC_PackBound(static_cast<int32_t>(in.size()))));
    out.resize(static_cast<size_t>(
        RNC_Pack(in.data(), out.data(), static_cast<int32_t>(in.size()), 2, static_cast<int32_t>(out.size()))));
    return out;
}

void BM_MemcpyMegabyte(benchmark::State& state)
{
    const Bytes in = Mixed();
    Bytes out(in.size());
    for (auto _ : state)
        bench::ReferenceCopy(out.data(), in.data(), in.size());
    bench::CheckArrived(state, out.data(), in.data(), in.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_MemcpyMegabyte)->Unit(benchmark::kMillisecond);

void BM_RncUnpack(benchmark::State& state)
{
    const Bytes in = Mixed();
    const Bytes block = Packed(in);
    Bytes out(in.size());
    for (auto _ : state) {
        const int32_t n = Rnc_Unpack(block.data(), static_cast<int32_t>(block.size()), out.data(),
                                     static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(n);
        // The length is checked on each pass, which costs little; the bytes are compared once
        // after the loop, outside the timing.
        if (n != static_cast<int32_t>(in.size())) {
            state.SkipWithError("unpack failed");
            return;
        }
    }
    if (out != in)
        state.SkipWithError("the unpacked bytes differ from the input");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_RncUnpack)->Unit(benchmark::kMillisecond);

void BM_RncPack(benchmark::State& state)
{
    const Bytes in = Mixed();
    Bytes out(static_cast<size_t>(RNC_PackBound(static_cast<int32_t>(in.size()))));
    int32_t n = 0;
    for (auto _ : state) {
        n = RNC_Pack(in.data(), out.data(), static_cast<int32_t>(in.size()), 2, static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The packed block must unpack to the input.
    Bytes back(in.size());
    // The tests run from left to right: a length of zero or less ends them before anything is
    // unpacked, and the bytes are compared only when the full length came back.
    if (n <= 0 || Rnc_Unpack(out.data(), n, back.data(), static_cast<int32_t>(back.size())) !=
                      static_cast<int32_t>(in.size()) || back != in) {
        state.SkipWithError("the packed block does not unpack to the input");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["packed_bytes"] = n;
    // Packed size over input size, so a smaller figure means tighter packing.
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(in.size());
}
BENCHMARK(BM_RncPack)->Unit(benchmark::kMillisecond);

// Seven libraries of about 286 entries each in a few folders; the name looked up is
// in the last one listed.
class Libraries {
public:
    Libraries()
    {
        // mkdtemp writes the folder's real name over the six X characters, so it needs a string it
        // can change, and it returns a pointer into that same string.
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrosk-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // Folders listed earlier are dropped, which leaves the new one as the only place where the
        // libraries are opened by bare name.
        YRL_ClearDataFolders();
        YRL_AddDataFolder(dir_.c_str());
        int entry = 0;
        for (int lib = 0; lib < 7; ++lib) {
            datawriters::WadWriter w;
            // 2000 / 7 + 1 = 286 entries go into each of the first six libraries, 1716 in all, and
            // the second test stops the seventh at the remaining 284.
            for (int i = 0; i < 2000 / 7 + 1 && entry < 2000; ++i, ++entry) {
                // Overwritten for each entry, so it ends as the name of the final one,
                // folder3\entry1999.dat.
                last = "folder" + std::to_string(i % 5) + "\\entry" + std::to_string(entry) + ".dat";
                w.AddFile(last, std::string("x"));
            }
            const std::string name = "LIB" + std::to_string(lib) + ".WAD";
            w.Write((dir_ / name).string());
            YRL_OpenLibrary(name.c_str(), 1);
        }
    }
    std::string last;   // the last entry of the last library, in lower case
    ~Libraries()
    {
        // The libraries are closed before the folder that holds their files is removed.
        YRL_CloseLibrary(YRL_LISTED);
        YRL_ClearDataFolders();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

void BM_LookupAmong2000(benchmark::State& state)
{
    Libraries libraries;
    // Points into libraries.last, so it stays valid only while that object lives and the string is
    // left alone.
    const char* name = libraries.last.c_str();
    for (auto _ : state) {
        YRL_File* f = YRL_OpenFile(YRL_LISTED, name);
        if (!f || !f->hasEntry) {
            state.SkipWithError("not found");
            break;
        }
        // Closing inside the loop keeps open files from piling up, so the measured time is that of
        // an open and a close together.
        YRL_Close(f);
    }
}
BENCHMARK(BM_LookupAmong2000);

}  // namespace
