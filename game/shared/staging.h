#pragma once
// Staging: before every mission the mission's files are copied from the data folder
// into the work folder, where the set-up and the other modules read them under fixed
// names. Every copy overwrites, whole or not at all; a file that cannot be opened, or
// a copy that cannot be written whole (a full disc, a work folder that cannot be
// written), is fatal, so that no mission runs on a part of a file.

#include <cstdint>
#include <string>

// A single-player mission, or a network mission on the server: building list, object
// list, prices, ability costs, level options, AI script and slider of file number n.
void Move_GameData(int32_t mission);
// A network client: the same without the object list.
void Move_BuildData();
// A campaign mission: building list, the object list filtered for the campaign, one of
// the campaign AI scripts and the slider.
void Move_StrategyData(int32_t mission);
// 1 when the file can be opened for reading, else 0.
int32_t File_Exists(const char* name);

// The campaign's object-list filter, one pass at a time, on whole texts (the stager
// runs it between files).
std::string Staging_FilterOwnSide(const std::string& olist);
std::string Staging_FilterEnemySide(const std::string& olist);
