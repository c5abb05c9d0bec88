// How each effect type is drawn.

#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"
#include "game/shared/missionstate.h"
#include "game/misc/fxtypes.h"
#include "game/object/update.h"

namespace {

// Turns a row of FxTable into sprite plots at a place already worked out in screen terms. The
// object module calls DrawEffect through the FxRun slot; it checks the draw list entry and hands
// row and place to FxType_Draw, which picks art and plot mode by the effect's type. Nothing here
// changes the effect: frames and counts advance in the tick. Shade and palette are settings of the
// sprite engine shared by successive plots, so a case that needs its own sets them before
// plotting.
constexpr uint32_t kSolid = 2;        // colour 0 transparent
constexpr uint32_t kAdd = 3;
constexpr uint32_t kSubtract = 4;
constexpr uint32_t kDrawMirrored = 0x40000002;
constexpr uint32_t kAddFlipped = 0x80000003;

// The handle at i, or -1 past the set: rows from a peer may carry any frame.
template <size_t N>
int32_t Pick(const FxHandles<N>& set, int32_t i)
{
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    return i >= 0 && static_cast<size_t>(i) < N ? set[static_cast<size_t>(i)] : -1;
}

// Art that was never loaded is not drawn.
void Plot(int32_t x, int32_t y, int32_t scale, int32_t sprite, uint32_t mode)
{
    if (sprite >= 0)
        Sprite_DirectScaled(x, y, scale, sprite, mode);
}

void PlotAt(const FxPlace& at, int32_t sprite, uint32_t mode) { Plot(at.sx, at.sy, at.scale, sprite, mode); }

void Palette(int32_t slot)
{
    // With no slot loaded no palette is set, and the sprite is still plotted.
    if (slot >= 0)
        Sprite_SetPalette(slot);
}

void DrawDebris(const FxEffect& e, const FxPlace& at, int32_t sprite, int32_t shadow)
{
    // 4096 is a full turn, so a piece needs 48 frames to go round once: frame 12 gives 1024, a
    // quarter.
    const int32_t angle = e.FRAME * 4096 / 48;
    if (sprite >= 0)
        Sprite_DirectRotated(at.sx, at.sy, angle, at.scale, sprite, kSolid);
    // Set after the piece is plotted, as it is meant for the shadow. The shadow lies at the ground
    // point and turns by the same angle, so it keeps the outline of the piece.
    Sprite_SetShade(80);
    if (shadow >= 0)
        Sprite_DirectRotated(at.gx, at.gy, angle, at.scale, shadow, kSubtract);
}

// The door stays where the unit started while the unit walks away from it.
int32_t Shifted(int32_t pixels, int32_t zoom) { return pixels >> zoom; }

void DrawSoldierExit(const FxEffect& e, const FxPlace& at)
{
    // The soldier's steps so far, taken back: whichever way he walks out, the door
    // stays where he started.
    const int32_t f = e.FRAME;
    // On the way {-2, 2} at frame 8 he has moved -16 and 16, so this gives 16 and -16. The
    // velocities are whole units in 16.16 form, so the shift loses nothing.
    const int32_t backX = -(e.VelX >> 16) * f, backZ = -(e.VelZ >> 16) * f;
    // The door lies 16 right of and 16 above his starting point. It is plotted before him, so he
    // appears in front of it; the offsets shrink with the zoom as the distances on screen do.
    Plot(at.sx + Shifted(backX + 16, at.zoom), at.sy + Shifted(backZ - 16, at.zoom), at.scale,
         FxArt.barracksDoor[static_cast<size_t>(f & 15)], kSolid);
    // VelY is no speed here: it holds the soldier kind, which also decides the unit made at the
    // end of the walk.
    Palette(Pick(FxArt.soldierPalette, e.VelY));
    PlotAt(at, FxArt.soldierWalk[static_cast<size_t>(f & 7)], kDrawMirrored);
}

void DrawVehicleExit(const FxEffect& e, const FxPlace& at)
{
    // VelY carries the vehicle kind. A kind outside the table loses its vehicle picture, but the
    // door below is still drawn.
    if (e.VelY >= 0 && e.VelY < kFxVehicleKinds) {
        const FxVehicleExit& r = VehicleExitArt[static_cast<size_t>(e.VelY)];
        // An unfilled record has lastFrame -1, which would make the modulo below divide by zero.
        if (r.lastFrame >= 0 && r.lastFrame < kFxExitFrames) {
            const auto f = static_cast<size_t>(e.FRAME % (r.lastFrame + 1));
            // Parts are plotted in table order, so later ones such as a turret cover the base.
            for (int32_t p = 0; p <= r.lastPart[f] && p < kFxExitParts; ++p)
                PlotAt(at, r.sprite[f][static_cast<size_t>(p)], r.mode[f][static_cast<size_t>(p)]);
        }
    }
    // The vehicle moves -2 in x and +2 in z each tick; adding the opposite holds the door still.
    // At frame 10 and zoom 1 that is 10 and -10 pixels.
    const int32_t dx = at.sx + Shifted(2 * e.FRAME, at.zoom);
    const int32_t dy = at.sy + Shifted(-2 * e.FRAME, at.zoom);
    // Plotted after the vehicle, so the door covers it while it is still inside.
    Plot(dx, dy, at.scale, FxArt.factoryDoor, kSolid);
    // The shade is put back afterwards, so the shadow's 130 does not carry over to later plots.
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(130);
    Plot(dx, dy, at.scale, FxArt.factoryShadow, kSubtract);
    Sprite_SetShade(shade);
}

void Pack(const FxEffect& e, const FxPlace& at, int32_t which)
{
    // COUNT falls from 12 to 1 on the way down, which takes the shade from 36 to 80.
    Sprite_SetShade(84 - 4 * e.COUNT);   // darker as the pack nears the ground
    Plot(at.gx, at.gy, at.scale, FxArt.packShadow[static_cast<size_t>(which)], kSubtract);
    PlotAt(at, FxArt.pack[static_cast<size_t>(which)], kSolid);
}

}  // namespace

void FxType_Draw(int32_t row, const FxPlace& at)
{
    // Guards the table access only; whether the row is within FxCount is checked by DrawEffect.
    if (row < 0 || row >= kFxRows)
        return;
    const FxEffect& e = FxTable[static_cast<size_t>(row)];
    const int32_t f = e.FRAME;
    const FxArtSet& a = FxArt;
    switch (e.NUMBER) {
    case 0:
        // The modulo keeps any Variant value inside the four sets, also one that came over the
        // wire.
        DrawDebris(e, at, Pick(a.humanDebris[e.Variant % 4], f % 8), a.debrisShadow[0]);
        break;
    case 1:
        DrawDebris(e, at, Pick(a.alienDebris[e.Variant % 3], f % 18), a.debrisShadow[1]);
        break;
    case 2:
    case 26:
        Sprite_SetShade(200);
        PlotAt(at, Pick(a.explosion[e.Variant % 3], f % 50), kAdd);
        break;
    case 3:
        Sprite_SetShade(255);
        // At level 0 the effect still runs its ticks; only its picture is left out.
        if (BloodLevel != 0)
            PlotAt(at, a.blood[static_cast<size_t>(f % 4)], kSolid);
        break;
    case 4:
        Sprite_SetShade(128);
        PlotAt(at, a.smoke[static_cast<size_t>(f % 20)], kSubtract);
        break;
    case 5:
        Sprite_SetShade(255);
        // Type 9 uses the same pictures at single scale.
        Plot(at.sx, at.sy, at.scale * 2, Pick(a.trail, f), kAdd);
        break;
    case 6:
        Sprite_SetShade(32);
        PlotAt(at, Pick(a.glow, f), kAdd);
        break;
    case 7:
        Sprite_SetShade(255);
        // VelY is the palette choice given at creation, not a speed: 0 or 1, and any other value
        // sets none.
        Palette(Pick(a.blastPalette, e.VelY));
        Plot(at.sx, at.sy, at.scale * 2, Pick(a.blast, f), kAdd);
        break;
    case 8:
        Sprite_SetShade(200);
        PlotAt(at, Pick(a.fire, f), kAdd);
        break;
    case 9:
        Sprite_SetShade(255);
        PlotAt(at, Pick(a.trail, f), kAdd);
        break;
    case 10:
        Pack(e, at, 0);
        break;
    case 24:
        Pack(e, at, 1);
        break;
    case 25:
        Pack(e, at, 2);
        break;
    case 11:
        PlotAt(at, Pick(a.ping, f), kSolid);
        break;
    case 12:
        PlotAt(at, Pick(a.fing, f), kAdd);
        break;
    case 13:
        Sprite_SetShade(128);
        // One fixed trail picture for the whole life, whatever the frame.
        PlotAt(at, a.trail[1], kAdd);
        break;
    case 14:
        Sprite_SetShade(255);
        Palette(a.blastPalette[0]);
        // Multiplied before dividing, as 10 / 9 alone would be 1 in whole numbers: a scale of 100
        // becomes 111.
        Plot(at.sx, at.sy, at.scale * 10 / 9, Pick(a.blast, f), kAdd);
        break;
    case 15:
        DrawSoldierExit(e, at);
        break;
    case 16:
        PlotAt(at, a.alienWalkIn[static_cast<size_t>(f & 3)], kDrawMirrored);
        break;
    case 17:
        PlotAt(at, a.alienWalkOut[static_cast<size_t>(f & 3)], kDrawMirrored);
        break;
    case 18:
        Sprite_SetShade(255);
        PlotAt(at, a.flash[static_cast<size_t>(f & 1)], kAdd);
        break;
    case 19:
        PlotAt(at, Pick(a.splash, f), kAdd);
        break;
    case 20:
        // Fades with age: COUNT 19 gives 247, COUNT 1 gives 175.
        Sprite_SetShade(171 + 4 * e.COUNT);
        PlotAt(at, a.trail[1], kAdd);
        break;
    case 21:
        Sprite_SetShade(255);
        Palette(a.blobPalette);
        PlotAt(at, Pick(a.blob, f), kAdd);
        break;
    case 22:
        PlotAt(at, Pick(a.ling, f), kAdd);
        break;
    case 23:
        Sprite_SetShade(128);
        // The smoke pictures of type 4, added to the background instead of subtracted.
        PlotAt(at, a.smoke[static_cast<size_t>(f % 20)], kAdd);
        break;
    case 27:
        Palette(Pick(a.alienPalette, f));
        PlotAt(at, a.alienWalkIn[0], kSolid);
        break;
    case 28:
        // Runs the palettes backwards from type 27: frame 0 takes slot 9, frame 8 takes slot 1.
        Palette(Pick(a.alienPalette, 9 - f));
        PlotAt(at, a.alienWalkOut[0], kSolid);
        break;
    case 29:
        DrawVehicleExit(e, at);
        break;
    case 31:
        Sprite_SetShade(140);
        PlotAt(at, a.gas[static_cast<size_t>(f % 6)], kAdd);
        break;
    case 32:
        Sprite_SetShade(255);
        PlotAt(at, a.alienBigShot[static_cast<size_t>(f % 2)], kAdd);
        break;
    case 33:
        Sprite_SetShade(255);
        PlotAt(at, a.alienBigShot[static_cast<size_t>(f % 2)], kAddFlipped);
        break;
    case 34:
        Sprite_SetShade(255);
        PlotAt(at, a.alienFlash[static_cast<size_t>(f & 1)], kAdd);
        break;
    default:
        break;
    }
}

namespace {

void DrawEffect(int32_t entry)
{
    if (entry < 0 || entry >= kDrawEntries)
        return;
    const DrawEntry& d = DrawList[static_cast<size_t>(entry)];
    // The draw list also holds entries of other kinds, whose index does not refer to FxTable.
    if (d.kind != DRAW_EFFECT || d.index < 0 || d.index >= FxCount)
        return;
    FxType_Draw(d.index, FxPlace{d.sx, d.sy, d.gx, d.gy, d.scale, d.zoom});
}

}  // namespace

void Fx_ProvideDrawCalls()
{
    // Must run before the object module draws effects through this slot.
    FxRun.draw = &DrawEffect;
}
