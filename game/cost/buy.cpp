/*
 * Turns the local player's clicks into buildings, units and defences, and charges for them.
 * Cost_SelectItem records an entry in CurrentPurchase; Cost_BuyAtCursor then works on it frame by
 * frame, either ordering the unit from its producer or putting it down at the pointer, and closes
 * through EndPurchase. Buildings take a separate path: PlaceBuildingFrame, reached through the
 * pointer that Buy_ProvideCalls sets, draws the footprint, tests the ground and builds on a click.
 * Both paths share the mode flags in MissionModes and the press latches in DesktopModes, which
 * make one press count once.
 */
#include "game/cost/buy.h"

#include <array>
#include <string_view>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/maths/bytes.h"
#include "engine/mouse/mouse.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/create.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/shared/buildrange.h"
#include "game/shared/panelretract.h"
#include "game/shared/desktopstate.h"
#include "game/shared/missionstate.h"
#include "game/shared/viewstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/power/power.h"
#include "game/shared/panelpost.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/shared/placebuilding.h"

int32_t CurrentPurchase = -1;

namespace {

constexpr int32_t kInfoPanel = 2;
constexpr int32_t kHandPlacementLimit = 599;
constexpr int32_t kBoughtAngle = 512;

// Entries named here must pass Build_InRange outside edit mode and are made with
// Object_CreateBought. The match is on the exact name, so a new defence has to be added here to
// get that treatment.
constexpr std::array<std::string_view, 7> kStaticDefences{
    "HumanSAM", "HumanBunker", "HumanGunTower", "AlienGunTower", "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd"};

bool IsStaticDefence(std::string_view name)
{
    for (std::string_view d : kStaticDefences)
        if (d == name)
            return true;
    return false;
}

// Plants and sandbags stand anywhere; everything else needs the power plant's reach.
bool NeedsRange(std::string_view name) { return name != "HPower" && name != "APower" && name != "Sandbag"; }

// The local player's money; null while no player is local.
int32_t* LocalMoney() { return Game_PlayerEntry(Game.Resources, Game.PlayerNo); }

// Having exactly the price is enough. With no local player there is no money to read and the
// answer is false, even for a price of 0.
bool CanPay(int32_t price)
{
    const int32_t* money = LocalMoney();
    return money && *money >= price;
}

// Does not check the balance: callers test CanPay first, and charge only once the thing has been
// made or ordered.
void Pay(int32_t price)
{
    if (int32_t* money = LocalMoney())
        *money -= price;
}

// A purchase that ends (placed, refused or cancelled) gives the mouse back.
void EndPurchase(bool resetPanel)
{
    MissionModesRecord& m = MissionModes;
    m.DesktopActionFlag = 1;
    m.UnitPlacementMode = 0;
    m.BuildingMode = 0;
    if (resetPanel)
        Panel_Reset(kInfoPanel);
    CurrentPurchase = -1;
}

// The production order of a unit entry; 2 for an entry that is placed at the pointer.
int32_t OrderProduction(std::string_view name, int32_t player)
{
    // A result of 1 means ordered and makes Cost_BuyAtCursor charge, 0 makes it refuse for want of
    // a producer, and 2 sends it on to placement at the pointer.
    if (name == "AlienLaserMan")
        return Cost_CreateAlienGenUnit(0, player);
    for (size_t u = 0; u < CostBarrackUnits.size(); ++u)
        if (name == CostBarrackUnits[u])
            return Cost_CreateBarrackUnit(static_cast<int32_t>(u), player);
    if (name == "HumanHeli")
        return Cost_CreateAirUnit(0, player);
    if (name == "HumanHarrier")
        return Cost_CreateAirUnit(1, player);
    // Starts at 1, so slot 0 of the factory list is not matched here and a name found only there
    // falls through to 2.
    for (size_t u = 1; u < CostFactoryUnits.size(); ++u)
        if (name == CostFactoryUnits[u])
            return Cost_CreateFactoryUnit(static_cast<int32_t>(u), player);
    return 2;
}

// Puts the entry down at the pointer: true when an object was made.
bool PlaceAtPointer(const CostEntry& e, int32_t player, int32_t x, int32_t z)
{
    // Edit mode creates the object directly, with no range test even for a static defence.
    if (Game.EditMode) {
        const int32_t row = Object_Create(e.Name, player, 0, x, 0, z, kBoughtAngle);
        if (row == -1)
            return false;
        Power_UpdateAll(0);
        const ObjectType* t = Object_TypeOf(row);
        // A type whose guard entry is non-zero starts on guard with no hunt target.
        if (t && t->AI[AI_GUARD] != 0) {
            ObjectTable[static_cast<size_t>(row)].AI = AI_GUARD;
            ObjectTable[static_cast<size_t>(row)].hunt = -1;
        }
        AlienPanel_Retract();
        return true;
    }
    int32_t row = -1;
    // Only static defences are held to the building range. Failing it returns before anything is
    // created, so the caller can tell the player why.
    if (IsStaticDefence(e.Name)) {
        if (Build_InRange(e.Name, x, z, player) != 1)
            return false;
        row = Object_CreateBought(e.Name, player, 0, x, 0, z, kBoughtAngle);
    } else {
        row = Object_Create(e.Name, player, 0, x, 0, z, kBoughtAngle);
    }
    if (row == -1)
        return false;
    Power_UpdateAll(0);
    AlienPanel_Retract();
    MissionModes.SelectTargetMode = 4;
    DesktopModes.MouseLeftPressed = 1;
    return true;
}

}  // namespace

int32_t Cost_SelectItem(int32_t entry)
{
    int32_t price = 0;
    // The index is checked before the table is read. An empty table has CostLastIndex -1, so every
    // entry is refused.
    if (entry < 0 || entry > CostLastIndex || Cost_GetPrice(CostTable[static_cast<size_t>(entry)].Name, &price) != 0) {
        CurrentPurchase = -1;
        return -1;
    }
    CurrentPurchase = entry;
    return entry;
}

void Cost_EndPlacement()
{
    AlienPanel_Retract();
    MissionModesRecord& m = MissionModes;
    m.DesktopActionFlag = 1;
    Panel_Reset(kInfoPanel);
    m.MouseBuilding = 0;
    m.BuildingMode = 0;
}

void Cost_BuyAtCursor(int32_t)
{
    MissionModesRecord& m = MissionModes;
    if (!m.UnitPlacementMode || CurrentPurchase == -1)
        return;
    // The purchase index outlives the frame in which it was chosen, so it is checked against the
    // table again before use.
    if (CurrentPurchase < 0 || CurrentPurchase > CostLastIndex) {
        EndPurchase(true);
        return;
    }
    const CostEntry& e = CostTable[static_cast<size_t>(CurrentPurchase)];
    const int32_t player = Game.PlayerNo;
    const int32_t x = ViewState.pointerX, z = ViewState.pointerZ;
    const int32_t buttons = MouseButtons;

    if (Cost_AreaClear(x, z, 8) == 0)
        m.PlacementBlocked = 1;
    if (const int32_t type = Object_FindTypeByName(e.Name); type != -1) {
        const int32_t radius = TypeTable[static_cast<size_t>(type)].RADIUS;
        // The pointer's view position is moved by 64 to get drawing coordinates, and the radius
        // shrinks with the zoom: a radius of 40 is drawn as 20 at zoom 1.
        const int32_t cx = ViewState.pointerViewX + 64, cy = ViewState.pointerViewY + 64;
        if (Game.EditMode) {
            Draw_SetColour(Col_RGBTo565(255, 255, 255), 0, 1);
            Draw_Circle(cx, cy, radius >> ViewState.frameZoom, 32);
        }
        if (Object_AtScreenPointRadius(x, z, radius) != -1) {
            if (Game.EditMode) {
                // Drawn second at the same place and size, so the red circle covers the white one
                // when the spot is taken.
                Draw_SetColour(Col_RGBTo565(255, 0, 0), 0, 1);
                Draw_Circle(cx, cy, radius >> ViewState.frameZoom, 32);
            }
            m.PlacementBlocked = 1;
        }
    }

    int32_t price = 0;
    // Cost_GetPrice has to run first, because it fills the price that CanPay compares. Edit mode
    // ignores the money but still needs an entry with a price.
    const bool stop = Cost_GetPrice(e.Name, &price) != 0 || (!Game.EditMode && !CanPay(price)) ||
                      m.MouseOnControlPanel || std::string_view(e.Name) == "HumanShip";
    if (!stop) {
        // Edit mode keeps this 2, so there even units that normally come from a producer are put
        // down at the pointer.
        int32_t result = 2;
        if (!Game.EditMode)
            result = OrderProduction(e.Name, player);
        if (result == 2) {
            // A fresh press only: both latches must be clear, otherwise a button held over several
            // frames would buy again and again.
            const bool click = buttons == 1 && !DesktopModes.MouseLeftPressed && !DesktopModes.MouseRightPressed;
            const bool open = Terrain_CanEnter(x, z, 1, 0) != 0 && !m.PlacementBlocked;
            if (click && open && PlaceAtPointer(e, player, x, z)) {
                result = 1;
            } else if (click) {
                // Nothing put down: the click is answered, once per press.
                const bool reach = open && IsStaticDefence(e.Name) && Build_InRange(e.Name, x, z, player) != 1;
                DesktopModes.MouseLeftPressed = 1;
                Panel_ShowRefusal(reach ? REFUSED_RANGE : REFUSED_PLACE);
            }
        }
        if (result == 1) {
            // A free unit is used up before money is touched; the price is charged only when
            // Cost_UseFreeUnit returns 0.
            if (!Game.EditMode && Cost_UseFreeUnit(e.Name) == 0)
                Pay(price);
            if (const Building* b = Building_Row(Building_FindAt(x, z)); b && b->Type == kWall && b->Tm != 0)
                Building_Remove(Building_FindAt(x, z));
            DesktopModes.MouseLeftPressed = 1;
            // Success leaves the info panel as it is; the refusal below and the right-button
            // cancel reset it.
            EndPurchase(false);
            return;
        }
        if (result == 0) {
            DesktopModes.MouseLeftPressed = 1;
            EndPurchase(true);
            Panel_ShowRefusal(REFUSED_PRODUCER);
            return;
        }
    } else if (!Game.EditMode && !CanPay(price) && buttons == 1 && !DesktopModes.MouseLeftPressed &&
               !m.MouseOnControlPanel) {
        // The money ran short since the unit was chosen: the click is answered.
        DesktopModes.MouseLeftPressed = 1;
        Panel_ShowRefusal(REFUSED_MONEY);
    }
    // Tested after the buying above, so a purchase that has just ended has already returned and
    // cannot be cancelled as well.
    if (buttons == 4 && !DesktopModes.MouseRightPressed) {
        DesktopModes.MouseRightPressed = 1;
        EndPurchase(true);
    }
}

int32_t Cost_CountPowerPlants(int32_t player)
{
    const int32_t* side = Game_PlayerEntry(Game.PlayerSide, player);
    // The side picks which plant type to count. A player with no side entry, or a side other than
    // 1 or 2, gets type -1 and a count of 0.
    const int32_t type = !side ? -1 : *side == 1 ? kHumanPowerPlant : *side == 2 ? kAlienPowerPlant : -1;
    if (type == -1)
        return 0;
    int32_t n = 0;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // The condition adds 1 or 0. Removed rows stay in the table with a marker in X, so they
        // have to be skipped here.
        n += b.X != kBuildingRemoved && b.Type == type && b.PNO == player;
    }
    return n;
}

int32_t Cost_CountRacePowerPlants(int32_t race)
{
    const int32_t type = race == 1 ? kHumanPowerPlant : race == 2 ? kAlienPowerPlant : -1;
    if (type == -1)
        return 0;
    int32_t n = 0;
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        n += b.X != kBuildingRemoved && b.Type == type && BuildingTypeTable[static_cast<size_t>(type)].Race == race;
    }
    return n;
}

// PlaceBuildingFrame closes placement of HPower when this reaches 1. In a network game one human
// plant therefore counts for every player of that race, not just its owner.
int32_t Cost_CountLocalPowerPlants()
{
    if (Game.NetworkOn == 0)
        return Cost_CountPowerPlants(Game.PlayerNo);
    const int32_t* side = Game_PlayerEntry(Game.PlayerSide, Game.PlayerNo);
    return Cost_CountRacePowerPlants(side ? *side : 0);
}

// Tests each footprint cell for occupancy, units and land passability, and stops at the first
// failure. A full building table, an unknown type or missing terrain grids also give 0.
int32_t Cost_CanPlaceType(int32_t buildingType, int32_t cellX, int32_t cellZ, int32_t width, int32_t height)
{
    if (BuildingCount >= kBuildingTableSize || !BuildingType_IsId(buildingType))
        return 0;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(buildingType)];
    const uint8_t* cells = Terrain_CollisionCells();
    const uint8_t* occupancy = Terrain_OccupancyCells();
    if (!cells || !occupancy)
        return 0;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            const int32_t cx = cellX + c, cz = cellZ + r;
            // Cells that the footprint leaves free, and cells outside the collision grid, are
            // skipped untested; this keeps the index below within the grids.
            if (!Terrain_InCollisionGrid(cx, cz) || BuildingType_FootprintAt(t, c, r) == kFootprintFree)
                continue;
            const size_t at = Terrain_CellIndex(cx, cz);
            // The unit test covers the whole cell: cell 3 has its centre at 3 * 32 + 16 = 112, and
            // a half size of 16 spans 96 to 128. Occupancy holds one byte per cell, collision two,
            // hence 2 * at.
            if (occupancy[at] != 0 || Cost_AreaClear(cx * 32 + 16, cz * 32 + 16, 16) != 1 ||
                !Terrain_Passable(static_cast<int32_t>(MoveClass::Land), Bytes_GetLe<uint16_t>(cells + 2 * at)))
                return 0;
        }
    }
    return 1;
}

// Takes the first complete human plant at health 100 in table order and adds extension one or two,
// according to its ExtensionStage. The result tells only whether such a plant exists: a blocked
// site or too little money also returns 1.
int32_t Cost_ExpandPowerPlant()
{
    int32_t plantRow = -1;
    for (int32_t row = 0; row < BuildingCount && plantRow == -1; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // With no local player (-1) a plant of any owner will do.
        if (b.X != kBuildingRemoved && b.Type == kHumanPowerPlant && (Game.PlayerNo == -1 || b.PNO == Game.PlayerNo) &&
            b.Health == 100 && b.State == static_cast<int32_t>(BuildingState::Complete))
            plantRow = row;
    }
    if (plantRow == -1)
        return 0;
    // A copy, so the position and stage used below are those from before the extension was
    // created.
    const Building plant = BuildingTable[static_cast<size_t>(plantRow)];
    if (plant.ExtensionStage >= 2)
        return 1;
    const bool first = plant.ExtensionStage == 0;
    // The first extension goes at the plant's own position, the second 32 units lower on both
    // axes: a plant at (320, 320) gets its second at (288, 288).
    const int32_t x = first ? plant.X : plant.X - 32, z = first ? plant.Z : plant.Z - 32;
    int32_t w = 0, h = 0;
    BuildingType_GetSize(kPowerExtension, 0, 0, nullptr, nullptr, &w, &h);
    // Rounds up to whole cells, then steps back half of that to the first cell. With w = 96, cw is
    // 3, and x = 320 gives 320 / 32 - 3 / 2 = 9.
    const int32_t cw = (w + 31) / 32, ch = (h + 31) / 32;
    int32_t price = 0;
    if (Cost_CanPlaceType(kPowerExtension, x / 32 - cw / 2, z / 32 - ch / 2, w / 32, h / 32) != 1 ||
        Cost_GetPrice("HPower2", &price) != 0 || (!Game.EditMode && !CanPay(price)))
        return 1;
    int32_t row = -1;
    if (Game.EditMode) {
        row = Building_Create("HPower2", Game.PlayerNo, x, 0, z);
    } else {
        row = Building_Construct(kPowerExtension, Game.PlayerNo, x, 0, z);
        if (row != -1)
            Pay(price);
    }
    Building* made = Building_Row(row);
    if (!made)
        return 1;
    // The CHILD keys link the parts: the plant names the first extension. When the second is made,
    // the first names the second and the second names the plant, closing the ring. Code that
    // follows CHILD must expect to come back to where it started.
    Building& p = BuildingTable[static_cast<size_t>(plantRow)];
    if (first) {
        p.ExtensionStage = 1;
        p.CHILD = made->Key;
    } else {
        p.ExtensionStage = 2;
        // The stored key may no longer lead to a building, so both the row and the key's kind are
        // checked before the link is written.
        if (Building* ext = Building_Row(Object_FromKey(p.CHILD)); ext && Object_KeyKind(p.CHILD) == KEY_BUILDING)
            ext->CHILD = made->Key;
        made->CHILD = p.Key;
    }
    return 1;
}

namespace {

// Runs one frame of building placement: input and early exits first, then the drawing and testing
// of the footprint, then the click. The drawing happens whether or not the button is down, so the
// player sees taken cells before clicking.
void PlaceBuildingFrame(int32_t buildingType, int32_t pointerViewX, int32_t pointerViewY, int32_t centreX,
                        int32_t centreZ, int32_t pointerX, int32_t pointerZ, int32_t zoom)
{
    MissionModesRecord& m = MissionModes;
    int32_t mx = 0, my = 0, buttons = 0;
    Mouse_GetState(&mx, &my, &buttons);
    // The latches are released only when no button is held; this is what limits each press to one
    // action.
    if (buttons == 0)
        DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 0;
    if (buttons == 4) {
        m.BuildingMode = 0;
        Panel_Reset(kInfoPanel);
        DesktopModes.MouseRightPressed = 1;
        return;
    }
    // Checked before the type table is read and before the shift below, which gives cell sizes 32,
    // 16, 8 and 4 for zoom 0 to 3.
    if (!BuildingType_IsId(buildingType) || zoom < 0 || zoom > 3) {
        Cost_EndPlacement();
        return;
    }
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(buildingType)];
    const std::string_view name = t.Name;
    const int32_t s = 32 >> zoom;
    int32_t w = 0, h = 0, price = 0;
    BuildingType_GetSize(buildingType, 0, 0, nullptr, nullptr, &w, &h);
    Cost_GetPriceOfType(buildingType, &price);
    const int32_t left = centreX - 224, top = centreZ - 224;
    // Snaps the footprint to the map cell under the pointer. At zoom 0 with centreX 1000, left is
    // 776; pointerViewX 100 points at 876, cell 27, while the view starts in cell 24. That gives 3
    // * 32 + 64 - 8 = 152.
    const int32_t x0 = (((left + pointerViewX) >> 5) - (left >> 5)) * s + 64 - (left & 31);
    const int32_t y0 = (((top + pointerViewY) >> 5) - (top >> 5)) * s + 64 - (top & 31);

    if (BuildingCount >= kHandPlacementLimit) {
        Cost_EndPlacement();
        return;
    }
    // The plant extension finds its own site, so it needs no click: it is tried once and the mode
    // closes whatever the outcome.
    if (name == "HPower2") {
        Cost_ExpandPowerPlant();
        Cost_EndPlacement();
        return;
    }
    if (name == "HPower" && Cost_CountLocalPowerPlants() >= 1) {
        Cost_EndPlacement();
        return;
    }

    // Shade 60 applies to the markers and the power sign; 80 is set again before the first return
    // that follows, so no exit leaves it changed.
    Sprite_SetShade(60);
    bool valid = true;
    for (int32_t j = 0; j < BuildingType_CellsHigh(t); ++j) {
        for (int32_t i = 0; i < BuildingType_CellsWide(t); ++i) {
            if (BuildingType_FootprintAt(t, i, j) == kFootprintFree)
                continue;
            // Subtracting 48 takes off the view margin of 64 and adds half a cell. In the example
            // above, 776 + 152 - 48 = 880, the centre of cell 27 at zoom 0.
            const bool free = Terrain_CanEnter(left + pointerViewX + i * s, top + pointerViewY + j * s, 1, 0) != 0 &&
                              Cost_AreaClear(left + x0 + i * s - 48, top + y0 + j * s - 48, 16) == 1;
            const int32_t bx = x0 + i * s, by = y0 + j * s;
            Draw_Box(bx, by, bx + s, by + s);
            const int32_t marker = free ? DesktopArt.placeBox1 : DesktopArt.placeBox2;
            if (zoom == 0 && marker >= 0)
                Sprite_DirectScaledFrame(bx + s / 2, by + s / 2, 100, marker, 0, 3);
            // One bad cell spoils the site, but the loop goes on so that the remaining cells are
            // still drawn.
            valid = valid && free;
        }
    }
    // The mask drops the part below 32 and keeps values within 16 bits. Pointer 876 with w = 96
    // gives 864 + 48 = 912, then 896. The building itself is placed at the unmasked 912 further
    // down.
    const int32_t at_x = ((pointerX & 0xFFE0) + w / 2) & 0xFFE0, at_z = ((pointerZ & 0xFFE0) + h / 2) & 0xFFE0;
    // Drawn on odd frames only, which makes the sign blink while the site is out of range.
    if (NeedsRange(name) && Build_InRange(t.Name, at_x, at_z, Game.PlayerNo) == 0 && (Game.FrameCount & 1)) {
        const int32_t wx = (pointerViewX & 0xFFE0) + BuildingType_CellsWide(t) * 16 + 64;
        const int32_t wy = (pointerViewY & 0xFFE0) + BuildingType_CellsHigh(t) * 16 + 64;
        if (BuildingSprites.NoPower[0] >= 0)
            Sprite_DirectScaledFrame(wx, wy, 100 >> zoom, BuildingSprites.NoPower[0], 0, 4);
        if (BuildingSprites.NoPower[1] >= 0)
            Sprite_DirectScaledFrame(wx, wy, 100 >> zoom, BuildingSprites.NoPower[1], 0, 2);
    }
    Sprite_SetShade(80);

    if (buttons != 1 || DesktopModes.MouseLeftPressed || DesktopModes.MouseRightPressed || m.MouseOnControlPanel)
        return;
    if (!valid) {
        // A click on taken ground places nothing; it is answered once per press.
        DesktopModes.MouseLeftPressed = 1;
        Panel_ShowRefusal(REFUSED_PLACE);
        return;
    }
    // Range stops a purchase only in a network game; elsewhere the blinking sign is just a warning
    // and the click still builds.
    const bool inRange =
        !(Game.NetworkOn && NeedsRange(name)) || Build_InRange(t.Name, at_x, at_z, Game.PlayerNo) != 0;
    const int32_t x = (pointerX & 0xFFE0) + w / 2, z = (pointerZ & 0xFFE0) + h / 2;
    const bool wallTaken = buildingType == kWall && Building_ExistsAt(pointerX / 32, pointerZ / 32) != 0;
    const bool placed = (CanPay(price) && inRange) || Game.EditMode;
    if (placed) {
        if (Game.EditMode) {
            if (!wallTaken) {
                Building_Create(t.Name, Game.PlayerNo, x, 0, z);
                Power_UpdateAll(0);
            }
        } else if (t.Race == 0) {
            Building_Create(t.Name, Game.PlayerNo, x, 0, z);
            Power_UpdateAll(0);
        } else {
            // The order matters: a taken wall cell or a failed construction uses no free unit and
            // costs nothing.
            if (!wallTaken && Building_Construct(buildingType, Game.PlayerNo, x, 0, z) != -1 &&
                Cost_UseFreeUnit(t.Name) == 0)
                Pay(price);
            DesktopModes.MouseLeftPressed = 1;
        }
        if (buildingType != kWall) {
            AlienPanel_Retract();
            m.DesktopActionFlag = 1;
            Panel_Reset(kInfoPanel);
        }
    }
    m.MouseBuilding = 0;
    // Walls keep building mode open, so several can be laid one after another; for other types the
    // click ends it, placed or refused.
    if (buildingType != kWall) {
        m.BuildingMode = 0;
        m.DesktopActionFlag = 1;
        Panel_Reset(kInfoPanel);
    }
    // Short money is named first, even when the site is out of range too.
    if (!placed)
        Panel_ShowRefusal(CanPay(price) ? REFUSED_RANGE : REFUSED_MONEY);
}

}  // namespace

void Buy_ProvideCalls() { BuildingPlacement.place = &PlaceBuildingFrame; }
