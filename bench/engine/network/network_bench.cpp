// A world-sized block (140 kB of game tables: mostly zero words, some 0xFF runs and
// scattered values) packed, sent, received and unpacked between two endpoints over
// TCP on 127.0.0.1. Items per second is blocks per second.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

#include "engine/network/network.h"
#include "platform/net/session.h"
#include "platform/platform.h"

namespace {

// Times the block transport on one repeatable block of table-like data: the whole trip over TCP,
// then packing alone and unpacking alone. For the trip, both endpoints live in this process, each
// with its own network state. The main thread packs and sends as one side while a second thread
// receives, unpacks and compares as the other. The other two benchmarks use no session and check
// their result after the loop.
constexpr size_t kWorldBytes = 140 * 1024;

std::vector<uint8_t> WorldTables()
{
    std::vector<uint8_t> w(kWorldBytes, 0);
    std::mt19937 rng(11);
    // Lays out 814 whole rows of 176 bytes; the last 96 bytes stay zero. The fixed seed makes
    // every call return the same bytes, so results can be compared between benchmarks.
    for (size_t row = 0; row + 176 <= w.size(); row += 176) {
        for (size_t f = 0; f < 40; ++f)
            w[row + rng() % 176] = static_cast<uint8_t>(rng());
        // Every sixth row (1056 = 6 * 176) gets 16 bytes of 0xFF at offset 100, written over
        // whatever the scatter left there.
        if (row % 1056 == 0)
            std::fill_n(w.begin() + static_cast<std::ptrdiff_t>(row + 100), 16, uint8_t{0xFF});
    }
    return w;
}

struct Side {
    NetStateRecord state;
    std::array<NetPlayer, kNetSlots> players{};
    std::unique_ptr<platform::net::Session> session;
};

// Esc at the time-out box: a peer silent for 10 s ends the run instead of hanging it.
int32_t AlwaysEscape() { return 1; }

void Bind(Side& s, const std::vector<platform::net::PlayerInfo>& list)
{
    // Slot numbers are positions in this list, so both sides must be given the same list, with no
    // more than kNetSlots entries.
    for (size_t i = 0; i < list.size(); ++i)
        s.players[i] = {1, list[i].id, {}};
    // The Net_ calls below act on the bound state, so binding comes first. The state is unbound at
    // the end, so that the next side can be set up the same way.
    Net_BindState(&s.state);
    Net_Init();
    Net_SetSession(s.session.get(), s.session->LocalId());
    Net_SetPlayers(s.players.data());
    Net_AllocBuffer(kNetBufferSize);
    s.state.escapeHeld = AlwaysEscape;
    Net_BindState(nullptr);
}

void BM_WorldBlockOverTcp(benchmark::State& bench)
{
    // Real time, so that polls and time-outs keep their real pace.
    platform::Install(platform::CreateHeadless(false));
    // Declared before the two sides, so it is destroyed after their sessions.
    auto provider = platform::net::CreateTcpProvider();
    Side a, b;
    platform::net::CreateParams p;
    p.sessionName = "BENCH";
    if (provider->Create(p, a.session) != platform::net::Result::Ok) {
        bench.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    // Join blocks, so it runs on its own thread while this one keeps calling into the host
    // session. b.session is written over there and must not be touched here until the future is
    // ready.
    auto joining = std::async(std::launch::async, [&] {
        return provider->Join(a.session->Info().address, {"b", "ALIEN"}, 5000, b.session);
    });
    while (joining.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        a.session->Players();
    if (joining.get() != platform::net::Result::Ok) {
        bench.SkipWithError("join failed");
        return;
    }
    while (a.session->Players().size() != 2 || b.session->Players().size() != 2) {
    }
    auto list = a.session->Players();
    Bind(a, list);
    Bind(b, list);

    const std::vector<uint8_t> world = WorldTables();
    std::atomic<int64_t> wrong{0};
    // The far side takes each block in, unpacks it and checks it.
    std::thread receiver([&] {
        // The main thread has a.state bound at the same time, so this relies on the binding
        // belonging to the thread.
        Net_BindState(&b.state);
        std::vector<uint8_t> packed(Net_PackedBound(kWorldBytes));
        std::vector<uint8_t> tables(kWorldBytes);
        for (;;) {
            int32_t size = 0, slot = 0, type = 0;
            if (Net_ReceiveBlock(packed.data(), static_cast<int32_t>(packed.size()), &size, &slot, &type, 1009) != 0)
                break;
            if (size == 1)
                break;  // the closing empty block
            int32_t n = Net_UnpackRuns(std::span<const uint8_t>(packed.data(), static_cast<size_t>(size)), tables);
            // The length has to be checked as well as the bytes: tables is reused, so a block that
            // unpacked short would leave the previous block's right bytes behind and still compare
            // equal.
            wrong += n != static_cast<int32_t>(kWorldBytes) || tables != world;
        }
        Net_BindState(nullptr);
    });

    Net_BindState(&a.state);
    std::vector<uint8_t> packed(Net_PackedBound(kWorldBytes));
    int64_t packedBytes = 0;
    for (auto _ : bench) {
        int32_t n = Net_PackRuns(world, packed);
        packedBytes = n;
        if (Net_SendBlock(packed.data(), 1, n, 1009) == 0) {
            bench.SkipWithError("send abandoned");
            break;
        }
    }
    Net_SendBlock(nullptr, 1, 0, 1009);
    Net_BindState(nullptr);
    // The thread uses wrong, world and b.session, so it must end before the count is read and the
    // sessions close.
    receiver.join();
    bench.SetItemsProcessed(bench.iterations());
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(kWorldBytes));
    bench.counters["packed_bytes"] = static_cast<double>(packedBytes);
    bench.counters["wrong"] = static_cast<double>(wrong.load());
    a.session->Close();
    b.session->Close();
    platform::Install(nullptr);
}
// Much of the work and waiting happens outside the main thread's CPU time, so the wall clock is
// the measure.
BENCHMARK(BM_WorldBlockOverTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PackWorld(benchmark::State& bench)
{
    const std::vector<uint8_t> world = WorldTables();
    std::vector<uint8_t> packed(Net_PackedBound(kWorldBytes));
    int32_t n = 0;
    for (auto _ : bench) {
        n = Net_PackRuns(world, packed);
        benchmark::DoNotOptimize(n);
    }
    // The last packing must give the world back.
    std::vector<uint8_t> out(kWorldBytes);
    // Testing n first keeps a failed packing from being turned into a span of a huge size.
    if (n <= 0 || Net_UnpackRuns(std::span<const uint8_t>(packed.data(), static_cast<size_t>(n)), out) != static_cast<int32_t>(kWorldBytes) ||
        out != world) {
        bench.SkipWithError("the packed world did not unpack to the world");
        return;
    }
    bench.counters["packed_bytes"] = static_cast<double>(n);
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(kWorldBytes));
}
BENCHMARK(BM_PackWorld)->Unit(benchmark::kMicrosecond);

void BM_UnpackWorld(benchmark::State& bench)
{
    const std::vector<uint8_t> world = WorldTables();
    std::vector<uint8_t> packed(Net_PackedBound(kWorldBytes));
    // Packed once, outside the loop, so only unpacking is timed.
    int32_t n = Net_PackRuns(world, packed);
    std::vector<uint8_t> out(kWorldBytes);
    int32_t unpacked = 0;
    for (auto _ : bench) {
        unpacked = Net_UnpackRuns(std::span<const uint8_t>(packed.data(), static_cast<size_t>(n)), out);
        benchmark::DoNotOptimize(out.data());
    }
    if (unpacked != static_cast<int32_t>(kWorldBytes) || out != world) {
        bench.SkipWithError("the unpacked world differs from the world");
        return;
    }
    // Counts unpacked bytes, as BM_PackWorld does, so the two rates compare directly.
    bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(kWorldBytes));
}
BENCHMARK(BM_UnpackWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
