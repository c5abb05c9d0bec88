/*
 * Turns the pointer's world position and the frame's button bits into selections, orders and a
 * fire request. Mouse_MapInput is the entry for each frame and works as a chain of early exits:
 * open modes and panels take the pointer first, then a left click that completes a target order,
 * then a target mode still waiting, and what remains is the right button's drag or click. MapDrag
 * carries a press from frame to frame, so a click is acted on at release and a band box while the
 * button is held. Orders reach units through the selected flag in ObjectTable, while the Selected
 * keys name the one unit, aircraft or building shown or sent.
 */
#include "game/main/mapinput.h"

#include <cstdlib>
#include <string_view>

#include "engine/draw/draw.h"
#include "engine/colour/colour.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/text/text.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/route/destination.h"
#include "game/route/jobs.h"
#include "game/screen/panel.h"

MapDragRecord MapDrag;
OrderMarkerRecord OrderMarkers;
int32_t MarkedBuildingKey = -1;
int32_t PanelBuildingKind = 0;
// Set when a request goes out and cleared once no button at all is down, so letting go of the left
// button while the right is still held does not arm it again.
int32_t FireLatch = 0;

namespace {

constexpr int32_t kScanLeftCtrl = 29, kScanLeftShift = 42, kScanRightShift = 54, kScanDebugPage = 39;
constexpr int32_t kPickRadius = 16;
constexpr int32_t kCarryNone = 255;   // the 8-bit Carry field when it names no building

bool Key(int32_t scan) { return Mouse_GetKey(scan) != 0; }
bool ShiftHeld() { return Key(kScanLeftShift) || Key(kScanRightShift); }
// A PlayerNo of -1 makes objects and buildings of any owner count as local.
bool Local(int32_t owner) { return Game.PlayerNo == -1 || owner == Game.PlayerNo; }
// A null type compares as false, so the result of Object_TypeAt can be passed in without a test.
bool Named(const ObjectType* t, std::string_view name) { return t && std::string_view(t->name) == name; }
// One of count neighbouring samples: Pick(45, 4) gives 45 to 48 for a non-negative random number.
// The count must not be 0.
int32_t Pick(int32_t first, int32_t count) { return Maths_Random() % count + first; }

// The kind is tested before the key becomes a row, because objects and buildings share one key
// space and a building's key must not index the object table. Callers test for null.
Object* ObjectOfKey(int32_t key)
{
    return Object_KeyKind(key) == KEY_OBJECT ? Object_Row(Object_FromKey(key)) : nullptr;
}

Building* BuildingOfKey(int32_t key)
{
    return Object_KeyKind(key) == KEY_BUILDING ? Building_Row(Object_FromKey(key)) : nullptr;
}

int32_t KindOfBuilding(const Building& b)
{
    return b.Type == kHelipad ? 2 : b.Type == kRocketLauncher ? 3 : 0;
}

template <class F>
void ForLocalSelected(F f)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) && Local(o.PlayerNo))
            f(r, o);
    }
}

// Counts selected objects of any owner, unlike ForLocalSelected. ClickBuilding relies on a result
// of exactly 1 before it sends a unit to a plant.
int32_t SelectedAnywhere()
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r)
        n += (ObjectTable[static_cast<size_t>(r)].Status & OBJ_SELECTED) != 0;
    return n;
}

// The shown unit is told to go where the pointer is.
void SendShownUnit(bool release)
{
    Object* o = ObjectOfKey(SelectedUnitKey);
    if (!o || (o->Status & OBJ_SELECTED) == 0)
        return;
    // An earlier docking, landing or hunt is dropped here, otherwise it would compete with the new
    // move. The pointer's position is not stored: just the flags change.
    o->Move = 1;
    o->Docking = 0;
    o->Landing = 0;
    o->AI = AI_CONTROL;
    o->hunt = -1;
    if (release)
        o->Status &= ~OBJ_MANUAL;
}

// What lies under a target click: a unit within 16 units, else a building.
struct Target {
    int32_t key = -1, owner = -1;
};

Target TargetAt(int32_t x, int32_t z)
{
    // Units are tried before buildings, so a unit standing in front of a building is the one that
    // gets targeted.
    if (const int32_t row = Object_AtScreenPointRadius(x, z, kPickRadius); row != -1) {
        const Object& o = ObjectTable[static_cast<size_t>(row)];
        return {o.Key, o.PlayerNo};
    }
    if (const Building* b = Building_Row(Building_PickAt(x, z)))
        return {b->Key, b->PNO};
    return {};
}

// Tests the thing under the pointer against the local player before any order is given. Nothing
// there gives 0, and an alliance answer other than 1 also becomes 0.
int32_t TargetRelation(int32_t x, int32_t z, bool enemy)
{
    const Target t = TargetAt(x, z);
    if (t.key == -1)
        return 0;
    return (enemy ? Alliance_AreEnemies(t.owner, Game.PlayerNo) : Alliance_AreAllied(t.owner, Game.PlayerNo)) == 1 ? 1
                                                                                                                    : 0;
}

// The selected units with a handler for the slot take the target order.
int32_t OrderTarget(int32_t x, int32_t z, bool enemy, int32_t slot, int32_t mode, bool move, bool keepKey)
{
    // The target is looked up once, so the units in the group share the same key even though the
    // loop changes their state.
    const Target t = TargetAt(x, z);
    if (t.key == -1)
        return -1;
    ForLocalSelected([&](int32_t r, Object& o) {
        const ObjectType* type = Object_TypeAt(o.Type);
        // A unit type with no handler in the slot keeps the order it already has.
        if (!type || type->AI[static_cast<size_t>(slot)] == 0)
            return;
        // The relation is tested again against each unit's own owner, since with PlayerNo at -1
        // the loop can reach units of several owners.
        const int32_t related = enemy ? Alliance_AreEnemies(t.owner, o.PlayerNo) : Alliance_AreAllied(t.owner, o.PlayerNo);
        if (related != 1)
            return;
        Object_ReleaseManual(r);
        Route_Clear(r);
        if (move)
            o.Move = 1;
        o.AI = static_cast<uint8_t>(mode);
        // Without keepKey the target has served for the relation test alone and the unit is left
        // with no hunt key.
        o.hunt = keepKey ? t.key : -1;
    });
    return -1;
}

void DebugPage()
{
    const MissionModesRecord& m = MissionModes;
    const struct {
        const char* format;
        int32_t value;
    } lines[] = {
        {"MouseLeftClicks %d", MouseLeftClicks}, {"MouseRightClicks %d", MouseRightClicks},
        {"MouseBuilding %d", m.MouseBuilding}, {"BuildingMode %d", m.BuildingMode}, {"RepairMode %d", m.RepairMode},
        {"SellMode %d", m.SellMode}, {"UnitPlacementMode %d", m.UnitPlacementMode},
        {"MouseLeftPressed %d", DesktopModes.MouseLeftPressed}, {"MouseRightPressed %d", DesktopModes.MouseRightPressed},
        {"QuitMode %d", m.QuitMode}, {"dMorphMode %d", m.dMorphMode}, {"MouseOnControlPanel %d", m.MouseOnControlPanel},
        {"MouseOnAlienControlPanel %d", DesktopModes.MouseOnAlienControlPanel},
        {"InformationMode %d", m.InformationMode}, {"Select_TargetMode %d", m.SelectTargetMode},
    };
    int32_t y = 144;
    for (const auto& l : lines) {
        Text_Printf(64, y, l.format, l.value);
        y += 10;
    }
}

// Runs in each frame of the drag and builds the selection afresh, so units that the shrinking box
// leaves behind drop out again.
void BandBox(int32_t x, int32_t z)
{
    MapDrag.BandSelectDone = 1;
    Object_DeselectAll(Game.PlayerNo);
    ManualControlOn = 0;
    if (ShiftHeld()) {
        // With Shift held the box selects with filter 2 and updates the aircraft key alone; the
        // shown unit and the panel stay as they were.
        if (Object_SelectInBox(Game.PlayerNo, x, z, MapDrag.StartX, MapDrag.StartZ, 2) != 0)
            SelectedAircraftKey = Select_FirstUnit(2);
    } else {
        const int32_t n = Object_SelectInBox(Game.PlayerNo, x, z, MapDrag.StartX, MapDrag.StartZ, 0);
        if (n != 0) {
            PanelBuildingKind = 0;
            const int32_t first = Select_FirstUnit(-1);
            // Exactly one unit in the box becomes the shown unit and fills the panel. With more,
            // BandSingleKey is -1 to say that no single unit was boxed.
            if (n == 1 && first != -1) {
                BandSingleKey = SelectedAircraftKey = SelectedUnitKey = first;
                Panel_ShowObject(first);
            } else {
                BandSingleKey = -1;
            }
            TargetModes.Hunt = TargetModes.Seek = 0;
        } else {
            SelectedAircraftKey = BandSingleKey = SelectedUnitKey = -1;
        }
    }
    // Marks go when units are selected, so an empty box leaves a marked building marked. The first
    // marked building is read afterwards to see which of the two happened.
    if (Select_HasSelection(Game.PlayerNo))
        Building_ClearMarks(Game.PlayerNo);
    SingleBuildSelectedID = Select_FirstBuilding();
    if (SingleBuildSelectedID != -1)
        Panel_BuildingEvent2(SingleBuildSelectedID);
}

// A right click on a unit: true when it counts as a selection click.
bool ClickUnit(int32_t row)
{
    Object& o = ObjectTable[static_cast<size_t>(row)];
    const ObjectType* t = Object_TypeAt(o.Type);
    PanelBuildingKind = 0;
    // These pickups are tested before the owner, because a click on one is a move order for the
    // shown unit and not a selection. Returning false lets RightClick play the order sound.
    if (Named(t, "AlienBlob") || Named(t, "HumanFuelPak") || Named(t, "HumanMedicalPak") || Named(t, "HumanAmmoPak")) {
        ObjectInput.MoveRequest = 1;
        if (Object* shown = ObjectOfKey(SelectedUnitKey); shown && (shown->Status & OBJ_SELECTED)) {
            // Manual control is given up only when the pointer is over passable ground.
            SendShownUnit(PointerPassable != 0);
            Object_SetMoveFlag();
        }
        return false;
    }
    if (!Local(o.PlayerNo))
        return false;
    // A second click on a selected unit takes manual control of it. The others are deselected
    // first, so that the taking of control comes last and is not undone by the deselection.
    if ((o.Status & OBJ_SELECTED) && (o.Status & OBJ_MANUAL) == 0) {
        Route_Clear(row);
        Object_DeselectPlayerObjects(Game.PlayerNo);
        Building_ClearMarks(Game.PlayerNo);
        Object_TakeManual(row);
        ManualControlOn = 1;
        return true;
    }
    if (o.Status & OBJ_MANUAL) {
        // The whole status is replaced, so a click on a unit under manual control ends both that
        // control and its selection.
        o.Status = OBJ_INUSE;
        return false;
    }
    if (!ShiftHeld())
        Object_DeselectPlayerObjects(Game.PlayerNo);
    Object_SelectOne(row);
    Building_ClearMarks(Game.PlayerNo);
    GameSound_Play(0, Pick(45, 4));
    // The keys are read back from the selection instead of taken from the clicked row, so after a
    // Shift click the shown unit may be another member of the group.
    SelectedUnitKey = Select_FirstUnit(-1);
    SelectedAircraftKey = Select_FirstUnit(2);
    Panel_ShowObject(SelectedUnitKey);
    return true;
}

void GroundOrder(int32_t x, int32_t z)
{
    ObjectInput.MoveRequest = 1;
    Route_FindGroupCentre();
    SendShownUnit(true);
    if (Game.EditMode) {
        const bool queue = Key(kScanLeftCtrl);
        ForLocalSelected([&](int32_t r, Object& o) {
            // Angle has 16 fraction bits and the route takes whole steps: 67108864 >> 16 is 1024,
            // a quarter of the 4096 in a turn.
            const int32_t heading = o.Angle >> 16;
            if (queue)
                Route_QueueWaypoint(r, x, 0, z, heading);
            else
                Route_SetDestination(r, x, 0, z, heading);
        });
    }
    // The acknowledgement is kept in view coordinates, while the order and its marker use world
    // units.
    if (Select_CountUnits() != 0)
    {
        PointerState.ackOn = 1;
        PointerState.ackX = ViewState.pointerViewX;
        PointerState.ackY = ViewState.pointerViewY;
    }
    // Orders after the sixth still go out but leave no marker. Mouse_MapInput empties the list at
    // the end of a frame without Left Ctrl, so markers gather only while it is held.
    if (OrderMarkers.count < kOrderMarkers) {
        OrderMarkers.x[static_cast<size_t>(OrderMarkers.count)] = x;
        OrderMarkers.z[static_cast<size_t>(OrderMarkers.count)] = z;
        ++OrderMarkers.count;
    }
}

// Aircraft sent to a pad of their owner; true when one was sent.
bool SendToPad(Building& b)
{
    Object* a = ObjectOfKey(SelectedAircraftKey);
    if (!a || b.PNO != a->PlayerNo)
        return false;
    const ObjectType* t = Object_TypeAt(a->Type);
    // A helipad already reserved turns the aircraft away, and the click then goes on as an
    // ordinary click on the building.
    if (b.Type == kHelipad && (b.STATUS & kBuildingPadReserved) == 0 &&
        (Named(t, "HumanHeli") || Named(t, "HumanHarrier"))) {
        ObjectInput.MoveRequest = 1;
        a->Landing = 1;
        Object_SetMoveFlag();
        SingleBuildSelectedID = b.Key;
        return true;
    }
    // The glider needs Move and Docking besides Landing, and loses manual control, which the
    // helipad branch above leaves alone.
    if (b.Type == kAlienPowerPlant && Named(t, "AlienGlidder")) {
        ObjectInput.MoveRequest = 1;
        a->Status &= ~OBJ_MANUAL;
        a->Landing = 1;
        a->Move = 1;
        a->Docking = 1;
        Object_SetMoveFlag();
        return true;
    }
    return false;
}

// Laser and sulphur men go to serve an alien power plant, one at a time.
bool SendServants(Building& b)
{
    bool sent = false;
    ForLocalSelected([&](int32_t r, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        const bool laser = Named(t, "AlienLaserMan");
        // Sb is -1 while the plant has no servant. The first man accepted writes his key there,
        // which makes this test fail for the rest of the loop.
        if ((!laser && !Named(t, "AlienSulphurMan")) || b.Tg != '@' || b.Sb != -1)
            return;
        // The two kinds wait at different spots: for a plant at X 1000, Z 2000 a laser man goes to
        // 1016, 2064 and a sulphur man to 1000, 2064.
        Route_SetDestination(r, laser ? b.X + 16 : b.X, 0, b.Z + 64, 0);
        o.Docking = 1;
        sent = true;
        b.Sb = static_cast<int16_t>(o.Key);
        // Carry holds the served building's key in 8 bits, 255 for none, while building
        // keys run to kObjectKeys - 1: a key that does not fit is kept as none rather
        // than cut down to the key of another building.
        o.Carry = static_cast<uint8_t>(b.Key >= 0 && b.Key < kCarryNone ? b.Key : kCarryNone);
        const BuildingSpot intake = Building_PlantIntake(b);
        // The claim is made before the way to the intake is checked. A result other than -1 must
        // undo all of it, or the plant would stay taken by a man who is no longer coming.
        if (Object_CheckMoveDebug(12, r, intake.x, 0, intake.z, 0) != -1) {
            o.Docking = 0;
            o.Carry = kCarryNone;
            Route_Clear(r);
            b.Tg = '@';
            b.Sb = -1;
        }
    });
    return sent;
}

// Unlike the servants, vehicles claim nothing on the plant, so the building is const and no
// occupancy is tested.
bool SendVehiclesHome(const Building& b)
{
    bool sent = false;
    ForLocalSelected([&](int32_t r, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        if (!Named(t, "AlienTank") && !Named(t, "AlienTank2") && !Named(t, "AlienMineLayer"))
            return;
        const BuildingSpot dock = Building_PlantVehicleDock(b);
        Route_SetDestination(r, dock.x, 0, dock.z, 0);
        o.Move = 1;
        o.SentBack = 1;
        o.Docking = 1;
        sent = true;
    });
    return sent;
}

void ClickBuilding(int32_t row)
{
    // RightClick passes -1 when nothing was hit on impassable ground, and the null row ends the
    // click here.
    Building* b = Building_Row(row);
    if (!b)
        return;
    // Recorded before the owner test, so a click on another player's building is remembered too,
    // though it gets no mark and no panel.
    MarkedBuildingKey = b->Key;
    if (!Local(b->PNO) || b->Type == 0)
        return;
    Building_ClearMarks(Game.PlayerNo);
    Building_SetMark(b->Key);
    SingleBuildSelectedID = Select_FirstBuilding();
    Building_SetMark(b->Key);
    PanelBuildingKind = KindOfBuilding(*b);

    bool sent = SelectedAircraftKey != -1 && SendToPad(*b);
    if (b->Type == kAlienPowerPlant && b->DM == 0) {
        if (SelectedAnywhere() == 1)
            sent = SendServants(*b) || sent;
        else
            Building_SetMark(b->Key);
    }
    if (b->Type == kAlienPowerPlant) {
        if (SelectedAnywhere() == 1)
            sent = SendVehiclesHome(*b) || sent;
        else
            Building_SetMark(b->Key);
    }
    // The units stay selected if one was sent. Otherwise the click was meant for the building
    // itself and replaces the unit selection.
    if (!sent)
        Object_DeselectPlayerObjects(Game.PlayerNo);
    Panel_BuildingEvent2(b->Key);
}

void RightClick(int32_t x, int32_t z)
{
    // Cleared before the panel test, so a release over the panel uses up the press and cannot act
    // as a click later.
    MapDrag.ButtonPress = 0;
    if (DesktopModes.PointerOnPanel)
        return;
    MarkedBuildingKey = -1;
    bool selection = false;
    if (const int32_t unit = Object_AtScreenPointRadius(x, z, kPickRadius); unit != -1) {
        selection = ClickUnit(unit);
    } else if (const int32_t b = Building_PickAt(x, z); b == -1 && PointerPassable) {
        GroundOrder(x, z);
    } else {
        ClickBuilding(b);
    }
    // Order sounds need selected units, a passable pointer and a click that did not select. One
    // mover answers with sample 50 to 53, two or more with 54 or 55, none with silence.
    if (Select_CountUnits() != 0 && !selection && PointerPassable) {
        const int32_t movers = Select_CountMovers();
        if (movers == 1)
            GameSound_Play(0, Pick(50, 4));
        else if (movers >= 2)
            GameSound_Play(0, Pick(54, 2));
    }
}

// The first target mode whose target is valid under a left click gives its order.
bool TargetClick(int32_t x, int32_t z)
{
    // Table order is priority when several modes are set. The flags are held by pointer so the
    // loop can switch off the mode it served.
    const struct {
        int32_t* flag;
        int32_t (*allowed)(int32_t, int32_t);
        int32_t (*order)(int32_t, int32_t);
        int32_t sample;
    } modes[] = {
        {&TargetModes.Hunt, Target_HuntAllowed, Object_OrderAttack, 139},
        {&TargetModes.Seek, Target_SeekAllowed, Order_SeekTarget, 139},
        {&TargetModes.Escort, Target_EscortAllowed, Order_EscortTarget, 52},
        {&TargetModes.Patrol, Target_PatrolAllowed, Order_PatrolTarget, 52},
    };
    for (const auto& m : modes) {
        // An unsuitable target leaves the mode on and returns false, so the player can click
        // again.
        if (*m.flag && m.allowed(x, z)) {
            GameSound_Play(0, m.sample);
            m.order(x, z);
            *m.flag = 0;
            return true;
        }
    }
    return false;
}

// SelectTargetMode is left out on purpose of this list: Mouse_MapInput has to let TargetClick run
// before that mode stops the rest.
bool ModeTakesPointer()
{
    const MissionModesRecord& m = MissionModes;
    return m.MouseBuilding || m.BuildingMode || m.RepairMode || m.SellMode || m.UnitPlacementMode || m.QuitMode ||
           m.dMorphMode || m.MouseOnControlPanel || DesktopModes.MouseOnAlienControlPanel || m.InformationMode;
}

// The pointer over the raised human panel. The panel takes the pointer only after the
// map's input has run, so in the frame the pointer arrives the map asks for itself.
bool PointerOverRaisedPanel()
{
    // The margin is 64 above the strip: with StripY 400 the map gives way from pointer row 337 on.
    // A running band box may cross the panel without being cut off.
    return DesktopSide == 1 && ViewState.pointerViewY + 64 > MissionModes.StripY && DesktopModes.BandBoxDrag == 0;
}

void FireRequest(int32_t buttons)
{
    const MissionModesRecord& m = MissionModes;
    if ((buttons & 1) && !FireLatch && !DesktopModes.PointerOnPanel && !m.MouseOnControlPanel) {
        const bool busy = m.SelectTargetMode || m.RepairMode || m.InformationMode || m.QuitMode || m.SellMode ||
                          m.BuyDialog || m.BuildingMode || m.UnitPlacementMode || m.DesktopActionFlag ||
                          DesktopModes.MouseOnAlienControlPanel || DesktopModes.MouseLeftPressed;
        // A refused press leaves the latch open, so a button still held when the blocking mode
        // ends makes its request then.
        if (!busy) {
            ObjectInput.FireRequest = 1;
            FireLatch = 1;
        }
    }
    if (buttons == 0)
        FireLatch = 0;
}

}  // namespace

void MapInput_Reset()
{
    MapDrag = MapDragRecord{};
    OrderMarkers = OrderMarkerRecord{};
    SingleBuildSelectedID = -1;
    MarkedBuildingKey = -1;
    PanelBuildingKind = 0;
    FireLatch = 0;
    Select_ResetState();
}

void Mouse_MapInput(int32_t x, int32_t z, int32_t buttons, int32_t rightClicks, int32_t player)
{
    MissionModesRecord& m = MissionModes;
    const bool debugPage = Game.DebugMode && Key(kScanDebugPage);
    if (debugPage)
        DebugPage();
    // Leaves before MapDrag and FireLatch are touched, so a press begun earlier is still pending
    // when the map gets the pointer back.
    if (ModeTakesPointer() || PointerOverRaisedPanel())
        return;
    if (Game.EditMode) {
        const char* texts[] = {"SELECT HUNT TARGET", "SELECT SEEK TARGET", "SELECT ESCORT TARGET", "SELECT PATROL TARGET"};
        const int32_t flags[] = {TargetModes.Hunt, TargetModes.Seek, TargetModes.Escort, TargetModes.Patrol};
        for (int32_t i = 0; i < 4; ++i)
            if (flags[i])
                Text_Print(190, 280, texts[i]);
    }
    if (buttons == 1 && TargetClick(x, z))
        return;
    // MouseRightPressed keeps the branch below from taking a right press as a drag or click for as
    // long as it stays set.
    if (m.SelectTargetMode != 0) {
        DesktopModes.BandBoxDrag = 0;
        DesktopModes.MouseRightPressed = 1;
        return;
    }

    int32_t& dragging = DesktopModes.BandBoxDrag;
    if (buttons == 4 && !DesktopModes.MouseRightPressed) {
        MapDrag.CurrentX = x;
        MapDrag.CurrentZ = z;
        if (!dragging) {
            // With EdgeDX 8 and EdgeDZ -12 the radius is 6 + 8 + 16 = 30: an offset of (18, 24) is
            // exactly 30 and stays a click, (19, 24) becomes a drag. The 64-bit products keep long
            // distances from overflowing.
            const int64_t r = std::abs(EdgeDZ) / 2 + std::abs(EdgeDX) + 16;
            const int64_t dx = MapDrag.CurrentX - MapDrag.StartX, dz = MapDrag.CurrentZ - MapDrag.StartZ;
            if (dx * dx + dz * dz > r * r) {
                dragging = 1;
                MapDrag.ButtonPress = 0;
            } else {
                MapDrag.ButtonPress = 1;
            }
        }
    } else {
        dragging = 0;
    }
    if (debugPage) {
        Text_Printf(64, 224, "UPDATE : MX %d MY %d MB %d", MouseX, MouseY, buttons);
        Text_Printf(64, 234, "UPDATE : DRAGGING %d BUTTONPRESS %d", dragging, MapDrag.ButtonPress);
    }

    if (dragging) {
        BandBox(x, z);
    } else if (MapDrag.ButtonPress && buttons == 0) {
        RightClick(x, z);
    } else {
        // Start follows the pointer in each frame that reaches this branch, a held press included,
        // so the radius above measures travel since the last such frame. Once a drag runs this is
        // skipped and the box's first corner stays put.
        MapDrag.StartX = MapDrag.CurrentX = x;
        MapDrag.StartZ = MapDrag.CurrentZ = z;
        // The first frame after a band box answers for the units it caught, with sample 45 to 47;
        // clearing the flag below keeps it to one sound.
        if (Select_CountUnits() != 0 && MapDrag.BandSelectDone && !MapDrag.ButtonPress)
            GameSound_Play(0, Pick(45, 3));
        MapDrag.BandSelectDone = 0;
        if (SelectedUnitKey == -1)
            if (const Building* b = BuildingOfKey(SingleBuildSelectedID))
                PanelBuildingKind = KindOfBuilding(*b);
    }
    if (rightClicks >= 3)
        Object_DeselectAll(player);
    FireRequest(buttons);
    if (!Key(kScanLeftCtrl))
        OrderMarkers.count = 0;
}

void Desktop_DrawBandBox(int32_t centreX, int32_t centreZ, int32_t zoom)
{
    if (!DesktopModes.BandBoxDrag)
        return;
    Draw_SetColour(Col_RGBTo565(0, 170, 200), 0, 1);
    const int32_t x1 = View_WorldToScreenXClip(MapDrag.StartX, centreX, zoom);
    const int32_t y1 = View_WorldToScreenZClip(MapDrag.StartZ, centreZ, zoom);
    const int32_t x2 = View_WorldToScreenXClip(MapDrag.CurrentX, centreX, zoom);
    const int32_t y2 = View_WorldToScreenZClip(MapDrag.CurrentZ, centreZ, zoom);
    // The corners need no sorting: the four lines close the box whichever way the drag went.
    Draw_Line(x1, y1, x2, y1);
    Draw_Line(x2, y1, x2, y2);
    Draw_Line(x2, y2, x1, y2);
    Draw_Line(x1, y2, x1, y1);
}

void Select_SetAIMode(int32_t mode)
{
    if (mode == AI_RAMPAGE && Game.Difficulty != 1)
        return;
    ForLocalSelected([&](int32_t r, Object& o) {
        const ObjectType* t = Object_TypeAt(o.Type);
        // The mode is also the index into the type's handler table, so its range is checked before
        // the lookup. Objects without a handler keep their present mode.
        if (!t || mode < 0 || mode >= static_cast<int32_t>(t->AI.size()) || t->AI[static_cast<size_t>(mode)] == 0)
            return;
        Object_ReleaseManual(r);
        o.AI = static_cast<uint8_t>(mode);
        o.hunt = -1;
    });
}

// Seeking units start moving and keep the target's key, escorts keep the key without a Move flag,
// and patrols get neither, since their target just has to be an ally.
int32_t Order_SeekTarget(int32_t x, int32_t z) { return OrderTarget(x, z, true, AI_SEEK, AI_SEEK, true, true); }
int32_t Order_EscortTarget(int32_t x, int32_t z) { return OrderTarget(x, z, false, AI_ESCORT, AI_ESCORT, false, true); }
int32_t Order_PatrolTarget(int32_t x, int32_t z) { return OrderTarget(x, z, false, AI_GUARD, AI_GUARD, false, false); }

int32_t Target_HuntAllowed(int32_t x, int32_t z) { return TargetRelation(x, z, true); }
int32_t Target_SeekAllowed(int32_t x, int32_t z) { return TargetRelation(x, z, true); }
int32_t Target_EscortAllowed(int32_t x, int32_t z) { return TargetRelation(x, z, false); }
int32_t Target_PatrolAllowed(int32_t x, int32_t z) { return TargetRelation(x, z, false); }
