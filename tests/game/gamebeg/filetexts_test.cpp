// The fatal texts that name a work or data file name it as the game does within its
// folders, with the folders set as the program sets them: the work folder under the game
// folder's path on this machine, the data folder from the top of the game folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/alienres/alienres.h"
#include "game/cost/abilities.h"
#include "game/cost/costload.h"
#include "game/gamework/results.h"
#include "game/main/slider.h"
#include "game/object/olist.h"
#include "game/select/score.h"
#include "game/shared/game.h"
#include "tests/support/datafolder.h"

namespace {

// The text as a regular expression that matches it alone.
std::string Exactly(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string WorkFile(const char* name) { return std::string(Game.WorkPath) + "\\" + name; }

TEST(FileTexts, AMissingFileIsNamedWithinTheGameFolders)
{
    struct Row {
        const char* call;
        void (*run)();
        const char* text;
    };
    const Row rows[] = {
        {"Slider_Load", [] { Slider_Load(); }, "Could not open \n\t\t'workarea\\slider.txt'"},
        {"AbilityCosts_Load", [] { AbilityCosts_Load(WorkFile("aa_costs.txt").c_str()); },
         "Could not open 'workarea\\aa_costs.txt'"},
        {"Cost_Load", [] { Cost_Load("cost.txt"); }, "Failed to open : \n\tworkarea\\cost.txt"},
        {"LoadingList_Contains", [] { LoadingList_Contains(WorkFile("building.txt").c_str(), "HQ"); },
         "Failed To Open : \n\tworkarea\\building.txt"},
        {"Results_ReadHuman", [] { Results_ReadHuman(1); }, "FAILED TO OPEN ( workarea\\results.txt ) FILE"},
        {"Debrief_ReadResults", [] { Debrief_ReadResults(1); }, "FAILED TO OPEN ( workarea\\results.txt ) FILE"},
        {"Campaign_WriteAlienCosts", [] { Campaign_WriteAlienCosts(1); },
         "FAILED TO OPEN ( QJ_DATA\\config\\aa_costs.txt ) FILE"},
    };
    test::DataFolder folder;
    folder.Put("workarea/.keep", "");
    folder.Put("cost.txt", "");
    Game = GameRecord{};
    const std::string game = std::filesystem::canonical(folder.Root()).string();
    std::snprintf(Game.GamePath, sizeof Game.GamePath, "%s", game.c_str());
    std::snprintf(Game.WorkPath, sizeof Game.WorkPath, "%s\\workarea", game.c_str());
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\QJ_DATA");
    for (const Row& row : rows)
        EXPECT_EXIT(row.run(), ::testing::ExitedWithCode(1), Exactly(row.text)) << row.call;
}

}  // namespace
