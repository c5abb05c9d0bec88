// Buildings of an odd number of cells on the human side's first mission, played through
// the input path a window feeds with the program's own frames: a barracks (three cells
// wide) and a factory (three cells high) bought from the build menu and placed; a right
// click on each edge strip of their pictures, and in the lower left corner where the
// factory's door is drawn, selects them, one just beside does not, and the selected
// factory's brackets stand round the middle of its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/draw.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/object/level.h"
#include "game/shared/desktopstate.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "tests/game/shell/missionplay.h"

namespace {

constexpr uint8_t kPickSpace = 57;

// The centre of build-menu tile t, in view pixels.
int32_t PickTileX(int32_t t) { return HumanPanel_TilePosition(t).x - 64 + 50; }
int32_t PickTileY(int32_t t) { return HumanPanel_TilePosition(t).y - 64 + 50; }

// The building menu's tile chosen and the building placed with the pointer at (x, z);
// the building that went up there.
const Building* PickBuyAndPlace(int32_t tile, int32_t type, int32_t x, int32_t z)
{
    missionplay::Point(412, 437);
    missionplay::Left(true);
    missionplay::Point(PickTileX(tile), PickTileY(tile));
    missionplay::Left(false);
    EXPECT_EQ(MissionModes.PlaceBuildingType, type);
    missionplay::Point(missionplay::ViewX(x), missionplay::ViewY(z));
    missionplay::Left(true);
    missionplay::Left(false);
    return missionplay::OwnBuilding(type);
}

// A right click, the map's selecting click, at a world point in view; the pointer
// stays clear of the edges, where it would scroll the view.
void PickSelectAt(int32_t x, int32_t z)
{
    const int32_t vx = missionplay::ViewX(x), vy = missionplay::ViewY(z);
    ASSERT_TRUE(vx > 16 && vx < 432 && vy > 16 && vy < 432) << vx << ", " << vy;
    missionplay::Point(vx, vy);
    missionplay::RightClick();
}

bool PickSelected(const Building& b) { return (b.STATUS & kBuildingSelected) != 0; }

// A rectangle of world units, right and bottom excluded.
struct PickRect {
    int32_t left, top, right, bottom;
    int32_t MidX() const { return (left + right) / 2; }
    int32_t MidZ() const { return (top + bottom) / 2; }
};

// Where a plot of this frame's draw pass put its sprite, in world units (at zoom 0 a
// view pixel is a world unit; the view's portal keeps a margin round what it shows).
PickRect PickDrawn(const BuildingPlot& p)
{
    const Portal* view = Portal_GetInfo(BackScreen);
    EXPECT_NE(view, nullptr);
    const int32_t dx = ViewState.centreX - 224 - (view ? view->visibleX : 0);
    const int32_t dz = ViewState.centreZ - 224 - (view ? view->visibleY : 0);
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(p.sprite, &ox, &oy);
    const int32_t left = p.x + ox * p.scale / 100 + dx, top = p.y + oy * p.scale / 100 + dz;
    return {left, top, left + Sprite_GetScaledWidth(p.sprite, p.scale),
            top + Sprite_GetScaledHeight(p.sprite, p.scale)};
}

// The plots of one frame's draw pass of the buildings.
std::vector<BuildingPlot> PickTraceFrame()
{
    std::vector<BuildingPlot> trace;
    BuildingDrawTrace = &trace;
    missionplay::Frame();
    BuildingDrawTrace = nullptr;
    return trace;
}

// The building's main picture as the frame draws it.
PickRect PickPicture(const Building& b)
{
    const BuildingType& t = BuildingTypeTable[b.Type];
    for (const BuildingPlot& p : PickTraceFrame())
        if (p.sprite == t.Main[0])
            return PickDrawn(p);
    ADD_FAILURE() << "the picture of type " << int32_t{b.Type} << " was not drawn";
    return {};
}

// Right clicks in the picture's edge strips (16 units in from each edge, at the edge's
// middle) select the building; right clicks 8 units outside the edges do not. A click on
// the other building clears the mark in between, so each click shows its own effect.
void PickClickStrips(const Building& b, const PickRect& r, const Building& other, const PickRect& o)
{
    const struct {
        const char* name;
        int32_t x, z;
        bool selects;
    } clicks[] = {
        {"in its left strip", r.left + 8, r.MidZ(), true},   {"in its right strip", r.right - 8, r.MidZ(), true},
        {"in its top strip", r.MidX(), r.top + 8, true},     {"in its bottom strip", r.MidX(), r.bottom - 8, true},
        // The factory's door, kept clear for its way out, is drawn there.
        {"in its lower left corner", r.left + 8, r.bottom - 8, true},
        {"left of it", r.left - 8, r.MidZ(), false},          {"right of it", r.right + 8, r.MidZ(), false},
        {"above it", r.MidX(), r.top - 8, false},             {"below it", r.MidX(), r.bottom + 8, false},
    };
    for (const auto& c : clicks) {
        PickSelectAt(o.MidX(), o.MidZ());
        ASSERT_TRUE(PickSelected(other)) << c.name;
        ASSERT_FALSE(PickSelected(b)) << c.name;
        PickSelectAt(c.x, c.z);
        EXPECT_EQ(PickSelected(b), c.selects) << "type " << int32_t{b.Type} << ", a click " << c.name << " at ("
                                              << c.x << ", " << c.z << "), the picture " << r.left << ".." << r.right
                                              << " x " << r.top << ".." << r.bottom;
    }
}

void PickPlayMission(int32_t level)
{
    missionplay::SetUp(level);
    ASSERT_EQ(ViewState.zoom, 0);
    missionplay::Point(224, 240);
    missionplay::Key(kPickSpace, true);
    ASSERT_TRUE(missionplay::Until([] { return MissionModes.StripY == 482; }, 10));
    missionplay::ViewTo(352, 544);

    const Building* barracks = PickBuyAndPlace(1, kBarracks, 310, 650);
    const Building* factory = PickBuyAndPlace(2, kFactory, 480, 470);
    ASSERT_NE(barracks, nullptr);
    ASSERT_NE(factory, nullptr);
    const auto complete = [](const Building* b) { return b->State == static_cast<int32_t>(BuildingState::Complete); };
    ASSERT_TRUE(missionplay::Until([&] { return complete(barracks) && complete(factory); }, 4000));
    missionplay::Key(kPickSpace, false);
    ASSERT_TRUE(missionplay::Until([] { return MissionModes.StripY == 514; }, 10));
    // Both in view, clear of the edges where the pointer scrolls it.
    missionplay::ViewTo(448, 576);

    // The pictures stand on the cells they occupy: three columns of the barracks, three
    // rows of the factory.
    const PickRect b = PickPicture(*barracks);
    EXPECT_EQ(b.right - b.left, 96);
    const PickRect f = PickPicture(*factory);
    EXPECT_EQ(f.bottom - f.top, 96);
    PickClickStrips(*barracks, b, *factory, f);
    PickClickStrips(*factory, f, *barracks, b);

    // The selected factory's brackets: a square at the foot of the status sprite, under
    // its health digit, centred on the picture.
    PickSelectAt(f.MidX(), f.MidZ());
    ASSERT_TRUE(PickSelected(*factory));
    const std::array<int32_t, 10>& marks = StatusGraphics.SelectSprites;
    int32_t found = 0;
    for (const BuildingPlot& p : PickTraceFrame()) {
        if (std::find(marks.begin(), marks.end(), p.sprite) == marks.end())
            continue;
        ++found;
        const PickRect m = PickDrawn(p);
        const int32_t side = m.right - m.left;
        EXPECT_EQ(m.MidX(), f.MidX());
        EXPECT_EQ(m.bottom - side / 2, f.MidZ());
    }
    EXPECT_EQ(found, 1);
    Mission_CleanUp();
}

TEST(PickPlay, OddSizedBuildingsAreSelectedWhereTheirPicturesStand)
{
    missionplay::Run(PickPlayMission);
}

}  // namespace
