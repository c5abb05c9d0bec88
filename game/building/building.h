#pragma once
// Buildings in play: the table of 600 building records, packed at the front. A removed
// building keeps its row, marked by X = -1, until the object module compacts the table.
// Objects and buildings share one key space and refer to each other only by key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/building/buildtype.h"

constexpr int32_t kBuildingTableSize = 600;
constexpr int32_t kBuildingRemoved = -1;   // X of a removed building

enum class BuildingState : int32_t { Complete = 0, WallBuilding = 1, Construction = 2, Demolition = 4 };

// STATUS bits.
constexpr uint8_t kBuildingFootprintSet = 1;
constexpr uint8_t kBuildingSelected = 4;
constexpr uint8_t kBuildingPadReserved = 8;
constexpr uint8_t kBuildingPadOccupied = 16;

// Type ids the code gives fixed roles; definition files number their types to match.
enum BuildingRole : int32_t {
    kWall = 0,
    kBarracks = 1,
    kAlienGenerator = 2,
    kAlienPowerPlant = 3,
    kHumanPowerPlant = 4,
    kHelipad = 5,
    kRocketLauncher = 6,
    kFactory = 7,
    kPanelOnLoss = 8,
    kZoomOnLoss = 9,
    kSiliconMine = 10,
    kPulseRadar = 11,
    kRadar = 13,
    kSiliconSilo = 21,
    kPowerExtension = 24,
};

constexpr int32_t kBuildingWireSize = 80;
constexpr int32_t kDemolitionTime = 100;   // ticks x 4: demolition lasts 25 ticks
constexpr int32_t kBuildingSample = 74;    // played when the local player starts a building

// One building; the order and widths are those of its 80-byte record in the world
// message of a network game.
struct Building {
    int32_t Key = -1;
    int32_t X = kBuildingRemoved;   // centre, a multiple of 32
    int32_t Y = 0;
    int32_t Z = 0;                  // centre, a multiple of 32
    std::array<uint8_t, 4> Reserved16{};
    uint8_t Type = 0;
    uint8_t ExtensionStage = 0;     // human power plant: extensions built, 0..2
    uint8_t PNO = 255;              // owning player; 255 owns nothing
    uint8_t STATUS = 0;
    int32_t EFF = 0;
    int16_t Frame = 0;              // animation counter; the wall piece of a type-0 building
    int16_t Health = 0;
    uint8_t Reserved32 = 0;
    uint8_t DamageStep = 0;
    uint8_t Tg = '@';               // '@' idle, else the running event 0..5
    uint8_t EventFrame = 0;
    int32_t State = 0;              // BuildingState
    int32_t FireStarted = 0;
    int32_t DM = 0;
    int32_t RepairShow = 0;
    int32_t Reserved52 = 0;
    int32_t HeldTimer = 0;          // type 3: the Timer of the unit taken in, handed back on exit
    int32_t Reserved60 = 0;
    int32_t CHILD = -1;
    int16_t Sb = 0;
    uint8_t Reserved70 = 0;
    uint8_t Aux = 0;
    int32_t Tm = 0;                 // construction, demolition, build or production timer
    int32_t Order = 0;
};

extern std::array<Building, kBuildingTableSize> BuildingTable;
extern int32_t BuildingCount;
// Set whenever a building is created, completed, removed or demolished.
extern int32_t BuildingsChanged;

// One row in its 80-byte wire form (little-endian, fields in record order).
void Building_WriteWire(const Building& b, std::span<uint8_t, kBuildingWireSize> out);
void Building_ReadWire(std::span<const uint8_t, kBuildingWireSize> in, Building& b);

// The row, or null for a row outside the used rows.
Building* Building_Row(int32_t row);

// The first collision cell of a building's footprint and its size in cells.
struct BuildingFootprint {
    int32_t CellX = 0;
    int32_t CellZ = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};
// For a building of the type standing at (x, z).
BuildingFootprint Building_FootprintOf(int32_t type, int32_t x, int32_t z);

// Creation steps shared by the creators and the completion of a building: the
// launcher's rocket linked both ways by key; the cloud uncovered around a power plant
// or barracks of the desktop's side; the radar ring of a radar building in CHILD.
void Building_CreateRocket(Building& b, int32_t height);
void Building_RevealAround(const Building& b);
void Building_StartRadar(Building& b);

// Row of the first building of the type of exactly that name; -1 none.
int32_t Building_FindByTypeName(const char* name);

// Bit 2 of STATUS: cleared on every building of side (-1 every side); set on the
// building of key unless it is a wall.
void Building_ClearMarks(int32_t side);
void Building_SetMark(int32_t key);
// PNO from the type's race: 1 for human types, 0 for alien ones.
void Building_AssignSidesByRace();

// Completes (state 0) a building, or records another state 1 or 2: 1, or -1 for an
// unknown key or a state outside 0..2 (refused with a warning, nothing stored).
int32_t Building_SetStatus(int32_t key, int32_t state);
// Starts a builder's work on a wall site (type 0, State 2 or 4): 0, or -1 refused.
int32_t Building_BeginState(int32_t key, int32_t timer);
// One tick of a wall being built: 1 once the countdown has run out (the wall stands
// when its cell is clear of units, else it retries), else 0.
int32_t Building_WallTick(int32_t row);
// Starts the demolition of a building and of what it is linked to: 0.
int32_t Building_Demolish(int32_t row);
// One tick of a demolition: 1 when the building was removed, else 0.
int32_t Building_DemolishTick(int32_t row);

// Row of the first building, in table order, whose footprint covers (x, z) with a cell
// that is neither free nor placement-only; -1 none. Points off the map are answered too.
int32_t Building_FindAt(int32_t x, int32_t z);

// Takes the building out of play: counts it as lost for its owner, marks the row
// removed, takes its linked child with it and frees its footprint. Returns BuildingCount, or 0 for a row already
// removed (or not in use).
int32_t Building_Remove(int32_t row);

// 1 when the type's placement-only cells at the cell position are clear of walls,
// units and closed terrain; cells off the map are not tested.
int32_t Building_CanPlace(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
// 1 when a building in play stands with X/32, Z/32 at the cell.
int32_t Building_ExistsAt(int32_t cellX, int32_t cellZ);
// The footprint of the building being placed follows the pointer over the view, once a
// frame in building mode.
void Build_DrawPlacement();
// The wall piece for the cell holding (x, z), from the walls beside it.
int32_t Building_WallPiece(int32_t x, int32_t z);
// Quarter of the building's rectangle holding (x, z): 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left, -1 outside.
int32_t Building_Quadrant(int32_t row, int32_t x, int32_t z);
// The type's footprint rounded up to whole cells and the point's offset within its
// cell; each output only when given.
void BuildingType_GetSize(int32_t type, int32_t x, int32_t z, int32_t* outXOff, int32_t* outZOff,
                          int32_t* outWidth, int32_t* outHeight);
