// The block transport between endpoints over the loopback hub and over TCP on
// 127.0.0.1, with lost messages, hostile messages, time-outs, leaving players and
// players that hold the mission up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "engine/timer/timer.h"
#include "platform/stop.h"
#include "tests/engine/network/mesh.h"
#include "tests/support/testsupport.h"
#include "tests/support/waitfor.h"

namespace {

using test::Mesh;
using test::NetKind;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed ^ (i * 13 + (i >> 9)));
    return v;
}

struct Received {
    int32_t result = -1;
    int32_t size = -1;
    int32_t slot = -2;
    int32_t type = 0;
    std::vector<uint8_t> bytes;
};

Received Receive(int32_t slot, int32_t room, int32_t wanted = 1009)
{
    Received r;
    r.bytes.assign(static_cast<size_t>(room), 0xEE);
    r.slot = slot;
    r.result = Net_ReceiveBlock(r.bytes.data(), room, &r.size, &r.slot, &r.type, wanted);
    if (r.result == 0 && r.size >= 0 && r.size <= room)
        r.bytes.resize(static_cast<size_t>(r.size));
    return r;
}

// Which piece indices of data messages went out, counted from the sender's side.
struct PieceLog {
    std::mutex mutex;
    std::map<int32_t, int> sent;
    int dropFirstOf = -1;   // piece index to lose once
    bool dropFirstAck = false;
    int acksDropped = 0;

    bool Filter(std::span<const uint8_t> m)
    {
        std::lock_guard lock(mutex);
        NetHeader h = NetHeader_Read(m.first<kNetHeaderSize>());
        if (h.type == NET_ACK && dropFirstAck && acksDropped == 0) {
            ++acksDropped;
            return false;
        }
        if (h.type == 1009) {
            int n = sent[h.pieceIndex]++;
            if (h.pieceIndex == dropFirstOf && n == 0)
                return false;
        }
        return true;
    }
};

class TransportTest : public ::testing::TestWithParam<NetKind> {
protected:
    test::HeadlessPlatform platform;
};

std::string KindName(const ::testing::TestParamInfo<NetKind>& info)
{
    return info.param == NetKind::Tcp ? "Tcp" : "Loopback";
}

// ---- block sizes ------------------------------------------------------------

struct SizeCase {
    const char* name;
    NetKind kind;
    int32_t size;
    int32_t pieces;
};

class BlockSizeTest : public ::testing::TestWithParam<SizeCase> {
protected:
    test::HeadlessPlatform platform;
};

TEST_P(BlockSizeTest, ArrivesWholeWithItsSequence)
{
    const SizeCase& c = GetParam();
    Mesh mesh(c.kind, 2);
    ASSERT_TRUE(mesh.Ok());
    const std::vector<uint8_t> block = Pattern(static_cast<size_t>(c.size), 7);
    // An empty block never touches the caller's data: hand it a zero-byte allocation.
    auto empty = std::make_unique<uint8_t[]>(0);
    const uint8_t* data = c.size == 0 ? empty.get() : block.data();
    int32_t sent = 0, sentSecond = 0;
    Received got, second;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {0, [&] { sent = Net_SendBlock(data, 1, c.size, 1009);
                  sentSecond = Net_SendBlock(Pattern(5, 1).data(), 1, 5, 1009); }},
        {1, [&] { got = Receive(0, std::max(c.size, 1));
                  second = Receive(0, 5); }},
    }));
    // The result names the last piece sent; a piece that was slow (a thread not
    // scheduled for a tick) may have been asked for again.
    EXPECT_GE(sent, 1);
    EXPECT_LE(sent, c.pieces);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.slot, 0);
    EXPECT_EQ(got.type, 1009);
    if (c.size == 0) {
        EXPECT_EQ(got.bytes, std::vector<uint8_t>(1, 0));
    } else {
        EXPECT_EQ(got.bytes, block);
    }
    EXPECT_EQ(sentSecond, 1);
    EXPECT_EQ(second.bytes, Pattern(5, 1));
    EXPECT_EQ(mesh[0].state.sendSequence[1], kNetFirstSequence + 2);
    EXPECT_EQ(mesh[1].state.receiveSequence[0], kNetFirstSequence + 2);
    EXPECT_EQ(mesh[0].state.sendSequence[0], kNetFirstSequence);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockSizeTest,
    ::testing::Values(SizeCase{"Empty_Loopback", NetKind::Loopback, 0, 1},
                      SizeCase{"OneByte_Loopback", NetKind::Loopback, 1, 1},
                      SizeCase{"OnePiece_Loopback", NetKind::Loopback, 65508, 1},
                      SizeCase{"PieceAndAByte_Loopback", NetKind::Loopback, 65509, 2},
                      SizeCase{"SeveralHundredK_Loopback", NetKind::Loopback, 400000, 7},
                      SizeCase{"Empty_Tcp", NetKind::Tcp, 0, 1},
                      SizeCase{"OneByte_Tcp", NetKind::Tcp, 1, 1},
                      SizeCase{"OnePiece_Tcp", NetKind::Tcp, 65508, 1},
                      SizeCase{"PieceAndAByte_Tcp", NetKind::Tcp, 65509, 2},
                      SizeCase{"SeveralHundredK_Tcp", NetKind::Tcp, 400000, 7}),
    test::CaseName());

// ---- lost messages ----------------------------------------------------------

// The receiver asks for the lost piece after a tick or two of silence, or when the
// sender polls every three ticks: the block is whole within a few ticks. On the hub the
// clock moves only while both wait, so a busy machine cannot make it look later; over
// TCP the ticks are slow, so that no piece looks late but the lost one.
TEST_P(TransportTest, LostPieceIsTheOnlyOneSentAgain)
{
    Mesh mesh(GetParam(), 2, &platform.Clock());
    ASSERT_TRUE(mesh.Ok());
    PieceLog log;
    log.dropFirstOf = 1;
    mesh[0].session->SetSendFilter([&](platform::net::PlayerId, std::span<const uint8_t> m) { return log.Filter(m); });
    const auto block = Pattern(2 * kNetPieceSize + 100, 3);
    int32_t sent = 0;
    Received got;
    std::vector<std::pair<size_t, std::function<void()>>> jobs = {
        {0, [&] { sent = Net_SendBlock(block.data(), 1, static_cast<int32_t>(block.size()), 1009); }},
        {1, [&] { got = Receive(0, static_cast<int32_t>(block.size())); }},
    };
    ASSERT_TRUE(GetParam() == NetKind::Loopback ? mesh.RunLocked(platform.Clock(), jobs, 10 * kNetTickMicros)
                                                : mesh.Run(platform.Clock(), jobs, 10000, 100000));
    EXPECT_NE(sent, 0);
    ASSERT_EQ(got.result, 0);
    EXPECT_EQ(got.bytes, block);
    EXPECT_GE(log.sent[1], 2);
    // The hub hands a message over as it is sent, so no piece can look missing
    // but the lost one. Over TCP a piece still in the kernel when a starved receiver
    // asks can be sent twice as well.
    if (GetParam() == NetKind::Loopback) {
        EXPECT_EQ(log.sent[0], 1);
        EXPECT_EQ(log.sent[2], 1);
    }
}

TEST_P(TransportTest, LostAcknowledgementIsAnsweredAgainAndBlockComesOnce)
{
    Mesh mesh(GetParam(), 2);
    ASSERT_TRUE(mesh.Ok());
    PieceLog log;
    log.dropFirstAck = true;
    mesh[1].session->SetSendFilter([&](platform::net::PlayerId, std::span<const uint8_t> m) { return log.Filter(m); });
    const auto first = Pattern(1000, 1), second = Pattern(1000, 2);
    int32_t sent1 = 0, sent2 = 0;
    Received got1, got2;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {0, [&] { sent1 = Net_SendBlock(first.data(), 1, 1000, 1009);
                  sent2 = Net_SendBlock(second.data(), 1, 1000, 1009); }},
        {1, [&] { got1 = Receive(0, 1000);
                  got2 = Receive(0, 1000); }},
    }));
    EXPECT_EQ(log.acksDropped, 1);
    EXPECT_EQ(sent1, 1);
    EXPECT_EQ(sent2, 1);
    EXPECT_EQ(got1.bytes, first);
    EXPECT_EQ(got2.bytes, second);
    EXPECT_EQ(mesh[1].state.receiveSequence[0], kNetFirstSequence + 2);
}

TEST_P(TransportTest, NullBufferTakesAndAcknowledgesTheBlock)
{
    Mesh mesh(GetParam(), 2);
    ASSERT_TRUE(mesh.Ok());
    const auto block = Pattern(kNetPieceSize + 10, 6);
    int32_t sent = 0, result = -1, size = 0, slot = 0, type = 0;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {0, [&] { sent = Net_SendBlock(block.data(), 1, static_cast<int32_t>(block.size()), 1012); }},
        {1, [&] { result = Net_ReceiveBlock(nullptr, 0, &size, &slot, &type, 1012); }},
    }));
    EXPECT_NE(sent, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(size, kNetPieceSize + 10);
    EXPECT_EQ(type, 1012);
}

// ---- several endpoints ------------------------------------------------------

TEST_P(TransportTest, ReceiveFromAnySlotReportsEachSender)
{
    Mesh mesh(GetParam(), 4);
    ASSERT_TRUE(mesh.Ok());
    std::vector<Received> got(3);
    std::vector<std::pair<size_t, std::function<void()>>> jobs;
    for (size_t s = 1; s < 4; ++s)
        jobs.emplace_back(s, [s] {
            auto b = Pattern(70000 + s, static_cast<uint8_t>(s));
            Net_SendBlock(b.data(), 0, static_cast<int32_t>(b.size()), 1009);
        });
    jobs.emplace_back(0, [&] {
        for (auto& g : got)
            g = Receive(-1, 80000);
    });
    ASSERT_TRUE(mesh.Run(platform.Clock(), jobs));
    std::set<int32_t> slots;
    for (const auto& g : got) {
        ASSERT_EQ(g.result, 0);
        ASSERT_GE(g.slot, 1);
        ASSERT_LE(g.slot, 3);
        slots.insert(g.slot);
        EXPECT_EQ(g.bytes, Pattern(70000 + static_cast<size_t>(g.slot), static_cast<uint8_t>(g.slot)));
    }
    EXPECT_EQ(slots.size(), 3u);
}

TEST_P(TransportTest, EightPlayersExchangeWithTheServerInTurn)
{
    Mesh mesh(GetParam(), 8);
    ASSERT_TRUE(mesh.Ok());
    constexpr int kFrames = 3;
    std::vector<int> good(8, 0);
    std::vector<std::pair<size_t, std::function<void()>>> jobs;
    jobs.emplace_back(0, [&] {
        for (int f = 0; f < kFrames; ++f)
            for (int32_t s = 1; s < 8; ++s) {
                auto world = Pattern(20000, static_cast<uint8_t>(f * 8 + s));
                Net_SendBlock(world.data(), s, 20000, 1009);
                Received back = Receive(s, 20000);
                world[0] ^= 0xFF;
                good[0] += back.result == 0 && back.bytes == world;
            }
    });
    for (int32_t s = 1; s < 8; ++s)
        jobs.emplace_back(static_cast<size_t>(s), [&, s] {
            for (int f = 0; f < kFrames; ++f) {
                Received world = Receive(Net_GetServerSlot(), 20000);
                good[static_cast<size_t>(s)] += world.bytes == Pattern(20000, static_cast<uint8_t>(f * 8 + s));
                world.bytes[0] ^= 0xFF;
                Net_SendBlock(world.bytes.data(), Net_GetServerSlot(), 20000, 1009);
            }
        });
    ASSERT_TRUE(mesh.Run(platform.Clock(), jobs));
    EXPECT_EQ(good[0], kFrames * 7);
    for (size_t s = 1; s < 8; ++s)
        EXPECT_EQ(good[s], kFrames) << "slot " << s;
}

// ---- untrusted peers --------------------------------------------------------

std::vector<uint8_t> Message(NetHeader h, size_t dataBytes)
{
    std::vector<uint8_t> m(kNetHeaderSize + dataBytes, 0x5A);
    NetHeader_Write(std::span<uint8_t, kNetHeaderSize>(m.data(), kNetHeaderSize), h);
    return m;
}

TEST_P(TransportTest, HostileMessagesAreDroppedNeverWritten)
{
    Mesh mesh(GetParam(), 3);
    ASSERT_TRUE(mesh.Ok());
    // Slot 2 is in the session but not in the receiver's slots.
    mesh[1].players[2].present = 0;
    constexpr int32_t kRoom = 100;
    constexpr int32_t kSeq = kNetFirstSequence + 1;
    const std::vector<std::vector<uint8_t>> hostile = {
        Message({0, 1009, 200, 1, 0, 0, kSeq}, 200),                    // more than the buffer holds
        Message({0, 1009, 50, 2, 1, 0, kSeq}, 50),                      // second piece lands past the buffer
        Message({0, 1009, 30, 2, 0, 0, kSeq}, 30),                      // a short piece that is not the last
        Message({0, 1009, 10, 1, 1, 0, kSeq}, 10),                      // index beyond the count
        Message({0, 1009, 10, 0, 0, 0, kSeq}, 10),                      // no pieces
        Message({0, 1009, 10, kNetMaxPieces + 1, 0, 0, kSeq}, 10),      // more pieces than the tables hold
        Message({0, 1009, 50, 1, 0, 0, kSeq}, 40),                      // says 50 bytes, carries 40
        Message({0, 1009, -5, 1, 0, 0, kSeq}, 0),                       // negative size
        Message({0, 1009, 0, 1, 0, 0, kSeq}, 0),                        // an empty piece
        Message({0, NET_RESEND, 10, 0, 0, 0, kSeq}, 10),                // piece flags cut short
        std::vector<uint8_t>(12, 0),                                    // shorter than a header
    };
    const auto real = Pattern(60, 9);
    Received got;
    std::vector<uint8_t> guarded(kRoom + 64, 0xEE);
    int32_t result = -1, size = 0, slot = -1, type = 0;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {2, [&] {
            // A whole, well-formed block from a player who holds no slot.
            auto m = Message({0, 1009, 60, 1, 0, 2, kSeq}, 60);
            mesh[2].session->Send(mesh[1].session->LocalId(), m);
        }},
        {0, [&] {
            for (const auto& m : hostile)
                mesh[0].session->Send(mesh[1].session->LocalId(), m);
            Net_SendBlock(real.data(), 1, 60, 1009);
        }},
        {1, [&] { result = Net_ReceiveBlock(guarded.data(), kRoom, &size, &slot, &type, 1009); }},
    }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(size, 60);
    EXPECT_TRUE(std::equal(real.begin(), real.end(), guarded.begin()));
    EXPECT_TRUE(std::all_of(guarded.begin() + 60, guarded.end(), [](uint8_t b) { return b == 0xEE; }));
}

// ---- leaving players and the server role ------------------------------------

TEST_P(TransportTest, SendToAPlayerWhoLeftGivesUp)
{
    Mesh mesh(GetParam(), 2);
    ASSERT_TRUE(mesh.Ok());
    mesh[1].session->Close();
    test::WaitFor([&] { return mesh[0].session->Players().size() == 1; });
    int32_t sent = -1;
    const auto block = Pattern(100, 1);
    ASSERT_TRUE(mesh.Run(platform.Clock(), {{0, [&] { sent = Net_SendBlock(block.data(), 1, 100, 1009); }}}));
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(mesh[0].state.abort, 0);
}

TEST_P(TransportTest, ServerLeavesAndTheNextSlotTakesOver)
{
    Mesh mesh(GetParam(), 3);
    ASSERT_TRUE(mesh.Ok());
    mesh[0].session->Close();
    Received got;
    int32_t sent = 0;
    int32_t serverOn1 = 0, slotOn1 = -1, serverOn2 = 0, slotOn2 = -1;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {1, [&] {
            Net_RemovePlayer(0);
            serverOn1 = Net_IsServer();
            slotOn1 = Net_GetServerSlot();
            sent = Net_SendBlock(Pattern(3000, 4).data(), 2, 3000, 1009);
        }},
        {2, [&] {
            Net_RemovePlayer(0);
            serverOn2 = Net_IsServer();
            slotOn2 = Net_GetServerSlot();
            got = Receive(Net_GetServerSlot(), 3000);
        }},
    }));
    EXPECT_EQ(serverOn1, 1);
    EXPECT_EQ(slotOn1, 1);
    EXPECT_EQ(serverOn2, 0);
    EXPECT_EQ(slotOn2, 1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(got.bytes, Pattern(3000, 4));
    EXPECT_EQ(Net_CountPlayers(), 0);  // the program's own state was never touched
}

INSTANTIATE_TEST_SUITE_P(Backends, TransportTest, ::testing::Values(NetKind::Loopback, NetKind::Tcp), KindName);

// A third player keeps sending to the one who waits; the player waited for leaves
// (after the piece went out, when sending). The wait ends at once, before any
// time-out box, the slot is gone, and the third player's block then comes whole.
struct LeaveCase {
    const char* name;
    NetKind kind;
    bool sending;
};

class LeaveTest : public ::testing::TestWithParam<LeaveCase> {
protected:
    test::HeadlessPlatform platform;
};

std::atomic<int> leaveBoxes{0};
void CountLeaveBox(const char* const*) { ++leaveBoxes; }

TEST_P(LeaveTest, WaitForAPlayerWhoLeavesEndsAtOnceThoughAThirdKeepsSending)
{
    const LeaveCase& c = GetParam();
    Mesh mesh(c.kind, 3, &platform.Clock());
    ASSERT_TRUE(mesh.Ok());
    leaveBoxes = 0;
    mesh[0].state.timeoutBox = CountLeaveBox;
    // Piece flags from the waiting player to the third while it waits for another. The
    // leaver goes once the sending wait has sent it a piece, or the receiving one is
    // about to begin (a receive begun late finds the player gone, which ends it the same way).
    std::atomic<bool> waiting{true}, waitBegun{false};
    std::atomic<int> flagsToThird{0};
    const platform::net::PlayerId third = mesh[2].session->LocalId(), leaver = mesh[1].session->LocalId();
    mesh[0].session->SetSendFilter([&](platform::net::PlayerId to, std::span<const uint8_t> m) {
        if (waiting && to == third && NetHeader_Read(m.first<kNetHeaderSize>()).type == NET_RESEND)
            ++flagsToThird;
        waitBegun = waitBegun || to == leaver;
        return true;
    });
    const auto mine = Pattern(500, 1), theirs = Pattern(3 * kNetPieceSize, 2);
    int32_t first = -1, thirdSent = 0;
    Received fromThird;
    const bool hub = c.kind == NetKind::Loopback;
    std::vector<std::pair<size_t, std::function<void()>>> jobs = {
        {0, [&] {
            waitBegun = waitBegun || !c.sending;
            first = c.sending ? Net_SendBlock(mine.data(), 1, 500, 1009) : Receive(1, 500).result;
            waiting = false;
            fromThird = Receive(2, static_cast<int32_t>(theirs.size()));
        }},
        {1, [&] {
            while (!waitBegun && !Mesh::giveUp) {
                if (hub)
                    platform.Clock().WaitUntil(platform.Clock().NowMicros() + 1000, Mesh::giveUp);
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            mesh[1].session->Close();
        }},
        {2, [&] { thirdSent = Net_SendBlock(theirs.data(), 0, static_cast<int32_t>(theirs.size()), 1009); }},
    };
    // On the hub the clock moves only while every player waits; over TCP the ticks are
    // slow, so that the time-out box is seconds away however late a busy machine runs
    // the leaver. Either way the run is given twice the time-out: a box is a failure.
    EXPECT_TRUE(hub ? mesh.RunLocked(platform.Clock(), jobs, uint64_t{2 * kNetTimeoutTicks} * kNetTickMicros)
                    : mesh.Run(platform.Clock(), jobs, 2 * kNetTimeoutTicks * 20, 20000));
    EXPECT_EQ(first, c.sending ? 0 : 1);
    EXPECT_EQ(leaveBoxes.load(), 0);
    EXPECT_EQ(mesh[0].state.abort, 0);
    EXPECT_EQ(mesh[0].players[1].present, 0);
    EXPECT_EQ(flagsToThird.load(), 0);
    EXPECT_NE(thirdSent, 0);
    EXPECT_EQ(fromThird.result, 0);
    EXPECT_EQ(fromThird.bytes, theirs);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeaveTest,
                         ::testing::Values(LeaveCase{"Receiving_Loopback", NetKind::Loopback, false},
                                           LeaveCase{"Sending_Loopback", NetKind::Loopback, true},
                                           LeaveCase{"Receiving_Tcp", NetKind::Tcp, false},
                                           LeaveCase{"Sending_Tcp", NetKind::Tcp, true}),
                         test::CaseName());

// Only the player waited for ends the silence: another's polls neither keep the box
// away nor get the piece flags of a block they are not part of.
TEST(TransportSilence, AnotherPlayersTrafficDoesNotHideTheSilenceOfTheOneAwaited)
{
    test::HeadlessPlatform platform;
    Mesh mesh(NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    leaveBoxes = 0;
    mesh[0].state.timeoutBox = CountLeaveBox;
    mesh[0].state.server = 0;   // a client: the server would drop the silent one instead
    std::atomic<int> flagsToThird{0};
    const platform::net::PlayerId third = mesh[2].session->LocalId();
    mesh[0].session->SetSendFilter([&](platform::net::PlayerId to, std::span<const uint8_t> m) {
        flagsToThird += to == third && NetHeader_Read(m.first<kNetHeaderSize>()).type == NET_RESEND;
        return true;
    });
    int32_t result = -1;
    const auto block = Pattern(100, 3);
    // Esc is held after a second: long past the 188 ticks of silence.
    EXPECT_FALSE(mesh.Run(platform.Clock(), {
        {0, [&] { result = Receive(1, 100).result; }},
        {2, [&] { Net_SendBlock(block.data(), 0, 100, 1009); }},
    }, 1000));
    EXPECT_EQ(result, 1);
    EXPECT_GT(leaveBoxes.load(), 0);
    EXPECT_EQ(flagsToThird.load(), 0);
    EXPECT_EQ(mesh[0].players[1].present, 1);
}



// ---- time-outs on the virtual clock -----------------------------------------

struct TimeoutCase {
    const char* name;
    bool sending;
    bool suppressed;
    uint64_t startMillis = 0;  // the clock when the wait begins
};

class TimeoutTest : public ::testing::TestWithParam<TimeoutCase> {
protected:
    test::HeadlessPlatform platform;
};

std::atomic<int> boxCalls{0};
std::atomic<bool> escDown{false};
void CountingBox(const char* const lines[3])
{
    if (std::string(lines[0]) == "NETWORK ERROR HANDLER" && std::string(lines[2]) == "Or Press ESCAPE To EXIT")
        ++boxCalls;
}
int32_t EscHeld() { return escDown.load() ? 1 : 0; }

TEST_P(TimeoutTest, SilentPeerShowsTheBoxAndEscAborts)
{
    const TimeoutCase& c = GetParam();
    // The hub's waits take their time from the clock, and the waiting endpoint is
    // attached to it: the clock moves a tick only once the endpoint has looked at the
    // tick before and waits again, however late a busy machine runs it.
    Mesh mesh(NetKind::Loopback, 2, &platform.Clock());
    ASSERT_TRUE(mesh.Ok());
    boxCalls = 0;
    escDown = false;
    mesh[0].state.timeoutBox = CountingBox;
    mesh[0].state.escapeHeld = EscHeld;
    mesh[0].state.boxSuppressed = c.suppressed ? 1 : 0;
    // A client waiting on its server: a server drops a player who keeps it waiting.
    mesh[0].state.server = 0;
    platform.Clock().AdvanceMillis(c.startMillis);
    std::atomic<bool> finished{false}, started{false};
    int32_t result = -1, after = -1;
    std::thread endpoint([&] {
        Net_BindState(&mesh[0].state);
        platform.Clock().Attach();
        auto block = Pattern(10, 1);
        started = true;
        result = c.sending ? Net_SendBlock(block.data(), 1, 10, 1009) : Receive(1, 10).result;
        // Once aborted, every call returns at once.
        after = c.sending ? Receive(1, 10).result : Net_SendBlock(block.data(), 1, 10, 1009);
        platform.Clock().Detach();
        Net_BindState(nullptr);
        finished = true;
    });
    auto advanceTicks = [&](uint32_t ticks) {
        for (uint32_t t = 0; t < ticks; ++t)
            platform.Clock().Advance(55'000);
    };
    // Moves time on a tick at a time until the condition holds, at most `ticks`.
    auto advanceUntil = [&](auto condition, uint32_t ticks) {
        for (uint32_t t = 0; t < ticks && !condition(); ++t)
            platform.Clock().Advance(55'000);
        return test::WaitFor(condition);
    };
    ASSERT_TRUE(test::WaitFor([&] { return started.load(); }));
    // The wait began at tick 0 or later, so before 188 ticks nothing can show.
    advanceTicks(kNetTimeoutTicks - 20);
    EXPECT_EQ(boxCalls.load(), 0);
    bool ended = false;
    if (c.suppressed) {
        advanceTicks(40);
        EXPECT_EQ(boxCalls.load(), 0);
        escDown = true;  // no box, so Esc is not even looked at
        advanceTicks(kNetSuppressedLimitTicks - kNetTimeoutTicks - 40);
        EXPECT_FALSE(finished.load());
        ended = advanceUntil([&] { return finished.load(); }, 400);
    } else {
        EXPECT_TRUE(advanceUntil([] { return boxCalls.load() > 0; }, 400));
        EXPECT_FALSE(finished.load());
        escDown = true;
        ended = advanceUntil([&] { return finished.load(); }, 10);
    }
    if (!ended) {
        mesh.giveUp = true;
        mesh[0].state.escapeHeld = Mesh::GiveUpHeld;
        mesh[0].state.boxSuppressed = 0;
        advanceTicks(400);
    }
    endpoint.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, c.sending ? 0 : 1);
    EXPECT_EQ(after, c.sending ? 1 : 0);
    EXPECT_EQ(mesh[0].state.abort, 1);
    if (c.suppressed) {
        EXPECT_EQ(boxCalls.load(), 0);
    }
}

// The server does not wait on a player past the time-out: one whose exchange makes no
// progress is dropped from the session, as a silent one would be. No box, no abort,
// and every other player is told.
class StalledTest : public ::testing::TestWithParam<bool> {};

TEST_P(StalledTest, TheServerDropsAPlayerThatTakesNothing)
{
    test::HeadlessPlatform platform;
    Mesh mesh(NetKind::Loopback, 3);
    ASSERT_TRUE(mesh.Ok());
    Mesh::boxes = 0;
    mesh[0].state.stallLimitTicks = kNetTimeoutTicks;
    const bool sending = GetParam();
    int32_t result = -1;
    ASSERT_TRUE(mesh.Run(platform.Clock(), {{0, [&] {
        const auto block = Pattern(10, 1);
        result = sending ? Net_SendBlock(block.data(), 1, 10, 1009) : Receive(1, 10).result;
    }}}));
    EXPECT_EQ(result, sending ? 0 : 1);
    EXPECT_EQ(Mesh::boxes.load(), 0);
    EXPECT_EQ(mesh[0].state.abort, 0);
    EXPECT_EQ(mesh[0].players[1].present, 0);
    EXPECT_EQ(mesh[2].session->Players().size(), 2u);
    // The player put out learns that it was for its silence.
    EXPECT_EQ(mesh[1].session->Out(), platform::net::Reason::Silent);
}

// A session that counts its polls: how a test sees that a wait is under way.
class PollCountingSession final : public platform::net::Session {
public:
    explicit PollCountingSession(platform::net::Session& s) : s_(s) {}
    platform::net::PlayerId LocalId() const override { return s_.LocalId(); }
    bool IsHost() const override { return s_.IsHost(); }
    platform::net::SessionInfo Info() const override { return s_.Info(); }
    std::vector<platform::net::PlayerInfo> Players() override { return s_.Players(); }
    platform::net::Received Receive(std::span<uint8_t> buffer) override
    {
        ++polls;
        return s_.Receive(buffer);
    }
    void Wait(uint32_t millis) override { s_.Wait(millis); }
    void Close() override { s_.Close(); }
    void Drop(platform::net::PlayerId id, platform::net::Reason why) override { s_.Drop(id, why); }
    platform::net::Reason Out() const override { return s_.Out(); }
    void Lock() override { s_.Lock(); }

    std::atomic<int> polls{0};

protected:
    platform::net::Result DoSend(platform::net::PlayerId to, std::span<const uint8_t> data) override
    {
        return s_.Send(to, data);
    }

private:
    platform::net::Session& s_;
};

// The whole machine held up (both players' programs on it stopped, the clock running
// on) for just past the time-out while the server waits on a player: its own standing
// still is not charged to that player, who answers as soon as it runs again.
TEST(StalledTest, AServerHeldUpWithThePlayerKeepsIt)
{
    test::HeadlessPlatform platform;
    Mesh mesh(NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    Mesh::boxes = 0;
    mesh[0].state.stallLimitTicks = kNetTimeoutTicks;
    PollCountingSession server(*mesh[0].session);
    mesh[0].state.session = &server;
    Received got;
    std::atomic<bool> served{false};
    bool heldUpWhileWaiting = false, polledBeforeStop = false, polledAfterStop = false;
    const auto serve = [&] {
        got = Receive(1, 10);
        served = true;
    };
    const auto play = [&] {
        // The wait takes its start time before its first poll.
        polledBeforeStop = test::WaitFor([&] { return server.polls.load() > 0 || served; });
        platform.Clock().Advance(uint64_t{kNetTimeoutTicks + 2} * 55'000);
        // Three polls after the stop: the wait has read the clock since and judged its
        // player by it, and waits on.
        const int before = server.polls.load();
        polledAfterStop = test::WaitFor([&] { return server.polls.load() >= before + 3 || served; });
        heldUpWhileWaiting = !served;
        Net_SendBlock(Pattern(10, 3).data(), 0, 10, 1009);
    };
    ASSERT_TRUE(mesh.Run(platform.Clock(), {{0, serve}, {1, play}}));
    EXPECT_TRUE(polledBeforeStop && polledAfterStop) << "the server's wait was not seen polling around the stop";
    EXPECT_TRUE(heldUpWhileWaiting) << "the server's wait was not seen going on past the machine's stop";
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.bytes, Pattern(10, 3));
    EXPECT_EQ(mesh[0].players[1].present, 1);
    EXPECT_EQ(Mesh::boxes.load(), 0);
}

// ---- the pace, on a clock that waits for every endpoint ----------------------

// A game of three on the loopback hub, on a clock that moves once every endpoint waits
// (Mesh::RunLocked). The server serves a frame at most every `frameMicros` (its own work
// takes no time), judged at `paceMicros` a frame: it hands a block to each client and
// takes one back. Client 2 answers at once, client 1 `answerMicros` after each block
// came, the whole machine standing still `stillTicks` first; in its `holdUpFrame`-th
// frame client 1 alone stands still `holdUpMicros` more.
struct PacePlan {
    uint64_t paceMicros;
    uint64_t answerMicros;
    uint32_t stillTicks = 0;
    uint32_t playTicks = 3 * kNetTimeoutTicks;
    bool loading = false;   // the server's box suppressed all along, as while a mission loads
    uint64_t frameMicros = 0;   // 0: the pace
    uint32_t holdUpFrame = 0;
    uint64_t holdUpMicros = 0;
};

struct PacePlayed {
    bool dropped = false;        // the server dropped client 1
    uint32_t droppedAfter = 0;   // ticks from the first frame
    uint32_t frames = 0;
    bool thirdIn = false;        // client 2 is still in the server's game
    size_t thirdSees = 0;        // the players client 2's session lists at the end
    bool inTime = false;
    platform::net::Reason why = platform::net::Reason::None;  // why client 1 learnt it is out
};

PacePlayed PlayPaced(const PacePlan& plan)
{
    test::HeadlessPlatform platform;
    platform::VirtualClock& clock = platform.Clock();
    Mesh mesh(NetKind::Loopback, 3, &clock);
    PacePlayed out;
    if (!mesh.Ok())
        return out;
    mesh[0].state.stallLimitTicks = kNetTimeoutTicks;
    mesh[0].state.boxSuppressed = plan.loading ? 1 : 0;
    const std::atomic<bool> never{false};
    const std::vector<uint8_t> frame(64, 0), last(64, 1);
    const auto client = [&](int32_t c) {
        return [&, c] {
            for (uint32_t f = 1;; ++f) {
                const Received got = Receive(0, 64);
                if (got.result != 0 || got.bytes != frame)
                    break;
                if (c == 1 && plan.stillTicks > 0) {
                    clock.Detach();
                    clock.Advance(uint64_t{plan.stillTicks} * kNetTickMicros);
                    clock.Attach();
                }
                const uint64_t holdUp = f == plan.holdUpFrame ? plan.holdUpMicros : 0;
                clock.WaitUntil(clock.NowMicros() + (c == 1 ? plan.answerMicros + holdUp : 0), never);
                if (Net_SendBlock(frame.data(), 0, 64, 1009) == 0)
                    break;
            }
        };
    };
    out.inTime = mesh.RunLocked(
        clock,
        {{0,
          [&] {
              const uint32_t first = Timer_GetTicks();
              while (Timer_GetTicks() - first < plan.playTicks && !out.dropped) {
                  const uint64_t due = clock.NowMicros() + (plan.frameMicros ? plan.frameMicros : plan.paceMicros);
                  Net_NoteFrame(static_cast<uint32_t>(plan.paceMicros));
                  ++out.frames;
                  for (int32_t c = 1; c <= 2; ++c)
                      if (Net_SendBlock(frame.data(), c, 64, 1009) != 0)
                          Receive(c, 64);
                  if (mesh[0].players[1].present == 0) {
                      out.dropped = true;
                      out.droppedAfter = Timer_GetTicks() - first;
                  }
                  clock.WaitUntil(due, never);
              }
              for (int32_t c = 1; c <= 2; ++c)
                  Net_SendBlock(last.data(), c, 64, 1009);
              out.thirdIn = mesh[0].players[2].present != 0;
          }},
         {1, client(1)},
         {2, client(2)}},
        uint64_t{plan.playTicks + 2 * kNetTimeoutTicks} * kNetTickMicros);
    out.thirdSees = mesh[2].session->Players().size();
    out.why = mesh[1].state.lostWhy;
    return out;
}

// The pace the game asks, 70 frames a second, and the one a machine at full speed
// really keeps, about 62.
constexpr uint64_t kAskedFrameMicros = 1'000'000 / 70;
constexpr uint64_t kKeptFrameMicros = 1'000'000 / 62;

// A player that answers every block just inside the time-out keeps the mission at a
// frame in ten seconds: it is dropped just past one silence limit, and the others are
// told, as of a player fallen silent. So too at the pace a machine really keeps, the
// player answering at nineteen twentieths of the limit.
struct PaceDroppedCase {
    const char* name;
    PacePlan plan;
};

class PaceDropped : public ::testing::TestWithParam<PaceDroppedCase> {};

TEST_P(PaceDropped, APlayerAnsweringJustInsideTheLimitIsDropped)
{
    const PacePlayed played = PlayPaced(GetParam().plan);
    EXPECT_TRUE(played.inTime);
    ASSERT_TRUE(played.dropped);
    EXPECT_GT(played.droppedAfter, kNetTimeoutTicks);
    EXPECT_LT(played.droppedAfter, kNetTimeoutTicks + 10);
    EXPECT_TRUE(played.thirdIn);
    EXPECT_EQ(played.thirdSees, 2u);
    // It learns that it was for the pace.
    EXPECT_EQ(played.why, platform::net::Reason::Pace);
}

INSTANTIATE_TEST_SUITE_P(
    PaceGame, PaceDropped,
    ::testing::Values(PaceDroppedCase{"AtThePace", {kNetTickMicros, uint64_t{kNetTimeoutTicks - 8} * kNetTickMicros}},
                      PaceDroppedCase{"AtTheMachinesPace",
                                      {.paceMicros = kAskedFrameMicros,
                                       .answerMicros = uint64_t{kNetTimeoutTicks} * kNetTickMicros * 19 / 20,
                                       .frameMicros = kKeptFrameMicros}}),
    test::CaseName());

// Three silence limits of play with a player the server waits on nearly all the time:
// one slow but steady (the mission keeps 60 % of its pace), one that is quick but on a
// machine standing still every frame, which the server counts as its own, and one that
// answers just inside the time-out while the mission loads. And a quick player at the
// pace a machine really keeps, held up once for nine tenths of a limit a third of a
// second into the mission, while the window judged is still short.
struct PaceKeptCase {
    const char* name;
    PacePlan plan;
};

class PaceKept : public ::testing::TestWithParam<PaceKeptCase> {};

TEST_P(PaceKept, ThePlayerIsKept)
{
    const PacePlan& plan = GetParam().plan;
    const PacePlayed played = PlayPaced(plan);
    EXPECT_TRUE(played.inTime);
    EXPECT_FALSE(played.dropped) << "after " << played.droppedAfter << " ticks";
    EXPECT_TRUE(played.thirdIn);
    EXPECT_EQ(played.thirdSees, 3u);
    // The game went on: at least half the frames its slow player allows.
    const uint64_t frameMicros = std::max({plan.paceMicros, plan.frameMicros, plan.answerMicros}) +
                                 uint64_t{plan.stillTicks} * kNetTickMicros;
    EXPECT_GE(played.frames, (uint64_t{plan.playTicks} * kNetTickMicros - plan.holdUpMicros) / frameMicros / 2);
}

INSTANTIATE_TEST_SUITE_P(
    PaceGame, PaceKept,
    ::testing::Values(PaceKeptCase{"SlowButSteady", {5 * kNetTickMicros, 5 * kNetTickMicros * 5 / 3}},
                      PaceKeptCase{"ServerStandsStillAsItWaits", {kNetTickMicros, 0, kNetTimeoutTicks / 10 + 2}},
                      PaceKeptCase{"WhileTheMissionLoads",
                                   {kNetTickMicros, uint64_t{kNetTimeoutTicks - 8} * kNetTickMicros, 0,
                                    3 * kNetTimeoutTicks, true}},
                      PaceKeptCase{"HeldUpOnceEarlyAtTheMachinesPace",
                                   {.paceMicros = kAskedFrameMicros,
                                    .answerMicros = 5000,
                                    .frameMicros = kKeptFrameMicros,
                                    .holdUpFrame = 20,
                                    .holdUpMicros = uint64_t{kNetTimeoutTicks} * kNetTickMicros * 9 / 10}}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(Waits, StalledTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Sending" : "Receiving"; });

INSTANTIATE_TEST_SUITE_P(Waits, TimeoutTest,
                         ::testing::Values(TimeoutCase{"Receiving", false, false}, TimeoutCase{"Sending", true, false},
                                           TimeoutCase{"ReceivingSuppressed", false, true},
                                           TimeoutCase{"SendingSuppressed", true, true},
                                           // 5 s before the 32-bit milliseconds wrap.
                                           TimeoutCase{"ReceivingAcrossTheWrap", false, false, (uint64_t{1} << 32) - 5000},
                                           TimeoutCase{"SendingAcrossTheWrap", true, true, (uint64_t{1} << 32) - 5000}),
                         test::CaseName());

}  // namespace

namespace {

// The game thread's stop request ends a block wait at once, sending or receiving.
class StopTest : public ::testing::TestWithParam<bool> {
protected:
    test::HeadlessPlatform platform;
};

TEST_P(StopTest, StopRequestEndsTheWait)
{
    const bool sending = GetParam();
    Mesh mesh(NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    std::atomic<bool> started{false}, stopped{false}, finished{false};
    std::thread endpoint([&] {
        Net_BindState(&mesh[0].state);
        auto block = Pattern(10, 1);
        started = true;
        try {
            if (sending)
                Net_SendBlock(block.data(), 1, 10, 1009);
            else
                Receive(1, 10);
        } catch (const platform::GameStop&) {
            stopped = true;
        }
        Net_BindState(nullptr);
        finished = true;
    });
    test::WaitFor([&] { return started.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(finished.load());
    platform::RequestGameStop();
    const bool ended = test::WaitFor([&] { return finished.load(); });
    if (!ended) {
        mesh.giveUp = true;   // let the thread out before the test fails
        mesh[0].state.escapeHeld = Mesh::GiveUpHeld;
        for (int t = 0; t < 400 && !finished.load(); ++t)
            platform.Clock().Advance(55'000);
    }
    endpoint.join();
    platform::ResetGameStop();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(stopped.load());
}

INSTANTIATE_TEST_SUITE_P(Waits, StopTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sending" : "Receiving"; });

}  // namespace
