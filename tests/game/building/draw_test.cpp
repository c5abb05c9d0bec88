// Building drawing: what each stage plots, the markers laid over a building, and the
// game state that drawing carries (the power update request, held production, the
// foundation of a new building).

#include "game/building/draw.h"

#include <map>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/events.h"
#include "game/gamebeg/calls.h"
#include "game/main/mission.h"
#include "game/object/level.h"
#include "game/screen/properties.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

using namespace objecttest;

constexpr int32_t kX = 200;
constexpr int32_t kY = 200;

class Drawing : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Portal_Select(Portal_Create(512, 512, 448, 448, 0, 0, 2, 0));
        trace_.clear();
        BuildingDrawTrace = &trace_;
        MissionModes = MissionModesRecord{};
        ShowProgressBars = 0;
        Game.PlayerNo = 0;
        Game.FrameCount = 1;
        TypeDrawCounter = 0;

        DefineType(kWall, {"#"});
        DefineType(kBarracks, {"...", "#..", "##."});   // scaffold on three cells
        BuildingTypeTable[kBarracks].Collision[2][1] = 13;
        DefineType(kAlienGenerator, {"###", "###", "###"});
        DefineType(kAlienPowerPlant, {"##", "##"});
        DefineType(kSiliconSilo, {"#"});
        for (int32_t type : {kWall, kBarracks, kAlienGenerator, kAlienPowerPlant, kSiliconSilo}) {
            BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
            for (int32_t level = 0; level < 4; ++level)
                t.Main[static_cast<size_t>(level)] = Art("main" + std::to_string(type) + "_" + std::to_string(level));
            for (auto& level : t.SectionFrames)
                for (auto& section : level)
                    section.fill(-1);
            for (auto& event : t.EventFrames)
                event.fill(-1);
            t.ConstructionFrame = Art("frame" + std::to_string(type));
            t.CreationTime = 100;
            t.Race = type == kAlienGenerator || type == kAlienPowerPlant ? 2 : 1;
        }
        BuildingType& barracks = BuildingTypeTable[kBarracks];
        barracks.SectionCount[0][0] = 2;
        barracks.SectionMode[0][0] = 3;
        barracks.SectionFrames[0][0][0] = Art("sec0");
        barracks.SectionFrames[0][0][1] = Art("sec1");
        barracks.EventCount[0] = 2;
        barracks.EventFrames[0][0] = Art("door0");
        barracks.EventFrames[0][1] = Art("door1");
        BuildingTypeTable[kWall].SectionFrames[0][1][7] = Art("wall7");
        BuildingTypeTable[kWall].SectionCount[0][1] = 12;
        BuildingTypeTable[kSiliconSilo].SectionFrames[0][2][0] =
            Art("holder", {{"SILA", 4, 5}, {"SILB", -6, 7}, {"SILC", 8, -9}, {"SILJ", 1, 1}});
        BuildingTypeCount = 25;
        BuildingSprites = BuildingSpriteSet{};
        BuildingSprites.SandbagBlock = Art("block");
        BuildingSprites.Spanner = Art("spanner");
        for (int32_t i = 0; i < kScaffoldBlocks; ++i)
            BuildingSprites.Scaffold[static_cast<size_t>(i)] = Art("scaf" + std::to_string(i + 1));
        for (int32_t i = 0; i < kBuildingFlags; ++i)
            BuildingSprites.Flag[static_cast<size_t>(i)] = Art("flag" + std::to_string(i));
        for (int32_t i = 0; i < kSiliconPieces; ++i)
            BuildingSprites.SiliconPiece[static_cast<size_t>(i)] = Art("piece" + std::to_string(i));
        for (int32_t i = 0; i < 10; ++i)
            StatusGraphics.SelectSprites[static_cast<size_t>(i)] = Art("status" + std::to_string(i));
        Put("stats.txt", datawriters::StatsText({{"HumanTrooper", {}, 200, {}}}));
        Panel_LoadStats("stats.txt");
    }
    void TearDown() override
    {
        BuildingDrawTrace = nullptr;
        ObjectFixture::TearDown();
    }

    // A 16 x 24 sprite of its own colour, named for the trace (sprite names are kept to
    // eight characters).
    int32_t Art(const std::string& name, const std::vector<datawriters::SpritePoint>& points = {})
    {
        datawriters::SpriteFrame f;
        f.width = 16;
        f.height = 24;
        f.pixels.assign(16 * 24, static_cast<uint16_t>(names_.size() + 1));
        f.points = points;
        Put({{"art\\" + name + ".spr", datawriters::SpriteFile({f})}});
        const int32_t handle = Sprite_Load(("art\\" + name).c_str());
        names_[handle] = name;
        return handle;
    }
    int32_t Place(int32_t type, int32_t state = 0)
    {
        const int32_t row = AddBuilding(type, 640, 640);
        Building& b = BuildingTable[static_cast<size_t>(row)];
        b.Health = 100;
        b.Tg = kEventIdle;
        b.EFF = 100;
        b.State = state;
        b.CHILD = -1;
        return row;
    }
    static Building& B(int32_t row) { return BuildingTable[static_cast<size_t>(row)]; }
    std::vector<BuildingPlot> Draw(int32_t row, int32_t zoom = 0)
    {
        trace_.clear();
        DrawEntry e;
        e.sx = kX;
        e.sy = kY;
        e.scale = static_cast<int16_t>(100 >> zoom);
        e.zoom = static_cast<int16_t>(zoom);
        e.index = row;
        e.kind = DRAW_BUILDING;
        Building_Draw(e);
        return trace_;
    }
    // "name/mode" of each plot, in order.
    std::vector<std::string> Names(const std::vector<BuildingPlot>& plots) const
    {
        std::vector<std::string> out;
        for (const BuildingPlot& p : plots)
            out.push_back(names_.at(p.sprite) + "/" + std::to_string(p.mode));
        return out;
    }

    std::vector<BuildingPlot> trace_;
    std::map<int32_t, std::string> names_;
};

struct StageCase {
    const char* name;
    int32_t type;
    int32_t state;
    int32_t dm;
    int32_t tm;
    int16_t frame;
    std::vector<std::string> plots;
};

class Stages : public Drawing, public ::testing::WithParamInterface<StageCase> {};

TEST_P(Stages, PlotInOrder)
{
    const StageCase& c = GetParam();
    const int32_t row = Place(c.type, c.state);
    B(row).DM = c.dm;
    B(row).Tm = c.tm;
    B(row).Frame = c.frame;
    EXPECT_EQ(Names(Draw(row)), c.plots);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Stages,
    ::testing::Values(
        StageCase{"CompleteWithItsClosedDoor", kBarracks, 0, 0, 0, 3, {"main1_0/2", "sec1/3", "door0/2"}},
        StageCase{"WreckedShowsNoDoor", kBarracks, 0, 3, 0, 3, {"main1_3/2"}},
        StageCase{"HumanSiteRisesOverItsScaffold", kBarracks, 2, 0, 50, 0,
                  {"scaf1/2", "scaf1/2", "scaf13/2", "main1_0/13"}},
        StageCase{"AlienSiteWaves", kAlienGenerator, 2, 0, 50, 0, {"frame2/11"}},
        StageCase{"WallSite", kWall, 2, 0, -1, 0, {"block/2"}},
        StageCase{"WallRising", kWall, 1, 0, 40, 7, {"wall7/13"}},
        StageCase{"HumanDemolition", kBarracks, 4, 2, 50, 0, {"main1_2/13"}},
        StageCase{"AlienDemolitionFadesThroughItsFrame", kAlienGenerator, 4, 0, 50, 0, {"frame2/11"}},
        StageCase{"DamagedAlienDemolition", kAlienGenerator, 4, 1, 50, 0, {"main2_1/11"}}),
    test::CaseName());

TEST_F(Drawing, RisingAndVanishingShowTheirShareOfThePicture)
{
    const int32_t row = Place(kBarracks, 2);
    B(row).Tm = 75;
    std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(plots.back().sectionY, 18);   // the bottom quarter of 24 rows
    EXPECT_EQ(plots.back().sectionHeight, 6);
    B(row).Tm = 0;
    plots = Draw(row);
    EXPECT_EQ(plots.back().sectionY, 0);
    EXPECT_EQ(plots.back().sectionHeight, 24);
    B(row).State = 4;
    B(row).Tm = 50;
    plots = Draw(row);
    EXPECT_EQ(plots.back().sectionY, 12);   // the bottom half is left
    EXPECT_EQ(plots.back().sectionHeight, 12);
}

TEST_F(Drawing, ATypeWithoutConstructionTimeDrawsItsSiteWhole)
{
    BuildingTypeTable[kBarracks].CreationTime = 0;
    const int32_t row = Place(kBarracks, 2);
    const std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(plots.back().sectionHeight, 24);
}

TEST_F(Drawing, TheFoundationIsLaidTwoTicksIntoConstruction)
{
    const int32_t row = Place(kBarracks, 2);
    B(row).Tm = 99;
    Draw(row);
    EXPECT_EQ(Occupancy(19, 20), 0);
    B(row).Tm = 98;
    Draw(row);
    EXPECT_EQ(Occupancy(19, 20), kBarracks + 1);   // the "#" of the middle row
    EXPECT_EQ(Occupancy(19, 19), 0);
}

TEST_F(Drawing, TheHealthBarOfASelectedBuildingSitsHigherOnAlienTypes)
{
    struct Case {
        int32_t type;
        int16_t health;
        int32_t status;
        int32_t barY;
    };
    BuildingTypeTable[kAlienGenerator].Height = 96;
    DefineType(kZoomOnLoss, {"###", "###", "###"});
    BuildingTypeTable[kZoomOnLoss].Race = 2;
    BuildingTypeTable[kZoomOnLoss].Main.fill(-1);
    for (const Case c : {Case{kAlienGenerator, 100, 9, kY - 72}, Case{kAlienGenerator, 9, 0, kY - 72},
                         Case{kZoomOnLoss, 55, 5, kY - 48}}) {
        const int32_t row = Place(c.type);
        B(row).Health = c.health;
        B(row).STATUS = kBuildingSelected;
        B(row).DM = 0;
        const std::vector<BuildingPlot> plots = Draw(row);
        ASSERT_FALSE(plots.empty());
        EXPECT_EQ(names_[plots.back().sprite], "status" + std::to_string(c.status));
        EXPECT_EQ(plots.back().y, c.barY);
        EXPECT_EQ(plots.back().mode, 3);
        EXPECT_EQ(plots.back().shade, 110);
    }
    const int32_t theirs = Place(kAlienGenerator);
    B(theirs).PNO = 1;
    B(theirs).STATUS = kBuildingSelected;
    EXPECT_EQ(Names(Draw(theirs)), std::vector<std::string>{"main2_0/2"});
}

TEST_F(Drawing, AProducingBarracksRaisesItsFlagAndADamagedOneHoldsItsTimer)
{
    ShowProgressBars = 1;
    const int32_t row = Place(kBarracks);
    B(row).Tm = 100;
    B(row).Order = 3;   // a HumanTrooper, 200 ticks
    std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(names_[plots.back().sprite], "flag1");
    EXPECT_EQ(plots.back().x, kX - 59);
    EXPECT_EQ(plots.back().y, kY + 55);
    plots = Draw(row, 1);
    EXPECT_EQ(plots.back().x, kX - 29);
    EXPECT_EQ(plots.back().y, kY + 27);
    B(row).DM = 1;
    plots = Draw(row);
    EXPECT_NE(names_[plots.back().sprite], "flag1");
    EXPECT_EQ(B(row).Tm, 101);
}

TEST_F(Drawing, ASiloShowsAPieceAtTheHotSpotOfEachFilledBit)
{
    const int32_t row = Place(kSiliconSilo);
    B(row).Sb = 7;
    B(row).Aux = 3;
    const std::vector<BuildingPlot> plots = Draw(row);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const BuildingPlot& p : plots)
        if (names_[p.sprite] == "piece3")
            at.push_back({p.x - kX, p.y - kY});
    EXPECT_EQ(at, (std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {-6, 7}, {8, -9}}));
}

TEST_F(Drawing, DebugOutlinesReplaceTheSpritesAndLeaveThePowerRequest)
{
    MissionModes.DebugMode3 = 1;
    BuildingsChanged = 1;
    const int32_t row = Place(kBarracks);
    EXPECT_TRUE(Draw(row).empty());
    EXPECT_EQ(BuildingsChanged, 1);
    MissionModes.DebugMode3 = 0;
    Draw(row);
    EXPECT_EQ(BuildingsChanged, 0);
}

TEST_F(Drawing, ACompleteBuildingGivesBackTheShadeItFound)
{
    const int32_t row = Place(kBarracks);
    Sprite_SetShade(77);
    const std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(plots[0].shade, 128);   // main picture
    EXPECT_EQ(plots[1].shade, 128);   // section
    EXPECT_EQ(Sprite_GetShade(), 77);
}

TEST_F(Drawing, AnUnpoweredBuildingStandsStill)
{
    const int32_t row = Place(kBarracks);
    B(row).Frame = 3;
    B(row).EFF = 0;
    EXPECT_EQ(Names(Draw(row))[1], "sec0/3");
    B(row).EFF = 1;
    EXPECT_EQ(Names(Draw(row))[1], "sec1/3");
}

TEST_F(Drawing, TypePicturesAndGhosts)
{
    BuildingType_Draw(kBarracks, 10, 20, 50);
    BuildingType_Draw(kBarracks, 10, 20, 50);
    EXPECT_EQ(Names(trace_), (std::vector<std::string>{"main1_0/2", "sec0/3", "main1_0/2", "sec1/3"}));
    trace_.clear();
    BuildingType_Draw(BuildingTypeCount, 0, 0, 100);
    BuildingType_DrawGhost(-1, 0, 0, 100, 90);
    EXPECT_TRUE(trace_.empty());
    Sprite_SetShade(33);
    BuildingType_DrawGhost(kAlienPowerPlant, 0, 0, 100, 90);
    BuildingType_DrawGhost(kBarracks, 0, 0, 100, 90);
    EXPECT_EQ(Names(trace_), (std::vector<std::string>{"frame3/9", "main1_0/9"}));
    EXPECT_EQ(trace_[0].shade, 90);
    EXPECT_EQ(Sprite_GetShade(), 33);
}

}  // namespace
