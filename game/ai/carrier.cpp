// The silicon carrier: it lifts a launched load off the ground, flies it off the map
// to the north-east and pays its owner on leaving.

#include <algorithm>

#include "engine/maths/maths.h"
#include "engine/sprites/sprites.h"
#include "game/ai/alien.h"
#include "game/ai/alienart.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/object/update.h"
#include "game/terain/terrain.h"

using alienart::Whole;

namespace {

// Drives a carrier that climbs straight up, then crosses the map diagonally until it passes an
// edge. SiliconCarrier_Proc takes every message and hands updates and hits to the helpers;
// position and state live in the object row, while the sprite handles are shared by all carriers.
// Leaving the map credits the owner before the row is killed, and being shot down pays nothing.
constexpr int32_t kFlying = 1;
constexpr int32_t kCarrierCruise = 256;
constexpr int32_t kCarrierStep = 16;
constexpr int32_t kMoneyPerSilicon = 6;
constexpr int32_t kSiliconPerUnit = 10;
constexpr int32_t kCampaign = 1;

struct CarrierArt {
    int32_t body = -1, shadow = -1;
};
CarrierArt CarrierSprites;

// The load is read from RouteDistance: 500 there is worth 3000 money and 50 on the mined total.
void Credit(const Object& c)
{
    if (!Game_IsPlayerSlot(c.PlayerNo))
        return;
    const size_t p = c.PlayerNo;
    const int32_t value = c.RouteDistance;
    if (Game.GameMode != kCampaign) {
        // Money up to the owner's worth; never down to it.
        int32_t& money = Game.Resources[p];
        // With money 1000, Worth 3000 and a gain of 3000, the min gives 3000. With money already
        // at 3500 the min still gives 3000, and the max keeps 3500.
        money = std::max(money, std::min(money + value * kMoneyPerSilicon, Game.Worth[p]));
    }
    Game.SiliconMined[p] += value / kSiliconPerUnit;
}

void CarrierUpdate(int32_t row, Object& c)
{
    if (c.Act != kFlying)
        return;
    // The climb stops at the cruising height whatever height it started from.
    if (Whole(c.Y) < kCarrierCruise)
        c.Y = std::min(c.Y + (kCarrierStep << 16), kCarrierCruise << 16);
    // Y is read again, so the update that reaches the cruising height also makes the first
    // sideways step.
    if (Whole(c.Y) >= kCarrierCruise) {
        c.X += kCarrierStep << 16;
        c.Z -= kCarrierStep << 16;
    }
    if (Whole(c.X) > TerrainMap.OverlayWidth * 64 || c.Z < 0) {
        Credit(c);
        Object_Kill(row);
    }
}

void CarrierHit(int32_t row, const Object& c)
{
    const int32_t x = Whole(c.X), y = Whole(c.Y), z = Whole(c.Z);
    Fx_Create(26, c.Key, x, 32, z, 0, 0, 0, 0);
    if (c.Health > 0)
        return;
    for (int32_t i = 0; i < 4; ++i) {
        // Both effects of a pair share one offset; a remainder of 30 shifts them by 5.
        const int32_t r = Maths_Random() % 50;
        const int32_t r2 = Maths_Random() % 50;
        Fx_Create(2, c.Key, x + r - 25, 32, z + r2 - 25, 0, 0, 0, 0);
        Fx_Create(0, c.Key, x + r - 25, 32, z + r2 - 25, 0, 0, 0, 0);
    }
    Fx_Create(2, c.Key, x, y, z, 0, 0, 0, 0);
    Object_Kill(row);
}

}  // namespace

int32_t SiliconCarrier_Proc(int32_t message, int32_t row, intptr_t data)
{
    // Handled ahead of the row lookup, because loading needs no object.
    if (message == ObjMsg_LoadGfx) {
        CarrierSprites.body = Sprite_Load("sprites\\jupitan\\mjup0001");
        CarrierSprites.shadow = Sprite_Load("sprites\\jupitan\\mjupshad");
        return 1;
    }
    Object* c = Object_Row(row);
    if (!c)
        return 1;
    switch (message) {
    case ObjMsg_Init:
        c->Act = kFlying;
        c->NextAct = 0;
        c->Flash = 0;
        break;
    case ObjMsg_Update: CarrierUpdate(row, *c); break;
    case ObjMsg_Hit: CarrierHit(row, *c); break;
    case ObjMsg_Draw:
        if (data) {
            const DrawEntry& e = *reinterpret_cast<const DrawEntry*>(data);
            Sprite_SetShade(100);
            // The shadow goes first so that the body covers it where they overlap.
            Sprite_DirectScaled(e.gx, e.gy, e.scale, CarrierSprites.shadow, 4);
            Sprite_DirectScaled(e.sx, e.sy, e.scale, CarrierSprites.body, 2);
        }
        break;
    default: break;
    }
    return 1;
}
