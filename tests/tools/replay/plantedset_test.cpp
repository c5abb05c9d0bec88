// The game program on copies of the front end's generated set that a player's scripted
// input (--input) plays: links planted in place of the files it writes and reads lead
// nothing out of the folder, a refusal is said, and every wait for a key on the way (a
// save that failed, a damaged save, the disc) is reached and answered by the route.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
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
using gamerun::ReadText;

// From the menu: a new human mission on easy, left at once, and the debriefing's save
// into the first slot; Return answers the box, and the route ends. Each click waits for
// its screen to take input: the screens between keep time, so their frames are fewer or
// more with the machine's load.
constexpr const char* kSaveRoute =
    "until screen menu\n"
    "click 320 63\n"    // NEW MISSION
    "until screen side\n"
    "click 100 240\n"   // the human side
    "until screen difficulty\n"
    "click 400 135\n"   // EASY
    "until mission-frame 5 space\n"
    "down lshift\n"
    "key esc\n"
    "up lshift\n"
    "until mission-over\n"
    "until screen debriefing\n"
    "click 90 233\n"    // SAVE
    "until screen slots\n"
    "click 150 175\n"   // the first slot
    "until key-wait\n"
    "key return\n"
    "wait 60\n"
    "end\n";

// From the menu: LOAD MISSION, the human side, the second slot; Return answers the box.
constexpr const char* kLoadRoute =
    "until screen menu\n"
    "click 320 173\n"
    "until screen side\n"
    "click 100 240\n"
    "until screen slots\n"
    "click 260 175\n"
    "until key-wait\n"
    "key return\n"
    "wait 40\n"
    "end\n";

// Past the logo the disc is waited for; Esc leaves it. The logo keeps time, so its
// frames are fewer or more with the machine's load: the route waits for the wait.
constexpr const char* kDiscRoute =
    "until key-wait\n"
    "key esc\n"
    "wait 60\n"
    "end\n";

constexpr const char* kRouteEnded = "input: the route ended";

struct Planted {
    const char* name;       // the copy
    const char* route;
    std::vector<std::string> links;   // made links to files outside (dangling ones end in '-')
    void (*change)(const fs::path& copy);   // anything else the case needs, or null
    int status;                        // the exit the run must end with
    std::vector<std::string> said;     // what its output must hold
    const char* unsaid = nullptr;      // what it must not hold
};

class PlantedSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::DataFolder;
        ASSERT_TRUE(test::WriteGeneratedSet(Base(), gendata::StartAt::FrontEnd));
        // Every file opened is logged, and the mission's input recorded.
        std::string desktop = ReadText(Base() / "desktop.txt");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"FILETRACK OFF", "FILETRACK ON"},
                                       {"#PLAY demo.rec", "RECORD rec.rec"}}) {
            ASSERT_NE(desktop.find(from), std::string::npos) << from;
            desktop.replace(desktop.find(from), from.size(), to);
        }
        std::ofstream(Base() / "desktop.txt", std::ios::binary) << desktop;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path Base() { return folder_->Outside() / "base"; }
    static fs::path Outside() { return folder_->Outside() / "outside"; }
    static test::DataFolder* folder_;
};

test::DataFolder* PlantedSet::folder_ = nullptr;

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(e.path().lexically_relative(folder).string() + "=" +
                        (e.is_regular_file() ? ReadText(e.path()) : std::string()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PlantedSet, NothingOutsideTheFoldersIsWrittenOrReadAndEveryWaitIsAnswered)
{
    const Planted cases[] = {
        // Every file a mission and its save write: the save and its picture, the snapshot,
        // the recording, the path and library logs, the file log, the mission's summary.
        {"saves",
         kSaveRoute,
         {"workarea/hgame01.gme", "workarea/hsgsp01.raw-", "workarea/snapshot.raw", "workarea/rec.rec-",
          "winpath.rec-", "qjlib.rec-", "filesopn.txt", "GAME.INF-"},
         nullptr,
         0,
         {"Refused ", "workarea/hgame01.gme: it is a link", "workarea/rec.rec: it is a link",
          "Warning (waiting for a key): SAVE FAILED", kRouteEnded}},
        // The staged mission file and the results: the game cannot go on without them.
        {"staged", kSaveRoute, {"workarea/olist.txt"}, nullptr, 1, {"workarea/olist.txt: it is a link", "OLIST"}},
        {"results", kSaveRoute, {"workarea/results.txt"}, nullptr, 1, {"workarea/results.txt: it is a link"}},
        // The whole work folder linked out.
        {"linkedwork",
         kSaveRoute,
         {},
         [](const fs::path& copy) {
             const fs::path away = copy.parent_path() / "outside" / "workarea";
             fs::copy(copy / "workarea", away, fs::copy_options::recursive);
             fs::remove_all(copy / "workarea");
             fs::create_directory_symlink(away, copy / "workarea");
         },
         1,
         {"workarea: it is a link"}},
        // A file read: the configuration as an endless device is refused at once.
        {"endless",
         kSaveRoute,
         {},
         [](const fs::path& copy) {
             fs::remove(copy / "desktop.txt");
             fs::create_symlink("/dev/zero", copy / "desktop.txt");
         },
         1,
         {"desktop.txt: it is a link", "FAILED TO OPEN (desktop.txt)"}},
        {"damagedsave",
         kLoadRoute,
         {},
         [](const fs::path& copy) { std::ofstream(copy / "workarea/hgame02.gme") << "QJ___NQF\x05"; },
         0,
         {"Warning (waiting for a key): DAMAGED MISSION SAVE", "the file ends after 9 of 17 bytes", kRouteEnded}},
        {"nodisc",
         kDiscRoute,
         {},
         [](const fs::path& copy) { fs::remove(copy / "LANG.WAD"); },
         0,
         // Esc ends the game there, before the route's end, as the wait says.
         {"Waiting for the game disc: LANG.WAD not open (Esc ends the game)"},
         kRouteEnded},
    };

    struct Copy {
        fs::path folder, outside, route;
        std::vector<std::string> before;
    };
    std::vector<Copy> copies;
    for (const Planted& c : cases) {
        Copy copy;
        copy.folder = folder_->Outside() / c.name / "game";
        copy.outside = folder_->Outside() / c.name / "outside";
        copy.route = folder_->Outside() / c.name / "route.txt";
        fs::create_directories(copy.outside);
        fs::copy(Base(), copy.folder, fs::copy_options::recursive);
        std::ofstream(copy.route) << c.route;
        std::ofstream(copy.outside / "victim.txt") << "outside text";
        for (std::string link : c.links) {
            const bool dangling = link.back() == '-';
            if (dangling)
                link.pop_back();
            fs::remove(copy.folder / link);
            const std::string stem = fs::path(link).filename().string();
            fs::create_symlink(copy.outside / (dangling ? "made-" + stem : "victim.txt"), copy.folder / link);
        }
        if (c.change)
            c.change(copy.folder);
        copy.before = Listing(copy.outside);
        copies.push_back(copy);
    }

    std::vector<GameRun> runs(copies.size());
    std::vector<std::thread> players;
    for (size_t i = 0; i < copies.size(); ++i)
        players.emplace_back([&, i] { runs[i] = gamerun::RunGame(copies[i].folder, 120, copies[i].route); });
    for (std::thread& t : players)
        t.join();

    for (size_t i = 0; i < copies.size(); ++i) {
        const Planted& c = cases[i];
        const GameRun& r = runs[i];
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.output;
        for (const std::string& text : c.said) {
            EXPECT_NE(r.output.find(text), std::string::npos) << c.name << ": " << text << "\n" << r.output;
        }
        if (c.unsaid) {
            EXPECT_EQ(r.output.find(c.unsaid), std::string::npos) << c.name << ": " << c.unsaid << "\n" << r.output;
        }
        EXPECT_EQ(Listing(copies[i].outside), copies[i].before) << c.name;
    }
}

// The menu made again after a load left on its slot screen leaves for a new mission
// without freeing a picture of the menu it replaced: with the debug switch on, the
// warning would end the program.
TEST_F(PlantedSet, TheMenuMadeAgainAfterALoadLeavesForANewMission)
{
    const fs::path copy = folder_->Outside() / "reopened";
    fs::copy(Base(), copy, fs::copy_options::recursive);
    const std::string desktop = ReadText(copy / "desktop.txt");
    std::ofstream(copy / "desktop.txt", std::ios::binary) << "DEBUG_ON\n" << desktop;
    const fs::path route = folder_->Outside() / "reopened.txt";
    std::ofstream(route) << "until screen menu\n"
                            "click 320 173\n"   // LOAD MISSION
                            "until screen side\n"
                            "click 500 240\n"   // the alien side
                            "until screen slots\n"
                            "key esc\n"
                            "until screen menu\n"
                            "click 320 63\n"    // NEW MISSION
                            "until screen side\n"
                            "key esc\n"
                            "until screen menu\n"
                            "end\n";
    const GameRun r = gamerun::RunGame(copy, 120, route);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(kRouteEnded), std::string::npos) << r.output;
}

// A route that waits for what the program cannot tell is refused before the game starts,
// not waited on until the run is stopped.
TEST_F(PlantedSet, ARouteWaitingForAnUnknownConditionIsRefused)
{
    for (const char* line : {"until screen nosuch", "until screen", "until lobby-games menu", "until nosuch"}) {
        const fs::path route = folder_->Outside() / "unknown.txt";
        std::ofstream(route) << "wait 1\n" << line << "\nend\n";
        const GameRun r = gamerun::RunGame(Base(), 60, route);
        EXPECT_EQ(r.status, 2) << line << "\n" << r.output;
        EXPECT_NE(r.output.find("unknown.txt:2: no condition"), std::string::npos) << line << "\n" << r.output;
    }
}

}  // namespace
