#pragma once
// The object table. Every unit, vehicle, aircraft, pack, barrel, rock, tree,
// transition object and defensive gun on the map is one row of ObjectTable. Rows move
// whenever the table is packed, so anything that must last beyond a frame names an
// object by its key; keys are shared with buildings.

#include <array>
#include <cstdint>
#include <span>

constexpr int32_t kObjectRows = 200;        // creation keeps at most 199 live
constexpr int32_t kObjectKeys = 1024;
constexpr int32_t kObjectWaypoints = 6;
constexpr int32_t kObjectWireSize = 176;    // one row as the world message carries it
constexpr int32_t kObjectPlayers = 8;

// Status bits.
enum ObjectStatusBit : int32_t { OBJ_INUSE = 1, OBJ_DEAD = 2, OBJ_SELECTED = 4, OBJ_MANUAL = 8 };

// What a key names.
enum KeyKindValue : int32_t { KEY_FREE = -1, KEY_OBJECT = 0, KEY_BUILDING = 1 };

// Who drives an object.
enum ObjectControl : uint8_t { CONTROL_HUMAN = 0, CONTROL_COMPUTER = 1, CONTROL_NETWORK = 2 };

// AI modes, the object's `AI` byte.
enum ObjectAiMode : uint8_t { AI_CONTROL = 0, AI_HUNT = 1, AI_RAMPAGE = 2, AI_GUARD = 3, AI_ESCORT = 4,
                              AI_SEEK = 5, AI_PATROL = 6 };

// The messages of a type procedure.
enum ObjMsg : int32_t {
    ObjMsg_Hit = 2,
    ObjMsg_Update = 3,
    ObjMsg_LoadGfx = 7,
    ObjMsg_Draw = 8,
    ObjMsg_Init = 11,
    ObjMsg_Killed = 13,
    ObjMsg_Rearm = 14,
    ObjMsg_Morph = 15,
};

// A type's message procedure: (message, object row, data); data is a number or an
// address, as the message says.
using TypeProc = int32_t (*)(int32_t message, int32_t row, intptr_t data);

struct Object {
    int32_t Key = 0;
    int32_t Type = 0;
    int32_t X = 0;                 // 16.16 world units
    int32_t Y = 0;                 // 16.16 height above the ground
    int32_t Z = 0;                 // 16.16
    int32_t Angle = 0;             // 12-bit heading << 16
    int32_t AimAngle = 0;          // weapon or turret heading << 16
    int32_t AttackX = 0;           // whole units
    int32_t AttackY = 0;
    int32_t AttackZ = 0;
    int32_t Status = 0;            // ObjectStatusBit
    int32_t Health = 0;
    int32_t Speed = 0;
    int32_t hunt = 0;              // target key, -1 none
    int32_t hunt2 = 0;
    int32_t Timer = 0;
    int32_t Ammo = 0;
    int32_t Fuel = 0;
    int32_t Flash = 0;
    int32_t RouteDistance = 0;
    int32_t RouteAng = 0;
    int32_t TypeWord = 0;
    int32_t SentBack = 0;
    int32_t Efficiency = 0;
    int16_t Frame = 0;
    int16_t TypeShort = 0;
    int16_t Action = 0;
    int16_t Shield = 0;
    int16_t Act = 0;
    int16_t NextAct = 0;
    int16_t Act2 = 0;
    int16_t NextAct2 = 0;
    int16_t Route = 0;             // route job, -1 none
    int16_t RoutePoint = 0;
    int16_t StartX = 0;
    int16_t StartZ = 0;
    int16_t EndX = 0;
    int16_t EndZ = 0;
    std::array<int16_t, kObjectWaypoints> WayX{};   // cells, -1 empty
    std::array<int16_t, kObjectWaypoints> WayZ{};
    uint8_t g = 0;                 // a route runs
    uint8_t PlayerNo = 0;
    uint8_t Control = 0;           // ObjectControl
    uint8_t Variant = 0;
    uint8_t AttackOn = 0;
    uint8_t Move = 0;
    uint8_t Trig = 0;
    uint8_t AI = 0;                // ObjectAiMode
    uint8_t Invis = 0;
    uint8_t Group = 0;
    uint8_t Destroyed = 0;
    uint8_t Bought = 0;
    uint8_t Landing = 0;
    uint8_t OnPad = 0;
    uint8_t Col = 0;               // 1: left out of the collision queries
    uint8_t FinishManual = 0;
    uint8_t Docking = 0;
    uint8_t TypeByte1 = 0;
    uint8_t TypeByte2 = 0;
    uint8_t Hit = 0;
    uint8_t Carry = 0;
    uint8_t FDelay = 0;
    uint8_t T_Target = 0;
    uint8_t FakeT = 0;
    int16_t ObjCol = 0;
    int16_t Blocked = 0;
};

// One row in its 176-byte wire form (little-endian, fields in record order).
void Object_WriteWire(const Object& object, std::span<uint8_t, kObjectWireSize> out);
void Object_ReadWire(std::span<const uint8_t, kObjectWireSize> in, Object& object);

// The per-frame control record handed to the update and initialise messages.
struct ObjectInputRecord {
    uint8_t MouseLeft = 0;
    uint8_t MouseRight = 0;
    uint8_t Ctrl = 0;
    uint8_t Shift = 0;
    uint8_t Left = 0;
    uint8_t Right = 0;
    uint8_t Up = 0;
    uint8_t Down = 0;
    uint8_t FireRequest = 0;
    uint8_t Fire = 0;
    uint8_t MoveRequest = 0;
    uint8_t Move = 0;
    int32_t PointerX = 0;
    int32_t PointerY = 0;
};
extern ObjectInputRecord ObjectInput;

extern std::array<Object, kObjectRows> ObjectTable;
extern int32_t ObjectCount;
// No room for one more object: Object_Create refuses.
inline bool Object_TableFull() { return ObjectCount + 1 >= kObjectRows; }

// Key to the row of the object, or the index of the building, that bears it; -1 free.
extern std::array<int32_t, kObjectKeys> KeyMap;
extern std::array<int32_t, kObjectKeys> KeyKind;
// The last key handed out; never reset, so keys rotate across missions.
extern int32_t LastKey;

// The row, or null for a row outside the table. Rows from ObjectCount on are not in use
// (the row being created is introduced to its procedure before it is counted).
Object* Object_Row(int32_t row);

// Frees every key.
void Object_ClearKeys();
// The next free key after LastKey, bound to row with kind; -1 when all are taken.
int32_t Object_NewKey(int32_t row, int32_t kind);
// Row (or building index) of a key; -1 for a free key or one outside 0..1023.
int32_t Object_FromKey(int32_t key);
// KEY_OBJECT, KEY_BUILDING or KEY_FREE; keys outside 0..1023 are free.
int32_t Object_KeyKind(int32_t key);
// True when key can index KeyMap.
constexpr bool Object_IsKey(int32_t key) { return key >= 0 && key < kObjectKeys; }

// Sends a message to the procedure of the object's type; 0 when it has none.
int32_t Object_Message(int32_t row, int32_t message, intptr_t data);

// Creation: the new row, or -1 when the table is full, the name is no type, or no
// place could be found for an object placed at random.
int32_t Object_Create(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                      int32_t angle);
int32_t Object_Create2(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                       int32_t angle);
// As Object_Create, paid for by the computer player in a single-player game.
int32_t Object_CreateBought(const char* name, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                            int32_t angle);
// As Object_Create with the given key, which the caller binds.
int32_t Object_CreateWithKey(const char* name, int32_t key, int32_t player, int32_t control, int32_t x, int32_t y,
                             int32_t z, int32_t angle);

// Fills row for a new object of the type and introduces it to its procedure. Any
// negative coordinate or angle places it at random. The initialise message's answer
// (1 for a type without a procedure), or -1 when no random place was found; the row
// is then left empty.
int32_t Object_Setup(int32_t row, int32_t type, int32_t player, int32_t control, int32_t x, int32_t y, int32_t z,
                     int32_t angle);
// Random places tried before a creation gives up.
constexpr int32_t kRandomPlaceTries = 1000;

// Row of the first live, colliding object whose horizontal distance from (x, z), in
// world units, is below its type's radius; -1 none.
int32_t Object_AtPoint2D(int32_t x, int32_t z);

// The object dies; its row stays until the next compaction.
void Object_Kill(int32_t row);
// Packs objects, effects, projectiles and buildings of the player (-1 all), rebinding
// the keys of moved rows and freeing those of dropped ones.
void Object_Compact(int32_t player);

// Holding areas of a leaving network player.
constexpr int32_t kHeldProjectiles = 400;
constexpr int32_t kHeldEffects = 500;
// Takes the player's objects, projectiles and effects out of play into the holding
// areas and removes its buildings; the number of things held.
int32_t Object_RemovePlayer(int32_t player);
// Appends what is held to the end of the tables; the number of things put back.
int32_t Object_RestorePlayer();
int32_t Object_HeldObjects();

// Rows of the player (ObjectCount for -1).
int32_t Object_CountPlayer(int32_t player);
void Object_SetAIMode(int32_t row, int32_t mode);
// Rows (dead ones included) of the named type; 0 for a name that is no type.
int32_t Object_CountOfType(const char* name);

// The first object, not dead, not skip and not left out of collisions, whose centre
// lies nearer to (x, y, z), whole units, than radius and its type's RADIUS together;
// -1 none.
int32_t Object_FindOverlap(int32_t radius, int32_t skip, int32_t x, int32_t y, int32_t z);
// The first live object, other than row and not left out of collisions, whose centre
// lies nearer to (x, y, z) than the two radii together; -1 none (also when row is dead).
int32_t Object_CollisionAt(int32_t row, int32_t x, int32_t y, int32_t z);

// Fills the slot through which the terrain's views draw the objects.
void Object_ProvideCalls();
