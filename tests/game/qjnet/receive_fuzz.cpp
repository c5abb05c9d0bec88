// Any messages from a player in the session, as the transport receives them: polled
// one by one, gathered into blocks (buffers of every size, any sender or one, a lost
// piece asked for again), unpacked as the game's small messages and read as the
// player table; the sender may leave after them. A time-out ends a block that never
// completes (the clock moves on with every look at it, and a wait for the network
// passes at once, its time added). A packed message that does not unpack is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/network/network.h"
#include "game/qjnet/qjnet.h"
#include "platform/headless/headless.h"
#include "platform/net/session.h"
#include "platform/platform.h"
#include "tests/support/fuzzseeds.h"

namespace {

namespace net = platform::net;

constexpr uint8_t kPoll = 0, kBlock = 1, kPacked = 2, kPlayers = 3;
constexpr uint8_t kPeerLeaves = 0x80;   // mode bit: the sender leaves after its messages
constexpr uint8_t kBroadcast = 0x40;    // mode bit: messages go to every player
constexpr int32_t kWorld = 1009;
constexpr uint32_t kStranger = 77;      // in the table, not in the session

// A clock that moves on 20 ms every time it is read, so that waits end by themselves.
class SteppingClock final : public platform::Clock {
public:
    uint64_t NowMicros() override { return now_ += 20000; }
    bool WaitUntil(uint64_t deadline, const std::atomic<bool>&) override
    {
        now_ = std::max(now_, deadline);
        return true;
    }
    void Wake() override {}
    void Attach() override {}
    void Detach() override {}

private:
    uint64_t now_ = 0;
};

class SteppingBackend final : public platform::Backend {
public:
    std::string_view Name() const override { return "fuzz"; }
    platform::Clock& GetClock() override { return clock_; }
    platform::Window& GetWindow() override { return headless_.GetWindow(); }
    platform::AudioDevice& GetAudio() override { return headless_.GetAudio(); }
    platform::ConsoleWindow& GetConsole() override { return headless_.GetConsole(); }
    void MessageBox(std::string_view, std::string_view, platform::MessageIcon) override {}

private:
    SteppingClock clock_;
    platform::HeadlessBackend headless_{true};
};

fuzz::Seed Message(const NetHeader& h, std::span<const uint8_t> data)
{
    fuzz::Seed m(kNetHeaderSize);
    NetHeader_Write(std::span<uint8_t, kNetHeaderSize>(m.data(), kNetHeaderSize), h);
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

fuzz::Seed Stream(uint8_t mode, const std::vector<fuzz::Seed>& messages)
{
    fuzz::Seed s{mode};
    for (const fuzz::Seed& m : messages) {
        s.push_back(static_cast<uint8_t>(m.size()));
        s.push_back(static_cast<uint8_t>(m.size() >> 8));
        s.insert(s.end(), m.begin(), m.end());
    }
    return s;
}

// Messages as the transport writes them: a packed world packet, the player table, a
// block in two pieces with the second sent twice, polls, and a stale block before the
// awaited one.
fuzz::Seeds Seeds()
{
    std::vector<uint8_t> world(2000, 0);
    for (size_t i = 0; i < world.size(); i += 37)
        world[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> packed(Net_PackedBound(world.size()));
    packed.resize(static_cast<size_t>(Net_PackRuns(world, packed)));
    std::array<NetPlayer, kNetSlots> players{};
    players[0] = {1, 5, {'p', '0'}};
    players[1] = {1, 6, {'p', '1'}};
    std::array<uint8_t, kNetPlayersWireSize> table{};
    NetPlayers_Write(players, table);
    const std::vector<uint8_t> piece(kNetPieceSize, 0x5A), tail(100, 0xA5), little(9, 1);
    const int32_t first = kNetFirstSequence + 1;
    const int32_t size = static_cast<int32_t>(packed.size());
    return {
        Stream(kPacked, {Message({0, kWorld, size, 1, 0, 1, first}, packed)}),
        Stream(kPlayers, {Message({0, kWorld, kNetPlayersWireSize, 1, 0, 1, first}, table)}),
        Stream(kBlock | 3 << 2, {Message({0, kWorld, 100, 2, 1, 1, first}, tail),
                                 Message({0, NET_POLL, 0, 0, 0, 1, first}, {}),
                                 Message({0, kWorld, kNetPieceSize, 2, 0, 1, first}, piece),
                                 Message({0, kWorld, 100, 2, 1, 1, first}, tail)}),
        Stream(kPoll | kPeerLeaves, {Message({0, NET_ACK, 0, 0, 0, 1, first}, {}),
                                     Message({0, NET_RESEND, kNetPieceSize, 0, 0, 1, first}, piece)}),
        Stream(kBlock | kBroadcast | 1 << 4, {Message({0, kWorld, 9, 1, 0, 1, first - 1}, little),
                                              Message({0, 306, 9, 1, 0, 1, first}, little),
                                              Message({0, kWorld, 9, 1, 0, 1, first}, little)}),
    };
}

struct Endpoints {
    std::unique_ptr<net::Session> peer, local;
};

// A session of two (the sender and the local player) whose messages are the input's;
// the local player's own messages (acknowledgements, requests) are dropped.
Endpoints Connect(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<net::Provider> provider = [] {
        platform::Install(std::make_unique<SteppingBackend>());
        return net::CreateLoopbackProvider(&platform::Get().GetClock());
    }();
    Endpoints e;
    net::CreateParams p;
    p.sessionName = "FUZZ";
    p.player = {"peer", "ALIEN"};
    if (provider->Create(p, e.peer) != net::Result::Ok ||
        provider->Join(e.peer->Info().address, {"local", "HUMAN"}, 1000, e.local) != net::Result::Ok)
        std::abort();
    e.local->SetSendFilter([](net::PlayerId, std::span<const uint8_t>) { return false; });

    NetPlayers = {};
    NetPlayers[0] = {1, e.local->LocalId(), {'l'}};
    NetPlayers[1] = {1, e.peer->LocalId(), {'p'}};
    NetPlayers[2] = {1, kStranger, {'s'}};
    NetStateRecord& s = Net_State();
    s.abort = 0;
    s.boxSuppressed = 0;
    s.timeoutBox = [](const char* const*) {};
    s.escapeHeld = [] { return int32_t{1}; };
    Net_Init();
    Net_SetSession(e.local.get(), e.local->LocalId());
    Net_SetPlayers(NetPlayers.data());
    Net_AllocBuffer(kNetBufferSize);

    const net::PlayerId to = (data[0] & kBroadcast) ? net::kAllPlayers : e.local->LocalId();
    size_t at = 1;
    for (int n = 0; n < 64 && at + 2 <= size; ++n) {
        const size_t length = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        e.peer->Send(to, std::span<const uint8_t>(data + at + 2, length));
        at += 2 + length;
    }
    if (data[0] & kPeerLeaves)
        e.peer->Close();
    return e;
}

void RunOne(const uint8_t* data, size_t size)
{
    const uint8_t mode = data[0];
    static const int32_t rooms[] = {0, 300, kGameNetSmallBuffer, 2 * kNetPieceSize + 10};
    static std::vector<uint8_t> buffer(2 * kNetPieceSize + 10);
    const int32_t room = rooms[(mode >> 2) & 3];
    const int32_t awaited[] = {-1, 1, 2, 0};
    int32_t slot = awaited[(mode >> 4) & 3];
    int32_t got = 0, type = 0;
    const int32_t wanted = (mode & 0x20) ? 306 : kWorld;
    Endpoints e = Connect(data, size);
    switch (mode & 3) {
    case kPoll: {
        NetHeader h;
        int32_t sender = 0;
        std::span<const uint8_t> in;
        while (Net_Poll(&h, &sender, &in))
            if (h.dataSize != static_cast<int32_t>(in.size()) || sender < 0 || sender >= kNetSlots)
                std::abort();
        break;
    }
    case kBlock:
        if (Net_ReceiveBlock((mode & 0x40) ? nullptr : buffer.data(), room, &got, &slot, &type, wanted) == 0 &&
            (got < 0 || ((mode & 0x40) == 0 && got > room)))
            std::abort();
        break;
    case kPacked:
        // What does not unpack is refused and counted; what does fits the room.
        if (GameNet_ReceivePacked(buffer.data(), room, &got, &slot, &type, wanted) == 0 && (got < 0 || got > room))
            std::abort();
        break;
    case kPlayers: {
        std::array<NetPlayer, kNetSlots> players{};
        if (Net_ReceiveBlock(buffer.data(), room, &got, &slot, &type, wanted) == 0 &&
            got >= static_cast<int32_t>(kNetPlayersWireSize))
            NetPlayers_Read(std::span<const uint8_t, kNetPlayersWireSize>(buffer.data(), kNetPlayersWireSize),
                            players);
        for (const NetPlayer& p : players)
            if (p.name.back() != 0)
                std::abort();
        break;
    }
    }
    Net_SetSession(nullptr, 0);
}

}  // namespace

TAVROSK_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0)
        RunOne(data, size);
    return 0;
}
