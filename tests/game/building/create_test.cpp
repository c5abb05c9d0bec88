// Buildings placed with the key the level object list gives.

#include "game/building/create.h"

#include "game/gamebeg/calls.h"

#include "tests/game/object/objecttest.h"

namespace {

using namespace objecttest;

// Types are asked for by name here, so three rows of the type table get one: Barracks is 96 x 64,
// Launcher and Silo are single cells. The rocket type is there because creating a launcher also
// creates an object.
class CreateWithId : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        DefineType(0, {"###", "###"});
        DefineType(6, {"#"});
        DefineType(21, {"#"});
        std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "Barracks");
        std::snprintf(BuildingTypeTable[6].Name, sizeof BuildingTypeTable[6].Name, "Launcher");
        std::snprintf(BuildingTypeTable[21].Name, sizeof BuildingTypeTable[21].Name, "Silo");
        BuildingTypeCount = 22;
        AddType("HumanRocket", 4);
    }
};

// X and Z are cut to whole cells, 1000 to 31 x 32 = 992 and 500 to 15 x 32 = 480, while Y stays as
// given. The key is stored in the row but not registered, so Object_FromKey does not find it until
// the caller sees to that.
TEST_F(CreateWithId, PlacesACompleteBuildingOnWholeCellsAndLeavesItsKeyToTheCaller)
{
    const int32_t row = Building_CreateWithId("Barracks", 77, 2, 1000, 5, 500);
    ASSERT_EQ(row, 0);
    const Building& b = BuildingTable[0];
    EXPECT_EQ(b.Key, 77);
    EXPECT_EQ(b.X, 992);
    EXPECT_EQ(b.Y, 5);
    EXPECT_EQ(b.Z, 480);
    EXPECT_EQ(b.PNO, 2);
    EXPECT_EQ(b.Health, 100);
    EXPECT_EQ(b.Tg, '@');
    EXPECT_EQ(b.CHILD, -1);
    EXPECT_EQ(b.State, 0);
    EXPECT_EQ(Object_FromKey(77), -1);
    // A 96 x 64 footprint from cell (30, 14).
    for (int32_t cz = 13; cz <= 16; ++cz)
        for (int32_t cx = 29; cx <= 33; ++cx)
            EXPECT_EQ(Occupancy(cx, cz) != 0, cx >= 30 && cx <= 32 && cz >= 14 && cz <= 15) << cx << "," << cz;
    EXPECT_EQ(BuildingCount, 1);
}

// Launcher and rocket point at each other by key, CHILD one way and hunt the other. The rocket's
// place is 16.16 fixed point, hence the shifts.
TEST_F(CreateWithId, ALauncherHoldsItsRocketAndASiloStartsOnItsFourthPiece)
{
    const int32_t launcher = Building_CreateWithId("Launcher", 40, 1, 320, 0, 320);
    const Building& b = BuildingTable[static_cast<size_t>(launcher)];
    ASSERT_EQ(ObjectCount, 1);
    const Object& rocket = ObjectTable[0];
    EXPECT_EQ(b.CHILD, rocket.Key);
    EXPECT_EQ(rocket.hunt, 40);
    EXPECT_EQ(rocket.X >> 16, 320 - 32);
    EXPECT_EQ(rocket.Y >> 16, 8);
    EXPECT_EQ(rocket.PlayerNo, 1);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(Building_CreateWithId("Silo", 41, 1, 640, 0, 640))].Aux, 3);
}

TEST_F(CreateWithId, RefusesUnknownTypesAndAFullTable)
{
    // The name must match whole: the beginning of "Barracks" is not enough.
    EXPECT_EQ(Building_CreateWithId("Barrack", 1, 0, 100, 0, 100), -1);
    EXPECT_EQ(Building_CreateWithId(nullptr, 1, 0, 100, 0, 100), -1);
    BuildingCount = kBuildingTableSize;
    EXPECT_EQ(Building_CreateWithId("Barracks", 1, 0, 100, 0, 100), -1);
    EXPECT_EQ(BuildingCount, kBuildingTableSize);
}

}  // namespace
