// Trapezium skews: the worked example, the cut at the destination's edges, sampling
// held inside the source, the vertical form as the transpose of the horizontal one,
// random trapezia inside guard blocks, and prepared skews.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/skew/skew.h"
#include "tests/support/testsupport.h"

namespace {

// Gives each test a fresh memory system and no portals, so handles and blocks from one test cannot
// affect another.
class SkewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
    }
    void TearDown() override
    {
        // The portals go while the memory system that serves them is still open.
        Portal_DestroyAll();
        Mem_Close();
    }
    // Makes a portal of w x h pixels and fills it from pixel(x, y). The caller need not free it,
    // since TearDown destroys all portals.
    static int32_t Picture(int32_t w, int32_t h, uint16_t (*pixel)(int32_t, int32_t))
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Set(p, x, y, pixel(x, y));
        return p;
    }
    // Looks the address up anew on each call. Blocks can move, as Mem_Shuffle makes them do, so
    // the pointer must not be kept across such a call.
    static uint16_t* Base(int32_t portal)
    {
        return reinterpret_cast<uint16_t*>(Portal_PixelBase(*Portal_GetInfo(portal)));
    }
    // Rows follow each other without padding, width pixels apart. Nothing is bounds-checked, so x
    // and y must lie inside the portal.
    static uint16_t At(int32_t portal, int32_t x, int32_t y) { return Base(portal)[y * Portal_GetInfo(portal)->width + x]; }
    static void Set(int32_t portal, int32_t x, int32_t y, uint16_t v)
    {
        Base(portal)[y * Portal_GetInfo(portal)->width + x] = v;
    }
    // Returns a copy, so one drawing can be kept for comparison while the portal is cleared and
    // drawn again.
    static std::vector<uint16_t> PixelsOf(int32_t portal)
    {
        const Portal* p = Portal_GetInfo(portal);
        return std::vector<uint16_t>(Base(portal), Base(portal) + static_cast<size_t>(p->width) * static_cast<size_t>(p->height));
    }
    static void Clear(int32_t portal, uint16_t v)
    {
        const Portal* p = Portal_GetInfo(portal);
        std::fill(Base(portal), Base(portal) + p->width * p->height, v);
    }
    // First and last written column of a row (-1, -1 when none).
    static std::pair<int32_t, int32_t> RowSpan(int32_t portal, int32_t y, uint16_t background)
    {
        // Only the outer ends are found: a gap between them goes unnoticed, and a written pixel
        // equal to the background counts as unwritten.
        std::pair<int32_t, int32_t> s{-1, -1};
        for (int32_t x = 0; x < Portal_GetInfo(portal)->width; ++x)
            if (At(portal, x, y) != background) {
                if (s.first < 0)
                    s.first = x;
                s.second = x;
            }
        return s;
    }
};

uint16_t Coded(int32_t x, int32_t y)
{
    // Bit 15 keeps the value from being 0, which is both the background and the colour that keyed
    // copies leave out. The column sits in the low byte and the row above it, so Coded(95, 0) is
    // 0x805F; the two stay apart only for x below 256 and y below 128.
    return static_cast<uint16_t>(0x8000 | y << 8 | x);
}

using Span = std::pair<int32_t, int32_t>;

TEST_F(SkewTest, WorkedTrapeziumAndSamplesHeldInsideTheSource)
{
    // A source whose steps divide exactly: the last row and column would be one past it.
    const int32_t src = Picture(96, 45, Coded);
    const int32_t dst = Picture(400, 300, [](int32_t, int32_t) { return uint16_t{0}; });
    // Each edge is given as centre x, row and width. The top edge spans 180 - 96 = 84 to 180 + 96
    // = 276. On row 267, 179 of 180 steps down, half the width is 140.75, so the ends 39.25 and
    // 320.75 are cut to 39 and 320. The 96 source columns over 192 pixels advance half a column
    // per pixel.
    Skew_Trapezium(180, 88, 192, 180, 268, 282, src, dst);
    EXPECT_EQ(RowSpan(dst, 87, 0), Span(-1, -1));
    EXPECT_EQ(RowSpan(dst, 88, 0), Span(84, 276));
    EXPECT_EQ(RowSpan(dst, 267, 0), Span(39, 320));
    EXPECT_EQ(RowSpan(dst, 268, 0), Span(-1, -1));   // the bottom row itself is not drawn
    // The trapezium widens downwards, so no row may start further right or end further left than
    // the row above it.
    for (int32_t y = 88; y < 267; ++y) {
        const Span s = RowSpan(dst, y, 0), next = RowSpan(dst, y + 1, 0);
        ASSERT_GE(s.first, next.first) << y;
        ASSERT_LE(s.second, next.second) << y;
    }
    EXPECT_EQ(At(dst, 84, 88), Coded(0, 0));
    EXPECT_EQ(At(dst, 85, 88), Coded(0, 0));
    EXPECT_EQ(At(dst, 86, 88), Coded(1, 0));
    EXPECT_EQ(At(dst, 276, 88), Coded(95, 0));   // column 96 held at the last one
    EXPECT_EQ(At(dst, 39, 267), Coded(0, 44));    // row 45 held at the last one
}

TEST_F(SkewTest, RunsStopAtTheDestinationsEdges)
{
    const int32_t src = Picture(20, 20, Coded);
    const int32_t dst = Picture(60, 40, [](int32_t, int32_t) { return uint16_t{0}; });
    // Filled with a known byte, so that a stray write into this block shows in the loop at the
    // end.
    const MemHandle guard = Mem_Alloc(256);
    std::memset(Mem_GetAddress(guard), 0x5A, 256);
    // By row 39 half the width has grown to about 127 around centre 30, so the run covers all 60
    // columns and is cut on both sides.
    Skew_TrapeziumOpaque(30, 10, 20, 30, 500, 4000, src, dst);   // down past the bottom
    EXPECT_EQ(RowSpan(dst, 39, 0), Span(0, 59));
    EXPECT_EQ(RowSpan(dst, 9, 0), Span(-1, -1));
    Clear(dst, 0);
    // An end row above the first row draws upwards: row 20 is included, and the run stops at row 0
    // on its way to -300.
    Skew_TrapeziumOpaque(30, 20, 10, 30, -300, 10, src, dst);   // up past the top
    EXPECT_EQ(RowSpan(dst, 0, 0), Span(25, 35));
    EXPECT_EQ(RowSpan(dst, 20, 0), Span(25, 35));
    EXPECT_EQ(RowSpan(dst, 21, 0), Span(-1, -1));
    // The system passes first rows inside the destination; others are cut the same way.
    Clear(dst, 0);
    // Starts 50 rows above the destination, so only rows 0 to 9 are left to draw; row 10 is the
    // excluded end row.
    Skew_TrapeziumOpaque(30, -50, 10, 30, 10, 10, src, dst);
    EXPECT_EQ(RowSpan(dst, 0, 0), Span(25, 35));
    EXPECT_EQ(RowSpan(dst, 10, 0), Span(-1, -1));
    Clear(dst, 0);
    Skew_TrapeziumOpaque(30, 10, 10, 30, 10, 50, src, dst);   // no rows
    // Neither portal 99 nor portal -1 exists, and both calls must return without drawing.
    Skew_TrapeziumOpaque(30, 10, 10, 30, 20, 50, src, 99);
    Skew_TrapeziumOpaque(30, 10, 10, 30, 20, 50, -1, dst);
    EXPECT_EQ(PixelsOf(dst), std::vector<uint16_t>(60 * 40, 0));
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(Mem_GetAddress(guard)[i], 0x5A);
}

TEST_F(SkewTest, KeyedCopiesLeaveColourZeroOut)
{
    const int32_t src = Picture(4, 4, [](int32_t x, int32_t) { return static_cast<uint16_t>(x); });
    const int32_t dst = Picture(20, 20, [](int32_t, int32_t) { return uint16_t{7}; });
    // The row spans 6 to 14 at half a source column per pixel, so x 6 samples column 0 and x 8
    // samples column 1. A skipped pixel keeps the 7 the destination was filled with.
    Skew_Trapezium(10, 0, 8, 10, 8, 8, src, dst);
    EXPECT_EQ(At(dst, 6, 3), 7);   // source column 0 is colour 0
    EXPECT_EQ(At(dst, 8, 3), 1);
    Skew_TrapeziumOpaque(10, 0, 8, 10, 8, 8, src, dst);
    EXPECT_EQ(At(dst, 6, 3), 0);
}

TEST_F(SkewTest, VerticalIsTheHorizontalTransposed)
{
    // The fixed seed makes the same 40 rounds on each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int32_t round = 0; round < 40; ++round) {
        const int32_t sw = 1 + static_cast<int32_t>(rng() % 40), sh = 1 + static_cast<int32_t>(rng() % 40);
        std::vector<uint16_t> pixels(static_cast<size_t>(sw * sh));
        // About a quarter of the pixels become 0 and the rest are forced odd, so keyed copies meet
        // both holes and colours that are surely not 0.
        for (auto& v : pixels)
            v = static_cast<uint16_t>(rng() % 4 == 0 ? 0 : rng() | 1);
        const int32_t src = Portal_Create(sw, sh, sw, sh, 0, 0, 2, 0);
        // The transposed source swaps width and height, and pixel (x, y) of the first is stored at
        // (y, x) here.
        const int32_t srcT = Portal_Create(sh, sw, sh, sw, 0, 0, 2, 0);
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x) {
                Set(src, x, y, pixels[static_cast<size_t>(y * sw + x)]);
                Set(srcT, y, x, pixels[static_cast<size_t>(y * sw + x)]);
            }
        const int32_t dw = 30 + static_cast<int32_t>(rng() % 40), dh = 30 + static_cast<int32_t>(rng() % 40);
        const int32_t dst = Portal_Create(dw, dh, dw, dh, 0, 0, 2, 0);
        const int32_t dstT = Portal_Create(dh, dw, dh, dw, 0, 0, 2, 0);
        Clear(dst, 3);
        Clear(dstT, 3);
        // Gives values from -n/2 to 2n - n/2 - 1, for example -20 to 59 for 40, so edges often
        // hang over the destination on either side.
        auto r = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * n)) - n / 2; };
        // b alone stays within 0 to dh - 1: it becomes the left column of the vertical call, which
        // must lie inside that destination.
        const int32_t a = r(dw), b = static_cast<int32_t>(rng() % static_cast<uint32_t>(dh)), c = r(80), d = r(dw),
                      e = r(3 * dh), f = r(80);
        // One choice serves both calls. The vertical call swaps each edge's pair of positions, a
        // with b and d with e, and keeps the widths c and f.
        const bool key = rng() % 2;
        (key ? Skew_Trapezium : Skew_TrapeziumOpaque)(a, b, c, d, e, f, src, dst);
        (key ? Skew_TrapeziumVertical : Skew_TrapeziumVerticalOpaque)(b, a, c, e, d, f, srcT, dstT);
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t x = 0; x < dw; ++x)
                ASSERT_EQ(At(dst, x, y), At(dstT, y, x)) << round << ": " << x << "," << y;
        // The vertical form steps down a column by the destination's width, here dh, and finds
        // source rows through a table whose entry 3 is three rows of width sh.
        EXPECT_EQ(SkewColumnStride, dh);
        EXPECT_EQ(SkewRowOffsets[3], 3 * sh);
        // Releases the four portals of this round, so they do not pile up over 40 rounds.
        Portal_DestroyAll();
    }
}

TEST_F(SkewTest, VerticalLeftColumnOutsideTheDestinationIsReported)
{
    test::ErrorCapture errors;
    const int32_t src = Picture(10, 10, Coded);
    const int32_t dst = Picture(30, 30, [](int32_t, int32_t) { return uint16_t{0}; });
    // The destination has columns 0 to 29, so 30 and -1 are the nearest columns outside it on each
    // side.
    Skew_TrapeziumVerticalOpaque(30, 10, 10, 20, 10, 10, src, dst);
    Skew_TrapeziumVerticalOpaque(-1, 10, 10, 20, 10, 10, src, dst);
    EXPECT_TRUE(errors.Contains("Trapezium x coordinate"));
    EXPECT_EQ(PixelsOf(dst), std::vector<uint16_t>(900, 0));
    // Sources taller than the row-offset table are not drawn.
    const int32_t tall = Picture(2, 600, Coded);
    Skew_TrapeziumVerticalOpaque(0, 10, 10, 20, 10, 10, tall, dst);
    EXPECT_EQ(PixelsOf(dst), std::vector<uint16_t>(900, 0));
}

TEST_F(SkewTest, RandomTrapeziaStayInsideTheDestination)
{
    std::mt19937 rng(5);
    const int32_t src = Picture(37, 23, Coded);
    // The guards are allocated just before and just after the destination, so that a write outside
    // it is likely to hit one of them.
    const MemHandle before = Mem_Alloc(128);
    const int32_t dst = Picture(41, 29, [](int32_t, int32_t) { return uint16_t{0}; });
    const MemHandle after = Mem_Alloc(128);
    std::memset(Mem_GetAddress(before), 0x5A, 128);
    std::memset(Mem_GetAddress(after), 0x5A, 128);
    // A quarter of the values are arbitrary 32-bit numbers, a quarter lie from -1000 to 999 and
    // half from -30 to 69, which mixes overflowing, distant and ordinary edges.
    auto any = [&] {
        switch (rng() % 4) {
        case 0: return static_cast<int32_t>(rng());
        case 1: return static_cast<int32_t>(rng() % 2000) - 1000;
        default: return static_cast<int32_t>(rng() % 100) - 30;
        }
    };
    for (int32_t round = 0; round < 2000; ++round) {
        const int32_t a = any(), b = any(), c = any(), d = any(), e = any(), f = any();
        switch (round % 4) {
        case 0: Skew_Trapezium(a, b, c, d, e, f, src, dst); break;
        case 1: Skew_TrapeziumOpaque(a, b, c, d, e, f, src, dst); break;
        // The left column is kept within 0 to 40, as the vertical form reports others as errors.
        // Taking the remainder before abs also avoids the lowest int32_t, whose absolute value
        // does not fit.
        case 2: Skew_TrapeziumVertical(std::abs(a % 41), b, c, d, e, f, src, dst); break;
        default: Skew_TrapeziumVerticalOpaque(std::abs(a % 41), b, c, d, e, f, src, dst); break;
        }
    }
    for (MemHandle g : {before, after})
        for (int32_t i = 0; i < 128; ++i)
            ASSERT_EQ(Mem_GetAddress(g)[i], 0x5A);
}

TEST_F(SkewTest, PreparedSkewsDrawLikeTheOpaqueCopyWithTheirEdgesMoved)
{
    const int32_t src = Picture(16, 12, Coded);
    const int32_t dst = Picture(64, 48, [](int32_t, int32_t) { return uint16_t{0}; });
    for (int32_t vertical : {0, 1}) {
        const MemHandle rec = Skew_Create(vertical, 10, 8, 14, src, dst, 40, 30, 24);
        ASSERT_GE(rec, 0);
        // The record is copied out because its rowOffsets handle is still needed after Skew_Free.
        SkewRecord r;
        std::memcpy(&r, Mem_GetAddress(rec), sizeof r);
        // One 4-byte entry for each of the 12 source rows and 8 spare ones make 80 bytes.
        EXPECT_EQ(Mem_BlockSize(r.rowOffsets), (12 + 8) * 4);
        int32_t last;
        std::memcpy(&last, Mem_GetAddress(r.rowOffsets) + 19 * 4, 4);
        // The last spare entry repeats the offset of row 11, 11 x 16 = 176, so a row sampled past
        // the end still reads the last source row.
        EXPECT_EQ(last, 11 * 16);
        // The first edge starts from x 10 and row 8 of a destination 64 pixels wide: 10 + 512 =
        // 522, counted in pixels.
        EXPECT_EQ(r.firstOffset, 10 + 8 * 64);
        Mem_Shuffle();   // blocks move; the record names portals, not addresses
        // dy moves the row of the first edge and dx the x of the second, as the direct call below
        // spells out: 5, -3 gives row 5 and x 45.
        for (auto [dx, dy] : {std::pair{0, 0}, std::pair{5, -3}}) {
            Clear(dst, 0);
            (vertical ? Skew_TrapeziumVerticalOpaque : Skew_TrapeziumOpaque)(10, 8 + dy, 14, 40 + dx, 30, 24, src, dst);
            const auto expected = PixelsOf(dst);
            Clear(dst, 0);
            Skew_Draw(rec, dx, dy);
            EXPECT_EQ(PixelsOf(dst), expected) << vertical << " " << dx;
            // Two empty pictures would also compare equal, so the expected one must hold
            // something.
            EXPECT_NE(expected, std::vector<uint16_t>(64 * 48, 0));
        }
        Skew_Free(rec);
        EXPECT_NE(MemHandles[static_cast<size_t>(rec)].state, MEM_USED);
        EXPECT_NE(MemHandles[static_cast<size_t>(r.rowOffsets)].state, MEM_USED);
        Skew_Draw(rec, 0, 0);   // freed: nothing
        // Freeing the same handle a second time has to be accepted.
        Skew_Free(rec);
    }
    // There is no portal 98, so no record is made.
    EXPECT_EQ(Skew_Create(0, 0, 0, 1, src, 98, 1, 1, 1), -1);
}

}  // namespace
