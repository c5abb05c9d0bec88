#include "game/weapon/projectile.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>

#include "engine/maths/fields.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/building/building.h"
#include "game/building/update.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/misc/fx.h"
#include "game/misc/geometry.h"
#include "game/object/alliance.h"
#include "game/object/damage.h"
#include "game/object/object.h"
#include "game/object/objgrid.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/route/destination.h"
#include "game/terain/cloud.h"
#include "game/terain/grids.h"
#include "game/weapon/shot.h"
#include "game/weapon/weapon.h"

const std::array<int32_t, 10> ShellSpeedTable = {4, 8, 16, 16, 16, 16, 16, 16, 16, 16};
const std::array<int32_t, 10> FlameSpeedTable = {1, 1, 1, 1, 3, 3, 3, 4, 4, 4};

Projectile* Projectile_Row(int32_t row)
{
    return row >= 0 && row < ProjectileCount ? &ProjectileTable[static_cast<size_t>(row)] : nullptr;
}

namespace {

void CompactProjectiles(int32_t player)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < ProjectileCount; ++i) {
        const Projectile& p = ProjectileTable[static_cast<size_t>(i)];
        if (p.Life <= 0 && (player == -1 || p.OwnerPlayer == player))
            continue;
        if (kept != i)
            ProjectileTable[static_cast<size_t>(kept)] = p;
        ++kept;
    }
    ProjectileCount = kept;
}

}  // namespace

// ---- wire form

namespace {

// The 48-byte wire form, one row a field.
constexpr std::array kProjectileWire = {
    Fields_At<&Projectile::X>(0),
    Fields_At<&Projectile::Y>(4),
    Fields_At<&Projectile::Z>(8),
    Fields_At<&Projectile::Heading>(12),
    Fields_At<&Projectile::VelX>(16),
    Fields_At<&Projectile::VelY>(20),
    Fields_At<&Projectile::VelZ>(24),
    Fields_At<&Projectile::Unused28>(28),
    Fields_At<&Projectile::WeaponType>(32),
    Fields_At<&Projectile::DrawLayer>(33),
    Fields_At<&Projectile::OwnerPlayer>(34),
    Fields_At<&Projectile::Unused35>(35),
    Fields_At<&Projectile::OwnerKey>(36),
    Fields_At<&Projectile::Life>(40),
    Fields_At<&Projectile::Age>(42),
    Fields_At<&Projectile::TargetKey>(44),
};
static_assert(Fields_Cover(kProjectileWire, kProjectileWireSize));

}  // namespace

void Projectile_WriteWire(const Projectile& p, std::span<uint8_t, kProjectileWireSize> out)
{
    Fields_Write(kProjectileWire, p, out);
}

void Projectile_ReadWire(std::span<const uint8_t, kProjectileWireSize> in, Projectile& p)
{
    Fields_Read(kProjectileWire, in, p);
}

// ---- the frame's step

namespace {

constexpr int32_t kUnit = 65536;
constexpr int32_t kHitReach = 28;
constexpr int32_t kShieldReach = 32;
constexpr int32_t kSplashLevel = 128;   // splashes reach only shots and units on the same side of it
constexpr int32_t kBuildingHeight = 32; // shots below it meet buildings
constexpr int32_t kMineReach = 12;
constexpr int32_t kHomingTurn = 128;
constexpr int32_t kLand = 0;
constexpr int32_t kSea = 1;

int32_t ProjectileSin(int32_t h) { return SinTable[static_cast<size_t>(h & 4095)]; }
int32_t ProjectileCos(int32_t h) { return SinTable[static_cast<size_t>((h + 1024) & 4095)]; }
int32_t Whole(int32_t v) { return v >> 16; }
int16_t Index9(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 9)); }

const WeaponDef kNoWeapon{};
const WeaponDef& DefOf(const Projectile& p)
{
    const WeaponDef* d = Weapon_Def(p.WeaponType);
    return d ? *d : kNoWeapon;
}

bool IsEnemy(int32_t a, int32_t b) { return Alliance_AreEnemies(a, b) == 1; }

void Straight(Projectile& p)
{
    p.X += p.VelX;
    p.Y += p.VelY;
    p.Z += p.VelZ;
}

// An effect of no owner at a point, whole units.
void Effect(int32_t type, int32_t x, int32_t y, int32_t z, int32_t last)
{
    Fx_Create(type, -1, x, y, z, 0, 0, 0, last);
}

void SmokeTrail(Projectile& p)
{
    Effect(9, Whole(p.X), Whole(p.Y), Whole(p.Z), 1);
    Effect(9, Whole(p.X + p.VelX / 2), Whole(p.Y + p.VelY / 2), Whole(p.Z + p.VelZ / 2), 1);
    Straight(p);
}

// A homing shot with a target still there turns toward it; false when the target is gone.
bool Home(Projectile& p)
{
    if (p.TargetKey == -1)
        return false;
    const int32_t target = Object_FromKey(p.TargetKey);
    if (target < 0)
        return false;
    const bool isObject = Object_KeyKind(p.TargetKey) == KEY_OBJECT;
    int32_t tx = 0, tz = 0;
    bool above = false;
    if (isObject) {
        const Object& o = ObjectTable[static_cast<size_t>(target)];
        tx = Whole(o.X);
        tz = Whole(o.Z);
        above = p.Y > o.Y;
    } else {
        const Building* b = Building_Row(target);
        if (!b)
            return false;
        tx = b->X;
        tz = b->Z;
        above = Whole(p.Y) > b->Y;
    }
    const int32_t h = Whole(p.Heading);
    // The heading from the target toward the shot: turning away from it turns the shot
    // toward the target.
    const int32_t w = (Maths_Angle(Whole(p.X) - tx, Whole(p.Z) - tz) + 1024) & 4095;
    const int32_t step = std::min(std::abs(w - h), kHomingTurn);
    if (h != w) {
        const int32_t turn = Angle_TurnDirection(h, w);
        if (turn > 0)
            p.Heading -= step * kUnit;
        else if (turn < 0)
            p.Heading += step * kUnit;
    }
    Effect(9, Whole(p.X), 0, Whole(p.Z), 1);
    const int32_t h2 = Whole(p.Heading);
    p.X += ProjectileSin(h2) * 160;
    p.Z += -ProjectileCos(h2) * 160;
    if (above)
        p.Y -= 16 * kUnit;
    return true;
}

// One half step of motion by type.
void Move(Projectile& p)
{
    const int32_t h = Whole(p.Heading);
    switch (p.WeaponType) {
    case 0: case 15: case 16: case 17: case 24: case 25: case 31: case 32:
        Straight(p);
        break;
    case 2: case 5: case 9: case 14:
        SmokeTrail(p);
        break;
    case 1: {
        Effect(5, Whole(p.X), 0, Whole(p.Z), 1);
        p.Y += p.VelY;
        const int32_t s = ShellSpeedTable[static_cast<size_t>(Index9(p.Age))];
        p.X += s * ProjectileSin(h) * 16;
        p.Z += s * -ProjectileCos(h) * 16;
        break;
    }
    case 3:
        // An arc of height VelY whole units, at its top half way through the life.
        p.X += p.VelX;
        p.Y = ProjectileSin(2048 - p.Life * 64) * 16 * p.VelY;
        p.Z += p.VelZ;
        break;
    case 4: case 11: {
        p.Y += p.VelY;
        const int32_t base = FlameSpeedTable[static_cast<size_t>(Index9(p.Age / 4))];
        const int32_t sx = base + (Maths_Random() & 1);
        p.X += sx * ProjectileSin(h) * 32;
        const int32_t sz = base + (Maths_Random() & 1);
        p.Z += sz * -ProjectileCos(h) * 32;
        p.Life = static_cast<int16_t>(p.Life - 1);
        p.Age = static_cast<int16_t>(p.Age + 2);
        if (p.Age / 4 >= 30)
            p.Life = 0;
        return;
    }
    case 6:
        if (!Home(p))
            SmokeTrail(p);
        break;
    case 7:
        p.Life = static_cast<int16_t>(std::max(0, p.Life - 1));
        return;
    case 8: case 10: {
        Straight(p);
        const int32_t y = Whole(p.Y);
        p.Life = static_cast<int16_t>(p.Life - 1);
        p.Age = static_cast<int16_t>(y < 83 ? 2 : (y < 166 ? 1 : 0));
        return;
    }
    case 12: case 27:
        p.X += p.VelX;
        p.Y = p.VelY;
        p.Z += p.VelZ;
        p.Heading += 64 * kUnit;   // the bomb spins
        break;
    case 13:
        // A lob: rises while VelY is above 8 units, then falls 8 units a half step.
        p.X += p.VelX;
        p.Y += p.VelY - 8 * kUnit;
        p.VelY = std::max(0, p.VelY - 4 * kUnit);
        p.Z += p.VelZ;
        break;
    case 26: case 30:
        break;
    case 28:
    {
        p.Life = static_cast<int16_t>(p.Life - 1);
        // Only the first object the search finds counts: a friend on the mine keeps it armed.
        const int32_t o = Object_AtScreenPointRadius(Whole(p.X), Whole(p.Z), kMineReach);
        if (o >= 0 && IsEnemy(ObjectTable[static_cast<size_t>(o)].PlayerNo, p.OwnerPlayer))
            p.Life = 0;
        return;
    }
    case 29:
        // A loop of up to 128 units around the centre point the velocities hold.
        p.X = p.VelX + ProjectileSin(2048 - 16 * p.Age) * ProjectileSin(h) / 2;
        p.Z = p.VelZ + ProjectileSin(2048 - 8 * p.Age) * -ProjectileCos(h) / 2 + p.Age - 128;
        break;
    default:
        return;   // no flight: nothing changes
    }
    p.Life = static_cast<int16_t>(p.Life - 1);
    p.Age = static_cast<int16_t>(p.Age + 1);
}

// The largest radius among the object types (by size, whatever its sign), so that a
// unit out of every type's reach is passed over without its type being looked up.
int64_t WidestRadius()
{
    int64_t widest = 0;
    for (int32_t t = 0; t < TypeCount && t < kTypeRows; ++t)
        widest = std::max(widest, std::abs(int64_t{TypeTable[static_cast<size_t>(t)].RADIUS}));
    return widest;
}
int64_t LargestRadius = 0;

// Shot_Reaches, with the far units ruled out first by the largest radius.
bool Reaches(int32_t i, int32_t x, int32_t y, int32_t z, int32_t reach)
{
    const Object& o = ObjectTable[static_cast<size_t>(i)];
    const int64_t dx = (o.X >> 16) - x;
    const int64_t dy = (o.Y >> 16) - y;
    const int64_t dz = (o.Z >> 16) - z;
    const int64_t far = LargestRadius + std::abs(int64_t{reach});
    if (dx * dx + dy * dy + dz * dz >= far * far)
        return false;
    return Shot_Reaches(i, x, y, z, reach);
}

// Calls visit(row) for the object rows that may lie within reach of the shot, in
// ascending order as a scan of the table would; visit answers true when it may have
// moved units (a hit runs their procedures), and the rows after it are then asked for
// again. Buildings tell their grid themselves when they come or go.
template <class Visit>
void ForEachNear(const Projectile& p, int32_t reach, Visit visit)
{
    const int64_t far = LargestRadius + std::abs(int64_t{reach});
    ObjectRowSet near = ObjectGrid_Near(Whole(p.X), Whole(p.Z), far);
    for (int32_t i = near.NextAfter(-1); i >= 0 && i < ObjectCount; i = near.NextAfter(i)) {
        if (!visit(i))
            continue;
        ObjectGrid_Stale();
        near = ObjectGrid_Near(Whole(p.X), Whole(p.Z), far);
    }
}

// Hits on units by the row's shot; true when one counts for the statistics.
bool HitUnits(int32_t row)
{
    Projectile& p = ProjectileTable[static_cast<size_t>(row)];
    const WeaponDef& def = DefOf(p);
    const bool blast = p.WeaponType == 7;   // the blast spares nobody, its firer included
    const int32_t owner = Shot_OwnerRow(p.OwnerKey);
    bool counted = false;
    // The widest reach: a unit out of it is out of both.
    ForEachNear(p, std::max(kShieldReach, kHitReach), [&](int32_t i) {
        Object& o = ObjectTable[static_cast<size_t>(i)];
        if (i == owner && !blast)
            return false;
        // The reach first: it rules out nearly every pair, and the alliance test costs more.
        const bool shield = o.Shield != 0;
        if (!Reaches(i, Whole(p.X), Whole(p.Y), Whole(p.Z), shield ? kShieldReach : kHitReach))
            return false;
        if (!IsEnemy(o.PlayerNo, p.OwnerPlayer) && !def.Neutral && !blast)
            return false;
        p.Life = 0;
        if (shield)
            o.Shield = static_cast<int16_t>((o.Shield & 0xFF) | 0x800);
        Object_Damage(i, p.WeaponType);
        Route_DodgeProjectile(i, row);
        const ObjectType* t = Object_TypeOf(i);
        if (!t || !t->proc)
            return true;
        o.Hit = 1;
        Object_Message(i, ObjMsg_Hit, row);
        if (!shield && o.FakeT != 0 && Shot_IsUnmaskType(i)) {
            ObjectTable[static_cast<size_t>(i)].Health -= 1;
            Object_Message(i, ObjMsg_Morph, row);
        }
        ObjectTable[static_cast<size_t>(i)].ObjCol = Shot_KeyBits(p.OwnerKey);
        counted = true;
        return true;
    });
    return counted;
}

// A shot low enough to meet a building stops there; true when it damaged it.
bool HitBuilding(Projectile& p)
{
    const int32_t b = BuildingGrid_FindAt(Whole(p.X), Whole(p.Z));
    if (b < 0)
        return false;
    Effect(2, Whole(p.X), kBuildingHeight, Whole(p.Z), 1);
    p.Life = 0;
    const Building& bd = BuildingTable[static_cast<size_t>(b)];
    const bool damages = p.WeaponType == 7 || bd.Type == 0 ||
                         (bd.PNO != p.OwnerPlayer && IsEnemy(bd.PNO, p.OwnerPlayer));
    if (damages) {
        Building_Damage(b, p.WeaponType);
        ObjectGrid_Stale();
    }
    return damages;
}

void Splash(int32_t row)
{
    const Projectile& p = ProjectileTable[static_cast<size_t>(row)];
    const WeaponDef& def = DefOf(p);
    if (def.Radius == 0)
        return;
    const bool blast = p.WeaponType == 7;
    const int32_t owner = Shot_OwnerRow(p.OwnerKey);
    const int32_t py = Whole(p.Y);
    ForEachNear(p, def.Radius, [&](int32_t i) {
        const Object& o = ObjectTable[static_cast<size_t>(i)];
        if (i == owner && !blast)
            return false;
        const int32_t oy = Whole(o.Y);
        const bool low = oy < kSplashLevel && py < kSplashLevel;
        const bool high = oy > kSplashLevel && py > kSplashLevel;
        if (!low && !high)
            return false;
        if (!Reaches(i, Whole(p.X), py, Whole(p.Z), def.Radius) || (!IsEnemy(o.PlayerNo, p.OwnerPlayer) && !blast))
            return false;
        Object_SplashDamage(i, p.WeaponType, Whole(p.X), 0, Whole(p.Z));
        Object_Message(i, ObjMsg_Hit, row);
        return true;
    });
}

// The cloud bomb clears the clouds over its owner's side's view and covers the other's.
void CloudBomb(const Projectile& p)
{
    const int32_t* side = Game_PlayerEntry(Game.PlayerSide, p.OwnerPlayer);
    if (!side)
        return;
    const int32_t cx = Whole(p.X) >> 6;
    const int32_t cz = Whole(p.Z) >> 6;
    if (*side == DesktopSide)
        Cloud_Reveal(cx, cz, 2, 2);
    else if ((DesktopSide == 1 || DesktopSide == 2) && *side == 3 - DesktopSide)
        Cloud_Cover(cx, cz, 2, 2);
}

void EndEffects(const Projectile& p)
{
    const int32_t x = Whole(p.X);
    const int32_t y = Whole(p.Y);
    const int32_t z = Whole(p.Z);
    const bool water = Terrain_CanEnter(x, z, 0, kSea) != 0;
    switch (p.WeaponType) {
    case 0: case 15: case 16: case 17:
        if (water)
            Effect(19, x, 32, z, 0);
        Effect(12, x, 0, z, 0);
        break;
    case 1: case 2: case 3: case 9: case 13: case 14:
        if (water) {
            Effect(19, x, 32, z, 0);
        } else {
            Effect(0, x, 32, z, 0);
            Effect(2, x, 32, z, 0);
        }
        break;
    case 5:
        Effect(26, x, y, z, 1);
        break;
    case 6: case 28:
        if (water)
            Effect(19, x, 32, z, 0);
        else
            Effect(26, x, 32, z, DefOf(p).Radius);
        break;
    case 8: case 10:
        Effect(2, x, 32, z, 1);
        break;
    case 24: case 25: case 32:
        if (water)
            Effect(19, x, 32, z, 0);
        Effect(22, x, 32, z, 0);
        break;
    case 30:
        Effect(2, x, y, z, 1);
        break;
    case 12: case 27:
        CloudBomb(p);
        break;
    default:
        break;   // the flame, the blast, the beam, the SAM and the big shot leave nothing
    }
}

void Finish(int32_t row, bool counted)
{
    const Projectile& p = ProjectileTable[static_cast<size_t>(row)];
    if (int32_t* n = Game_PlayerEntry(counted ? Game.HitSuccess : Game.HitFail, p.OwnerPlayer))
        ++*n;
    Splash(row);
    EndEffects(ProjectileTable[static_cast<size_t>(row)]);
}

void HalfStep(int32_t row, int32_t player)
{
    Projectile& p = ProjectileTable[static_cast<size_t>(row)];
    const WeaponDef& def = DefOf(p);
    // A type beyond the weapon table (only a damaged world message brings one) is silent.
    if (p.Age == 0 && Weapon_Def(p.WeaponType))
        GameSound_PlayAt(Whole(p.X), Whole(p.Y), Whole(p.Z), 0, -1, def.Sound);
    if (player != -1 && p.OwnerPlayer != player)
        return;
    if (p.Life <= 0)
        return;
    bool counted = false;
    Move(p);
    if (p.Life >= 0)
        counted = HitUnits(row);
    // Earthbound shots stop where neither land nor sea units could go.
    if (p.Life >= 0 && !def.Airbourne && Terrain_CanEnter(Whole(p.X), Whole(p.Z), 0, kLand) == 0 &&
        Terrain_CanEnter(Whole(p.X), Whole(p.Z), 0, kSea) == 0)
        p.Life = 0;
    if (p.Life >= 0 && p.WeaponType != 5 && Whole(p.Y) < kBuildingHeight)
        counted = HitBuilding(p) || counted;
    if (p.Life > 0)
        return;
    Finish(row, counted);
}

void UpdateProjectiles(int32_t player)
{
    LargestRadius = WidestRadius();
    // Anything may have moved since the last frame.
    ObjectGrid_Stale();
    BuildingGrid_Stale();
    for (int32_t i = 0; i < ObjectCount; ++i) {
        ObjectTable[static_cast<size_t>(i)].Hit = 0;
        ObjectTable[static_cast<size_t>(i)].ObjCol = -1;
    }
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t row = 0; row < ProjectileCount; ++row)
            HalfStep(row, player);
}

}  // namespace

void Projectile_ProvideCalls()
{
    ProjectileStep.compact = &CompactProjectiles;
    ProjectileStep.update = &UpdateProjectiles;
}
