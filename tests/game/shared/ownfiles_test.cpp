// The start-up's sweep of the game's folders: only what the game's own killed writes
// and saves left there goes.
#include "game/shared/ownfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shared/game.h"
#include "tests/support/datafolder.h"
#include "tests/support/processes.h"

namespace {

std::vector<std::string> OwnFilesListing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OwnFiles, TheStartUpTakesAwayOnlyTheGamesOwnLeftFiles)
{
    test::DataFolder folder;
    const pid_t child = test::EndedPid();
    ASSERT_GT(child, 0);
    const std::string ended = "." + std::to_string(child) + ".";
    // Another copy of the game sharing the folders, still running.
    const std::string running = "." + std::to_string(::getppid()) + ".";
    Game = GameRecord{};
    std::snprintf(Game.GamePath, sizeof Game.GamePath, "game");
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "work");
    // Mission saves killed between their steps left their staged files; writes killed
    // midway their fresh files.
    const std::vector<std::string> gone = {"hgame01.gme" + ended + "new", "asgsp06.raw" + ended + "new",
                                           "AGAME02.GME" + ended + "new", ".cost.txt" + ended + "1.tmp",
                                           ".hgame03.gme" + ended + "new" + ended + "2.tmp",
                                           ".shgame04.gme" + ended + "3.tmp", ".menu.cfg" + ended + "9.tmp"};
    // The running copy's staged save and fresh files, a person's files of the same
    // shapes, a staged file that names no program to ask, and the saves themselves.
    const std::vector<std::string> kept = {"hgame01.gme" + running + "new", ".hgame01.gme" + running + "4.tmp",
                                           ".notes.txt" + ended + "7.tmp",  ".notes.txt.999999.7.tmp",
                                           "notes.txt.new",                 "notes.txt" + ended + "new",
                                           "hgame01.gme",                   "hgame1.gme" + ended + "new",
                                           "hgame01.gme.bak",               "hgame01.gme.new",
                                           ".hgame01.gme" + ended + "new",  "cost.txt" + ended + "new"};
    for (const char* where : {"game/", "work/"}) {
        for (const std::string& name : gone)
            folder.Put(where + name, std::string("bytes"));
        for (const std::string& name : kept)
            folder.Put(where + name, std::string("bytes"));
    }
    Game_RemoveLeftFiles();
    std::vector<std::string> workLeft = kept;
    std::sort(workLeft.begin(), workLeft.end());
    EXPECT_EQ(OwnFilesListing(folder.Root() / "work"), workLeft);
    // The game folder holds no saves: only fresh files go there.
    std::vector<std::string> gameLeft = kept;
    for (const std::string& name : gone)
        if (!name.ends_with(".tmp"))
            gameLeft.push_back(name);
    std::sort(gameLeft.begin(), gameLeft.end());
    EXPECT_EQ(OwnFilesListing(folder.Root() / "game"), gameLeft);
    Game = GameRecord{};
}

}  // namespace
