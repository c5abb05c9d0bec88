// The object queries over one small table of six objects.

#include "game/object/query.h"

#include <functional>

#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "tests/game/object/objecttest.h"

namespace {

using namespace objecttest;

// Places six objects at known distances and asks each query about them, so that the expected
// answers can be worked out by hand. Rows are numbered in creation order and the cases name
// objects by row, so adding or moving an object changes the answers. The set holds a plain enemy
// to the east and one to the south, a flyer, a body outside the collisions and a fake. Later tests
// mark some of them dead or invisible and ask again.
class QueryTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        Game.NetworkOn = 0;
        Game.Players = 2;
        Game.PlayerSide[0] = 1;
        Game.PlayerSide[1] = 2;
        Alliance_Init();
        AddType("Unit", 10);
        TypeTable[0].side = SIDE_HUMAN;
        AddType("Alien", 10);
        TypeTable[1].side = SIDE_ALIEN;
        AddType("Flyer", 20, SURFACE_AIR);
        TypeTable[2].side = SIDE_ALIEN;
        AddType("HumanTwitch", 10);
        Make("Unit", 0, 100, 0, 100);            // 0: the one asking
        Make("Alien", 1, 130, 0, 100);           // 1: 30 east
        Make("Alien", 1, 100, 0, 140);           // 2: 40 south
        Make("Flyer", 1, 100, 64, 200);          // 3: in the air, shows at z 168
        Make("HumanTwitch", 0, 103, 0, 104);     // 4: a body, out of the collisions
        Row(4).Col = 1;
        Make("Alien", 1, 110, 0, 100);           // 5: a fake, 10 east
        Row(5).FakeT = 1;
    }
    void TearDown() override
    {
        Game.Players = 2;
        Game.PlayerSide = {};
        ObjectFixture::TearDown();
    }
    // Takes whole map units. The ASSERT sits in a helper, so a failure ends the helper and is
    // recorded, but the setup continues.
    static void Make(const char* type, int32_t player, int32_t x, int32_t y, int32_t z)
    {
        ASSERT_NE(Object_Create(type, player, 1, x, y, z, 0), -1);
    }
};

struct QueryCase {
    const char* name;
    std::function<int32_t()> ask;
    int32_t expected;
};

TEST_F(QueryTest, EachQueryPassesOverItsOwnRowsAndFindsTheLowestRow)
{
    // Reaches are exclusive: object 1 stands 30 away, so radius 30 misses it and 31 finds it.
    // Objects collide when closer than the sum of their radii, so 1 and 5, 20 apart with radius 10
    // each, do not. The flyer shows at z 200 - 64 / 2 = 168. The 3-D point reaches the radius plus
    // 10: from z 140, 159 is 19 away and hits, 160 is 20 away and misses. Quadrants are 0 west, 1
    // east, 2 north and 3 south; that query does not pass over fakes, while the radius query does.
    const QueryCase cases[] = {
        {"an enemy exactly at the radius is not found", [] { return Object_FindEnemyNear(0, 30); }, -1},
        {"one unit further reach finds it", [] { return Object_FindEnemyNear(0, 31); }, 1},
        {"the lowest row wins, fakes are passed over", [] { return Object_FindEnemyNear(0, 100); }, 1},
        {"a fake is the only enemy near", [] { return Object_FindEnemyNear(0, 25); }, -1},
        {"the enemies of an alien are the humans", [] { return Object_FindEnemyNear(5, 15); }, 0},
        {"east quadrant holds the fake first", [] { return Object_FindEnemyInQuadrant(0, 25, 1); }, 5},
        {"south quadrant", [] { return Object_FindEnemyInQuadrant(0, 100, 3); }, 2},
        {"level along z is in no north quadrant", [] { return Object_FindEnemyInQuadrant(0, 35, 2); }, -1},
        {"nobody west", [] { return Object_FindEnemyInQuadrant(0, 100, 0); }, -1},
        {"airborne enemy above 32", [] { return Object_FindEnemyAirborne(0, -1, 100, 64, 200, 5); }, 3},
        {"a flyer shows half its height north", [] { return Object_AtScreenPoint(100, 168); }, 3},
        {"and not at its map point", [] { return Object_AtScreenPoint(100, 200); }, -1},
        {"the screen pick finds bodies too", [] { return Object_AtScreenPoint(103, 104); }, 0},
        {"a wider screen pick", [] { return Object_AtScreenPointRadius(100, 195, 10); }, 3},
        {"2-D point passes over the body", [] { return Object_AtPoint2D(103, 104); }, 0},
        {"near a point", [] { return Object_NearPoint(100, 141, 2); }, 2},
        {"collision never names self nor the body", [] { return Object_CollisionAt(0, 100, 0, 100); }, 5},
        {"collider where it stands", [] { return Object_FindCollider(5); }, 0},
        {"touching radii do not collide", [] { return Object_FindCollider(1); }, -1},
        {"of a race at a point", [] { return Object_FindOfRaceAt(0, SIDE_ALIEN, 100, 0, 125); }, 2},
        {"of the human race there is none", [] { return Object_FindOfRaceAt(1, SIDE_HUMAN, 130, 0, 140); }, -1},
        {"3-D point reaches radius and 10", [] { return Object_AtPoint3D(100, 0, 159); }, 2},
        {"3-D point just beyond", [] { return Object_AtPoint3D(100, 0, 160); }, -1},
        {"race near", [] { return Object_FindOfRaceNear(0, SIDE_ALIEN, 15); }, 5},
        {"3-4-0 gives 5", [] { return Object_Distance(0, 4); }, 5},
        {"square holds the body's neighbour", [] { return Object_AnyInSquare(130, 100, 1); }, 1},
        {"empty square", [] { return Object_AnyInSquare(500, 500, 50); }, 0},
        {"objects on the square's east and west edges are outside", [] { return Object_AnyInSquare(120, 100, 10); }, 0},
        {"one unit wider holds them", [] { return Object_AnyInSquare(120, 100, 11); }, 1},
        {"an object on the square's north edge is outside", [] { return Object_AnyInSquare(100, 150, 10); }, 0},
    };
    // The case's sentence is printed on failure, and the loop goes on, so one run shows each case
    // that is wrong.
    for (const QueryCase& c : cases)
        EXPECT_EQ(c.ask(), c.expected) << c.name;
}

TEST_F(QueryTest, DeadRowsFollowEachQuerysOwnRule)
{
    // The dead flag is added to the status bits with the object still in its row. The enemy
    // searches go on returning it, while the screen pick and the distance treat it as gone.
    Row(1).Status |= OBJ_DEAD;
    EXPECT_EQ(Object_FindEnemyNear(0, 31), 1);           // not passed over
    EXPECT_EQ(Object_FindEnemyInQuadrant(0, 31, 1), 1);
    EXPECT_EQ(Object_AtScreenPoint(130, 100), -1);
    EXPECT_EQ(Object_Distance(0, 1), -1);
    Row(0).Status |= OBJ_DEAD;
    EXPECT_EQ(Object_FindEnemyNear(0, 100), -1);          // the one asking is dead
    // The fake in row 5 is still within reach, as in the table above, so -1 here comes from the
    // dead asker alone.
    EXPECT_EQ(Object_CollisionAt(0, 100, 0, 100), -1);
}

TEST_F(QueryTest, QuadrantIsStoredInTheRoutePoint)
{
    // Object 0 stands at 100, 100. An x greater than its own adds 2, and a z not greater than its
    // own adds 1: 101, 99 gives 2 + 1 = 3, and its own position gives 1. This numbering differs
    // from that of the quadrant search.
    const struct {
        int32_t x, z, expected;
    } cases[] = {{100, 101, 0}, {100, 100, 1}, {101, 101, 2}, {101, 99, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Object_SetQuadrant(0, c.x, c.z), c.expected) << c.x << "," << c.z;
        EXPECT_EQ(Row(0).RoutePoint, c.expected);
    }
}

TEST_F(QueryTest, ARandomEnemyIsAVisibleRealEnemy)
{
    // The choice is random, so it is drawn twenty times. The query returns a key, which is turned
    // back into a row before comparing. Row 5, the fake, must not come up.
    for (int i = 0; i < 20; ++i) {
        const int32_t key = Object_RandomEnemyKey(0, 0);
        ASSERT_NE(key, -1);
        const int32_t row = Object_FromKey(key);
        EXPECT_TRUE(row == 1 || row == 2 || row == 3) << row;
    }
    // None left but the fake: the key scan after the tries finds nothing either.
    for (int32_t r : {1, 2, 3})
        Row(r).Invis = 1;
    EXPECT_EQ(Object_RandomEnemyKey(0, 0), -1);
    EXPECT_EQ(Object_RandomEnemyKey(0, 1), -1);   // no buildings at all
}

}  // namespace
