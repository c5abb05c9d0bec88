// The global sprite list, loading through the archive layer, the makers, the queries
// and the colour state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/datafolder.h"
#include "tests/support/readfile.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wad_writer.h"
#include "tools/datawriters/wav_writer.h"

namespace {

using namespace spritetest;
namespace fs = std::filesystem;

// Joins four bytes with the lowest first. The top byte is widened before its shift to stay out of
// int's sign bit, and at() throws on a block that is too short, so the test fails instead of
// reading past the end.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16) | static_cast<uint32_t>(b.at(at + 3)) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Adds a data folder with one opened archive to the sprite set-up, so that Sprite_Load has
// something to find. The trailing underscore keeps the class apart from the global SpriteList that
// the tests read.
class SpriteList_ : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        data_.emplace();
        datawriters::WadWriter wad;
        wad.AddFile("GFX\\UNIT1.SPR", datawriters::SpriteFile({Solid(3, 2, 7, {{"ORGN", -1, -2}})}));
        // Shares the base name UNIT1 with the entry above but is 9 x 9 instead of 3 x 2, so a
        // width of 3 after a second load shows that the first picture was kept.
        wad.AddFile("OTHER\\UNIT1.ABC", datawriters::SpriteFile({Solid(9, 9, 9)}));
        // The base name has ten characters, two more than the list keeps, and the file holds two
        // frames of different width to tell them apart.
        wad.AddFile("GFX\\LONGNAME12.SPR", datawriters::SpriteFile({Solid(1, 1, 1), Solid(2, 2, 2)}), true);
        const std::string path = (Dir() / "TEST.WAD").string();
        ASSERT_TRUE(wad.Write(path));
        ASSERT_NE(YRL_OpenLibrary(path.c_str(), 1), nullptr);
    }
    void TearDown() override
    {
        data_.reset();
        SpriteFixture::TearDown();
    }
    const fs::path& Dir() const { return data_->Root(); }
    // Optional, so that the folder is made in SetUp and removed in TearDown, not with the fixture
    // object.
    std::optional<test::DataFolder> data_;
};

// The count holds the extra holders, not all of them: 0 after the first load, 1 after the second.
// One remove takes it back to 0, and the next frees the entry.
TEST_F(SpriteList_, LoadingTheSameBaseNameAddsHoldersUntilTheLastRemove)
{
    test::ErrorCapture errors;
    const int32_t s = Sprite_Load("gfx\\unit1");
    ASSERT_GE(s, 0);
    EXPECT_STREQ(SpriteList[static_cast<size_t>(s)].name, "unit1");
    EXPECT_EQ(SpriteList[static_cast<size_t>(s)].count, 0);
    EXPECT_EQ(SpritesLoaded, 1);
    EXPECT_EQ(Sprite_GetWidth(s), 3);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Sprite_GetOrigin(s, &x, &y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -2);
    // Another directory and extension name the same sprite.
    EXPECT_EQ(Sprite_Load("other\\unit1.abc"), s);
    EXPECT_EQ(SpriteList[static_cast<size_t>(s)].count, 1);
    EXPECT_EQ(Sprite_GetWidth(s), 3);
    Sprite_Remove(s);
    EXPECT_EQ(SpriteList[static_cast<size_t>(s)].count, 0);
    Sprite_Remove(s);
    // A block of -1 marks a free entry; with no other sprite loaded the list length falls to 0 as
    // well.
    EXPECT_EQ(SpriteList[static_cast<size_t>(s)].block, -1);
    EXPECT_EQ(SpriteListLength, 0);
    // The counter stood at 1 after the first load; the repeated load and the two removes together
    // take two off it.
    EXPECT_EQ(SpritesLoaded, -1);
    // The handle is free by now, so this remove must be reported as an error and change nothing
    // else.
    Sprite_Remove(s);
    EXPECT_TRUE(errors.Contains("You cannot remove a sprite that has not been initalised"));
}

TEST_F(SpriteList_, LongBaseNamesAreKeyedByTheirFirstEightCharactersAndPackedEntriesLoad)
{
    const int32_t s = Sprite_Load("GFX\\LONGNAME12");
    ASSERT_GE(s, 0);
    EXPECT_STREQ(SpriteList[static_cast<size_t>(s)].name, "LONGNAME");
    EXPECT_EQ(Sprite_GetFrameCount(s), 2);
    EXPECT_EQ(Sprite_GetFrameWidth(s, 1), 2);
    // No such file exists in the archive. The load still succeeds because LONGNAMEXY cut to eight
    // characters equals the stored LONGNAME, and a known name is answered with its handle.
    EXPECT_EQ(Sprite_Load("elsewhere\\LONGNAMEXY.SPR"), s);
}

TEST_F(SpriteList_, LoadsFromTheDiskAfterTheLibraries)
{
    const std::vector<uint8_t> file = datawriters::SpriteFile({Solid(4, 1, 3)});
    // The archive has no DISK entry, so the load below can succeed only through this file. It is
    // asked for without an extension and in lower case.
    data_->Put("DISK.SPR", file);
    const int32_t s = Sprite_Load("disk");
    ASSERT_GE(s, 0);
    EXPECT_EQ(Sprite_GetWidth(s), 4);
}

TEST_F(SpriteList_, MissingSpritesAreFatal)
{
    // The exit happens in a child process, so the test itself goes on. The dot in the pattern
    // matches any character and so stands for the path separator.
    EXPECT_EXIT(Sprite_Load("gfx\\nothing"), ::testing::ExitedWithCode(1), "No Such Sprite gfx.nothing");
}

TEST_F(SpriteList_, AFullListRefusesRegisteringAndLoading)
{
    test::ErrorCapture errors;
    // Registering does not look for an equal name: "x" gets a new handle each time, in rising
    // order from 0, until the list is full.
    for (int32_t i = 0; i < kSpriteListSize; ++i)
        ASSERT_EQ(Sprite_Register("x", Mem_Alloc(4)), i);
    EXPECT_EQ(Sprite_Register("x", 0), -1);
    EXPECT_TRUE(errors.Contains("There are no free handles in the global sprite list"));
    // With no free handle, registering reports an error and returns -1, while loading ends the
    // program.
    EXPECT_EXIT(Sprite_Load("gfx\\unit1"), ::testing::ExitedWithCode(1), "No free handles in global sprite list");
}

TEST_F(SpriteFixture, TheMarkDropsOnlyWhenTheLastEntryIsFreed)
{
    for (int32_t i = 0; i < 3; ++i)
        Sprite_Register("r", Mem_Alloc(4));
    EXPECT_EQ(SpriteListLength, 3);
    // One extra holder, so the first remove of entry 1 only lowers the count and the length stays
    // 3.
    SpriteList[1].count = 1;
    Sprite_Remove(1);
    EXPECT_EQ(SpriteListLength, 3);
    Sprite_Remove(2);
    EXPECT_EQ(SpriteListLength, 2);
    // Entry 2 is gone, so entry 1 is now the last one, and freeing it takes the length from 2 to
    // 1. The next registration gets handle 1 again.
    Sprite_Remove(1);
    EXPECT_EQ(SpriteListLength, 1);
    EXPECT_EQ(Sprite_Register("again", Mem_Alloc(4)), 1);
    EXPECT_EQ(SpriteListLength, 2);
}

TEST_F(SpriteFixture, RemoveAllFreesWhateverTheCount)
{
    const int32_t a = Sprite_Register("a", Mem_Alloc(4));
    SpriteList[static_cast<size_t>(a)].count = 5;
    Sprite_Register("b", Mem_Alloc(4));
    Sprite_RemoveAll();
    // Looks at the whole list, not just up to its length, so an entry left behind beyond the mark
    // would show.
    for (const SpriteListEntry& e : SpriteList)
        EXPECT_EQ(e.block, -1);
    EXPECT_EQ(SpriteListLength, 0);
}

// ---- makers

TEST_F(SpriteFixture, CreateRawCutsAClippedRectangle)
{
    // Each pixel holds its own index, y * width + x, so a cut pixel tells where it came from. The
    // 1200 pixels of the portal fit in 16 bits.
    for (int32_t i = 0; i < width_ * height_; ++i)
        Pixels()[i] = static_cast<uint16_t>(i);
    // The portal is 40 x 30, so of the 10 x 10 asked for at (37, 28) only 40 - 37 = 3 columns and
    // 30 - 28 = 2 rows remain.
    const int32_t s = Sprite_CreateRaw(37, 28, 10, 10);
    ASSERT_GE(s, 0);
    EXPECT_EQ(SpriteList[static_cast<size_t>(s)].name[0], '#');
    EXPECT_EQ(Sprite_GetWidth(s), 3);
    EXPECT_EQ(Sprite_GetHeight(s), 2);
    const std::vector<uint8_t> b = Bytes(s);
    // The leading size field does not count its own four bytes: 20 bytes of headers and 12 of
    // pixels give 32, and the pixels start at byte 24.
    EXPECT_EQ(U32At(b, 0), 20u + 3 * 2 * 2);
    EXPECT_EQ(U16At(b, 24), 28 * width_ + 37);
    // The second row starts three 16-bit pixels, or 6 bytes, after the first; it holds 29 * 40 +
    // 37 = 1197.
    EXPECT_EQ(U16At(b, 24 + 6), 29 * width_ + 37);
    // A left edge exactly at the portal's width is still accepted and gives a sprite of width 0;
    // one pixel further is refused with -1.
    const int32_t empty = Sprite_CreateRaw(width_, 0, 5, 5);
    EXPECT_EQ(Sprite_GetWidth(empty), 0);
    test::ErrorCapture errors;
    EXPECT_EQ(Sprite_CreateRaw(width_ + 1, 0, 5, 5), -1);
    EXPECT_TRUE(errors.Contains("Sprite Create Width"));
}

struct PackCase {
    const char* name;
    SpriteColour colour;
    // The skips of the first and second span, counted in bytes. Two clear pixels and then one make
    // 4 and 2 bytes in Rgb565, but 2 and 1 in Pal8.
    std::vector<uint16_t> expected;   // u16 words of the packed row behind the span count
};
// GoogleTest calls this to print the parameter, so a failure shows the case name and not raw
// bytes.
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class PackSpans : public SpriteFixture, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackSpans, PacksARowAsThePackerDoes)
{
    const bool pal = GetParam().colour == SpriteColour::Pal8;
    // Two clear pixels, two drawn and one clear. This packs into two spans: skip two and draw two,
    // then skip one and draw none.
    const int32_t raw = AddSprite(datawriters::SpriteRawChunk(GetParam().colour, 5, 1, {0, 0, 0x41, 0x42, 0}), "pk");
    const int32_t s = Sprite_PackSpans(raw);
    ASSERT_GE(s, 0);
    EXPECT_STREQ(SpriteList[static_cast<size_t>(s)].name, "pk");
    const std::vector<uint8_t> b = Bytes(s);
    ASSERT_EQ(U32At(b, 4), Sprite_Tag("ST2 "));
    EXPECT_EQ(U32At(b, 0) + 4, b.size());
    EXPECT_EQ(U16At(b, 24), 1);   // rows
    EXPECT_EQ(U16At(b, 26), 2);   // spans
    size_t at = 28;
    // Reads the nth stored pixel of the span, which takes one byte in Pal8 and two in Rgb565.
    const auto word = [&](size_t n) { return pal ? static_cast<uint16_t>(b[at + n]) : U16At(b, at + 2 * n); };
    EXPECT_EQ(U16At(b, at), GetParam().expected[0]);
    // The drawn length counts pixels, unlike the skip before it, so it is 2 for both colour
    // formats.
    EXPECT_EQ(U16At(b, at + 2), 2);
    at += 4;
    EXPECT_EQ(word(0), 0x41);
    EXPECT_EQ(word(1), 0x42);
    at += pal ? 2 : 4;
    EXPECT_EQ(U16At(b, at), GetParam().expected[1]);
    EXPECT_EQ(U16At(b, at + 2), 0);
    // The closing span ends the block without padding: 28 + 4 + 4 + 4 = 40 bytes for Rgb565 and 28
    // + 4 + 2 + 4 = 38 for Pal8.
    EXPECT_EQ(at + 4, b.size());
}

INSTANTIATE_TEST_SUITE_P(Examples, PackSpans,
                         ::testing::Values(PackCase{"Rgb565", SpriteColour::Rgb565, {4, 2}},
                                           PackCase{"Pal8", SpriteColour::Pal8, {2, 1}}),
                         test::CaseName());

TEST_F(SpriteFixture, PackedSpritesDrawAsTheirRawKeyPlot)
{
    // A fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int32_t trial = 0; trial < 20; ++trial) {
        // At most 20 x 10, so a sprite drawn at (3, 2) ends by column 23 and row 12 and is not
        // clipped by the 40 x 30 portal.
        const int32_t w = 1 + static_cast<int32_t>(rng() % 20), h = 1 + static_cast<int32_t>(rng() % 10);
        std::vector<uint16_t> px(static_cast<size_t>(w * h));
        // About a third of the pixels take the key value 0. The others have their lowest bit set,
        // so none of them can become 0 by chance.
        for (auto& v : px)
            v = rng() % 3 == 0 ? 0 : static_cast<uint16_t>(rng() | 1);
        const int32_t raw = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, w, h, px), "r");
        Fill(0x7777);
        Sprite_Direct(3, 2, raw, PLOT_KEY);
        const std::vector<uint16_t> expected = Screen();
        const int32_t packed = Sprite_PackSpans(raw);
        // The second drawing must start on the same background, or clear pixels would still show
        // the first one and hide a mistake.
        Fill(0x7777);
        Sprite_Direct(3, 2, packed, PLOT_KEY);
        EXPECT_EQ(Screen(), expected);
        Sprite_Remove(packed);
    }
}

TEST_F(SpriteFixture, PackingKeepsST2AndDropsChunksBehindTheImage)
{
    datawriters::SpriteFrame f = Solid(2, 2, 5, {{"ORGN", 3, 4}});
    f.st2 = true;
    const int32_t st2 = AddSprite(datawriters::SpriteFile({f}), "s");
    // An image that is packed already comes back under the same handle, with no new sprite made.
    EXPECT_EQ(Sprite_PackSpans(st2), st2);
    const int32_t raw = AddSprite(datawriters::SpriteFile({Solid(2, 2, 5, {{"ORGN", 3, 4}})}), "r");
    const int32_t packed = Sprite_PackSpans(raw);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Sprite_GetOrigin(packed, &x, &y), -1);
    datawriters::SpriteFrame g = Solid(2, 2, 5);
    // The same origin placed ahead of the image survives packing, unlike the one behind it above.
    g.pointsBefore = {{"ORGN", 3, 4}};
    const int32_t kept = Sprite_PackSpans(AddSprite(datawriters::SpriteFile({g}), "k"));
    EXPECT_EQ(Sprite_GetOrigin(kept, &x, &y), 0);
    EXPECT_EQ(x, 3);
}

TEST_F(SpriteFixture, JoinIndexesEveryFrameInOrder)
{
    const int32_t a = AddSprite(datawriters::SpriteFile({Solid(1, 1, 11)}), "a");
    const int32_t b = AddSprite(datawriters::SpriteFile({Solid(2, 1, 22), Solid(3, 1, 33, {{"FIRE", 5, 6}})}), "b");
    // A source may appear more than once; its frames are then stored again, giving 1 + 2 + 1 = 4
    // frames.
    const int32_t both[] = {a, b, a};
    const int32_t j = Sprite_Join(3, both, "joined");
    ASSERT_GE(j, 0);
    EXPECT_EQ(Sprite_GetFrameCount(j), 4);
    const int32_t widths[] = {1, 2, 3, 1};
    for (int32_t f = 0; f < 4; ++f)
        EXPECT_EQ(Sprite_GetFrameWidth(j, f), widths[f]);
    // One past the last frame answers width 0 and is not moved to the nearest frame.
    EXPECT_EQ(Sprite_GetFrameWidth(j, 4), 0);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Sprite_GetFrameFire(j, 2, &x, &y), 0);
    EXPECT_EQ(x, 5);
    Sprite_DirectFrame(0, 0, j, 2, PLOT_COPY);
    EXPECT_EQ(At(2, 0), 33);
    // 32 bytes come before the first frame. Each frame takes a 4-byte size, 20 header bytes and
    // its pixels, and the third also has its 16-byte point chunk: 32 + 26 + 28 + 46 + 26 = 158.
    EXPECT_EQ(Bytes(j).size(), 16u + 16 + (4 + 20 + 2) + (4 + 20 + 4) + (4 + 20 + 6 + 16) + (4 + 20 + 2));
}

TEST_F(SpriteFixture, AppendChunkAddsAnOriginOnce)
{
    const int32_t s = Sprite_CreateRaw(0, 0, 4, 4);
    const auto orgn = datawriters::SpritePointChunk({"ORGN", -2, -3});
    const MemHandle c = Mem_Alloc(static_cast<int32_t>(orgn.size()));
    std::memcpy(Mem_GetAddress(c), orgn.data(), orgn.size());
    Sprite_AppendChunk(s, c);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Sprite_GetOrigin(s, &x, &y), 0);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(U32At(Bytes(s), 0) + 4, Bytes(s).size());
    // Byte 8 is the lowest byte of x, right behind the chunk's tag and size. The block is still
    // used after the append, so the caller must keep hold of it, and the second append must leave
    // the origin at -2.
    Mem_GetAddress(c)[8] = 9;
    Sprite_AppendChunk(s, c);
    EXPECT_EQ(Sprite_GetOrigin(s, &x, &y), 0);
    EXPECT_EQ(x, -2);
}

TEST_F(SpriteFixture, CopiesOfImagesFramesAndChunks)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({Solid(1, 1, 1), Solid(2, 1, 2, {{"WHLA", 7, 8}})}), "m");
    const int32_t copy = Sprite_Copy(s);
    EXPECT_EQ(Bytes(copy), Bytes(s));
    const int32_t frame = Sprite_ExtractFrame(s, 1);
    EXPECT_EQ(Sprite_GetFrameCount(frame), 1);
    EXPECT_EQ(Sprite_GetWidth(frame), 2);
    int32_t x = 0, y = 0;
    EXPECT_EQ(Sprite_GetChunk(frame, "WHLA", &x, &y), 0);
    EXPECT_EQ(y, 8);
    // The two failures have different answers: -1 for a frame index past the end, but 0 for a
    // handle outside the list.
    EXPECT_EQ(Sprite_ExtractFrame(s, 2), -1);
    EXPECT_EQ(Sprite_ExtractFrame(kSpriteListSize, 0), 0);
    const MemHandle chunk = Sprite_CopyChunk("WHLA", frame, 1);
    ASSERT_GE(chunk, 0);
    // Eight bytes of tag and size, then two 4-byte coordinates.
    EXPECT_EQ(Mem_BlockSize(chunk), 16);
    EXPECT_EQ(Sprite_CopyChunk("FIRE", frame, 1), -1);
}

// ---- queries

TEST_F(SpriteFixture, QueriesAnswerTheirErrorValues)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({Solid(3, 5, 1, {{"ANIM", 4, 5}})}), "q");
    EXPECT_EQ(Sprite_GetFrameCount(s), 1);
    EXPECT_EQ(Sprite_GetFrameCount(-1), -1);
    EXPECT_EQ(Sprite_GetFrameCount(9), -1);
    EXPECT_EQ(Sprite_GetFrameWidth(s, 7), 3);   // one frame, whatever index
    EXPECT_EQ(Sprite_GetWidth(3000), 0);
    // The scale is in percent: 3 at 10 percent is 0.3 but answers 1, a scale of 0 answers 0, and 5
    // at 200 percent gives 10.
    EXPECT_EQ(Sprite_GetScaledWidth(s, 10), 1);
    EXPECT_EQ(Sprite_GetScaledWidth(s, 0), 0);
    EXPECT_EQ(Sprite_GetScaledHeight(s, 200), 10);
    int32_t x = 9, y = 9;
    EXPECT_EQ(Sprite_GetOrigin(s, &x, &y), -1);
    // A missing origin sets the outputs to 0, whereas a missing fire point below leaves the 9 in
    // place.
    EXPECT_EQ(x, 0);
    x = 9;
    EXPECT_EQ(Sprite_GetFire(s, &x, &y), -1);
    EXPECT_EQ(x, 9);
    // Success is 1 here, while the origin query answers 0 for it.
    EXPECT_EQ(Sprite_GetAnim(s, &x, &y), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    const uint8_t* image = Mem_GetAddress(SpriteList[static_cast<size_t>(s)].block);
    EXPECT_EQ(Sprite_FindChunk("RAW", image, 1), 4);
    // The offset counts from the block's start: 4 size bytes, 8 of chunk header, 12 of image
    // header and 15 pixels of two bytes make 54.
    EXPECT_EQ(Sprite_ChunkOffset("ANIM", s, 1), 4 + 8 + 12 + 15 * 2);
    EXPECT_EQ(Sprite_GetImage(image), image + 4);
    // The picture must end its frame: a point chunk behind it fails the check.
    EXPECT_EQ(Sprite_CheckFrame(image), -1);
    datawriters::SpriteFrame f = Solid(3, 5, 1);
    // The same chunk ahead of the picture lets both frames pass the check.
    f.pointsBefore = {{"ANIM", 4, 5}};
    const int32_t t = AddSprite(datawriters::SpriteFile({f, f}), "t");
    EXPECT_EQ(Sprite_CheckImage(Mem_GetAddress(SpriteList[static_cast<size_t>(t)].block)), 0);
}

// Sides from a file are bounded before the size check multiplies them: huge ones
// never make a frame with no pixels pass.
TEST_F(SpriteFixture, CheckRefusesSidesBeyondThePlottableRange)
{
    struct Sides {
        uint32_t width, height;
    };
    // 0xFFFFFFF6 reads as -10 when taken as signed, and 65536 would become 0 in sixteen bits,
    // which would match a picture without pixels.
    for (const Sides s : {Sides{0x7952FFFC, 0xFF3C2057}, Sides{0xFFFFFFF6, 0xB90AFFFF}, Sides{65536, 1}})
        for (const uint32_t colour : {Sprite_Tag("256 "), Sprite_Tag("64K "), Sprite_Tag("16M ")}) {
            // A 20-byte file: one image chunk header and nothing after it.
            std::vector<uint8_t> file;
            // The chunk size of 12 covers just the three words for colour, width and height, so
            // the header promises no pixel data.
            for (uint32_t word : {Sprite_Tag("RAW "), 12u, colour, s.width, s.height})
                for (int i = 0; i < 4; ++i)
                    file.push_back(static_cast<uint8_t>(word >> (8 * i)));
            const int32_t sprite = AddSprite(file, "huge");
            const uint8_t* image = Mem_GetAddress(SpriteList[static_cast<size_t>(sprite)].block);
            EXPECT_EQ(Sprite_CheckImage(image), -1) << std::hex << s.width << " x " << s.height << " colour " << colour;
            EXPECT_EQ(Sprite_CheckFrame(image), -1);
            Sprite_Remove(sprite);
        }
}

// ---- colour state

TEST_F(SpriteFixture, ShadeLevelsSelectTableRows)
{
    // Levels above 255 are held at 255. The source uses the row of the level and the background
    // the row of 255 minus the level.
    Sprite_SetShade(300);
    EXPECT_EQ(Sprite_GetShade(), 255);
    EXPECT_EQ(Plot_ShadeSource, ShadeTable[255].data());
    EXPECT_EQ(Plot_ShadeBackground, ShadeTable[0].data());
    Sprite_SetShade(100);
    // Both products round down, to 24 and 38, so the blended sum of 62 stays within the six bits
    // of green.
    EXPECT_EQ(Plot_ShadeSource[63], 63 * 100 / 255);
    EXPECT_EQ(Plot_ShadeBackground[63], 63 * 155 / 255);
    // Green is held at its top value of 63 and shifted into place, while 20 is within red's range
    // and passes unchanged.
    EXPECT_EQ(Plot_GreenSaturate[100], 63 << 5);
    EXPECT_EQ(Plot_RedSaturate[20], 20 << 11);
}

TEST_F(SpriteFixture, BrightnessScalesStoredPixelsAndKeepsThemVisible)
{
    const int32_t raw = AddSprite(datawriters::SpriteRawChunk(SpriteColour::Rgb565, 3, 1, {0xFFFF, Rgb(0, 0, 1), 0}), "r");
    datawriters::SpriteFrame f;
    f.width = 3;
    f.height = 1;
    f.pixels = {0, 0xFFFF, 0};
    f.st2 = true;
    const int32_t st2 = AddSprite(datawriters::SpriteFile({f}), "s");
    // Handle -1 reaches both sprites registered above. Even level 255 darkens white, from (31, 63,
    // 31) to (30, 61, 30).
    Sprite_SetBrightness(-1, 255);
    Sprite_Direct(0, 0, raw, PLOT_COPY);
    EXPECT_EQ(At(0, 0), Rgb(30, 61, 30));
    // The faintest blue stays at 1, because 0 would turn it into the key colour. A pixel that is 0
    // stays 0.
    EXPECT_EQ(At(1, 0), 1);
    EXPECT_EQ(At(2, 0), 0);
    Fill(0x1111);
    Sprite_Direct(0, 0, st2, PLOT_KEY);
    EXPECT_EQ(At(0, 0), 0x1111);
    EXPECT_EQ(At(1, 0), Rgb(30, 61, 30));
}

TEST_F(SpriteList_, SaveWritesTheFileBytes)
{
    const int32_t s = Sprite_Load("gfx\\unit1");
    ASSERT_EQ(Sprite_Save(s, "saved.spr"), 0);
    // The saved file equals the bytes put into the archive, so loading and saving add or lose
    // nothing.
    EXPECT_EQ(data_->Get("saved.spr"), datawriters::SpriteFile({Solid(3, 2, 7, {{"ORGN", -1, -2}})}));
    EXPECT_EQ(Sprite_Save(3000, "x.spr"), -1);
}

}  // namespace

namespace {

// Each line holds the path as asked for, with ".*" added when it has no extension, and the block
// size. The second load is logged although the sprite was in the list already; the one after the
// close is not.
TEST_F(SpriteList_, TheLogNamesEveryLoadWithItsBlockSize)
{
    const std::string path = (Dir() / "sprites.log").string();
    Sprite_OpenLog(path.c_str());
    const int32_t s = Sprite_Load("gfx\\unit1");
    Sprite_Load("gfx\\unit1.spr");
    Sprite_CloseLog();
    Sprite_Load("gfx\\unit1");
    const std::string text = test::ReadText(path);
    const std::string size = std::to_string(Mem_BlockSize(SpriteList[static_cast<size_t>(s)].block));
    EXPECT_EQ(text, "gfx\\unit1.*:" + size + "\ngfx\\unit1.spr:" + size + "\n");
}

}  // namespace
