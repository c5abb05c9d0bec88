#pragma once
// A file's name as the game names it within its folders, for the player's boxes:
// "workarea\hgame01.gme", "QJ_DATA\config\maps.txt"; one kind of slash, no drive and no
// path of this machine.

#include <string>
#include <string_view>

// The name of a file the game opens, given as the game built it (the work folder's
// name starts with the game folder's path on this machine) or as a machine path. A
// machine path outside the game folder gives its last part only.
std::string Game_ShownName(std::string_view path);
