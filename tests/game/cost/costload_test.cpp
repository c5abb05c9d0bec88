// The master price list and the level's cost file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/cost/cost.h"
#include "game/cost/costload.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/cost_writer.h"

namespace {

using datawriters::CostLine;
using datawriters::CostOffer;

// Each test writes its own files: the master list in the folder's root, under the name passed to
// Cost_Load, and the level's file as work/cost.txt, found through Game.WorkPath. Both can be
// called cost.txt without clashing. The loaded tables are global and outlive a test.
class CostLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        folder_.Put("cost.txt", datawriters::CostMasterText({
                                    CostLine{"HumanPowerPlant", "BUILD", "HUMAN", "500", "250", "NULL", "NULL", "Power"},
                                    CostLine{"HumanTank", "MUNIT", "HUMAN", "600", "NULL", "NULL", "tank.flh", "Tank"},
                                    CostLine{"AlienSentry", "ARTLR", "ALIEN", "300", "NULL", "NULL", "NULL", "Sentry"},
                                }) +
                                    "\n");
        std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s", (folder_.Root() / "work").c_str());
        // A load without an EXTRAS section leaves this flag as it was, so a 1 from an earlier test
        // would carry over.
        ExtrasSectionFound = 0;
    }
    // Call this before Cost_Load; a second call replaces the level's file, which is how a test
    // moves on to the next mission.
    void Level(const std::string& text) const { folder_.Put("work/cost.txt", std::vector<uint8_t>(text.begin(), text.end())); }

    test::DataFolder folder_;
};

TEST_F(CostLoad, MasterEntriesAndTheLevelsOffers)
{
    // HumanTank is in the master list and becomes an offer with 3 free units. Nobody is in no
    // master line and is skipped without an error, taking neither an offer nor a terraform slot.
    Level(datawriters::CostLevelText({CostOffer{"HumanTank", 3}, CostOffer{"Nobody", 2}, CostOffer{"RockObject", 255},
                                      CostOffer{"TreeObject", 255}, CostOffer{"A", 255}, CostOffer{"B", 255},
                                      CostOffer{"C", 255}}));
    Cost_Load("cost.txt");
    // This is the index of the last entry, not a count: three master lines give 2. Entries keep
    // the master's order, which the indices below rely on.
    ASSERT_EQ(CostLastIndex, 2);
    EXPECT_EQ(CostBuildCount, 1);
    EXPECT_EQ(CostArtlrCount, 1);
    EXPECT_EQ(CostMunitCount, 1);
    // The build menus start at the first entry of their type.
    EXPECT_EQ(Cost_FirstBuild(), 0);
    EXPECT_EQ(Cost_FirstMunit(), 1);
    EXPECT_EQ(Cost_FirstArtlr(), 2);
    const CostEntry& plant = CostTable[0];
    EXPECT_EQ(plant.SellValue, 250);
    EXPECT_EQ(plant.HasSellValue, 1);
    // The plant is in the master list but not in the level's file, so it is loaded and not
    // offered.
    EXPECT_EQ(plant.Offered, 0);
    const CostEntry& tank = CostTable[1];
    EXPECT_EQ(tank.Price, 600);
    // NULL in the sell column clears the flag, which tells "no sell value" apart from a value of
    // 0.
    EXPECT_EQ(tank.HasSellValue, 0);
    EXPECT_EQ(tank.Offered, 1);
    EXPECT_EQ(tank.FreeCount, 3);
    EXPECT_STREQ(tank.ExtraName, "tank.flh");
    EXPECT_STREQ(tank.Description, "Tank");
    EXPECT_EQ(tank.IconSprite, -1);
    EXPECT_EQ(CostTable[2].SideCode, 2);
    // Four terraform names fit; the fifth is dropped and none counts as an offer.
    EXPECT_EQ(TerraformSlotCount, 4);
    EXPECT_STREQ(TerraformSlots[3].name, "B");
    EXPECT_EQ(ExtrasSectionFound, 0);
}

TEST_F(CostLoad, ExtrasAndTheGliderUpgradeThenALevelWithoutThem)
{
    // HUMAN_AMMO_PACK is listed twice on purpose: the later line overwrites the earlier, so its
    // value ends as 60, neither 50 nor the sum of 110.
    Level(datawriters::CostLevelText({CostOffer{"HumanTank", 0}}, true,
                                     {{"GLIDDER_UPGRADE_ONE", 1, 0}, {"GLIDDER_UPGRADE_TWO", 1, 0},
                                      {"HUMAN_AMMO_PACK", 2, 50}, {"HUMAN_AMMO_PACK", 3, 60}}));
    Cost_Load("cost.txt");
    EXPECT_EQ(ExtrasSectionFound, 1);
    // Both upgrade lines are available, which gives level 2.
    EXPECT_EQ(GlidderUpgradeLevel, 2);
    EXPECT_EQ(ExtrasTable[static_cast<size_t>(Cost_ExtraIndex("HUMAN_AMMO_PACK"))].Value, 60);   // the last line
    // The next mission's file has no EXTRAS: the flag stays and every extra is 0.
    Level(datawriters::CostLevelText({CostOffer{"HumanTank", 0}}));
    Cost_Load("cost.txt");
    EXPECT_EQ(ExtrasSectionFound, 1);
    EXPECT_EQ(GlidderUpgradeLevel, 0);
    EXPECT_EQ(ExtrasTable[5].Available, 0);
}

TEST_F(CostLoad, BadFilesAreFatal)
{
    // The threadsafe style runs the test again from its start in a child process, so the child
    // goes through SetUp and writes the files itself before it reaches the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A valid level file, so that only the master list can cause the first failure.
    Level("HumanTank 1\n");
    folder_.Put("bad.txt", datawriters::CostMasterText({CostLine{"X", "BUILD", "HUMAN", "1", "1", "NULL", "NULL", "x"},
                                                        CostLine{"Y", "TANK", "HUMAN", "1", "1", "NULL", "NULL", "y"}}));
    EXPECT_DEATH(Cost_Load("bad.txt"), "Unknown resource type 'TANK', found in cost file at line 3");
    Level("EXTRAS\nMYSTERY 1 1\n");
    EXPECT_DEATH(Cost_Load("cost.txt"), "Invalid Extra 'MYSTERY'");
    std::vector<CostLine> many(101, CostLine{"Z", "MUNIT", "HUMAN", "1", "NULL", "NULL", "NULL", "z"});
    folder_.Put("many.txt", datawriters::CostMasterText(many));
    // The level file still holds the MYSTERY extra here, yet the message is about the master list:
    // its size is checked before the level's extras are read.
    EXPECT_DEATH(Cost_Load("many.txt"), "MORE RESOURCES TYPES IN COST FILE THAN ALLOWED");
}

}  // namespace

#include "game/cost/abilities.h"

namespace {

TEST_F(CostLoad, AbilityPricesBySectionAndDeclaredExtras)
{
    using datawriters::AbilityDeclare;
    // Entries under the empty section name are read as MORPHING. BIO_FORMING prices share the
    // MorphCosts array from index 8 on, so rockobject, kind 3, lands at 11. Its "40x" is read as
    // 40, and the unknown Nobody is passed over.
    folder_.Put("work/aa_costs.txt",
                datawriters::AbilityCostsText({
                    {"", {AbilityDeclare{"AlienTank", "costs", "1"}, AbilityDeclare{"HumanTank", "costs", "70"},
                          AbilityDeclare{"AlienMineLayer", "not-avail", ""}}},
                    {"BIO_FORMING", {AbilityDeclare{"rockobject", "costs", "40x"}, AbilityDeclare{"Nobody", "costs", "9"}}},
                    {"ABILITY", {AbilityDeclare{"SHIELD_ABILITY", "AVAILABLE", ""}, AbilityDeclare{"AlienTank", "costs", "9"}}},
                }) +
                    "Declare INVIS_ABILITY available\n");
    // Clears what earlier loads left, so that entries 14 and 15 show only what this file declares.
    ExtrasTable.fill(CostExtra{});
    AbilityCosts_Load((folder_.Root() / "work" / "aa_costs.txt").c_str());
    EXPECT_EQ(MorphCosts[1], 2);    // 1 is stored as 2; the ABILITY section sets no price
    EXPECT_EQ(MorphCosts[5], 70);   // a human name in MORPHING takes the glider's kind
    EXPECT_EQ(MorphCosts[3], 0);
    EXPECT_EQ(MorphCosts[8 + 3], 40);
    EXPECT_EQ(ExtrasTable[14].Available, 1);
    EXPECT_EQ(ExtrasTable[15].Available, 0);   // "Declare" is not the keyword
}

}  // namespace

#include "game/building/building.h"

namespace {

// The state is -1 when the local player has no finished building of the type, and otherwise 0 for
// a working one, 1 for low health, 2 for no EFF and 3 for both. One working building is enough for
// 0, whatever state the others are in.
TEST_F(CostLoad, ProducerStatesFollowTheLocalPlayersFinishedBuildings)
{
    Level("HumanTank 0\n");
    Cost_Load("cost.txt");
    Game.PlayerNo = 0;
    struct B { int16_t health; int32_t eff; int32_t state; uint8_t owner; };
    struct Case { std::vector<B> barracks; int32_t expect; };
    // Health 49 alone gives 1, but with a second barracks at 60 the answer is 0. Health 10 with
    // EFF 0 gives 3, and the same row with State 2 or owner 1 no longer counts, so it gives -1.
    for (const Case& c : {Case{{}, -1}, Case{{{100, 100, 0, 0}}, 0}, Case{{{49, 100, 0, 0}}, 1},
                          Case{{{49, 100, 0, 0}, {60, 100, 0, 0}}, 0}, Case{{{100, 0, 0, 0}}, 2},
                          Case{{{10, 0, 0, 0}}, 3}, Case{{{10, 0, 2, 0}}, -1}, Case{{{10, 0, 0, 1}}, -1}}) {
        BuildingCount = 0;
        for (const B& b : c.barracks) {
            Building& row = BuildingTable[static_cast<size_t>(BuildingCount++)];
            row = Building{};
            row.X = 64;
            row.Type = kBarracks;
            row.Health = b.health;
            row.EFF = b.eff;
            row.State = b.state;
            row.PNO = b.owner;
        }
        EXPECT_EQ(Cost_ProducerState(kBarracks), c.expect) << c.barracks.size();
    }
    // With no buildings left, the update has to write -1 into the unit's entry as well as the
    // building's own.
    BuildingCount = 0;
    Cost_UpdateAvailability(0);
    EXPECT_EQ(CostTable[1].ProducerState, -1);   // HumanTank: no factory
    EXPECT_EQ(CostTable[0].ProducerState, -1);   // a building entry
}

}  // namespace
