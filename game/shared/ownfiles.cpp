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
constexpr std::string_view kStagedEnd = ".new";

bool Matches(std::string_view pattern, std::string_view name)
{
    if (pattern.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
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

}  // namespace

bool Game_IsStagedSaveFile(std::string_view name)
{
    if (name.size() <= kStagedEnd.size() || !Matches(kStagedEnd, name.substr(name.size() - kStagedEnd.size())))
        return false;
    return IsSave(name.substr(0, name.size() - kStagedEnd.size()));
}

bool Game_WritesFile(std::string_view name)
{
    for (const std::string_view p : kWrittenNames)
        if (Matches(p, name))
            return true;
    return IsSave(name) || Game_IsStagedSaveFile(name);
}

void Game_RemoveLeftFiles()
{
    YRL_RemoveLeftFiles(Game.GamePath, Game_WritesFile, nullptr);
    YRL_RemoveLeftFiles(Game.WorkPath, Game_WritesFile, Game_IsStagedSaveFile);
}
