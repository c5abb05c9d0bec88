// The satellite rocket standing on a human launch building: when the building launches
// it, it lifts off, climbs ever faster and, in orbit, records a satellite of its kind
// for its player. Destroyed on the pad it explodes.

#include "engine/maths/maths.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/ai/guns.h"
#include "game/building/building.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/sweep.h"
#include "game/shared/viewstate.h"
#include "game/misc/fx.h"
#include "game/object/update.h"

namespace {

// A rocket's life is run by two counters on its object: RouteDistance times the flight once
// something sets it above 0, and Flash times the explosion. Before an explosion Flash has a second
// meaning: -1 marks a rocket that can still blow up on its pad, while in orbit Flash + 1 is taken
// as the satellite kind. Both ends, orbit and explosion, free the building named by hunt before
// the row is killed.
enum RocketAct : int16_t { ROCKET_NORMAL = 1, ROCKET_EXPLODING = 2 };

constexpr int32_t kExhaustEffect = 23;
constexpr int32_t kRocketShade = 80;
constexpr int32_t kPalettes = 3;

// Shared by all rockets; -1 marks a picture or palette that is not loaded, and the draw tests for
// it.
struct RocketArt {
    int32_t rocket = -1;
    std::array<int32_t, 2> exhaust{-1, -1};
    std::array<int32_t, kPalettes> palettes{-1, -1, -1};
};
RocketArt RocketSprites;

int32_t RocketWhole(int32_t fixed) { return fixed >> 16; }

// The launch building lets go of its rocket.
void ReleaseBuilding(const Object& o)
{
    // hunt is a key that may name other things, so its kind is checked before its index is used on
    // the building table.
    if (Object_KeyKind(o.hunt) != KEY_BUILDING)
        return;
    if (Building* b = Building_Row(Object_FromKey(o.hunt)))
        b->CHILD = -1;
}

void RecordSatellite(const Object& o)
{
    // The player number indexes the tables below, so it must be a valid slot.
    if (!Game_IsPlayerSlot(o.PlayerNo))
        return;
    const auto p = static_cast<size_t>(o.PlayerNo);
    // Flash 0 records kind 1, Flash 1 kind 2.
    const int32_t kind = o.Flash + 1;
    uint8_t& count = Game.SatelliteCount[p];
    // With the list full the satellite is not stored, but the sweep below can still start.
    if (count < kGameSatellitesPerPlayer)
        Game.Satellites[p][count++] = static_cast<uint8_t>(kind);
    if (Game.Side == 1 && o.PlayerNo == Game.PlayerNo && kind == kLaserSatellite) {
        // Only one sweep runs at a time: a further one is queued, otherwise the view is zoomed and
        // the sweep marked active.
        if (MissionModes.SatSweepActive != 0) {
            SatsQ_Add();
        } else {
            View_SetZoom(2);
            MissionModes.SatSweepActive = 1;
        }
    }
}

void RocketUpdate(int32_t row, Object& o)
{
    if (o.Act == ROCKET_EXPLODING) {
        ++o.Flash;
        // Odd counts smoke and even counts test for the end, so there are eight puffs, at 1 to 15,
        // before the row dies at 16. Each puff moves along Z, from +58 at the first to -26 at the
        // last.
        if (o.Flash & 1) {
            Fx_Create(kSmokeEffect, o.Key, RocketWhole(o.X) + Maths_Random() % 10 - 5, 32, RocketWhole(o.Z) - o.Flash * 6 + 64, 0,
                      0, 0, 0);
        } else if (o.Flash >= 16) {
            ReleaseBuilding(o);
            Object_Kill(row);
        }
        return;
    }
    // The counter passes this value in a single update. Height 17 is just above the loop's first
    // threshold, so the climb begins at once and 17 becomes 33; at 16 or lower the rocket stays
    // put. The loop rereads the height after each step: 353 goes to 369, 385 and then 401.
    if (o.RouteDistance == kRocketLiftOff)
        o.Y = 17 << 16;
    // The climb speeds up from 16 to 64 units an update.
    for (const int32_t above : {16, 256, 356, 512})
        if (RocketWhole(o.Y) > above)
            o.Y += 16 << 16;
    // The building and satellite are settled while o is still valid, then the row is killed;
    // returning here avoids another exhaust puff.
    if (RocketWhole(o.Y) > kRocketOrbit) {
        ReleaseBuilding(o);
        RecordSatellite(o);
        Object_Kill(row);
        return;
    }
    // Zero means not launched. The counter never leaves 0 by itself, so the launch has to set it
    // from outside this update.
    if (o.RouteDistance != 0) {
        ++o.RouteDistance;
        Fx_Create(kExhaustEffect, o.Key, RocketWhole(o.X), RocketWhole(o.Y), RocketWhole(o.Z) + 64, 0, 0, 0, 0);
    }
}

void RocketDraw(const Object& o, const DrawEntry& e)
{
    // Guards the palette array; a variant beyond it is drawn with the first palette.
    const bool known = o.Variant < kPalettes;
    const int32_t palette = known ? RocketSprites.palettes[o.Variant] : -1;
    if (Game.DebugMode && (palette < 0 || o.Variant != 0))
        Text_Print(160, 100, "Rocket Pal Error");
    Sprite_SetShade(kRocketShade);
    Sprite_SetPalette(palette >= 0 ? palette : RocketSprites.palettes[0]);
    if (RocketSprites.rocket >= 0)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, RocketSprites.rocket, 2);
    // The same height of 16 that starts the climb also turns on the flame, whose two pictures
    // alternate with the frame count.
    if (RocketWhole(o.Y) > 16) {
        const int32_t exhaust = RocketSprites.exhaust[static_cast<size_t>(Game.FrameCount & 1)];
        if (exhaust >= 0)
            Sprite_DirectScaled(e.sx, e.sy, e.scale, exhaust, 3);
    }
}

void RocketLoadGraphics()
{
    RocketSprites.rocket = Sprite_Load("build\\rocket\\mrok0001");
    static constexpr const char* kPaletteFiles[kPalettes] = {"build\\rocket\\pal1.pal", "build\\rocket\\pal2.pal",
                                                             "build\\rocket\\pal3.pal"};
    for (int32_t i = 0; i < kPalettes; ++i)
        RocketSprites.palettes[static_cast<size_t>(i)] = Palette_Load(kPaletteFiles[i], -1, 0);
    RocketSprites.exhaust = {Sprite_Load("build\\launcher\\rtrl0001"), Sprite_Load("build\\launcher\\rtrl0002")};
}

}  // namespace

int32_t HumanRocket_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        RocketLoadGraphics();
        return 1;
    }
    Object* o = Object_Row(row);
    if (!o)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        o->Angle = 0;
        o->AimAngle = 0;
        o->RouteDistance = 0;
        // The hit case needs this negative value to start an explosion.
        o->Flash = -1;
        o->Act = ROCKET_NORMAL;
        o->Variant = 0;
        break;
    case ObjMsg_Update: RocketUpdate(row, *o); break;
    case ObjMsg_Hit:
        if (o->Health > 0) {
            Fx_Create(kSmokeEffect, o->Key, RocketWhole(o->X), RocketWhole(o->Y), RocketWhole(o->Z), 0, 0, 0, 0);
        } else if (o->Flash < 0) {
            // Still on its building: the explosion starts. Once launched it ignores the hit.
            o->Flash = 0;
            // Flash is now 0, so later hits fail the test above and cannot restart the count. The
            // row lives on until RocketUpdate has counted the explosion out.
            o->Act = ROCKET_EXPLODING;
        }
        break;
    case ObjMsg_Draw:
        if (data)
            RocketDraw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}
