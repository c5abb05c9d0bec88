// The run codec, the header and the server bookkeeping, without a network.

#include <gtest/gtest.h>

#include <random>

#include "engine/network/network.h"
#include "tests/support/testsupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& in)
{
    // The buffer has the worst-case size and is cut to what was written. Eight bytes is the least:
    // a 4-byte length and a 4-byte end marker. A result of -1 is taken as 0, since as a size it
    // would be huge.
    Bytes out(Net_PackedBound(in.size()));
    int32_t n = Net_PackRuns(in, out);
    EXPECT_GE(n, 8);
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

struct PackCase {
    const char* name;
    Bytes source;
    Bytes packed;
};

class PackExamples : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackExamples, PackAndUnpackExactly)
{
    // Packed bytes are compared with the table, not just unpacked again, so that a matching
    // mistake in both directions can't pass.
    const PackCase& c = GetParam();
    EXPECT_EQ(Pack(c.source), c.packed);
    Bytes back(c.source.size());
    EXPECT_EQ(Net_UnpackRuns(c.packed, back), static_cast<int32_t>(c.source.size()));
    EXPECT_EQ(back, c.source);
}

// Parentheses matter: in braces the two arguments would be taken as elements.
Bytes Run(uint8_t value, size_t n) { return Bytes(n, value); }

// A packet is the source length in 4 little-endian bytes, the body and four zeros. Bytes other
// than 0 and 0xFF stand for themselves. A 0 or 0xFF is followed by its run count: one byte up to
// 255, or a 0 and then 16 bits, so 256 is 0, 0, 1. A longer run is split: 70000 is 65535 plus 4465
// (0x1171). The end marker is a long run of zero length, which no real run gives.
INSTANTIATE_TEST_SUITE_P(
    Codec, PackExamples,
    ::testing::Values(
        PackCase{"Mixed", {0x41, 0, 0, 0, 0xFF, 0x42},
                 {6, 0, 0, 0, 0x41, 0, 3, 0xFF, 1, 0x42, 0, 0, 0, 0}},
        PackCase{"SingleFF", {0xFF}, {1, 0, 0, 0, 0xFF, 1, 0, 0, 0, 0}},
        PackCase{"Empty", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        PackCase{"Run255", Run(0, 255), {255, 0, 0, 0, 0, 255, 0, 0, 0, 0}},
        PackCase{"Run256", Run(0xFF, 256), {0, 1, 0, 0, 0xFF, 0, 0, 1, 0, 0, 0, 0}},
        PackCase{"RunsSplitPast65535", Run(0, 70000),
                 {0x70, 0x11, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x71, 0x11, 0, 0, 0, 0}},
        PackCase{"Literals", {1, 2, 0xFE}, {3, 0, 0, 0, 1, 2, 0xFE, 0, 0, 0, 0}}),
    test::CaseName());

TEST(Codec, RandomTablesRoundTripWithinTheBound)
{
    // A fixed seed makes a failure repeat.
    std::mt19937 rng(5);
    for (size_t n : {1u, 7u, 1000u, 140000u}) {
        Bytes src(n);
        for (auto& b : src) {
            // Three in eight bytes are 0 and one in eight 0xFF, besides those drawn at random, so
            // that short runs and literals mix.
            uint32_t r = rng() % 8;
            b = r < 3 ? 0 : r < 4 ? 0xFF : static_cast<uint8_t>(rng());
        }
        Bytes packed = Pack(src);
        Bytes back(n);
        ASSERT_EQ(Net_UnpackRuns(packed, back), static_cast<int32_t>(n));
        EXPECT_EQ(back, src);
    }
    // The worst case meets the bound exactly.
    Bytes alternating(1001);
    // No two neighbours are equal, so each byte is a run of one and takes two bytes: 2 * 1001 + 8
    // = 2010.
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = i % 2 ? 0xFF : 0;
    EXPECT_EQ(Pack(alternating).size(), Net_PackedBound(alternating.size()));
}

TEST(Codec, PackRefusesATooSmallDestination)
{
    // A hundred literals need 108 bytes and get 50. The ten bytes behind keep their mark, which
    // shows that nothing is written past the given span.
    Bytes src(100, 0x41);
    Bytes out(60, 0xEE);
    EXPECT_EQ(Net_PackRuns(src, std::span<uint8_t>(out).first(50)), -1);
    EXPECT_TRUE(std::all_of(out.begin() + 50, out.end(), [](uint8_t b) { return b == 0xEE; }));
}

// The room is the destination size the decoder is told, apart from the length the packet states.
struct UnpackCase {
    const char* name;
    Bytes packed;
    size_t room;
};

class UnpackErrors : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackErrors, GiveMinusOneAndStayInside)
{
    const UnpackCase& c = GetParam();
    // Sixteen marked bytes behind the room catch a write past its end.
    Bytes out(c.room + 16, 0xEE);
    EXPECT_EQ(Net_UnpackRuns(c.packed, std::span<uint8_t>(out).first(c.room)), -1);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(c.room), out.end(),
                            [](uint8_t b) { return b == 0xEE; }));
}

// The output must match the stated length exactly: a run of 3 fails for a length of 2 and for 4.
// NoEndMarker fails although both its literals arrive, and LengthBeyondDestination is well formed
// but states 20 bytes for a room of 8.
INSTANTIATE_TEST_SUITE_P(
    Codec, UnpackErrors,
    ::testing::Values(UnpackCase{"RunsGiveMore", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0}, 8},
                      UnpackCase{"RunsGiveFewer", {4, 0, 0, 0, 0, 3, 0, 0, 0, 0}, 8},
                      UnpackCase{"LiteralsGiveMore", {1, 0, 0, 0, 5, 6, 0, 0, 0, 0}, 8},
                      UnpackCase{"NoEndMarker", {2, 0, 0, 0, 5, 6}, 8},
                      UnpackCase{"CutInsideRun", {3, 0, 0, 0, 0}, 8},
                      UnpackCase{"CutInsideLongRun", {3, 0, 0, 0, 0, 0, 3}, 8},
                      UnpackCase{"ShorterThanLength", {1, 0}, 8},
                      UnpackCase{"LengthBeyondDestination", {20, 0, 0, 0, 0, 20, 0, 0, 0, 0}, 8},
                      UnpackCase{"HugeLength", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 8}),
    test::CaseName());

TEST(Header, WritesLittleEndianFieldsAndReadsThemBack)
{
    // 1009 is 0x03F1, so its low byte 0xF1 comes first, at offset 4; 1001 is 0x03E9, at offset 24.
    NetHeader h{0, 1009, 65508, 3, 2, 5, 1001};
    std::array<uint8_t, kNetHeaderSize> raw{};
    NetHeader_Write(raw, h);
    EXPECT_EQ(raw[4], 0xF1);
    EXPECT_EQ(raw[5], 0x03);
    EXPECT_EQ(raw[24], 0xE9);
    NetHeader r = NetHeader_Read(raw);
    EXPECT_EQ(r.type, 1009);
    EXPECT_EQ(r.dataSize, 65508);
    EXPECT_EQ(r.pieceCount, 3);
    EXPECT_EQ(r.pieceIndex, 2);
    EXPECT_EQ(r.senderSlot, 5);
    EXPECT_EQ(r.sequence, 1001);
    // Each field's own mark at its own offset, in the order of the header.
    NetHeader_Write(raw, NetHeader{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    // Two fields swapped in both write and read would survive the round trip above, but not this:
    // the third field must put 0x33 at byte 8.
    for (size_t field = 0; field < 7; ++field)
        EXPECT_EQ(raw[4 * field], 0x11 * (field + 1)) << "field " << field;
}

// The length is that of the whole message, header included: 28 + 10 = 38.
struct CheckCase {
    const char* name;
    NetHeader header;
    size_t length;
    bool ok;
};

class HeaderCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(HeaderCheck, Decides)
{
    EXPECT_EQ(NetHeader_Check(GetParam().header, GetParam().length), GetParam().ok);
}

// Only the last piece may be short: 10 bytes pass as index 2 of 3 but not as index 1. An
// acknowledgement carries no data, while a resend request must have the size of a full piece; both
// pass with a piece count of 0.
INSTANTIATE_TEST_SUITE_P(
    Header, HeaderCheck,
    ::testing::Values(CheckCase{"LastPiece", {0, 1009, 10, 3, 2, 0, 1001}, 38, true},
                      CheckCase{"FullPiece", {0, 1009, kNetPieceSize, 3, 0, 0, 1001}, 65536, true},
                      CheckCase{"ShortMiddlePiece", {0, 1009, 10, 3, 1, 0, 1001}, 38, false},
                      CheckCase{"SizeDisagrees", {0, 1009, 10, 1, 0, 0, 1001}, 40, false},
                      CheckCase{"OverAPiece", {0, 1009, kNetPieceSize + 1, 1, 0, 0, 1001}, 65537, false},
                      CheckCase{"IndexAtCount", {0, 1009, 10, 1, 1, 0, 1001}, 38, false},
                      CheckCase{"NegativeIndex", {0, 1009, 10, 1, -1, 0, 1001}, 38, false},
                      CheckCase{"TooManyPieces", {0, 1009, 10, kNetMaxPieces + 1, 0, 0, 1001}, 38, false},
                      CheckCase{"EmptyPiece", {0, 1009, 0, 1, 0, 0, 1001}, 28, false},
                      CheckCase{"Ack", {0, NET_ACK, 0, 0, 0, 0, 1001}, 28, true},
                      CheckCase{"AckWithData", {0, NET_ACK, 4, 0, 0, 0, 1001}, 32, false},
                      CheckCase{"Resend", {0, NET_RESEND, kNetPieceSize, 0, 0, 0, 1001}, 65536, true},
                      CheckCase{"ResendShort", {0, NET_RESEND, 100, 0, 0, 0, 1001}, 128, false},
                      CheckCase{"ShorterThanHeader", {0, NET_POLL, 0, 0, 0, 0, 1001}, 20, false}),
    test::CaseName());

class Bookkeeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is bound first, because the calls after it work on the bound record. Slots 0
        // to 3 get ids 100 to 103, so the local id 102 is slot 2.
        Net_BindState(&state);
        Net_Init();
        for (int i = 0; i < 4; ++i)
            players[static_cast<size_t>(i)] = {1, static_cast<uint32_t>(100 + i), {}};
        Net_SetPlayers(players.data());
        Net_SetSession(nullptr, 102);
    }
    // The record is a member of the fixture, so it must not stay bound once the fixture is gone.
    void TearDown() override { Net_BindState(nullptr); }
    NetStateRecord state;
    std::array<NetPlayer, kNetSlots> players{};
};

TEST_F(Bookkeeping, SlotsFromIds)
{
    EXPECT_EQ(Net_GetLocalSlot(), 2);
    EXPECT_EQ(Net_FindPlayer(103), 3);
    // An unknown id gives 0, the same answer as the player in slot 0.
    EXPECT_EQ(Net_FindPlayer(999), 0);
    EXPECT_EQ(Net_CountPlayers(), 4);
    // The local id is still in the table, but a slot that is not present doesn't count.
    players[2].present = 0;
    EXPECT_EQ(Net_GetLocalSlot(), -1);
    // Without the transport installed the local slot is 0, whatever the table says.
    state.installed = 0;
    EXPECT_EQ(Net_GetLocalSlot(), 0);
    EXPECT_EQ(state.sendSequence[7], kNetFirstSequence);
}

TEST_F(Bookkeeping, ServerRoleMovesToTheFirstPresentSlot)
{
    Net_SetServerSlot(0);
    Net_DropPlayer(3);  // not the server: nothing moves
    EXPECT_EQ(Net_GetServerSlot(), 0);
    Net_RemovePlayer(0);
    EXPECT_EQ(Net_GetServerSlot(), 1);
    EXPECT_EQ(Net_IsServer(), 0);
    Net_RemovePlayer(1);  // the local slot is next: this machine becomes the server
    EXPECT_EQ(Net_IsServer(), 1);
    EXPECT_EQ(Net_GetServerSlot(), 2);
    Net_SetServerSlot(6);  // a server records its own slot whatever it is given
    EXPECT_EQ(Net_GetServerSlot(), 2);
    // The role is given up first, since a server would keep recording its own slot. With the last
    // player gone no slot is present, and the server slot becomes 8, one past the last.
    Net_SetServer(0);
    Net_RemovePlayer(2);
    EXPECT_EQ(Net_CountPlayers(), 0);
    EXPECT_EQ(Net_GetServerSlot(), 8);
    Net_RemovePlayer(-1);
    Net_RemovePlayer(8);
    EXPECT_EQ(Net_CountPlayers(), 0);
}

TEST_F(Bookkeeping, AbortFlagStopsEveryCall)
{
    // Slot 1 is present and the arguments are in order, unlike in the next test.
    state.abort = 1;
    uint8_t b = 0;
    int32_t size = 0, slot = 1, type = 0;
    EXPECT_EQ(Net_SendBlock(&b, 1, 1, 1009), 0);
    EXPECT_EQ(Net_ReceiveBlock(&b, 1, &size, &slot, &type, 1009), 1);
}

TEST_F(Bookkeeping, BadArgumentsAbandonAtOnce)
{
    uint8_t b = 0;
    int32_t size = 0, slot = 9, type = 0;
    // Slots -1 and 8 lie just outside the table, and slot 5 has no player. The results are those
    // the abort flag gives: 0 for a send, 1 for a receive.
    EXPECT_EQ(Net_SendBlock(&b, -1, 1, 1009), 0);
    EXPECT_EQ(Net_SendBlock(&b, 8, 1, 1009), 0);
    EXPECT_EQ(Net_SendBlock(nullptr, 1, 5, 1009), 0);
    EXPECT_EQ(Net_ReceiveBlock(&b, 1, &size, &slot, &type, 1009), 1);
    EXPECT_EQ(Net_SendPiece(&b, 1, 1009, 1, 1, 0, 1001), -1);  // no session
}

}  // namespace
