/*
 * Checks the RNC method-2 packer and unpacker against a second model of the format, so that an
 * error the two share cannot hide. Packed blocks go through both Unpack and Decode, which also
 * lists the codes the packer chose; blocks put together by hand in BlockBuilder go to Unpack.
 * Generated input uses fixed seeds, so a failure repeats. The last tests hand the unpacker wrong
 * headers, cut blocks and random streams and look at how much output it reports.
 */
#include "engine/yrl/rnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// CRC-16/ARC bit by bit, independent of the module's table.
uint16_t ArcCrc(const uint8_t* p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Writes method-2 streams from the format alone: a flag byte takes its place in the
// stream when its first bit is written; raw bytes go straight after.
struct BlockBuilder {
    Bytes body;
    // An index and not a pointer, because raw bytes pushed after the flag byte can move the
    // storage while it is still being filled.
    size_t flagAt = 0;
    int bits = 0;

    // Fills a flag byte from the top bit down. After Bits("00"), Literal('A') puts its 0 in the
    // third bit of body[0] and 'A' in body[1]; the next five bits still go to body[0].
    void Bit(int b)
    {
        if (bits == 0) {
            flagAt = body.size();
            body.push_back(0);
        }
        if (b)
            body[flagAt] = static_cast<uint8_t>(body[flagAt] | (0x80 >> bits));
        bits = (bits + 1) & 7;
    }
    void Bits(const char* s)
    {
        for (; *s; ++s)
            if (*s == '0' || *s == '1')
                Bit(*s - '0');
    }
    void Raw(uint8_t b) { body.push_back(b); }
    // Takes offsets 1 to 4096. The offset less one is split into a high part of 0 to 15, sent as
    // flag bits, and a low byte sent raw after them. For 1400 that is 1399, or 0x577: high part 5
    // gives the bits 10111, and 0x77 follows.
    void Offset(uint32_t offset)
    {
        const uint32_t o = offset - 1, h = o >> 8;
        if (h == 0)
            Bits("0");
        else if (h == 1)
            Bits("110");
        else if (h < 4) {
            Bits("100");
            Bit(static_cast<int>(h - 2));
        } else if (h < 8) {
            Bit(1), Bit(static_cast<int>((h - 4) >> 1)), Bit(1), Bit(static_cast<int>((h - 4) & 1)), Bit(1);
        } else {
            Bit(1), Bit(static_cast<int>(((h - 8) >> 2) & 1)), Bit(1), Bit(static_cast<int>(((h - 8) >> 1) & 1)),
                Bit(0), Bit(static_cast<int>((h - 8) & 1));
        }
        Raw(static_cast<uint8_t>(o));
    }
    void Literal(uint8_t b)
    {
        Bit(0);
        Raw(b);
    }
    // v is 0 to 15 and stands for (v + 3) * 4 bytes, so a run has 12 to 72 bytes in steps of four,
    // and p must hold that many.
    void Run(const uint8_t* p, int v)
    {
        Bits("10111");
        for (int i = 3; i >= 0; --i)
            Bit((v >> i) & 1);
        for (int i = 0; i < (v + 3) * 4; ++i)
            Raw(p[i]);
    }
    // Lengths run from 2 to 263. Length 2 has one raw offset byte and so reaches back 256 bytes at
    // most. Above 8 the length less 8 goes raw before the offset: 100 is sent as 1111, then 92,
    // then the offset.
    void Match(int length, uint32_t offset)
    {
        static const char* const codes[] = {"", "", "", "1110", "1000", "1010", "10010", "10011", "10110"};
        if (length == 2) {
            Bits("110");
            Raw(static_cast<uint8_t>(offset - 1));
            return;
        }
        if (length <= 8) {
            Bits(codes[length]);
        } else {
            Bits("1111");
            Raw(static_cast<uint8_t>(length - 8));
        }
        Offset(offset);
    }
    // Shares the prefix 1111 with long matches. A length byte of 0 is free to mark the end, since
    // length 8 has a code of its own; the last bit says whether another chunk follows.
    void EndChunk(bool more)
    {
        Bits("1111");
        Raw(0);
        Bit(more ? 1 : 0);
    }
    // Both sizes go high byte first. The rest of the header, CRCs and chunk count included, stays
    // 0, so these blocks unpack only while the unpacker does not insist on those fields.
    Bytes Block(uint32_t unpacked) const
    {
        Bytes b = {'R', 'N', 'C', 2};
        for (uint32_t v : {unpacked, static_cast<uint32_t>(body.size())})
            for (int i = 3; i >= 0; --i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        b.resize(kRncHeaderSize, 0);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    }
};

// Reads a method-2 stream from the format alone and lists what it holds:
// "L" a literal, "R<n>" an n-byte literal run, "M<len>@<offset>", "E" end of chunk.
struct Trace {
    std::vector<std::string> events;
    Bytes output;
    int chunks = 0;
};

// Event names built with snprintf (string concatenation here trips a gcc 12 false warning).
std::string Event(char kind, int a, int b = 0)
{
    char text[32];
    if (kind == 'M')
        std::snprintf(text, sizeof text, "M%d@%d", a, b);
    else
        std::snprintf(text, sizeof text, "%c%d", kind, a);
    return text;
}

// Takes nothing from the header, so its results can check the header's figures. at() throws when
// the stream runs out or an offset points before the output, which fails the test instead of
// reading outside.
Trace Decode(const Bytes& block)
{
    Trace t;
    size_t in = kRncHeaderSize;
    int flag = 0, left = 0;
    auto bit = [&]() {
        // A flag byte is fetched only when a bit is asked for and none is left, the same moment at
        // which BlockBuilder reserves it. Fetched sooner, it would be a raw byte.
        if (left == 0) {
            flag = block.at(in++);
            left = 8;
        }
        --left;
        return (flag >> left) & 1;
    };
    auto raw = [&]() { return block.at(in++); };
    auto offset = [&]() {
        uint32_t h = 0;
        if (bit()) {
            const int a = bit();
            if (!bit())
                h = a ? 1 : 2 + static_cast<uint32_t>(bit());
            else {
                const int b = bit();
                h = bit() ? 4 + 2 * a + b : 8 + 4 * a + 2 * b + static_cast<uint32_t>(bit());
            }
        }
        return (h << 8) + raw() + 1;
    };
    auto copy = [&](int length, uint32_t off) {
        t.events.push_back(Event('M', length, static_cast<int>(off)));
        for (int i = 0; i < length; ++i)
            t.output.push_back(t.output.at(t.output.size() - off));
    };
    // The stream opens with two bits that belong to no code.
    bit();
    bit();
    for (;;) {
        if (!bit()) {
            t.events.push_back("L");
            t.output.push_back(raw());
        } else if (!bit()) {
            const int x = bit();
            if (!bit()) {
                copy(4 + x, offset());
            } else {
                // Gives 6 to 9. The first three are match lengths, while 9 marks a literal run
                // whose size is in the next four bits.
                const int n = 6 + 2 * x + bit();
                if (n == 9) {
                    int v = 0;
                    for (int i = 0; i < 4; ++i)
                        v = (v << 1) | bit();
                    t.events.push_back(Event('R', (v + 3) * 4));
                    for (int i = 0; i < (v + 3) * 4; ++i)
                        t.output.push_back(raw());
                } else {
                    copy(n, offset());
                }
            }
        } else if (!bit()) {
            copy(2, raw() + 1u);
        } else if (!bit()) {
            copy(3, offset());
        } else {
            const int b = raw();
            if (b != 0) {
                copy(b + 8, offset());
                continue;
            }
            t.events.push_back("E");
            ++t.chunks;
            // Unused flag bits and the output carry on into the next chunk; nothing is realigned.
            if (!bit())
                break;
        }
    }
    return t;
}

Bytes Pack(const Bytes& in)
{
    Bytes out(static_cast<size_t>(RNC_PackBound(static_cast<int32_t>(in.size()))));
    const int32_t n = RNC_Pack(in.data(), out.data(), static_cast<int32_t>(in.size()), 2, static_cast<int32_t>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Unpack(const Bytes& block, int32_t capacity)
{
    Bytes out(static_cast<size_t>(capacity));
    const int32_t n = Rnc_Unpack(block.data(), static_cast<int32_t>(block.size()), out.data(), capacity);
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes Random(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<uint8_t>(rng());
    return b;
}

Bytes Text(size_t n)
{
    const std::string words[] = {"the ", "mission ", "alien ", "base ", "under ", "attack ", "return ", "to ", "orbit\r\n"};
    Bytes b;
    std::mt19937 rng(7);
    while (b.size() < n) {
        const std::string& w = words[rng() % 9];
        b.insert(b.end(), w.begin(), w.end());
    }
    b.resize(n);
    return b;
}

// Text, 16-bit pixels and zeros in turn.
Bytes Mixed(size_t n)
{
    Bytes b;
    std::mt19937 rng(11);
    while (b.size() < n) {
        // The text is the same in each round, but a round is 3000 + 3000 + 2000 = 8000 bytes, more
        // than the 4096 an offset can reach, so the copy from the round before cannot be matched.
        const Bytes t = Text(3000);
        b.insert(b.end(), t.begin(), t.end());
        for (int i = 0; i < 1500; ++i) {
            const uint16_t px = static_cast<uint16_t>(0x7BEF + (rng() % 4) * 0x0821);
            b.push_back(static_cast<uint8_t>(px));
            b.push_back(static_cast<uint8_t>(px >> 8));
        }
        b.insert(b.end(), 2000, 0);
    }
    b.resize(n);
    return b;
}

// Bytes in which no two-byte pair repeats, so the packer finds no match.
Bytes NoRepeats(size_t n)
{
    // The first part steps by 1 and the second by 2, so they share no pair. Pairs stay distinct up
    // to 369 bytes, where 2 * i has come round to 0; beyond that the second part repeats itself.
    Bytes b;
    for (size_t i = 0; i < n && i < 240; ++i)
        b.push_back(static_cast<uint8_t>(i));
    for (size_t i = 0; b.size() < n; ++i)
        b.push_back(static_cast<uint8_t>(2 * i));
    return b;
}

TEST(RncCrc, IsCrc16Arc)
{
    const char* check = "123456789";
    EXPECT_EQ(Rnc_Crc(reinterpret_cast<const uint8_t*>(check), 9), 0xBB3D);
}

struct RoundTripCase {
    std::string name;
    Bytes input;
};

class RncRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RncRoundTrip, UnpacksToTheInputWithHeaderAndCrcsRight)
{
    const Bytes& in = GetParam().input;
    const Bytes block = Pack(in);
    ASSERT_GE(block.size(), static_cast<size_t>(kRncHeaderSize));
    EXPECT_EQ(std::string(block.begin(), block.begin() + 3), "RNC");
    EXPECT_EQ(block[3], 2);
    EXPECT_EQ(Be32(&block[4]), in.size());
    EXPECT_EQ(Be32(&block[8]), block.size() - kRncHeaderSize);
    EXPECT_EQ((block[12] << 8) | block[13], ArcCrc(in.data(), in.size()));
    EXPECT_EQ((block[14] << 8) | block[15], ArcCrc(block.data() + kRncHeaderSize, block.size() - kRncHeaderSize));
    EXPECT_GE(block[16], 2);

    EXPECT_EQ(Unpack(block, static_cast<int32_t>(in.size())), in);
    // A decoder written from the format alone reads the same.
    const Trace t = Decode(block);
    EXPECT_EQ(t.output, in);
    EXPECT_EQ(t.chunks, block[17]);
    // Rounds up, so one byte over a chunk needs at least 2. It is a lower bound because a chunk
    // may be closed sooner, and an empty input still has one end mark.
    EXPECT_GE(t.chunks, static_cast<int>((in.size() + kRncChunkSize - 1) / kRncChunkSize));
}

Bytes Repeat(const std::string& s, size_t times)
{
    Bytes b;
    for (size_t i = 0; i < times; ++i)
        b.insert(b.end(), s.begin(), s.end());
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RncRoundTrip,
    ::testing::Values(RoundTripCase{"Empty", {}}, RoundTripCase{"OneByte", {0x41}},
                      RoundTripCase{"TwoBytes", {7, 7}}, RoundTripCase{"RunOfZeros", Bytes(5000, 0)},
                      RoundTripCase{"ShortRuns", Repeat("aaaabbbbbbbbbcdddddddddddddddddddddddd", 200)},
                      RoundTripCase{"Alternating", Repeat("ab", 3000)}, RoundTripCase{"Text", Text(9000)},
                      RoundTripCase{"Random", Random(5000, 1)}, RoundTripCase{"NoRepeats", NoRepeats(500)},
                      RoundTripCase{"ExactlyOneChunk", Mixed(kRncChunkSize)},
                      RoundTripCase{"OneChunkAndAByte", Mixed(kRncChunkSize + 1)},
                      RoundTripCase{"SeveralChunks", Mixed(60000)},
                      RoundTripCase{"RandomSeveralChunks", Random(40000, 2)},
                      RoundTripCase{"LongRunsAcrossChunks", Bytes(100000, 0xFF)}),
    test::CaseName());

struct LiteralCase {
    std::string name;
    size_t count;
    std::vector<std::string> events;
};

class RncLiterals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(RncLiterals, PendingLiteralsBecomeSinglesAndRuns)
{
    const Bytes in = NoRepeats(GetParam().count);
    Trace t = Decode(Pack(in));
    ASSERT_EQ(t.events.back(), "E");
    t.events.pop_back();
    EXPECT_EQ(t.events, GetParam().events);
}

std::vector<std::string> Literals(int n)
{
    return std::vector<std::string>(static_cast<size_t>(n), "L");
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The lists follow one rule: count % 4 literals go first as singles, the rest as runs of up to 72,
// and a remainder under 12 as singles again. 150 gives 2 singles, two runs of 72 and 4 singles; 11
// gives 3 and then 8, all singles.
INSTANTIATE_TEST_SUITE_P(
    Counts, RncLiterals,
    ::testing::Values(LiteralCase{"Eleven", 11, Literals(11)}, LiteralCase{"Twelve", 12, {"R12"}},
                      LiteralCase{"Thirteen", 13, {"L", "R12"}}, LiteralCase{"SixtyEight", 68, {"R68"}},
                      LiteralCase{"SeventyTwo", 72, {"R72"}}, LiteralCase{"Eighty", 80, Join({{"R72"}, Literals(8)})},
                      LiteralCase{"OneHundredFifty", 150, Join({Literals(2), {"R72", "R72"}, Literals(4)})}),
    test::CaseName());

// Long runs keep matching however long they last, and repeats use the closest copy;
// the sizes (header included) are what a good method-2 packer reaches.
struct PackedSizeCase {
    std::string name;
    Bytes input;
    size_t atMost;
};

class RncPackedSize : public ::testing::TestWithParam<PackedSizeCase> {};

TEST_P(RncPackedSize, IsNoLargerThanAGoodPackerReaches)
{
    const Bytes& in = GetParam().input;
    const Bytes block = Pack(in);
    EXPECT_LE(block.size(), GetParam().atMost);
    EXPECT_EQ(Unpack(block, static_cast<int32_t>(in.size())), in);
}

// The limits leave little room. In 5000 zeros, 19 matches of the greatest length, 263, cover 4997
// bytes for two raw bytes and five flag bits each; one literal and one two-byte match make up the
// rest.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RncPackedSize,
    ::testing::Values(PackedSizeCase{"FiveThousandZeros", Bytes(5000, 0), 74},
                      PackedSizeCase{"SeventyThousandZeros", Bytes(70000, 0), 751},
                      PackedSizeCase{"AHundredThousandFF", Bytes(100000, 0xFF), 1066},
                      PackedSizeCase{"EightBytesRepeated", Repeat("abcdefgh", 20000), 1699}),
    test::CaseName());

TEST(RncPack, UsesATwoByteMatchOnlyWithin256Bytes)
{
    for (const size_t distance : {200u, 300u}) {
        // The filler never has 0xF0 followed by 0xF1, so the opening pair is the only earlier copy
        // of the closing one, exactly distance bytes back: 2 + 198 = 200.
        Bytes in = {0xF0, 0xF1};
        const Bytes filler = NoRepeats(distance - 2);
        in.insert(in.end(), filler.begin(), filler.end());
        in.push_back(0xF0);
        in.push_back(0xF1);
        const Trace t = Decode(Pack(in));
        const bool matched = std::find(t.events.begin(), t.events.end(), Event('M', 2, static_cast<int>(distance))) != t.events.end();
        EXPECT_EQ(matched, distance <= 256) << "distance " << distance;
        EXPECT_EQ(t.output, in);
    }
}

TEST(RncPack, RefusesAnOutputTooSmallAndMethodsItDoesNotKnow)
{
    const Bytes in = Random(1000, 3);
    Bytes out(500);
    // Random bytes do not pack to half their size, so 500 bytes cannot hold the block.
    EXPECT_EQ(RNC_Pack(in.data(), out.data(), 1000, 2, 500), 0);
    EXPECT_EQ(RNC_Pack(in.data(), out.data(), 1000, 3, 500), 0);
    // The bound holds for incompressible inputs of every small size.
    for (int32_t n = 0; n < 200; ++n) {
        const Bytes r = Random(static_cast<size_t>(n), static_cast<uint32_t>(n));
        Bytes o(static_cast<size_t>(RNC_PackBound(n)));
        EXPECT_GT(RNC_Pack(r.data(), o.data(), n, 2, static_cast<int32_t>(o.size())), 0) << n;
    }
}

// Blocks built from the format alone, with codes this packer never writes.
struct CraftedCase {
    std::string name;
    // Adds codes to the stream and, in step, the bytes they must unpack to. It has to close the
    // last chunk with EndChunk(false), and as a plain function pointer it takes only lambdas
    // without captures.
    void (*build)(BlockBuilder&, Bytes& expected);
};

// The plain meaning of a match, copied bytewise because it may read what it has just written: with
// one 'A' in out, length 10 and offset 1 add ten more. The offset must be from 1 to out.size().
void Reference(Bytes& out, int length, uint32_t offset)
{
    for (int i = 0; i < length; ++i)
        out.push_back(out[out.size() - offset]);
}

class RncCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(RncCrafted, Unpacks)
{
    BlockBuilder b;
    Bytes expected;
    b.Bits("00");
    GetParam().build(b, expected);
    const Bytes block = b.Block(static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(Unpack(block, static_cast<int32_t>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, RncCrafted,
    ::testing::Values(
        CraftedCase{"OffsetOneRepeatsTheLastByte",
                    [](BlockBuilder& b, Bytes& e) {
                        b.Literal('A');
                        e.push_back('A');
                        b.Match(10, 1);
                        Reference(e, 10, 1);
                        b.EndChunk(false);
                    }},
        CraftedCase{"EveryOffsetHighPartAndLength",
                    [](BlockBuilder& b, Bytes& e) {
                        // 342 runs of 12 bytes make 4104 bytes of output, so even the greatest
                        // offset, 4096, has something behind it at the first match.
                        const Bytes r = Random(4096 + 12, 9);
                        for (int i = 0; i < 4096; i += 12) {
                            b.Run(&r[static_cast<size_t>(i)], 0);
                            e.insert(e.end(), r.begin() + i, r.begin() + i + 12);
                        }
                        for (uint32_t h = 0; h < 16; ++h)
                            for (int length : {3, 4, 5, 6, 7, 8, 9, 100, 255}) {
                                // Keeps the high part of offset - 1 at h while the low byte
                                // varies. For h = 5 and length 100, 185 + 100 = 285 leaves 29, and
                                // the offset is 1280 + 1 + 29 = 1310.
                                const uint32_t offset = h * 256 + 1 + (h * 37 + static_cast<uint32_t>(length)) % 256;
                                b.Match(length, offset);
                                Reference(e, length, offset);
                            }
                        b.Match(2, 256);
                        Reference(e, 2, 256);
                        b.EndChunk(false);
                    }},
        CraftedCase{"EveryRunLength",
                    [](BlockBuilder& b, Bytes& e) {
                        const Bytes r = Random(72, 5);
                        for (int v = 0; v < 16; ++v) {
                            b.Run(r.data(), v);
                            e.insert(e.end(), r.begin(), r.begin() + (v + 3) * 4);
                        }
                        b.EndChunk(false);
                    }},
        CraftedCase{"MatchReachesIntoAnEarlierChunk",
                    [](BlockBuilder& b, Bytes& e) {
                        for (uint8_t c : {'x', 'y', 'z'}) {
                            b.Literal(c);
                            e.push_back(c);
                        }
                        b.EndChunk(true);
                        b.Literal('w');
                        e.push_back('w');
                        // Four back from the end of xyzw is the x of the first chunk; the last
                        // three of the seven bytes come from the copy itself.
                        b.Match(7, 4);
                        Reference(e, 7, 4);
                        b.EndChunk(true);
                        // A chunk with nothing but its end mark has to be accepted too.
                        b.EndChunk(false);
                    }}),
    test::CaseName());

TEST(RncUnpack, RefusesBlocksWithoutTheMethod2Header)
{
    Bytes block = Pack(Text(100));
    // The fill shows whether anything was written. The buffer is not reset between calls, so the
    // comparison at the end covers each refusal before it.
    Bytes out(100, 0xEE);
    for (size_t at : {0u, 1u, 2u, 3u}) {
        Bytes bad = block;
        bad[at] ^= 1;
        EXPECT_EQ(Rnc_Unpack(bad.data(), static_cast<int32_t>(bad.size()), out.data(), 100), 0) << at;
    }
    // Seventeen bytes end just before the chunk count at index 17, so the header is incomplete.
    EXPECT_EQ(Rnc_Unpack(block.data(), 17, out.data(), 100), 0);
    // An unpacked size above the output writes nothing.
    EXPECT_EQ(Rnc_Unpack(block.data(), static_cast<int32_t>(block.size()), out.data(), 99), 0);
    EXPECT_EQ(out, Bytes(100, 0xEE));
}

TEST(RncUnpack, StopsAtCodesThatLeaveTheBlockOrTheOutput)
{
    // A first match reaches before the output.
    BlockBuilder b;
    b.Bits("00");
    b.Match(5, 3);
    b.EndChunk(false);
    EXPECT_EQ(Unpack(b.Block(5), 5).size(), 0u);

    // Codes that make more than the header says stop at its size.
    BlockBuilder c;
    c.Bits("00");
    c.Literal('q');
    // 1 + 50 bytes is more than the 20 in the header. The match is not cut to fit: the result
    // holds the literal alone.
    c.Match(50, 1);
    c.EndChunk(false);
    Bytes block = c.Block(20);
    EXPECT_EQ(Unpack(block, 20), Bytes(1, 'q'));

    // Every truncation of a good block, by the input size and by the packed size.
    const Bytes in = Mixed(20000);
    const Bytes good = Pack(in);
    for (size_t n = kRncHeaderSize; n < good.size(); n += 97) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_LT(Unpack(cut, 20000).size(), in.size());
        // The bytes are all present here and only the packed size in bytes 8 to 11 is lowered, so
        // the unpacker has to heed that field as well as the input size. 97 is stored as 0, 0, 0,
        // 0x61.
        Bytes shortened = good;
        const uint32_t packed = static_cast<uint32_t>(n - kRncHeaderSize);
        for (int i = 0; i < 4; ++i)
            shortened[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(packed >> (24 - 8 * i));
        EXPECT_LT(Unpack(shortened, 20000).size(), in.size());
    }
}

TEST(RncUnpack, SurvivesRandomStreams)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        BlockBuilder b;
        // Sets the body directly, which works because Block uses neither flagAt nor bits. The
        // header stays well formed, so the random bytes get as far as being decoded.
        b.body = Random(1 + rng() % 300, static_cast<uint32_t>(i));
        const uint32_t size = rng() % 2000;
        const Bytes block = b.Block(size);
        EXPECT_LE(Unpack(block, static_cast<int32_t>(size)).size(), size);
    }
}

}  // namespace
