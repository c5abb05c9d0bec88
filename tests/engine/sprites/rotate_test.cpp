// Rotated sprites, rotated portal copies and scaled portal copies: the worked cases,
// the pixel rules, frames of different sizes, and random rotations that must stay
// inside the target and agree with the same rotation drawn into a larger portal.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/maths/sintable.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/spritelist.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace spritetest;
using datawriters::SpriteFrame;
using datawriters::SpritePoint;

// Pixel (col, row) of a test picture: never 0, and tells its position.
uint16_t Marked(int32_t col, int32_t row)
{
    return static_cast<uint16_t>(0x8000 | row << 8 | col);
}

SpriteFrame MarkedFrame(int32_t w, int32_t h, bool st2 = false)
{
    SpriteFrame f;
    f.width = w;
    f.height = h;
    f.st2 = st2;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c)
            f.pixels.push_back(Marked(c, r));
    return f;
}

class RotateTest : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        SinTable_Recompute();
    }
    void TearDown() override
    {
        SinTable_SetInitial();
        SpriteFixture::TearDown();
    }
    // The box of pixels that differ from `background`: left, top, right, bottom (exclusive).
    std::array<int32_t, 4> Changed(uint16_t background) const
    {
        std::array<int32_t, 4> box{width_, height_, -1, -1};
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                if (At(x, y) != background)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
        return box;
    }
    // A new 16-bit portal filled with the given pixels (row by row).
    static int32_t PortalOf(int32_t w, int32_t h, const std::vector<uint16_t>& pixels)
    {
        const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        std::memcpy(Portal_PixelBase(*Portal_GetInfo(p)), pixels.data(), pixels.size() * 2);
        return p;
    }
    static std::vector<uint16_t> PixelsOf(int32_t portal)
    {
        const Portal* p = Portal_GetInfo(portal);
        const auto* b = reinterpret_cast<const uint16_t*>(Portal_PixelBase(*p));
        return std::vector<uint16_t>(b, b + static_cast<size_t>(p->width) * static_cast<size_t>(p->height));
    }
};

TEST_F(RotateTest, AngleZeroPlacesByCentreAndStepsTheSourceByThreeQuarters)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(4, 4)}));
    Fill(1);
    Sprite_DirectRotated(10, 10, 0, 100, s, PLOT_COPY);
    // Top-left at (x - 2, y - 2); a 4-pixel row shows source columns 0, 0, 1, 2, and
    // the rows step the same way.
    const int32_t steps[4] = {0, 0, 1, 2};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(At(8 + c, 8 + r), Marked(steps[c], steps[r])) << c << "," << r;
    EXPECT_EQ(Changed(1), (std::array<int32_t, 4>{8, 8, 12, 12}));
}

TEST_F(RotateTest, MirrorReversesTheRowAboutTheOrigin)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(4, 1)}));
    Fill(1);
    // One source row: the single row stays row 0 of the source; columns run back.
    Sprite_DirectRotated(10, 10, 0, 100, s, PLOT_COPY | PlotFlag_MirrorX);
    const int32_t expect[4] = {3, 2, 1, 0};
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(At(8 + c, 10), Marked(expect[c], 0)) << c;
}

TEST_F(RotateTest, FullTurnEqualsNoTurnAndQuarterTurnIsClockwise)
{
    // Four quadrants of colours A (top left), B (top right), C (bottom right), D.
    SpriteFrame f;
    f.width = f.height = 16;
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c)
            f.pixels.push_back(static_cast<uint16_t>(r < 8 ? (c < 8 ? 0xA : 0xB) : (c < 8 ? 0xD : 0xC)));
    const int32_t s = AddSprite(datawriters::SpriteFile({f}));
    Fill(1);
    Sprite_DirectRotated(20, 15, 0, 100, s, PLOT_COPY);
    const auto flat = Screen();
    Fill(1);
    Sprite_DirectRotated(20, 15, 4096, 100, s, PLOT_COPY);
    EXPECT_EQ(Screen(), flat);
    Fill(1);
    Sprite_DirectRotated(20, 15, 1024, 100, s, PLOT_COPY);
    EXPECT_EQ(At(16, 11), 0xD);   // top left now shows what was bottom left
    EXPECT_EQ(At(24, 11), 0xA);
    EXPECT_EQ(At(24, 19), 0xB);
    EXPECT_EQ(At(16, 19), 0xC);
    Fill(1);
    Sprite_DirectRotated(20, 15, 2048, 200, s, PLOT_COPY);   // half a turn at twice the size
    EXPECT_EQ(At(12, 7), 0xC);
    EXPECT_EQ(At(28, 23), 0xA);
}

TEST_F(RotateTest, RawTurnsAboutItsCentreAndSt2AboutItsTopLeftUnlessItHasAnOrigin)
{
    struct Case {
        bool st2;
        bool origin;
        std::array<int32_t, 4> box;
    };
    for (const Case& c : {Case{false, false, {7, 8, 13, 12}}, Case{true, false, {10, 10, 16, 14}},
                          Case{false, true, {9, 7, 15, 11}}, Case{true, true, {9, 7, 15, 11}}}) {
        SpriteFrame f = MarkedFrame(6, 4, c.st2);
        if (c.origin)
            f.points.push_back(SpritePoint{"ORGN", -1, -3});
        const int32_t s = AddSprite(datawriters::SpriteFile({f}));
        Fill(1);
        Sprite_DirectRotated(10, 10, 0, 100, s, PLOT_COPY);
        EXPECT_EQ(Changed(1), c.box) << c.st2 << c.origin;
        EXPECT_EQ(At(c.box[0], c.box[1]), Marked(0, 0));
        Sprite_Remove(s);
    }
    // The converted copy of the ST2 frame is gone again.
    EXPECT_TRUE(std::all_of(SpriteList.begin(), SpriteList.end(), [](const SpriteListEntry& e) { return e.count == -1; }));
}

TEST_F(RotateTest, EachFrameIsRotatedAtItsOwnSize)
{
    for (bool st2 : {false, true}) {
        const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(2, 2, st2), MarkedFrame(12, 10, st2),
                                                             MarkedFrame(1, 3, st2)}));
        for (int32_t frame = 0; frame < 3; ++frame) {
            Fill(1);
            Sprite_DirectRotatedFrame(20, 15, 0, 100, s, frame, PLOT_COPY);
            const int32_t w = Sprite_GetFrameWidth(s, frame), h = Sprite_GetFrameHeight(s, frame);
            const auto box = Changed(1);
            EXPECT_EQ(box[2] - box[0], w) << st2 << frame;
            EXPECT_EQ(box[3] - box[1], h) << st2 << frame;
        }
        Fill(1);
        Sprite_DirectRotatedFrame(20, 15, 0, 100, s, 3, PLOT_COPY);   // no such frame
        EXPECT_EQ(Changed(1)[2], -1);
        Sprite_Remove(s);
    }
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(RotateTest, PicturesOverTheSizeLimitAndBadHandlesDrawNothingAndReportNothing)
{
    test::ErrorCapture errors;
    const int32_t wide = AddSprite(datawriters::SpriteFile({MarkedFrame(257, 1)}));
    const int32_t widest = AddSprite(datawriters::SpriteFile({MarkedFrame(256, 1)}));
    SpriteFrame pal = MarkedFrame(4, 4);
    pal.colour = SpriteColour::Pal8;
    for (auto& v : pal.pixels)
        v &= 0xFF;
    const int32_t palRaw = AddSprite(datawriters::SpriteFile({pal}));
    Fill(1);
    Sprite_DirectRotated(20, 15, 0, 100, wide, PLOT_COPY);
    Sprite_DirectRotated(20, 15, 0, 100, palRaw, PLOT_COPY);   // 8-bit RAW pixels are not read as 16-bit
    for (int32_t bad : {-1, 2999, 3000, 7})
        Sprite_DirectRotated(20, 15, 100, 100, bad, PLOT_COPY);
    Sprite_PlotRotated(20, 15, 0, 100, -1, 0, PLOT_COPY);
    EXPECT_EQ(Changed(1)[2], -1);
    Sprite_DirectRotated(20, 15, 0, 100, widest, PLOT_COPY);
    EXPECT_EQ(Changed(1), (std::array<int32_t, 4>{0, 15, 40, 16}));
    EXPECT_TRUE(errors.Messages().empty());
}

struct RuleCase {
    std::string name;
    uint32_t mode;
    uint16_t source;
    uint16_t background;
    uint16_t expected;
};

class RotateRuleTest : public RotateTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RotateRuleTest, PixelRule)
{
    const RuleCase& c = GetParam();
    SpriteFrame f;
    f.width = f.height = 2;
    f.pixels.assign(4, c.source);
    const int32_t s = AddSprite(datawriters::SpriteFile({f}));
    Sprite_SetShade(255);
    Fill(c.background);
    Sprite_DirectRotated(10, 10, 0, 100, s, c.mode);
    EXPECT_EQ(At(9, 9), c.expected);
    EXPECT_EQ(At(11, 11), c.background);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RotateRuleTest,
    ::testing::Values(RuleCase{"CopyWritesZero", PLOT_COPY, 0, 0x1234, 0},
                      RuleCase{"BlendCopiesZero", PLOT_BLEND, 0, 0x1234, 0},
                      RuleCase{"WaveCopiesZero", PLOT_WAVE, 0, 0x1234, 0},
                      RuleCase{"KeyLeavesZero", PLOT_KEY, 0, 0x1234, 0x1234},
                      RuleCase{"KeyWrites", PLOT_KEY, 0x4321, 0x1234, 0x4321},
                      RuleCase{"AddSaturates", PLOT_ADD, Rgb(20, 40, 3), Rgb(20, 10, 4), Rgb(31, 50, 7)},
                      RuleCase{"AddLeavesZero", PLOT_ADD, 0, Rgb(20, 10, 4), Rgb(20, 10, 4)},
                      RuleCase{"SubFloorsAtZero", PLOT_SUB, Rgb(20, 4, 3), Rgb(10, 10, 4), Rgb(0, 6, 1)},
                      RuleCase{"HighBitsIgnored", 0x00FF0000u | PLOT_KEY, 0, 0x1234, 0x1234}),
    test::CaseName());

// The add rule, eight pixels a step where the target has SSE2, against the same
// rotation copied onto black and summed one pixel at a time through the shade table:
// random pictures with transparent pixels, random backgrounds, angles, scales, levels.
TEST_F(RotateTest, AddAgreesWithTheCopySummedPixelByPixel)
{
    std::mt19937 rng(55);
    const auto add = [](uint16_t d, uint16_t s, const std::array<int32_t, 64>& shade) {
        if (s == 0)
            return d;
        return Rgb(std::min(31, (d >> 11) + shade[s >> 11]), std::min(63, ((d >> 5) & 63) + shade[(s >> 5) & 63]),
                   std::min(31, (d & 31) + shade[s & 31]));
    };
    for (int32_t round = 0; round < 120; ++round) {
        SpriteFrame f;
        f.width = 1 + static_cast<int32_t>(rng() % 40);
        f.height = 1 + static_cast<int32_t>(rng() % 40);
        for (int32_t i = 0; i < f.width * f.height; ++i)
            f.pixels.push_back(rng() % 4 == 0 ? 0 : static_cast<uint16_t>(rng()));
        const int32_t s = AddSprite(datawriters::SpriteFile({f}));
        const auto angle = static_cast<int32_t>(rng() % 4096);
        const int32_t scale = 20 + static_cast<int32_t>(rng() % 300);
        const int32_t level = round % 5 == 0 ? 255 : static_cast<int32_t>(rng() % 256);
        const int32_t x = static_cast<int32_t>(rng() % 80) - 10, y = static_cast<int32_t>(rng() % 60) - 10;
        Sprite_SetShade(level);

        Fill(0);
        Sprite_DirectRotated(x, y, angle, scale, s, PLOT_COPY);
        const std::vector<uint16_t> copied = Screen();
        std::vector<uint16_t> background(copied.size());
        for (uint16_t& p : background)
            p = static_cast<uint16_t>(rng());
        SetScreen(background);
        Sprite_DirectRotated(x, y, angle, scale, s, PLOT_ADD);
        for (int32_t py = 0; py < height_; ++py)
            for (int32_t px = 0; px < width_; ++px) {
                const auto i = static_cast<size_t>(py * width_ + px);
                ASSERT_EQ(At(px, py), add(background[i], copied[i], ShadeTable[static_cast<size_t>(level)]))
                    << round << ": " << px << "," << py;
            }
        Sprite_Remove(s);
    }
}

TEST_F(RotateTest, ToWidthScalesFrameZeroAndPlacesItByItsTopLeft)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(4, 6)}));
    Fill(1);
    Sprite_DirectRotatedToWidth(5, 3, 0, 8, s, PLOT_COPY);
    EXPECT_EQ(Changed(1), (std::array<int32_t, 4>{5, 3, 13, 15}));
    Fill(1);
    Sprite_DirectRotatedToWidth(5, 3, 0, 0, s, PLOT_COPY);
    Sprite_DirectRotatedToWidth(5, 3, 0, 8, -1, PLOT_COPY);
    EXPECT_EQ(Changed(1)[2], -1);
}

TEST_F(RotateTest, TargetsTallerThanTheSpanTablesAreDrawnWhole)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(16, 16)}));
    for (int32_t angle : {0, 300, 1500}) {
        MakePortal(40, 2100);
        Fill(1);
        Sprite_DirectRotated(20, 30, angle, 200, s, PLOT_COPY);
        std::vector<uint16_t> nearTop = Screen();
        Fill(1);
        Sprite_DirectRotated(20, 2030, angle, 200, s, PLOT_COPY);
        // The same picture 2000 rows further down, across the bands.
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(At(x, y + 2000), nearTop[static_cast<size_t>(y * 40 + x)]) << angle << " " << x << "," << y;
        EXPECT_TRUE(GuardsIntact());
    }
}

// Random rotations: the target is fenced by guard blocks, and what lands in it must be
// the window of the same rotation drawn, moved by the margin, into a larger portal.
TEST_F(RotateTest, RandomRotationsStayInsideTheTarget)
{
    std::mt19937 rng(77);
    constexpr int32_t kMargin = 48;
    for (int32_t round = 0; round < 300; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(rng() % (round % 10 == 0 ? 256 : 24));
        const int32_t h = 1 + static_cast<int32_t>(rng() % (round % 7 == 0 ? 256 : 24));
        SpriteFrame f = MarkedFrame(w, h, rng() % 3 == 0);
        if (rng() % 2)
            f.points.push_back(SpritePoint{"ORGN", static_cast<int32_t>(rng() % 80) - 40,
                                           rng() % 20 == 0 ? INT32_MIN : static_cast<int32_t>(rng() % 80) - 40});
        const int32_t s = AddSprite(datawriters::SpriteFile({f}));
        const int32_t pw = 1 + static_cast<int32_t>(rng() % 60), ph = 1 + static_cast<int32_t>(rng() % 50);
        const int32_t far = rng() % 8 == 0 ? 1000000000 : 60;
        const int32_t x = static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * far)) - far / 2;
        const int32_t y = static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * far)) - far / 2;
        const auto angle = static_cast<int32_t>(rng());
        const int32_t scale = rng() % 10 == 0 ? static_cast<int32_t>(rng()) : static_cast<int32_t>(rng() % 400) - 50;
        const uint32_t mode = (rng() % 2 ? PlotFlag_MirrorX : 0) | (rng() % 2 ? PLOT_KEY : PLOT_COPY);

        const int32_t big = Portal_Create(pw + 2 * kMargin, ph + 2 * kMargin, pw + 2 * kMargin, ph + 2 * kMargin, 0,
                                          0, 2, 0);
        Portal_Select(big);
        Portal_Clear(1);
        Sprite_DirectRotated(x + kMargin, y + kMargin, angle, scale, s, mode);
        const std::vector<uint16_t> wide = PixelsOf(big);
        Portal_Destroy(big);

        Portal_DestroyAll();
        MakePortal(pw, ph);
        Fill(1);
        Sprite_DirectRotated(x, y, angle, scale, s, mode);
        ASSERT_TRUE(GuardsIntact()) << round;
        for (int32_t py = 0; py < ph; ++py)
            for (int32_t px = 0; px < pw; ++px)
                ASSERT_EQ(At(px, py),
                          wide[static_cast<size_t>((py + kMargin) * (pw + 2 * kMargin) + px + kMargin)])
                    << round << ": " << px << "," << py;
        Sprite_Remove(s);
    }
}

TEST_F(RotateTest, RotatedCopyPastesWithColourZeroLeftOutAndRestoresTheCurrentPortal)
{
    std::vector<uint16_t> px(16);
    for (int32_t i = 0; i < 16; ++i)
        px[static_cast<size_t>(i)] = static_cast<uint16_t>(i);   // pixel (0, 0) is colour 0
    const int32_t src = PortalOf(4, 4, px);
    Fill(7);
    for (int32_t current : {portal_, src, -1, 99}) {
        CurrentPortal = current;
        Portal_RotatedCopy(src, portal_, 10, 10, 1, 100, 0, 2, 2);
        EXPECT_EQ(CurrentPortal, current);
    }
    CurrentPortal = portal_;
    EXPECT_EQ(At(8, 8), 7);   // colour 0 leaves the target alone
    EXPECT_EQ(At(10, 8), 1);
    EXPECT_EQ(At(11, 11), 10);
    EXPECT_EQ(Changed(7), (std::array<int32_t, 4>{8, 8, 12, 12}));
    Fill(7);
    Portal_RotatedCopy(src, portal_, 10, 10, 1, 0, 0, 2, 2);
    Portal_RotatedCopy(src, portal_, 10, 10, 1, -5, 0, 2, 2);
    Portal_RotatedCopy(src, 77, 10, 10, 1, 100, 0, 2, 2);
    Portal_RotatedCopy(-3, portal_, 10, 10, 1, 100, 0, 2, 2);
    EXPECT_EQ(Changed(7)[2], -1);
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(RotateTest, RotatedCopyOrientationBitsBecomeMirrorAndHalfTurns)
{
    std::mt19937 rng(3);
    std::vector<uint16_t> px(20 * 12);
    for (auto& v : px)
        v = static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng() | 1);
    const int32_t src = PortalOf(20, 12, px);
    auto draw = [&](uint32_t mode, int32_t angle) {
        Fill(9);
        Portal_RotatedCopy(src, portal_, 20, 15, mode, 120, angle, 7, 5);
        return Screen();
    };
    for (int32_t angle : {0, 100, 3000}) {
        // Both bits: half a turn more; flip alone: the mirror turned by half a turn.
        EXPECT_EQ(draw(1 | kPortalMirror | kPortalFlip, angle), draw(1, angle + 2048)) << angle;
        EXPECT_EQ(draw(1 | kPortalFlip, angle), draw(1 | kPortalMirror, angle + 2048)) << angle;
        EXPECT_NE(draw(1 | kPortalMirror, angle), draw(1, angle)) << angle;
    }
    // A rectangle of a larger portal is cut to the portal and copied like a portal of its own.
    std::vector<uint16_t> corner;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            corner.push_back(px[static_cast<size_t>(y * 20 + x)]);
    const int32_t part = PortalOf(6, 5, corner);
    Fill(9);
    Portal_RotatedCopy(part, portal_, 20, 15, 1 | kPortalMirror, 150, 500, 3, 2);
    const auto whole = Screen();
    Fill(9);
    Portal_RotatedBlockCopy(src, -4, -7, 10, 12, portal_, 20, 15, 1 | kPortalMirror | (1u << 20), 150, 500, 3, 2);
    EXPECT_EQ(Screen(), whole);
}

TEST_F(RotateTest, PortalRotationKinds)
{
    std::mt19937 rng(4);
    std::vector<uint16_t> px(9 * 7);
    for (auto& v : px)
        v = static_cast<uint16_t>(rng() | 1);
    const int32_t src = PortalOf(9, 7, px);
    auto draw = [&](int32_t angle, int32_t kind) {
        Fill(2);
        Sprite_RotatePortal(src, 20, 15, angle, 150, portal_, PLOT_COPY, 4, 3, kind);
        return Screen();
    };
    EXPECT_EQ(draw(300, 2), draw(300 + 2048, 1));
    EXPECT_NE(draw(300, 1), draw(300, 0));
    EXPECT_EQ(draw(300, 3), std::vector<uint16_t>(40 * 30, 2));
    EXPECT_EQ(draw(300, -1), std::vector<uint16_t>(40 * 30, 2));
}

TEST_F(RotateTest, EdgeTracersStoreTheirRowsInsideTheWindowOnly)
{
    RotateSpanStart = RotateSpanTable{};
    RotateSpanEnd = RotateSpanTable{};
    // From row -1, 4 rows, x from 10 by 2.5 a row, u from 0 by 1, v from 8 down by 2.
    Sprite_TraceSpanEnds(-1, 4, 10 << 16, 5 << 15, 0, 1 << 16, 8 << 16, -(2 << 16), 0, 2);
    Sprite_TraceSpanStarts(-1, 4, 10 << 16, 5 << 15, 0, 1 << 16, 8 << 16, -(2 << 16), 0, 1024);
    EXPECT_EQ(RotateSpanEnd.x[0], 12);   // row 0 is the second row traced
    EXPECT_EQ(RotateSpanEnd.x[1], 15);
    EXPECT_EQ(RotateSpanEnd.x[2], 0);    // row 2 lies outside the window
    EXPECT_EQ(RotateSpanEnd.u[1], 2);
    EXPECT_EQ(RotateSpanEnd.v[1], 4);
    // Starts store one row more: rows -1 .. 3.
    EXPECT_EQ(RotateSpanStart.x[3], 20);
    EXPECT_EQ(RotateSpanStart.v[3], 0);
    EXPECT_EQ(RotateSpanStart.x[4], 0);
}

TEST_F(RotateTest, RotatedListEntriesAreDrawnByTheRotation)
{
    const int32_t s = AddSprite(datawriters::SpriteFile({MarkedFrame(10, 6)}));
    Fill(1);
    Sprite_DirectRotated(20, 15, 700, 130, s, PLOT_KEY | PlotFlag_MirrorX);
    const auto direct = Screen();
    const int32_t listed = Portal_Create(40, 30, 40, 30, 0, 0, 2, 4);
    Portal_Select(listed);
    Portal_Clear(1);
    Sprite_SetupRotated(20, 15, 700, 130, s, 0, PLOT_KEY | PlotFlag_MirrorX);
    Sprite_DrawList();
    EXPECT_EQ(PixelsOf(listed), direct);
}

TEST_F(RotateTest, ScaledCopyModes)
{
    std::vector<uint16_t> px(200 * 2);
    for (int32_t i = 0; i < 400; ++i)
        px[static_cast<size_t>(i)] = static_cast<uint16_t>(i % 200 + (i / 200) * 1000);
    px[0] = 0;
    const int32_t src = PortalOf(200, 2, px);
    Fill(5);
    Portal_ScaledCopy(src, 0, 0, 200, 1, portal_, 0, 0, 40, 0, 1);   // empty target
    Portal_ScaledCopy(src, 0, 0, 200, 1, portal_, 0, 0, 0, 1, 1);
    Portal_ScaledCopy(src, 0, 0, 40, 1, portal_, 0, 0, 40, 1, 3);    // no such mode
    EXPECT_EQ(Changed(5)[2], -1);
    // Halving a 200-pixel row samples every second source column (40 columns shown).
    Portal_ScaledCopy(src, 0, 0, 200, 2, portal_, 0, 0, 100, 1, 1);
    for (int32_t x = 0; x < 40; ++x)
        EXPECT_EQ(At(x, 0), 2 * x);
    // Same size: a plain copy; mode 2 leaves colour 0 out.
    Portal_ScaledCopy(src, 0, 0, 40, 2, portal_, 0, 1, 40, 2, 2);
    EXPECT_EQ(At(0, 1), 5);
    for (int32_t x = 1; x < 40; ++x)
        EXPECT_EQ(At(x, 1), x);
    EXPECT_EQ(At(7, 2), 1007);
}

// A picture drawn turned a second time comes from what the first drawing kept: it must
// match the first drawing pixel for pixel at every rule, shade and clipping, and a
// picture changed in place must not be drawn from what its old pixels kept.
TEST_F(RotateTest, ARotationDrawnAgainMatchesItsFirstDrawing)
{
    std::mt19937 rng(31);
    constexpr uint32_t kModes[] = {PLOT_COPY, PLOT_KEY, PLOT_ADD, 4};
    for (int32_t round = 0; round < 60; ++round) {
        SpriteFrame f;
        // Span-packed frames are unpacked once and kept too.
        f.st2 = round % 3 == 2;
        f.width = 1 + static_cast<int32_t>(rng() % 40);
        f.height = 1 + static_cast<int32_t>(rng() % 40);
        for (int32_t i = 0; i < f.width * f.height; ++i)
            f.pixels.push_back(rng() % 4 == 0 ? 0 : static_cast<uint16_t>(rng()));
        if (rng() % 2)
            f.points.push_back(SpritePoint{"ORGN", static_cast<int32_t>(rng() % 60) - 30, static_cast<int32_t>(rng() % 60) - 30});
        const int32_t s = AddSprite(datawriters::SpriteFile({f}));
        const auto angle = static_cast<int32_t>(rng() % 4096);
        const int32_t scale = 10 + static_cast<int32_t>(rng() % 200);
        const uint32_t mode = kModes[rng() % 4] | (rng() % 2 ? PlotFlag_MirrorX : 0);
        Sprite_SetShade(static_cast<int32_t>(rng() % 256));
        std::vector<uint16_t> background(static_cast<size_t>(width_ * height_));
        for (uint16_t& p : background)
            p = static_cast<uint16_t>(rng());
        // The first drawing near the portal's middle, the second anywhere, clipped or not.
        const int32_t x = static_cast<int32_t>(rng() % 120) - 30, y = static_cast<int32_t>(rng() % 100) - 30;
        Sprite_ForgetRotations();
        SetScreen(background);
        Sprite_DirectRotated(x, y, angle, scale, s, mode);
        const std::vector<uint16_t> first = Screen();
        // Kept from drawings elsewhere (a rotation is kept when it comes a second time),
        // so that the drawing here is a shift.
        Sprite_ForgetRotations();
        Sprite_DirectRotated(width_ / 2, height_ / 2, angle, scale, s, mode);
        Sprite_DirectRotated(width_ / 2, height_ / 2, angle, scale, s, mode);
        SetScreen(background);
        Sprite_DirectRotated(x, y, angle, scale, s, mode);
        ASSERT_EQ(Screen(), first) << round << " at " << x << "," << y;

        if (f.st2) {
            Sprite_Remove(s);
            continue;
        }
        // The same picture with one pixel turned over in place.
        int64_t size = 0, recordSize = 0, chunkSize = 0;
        uint8_t* image = sprite_image::EntryImage(s, size);
        const uint8_t* record = image ? sprite_image::Frame(image, size, 0, recordSize) : nullptr;
        const uint8_t* chunk = record ? sprite_image::ImageChunk(record, recordSize, chunkSize) : nullptr;
        ASSERT_NE(chunk, nullptr);
        auto* pixels = const_cast<uint8_t*>(chunk) + kImageDataAt;
        const int32_t changed1 = f.width * f.height > 1 ? 1 : 0;
        pixels[2 * changed1] = static_cast<uint8_t>(~pixels[2 * changed1]);
        pixels[2 * changed1 + 1] = static_cast<uint8_t>(~pixels[2 * changed1 + 1]);
        SetScreen(background);
        Sprite_DirectRotated(x, y, angle, scale, s, mode);
        const std::vector<uint16_t> changed = Screen();
        Sprite_ForgetRotations();
        SetScreen(background);
        Sprite_DirectRotated(x, y, angle, scale, s, mode);
        ASSERT_EQ(changed, Screen()) << round << ": drawn from the old pixels";
        Sprite_Remove(s);
    }
}

TEST_F(RotateTest, SpanPackedFramesAreDrawnFromTheirOwnPixelsAsTheyAreNow)
{
    // Pictures of one shape that differ in a few pixels (debris of several colours)
    // must not be drawn from each other's unpacked copy.
    std::vector<int32_t> sprites;
    for (int32_t k = 0; k < 6; ++k) {
        SpriteFrame f = MarkedFrame(12, 10, true);
        for (int32_t r = 3; r < 7; ++r)
            for (int32_t c = 4; c < 8; ++c)
                f.pixels[static_cast<size_t>(r * 12 + c)] = static_cast<uint16_t>(0x100 + k);
        sprites.push_back(AddSprite(datawriters::SpriteFile({f})));
    }
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t k = 0; k < 6; ++k) {
            Fill(1);
            Sprite_DirectRotated(14, 8, 100, 100, sprites[static_cast<size_t>(k)], PLOT_COPY);
            const std::vector<uint16_t> screen = Screen();
            for (int32_t j = 0; j < 6; ++j)
                ASSERT_EQ(std::count(screen.begin(), screen.end(), 0x100 + j) > 0, j == k) << round << " " << k;
        }
    // The first picture's marked pixels changed in place, within its packed spans.
    int64_t size = 0, recordSize = 0, chunkSize = 0;
    uint8_t* image = sprite_image::EntryImage(sprites[0], size);
    const uint8_t* record = image ? sprite_image::Frame(image, size, 0, recordSize) : nullptr;
    auto* chunk = const_cast<uint8_t*>(record ? sprite_image::ImageChunk(record, recordSize, chunkSize) : nullptr);
    ASSERT_NE(chunk, nullptr);
    const uint8_t marked[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    int32_t found = 0;
    for (uint8_t* at = chunk; (at = std::search(at, chunk + chunkSize, marked, marked + 8)) != chunk + chunkSize; ++found)
        for (int32_t i = 1; i < 8; i += 2)
            at[i] = 3;
    ASSERT_GT(found, 0);
    Fill(1);
    Sprite_DirectRotated(14, 8, 100, 100, sprites[0], PLOT_COPY);
    const std::vector<uint16_t> screen = Screen();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0x100), 0);
    EXPECT_GT(std::count(screen.begin(), screen.end(), 0x300), 0);
}

}  // namespace
