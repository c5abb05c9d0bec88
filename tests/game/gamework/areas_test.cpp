// The campaign areas: the sulphur map's daily step, the attack order and the weekly
// attack with the end tests, satellites, landing points and the saved layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/maths/maths.h"
#include "game/gamework/areas.h"
#include "tests/game/gamework/rulesfixture.h"
#include "tests/support/datafolder.h"

namespace {

using SulphurDay = CampRulesFixture;

// Drives the campaign's area rules by writing the global records directly, running one step and
// reading the same globals back. The sulphur tests fill grid cells through this accessor, and the
// plume, trail and cleaner lists together with their counts, before the day runs. The later tests
// build an attack order, let the update walk it through the days of an attack and check how the
// campaign ends. The last ones pin satellites, landing points, stored byte offsets and colours.
// Loops over cases reset the state each time, since the globals outlive a case.
SulphurCell& At(int32_t row, int32_t column)
{
    return SulphurGrid.Cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

TEST_F(SulphurDay, PlumesSpreadDownwindAndGrow)
{
    struct Case {
        const char* name;
        int32_t row, column, length;
        uint8_t level, wind;
        int32_t reachedRow, reachedColumn;
        uint8_t wantReached, wantOwn;
    };
    // The source gains 100 for itself, while the cell downwind receives a share of what the source
    // held before that gain. Wind 3 blows one column east, wind 8 one row up and one column back,
    // so from row 0, column 4 the plume lands on row 11, column 3 of the 12 by 24 grid.
    const Case cases[] = {
        // 100 -> 80, half of it east; there 40 -> 32, half of it stays (no wind).
        {"two steps east, then calm", 2, 5, 2, 100, 3, 2, 6, 40 + 16, 200},
        {"wraps past the last column", 2, 23, 1, 100, 3, 2, 0, 40, 200},
        {"wraps past the first row", 0, 4, 1, 100, 8, 11, 3, 40, 200},
        {"a weak source does not spread", 2, 5, 3, 1, 3, 2, 6, 0, 101},
        // 2 -> 2, half of it is 1: the faint end still carries one.
        {"the faint end carries one", 2, 5, 3, 2, 3, 2, 6, 1, 102},
        {"the source is held at 255", 2, 5, 1, 250, 0, 2, 5, 255, 255},
    };
    for (const Case& c : cases) {
        SulphurGrid = {};
        At(c.row, c.column) = {c.wind, c.level, 1, 0};
        // A list entry names the column first and the row second, the reverse of At.
        SulphurGrid.Plumes[0] = {static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row),
                                 static_cast<uint8_t>(c.length), 0};
        SulphurGrid.PlumeCount = 1;
        Campaign_SulphurDay();
        EXPECT_EQ(At(c.reachedRow, c.reachedColumn).Level, c.wantReached) << c.name;
        EXPECT_EQ(At(c.row, c.column).Level, c.wantOwn) << c.name;
        // A plume lengthens by one a day even when, as with the source at level 1, nothing reached
        // the neighbour.
        EXPECT_EQ(SulphurGrid.Plumes[0].Length, c.length + 1) << c.name;
    }
}

TEST_F(SulphurDay, TrailsFadeAndLeave)
{
    At(8, 8) = {0, 9, 0, 0};
    At(5, 5) = {0, 30, 0, 0};
    SulphurGrid.Trails[0] = {8, 8, 1, 0};
    SulphurGrid.Trails[1] = {5, 5, 1, 0};
    SulphurGrid.TrailCount = 2;
    Campaign_SulphurDay();
    // The faint trail ends at once; the other takes its slot and waits for tomorrow.
    EXPECT_EQ(SulphurGrid.TrailCount, 1);
    EXPECT_EQ(At(8, 8).Level, 0);
    EXPECT_EQ(At(5, 5).Level, 30);
    EXPECT_EQ(SulphurGrid.Trails[0].Row, 5);
    // Now 30 halves to 15 and the trail stays. A day later 15 drops straight to 0 instead of 7,
    // and the trail leaves the list with it.
    Campaign_SulphurDay();
    EXPECT_EQ(At(5, 5).Level, 15);
    EXPECT_EQ(SulphurGrid.TrailCount, 1);
    Campaign_SulphurDay();
    EXPECT_EQ(At(5, 5).Level, 0);
    EXPECT_EQ(SulphurGrid.TrailCount, 0);
}

TEST_F(SulphurDay, CleanersClearTheirCellAndThinTheNeighboursInsideTheGrid)
{
    // With 100 everywhere and no plume or trail in the grid, a changed level can only come from
    // the cleaner.
    for (auto& row : SulphurGrid.Cells)
        for (SulphurCell& c : row)
            c.Level = 100;
    At(0, 0).Level = 200;
    SulphurGrid.Cleaners[0] = {0, 0, 0, 3};
    SulphurGrid.CleanerCount = 1;
    AreaGlobeX[3] = 30;   // row 0, column 1
    AreaGlobeY[3] = 10;
    Campaign_SulphurDay();
    // Two outcomes are accepted for the cleaner's own cell: 200 wiped to 0 or halved to 100. The
    // neighbours lose a quarter, 100 to 75.
    EXPECT_TRUE(At(0, 0).Level == 0 || At(0, 0).Level == 100);
    EXPECT_EQ(At(0, 1).Level, 75);
    EXPECT_EQ(At(1, 1).Level, 75);
    // These two cells would be neighbours if the grid joined at its edges, as it does for plumes.
    EXPECT_EQ(At(11, 0).Level, 100) << "no wrapping";
    EXPECT_EQ(At(0, 23).Level, 100) << "no wrapping";
    // Pollution is the cell's level as a percentage of 255, taken after the cleaning: 75 gives
    // about 29.4, where the earlier 100 would give 39.2.
    EXPECT_FLOAT_EQ(CampaignAreas[3].Pollution, 75.0f / 255.0f * 100.0f);
}

TEST_F(SulphurDay, ASourceIsStartedOnceAndEndsAsATrail)
{
    const SulphurCellAt at{3, 7};
    Campaign_StartPlume(at);
    // A fresh source starts at 20, as the attack test below shows, so a second start that reset
    // the cell would be seen here.
    At(3, 7).Level = 90;
    Campaign_StartPlume(at);
    EXPECT_EQ(SulphurGrid.PlumeCount, 1);
    EXPECT_EQ(At(3, 7).Level, 90);
    SulphurGrid.Plumes[0].Length = 6;
    // The second call finds no plume left at the cell and must not add another trail. The trail
    // takes over the plume's length of 6.
    Campaign_EndPlume(at);
    Campaign_EndPlume(at);
    EXPECT_EQ(SulphurGrid.PlumeCount, 0);
    ASSERT_EQ(SulphurGrid.TrailCount, 1);
    EXPECT_EQ(SulphurGrid.Trails[0].Column, 7);
    EXPECT_EQ(SulphurGrid.Trails[0].Length, 6);
    EXPECT_EQ(SulphurGrid.Trails[0].Start, 0);
    EXPECT_EQ(At(3, 7).Source, 0);
}

using CampaignAreasRules = CampRulesFixture;

TEST_F(CampaignAreasRules, ChooseOrderByDifficultyAndLanguage)
{
    struct Case {
        const char* name;
        uint8_t difficulty, language;
        int32_t meter, open;
        bool english19;
    };
    const Case cases[] = {
        {"easy, English", 1, 0, 50, 3, true},
        {"medium, English", 2, 0, 100, 2, true},
        {"medium, French", 2, 1, 100, 2, false},
        {"hard", 3, 0, 150, 1, false},
    };
    for (const Case& c : cases) {
        // Steps of 17 give the 16 seeds 0, 17 and so on to 255, so the rules are checked across
        // different draws instead of against one expected order.
        for (int32_t seed = 0; seed < 256; seed += 17) {
            RulesReset();
            Game.Difficulty = c.difficulty;
            Game.Language = c.language;
            // Neither value fits a byte: the status record keeps 300 as 44 and 0x1C0 as 0xC0.
            // Landing records are numbered from 1, so landing 5 belongs to area 4.
            AreaManufactureCount[4] = 300;
            AreaLanding[5].Strength = 0x1C0;
            AttackCursor = 9;
            Rand_SetIndex(seed, 0);
            Campaign_ChooseOrder();
            // Sorting a copy proves that each area occurs exactly once: a repeated or absent one
            // would shift an entry away from its index.
            std::array<uint8_t, kCampaignAreas> sorted = AttackOrder;
            std::sort(sorted.begin(), sorted.end());
            for (int32_t i = 0; i < kCampaignAreas; ++i)
                ASSERT_EQ(sorted[static_cast<size_t>(i)], i) << c.name << " seed " << seed;
            EXPECT_EQ(CampaignMeter, c.meter) << c.name;
            const auto open = std::count_if(AreaStatus.begin(), AreaStatus.end(), [](const AreaStatusRecord& s) {
                return s.Open == 1;
            });
            // Area 0 is open at every difficulty and is part of the count, so easy opens two more,
            // medium one and hard none.
            EXPECT_EQ(open, c.open) << c.name << " seed " << seed;
            EXPECT_EQ(AreaStatus[0].Open, 1);
            if (c.english19) {
                EXPECT_EQ(ExtraOpenArea1, 19);
            }
            EXPECT_EQ(AreaStatus[4].StartManufactureCount, 300 & 0xFF);
            EXPECT_EQ(AreaStatus[4].Strength, AreaLanding[5].Strength & 0xFF);
            EXPECT_EQ(AttackCursor, 0);
        }
    }
}

TEST_F(CampaignAreasRules, AttackStartSkipsRemovedAreas)
{
    // Nothing is arranged before this call: the fixture's order holds only removed entries, and
    // 255 reports that no target was found.
    EXPECT_EQ(Campaign_AttackStart(), 255) << "every area removed";
    EXPECT_EQ(std::count_if(AreaStatus.begin(), AreaStatus.end(),
                            [](const AreaStatusRecord& s) { return s.State != AREA_QUIET; }),
              0);
    // Entry 1 is the only one left, so from 29 the walk has to pass the end and the removed entry
    // 0 to reach area 12.
    AttackOrder[1] = 12;
    AttackCursor = 29;
    AttackCounter = 0x1234;
    EXPECT_EQ(Campaign_AttackStart(), 0);
    EXPECT_EQ(AttackCursor, 1) << "the walk wraps";
    EXPECT_EQ(AreaStatus[12].State, AREA_UNDER_ATTACK);
    // The stamp is a single byte, so 0x1234 leaves 0x34.
    EXPECT_EQ(AreaStatus[12].AttackStamp, 0x34);
}

TEST_F(CampaignAreasRules, TheWeekOfAnAttack)
{
    RulesLivelyAreas();
    CampaignMeter = 100;
    // The reversed order keeps places and area numbers apart: place 0 holds area 29 and place 1
    // area 28, which becomes the target once 29 is struck out.
    for (int32_t i = 0; i < kCampaignAreas; ++i)
        AttackOrder[static_cast<size_t>(i)] = static_cast<uint8_t>(29 - i);
    AreaLost[29] = 1;   // fallen before: taken out of the order

    // Seven days start the next attack. That sets the day count back to 0 and moves the cursor
    // past the attacked place, from 1 to 2.
    AttackDays = 7;
    EXPECT_EQ(Campaign_UpdateAreas(1), 0);
    EXPECT_EQ(AttackOrder[0], kAttackOrderRemoved);
    EXPECT_EQ(AreaStatus[28].State, AREA_UNDER_ATTACK);
    EXPECT_EQ(AttackCounter, 1);
    EXPECT_EQ(AttackDays, 0);
    EXPECT_EQ(AttackCursor, 2);
    EXPECT_EQ(SulphurGrid.PlumeCount, 0) << "no plume before the third day";

    AttackDays = 3;
    Campaign_UpdateAreas(1);
    Campaign_UpdateAreas(1);
    const SulphurCellAt cell = Campaign_AreaCell(28);
    EXPECT_EQ(SulphurGrid.PlumeCount, 1) << "one plume however often it is asked";
    EXPECT_EQ(At(cell.row, cell.column).Source, 1);
    EXPECT_EQ(At(cell.row, cell.column).Level, 20);
    EXPECT_EQ(AreaLost[28], 0);

    // At five days the attacked area falls. Clearing its status closes it as well, but other areas
    // are still open, so the campaign goes on.
    AttackDays = 5;
    CampaignAreas[3].Population = 0.0f;   // an emptied area falls too
    Campaign_UpdateAreas(1);
    EXPECT_EQ(AreaLost[28], 1);
    EXPECT_EQ(AreaLost[3], 1);
    EXPECT_EQ(AreaStatus[28].State, AREA_QUIET);
    EXPECT_EQ(AreaStatus[28].Open, 0) << "status cleared";
    EXPECT_EQ(EndState, 0);
}

TEST_F(CampaignAreasRules, TheEndTestsOfTheAttackStep)
{
    // Each case starts from a running campaign and changes only what its end needs. The lambdas
    // convert to this plain function pointer because they capture nothing.
    struct Case {
        const char* name;
        void (*arrange)();
        int32_t result;
    };
    const Case cases[] = {
        {"going on", [] {}, 0},
        {"every area lost", [] { AreaLost.fill(1); }, 2},
        {"no area has money", [] {
             // Funds of 50 in every area are already too little to go on; they need not be 0.
             for (AreaRecord& a : CampaignAreas)
                 a.Funds = 50;
         }, 2},
        {"nobody left anywhere", [] {
             for (AreaRecord& a : CampaignAreas)
                 a.Population = 0.0f;
         }, 2},
        {"no open area left", [] {
             for (AreaStatusRecord& s : AreaStatus)
                 s.Open = 0;
         }, 2},
        {"the open area is lost", [] {
             for (AreaStatusRecord& s : AreaStatus)
                 s.Open = 0;
             // One area is open but lost, so an open mark alone does not keep the campaign alive.
             AreaStatus[6].Open = 1;
             AreaLost[6] = 1;
         }, 2},
        {"threat gone: won", [] { CampaignMeter = 0; }, 1},
        {"lost beats won", [] {
             CampaignMeter = -5;
             AreaLost.fill(1);
         }, 2},
    };
    for (const Case& c : cases) {
        RulesReset();
        RulesLivelyAreas();
        CampaignMeter = 10;
        Game.Side = 2;
        c.arrange();
        // A step that ends the campaign returns -1 and sets EndState to 2 for a win and a loss
        // alike; only MissionResult tells them apart.
        EXPECT_EQ(Campaign_UpdateAreas(1), c.result ? -1 : 0) << c.name;
        EXPECT_EQ(Game.MissionResult, c.result) << c.name;
        EXPECT_EQ(EndState, c.result ? 2 : 0) << c.name;
        // Side starts at 2 in each case and turns to 1 only on a win.
        EXPECT_EQ(Game.Side, c.result == 1 ? 1u : 2u) << c.name;
    }
}

TEST_F(CampaignAreasRules, SatellitesCopyTheirTemplateUpToEight)
{
    SatTemplate[1].Kind = SAT_LASER;
    SatTemplate[1].Speed = 20;
    SatTemplate[1].Fuel = 24.0f;
    SatTemplate[1].Area = 7;
    SatTemplate[1].Flic = 99;
    CampaignSatellites[0].Flic = 5;
    Campaign_AddSatellite(1);
    EXPECT_EQ(CampaignSatellites[0].Kind, SAT_LASER);
    EXPECT_EQ(CampaignSatellites[0].Area, 7);
    EXPECT_FLOAT_EQ(CampaignSatellites[0].Fuel, 24.0f);
    EXPECT_EQ(CampaignSatellites[0].Flic, 5) << "the slot keeps its flic";
    // Template numbers 3 and -1 are refused without using up a slot.
    Campaign_AddSatellite(3);
    Campaign_AddSatellite(-1);
    EXPECT_EQ(CampaignSatelliteCount, 1);
    // With one slot in use, ten more calls ask for eleven in all; those beyond the limit are
    // dropped and the count stays at it.
    for (int32_t i = 0; i < 10; ++i)
        Campaign_AddSatellite(0);
    EXPECT_EQ(CampaignSatelliteCount, kMaxCampaignSatellites);
}

TEST_F(CampaignAreasRules, LandingPointsForEveryAreaWithAMapSize)
{
    test::DataFolder folder;
    // Each line gives an area number, a width and a height. Numbers start at 1, so 30 is the last
    // area; area 2 has no width and area 3 has no line.
    folder.Put("mapsize.txt", "1 64 32\n2 0 40\n30 10 10\n");
    AreaLanding[2].Strength = 77;
    Rand_SetIndex(42, 0);
    Campaign_InitAreas();
    EXPECT_EQ(Maths_GetRandomSeed(), 42) << "the game's random sequence goes on untouched";
    for (const int32_t n : {1, 30}) {
        const AreaLandingRecord& l = AreaLanding[static_cast<size_t>(n)];
        const MapSize& m = MapSizes[static_cast<size_t>(n)];
        EXPECT_GE(l.X, 0);
        // X counts 32 to a unit of map width and MapWidth counts 8: a width of 64 gives X below
        // 2048 and a MapWidth of 512.
        EXPECT_LT(l.X, m.width * 32);
        EXPECT_LT(l.Z, m.height * 32);
        EXPECT_GE(l.Strength, 64);
        EXPECT_LE(l.Strength, 255);
        EXPECT_EQ(l.MapWidth, m.width * 8);
        EXPECT_EQ(l.MapHeight, m.height * 8);
        // X 1000 on a width of 64 gives 512 * (1000 / 2048) = 250. The float steps keep this order
        // because a width of 10 divides by 320, which can round.
        EXPECT_EQ(l.MapX, static_cast<int16_t>(static_cast<float>(l.MapWidth) *
                                               (static_cast<float>(l.X) / static_cast<float>(m.width * 32))));
    }
    EXPECT_EQ(AreaLanding[2].Strength, 77) << "a zero width leaves the area alone";
    EXPECT_EQ(AreaLanding[3].MapWidth, 0);
}

TEST(CampaignAreaLayouts, StoredRecordsKeepTheirOffsets)
{
    AreaStatusRecord st;
    st.AttackStamp = 1;
    st.State = AREA_UNDER_ATTACK;
    st.Open = 1;
    st.Strength = 200;
    st.OpenedAtStart = 1;
    st.StartManufactureCount = 9;
    // Four different bytes make the stored order visible: the low byte comes first, so the record
    // ends in 4, 3, 2, 1.
    st.StartPopulation = 0x01020304;
    std::array<uint8_t, kAreaStatusBytes> sb{};
    AreaStatus_Encode(st, sb);
    EXPECT_EQ(sb, (std::array<uint8_t, kAreaStatusBytes>{1, 3, 1, 0, 200, 1, 9, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(AreaStatus_Decode(sb).StartPopulation, st.StartPopulation);
    EXPECT_EQ(AreaStatus_Decode(sb).OpenedAtStart, 1);

    CampaignSatellite sat;
    sat.Kind = SAT_GEOLOGICAL;
    sat.X = -3;
    sat.Speed = 55;
    sat.Fuel = 24.0f;
    sat.Area = 29;
    sat.BurnFrames = 12;
    std::array<uint8_t, kCampaignSatelliteBytes> b{};
    CampaignSatellite_Encode(sat, b);
    EXPECT_EQ(b[0], 3);
    // The low byte of -3 is 0xFD.
    EXPECT_EQ(b[1], 0xFD);
    EXPECT_EQ(b[41], 55);
    // 24.0f is 0x41C00000, stored low byte first. It begins at offset 45, which is no multiple of
    // 4, so the record is packed and a plain copy of an aligned struct would not match.
    EXPECT_EQ((std::array<uint8_t, 4>{b[45], b[46], b[47], b[48]}), (std::array<uint8_t, 4>{0, 0, 0xC0, 0x41}));
    EXPECT_EQ(b[69], 29);
    EXPECT_EQ(b[87], 12);
    const CampaignSatellite back = CampaignSatellite_Decode(b);
    EXPECT_EQ(back.X, -3);
    EXPECT_FLOAT_EQ(back.Fuel, 24.0f);
    EXPECT_EQ(back.BurnFrames, 12);

    SulphurMap m;
    m.PlumeCount = 2;
    m.TrailCount = 1;
    m.Plumes[1] = {4, 5, 6, 0};
    m.Cells[1][2] = {3, 80, 1, 7};
    std::vector<uint8_t> bytes(kSulphurGridBytes);
    SulphurGrid_Encode(m, std::span<uint8_t, kSulphurGridBytes>(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[12 + 4], 4);
    // After 12 bytes of counts come three lists of 30 four-byte entries, then the cells row by
    // row, 24 to a row: 12 + 360 + 104 = 476 for row 1, column 2.
    const size_t cell = 12 + 3 * 30 * 4 + (1 * 24 + 2) * 4;
    EXPECT_EQ(bytes[cell + 1], 80);
    bytes[4] = 31;   // a cleaner count the list cannot hold
    const SulphurMap read = SulphurGrid_Decode(std::span<const uint8_t, kSulphurGridBytes>(bytes.data(), bytes.size()));
    EXPECT_EQ(read.Cells[1][2].Level, 80);
    EXPECT_EQ(read.Plumes[1].Length, 6);
    // A count above 30 reads back as 0, not cut to 30, and the other lists and cells are still
    // taken over.
    EXPECT_EQ(read.CleanerCount, 0);
}

TEST(CampaignAreaLayouts, HeatColourEnds)
{
    // The colour is packed as 5, 6 and 5 bits. From level 0 to 255 all three parts fall: red 31 to
    // 22, green 48 to 30, blue 20 to 11.
    EXPECT_EQ(Campaign_HeatColour(0), 31 << 11 | 48 << 5 | 20);
    EXPECT_EQ(Campaign_HeatColour(255), 22 << 11 | 30 << 5 | 11);
}

}  // namespace
