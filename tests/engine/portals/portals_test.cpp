/*
 * Exercises portal creation, selection, block, scaled and in-place copies against a real memory
 * pool, comparing whole pixel buffers and table fields with expected values. Each test runs in a
 * fixture that opens the pool, then initialises the portal table and zeroes the blend table, and
 * closes the pool at the end. Tests build 16-bit portals with Make, call one operation, and read
 * the result back with Get or Pixels. The portal table, the current portal, the blend table and
 * the sprite release hook are globals, so calls without a portal argument act on whatever
 * Portal_Select chose last. Fixed rows pin down single rules, while two randomised tests check the
 * copies against plain per-pixel models written here.
 */
#include "engine/portals/portals.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

// Shared fixture for every test below, including the parameterised ones. Its pixel helpers assume
// two bytes per pixel and address the whole block by portal width, so they ignore the visible
// window and do no bounds check.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool must be open before portals are made, because their pixels live in blocks of
        // it. A fatal failure here keeps the test body from running.
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        // With a zero table the add and subtract modes change nothing, so a test that needs
        // blending has to call Portal_SetBlendLevel itself.
        PortalBlendTable.fill(0);
    }
    void TearDown() override
    {
        // The hook is a global function pointer; clearing it keeps one test's callback from being
        // called by portals of the next.
        PortalSpriteRelease = nullptr;
        Mem_Close();
    }

    // A 16-bit portal filled with the given pixels (row by row), or with a pattern.
    static int32_t Make(int32_t w, int32_t h, const std::vector<uint16_t>& pixels = {})
    {
        // The visible window covers the whole portal and the sprite capacity is 0, so tests that
        // need a smaller window must set it afterwards. The default pattern depends on the index:
        // portal 0 gets 1, 2, 3 and so on, portal 1 starts at 0x101, so pixels from two small
        // portals can be told apart and none is zero.
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        for (int32_t i = 0; i < w * h; ++i)
            Set(p, i % w, i / w, pixels.empty() ? static_cast<uint16_t>(0x100 * p + i + 1) : pixels[static_cast<size_t>(i)]);
        return p;
    }
    // The portal stores a memory handle, not a pointer, so the address is looked up again on each
    // use.
    static uint8_t* Base(int32_t p) { return Mem_GetAddress(Portals[static_cast<size_t>(p)].pixels); }
    static uint16_t Get(int32_t p, int32_t x, int32_t y)
    {
        // Byte offset is (y * width + x) * 2; in a portal 5 wide, pixel (1, 2) is at byte 22.
        return Pixel_Load(Base(p) + (y * Portals[static_cast<size_t>(p)].width + x) * 2);
    }
    static void Set(int32_t p, int32_t x, int32_t y, uint16_t v)
    {
        Pixel_Store(Base(p) + (y * Portals[static_cast<size_t>(p)].width + x) * 2, v);
    }
    static std::vector<uint16_t> Pixels(int32_t p)
    {
        // Rows are appended top to bottom, so pixel (x, y) ends up at index y * width + x, the
        // layout the expected vectors use.
        const Portal& r = Portals[static_cast<size_t>(p)];
        std::vector<uint16_t> v;
        for (int32_t y = 0; y < r.height; ++y)
            for (int32_t x = 0; x < r.width; ++x)
                v.push_back(Get(p, x, y));
        return v;
    }
};

// ---------------------------------------------------------------- creation

TEST_F(PortalTest, CreateFillsEveryField)
{
    // All sizes differ so that swapped arguments show up: a 10 x 8 block, a 6 x 4 window at (3,
    // 2), two bytes per pixel and room for five sprites.
    const int32_t p = Portal_Create(10, 8, 6, 4, 3, 2, 2, 5);
    ASSERT_EQ(p, 0);
    const Portal& r = Portals[0];
    EXPECT_EQ(r.active, 1);
    // 10 * 8 * 2 = 160 bytes, the whole portal and not just its window.
    EXPECT_EQ(Mem_BlockSize(r.pixels), 160);
    EXPECT_EQ(r.displayFlag, 1);
    EXPECT_EQ(r.displayMode, 1);
    EXPECT_EQ(r.updateFlag, 0);
    EXPECT_EQ(r.bytesPerPixel, 2);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.height, 8);
    EXPECT_EQ(r.stride, 20);
    EXPECT_EQ(r.visibleWidth, 6);
    EXPECT_EQ(r.visibleHeight, 4);
    EXPECT_EQ(r.visibleRowBytes, 12);
    // The byte offset of the window's first pixel: two full rows of 20 bytes plus three pixels of
    // 2 bytes, 46 in all.
    EXPECT_EQ(r.visibleStart, 2 * 20 + 3 * 2);
    // Each sprite entry takes 40 bytes. The list is its own block, and the handle is -1 when the
    // capacity is 0, as the second portal shows.
    EXPECT_EQ(Mem_BlockSize(r.spriteList), 5 * 40);
    EXPECT_EQ(r.paletteSlot, -1);
    EXPECT_EQ(r.screenX, 0);
    EXPECT_EQ(r.spriteCapacity, 5);
    EXPECT_EQ(r.spriteCount, 0);
    EXPECT_EQ(r.visibleX, 3);
    EXPECT_EQ(r.visibleY, 2);
    EXPECT_EQ(Portal_Create(4, 4, 4, 4, 0, 0, 1, 0), 1);
    EXPECT_EQ(Portals[1].spriteList, -1);
    // Indices are reused lowest first.
    Portal_Destroy(0);
    EXPECT_EQ(Portal_Create(4, 4, 4, 4, 0, 0, 2, 0), 0);
}

// One refused Portal_Create call: its arguments, and in text the start of the message expected
// from the check that refuses it.
struct CreateCase {
    const char* name;
    int32_t w, h, vw, vh, vx, vy, bpp;
    const char* text;
};
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class PortalCreateChecks : public PortalTest, public ::testing::WithParamInterface<CreateCase> {};

// Exactly one message is expected, so creation must stop at the first failing check. Searching
// with rfind from position 0 demands that the text is a prefix, and slot 0 must still be inactive
// afterwards.
TEST_P(PortalCreateChecks, RefusesWithTheNamedCheck)
{
    test::ErrorCapture errors;
    const auto& c = GetParam();
    EXPECT_EQ(Portal_Create(c.w, c.h, c.vw, c.vh, c.vx, c.vy, c.bpp, 0), -1);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0].rfind(c.text, 0), 0u) << errors.Messages()[0];
    EXPECT_EQ(Portals[0].active, 0);
}

// Each row breaks a single limit. In width_plus_x the width 6 fits on its own, but 6 + 5 = 11
// exceeds 10. In negative_x the sum -2 + 5 = 3 is within the width, so only the check on the
// offset itself can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalCreateChecks,
    ::testing::Values(CreateCase{"visible_width", 10, 10, 11, 5, 0, 0, 2, "Portals' visual width:11"},
                      CreateCase{"visible_height", 10, 10, 5, 11, 0, 0, 2, "Portals' visual height:11"},
                      CreateCase{"width_plus_x", 10, 10, 6, 5, 5, 0, 2, "Portals' visual width + X offset:11"},
                      CreateCase{"height_plus_y", 10, 10, 5, 6, 0, 5, 2, "Portals' visual height + Y offset:11"},
                      CreateCase{"bytes_per_pixel", 10, 10, 5, 5, 0, 0, 4, "Portals' bytes per pixel:4"},
                      CreateCase{"negative_x", 10, 10, 5, 5, -2, 0, 2, "Portals' visual X offset:-2"}),
    test::CaseName());

TEST_F(PortalTest, TheHundredAndFirstPortalIsFatal)
{
    for (int32_t i = 0; i < kPortalCount; ++i)
        ASSERT_EQ(Portal_Create(2, 2, 2, 2, 0, 0, 2, 0), i);
    // EXPECT_EXIT runs the block in a child process, so the exit does not end the test program,
    // and the headless platform exists only there.
    EXPECT_EXIT(
        {
            test::HeadlessPlatform platform;
            Portal_Create(2, 2, 2, 2, 0, 0, 2, 0);
        },
        ::testing::ExitedWithCode(1), "No more portal handles available");
}

TEST_F(PortalTest, DestroyDropsOneReferencePerSpriteEntry)
{
    // Static because a lambda used as a plain function pointer cannot capture locals. It outlives
    // the test, so it is emptied first in case the test is repeated in one process.
    static std::vector<int32_t> released;
    released.clear();
    PortalSpriteRelease = [](int32_t sprite) { released.push_back(sprite); };
    const int32_t p = Portal_Create(4, 4, 4, 4, 0, 0, 2, 5);
    uint8_t* list = Mem_GetAddress(Portals[static_cast<size_t>(p)].spriteList);
    // The sprite id sits at byte 8 of each 40-byte entry. Three entries share id 7, which must be
    // released three times, once per entry; the id with the top bit set must not reach the hook.
    const int32_t sprites[4] = {7, 7, 7, static_cast<int32_t>(0x80000003u)};   // the last: an animation set
    for (int i = 0; i < 4; ++i)
        std::memcpy(list + i * 40 + 8, &sprites[i], 4);
    // Four of the five slots count as used. The count is written by hand because the entries were
    // placed straight into the list.
    Portals[static_cast<size_t>(p)].spriteCount = 4;
    const int32_t freeBefore = Mem_GetFree();
    Portal_Destroy(p);
    EXPECT_EQ(released, (std::vector<int32_t>{7, 7, 7}));
    EXPECT_EQ(Portals[static_cast<size_t>(p)].active, 0);
    EXPECT_GT(Mem_GetFree(), freeBefore);
    // The destroyed slot still holds its old pixel handle, which lets the test look up that the
    // block itself is no longer in use.
    EXPECT_NE(MemHandles[static_cast<size_t>(Portals[static_cast<size_t>(p)].pixels)].state, MEM_USED);
}

TEST_F(PortalTest, InactiveAndOutOfRangePortalsWarn)
{
    test::ErrorCapture errors;
    Portal_Destroy(3);
    EXPECT_TRUE(errors.Contains("Portal Not Active"));
    errors.Clear();
    // An index inside the table is selected even when its portal was never created, with only a
    // warning; an index past the end returns -1.
    EXPECT_EQ(Portal_Select(4), 4);   // still selected
    EXPECT_TRUE(errors.Contains("Portal not created"));
    EXPECT_EQ(CurrentPortal, 4);
    errors.Clear();
    EXPECT_EQ(Portal_Select(100), -1);
    EXPECT_TRUE(errors.Contains("Portal handle:100 is out of range"));
    EXPECT_EQ(Portal_GetInfo(-1), nullptr);
    // A valid index yields the entry although portal 5 is inactive, so callers must look at active
    // themselves.
    EXPECT_EQ(Portal_GetInfo(5), &Portals[5]);
}

TEST_F(PortalTest, SetVisibleChecksEachSideInOrder)
{
    test::ErrorCapture errors;
    const int32_t p = Make(10, 8);
    Portal_Select(p);
    Portal_SetVisible(2, 1, 5, 6);
    // A reference into the table, so the checks further down see the state after each later call.
    const Portal& r = Portals[static_cast<size_t>(p)];
    EXPECT_EQ(r.visibleX, 2);
    EXPECT_EQ(r.visibleY, 1);
    EXPECT_EQ(r.visibleStart, 1 * 20 + 2 * 2);
    EXPECT_EQ(r.visibleRowBytes, 10);
    EXPECT_EQ(r.visibleWidth, 5);
    EXPECT_EQ(r.visibleHeight, 6);
    EXPECT_TRUE(errors.Messages().empty());
    // 6 + 5 = 11 passes the width of 10, and in the next call 5 + 4 = 9 passes the height of 8.
    // Each refusal must leave the earlier window in place, which the last two checks confirm.
    Portal_SetVisible(6, 0, 5, 2);
    EXPECT_TRUE(errors.Contains("Visible right side:11"));
    Portal_SetVisible(0, 5, 5, 4);
    EXPECT_TRUE(errors.Contains("Visible bottom side:9"));
    EXPECT_EQ(r.visibleWidth, 5);
    EXPECT_EQ(r.visibleY, 1);
}

TEST_F(PortalTest, ClearRepeatsTheColourOverTheWholeBlock)
{
    const int32_t p = Make(3, 2);
    Portal_Select(p);
    Portal_Clear(0x1234);
    for (uint16_t v : Pixels(p))
        EXPECT_EQ(v, 0x1234);
    // Mode 16 is refused, so the mode 1 set at creation stays; mode 7 is accepted and the position
    // is stored with it.
    Portal_SetDisplay(0, 16, 5, 5);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].displayMode, 1);
    Portal_SetDisplay(0, 7, 5, 6);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].displayMode, 7);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].screenY, 6);
}

// ---------------------------------------------------------------- block copies

// Straight from the rules: the source rectangle is first cut to the source portal
// (a cut at its top or left does not move the destination); the copied columns and
// rows are then those whose destination pixels lie inside the destination portal;
// the orientation works on that rectangle.
void ReferenceBlockCopy(const std::vector<uint16_t>& src, int32_t sw, int32_t sh, std::vector<uint16_t>& dst,
                        int32_t dw, int32_t dh, int32_t sx0, int32_t sy0, int32_t w0, int32_t h0, int32_t dx,
                        int32_t dy, uint32_t word)
{
    // Sums are done in 64 bits so that extreme coordinates cannot overflow.
    const int64_t sx = std::max(sx0, 0), sy = std::max(sy0, 0);
    // The right edge is cut before the start is subtracted. With sx0 = -3, w0 = 5 and sw = 4 the
    // width is min(2, 4) - 0 = 2. A negative or fully outside rectangle gives a width of zero or
    // less, and the loops below do not run.
    const int64_t w = std::min<int64_t>(static_cast<int64_t>(sx0) + w0, sw) - sx;
    const int64_t h = std::min<int64_t>(static_cast<int64_t>(sy0) + h0, sh) - sy;
    // i0 up to i1 are the columns that land inside the destination. For dx = -2, w = 4 and dw = 5
    // they are 2 and 3, so dx + i is never negative. Rows follow the same rule with j0 and j1.
    const int64_t i0 = std::max<int64_t>(0, -static_cast<int64_t>(dx));
    const int64_t i1 = std::min<int64_t>(w, static_cast<int64_t>(dw) - dx);
    const int64_t j0 = std::max<int64_t>(0, -static_cast<int64_t>(dy));
    const int64_t j1 = std::min<int64_t>(h, static_cast<int64_t>(dh) - dy);
    const int32_t mode = static_cast<int32_t>(word & 0xFFFF);
    const auto T = PortalBlendTable;
    const std::vector<uint16_t> before = dst;
    auto sat = [](int v, int m) { return std::clamp(v, 0, m); };
    for (int64_t j = j0; j < j1; ++j)
        for (int64_t i = i0; i < i1; ++i) {
            // Mirroring reverses only the clipped range. With i0 = 1 and i1 = 4, column 1 reads 3,
            // 2 reads 2 and 3 reads 1; column 0 is never used.
            const int64_t si = (word & kPortalMirror) ? i0 + i1 - 1 - i : i;
            const int64_t sj = (word & kPortalFlip) ? j0 + j1 - 1 - j : j;
            // Columns outside the clipped range read as 0 even if the source has a pixel there.
            // This matters for mode 5, whose neighbours can fall just past either end.
            auto at = [&](int64_t ii) -> uint16_t {
                if (ii < i0 || ii >= i1)
                    return 0;
                return src[static_cast<size_t>((sy + sj) * sw + sx + ii)];
            };
            const uint16_t s = at(si);
            uint16_t& d = dst[static_cast<size_t>((dy + j) * dw + dx + i)];
            // Splits the old destination pixel into 5, 6 and 5 bits. The blend modes work per
            // channel and clamp, so no carry spills into the next channel.
            const int r = d >> 11, g = (d >> 5) & 63, b = d & 31;
            const int rs = s >> 11, gs = (s >> 5) & 63, bs = s & 31;
            switch (mode) {
            case 1: d = s; break;
            case 2: if (s) d = s; break;
            case 3:
                if (s) d = static_cast<uint16_t>(sat(r + T[rs], 31) << 11 | sat(g + T[gs], 63) << 5 | sat(b + T[bs], 31));
                break;
            case 4:
                if (s) d = static_cast<uint16_t>(sat(r - T[rs], 31) << 11 | sat(g - T[gs], 63) << 5 | sat(b - T[bs], 31));
                break;
            case 5: {
                // Neighbours are taken in source order, also when mirrored. The two edges are not
                // treated alike: a pixel with empty left and filled right is averaged even if it
                // is 0 itself, while one with filled left and empty right must be non-zero.
                // Everything else is copied, zeros included.
                const uint16_t left = at(si - 1), right = at(si + 1);
                if ((left == 0 && right != 0) || (left != 0 && right == 0 && s != 0))
                    d = static_cast<uint16_t>((r + rs) / 2 << 11 | (g + gs) / 2 << 5 | (b + bs) / 2);
                else
                    d = s;
                break;
            }
            // Modes 6 to 15 are accepted and leave the destination as it was.
            default: break;
            }
        }
}

TEST_F(PortalTest, BlockCopyMatchesTheReferenceOnRandomRectangles)
{
    std::mt19937 rng(1234);
    // The reference reads the same PortalBlendTable, so this test checks how the table is applied;
    // its contents are checked in BlendTableFollowsTheLevel.
    Portal_SetBlendLevel(200);
    for (int round = 0; round < 3000; ++round) {
        // Two portals are made per round, so without this reset the table would be full after 50
        // rounds.
        Portal_Init();
        Mem_FreeAll();
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int32_t sw = pick(1, 9), sh = pick(1, 9), dw = pick(1, 9), dh = pick(1, 9);
        std::vector<uint16_t> sp(static_cast<size_t>(sw * sh)), dp(static_cast<size_t>(dw * dh));
        // About a quarter of the source pixels are forced to 0. Purely random 16-bit values would
        // almost never hit the transparent and edge rules.
        for (auto& v : sp)
            v = pick(0, 3) == 0 ? 0 : static_cast<uint16_t>(pick(0, 0xFFFF));
        for (auto& v : dp)
            v = static_cast<uint16_t>(pick(0, 0xFFFF));
        const int32_t s = Make(sw, sh, sp), d = Make(dw, dh, dp);
        // Positions reach past portals of at most 9 pixels on every side and sizes may be
        // negative, so empty and fully clipped copies occur as well.
        const int32_t sx = pick(-12, 12), sy = pick(-12, 12), w = pick(-2, 14), h = pick(-2, 14);
        const int32_t dx = pick(-12, 12), dy = pick(-12, 12);
        const uint32_t word = static_cast<uint32_t>(pick(1, 15)) | (pick(0, 1) ? kPortalMirror : 0) |
                              (pick(0, 1) ? kPortalFlip : 0);
        std::vector<uint16_t> want = dp;
        ReferenceBlockCopy(sp, sw, sh, want, dw, dh, sx, sy, w, h, dx, dy, word);
        Portal_BlockCopy(s, sx, sy, w, h, d, dx, dy, word);
        const auto got = Pixels(d);
        // Lists each wrong pixel by column and row before the assertion below ends the test at the
        // first bad round.
        for (size_t k = 0; k < got.size(); ++k)
            if (got[k] != want[k])
                ADD_FAILURE() << "pixel " << k % static_cast<size_t>(dw) << "," << k / static_cast<size_t>(dw)
                              << " got " << got[k] << " want " << want[k];
        ASSERT_EQ(got, want) << "round " << round << " src " << sw << "x" << sh << " dst " << dw << "x" << dh
                                   << " rect " << sx << "," << sy << " " << w << "x" << h << " to " << dx << ","
                                   << dy << " word " << std::hex << word;
        // The copy must not write to its source.
        ASSERT_EQ(Pixels(s), sp);
    }
}

// A single-row copy between two 4-pixel portals: dx is the destination column, word the mode plus
// orientation bits, level the blend level set beforehand.
struct CopyCase {
    const char* name;
    std::vector<uint16_t> src;   // 4 x 1
    std::vector<uint16_t> dst;   // 4 x 1
    int32_t dx;
    uint32_t word;
    int32_t level;
    std::vector<uint16_t> want;
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class PortalCopyModes : public PortalTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(PortalCopyModes, OneRow)
{
    const auto& c = GetParam();
    Portal_SetBlendLevel(c.level);
    const int32_t s = Make(4, 1, c.src), d = Make(4, 1, c.dst);
    Portal_BlockCopy(s, 0, 0, 4, 1, d, c.dx, 0, c.word);
    EXPECT_EQ(Pixels(d), c.want);
}

constexpr uint16_t W = 0xFFFF;        // white
constexpr uint16_t G = 0x8410;        // 16, 32, 16
constexpr uint16_t A = 0x0841;        // 1, 2, 1
constexpr uint16_t B = 0x1082;        // 2, 4, 2

// In mirror_clip_left, dx = -1 leaves source columns 1 to 3, which are reversed to 4, 3, 2; the
// last pixel is untouched. In subtract_level_255, white minus G is 31-16, 63-32, 31-16 = 15, 31,
// 15, or 0x7BEF. In edge_average, the first pixel is 0 but has A to its right, so G is halved to
// 8, 16, 8, or 0x4208; the last is 0 with an empty right side and is copied as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalCopyModes,
    ::testing::Values(
        CopyCase{"opaque", {1, 0, 3, 4}, {9, 9, 9, 9}, 0, 1, 0, {1, 0, 3, 4}},
        CopyCase{"transparent", {1, 0, 3, 0}, {9, 9, 9, 9}, 0, 2, 0, {1, 9, 3, 9}},
        CopyCase{"mirror", {1, 2, 3, 4}, {9, 9, 9, 9}, 0, 1 | kPortalMirror, 0, {4, 3, 2, 1}},
        CopyCase{"clip_left", {1, 2, 3, 4}, {9, 9, 9, 9}, -1, 1, 0, {2, 3, 4, 9}},
        CopyCase{"clip_right", {1, 2, 3, 4}, {9, 9, 9, 9}, 2, 1, 0, {9, 9, 1, 2}},
        CopyCase{"mirror_clip_left", {1, 2, 3, 4}, {9, 9, 9, 9}, -1, 1 | kPortalMirror, 0, {4, 3, 2, 9}},
        CopyCase{"outside", {1, 2, 3, 4}, {9, 9, 9, 9}, 4, 1, 0, {9, 9, 9, 9}},
        CopyCase{"add_level_255_saturates", {G, G, 0, W}, {G, 0, G, G}, 0, 3, 255, {W, G, G, W}},
        CopyCase{"add_level_0_changes_nothing", {G, G, 0, W}, {G, 0, G, G}, 0, 3, 0, {G, 0, G, G}},
        CopyCase{"subtract_level_255", {G, W, 0, A}, {W, G, G, B}, 0, 4, 255, {0x7BEF, 0, G, A}},
        CopyCase{"edge_average", {0, A, B, 0}, {G, G, G, G}, 0, 5, 0, {0x4208, 0x4228, 0x4A49, 0}},
        CopyCase{"mode_6_nothing", {1, 2, 3, 4}, {9, 9, 9, 9}, 0, 6, 0, {9, 9, 9, 9}},
        CopyCase{"mode_15_nothing", {1, 2, 3, 4}, {9, 9, 9, 9}, 0, 15, 0, {9, 9, 9, 9}}),
    test::CaseName());

TEST_F(PortalTest, BlockCopyModeOutsideOneToFifteenFailsTheCheck)
{
    test::ErrorCapture errors;
    const int32_t s = Make(4, 4), d = Make(4, 4);
    const auto before = Pixels(d);
    // 0 and 16 lie just outside the accepted range on either side; both must report and leave the
    // destination alone.
    Portal_BlockCopy(s, 0, 0, 4, 4, d, 0, 0, 0);
    Portal_BlockCopy(s, 0, 0, 4, 4, d, 0, 0, 16);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_EQ(errors.Messages().size(), 2u);
    EXPECT_TRUE(errors.Contains("Portal_BlockCopy Display mode:16"));
}

TEST_F(PortalTest, BlockCopyFlipReadsRowsFromTheBottom)
{
    const int32_t s = Make(2, 3, {1, 2, 3, 4, 5, 6}), d = Make(2, 3, {0, 0, 0, 0, 0, 0});
    Portal_BlockCopy(s, 0, 0, 2, 3, d, 0, -1, 1 | kPortalFlip);
    // Clipped first (source rows 1 and 2), then flipped.
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{5, 6, 3, 4, 0, 0}));
    // Both orientations together reverse the whole pixel order, and this unclipped copy overwrites
    // all that the first one left.
    Portal_BlockCopy(s, 0, 0, 2, 3, d, 0, 0, 1 | kPortalFlip | kPortalMirror);
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{6, 5, 4, 3, 2, 1}));
}

TEST_F(PortalTest, BlendTableFollowsTheLevel)
{
    // Level 128 about halves an entry and drops the fraction, 31 to 15 and 63 to 31; level 255
    // keeps 63 whole.
    Portal_SetBlendLevel(128);
    EXPECT_EQ(PortalBlendTable[0], 0);
    EXPECT_EQ(PortalBlendTable[31], 15);
    EXPECT_EQ(PortalBlendTable[63], 31);
    Portal_SetBlendLevel(255);
    EXPECT_EQ(PortalBlendTable[63], 63);
}

// ---------------------------------------------------------------- Portal_Copy

TEST_F(PortalTest, CopyFastPathTakesTheVisibleWindowAndClips)
{
    const int32_t s = Make(4, 4);                         // pixels 1..16
    const int32_t d = Make(5, 5, std::vector<uint16_t>(25, 0));
    Portal_Select(s);
    Portal_SetVisible(1, 1, 2, 2);                        // 6 7 / 10 11
    Portal_Copy(s, -1, 3, d, 1);
    // x -1 drops the first column; rows stop at the destination's bottom.
    std::vector<uint16_t> want(25, 0);
    // Index is row * 5 + column: 7 lands at column 0 of row 3, and 11 one row below.
    want[15] = 7;
    want[20] = 11;
    EXPECT_EQ(Pixels(d), want);

    // The destination's rows end at the bottom of its visible window.
    Portal_Select(d);
    Portal_SetVisible(0, 0, 5, 2);
    Portal_Clear(0);
    Portal_Copy(s, 0, 1, d, 1);
    std::vector<uint16_t> want2(25, 0);
    // Source row 6 7 goes to row 1. Row 10 11 would go to row 2, inside the block but below the
    // two-row window, so it is dropped.
    want2[5] = 6;
    want2[6] = 7;
    EXPECT_EQ(Pixels(d), want2);
}

TEST_F(PortalTest, CopyFastPathMatchesAPixelByPixelCopyOnRandomPlaces)
{
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 2000; ++round) {
        Portal_Init();
        Mem_FreeAll();
        const int32_t sw = pick(1, 8), sh = pick(1, 8), dw = pick(1, 8), dh = pick(1, 8);
        std::vector<uint16_t> sp(static_cast<size_t>(sw * sh)), dp(static_cast<size_t>(dw * dh));
        for (auto& v : sp)
            v = pick(0, 2) == 0 ? 0 : static_cast<uint16_t>(pick(1, 0xFFFF));
        for (auto& v : dp)
            v = static_cast<uint16_t>(pick(0, 0xFFFF));
        const int32_t s = Make(sw, sh, sp), d = Make(dw, dh, dp);
        // The window may be empty, but it always lies within the source, because Portal_SetVisible
        // would otherwise refuse it and the expectation would be built for a window that is not
        // set.
        const int32_t vx = pick(0, sw), vy = pick(0, sh), vw = pick(0, sw - vx), vh = pick(0, sh - vy);
        Portal_Select(s);
        Portal_SetVisible(vx, vy, vw, vh);
        // The destination window gets a random top and height but the full width, so only its
        // vertical limits are put to the test.
        const int32_t dvy = pick(0, dh), dvh = pick(0, dh - dvy);
        Portal_Select(d);
        Portal_SetVisible(0, dvy, dw, dvh);
        const int32_t x = pick(-9, 9), y = pick(-9, 9), mode = pick(1, 2);
        std::vector<uint16_t> want = dp;
        for (int32_t j = 0; j < vh; ++j)
            for (int32_t i = 0; i < vw; ++i) {
                const uint16_t v = sp[static_cast<size_t>((vy + j) * sw + vx + i)];
                // Only the window's bottom, dvy + dvh, limits the copy. Its top does not: rows
                // from 0 up to dvy are still written.
                if (x + i >= 0 && x + i < dw && y + j >= 0 && y + j < dvy + dvh && (mode == 1 || v))
                    want[static_cast<size_t>((y + j) * dw + x + i)] = v;
            }
        Portal_Copy(s, x, y, d, static_cast<uint32_t>(mode));
        ASSERT_EQ(Pixels(d), want) << "round " << round;
    }
}

TEST_F(PortalTest, CopyModeTwoLeavesZeroOutAndOrientationGoesThroughBlockCopy)
{
    const int32_t s = Make(2, 1, {0, 5});
    const int32_t d = Make(3, 1, {9, 9, 9});
    Portal_Copy(s, 1, 0, d, 2);
    // The 0 in front is skipped, so column 1 keeps its 9.
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{9, 9, 5}));
    Portal_Copy(s, 0, 0, d, 1 | kPortalMirror);
    // Mirrored, the source reads 5, 0 and mode 1 copies the zero too; column 2 keeps the 5 from
    // the call before.
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{5, 0, 5}));
}

// ---------------------------------------------------------------- scaled copies

TEST_F(PortalTest, ScaledCopyHalvingSamplesEverySecondColumn)
{
    std::vector<uint16_t> row(8);
    for (int i = 0; i < 8; ++i)
        row[static_cast<size_t>(i)] = static_cast<uint16_t>(i + 1);
    const int32_t s = Make(8, 1, row);
    const int32_t d = Make(4, 1, {0, 0, 0, 0});
    // The scale is 8 / 4 = 2, so source columns 0, 2, 4 and 6 are taken.
    Portal_ScaledCopy16(s, 0, 0, 8, 1, d, 0, 0, 4, 1);
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{1, 3, 5, 7}));
    // Clipped on the left: the walk starts further into the source.
    Portal_ScaledCopy16(s, 0, 0, 8, 1, d, -2, 0, 4, 1);
    // Target columns 2 and 3 land on destination columns 0 and 1, reading source columns 4 and 6.
    // The trailing 5, 7 is left over from the first copy.
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{5, 7, 5, 7}));
}

TEST_F(PortalTest, ScaledCopyKeyLeavesZeroOutAndDoublingRepeats)
{
    const int32_t s = Make(2, 2, {0, 2, 3, 0});
    const int32_t d = Make(4, 4, std::vector<uint16_t>(16, 9));
    // Each source pixel covers a 2 x 2 square; the squares of the two zero pixels keep the old 9.
    Portal_ScaledCopy16Key(s, 0, 0, 2, 2, d, 0, 0, 4, 4);
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{9, 9, 2, 2, 9, 9, 2, 2, 3, 3, 9, 9, 3, 3, 9, 9}));
}

TEST_F(PortalTest, ScaledCopyNeverReadsOutsideTheSource)
{
    const int32_t s = Make(2, 2, {1, 2, 3, 4});
    const int32_t d = Make(4, 4, std::vector<uint16_t>(16, 9));
    // The source rectangle runs past the source portal's right and bottom edges.
    Portal_ScaledCopy16(s, 1, 1, 4, 4, d, 0, 0, 4, 4);
    // At scale 1 only source pixel (1, 1), with value 4, lies inside the portal. Target pixels
    // without a source pixel stay as they were and are not cleared.
    EXPECT_EQ(Pixels(d), (std::vector<uint16_t>{4, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    Portal_ScaledCopy16(s, 0, 0, 2, 2, d, 0, 0, 0, 4);   // empty target: nothing
    Portal_ScaledCopy16(s, -100, -100, 2, 2, d, 0, 0, 4, 4);
    EXPECT_EQ(Get(d, 0, 0), 4);
}

// ---------------------------------------------------------------- operations the game does not call

TEST_F(PortalTest, SingleFieldSettersAndTheDefaultPalette)
{
    const int32_t p = Make(2, 2);
    Portal_Select(p);
    Portal_SetDisplayFlag(0);
    Portal_SetDisplayMode(40);   // unchecked
    EXPECT_EQ(Portals[static_cast<size_t>(p)].displayFlag, 0);
    EXPECT_EQ(Portals[static_cast<size_t>(p)].displayMode, 40);
    // Assigned directly, bypassing the range check in Portal_Select.
    CurrentPortal = 500;   // out of the table: nothing is written anywhere
    Portal_SetDisplayFlag(3);
    Portal_SetDisplayMode(3);
    CurrentPortal = p;

    EXPECT_EQ(Portal_GetDefaultPalette(), 0);
    Portal_SetDefaultPalette(7);
    EXPECT_EQ(Portal_GetDefaultPalette(), 7);
    // Initialising the portals also resets the default palette.
    Portal_Init();
    EXPECT_EQ(Portal_GetDefaultPalette(), 0);
}

TEST_F(PortalTest, CreateStdIsCreateWithOneRecord)
{
    test::ErrorCapture errors;
    // The record holds the Portal_Create arguments in the same order, so the window start is again
    // 46; the second record asks for a window 5 wide in a portal 4 wide and is refused.
    const int32_t p = Portal_CreateStd({10, 8, 6, 4, 3, 2, 2, 5});
    ASSERT_EQ(p, 0);
    EXPECT_EQ(Portals[0].visibleStart, 2 * 20 + 3 * 2);
    EXPECT_EQ(Portals[0].spriteCapacity, 5);
    EXPECT_EQ(Portal_CreateStd({4, 4, 5, 4, 0, 0, 2, 0}), -1);
    EXPECT_TRUE(errors.Contains("Portals' visual width"));
}

// One orientation of a 3 x 2 block, with the bytes expected after the call.
struct MirrorCase {
    const char* name;
    uint32_t word;
    int32_t bytesPerPixel;
    std::vector<uint8_t> expected;   // the 3 x 2 block after the call
};

class PortalMirrorInPlace : public PortalTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(PortalMirrorInPlace, ReversesRowsOrTheirOrder)
{
    const MirrorCase& c = GetParam();
    const int32_t p = Portal_Create(3, 2, 3, 2, 0, 0, c.bytesPerPixel, 0);
    uint8_t* base = Base(p);
    const int32_t bytes = 3 * 2 * c.bytesPerPixel;
    // Bytes are numbered from 1, so the result shows where each went and whether the bytes within
    // a pixel kept their order.
    for (int32_t i = 0; i < bytes; ++i)
        base[i] = static_cast<uint8_t>(i + 1);
    Portal_MirrorInPlace(p, c.word);
    EXPECT_EQ(std::vector<uint8_t>(base, base + bytes), c.expected);
}

// Mirror reverses pixels within each row, flip swaps the rows. Pixels move whole: the first 16-bit
// row becomes 5 6, 3 4, 1 2. Except for None16 the words carry mode 0, which Portal_BlockCopy
// refuses but this call accepts.
INSTANTIATE_TEST_SUITE_P(
    Orientations, PortalMirrorInPlace,
    ::testing::Values(
        MirrorCase{"None16", 1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        MirrorCase{"Mirror16", kPortalMirror, 2, {5, 6, 3, 4, 1, 2, 11, 12, 9, 10, 7, 8}},
        MirrorCase{"Flip16", kPortalFlip, 2, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        MirrorCase{"Both16", kPortalMirror | kPortalFlip, 2, {11, 12, 9, 10, 7, 8, 5, 6, 3, 4, 1, 2}},
        MirrorCase{"Mirror8", kPortalMirror, 1, {3, 2, 1, 6, 5, 4}},
        MirrorCase{"Mirror24", kPortalMirror, 3,
                   {7, 8, 9, 4, 5, 6, 1, 2, 3, 16, 17, 18, 13, 14, 15, 10, 11, 12}}),
    test::CaseName());

TEST_F(PortalTest, EmbossSubtractsThePixelFurtherOnAndStaysInTheBlock)
{
    const auto rgb = [](int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); };
    // One row: the last pixel has no partner one step on and keeps its value.
    const int32_t s = Make(4, 1, {rgb(20, 40, 20), rgb(10, 20, 30), rgb(31, 63, 31), rgb(1, 1, 1)});
    const int32_t d = Make(4, 1, std::vector<uint16_t>(4, 0x1234));
    // Each result is the pixel minus the one a step further on, plus 5, 10, 5 for red, green and
    // blue, clamped to the channel.
    Portal_Emboss(s, d, 1);
    EXPECT_EQ(Get(d, 0, 0), rgb(15, 30, 0));    // 20-10+5, 40-20+10, 20-30+5 clamped to 0
    EXPECT_EQ(Get(d, 1, 0), rgb(0, 0, 4));      // 10-31+5 -> 0, 20-63+10 -> 0, 30-31+5
    EXPECT_EQ(Get(d, 2, 0), rgb(31, 63, 31));   // clamped at the top of each channel
    EXPECT_EQ(Get(d, 3, 0), 0x1234);
    // A negative step looks back; the first pixel has no partner.
    Portal_Select(d);
    Portal_Clear(0x1234);
    Portal_Emboss(s, d, -1);
    EXPECT_EQ(Get(d, 0, 0), 0x1234);
    // Now the partner is pixel 0: 10-20+5 and 20-40+10 clamp to 0, and 30-20+5 = 15.
    EXPECT_EQ(Get(d, 1, 0), rgb(0, 0, 15));
    // In place, every pixel reads the picture as it was.
    Portal_Emboss(s, s, 1);
    // The same value as with a separate destination above.
    EXPECT_EQ(Get(s, 1, 0), rgb(0, 0, 4));
    // Steps beyond the block write nothing.
    Portal_Clear(0x1234);
    // The destination is still the selected portal, so the clear has just refilled it and any
    // write would show.
    Portal_Emboss(s, d, 100);
    Portal_Emboss(s, d, -100);
    EXPECT_EQ(Pixels(d), std::vector<uint16_t>(4, 0x1234));
}

}  // namespace
