// The desk's and the globe's rules: pods, the globe pick's map point, the spin toward
// a picked area, the landing glow and the area text.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/deform/deform.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "game/alien/alien.h"
#include "game/fileread/areas.h"
#include "game/gamework/areas.h"
#include "game/intro/menupointer.h"
#include "game/sats/sats.h"
#include "game/shared/hittest.h"

namespace {

TEST(AlienPods, APressRunsThePodUnderItUnlessAPodKeyIsHeld)
{
    struct Case {
        int32_t x, y;
        std::array<bool, kAlienPods> keys;
        int32_t pod;
    };
    const Case cases[] = {
        {37, 295, {}, 0},
        {10, 275, {}, 0},   // bounds are inclusive
        {9, 275, {}, 5},
        {625, 320, {}, 4},
        {350, 360, {}, 2},
        {300, 400, {}, 5},
        {37, 295, {false, false, true, false, false}, 2},   // holding 3 on the first pod: the attack view
        {300, 400, {false, true, false, true, false}, 3},   // the highest held key wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlienCmd_PodForPress(c.x, c.y, c.keys), c.pod) << c.x << "," << c.y;
}

TEST(AlienPods, TheAreaTextHasTheLanguagesPrefixAndTheNameInCapitals)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "LOCAL AREA:[    GREAT LAKES"},
                                                     {1, "REGION:[    GREAT LAKES"},
                                                     {2, "EINSATZGEBIET :[    GREAT LAKES"},
                                                     {3, "AREA LOCAL:[    GREAT LAKES"},
                                                     {4, "LOCAL AREA:[    GREAT LAKES"}};
    for (const auto& [language, text] : cases) {
        AlienCmd_SetAreaText("great lakes", language);
        EXPECT_STREQ(AlienCmd.areaText, text);
    }
}

class AlienGlobe : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sats_ProvideCalls();   // the globe types the area's text through the desktop's slot
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        Portal_Init();
        AlienLensTable = Deform_CreateLens(300, 226, 3);
        ASSERT_GE(AlienLensTable, 0);
        AlienCmd = AlienCmdStateRecord{};
        AreaLanding = {};
    }
    void TearDown() override
    {
        Portal_DestroyAll();
        AlienLensTable = -1;
        AreaLanding = {};
        Mem_Close();
    }
};

TEST_F(AlienGlobe, TheMapPointFollowsTheQuadrantsAndTheTurn)
{
    int32_t x = 0, y = 0;
    // The centre: the centre longitude on the equator, across the map's seam too.
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(323, 363, 0, x, y));
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 150);
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(323, 363, 590, x, y));
    EXPECT_EQ(x, 140);
    // A corner of the globe's square lies off the disc.
    EXPECT_FALSE(AlienCmd_GlobeMapPoint(212, 252, 0, x, y));
    EXPECT_FALSE(AlienCmd_GlobeMapPoint(434, 474, 0, x, y));
    EXPECT_FALSE(AlienCmd_GlobeMapPoint(100, 100, 0, x, y));
    // Left and up from the centre is west and north; right and down, east and south.
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(260, 300, 100, x, y));
    EXPECT_LT(x, 250);
    EXPECT_LT(y, 150);
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(390, 430, 100, x, y));
    EXPECT_GT(x, 250);
    EXPECT_GT(y, 150);
    // Mirror points of the two lower quadrants lie equally far either side.
    int32_t left = 0, right = 0, ly = 0, ry = 0;
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(283, 420, 0, left, ly));
    ASSERT_TRUE(AlienCmd_GlobeMapPoint(363, 420, 0, right, ry));
    EXPECT_EQ(150 - left, right - 150);
    EXPECT_EQ(ly, ry);
}

TEST_F(AlienGlobe, TheSpinTakesTheShorterWayAndCountsItsFrames)
{
    struct Case {
        int32_t spunTo, centre, target, step, frames;
    };
    const Case cases[] = {
        {150, 150, 130, -5, 4},
        {150, 150, 200, 5, 10},
        {150, 150, 590, -5, 32},   // the other way round the seam
        {500, 500, 20, 5, 24},
        {150, 200, 100, -5, 20},   // frames from the centre a drag left behind
    };
    for (const Case& c : cases) {
        AlienCmd.spunTo = c.spunTo;
        AlienCmd.centre = c.centre;
        AlienCmd.pickRequest = 1;
        AlienCmd_PlanSpin(c.target);
        EXPECT_EQ(AlienCmd.spinStep, c.step) << c.target;
        EXPECT_EQ(AlienCmd.spinFrames, c.frames) << c.target;
        EXPECT_EQ(AlienCmd.spunTo, c.target);
        EXPECT_EQ(AlienCmd.pickRequest, 0);
    }
}

// A pick made while the globe spins waits for the spin to end; only the attack view's
// pick chooses the area played next.
TEST_F(AlienGlobe, APickWaitsForTheSpinAndOnlyTheAttackViewChoosesTheArea)
{
    AreaGlobeX.fill(590);
    AreaGlobeY.fill(290);
    AreaGlobeX[6] = 160;
    AreaGlobeY[6] = 100;
    MenuPointer = MenuPointerState{};   // off the globe
    MenuClick = 0;
    for (const int32_t view : {ALIEN_VIEW_SURVEY, ALIEN_VIEW_ATTACK}) {
        CurrentArea = 0;
        AlienCmd = AlienCmdStateRecord{};
        AlienCmd.pickRequest = 1;
        AlienCmd.grabX = 150;
        AlienCmd.grabY = 110;
        AlienCmd.spinFrames = 3;
        AlienCmd_GlobePick(view);
        EXPECT_EQ(AlienCmd.pickRequest, 1);
        EXPECT_EQ(AlienCmd.surveyArea, 0);
        AlienCmd.spinFrames = 0;
        AlienCmd_GlobePick(view);
        EXPECT_EQ(AlienCmd.pickRequest, 0);
        EXPECT_EQ(AlienCmd.surveyArea, 6);
        EXPECT_EQ(AlienCmd.areaPicked, 1);
        EXPECT_EQ(AlienCmd.spunTo, 160);
        if (view == ALIEN_VIEW_ATTACK) {
            EXPECT_EQ(CurrentArea, 7);
            EXPECT_EQ(AlienCmd.attackMarker.x, 160);
        } else {
            EXPECT_EQ(CurrentArea, 0);
            EXPECT_EQ(AlienCmd.surveyMarker.y, 100);
        }
    }
    CurrentArea = 0;
    AreaGlobeX.fill(0);
    AreaGlobeY.fill(0);
}

// Dragging with the right button keeps the grabbed point under the pointer, across the
// map's seam; releasing ends the drag.
TEST_F(AlienGlobe, ADragTurnsTheGlobeUnderThePointer)
{
    MenuPointer = MenuPointerState{323, 363, 4, 4};
    AlienCmd.dragging = 1;
    AlienCmd.grabX = 150;
    AlienCmd_GlobeDrag();   // the first frame only takes the grab
    EXPECT_EQ(AlienCmd.rotation, 0);
    AlienCmd.grabX = 100;
    AlienCmd_GlobeDrag();
    EXPECT_EQ(AlienCmd.rotation, 550);
    EXPECT_EQ(AlienCmd.centre, 100);
    EXPECT_EQ(AlienCmd.spunTo, 100);
    EXPECT_EQ(AlienCmd.grabX, 100);
    MenuPointer.buttons = 0;
    AlienCmd_GlobeDrag();
    EXPECT_EQ(AlienCmd.dragging, 0);
    EXPECT_EQ(AlienCmd.rotation, 550);
    MenuPointer = MenuPointerState{};
}

TEST_F(AlienGlobe, TheGlowGrowsWithStrengthAndMapWidth)
{
    struct Case {
        int32_t strength, width, radius;
    };
    const Case cases[] = {{255, 320, 130}, {64, 64, 6}, {0, 640, 10}, {255, 63, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AlienCmd_GlowRadius(c.strength, c.width), c.radius) << c.strength << " " << c.width;
}

uint16_t GlowPixel(int32_t portal, int32_t x, int32_t y)
{
    const Portal* p = Portal_GetInfo(portal);
    return Pixel_Load(Portal_PixelBase(*p) + (y * p->width + x) * 2);
}

TEST_F(AlienGlobe, TheGlowIsDarkAtItsRimAndLightAtItsCentre)
{
    AreaLanding[3].MapWidth = 320;
    AreaLanding[3].MapHeight = 200;
    const int32_t glow = AlienCmd_LandingGlow(2, 255, 160, 100);
    ASSERT_GE(glow, 0);
    EXPECT_EQ(GlowPixel(glow, 160, 100), Desk_DiscShade(10));
    EXPECT_EQ(GlowPixel(glow, 160 + 125, 100), Desk_DiscShade(250));
    EXPECT_EQ(GlowPixel(glow, 160 + 110, 100), Desk_DiscShade(200));
    EXPECT_EQ(GlowPixel(glow, 0, 0), 0);
    // A weak site: one disc of radius 6, however small.
    AreaLanding[4].MapWidth = 64;
    AreaLanding[4].MapHeight = 64;
    const int32_t weak = AlienCmd_LandingGlow(3, 64, 32, 32);
    ASSERT_GE(weak, 0);
    EXPECT_EQ(GlowPixel(weak, 32, 32), Desk_DiscShade(250));
    EXPECT_EQ(GlowPixel(weak, 32 + 8, 32), 0);
    // An area without a landing map has no glow.
    EXPECT_EQ(AlienCmd_LandingGlow(5, 255, 10, 10), -1);
}

}  // namespace
