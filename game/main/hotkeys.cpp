/*
 * Turns keys into changes of the shared MissionModes, TargetModes and ViewState records, or into
 * orders for the selection. The two quick keys set a latch when they act, and Input_ReleaseLatches
 * clears it once the key is up; the bound keys have no latch here. Target and desktop modes begin
 * through StartTarget and StartMode, which both end a running placement first.
 */
#include "game/main/hotkeys.h"

#include <algorithm>

#include "engine/cdaudio/cdaudio.h"
#include "engine/mouse/mouse.h"
#include "game/building/building.h"
#include "game/cost/buy.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/main/bind.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "game/object/object.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/screen/panel.h"

// The number alone does not tell a unit row from a building row. Picking a unit also sets
// InspectKey, picking a building leaves it as it was.
int32_t QuickKeyObject = -1;

namespace {

constexpr int32_t kScanRightCtrl = 157, kScanSpace = 57, kHotkeyScanLeftShift = 42, kScanAlt = 56, kScanX = 45;
constexpr int32_t kBuildPage = 5;   // the alien panel's sixth page
constexpr int32_t kClickSample = 44;
// Ten steps cross the whole range: nine from 0 reach 252, and the tenth would give 280 and is
// clamped to 255.
constexpr int32_t kLevelStep = 28;

bool HotkeyDown(int32_t scan) { return Mouse_GetKey(scan) != 0; }
bool Bound(KeyBindingSlot slot) { return HotkeyDown(KeyBindings[static_cast<size_t>(slot)]); }


void LeavePlacement()
{
    Cost_EndPlacement();
    MissionModes.UnitPlacementMode = 0;
    MissionModes.BuildingMode = 0;
}

void StartTarget(int32_t TargetModesRecord::*flag)
{
    LeavePlacement();
    // A fresh record drops a target mode chosen earlier before the new flag is set.
    TargetModes = TargetModesRecord{};
    TargetModes.*flag = 1;
    MissionModes.SelectTargetMode = 4;
}

// The desktop modes of the information, repair and sell keys exclude each other.
void StartMode(int32_t MissionModesRecord::*mode)
{
    MissionModesRecord& m = MissionModes;
    LeavePlacement();
    // The requested mode is among those cleared here, so it must be set after this line.
    m.InformationMode = m.RepairMode = m.SellMode = m.MouseBuilding = m.SellDialog = 0;
    m.*mode = 1;
}

void CentreOnPanel(int32_t panel)
{
    const InfoPanelRecord& p = InfoPanel[static_cast<size_t>(panel)];
    // A panel tracks a building or a unit, each with its own key; -1 means it tracks nothing, and
    // the view then stays where it is.
    const int32_t key = p.trackedKind == PANEL_TRACKS_BUILDING ? p.buildingKey : p.unitKey;
    if (!p.open || key == -1)
        return;
    GameSound_Play(0, kClickSample);
    Panel_GetTrackedPos(panel, &ViewState.centreX, &ViewState.centreZ, 0);
}

void SetCdLevel(int32_t level)
{
    Game.CdVolume = level;
    CD_SetVolume(level, level);
}

}  // namespace

void Desktop_QuickKeys()
{
    uint8_t& ctrl = MissionLatches.key[kScanRightCtrl];
    if (HotkeyDown(kScanRightCtrl) && ctrl == 0) {
        ctrl = 1;
        // Units within the radius of 16 win over a building. With neither under the pointer the
        // latch is still set, so the key must come up before another try.
        if (const int32_t row = Object_AtScreenPointRadius(ViewState.pointerX, ViewState.pointerZ, 16); row != -1) {
            QuickKeyObject = row;
            InspectKey = ObjectTable[static_cast<size_t>(row)].Key;
            GameSound_Play(0, kClickSample);
            Panel_AssignUnit(row);
        } else if (const int32_t b = Building_PickAt(ViewState.pointerX, ViewState.pointerZ); b != -1) {
            QuickKeyObject = b;
            GameSound_Play(0, kClickSample);
            Panel_FreeSlot(b);
        }
    }
    uint8_t& space = MissionLatches.key[kScanSpace];
    // The latch is set only when the key acts, so Space held while a dialog closes takes effect
    // then.
    if (HotkeyDown(kScanSpace) && space == 0 && !Desktop_AnyDialog()) {
        space = 1;
        MissionModesRecord& m = MissionModes;
        m.RepairMode = m.InformationMode = m.QuitMode = m.SellMode = m.BuildingMode = m.UnitPlacementMode = 0;
        if (DesktopSide == 2) {
            DesktopModesRecord& d = DesktopModes;
            // Each press flips the alien panel between two slide states, chosen by whether its
            // offset is zero, and the build page's flag goes with it.
            if (d.AlienSlideOffset != 0) {
                d.AlienSlideState = 2;
                d.AlienPageFlags[kBuildPage] = 1;
            } else {
                d.AlienSlideState = 1;
                d.AlienPageFlags[kBuildPage] = 0;
            }
        }
        m.StripState = 1;
    }
}

void Hotkeys_Process()
{
    MissionModesRecord& m = MissionModes;
    const bool single = Game.NetworkOn == 0;
    // Hunt and escort work in every game, the other AI modes only outside a network game. With two
    // target keys held, the later test wins, because StartTarget resets the record.
    if (Bound(BIND_HUNT) && Select_CanUseAiMode(AI_HUNT))
        StartTarget(&TargetModesRecord::Hunt);
    if (Bound(BIND_SEEK) && single && Select_CanUseAiMode(AI_SEEK))
        StartTarget(&TargetModesRecord::Seek);
    if (Bound(BIND_RAMPAGE) && single && Select_CanUseAiMode(AI_RAMPAGE))
        Select_SetAIMode(AI_RAMPAGE);
    if (Bound(BIND_GUARD) && single && Select_CanUseAiMode(AI_GUARD))
        Select_SetAIMode(AI_GUARD);
    if (Bound(BIND_ESCORT) && Select_CanUseAiMode(AI_ESCORT))
        StartTarget(&TargetModesRecord::Escort);
    if (Bound(BIND_PATROL) && single && Select_CanUseAiMode(AI_PATROL))
        Select_SetAIMode(AI_PATROL);
    if (Bound(BIND_INFORMATION))
        StartMode(&MissionModesRecord::InformationMode);
    if (Bound(BIND_REPAIR))
        StartMode(&MissionModesRecord::RepairMode);
    if (Bound(BIND_SELL) && !HotkeyDown(kHotkeyScanLeftShift) && !Desktop_AnyDialog()) {
        StartMode(&MissionModesRecord::SellMode);
        m.DialogAnswer = 0;
    }
    if (Bound(BIND_DESELECT)) {
        Object_DeselectAll(Game.PlayerNo);
        Panel_Reset(2);
    }
    if (Bound(BIND_VIEWPORT1))
        CentreOnPanel(0);
    if (Bound(BIND_VIEWPORT2))
        CentreOnPanel(1);
    // The result display counts its frames in ResultCounter, so the quit question cannot open once
    // it has begun.
    if (HotkeyDown(kScanAlt) && HotkeyDown(kScanX) && !Desktop_AnyDialog() && ResultCounter == 0) {
        m.QuitGameDialog = 1;
        m.DialogAnswer = 0;
    }
    // A level of 20 would step to -8 and is raised to 0.
    if (Bound(BIND_LEVEL_DOWN))
        SetCdLevel(std::max(Game.CdVolume > 0 ? Game.CdVolume - kLevelStep : Game.CdVolume, 0));
    if (Bound(BIND_LEVEL_UP))
        SetCdLevel(std::min(Game.CdVolume < 255 ? Game.CdVolume + kLevelStep : Game.CdVolume, 255));
}
