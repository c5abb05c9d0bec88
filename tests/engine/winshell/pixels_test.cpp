/*
 * Checks the pixel conversions between the game's picture and a screen of another format, and the
 * clipping and doubling of copies. The table builders fill lookup tables indexed by a 16-bit 565
 * pixel, and the copy tests hand such tables to WPortal_CopyRows or WPortal_CopyDouble and compare
 * the bytes that come out. Destinations carry filler around the picture, so a write outside a row
 * shows. Most groups are tables of cases run through one test body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/winshell/pixels.h"
#include "tests/support/testsupport.h"

namespace {

struct MaskCase {
    const char* name;
    uint32_t mask;
    int32_t shift, width;
};

class MaskShiftWidth : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskShiftWidth, CountsShiftAndWidth)
{
    // Starting from -1 shows that both results are written, also for a mask of zero.
    int32_t s = -1, w = -1;
    DDraw_MaskShiftWidth(GetParam().mask, &s, &w);
    EXPECT_EQ(s, GetParam().shift);
    EXPECT_EQ(w, GetParam().width);
}

// 0x07E0 has bits 5 to 10 set, so it gives shift 5 and width 6. A zero mask has no lowest bit and
// is expected to give shift 16 and width 0.
INSTANTIATE_TEST_SUITE_P(Masks, MaskShiftWidth,
                         ::testing::Values(MaskCase{"Red565", 0xF800, 11, 5}, MaskCase{"Green565", 0x07E0, 5, 6},
                                           MaskCase{"Green555", 0x03E0, 5, 5}, MaskCase{"Blue", 0x001F, 0, 5},
                                           MaskCase{"Zero", 0, 16, 0}, MaskCase{"Red24", 0xFF0000, 16, 8}),
                         test::CaseName());

TEST(DDrawTables, ShiftComponentBothWays)
{
    // A positive count shifts right and a negative one left: 0x1F by -1 becomes 0x3E.
    EXPECT_EQ(DDraw_ShiftComponent(0x3F, 0), 0x3F);
    EXPECT_EQ(DDraw_ShiftComponent(0x3F, 1), 0x1F);
    EXPECT_EQ(DDraw_ShiftComponent(0x1F, -1), 0x3E);
}

TEST(DDrawTables, Table8Takes332TopBits)
{
    // The result packs red, green and blue as 3, 3 and 2 bits. Full red therefore lands in the top
    // three, 0xE0, and blue keeps only its upper two bits, so 0x0007 vanishes.
    std::vector<uint8_t> t(kConvTableSize);
    DDraw_BuildTable8(ConvTable8(t.data(), kConvTableSize));
    EXPECT_EQ(t[0x0000], 0x00);
    EXPECT_EQ(t[0xFFFF], 0xFF);
    EXPECT_EQ(t[0xF800], 0xE0);   // red
    EXPECT_EQ(t[0x07E0], 0x1C);   // green
    EXPECT_EQ(t[0x001F], 0x03);   // blue
    EXPECT_EQ(t[0x0018], 0x03);   // blue bits 4..3
    EXPECT_EQ(t[0x0007], 0x00);
}

TEST(DDrawTables, FormatTableFor555AndIdentityFor565)
{
    std::vector<uint16_t> t(kConvTableSize);
    // The masks describe the screen, while the index is always a 565 pixel. Green shrinks from six
    // bits to five, so 0x07E0 becomes 0x03E0.
    DDraw_BuildFormatTable(0x7C00, 0x03E0, 0x001F, ConvTable16(t.data(), kConvTableSize));
    EXPECT_EQ(t[0xF800], 0x7C00);
    EXPECT_EQ(t[0x07E0], 0x03E0);
    EXPECT_EQ(t[0x0020], 0x0000);   // lowest green bit dropped
    EXPECT_EQ(t[0x001F], 0x001F);
    EXPECT_EQ(t[0xFFFF], 0x7FFF);
    DDraw_BuildFormatTable(0xF800, 0x07E0, 0x001F, ConvTable16(t.data(), kConvTableSize));
    for (uint32_t i : {0u, 1u, 0x1234u, 0x8001u, 0xFFFFu})
        EXPECT_EQ(t[i], i);
}

TEST(DDrawTables, Reverse555TableBringsRgb565Back)
{
    std::vector<uint16_t> fwd(kConvTableSize), back(kConvTableSize);
    DDraw_BuildFormatTable(0x7C00, 0x03E0, 0x001F, ConvTable16(fwd.data(), kConvTableSize));
    DDraw_Build555Table(ConvTable16(back.data(), kConvTableSize));
    EXPECT_EQ(back[0x7C00], 0xF800);
    // The five green bits return to the top of the six-bit field, which leaves its lowest bit
    // clear. In the loop below, 0x1234 has that bit set and comes back as 0x1214.
    EXPECT_EQ(back[0x03E0], 0x07C0);
    // A picture carried to a 555 screen and back keeps all but the lowest green bit.
    for (uint32_t i : {0x1234u, 0xF81Fu, 0x07E0u, 0xABCDu})
        EXPECT_EQ(back[fwd[i]], i & ~0x20u);
}

// 2 x 2 source pixels, copied by each mode into a destination with a pitch wider than a row.
struct ModeCase {
    const char* name;
    CopyMode mode;
    std::vector<uint8_t> expected;   // the destination's 2 rows, each row's bytes
};

class CopyModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CopyModes, ConvertsEachPixel)
{
    const ModeCase& c = GetParam();
    // 16-bit source: white, pure red, pure green, pure blue; 8-bit source: indices 0..3.
    const uint16_t src16[4] = {0xFFFF, 0xF800, 0x07E0, 0x001F};
    const uint8_t src8[4] = {0, 1, 2, 3};
    uint8_t source[8];
    std::memcpy(source, src16, 8);
    // The first four palette entries equal the four 16-bit source pixels, so the palette modes and
    // the direct modes share the same expected bytes.
    std::vector<uint16_t> palette(256, 0);
    palette[0] = 0xFFFF;
    palette[1] = 0xF800;
    palette[2] = 0x07E0;
    palette[3] = 0x001F;
    std::vector<uint16_t> remap(kConvTableSize);
    DDraw_BuildFormatTable(0x7C00, 0x03E0, 0x001F, ConvTable16(remap.data(), kConvTableSize));
    std::vector<uint8_t> table8(kConvTableSize);
    DDraw_BuildTable8(ConvTable8(table8.data(), kConvTableSize));
    const CopyTables tables{palette.data(), remap.data(), table8.data()};

    const int32_t sb = WPortal_SourceBytes(c.mode);
    const int32_t db = WPortal_DestinationBytes(c.mode);
    // Three spare bytes end each row. For 16-bit output the pitch is 7, so the second row starts
    // at an odd address.
    const int32_t pitch = 2 * db + 3;
    std::vector<uint8_t> dest(static_cast<size_t>(pitch) * 2, 0xAA);
    WPortal_CopyRows(c.mode, sb == 1 ? src8 : source, 2 * sb, dest.data(), pitch, 2, 2, tables);
    std::vector<uint8_t> got;
    for (int r = 0; r < 2; ++r) {
        // Only the picture bytes are collected; the spare ones are checked against the filler
        // instead.
        got.insert(got.end(), dest.begin() + r * pitch, dest.begin() + r * pitch + 2 * db);
        for (int k = 2 * db; k < pitch; ++k)
            EXPECT_EQ(dest[static_cast<size_t>(r * pitch + k)], 0xAA) << "wrote past the row";
    }
    EXPECT_EQ(got, c.expected);
}

const std::vector<uint8_t> k332{0xFF, 0xE0, 0x1C, 0x03};
// The 16-bit results are listed as bytes, low byte first: white in 555 is 0x7FFF, written FF 7F.
const std::vector<uint8_t> k555{0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00};
const std::vector<uint8_t> k565{0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00};
// Each pixel is blue, green, red. Five-bit components move to the top of their byte, so full
// strength is 31 * 8 = 0xF8 and not 0xFF.
const std::vector<uint8_t> kBGR{0xF8, 0xF8, 0xF8, 0x00, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Modes, CopyModes,
    ::testing::Values(ModeCase{"Pal8ToTable8", CopyMode::Pal8ToTable8, k332},
                      ModeCase{"Pal8ToRemap", CopyMode::Pal8ToRemap, k555},
                      ModeCase{"Pal8To565", CopyMode::Pal8To565, k565},
                      ModeCase{"Pal8ToBGR24", CopyMode::Pal8ToBGR24, kBGR},
                      ModeCase{"To332", CopyMode::To332, k332}, ModeCase{"Remap555", CopyMode::Remap, k555},
                      ModeCase{"Straight", CopyMode::Straight, k565},
                      ModeCase{"ToBGR24", CopyMode::ToBGR24, kBGR}),
    test::CaseName());

TEST(CopyModes, Bgr24DropsTheLowestGreenBit)
{
    uint8_t out[3];
    WPortal_ToBGR24(0x0020, out);   // only the lowest green bit
    EXPECT_EQ(out[1], 0);
    // Bit 6 is the lowest green bit that counts here: green becomes 1, and 1 * 8 = 0x08.
    WPortal_ToBGR24(0x0040, out);
    EXPECT_EQ(out[1], 0x08);
}

struct ClipCase {
    const char* name;
    int32_t x, y, w, h;
    bool visible;
    CopyRect expected;
};

class Clip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clip, KeepsOnlyThePartOnScreen)
{
    const ClipCase& c = GetParam();
    CopyRect r;
    ASSERT_EQ(WPortal_Clip(c.x, c.y, c.w, c.h, 640, 480, &r), c.visible);
    // A picture wholly off screen leaves no result worth comparing, so the expected rectangle of
    // such cases is empty.
    if (!c.visible)
        return;
    EXPECT_EQ(r.sourceX, c.expected.sourceX);
    EXPECT_EQ(r.sourceY, c.expected.sourceY);
    EXPECT_EQ(r.destinationX, c.expected.destinationX);
    EXPECT_EQ(r.destinationY, c.expected.destinationY);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

// In LeftAndAbove 30 columns and 10 rows lie off screen, so copying starts at source 30, 10 and 70
// x 40 remain. OffLeft ends exactly at x = 0, which already counts as invisible, as do a start at
// 640 and a width of zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clip,
    ::testing::Values(ClipCase{"Inside", 10, 20, 100, 50, true, {0, 0, 10, 20, 100, 50}},
                      ClipCase{"LeftAndAbove", -30, -10, 100, 50, true, {30, 10, 0, 0, 70, 40}},
                      ClipCase{"RightAndBelow", 600, 470, 100, 50, true, {0, 0, 600, 470, 40, 10}},
                      ClipCase{"Larger", -1, -1, 700, 500, true, {1, 1, 0, 0, 640, 480}},
                      ClipCase{"OffLeft", -100, 0, 100, 50, false, {}},
                      ClipCase{"OffRight", 640, 0, 10, 10, false, {}},
                      ClipCase{"OffBelow", 0, 480, 10, 10, false, {}},
                      ClipCase{"Empty", 5, 5, 0, 10, false, {}}),
    test::CaseName());

TEST(CopyDouble, FillsSixFortyByFourEighty)
{
    std::vector<uint16_t> src(320 * 240);
    // Neighbouring pixels differ by 7, so a copy shifted by one column would show.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint16_t>(i * 7);
    // The extra element after the picture keeps its value unless the copy runs past the end.
    std::vector<uint16_t> dst(640 * 480 + 1, 0xBEEF);
    // Pitches are in bytes: 320 pixels make 640, and the doubled row of 640 pixels makes 1280.
    WPortal_CopyDouble(reinterpret_cast<const uint8_t*>(src.data()), 640, reinterpret_cast<uint8_t*>(dst.data()),
                       1280, 320, 240, nullptr);
    // The chosen points include the last row, 479, and the last column, 639, where a doubling that
    // stops early would fail.
    for (int y : {0, 1, 2, 239 * 2 + 1})
        for (int x : {0, 1, 2, 3, 639})
            EXPECT_EQ(dst[static_cast<size_t>(y * 640 + x)], src[static_cast<size_t>((y / 2) * 320 + x / 2)]);
    EXPECT_EQ(dst.back(), 0xBEEF);
    std::vector<uint16_t> remap(kConvTableSize);
    DDraw_BuildFormatTable(0x7C00, 0x03E0, 0x001F, ConvTable16(remap.data(), kConvTableSize));
    WPortal_CopyDouble(reinterpret_cast<const uint8_t*>(src.data()), 640, reinterpret_cast<uint8_t*>(dst.data()),
                       1280, 320, 240, remap.data());
    // Element 641 is row 1, column 1, the last of the four copies of source pixel 0.
    EXPECT_EQ(dst[641], remap[src[0]]);
}

}  // namespace
