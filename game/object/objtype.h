#pragma once
// Object types: the level's type list, read at level start from one of the dlist
// files, and the binding of the type procedures by name.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/yrl/yrl.h"
#include "game/object/object.h"
#include "game/shared/aihandlers.h"

struct ActivitySet;

constexpr int32_t kTypeRows = 64;
constexpr int32_t kTypeNameSize = 16;          // 15 characters and the terminator
constexpr int32_t kTypeFlicPathSize = 128;
constexpr int32_t kAiSlots = 8;
constexpr int32_t kDamageBytes = 48;           // HUMAN_HIT 0..23, ALIEN_HIT 24..47
constexpr int32_t kHitBytesPerSide = 24;

enum Surface : int32_t { SURFACE_LAND = 0, SURFACE_SEA = 1, SURFACE_AIR = 2, SURFACE_STATIC = 3 };
enum TypeSide : int32_t { SIDE_NEUTRAL = 0, SIDE_HUMAN = 1, SIDE_ALIEN = 2 };
enum CreationType : int32_t { CREATION_NONE = 0, CREATION_BARRACKS = 1, CREATION_LAUNCHER = 2,
                              CREATION_CONSTRUCTED = 3, CREATION_FACTORY = 4, CREATION_HELIPAD = 5,
                              CREATION_MORPHING = 6, CREATION_AGEN = 7 };

struct ObjectType {
    char name[kTypeNameSize] = {};
    TypeProc proc = nullptr;
    ActivitySet* anim = nullptr;               // animation set, once the procedure loads it
    int32_t RADIUS = 0;
    int32_t side = SIDE_NEUTRAL;
    char FlicPath[kTypeFlicPathSize] = {};
    int32_t FlicNumber = 0;
    std::array<int32_t, kAiSlots> AI{};        // handler table entry per AI mode, 0 none
    int32_t SURFACE = SURFACE_LAND;
    std::array<uint8_t, kDamageBytes> Damage{};
    int32_t ROUTE_MODE = 0;
    int32_t CLASS = 0;
    int32_t RADAR = 0;
    uint8_t MAX_SPEED = 3;
    uint8_t MAX_AMMO = 100;
    uint8_t MAX_FUEL = 100;
    uint8_t SELECTABLE = 0;
    int32_t GfxLoaded = 0;
    int32_t EXISTING = 0;
    int32_t DEAD = 0;
    int32_t INERTIA = 0;
    int32_t RELOADTIME = 0;
    int32_t RELOADDELAY = 0;
    int32_t FIREDELAY = 0;
    int32_t FLAG = 0;
    int32_t AUTOFIRE = 0;
    int32_t CREATION_TYPE = CREATION_NONE;
    int32_t DEFAULT_WEAPON = -1;
    int32_t WEIGHT = 0;
    int32_t COLLECT_FUEL = 0;
    int32_t COLLECT_AMMO = 0;
    int32_t COLLECT_MEDI = 0;
    int32_t RUNOVER_ME = 0;
    int32_t RUNOVER_OBJECTS = 0;
    int32_t IGNORE_SANDBAGS = 0;
    int32_t SHOW_FUEL_BAR = 0;
    int32_t MANUAL_WINDOW = 0;
    std::array<int32_t, kObjectPlayers> lost{};
};

extern std::array<ObjectType, kTypeRows> TypeTable;
extern int32_t TypeCount;

// The type of a row, or null when the row or its type index is not in use.
ObjectType* Object_TypeOf(int32_t row);
// The type at an index, or null outside 0..TypeCount-1.
ObjectType* Object_TypeAt(int32_t type);

// Refill thresholds of the alien tank and glider: 40 % of their type maxima.
struct AlienLimitsRecord {
    int32_t lgATankFuelLimit = 0;
    int32_t lgGlidderFuelLimit = 0;
    int32_t lgGlidderAmmoLimit = 0;
    int32_t lgATankAmmoLimit = 0;
};
extern AlienLimitsRecord AlienLimits;

// First type of that name, ignoring ASCII letter case; -1 none.
int32_t Object_FindType(std::string_view name);
int32_t Object_FindTypeByName(std::string_view name);
// First type of exactly that name; -1 none.
int32_t Object_FindTypeExact(std::string_view name);
// True when the row's type has exactly that name.
bool Object_IsType(int32_t row, std::string_view name);

// Reads a type list into TypeTable and sets TypeCount. Types past the table's 64 are
// refused with a warning and their keys ignored.
void Object_ReadTypeList(YRL_File* file);
// Binds proc to the type of that name (a name with no type is ignored) and returns it.
// Esc held aborts the loading with a fatal error.
TypeProc Object_TypeProcRegister(const char* name, TypeProc proc);

// The 42 type names that have procedures, in registration order. The unit modules put
// their procedures here at start-up; a name still without one stays silent.
struct TypeProcEntry {
    const char* name;
    TypeProc proc;
};
constexpr int32_t kTypeProcNames = 42;
extern std::array<TypeProcEntry, kTypeProcNames> TypeProcRegistry;
// Puts proc into the registry under name; false when the name is not one of the 42.
bool Object_BindTypeProc(std::string_view name, TypeProc proc);
// Registers every name of the registry, in order.
void Object_RegisterTypeProcs();

void Object_SetAlienLimits();

// The type list's path for the game kind, difficulty and desktop side, built on
// DataPath; false (and an empty path) when there is none for them.
bool Object_TypeListPath(int32_t networkOn, int32_t difficulty, int32_t side, char* out, int32_t outSize);
