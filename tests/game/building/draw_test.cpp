// Building drawing: what each stage plots, the markers laid over a building, and the
// game state that drawing carries (the power update request, held production, the
// foundation of a new building).

#include "game/building/draw.h"

#include <algorithm>
#include <map>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/events.h"
#include "game/misc/fx.h"
#include "game/gamebeg/calls.h"
#include "game/main/mission.h"
#include "game/object/level.h"
#include "game/screen/properties.h"
#include "game/shared/drawobjects.h"
#include "game/terain/prints.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/portalpixel.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

using namespace objecttest;

// The point handed to every draw entry; expected plot places are written as offsets from it.
constexpr int32_t kX = 200;
constexpr int32_t kY = 200;
// The barracks, generator and silo below span an odd number of cells each way: their
// pictures and marks stand at the footprint's middle, half a cell right of and below the
// entry's point.
constexpr int32_t kHalfCell = 16;

// Draws buildings made of tiny named sprites and reads back what was plotted. BuildingDrawTrace
// points at trace_, where the drawing code records each plot; Place makes a building, Draw plots
// it at (kX, kY), and Names turns the sprite handles into text through names_, which Art fills.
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
        // An occupied cell's collision value also picks its scaffold block, counted from 1: the
        // two "#" cells show scaf1 and this one shows scaf13, which is Scaffold[12].
        BuildingTypeTable[kBarracks].Collision[2][1] = 13;
        DefineType(kAlienGenerator, {"###", "###", "###"});
        DefineType(kAlienPowerPlant, {"##", "##"});
        DefineType(kSiliconSilo, {"#"});
        for (int32_t type : {kWall, kBarracks, kAlienGenerator, kAlienPowerPlant, kSiliconSilo}) {
            BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
            for (int32_t level = 0; level < 4; ++level)
                t.Main[static_cast<size_t>(level)] = Art("main" + std::to_string(type) + "_" + std::to_string(level));
            // A frame of -1 means no picture. Slots the tests leave alone must hold it, so that
            // they plot nothing.
            for (auto& level : t.SectionFrames)
                for (auto& section : level)
                    section.fill(-1);
            for (auto& event : t.EventFrames)
                event.fill(-1);
            t.ConstructionFrame = Art("frame" + std::to_string(type));
            // With a creation time of 100, the timer Tm reads directly as a percentage in the
            // tests below.
            t.CreationTime = 100;
            // The race decides how a site is shown: race 1 rises over a scaffold, race 2 appears
            // through its construction frame.
            t.Race = type == kAlienGenerator || type == kAlienPowerPlant ? 2 : 1;
        }
        BuildingType& barracks = BuildingTypeTable[kBarracks];
        // The indexes are damage level, section and then frame. With two frames the building's
        // Frame is taken modulo 2, so Frame 3 shows sec1. Only level 0 gets a section here, so a
        // damaged barracks plots none.
        barracks.SectionCount[0][0] = 2;
        barracks.SectionMode[0][0] = 3;
        barracks.SectionFrames[0][0][0] = Art("sec0");
        barracks.SectionFrames[0][0][1] = Art("sec1");
        barracks.EventCount[0] = 2;
        barracks.EventFrames[0][0] = Art("door0");
        barracks.EventFrames[0][1] = Art("door1");
        // A wall's pieces sit in section 1, and the wall's Frame chooses among them directly.
        BuildingTypeTable[kWall].SectionFrames[0][1][7] = Art("wall7");
        BuildingTypeTable[kWall].SectionCount[0][1] = 12;
        // The holder's named points say where the silicon pieces go. SILJ is there as a point
        // whose bit the silo test leaves unset, so a piece plotted at (1, 1) would be a mistake.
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
        // The trooper's 200 ticks are the production time behind the barracks flag test. The file
        // has to be put in place before Panel_LoadStats reads it.
        Put("stats.txt", datawriters::StatsText({{"HumanTrooper", {}, 200, {}}}));
        Panel_LoadStats("stats.txt");
    }
    void TearDown() override
    {
        // The trace belongs to this fixture, so the global pointer must be cleared before the
        // fixture is destroyed, or later drawing would write into freed memory.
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
        // The colour counts up from 1 with the names already stored, so it is not 0, the value
        // that Footprints takes for an undrawn pixel.
        f.pixels.assign(16 * 24, static_cast<uint16_t>(names_.size() + 1));
        f.points = points;
        Put({{"art\\" + name + ".spr", datawriters::SpriteFile({f})}});
        const int32_t handle = Sprite_Load(("art\\" + name).c_str());
        names_[handle] = name;
        return handle;
    }
    // Makes a healthy, fully powered, idle building on cell (20, 20). Tests that place several put
    // them all on this same spot, which does no harm because Draw plots one row by its index.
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
        // Old plots are dropped first and the trace is returned as a copy, so a result holds one
        // draw only and stays valid after the next.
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
        // The lookup with at() throws for a handle that Art did not make, so an unexpected sprite
        // fails the test instead of passing under an empty name.
        for (const BuildingPlot& p : plots)
            out.push_back(names_.at(p.sprite) + "/" + std::to_string(p.mode));
        return out;
    }

    std::vector<BuildingPlot> trace_;
    std::map<int32_t, std::string> names_;
};

// One building state and the exact plots it must give. The dm field is the damage level that
// selects the pictures, tm the timer, and each plot is written as name/mode.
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

// State 0 is complete, 1 a rising wall, 2 a site and 4 a demolition. The order of the plots
// counts, since later ones cover earlier ones: the scaffold blocks come before the picture rising
// over them. An alien demolition uses the construction frame while undamaged and the damaged main
// picture otherwise.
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

// Tm runs down from 100, and Tm percent of the rows stay hidden from the top: at 75 that is 18 of
// 24, leaving 6 to plot from row 18. The picture is read with back() because the scaffold is
// plotted before it.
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

// The visible share is a fraction of the creation time, so a time of 0 has to be handled apart
// from the division; the result is the full 24 rows.
TEST_F(Drawing, ATypeWithoutConstructionTimeDrawsItsSiteWhole)
{
    BuildingTypeTable[kBarracks].CreationTime = 0;
    const int32_t row = Place(kBarracks, 2);
    const std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(plots.back().sectionHeight, 24);
}

// The draw itself lays the foundation, so a site that is not drawn on that tick would miss it. The
// 3 x 3 pattern begins at cell (19, 19), which is "." and stays free, while (19, 20) is its first
// "#".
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

// A selected building's marks hang, as a unit's do, from 32 pixels above its centre, so
// that the brackets stand round the picture whatever the building's height or race.
TEST_F(Drawing, TheSelectionMarksOfABuildingStandAboutItsCentre)
{
    struct Case {
        int32_t type;
        int16_t health;
        int32_t status;
        int32_t half;   // the centre's offset from the entry's point: odd sizes only
    };
    BuildingTypeTable[kAlienGenerator].Height = 96;
    DefineType(kZoomOnLoss, {"###", "###", "###"});
    BuildingTypeTable[kZoomOnLoss].Race = 2;
    // Without a main picture there is nothing to measure, yet the marks must still be plotted at
    // the same height.
    BuildingTypeTable[kZoomOnLoss].Main.fill(-1);
    // The status sprite is health / 10, held to 9 at the top: 100 gives 9 rather than 10, 55 gives
    // 5 and 9 gives 0.
    for (const Case c : {Case{kAlienGenerator, 100, 9, kHalfCell}, Case{kAlienGenerator, 9, 0, kHalfCell},
                         Case{kZoomOnLoss, 55, 5, kHalfCell}, Case{kAlienPowerPlant, 100, 9, 0}}) {
        const int32_t row = Place(c.type);
        B(row).Health = c.health;
        B(row).STATUS = kBuildingSelected;
        B(row).DM = 0;
        for (const int32_t zoom : {0, 1}) {
            const std::vector<BuildingPlot> plots = Draw(row, zoom);
            ASSERT_FALSE(plots.empty());
            EXPECT_EQ(names_[plots.back().sprite], "status" + std::to_string(c.status));
            EXPECT_EQ(plots.back().x, kX + (c.half >> zoom)) << c.type << " at zoom " << zoom;
            // At zoom 0 an odd-sized building gives 200 + 16 - 32 = 184, at zoom 1 200 + 8 - 16 =
            // 192. Both offsets are halved with the zoom.
            EXPECT_EQ(plots.back().y, kY + (c.half >> zoom) - (32 >> zoom)) << c.type << " at zoom " << zoom;
            EXPECT_EQ(plots.back().mode, 3);
            EXPECT_EQ(plots.back().shade, 110);
        }
    }
    // The player is number 0, so a building of side 1 shows no marks even when its status says
    // selected.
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
    EXPECT_EQ(plots.back().x, kX + kHalfCell - 59);
    EXPECT_EQ(plots.back().y, kY + kHalfCell + 55);
    plots = Draw(row, 1);
    // The flag's offsets are halved toward zero: -59 becomes -29, where a right shift would give
    // -30, and 55 becomes 27.
    EXPECT_EQ(plots.back().x, kX + kHalfCell / 2 - 29);
    EXPECT_EQ(plots.back().y, kY + kHalfCell / 2 + 27);
    B(row).DM = 1;
    plots = Draw(row);
    EXPECT_NE(names_[plots.back().sprite], "flag1");
    // Drawing a damaged barracks adds one to Tm, which is how its production is held. The draws
    // before the damage left it at 100, so only the last one counts here.
    EXPECT_EQ(B(row).Tm, 101);
}

// Sb is a set of bits: 7 fills the first three places, SILA, SILB and SILC, and leaves SILJ empty.
// Aux chooses which piece is shown there. The points are measured from the footprint's middle, so
// the half cell is taken off again.
TEST_F(Drawing, ASiloShowsAPieceAtTheHotSpotOfEachFilledBit)
{
    const int32_t row = Place(kSiliconSilo);
    B(row).Sb = 7;
    B(row).Aux = 3;
    const std::vector<BuildingPlot> plots = Draw(row);
    std::vector<std::pair<int32_t, int32_t>> at;
    for (const BuildingPlot& p : plots)
        if (names_[p.sprite] == "piece3")
            at.push_back({p.x - kX - kHalfCell, p.y - kY - kHalfCell});
    EXPECT_EQ(at, (std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {-6, 7}, {8, -9}}));
}

TEST_F(Drawing, DebugOutlinesReplaceTheSpritesAndLeaveThePowerRequest)
{
    MissionModes.DebugMode3 = 1;
    BuildingsChanged = 1;
    const int32_t row = Place(kBarracks);
    EXPECT_TRUE(Draw(row).empty());
    // Normal drawing answers the request for a power update and clears it. The outline mode skips
    // that step, so the request must survive until sprites are drawn again.
    EXPECT_EQ(BuildingsChanged, 1);
    MissionModes.DebugMode3 = 0;
    Draw(row);
    EXPECT_EQ(BuildingsChanged, 0);
}

// Sprite shade is shared state: the building sets 128 for its own plots and must put back the 77
// it found, or whatever is drawn next would take on its brightness.
TEST_F(Drawing, ACompleteBuildingGivesBackTheShadeItFound)
{
    const int32_t row = Place(kBarracks);
    Sprite_SetShade(77);
    const std::vector<BuildingPlot> plots = Draw(row);
    EXPECT_EQ(plots[0].shade, 128);   // main picture
    EXPECT_EQ(plots[1].shade, 128);   // section
    EXPECT_EQ(Sprite_GetShade(), 77);
}

// Frame 3 would show sec1, but with EFF at 0 the section is held on its first frame. Any power at
// all, here 1, lets it move.
TEST_F(Drawing, AnUnpoweredBuildingStandsStill)
{
    const int32_t row = Place(kBarracks);
    B(row).Frame = 3;
    B(row).EFF = 0;
    EXPECT_EQ(Names(Draw(row))[1], "sec0/3");
    B(row).EFF = 1;
    EXPECT_EQ(Names(Draw(row))[1], "sec1/3");
}

// The whole pulse radar gives off three clouds of gas, one above the other, on the frame
// 8 of its pulse, while it works.
TEST_F(Drawing, APulseRadarGivesOffGasOnFrameEightOfItsPulse)
{
    DefineType(kPulseRadar, {"##", "##"});
    BuildingType& radar = BuildingTypeTable[kPulseRadar];
    for (auto& level : radar.SectionFrames)
        for (auto& section : level)
            section.fill(-1);
    radar.Main.fill(-1);
    radar.Race = 2;
    // The pulse is twelve frames long and Frame runs on past it, so 20 and 32 both fall on frame
    // 8: 20 - 12 and 32 - 24.
    radar.SectionCount[0][0] = 12;
    radar.SectionMode[0][0] = 2;
    for (int32_t f = 0; f < 12; ++f)
        radar.SectionFrames[0][0][static_cast<size_t>(f)] = Art("pulse" + std::to_string(f));
    struct Case {
        const char* name;
        int16_t frame;
        int32_t dm, eff, state;
        bool gas;
    };
    const Case cases[] = {
        {"frame 8", 8, 0, 100, 0, true},
        {"frame 8 of the second pulse", 20, 0, 100, 0, true},
        {"barely working", 8, 0, 1, 0, true},
        {"frame 7", 7, 0, 100, 0, false},
        {"frame 9", 9, 0, 100, 0, false},
        {"frame 0", 0, 0, 100, 0, false},
        {"frame 8 past the first pulse", 32, 0, 100, 0, true},
        {"damaged", 8, 1, 100, 0, false},
        {"without power", 8, 0, 0, 0, false},
        {"not complete (state 1)", 8, 0, 100, 1, false},
    };
    for (const Case& c : cases) {
        // Effects pile up in a shared table, so the count is cleared before each case and the
        // three new clouds are found at indexes 0 to 2.
        FxCount = 0;
        const int32_t row = Place(kPulseRadar, c.state);
        B(row).Frame = c.frame;
        B(row).DM = c.dm;
        B(row).EFF = c.eff;
        Draw(row);
        if (!c.gas) {
            EXPECT_EQ(FxCount, 0) << c.name;
            continue;
        }
        ASSERT_EQ(FxCount, 3) << c.name;
        const BuildingCentre centre = Building_Centre(B(row));
        for (int32_t i = 0; i < 3; ++i) {
            const FxEffect& e = FxTable[static_cast<size_t>(i)];
            EXPECT_EQ(e.NUMBER, 31) << c.name;
            EXPECT_EQ(e.KEY, B(row).Key) << c.name;
            EXPECT_EQ(e.X >> 16, centre.x) << c.name;
            EXPECT_EQ(e.Y >> 16, 32) << c.name;
            // The clouds step 10 units in Z, at -50, -40 and -30 from the centre; X and Y are the
            // same for all three.
            EXPECT_EQ(e.Z >> 16, centre.z - 50 + 10 * i) << c.name;
        }
    }
    // A pulse of fewer than nine frames never reaches frame 8.
    radar.SectionCount[0][0] = 4;
    FxCount = 0;
    const int32_t row = Place(kPulseRadar);
    for (int16_t frame = 0; frame < 40; ++frame) {
        B(row).Frame = frame;
        Draw(row);
    }
    EXPECT_EQ(FxCount, 0);
}

// A human wall rises from its foot: the piece its frame names, of the damage level, with
// the share of its rows above Tm% hidden. A wall of another race does not rise.
TEST_F(Drawing, AWallRisesFromItsFootAsItsTimerRunsDown)
{
    BuildingType& wall = BuildingTypeTable[kWall];
    wall.SectionFrames[0][1][3] = Art("wall3");
    // The first index is the damage level, so a wall at level 2 must take this picture instead of
    // wall7.
    wall.SectionFrames[2][1][7] = Art("wall7dm2");
    wall.SectionFrames[0][0][7] = Art("wallsec0");   // another section: never the rising piece
    struct Case {
        const char* name;
        int16_t frame;
        int32_t dm, tm;
        const char* piece;   // nullptr: nothing drawn
        int32_t hiddenRows;
    };
    const Case cases[] = {
        {"just begun", 7, 0, 100, "wall7", 24},
        {"a quarter up", 7, 0, 75, "wall7", 18},
        {"half up", 7, 0, 50, "wall7", 12},
        {"a piece of its own", 3, 0, 40, "wall3", 9},
        {"risen", 7, 0, 0, "wall7", 0},
        {"damaged", 7, 2, 50, "wall7dm2", 12},
        {"a piece without a picture", 5, 0, 50, nullptr, 0},
        {"a frame past the pieces", -1, 0, 50, nullptr, 0},
    };
    for (const Case& c : cases) {
        const int32_t row = Place(kWall, static_cast<int32_t>(BuildingState::WallBuilding));
        B(row).Frame = c.frame;
        B(row).DM = c.dm;
        B(row).Tm = c.tm;
        const std::vector<BuildingPlot> plots = Draw(row);
        if (!c.piece) {
            EXPECT_TRUE(plots.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(plots.size(), 1u) << c.name;
        EXPECT_EQ(Names(plots)[0], std::string(c.piece) + "/13") << c.name;
        // The hidden rows are cut to a whole number: at Tm 40 they are 24 x 40 / 100 = 9.6, so 9,
        // and the other 15 are plotted.
        EXPECT_EQ(plots[0].sectionY, c.hiddenRows) << c.name;
        EXPECT_EQ(plots[0].sectionHeight, 24 - c.hiddenRows) << c.name;
        // A wall is plotted on the entry's own point. The half cell that other odd-sized buildings
        // are moved by does not apply to it.
        EXPECT_EQ(plots[0].x, kX) << c.name;
        EXPECT_EQ(plots[0].y, kY) << c.name;
    }
    wall.Race = 2;
    const int32_t row = Place(kWall, static_cast<int32_t>(BuildingState::WallBuilding));
    B(row).Frame = 7;
    B(row).Tm = 50;
    EXPECT_TRUE(Draw(row).empty());
}

// The smallest rectangle round the points added, edges included.
struct Box {
    // The box starts inside out, so the first point added replaces all four edges.
    int32_t left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    void Add(int32_t x, int32_t y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool operator==(const Box&) const = default;
};

// Lets GoogleTest print a box in words when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ") .. (" << b.right << ", " << b.bottom << ")";
}

// Buildings of every size drawn by the view's draw pass, on a portal, with their ground.
class Footprints : public Drawing {
protected:
    // The view is 448 pixels square and starts at (64, 64) in its portal, so its middle, where the
    // viewed point falls, is at 64 + 224 = 288 both ways.
    void SetUp() override
    {
        Drawing::SetUp();
        portal_ = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
        ASSERT_GE(portal_, 0);
        // A solid dirt tile of 8 x 8 units that stands from its point.
        datawriters::SpriteFrame dirt;
        dirt.width = dirt.height = 4;
        dirt.pixels.assign(16, 0xF800);
        dirt.points.push_back({"ORGN", 0, 0});
        Put({{"art\\dirt.spr", datawriters::SpriteFile({dirt})}});
        TerrainMap.DirtSprites[0] = Sprite_Load("art\\dirt");
    }
    void TearDown() override
    {
        Portal_Destroy(portal_);
        Drawing::TearDown();
    }
    // A type of the size whose picture is drawn about its point, as the set's pictures
    // are (a wall's from its corner), and whose foundation is one tile, at the first of
    // two columns and rows.
    void Define(int32_t type, int32_t columns, int32_t rows)
    {
        BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
        t = BuildingType{};
        const std::string row(static_cast<size_t>(columns), '#');
        // DefineType sets Width and Height from the pattern, so it has to run after the reset
        // above and before the picture is sized from them.
        DefineType(type, std::vector<std::string>(static_cast<size_t>(rows), row));
        std::snprintf(t.Name, sizeof t.Name, "type%d", type);
        datawriters::SpriteFrame f;
        f.width = t.Width;
        f.height = t.Height;
        f.pixels.assign(static_cast<size_t>(f.width * f.height), 0x001F);
        // The point gives the picture's top left corner relative to where it is plotted: -48 for a
        // width of 96, which centres it, and 0 for a wall, which hangs from its corner.
        f.points.push_back({"ORGN", type == kWall ? 0 : -f.width / 2, type == kWall ? 0 : -f.height / 2});
        const std::string name = "art\\pic" + std::to_string(type);
        Put({{name + ".spr", datawriters::SpriteFile({f})}});
        t.Main.fill(-1);
        t.Main[0] = Sprite_Load(name.c_str());
        t.ConstructionFrame = -1;
        for (auto& event : t.EventFrames)
            event.fill(-1);
        t.Race = 1;
        t.CreationTime = 100;
        if (type == kWall) {
            t.Kind = 3;
        } else {
            t.MudColumns = t.MudRows = 2;
            // Only the first of the four places holds a tile, so the corner of the printed ground
            // tells exactly where the foundation starts.
            t.MudTile[0][0] = 1;
        }
    }
    // The portal pixels the draw pass of a view centred on (kViewX, kViewZ) draws.
    Box Drawn(int32_t zoom) const
    {
        Portal_Select(portal_);
        // The portal is cleared to 0 and the pictures are made of other values, so every pixel
        // that is not 0 was drawn by this pass.
        Portal_Clear(0);
        Object_BuildDrawList(-1, kViewX, kViewZ, 448, 448, zoom);
        Box drawn;
        for (int32_t y = 0; y < 584; ++y)
            for (int32_t x = 0; x < 512; ++x)
                if (test::PortalPixel(portal_, x, y) != 0)
                    drawn.Add(x, y);
        return drawn;
    }
    // The occupied cells in portal pixels, as the view shows them at the zoom.
    static Box OccupiedOnView(int32_t zoom)
    {
        Box cells;
        for (int32_t cz = 0; cz < 40; ++cz)
            for (int32_t cx = 0; cx < 40; ++cx)
                if (Occupancy(cx, cz) != 0)
                    cells.Add(cx, cz);
        // Both terms are shifted before the subtraction, and cell 20 lands on 288 at either zoom.
        // The right and bottom edges are the next cell's start less one, because a Box includes
        // its edges: a wall there spans 288 to 319, or 288 to 303 at zoom 1.
        const auto at = [zoom](int32_t w) { return (w >> zoom) - (kViewX >> zoom) + 224 + 64; };
        return {at(32 * cells.left), at(32 * cells.top), at(32 * (cells.right + 1)) - 1,
                at(32 * (cells.bottom + 1)) - 1};
    }
    // The printed ground in portal pixels at zoom 0.
    static Box PrintedOnView()
    {
        Box ground;
        for (int32_t bz = 0; bz < 640; ++bz)
            for (int32_t bx = 0; bx < 640; ++bx) {
                int32_t copy = 0;
                const uint8_t* printed = Terrain_PrintedPixels(bx >> 5, bz >> 5, copy);
                // Printed ground is kept in blocks of 32 x 32 pixels of two bytes, each pixel
                // covering two units, hence the factor 2 below. A block without a print gives
                // null, and pixels of 0x07E0 are passed over as unprinted.
                if (printed && Bytes_GetLe<uint16_t>(printed + 2 * ((bz & 31) * 32 + (bx & 31))) != 0x07E0)
                    ground.Add(2 * bx - kViewX + 288, 2 * bz - kViewZ + 288);
            }
        return ground;
    }
    static std::pair<int32_t, int32_t> Corner(const Box& b) { return {b.left, b.top}; }

    static constexpr int32_t kViewX = 640;
    static constexpr int32_t kViewZ = 640;
    int32_t portal_ = -1;
};

// Whatever the number of its cells, a building's picture stands on the cells it
// occupies, at either zoom; its construction site, and its foundation laid when it is
// placed finished or two ticks into its construction, start at their corner. X and Z are
// kept to whole cells, so along an odd number of cells the footprint's middle lies half a
// cell past them.
TEST_F(Footprints, ThePictureFoundationAndSiteStandOnTheOccupiedCells)
{
    struct Case {
        int32_t type;
        int32_t columns;
        int32_t rows;
    };
    for (const Case c : {Case{kWall, 1, 1}, Case{kSiliconSilo, 1, 1}, Case{kAlienPowerPlant, 2, 2},
                         Case{kBarracks, 3, 2}, Case{kAlienGenerator, 3, 3}, Case{kFactory, 4, 3}}) {
        Define(c.type, c.columns, c.rows);
        const char* name = BuildingTypeTable[static_cast<size_t>(c.type)].Name;
        Terrain_ForgetPrints();
        BuildingCount = 0;
        // The point is given 10 and 20 units into cell (20, 20), so the test also shows that the
        // picture follows the cells and not the exact point asked for.
        const int32_t row = Building_Create(name, 0, kViewX + 10, 0, kViewZ + 20);
        ASSERT_EQ(row, 0) << name;
        for (const int32_t zoom : {0, 1})
            EXPECT_EQ(Drawn(zoom), OccupiedOnView(zoom)) << name << " at zoom " << zoom;
        const std::pair<int32_t, int32_t> corner = Corner(OccupiedOnView(0));
        if (c.type != kWall) {
            EXPECT_EQ(Corner(PrintedOnView()), corner) << name << " placed finished";
        }
        // The site's blocks stand from each cell's corner (the rising picture left out);
        // a wall's site is one block.
        Terrain_ForgetPrints();
        // Prints stay until they are forgotten, so the ground is wiped first; otherwise the
        // finished building's foundation would satisfy the check under construction.
        BuildingTypeTable[static_cast<size_t>(c.type)].Main[0] = -1;
        B(row).State = 2;
        B(row).Tm = BuildingTypeTable[static_cast<size_t>(c.type)].CreationTime - 2;   // the foundation's tick
        // This draw pass also lays the foundation, so it has to come before the printed ground is
        // read below.
        EXPECT_EQ(Corner(Drawn(0)), corner) << name << " under construction";
        if (c.type != kWall) {
            EXPECT_EQ(Corner(PrintedOnView()), corner) << name << " under construction";
        }
        // Setting BuildingCount to 0 does not clear the map. The removal frees the cells, which
        // OccupiedOnView would otherwise add to the next type's box.
        Building_Remove(row);
    }
}

TEST_F(Drawing, TypePicturesAndGhosts)
{
    // Each call moves the type's animation on one frame, so the same call twice shows sec0 and
    // then sec1.
    BuildingType_Draw(kBarracks, 10, 20, 50);
    BuildingType_Draw(kBarracks, 10, 20, 50);
    EXPECT_EQ(Names(trace_), (std::vector<std::string>{"main1_0/2", "sec0/3", "main1_0/2", "sec1/3"}));
    trace_.clear();
    // BuildingTypeCount is the first index past the types and -1 lies before them; both must plot
    // nothing.
    BuildingType_Draw(BuildingTypeCount, 0, 0, 100);
    BuildingType_DrawGhost(-1, 0, 0, 100, 90);
    EXPECT_TRUE(trace_.empty());
    Sprite_SetShade(33);
    // The ghost's picture follows the race: the alien plant shows its construction frame, the
    // barracks its main picture. The shade of 90 applies to the ghosts alone, and the earlier 33
    // is put back.
    BuildingType_DrawGhost(kAlienPowerPlant, 0, 0, 100, 90);
    BuildingType_DrawGhost(kBarracks, 0, 0, 100, 90);
    EXPECT_EQ(Names(trace_), (std::vector<std::string>{"frame3/9", "main1_0/9"}));
    EXPECT_EQ(trace_[0].shade, 90);
    EXPECT_EQ(Sprite_GetShade(), 33);
}

}  // namespace
