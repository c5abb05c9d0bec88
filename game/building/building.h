#pragma once
// Buildings in play: their wire form, creation steps, states, placement and removal.
// The record and its table are in game/shared/buildingrecord.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/building/buildtype.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingrecord.h"

constexpr int32_t kBuildingWireSize = 80;
constexpr int32_t kDemolitionTime = 100;   // ticks x 4: demolition lasts 25 ticks
constexpr int32_t kBuildingSample = 74;    // played when the local player starts a building

// Set whenever a building is created, completed, removed or demolished.
extern int32_t BuildingsChanged;

// One row in its 80-byte wire form (little-endian, fields in record order).
void Building_WriteWire(const Building& b, std::span<uint8_t, kBuildingWireSize> out);
void Building_ReadWire(std::span<const uint8_t, kBuildingWireSize> in, Building& b);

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

// 1 when the type's placement-only cells at the cell position are clear of walls,
// units and closed terrain; cells off the map are not tested.
int32_t Building_CanPlace(int32_t type, int32_t cellX, int32_t cellZ, int32_t width, int32_t height);
// 1 when a building in play stands with X/32, Z/32 at the cell.
int32_t Building_ExistsAt(int32_t cellX, int32_t cellZ);
// The wall piece for the cell holding (x, z), from the walls beside it.
int32_t Building_WallPiece(int32_t x, int32_t z);
// Quarter of the building's rectangle holding (x, z): 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left, -1 outside.
int32_t Building_Quadrant(int32_t row, int32_t x, int32_t z);
// The spots before an alien power plant's door: where a laser or sulphur man is taken in
// and comes out again (radius 12), and where a hover vehicle is serviced. Both are taken
// from X and Z, as the men, vehicles and gliders sent to the plant are, not from its
// centre; every user asks here, so the door and those it serves meet on any footprint.
struct BuildingSpot {
    int32_t x;
    int32_t z;
};
BuildingSpot Building_PlantIntake(const Building& b);
BuildingSpot Building_PlantVehicleDock(const Building& b);

// The type's footprint rounded up to whole cells and the point's offset within its
// cell; each output only when given.
void BuildingType_GetSize(int32_t type, int32_t x, int32_t z, int32_t* outXOff, int32_t* outZOff,
                          int32_t* outWidth, int32_t* outHeight);

// Fills the slots through which the lower layers remove buildings and the object
// module loads, creates, steps and draws them.
void Building_ProvideCalls();
// Fill the slots of one file each; Building_ProvideCalls calls them.
void Building_ProvideCreateCalls();
void Building_ProvideUpdateCalls();
void Building_ProvideLoadCalls();
void Building_ProvidePlacementCalls();
void Building_ProvideDrawCalls();
