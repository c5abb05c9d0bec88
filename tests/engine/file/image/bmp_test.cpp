// The BMP reader: conversions, padded rows, cutting, read sizes and malformed headers.
#include <gtest/gtest.h>

#include "tests/engine/file/image/imagetest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/image_writer.h"

namespace {

using datawriters::Rgb;
using test::Bytes;

class BmpReader : public test::ImageTest {
protected:
    // A 3 × 2 24-bit picture (rows stored 9 + 3 padding bytes long), top row red,
    // green, blue and bottom row white, grey, black.
    static Bytes Rgb24()
    {
        // Pixels are blue, green, red, so {0, 0, 0xFF} is red. They are listed top row first and
        // without padding, which the writer adds.
        const Bytes pixels = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0, 0, 0};
        return datawriters::BmpImage(3, 2, 24, pixels);
    }
    static const std::vector<uint16_t>& Rgb24Words()
    {
        // The same picture as 5-6-5 words, top row first, which is the order the reader must leave
        // in the destination.
        static const std::vector<uint16_t> w = {0xF800, 0x07E0, 0x001F, 0xFFFF, Rgb565(0x80, 0x80, 0x80), 0};
        return w;
    }
};

TEST_F(BmpReader, PaddedRowsAreReadWithTheLengthTheDataGives)
{
    Put("a.bmp", Rgb24());
    // 54 bytes of headers, then two rows of 9 bytes padded to 12.
    ASSERT_EQ(Rgb24().size(), 54u + 2 * 12);
    const MemHandle dest = Block(3, 2);
    // The arguments after the name are output format, width, height, flags, read size and
    // destination. Format 4 gives 5-6-5 words here.
    EXPECT_EQ(BMP_Load("a.bmp", 4, 3, 2, 0, 0, dest), 0);
    EXPECT_EQ(Words(dest, 3, 2), Rgb24Words());
    EXPECT_EQ(ImageError, 0);
}

TEST_F(BmpReader, ReadSizesGiveTheSamePicture)
{
    Put("a.bmp", Rgb24());
    // A stored row is 12 bytes and the pixel data 24. The sizes fall below a row, on it, one past
    // it and beyond all the data, so rows get split at different points.
    for (int32_t readSize : {1, 12, 13, 100}) {
        // A fresh block each round, so the picture from the previous read size cannot satisfy the
        // comparison.
        const MemHandle dest = Block(3, 2);
        EXPECT_EQ(BMP_Load("a.bmp", 4, 3, 2, 0, readSize, dest), 0);
        EXPECT_EQ(Words(dest, 3, 2), Rgb24Words()) << readSize;
        Mem_Free(dest);
    }
}

TEST_F(BmpReader, EightAndSixteenBitPixels)
{
    std::vector<Rgb> colours = {{0, 0, 0}, {0xFF, 0, 0}, {0, 0xFF, 0}};
    // Index 200 is beyond the file's three colours: black, never a read past the table.
    Put("p8.bmp", datawriters::BmpImage(4, 1, 8, Bytes{1, 2, 0, 200}, colours));
    MemHandle dest = Block(4, 1);
    EXPECT_EQ(BMP_Load("p8.bmp", 4, 4, 1, 0, 0, dest), 0);
    EXPECT_EQ(Words(dest, 4, 1), (std::vector<uint16_t>{0xF800, 0x07E0, 0, 0}));

    // 5-5-5 words: white, pure red, pure green.
    Put("p16.bmp", datawriters::BmpImage(3, 1, 16, Bytes{0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}));
    dest = Block(3, 1);
    EXPECT_EQ(BMP_Load("p16.bmp", 4, 3, 1, 0, 0, dest), 0);
    // Five-bit green moves into six bits with the low bit clear: 31 becomes 62, so white is
    // 0xFFDF, not 0xFFFF, and green 0x07C0, not 0x07E0.
    EXPECT_EQ(Words(dest, 3, 1), (std::vector<uint16_t>{0xFFDF, 0xF800, 0x07C0}));
}

TEST_F(BmpReader, KeepingBytesReturnsTheTableAndNeverWritesPaddingPastARow)
{
    // Just four colours for indexes up to 15: kept bytes are copied as they are, without a look
    // into the table.
    std::vector<Rgb> colours(4, Rgb{9, 9, 9});
    // Width 5: stored rows are 8 bytes, the destination's 5.
    Put("a.bmp", datawriters::BmpImage(5, 3, 8, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, colours));
    // One row more than the picture has. If the three padding bytes of the last row were copied,
    // they would land in bytes 15 to 17.
    const MemHandle dest = Block(5, 4, 1);
    const MemHandle table = BMP_Load("a.bmp", 0, 5, 3, kImageKeepStored, 0, dest);
    // The handle must be above 0, because 0 is the result for a picture that loads without a
    // table, as the 24-bit one below does.
    ASSERT_GT(table, 0);
    // 256 entries of four bytes, whatever number of colours the file holds.
    EXPECT_EQ(Mem_BlockSize(table), 1024);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Byte(dest, i), i + 1) << i;
    for (int i = 15; i < 20; ++i)
        EXPECT_EQ(Byte(dest, i), 0xAA) << i;

    // A 24-bit picture keeps its three bytes a pixel and has no table.
    Put("b.bmp", datawriters::BmpImage(2, 1, 24, Bytes{1, 2, 3, 4, 5, 6}));
    const MemHandle dest24 = Block(2, 1, 3);
    EXPECT_EQ(BMP_Load("b.bmp", 0, 2, 1, kImageKeepStored, 0, dest24), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Byte(dest24, i), i + 1);
}

TEST_F(BmpReader, LargerPicturesKeepTheirLeftAndFirstStoredRowsSmallerOnesLeaveTheRest)
{
    // Rows are stored bottom up: a shorter destination holds the picture's bottom.
    Put("a.bmp", Rgb24());
    MemHandle dest = Block(2, 1);
    // The one row that fits is the bottom one, cut to its two left pixels: white and grey.
    EXPECT_EQ(BMP_Load("a.bmp", 4, 2, 1, 0, 0, dest), 0);
    EXPECT_EQ(Words(dest, 2, 1), (std::vector<uint16_t>{0xFFFF, Rgb565(0x80, 0x80, 0x80)}));

    dest = Block(4, 3);
    // The picture goes to the upper left; the fourth column and the third row keep their fill.
    EXPECT_EQ(BMP_Load("a.bmp", 4, 4, 3, 0, 0, dest), 0);
    const std::vector<uint16_t> expected = {0xF800, 0x07E0, 0x001F, kUntouched, 0xFFFF, Rgb565(0x80, 0x80, 0x80), 0,
                                            kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(Words(dest, 4, 3), expected);

    // A caller's size beyond its block: only the rows the block holds are written.
    const MemHandle small = Block(3, 1);
    // Allocated straight after the small block, so a row written past that one would show up here.
    const MemHandle guard = Block(3, 1);
    // Two rows are asked for but the block holds one. The first stored row, the picture's bottom,
    // is the one that arrives.
    EXPECT_EQ(BMP_Load("a.bmp", 4, 3, 2, 0, 0, small), 0);
    EXPECT_EQ(Words(small, 3, 1), (std::vector<uint16_t>{0xFFFF, Rgb565(0x80, 0x80, 0x80), 0}));
    EXPECT_EQ(Words(guard, 3, 1), std::vector<uint16_t>(3, kUntouched));
}

// One way to spoil the good picture and what must follow. The result and ImageError are separate:
// a refusal can leave the error at 0.
struct BadBmp {
    const char* name;
    void (*spoil)(Bytes&);
    int32_t error;
    bool ok;   // a picture that loads (with nothing written)
};
// GoogleTest finds this by its name and argument types and prints the case's name instead of its
// raw bytes.
void PrintTo(const BadBmp& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from the test class, so parameters come in through the interface
// class; TestWithParam would bring in a second test base.
class BmpBadInput : public BmpReader, public ::testing::WithParamInterface<BadBmp> {};

TEST_P(BmpBadInput, GivesItsResultAndWritesNothing)
{
    Bytes f = Rgb24();
    GetParam().spoil(f);
    Put("bad.bmp", f);
    // Counted before the destination is allocated, so afterwards exactly one block more may be in
    // use; another one would be a leak.
    const int32_t before = test::UsedBlocks();
    const MemHandle dest = Block(3, 2);
    EXPECT_EQ(BMP_Load("bad.bmp", 4, 3, 2, 0, 0, dest), GetParam().ok ? 0 : -1);
    EXPECT_EQ(ImageError, GetParam().error);
    EXPECT_EQ(Words(dest, 3, 2), std::vector<uint16_t>(6, kUntouched));
    EXPECT_EQ(test::UsedBlocks(), before + 1);
}

// The spoiled offsets are header fields: 10 data offset, 18 width, 22 height, 28 bits a pixel, 30
// compression. Height 0xFFFFFFFE is -2, the top-down form, refused without an error code. A zero
// side counts as a loaded picture with nothing to write.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpBadInput,
    ::testing::Values(BadBmp{"NotBm", [](Bytes& f) { f[0] = 'X'; }, 0, false},
                      BadBmp{"FourBit", [](Bytes& f) { datawriters::PutLE16(f, 28, 4); }, kImageUnsupported, false},
                      BadBmp{"ThirtyTwoBit", [](Bytes& f) { datawriters::PutLE16(f, 28, 32); }, kImageUnsupported,
                             false},
                      BadBmp{"HeaderCut", [](Bytes& f) { f.resize(40); }, kImageTruncated, false},
                      BadBmp{"DataOffsetPastTheEnd", [](Bytes& f) { datawriters::PutLE32(f, 10, 5000); },
                             kImageTruncated, false},
                      BadBmp{"NegativeHeight", [](Bytes& f) { datawriters::PutLE32(f, 22, 0xFFFFFFFE); }, 0, false},
                      BadBmp{"HeightZero", [](Bytes& f) { datawriters::PutLE32(f, 22, 0); }, 0, true},
                      BadBmp{"WidthZero", [](Bytes& f) { datawriters::PutLE32(f, 18, 0); }, 0, true},
                      BadBmp{"RunLengthCompressed", [](Bytes& f) { datawriters::PutLE32(f, 30, 1); },
                             kImageUnsupported, false},
                      BadBmp{"BitFields", [](Bytes& f) { datawriters::PutLE32(f, 30, 3); }, kImageUnsupported,
                             false}),
    test::CaseName());

TEST_F(BmpReader, AHeightLargerThanTheDataGivesShortRowsNotAnOverrun)
{
    Bytes f = Rgb24();
    datawriters::PutLE32(f, 22, 24);   // 24 rows claimed, 24 bytes stored: rows of one byte
    Put("tall.bmp", f);
    // The destination has room for all 24 rows, so the failure can come only from the data: a row
    // of one byte cannot fill three pixels.
    const MemHandle dest = Block(3, 24);
    EXPECT_EQ(BMP_Load("tall.bmp", 4, 3, 24, 0, 0, dest), -1);
    EXPECT_EQ(ImageError, kImageTruncated);
}

TEST_F(BmpReader, AMissingFileOrBlock)
{
    const MemHandle dest = Block(3, 2);
    EXPECT_EQ(BMP_Load("none.bmp", 4, 3, 2, 0, 0, dest), -1);
    EXPECT_EQ(ImageError, kImageCannotOpen);
    Put("a.bmp", Rgb24());
    // The file is good this time, but the handle no longer has a block behind it, so the load must
    // end in -1.
    Mem_Free(dest);
    test::ErrorCapture errors;
    EXPECT_EQ(BMP_Load("a.bmp", 4, 3, 2, 0, 0, dest), -1);
}

}  // namespace
