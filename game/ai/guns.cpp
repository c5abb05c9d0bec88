// The defensive guns that a player buys and places: the human gun tower, SAM and
// bunker, and the alien tower and SAM. Each rises through a building phase, then aims
// and fires on its own (or at the pointer while selected) as long as its power is full.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/sprites/plot.h"
#include "game/ai/gunart.h"
#include "game/ai/guns.h"
#include "game/ai/units.h"
#include "game/shared/game.h"
#include "game/shared/desktopstate.h"
#include "game/misc/fx.h"
#include "game/misc/geometry.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/update.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/terain/terrain.h"
#include "game/weapon/weapon.h"

namespace {

// Value of Bought during the building phase. Gun_BuildingPhase sets Bought back to 0 when the
// countdown ends, and the draw and hit code test for this value before anything else.
constexpr int32_t kBuilding = 2;            // Bought while the gun is put up
constexpr int32_t kGunFullPower = 100;
// The Flash value at which a hit during the building phase kills the gun; it reaches
// Gun_BuildingHit through GunKind.
constexpr int32_t kHumanBuildLimit = 255;
constexpr int32_t kAlienBuildLimit = 128;
constexpr int32_t kGunShade = 80;
// One turn step in a circle of 4096, so a gun has sixteen headings and a half turn takes eight
// updates.
constexpr int32_t kGunTurnStep = 256;
constexpr int32_t kTowerWeapon = 0;
constexpr int32_t kSamWeapon = 5;
constexpr int32_t kAlienWeapon = 29;
constexpr int32_t kGunBlastEffect = 0;
constexpr int32_t kTowerShotHeight = 144;
constexpr int32_t kTowerDeath = 20;
constexpr int32_t kBunkerDeath = 10;
// Headings are kept in 16.16, so this is heading 2048, half of the 4096 circle.
constexpr int32_t kGunStart = 2048 << 16;

// Gun tower activities: closed, opening, armed, firing; base and night-light overlays.
enum TowerAct : int16_t { TOWER_CLOSED = 0, TOWER_OPEN = 1, TOWER_ARMED = 2, TOWER_FIRE = 3, TOWER_BASE = 6,
                          TOWER_LIGHT = 7, TOWER_GONE = 8 };
// Held in Act, which the bunker uses as a destroyed mark and not as an index into an activity set.
constexpr int16_t kBunkerDestroyed = 2;

// One set per kind, shared by its guns and filled by the LoadGfx message. An object holds only its
// own activity, frame and heading.
GunArt TowerArt, SamArt, AlienArt;
// Shared by the gun kinds. It stays -1 until a load message sets it, and Gun_StampScorch prints
// nothing while it is negative.
int32_t Scorch = -1;

// The bunker's sprites: body, three damage pictures (loaded, not drawn) and the muzzle
// flash of each quarter.
struct BunkerSprites {
    int32_t body = -1;
    std::array<int32_t, 3> damaged{-1, -1, -1};
    // Indexed by heading >> 10, so the order of the four must follow the rows of kBunkerWindow.
    std::array<int32_t, 4> flash{-1, -1, -1, -1};
};
BunkerSprites Bunker;

bool GunSelected(const Object& o) { return (o.Status & OBJ_SELECTED) != 0; }
bool FullPower(const Object& o) { return o.Efficiency == kGunFullPower; }
int32_t GunSign(int32_t v) { return (v > 0) - (v < 0); }
// Gives 0 to n - 1 as long as Maths_Random is not negative; n must not be 0. Callers subtract half
// of n to spread around a point, so GunRandom(20) - 10 runs from -10 to 9.
int32_t GunRandom(int32_t n) { return Maths_Random() % n; }

}  // namespace

void Gun_LoadScorch() { Scorch = Sprite_Load("sprites\\scorch4"); }

void Gun_Smoke(const Object& o, int32_t x, int32_t y, int32_t z) { Fx_Create(kSmokeEffect, o.Key, x, y, z, 0, 0, 0, 0); }

namespace {

// Turns one step in the direction of turn (-1 or 1) and drops the fraction. The mask wraps both
// ways: 3840 + 256 gives 0, and 0 - 256 gives 3840.
void TurnAim(Object& o, int32_t turn) { o.AimAngle = ((Gun_Heading(o.AimAngle) + turn * kGunTurnStep) & 4095) << 16; }

// The sign of the turn from the gun's heading toward wanted; 0 keeps what turn held.
void TurnToward(const Object& o, int32_t wanted, int32_t& turn)
{
    // The update methods start turn at 0, so a turn still 0 after aiming means the gun faces its
    // point and may fire or stop turning.
    const int32_t t = GunSign(Angle_TurnDirection(Gun_Heading(o.AimAngle), wanted));
    if (t != 0)
        turn = t;
}

int32_t WantedHeading(const Object& o, int32_t dzExtra)
{
    // 1152 is a quarter turn (1024) plus 128, half of one turn step. The mask wraps the sum: an
    // angle of 3000 gives 4152, which becomes 56. dzExtra moves the aimed point along z without
    // touching the stored attack point.
    return (Maths_Angle(o.AttackX - Gun_Whole(o.X), o.AttackZ - Gun_Whole(o.Z) + dzExtra) + 1152) & 4095;
}

// In the tower, on is 1 for an attack and 2 for merely looking at the point; the other guns test
// it only for non-zero.
void SetAttack(Object& o, int32_t x, int32_t y, int32_t z, uint8_t on)
{
    o.AttackX = x;
    o.AttackY = y;
    o.AttackZ = z;
    o.AttackOn = on;
}

int32_t WeaponRange(const ObjectType& t)
{
    // The index is checked before the table is read; a type without a valid default weapon gets
    // range 0.
    return t.DEFAULT_WEAPON >= 0 && t.DEFAULT_WEAPON < kWeaponTypes
               ? WeaponDefs[static_cast<size_t>(t.DEFAULT_WEAPON)].MaxRange
               : 0;
}

// The gun's target when it is one a gun may shoot at.
const Object* VisibleTarget(int32_t found)
{
    // A search that found nothing ends here too: the row lookup gives null and the caller keeps
    // its old attack point.
    const Object* t = Object_Row(found);
    return t && !t->FakeT && !t->Invis ? t : nullptr;
}

// The player's fire order at the pointer: left button held (AUTOFIRE), or a fire request.
// 1 fire, 2 a move order, 0 none.
int32_t PlayerOrder(const ObjectType& t, const ObjectInputRecord& in)
{
    // Both ways of firing need Desktop_Idle, while a move request does not. With AUTOFIRE set and
    // the desktop idle, FireRequest is not looked at, and a released button falls through to the
    // move test.
    const bool idle = Desktop_Idle() != 0;
    if (t.AUTOFIRE != 0 && idle) {
        if (in.MouseLeft)
            return 1;
    } else if (in.FireRequest && idle) {
        return 1;
    }
    return in.MoveRequest ? 2 : 0;
}

}  // namespace

// ---- common to the four procedures

void Gun_Initialise(Object& o)
{
    o.Act = 0;
    o.NextAct = -1;
    // Act2 at -1 keeps the tower's base and night light undrawn until the tower has been armed
    // once.
    o.Act2 = -1;
    o.NextAct2 = -1;
    o.Angle = kGunStart;
    o.AimAngle = kGunStart;
    Terrain_PrintBlend(0, Gun_Whole(o.X), Gun_Whole(o.Z), TerrainMap.DirtSprites[kTerrainDirtSprites - 1], 1);
}

// One update of the building phase; true while it runs (nothing else happens then).
bool Gun_BuildingPhase(Object& o)
{
    // Flash is the countdown here, one per update. The update that ends it still returns true, so
    // the gun first aims on the next one, with Flash at 0 if it counted down normally.
    if (o.Bought != kBuilding)
        return false;
    if (--o.Flash <= 0) {
        o.Health = 100;
        o.Bought = 0;
    }
    return true;
}

// A hit while the gun is put up delays it; a hit early in the phase destroys it.
void Gun_BuildingHit(int32_t row, Object& o, int32_t limit)
{
    const int32_t r1 = GunRandom(20) - 10;
    const int32_t r2 = GunRandom(20) - 10;
    Gun_Smoke(o, Gun_Whole(o.X) + r1, Gun_Whole(o.Y), Gun_Whole(o.Z) + r2);
    // Flash counts down to completion, so adding 8 costs eight more updates. With the alien limit
    // of 128, a hit at 119 gives 127 and the gun survives; a hit at 120 gives 128 and kills it.
    if (o.Flash < limit)
        o.Flash += 8;
    if (o.Flash >= limit)
        Object_Kill(row);
}

// A human gun rising from the ground while it is put up.
static void DrawRising(const Object& o, const DrawEntry& e, int32_t sprite)
{
    if (sprite < 0)
        return;
    const int32_t h = Sprite_GetHeight(sprite);
    const int32_t w = Sprite_GetWidth(sprite);
    // The section leaves out the first up rows, and fewer as Flash falls. For a picture 100 high,
    // Flash 255 leaves nothing, Flash 51 skips 20 rows and draws 80, and Flash 0 draws it whole.
    // Flash from 0 to 255 keeps the height between 0 and h.
    const int32_t up = h * o.Flash / 255;
    Plot_Section = {0, up, w, h - up};
    Sprite_DirectScaled(e.sx, e.sy, e.scale, sprite, 13);
}

void Gun_StampScorch(int32_t x, int32_t z)
{
    if (Scorch >= 0)
        Terrain_PrintMark(0, x, z, Scorch);
}

// Eight puffs of smoke spread over 64 units, the scorch mark and the end.
void Gun_Blast(int32_t row, Object& o)
{
    // The alien guns use this as their destroy handler, so they go within the call that handles
    // the fatal hit. Object_Kill comes last, after the position has been read for the smoke and
    // the mark.
    o.NextAct = -1;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t a = GunRandom(64) - 32;
        const int32_t b = GunRandom(64) - 32;
        Gun_Smoke(o, Gun_Whole(o.X) + a, Gun_Whole(o.Y), Gun_Whole(o.Z) + b);
    }
    Gun_StampScorch(Gun_Whole(o.X), Gun_Whole(o.Z) - 16);
    Object_Kill(row);
}

namespace {

// ---- HumanGunTower

int32_t TowerDirection(const Object& o) { return Gun_Heading(o.AimAngle) >> 8; }

// The point a selected tower aims at: the pointer, swinging to and fro about the tower
// as the tower's clock runs.
void SweepPoint(const Object& o, const ObjectInputRecord& in, int32_t& x, int32_t& z)
{
    // PointerY is compared with Z: the pointer is a point on the ground, and its second coordinate
    // is the world's z.
    const int32_t dx = Gun_Whole(o.X) - in.PointerX;
    const int32_t dz = Gun_Whole(o.Z) - in.PointerY;
    const int64_t sum = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz;
    int32_t l = static_cast<int32_t>(std::sqrt(static_cast<double>(sum == 0 ? 1 : sum)));
    // The minimum also keeps the modulus below from being 0 when the pointer is on the tower.
    l = std::max(l, 48);
    int32_t a = Maths_Angle(dx, dz) + 1024;
    // A triangle wave built from the clock. At l = 400, s runs from -200 to 199, so abs(s) - 100
    // swings between -100 and 100 heading units; the swing widens with distance. The unsigned cast
    // keeps the remainder from going negative.
    const int32_t s = static_cast<int32_t>((static_cast<uint32_t>(o.Timer) << 5) % static_cast<uint32_t>(l)) - l / 2;
    a = a + std::abs(s) - l / 4;
    // Puts the point at distance l on the swung heading. The cosine is read from the sine table a
    // quarter turn (1024) further on, and the shift by 12 takes out the table's scale.
    x = Gun_Whole(o.X) - ((SinTable[static_cast<size_t>(a & 4095)] * l) >> 12);
    z = Gun_Whole(o.Z) + ((SinTable[static_cast<size_t>((a + 1024) & 4095)] * l) >> 12);
}

// Chooses the attack point and leaves in turn the step still needed to face it. It only requests
// things through AttackOn and Move; TowerUpdate does the turning and firing.
void GunTower_Aim(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in, int32_t& turn)
{
    if (GunSelected(o)) {
        int32_t x = 0, z = 0;
        SweepPoint(o, in, x, z);
        const int32_t order = PlayerOrder(t, in);
        if (order == 1) {
            SetAttack(o, x, 0, z, 1);
        } else if (order == 2) {
            // A move order sets Move and leaves AttackOn alone, so by itself it makes the tower
            // face the point without firing.
            o.AttackX = x;
            o.AttackY = 0;
            o.AttackZ = z;
            o.Move = 1;
        }
    } else {
        if (const Object* e = VisibleTarget(Object_FindEnemyNear(row, WeaponRange(t))))
            SetAttack(o, Gun_Whole(e->X), Gun_Whole(e->Y), Gun_Whole(e->Z), 1);
        // Now and then an idle tower looks about.
        if (o.AttackOn == 0) {
            // The divisor is drawn anew on each update, from 30 to 49, so the looks come at
            // irregular intervals and towers do not turn in step.
            const int32_t every = GunRandom(20) + 30;
            if (Game.FrameCount % every == 1) {
                const int32_t x = Gun_Whole(o.X) + GunRandom(200) - 100;
                const int32_t z = Gun_Whole(o.Z) + GunRandom(200) - 100;
                SetAttack(o, x, o.AttackY, z, 2);
                // The mask cuts the heading to a whole turn step. The test below also runs, as
                // AttackOn is now 2, and its result replaces this one unless it is 0.
                TurnToward(o, WantedHeading(o, Gun_Whole(o.Y) / 2) & 0xF00, turn);
            }
        }
    }
    // AttackOn and Move outlast an update, so the tower keeps turning toward a remembered point
    // after its target is gone.
    if (o.AttackOn || o.Move)
        TurnToward(o, WantedHeading(o, 0), turn);
}

void TowerUpdate(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    if (Gun_BuildingPhase(o))
        return;
    int32_t turn = 0;
    if (FullPower(o))
        GunTower_Aim(row, o, t, in, turn);
    const int32_t d = TowerDirection(o);
    // Once the building phase is over, Flash is the death counter. TowerDestroy starts it at 1;
    // the updates at 1 to 19 smoke and the one at 20 kills the tower. This stands before the power
    // test so that the sequence also plays without full power.
    if (o.Flash != 0) {
        if (o.Flash == kTowerDeath) {
            Gun_StampScorch(Gun_Whole(o.X), Gun_Whole(o.Z) - 16);
            Object_Kill(row);
            return;
        }
        if (o.Act2 != -1) {
            // A tower that has been armed smokes on odd counts only, each puff 12 units further
            // toward smaller z: +26 from the tower at count 1, -82 at count 19.
            if (o.Flash & 1)
                Gun_Smoke(o, Gun_Whole(o.X) + GunRandom(30) - 15, 32, Gun_Whole(o.Z) - o.Flash * 6 + 32);
        } else {
            const int32_t a = GunRandom(50) - 25;
            const int32_t b = GunRandom(50) - 25;
            Gun_Smoke(o, Gun_Whole(o.X) + a, 32, Gun_Whole(o.Z) + b + 16);
        }
        ++o.Flash;
        TowerArt.Step(o, d);
        if (o.Act == TOWER_ARMED)
            o.Act2 = TOWER_BASE;
        return;
    }
    // Without full power the attack is dropped and Step is not reached, so the picture stands on
    // frame 0 and the reload counters stop.
    if (!FullPower(o)) {
        o.AttackOn = 0;
        o.Frame = 0;
        return;
    }
    if (o.Act == TOWER_CLOSED && GunSelected(o))
        o.NextAct = TOWER_OPEN;
    else if (o.Act == TOWER_OPEN)
        o.NextAct = TOWER_ARMED;
    if (o.Move) {
        if (turn != 0)
            TurnAim(o, turn);
        else
            o.Move = 0;
    }
    // TypeByte1 is the pause between bursts; no shot is started until it reaches 0.
    if (o.TypeByte1 > 0 && o.TypeByte1 <= t.RELOADDELAY)
        --o.TypeByte1;
    if (o.AttackOn == 1 && o.TypeByte1 == 0) {
        if (o.Act == TOWER_ARMED) {
            if (turn != 0)
                TurnAim(o, turn);
            else
                o.NextAct = TOWER_FIRE;
        } else if (o.Act == TOWER_FIRE) {
            // One shot per pass of the firing animation, at its first frame. The hot spot uses the
            // sixteen-way direction, while the mask 0xE00 cuts the shot's heading down to one of
            // eight: 2304 becomes 2048.
            if (o.Frame == 0) {
                int32_t fx = 0, fz = 0;
                TowerArt.HotSpot(d, TOWER_FIRE, 0, "FIRE", &fx, &fz);
                Weapon_Fire(kTowerWeapon, o.Key, Gun_Whole(o.X) + fx, kTowerShotHeight, Gun_Whole(o.Z) + fz,
                            Gun_Heading(o.AimAngle) & 0xE00, o.AttackX, 0, o.AttackZ);
            }
            // On the last frame the attack ends, so another shot needs a new target or order from
            // GunTower_Aim.
            if (o.Frame == TowerArt.FrameCount(d, TOWER_FIRE) - 1) {
                o.NextAct = TOWER_ARMED;
                o.AttackOn = 0;
            }
            // TypeByte2 counts updates spent firing. With RELOADTIME 3, three updates use it up
            // and the fourth starts the pause of RELOADDELAY and refills it. Both type values must
            // fit a byte.
            if (o.TypeByte2 > 0) {
                --o.TypeByte2;
            } else {
                o.TypeByte1 = static_cast<uint8_t>(t.RELOADDELAY);
                o.TypeByte2 = static_cast<uint8_t>(t.RELOADTIME);
            }
        } else {
            // A closed or opening tower with a target goes to armed; this replaces the opening
            // activity that may have been queued above.
            o.NextAct = TOWER_ARMED;
        }
    } else if (o.AttackOn == 2) {
        if (turn != 0)
            TurnAim(o, turn);
        else
            o.AttackOn = 0;
    }
    // The direction is read again because TurnAim may have changed the heading since d was taken.
    TowerArt.Step(o, TowerDirection(o));
    if (o.Act == TOWER_ARMED)
        o.Act2 = TOWER_BASE;
}

void TowerDraw(const Object& o, const DrawEntry& e)
{
    Sprite_SetShade(kGunShade);
    if (o.Bought == kBuilding) {
        DrawRising(o, e, TowerArt.Sprite(0, TOWER_CLOSED, 0));
        return;
    }
    const int32_t d = TowerDirection(o);
    // The base is drawn first so that the turret picture lies over it. It has one picture, in
    // direction 0, whatever the heading.
    if (o.Act2 != -1 && o.Act != TOWER_GONE)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, TowerArt.Sprite(0, TOWER_BASE, 0), TowerArt.PlotMode(0, TOWER_BASE));
    Sprite_DirectScaled(e.sx, e.sy, e.scale, TowerArt.Sprite(d, o.Act, o.Frame), TowerArt.PlotMode(d, o.Act));
    Sprite_SetShade(255);
    if (Game.Daylight == 0 && o.Act2 != -1)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, TowerArt.Sprite(d, TOWER_LIGHT, 0),
                            TowerArt.PlotMode(d, TOWER_LIGHT) + 1);
}

// ---- HumanSAM

void SAM_Aim(int32_t row, Object& o, const ObjectInputRecord& in, int32_t& turn)
{
    // A missing type gives a search radius of 0.
    const ObjectType* t = Object_TypeOf(row);
    if (GunSelected(o)) {
        if (in.FireRequest && Desktop_Idle())
            SetAttack(o, in.PointerX, 200, in.PointerY, 1);
    } else if (const Object* e = Object_Row(Object_FindEnemyAirborne(o.PlayerNo, row, Gun_Whole(o.X), 128,
                                                                     Gun_Whole(o.Z), t ? t->RADAR : 0))) {
        // The attack point follows the target on each update, but the attack starts on about half
        // of them, so SAMs do not all open fire at the same moment.
        o.AttackX = Gun_Whole(e->X);
        o.AttackY = Gun_Whole(e->Y);
        o.AttackZ = Gun_Whole(e->Z);
        if ((Maths_Random() & 1) == 0)
            o.AttackOn = 1;
    }
    if (o.AttackOn)
        TurnToward(o, WantedHeading(o, -32), turn);
}

void SamUpdate(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    if (Gun_BuildingPhase(o))
        return;
    if (!FullPower(o)) {
        o.AttackOn = 0;
        return;
    }
    int32_t turn = 0;
    SAM_Aim(row, o, in, turn);
    const int32_t d = TowerDirection(o);
    if (o.AttackOn) {
        if (turn != 0) {
            TurnAim(o, turn);
        } else {
            // A volley is RELOADTIME missiles, one per aimed update, then a pause.
            if (o.TypeByte1 > 0) {
                // With RELOADTIME 4 and RELOADDELAY 10, four aimed updates fire, ten count down,
                // and one refills TypeByte1 without a shot. The two returns also skip Step, so the
                // animation holds during the pause.
                --o.TypeByte1;
                o.TypeByte2 = static_cast<uint8_t>(t.RELOADDELAY);
            } else if (o.TypeByte2 > 0) {
                --o.TypeByte2;
                return;
            } else {
                o.TypeByte1 = static_cast<uint8_t>(t.RELOADTIME);
                return;
            }
            static constexpr const char* kSpots[6] = {"FIRA", "FIRB", "FIRC", "FIRD", "FIRE", "FIRF"};
            int32_t fx = 0, fz = 0;
            // Each missile leaves from one of six launch spots picked at random; a picture without
            // that spot fires from the gun's own position.
            SamArt.HotSpot(d, o.Act, o.Frame, kSpots[GunRandom(6)], &fx, &fz);
            Weapon_Fire(kSamWeapon, o.Key, Gun_Whole(o.X) + fx, Gun_Whole(o.Y) + 16, Gun_Whole(o.Z) + fz,
                        Gun_Heading(o.AimAngle) & 0xE00, o.AttackX, o.AttackY, o.AttackZ);
            if (o.Frame + 1 == SamArt.FrameCount(d, o.Act))
                o.AttackOn = 0;
        }
    }
    SamArt.Step(o, TowerDirection(o));
}

void SamDestroy(int32_t row, Object& o)
{
    o.NextAct = -1;
    // Smoke and blast share the same random offset, so each pair appears in one place.
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t a = GunRandom(60) - 30;
        const int32_t b = GunRandom(60) - 30;
        Gun_Smoke(o, Gun_Whole(o.X) + a, 32, Gun_Whole(o.Z) + b);
        Fx_Create(kGunBlastEffect, o.Key, Gun_Whole(o.X) + a, 32, Gun_Whole(o.Z) + b, 0, 0, 0, 0);
    }
    Gun_StampScorch(Gun_Whole(o.X), Gun_Whole(o.Z) - 16);
    Object_Kill(row);
}

// ---- HumanBunker

// The bunker's firing window in each quarter of the circle.
constexpr int32_t kBunkerWindow[4][2] = {{320, 704}, {1344, 1728}, {2368, 2752}, {3416, 3800}};

void Bunker_Aim(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    if (!FullPower(o))
        return;
    if (!GunSelected(o)) {
        // One quarter, picked at random, is searched per update, so an enemy elsewhere is found on
        // a later update.
        if (const Object* e = VisibleTarget(Object_FindEnemyInQuadrant(row, t.RADAR, Maths_Random() & 3)))
            SetAttack(o, Gun_Whole(e->X), Gun_Whole(e->Y), Gun_Whole(e->Z), 1);
    } else if (PlayerOrder(t, in) == 1) {
        SetAttack(o, in.PointerX, 0, in.PointerY, 1);
    }
    if (!o.AttackOn)
        return;
    // No turret: the heading is held inside the window of its quarter and the attack
    // point moved onto it at its old distance.
    const int32_t dx = o.AttackX - Gun_Whole(o.X);
    const int32_t dz = o.AttackZ - Gun_Whole(o.Z);
    // The mask keeps a / 1024 within 0 to 3. Heading 100 falls in the first quarter and is raised
    // to 320; 2000 falls in the second and is lowered to 1728.
    int32_t a = (Maths_Angle(dx, dz) + 1024) & 4095;
    const auto& w = kBunkerWindow[a / 1024];
    a = std::clamp(a, w[0], w[1]);
    // A plain heading from 0 to 4095, not 16.16 as in the other guns. The shot and BunkerDraw read
    // it unshifted, so Gun_Heading and TurnAim do not fit it.
    o.AimAngle = a;
    const int64_t sum = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz;
    const int32_t dist = static_cast<int32_t>(std::sqrt(static_cast<double>(sum)));
    o.AttackX = Gun_Whole(o.X) + ((dist * SinTable[static_cast<size_t>(a)]) >> 12);
    o.AttackY = 0;
    o.AttackZ = Gun_Whole(o.Z) + ((-dist * SinTable[static_cast<size_t>((a + 1024) & 4095)]) >> 12);
}

void BunkerUpdate(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    if (Gun_BuildingPhase(o))
        return;
    // The bunker keeps no target between updates: Bunker_Aim must find one again or the attack is
    // off.
    o.AttackOn = 0;
    Bunker_Aim(row, o, t, in);
    if (o.Act == kBunkerDestroyed) {
        // Flash is 0 after a normal building phase and counts the destruction here: the smoke
        // comes once, at 1, and the bunker is killed at 10.
        if (++o.Flash == 1) {
            for (int32_t i = 0; i < 20; ++i) {
                const int32_t a = GunRandom(60) - 30;
                const int32_t b = GunRandom(60) - 30;
                Gun_Smoke(o, Gun_Whole(o.X) + a, 32, Gun_Whole(o.Z) + b + 32);
            }
        }
        if (o.Flash >= kBunkerDeath) {
            if (Gun_Whole(o.Y) < 32 && Terrain_CanEnter(Gun_Whole(o.X), Gun_Whole(o.Z), 1, 1) == 0)
                Gun_StampScorch(Gun_Whole(o.X), Gun_Whole(o.Z));
            Object_Kill(row);
        }
        return;
    }
    if (!FullPower(o)) {
        o.AttackOn = 0;
        return;
    }
    // It fires through the RELOADDELAY countdown and holds while RELOADTIME runs.
    if (o.TypeByte1 > 0) {
        --o.TypeByte1;
        o.TypeByte2 = static_cast<uint8_t>(t.RELOADDELAY);
    } else if (o.TypeByte2 > 0) {
        --o.TypeByte2;
    } else {
        o.TypeByte1 = static_cast<uint8_t>(t.RELOADTIME);
    }
    if (o.AttackOn && o.TypeByte1 == 0) {
        int32_t fx = 0, fz = 0;
        if (Bunker.body < 0 || Sprite_GetChunk(Bunker.body, "FIRE", &fx, &fz) < 0)
            fx = fz = 0;
        Weapon_Fire(kTowerWeapon, o.Key, Gun_Whole(o.X) + fx, Gun_Whole(o.Y) + 16, Gun_Whole(o.Z) + fz + 8,
                    o.AimAngle & 0xE00, o.AttackX, 0, o.AttackZ);
    }
}

void BunkerDraw(const Object& o, const DrawEntry& e)
{
    Sprite_SetShade(kGunShade);
    if (o.Bought == kBuilding) {
        DrawRising(o, e, Bunker.body);
        return;
    }
    if (Bunker.body >= 0)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, Bunker.body, 2);
    // The top two bits of the heading give the quarter: 1500 >> 10 is 1. The flash follows
    // AttackOn and not the reload counters.
    const int32_t flash = Bunker.flash[static_cast<size_t>((o.AimAngle >> 10) & 3)];
    if (o.AttackOn && flash >= 0)
        Sprite_DirectScaled(e.sx, e.sy, e.scale, flash, 3);
}

// ---- AlienGunTower and AlienSAM

void AlienTower_Aim(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    // No turn is worked out, as the alien guns do not rotate: the three shots get their headings
    // from the attack point. A player's order aims at a fixed height of 128, since the pointer
    // gives only a ground position.
    if (GunSelected(o)) {
        if (in.FireRequest && Desktop_Idle())
            SetAttack(o, in.PointerX, 128, in.PointerY, 1);
    } else if (const Object* e = Object_Row(
                   Object_FindEnemyAirborne(o.PlayerNo, row, Gun_Whole(o.X), 128, Gun_Whole(o.Z), t.RADAR))) {
        o.AttackX = Gun_Whole(e->X);
        o.AttackY = Gun_Whole(e->Y);
        o.AttackZ = Gun_Whole(e->Z);
        if ((Maths_Random() & 1) == 0)
            o.AttackOn = 1;
    }
}

void AlienUpdate(int32_t row, Object& o, const ObjectType& t, const ObjectInputRecord& in)
{
    if (Gun_BuildingPhase(o))
        return;
    if (!FullPower(o)) {
        o.AttackOn = 0;
        return;
    }
    AlienTower_Aim(row, o, t, in);
    int32_t v = (Gun_Heading(o.AimAngle) >> 8) & 15;
    if (o.AttackOn) {
        // An attack walks the activities 0, 1, 2, 3 and back to 0. The first step is set directly;
        // the others are queued in NextAct and happen when Step reaches the switch frame.
        if (o.Act == 0) {
            o.Act = 1;
        } else if (o.Act == 1) {
            o.NextAct = 2;
        } else if (o.Act == 2) {
            // A fan of three shots an eighth of a turn apart, centred on the target's octant.
            int32_t fx = 0, fz = 0;
            AlienArt.HotSpot(0, o.Act, 1, "FIRE", &fx, &fz);
            // An angle of 1000 gives 2152 >> 9, octant 4, and shots at 1536, 2048 and 2560. For
            // octant 0 the mask turns -512 into 3584.
            const int32_t octant =
                ((Maths_Angle(o.AttackX - Gun_Whole(o.X), o.AttackZ - Gun_Whole(o.Z)) + 1152) & 4095) >> 9;
            for (int32_t k = -1; k <= 1; ++k)
                Weapon_Fire(kAlienWeapon, o.Key, Gun_Whole(o.X) + fx, Gun_Whole(o.Y), Gun_Whole(o.Z) + fz,
                            ((octant + k) * 512) & 4095, o.AttackX, o.AttackY, o.AttackZ);
            o.NextAct = 3;
            v = octant;
        } else if (o.Act == 3) {
            // AttackOn can go off now because NextAct stays queued, and Step completes the return
            // to activity 0 without it.
            o.AttackOn = 0;
            o.NextAct = 0;
        }
    }
    // v only selects the frame count and switch frame that Step uses; AlienDraw takes its pictures
    // from direction 0.
    AlienArt.Step(o, v);
}

void AlienDraw(const Object& o, const DrawEntry& e)
{
    if (o.Bought == kBuilding) {
        // The alien guns fade in instead of rising. At Flash 100 the shade is 155 and the effect
        // level 100; at Flash 0 they are 255 and 0.
        Sprite_SetShade(255 - o.Flash * 255 / 255);
        Plot_EffectLevel = o.Flash;
        Sprite_DirectScaled(e.sx, e.sy, e.scale, AlienArt.Sprite(0, o.Act, o.Frame), 11);
        return;
    }
    Sprite_SetShade(kGunShade);
    Sprite_DirectScaled(e.sx, e.sy, e.scale, AlienArt.Sprite(0, o.Act, o.Frame), AlienArt.PlotMode(0, o.Act));
}

void SamDraw(const Object& o, const DrawEntry& e)
{
    Sprite_SetShade(kGunShade);
    const int32_t d = TowerDirection(o);
    if (o.Bought == kBuilding)
        DrawRising(o, e, SamArt.Sprite(d, o.Act, o.Frame));
    else
        Sprite_DirectScaled(e.sx, e.sy, e.scale, SamArt.Sprite(d, o.Act, o.Frame), SamArt.PlotMode(d, o.Act));
}

void TowerInit(Object& o)
{
    Gun_Initialise(o);
    // TowerUpdate takes a non-zero Flash outside the building phase for a running destruction. The
    // countdown of a building phase therefore has to be set after this message.
    o.Flash = 0;
}
void SamInit(Object& o)
{
    Gun_Initialise(o);
    // With both counters at 0 the first aimed update only loads a volley; the missiles start on
    // the next.
    o.TypeByte1 = 0;
    o.TypeByte2 = 0;
}

// The human tower's destruction is a sequence its updates play.
void TowerDestroy(int32_t, Object& o)
{
    if (o.Act == TOWER_GONE)
        return;
    o.NextAct = -1;
    // Hits that arrive during the destruction find Flash non-zero and do not restart the count.
    if (o.Flash == 0)
        o.Flash = 1;
}
// Only marks the bunker; BunkerUpdate plays the end and kills it. A further hit sets the same
// value and leaves the count in Flash alone.
void BunkerDestroy(int32_t, Object& o) { o.Act = kBunkerDestroyed; }

// What differs between the four procedures; the messages are dispatched alike.
struct GunKind {
    int32_t buildLimit;
    void (*init)(Object&);
    void (*update)(int32_t row, Object&, const ObjectType&, const ObjectInputRecord&);
    // Called for each hit that finds Health at 0 or below, so a handler that does not kill at once
    // must bear being called again.
    void (*destroy)(int32_t row, Object&);
    void (*draw)(const Object&, const DrawEntry&);
};
constexpr GunKind kTower{kHumanBuildLimit, TowerInit, TowerUpdate, TowerDestroy, TowerDraw};
constexpr GunKind kSam{kHumanBuildLimit, SamInit, SamUpdate, SamDestroy, SamDraw};
constexpr GunKind kBunker{kHumanBuildLimit, Gun_Initialise, BunkerUpdate, BunkerDestroy, BunkerDraw};
constexpr GunKind kAlien{kAlienBuildLimit, Gun_Initialise, AlienUpdate, Gun_Blast, AlienDraw};

int32_t GunMessage(const GunKind& kind, int32_t message, int32_t row, intptr_t data)
{
    // A row without an object or type is ignored, so the handlers get valid references. The result
    // is 1 in every case, also for messages not handled here.
    Object* o = Object_Row(row);
    const ObjectType* t = Object_TypeOf(row);
    if (!o || !t)
        return 1;
    switch (message) {
    case ObjMsg_Init: kind.init(*o); break;
    case ObjMsg_Update:
        // data is a pointer whose type depends on the message: an input record here, a DrawEntry
        // for drawing. Without one, the update uses the shared ObjectInput.
        kind.update(row, *o, *t, data ? *reinterpret_cast<const ObjectInputRecord*>(data) : ObjectInput);
        break;
    case ObjMsg_Hit:
        // Tested before Health, which is set to 100 only when the building phase ends.
        if (o->Bought == kBuilding)
            Gun_BuildingHit(row, *o, kind.buildLimit);
        else if (o->Health > 0)
            Gun_Smoke(*o, Gun_Whole(o->X), Gun_Whole(o->Y), Gun_Whole(o->Z));
        else
            kind.destroy(row, *o);
        break;
    case ObjMsg_Draw:
        if (data)
            kind.draw(*o, *reinterpret_cast<const DrawEntry*>(data));
        break;
    default: break;
    }
    return 1;
}

}  // namespace

int32_t HumanGunTower_Proc(int32_t message, int32_t row, intptr_t data)
{
    // Handled before any row is looked up, so the art can load without an object. Each gun
    // procedure also loads the scorch mark, so it does not matter which kinds are loaded.
    if (message == ObjMsg_LoadGfx) {
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder("HumanGunTower"), TowerArt.set);
        Gun_LoadScorch();
        return 1;
    }
    return GunMessage(kTower, message, row, data);
}

int32_t HumanSAM_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder("HumanSAM"), SamArt.set);
        Gun_LoadScorch();
        return 1;
    }
    return GunMessage(kSam, message, row, data);
}

int32_t HumanBunker_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        // The bunker has single pictures instead of an activity set, so data is not used here.
        Bunker.body = Sprite_Load("build\\bunker\\mbnk0000");
        Bunker.damaged = {Sprite_Load("build\\bunker\\mbkd0000"), Sprite_Load("build\\bunker\\2bkd0000"),
                          Sprite_Load("build\\bunker\\3bkd0000")};
        Bunker.flash = {Sprite_Load("build\\bunker\\bfre0000"), Sprite_Load("build\\bunker\\bfr20000"),
                        Sprite_Load("build\\bunker\\bfr30000"), Sprite_Load("build\\bunker\\bfr40000")};
        Gun_LoadScorch();
        return 1;
    }
    return GunMessage(kBunker, message, row, data);
}

int32_t AlienTower_Proc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_LoadGfx) {
        // Both alien types share AlienArt, so a load for either one fills the same set.
        Activity_Load(static_cast<int32_t>(data), Unit_PictureFolder("AlienGunTower"), AlienArt.set);
        Gun_LoadScorch();
        return 1;
    }
    return GunMessage(kAlien, message, row, data);
}
