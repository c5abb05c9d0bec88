/*
 * Moves the main view over the map and converts between screen and world. View_Scroll applies edge
 * and arrow scrolling and then follows a manually driven unit, leaving its key in FollowedKey and
 * TrackKey for View_ZoomKeys to centre on. View_PointerInView stores the world point under the
 * pointer, which zooming uses as the new centre when no unit is followed. Steps that move the
 * centre clamp it again afterwards.
 */
#include "game/main/view.h"

#include <algorithm>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/range.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/terain/terrain.h"



namespace {

bool ViewDown(int32_t code) { return Mouse_GetKey(code) != 0; }

void ClampView() { View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.zoom); }

bool ArrowDown() { return ViewDown(KEY_LEFT) || ViewDown(KEY_RIGHT) || ViewDown(KEY_UP) || ViewDown(KEY_DOWN); }

}  // namespace

int32_t View_PointInView(int32_t x, int32_t z)
{
    // Half of the 448-pixel view in world units: 224, 448 or 896 at zoom 0, 1 or 2.
    const int32_t half = 224 << ViewState.frameZoom;
    return ViewState.centreX - half < x && x < ViewState.centreX + half && ViewState.centreZ - half < z &&
                   z < ViewState.centreZ + half
               ? 1
               : 0;
}

int32_t View_ObjectInView(int32_t key)
{
    const int32_t row = Object_FromKey(key);
    if (row < 0)
        return 0;
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    const int32_t x = o.X >> 16;
    int32_t z = o.Z >> 16;
    // Height lifts the object on the screen by half its amount, so a height of 64 units moves the
    // tested point 32 units north. The shift by 17 drops the 16 fraction bits and halves in one
    // step.
    if (o.Y != 0)
        z -= o.Y >> 17;
    const int32_t half = 224 << ViewState.frameZoom;
    return ViewState.centreX - half - 64 < x && x < ViewState.centreX + half && ViewState.centreZ - half - 64 < z &&
                   z < ViewState.centreZ + half
               ? 1
               : 0;
}

void View_Scroll()
{
    const MissionModesRecord& m = MissionModes;
    const bool free = m.HumanPanelHover == 0 && m.BuildMenuOpen == 0 && (m.MouseOnControlPanel == 0 || DesktopSide == 2);
    // Open menus and the control panel block edge scrolling, except that side 2 may still scroll
    // with the pointer on its panel.
    EdgeDX = free && MouseX == 0 ? -32 : free && MouseX > 443 ? 32 : 0;
    EdgeDZ = free && MouseY < 16 ? -32 : free && MouseY > 443 && !ViewDown(MKEY_TAB) ? 32 : 0;
    // Arrow keys scroll only while no unit is under manual control or followed and no dialog is
    // open.
    if ((ManualControlOn == 0 || TrackKey == -1) && Following == 0 && !Desktop_AnyDialog()) {
        if (ViewDown(KEY_LEFT))
            ViewState.centreX -= 32;
        if (ViewDown(KEY_RIGHT))
            ViewState.centreX += 32;
        if (ViewDown(KEY_UP))
            ViewState.centreZ -= 32;
        if (ViewDown(KEY_DOWN))
            ViewState.centreZ += 32;
    }
    // Edge steps grow with the zoom level, 32, 64 or 128 world units, so they cover the same
    // distance on the screen; arrow steps stay at 32 units.
    ViewState.centreX += EdgeDX << ViewState.zoom;
    ViewState.centreZ += EdgeDZ << ViewState.zoom;
    ClampView();
    // Following survives while an arrow is held. If the unit is lost meanwhile, the held key
    // doesn't start scrolling the view until all arrows have been released.
    if (!ArrowDown())
        Following = 0;

    FollowedKey = -1;
    int32_t count = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_MANUAL) == 0 || (Game.PlayerNo != -1 && o.PlayerNo != Game.PlayerNo))
            continue;
        const int32_t x = o.X >> 16, z = o.Z >> 16;
        if (o.Key == TrackKey) {
            Following = 1;
            FollowedKey = o.Key;
            // The view shifts by the unit's own movement rather than centring on it: from a last X
            // of 500 to 508 the centre moves 8. A unit out of view isn't counted, so TrackKey is
            // dropped below and the unit is picked up afresh on the next call.
            if (View_ObjectInView(TrackKey)) {
                ViewState.centreX += x - TrackLastX;
                ViewState.centreZ += z - TrackLastZ;
                TrackLastX = x;
                TrackLastZ = z;
                ClampView();
                ++count;
            }
            if (ViewDown(MKEY_HOME)) {
                ViewState.centreX = x;
                ViewState.centreZ = z;
                ClampView();
            }
        } else {
            // A newly found unit only has its position recorded. Without that, the first shift
            // would be measured from an old position and the view would jump.
            TrackLastX = x;
            TrackLastZ = z;
            TrackKey = o.Key;
            FollowedKey = o.Key;
            ++count;
        }
    }
    if (count == 0)
        TrackKey = -1;
}

int32_t Sats_ZoomPermit() { return Game.GameMode == 1 && Game.ZoomPermit != 0 ? 1 : 0; }

int32_t View_ZoomPermitted()
{
    if (DesktopSide == 2)
        return View_AlienZoomBuildingReady(Game.PlayerNo) != 0 || Game.EditMode != 0 ? 1 : 0;
    // Editing, a running satellite pass or the zoom permit each replace both the satellite and the
    // building.
    const bool anyway = Game.EditMode != 0 || MissionModes.SatSweepActive != 0 || Sats_ZoomPermit() != 0;
    const bool satellite = Player_HasSatellite(Game.PlayerNo, 7) != 0 || anyway;
    const bool building = View_ZoomBuildingReady() == 1 || anyway;
    return satellite && building ? 1 : 0;
}

int32_t View_ZoomKeys()
{
    const bool placing = MissionModes.BuildingMode != 0 || MissionModes.UnitPlacementMode != 0;
    auto taken = [&](int32_t code) {
        return ViewDown(code) && !placing && MissionLatches.key[static_cast<size_t>(code)] == 0;
    };
    int32_t code = -1;
    if (taken(MKEY_EQUALS))
        code = MKEY_EQUALS;
    else if (taken(MKEY_MINUS))
        code = MKEY_MINUS;
    if (code < 0)
        return 0;
    // Returning before the latch is set means a key held down is tried again on the next call.
    if (!View_ZoomPermitted())
        return 1;
    if (code == MKEY_EQUALS) {
        if (ViewState.zoom <= 0)
            return 1;
        // The hook gets the centre and zoom from before the change, so it must run ahead of the
        // decrement.
        Art_ZoomInHook(ViewState.centreX, ViewState.centreZ, ViewState.zoom);
        --ViewState.zoom;
    } else {
        if (ViewState.zoom >= 2)
            return 1;
        Art_ZoomOutHook(ViewState.centreX, ViewState.centreZ, ViewState.zoom);
        ++ViewState.zoom;
    }
    const int32_t row = FollowedKey != -1 ? Object_FromKey(FollowedKey) : Object_FromKey(TrackKey);
    if ((Following != 0 || FollowedKey != -1) && row >= 0) {
        ViewState.centreX = ObjectTable[static_cast<size_t>(row)].X >> 16;
        ViewState.centreZ = ObjectTable[static_cast<size_t>(row)].Z >> 16;
    } else {
        // The stored pointer position still belongs to the old zoom, so the spot that was under
        // the pointer becomes the centre.
        ViewState.centreX = ViewState.pointerX;
        ViewState.centreZ = ViewState.pointerZ;
    }
    ClampView();
    MissionLatches.key[static_cast<size_t>(code)] = 1;
    return 1;
}

void View_PointerInView()
{
    // A pointer outside the view counts as being on its border: MouseX 600 gives 448.
    ViewState.pointerViewX = std::clamp(MouseX, 0, 448);
    ViewState.pointerViewY = std::clamp(MouseY, 0, 448);
    ViewState.pointerX = View_ScreenToWorldX(ViewState.pointerViewX, ViewState.centreX, ViewState.zoom);
    ViewState.pointerZ = View_ScreenToWorldZ(ViewState.pointerViewY, ViewState.centreZ, ViewState.zoom);
}
