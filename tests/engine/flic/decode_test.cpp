/*
 * Feeds hand-built chunks to Flic_DecodeChunkData and checks the bytes, palette and RGB565 table
 * that come out. A test calls Prepare to lay a flic rectangle into a guarded destination, then Run
 * once or more, then reads pixels with P8 or P16 and looks for stray writes with OutsideWrites.
 * Prepare refills the destination but Run does not, so later chunks draw over earlier ones, as
 * deltas need. The fixture's context points into the fixture's own buffers, so Prepare has to come
 * before Run. The last test sends pictures through the writer's encoders and back.
 */
#include "engine/flic/flic_decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/support/testsupport.h"
#include "tools/datawriters/flic_writer.h"

namespace {

// Puts the six-byte chunk head in front of the data: a 32-bit size, low byte first, that counts
// the head itself, then the 16-bit type. Four data bytes of type 15 become 10, 0, 0, 0, 15, 0 and
// the data.
std::vector<uint8_t> Chunk(uint16_t type, std::vector<uint8_t> data)
{
    std::vector<uint8_t> c;
    const uint32_t size = static_cast<uint32_t>(data.size() + 6);
    for (int i = 0; i < 4; ++i)
        c.push_back(static_cast<uint8_t>(size >> (8 * i)));
    c.push_back(static_cast<uint8_t>(type));
    c.push_back(static_cast<uint8_t>(type >> 8));
    c.insert(c.end(), data.begin(), data.end());
    return c;
}

// Appends low byte first, so 0x8012 goes in as 0x12, 0x80.
void W16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

// Two untouched bytes read as one pixel give 0xEEEE, the value the 16-bit tests compare with. A
// stray write of 0xEE itself would not show, so test pixels should have other values.
constexpr uint8_t kGuard = 0xEE;

// A destination of destW x destH pixels with a flic rectangle inside; everything is
// first filled with a guard byte so that writes outside the rectangle show.
class DecodeTest : public ::testing::Test {
protected:
    // Starts a new case: w, h, x, y and the destination size are in pixels, while the stride is in
    // bytes. The palette keeps what earlier chunks stored; the destination, the context and the
    // RGB565 table are set afresh.
    void Prepare(int32_t w, int32_t h, int32_t x, int32_t y, int32_t destW, int32_t destH, int16_t depth = 8,
               uint16_t magic = 0xAF12, int16_t mode = kFlicOutput16)
    {
        // One byte per pixel holds just for an 8-bit flic in 8-bit output; a 16-bit flic takes two
        // bytes even when the mode is kFlicOutput8.
        bpp = (mode == kFlicOutput8 && depth == 8) ? 1 : 2;
        dest.assign(static_cast<size_t>(destW * destH * bpp), kGuard);
        c = FlicDecodeContext{};
        c.depth = depth;
        c.magic = magic;
        c.x = static_cast<int16_t>(x);
        c.y = static_cast<int16_t>(y);
        c.stride = destW * bpp;
        c.destHeight = destH;
        c.width = w;
        c.height = h;
        // Must follow the assign above, which may move the vector's storage; dest must not be
        // resized between here and the decoding.
        c.dest = dest.data();
        c.destBytes = static_cast<int32_t>(dest.size());
        c.outputMode = mode;
        c.palette = &palette;
        c.palette16 = &table;
        // Gives each index its own value, such as 0x1007 for index 7, so a 16-bit pixel tells
        // which table entry it came from. A colour chunk replaces these values.
        for (size_t i = 0; i < 256; ++i)
            table[i] = static_cast<uint16_t>(0x1000 + i);
        destW_ = destW;
    }
    // The type goes both into the chunk's head and into the call. The destination is left as it
    // was, so a second Run without Prepare decodes on top of the first.
    void Run(uint16_t type, const std::vector<uint8_t>& data)
    {
        chunk = Chunk(type, data);
        c.chunk = chunk;
        Flic_DecodeChunkData(c, type);
    }
    // Takes destination coordinates, not ones relative to the rectangle, and is valid for two
    // bytes per pixel only. The memcpy avoids a misaligned or wrongly typed read from the byte
    // buffer.
    uint16_t P16(int32_t x, int32_t y) const
    {
        uint16_t v;
        std::memcpy(&v, dest.data() + (y * destW_ + x) * 2, 2);
        return v;
    }
    uint8_t P8(int32_t x, int32_t y) const { return dest[static_cast<size_t>(y * destW_ + x)]; }
    // Counts pixels (in destination bytes) outside the rectangle that are no longer guard bytes.
    int OutsideWrites() const
    {
        int n = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(dest.size()); ++i) {
            // Turns a byte index back into a pixel. With 6 pixels a line and 2 bytes each, byte 27
            // is 27 % 12 / 2 = 1 across and 27 / 12 = 2 down.
            const int32_t px = (i % (destW_ * bpp)) / bpp, py = i / (destW_ * bpp);
            const bool inside = px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height;
            if (!inside && dest[static_cast<size_t>(i)] != kGuard)
                ++n;
        }
        return n;
    }

    FlicDecodeContext c;
    FlicPalette palette{};
    FlicPalette16 table{};
    std::vector<uint8_t> dest;
    std::vector<uint8_t> chunk;
    int32_t bpp = 2;
    // Width of the destination in pixels; c.stride holds the same length in bytes.
    int32_t destW_ = 0;
};

// ---------------------------------------------------------------- colour

TEST_F(DecodeTest, ColourPacketsSkipFromWhereThePreviousEnded)
{
    Prepare(4, 4, 0, 0, 4, 4);
    // Skip 100, two colours; then skip 1, one colour (lands on 103).
    std::vector<uint8_t> d;
    W16(d, 2);
    // A 256-level chunk has its levels divided by four on the way in: 0xFC, 0x80, 0x04 become
    // 0x3F, 0x20, 0x01.
    d.insert(d.end(), {100, 2, 0xFC, 0x80, 0x04, 0x10, 0x20, 0x30});
    // The first packet ended at colour 102, so a skip of 1 leads to colour 103, palette byte 309,
    // where 0x40 arrives as 0x10.
    d.insert(d.end(), {1, 1, 0x40, 0x40, 0x40});
    Run(FLIC_COLOUR_256, d);
    const std::vector<uint8_t> want = {0x3F, 0x20, 0x01, 0x04, 0x08, 0x0C};
    EXPECT_EQ(std::vector<uint8_t>(palette.begin() + 300, palette.begin() + 306), want);
    // Colour 102 is the one skipped, and byte 299 below belongs to colour 99; both keep the zero
    // the palette starts with.
    EXPECT_EQ(palette[306], 0);
    EXPECT_EQ(palette[309], 0x10);
    EXPECT_EQ(palette[299], 0);
    // The RGB565 table follows the palette: (r >> 1) << 11 | g << 5 | b >> 1.
    EXPECT_EQ(table[100], static_cast<uint16_t>((0x3F >> 1) << 11 | 0x20 << 5 | 0x01 >> 1));
    // Prepare had put 0x1000 here. The zero shows that the table is rebuilt from the palette for
    // colours the chunk did not name as well.
    EXPECT_EQ(table[0], 0);
}

TEST_F(DecodeTest, ColourCountZeroSetsAllColoursAndEndsTheChunk)
{
    Prepare(4, 4, 0, 0, 4, 4);
    std::vector<uint8_t> d;
    W16(d, 2);
    // Skip 0 and count 0, where a count of 0 stands for all 256 colours, 768 bytes.
    d.insert(d.end(), {0, 0});
    for (int i = 0; i < 768; ++i)
        d.push_back(static_cast<uint8_t>(i % 64));
    // The packet count of 2 promises this packet, but decoding it would turn colour 0 into (9, 9,
    // 9) and fail the loop below at its first byte.
    d.insert(d.end(), {0, 1, 9, 9, 9});   // never read
    Run(FLIC_COLOUR_64, d);
    for (size_t i = 0; i < 768; ++i)
        ASSERT_EQ(palette[i], i % 64) << i;
}

TEST_F(DecodeTest, ColourChunksStopAtTheLastColourAndTheChunkEnd)
{
    Prepare(4, 4, 0, 0, 4, 4);
    std::vector<uint8_t> d;
    W16(d, 3);
    // Colours 250 to 255 take 18 of the 30 bytes that follow; storing all ten would run past the
    // palette's 768 bytes.
    d.insert(d.end(), {250, 10});   // only 6 colours fit
    for (int i = 0; i < 30; ++i)
        d.push_back(60);
    Run(FLIC_COLOUR_64, d);
    EXPECT_EQ(palette[250 * 3], 60);
    EXPECT_EQ(palette[767], 60);
    // A chunk cut short stores the whole colours it has.
    palette.fill(0);
    std::vector<uint8_t> cut;
    W16(cut, 1);
    // Five colours are announced but five bytes follow: colour 0 gets (1, 2, 3), and the
    // unfinished 4, 5 is dropped.
    cut.insert(cut.end(), {0, 5, 1, 2, 3, 4, 5});
    Run(FLIC_COLOUR_64, cut);
    EXPECT_EQ(palette[2], 3);
    EXPECT_EQ(palette[3], 0);
}

// ---------------------------------------------------------------- pixel forms

TEST(FlicPixel, FiveFiveFiveBecomesRgb565)
{
    // Red and green move up one bit and green's new lowest bit stays 0, so white becomes 0xF800 |
    // 0x07C0 | 0x001F = 0xFFDF and not 0xFFFF.
    EXPECT_EQ(Flic_Pixel555To565(0x7FFF), 0xFFDF);
    EXPECT_EQ(Flic_Pixel555To565(0x001F), 0x001F);
    EXPECT_EQ(Flic_Pixel555To565(0x03E0), 0x07C0);
    EXPECT_EQ(Flic_Pixel555To565(0x7C00), 0xF800);
}

// ---------------------------------------------------------------- byte run

TEST_F(DecodeTest, ByteRunCountsRepeatAndCopy)
{
    // 255 pixels are one longest repeat (127) and one longest copy (128) side by side.
    Prepare(255, 1, 0, 0, 255, 1, 8, 0xAF12, kFlicOutput8);
    // After the line's packet count come signed counts: 0x7F repeats the 5 for 127 pixels, and
    // 0x80, which is -128, copies the next 128 bytes.
    std::vector<uint8_t> d = {2, 0x7F, 5, 0x80};
    for (int i = 0; i < 128; ++i)
        d.push_back(static_cast<uint8_t>(i));
    Run(FLIC_BYTE_RUN, d);
    for (int x = 0; x < 127; ++x)
        ASSERT_EQ(P8(x, 0), 5) << x;
    for (int x = 0; x < 128; ++x)
        ASSERT_EQ(P8(127 + x, 0), x) << x;
}

TEST_F(DecodeTest, ByteRunLinesFillTheWidthWhateverThePacketCountSays)
{
    // Two lines of 4 pixels at (1, 1) in 16-bit output; the first line's count byte lies.
    Prepare(4, 2, 1, 1, 6, 4);
    // The first line claims 0 packets, yet 4, 7 fills it. The second claims 9, but 0xFE (-2)
    // copies 1, 2 and then 2, 3 repeats the 3, which completes four pixels. The width ends a line,
    // not the count.
    Run(FLIC_BYTE_RUN, {0, 4, 7, /**/ 9, 0xFE, 1, 2, 2, 3});
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(P16(1 + x, 1), table[7]);
    EXPECT_EQ(P16(1, 2), table[1]);
    EXPECT_EQ(P16(2, 2), table[2]);
    EXPECT_EQ(P16(3, 2), table[3]);
    EXPECT_EQ(P16(4, 2), table[3]);
    EXPECT_EQ(OutsideWrites(), 0);
}

TEST_F(DecodeTest, ByteRun16BitPixelsAndTheirFiveFiveFiveForm)
{
    for (uint16_t magic : {uint16_t{0xAF12}, uint16_t{0xAF43}}) {
        Prepare(3, 1, 0, 0, 3, 1, 16, magic);
        // Counts are in pixels here: 2 repeats one 16-bit pixel twice, and the 0xFF (-1) below
        // copies a single pixel.
        std::vector<uint8_t> d = {1, 2};
        W16(d, 0x7FFF);
        d.push_back(0xFF);
        W16(d, 0x001F);
        Run(FLIC_BYTE_RUN_16, d);
        EXPECT_EQ(P16(0, 0), magic == 0xAF43 ? 0xFFDF : 0x7FFF);
        EXPECT_EQ(P16(1, 0), P16(0, 0));
        // Blue sits in the low five bits in both forms, so this pixel is the same for both magics.
        EXPECT_EQ(P16(2, 0), 0x001F);
    }
}

// ---------------------------------------------------------------- word delta

TEST_F(DecodeTest, WordDeltaSkipsLinesAndKeepsTheLastPixelForTheLineEnd)
{
    // 5 wide (odd): packets cover pairs, the last pixel comes from its own op.
    Prepare(5, 5, 0, 0, 5, 5, 8, 0xAF12, kFlicOutput8);
    std::vector<uint8_t> d;
    // Counts lines that hold packets. The skip op below does not use one up, so the two lines are
    // rows 3 and 4.
    W16(d, 2);              // two lines carry data
    // Both top bits set make a skip, read as a negative number: 0xFFFD is -3.
    W16(d, 0xFFFD);         // skip three lines
    // Top bits 1 and 0 mark the last-pixel op, with the pixel in the low byte. It belongs to the
    // same line as the packet count that follows.
    W16(d, 0x8012);         // last pixel 0x12
    W16(d, 1);              // one packet
    d.insert(d.end(), {0, 1, 0xA1, 0xA2});   // no skip, copy one pair
    W16(d, 2);              // next line: two packets
    // A negative count repeats the pair behind it: 0xFF is -1, so 0xB1, 0xB2 lands once, on pixels
    // 1 and 2.
    d.insert(d.end(), {1, 0xFF, 0xB1, 0xB2}); // skip 1 pixel, repeat one pair once
    d.insert(d.end(), {0, 0});                // copies nothing
    Run(FLIC_DELTA_FLC, d);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(P8(x, y), kGuard);
    EXPECT_EQ(P8(0, 3), 0xA1);
    EXPECT_EQ(P8(1, 3), 0xA2);
    EXPECT_EQ(P8(2, 3), kGuard);
    EXPECT_EQ(P8(4, 3), 0x12);
    EXPECT_EQ(P8(0, 4), kGuard);
    EXPECT_EQ(P8(1, 4), 0xB1);
    EXPECT_EQ(P8(2, 4), 0xB2);
    EXPECT_EQ(P8(3, 4), kGuard);
}

TEST_F(DecodeTest, WordDeltaThroughTheTableAndItsEndOp)
{
    Prepare(4, 3, 2, 1, 8, 5);
    std::vector<uint8_t> d;
    W16(d, 3);
    W16(d, 1);
    // The rectangle starts at (2, 1), so the pair lands on destination pixels 4 and 5; a second
    // pair would leave the line. The chunk promises three lines but ends after one, which ends the
    // decoding too.
    d.insert(d.end(), {2, 0xFE, 3, 4});   // skip 2, the pair (3, 4) twice: only one pair fits
    Run(FLIC_DELTA_FLC, d);
    EXPECT_EQ(P16(4, 1), table[3]);
    EXPECT_EQ(P16(5, 1), table[4]);
    EXPECT_EQ(OutsideWrites(), 0);

    Prepare(4, 3, 0, 0, 4, 3);
    std::vector<uint8_t> e;
    W16(e, 3);
    W16(e, 0x4000);   // ends the chunk
    W16(e, 1);
    // This packet would draw at (0, 0) if the op 0x4000 did not stop the chunk first.
    e.insert(e.end(), {0, 1, 1, 1});
    Run(FLIC_DELTA_FLC, e);
    EXPECT_EQ(P16(0, 0), 0xEEEE);
}

// One packet with the same skip byte is run under different magics; startX and pixelOut hold what
// the magic makes of it.
struct Delta16Case {
    const char* name;
    uint16_t magic;
    uint8_t skip;          // skip byte of the packet
    int32_t startX;        // where the copied pixel lands
    uint16_t pixelIn;
    uint16_t pixelOut;
};

class WordDelta16 : public DecodeTest, public ::testing::WithParamInterface<Delta16Case> {};

TEST_P(WordDelta16, SkipUnitsAndPixelFormFollowTheMagic)
{
    const Delta16Case& k = GetParam();
    Prepare(8, 3, 0, 0, 8, 3, 16, k.magic);
    std::vector<uint8_t> d;
    W16(d, 1);
    // Skip one line: 0xFFFF is negative for every form.
    W16(d, 0xFFFF);
    W16(d, 1);
    // One packet that skips and then copies a single 16-bit pixel.
    d.insert(d.end(), {k.skip, 1});
    W16(d, k.pixelIn);
    Run(FLIC_DELTA_FLC_16, d);
    EXPECT_EQ(P16(k.startX, 1), k.pixelOut);
    EXPECT_EQ(P16(k.startX, 0), 0xEEEE);
    EXPECT_EQ(OutsideWrites(), 0);
}

// The skip of 4 means 4 bytes, or 2 pixels, under 0xAF12, but 4 pixels under the other two magics.
// 0xAF43 also turns 0x7FFF into 0xFFDF.
INSTANTIATE_TEST_SUITE_P(Flic, WordDelta16,
                         ::testing::Values(Delta16Case{"SkipInBytes", 0xAF12, 4, 2, 0x7FFF, 0x7FFF},
                                           Delta16Case{"FiveFiveFiveSkipInPixels", 0xAF43, 4, 4, 0x7FFF, 0xFFDF},
                                           Delta16Case{"SignedOpsSkipInPixels", 0x1234, 4, 4, 0x7FFF, 0x7FFF}),
                         test::CaseName());

TEST_F(DecodeTest, SignedWordDeltaHasNoLastPixelOrEndOp)
{
    Prepare(4, 2, 0, 0, 4, 2, 16, 0x1234);
    std::vector<uint8_t> d;
    W16(d, 2);
    // A packet count of 0 uses up one of the two lines, so row 0 stays as it was and the next
    // packet draws on row 1.
    W16(d, 0);            // a line without packets
    W16(d, 1);
    // 0xFD is -3: the single pixel that follows fills pixels 1 to 3.
    d.insert(d.end(), {1, 0xFD});   // skip 1 pixel, repeat one pixel 3 times
    W16(d, 0xABCD);
    Run(FLIC_DELTA_FLC_16, d);
    EXPECT_EQ(P16(0, 0), 0xEEEE);
    EXPECT_EQ(P16(0, 1), 0xEEEE);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(P16(x, 1), 0xABCD);
}

// ---------------------------------------------------------------- line delta, copy, black

TEST_F(DecodeTest, LineDeltaStartsBelowTheSkippedLines)
{
    Prepare(6, 4, 0, 0, 6, 4, 8, 0xAF11, kFlicOutput8);
    std::vector<uint8_t> d;
    // The first word is the number of lines to skip, the second the number of lines that follow.
    W16(d, 2);   // skip two lines
    W16(d, 2);   // two lines
    // The signs work the other way round from the byte run: 2 copies two bytes and 0xFE (-2)
    // repeats one. The second skip counts from pixel 3, where the first packet ended, and so
    // reaches 4.
    d.insert(d.end(), {2, 1, 2, 9, 8, 1, 0xFE, 7});   // copy (9, 8) at 1, then 7 twice at 4
    d.insert(d.end(), {0});                          // the next line has no packets
    Run(FLIC_DELTA_FLI, d);
    EXPECT_EQ(P8(0, 2), kGuard);
    EXPECT_EQ(P8(1, 2), 9);
    EXPECT_EQ(P8(2, 2), 8);
    EXPECT_EQ(P8(3, 2), kGuard);
    EXPECT_EQ(P8(4, 2), 7);
    EXPECT_EQ(P8(5, 2), 7);
    EXPECT_EQ(P8(0, 1), kGuard);
    EXPECT_EQ(P8(0, 3), kGuard);
}

TEST_F(DecodeTest, CopyOf16BitFlicStartsAtItsX)
{
    Prepare(2, 2, 10, 0, 12, 2, 16);
    std::vector<uint8_t> d;
    for (uint16_t v : {0x1111, 0x2222, 0x3333, 0x4444})
        W16(d, v);
    Run(FLIC_COPY, d);
    uint16_t first;
    // Byte 20 is pixel 10 at two bytes each; an x taken as a byte offset would put the first pixel
    // at byte 10.
    std::memcpy(&first, dest.data() + 20, 2);
    EXPECT_EQ(first, 0x1111);
    EXPECT_EQ(P16(11, 0), 0x2222);
    EXPECT_EQ(P16(10, 1), 0x3333);
    EXPECT_EQ(P16(11, 1), 0x4444);
    EXPECT_EQ(OutsideWrites(), 0);
}

TEST_F(DecodeTest, CopyAndBlackIn8BitAndTableModes)
{
    Prepare(2, 2, 1, 1, 4, 4, 8, 0xAF12, kFlicOutput8);
    Run(FLIC_COPY, {1, 2, 3, 4});
    EXPECT_EQ(P8(1, 1), 1);
    EXPECT_EQ(P8(2, 2), 4);
    // A black chunk needs no data beyond its head.
    Run(FLIC_BLACK, {});
    EXPECT_EQ(P8(1, 1), 0);
    EXPECT_EQ(P8(2, 2), 0);
    EXPECT_EQ(OutsideWrites(), 0);

    Prepare(2, 2, 1, 1, 4, 4);
    Run(FLIC_COPY, {1, 2, 3});   // cut short: the whole first line and part of the next
    EXPECT_EQ(P16(1, 1), table[1]);
    EXPECT_EQ(P16(1, 2), table[3]);
    EXPECT_EQ(P16(2, 2), 0xEEEE);
    Run(FLIC_BLACK, {});
    // Black stores 0 itself in 16-bit output, not table[0], which holds 0x1000 here.
    EXPECT_EQ(P16(2, 2), 0);
    EXPECT_EQ(OutsideWrites(), 0);
}

// ---------------------------------------------------------------- hostile chunks

struct HostileCase {
    const char* name;
    uint16_t type;
    int16_t depth;
    uint16_t magic;
    std::vector<uint8_t> data;
};

class HostileChunk : public DecodeTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileChunk, NeverWritesOutsideTheRectangle)
{
    const HostileCase& k = GetParam();
    for (int16_t mode : {kFlicOutput8, kFlicOutput16}) {
        // Leaves two guard columns on the left and right and one guard row above and below, so a
        // write past any edge of the rectangle shows.
        Prepare(5, 3, 2, 1, 9, 5, k.depth, k.magic, mode);
        Run(k.type, k.data);
        EXPECT_EQ(OutsideWrites(), 0) << "mode " << mode;
        // Every cut of the chunk decodes without reading past it.
        for (size_t n = 0; n < k.data.size(); ++n)
            Run(k.type, std::vector<uint8_t>(k.data.begin(), k.data.begin() + static_cast<std::ptrdiff_t>(n)));
        // The cuts all decode into the same destination without a new Prepare, so this one check
        // covers every one of them.
        EXPECT_EQ(OutsideWrites(), 0) << "mode " << mode;
    }
}

// The data overruns the 5 by 3 rectangle in different ways. In the word delta repeat, 0x80 (-128)
// asks for 128 pairs in a line of five pixels; the line delta skips two rows and then announces
// five; the copies bring 100 bytes where 15 or 30 fit.
INSTANTIATE_TEST_SUITE_P(
    Flic, HostileChunk,
    ::testing::Values(
        HostileCase{"WordDeltaPastTheLineEnd", 7, 8, 0xAF12, {1, 0, 1, 0, 4, 3, 1, 2, 3, 4, 5, 6}},
        HostileCase{"WordDeltaRepeatPastTheLineEnd", 7, 8, 0xAF12, {1, 0, 1, 0, 0, 0x80, 1, 2}},
        HostileCase{"WordDeltaPastTheLastLine", 7, 8, 0xAF12, {9, 0, 0xFE, 0xFF, 1, 0, 0, 1, 7, 7, 1, 0, 0, 1, 7, 7}},
        HostileCase{"WordDeltaManyLines", 7, 8, 0xAF12, {0xFF, 0xFF, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 3, 3, 1, 0, 0, 1, 4, 4}},
        HostileCase{"WordDelta16SkipPastTheLine", 27, 16, 0xAF12, {1, 0, 2, 0, 9, 1, 1, 1, 0, 0xFF, 2, 2}},
        HostileCase{"WordDelta16LastByteAtTheEnd", 27, 16, 0xAF12, {1, 0, 0x55, 0x80, 1, 0, 10, 0}},
        HostileCase{"SignedDeltaHugeSkip", 27, 16, 0x1234, {2, 0, 0x00, 0x80, 1, 0, 0, 1, 1, 1}},
        HostileCase{"LineDeltaPastTheLastLine", 12, 8, 0xAF11, {2, 0, 5, 0, 1, 0, 1, 9, 1, 0, 1, 9, 1, 0, 1, 9}},
        HostileCase{"LineDeltaPastTheLineEnd", 12, 8, 0xAF11, {0, 0, 1, 0, 2, 3, 2, 1, 2, 0, 0x90, 5}},
        HostileCase{"ByteRunPastTheLineEnd", 15, 8, 0xAF12, {1, 0x7F, 3, 1, 0x80, 1, 2}},
        HostileCase{"ByteRun16PastTheLineEnd", 25, 16, 0xAF43, {1, 0x70, 3, 3, 1, 0x81, 1, 2}},
        HostileCase{"CopyLongerThanTheRectangle", 16, 8, 0xAF12, std::vector<uint8_t>(100, 3)},
        HostileCase{"Copy16LongerThanTheRectangle", 16, 16, 0xAF12, std::vector<uint8_t>(100, 3)}),
    test::CaseName());

TEST_F(DecodeTest, ARectangleOutsideTheDestinationDrawsNothing)
{
    // At 6 the rectangle ends at column 10 of 8, at -1 it starts before the line. It is refused as
    // a whole, not clipped.
    for (int32_t x : {6, -1}) {
        Prepare(4, 2, x, 0, 8, 2);
        Run(FLIC_BLACK, {});
        Run(FLIC_COPY, std::vector<uint8_t>(8, 1));
        EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), kGuard)) << x;
    }
    Prepare(4, 3, 0, 0, 4, 2);   // one line too tall
    Run(FLIC_BLACK, {});
    EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), kGuard));
    Prepare(4, 2, 0, 0, 4, 2);
    // Two rows of four 16-bit pixels need 16 bytes and 15 are declared, so not even the first row
    // is drawn.
    c.destBytes -= 1;          // block one byte short
    Run(FLIC_BLACK, {});
    EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), kGuard));
}

TEST_F(DecodeTest, UnlistedCombinationsDecodeNothing)
{
    Prepare(2, 2, 0, 0, 2, 2, 8, 0xAF12, 2);   // output mode 2
    for (uint16_t type : {7, 12, 13, 15, 16})
        Run(type, {1, 0, 1, 0, 0, 1, 5, 5});
    // Read as a word delta, the eight bytes below are complete: one line, one packet, skip 0, copy
    // the pair 5, 5. The depth of 24 is what keeps type 7 from drawing.
    Prepare(2, 2, 0, 0, 2, 2, 24, 0xAF12);
    for (uint16_t type : {7, 15, 16})
        Run(type, {1, 0, 1, 0, 0, 1, 5, 5});
    EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), kGuard));
}

// ---------------------------------------------------------------- writer round trips

// Pictures through the writer's encoders and back through the decoders.
TEST_F(DecodeTest, EncodedPicturesDecodeToThemselves)
{
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Odd widths bring in the last-pixel op, and 301 is more than a single run count can cover.
    for (int width : {1, 7, 64, 301}) {
        const int height = 9;
        std::vector<uint8_t> a(static_cast<size_t>(width * height)), b;
        // Just four values, so equal neighbours and runs are common.
        for (auto& p : a)
            p = static_cast<uint8_t>(rng() % 4);
        b = a;
        for (int i = 0; i < width * height / 3; ++i)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        for (int i = 0; i < width && width > 2; ++i)
            b[static_cast<size_t>(4 * width + i)] = 200;   // a long repeat
        Prepare(width, height, 0, 0, width, height, 8, 0xAF12, kFlicOutput8);
        // The order matters: the deltas hold changes only. The byte run lays down picture a, the
        // FLC delta turns it into b, and the FLI delta leads back to a.
        Run(FLIC_BYTE_RUN, datawriters::FlicByteRun8(a, width, height));
        EXPECT_EQ(dest, a) << width;
        Run(FLIC_DELTA_FLC, datawriters::FlicDeltaFlc8(a, b, width, height));
        EXPECT_EQ(dest, b) << width;
        Run(FLIC_DELTA_FLI, datawriters::FlicDeltaFli(b, a, width, height));
        EXPECT_EQ(dest, a) << width;

        std::vector<uint16_t> a16(a.size()), b16(b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // The two factors differ, so a pixel equal in a and b still changes between the 16-bit
            // pictures unless it is 0.
            a16[i] = static_cast<uint16_t>(a[i] * 0x111);
            b16[i] = static_cast<uint16_t>(b[i] * 0x101);
        }
        // 0xAF43 could not pass this comparison, since its decoder converts the pixels: 0x7FFF
        // would come back as 0xFFDF.
        for (uint16_t magic : {uint16_t{0xAF12}, uint16_t{0x1234}}) {
            Prepare(width, height, 0, 0, width, height, 16, magic);
            Run(FLIC_BYTE_RUN_16, datawriters::FlicByteRun16(a16, width, height));
            // The encoder needs the magic as well, because the unit of the skip byte depends on
            // it.
            Run(FLIC_DELTA_FLC_16, datawriters::FlicDeltaFlc16(a16, b16, width, height, magic));
            std::vector<uint16_t> got(b16.size());
            std::memcpy(got.data(), dest.data(), dest.size());
            EXPECT_EQ(got, b16) << width << " magic " << magic;
        }
    }
}

}  // namespace
