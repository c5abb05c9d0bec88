#pragma once
// A fuzz target serving several readers (header only: the targets link no test
// library). The input's first byte picks the reader (modulo their count) and the rest
// is its file. Each reader runs the file as it is and as changes to its own seed (the
// rest read as offset and byte triples, as RunAsIsAndPatched does), with fatal reports
// caught (fuzzfatal.h): a refused file is an answer, a crash or a leak is a finding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/fuzzfatal.h"
#include "tests/support/fuzzseeds.h"

namespace fuzz {

struct Reader {
    const char* name;
    Seed (*seed)();                                 // a well-formed file, by the project's writers
    void (*run)(const uint8_t* data, size_t size);  // reads the file
};

// Seeds of every reader, each behind its mode byte.
inline Seeds ReaderSeeds(std::span<const Reader> readers)
{
    Seeds seeds;
    for (size_t i = 0; i < readers.size(); ++i)
        seeds.push_back(Prefixed(static_cast<uint8_t>(i), readers[i].seed()));
    return seeds;
}

inline void RunReader(std::span<const Reader> readers, const uint8_t* data, size_t size)
{
    static const std::vector<Seed> bases = [&] {
        std::vector<Seed> b;
        for (const Reader& r : readers)
            b.push_back(r.seed());
        return b;
    }();
    if (size == 0)
        return;
    const size_t mode = data[0] % readers.size();
    const Reader& reader = readers[mode];
    ++data;
    --size;
    RunCatchingFatal([&] { reader.run(data, size); });
    const Seed& base = bases[mode];
    if (base.empty())
        return;
    Seed patched = base;
    for (size_t i = 0; i + 2 < size; i += 3)
        patched[(data[i] | data[i + 1] << 8) % patched.size()] = data[i + 2];
    RunCatchingFatal([&] { reader.run(patched.data(), patched.size()); });
}

}  // namespace fuzz

// The entry points of a target over the readers of `table` (a std::array of fuzz::Reader);
// `init` runs once before the first input.
#define TAVROSK_FUZZ_READERS(table, init)                                           \
    namespace {                                                                     \
    fuzz::Seeds ReaderTableSeeds() { return fuzz::ReaderSeeds(table); }             \
    }                                                                               \
    TAVROSK_FUZZ_SEEDS(ReaderTableSeeds)                                            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)         \
    {                                                                               \
        static const bool ready = (init(), fuzz::CatchFatalReports(), true);        \
        (void)ready;                                                                \
        fuzz::RunReader(table, data, size);                                         \
        return 0;                                                                   \
    }
