// The kit's mixer: 32 voices of mixed formats, their rates changed 70 times a
// second as the pitch drift does, for one second of output.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/headless/headless.h"
#include "platform/sos/sos.h"
#include "tests/support/manualaudio.h"

namespace {

// Stores v lowest byte first whatever the byte order of the host, as the record fields below are
// filled: 0x20002000 goes out as 00 20 00 20.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void BM_Mix32VoicesOneSecond(benchmark::State& state)
{
    auto backend = std::make_unique<platform::HeadlessBackend>(true);
    // A device that never pulls: the benchmark mixes by hand.
    backend->SetAudio(std::make_unique<test::ManualAudio>());
    platform::Install(std::move(backend));
    std::array<uint8_t, kSosDriverRecordSize> record{};
    uint16_t driver = 0;
    sosDIGIInitSystem(0, "");
    if (sosDIGIInitDriver(record, &driver) != 0) {
        state.SkipWithError("driver did not open");
        return;
    }
    // Half a second of noise-like data per voice, looping, in every format.
    std::vector<std::vector<uint8_t>> blocks(kSosMaxVoices);
    std::vector<uint32_t> tokens(kSosMaxVoices);
    std::vector<uint32_t> rates(kSosMaxVoices);
    // A fixed start value gives the same sample bytes on every run.
    uint32_t x = 12345;
    for (int v = 0; v < kSosMaxVoices; ++v) {
        // The sample width alternates with each voice and the channel count with every second one,
        // so four neighbours cover the four formats: voice 0 is 16-bit mono, 1 is 8-bit mono, 2 is
        // 16-bit stereo and 3 is 8-bit stereo.
        const uint32_t bits = v % 2 ? 8 : 16;
        const uint32_t channels = v % 4 < 2 ? 1 : 2;
        const uint32_t rate = 8000 + static_cast<uint32_t>(v) * 1000;
        // Worked left to right, voice 0 gives 8000 / 2 * 16 / 8 * 1 = 8000 bytes, and voice 1
        // gives 9000 / 2 * 8 / 8 * 1 = 4500.
        const uint32_t bytes = rate / 2 * bits / 8 * channels;
        auto& b = blocks[static_cast<size_t>(v)];
        // The start record and its samples share one block, which gets its final size here, before
        // its address is handed over for preparation.
        b.assign(kSosStartRecordSize + bytes, 0);
        for (size_t i = kSosStartRecordSize; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        sosPrepare32Memory(b.data(), static_cast<uint32_t>(b.size()), &tokens[static_cast<size_t>(v)]);
        Put32(b.data() + kSosRecPrepared, tokens[static_cast<size_t>(v)]);
        Put32(b.data() + kSosRecData, kSosStartRecordSize);
        Put32(b.data() + kSosRecLength, bytes);
        Put32(b.data() + kSosRecBits, bits);
        Put32(b.data() + kSosRecChannels, channels);
        Put32(b.data() + kSosRecRate, rate);
        Put32(b.data() + kSosRecVolume, 0x20002000);
        Put32(b.data() + kSosRecPan, 0x8000);
        Put32(b.data() + kSosRecLoops, 0xFFFFFFFF);
        // The starting rate is kept because each tick adds its drift to this value, not to the
        // rate of the tick before, so the drift does not build up.
        rates[static_cast<size_t>(v)] = rate;
        int32_t voice = 0;
        sosDIGIStartSample(driver, b.data(), &voice);
    }
    constexpr int kChunk = kSosOutputRate / 70;   // one drift tick of output
    std::vector<int16_t> out(static_cast<size_t>(kChunk) * 2);
    int tick = 0;
    for (auto _ : state) {
        for (int done = 0; done < kSosOutputRate; done += kChunk) {
            ++tick;
            for (int v = 0; v < kSosMaxVoices; ++v) {
                // The voice number shifts the sine, so the voices do not drift in step. With 32
                // voices the rates stay between 8000 - 3000 = 5000 and 39000 + 3000 = 42000, which
                // fits the 16-bit argument.
                const auto drift = static_cast<int32_t>(std::lround(3000.0 * std::sin(tick * 0.1 + v)));
                sosDIGISetSampleRate(driver, static_cast<uint16_t>(v),
                                     static_cast<uint16_t>(static_cast<int32_t>(rates[static_cast<size_t>(v)]) + drift));
            }
            sosDIGIMix(out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // Only the last chunk is still in the buffer here, so the silence test covers that one.
    if (sosDIGISamplesPlaying(driver) == 0 || std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }))
        state.SkipWithError("the voices mixed nothing");
    state.counters["voices"] = sosDIGISamplesPlaying(driver);
    for (uint32_t t : tokens)
        sosUnPrepare32Memory(t);
    sosDIGIUnInitDriver(driver);
    sosDIGIUnInitSystem();
    platform::Install(nullptr);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
