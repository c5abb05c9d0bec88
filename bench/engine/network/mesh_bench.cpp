// Blocks per second between 4 processes on 127.0.0.1, the way a game exchanges
// them: the server sends a block to each of 3 clients in turn and takes the same
// block back from it. Once through the block transport (pieces, polls, one
// acknowledgement per block), once as the same bytes over the bare session (the
// block cut into session messages, no acknowledgement): the ratio of the two is
// what the transport costs. Items per second is blocks per second.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/network.h"
#include "platform/net/session.h"
#include "platform/platform.h"

namespace {

namespace net = platform::net;

constexpr int kPlayers = 4;
constexpr int32_t kBlockType = 1009;

int64_t NowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits (bounded) until the session lists every player.
bool Settle(net::Session& s)
{
    const int64_t until = NowMillis() + 10000;
    while (s.Players().size() != kPlayers)
        if (NowMillis() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Slots in join order, the host first; the transport state of this process.
void BindTransport(net::Session& s, std::array<NetPlayer, kNetSlots>& slots)
{
    const auto list = s.Players();
    for (size_t i = 0; i < list.size(); ++i)
        slots[i] = {1, list[i].id, {}};
    Net_Init();
    Net_SetSession(&s, s.LocalId());
    Net_SetPlayers(slots.data());
    Net_AllocBuffer(kNetBufferSize);
    Net_State().escapeHeld = [] { return int32_t{1}; };  // a silent peer ends the run, not hangs it
}

// Takes `size` bytes of session messages from one player; false at an empty message
// (the end) or after a long silence.
bool TakeBare(net::Session& s, net::PlayerId from, std::vector<uint8_t>& into, size_t size)
{
    size_t got = 0;
    const int64_t until = NowMillis() + 10000;
    while (got < size) {
        net::Received r = s.Receive(std::span<uint8_t>(into).subspan(got));
        if (r.result == net::Result::Ok && r.from == from) {
            if (r.size == 0)
                return false;
            got += r.size;
            continue;
        }
        if (r.result != net::Result::NoMessage && r.result != net::Result::Ok)
            return false;
        if (NowMillis() > until)
            return false;
    }
    return true;
}

void SendBare(net::Session& s, net::PlayerId to, std::span<const uint8_t> block)
{
    for (size_t at = 0; at < block.size(); at += net::kMaxMessage)
        s.Send(to, block.subspan(at, std::min(net::kMaxMessage, block.size() - at)));
}

// A client: echoes every block to the server until the end (a one-byte block through
// the transport, an empty message over the bare session).
int Echo(const std::string& address, bool transport, size_t size, int order)
{
    platform::Install(platform::CreateHeadless(false));
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> s;
    // Each its own name: a session takes no second player of a name.
    if (provider->Join(address, {"echo" + std::to_string(order), "ALIEN"}, 5000, s) != net::Result::Ok || !Settle(*s))
        return 1;
    std::array<NetPlayer, kNetSlots> slots{};
    BindTransport(*s, slots);
    std::vector<uint8_t> block(size);
    const net::PlayerId server = slots[0].id;
    for (;;) {
        if (transport) {
            int32_t got = 0, slot = 0, type = 0;
            if (Net_ReceiveBlock(block.data(), static_cast<int32_t>(size), &got, &slot, &type, kBlockType) != 0 ||
                got <= 1)
                break;
            Net_SendBlock(block.data(), 0, got, kBlockType);
        } else {
            if (!TakeBare(*s, server, block, size))
                break;
            SendBare(*s, server, block);
        }
    }
    s->Close();
    return 0;
}

void Exchange(benchmark::State& bench, bool transport)
{
    platform::Install(platform::CreateHeadless(false));
    const auto size = static_cast<size_t>(bench.range(0));
    auto provider = net::CreateTcpProvider();
    std::unique_ptr<net::Session> host;
    net::CreateParams p;
    p.sessionName = "BENCH";
    if (provider->Create(p, host) != net::Result::Ok) {
        bench.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    const std::string address = host->Info().address;
    std::vector<pid_t> children;
    for (int i = 1; i < kPlayers; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close_range(3, ~0u, 0);  // none of the host's sockets in the clients
            ::_exit(Echo(address, transport, size, i));
        }
        children.push_back(pid);
    }
    std::array<NetPlayer, kNetSlots> slots{};
    if (Settle(*host)) {
        BindTransport(*host, slots);
        Net_SetServer(1);
        std::vector<uint8_t> block(size), back(size);
        for (size_t i = 0; i < size; ++i)
            block[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        int64_t wrong = 0;
        for (auto _ : bench) {
            for (int32_t c = 1; c < kPlayers; ++c) {
                if (transport) {
                    int32_t got = 0, slot = c, type = 0;
                    Net_SendBlock(block.data(), c, static_cast<int32_t>(size), kBlockType);
                    Net_ReceiveBlock(back.data(), static_cast<int32_t>(size), &got, &slot, &type, kBlockType);
                } else {
                    SendBare(*host, slots[static_cast<size_t>(c)].id, block);
                    TakeBare(*host, slots[static_cast<size_t>(c)].id, back, size);
                }
                wrong += back != block;
            }
        }
        bench.SetItemsProcessed(bench.iterations() * 2 * (kPlayers - 1));
        bench.SetBytesProcessed(bench.iterations() * 2 * (kPlayers - 1) * static_cast<int64_t>(size));
        bench.counters["wrong"] = static_cast<double>(wrong);
        const uint8_t end = 0;
        for (int32_t c = 1; c < kPlayers; ++c)
            if (transport)
                Net_SendBlock(&end, c, 1, kBlockType);
            else
                host->Send(slots[static_cast<size_t>(c)].id, {});
    } else {
        bench.SkipWithError("the clients did not all join");
    }
    for (pid_t pid : children)
        ::waitpid(pid, nullptr, 0);
    host->Close();
    platform::Install(nullptr);
}

void BM_FourProcessesThroughTheTransport(benchmark::State& bench) { Exchange(bench, true); }
void BM_FourProcessesOverTheBareSession(benchmark::State& bench) { Exchange(bench, false); }

BENCHMARK(BM_FourProcessesThroughTheTransport)->Arg(1024)->Arg(32 * 1024)->Arg(256 * 1024)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourProcessesOverTheBareSession)->Arg(1024)->Arg(32 * 1024)->Arg(256 * 1024)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
