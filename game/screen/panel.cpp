/*
 * Draws the desktop's info panels into portals of their own and copies them onto the strip portal.
 * Panels 0 and 1 follow a unit or building with a map, a radar scope or static; panel 2 shows
 * flics, a unit's bars, previews and events. Panel_Init has to come first, as it loads the art,
 * makes the portals and reads the positions. Other calls then fill a panel's record, and
 * Panel_Update draws from it each frame. PanelEvent holds the event on panel 2, and a panel whose
 * unit or building is gone resets itself.
 */
#include "game/screen/panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/file/image.h"
#include "engine/flic/flic.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/draw.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/shared/desktoprandom.h"
#include "game/shared/desktopstate.h"
#include "game/shared/missionstate.h"
#include "game/shared/sidewindows.h"
#include "game/shared/viewstate.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/power/power.h"
#include "game/shared/netplayers.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"
#include "game/terain/drawing.h"
#include "game/shared/panelpost.h"
#include "game/shared/shownname.h"

// The record decides what a panel shows: active lets it be drawn, while open marks it as taken by
// a unit, building or display.
std::array<InfoPanelRecord, kInfoPanels> InfoPanel;
int32_t PanelLastUsed = 0;

namespace {

constexpr const char* kModule = "screen";
constexpr uint32_t kOpaque = 1;
constexpr uint32_t kKeyed = 2;
constexpr uint32_t kAdd = 3;
constexpr int32_t kLine = 81;   // lines of up to 80 characters

// Handles of the sprites and portals that Panel_Init loads. A negative handle means there is no
// picture, so drawing code tests for it and leaves that part out.
struct PanelArt {
    int32_t blank = -1;
    int32_t tick = -1, tickShadow = -1, lowFuel = -1;
    std::array<int32_t, 5> onInfo{}, offInfo{};
    std::array<int32_t, 4> labelOn{}, labelOff{};
    int32_t maxBar = -1;
    int32_t radarOverlay = -1, radarBar = -1;
    std::array<int32_t, 5> radarIds{};
    int32_t buildingBack = -1;
    // Holds the bar pictures below one another, one every 8 rows, so bar i is copied from row 8 *
    // i.
    int32_t barPortal = -1;
    // Flics are decoded into the event and static portals first and then copied inside the panel's
    // margin.
    int32_t eventPortal = -1, staticPortal = -1, sparePortal = -1;
    // The building type Panel_RadarWorks looks for; Panel_Init sets it for the desktop's side.
    int32_t radarType = 8;
    char staticFlic[kGamePathSize + 16] = {};
};
PanelArt Art;

// Viewport windows alternate once both are in use.
int32_t NextViewport = 0;

InfoPanelRecord* PanelAt(int32_t panel)
{
    if (panel < 0 || panel >= kInfoPanels)
        return nullptr;
    return &InfoPanel[static_cast<size_t>(panel)];
}

bool Human() { return DesktopSide != 2; }

// Turns a key kept from an earlier frame into an object, or null when the key is of another kind,
// its row is missing or bit 0 of Status is clear. Panels store keys and ask here each time,
// because a unit can be lost between frames.
const Object* LiveObject(int32_t key)
{
    if (Object_KeyKind(key) != KEY_OBJECT)
        return nullptr;
    const Object* o = Object_Row(Object_FromKey(key));
    return o && (o->Status & 1) ? o : nullptr;
}

// The same check for buildings. A removed building keeps its row and is known by the mark in X.
const Building* LiveBuilding(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return nullptr;
    const int32_t row = Object_FromKey(key);
    const Building* b = Building_Row(row);
    return b && b->X != kBuildingRemoved ? b : nullptr;
}

int32_t Load(const std::string& name) { return Sprite_Load(name.c_str()); }

// The portal is larger than the panel's face and has a margin around it, which is why copies to
// and from it start at kPanelMargin.
int32_t PanelPortal() { return Portal_Create(224, 236, kPanelWidth, kPanelHeight, kPanelMargin, kPanelMargin, 2, 1); }

// Leaves the portal selected. ResetPanel depends on that when it draws the blank face straight
// afterwards.
void ClearPortal(int32_t portal)
{
    if (Portal_Select(portal) >= 0)
        Portal_Clear(0);
}

// The strip portal the panels are copied onto.
int32_t Strip() { return hScreenAnimScreen; }

void CopyToStrip(const InfoPanelRecord& p)
{
    // Either portal may be missing; nothing is copied then.
    if (Portal_Active(p.portal) && Portal_Active(Strip()))
        Portal_BlockCopy(p.portal, kPanelMargin, kPanelMargin, kPanelWidth, kPanelHeight, Strip(), p.x, p.y, kOpaque);
}

// Chooses a viewport window for a new unit or building: a free one first, else the
// two in turn.
int32_t ChooseViewport(bool byActive)
{
    // The two tests differ for a panel that has been reset on the human desktop: it is active, to
    // show its blank face, but not open. By open it is free, by active it is in use.
    for (int32_t n = 0; n < 2; ++n) {
        const InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
        if (!(byActive ? p.active : p.open))
            return n;
    }
    const int32_t n = NextViewport;
    // Flips between 0 and 1, so two later requests in a row take different windows.
    NextViewport ^= 1;
    return n;
}

// Draws into the current portal, which the caller must have selected. The icons are optional: null
// leaves them out, as for a unit without an entry in the properties.
void DrawBars(const std::array<int32_t, 4>& bars, const std::array<uint8_t, 5>* icons)
{
    const int32_t shade = Sprite_GetShade();
    if (icons)
        for (size_t i = 0; i < 5; ++i) {
            // An icon whose property is set is drawn at full strength, the others dimly.
            Sprite_SetShade((*icons)[i] ? 255 : 70);
            if (Art.onInfo[i] >= 0)
                Sprite_Direct(214, kPanelCentreY, Art.onInfo[i], kAdd);
        }
    Sprite_SetShade(255);
    for (int32_t label : Art.labelOn)
        if (label >= 0)
            Sprite_Direct(74, 116, label, kAdd);
    Sprite_SetShade(120);
    for (int32_t i = 0; i < 4; ++i)
        if (Art.maxBar >= 0)
            Sprite_Direct(94, 84 + 20 * i, Art.maxBar, kKeyed);
    // The shade is shared by all sprite drawing, so the caller's value is put back.
    Sprite_SetShade(shade);
    if (!Portal_Active(Art.barPortal))
        return;
    Portal_SetBlendLevel(190);
    for (int32_t i = 0; i < 4; ++i) {
        // One pixel stands for one percent. Bar 2 at 75 copies 75 pixels from row 16 to y 124;
        // values outside 0..100 are cut to the ends.
        const int32_t width = std::clamp(bars[static_cast<size_t>(i)], 0, 100);
        if (width > 0)
            Portal_BlockCopy(Art.barPortal, 0, 8 * i, width, 8, CurrentPortal, 94, 84 + 20 * i, kAdd);
    }
}

void PrintDescription(const InfoPanelRecord& p)
{
    Text_Print(kPanelMargin + 4, kPanelMargin + kPanelHeight - 12, p.description);
}

// The frame count of an open flic, from its header.
int32_t FlicFrames(int32_t flic)
{
    const uint8_t* h = Flic_GetHeader(flic);
    // The count is stored low byte first in bytes 6 and 7: 44 and 1 give 44 + 256 = 300. Without a
    // header it is 0, and StepStatic then closes the flic after one frame.
    return h ? h[6] | h[7] << 8 : 0;
}

// One frame of the static; it starts again after its last frame.
void StepStatic(InfoPanelRecord& p)
{
    // Opened when first needed, since a panel shows static only while it has no picture. A failed
    // open is reported and leaves the handle negative, so the next call tries again.
    if (p.flic < 0) {
        p.flic = Flic_Open(Art.staticFlic, Art.staticPortal, 0, 0, SoundOn ? FLIC_PLAY_ONCE : 10u);
        if (p.flic < 0) {
            char text[kGamePathSize + 64];
            std::snprintf(text, sizeof text, "SCREEN -> TFSpecial : Failed to open %s",
                          Game_ShownName(Art.staticFlic).c_str());
            Error_Handler(text, 0, ERROR_PLACE(kModule));
            return;
        }
        Flic_SetRate(p.flic, 25);
    }
    const int32_t frame = Flic_NextFrame(p.flic);
    // Both viewports decode into this one portal, so the frame is copied to the panel at once,
    // before the other can overwrite it.
    if (Portal_Active(Art.staticPortal))
        Portal_BlockCopy(Art.staticPortal, 0, 0, kPanelWidth, kPanelHeight, p.portal, kPanelMargin, kPanelMargin,
                         kOpaque);
    if (frame < 0 || frame >= FlicFrames(p.flic)) {
        Flic_Close(p.flic);
        // The next call finds no flic and opens it again from the start.
        p.flic = -1;
    }
}

// The nearest own transmitter's straight-line distance from a point, or -1.
int64_t TransmitterDistance(int32_t x, int32_t y, int32_t z)
{
    // -1 stands for no transmitter found, so a caller must test the sign before comparing
    // distances.
    int64_t best = -1;
    for (int32_t row = 0; row < ObjectCount; ++row) {
        const Object* o = Object_Row(row);
        const ObjectType* t = Object_TypeOf(row);
        if (!o || !t || !(o->Status & 1) || o->PlayerNo != Game.PlayerNo)
            continue;
        // Beacons and bikes of the local player are what counts as a transmitter.
        if (std::strcmp(t->name, "HumanBeacon") != 0 && std::strcmp(t->name, "HumanBike") != 0)
            continue;
        // Object positions carry 16 fraction bits and the given point has none, so they are
        // shifted first. The squares are summed in 64 bits, where large maps cannot overflow them:
        // offsets of 300 and 400 on one level give 500.
        const int64_t dx = (o->X >> 16) - x, dy = (o->Y >> 16) - y, dz = (o->Z >> 16) - z;
        const int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
        if (best < 0 || d < best)
            best = d;
    }
    return best;
}

// A spy's radar scope: the ground around it, a sweep line going down, and every object
// in reach as a blip that fades as the sweep moves on.
void DrawRadar(int32_t n)
{
    InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
    const Object* spy = LiveObject(p.unitKey);
    if (!spy) {
        // The spy is gone, and the reset also clears radarMode, so this is not reached again for
        // the panel.
        Panel_Reset(n);
        return;
    }
    const int32_t zoom = PanelCloseUpZoom;
    int32_t cx = spy->X >> 16, cz = spy->Z >> 16;
    // Near the map's edge the centre moves away from the spy. The blips below are placed from this
    // corrected centre, so they stay true to the terrain drawn.
    Viewport_ClampCentre(&cx, &cz, zoom);
    Viewport_DrawTerrain(p.portal, cx, cz, 192, 128, zoom);
    Portal_Select(p.portal);
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(150);
    if (Art.radarOverlay >= 0)
        Sprite_Direct(kPanelCentreX, kPanelCentreY, Art.radarOverlay, 4);
    // The sweep line flickers through the shades 100, 110, 120 and 130 over four frames.
    Sprite_SetShade(100 + 10 * (Game.FrameCount % 4));
    if (Art.radarBar >= 0)
        Sprite_Direct(kPanelMargin, p.sweep, Art.radarBar, kKeyed);
    Draw_SetColour(Col_RGBTo565(0, 255, 0), 0, 1);
    Draw_Line(134, kPanelCentreY, 154, kPanelCentreY);
    Draw_Line(kPanelCentreX, 104, kPanelCentreX, 124);
    // Four corner brackets: each entry is a corner and the directions in which its two arms run.
    for (const auto& [x, y, dx, dy] : {std::array<int32_t, 4>{74, 74, 1, 1}, {214, 74, -1, 1}, {74, 154, 1, -1},
                                       {214, 154, -1, -1}}) {
        Draw_Line(x, y, x + 10 * dx, y);
        Draw_Line(x, y, x, y + 10 * dy);
    }
    const auto [reachX, reachZ] = PanelCloseUpReach;
    for (int32_t row = 0; row < ObjectCount; ++row) {
        const Object* o = Object_Row(row);
        if (!o || !(o->Status & 1))
            continue;
        const int32_t ox = o->X >> 16, oz = o->Z >> 16;
        // Objects outside the ground that is drawn would land outside the scope, so they are
        // passed over.
        if (ox <= cx - reachX || ox >= cx + reachX || oz <= cz - reachZ || oz >= cz + reachZ)
            continue;
        // Each zoom step halves the distance: at zoom 2 an object 64 units east lies 16 pixels
        // right of the centre.
        const int32_t bx = kPanelCentreX + ((ox - cx) >> zoom), by = kPanelCentreY + ((oz - cz) >> zoom);
        // The sweep has not come near this object yet. Blips appear from 20 pixels ahead of the
        // line.
        if (by > p.sweep + 20)
            continue;
        // A blip loses 3 shades for each pixel the line has gone past it: 50 pixels give 255 - 150
        // = 105, and at 85 it is dark. Ahead of the line the value is held at 255.
        Sprite_SetShade(std::clamp(255 - 3 * (p.sweep - by), 0, 255));
        // The order settles overlaps: an own object keeps its own mark even when hidden or
        // shielded, and a hidden one with a shield counts as shielded.
        int32_t blip = Art.radarIds[0];
        if (o->PlayerNo == Game.PlayerNo)
            blip = Art.radarIds[3];
        else if (o->Invis && o->Shield == 0)
            blip = Art.radarIds[2];
        else if (o->Shield != 0)
            blip = Art.radarIds[1];
        // Drawn before the object's own blip, which therefore lies on top of it.
        if (o->FakeT && Art.radarIds[1] >= 0)
            Sprite_Direct(bx, by, Art.radarIds[1], kKeyed);
        if (blip >= 0)
            Sprite_Direct(bx, by, blip, kKeyed);
    }
    Sprite_SetShade(shade);
    // The line goes down 4 pixels a frame and starts again at 44 once it is past 164.
    p.sweep += 4;
    if (p.sweep > 164)
        p.sweep = 44;
}

// Chooses the picture of panel 0 or 1: the radar scope for a spy, the map while a radar works, the
// map through a transmitter close by, else static. On the alien desktop transmitters do not count,
// so there it is the radar or static.
void DrawViewport(int32_t n)
{
    InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
    if (!p.active || !Portal_Active(p.portal))
        return;
    if (p.radarMode) {
        DrawRadar(n);
        return;
    }
    int32_t x = 0, y = 0, z = 0, zoom = 2;
    const Object* unit = nullptr;
    if (p.trackedKind == PANEL_TRACKS_UNIT) {
        if (p.unitKey < 0)
            return;   // the blank face of a reset panel
        unit = LiveObject(p.unitKey);
        if (!unit) {
            // The loss of a followed unit is announced once, because the reset clears the key and
            // the next frame returns above.
            GameSound_Play(0, 73);
            Panel_Reset(n);
            return;
        }
        const ObjectType* t = Object_TypeAt(unit->Type);
        // Units of class 2 are shown at zoom 2 like buildings, the others at 1.
        zoom = t && t->CLASS == 2 ? 2 : 1;
        x = unit->X >> 16;
        y = unit->Y >> 16;
        z = unit->Z >> 16;
    } else {
        const Building* b = LiveBuilding(p.buildingKey);
        if (!b) {
            Panel_Reset(n);
            return;
        }
        x = b->X;
        y = b->Y;
        z = b->Z;
    }
    const bool radar = Panel_RadarWorks() != 0;
    // Measured only where it can matter, as it goes through every object. It stays -1 with a
    // working radar and on the alien desktop.
    const int64_t far = Human() && !radar ? TransmitterDistance(x, y, z) : -1;
    bool map = radar;
    if (!map && far >= 0 && far < 400) {
        if (!unit)
            return;   // a building in a transmitter's reach keeps its last picture
        // The flicker is this machine's own picture: it must not draw on the game's
        // shared random numbers, which every machine of a network game keeps in step.
        map = far < 200 || Desktop_Random() % 3 != 2;
    }
    if (map)
        Viewport_DrawMap(p.portal, x, z, 192, 128, zoom);
    else
        StepStatic(p);
    // Health is shown as one digit of tens: 75 gives 7, and 100 is held at 9.
    if (radar && unit && Portal_Select(p.portal) >= 0)
        Text_Printf(Human() ? 89 : 114, 154, "%d", std::min(unit->Health / 10, 9));
    if (unit && Portal_Select(p.portal) >= 0)
        Text_Printf(94, 144, "%d", std::min(unit->Health / 10, 9));
}

// Draws into the current portal. DrawEvent has already checked that the building still stands and
// has selected and cleared the panel.
void DrawBuildingFigures()
{
    const BuildingFigures f = Panel_ReadBuildingFigures(Object_FromKey(PanelEvent.argument));
    if (Art.buildingBack >= 0)
        Sprite_Direct(kPanelMargin, kPanelMargin, Art.buildingBack, kKeyed);
    Text_Printf(151, 72, "%05d", f.price);
    Text_Printf(151, 90, "%05d", f.repairCost);
    Text_Printf(151, 108, "%05d", f.sellValue);
    // The order matches the rows of the bar portal. Power use and value are held at 100 so that
    // large figures fill the bar and go no further.
    const int32_t values[] = {f.health, std::min(f.powerUse, 100), std::min(f.typeValue, 100), f.efficiency};
    for (int32_t i = 0; i < 4; ++i) {
        // The bars are 60 pixels long at 100, so an efficiency of 75 gives 45.
        const int32_t w = std::clamp(values[i], 0, 100) * 60 / 100;
        if (Portal_Active(Art.barPortal) && w > 0)
            Portal_BlockCopy(Art.barPortal, 0, 8 * i, w, 6, CurrentPortal, 150, 124 + 10 * i, kOpaque);
    }
}

// The two sides' colours in the statistics.
constexpr std::array<std::array<uint8_t, 3>, 2> kSideInk = {{{70, 110, 255}, {230, 60, 60}}};

void SideInk(size_t side)
{
    Draw_SetColour(Col_RGBTo565(kSideInk[side][0], kSideInk[side][1], kSideInk[side][2]), 0, DRAW_SOLID);
}

// Players 0 and 1 side by side: their share of everything standing, their average
// health and their hit rate. The bars grow a pixel a frame.
void DrawStatistics(InfoPanelRecord& p)
{
    constexpr int32_t kShareWidth = 126, kHealthWidth = 58, kLeft = 82, kMiddle = kLeft + kShareWidth / 2;
    Portal_Clear(0);
    // The bars' limit grows by one each frame up to the full width. A reset puts it back to 0, and
    // the bars then grow afresh.
    p.barCounter = std::min(p.barCounter + 1, kShareWidth);
    const int32_t total = Game.PlayerAssetCount[0] + Game.PlayerAssetCount[1];
    Text_Print(70, 66, "FORCES");
    Text_Print(70, 96, "HEALTH");
    Text_Print(70, 126, "HITS");
    for (size_t side = 0; side < 2; ++side) {
        const auto row = static_cast<int32_t>(side) * 8;
        SideInk(side);
        // Each side's part of both together: 30 against 10 gives 3780 / 40 = 94 and 1260 / 40 = 31
        // pixels. With nothing standing both are 0, which also avoids a division by zero.
        const int32_t share = total > 0 ? Game.PlayerAssetCount[side] * kShareWidth / total : 0;
        Draw_BoxFill(kLeft, 78 + row, kLeft + std::min(share, p.barCounter), 84 + row);
        const int32_t health = std::clamp(Game.PlayerHealth[side], 0, 100) * kHealthWidth / 100;
        // Health grows from the middle to both sides, hence the half: 100 percent is 58 pixels, 29
        // each way.
        const int32_t half = std::min(health, p.barCounter) / 2;
        Draw_BoxFill(kMiddle - half, 108 + row, kMiddle + half, 114 + row);
        // Counted in 64 bits so that a long game's hits times 100 still fit. A side that has not
        // fired shows 00%.
        const int64_t hits = Game.HitSuccess[side], shots = hits + Game.HitFail[side];
        const int64_t rate = shots > 0 ? hits * 100 / shots : 0;
        Draw_BoxFill(70 + 70 * static_cast<int32_t>(side), 140, 76 + 70 * static_cast<int32_t>(side), 146);
        Text_Printf(80 + 70 * static_cast<int32_t>(side), 138, "%02d%%", static_cast<int32_t>(rate));
    }
}

// What a helicopter drops or a Harrier fires, by its load bits.
const char* LoadName(bool harrier, uint8_t carry)
{
    // No bits set reads like bit 0. Bit 3 has a name for the Harrier alone, and mixtures of bits
    // have none; null tells the caller to leave out the label and its box.
    switch (carry) {
    case 0:
    case 1:
        return harrier ? "MSL" : "MED";
    case 2:
        return harrier ? "HEAT" : "AMMO";
    case 4:
        return harrier ? "PARA" : "FUEL";
    case 8:
        return harrier ? "BOMB" : nullptr;
    default:
        return nullptr;
    }
}

// The window of a unit under manual control: the ground around it and, for the two
// aircraft, what they carry and their fuel, which blinks when nearly gone.
void DrawManualWindow(InfoPanelRecord& p)
{
    // The key comes from the event and is looked up each frame; once the unit is lost the panel is
    // reset, which ends the event too.
    const Object* o = LiveObject(PanelEvent.value);
    const ObjectType* t = o ? Object_TypeAt(o->Type) : nullptr;
    if (!o || !t) {
        Panel_Reset(kEventPanel);
        return;
    }
    Viewport_DrawMap(p.portal, o->X >> 16, o->Z >> 16, 192, 128, 1);
    // Selected again after the map so that the labels and figures go to this panel.
    Portal_Select(p.portal);
    const bool harrier = std::strcmp(t->name, "HumanHarrier") == 0;
    const bool aircraft = harrier || std::strcmp(t->name, "HumanHeli") == 0;
    if (aircraft) {
        if (const char* load = LoadName(harrier, o->Carry)) {
            Draw_SetColour(Col_RGBTo565(20, 24, 30), 0, DRAW_SOLID);
            Draw_BoxFill(174, 124, 218, 150);
            Text_Print(178, 126, load);
        }
        Text_Printf(179, 138, "%2d", o->Ammo);
    }
    // With enough fuel nothing more is drawn. Below 40 the warning comes up, for the aircraft with
    // figures.
    if (o->Fuel >= 40)
        return;
    if (Art.lowFuel >= 0)
        Sprite_Direct(kPanelCentreX, kPanelCentreY, Art.lowFuel, kKeyed);
    // At 10 or less the figures are left out on even frames, which makes them blink.
    if (aircraft && !(o->Fuel <= 10 && Game.FrameCount % 2 == 0)) {
        const int32_t fuel = std::max(o->Fuel, 0);
        // The two digits are printed apart: 37 gives 3 and then 7, and below 10 the first is a 0.
        // Negative fuel has been raised to 0.
        Text_Printf(kPanelCentreX - 8, kPanelCentreY + 12, "%d", fuel / 10 % 10);
        Text_Printf(kPanelCentreX, kPanelCentreY + 12, "%d", fuel % 10);
    }
}

// The present players of a network game, the local one in capitals.
void DrawPlayers()
{
    Portal_Clear(0);
    int32_t y = 66;
    for (size_t slot = 0; slot < NetPlayers.size(); ++slot) {
        const NetPlayer& n = NetPlayers[slot];
        if (!n.present)
            continue;
        // One byte longer than the stored name and zeroed, so that a name filling its whole field
        // still ends.
        char name[sizeof n.name + 1] = {};
        std::memcpy(name, n.name.data(), n.name.size());
        const bool local = static_cast<int32_t>(slot) == Game.PlayerNo;
        for (char& c : name)
            c = static_cast<char>(local ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
        Text_Printf(69, y, "%d:%-16.16s", static_cast<int32_t>(slot), name);   // within the window
        y += 12;
    }
}

// Over an information flic: the properties of the entry it shows, or, for an entry
// the properties file lacks, nothing at all.
void DrawItemProperties(InfoPanelRecord& p)
{
    // previewItem is an index into the cost table here, set by Panel_OpenInfoFlic. Outside the
    // table there is nothing to draw.
    if (p.previewItem < 0 || p.previewItem > CostLastIndex)
        return;
    const int32_t stats = Panel_FindStats(CostTable[static_cast<size_t>(p.previewItem)].Name);
    if (stats < 0) {
        // The reset closes the flic as well, so the message comes once and not on every frame.
        Panel_Reset(kEventPanel);
        Error_Handler("Object not in Properties file", 0, ERROR_PLACE(kModule));
        return;
    }
    const StatsEntry& e = StatsTable[static_cast<size_t>(stats)];
    DrawBars(e.Bars, &e.Icons);
}

// Panel 2 while it shows an event. Kinds drawn when posted keep their picture.
void DrawEvent(InfoPanelRecord& p)
{
    // Kinds that change while they show are drawn anew here. The rest fall to the default and keep
    // what Panel_DrawEventPicture drew when they were posted.
    switch (PanelEvent.kind) {
    case PANEL_EVENT_STATISTICS:
        DrawStatistics(p);
        break;
    case PANEL_EVENT_FIGURES:
        if (!LiveBuilding(PanelEvent.argument)) {
            Panel_Reset(kEventPanel);
            return;
        }
        Portal_Clear(0);
        DrawBuildingFigures();
        break;
    case PANEL_EVENT_MANUAL:
        DrawManualWindow(p);
        break;
    case PANEL_EVENT_BUILDING_HIT: {
        const Building* b = LiveBuilding(PanelEvent.value);
        if (!b)
            return;   // the event ends with the frame's step
        // The building's picture first, then the ground around it.
        if (PanelEvent.countdown < 60)
            Viewport_DrawMap(p.portal, b->X, b->Z, 192, 128, 2);
        // The countdown passes 15 in one frame, so the sound starts once.
        if (PanelEvent.countdown == 15)
            GameSound_Play(0, 91);
        break;
    }
    case PANEL_EVENT_PLAYERS:
        // The list is refreshed every 20 frames; between those the portal keeps the last one.
        if (Game.FrameCount % 20 == 0)
            DrawPlayers();
        break;
    default:
        break;
    }
}

}  // namespace

// Sets panel positions from the lines in sections meant for the given side. Panels the file does
// not name keep the position they had, so defaults must be set beforehand. A missing file is
// reported and changes nothing.
void Panel_ReadLayout(const char* path, int32_t side)
{
    YRL_File* f = File_Open(path, "rt");
    if (!f) {
        Error_Handler("Could not open 'screende.txt' FILE", 1, ERROR_PLACE(kModule));
        return;
    }
    const char* own = side == 2 ? "ALIEN" : "HUMAN";
    // 0 outside a section, 1 in a section of this desktop, 2 in one of the other.
    int32_t section = 0;
    char line[kLine];
    while (File_GetString(line, kLine, f)) {
        char word[kLine] = {}, second[kLine] = {};
        // The width of 80 matches buffers of 81, leaving room for the closing zero. Both words
        // start empty, so a short line compares as empty text.
        std::sscanf(line, "%80s %80s", word, second);
        if (line[0] == '#') {
            // A section named for neither side leaves the state as it was, so it does not switch
            // reading on or off.
            if (std::strcmp(word, "#ifdef") == 0)
                section = std::strcmp(second, own) == 0 ? 1 : std::strcmp(second, "HUMAN") == 0 ||
                                                                      std::strcmp(second, "ALIEN") == 0
                                                                  ? 2
                                                                  : section;
            else if (std::strcmp(word, "#endif") == 0)
                section = 0;
            continue;
        }
        if (section != 1)
            continue;
        int32_t panel = 0, x = 0, y = 0;
        // The first word is skipped and three numbers must follow. The file counts panels from 1:
        // the numbers 2 10 194 put InfoPanel[1] at x 10, y 194.
        if (std::sscanf(line, "%*s %d %d %d", &panel, &x, &y) == 3 && panel >= 1 && panel <= kInfoPanels) {
            InfoPanel[static_cast<size_t>(panel - 1)].x = x;
            InfoPanel[static_cast<size_t>(panel - 1)].y = y;
        }
    }
    File_Close(f);
}

// Prepares the panels for a mission. The records are cleared and given portals before the layout
// file is read, because clearing them afterwards would lose the positions.
void Panel_Init()
{
    const bool human = Human();
    const std::string h = "desktop\\human\\", info = "desktop\\infoicon\\";
    Art.tickShadow = Load(h + "tick_sh");
    Art.tick = Load(h + "tick");
    Art.lowFuel = Load(h + "lowfuel");
    for (const char* name : {"br_red", "br_blue", "br_green", "br_purpl"})
        Load(h + name);
    Art.radarBar = Load(h + "radarbar");
    Art.radarOverlay = Load(h + "bl");
    Load(h + "pb_back3");
    Art.blank = Load(h + "qj_blank");
    Load("desktop\\progress");
    for (size_t i = 0; i < Art.radarIds.size(); ++i)
        Art.radarIds[i] = Load(h + "rad_id" + std::to_string(i + 1));
    for (int32_t i = 0; i < 5; ++i) {
        char n[8];
        std::snprintf(n, sizeof n, "%02d", i + 1);
        Art.offInfo[static_cast<size_t>(i)] = Load(info + "ofinfo" + n);
        Art.onInfo[static_cast<size_t>(i)] = Load(info + "oninfo" + n);
    }
    const char* const labels[] = {"sp", "st", "po", "ra"};
    for (size_t i = 0; i < 4; ++i) {
        Art.labelOff[i] = Load(info + "ofinfo" + labels[i]);
        Art.labelOn[i] = Load(info + "oninfo" + labels[i]);
    }
    Art.maxBar = Load(info + "max_bar2");
    Art.buildingBack = Load(human ? h + "buildinf" : "desktop\\alien\\abuildin");
    Load(human ? h + "buildpow" : "desktop\\alien\\abuildba");
    Load(h + "buildbar");
    Art.barPortal = Portal_Create(320, 200, 320, 200, 0, 0, 2, 1);
    // The bar pictures are decoded straight into the portal's pixels, so this needs a portal that
    // was really made.
    if (const Portal* bars = Portal_GetInfo(Art.barPortal); bars && bars->active)
        PCX_Load("desktop\\human\\bars3.pcx", kImageFormat565, bars->width, bars->height, 0, 8000, bars->pixels);
    Art.eventPortal = Portal_Create(kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight, 0, 0, 2, 1);
    Art.staticPortal = Portal_Create(kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight, 0, 0, 2, 1);
    Art.sparePortal = Portal_Create(kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight, 0, 0, 2, 1);
    std::snprintf(Art.staticFlic, sizeof Art.staticFlic, human ? "%s\\static2.flc" : "%s\\astatic.flh",
                  Game.FlicPath);
    for (int32_t n = 0; n < kInfoPanels; ++n) {
        InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
        p = InfoPanelRecord{};
        // A default position, one panel below the other, for panels the layout file leaves out.
        p.y = 10 + kPanelWidth * n;
        p.portal = PanelPortal();
        ClearPortal(p.portal);
    }
    NextViewport = 0;
    // Each mission starts with no event showing and none to come back.
    PanelEvent = PanelEventRecord{};
    Panel_ReadLayout("screende.txt", DesktopSide);
    Panel_InitEventPriorities();
    Panel_CheckEventFlics();
    Panel_LoadStats("stats.txt");
    // Used from the first Panel_RadarWorks call of the mission.
    Art.radarType = human ? 8 : 9;
}

// Answers 1 when at least one radar building stands with STATUS 0 and an efficiency above 50.
// DrawViewport asks each frame, so losing the radar turns the panels to static at once.
int32_t Panel_RadarWorks()
{
    // The developer's display value 1 lets every radar work.
    if (DebugShowCycle == 1)
        return 1;
    for (int32_t row = 0; row < BuildingCount && row < kBuildingTableSize; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        if (b.X == kBuildingRemoved || b.Type != Art.radarType || b.STATUS != 0 || b.EFF <= 50)
            continue;
        // A player number of -1 accepts a radar of any owner.
        if (Game.PlayerNo == -1 || b.PNO == Game.PlayerNo)
            return 1;
    }
    return 0;
}

void Panel_Update()
{
    // Drawing the panels selects their portals, so the caller's portal is remembered and put back
    // if it still exists.
    const int32_t saved = CurrentPortal;
    DrawViewport(0);
    DrawViewport(1);
    Panel_DrawStatus();
    // Read again after drawing, because a panel may have reset itself in the calls above.
    for (int32_t n = 0; n < kInfoPanels; ++n) {
        const InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
        if (!p.active)
            continue;
        // On the alien desktop a panel shows once its side window has opened.
        if (!Human() && SideWindow[static_cast<size_t>(n + 1)].frame <= 6)
            continue;
        CopyToStrip(p);
    }
    if (Portal_Active(saved))
        Portal_Select(saved);
}

// Shows the first thing that applies: a running flic, a unit's bars, a preview, then an event. A
// flic therefore hides a preview or event set up under it until it is closed.
static void DrawStatus()
{
    InfoPanelRecord& p = InfoPanel[2];
    if (!p.active || Portal_Select(p.portal) < 0)
        return;
    if (p.flic >= 0) {
        const int32_t frame = Flic_NextFrame(p.flic);
        if (Portal_Active(Art.eventPortal))
            Portal_BlockCopy(Art.eventPortal, 0, 0, kPanelWidth, kPanelHeight, p.portal, kPanelMargin, kPanelMargin,
                             kOpaque);
        // The property bars are laid over each new frame. Returning here also skips the end test,
        // so an information flic stays open until the panel is reset or the flics are closed.
        if (p.infoFlic) {
            DrawItemProperties(p);
            return;
        }
        if (frame < 0 || frame > p.lastFrame) {
            // A numbered event lasts as long as its flic and ends with it. For other kinds only
            // the flic is closed, and its last frame stays until something else is drawn.
            if (PanelEvent.kind == PANEL_EVENT_NUMBERED) {
                Panel_EndEventFlic();
                return;
            }
            Flic_Close(p.flic);
            p.flic = -1;
        }
    } else if (p.unitDisplay == 1) {
        std::array<int32_t, 4> bars{};
        // False means the unit is gone. Success also shows that the row is there, which the lookup
        // just below relies on.
        if (!Panel_UnitBars(p.unitKey, bars)) {
            Panel_Reset(2);
            return;
        }
        Portal_Clear(0);
        const ObjectType* t = Object_TypeAt(Object_Row(Object_FromKey(p.unitKey))->Type);
        const int32_t stats = t ? Panel_FindStats(t->name) : -1;
        DrawBars(bars, stats >= 0 ? &StatsTable[static_cast<size_t>(stats)].Icons : nullptr);
    } else if (p.previewMode == 1 || p.previewMode == 2) {
        Portal_Clear(0);
        // previewItem is a building type in mode 1 and a row of the cost table in mode 2, so each
        // mode checks it against its own range.
        if (p.previewMode == 1 && BuildingType_IsId(p.previewItem)) {
            // The extension is drawn on top of type 4, which must come first to lie beneath it.
            if (p.previewItem == kPowerExtension)
                BuildingType_Draw(4, kPanelCentreX, kPanelCentreY, 50);
            BuildingType_Draw(p.previewItem, kPanelCentreX, kPanelCentreY, p.previewItem == 0 ? 100 : 50);
        } else if (p.previewMode == 2 && p.previewItem >= 0 && p.previewItem <= CostLastIndex) {
            const int32_t icon = CostTable[static_cast<size_t>(p.previewItem)].IconSprite;
            if (icon >= 0)
                Sprite_DirectScaled(kPanelCentreX, kPanelCentreY, 100, icon, kKeyed);
        }
        PrintDescription(p);
    } else if (p.displayMode == 2) {
        DrawEvent(p);
    }
}

void Panel_DrawStatus()
{
    // The mission frame asks for panel 2 twice (through the desktop's panel update and on
    // its own), but an event's countdown counts the mission's frames: a "180-frame" event
    // shows for 180 frames, not 90. So the panel draws and steps once a frame.
    InfoPanelRecord& p = InfoPanel[kEventPanel];
    if (p.drawnFrame == Game.FrameCount)
        return;
    // Noted before drawing, so a second call within the same frame returns above even if the first
    // one reset the panel.
    p.drawnFrame = Game.FrameCount;
    // The panel draws into its own portal; the frame's next map drawing goes to the
    // portal that was current.
    const int32_t saved = CurrentPortal;
    // The event steps after it is drawn, so its starting countdown is seen for a frame as well.
    DrawStatus();
    if (p.active)
        Panel_StepEvent();
    if (Portal_Active(saved))
        Portal_Select(saved);
}

namespace {

// Puts a panel back to its blank state. It closes the flic, forgets what was followed, ends the
// event if this is the event panel, and shows the cleared face on the strip at once. Callers that
// fill a panel reset it first and set their fields afterwards, since these are wiped here. A panel
// number out of range is ignored.
void ResetPanel(int32_t panel)
{
    InfoPanelRecord* p = PanelAt(panel);
    if (!p)
        return;
    p->active = 0;
    p->open = 0;
    // Any value but 1 means that no unit's bars are shown.
    p->unitDisplay = 255;
    p->radarMode = 0;
    p->infoFlic = 0;
    p->previewMode = -1;
    p->previewItem = -1;
    p->displayMode = 0;
    p->barCounter = 0;
    p->description[0] = 0;
    p->unitKey = -1;
    p->buildingKey = -1;
    p->lines = {};
    // The flic is closed before its handle is overwritten, or it would stay open with nothing left
    // to close it.
    if (p->flic >= 0)
        Flic_Close(p->flic);
    p->flic = -1;
    if (panel == kEventPanel) {
        PanelEvent.kind = PANEL_EVENT_NONE;
        PanelEvent.countdown = -1;
    }
    // Side windows are numbered one above the panels.
    Panel_CloseWindow(panel + 1);
    if (!Portal_Active(p->portal))
        return;
    const int32_t saved = CurrentPortal;
    ClearPortal(p->portal);
    if (Human()) {
        // The blank face stays up on the human desktop.
        if (Art.blank >= 0)
            Sprite_Direct(kPanelMargin, kPanelMargin, Art.blank, kOpaque);
        // Active again so that Panel_Update goes on copying the blank face. open stays 0, so
        // ChooseViewport can still take the panel as free.
        p->active = 1;
    }
    // Copied directly, because on the alien desktop the panel is now inactive and Panel_Update
    // would leave the old picture on the strip.
    CopyToStrip(*p);
    if (Portal_Active(saved))
        Portal_Select(saved);
}

}  // namespace

// Gives the map position of what a panel follows and notes the panel as last used. Where nothing
// is found x and z keep the caller's values, so these should be set beforehand.
void Panel_GetTrackedPos(int32_t panel, int32_t* x, int32_t* z, int32_t button)
{
    InfoPanelRecord* p = PanelAt(panel);
    if (!p || !p->open || !p->active)
        return;
    if (p->trackedKind == PANEL_TRACKS_BUILDING) {
        const int32_t row = Object_FromKey(p->buildingKey);
        if (Object_KeyKind(p->buildingKey) == KEY_BUILDING && row >= 0 && row < BuildingCount &&
            row < kBuildingTableSize && BuildingTable[static_cast<size_t>(row)].X != kBuildingRemoved) {
            *x = BuildingTable[static_cast<size_t>(row)].X;
            *z = BuildingTable[static_cast<size_t>(row)].Z;
        }
    } else if (Object_KeyKind(p->unitKey) == KEY_OBJECT) {
        if (const Object* o = Object_Row(Object_FromKey(p->unitKey))) {
            *x = o->X >> 16;
            *z = o->Z >> 16;
        }
    }
    // The position has been read by now; the reset clears the keys it came from.
    if (button == 4)
        Panel_Reset(panel);
    PanelLastUsed = panel;
}

// Gives a unit one of the two viewport windows. A spy gets the radar scope and a sound of its own,
// unless the game's side is 2.
void Panel_AssignUnit(int32_t row)
{
    const Object* o = Object_Row(row);
    if (!o)
        return;
    const ObjectType* t = Object_TypeAt(o->Type);
    const bool spy = t && std::strcmp(t->name, "HumanSpy") == 0 && Game.Side != 2;
    const int32_t n = ChooseViewport(spy);
    if (spy)
        GameSound_Play(0, 70);
    // Ends whatever the window showed, including its static flic. The fields follow because the
    // reset would wipe them.
    Panel_Reset(n);
    InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
    p.trackedKind = PANEL_TRACKS_UNIT;
    p.unitKey = o->Key;
    p.open = 1;
    p.active = 1;
    p.radarMode = spy ? 1 : 0;
    Panel_OpenWindow(n + 1);
}

// Gives a building one of the two viewport windows and opens its side window. A missing row
// changes nothing.
void Panel_FreeSlot(int32_t buildingRow)
{
    const Building* b = Building_Row(buildingRow);
    if (!b)
        return;
    const int32_t n = ChooseViewport(false);
    InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
    p.trackedKind = PANEL_TRACKS_BUILDING;
    p.buildingKey = b->Key;
    p.open = 1;
    p.active = 1;
    Panel_OpenWindow(n + 1);
}

// Sets up a preview on panel 2 from an entry of the cost table, with its description below; an
// unknown name leaves the panel as it is. The drawing itself happens in DrawStatus.
void Panel_ShowProperties(const char* name)
{
    const int32_t entry = Cost_FindEntry(name);
    if (entry < 0)
        return;
    const CostEntry& e = CostTable[static_cast<size_t>(entry)];
    InfoPanelRecord& p = InfoPanel[2];
    // Cut to 79 characters whatever the length of the stored text.
    std::snprintf(p.description, sizeof p.description, "%.79s", e.Description);
    p.infoFlic = 1;
    if (std::strcmp(e.Type, "BUILD") == 0) {
        p.previewMode = 1;
        // The cost table and the building types are numbered apart, so the type is found by name.
        // Without a match it stays -1, and only the description is drawn.
        p.previewItem = -1;
        for (int32_t t = 0; t < kBuildingTypes; ++t)
            if (std::strcmp(BuildingTypeTable[static_cast<size_t>(t)].Name, e.Name) == 0) {
                p.previewItem = t;
                break;
            }
    } else if (std::strcmp(e.Type, "ARTLR") == 0 || std::strcmp(e.Type, "MUNIT") == 0) {
        p.previewMode = 2;
        p.previewItem = entry;
    }
    p.active = 1;
}

namespace {

void ShowObjectPanel(int32_t key)
{
    // Reset first: it clears the flic and event that DrawStatus or the event step would otherwise
    // still act on.
    Panel_Reset(2);
    Panel_OpenWindow(3);
    InfoPanelRecord& p = InfoPanel[2];
    p.open = 1;
    p.active = 1;
    p.unitDisplay = 1;
    p.unitKey = key;
}

}  // namespace

// Fills the bars in the order DrawBars shows them: speed, health, ammunition and fuel. False
// leaves them unchanged and means that the unit or its type is gone.
bool Panel_UnitBars(int32_t key, std::array<int32_t, 4>& bars)
{
    const Object* o = LiveObject(key);
    const ObjectType* t = o ? Object_TypeAt(o->Type) : nullptr;
    if (!o || !t)
        return false;
    // In percent of the type's limit: 30 of 120 gives 25. A type with no limit, such as one
    // without ammunition, gives 0 and no division by zero. Health is passed on as it is stored.
    const auto scaled = [](int32_t value, int32_t max) { return max != 0 ? value * 100 / max : 0; };
    bars = {scaled(o->Speed, t->MAX_SPEED), o->Health, scaled(o->Ammo, t->MAX_AMMO), scaled(o->Fuel, t->MAX_FUEL)};
    return true;
}

int32_t Panel_BuildingRepairCost(int32_t buildingRow)
{
    const Building* b = Building_Row(buildingRow);
    int32_t price = 0;
    if (b)
        Cost_GetPriceOfType(b->Type, &price);
    // Five percent, rounded down: a price of 900 gives 45. A missing building keeps the price at
    // 0.
    return price * 5 / 100;
}

int32_t Panel_BuildingSellValue(int32_t buildingRow)
{
    const Building* b = Building_Row(buildingRow);
    if (!b)
        return 0;
    int32_t value = 0;
    if (b->Type == kHumanPowerPlant || b->Type == kPowerExtension) {
        // A human power plant is worth its extensions too, by the level its owner's
        // plant has reached.
        int32_t plant = 0, extension = 0;
        Cost_GetSellValueOfType(kHumanPowerPlant, &plant);
        Cost_GetSellValueOfType(kPowerExtension, &extension);
        const int32_t level = Power_PlantLevel(b->PNO);
        // With a plant at 1000, an extension at 200 and level 3 this gives 1400; level 2 gives
        // 1200. A plant and an extension of the same owner get the same value.
        value = plant + (level >= 2 ? extension : 0) + (level >= 3 ? extension : 0);
    } else {
        Cost_GetSellValueOfType(b->Type, &value);
    }
    // The value falls with health, taken as a percentage: 1400 at health 50 gives 700.
    return b->Health * value / 100;
}

// Collects what DrawBuildingFigures prints. A missing row or an invalid type returns the record
// with its defaults, and checking the type here keeps the table lookup below in range.
BuildingFigures Panel_ReadBuildingFigures(int32_t buildingRow)
{
    BuildingFigures f;
    const Building* b = Building_Row(buildingRow);
    if (!b || !BuildingType_IsId(b->Type))
        return f;
    f.health = b->Health;
    f.key = b->Key;
    f.efficiency = b->EFF;
    f.damage = b->DM;
    Cost_GetPriceOfType(b->Type, &f.price);
    f.repairCost = Panel_BuildingRepairCost(buildingRow);
    f.sellValue = Panel_BuildingSellValue(buildingRow);
    // The plain value of the type, without the health or extensions that go into sellValue.
    Cost_GetSellValueOfType(b->Type, &f.typeValue);
    f.powerUse = Power_GetUse(BuildingTypeTable[b->Type].Name);
    return f;
}

void Panel_CloseFlics()
{
    for (InfoPanelRecord& p : InfoPanel)
        if (p.active && p.flic >= 0) {
            Flic_Close(p.flic);
            p.flic = -1;
        }
}

int32_t Panel_EventPortal() { return Art.eventPortal; }

// Draws the picture of an event once, when it is posted, into panel 2's portal. Kinds that
// DrawEvent does not redraw keep this picture for their whole time. The text lines go on last,
// over the picture, and the portal that was current is put back.
void Panel_DrawEventPicture(int32_t kind, int32_t argument)
{
    InfoPanelRecord& p = InfoPanel[kEventPanel];
    const int32_t saved = CurrentPortal;
    if (Portal_Select(p.portal) < 0)
        return;
    Portal_Clear(0);
    switch (kind) {
    case PANEL_EVENT_BUILT:
    case PANEL_EVENT_BUILDING_HIT:
        if (const Building* b = LiveBuilding(argument); b && BuildingType_IsId(b->Type)) {
            BuildingType_Draw(b->Type, kPanelCentreX, kPanelCentreY, 50);
            // The tick marks a finished building; a hit shows the building without it, and type 0
            // gets none.
            if (kind == PANEL_EVENT_BUILT && b->Type != 0) {
                if (Art.tickShadow >= 0)
                    Sprite_Direct(kPanelCentreX + 40, kPanelCentreY + 20, Art.tickShadow, kKeyed);
                if (Art.tick >= 0)
                    Sprite_Direct(kPanelCentreX + 40, kPanelCentreY + 20, Art.tick, kKeyed);
            }
        }
        break;
    case PANEL_EVENT_DAMAGE:
        if (const Object* o = LiveObject(argument)) {
            const ObjectType* t = Object_TypeAt(o->Type);
            const char* picture = t ? Panel_DamagePicture(t->name) : nullptr;
            if (picture) {
                // Loaded for the moment only: a wreck shows rarely. A data set without
                // the picture shows the bare panel rather than ending the mission.
                const std::string file = std::string(picture) + ".*";
                YRL_File* probe = YRL_OpenFile(YRL_LISTED, file.c_str());
                if (probe)
                    YRL_Close(probe);
                const int32_t sprite = probe ? Sprite_Load(picture) : -1;
                // The sprite is removed as soon as it is drawn, since the portal keeps the pixels.
                if (sprite >= 0) {
                    Sprite_Direct(kPanelCentreX, kPanelCentreY, sprite, kKeyed);
                    Sprite_Remove(sprite);
                }
                if (std::strncmp(t->name, "Human", 5) == 0)
                    GameSound_Play(0, 104);
            }
        }
        break;
    case PANEL_EVENT_LOW_FUEL:
        if (const Object* o = LiveObject(argument)) {
            Viewport_DrawMap(p.portal, o->X >> 16, o->Z >> 16, 192, 128, 1);
            // Selected again after the map so that the warning goes to this panel.
            Portal_Select(p.portal);
            if (Art.lowFuel >= 0)
                Sprite_Direct(kPanelCentreX, kPanelCentreY, Art.lowFuel, kKeyed);
        }
        break;
    case PANEL_EVENT_PLAYERS:
        DrawPlayers();
        break;
    default:
        break;
    }
    // Each line that is not empty is centred by its own width, 20 pixels below the one before. An
    // empty line still takes up its place.
    for (size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i][0] != 0)
            Text_Print(kPanelCentreX - Text_StringWidth(p.lines[i].data()) / 2, 84 + 20 * static_cast<int32_t>(i),
                       p.lines[i].data());
    if (Portal_Active(saved))
        Portal_Select(saved);
}

// Plays an information flic on panel 2 with the properties of the named entry over it. An unknown
// entry leaves the panel reset, and a flic that cannot be opened is reported and leaves it blank
// too.
void Panel_OpenInfoFlic(const char* flic, const char* entryName)
{
    Panel_Reset(2);
    InfoPanelRecord& p = InfoPanel[2];
    if (p.flic >= 0) {
        Flic_Close(p.flic);
        p.flic = -1;
    }
    // Set after the reset, which clears it; DrawItemProperties uses it to find the bars.
    p.previewItem = Cost_FindEntry(entryName);
    if (p.previewItem < 0)
        return;
    char path[kGamePathSize + 96];
    std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, flic);
    p.flic = Flic_Open(path, Art.eventPortal, 0, 0, SoundOn ? 0u : 8u);
    if (p.flic < 0) {
        char text[sizeof path + 48];
        std::snprintf(text, sizeof text, "Failed to open information flic '%s'", Game_ShownName(path).c_str());
        Error_Handler(text, 0, ERROR_PLACE(kModule));
        Panel_Reset(2);
        ClearPortal(Art.eventPortal);
        p.lastFrame = -1;
        return;
    }
    Flic_SetRate(p.flic, 25);
    // Set once the flic is open, so a failure does not leave the panel marked as in use.
    p.active = 1;
    p.open = 1;
    p.infoFlic = 1;
    p.barCounter = 64;
    if (!Human())
        Panel_OpenWindow(3);
}

// Posts the figures of a building the local player owns, or of any building while the player
// number is -1. The result tells whether the key was a building's, not whether an event was
// posted: another player's building also gives 0.
int32_t Panel_BuildingEvent(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return -1;
    const Building* b = Building_Row(Object_FromKey(key));
    if (b && (Game.PlayerNo == -1 || b->PNO == Game.PlayerNo))
        Panel_PostEvent(PANEL_EVENT_FIGURES, key);
    return 0;
}

int32_t Panel_BuildingEvent2(int32_t key) { return Panel_BuildingEvent(key); }

// Puts the reset and the unit display behind PanelPost, so other code can reach them without
// calling this file directly. They are in place only once this has run.
void Screen_ProvideCalls()
{
    PanelPost.reset = &ResetPanel;
    PanelPost.showObject = &ShowObjectPanel;
    PanelEvent_ProvideCalls();
    Properties_ProvideCalls();
}
