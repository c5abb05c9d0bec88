#pragma once
// The level object list (olist.txt): the level's units and buildings with their owners,
// sides, keys and starting orders, read at level start, reloaded by the editor, placed
// by side sections for a network game, and written by the editor's save. Also the
// level's loading list (building.txt), which names the object types whose graphics
// load before play.

#include <cstdint>
#include <string_view>

#include "engine/yrl/yrl.h"

// Points of a Route clause: the destination and one per waypoint.
constexpr int32_t kOListRoutePoints = 7;

// Loads the type list and then the level's objects: 1, or 0 when either file cannot be
// opened. In a network game the server places a side section per present player and a
// client reads no objects.
int32_t Object_LoadTypes(const char* olistPath, const char* dlistPath);
// The level start's reader over an open object list (path names it in errors).
void Object_ReadLevelList(YRL_File* file, const char* path);
// The editor's reload: empties the tables and the key space, then reads the file. 1, or
// 0 when it cannot be opened.
int32_t Object_LoadOList(const char* path);
// Writes the running mission's objects and buildings: 1, or 0 when the file cannot be
// created.
int32_t Object_SaveOList(const char* path);

// The server's placement of a network level: one free side section of each present
// player's race.
void Object_NetworkPlace(YRL_File* file);
// Places the file's side section sideNumber for player.
void Object_NetworkPlaceSide(YRL_File* file, int32_t player, int32_t sideNumber);

// Loads the graphics of every type with a procedure that the loading list names.
void Object_LoadLoadingList();
// 1 when the loading list at path names the type (ASCII case ignored), else 0. A
// missing list is fatal.
int32_t LoadingList_Contains(const char* path, std::string_view name);
