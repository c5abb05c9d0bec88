// Packed small messages between endpoints, and the player slots' wire form.

#include <gtest/gtest.h>

#include "game/qjnet/qjnet.h"
#include "tests/engine/network/mesh.h"
#include "tests/support/testsupport.h"

namespace {

using test::Mesh;
using test::NetKind;

// What one receive gave back. The fields start at values a good receive does not give (-1 for the
// result and size), so a call that leaves one unset shows up in the checks.
struct Packed {
    int32_t result = -1;
    int32_t size = -1;
    int32_t slot = -1;
    int32_t type = 0;
    std::vector<uint8_t> bytes;
};

// Buffer bytes start as 0xEE so that a test can tell written bytes from untouched ones. The slot
// goes in as the awaited sender and is overwritten by the call, and `bytes` keeps its full room:
// `size` says how much of it is message.
Packed ReceivePacked(int32_t slot, int32_t room, int32_t wanted)
{
    Packed p;
    p.bytes.assign(static_cast<size_t>(room), 0xEE);
    p.slot = slot;
    p.result = GameNet_ReceivePacked(p.bytes.data(), room, &p.size, &p.slot, &p.type, wanted);
    return p;
}

TEST(GameNet, PackedMessagesRoundTrip)
{
    test::HeadlessPlatform platform;
    Mesh mesh(NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    const std::vector<uint8_t> quitTable = {0, 1, 0, 0, 0, 0, 0, 0, 255};
    // Long stretches of zeros with a value every 176 bytes, so that 30000 bytes pack small enough
    // to send, unlike the alternating data of the next test.
    std::vector<uint8_t> table(30000, 0);
    for (size_t i = 0; i < table.size(); i += 176)
        table[i] = static_cast<uint8_t>(i);
    int32_t sentQuit = 0, sentAck = 0, sentTable = 0;
    Packed quit, ack, big;
    // The two scripts mirror each other: 306 goes over, 308 comes back, then 1009 goes over. A
    // receive placed out of this order would wait for a type its peer has not sent.
    ASSERT_TRUE(mesh.Run(platform.Clock(), {
        {0, [&] {
            sentQuit = GameNet_SendPacked(quitTable.data(), 1, 9, 306);
            ack = ReceivePacked(1, 16, 308);
            sentTable = GameNet_SendPacked(table.data(), 1, static_cast<int32_t>(table.size()), 1009);
        }},
        {1, [&] {
            quit = ReceivePacked(0, 9, 306);
            // An acknowledgement has no data, so a null pointer goes with size 0; the other end
            // must still see type 308.
            sentAck = GameNet_SendPacked(nullptr, 0, 0, 308);
            big = ReceivePacked(0, 30000, 1009);
        }},
    }));
    EXPECT_EQ(sentQuit, 1);
    EXPECT_EQ(quit.result, 0);
    EXPECT_EQ(quit.size, 9);
    EXPECT_EQ(quit.type, 306);
    EXPECT_EQ(quit.slot, 0);
    EXPECT_EQ(std::vector<uint8_t>(quit.bytes.begin(), quit.bytes.begin() + 9), quitTable);
    EXPECT_EQ(sentAck, 1);
    EXPECT_EQ(ack.result, 0);
    EXPECT_EQ(ack.size, 0);
    EXPECT_EQ(ack.type, 308);
    EXPECT_TRUE(std::all_of(ack.bytes.begin(), ack.bytes.end(), [](uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(sentTable, 1);
    EXPECT_EQ(big.size, 30000);
    EXPECT_EQ(big.bytes, table);
}

TEST(GameNet, DataThatDoesNotPackIntoTheBufferIsNotSent)
{
    test::HeadlessPlatform platform;
    test::ErrorCapture errors;
    Mesh mesh(NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    std::vector<uint8_t> noisy(20000);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = i % 2 ? 0xFF : 0x00;  // packs to twice its size
    // No Mesh::Run here, so the test binds endpoint 0's state itself and unbinds it after the
    // send.
    Net_BindState(&mesh[0].state);
    EXPECT_EQ(GameNet_SendPacked(noisy.data(), 1, 20000, 1009), 0);
    Net_BindState(nullptr);
    EXPECT_TRUE(errors.Contains("Packet too large to send packed"));
}

// Packed messages that do not unpack are refused one by one; the third from one
// sender drops it from the session.
TEST(GameNet, DamagedPacketsAreRefusedAndTheirSenderDroppedAtTheLimit)
{
    test::HeadlessPlatform platform;
    test::ErrorCapture errors;
    Mesh mesh(NetKind::Loopback, 2);
    ASSERT_TRUE(mesh.Ok());
    // The counts are global and outlive a test; they are cleared here and again at the end so that
    // no other test starts nearer the limit.
    NetBadPackets.fill(0);
    const std::vector<std::vector<uint8_t>> damaged = {
        {9, 0, 0, 0, 0, 3, 0, 0, 0, 0},   // a run past the stated length
        {9, 0, 0, 0, 0, 9, 0, 0, 0, 0},   // a length over the destination's room
        {9, 0, 0, 0, 7},                  // no end marker
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        Net_BindState(&mesh[0].state);
        // Sent as a raw single piece, past the packing of GameNet_SendPacked, which would not
        // produce such bytes. Each message takes the next sequence number: first + 1, + 2, + 3.
        Net_SendPiece(damaged[i].data(), 1, 306, static_cast<int32_t>(damaged[i].size()), 1, 0,
                      kNetFirstSequence + 1 + static_cast<int32_t>(i));
        Net_BindState(&mesh[1].state);
        std::vector<uint8_t> dest(i == 1 ? 4 : 9, 0xEE);
        // The size starts at 5 so that the 0 expected below proves a refused message clears it.
        int32_t size = 5, slot = 0, type = 0;
        EXPECT_EQ(GameNet_ReceivePacked(dest.data(), static_cast<int32_t>(dest.size()), &size, &slot, &type, 306), 1)
            << i;
        EXPECT_EQ(size, 0) << i;
        EXPECT_EQ(NetBadPackets[0], static_cast<int32_t>(i + 1)) << i;
        // The sender is still present after one and two bad packets and gone after the third: i +
        // 1 < 3 holds for i = 0 and 1.
        EXPECT_EQ(mesh[1].players[0].present, i + 1 < damaged.size() ? 1 : 0) << i;
        Net_BindState(nullptr);
    }
    EXPECT_TRUE(errors.Contains("Compressed packet gave an error decompressing"));
    // The sender was the host: the receiver, which gave it up, is the one out of the
    // session, and the host plays alone.
    for (const auto& p : mesh[1].session->Players())
        EXPECT_NE(p.id, mesh[0].session->LocalId());
    EXPECT_EQ(mesh[0].session->Players().size(), 1u);
    NetBadPackets.fill(0);
}

TEST(NetPlayersWire, RoundTripsAndKeepsNamesTerminated)
{
    std::array<NetPlayer, kNetSlots> players{};
    // Four different id bytes show the order on the wire: low byte 0xD4 at offset 4, high byte
    // 0xA1 at offset 7, with the name from offset 8.
    players[0] = {1, 0xA1B2C3D4u, {}};
    std::snprintf(players[0].name.data(), players[0].name.size(), "%s", "host");
    players[3] = {1, 77, {}};
    std::array<uint8_t, kNetPlayersWireSize> wire{};
    NetPlayers_Write(players, wire);
    EXPECT_EQ(wire[0], 1);
    EXPECT_EQ(wire[4], 0xD4);
    EXPECT_EQ(wire[7], 0xA1);
    EXPECT_EQ(wire[8], 'h');
    EXPECT_EQ(wire[3 * kNetPlayerWireSize + 4], 77);
    std::array<NetPlayer, kNetSlots> back{};
    NetPlayers_Read(wire, back);
    EXPECT_EQ(back[0].id, 0xA1B2C3D4u);
    EXPECT_STREQ(back[0].name.data(), "host");
    EXPECT_EQ(back[3].present, 1);
    EXPECT_EQ(back[5].present, 0);
    // A name with no terminator on the wire is cut to 29 characters.
    std::fill(wire.begin() + 8, wire.begin() + 38, 'x');
    // The fill covered offsets 8 to 37, 30 bytes without a zero, so the reader has to end the name
    // itself.
    NetPlayers_Read(wire, back);
    EXPECT_EQ(std::string(back[0].name.data()), std::string(29, 'x'));
}

}  // namespace
