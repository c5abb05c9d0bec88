// The PCX reader and writer: runs, palettes, three planes, cut files, round trips.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/file/image/imagetest.h"
#include "tests/support/testsupport.h"
#include "engine/yrl/yrl.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using datawriters::Rgb;
using test::Bytes;

class PcxReader : public test::ImageTest {
protected:
    // Blue runs against red and green, so a reader that swaps red and blue gives the wrong colour.
    // Entry 5 is 5, 5, 250.
    static std::vector<Rgb> Grey()
    {
        std::vector<Rgb> c(256);
        for (int i = 0; i < 256; ++i)
            c[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i)};
        return c;
    }
    // A one-plane picture from a header and raw encoded bytes, with the grey palette.
    static Bytes Raw(int32_t width, int32_t height, const Bytes& encoded)
    {
        // A scan line takes an even number of bytes, so a width of 5 is stored as 6 and the
        // encoded bytes must cover the padding too.
        Bytes f = datawriters::PcxHeader(width, height, 1, width + (width & 1));
        f.insert(f.end(), encoded.begin(), encoded.end());
        // The byte 12 marks the 256-colour palette, which fills the last 768 bytes of the file, so
        // nothing may be added after it.
        f.push_back(12);
        for (const Rgb& c : Grey()) {
            f.push_back(c.r);
            f.push_back(c.g);
            f.push_back(c.b);
        }
        return f;
    }
    static uint16_t Grey565(int i) { return Rgb565(i, i, 255 - i); }
};

TEST_F(PcxReader, AScreenPictureFillsTheTopLeftOfALargerPortal)
{
    Bytes lines(320 * 200);
    // The largest index is 199 + 6 = 205, which fits a byte. Indexes from 0xC0 up occur in the
    // lower rows, so the escaped form of a high value is read as well.
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = static_cast<uint8_t>(i / 320 + i % 7);
    Put("screen.pcx", datawriters::PcxImage(320, 200, 1, lines, Grey()));
    const int32_t portal = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    const MemHandle pixels = Portals[static_cast<size_t>(portal)].pixels;
    // The portal is filled with the same pattern as a Block, so that kUntouched can tell which
    // pixels the reader left alone.
    std::memset(Mem_GetAddress(pixels), 0xAA, 640 * 480 * 2);
    ASSERT_EQ(PCX_LoadPortal("screen.pcx", portal), 0);
    for (int32_t y : {0, 1, 199})
        for (int32_t x : {0, 5, 319})
            EXPECT_EQ(Word(pixels, 640, x, y), Grey565(lines[static_cast<size_t>(y * 320 + x)])) << x << "," << y;
    // Just right of the picture, just below it, and the far corner of the portal.
    EXPECT_EQ(Word(pixels, 640, 320, 0), kUntouched);
    EXPECT_EQ(Word(pixels, 640, 0, 200), kUntouched);
    EXPECT_EQ(Word(pixels, 640, 639, 479), kUntouched);
}

// One encoded stream with the indexes it must give. The stream has to fill width times height
// bytes, with no padding when the width is even.
struct RunCase {
    const char* name;
    int32_t width;
    int32_t height;
    Bytes encoded;
    std::vector<uint8_t> indexes;   // the decoded picture, row by row (width each)
};
// GoogleTest finds this by overload and prints the case's name in failures in place of its bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class PcxRuns : public PcxReader, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PcxRuns, DecodeToThePicture)
{
    const RunCase& c = GetParam();
    Put("r.pcx", Raw(c.width, c.height, c.encoded));
    const MemHandle dest = Block(c.width, c.height, 1);
    // With the stored bytes kept, a one-plane picture returns the handle of its palette, so
    // success is a value above 0 here, where a converting load returns 0.
    EXPECT_EQ(PCX_Load("r.pcx", 0, c.width, c.height, kImageKeepStored, 0, dest) > 0, true);
    EXPECT_EQ(ImageError, 0);
    // Only the listed indexes are compared, so a case may leave the end of its picture out.
    for (size_t i = 0; i < c.indexes.size(); ++i)
        EXPECT_EQ(Byte(dest, static_cast<int32_t>(i)), c.indexes[i]) << i;
}

// A byte with its top two bits set is a run whose low six bits are the count: 0xC5, 0x20 gives
// five times 0x20, and 0x07 stands for itself. A pixel of 0xC0 or more therefore needs a run of
// one, as in 0xC1, 0xFF. A run of none still uses up its value byte, here 0x55. The longest run is
// 0xFF with 63 pixels; the 64th pixel of that case is not compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcxRuns,
    ::testing::Values(RunCase{"FiveOfOneValue", 6, 1, Bytes{0xC5, 0x20, 0x07}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x07}},
                      RunCase{"LiteralsAndEscapedHighValues", 4, 1, Bytes{1, 0xC1, 0xC0, 0xC1, 0xFF, 2},
                              {1, 0xC0, 0xFF, 2}},
                      RunCase{"ZeroCountRunGivesNothing", 2, 1, Bytes{0xC0, 0x55, 3, 4}, {3, 4}},
                      // A run of 6 over a 4-byte scan line carries two bytes into the next.
                      RunCase{"RunCrossingALine", 4, 2, Bytes{0xC6, 9, 1, 2}, {9, 9, 9, 9, 9, 9, 1, 2}},
                      RunCase{"LongestRun", 64, 1, Bytes{0xFF, 7, 8}, std::vector<uint8_t>(63, 7)}),
    test::CaseName());

TEST_F(PcxReader, ThreePlanesAndKeptBytes)
{
    // Width 3 (4 bytes a plane): red, green, blue planes.
    const Bytes lines = {0xFF, 0x00, 0x10, 0, 0x00, 0xFF, 0x20, 0, 0x00, 0x00, 0x30, 0};
    Put("c.pcx", datawriters::PcxImage(3, 1, 3, lines));
    MemHandle dest = Block(3, 1);
    // Pixel x takes byte x of each plane, so the third pixel is 0x10, 0x20, 0x30. The fourth byte
    // of each plane is padding and must not become a pixel.
    EXPECT_EQ(PCX_Load("c.pcx", 4, 3, 1, 0, 8000, dest), 0);
    EXPECT_EQ(ImageError, 0);
    EXPECT_EQ(Words(dest, 3, 1), (std::vector<uint16_t>{0xF800, 0x07E0, Rgb565(0x10, 0x20, 0x30)}));

    // Kept bytes go into rows of the format's width and never past one.
    dest = Block(3, 2, 1);
    // Format 0 has rows of one byte a pixel, so only the first three bytes of the scan line fit
    // and the second row keeps its fill. The result is 0 because a three-plane file has no palette
    // to hand back.
    EXPECT_EQ(PCX_Load("c.pcx", 0, 3, 1, kImageKeepStored, 0, dest), 0);
    EXPECT_EQ(ImageError, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Byte(dest, i), lines[static_cast<size_t>(i)]);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(Byte(dest, i), 0xAA);
    dest = Block(3, 1, 3);
    // In the file's own format a row is 3 * 3 = 9 bytes. They are the first nine of the scan line
    // as stored, plane after plane with the padding byte at offset 3, not red, green and blue side
    // by side.
    EXPECT_EQ(PCX_Load("c.pcx", kImageFormatAsFile, 3, 1, kImageKeepStored, 0, dest), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Byte(dest, i), lines[static_cast<size_t>(i)]);
}

TEST_F(PcxReader, KeepingBytesHandsThePaletteBack)
{
    Put("p.pcx", Raw(2, 1, Bytes{5, 6}));
    const MemHandle dest = Block(2, 1, 1);
    const MemHandle palette = PCX_Load("p.pcx", 0, 2, 1, kImageKeepStored, 0, dest);
    ASSERT_GT(palette, 0);
    ASSERT_EQ(Mem_BlockSize(palette), 768);
    // Blue of entry 5 is byte 17 and holds 255 - 5 = 250, which shows that the palette is kept as
    // red, green, blue.
    EXPECT_EQ(Mem_GetAddress(palette)[5 * 3 + 2], 250);
    // Counted before the destination is allocated. The one block more is that destination, so a
    // converting load must leave no palette block behind.
    const int32_t before = test::UsedBlocks();
    EXPECT_EQ(PCX_Load("p.pcx", 4, 2, 1, 0, 0, Block(2, 1)), 0);
    EXPECT_EQ(test::UsedBlocks(), before + 1);
}

// A file that must not load, with the code it leaves in ImageError. Rows from rowsWritten on must
// still hold the fill; the rows above are not compared, as the reader may have written them before
// it failed.
struct BadPcx {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything. The bytes
    // are built when the test runs.
    Bytes (*file)();
    int32_t error;
    int32_t rowsWritten;
};
void PrintTo(const BadPcx& c, std::ostream* os) { *os << c.name; }

class PcxBadInput : public PcxReader, public ::testing::WithParamInterface<BadPcx> {};

TEST_P(PcxBadInput, FailsWithItsCodeAndKeepsToTheDestination)
{
    Put("bad.pcx", GetParam().file());
    // Taken before Block, so that the destination accounts for the single extra block and anything
    // else left allocated by a failed load shows up.
    const int32_t before = test::UsedBlocks();
    const MemHandle dest = Block(4, 3);
    // The result is 0 for a failure and for a good converting load alike, so ImageError and the
    // pixels have to tell them apart.
    EXPECT_EQ(PCX_Load("bad.pcx", 4, 4, 3, 0, 0, dest), 0);
    EXPECT_EQ(ImageError, GetParam().error);
    EXPECT_EQ(test::UsedBlocks(), before + 1);
    for (int32_t y = GetParam().rowsWritten; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Word(dest, 4, x, y), kUntouched) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxBadInput,
    ::testing::Values(
        // Two rows of data for three, then the palette's bytes read as runs: cut.
        BadPcx{"RunCutShort",
               [] {
                   Bytes f = datawriters::PcxHeader(4, 3, 3, 4);
                   // Each pair fills one plane of 4 bytes and three pairs make a row, so there are
                   // two whole rows. The final 0xC5 announces a run of five but the file ends
                   // before its value.
                   Bytes runs = {0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC5};
                   f.insert(f.end(), runs.begin(), runs.end());
                   return f;
               },
               kImageTruncated, 2},
        BadPcx{"HeaderCut", [] { return Bytes(100, 10); }, kImageTruncated, 0},
        BadPcx{"NoRoomForThePalette",
               [] {
                   // After the 128-byte header come only 100 bytes, fewer than the 769 that the
                   // marker and palette take.
                   Bytes f = datawriters::PcxHeader(4, 3, 1, 4);
                   f.resize(f.size() + 100, 1);
                   return f;
               },
               kImageTruncated, 0},
        BadPcx{"FourBitPlanes",
               [] {
                   Bytes f = datawriters::PcxHeader(4, 3, 1, 4, 4);
                   // The extra 1000 bytes make the file long enough for a palette, so a short file
                   // cannot be the reason for the result. The load gives up with no error code and
                   // writes nothing.
                   f.resize(f.size() + 1000, 1);
                   return f;
               },
               0, 0},
        BadPcx{"TwoPlanes",
               [] {
                   // Only one and three planes give a picture in these tests; two leave the
                   // destination alone and set no code.
                   Bytes f = datawriters::PcxHeader(4, 3, 2, 4);
                   f.resize(f.size() + 1000, 1);
                   return f;
               },
               0, 0},
        BadPcx{"BytesPerLineShorterThanTheWidth",
               [] {
                   // The header claims 200 pixels a row but 2 bytes a plane. With rowsWritten at 3
                   // no pixel is compared, so this case checks the result, the code and the block
                   // count.
                   Bytes f = datawriters::PcxHeader(200, 3, 3, 2);
                   f.resize(f.size() + 1000, 1);
                   return f;
               },
               0, 3}),
    test::CaseName());

TEST_F(PcxReader, MissingFileAndAPortalWithoutAFormat)
{
    const MemHandle dest = Block(2, 2);
    EXPECT_EQ(PCX_Load("none.pcx", 4, 2, 2, 0, 0, dest), 0);
    EXPECT_EQ(ImageError, kImageCannotOpen);
    const int32_t portal = Portal_Create(4, 4, 4, 4, 0, 0, 2, 0);
    // The caller is told that nothing was read.
    EXPECT_NE(PCX_LoadPortal("none.pcx", portal), 0);
    // No portal 99 has been created; the result is -1 whether or not the file exists.
    EXPECT_EQ(PCX_LoadPortal("none.pcx", 99), -1);
}

TEST_F(PcxReader, WriterEncodesRunsAndEscapesHighBytes)
{
    // The lone 0xC0 must be written as a run of one, or it would read back as a run count. The
    // lone 7 is below 0xC0 and stays a single byte.
    const Bytes line = {0xC0, 5, 5, 5, 0xFF, 0xFF, 7};
    // The encoder is given no size for this buffer. A line can grow to two bytes for each input
    // byte, 14 for the first line here, so a longer test line may need more room.
    uint8_t out[32];
    const int32_t n = PCX_EncodeLine(line.data(), static_cast<int32_t>(line.size()), out);
    EXPECT_EQ(Bytes(out, out + n), (Bytes{0xC1, 0xC0, 0xC3, 5, 0xC2, 0xFF, 7}));
    // A count has six bits, so 70 equal bytes split into a run of 63 (0xFF) and one of 7 (0xC7).
    const Bytes longRun(70, 9);
    const int32_t m = PCX_EncodeLine(longRun.data(), 70, out);
    EXPECT_EQ(Bytes(out, out + m), (Bytes{0xFF, 9, 0xC7, 9}));
}

TEST_F(PcxReader, SavedPicturesLoadBackTheSame)
{
    // An odd and an even width, so that lines are saved both with and without a padding byte.
    for (int32_t width : {5, 8}) {
        const int32_t height = 3;
        const MemHandle source = Mem_Alloc(width * height * 2);
        std::vector<uint16_t> words;
        for (int32_t i = 0; i < width * height; ++i) {
            // Four white pixels at the start give runs of high bytes; the rest differ from one
            // another. The largest product is 23 * 2731 = 62813, so the cast loses nothing.
            const uint16_t w = static_cast<uint16_t>(i < 4 ? 0xFFFF : i * 2731);
            words.push_back(w);
            Mem_GetAddress(source)[i * 2] = static_cast<uint8_t>(w);
            Mem_GetAddress(source)[i * 2 + 1] = static_cast<uint8_t>(w >> 8);
        }
        ASSERT_EQ(PCX_Save("out.pcx", 3, width, height, source), 0);
        const Bytes f = Get("out.pcx");
        ASSERT_GE(f.size(), 128u);
        // Byte 65 is the plane count and byte 66 the low byte of the bytes per line, 6 for a width
        // of 5. The word at 70 is the same for both widths.
        EXPECT_EQ(f[65], 3);
        EXPECT_EQ(f[66], width + (width & 1));
        EXPECT_EQ(f[70] | f[71] << 8, 1024);
        ImageInfo info;
        ASSERT_EQ(File_GetImageInfo("out.pcx", &info), 0);
        EXPECT_EQ(info.width, width);
        EXPECT_EQ(info.height, height);
        const MemHandle back = Block(width, height);
        EXPECT_EQ(PCX_Load("out.pcx", 4, width, height, 0, 0, back), 0);
        EXPECT_EQ(ImageError, 0);
        // Equality holds only if each 5- or 6-bit channel survives being widened to a byte for the
        // file and cut back on loading.
        EXPECT_EQ(Words(back, width, height), words) << width;
    }
}

TEST_F(PcxReader, WriterFailures)
{
    // Eight bytes are exactly 2 × 2 pixels of two bytes; the 4 × 4 picture below would need 32.
    const MemHandle source = Mem_Alloc(8);
    EXPECT_EQ(PCX_Save("nofolder/x.pcx", 3, 2, 2, source), -1);
    EXPECT_EQ(ImageError, kImageCannotCreate);
    // A source smaller than the picture is not read past.
    EXPECT_EQ(PCX_Save("x.pcx", 3, 4, 4, source), -1);
    // Formats without pixels write the header alone.
    EXPECT_EQ(PCX_Save("h.pcx", 0, 3, 2, source), 0);
    const Bytes h = Get("h.pcx");
    // The header still describes the picture: one plane, and a width of 3 rounded up to 4 bytes a
    // line.
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(h[65], 1);
    EXPECT_EQ(h[66], 4);
    const int32_t portal = Portal_Create(2, 2, 2, 2, 0, 0, 2, 0);
    EXPECT_EQ(PCX_SavePortal("p.pcx", portal), 0);
    EXPECT_EQ(File_GetImageType("p.pcx"), kImagePCX);
}

}  // namespace

namespace {

// Pictures stored RNC-packed in a library: small and larger than the reader's buffer.
TEST_F(PcxReader, PackedInALibraryReadsLikeALooseFile)
{
    datawriters::WadWriter w;
    std::vector<Bytes> pictures;
    for (const int32_t size : {16, 200}) {
        // Each row is three planes of size bytes. Both sizes are even, so there is no padding to
        // allow for.
        Bytes lines(static_cast<size_t>(size * size * 3));
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = static_cast<uint8_t>((i * 7) / 5);
        w.AddFile("P" + std::to_string(size) + ".PCX", datawriters::PcxImage(size, size, 3, lines), true);
        pictures.push_back(lines);
    }
    ASSERT_TRUE(w.Write(Root() / "PICS.WAD"));
    ASSERT_EQ(YRL_OpenLibrary("PICS.WAD", 1), YRL_LISTED);
    for (const int32_t size : {16, 200}) {
        const MemHandle dest = Block(size, size);
        // The library holds the names in capitals and they are asked for in small letters, so the
        // lookup must ignore case.
        EXPECT_EQ(PCX_Load(("p" + std::to_string(size) + ".pcx").c_str(), kImageFormat565, size, size, 0, 0, dest), 0) << size;
        EXPECT_EQ(ImageError, 0) << size;
        const Bytes& lines = pictures[size == 16 ? 0 : 1];
        // A pixel of the last row is right only if all the rows before it were unpacked and
        // decoded to the right length.
        const int32_t y = size - 1, x = size / 2;
        const size_t row = static_cast<size_t>(y * size * 3);
        EXPECT_EQ(Word(dest, size, x, y), Rgb565(lines[row + x], lines[row + size + x], lines[row + 2 * size + x])) << size;
    }
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace

namespace {

// Full-screen pictures drawn in code (flat grounds with a few figures, so that they
// pack into long matches), packed into a library: every pixel comes back.
TEST_F(PcxReader, LargePicturesPackedInALibraryLoadBackPixelForPixel)
{
    struct Size {
        int32_t w, h;
    };
    constexpr Size kSizes[] = {{448, 448}, {640, 480}};
    datawriters::WadWriter w;
    std::vector<std::vector<uint16_t>> pictures;
    for (const Size& s : kSizes) {
        std::vector<uint16_t> px(static_cast<size_t>(s.w * s.h), 0x1084);
        // A band of 20 rows with stripes 6 pixels wide, 40 pixels clear of either side.
        for (int32_t y = s.h / 3; y < s.h / 3 + 20; ++y)
            for (int32_t x = 40; x < s.w - 40; ++x)
                px[static_cast<size_t>(y * s.w + x)] = static_cast<uint16_t>((x / 6) % 2 ? 0xFFE0 : 0x07FF);
        // The last row has a different value in each pixel, up to 639 * 97 = 61983, so the packed
        // data ends on something that does not repeat.
        for (int32_t x = 0; x < s.w; ++x)
            px[static_cast<size_t>((s.h - 1) * s.w + x)] = static_cast<uint16_t>(x * 97);
        w.AddFile("P" + std::to_string(s.w) + ".PCX", datawriters::PcxImageFrom565(s.w, s.h, px), true);
        pictures.push_back(std::move(px));
    }
    ASSERT_TRUE(w.Write(Root() / "BIG.WAD"));
    ASSERT_EQ(YRL_OpenLibrary("BIG.WAD", 1), YRL_LISTED);
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        const Size& s = kSizes[i];
        const MemHandle dest = Block(s.w, s.h);
        ASSERT_EQ(PCX_Load(("p" + std::to_string(s.w) + ".pcx").c_str(), kImageFormat565, s.w, s.h, 0, 0, dest), 0) << s.w;
        EXPECT_EQ(ImageError, 0) << s.w;
        // Mismatches are counted, so a bad decode gives one failure and not up to 307200 of them.
        int32_t wrong = 0;
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x)
                wrong += Word(dest, s.w, x, y) != pictures[i][static_cast<size_t>(y * s.w + x)];
        EXPECT_EQ(wrong, 0) << s.w;
        // Freed before the next picture, so the pool need not hold both destinations at once.
        Mem_Free(dest);
    }
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
