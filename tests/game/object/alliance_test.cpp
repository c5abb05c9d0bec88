// Alliances and the movement checks.

#include "game/gamebeg/calls.h"
#include "game/qjnet/qjnet.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace objecttest;

class AllianceTest : public ObjectFixture {};

// Alliance entries are indexed by side minus one: with sides 1, 2, 1 players 0 and 2 share entry 0
// and player 1 stands alone in entry 1.
TEST_F(AllianceTest, PlayersOfOneSideAreAlliesAndPlayersInNoAllianceFightEveryone)
{
    Game.Players = 3;
    Game.PlayerSide[0] = 1;
    Game.PlayerSide[1] = 2;
    Game.PlayerSide[2] = 1;
    Alliance_Init();
    EXPECT_EQ(Alliance[0].Members, 2);
    EXPECT_STREQ(Alliance[0].Desc, "QJ_ALLIANCE");
    EXPECT_EQ(Alliance[1].Race[0], 2);
    EXPECT_EQ(Alliance[2].Flags, 0);

    // enemies[a][b] for players 0, 1, 2 and 5 (in no alliance).
    const int32_t players[4] = {0, 1, 2, 5};
    // The zeros on the diagonal matter for player 5: with no alliance to look up, a player must
    // still not count as its own enemy.
    const int32_t enemies[4][4] = {{0, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 0}};
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = 0; b < 4; ++b) {
            EXPECT_EQ(Alliance_AreEnemies(players[a], players[b]), enemies[a][b]) << players[a] << " " << players[b];
            EXPECT_EQ(Alliance_AreAllied(players[a], players[b]), 1 - enemies[a][b]) << players[a] << " " << players[b];
        }
}

TEST_F(AllianceTest, ANetworkGameJoinsThePresentSlots)
{
    Game.NetworkOn = 1;
    Game.Players = 0;
    NetPlayers = {};
    NetPlayers[0].present = 1;
    NetPlayers[3].present = 1;
    Game.PlayerSide[0] = 2;
    Game.PlayerSide[3] = 2;
    Alliance_Init();
    EXPECT_EQ(Alliance[0].Members, 0);
    ASSERT_EQ(Alliance[1].Members, 2);
    // The member list holds slot numbers, not running counts, so the second entry is 3 although
    // only two slots are present.
    EXPECT_EQ(Alliance[1].Member[1], 3);
    EXPECT_EQ(Alliance_AreEnemies(0, 3), 0);
    EXPECT_EQ(Alliance_AreEnemies(0, 1), 1);
    NetPlayers = {};
}

TEST_F(AllianceTest, AFullAllianceRefusesTheSeventeenthMember)
{
    for (int32_t p = 0; p < kAllianceMembers; ++p)
        EXPECT_EQ(Alliance_AddMember(0, p), 0);
    EXPECT_EQ(Alliance[0].Flags, ALLIANCE_INUSE | ALLIANCE_FULL);
    // A result of 1 is the refusal; player 40 stays outside and is therefore an enemy of member 0.
    EXPECT_EQ(Alliance_AddMember(0, 40), 1);
    EXPECT_EQ(Alliance_AreEnemies(0, 40), 1);
    EXPECT_EQ(Alliance_AreEnemies(40, 40), 0);
}

class CheckMoveTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        AddType("HumanTank", 16);
        AddType("HumanTwitch", 16);
    }
};

TEST_F(CheckMoveTest, ABarePointFindsWhatIsStrictlyWithinBothRadii)
{
    const int32_t tank = Object_Create("HumanTank", 0, 0, 100, 0, 100, 0);
    // A negative first argument is a bare point with that radius. Against the tank's 16 the limit
    // is 26: a distance of 25 hits and 26 does not.
    EXPECT_EQ(Object_CheckMove(-10, 100 + 9 + 16, 0, 100, -1), tank);
    EXPECT_EQ(Object_CheckMove(-10, 100 + 10 + 16, 0, 100, -1), -1);
    EXPECT_EQ(Object_CheckMove(-10, 100, 25, 100, -1), tank);   // height counts
    EXPECT_EQ(Object_CheckMove(-10, 100, 26, 100, -1), -1);
    // Here the radius is passed on its own and the second argument is the row to pass over: 7
    // excludes nothing, the tank's own row excludes the only candidate.
    EXPECT_EQ(Object_CheckMoveDebug(10, 7, 100, 0, 125, -1), tank);
    EXPECT_EQ(Object_CheckMoveDebug(10, tank, 100, 0, 125, -1), -1);
}

TEST_F(CheckMoveTest, PassesOverItselfTheDeadAndBodiesOutOfCollisions)
{
    const int32_t a = Object_Create("HumanTank", 0, 0, 100, 0, 100, 0);
    const int32_t body = Object_Create("HumanTwitch", 0, 0, 110, 0, 100, 0);
    const int32_t dead = Object_Create("HumanTank", 0, 0, 120, 0, 100, 0);
    const int32_t b = Object_Create("HumanTank", 0, 0, 130, 0, 100, 0);
    Row(body).Col = 1;
    Object_Kill(dead);
    // The body is 10 away and the dead tank 20, both nearer than b at 30, so neither may be
    // returned; b itself is within 16 + 16 = 32.
    EXPECT_EQ(Object_CheckMove(a, 100, 0, 100, -1), b);
    EXPECT_EQ(Object_CheckMove(b, 130, 0, 100, -1), a);
    Object_Kill(b);
    EXPECT_EQ(Object_CheckMove(a, 100, 0, 100, -1), -1);
}

TEST_F(CheckMoveTest, BlockedGroundAnswersBeforeTheObjects)
{
    LoadAscii({"......", "......", "...#..", "......", "......", "......"});
    const int32_t tank = Object_Create("HumanTank", 0, 0, 48, 0, 48, 0);
    EXPECT_EQ(Object_CheckMove(-4, 48, 0, 48, SURFACE_LAND), tank);
    EXPECT_EQ(Object_CheckMove(-4, 112, 0, 80, SURFACE_LAND), -2);   // next to the rock cell (3, 2)
    EXPECT_EQ(Object_CheckMove(-4, 112, 0, 80, SURFACE_AIR), -1);
    EXPECT_EQ(Object_CheckMove(-4, 112, 0, 80, -1), -1);
    // -2 is blocked ground and -1 is nothing found. The tank stands here, yet land blocks a sea
    // move, so -2 wins over its row.
    EXPECT_EQ(Object_CheckMove(-4, 48, 0, 48, SURFACE_SEA), -2);
}

}  // namespace
