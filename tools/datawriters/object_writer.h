#pragma once
// The text files of the object module: type lists (dlist files), level object lists
// (olist.txt), loading lists (building.txt) and the morph table (al_morph.tab).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace datawriters {

// One TYPE block of a type list. Unset values write no line.
struct DListType {
    std::string name;
    std::string side = "HUMAN";               // HUMAN, ALIEN or NEUTRAL
    std::optional<int32_t> radius, maxSpeed, maxAmmo, maxFuel, routeMode, classNumber, selectable, radar,
        reloadTime, reloadDelay, fireDelay, defaultWeapon, weight;
    std::string surface;                      // LAND, SEA, AIR or STATIC
    std::string creationType;                 // BARRACKS .. AGEN
    std::string flic;                         // file name under flics, or None
    int32_t flicNumber = 0;
    std::vector<int32_t> ai;                  // handler entries of the eight AI modes
    std::vector<int32_t> humanHit;            // damage from weapons 0..23
    std::vector<int32_t> alienHit;            // damage from weapons 24..47
    std::vector<std::string> flags;           // INERTIA, AUTOFIRE, COLLECT_FUEL, ...
    std::vector<std::string> extra;           // further lines, written as they stand
};
// A type list: a comment line, then each type's block.
std::string DList(const std::vector<DListType>& types);

struct OListObject {
    std::string type;
    int32_t key = 0;
    int32_t x = 0, y = 0, z = 0, angle = 0;   // whole units; angle 0..4095
    std::string mode;                         // "Hunt 12", "Guard", ... or empty
    std::vector<std::pair<int32_t, int32_t>> route;   // cells: the destination, then waypoints
    std::vector<std::string> flags;           // Shield, Invis, OnPad, Fake
};
struct OListBuilding {
    std::string type;
    int32_t key = 0;
    int32_t x = 0, y = 0, z = 0;
};
struct OListSide {
    int32_t player = 0;
    std::string control = "COMPUTER";         // HUMAN, COMPUTER or NETWORK
    std::string race = "HUMANS";              // HUMANS or ALIENS
    std::vector<OListObject> objects;
    std::vector<OListBuilding> buildings;
};
struct OListSpec {
    int32_t level = 1;
    std::optional<int32_t> startX, startZ;    // MAP_X_START, MAP_Y_START
    std::vector<OListSide> sides;
};
// A level object list: the header, the objects of every side, then its buildings.
std::string OList(const OListSpec& spec);

// A loading list: one type name a line.
std::string LoadingList(const std::vector<std::string>& names);

struct MorphLine {
    int32_t index = 0;
    std::string result;
    std::string sprite;
    std::string palette = "NULL";
    std::optional<int32_t> height;
    std::optional<int32_t> flag;
};
std::string MorphTable(const std::vector<MorphLine>& lines);

}  // namespace datawriters
