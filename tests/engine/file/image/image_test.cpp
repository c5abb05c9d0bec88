// Type recognition, header summaries, File_LoadImage and the colour-table readers.
#include <gtest/gtest.h>

#include "tests/engine/file/image/imagetest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

using datawriters::Rgb;
using test::Bytes;

class PictureFiles : public test::ImageTest {};

// A 4 × 2 three-plane PCX: red, green and blue ramps.
Bytes SmallPcx24()
{
    // PCX keeps a row plane by plane: four reds, four greens, four blues, then the next row. The
    // last pixel of the second row is red 192, green 128, blue 231.
    Bytes lines;
    for (int y = 0; y < 2; ++y)
        for (int p = 0; p < 3; ++p)
            for (int x = 0; x < 4; ++x)
                lines.push_back(static_cast<uint8_t>(p == 0 ? x * 64 : p == 1 ? y * 128 : 255 - x * 8));
    return datawriters::PcxImage(4, 2, 3, lines);
}

// Builds 20 zero bytes and sets the given offset and value pairs, long enough to reach the TGA
// depth at byte 16.
Bytes Header20(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    Bytes b(20, 0);
    for (auto [at, v] : bytes)
        b[static_cast<size_t>(at)] = v;
    return b;
}

// The file name is part of the case because TGA is recognised by name as well as bytes. A type of
// 0 means not recognised.
struct TypeCase {
    const char* name;
    const char* file;
    Bytes bytes;
    int32_t type;
};
// Lets GoogleTest print the case's name instead of its bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class PictureTypes : public test::ImageTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PictureTypes, RecogniseTheFirstBytesAndTheTgaName)
{
    Put(GetParam().file, GetParam().bytes);
    EXPECT_EQ(File_GetImageType(GetParam().file), GetParam().type);
}

// The animation types carry their mark in bytes 4 and 5, low byte first, so 0x11, 0xAF is 0xAF11.
// TGA has no mark: the name must end in .tga in any case, with an image type in byte 2 and a depth
// in byte 16 that the reader takes. The same bytes under another name give 0.
INSTANTIATE_TEST_SUITE_P(
    Tags, PictureTypes,
    ::testing::Values(TypeCase{"Pcx", "a.pcx", Header20({{0, 10}, {1, 5}, {2, 1}}), kImagePCX},
                      TypeCase{"PcxVersion3IsNot", "a.pcx", Header20({{0, 10}, {1, 3}, {2, 1}}), 0},
                      TypeCase{"Bmp", "a.bin", Header20({{0, 'B'}, {1, 'M'}}), kImageBMP},
                      TypeCase{"Lbm", "a.bin", Header20({{0, 'F'}, {1, 'O'}, {2, 'R'}, {3, 'M'}}), kImageLBM},
                      TypeCase{"Gif", "a.bin", Header20({{0, 'G'}, {1, 'I'}, {2, 'F'}}), kImageGIF},
                      TypeCase{"Fli", "a.bin", Header20({{4, 0x11}, {5, 0xAF}}), kImageFLI},
                      TypeCase{"Flc", "a.bin", Header20({{4, 0x12}, {5, 0xAF}}), kImageFLC},
                      TypeCase{"Cel", "a.bin", Header20({{4, 0x19}, {5, 0x91}}), kImageCEL},
                      TypeCase{"TgaByName", "pic.TgA", Header20({{2, 2}, {16, 24}}), kImageTGA},
                      TypeCase{"Tga32IsNot", "pic.tga", Header20({{2, 10}, {16, 32}}), 0},
                      TypeCase{"TgaBytesUnderAnotherName", "pic.bin", Header20({{2, 2}, {16, 24}}), 0},
                      TypeCase{"TgaWithoutImage", "pic.tga", Header20({{2, 0}, {16, 24}}), 0},
                      TypeCase{"TgaOddDepth", "pic.tga", Header20({{2, 2}, {16, 12}}), 0},
                      TypeCase{"ShortFile", "a.bin", Bytes{'B'}, 0},
                      TypeCase{"Empty", "a.bin", Bytes{}, 0}),
    test::CaseName());

TEST_F(PictureFiles, AMissingFileHasNoTypeAndNoInfo)
{
    ImageInfo info;
    // A marker value: a failed call must leave the caller's structure as it was.
    info.width = 77;
    EXPECT_EQ(File_GetImageType("none.pcx"), 0);
    EXPECT_EQ(File_GetImageInfo("none.pcx", &info), -1);
    EXPECT_EQ(info.width, 77);
    // Asking about a missing file sets no error, whereas the loaders and colour-table readers
    // report kImageCannotOpen.
    EXPECT_EQ(ImageError, 0);
}

TEST_F(PictureFiles, InfoReadsEachHeader)
{
    Put("a.pcx", SmallPcx24());
    ImageInfo p;
    ASSERT_EQ(File_GetImageInfo("a.pcx", &p), 0);
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.planes, 3);
    EXPECT_EQ(p.bits, 8);
    EXPECT_EQ(p.compressed, 1);
    // The size is that of the unpacked pixels, 24 bytes, not the length of the packed file.
    EXPECT_EQ(p.size, 4 * 2 * 3);
    EXPECT_EQ(p.type, kImagePCX);
    EXPECT_EQ(p.paletteFlag, 0);
    // Three planes of 8 bits each.
    EXPECT_EQ(p.totalBits, 24);

    Put("a.bmp", datawriters::BmpImage(5, 3, 8, Bytes(15, 1), std::vector<Rgb>(4)));
    ImageInfo b;
    ASSERT_EQ(File_GetImageInfo("a.bmp", &b), 0);
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(b.planes, 1);
    EXPECT_EQ(b.bits, 8);
    EXPECT_EQ(b.compressed, 0);
    EXPECT_EQ(b.paletteFlag, 1);
    EXPECT_EQ(b.type, kImageBMP);

    datawriters::TgaOptions o;
    o.width = 6;
    o.height = 2;
    o.depth = 16;
    o.rle = true;
    Bytes t = datawriters::TgaImage(o, Bytes(24, 0));
    // The writer's header is patched directly: bytes 8 and 10 are the low halves of the two 16-bit
    // origins.
    t[8] = 3;    // x origin
    t[10] = 9;   // y origin
    Put("a.tga", t);
    ImageInfo g;
    ASSERT_EQ(File_GetImageInfo("a.tga", &g), 0);
    EXPECT_EQ(g.width, 6);
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(g.xOrigin, 3);
    EXPECT_EQ(g.yOrigin, 9);
    EXPECT_EQ(g.bits, 16);
    EXPECT_EQ(g.compressed, 1);
    EXPECT_EQ(g.paletteFlag, 0);
    // 24 bytes again as unpacked, although the data is run-length packed.
    EXPECT_EQ(g.size, 6 * 2 * 2);
}

TEST_F(PictureFiles, LoadImageMakesAnEvenWidthPortalOfRgb565)
{
    // Scan lines of 4 bytes a plane: red, green, blue.
    const Bytes lines = {0xF8, 0x08, 0x10, 0, 0x20, 0x40, 0x80, 0, 0, 0, 0, 0,
                         0xF8, 0xF8, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put("a.pcx", datawriters::PcxImage(3, 2, 3, lines));
    const int32_t portal = File_LoadImage("a.pcx", 0);
    ASSERT_GE(portal, 0);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    // The width of 3 is rounded up to 4. The pixel checks therefore step 4 words a row and leave
    // the extra column out.
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.bytesPerPixel, 2);
    EXPECT_EQ(p.spriteCapacity, 1);
    // A pixel takes one byte from each plane: the first red 0xF8, the first green 0x20 and the
    // first blue 0.
    EXPECT_EQ(Word(p.pixels, 4, 0, 0), Rgb565(0xF8, 0x20, 0));
    EXPECT_EQ(Word(p.pixels, 4, 1, 0), Rgb565(0x08, 0x40, 0));
    EXPECT_EQ(Word(p.pixels, 4, 0, 1), Rgb565(0xF8, 0, 0));
}

TEST_F(PictureFiles, LoadImageKeepingBytesGivesTheirOwnPortalAndAPalette)
{
    std::vector<Rgb> colours(256);
    colours[1] = {0xFF, 0, 0};
    colours[2] = {0, 0, 0xFF};
    // A width of 5: rows are stored 8 bytes long, and the portal is 6 wide.
    Bytes pixels = {1, 2, 1, 2, 1, 2, 2, 2, 2, 2};
    Put("pic.bmp", datawriters::BmpImage(5, 2, 8, pixels, colours));
    const int32_t before = test::UsedBlocks();
    const int32_t portal = File_LoadImage("pic.bmp", kImageKeepStored);
    ASSERT_GE(portal, 0);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    EXPECT_EQ(p.bytesPerPixel, 1);
    EXPECT_EQ(p.width, 6);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(Byte(p.pixels, x), pixels[static_cast<size_t>(x)]) << x;
        // The second row starts at byte 6, the portal's width, not at 5 as in the picture or at 8
        // as in the file.
        EXPECT_EQ(Byte(p.pixels, 6 + x), pixels[static_cast<size_t>(5 + x)]) << x;
    }
    ASSERT_GE(p.paletteSlot, 0);
    // The palette holds converted 5-6-5 words: entry 1 is pure red and entry 2 pure blue.
    EXPECT_EQ(Palette_Entry(Palette_GetAddress(p.paletteSlot), 1), 0xF800);
    EXPECT_EQ(Palette_Entry(Palette_GetAddress(p.paletteSlot), 2), 0x001F);
    // Pixels, sprite list and palette: the colour table the reader kept was released.
    EXPECT_EQ(test::UsedBlocks(), before + 3);
}

TEST_F(PictureFiles, LoadImageFailuresLeaveNoPortalAndNoBlock)
{
    Bytes cut = SmallPcx24();
    // 128 bytes of header and 4 of data, so the type and size are read well and the pixels run
    // out.
    cut.resize(132);
    Put("cut.pcx", cut);
    // Recognised as a GIF by the type check, yet loading it must fail.
    Put("gif.gif", Header20({{0, 'G'}, {1, 'I'}, {2, 'F'}}));
    // A header alone, claiming 60000 by 60000 pixels; the size has to be refused before any pixel
    // data is needed.
    Bytes huge = datawriters::PcxHeader(60000, 60000, 3, 60000);
    Put("huge.pcx", huge);
    // 29 bytes of a 24-bit header whose sides multiply past 64 bits with three bytes a pixel.
    Bytes giant(29, 0);
    giant[0] = 'B';
    giant[1] = 'M';
    // The sides multiply to about 4.3e18, which still fits a signed 64-bit number; three bytes a
    // pixel make it about 12.9e18, above the limit of about 9.2e18.
    datawriters::PutLE32(giant, 18, 2138963967);
    datawriters::PutLE32(giant, 22, 2013265924);
    // Byte 26 is the number of planes and byte 28 the bits a pixel, the last field this short
    // header reaches.
    giant[26] = 1;
    giant[28] = 24;
    Put("giant.bmp", giant);
    const int32_t before = test::UsedBlocks();
    EXPECT_EQ(File_LoadImage("none.pcx", 0), -1);
    EXPECT_EQ(File_LoadImage("gif.gif", 0), -1);
    EXPECT_EQ(File_LoadImage("cut.pcx", 0), -1);
    EXPECT_EQ(ImageError, kImageTruncated);
    // Far beyond the workspace: refused, not a fatal report.
    EXPECT_EQ(File_LoadImage("huge.pcx", 0), -1);
    EXPECT_EQ(ImageError, kImageNoMemory);
    for (int32_t flags : {0, kImageKeepStored}) {
        // The picture before this one left the same error code, so it is cleared; otherwise a load
        // that set nothing would pass.
        ImageError = 0;
        EXPECT_EQ(File_LoadImage("giant.bmp", flags), -1);
        EXPECT_EQ(ImageError, kImageNoMemory);
    }
    EXPECT_EQ(test::UsedBlocks(), before);
    // A failure late in loading must also give its portal back, which the block count alone would
    // not name.
    for (const Portal& p : Portals)
        EXPECT_EQ(p.active, 0);
}

TEST_F(PictureFiles, PicturesAreFoundInTheListedLibrariesFirst)
{
    datawriters::WadWriter w;
    // The picture exists in the library only, so a portal proves that the lookup went there. The
    // lower-case name below must match it too.
    w.AddFile("ART\\PIC.PCX", SmallPcx24());
    ASSERT_TRUE(w.Write((Root() / "ART.WAD").string()));
    ASSERT_EQ(YRL_OpenLibrary("ART.WAD", 1), YRL_LISTED);
    const int32_t portal = File_LoadImage("art\\pic.pcx", 0);
    ASSERT_GE(portal, 0);
    EXPECT_EQ(Portals[static_cast<size_t>(portal)].width, 4);
}

TEST_F(PictureFiles, ColourTablesFeedThePaletteModule)
{
    std::vector<Rgb> colours(256);
    // The three channels differ, so a reader that swaps red and blue fails: BMP and TGA store blue
    // first, PCX red first.
    colours[3] = {0x10, 0x20, 0x30};
    Put("p.pcx", datawriters::PcxImage(2, 1, 1, Bytes{3, 3}, colours));
    // This file holds just four colours, so index 3 is its last entry.
    Put("p.bmp", datawriters::BmpImage(2, 1, 8, Bytes{3, 3}, std::vector<Rgb>(colours.begin(), colours.begin() + 4)));
    datawriters::TgaOptions o;
    o.width = 2;
    o.height = 1;
    o.depth = 8;
    o.colourMap = colours;
    Put("p.tga", datawriters::TgaImage(o, Bytes{3, 3}));
    o.legacyMap = true;
    o.colourMap.resize(4);
    // The two id bytes sit between the header and the colour map, so the reader has to skip them
    // to find entry 3.
    o.id = Bytes{'I', 'D'};
    Put("legacy.tga", datawriters::TgaImage(o, Bytes{3, 3}));
    const int32_t before = test::UsedBlocks();
    for (const char* name : {"p.pcx", "p.bmp", "p.tga", "legacy.tga"}) {
        const int32_t slot = Palette_Load(name, -1, 0);
        ASSERT_GE(slot, 0) << name;
        EXPECT_EQ(Palette_Entry(Palette_GetAddress(slot), 3), Rgb565(0x10, 0x20, 0x30)) << name;
        // Freed inside the loop, so the block count at the end shows whether a reader's own table
        // was left behind.
        Palette_Free(slot);
    }
    EXPECT_EQ(test::UsedBlocks(), before);
}

TEST_F(PictureFiles, ColourTableReadersRefuseWhatHasNone)
{
    Put("a.pcx", SmallPcx24());
    Put("a.bmp", datawriters::BmpImage(2, 1, 24, Bytes(6, 0)));
    datawriters::TgaOptions o;
    o.width = 1;
    o.height = 1;
    Put("a.tga", datawriters::TgaImage(o, Bytes(3, 0)));
    // A one-plane header with nothing after it: the kind that should carry a table, but the file
    // ends before one.
    Put("short.pcx", datawriters::PcxHeader(2, 1, 1, 2));
    const int32_t before = test::UsedBlocks();
    EXPECT_EQ(PCX_LoadPalette("a.pcx"), -1);
    EXPECT_EQ(BMP_LoadPalette("a.bmp"), -1);
    EXPECT_EQ(Tga_LoadPalette("a.tga"), -1);
    EXPECT_EQ(PCX_LoadPalette("short.pcx"), -1);
    // Set by short.pcx just above. A picture that has no table and a file cut short both give -1,
    // and the code tells them apart.
    EXPECT_EQ(ImageError, kImageTruncated);
    for (auto reader : {BMP_LoadPalette, PCX_LoadPalette, Tga_LoadPalette}) {
        // Cleared for each reader, so that the code found afterwards is its own and not the one
        // before.
        ImageError = 0;
        EXPECT_EQ(reader("none.bin"), -1);
        EXPECT_EQ(ImageError, kImageCannotOpen);
    }
    EXPECT_EQ(test::UsedBlocks(), before);
}

TEST_F(PictureFiles, BmpTableHoldsTheFileEntriesThenZeros)
{
    std::vector<Rgb> colours = {{1, 2, 3}, {4, 5, 6}};
    Bytes f = datawriters::BmpImage(1, 1, 8, Bytes{1}, colours);
    Put("two.bmp", f);
    // Offset 46 is the header's count of colours used. The claim goes far beyond both the file and
    // the 256 entries of the table.
    datawriters::PutLE32(f, 46, 100000);   // far more colours than exist
    Put("lying.bmp", f);
    for (const char* name : {"two.bmp", "lying.bmp"}) {
        const MemHandle t = BMP_LoadPalette(name);
        ASSERT_GE(t, 0) << name;
        ASSERT_EQ(Mem_BlockSize(t), 1024);
        const uint8_t* p = Mem_GetAddress(t);
        // Entries stay in the file's order of blue, green, red and a spare byte: colour {1, 2, 3}
        // has 3 at byte 0 and 1 at byte 2, and the next entry starts at byte 4.
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(p[2], 1);
        EXPECT_EQ(p[4], 6);
        // Two entries fill bytes 0 to 7 and the rest must be zero. The file with the false count
        // is held only to its first entries and the fixed size of 1024.
        if (std::string(name) == "two.bmp") {
            for (int i = 8; i < 1024; ++i)
                ASSERT_EQ(p[i], 0) << i;
        }
        Mem_Free(t);
    }
}

}  // namespace
