// The lens table's worked entries and the drawing of its four tiles with the source
// wrapping around its edges.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/deform/deform.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"

namespace {

class DeformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        Portal_Init();
    }
    // Portals go first, while the memory that holds their pixels is still there.
    void TearDown() override
    {
        Portal_DestroyAll();
        Mem_Close();
    }
    static int32_t Word(MemHandle table, int64_t i)
    {
        int32_t v;
        std::memcpy(&v, Mem_GetAddress(table) + i * 4, 4);
        return v;
    }
    // Entry (x, y) at row k, column j of frame 0.
    static std::pair<int32_t, int32_t> Entry(MemHandle table, int32_t k, int32_t j)
    {
        // A table is ten header words, then for its th rows the first drawn columns, then the th
        // counts of drawn entries, then th rows of tw entries. An entry packs the source x in its
        // low 16 bits and y in the high 16.
        const int32_t tw = Word(table, 2), th = Word(table, 3);
        const auto e = static_cast<uint32_t>(Word(table, 10 + 2 * th + k * tw + j));
        return {static_cast<int32_t>(e & 0xFFFF), static_cast<int32_t>(e >> 16)};
    }
    static int32_t Picture(int32_t w, int32_t h, uint16_t (*pixel)(int32_t, int32_t))
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        auto* base = reinterpret_cast<uint16_t*>(Portal_PixelBase(*Portal_GetInfo(p)));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                base[y * w + x] = pixel(x, y);
        return p;
    }
    static uint16_t At(int32_t portal, int32_t x, int32_t y) { return test::PortalPixel(portal, x, y); }
};

using Offsets = std::pair<int32_t, int32_t>;

TEST_F(DeformTest, LensHeaderAndEntries)
{
    const MemHandle lens = Deform_CreateLens(300, 300, 3);
    ASSERT_GE(lens, 0);
    // Ten header words and two words for each of 151 rows make 40 + 8 x 151 = 48 + 8 x 150 bytes;
    // the entries follow at 4 bytes each.
    EXPECT_EQ(Mem_BlockSize(lens), 48 + 8 * 150 + 4 * 151 * 151);
    // Only a quarter of the lens is stored: 300 / 2 + 1 = 151 entries a side, and 302 is the two
    // mirrored tiles together.
    const int32_t header[10] = {150, 150, 151, 151, 2, 1, 2, 1, 1, 302};
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(Word(lens, i), header[i]) << i;
    // Centre row.
    EXPECT_EQ(Entry(lens, 150, 0), Offsets(0, 150));
    // Without bending, column 75 would sample x 75; strength 3 moves it inwards to 95.
    EXPECT_EQ(Entry(lens, 150, 75), Offsets(95, 150));
    EXPECT_EQ(Entry(lens, 150, 150), Offsets(150, 150));
    EXPECT_EQ(Word(lens, 10 + 150), 0);     // first drawn column of the centre row
    EXPECT_EQ(Word(lens, 10 + 151 + 150), 151);
    // Top row: 150 undrawn entries, then the pole.
    EXPECT_EQ(Word(lens, 10), 150);
    EXPECT_EQ(Word(lens, 10 + 151), 1);
    EXPECT_EQ(Entry(lens, 0, 150), Offsets(150, 0));
    // Entries before a row's first drawn column are left at 0.
    EXPECT_EQ(Entry(lens, 0, 149), Offsets(0, 0));
}

struct StrengthCase {
    std::string name;
    int32_t strength;
    int32_t x;
};

class LensStrengthTest : public DeformTest, public ::testing::WithParamInterface<StrengthCase> {};

TEST_P(LensStrengthTest, CentreRowColumn75)
{
    const MemHandle lens = Deform_CreateLens(300, 300, GetParam().strength);
    EXPECT_EQ(Entry(lens, 150, 75), Offsets(GetParam().x, 150));
}

// The stronger the lens, the nearer to the centre at 150 the same column samples; strength 0
// leaves 75 where it is.
INSTANTIATE_TEST_SUITE_P(Strengths, LensStrengthTest,
                         ::testing::Values(StrengthCase{"Flat", 0, 75}, StrengthCase{"System", 3, 95},
                                           StrengthCase{"Sphere", 8, 129}),
                         test::CaseName());

TEST_F(DeformTest, LowerLensSamplesTheFullWidthAndOddSizesAreRaised)
{
    const MemHandle lens = Deform_CreateLens(300, 226, 3);
    // The tile is 226 / 2 + 1 = 114 entries a side and the pair 228, yet the first two words stay
    // at 150, half the source width.
    const int32_t header[10] = {150, 150, 114, 114, 2, 1, 2, 1, 1, 228};
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(Word(lens, i), header[i]) << i;
    EXPECT_EQ(Mem_BlockSize(lens), 48 + 8 * 113 + 4 * 114 * 114);
    EXPECT_EQ(Entry(lens, 113, 0), Offsets(0, 150));    // the left edge samples source x 0 ...
    EXPECT_EQ(Entry(lens, 113, 113), Offsets(150, 150));   // ... and the centre x 150: 301 columns in all
    // 299 x 225 is raised to 300 x 226, so the two tables must match byte for byte.
    const MemHandle odd = Deform_CreateLens(299, 225, 3);
    ASSERT_EQ(Mem_BlockSize(odd), Mem_BlockSize(lens));
    EXPECT_EQ(std::memcmp(Mem_GetAddress(odd), Mem_GetAddress(lens), static_cast<size_t>(Mem_BlockSize(lens))), 0);
}

TEST_F(DeformTest, BadSizesAreRefused)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Deform_CreateLens(-2, 10, 3), -1);
    EXPECT_EQ(Deform_CreateLens(10, 70000, 3), -1);
    EXPECT_TRUE(errors.Contains("Lens width"));
    EXPECT_TRUE(errors.Contains("Lens height"));
    // Strengths far outside 0..8 still build a table.
    EXPECT_GE(Deform_CreateLens(20, 20, -2000000000), 0);
}

TEST_F(DeformTest, DrawWrapsTheSourceAroundItsRightAndBottomEdges)
{
    const MemHandle lens = Deform_CreateLens(300, 300, 3);
    // A pixel holds its own column plus 1, so the value drawn tells which source column was
    // sampled; the next picture does the same for rows.
    const int32_t columns = Picture(600, 300, [](int32_t x, int32_t) { return static_cast<uint16_t>(x + 1); });
    const int32_t rows = Picture(600, 300, [](int32_t, int32_t y) { return static_cast<uint16_t>(y + 1); });
    const int32_t out = Picture(330, 320, [](int32_t, int32_t) { return uint16_t{0xFFFF}; });
    constexpr int32_t dx = 10, dy = 5;
    Deform_Draw(lens, columns, 450, 0, out, dx, dy, 1);   // frame 1 of a one-frame table is frame 0
    EXPECT_EQ(At(out, dx + 75, dy + 150), 450 + 95 + 1);
    // Column 226 mirrors column 75, as 301 - 75 = 226.
    EXPECT_EQ(At(out, dx + 226, dy + 150), 655 - 600 + 1);   // the mirrored half: 750 - 95, wrapped
    EXPECT_EQ(At(out, dx + 150, dy + 301), 0 + 1);   // bottom pole: source x 600
    // Columns 150 and 151 both show the centre, because each tile draws its own copy of the middle
    // column.
    EXPECT_EQ(At(out, dx + 151, dy + 301), 0 + 1);
    EXPECT_EQ(At(out, dx, dy), 0xFFFF);              // outside the circle
    EXPECT_EQ(At(out, dx + 302, dy + 150), 0xFFFF);  // beyond the right tile
    Deform_Draw(lens, rows, 450, 0, out, dx, dy, 0);
    EXPECT_EQ(At(out, dx + 150, dy + 301), 0 + 1);   // source row 300 wraps to row 0
    EXPECT_EQ(At(out, dx + 150, dy), 0 + 1);
    // Row 151 is the lower tile's copy of the centre row, so it samples source row 150, as row 150
    // does.
    EXPECT_EQ(At(out, dx + 75, dy + 151), 150 + 1);
}

TEST_F(DeformTest, FlatLensMapsEveryPixelOntoItselfWithinOne)
{
    const MemHandle lens = Deform_CreateLens(64, 64, 0);
    // Packs y above x; both stay below 100, so no source pixel can equal the 0xFFFF that marks an
    // undrawn one.
    const int32_t src = Picture(100, 100, [](int32_t x, int32_t y) { return static_cast<uint16_t>(y << 8 | x); });
    const int32_t out = Picture(80, 80, [](int32_t, int32_t) { return uint16_t{0xFFFF}; });
    // The same offset in source and destination, so a flat lens should put a pixel back where it
    // came from.
    Deform_Draw(lens, src, 5, 7, out, 5, 7, 0);
    int32_t drawn = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x) {
            const uint16_t v = At(out, x, y);
            if (v == 0xFFFF)
                continue;
            ++drawn;
            // The doubled centre column and row push the right and lower halves one pixel out,
            // hence the tolerance of 1.
            EXPECT_LE(std::abs((v & 0xFF) - x), 1) << x << "," << y;
            EXPECT_LE(std::abs((v >> 8) - y), 1) << x << "," << y;
        }
    // The circle covers about 3421 pixels; the floor catches a draw that does little or nothing,
    // which the loop alone would let pass.
    EXPECT_GT(drawn, 3000);   // about pi x 33 x 33
}

TEST_F(DeformTest, DrawStaysInsideTheDestinationAndRefusesBadTables)
{
    // One patterned block is allocated before the lens and pictures and one straight after the
    // destination, so stray writes into either show up.
    const MemHandle guard = Mem_Alloc(64);
    std::memset(Mem_GetAddress(guard), 0x5A, 64);
    const MemHandle lens = Deform_CreateLens(40, 40, 3);
    const int32_t src = Picture(30, 20, [](int32_t x, int32_t y) { return static_cast<uint16_t>(x + y + 1); });
    const int32_t out = Picture(16, 12, [](int32_t, int32_t) { return uint16_t{0}; });
    const MemHandle guardAfter = Mem_Alloc(64);
    std::memset(Mem_GetAddress(guardAfter), 0x5A, 64);
    // The positions run from partly off the left edge to wholly past the right one. The source
    // offsets go from 210 down to -280 on a picture 30 wide, so wrapping has to cope with negative
    // offsets and several widths, and the frame number is negative too.
    for (int32_t pos : {-30, -10, 0, 5, 14, 40})
        Deform_Draw(lens, src, -pos * 7, pos * 3, out, pos, -pos / 2, -3);
    for (MemHandle g : {guard, guardAfter})
        for (int32_t i = 0; i < 64; ++i)
            ASSERT_EQ(Mem_GetAddress(g)[i], 0x5A);
    // A table whose rows claim more than the block holds draws nothing.
    const int32_t clear = Picture(16, 12, [](int32_t, int32_t) { return uint16_t{0}; });
    int32_t huge = 1 << 20;
    // Byte 8 is header word 2, the entries per row. This spoils the lens, so it comes after the
    // draws that need it whole.
    std::memcpy(Mem_GetAddress(lens) + 8, &huge, 4);
    Deform_Draw(lens, src, 0, 0, clear, 0, 0, 0);
    // A handle of -1 and a portal number this test never made must likewise leave the picture
    // untouched.
    Deform_Draw(-1, src, 0, 0, clear, 0, 0, 0);
    Deform_Draw(lens, 55, 0, 0, clear, 0, 0, 0);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(At(clear, x, y), 0);
}

}  // namespace
