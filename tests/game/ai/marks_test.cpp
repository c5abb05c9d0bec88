// The marks of a selected unit, drawn from the generated set's art by the objects' draw
// pass, stand round the unit's own picture.

#include <algorithm>
#include <string>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/ai/human.h"
#include "game/object/level.h"
#include "game/object/update.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/generatedset.h"
#include "tests/support/portalpixel.h"

namespace {

using namespace aitest;

// The smallest rectangle round the pixels that meet a test.
struct MarkBox {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int32_t x, int32_t y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < 0; }
    bool Holds(const MarkBox& b) const
    {
        return left <= b.left && top <= b.top && right >= b.right && bottom >= b.bottom;
    }
};

std::string Describe(const MarkBox& b)
{
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") .. (" + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

class GeneratedMarks : public AiFixture {
protected:
    void SetUp() override
    {
        AiFixture::SetUp();
        Game.PlayerNo = 0;
        portal_ = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
        ASSERT_GE(portal_, 0);
    }
    void TearDown() override
    {
        Portal_Destroy(portal_);
        StatusGraphics = {};
        AiFixture::TearDown();
    }
    // The draw pass of a view centred on the unit, on black; the pixels it drew.
    std::vector<uint16_t> Draw(int32_t x, int32_t z)
    {
        Portal_Select(portal_);
        Portal_Clear(0);
        Object_BuildDrawList(-1, x, z, 448, 448, 0);
        std::vector<uint16_t> px(512 * 584);
        for (int32_t y = 0; y < 584; ++y)
            for (int32_t c = 0; c < 512; ++c)
                px[static_cast<size_t>(y * 512 + c)] = test::PortalPixel(portal_, c, y);
        return px;
    }
    int32_t portal_ = -1;
};

// The brackets (the human side's are green) hold the unit's picture: a trooper, who
// stands on his point, and a tank, which lies round its point, at each heading.
TEST_F(GeneratedMarks, TheBracketsHoldTheSelectedUnitsPicture)
{
    Field(16, 16);
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    Object_LoadStatusGraphics(1);
    ASSERT_GE(StatusGraphics.SelectSprites[9], 0);
    struct Kind {
        const char* name;
        int32_t radius;
        TypeProc proc;
    };
    for (const Kind& k : {Kind{"HumanTrooper", 8, HumanTrooper_Proc}, Kind{"HumanTank", 16, HumanTank_Proc}}) {
        const int32_t type = AddType(k.name, k.radius, SURFACE_LAND, k.proc);
        ASSERT_EQ(k.proc(ObjMsg_LoadGfx, 0, type), 1) << k.name;
        TypeTable[static_cast<size_t>(type)].GfxLoaded = 1;
        for (const int32_t angle : {0, 512, 1024, 2048, 3072}) {
            ObjectCount = 0;
            Object_ClearKeys();
            const int32_t row = Place(k.name, 0, 256, 256, angle);
            const std::vector<uint16_t> plain = Draw(256, 256);
            Row(row).Status |= OBJ_SELECTED;
            const std::vector<uint16_t> marked = Draw(256, 256);
            MarkBox unit, brackets;
            for (int32_t y = 0; y < 584; ++y)
                for (int32_t x = 0; x < 512; ++x) {
                    const uint16_t a = plain[static_cast<size_t>(y * 512 + x)], b = marked[static_cast<size_t>(y * 512 + x)];
                    if (a != 0)
                        unit.Add(x, y);
                    const int32_t r = b >> 11, g = (b >> 5) & 63, bl = b & 31;
                    if (a != b && g / 2 > r && g / 2 > bl)
                        brackets.Add(x, y);
                }
            ASSERT_FALSE(unit.Empty()) << k.name;
            ASSERT_FALSE(brackets.Empty()) << k.name;
            EXPECT_TRUE(brackets.Holds(unit)) << k.name << " at " << angle << ": brackets " << Describe(brackets)
                                              << ", picture " << Describe(unit);
        }
    }
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
