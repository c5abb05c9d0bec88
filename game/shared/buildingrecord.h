#pragma once
// The building record and the table of 600 of them, packed at the front. A removed
// building keeps its row, marked by X = -1, until the object module compacts the table.
// Objects and buildings share one key space and refer to each other only by key.

#include <array>
#include <cstdint>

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
