#include "engine/palette/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/memoryblocks.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/palette_writer.h"

namespace {

using datawriters::PalFile;

// Builds the 512 data bytes of a 16-bit palette, low byte first: entry 0 is `first` and the other
// 255 are `rest`. Words(0, 0x1234) starts 00 00 34 12. Entry 0 is separate so a test can see
// whether a zero there is altered.
std::vector<uint8_t> Words(uint16_t first, uint16_t rest)
{
    std::vector<uint8_t> c;
    for (int n = 0; n < 256; ++n) {
        const uint16_t v = n == 0 ? first : rest;
        c.push_back(static_cast<uint8_t>(v));
        c.push_back(static_cast<uint8_t>(v >> 8));
    }
    return c;
}

// Packs 5-bit red, 6-bit green and 5-bit blue: Rgb(15, 31, 15) is 0x7800 | 0x03E0 | 0x0F = 0x7BEF.
// Nothing is masked, so r and b must stay within 0 to 31 and g within 0 to 63, or one channel
// spills into its neighbour.
constexpr uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 2 MB pool has to hold a full table: 2000 slots of 512 bytes are 1,024,000 bytes,
        // which NoFreeSlotGives4001 really allocates.
        ASSERT_NE(Mem_Init(1 << 21), nullptr);
        ASSERT_EQ(Palette_Init(kPaletteSlots), 0);
        // The last error is a global that outlives a test, so an old code could satisfy a later
        // check.
        PaletteError = 0;
    }
    void TearDown() override
    {
        // Fails harmlessly with -1 when the test has already released the table. It runs before
        // Mem_Close because the slots' entries live in that memory.
        Palette_FreeAll();
        // Readers installed by one test would otherwise answer in those that expect none.
        PaletteReaders = {};
        Mem_Close();
    }
    static uint16_t Entry(int32_t slot, int32_t n) { return Palette_Entry(Palette_GetAddress(slot), n); }
    // Fills a palette with one colour. Slot -1 asks the loader to choose, and it takes the lowest
    // free slot, so successive calls in a fresh test give 0, 1 and so on.
    static int32_t WithAll(uint16_t colour)
    {
        const int32_t slot = Palette_LoadMemory(PalFile(16, Words(colour, colour)), -1);
        return slot;
    }
};

struct ExtensionCase {
    const char* name;
    const char* file;
    PaletteSource source;
};
// Found by GoogleTest through the argument's namespace, so a failure prints the case's name
// instead of its raw bytes.
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class PaletteExtensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PaletteExtensions, ChooseTheSource)
{
    EXPECT_EQ(Palette_SourceOf(GetParam().file), GetParam().source);
}

// The extension is matched without regard to case and by its beginning, so ".palette" counts as
// PAL while ".pa" is too short. A dot in a folder's name must not be taken for the start of an
// extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteExtensions,
    ::testing::Values(ExtensionCase{"lower_case_pal", "gfx\\status\\m_pal1.pal", PaletteSource::PAL},
                      ExtensionCase{"upper_case_pal", "sprites\\anew\\pals\\PAL3.PAL", PaletteSource::PAL},
                      ExtensionCase{"longer_extension", "colours.palette", PaletteSource::PAL},
                      ExtensionCase{"bmp", "c:\\pics\\title.Bmp", PaletteSource::BMP},
                      ExtensionCase{"pcx", "brief.pcx", PaletteSource::PCX},
                      ExtensionCase{"tga", "globe.TGA", PaletteSource::TGA},
                      ExtensionCase{"other", "notes.txt", PaletteSource::None},
                      ExtensionCase{"none", "PALETTE", PaletteSource::None},
                      ExtensionCase{"dot_in_folder_only", "pals.pal\\colours", PaletteSource::None},
                      ExtensionCase{"short_extension", "x.pa", PaletteSource::None}),
    test::CaseName());

// Covers the two depths a file may have. The 16-bit words are stored untouched, while triples are
// reduced to 5, 6 and 5 bits: red 8 gives 8 >> 3 = 1, and 1 << 11 is 0x800. Only the conversion
// turns black into 64, which keeps it apart from the value 0.
TEST_F(PaletteTest, SixteenBitFileIsTakenAsItIsAndTwentyFourBitIsConverted)
{
    const int32_t a = Palette_LoadMemory(PalFile(16, Words(0, 0x1234)), -1);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(Entry(a, 0), 0);   // a 0 entry of a 16-bit file stays 0
    EXPECT_EQ(Entry(a, 255), 0x1234);
    std::vector<uint8_t> rgb(768, 0);
    rgb[3] = 8;                  // entry 1: red 8
    rgb[6] = rgb[7] = rgb[8] = 255;
    const int32_t b = Palette_LoadMemory(PalFile(24, rgb), -1);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(Entry(b, 0), 64);  // black becomes 64
    EXPECT_EQ(Entry(b, 1), 0x800);
    EXPECT_EQ(Entry(b, 2), 0xFFFF);
    // The kind describes the table in memory, not the file, so a 24-bit file also ends as kind 16.
    EXPECT_EQ(PaletteTable[1].kind, kPaletteKind16);
}

struct BadFileCase {
    const char* name;
    std::vector<uint8_t> bytes;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class PaletteBadFiles : public PaletteTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(PaletteBadFiles, AreRefusedAndTakeNoSlot)
{
    // A refusal has to leave both the slot table and the memory as they were; checking the return
    // value alone would miss a slot or block left behind.
    EXPECT_EQ(Palette_LoadMemory(GetParam().bytes, -1), -1);
    EXPECT_EQ(PaletteTable[0].inUse, 0);
    EXPECT_EQ(test::UsedBlocks(), 0);
}

// The short files miss by a single byte: 256 entries need 512 bytes at 16 bits and 768 at 24. The
// header-only case stops after 6 of the header's 12 bytes, so its size field is cut as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteBadFiles,
    ::testing::Values(BadFileCase{"wrong_magic", PalFile(16, Words(1, 1), "PAL.")},
                      BadFileCase{"eight_bits", PalFile(8, Words(1, 1))},
                      BadFileCase{"short_sixteen_bit", PalFile(16, std::vector<uint8_t>(511, 1))},
                      BadFileCase{"short_twenty_four_bit", PalFile(24, std::vector<uint8_t>(767, 1))},
                      BadFileCase{"header_only", {'P', 'A', 'L', ' ', 0, 2}},
                      BadFileCase{"empty", {}}),
    test::CaseName());

TEST_F(PaletteTest, ConvertersReadTheirOwnChannelOrder)
{
    // Four bytes an entry make 1024 for BGRX, three make 768 for BGR and RGB. Both blocks are
    // cleared first so that the entries not set below are black.
    const MemHandle bgrx = Mem_Alloc(1024);
    const MemHandle bgr = Mem_Alloc(768);
    std::memset(Mem_GetAddress(bgrx), 0, 1024);
    std::memset(Mem_GetAddress(bgr), 0, 768);
    uint8_t* x = Mem_GetAddress(bgrx);
    // Entry 1 starts at byte 4 and red is its third byte, after blue and green.
    x[4 + 2] = 8;                             // entry 1: red 8
    // Sets three bytes and leaves the fourth at 0; the entry still has to come out white, so the
    // fourth byte has no say.
    std::memset(x + 8, 255, 3);               // entry 2: white
    x[12] = 255;                              // entry 3: blue only
    uint8_t* t = Mem_GetAddress(bgr);
    t[3] = 255;                               // entry 1: blue
    const MemHandle a = Palette_ConvertBGRX(bgrx);
    // The same block goes through both three-byte converters. Byte 3 is the first of entry 1, so
    // it is blue (0x001F) in BGR order and red (0xF800) in RGB order.
    const MemHandle b = Palette_ConvertBGR(bgr);
    const MemHandle c = Palette_ConvertRGB(bgr);
    ASSERT_GE(a, 0);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(a), 0), 64);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(a), 1), 0x800);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(a), 2), 0xFFFF);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(a), 3), 0x1F);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(b), 1), 0x1F);
    EXPECT_EQ(Palette_Entry(Mem_GetAddress(c), 1), 0xF800);
    // A table too short for 256 entries gives nothing.
    EXPECT_EQ(Palette_ConvertBGRX(bgr), -1);
}

// `levels` are applied one after another to a palette filled with `colour`; `want` is the entry
// after the last of them.
struct BrightnessCase {
    const char* name;
    uint16_t colour;
    std::vector<int32_t> levels;
    uint16_t want;
};
void PrintTo(const BrightnessCase& c, std::ostream* os) { *os << c.name; }

class PaletteBrightness : public PaletteTest, public ::testing::WithParamInterface<BrightnessCase> {};

TEST_P(PaletteBrightness, ScalesInPlace)
{
    const auto& c = GetParam();
    const int32_t slot = WithAll(c.colour);
    for (int32_t level : c.levels)
        EXPECT_EQ(Palette_SetBrightness(slot, level), 0);
    // Entry 0 gets no exemption: it is scaled like entry 200.
    EXPECT_EQ(Entry(slot, 0), c.want);
    EXPECT_EQ(Entry(slot, 200), c.want);
}

// Levels are limited to 0 to 255, and 128 halves a channel rounding down: 31 becomes 15 and 63
// becomes 31. A second 128 starts from those results and gives 7 and 15. Even 255 loses a little,
// turning 31, 63, 31 into 30, 61, 30, so a caller who wants the original back needs a copy of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteBrightness,
    ::testing::Values(BrightnessCase{"level_255_is_not_neutral", 0xFFFF, {255}, Rgb(30, 61, 30)},
                      BrightnessCase{"level_300_acts_as_255", 0xFFFF, {300}, Rgb(30, 61, 30)},
                      BrightnessCase{"level_128", 0xFFFF, {128}, Rgb(15, 31, 15)},
                      BrightnessCase{"level_128_twice_compounds", 0xFFFF, {128, 128}, Rgb(7, 15, 7)},
                      BrightnessCase{"level_0", 0xFFFF, {0}, 0},
                      BrightnessCase{"negative_acts_as_0", 0x1234, {-5}, 0}),
    test::CaseName());

TEST_F(PaletteTest, BrightnessOfEverySlotSkipsFreeOnes)
{
    const int32_t a = WithAll(0xFFFF);
    const int32_t b = WithAll(0xFFFF);
    Palette_Free(a);
    // Slot -1 here means every slot in use. The freed slot a is passed over and does not make the
    // call fail.
    EXPECT_EQ(Palette_SetBrightness(-1, 128), 0);
    EXPECT_EQ(Entry(b, 0), Rgb(15, 31, 15));
}

// Takes every slot, which also proves that allocation hands them out in ascending order. The file
// loaded afterwards is valid, so only the full table can be the reason for the refusal.
TEST_F(PaletteTest, NoFreeSlotGives4001)
{
    for (int32_t i = 0; i < kPaletteSlots; ++i)
        ASSERT_EQ(Palette_Alloc(-1, kPaletteKind16), i);
    EXPECT_EQ(Palette_LoadMemory(PalFile(16, Words(1, 1)), -1), -1);
    EXPECT_EQ(Palette_GetError(), kPaletteNoFreeSlot);
    // Cleared so that the second 4001 must come from Palette_Duplicate and not from the load
    // before it.
    PaletteError = 0;
    EXPECT_EQ(Palette_Duplicate(3), -1);
    EXPECT_EQ(Palette_GetError(), 4001);
}

// Asking for a slot by number never replaces what is there; the caller has to free it first. The
// second load brings 9s, and entry 0 still reads 7.
TEST_F(PaletteTest, SlotInUseGives4005AndIsUntouched)
{
    ASSERT_EQ(Palette_LoadMemory(PalFile(16, Words(7, 7)), 5), 5);
    EXPECT_EQ(Palette_LoadMemory(PalFile(16, Words(9, 9)), 5), -1);
    EXPECT_EQ(Palette_GetError(), kPaletteSlotInUse);
    EXPECT_EQ(Entry(5, 0), 7);
    EXPECT_EQ(Palette_Alloc(5, kPaletteKind16), -1);
    EXPECT_EQ(Palette_Alloc(6, 24), -1);   // only kind 16 is made
    EXPECT_EQ(PaletteTable[6].inUse, 0);
}

// Copying needs both slots in use and allocates neither, while duplicating takes a free slot
// itself: 2 here, after a in 0 and b in 1.
TEST_F(PaletteTest, CopyDuplicateAndFree)
{
    const int32_t a = WithAll(0x1111);
    const int32_t b = WithAll(0x2222);
    EXPECT_EQ(Palette_Copy(a, 10), -1);    // destination free
    EXPECT_EQ(Palette_Copy(10, a), -1);    // source free
    EXPECT_EQ(Palette_Copy(a, b), 0);
    EXPECT_EQ(Entry(b, 9), 0x1111);
    const int32_t c = Palette_Duplicate(a);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(Entry(c, 9), 0x1111);
    // Fading in steps: brighten the duplicate, restore it from the original.
    Palette_SetBrightness(c, 0);
    // Level 0 wiped the duplicate's colours in place, so no brightness could bring them back; only
    // the copy from a does.
    Palette_Copy(a, c);
    EXPECT_EQ(Entry(c, 9), 0x1111);
    EXPECT_EQ(Palette_Free(c), 0);
    EXPECT_EQ(Palette_Free(c), -1);
    EXPECT_EQ(Palette_GetAddress(c), nullptr);
}

TEST_F(PaletteTest, GetAddressOutsideTheTableWarns)
{
    test::ErrorCapture errors;
    // Valid slots end at kPaletteSlots - 1, so this is the first number past the table. It is
    // reported and answered with null, and the program goes on.
    EXPECT_EQ(Palette_GetAddress(kPaletteSlots), nullptr);
    EXPECT_TRUE(errors.Contains("Palette Allocation:2000 is out of range"));
}

TEST_F(PaletteTest, EncodedFileLoadsBackTheSameTable)
{
    // Entry n is n in the low byte and 255 - n in the high one, so entry 1 is 0xFE01. All 256
    // differ, and a shifted table or swapped bytes would show.
    std::vector<uint8_t> colours;
    for (int n = 0; n < 256; ++n) {
        colours.push_back(static_cast<uint8_t>(n));
        colours.push_back(static_cast<uint8_t>(255 - n));
    }
    const int32_t a = Palette_LoadMemory(PalFile(16, colours), -1);
    const MemHandle file = Palette_Encode(a);
    ASSERT_GE(file, 0);
    // A 12-byte header and 256 entries of 2 bytes make 524.
    ASSERT_EQ(Mem_BlockSize(file), 524);
    const uint8_t* f = Mem_GetAddress(file);
    // The header is the magic, then the data size 0x200 = 512 and the depth 0x10 = 16, each as
    // four bytes, low byte first. The comparison has a fixed length because the header contains
    // zero bytes.
    EXPECT_EQ(std::memcmp(f, "PAL \x00\x02\x00\x00\x10\x00\x00\x00", 12), 0);
    const std::vector<uint8_t> bytes(f, f + 524);
    const int32_t b = Palette_LoadMemory(bytes, -1);
    EXPECT_EQ(std::memcmp(Palette_GetAddress(a), Palette_GetAddress(b), 512), 0);
    EXPECT_EQ(Palette_Encode(77), -1);
}

TEST_F(PaletteTest, PictureColourTablesComeThroughTheirReaders)
{
    // Stands in for the BMP reader: it ignores the name and returns a block of 256 four-byte
    // entries, all 255, which the palette code converts to 0xFFFF. Palette_Load takes over the
    // block and frees it.
    PaletteReaders.bmp = [](const char*) {
        const MemHandle h = Mem_Alloc(1024);
        std::memset(Mem_GetAddress(h), 255, 1024);
        return h;
    };
    // A reader that fails. Its -1 has to become a failed load with no slot taken.
    PaletteReaders.pcx = [](const char*) { return MemHandle{-1}; };
    const int32_t slot = Palette_Load("pics\\title.bmp", -1, 0);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(Entry(slot, 0), 0xFFFF);
    EXPECT_EQ(test::UsedBlocks(), 1);   // the reader's block was given back
    EXPECT_EQ(Palette_Load("brief.pcx", -1, 0), -1);
    EXPECT_EQ(Palette_Load("globe.tga", -1, 0), -1);   // no reader installed
    EXPECT_EQ(Palette_Load("notes.txt", -1, 0), -1);
    EXPECT_EQ(PaletteTable[1].inUse, 0);
}

// After the release PaletteCount is -1, which marks that there is no table: allocation and a
// second release both fail until Palette_Init runs again.
TEST_F(PaletteTest, FreeAllReleasesEveryBlockAndTheTable)
{
    WithAll(1);
    WithAll(2);
    EXPECT_EQ(Palette_FreeAll(), 0);
    EXPECT_EQ(test::UsedBlocks(), 0);
    EXPECT_EQ(PaletteCount, -1);
    EXPECT_EQ(Palette_FreeAll(), -1);
    EXPECT_EQ(Palette_Alloc(-1, kPaletteKind16), -1);
    ASSERT_EQ(Palette_Init(kPaletteSlots), 0);
    EXPECT_EQ(Palette_Alloc(-1, kPaletteKind16), 0);
}

// Uses no fixture, because the fixture would already have created the table. The double Init runs
// in the child process of EXPECT_EXIT, so the exit and the globals it sets do not reach the other
// tests.
TEST(Palette, FreeAllBeforeInitFailsAndASecondInitIsFatal)
{
    EXPECT_EQ(Palette_FreeAll(), -1);
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Mem_Init(1 << 16);
            Palette_Init(10);
            Palette_Init(10);
        },
        ::testing::ExitedWithCode(1), "Palettes Already Allocated");
}

}  // namespace

namespace {

// Palette files on disk: saved by slot, loaded back by name.
class PaletteFileTest : public PaletteTest {
protected:
    // Works from inside the temporary folder, so the tests can use bare file names.
    void SetUp() override
    {
        PaletteTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // Leaves the temporary folder first: folder_ is destroyed only after TearDown, and the process
    // should not still be standing in it then.
    void TearDown() override
    {
        std::filesystem::current_path(saved_);
        PaletteTest::TearDown();
    }
    test::TempFolder folder_{"palette_test"};
    // Bound to folder_ when the fixture is constructed, so folder_ must stay declared above it.
    const std::filesystem::path& dir_ = folder_.Path();
    std::filesystem::path saved_;
};

TEST_F(PaletteFileTest, SaveThenLoadByName)
{
    const int32_t a = WithAll(0x4321);
    ASSERT_EQ(Palette_Save("colours.pal", a), 0);
    EXPECT_EQ(std::filesystem::file_size(dir_ / "colours.pal"), 524u);
    const int32_t b = Palette_Load("colours.pal", -1, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(Entry(b, 17), 0x4321);
    // One block for each of the two palettes, a and b.
    EXPECT_EQ(test::UsedBlocks(), 2);          // the file's block was given back
    EXPECT_EQ(Palette_Load("missing.pal", -1, 0), -1);
    EXPECT_EQ(PaletteTable[2].inUse, 0);
    // Slot 9 holds no palette, so there is nothing to save.
    EXPECT_EQ(Palette_Save("never.pal", 9), -1);
}

// The single steps return 0 for success where Palette_Load returns the slot, and they need an
// explicit free slot from 0 to kPaletteSlots - 1.
TEST_F(PaletteFileTest, TheStepsFillOnlyAFreeSlotOfTheTable)
{
    const int32_t a = WithAll(0x1357);
    ASSERT_EQ(Palette_Save("steps.pal", a), 0);
    // Whatever the name's extension, each step reads its own kind of file.
    EXPECT_EQ(Palette_LoadPAL("steps.pal", 3), 0);
    EXPECT_EQ(Entry(3, 9), 0x1357);
    EXPECT_EQ(Palette_LoadPAL("steps.pal", 3), -1);    // in use: untouched
    EXPECT_EQ(Palette_LoadPAL("steps.pal", -1), -1);   // the steps take no -1
    EXPECT_EQ(Palette_LoadPAL("steps.pal", kPaletteSlots), -1);
    EXPECT_EQ(Palette_LoadBMP("steps.pal", 4), -1);    // no picture reader installed
    EXPECT_EQ(PaletteTable[4].inUse, 0);
    EXPECT_EQ(test::UsedBlocks(), 2);
}

TEST_F(PaletteFileTest, AFileWithoutTheMagicIsRefused)
{
    // Everything but the magic is valid, so nothing else can cause the refusal.
    const std::vector<uint8_t> bytes = PalFile(16, Words(1, 1), "LAP ");
    std::FILE* f = std::fopen("bad.pal", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing writes out the buffered bytes before the load opens the file.
    std::fclose(f);
    EXPECT_EQ(Palette_Load("bad.pal", -1, 0), -1);
    EXPECT_EQ(test::UsedBlocks(), 0);
}

}  // namespace
