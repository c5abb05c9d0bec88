// The game program played by scripted input (--input) on the front end's generated set:
// every route runs to its end, or stops with a message naming its line, in its time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/gamework/areas.h"
#include "game/gamework/clock.h"
#include "game/sgselect/campsave.h"
#include "game/shared/game.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/tools/replay/gamerun.h"
#include "tools/gendata/dataset.h"

namespace {

namespace fs = std::filesystem;
using gamerun::GameRun;

// From the menu to a new human mission on easy: each click waits for its screen.
constexpr const char* kToMission =
    "until screen menu\n"
    "click 320 63\n"    // NEW MISSION
    "until screen side\n"
    "click 100 240\n"   // the human side
    "until screen difficulty\n"
    "click 400 135\n";  // EASY, line 6: the launch screen waits for a key

struct RouteCase {
    const char* name;
    std::string route;
    int status;
    std::vector<std::string> said;   // what the output must hold
    int seconds = 120;               // the route's time
};

TEST(Routes, EachRunsToItsEndOrStopsNamingItsLine)
{
    test::DataFolder folder;
    const fs::path base = folder.Outside() / "base";
    ASSERT_TRUE(test::WriteGeneratedSet(base, gendata::StartAt::FrontEnd));
    const std::string ended = "input: the route ended";
    const RouteCase cases[] = {
        // The pause presents nothing; the route goes on through it and ends it.
        {"pause",
         std::string(kToMission) + "until mission-frame 5 space\nkey p\nwait 30\nkey p\nuntil mission-frame 40\nend\n",
         0,
         {"Waiting for a key: P, the pause", ended}},
        // Run out before a wait for a key (the launch screen), and on a screen: nothing
        // gives the program input after the route.
        {"outaftereasy", kToMission, 3, {"input: the route ran out at its last line, ", "route.txt:6, without 'end'"}},
        {"outatmenu", "until screen menu\n", 3, {"route.txt:1, without 'end'"}},
        {"nocommands", "# nothing\n", 3, {"has no commands"}},
        // Refused before the game starts.
        {"position", "until screen menu\nmove -2147483648 0\nend\n", 2,
         {"route.txt:2: cannot read 'move -2147483648 0': -2147483648 is out of range"}, 10},
        {"holdlong", "hold space 2147483647\nend\n", 2, {"route.txt:1: cannot read 'hold space 2147483647'"}, 10},
        {"framefar", "until mission-frame 99999999999\nend\n", 2,
         {"route.txt:1: cannot read 'until mission-frame 99999999999'"}, 10},
        {"wordsafter", "until screen menu\nend now\n", 2, {"route.txt:2: cannot read 'end now'"}, 10},
    };

    std::vector<fs::path> folders, routes;
    for (const RouteCase& c : cases) {
        folders.push_back(folder.Outside() / c.name / "game");
        routes.push_back(folder.Outside() / c.name / "route.txt");
        fs::create_directories(folders.back().parent_path());
        fs::copy(base, folders.back(), fs::copy_options::recursive);
        std::ofstream(routes.back()) << c.route;
    }
    std::vector<GameRun> runs(std::size(cases));
    std::vector<std::thread> players;
    for (size_t i = 0; i < std::size(cases); ++i)
        players.emplace_back([&, i] { runs[i] = gamerun::RunGame(folders[i], cases[i].seconds, routes[i]); });
    for (std::thread& t : players)
        t.join();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const RouteCase& c = cases[i];
        const GameRun& r = runs[i];
        EXPECT_EQ(r.status, c.status) << c.name << " (-1: still running after " << c.seconds << " s)\n" << r.output;
        for (const std::string& text : c.said)
            EXPECT_NE(r.output.find(text), std::string::npos) << c.name << ": " << text << "\n" << r.output;
    }
}

// A campaign save of the side, as the game writes it: a fresh medium campaign on the
// first of January, 2015.
std::vector<uint8_t> CampaignSaveOf(uint32_t side)
{
    const GameRecord game = Game;
    Game.GameMode = 1;
    Game.Difficulty = 2;
    Game.Side = side;
    CampaignClock.Day = 1;
    CampaignClock.Month = 0;
    CampaignClock.Year = 2015;
    for (size_t a = 0; a < AttackOrder.size(); ++a)
        AttackOrder[a] = static_cast<uint8_t>(a);
    std::vector<uint8_t> bytes = CampaignSave_Encode();
    Game = game;
    return bytes;
}

// The other side's campaign save in the first slot, picked with LOAD CAMPAIGN on either
// side: the refusal says why, and once it is answered the player is still on the slot
// screen, where Escape leads back to the menu.
TEST(Routes, ARefusedCampaignLoadLeavesThePlayerOnTheSlotScreen)
{
    test::DataFolder folder;
    const fs::path base = folder.Outside() / "base";
    ASSERT_TRUE(test::WriteGeneratedSet(base, gendata::StartAt::FrontEnd));
    struct Side {
        const char* name;
        int sideX;           // where the side screen is clicked
        const char* file;    // the slot's file, holding the other side's save
        uint32_t other;
    };
    const Side sides[] = {{"human", 100, "workarea/shgame01.gme", 2}, {"alien", 500, "workarea/sagame01.gme", 1}};
    std::vector<fs::path> folders, routes;
    for (const Side& side : sides) {
        folders.push_back(folder.Outside() / side.name / "game");
        routes.push_back(folder.Outside() / side.name / "route.txt");
        fs::create_directories(folders.back().parent_path());
        fs::copy(base, folders.back(), fs::copy_options::recursive);
        const std::vector<uint8_t> save = CampaignSaveOf(side.other);
        std::ofstream(folders.back() / side.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
        std::ofstream(routes.back()) << "until screen menu\n"
                                     << "click 320 228\n"   // LOAD CAMPAIGN
                                     << "until screen side\n"
                                     << "click " << side.sideX << " 240\n"
                                     << "until screen slots space\n"
                                     << "click 150 175\n"   // the first slot
                                     << "until key-wait\n"  // the refusal's box
                                     << "key return\n"
                                     << "until screen slots\n"
                                     << "key esc\n"
                                     << "until screen menu\n"
                                     << "end\n";
    }
    // A run that left the slot screen for the menu never sees it again: out of time.
    std::vector<GameRun> runs(std::size(sides));
    std::vector<std::thread> players;
    for (size_t i = 0; i < std::size(sides); ++i)
        players.emplace_back([&, i] { runs[i] = gamerun::RunGame(folders[i], 120, routes[i]); });
    for (std::thread& t : players)
        t.join();
    for (size_t i = 0; i < std::size(sides); ++i) {
        const GameRun& r = runs[i];
        EXPECT_EQ(r.status, 0) << sides[i].name << " (-1: still running)\n" << r.output;
        const std::string refusal = std::string(gamerun::kQuestion) + "DAMAGED CAMPAIGN SAVE IN SLOT 1 ( " +
                                    sides[i].file + " ): saved by the other side";
        EXPECT_NE(r.output.find(refusal), std::string::npos) << sides[i].name << "\n" << r.output;
        EXPECT_NE(r.output.find("input: the route ended"), std::string::npos) << sides[i].name << "\n" << r.output;
    }
}

}  // namespace
