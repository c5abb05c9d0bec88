// The game program played by scripted input (--input) on the front end's generated set:
// every route runs to its end, or stops with a message naming its line, in its time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
