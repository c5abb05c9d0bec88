#include "game/main/desktoppointer.h"

#include <cstdio>
#include <cstring>

#include "engine/colour/colour.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/cost/abilities.h"
#include "game/shared/game.h"
#include "game/main/button.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/misc/pointers.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"

PointerStateRecord PointerState;

namespace {

constexpr uint32_t kPointerKeyed = 2;
constexpr uint32_t kPointerAdd = 3;
// Choose's answer for the satellite's beam, drawn in place of a pointer kind.
constexpr int32_t kPointerBeam = -2;
constexpr int32_t kPointerKeyLShift = 42, kPointerKeyRShift = 54;

// Steps a value one place towards the end it is heading for, turning at both ends.
void Bounce(int32_t& value, int32_t& rising, int32_t low, int32_t high)
{
    value += rising ? 1 : -1;
    if (value >= high) {
        value = high;
        rising = 0;
    } else if (value <= low) {
        value = low;
        rising = 1;
    }
}

const char* TypeName(const Object& o)
{
    const ObjectType* t = Object_TypeAt(o.Type);
    return t ? t->name : "";
}

// 1 when one of the local player's selected units is of a type named in the list.
bool SelectionHolds(std::initializer_list<const char*> names)
{
    for (int32_t row = 0; row < ObjectCount; ++row) {
        const Object* o = Object_Row(row);
        if (!o || (o->Status & 5) != 5 || (Game.PlayerNo != -1 && o->PlayerNo != Game.PlayerNo))
            continue;
        for (const char* n : names)
            if (std::strcmp(TypeName(*o), n) == 0)
                return true;
    }
    return false;
}

// Over its home building (undamaged), a special unit's pointer shows it may go in.
bool OverHomeBuilding(int32_t wx, int32_t wz)
{
    const Building* b = Building_Row(Building_PickAt(wx, wz));
    if (!b || b->DM != 0)
        return false;
    if (b->Type == 3)
        return SelectionHolds({"AlienGlidder", "AlienTank", "AlienTank2", "AlienMineLayer", "AlienLaserMan",
                               "AlienSulphurMan"});
    if (b->Type == 5)
        return SelectionHolds({"HumanHarrier", "HumanHeli"});
    return false;
}

bool PanelHasPointer()
{
    const MissionModesRecord& m = MissionModes;
    const DesktopModesRecord& d = DesktopModes;
    return d.PointerOnPanel || d.AlienPageHover || m.BuildMenuOpen || Desktop_AnyDialog() || d.MouseOnAlienControlPanel ||
           m.PanelHold;
}

// A target mode whose selection cannot use it ends by itself.
bool TargetModeUsable()
{
    const TargetModesRecord& t = TargetModes;
    return !((t.Seek && !Select_CanUseAiMode(AI_SEEK)) || (t.Hunt && !Select_CanUseAiMode(AI_HUNT)) ||
             (t.Escort && !Select_CanUseAiMode(AI_ESCORT)) || (t.Patrol && !Select_CanUseAiMode(AI_PATROL)));
}

// The blob's carried units and what its chosen kind costs, beside the pointer.
void BlobCount(int32_t x, int32_t y, int32_t wx, int32_t wz)
{
    const MissionModesRecord& m = MissionModes;
    const DesktopModesRecord& d = DesktopModes;
    if (DesktopSide != 2 || m.RepairMode || m.InformationMode || m.QuitMode || m.SellMode || m.MouseOnControlPanel ||
        m.BuyDialog || m.BuildingMode || m.UnitPlacementMode || m.DesktopActionFlag || d.MouseOnAlienControlPanel ||
        d.MouseLeftPressed || d.BandBoxDrag)
        return;
    const int32_t row = Object_AtScreenPoint(wx, wz);
    const Object* o = Object_Row(row);
    if (!o || (Game.PlayerNo != -1 && o->PlayerNo != Game.PlayerNo) || std::strcmp(TypeName(*o), "AlienBlob") != 0)
        return;
    char text[32];
    const int32_t cost = o->T_Target < kMorphCosts ? MorphCosts[o->T_Target] : 0;
    std::snprintf(text, sizeof text, "%d/%d", o->Flash, cost);
    Desktop_TextBox(text, x + 80, y + 80, Col_RGBTo565(64, 44, 80), Col_RGBTo565(120, 96, 152));
}

// The kind for the desktop mode at view row y over world (wx, wz), and its frame; -1
// draws no pointer this frame.
int32_t Choose(int32_t y, int32_t wx, int32_t wz, int32_t& frame)
{
    const MissionModesRecord& m = MissionModes;
    const bool human = DesktopSide == 1;
    frame = PointerState.frame;
    if (Game.EditMode)
        return kEditorPointerKind;
    if (m.BuildingMode && y < m.StripY - 64 && human)
        return 8;
    if (DesktopModes.BandBoxDrag)
        return Mouse_GetKey(kPointerKeyLShift) || Mouse_GetKey(kPointerKeyRShift) ? 6 : 3;
    if (m.RepairMode) {
        // Over nothing to mend the pointer rests on its last frame.
        const Building* b = Building_Row(Building_PickAt(wx, wz));
        if (!b || b->Health >= 100)
            frame = 3;
        return 4;
    }
    if (m.PlacementBlocked == 1)
        return 1;
    if (PanelHasPointer() || (human && y + 64 >= m.StripY))
        return 9;
    if (m.InformationMode) {
        if (Object_AtScreenPointRadius(wx, wz, 16) < 0 && Building_PickAt(wx, wz) < 0)
            frame = 3;
        return 11;
    }
    if (m.SellMode)
        return 2;
    if (OverHomeBuilding(wx, wz)) {
        frame = Game.FrameCount % 4;
        return 15;
    }
    if (m.LaserFireMode && ViewState.frameZoom == 2)
        return kPointerBeam;
    const TargetModesRecord& t = TargetModes;
    if (t.Hunt || t.Seek || t.Escort || t.Patrol) {
        if (!TargetModeUsable()) {
            TargetModes = TargetModesRecord{};
            MissionModes.SelectTargetMode = 0;
            return -1;
        }
        frame = 0;
        return Object_AtScreenPointRadius(wx, wz, 16) >= 0 || Building_PickAt(wx, wz) >= 0 ? 14 : 13;
    }
    if (m.SelectTargetMode)
        return 14;
    if (Object_AtScreenPointRadius(wx, wz, 16) >= 0)
        return 5;
    if (DesktopModes.ClickFlash && y < m.StripY - 100)
        return 12;
    return PointerPassable ? 0 : 1;
}

}  // namespace

void Pointer_Reset() { PointerState = PointerStateRecord{}; }

int32_t Pointer_Plot(int32_t kind, int32_t frame, int32_t x, int32_t y, int32_t draw, uint32_t mode)
{
    if (draw != 1 || kind < 0 || kind >= kPointerKinds)
        return kind;
    const int32_t f = frame & (kPointerFrames - 1);
    const int32_t sprite = PointerSprites[static_cast<size_t>(kind)][static_cast<size_t>(f)];
    const int32_t dy = DesktopSide == 2 ? 32 : 48;
    if (Portal_Active(PointerSave[0]) && Portal_Active(CurrentPortal))
        Portal_BlockCopy(CurrentPortal, x + 48, y + dy, 64, 64, PointerSave[0], 0, 0, 1);
    if (sprite >= 0)
        Sprite_Direct(x + 64, y + 64, sprite, mode);
    return kind;
}

int32_t Pointer_Draw(int32_t x, int32_t y, int32_t wx, int32_t wz, int32_t draw)
{
    int32_t frame = 0;
    if (draw == 1)
        BlobCount(x, y, wx, wz);
    int32_t kind = Choose(y, wx, wz, frame);
    if (kind == kPointerBeam) {
        // The beam stands where the satellite's fire lands, below and right of the pointer.
        const int32_t sprite = PointerBeamSprites[static_cast<size_t>(PointerState.frame & 3)];
        if (draw == 1 && sprite >= 0) {
            const int32_t shade = Sprite_GetShade();
            Sprite_SetShade(120);
            Sprite_Direct(x + 160, y + 100, sprite, kPointerAdd);
            Sprite_SetShade(shade);
        }
        kind = -1;
    }
    Pointer_Plot(kind, frame, x, y, draw, kPointerKeyed);
    PointerState.kind = kind;
    // Over a blocked spot the marker keeps running unseen.
    if (PointerState.ackOn && !(kind == 1 && MissionModes.PlacementBlocked == 1)) {
        // The marker stays on its ground point while the view scrolls: every frame's
        // step moves it back.
        if (draw == 1) {
            PointerState.ackX -= EdgeDX;
            PointerState.ackY -= EdgeDZ;
        }
        Pointer_Plot(7, PointerState.ackFrame, PointerState.ackX, PointerState.ackY, draw, kPointerKeyed);
        if (PointerState.ackFrame >= 3) {
            PointerState.ackOn = 0;
            PointerState.ackX = PointerState.ackY = 0;
        }
    }
    return kind;
}

void Pointer_NextFrame()
{
    Bounce(PointerState.frame, PointerState.rising, 0, 3);
    // The marker's frames count only while it shows.
    PointerState.ackFrame = PointerState.ackOn ? PointerState.ackFrame + 1 : 0;
}

void Pointer_LaserBeamCycle() { Bounce(PointerState.beamFrame, PointerState.beamRising, 2, 4); }
