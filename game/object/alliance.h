#pragma once
// Who is whose enemy, whether a body may stand at a point, and the two type lookups by
// name (objtype.h) that the desktop and the laser man use.

#include <array>
#include <cstdint>

constexpr int32_t kAlliances = 20;
constexpr int32_t kAllianceMembers = 16;

enum AllianceFlag : int32_t { ALLIANCE_INUSE = 1, ALLIANCE_FULL = 2 };

struct AllianceRecord {
    int32_t Members = 0;
    std::array<int32_t, kAllianceMembers> Member{};   // player numbers, in order of joining
    std::array<int32_t, kAllianceMembers> Race{};     // PlayerSide of each when it joined
    char Desc[20] = {};
    int32_t Flags = 0;
};

// Only 0 (humans) and 1 (aliens) are ever filled.
extern std::array<AllianceRecord, kAlliances> Alliance;

// Empties every alliance and puts each player of the mission into the alliance of its
// side (the present network slots in a network game).
void Alliance_Init();
// 0 added, 1 full.
int32_t Alliance_AddMember(int32_t alliance, int32_t player);
// The first alliance that lists b decides; a player in none is everybody's enemy but
// its own.
int32_t Alliance_AreEnemies(int32_t a, int32_t b);
int32_t Alliance_AreAllied(int32_t a, int32_t b);

// Can a body stand at (x, y, z), whole units? a >= 0 is an object row (its type's
// RADIUS, the row itself left out), a < 0 a bare point of radius -a. With class >= 0
// the terrain square must be clear for that movement class first. -2 blocked by the
// terrain, the row of the first object in the way, or -1 free.
int32_t Object_CheckMove(int32_t a, int32_t x, int32_t y, int32_t z, int32_t moveClass);
// The same with the radius given and row skip left out.
int32_t Object_CheckMoveDebug(int32_t radius, int32_t skip, int32_t x, int32_t y, int32_t z, int32_t moveClass);
