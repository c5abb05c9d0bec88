// The TGA reader: depths, both origins, run-length packets, cut files.
#include <gtest/gtest.h>

#include "tests/engine/file/image/imagetest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/image_writer.h"

namespace {

using datawriters::Rgb;
using test::Bytes;

// Builds one six-colour picture at any tested depth, so that all depths can be held to the same
// layout of pixels.
class TgaReader : public test::ImageTest {
protected:
    // A 3 × 2 picture as stored pixels of the depth, and the RGB565 words it gives.
    struct Picture {
        Bytes stored;
        std::vector<uint16_t> words;
    };
    static Picture Make(int32_t depth)
    {
        // At depth 8 the stored pixel is the position in this list, so the colour map in Options
        // must have the same colours in the same order.
        const Rgb colours[6] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x80, 0x40, 0x20}, {0, 0, 0}};
        Picture p;
        for (int i = 0; i < 6; ++i) {
            const Rgb c = colours[i];
            if (depth == 8) {
                p.stored.push_back(static_cast<uint8_t>(i));
                p.words.push_back(Rgb565(c.r, c.g, c.b));
            } else if (depth == 15 || depth == 16) {
                // Five bits a channel with the top bit clear, stored low byte first: 0x80, 0x40,
                // 0x20 becomes 0x4104, stored as 0x04, 0x41.
                const uint16_t v = static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
                p.stored.push_back(static_cast<uint8_t>(v));
                p.stored.push_back(static_cast<uint8_t>(v >> 8));
                // Five bits of green are shifted into a six-bit field whose low bit stays 0. The
                // same colour gives 0x8204, and white gives 0xFFDF, not 0xFFFF.
                p.words.push_back(static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 3) << 6 | c.b >> 3));
            } else {
                // The file holds blue first. The fourth byte at depth 32 has no part in the
                // expected words.
                p.stored.insert(p.stored.end(), {c.b, c.g, c.r});
                if (depth == 32)
                    p.stored.push_back(0x7F);
                p.words.push_back(Rgb565(c.r, c.g, c.b));
            }
        }
        return p;
    }
    static datawriters::TgaOptions Options(int32_t depth)
    {
        datawriters::TgaOptions o;
        o.width = 3;
        o.height = 2;
        o.depth = depth;
        if (depth == 8)
            o.colourMap = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x80, 0x40, 0x20}, {0, 0, 0}};
        return o;
    }
};

// How one file is stored; runsCrossRows has a meaning only together with rle.
struct TgaCase {
    const char* name;
    int32_t depth;
    bool rle;
    bool runsCrossRows;
};
void PrintTo(const TgaCase& c, std::ostream* os) { *os << c.name; }

class TgaPictures : public TgaReader, public ::testing::WithParamInterface<TgaCase> {};

TEST_P(TgaPictures, BothOriginsGiveTheSameDestination)
{
    const TgaCase& c = GetParam();
    const Picture pic = Make(c.depth);
    // The pixels handed to the writer and the expected words are the same for both origins, so the
    // reader has to turn bottom-up files over.
    for (bool topLeft : {false, true}) {
        datawriters::TgaOptions o = Options(c.depth);
        o.rle = c.rle;
        o.runsCrossRows = c.runsCrossRows;
        o.topLeft = topLeft;
        Put("p.tga", datawriters::TgaImage(o, pic.stored));
        // Neither 1 nor 7 is a multiple of a 2-, 3- or 4-byte pixel, so the picture must not
        // depend on where one read ends and the next begins.
        for (int32_t readSize : {0, 1, 7}) {
            const MemHandle dest = Block(3, 2);
            EXPECT_EQ(Tga_Load("p.tga", 4, 3, 2, 0, readSize, dest), 0);
            EXPECT_EQ(ImageError, 0);
            EXPECT_EQ(Words(dest, 3, 2), pic.words) << "top-left " << topLeft << " read size " << readSize;
            Mem_Free(dest);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TgaPictures,
                         ::testing::Values(TgaCase{"Mapped8", 8, false, false}, TgaCase{"Bits15", 15, false, false},
                                           TgaCase{"Bits16", 16, false, false}, TgaCase{"Bits24", 24, false, false},
                                           TgaCase{"Bits32", 32, false, false}, TgaCase{"Rle8", 8, true, false},
                                           TgaCase{"Rle16", 16, true, false}, TgaCase{"Rle24", 24, true, false},
                                           TgaCase{"Rle32", 32, true, false},
                                           TgaCase{"Rle24RunsCrossRows", 24, true, true}),
                         test::CaseName());

TEST_F(TgaReader, SixteenBitWhiteAndARunOverTwoRows)
{
    datawriters::TgaOptions o;
    o.width = 2;
    o.height = 2;
    o.depth = 16;
    o.rle = true;
    o.runsCrossRows = true;
    // Each pixel is 0x7FFF, low byte first: white with five bits a channel, which loads as 0xFFDF.
    Put("w.tga", datawriters::TgaImage(o, Bytes{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F}));
    const MemHandle dest = Block(2, 2);
    EXPECT_EQ(Tga_Load("w.tga", 4, 2, 2, 0, 0, dest), 0);
    EXPECT_EQ(Words(dest, 2, 2), std::vector<uint16_t>(4, 0xFFDF));
    // One packet of four pixels covers both rows.
    EXPECT_EQ(Get("w.tga").size(), 18u + 3);
}

TEST_F(TgaReader, EightBitBytesAndTheirMap)
{
    datawriters::TgaOptions o = Options(8);
    // The five id bytes lie between the header and the colour map, so a reader that did not skip
    // them would take its map from the wrong place.
    o.id = Bytes(5, 'x');
    const Picture pic = Make(8);
    Put("m.tga", datawriters::TgaImage(o, pic.stored));
    // Output format 0 copies the indexes, rows as wide as the destination.
    MemHandle dest = Block(4, 2, 1);
    // The picture is 3 wide and the destination 4, so byte 3 keeps its fill and the second row
    // starts at byte 4 with index 3.
    EXPECT_EQ(Tga_Load("m.tga", 0, 4, 2, 0, 0, dest), 0);
    EXPECT_EQ(Byte(dest, 0), 0);
    EXPECT_EQ(Byte(dest, 2), 2);
    EXPECT_EQ(Byte(dest, 3), 0xAA);
    EXPECT_EQ(Byte(dest, 4), 3);
    // Kept, the map comes back.
    dest = Block(3, 2, 1);
    const MemHandle map = Tga_Load("m.tga", 0, 3, 2, kImageKeepStored, 0, dest);
    ASSERT_GT(map, 0);
    // The block has room for 256 entries of 3 bytes, although the file's map has only six. Entries
    // keep the file's order, blue first, unlike the palette from PCX_Load.
    EXPECT_EQ(Mem_BlockSize(map), 768);
    EXPECT_EQ(Mem_GetAddress(map)[4 * 3], 0x20);   // blue of entry 4
    // Without a map, 8-bit pixels are grey levels.
    datawriters::TgaOptions g;
    g.width = 2;
    g.height = 1;
    g.depth = 8;
    g.greyscale = true;
    Put("g.tga", datawriters::TgaImage(g, Bytes{0, 0x80}));
    dest = Block(2, 1);
    EXPECT_EQ(Tga_Load("g.tga", 4, 2, 1, 0, 0, dest), 0);
    EXPECT_EQ(Words(dest, 2, 1), (std::vector<uint16_t>{0, Rgb565(0x80, 0x80, 0x80)}));
}

TEST_F(TgaReader, TallerPicturesAreCutAtTheBottomWhicheverWayUp)
{
    const Picture pic = Make(24);
    for (bool topLeft : {false, true}) {
        datawriters::TgaOptions o = Options(24);
        o.topLeft = topLeft;
        o.rle = true;
        Put("t.tga", datawriters::TgaImage(o, pic.stored));
        // A 2 × 1 destination for a 3 × 2 picture loses the right column and the lower row. In a
        // bottom-up file the row to keep is the last one stored, so the reader must go through the
        // whole picture to reach it.
        const MemHandle dest = Block(2, 1);
        // Allocated straight after the destination, so that a row written past its end can show up
        // as a changed fill.
        const MemHandle guard = Block(2, 1);
        EXPECT_EQ(Tga_Load("t.tga", 4, 2, 1, 0, 0, dest), 0);
        EXPECT_EQ(Words(dest, 2, 1), (std::vector<uint16_t>{pic.words[0], pic.words[1]})) << topLeft;
        EXPECT_EQ(Words(guard, 2, 1), std::vector<uint16_t>(2, kUntouched));
    }
}

struct BadTga {
    const char* name;
    Bytes (*file)();
    int32_t error;
};
void PrintTo(const BadTga& c, std::ostream* os) { *os << c.name; }

class TgaBadInput : public TgaReader, public ::testing::WithParamInterface<BadTga> {};

TEST_P(TgaBadInput, FailsWithItsCode)
{
    Put("bad.tga", GetParam().file());
    const int32_t before = test::UsedBlocks();
    const MemHandle dest = Block(3, 2);
    // A failure returns 0 even when the stored bytes and map are asked for, and the destination
    // must be the only block left over.
    EXPECT_EQ(Tga_Load("bad.tga", 4, 3, 2, kImageKeepStored, 0, dest), 0);
    EXPECT_EQ(ImageError, GetParam().error);
    EXPECT_EQ(test::UsedBlocks(), before + 1);
}

Bytes Rle24()
{
    datawriters::TgaOptions o;
    o.width = 3;
    o.height = 2;
    o.rle = true;
    // Eighteen equal bytes are six equal 3-byte pixels, so a row packs into one packet of 4 bytes:
    // a count and a pixel.
    return datawriters::TgaImage(o, Bytes(18, 0x40));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TgaBadInput,
    ::testing::Values(BadTga{"RleCutInAPacket",
                             [] {
                                 Bytes f = Rle24();
                                 // Leaves the last packet with its count and one of its three
                                 // pixel bytes.
                                 f.erase(f.end() - 2, f.end());
                                 return f;
                             },
                             kImageTruncated},
                      BadTga{"RleCutAfterAHeaderByte",
                             [] {
                                 Bytes f = Rle24();
                                 // Keeps the header, the first row's packet and the count byte of
                                 // the second, 23 bytes in all, with no pixel after that count.
                                 f.erase(f.begin() + 18 + 4 + 1, f.end());
                                 return f;
                             },
                             kImageTruncated},
                      BadTga{"RawCut",
                             [] {
                                 datawriters::TgaOptions o;
                                 o.width = 3;
                                 o.height = 2;
                                 Bytes f = datawriters::TgaImage(o, Bytes(18, 1));
                                 f.pop_back();
                                 return f;
                             },
                             kImageTruncated},
                      BadTga{"MapLongerThanTheFile",
                             [] {
                                 Bytes f = Rle24();
                                 // Byte 1 says there is a colour map, bytes 5 and 6 give its
                                 // length and byte 7 the bits of an entry. The map would take
                                 // 60000 * 3 = 180000 bytes, far more than the file has.
                                 f[1] = 1;
                                 datawriters::PutLE16(f, 5, 60000);
                                 f[7] = 24;
                                 return f;
                             },
                             kImageTruncated},
                      BadTga{"HeaderCut", [] { return Bytes(10, 2); }, kImageTruncated},
                      BadTga{"DepthTwelve",
                             [] {
                                 Bytes f = Rle24();
                                 // Byte 16 is the pixel depth. At 12 the load returns 0 and sets
                                 // no error code.
                                 f[16] = 12;
                                 return f;
                             },
                             0}),
    test::CaseName());

TEST_F(TgaReader, AMissingFile)
{
    // A good converting load also returns 0, so the missing file shows only in ImageError. The
    // portal call reports it directly with -1.
    EXPECT_EQ(Tga_Load("none.tga", 4, 1, 1, 0, 0, Block(1, 1)), 0);
    EXPECT_EQ(ImageError, kImageCannotOpen);
    EXPECT_EQ(Tga_LoadToPortal("none.tga", Portal_Create(2, 2, 2, 2, 0, 0, 2, 0)), -1);
}

TEST_F(TgaReader, LoadImageKeepsTheMapAsAPalette)
{
    const Picture pic = Make(8);
    Put("m.tga", datawriters::TgaImage(Options(8), pic.stored));
    const int32_t portal = File_LoadImage("m.tga", kImageKeepStored);
    ASSERT_GE(portal, 0);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    EXPECT_EQ(p.bytesPerPixel, 1);
    // The 3-pixel row becomes 4 wide in the one-byte portal, so the second row starts at byte 4.
    // Byte 4 + 1 is then its second pixel, index 4.
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(Byte(p.pixels, 4 + 1), 4);
    ASSERT_GE(p.paletteSlot, 0);
    // The map's first colour is pure red, and the palette holds it already converted to a 565
    // word.
    EXPECT_EQ(Palette_Entry(Palette_GetAddress(p.paletteSlot), 0), 0xF800);
}

}  // namespace
