#include "game/weapon/weapon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/object/alliance.h"
#include "game/object/damage.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/destination.h"
#include "game/weapon/projectile.h"
#include "game/weapon/shot.h"

WeaponSpriteSet WeaponSprites;

const WeaponDef* Weapon_Def(int32_t type)
{
    return type >= 0 && type < kWeaponTypes ? &WeaponDefs[static_cast<size_t>(type)] : nullptr;
}

namespace {

// Splits "%s %d %d": the first word and up to two numbers; the count of numbers read.
int32_t ReadLine(const char* line, char (&word)[32], int32_t& a, int32_t& b)
{
    word[0] = '\0';
    while (*line == ' ' || *line == '\t')
        ++line;
    size_t n = 0;
    while (line[n] && line[n] != ' ' && line[n] != '\t' && line[n] != '\n' && line[n] != '\r')
        ++n;
    if (n >= sizeof word)
        return 0;   // no word of the list is that long
    std::memcpy(word, line, n);
    word[n] = '\0';
    char* end = nullptr;
    const char* p = line + n;
    a = static_cast<int32_t>(std::strtol(p, &end, 10));
    if (end == p)
        return 0;
    p = end;
    b = static_cast<int32_t>(std::strtol(p, &end, 10));
    return end == p ? 1 : 2;
}

}  // namespace

int32_t Weapon_ReadList(const char* fileName)
{
    char path[kGamePathSize + 64];
    std::snprintf(path, sizeof path, "%s\\config\\%s", Game.DataPath, fileName);
    YRL_File* f = File_Open(path, "r");
    if (!f)
        return 0;
    int32_t current = 0;       // -1 while a Weapon line named no entry
    char line[81];
    while (File_GetString(line, static_cast<int32_t>(sizeof line), f)) {
        char word[32];
        int32_t a = 0, b = 0;
        const int32_t numbers = ReadLine(line, word, a, b);
        if (std::strcmp(word, "Weapon") == 0) {
            if (numbers >= 1)
                current = (a >= 0 && a < kWeaponTypes) ? a : -1;
            if (current >= 0) {
                WeaponDefs[static_cast<size_t>(current)].Airbourne = 0;
                WeaponDefs[static_cast<size_t>(current)].Neutral = 0;
            }
            continue;
        }
        if (current < 0)
            continue;
        WeaponDef& w = WeaponDefs[static_cast<size_t>(current)];
        if (std::strcmp(word, "Range") == 0 && numbers == 2) {
            w.MinRange = a;
            w.MaxRange = b;
        } else if (std::strcmp(word, "Sound") == 0 && numbers >= 1) {
            w.Sound = a;
        } else if (std::strcmp(word, "Radius") == 0 && numbers >= 1) {
            w.Radius = a;
        } else if (std::strcmp(word, "Airbourne") == 0) {
            w.Airbourne = 1;
        } else if (std::strcmp(word, "Neutral") == 0) {
            w.Neutral = 1;
        }
    }
    File_Close(f);
    return 0;
}

namespace {

int32_t LoadWeapons()
{
    Weapon_ReadList("WLIST.TXT");
    // The handles in the order of the file list.
    std::array<int32_t*, kWeaponSpriteFiles> slots{};
    size_t n = 0;
    WeaponSpriteSet& s = WeaponSprites;
    const auto put = [&](auto& set) {
        for (int32_t& h : set)
            slots[n++] = &h;
    };
    slots[n++] = &s.Bullet;
    slots[n++] = &s.Rock;
    slots[n++] = &s.Rocket;
    put(s.OrangeShot);
    put(s.PulseShot);
    slots[n++] = &s.LaserBeam;
    put(s.BigShot);
    put(s.GrenadeBomb);
    slots[n++] = &s.CloudBomb;
    put(s.Bomb);
    put(s.HarrierBomb);
    put(s.Mine);
    put(s.SamShot);
    for (size_t i = 0; i < slots.size(); ++i)
        *slots[i] = Sprite_Load(WeaponSpriteFiles[i]);
    for (int32_t i = 0; i < kWeaponFlameFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kWeaponFlameFormat, i + 1);
        s.Flame[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    ProjectileCount = 0;
    return 1;
}

}  // namespace

// ---- shared unit tests of a shot

int32_t Shot_OwnerRow(int32_t ownerKey)
{
    return Object_KeyKind(ownerKey) == KEY_OBJECT ? Object_FromKey(ownerKey) : -1;
}

int32_t Shot_Radius(int32_t row)
{
    const ObjectType* t = Object_TypeOf(row);
    return t ? t->RADIUS : 0;
}

bool Shot_Reaches(int32_t row, int32_t x, int32_t y, int32_t z, int32_t reach)
{
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    const int64_t dx = (o.X >> 16) - x;
    const int64_t dy = (o.Y >> 16) - y;
    const int64_t dz = (o.Z >> 16) - z;
    const int64_t r = static_cast<int64_t>(Shot_Radius(row)) + reach;
    return dx * dx + dy * dy + dz * dz < r * r;
}

bool Shot_IsUnmaskType(int32_t row)
{
    return Object_IsType(row, "HumanTrooper") || Object_IsType(row, "HumanJeep") || Object_IsType(row, "HumanTank");
}

// ---- firing

namespace {

constexpr int32_t kTooClose = 20;        // an aim nearer than this is replaced
constexpr int32_t kAheadDistance = 64;   // by the point this far ahead of the firer
constexpr int32_t kPointBlankReach = 28;
constexpr int64_t kNoTargetYet = 268435455;

int32_t Heading(int32_t dx, int32_t dz)
{
    return (Maths_Angle(dx, dz) + 1024) & 4095;
}

int32_t Sin(int32_t h) { return SinTable[static_cast<size_t>(h & 4095)]; }
int32_t Cos(int32_t h) { return SinTable[static_cast<size_t>((h + 1024) & 4095)]; }

// 8 or 16 by the low bit of one random value.
int32_t RandomExtra() { return (Maths_Random() & 1) ? 16 : 8; }

// Launch values kept wide until the half steps, so that type 29's doubled centre point
// survives them.
struct Launch {
    int32_t heading = 0;
    int32_t life = 1;
    int64_t velX = 0;
    int64_t velY = 0;
    int64_t velZ = 0;
    uint8_t layer = 1;
};

struct Aim {
    int32_t x, y, z;      // muzzle
    int32_t tx, ty, tz;   // aim point
    const WeaponDef* def;

    double Distance() const
    {
        const double dx = static_cast<double>(tx) - x;
        const double dz = static_cast<double>(tz) - z;
        return Maths_Sqrt(std::max(1.0, dx * dx + dz * dz), "weapon", __LINE__);
    }
    // The distance held to the range, plus the extra length.
    int32_t Length(int32_t extra) const
    {
        double d = Distance();
        if (d < def->MinRange)
            d = def->MinRange;
        if (def->MaxRange <= d)
            d = def->MaxRange;
        return static_cast<int32_t>(d + extra);
    }
    int32_t SightHeading() const { return Heading(tx - x, (tz - ty / 2) - (z - y / 2)); }
    int32_t GroundHeading() const { return Heading(tx - x, tz - z); }
    // Covers length horizontally along h and reaches the aim height in steps.
    void Aimed(Launch& l, int32_t h, int32_t length, int32_t steps) const
    {
        l.velX = static_cast<int64_t>(Sin(h)) * 16 * length / steps;
        l.velZ = -static_cast<int64_t>(Cos(h)) * 16 * length / steps;
        l.velY = static_cast<int64_t>(ty - y) * 65536 / steps;
    }
};

// The enemy object or building nearest to the aim point; objects win ties.
int32_t HomingTarget(int32_t owner, int32_t tx, int32_t tz)
{
    int32_t key = -1;
    int64_t best = kNoTargetYet;
    const auto measure = [&](int32_t x, int32_t z, int32_t k) {
        const int64_t dx = static_cast<int64_t>(x) - tx;
        const int64_t dz = static_cast<int64_t>(z) - tz;
        if (dx * dx + dz * dz < best) {
            best = dx * dx + dz * dz;
            key = k;
        }
    };
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const Object& o = ObjectTable[static_cast<size_t>(i)];
        if (Alliance_AreEnemies(o.PlayerNo, owner) == 1)
            measure(o.X >> 16, o.Z >> 16, o.Key);
    }
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X != kBuildingRemoved && Alliance_AreEnemies(b.PNO, owner) == 1)
            measure(b.X, b.Z, b.Key);
    }
    return key;
}

// The launch of the type; false for a type that has none.
bool LaunchOf(int32_t type, const Aim& a, int32_t firerHeading, int32_t owner, Projectile& p, Launch& l)
{
    switch (type) {
    case 0: case 15: case 16: case 17: {
        const int32_t len = a.Length(16);
        l.heading = a.SightHeading();
        l.life = std::max(1, len / 32);
        a.Aimed(l, a.GroundHeading(), len, l.life);
        return true;
    }
    case 1: {
        const int32_t len = a.Length(RandomExtra());
        l.heading = a.SightHeading();
        l.life = std::max(1, len / 32 + 1);
        a.Aimed(l, a.GroundHeading(), len, l.life);
        return true;
    }
    case 2: case 5: case 9: case 14: case 24: case 25: case 31: case 32: {
        const int32_t len = a.Length(RandomExtra());
        l.heading = a.SightHeading();
        l.life = std::max(1, len / 32);
        a.Aimed(l, a.GroundHeading(), len, l.life);
        return true;
    }
    case 3: {
        const int32_t len = a.Length(4);
        l.heading = a.GroundHeading();
        l.life = 8;
        a.Aimed(l, l.heading, len, l.life);
        l.velY = 128;   // the arc's height in whole units
        return true;
    }
    case 4: case 11: {
        const int32_t len = a.Length(0);
        l.heading = a.GroundHeading() + (Maths_Random() & 63) - 32;
        l.life = std::max(1, len / 8);
        a.Aimed(l, l.heading, len, l.life);
        return true;
    }
    case 6: {
        p.TargetKey = HomingTarget(owner, a.tx, a.tz);
        const int32_t len = a.Length(RandomExtra());
        l.heading = a.SightHeading();
        a.Aimed(l, l.heading, len, std::max(1, len / 32));
        l.life = 32;
        return true;
    }
    case 7: case 30:
        return true;
    case 8: case 10:
        l.life = 14;
        l.velY = -18 * 65536;
        return true;
    case 12: {
        const int32_t len = a.Length(RandomExtra());
        l.heading = a.SightHeading();
        l.life = 16;
        a.Aimed(l, a.GroundHeading(), len, l.life);
        return true;
    }
    case 13: {
        const int32_t len = a.Length(0);
        const int32_t r = Maths_Random();
        // A weapon without range has no spread to give: the lob keeps its aim.
        const int32_t spread = len > 0 ? (r % len) * 2 - len : 0;
        l.heading = (a.GroundHeading() + spread) & 4095;
        l.life = 11;
        a.Aimed(l, l.heading, len, l.life);
        l.velY = 64 * 65536;
        return true;
    }
    case 26:
        RandomExtra();   // drawn for its place in the sequence; the length is not used
        l.heading = firerHeading;
        return true;
    case 27: {
        const int32_t len = a.Length(RandomExtra());
        l.heading = a.GroundHeading();
        l.life = 16;
        a.Aimed(l, l.heading, len, l.life);
        l.velY = (Maths_Random() & 31) + 255;
        return true;
    }
    case 28:
        l.life = 1200;
        l.layer = 2;
        return true;
    case 29:
        // A loop around a centre point high above the muzzle: the velocities hold it.
        l.heading = firerHeading;
        l.life = 32;
        l.velX = 2 * static_cast<int64_t>(p.X);
        p.Y = 256 * 65536;
        l.velY = 256 * 65536;
        p.Z += 128 * 65536;
        l.velZ = 2 * static_cast<int64_t>(p.Z);
        return true;
    default:
        return false;
    }
}

// Deals the hit of a shot that touches a unit at launch; true when one was hit.
bool PointBlank(int32_t row)
{
    const Projectile& p = ProjectileTable[static_cast<size_t>(row)];
    const WeaponDef& def = WeaponDefs[p.WeaponType];
    const int32_t owner = Shot_OwnerRow(p.OwnerKey);
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const Object& o = ObjectTable[static_cast<size_t>(i)];
        if (i == owner || !Shot_Reaches(i, p.X >> 16, p.Y >> 16, p.Z >> 16, kPointBlankReach))
            continue;
        if (Alliance_AreEnemies(o.PlayerNo, p.OwnerPlayer) != 1 && !def.Neutral)
            continue;
        Object_Damage(i, p.WeaponType);
        Route_DodgeProjectile(i, row);
        const ObjectType* t = Object_TypeOf(i);
        if (t && t->proc) {
            ObjectTable[static_cast<size_t>(i)].Hit = 1;
            if (HitMessageCount < kHitMessagesPerFrame) {
                ++HitMessageCount;
                Object_Message(i, ObjMsg_Hit, row);
                if (Shot_IsUnmaskType(i)) {
                    ObjectTable[static_cast<size_t>(i)].Health -= 1;
                    Object_Message(i, ObjMsg_Morph, row);
                }
            }
            ObjectTable[static_cast<size_t>(i)].ObjCol = Shot_KeyBits(p.OwnerKey);
        }
        return true;
    }
    return false;
}

}  // namespace

int32_t Weapon_Fire(int32_t type, int32_t ownerKey, int32_t x, int32_t y, int32_t z, int32_t heading,
                    int32_t targetX, int32_t targetY, int32_t targetZ)
{
    const WeaponDef* def = Weapon_Def(type);
    if (!def || ProjectileCount + 1 >= kProjectileRows)
        return -1;
    Projectile p;
    p.WeaponType = static_cast<uint8_t>(type);
    const int32_t ownerRow = Shot_OwnerRow(ownerKey);
    // A key that names no object counts as the local player's, like no key at all.
    p.OwnerPlayer = static_cast<uint8_t>(ownerRow >= 0 ? ObjectTable[static_cast<size_t>(ownerRow)].PlayerNo
                                                       : Game.PlayerNo);
    p.OwnerKey = ownerKey;
    p.X = x * 65536;
    p.Y = y * 65536;
    p.Z = z * 65536;

    Aim aim{x, y, z, targetX, targetY, targetZ, def};
    if (static_cast<int32_t>(aim.Distance()) < kTooClose) {
        aim.tx = x + ((Sin(heading) * kAheadDistance) >> 12);
        aim.tz = z - ((Cos(heading) * kAheadDistance) >> 12);
    }
    GameSound_PlayAt(x, y, z, 0, -1, def->Sound);

    Launch l;
    if (!LaunchOf(type, aim, heading, p.OwnerPlayer, p, l))
        return -1;
    p.Heading = l.heading * 65536;
    p.DrawLayer = l.layer;
    // The update moves every shot in two half steps a frame.
    p.VelX = static_cast<int32_t>(l.velX / 2);
    p.VelY = static_cast<int32_t>(l.velY / 2);
    p.VelZ = static_cast<int32_t>(l.velZ / 2);
    p.Life = static_cast<int16_t>(l.life * 2);
    const int32_t row = ProjectileCount++;
    ProjectileTable[static_cast<size_t>(row)] = p;

    if (p.Life <= 0 || type == 6 || !PointBlank(row))
        return row;
    // The hit is dealt; the shot never flies. A message may have fired another shot
    // behind it, which must stay: then this one is only marked finished.
    if (row == ProjectileCount - 1)
        --ProjectileCount;
    else
        ProjectileTable[static_cast<size_t>(row)].Life = 0;
    return -1;
}

void Weapon_ProvideCalls()
{
    Projectile_ProvideCalls();
    Projectile_ProvideDrawCalls();
    WeaponLoad.load = &LoadWeapons;
}
