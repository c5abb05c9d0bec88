/*
 * Checks the global Game record and the helpers around it: the reset of the player lists, the
 * guards that turn a player number into an array entry, and the names under which files are shown.
 * The tests share that one global, so those that write to it first assign a fresh GameRecord and
 * depend on nothing an earlier test left behind. The slot guard takes only its argument and needs
 * no setup.
 */
#include "game/shared/game.h"
#include "game/shared/shownname.h"

#include <cstring>

#include <gtest/gtest.h>

// The reset clears MapClear as well as the money and satellite arrays. The mission settings and
// paths must come through it unchanged.
TEST(GameRecord, ResetPlayerListsClearsMoneyAndSatellitesOnly) {
    Game = GameRecord{};
    Game.MapClear = 1;
    Game.Side = 2;
    Game.GameMode = 1;
    Game.Difficulty = 3;
    Game.PlayerSide[3] = 2;
    std::strcpy(Game.DataPath, "data");
    for (int p = 0; p < kGamePlayerSlots; ++p) {
        Game.Resources[p] = 100 + p;
        Game.StartResources[p] = 200 + p;
        Game.Worth[p] = 300 + p;
        Game.SatelliteCount[p] = 2;
        Game.Satellites[p][0] = 1;
        // The first and last entries are both filled, so a reset that stops short of the row's end
        // is caught.
        Game.Satellites[p][kGameSatellitesPerPlayer - 1] = 3;
    }

    Game_ResetPlayerLists();

    EXPECT_EQ(Game.MapClear, 0);
    for (int p = 0; p < kGamePlayerSlots; ++p) {
        EXPECT_EQ(Game.Resources[p], 0);
        EXPECT_EQ(Game.StartResources[p], 0);
        EXPECT_EQ(Game.Worth[p], 0);
        EXPECT_EQ(Game.SatelliteCount[p], 0);
        EXPECT_EQ(Game.Satellites[p][0], 0);
        EXPECT_EQ(Game.Satellites[p][kGameSatellitesPerPlayer - 1], 0);
    }
    EXPECT_EQ(Game.Side, 2u);
    EXPECT_EQ(Game.GameMode, 1);
    EXPECT_EQ(Game.Difficulty, 3);
    EXPECT_EQ(Game.PlayerSide[3], 2);
    EXPECT_STREQ(Game.DataPath, "data");
}

TEST(GameRecord, PlayerSlotGuard) {
    EXPECT_FALSE(Game_IsPlayerSlot(-1));
    EXPECT_TRUE(Game_IsPlayerSlot(0));
    EXPECT_TRUE(Game_IsPlayerSlot(15));
    EXPECT_FALSE(Game_IsPlayerSlot(16));
}

// The limit comes from the array passed in, not from one player count: player 8 has an entry in
// Resources but gets null from Wins.
TEST(GameRecord, PlayerEntriesRefuseMinusOneAndNumbersPastTheArray) {
    Game = GameRecord{};
    struct Case {
        int32_t player;
        bool resources;   // 16 entries
        bool wins;        // 8 entries
    };
    for (const Case c : {Case{-1, false, false}, Case{0, true, true}, Case{7, true, true}, Case{8, true, false},
                         Case{15, true, false}, Case{16, false, false}}) {
        EXPECT_EQ(Game_PlayerEntry(Game.Resources, c.player) != nullptr, c.resources) << c.player;
        EXPECT_EQ(Game_PlayerEntry(Game.Wins, c.player) != nullptr, c.wins) << c.player;
    }
    Game.PlayerNo = 3;
    ASSERT_NE(Game_LocalEntry(Game.Resources), nullptr);
    *Game_LocalEntry(Game.Resources) = 500;
    // The value written through the pointer is found in the record, so the helper returns the
    // entry itself and not a copy.
    EXPECT_EQ(Game.Resources[3], 500);
    // With no valid local player the result is null, so callers must test it before dereferencing.
    Game.PlayerNo = -1;
    EXPECT_EQ(Game_LocalEntry(Game.Resources), nullptr);
}

// The player is shown a file as the game names it: inside its folders, one kind of
// slash, nothing of this machine's paths.
TEST(GameRecord, AFileIsShownByItsNameWithinTheGamesFolders) {
    Game = GameRecord{};
    std::strcpy(Game.GamePath, "/home/player/games/tavrosk");
    struct Case {
        const char* path;
        const char* shown;
    };
    for (const Case c : {
             // The game folder is stored without a closing slash, and either kind of slash may
             // follow it in a path.
             Case{"/home/player/games/tavrosk\\workarea\\hgame01.gme", "workarea\\hgame01.gme"},
             Case{"/home/player/games/tavrosk/workarea/results.txt", "workarea\\results.txt"},
             Case{"\\workarea\\shgame03.gme", "workarea\\shgame03.gme"},
             Case{"D:\\QJ_DATA\\config\\maps.txt", "QJ_DATA\\config\\maps.txt"},
             Case{"fonts\\lcd2.fnt", "fonts\\lcd2.fnt"},
             // Another folder of this machine, or one whose name only begins the same.
             Case{"/tmp/elsewhere/snapshot.raw", "snapshot.raw"},
             Case{"/home/player/games/tavrosk2\\workarea\\agame02.gme", "agame02.gme"},
         })
        EXPECT_EQ(Game_ShownName(c.path), c.shown) << c.path;
    // Before the folders are set the names are shown as given, less the leading slash.
    Game.GamePath[0] = 0;
    EXPECT_EQ(Game_ShownName("\\qj_flic\\hbrief.flh"), "qj_flic\\hbrief.flh");
}
