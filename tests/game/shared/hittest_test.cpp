// The sprite hit test of the screens' buttons, and the glow discs' colour ramp.

#include <gtest/gtest.h>

#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "game/gamebeg/calls.h"
#include "game/shared/hittest.h"
#include "tests/support/spritefile.h"

namespace {

using datawriters::SpriteColour;
using datawriters::SpriteFrame;

// Gives each test its own heap and sprite table. Make builds a one-frame sprite file in memory and
// registers it, and the number it returns is what the tests hand to Desk_IconHit.
class IconHit : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 20), nullptr);
        Sprite_Init();
    }
    void TearDown() override
    {
        // The sprites go before the heap is closed, the reverse of the order in SetUp.
        Sprite_RemoveAll();
        Mem_Close();
    }
    // A width x height picture, opaque except where `hole` says, with an origin.
    static int32_t Make(int32_t width, int32_t height, int32_t ox, int32_t oy, uint16_t fill,
                        bool (*hole)(int32_t, int32_t) = nullptr, SpriteColour colour = SpriteColour::Rgb565,
                        bool st2 = false)
    {
        SpriteFrame f;
        f.colour = colour;
        f.width = width;
        f.height = height;
        f.st2 = st2;
        // Pixels are stored row by row from the top. A hole is written as 0, which the hit test
        // takes as unpainted, so fill must not be 0 where a hit is expected.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                f.pixels.push_back(hole && hole(x, y) ? uint16_t{0} : fill);
        // A picture with origin (0, 0) gets no origin point at all, so those tests also cover a
        // sprite file without one.
        if (ox || oy)
            f.points.push_back({"ORGN", ox, oy});
        return test::RegisterSpriteFile(datawriters::SpriteFile({f}), "button");
    }
};

// The left and top edges are exclusive: x = 0 and y = 420 miss, while x = 19 and y = 479 still
// hit.
TEST_F(IconHit, TheFirstRowAndColumnMissTheLastHit)
{
    // Drawn at (0, 480) with origin (0, -60): the picture covers rows 420..479.
    const int32_t s = Make(20, 60, 0, -60, 0xFFFF);
    struct Case {
        const char* name;
        int32_t x, y, hit;
    } const cases[] = {
        {"first row", 5, 420, 0},   {"second row", 5, 421, 1},  {"first column", 0, 430, 0},
        {"last pixel", 19, 479, 1}, {"right of it", 20, 430, 0}, {"below it", 5, 480, 0},
        {"left of it", -1, 430, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Desk_IconHit(c.x, c.y, 0, 480, s), c.hit) << c.name;
}

TEST_F(IconHit, OnlyPaintedPixelsHit)
{
    // A disc on a black square.
    const int32_t s = Make(21, 21, 0, 0, 0x07E0, [](int32_t x, int32_t y) {
        // The disc has radius 8 about (10, 10). Screen point (102, 202) is pixel (2, 2), where 64
        // + 64 = 128 is over 64, so it is a hole.
        return (x - 10) * (x - 10) + (y - 10) * (y - 10) > 64;
    });
    EXPECT_EQ(Desk_IconHit(110, 210, 100, 200, s), 1);   // centre
    EXPECT_EQ(Desk_IconHit(102, 202, 100, 200, s), 0);   // a corner, inside the square
    EXPECT_EQ(Desk_IconHit(110, 219, 100, 200, s), 0);   // just outside the disc
}

TEST_F(IconHit, PicturesItCannotReadNeverHit)
{
    // The point lies inside the picture and its fill is not 0, so only the pixel format can cause
    // the miss.
    EXPECT_EQ(Desk_IconHit(5, 5, 0, 0, Make(10, 10, 0, 0, 7, nullptr, SpriteColour::Pal8)), 0);
    EXPECT_EQ(Desk_IconHit(5, 5, 0, 0, Make(10, 10, 0, 0, 7, nullptr, SpriteColour::Rgb565, true)), 0);
    // Neither number here came from Make; both must give a miss, not a read of some other sprite.
    EXPECT_EQ(Desk_IconHit(5, 5, 0, 0, -1), 0);
    EXPECT_EQ(Desk_IconHit(5, 5, 0, 0, 2999), 0);
}

// The ramp is flat at both ends: levels 0 and 10 share the lightest colour, 250 and 255 the
// darkest. It needs neither heap nor sprites, hence no fixture.
TEST(DiscShade, RampFromLightToDark)
{
    // Packs 5, 6 and 5 bits without masking, so red and blue must stay within 31 and green within
    // 63; rgb(31, 48, 20) is 63488 + 1536 + 20 = 65044.
    constexpr auto rgb = [](int32_t r, int32_t g, int32_t b) { return r << 11 | g << 5 | b; };
    struct Case {
        int32_t level, colour;
    } const cases[] = {
        {0, rgb(31, 48, 20)},   {10, rgb(31, 48, 20)},  {50, rgb(30, 45, 19)},  {100, rgb(28, 41, 17)},
        {150, rgb(26, 37, 15)}, {200, rgb(24, 34, 13)}, {250, rgb(22, 30, 11)}, {255, rgb(22, 30, 11)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Desk_DiscShade(c.level), c.colour) << c.level;
}

}  // namespace
