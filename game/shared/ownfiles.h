#pragma once
// The files the game writes into its game and work folders, by name, so that the
// start-up takes away only what its own killed writes left there: a person's file of
// the same shape stays.

#include <string_view>

// A name (no folder, any case) of a file the game writes: "cost.txt", "hgame01.gme",
// and a save's staged file, "hsgsp03.raw.4711.new".
bool Game_WritesFile(std::string_view name);
// A mission save's file (any case), which a save stages beside its slot's
// (YRL_StagedName) before putting it in place: one killed between its steps leaves it.
bool Game_StagesFile(std::string_view name);
// The start-up's sweep of the game and work folders: the fresh files of the game's
// writes and the staged files of its mission saves, whose program was killed.
void Game_RemoveLeftFiles();
