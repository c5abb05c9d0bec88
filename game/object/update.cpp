/*
 * Runs one step of the mission's objects and later draws the world they stand in. Object_UpdateAll
 * moves projectiles, effects, buildings and the script first, then calls each live object's
 * procedure with the shared ObjectInput record. BuildObjectDrawList, reached through the pointer
 * that Object_ProvideCalls sets, collects what is in view into DrawList, sorts it through
 * DrawOrder and draws it in layers. The two halves meet in ObjectInput: requests raised before a
 * drawing are turned into Fire and Move at its end.
 */
#include "game/object/update.h"

#include <algorithm>
#include <string_view>

#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/sprites/sprites.h"
#include "game/shared/buildingrecord.h"
#include "game/shared/buildingrun.h"
#include "game/shared/game.h"
#include "game/shared/desktopstate.h"
#include "game/shared/fxrecord.h"
#include "game/shared/fxrun.h"
#include "game/shared/viewmath.h"
#include "game/object/level.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "game/shared/levelscript.h"
#include "game/shared/powerlist.h"
#include "game/shared/projectilestep.h"
#include "game/shared/weapondefs.h"

std::array<DrawEntry, kDrawEntries> DrawList;
// Holds positions in DrawList in drawing order; the first DrawCount entries are valid after
// Object_CollectDrawList.
std::array<int32_t, kDrawEntries> DrawOrder;
int32_t DrawCount = 0;
// Counts things that were in view but found the list full at the last collection.
int32_t DrawOverflow = 0;
std::array<DebugLine, kDebugLines> DebugLines;
int32_t DebugLineCount = 0;
ObjectDrawSwitches ObjectDrawDebug;

namespace {

constexpr int32_t kScanLeftCtrl = 29, kScanRightCtrl = 157;
constexpr int32_t kScanLeft = 203, kScanRight = 205, kScanUp = 200, kScanDown = 208;

uint8_t KeyByte(int32_t scan) { return static_cast<uint8_t>(Mouse_GetKey(scan)); }

// Fills just the fields that come from mouse and keyboard. Fire, Move and their requests are left
// alone, since they are carried from drawing to drawing. The pointer is turned into world
// coordinates with the view of this step.
void FillInput(int32_t viewX, int32_t viewZ, int32_t zoom)
{
    ObjectInputRecord& in = ObjectInput;
    int32_t x = 0, y = 0, buttons = 0;
    Mouse_GetState(&x, &y, &buttons);
    in.MouseLeft = (buttons & 1) ? 1 : 0;
    in.MouseRight = (buttons & 4) ? 1 : 0;
    in.Ctrl = KeyByte(kScanLeftCtrl) ? 1 : 0;
    in.Left = KeyByte(kScanLeft);
    in.Right = KeyByte(kScanRight);
    in.Up = KeyByte(kScanUp);
    in.Down = KeyByte(kScanDown);
    in.PointerX = View_ScreenToWorldX(x, viewX, zoom);
    in.PointerY = View_ScreenToWorldZ(y, viewZ, zoom);
}

// The view transform of one thing; false when it lies outside the culling margins.
struct ViewFrame {
    int32_t viewX, viewZ, width, height, zoom;

    bool Enter(DrawEntry& e, int32_t x, int32_t y, int32_t z) const
    {
        // Screen place with the height lifted in. At zoom 1 and width 640, x = 1000 with viewX =
        // 400 gives 500 - 200 + 320 + 64 = 684. Height counts half, as in the box selection: 40
        // units raise the thing by 20 pixels at zoom 0 and by 10 at zoom 1.
        const int32_t sx = (x >> zoom) - (viewX >> zoom) + width / 2 + 64;
        const int32_t sy = (z >> zoom) - (viewZ >> zoom) + height / 2 + 64 - (y >> (zoom + 1));
        // Tested on the full integers, before the casts below, because the coordinates of
        // something far away might not fit 16 bits.
        if (!(sx > -80 && sx < width + 320 && sy > -80 && sy < height + 200))
            return false;
        // Starts from defaults, so fields that a fill function does not set carry nothing over
        // from another thing.
        e = DrawEntry{};
        e.sx = static_cast<int16_t>(sx);
        e.sy = static_cast<int16_t>(sy);
        // The ground point leaves the height out; projectiles use it as the place of their shadow.
        e.gx = static_cast<int16_t>(((x - viewX) >> zoom) + width / 2 + 64);
        e.gy = static_cast<int16_t>(((z - viewZ) >> zoom) + height / 2 + 64);
        e.scale = static_cast<int16_t>(100 >> zoom);
        e.zoom = static_cast<int16_t>(zoom);
        e.height = y;
        e.depth = z;
        return true;
    }
};

// Appends a thing in view; a full list leaves it out (objects come first, so they keep
// their places).
template <class Fill>
void Collect(const ViewFrame& view, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t index, Fill fill)
{
    DrawEntry e;
    if (!view.Enter(e, x, y, z))
        return;
    // Reached after the view test, so things out of view neither take a place nor count as
    // overflow.
    if (DrawCount >= kDrawEntries) {
        ++DrawOverflow;
        return;
    }
    e.kind = kind;
    e.index = index;
    fill(e);
    DrawList[static_cast<size_t>(DrawCount++)] = e;
}

// Whole part of the angle, wrapped to 0 to 4095: a whole part of -1 gives 4095 and 4096 gives 0.
int16_t Heading12(int32_t angle) { return static_cast<int16_t>((angle >> 16) & 4095); }

// Index into the ten health sprites: 37 gives 3, and both 95 and 100 give 9.
int16_t HealthTenth(int32_t health) { return static_cast<int16_t>(std::clamp(health / 10, 0, 9)); }

// A negative sprite number stands for no sprite and draws nothing.
void Plot(int32_t x, int32_t y, int32_t scale, int32_t sprite, uint32_t mode)
{
    if (sprite >= 0)
        Sprite_DirectScaled(x, y, scale, sprite, mode);
}

bool IsLocal(int32_t player) { return Game.PlayerNo == -1 || player == Game.PlayerNo; }

// The fuel gauge of a fuel level: tenths of the type's maximum, 0..9.
int32_t FuelGauge(int32_t fuel, int32_t maxFuel)
{
    // Widened to 64 bits so that the product cannot overflow, and a maximum below 1 counts as 1 to
    // avoid dividing by zero. Fuel 450 of 600 gives 75 percent and gauge 7; a full tank gives 10,
    // clamped to 9.
    const int64_t tenth = int64_t{fuel} * 100 / std::max(maxFuel, 1) / 10;
    return static_cast<int32_t>(std::clamp<int64_t>(tenth, 0, 9));
}

// Draws the marks of the local player's own objects over their pictures. In a network game the
// status box also appears on unselected objects, but the health sprite still needs the selection.
void DrawOverlays(const DrawEntry& e)
{
    const Object& o = ObjectTable[static_cast<size_t>(e.index)];
    const ObjectType* t = Object_TypeAt(o.Type);
    if (!t || !IsLocal(o.PlayerNo))
        return;
    const StatusGraphicsRecord& s = StatusGraphics;
    const int32_t zoom = e.zoom;
    const bool selected = (o.Status & OBJ_SELECTED) != 0;
    if (selected || Game.NetworkOn) {
        // The shade is global to the sprite drawing, so it is saved here and put back at the end
        // of the block.
        const int32_t shade = Sprite_GetShade();
        Sprite_SetShade(110);
        if (o.PlayerNo < kObjectPlayers && s.StatusPalettes[o.PlayerNo] >= 0)
            Sprite_SetPalette(s.StatusPalettes[o.PlayerNo]);
        const bool gunTower = std::string_view(t->name) == "HumanGunTower";
        const int32_t r = std::max(t->RADIUS - 16, 0);
        const int32_t lift = gunTower ? 96 : 32;
        // A type with RADIUS 48 has r = 32; at zoom 1 the box then sits (32 + 32) >> 1 = 32 pixels
        // above the object and its sides 16 pixels to the left and right.
        const int32_t top = e.sy - ((r + lift) >> zoom);
        Plot(e.sx - (r >> zoom), top, e.scale, s.StatusBoxLeft, 0x40000002u);
        Plot(e.sx + (r >> zoom), top, e.scale, s.StatusBoxRight, 2);
        if (selected)
            Plot(e.sx, top, e.scale, s.SelectSprites[static_cast<size_t>(e.healthTenth)], 3);
        if (!gunTower && t->SHOW_FUEL_BAR == 1)
            Plot(e.sx, e.sy - ((std::max(t->RADIUS - 22, 0) + 32) >> zoom), e.scale,
                 s.FuelSprites[static_cast<size_t>(FuelGauge(o.Fuel, t->MAX_FUEL))], 3);
        if (o.FakeT && ObjectDrawDebug.showFakes)
            Plot(e.sx, e.sy - ((r + 32) >> zoom), e.scale, s.FakeSprite, 3);
        Sprite_SetShade(shade);
    }
    // Stands outside the block above, so the mark does not depend on the selection.
    if (o.Status & OBJ_MANUAL)
        Plot(e.sx, e.sy - (32 >> zoom), e.scale, s.ManualSprite, 2);
    // An unpowered object's mark blinks.
    if (Power_IsListed(t->name) && o.Efficiency < 100 && (Game.FrameCount & 1) == 0) {
        Plot(e.sx, e.sy, e.scale, s.PowerSprites[0], static_cast<uint32_t>(s.PowerModes[0]));
        Plot(e.sx, e.sy, e.scale, s.PowerSprites[1], static_cast<uint32_t>(s.PowerModes[1]));
    }
}

// Takes a position in DrawList. Fx_Draw gets that position as it is, while a projectile is passed
// by its own table index with the view values copied into a ShotView. Other kinds draw nothing.
void DrawShotOrEffect(int32_t at)
{
    const DrawEntry& e = DrawList[static_cast<size_t>(at)];
    if (e.kind == DRAW_EFFECT) {
        Fx_Draw(at);
    } else if (e.kind == DRAW_PROJECTILE) {
        ShotView v;
        v.ScreenX = e.sx;
        v.ScreenY = e.sy;
        v.ShadowX = e.gx;
        v.ShadowY = e.gy;
        v.Angle = e.angle;
        v.Scale = e.scale;
        v.Zoom = e.zoom;
        Projectile_DrawShot(e.index, v);
    }
}

void DrawRadii(const DrawEntry& e)
{
    const Object& o = ObjectTable[static_cast<size_t>(e.index)];
    const ObjectType* t = Object_TypeAt(o.Type);
    if (!t)
        return;
    Draw_SetColour(0x700, 0, 1);
    Draw_Disc(e.sx, e.sy, t->RADIUS >> e.zoom);
    Draw_SetColour(0x1F, 0, 1);
    Draw_Circle(e.sx, e.sy, t->RADAR >> e.zoom, 100);
    // A type may have no valid default weapon, and its number indexes WeaponDefs, so the range is
    // tested first.
    if (t->DEFAULT_WEAPON >= 0 && t->DEFAULT_WEAPON < kWeaponTypes) {
        Draw_SetColour(0xF800, 0, 1);
        Draw_Circle(e.sx, e.sy, WeaponDefs[static_cast<size_t>(t->DEFAULT_WEAPON)].MaxRange >> e.zoom, 100);
    }
}

}  // namespace

// Lines beyond kDebugLines are dropped silently. Object_UpdateAll empties the list at its start,
// so a line that should stay visible must be added in every step.
void Object_AddDebugLine(int32_t x1, int32_t z1, int32_t x2, int32_t z2)
{
    if (DebugLineCount < kDebugLines)
        DebugLines[static_cast<size_t>(DebugLineCount++)] = {x1, z1, x2, z2};
}

void Object_ClearDebugLines() { DebugLineCount = 0; }

void Object_DropDebugLine()
{
    if (DebugLineCount > 0)
        --DebugLineCount;
}

// The order matters: debug lines are emptied before anything can add new ones, the world steps run
// before the object procedures, and the group keys come last, so a changed selection or owner is
// first seen by the procedures in the next step. With a player other than -1, other players'
// objects are skipped entirely, timers included.
void Object_UpdateAll(int32_t player, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom)
{
    (void)width;
    (void)height;
    int32_t x = 0, y = 0, buttons = 0;
    Mouse_GetState(&x, &y, &buttons);
    // 5 is the left bit 1 plus the right bit 4, so the pressed marks are cleared once both buttons
    // are up.
    if ((buttons & 5) == 0) {
        DesktopModes.MouseLeftPressed = 0;
        DesktopModes.MouseRightPressed = 0;
    }
    Object_ClearDebugLines();
    Build_DrawPlacement();

    if (!Game.EditMode) {
        Projectile_Update(player);
        Fx_Update(player);
        Building_Update(player);
        Script_Update();
    }
    HitMessageCount = 0;

    // The input is the same for every object of the pass: it is read once, for the
    // first object that gets it, and handed to each after.
    bool inputRead = false;
    ObjectInputRecord input;
    // Objects made during the pass are reached in the same pass.
    for (int32_t row = 0; row < ObjectCount; ++row) {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        if (player != -1 && o.PlayerNo != player)
            continue;
        // Timers run before the dead and type tests and in the editor too, so they advance even
        // for objects whose procedure is not called.
        ++o.Timer;
        if (o.FDelay > 0)
            --o.FDelay;
        const ObjectType* t = Object_TypeAt(o.Type);
        if ((o.Status & OBJ_DEAD) || !t || !t->proc)
            continue;
        if (!inputRead) {
            FillInput(viewX, viewZ, zoom);
            input = ObjectInput;
            inputRead = true;
        } else {
            // The fields are restored one by one because a procedure may change the record.
            // Copying it whole would also undo what earlier objects did to Fire, Move and the
            // requests.
            ObjectInput.MouseLeft = input.MouseLeft;
            ObjectInput.MouseRight = input.MouseRight;
            ObjectInput.Ctrl = input.Ctrl;
            ObjectInput.Left = input.Left;
            ObjectInput.Right = input.Right;
            ObjectInput.Up = input.Up;
            ObjectInput.Down = input.Down;
            ObjectInput.PointerX = input.PointerX;
            ObjectInput.PointerY = input.PointerY;
        }
        // A move request reaches every selected object of the pass, since it stays 1 until the end
        // of the next drawing unless a procedure changes it.
        if (ObjectInput.MoveRequest == 1 && (o.Status & OBJ_SELECTED)) {
            o.AI = AI_CONTROL;
            o.hunt = -1;
            o.Move = 1;
        }
        if (!Game.EditMode)
            t->proc(ObjMsg_Update, row, reinterpret_cast<intptr_t>(&ObjectInput));
    }
    Object_GroupKeys();
}

// Objects are collected first, then projectiles, effects and buildings; this decides both who gets
// a place in a full list and who comes first on equal height and depth. Objects, projectiles and
// effects are shifted down from 16 fraction bits.
void Object_CollectDrawList(int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom)
{
    DrawCount = 0;
    DrawOverflow = 0;
    const ViewFrame view{viewX, viewZ, width, height, zoom};
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        Collect(view, o.X >> 16, o.Y >> 16, o.Z >> 16, DRAW_OBJECT, r, [&](DrawEntry& e) {
            e.angle = Heading12(o.Angle);
            e.healthTenth = HealthTenth(o.Health);
            e.pass = 1;
        });
    }
    for (int32_t p = 0; p < ProjectileCount; ++p) {
        const Projectile& pr = ProjectileTable[static_cast<size_t>(p)];
        Collect(view, pr.X >> 16, pr.Y >> 16, pr.Z >> 16, DRAW_PROJECTILE, p, [&](DrawEntry& e) {
            e.angle = Heading12(pr.Heading);
            e.pass = pr.DrawLayer;
        });
    }
    for (int32_t f = 0; f < FxCount; ++f) {
        const FxEffect& fx = FxTable[static_cast<size_t>(f)];
        // An ended effect can still occupy its row, marked by kFxEnded in X.
        if (fx.X == kFxEnded)
            continue;
        Collect(view, fx.X >> 16, fx.Y >> 16, fx.Z >> 16, DRAW_EFFECT, f, [&](DrawEntry& e) {
            e.angle = Heading12(fx.Angle);
            e.pass = fx.DrawLayer;
        });
    }
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& bd = BuildingTable[static_cast<size_t>(b)];
        if (bd.X == kBuildingRemoved)
            continue;
        // Building positions are whole units already and go in without a shift.
        Collect(view, bd.X, bd.Y, bd.Z, DRAW_BUILDING, b, [](DrawEntry& e) { e.pass = 1; });
    }

    // Ascending height, then depth; ties keep the order of collection. The order of
    // collection is the last key, so a plain sort gives the stable order without the
    // buffer a stable sort allocates at every drawing.
    for (int32_t i = 0; i < DrawCount; ++i)
        DrawOrder[static_cast<size_t>(i)] = i;
    std::sort(DrawOrder.begin(), DrawOrder.begin() + DrawCount, [](int32_t a, int32_t b) {
        const DrawEntry& ea = DrawList[static_cast<size_t>(a)];
        const DrawEntry& eb = DrawList[static_cast<size_t>(b)];
        // Height decides before depth: something at height 0 and depth 900 is drawn before
        // something at height 5 and depth 100, and so lies under it.
        if (ea.height != eb.height)
            return ea.height < eb.height;
        return ea.depth != eb.depth ? ea.depth < eb.depth : a < b;
    });
}

namespace {

// Layers the picture by drawing order: debug lines, pass 2, the sorted middle with objects and
// buildings, pass 0, and last the overlays, so that no later sprite from this function covers a
// status mark. Each loop walks the same list and picks its own share.
void BuildObjectDrawList(int32_t ignored, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom)
{
    (void)ignored;
    // While drawing, Ctrl tells of the right key; FillInput sets it from the left one again at the
    // next update that reads input.
    ObjectInput.Ctrl = KeyByte(kScanRightCtrl) ? 1 : 0;
    Object_CollectDrawList(viewX, viewZ, width, height, zoom);

    for (int32_t i = 0; i < DebugLineCount; ++i) {
        const DebugLine& l = DebugLines[static_cast<size_t>(i)];
        // The same mapping as the ground point in ViewFrame, so a line meets the ground positions
        // of the things it joins.
        const auto px = [&](int32_t wx) { return ((wx - viewX) >> zoom) + width / 2 + 64; };
        const auto pz = [&](int32_t wz) { return ((wz - viewZ) >> zoom) + height / 2 + 64; };
        Draw_Line(px(l.x1), pz(l.z1), px(l.x2), pz(l.z2));
    }

    // Effects and projectiles of pass 2 lie under everything else.
    for (int32_t i = 0; i < DrawCount; ++i) {
        const int32_t at = DrawOrder[static_cast<size_t>(i)];
        if (DrawList[static_cast<size_t>(at)].pass == 2)
            DrawShotOrEffect(at);
    }
    for (int32_t i = 0; i < DrawCount; ++i) {
        const int32_t at = DrawOrder[static_cast<size_t>(i)];
        DrawEntry& e = DrawList[static_cast<size_t>(at)];
        // The radii view replaces the object's picture. Otherwise the object's procedure draws
        // itself from the entry, whose address is valid for this call and changes with the next
        // collection.
        if (e.kind == DRAW_OBJECT) {
            if (ObjectDrawDebug.showRadii)
                DrawRadii(e);
            else
                Object_Message(e.index, ObjMsg_Draw, reinterpret_cast<intptr_t>(&e));
        } else if (e.kind == DRAW_BUILDING) {
            Building_Draw(e);
        } else if (e.pass == 1) {
            DrawShotOrEffect(at);
        }
    }
    // Pass 0 lies over everything, in the order of collection.
    for (int32_t i = 0; i < DrawCount; ++i)
        if (DrawList[static_cast<size_t>(i)].kind != DRAW_OBJECT && DrawList[static_cast<size_t>(i)].kind != DRAW_BUILDING &&
            DrawList[static_cast<size_t>(i)].pass == 0)
            DrawShotOrEffect(i);

    for (int32_t i = 0; i < DrawCount; ++i)
        if (DrawList[static_cast<size_t>(i)].kind == DRAW_OBJECT)
            DrawOverlays(DrawList[static_cast<size_t>(i)]);

    // Hands the requests over: what was asked for since the last drawing is readable as Fire and
    // Move until the next one. Clearing the requests before copying them would lose them, and not
    // clearing them would repeat the order at each drawing.
    ObjectInput.Fire = ObjectInput.FireRequest;
    ObjectInput.Move = ObjectInput.MoveRequest;
    ObjectInput.FireRequest = 0;
    ObjectInput.MoveRequest = 0;
}

}  // namespace

// Must have run before the draw list is built through DrawObjects, as this is where the function
// is hooked in.
void Object_ProvideCalls()
{
    DrawObjects.buildDrawList = &BuildObjectDrawList;
}
