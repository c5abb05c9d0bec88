/*
 * Decides by name alone whether a file is one the game writes, and hands those tests to the
 * library's sweep of left files. Names are compared with lower-case patterns, and a staged save is
 * judged by the save name it stands for.
 */
#include "game/shared/ownfiles.h"

#include <array>
#include <cctype>

#include "engine/yrl/yrl.h"
#include "game/shared/game.h"

namespace {

// '#' stands for one digit (a slot number); letters match in any case.
constexpr std::array<std::string_view, 17> kWrittenNames = {
    "building.txt", "olist.txt", "temp.txt",     "cost.txt",     "aa_costs.txt", "local.txt",   "ai.npl",
    "slider.txt",   "results.txt", "menu.cfg",   "snapshot.raw", "game.inf",     "mapping.inf", "qjlib.rec",
    "winpath.rec",  "shgame##.gme", "sagame##.gme"};
constexpr std::array<std::string_view, 4> kSaveNames = {"hgame##.gme", "agame##.gme", "hsgsp##.raw", "asgsp##.raw"};

bool Matches(std::string_view pattern, std::string_view name)
{
    if (pattern.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Passing a negative char to isdigit or tolower is undefined, hence the unsigned value.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Only the name is lowered, so a pattern with a capital would never match. "HGAME01.GME"
        // fits "hgame##.gme"; "hgame1.gme" already failed on length.
        if (pattern[i] == '#' ? !std::isdigit(c) : std::tolower(c) != pattern[i])
            return false;
    }
    return true;
}

bool IsSave(std::string_view name)
{
    for (const std::string_view p : kSaveNames)
        if (Matches(p, name))
            return true;
    return false;
}

// A save's staged file (YRL_StagedName).
bool IsStagedSave(std::string_view name)
{
    std::string_view target;
    return YRL_StagedTarget(name, target) && IsSave(target);
}

}  // namespace

bool Game_StagesFile(std::string_view name) { return IsSave(name); }

bool Game_WritesFile(std::string_view name)
{
    for (const std::string_view p : kWrittenNames)
        if (Matches(p, name))
            return true;
    return IsSave(name) || IsStagedSave(name);
}

void Game_RemoveLeftFiles()
{
    YRL_RemoveLeftFiles(Game.GamePath, Game_WritesFile, nullptr);
    // Only the work folder's sweep is given the test for staged saves.
    YRL_RemoveLeftFiles(Game.WorkPath, Game_WritesFile, Game_StagesFile);
}
