/*
 * Turns a path into a short name by cutting, in this order, the game folder or a foreign path's
 * folders, then a drive, then leading backslashes. Both paths get backslashes first, so that mixed
 * slashes still compare equal.
 */
#include "game/shared/shownname.h"

#include <algorithm>

#include "game/shared/game.h"

namespace {

std::string Backslashed(std::string_view text)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string Game_ShownName(std::string_view path)
{
    std::string name = Backslashed(path);
    const std::string game = Backslashed(Game.GamePath);
    // The separator test keeps a sibling out: with the game in "/g/qj", "/g/qj2/a.txt" is not
    // inside.
    const bool inGame = !game.empty() && name.size() > game.size() && name.compare(0, game.size(), game) == 0 &&
                        name[game.size()] == '\\';
    // The leading slash is looked for in path, since name has none left: "/tmp/a.txt" becomes
    // "a.txt".
    if (inGame)
        name.erase(0, game.size());
    else if (!path.empty() && path.front() == '/')
        name.erase(0, name.find_last_of('\\') + 1);
    if (name.size() >= 2 && name[1] == ':' && IsLetter(name[0]))
        name.erase(0, 2);
    name.erase(0, std::min(name.find_first_not_of('\\'), name.size()));
    return name;
}
