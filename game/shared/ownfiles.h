#pragma once
// The files the game writes into its game and work folders, by name, so that the
// start-up takes away only what its own killed writes left there: a person's file of
// the same shape stays.

#include <string_view>

// A name (no folder, any case) of a file the game writes: "cost.txt", "hgame01.gme",
// "hsgsp03.raw.new".
bool Game_WritesFile(std::string_view name);
// A mission save's file staged beside its slot's (".new"), which a save killed between
// its steps leaves.
bool Game_IsStagedSaveFile(std::string_view name);
// The start-up's sweep of the game and work folders: the fresh files of the game's
// writes whose program was killed, and the staged files of a killed mission save.
void Game_RemoveLeftFiles();
