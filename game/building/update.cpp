/*
 * Advances each building by one tick and applies hits, repairs and recharging. The update pass
 * walks the table by row and runs production, construction, type-specific services and then
 * damage, while Building_Damage and Building_Repair change health between those steps. The two
 * sides meet in shared fields: a hit sets DamageStep, and the tick plays it out until the damage
 * picture changes or the building is removed. A building can leave the table in the middle of its
 * own tick, so liveness is tested again after calls that may remove it.
 * Building_ProvideUpdateCalls must run before BuildingRun.update is used.
 */
#include "game/building/update.h"

#include <algorithm>
#include <cstring>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/text/text.h"
#include "game/building/building.h"
#include "game/building/events.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/computerplayer.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/viewstate.h"
#include "game/misc/fx.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/power/power.h"
#include "game/shared/panelpost.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/terain/radar.h"

int32_t DamageGuard = -1;
int32_t RepairSound = -1;

namespace {

// Health has to be above this for a building to work; the efficiency tests of mines and silos
// accept 75 itself.
constexpr int32_t kWorking = 75;
// Ten set bits, so a silo that starts empty is full after ten loads.
constexpr int32_t kFullGauge = 1023;
constexpr int32_t kNoOwner = 50000;   // names no object: nobody ends these effects
// Serves as both the starting value of nearest searches and the cap of Distance2. A building at
// the cap is therefore never chosen, because the searches compare with less than.
constexpr int32_t kFarAway = 1073741823;

constexpr int32_t kFxSmoke = 4;
constexpr int32_t kFxExplosion = 7;
constexpr int32_t kFxFire = 8;
constexpr int32_t kFxSandbagBlast = 26;

constexpr int32_t kRepairSample = 76;

bool Live(const Building& b) { return b.X != kBuildingRemoved; }

// The kind is checked before the key is turned into a row, so a key that names an object gives
// null and not an unrelated building. Removed rows give null too.
Building* LiveBuildingOfKey(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return nullptr;
    Building* b = Building_Row(Object_FromKey(key));
    return b && Live(*b) ? b : nullptr;
}

Object* LiveObjectOfKey(int32_t key)
{
    if (Object_KeyKind(key) != KEY_OBJECT)
        return nullptr;
    Object* o = Object_Row(Object_FromKey(key));
    return o && (o->Status & OBJ_DEAD) == 0 ? o : nullptr;
}

const ObjectType* TypeOf(const Object& o)
{
    if (o.Type < 0 || o.Type >= TypeCount)
        return nullptr;
    return &TypeTable[static_cast<size_t>(o.Type)];
}

bool TypeNamed(const Object& o, const char* name)
{
    const ObjectType* t = TypeOf(o);
    return t && std::strcmp(t->name, name) == 0;
}

bool IsAircraft(const Object& o) { return TypeNamed(o, "HumanHarrier") || TypeNamed(o, "HumanHeli"); }

// With Game.PlayerNo at -1 every building counts as local.
bool LocalOwner(const Building& b) { return b.PNO == Game.PlayerNo || Game.PlayerNo == -1; }

const BuildingType& TypeOf(const Building& b) { return BuildingTypeTable[b.Type]; }

// A positive remainder of a random number, 0 for an empty range.
int32_t Spread(uint16_t r, int32_t range) { return range > 0 ? r % range : 0; }

// The blast of a building whose damage level changes, or that is destroyed.
void Burst(const Building& b)
{
    if (b.Type == kWall) {
        for (int32_t i = 0; i < 3; ++i) {
            // Both numbers are drawn before the call because C++ does not fix the order in which
            // arguments are evaluated.
            const uint16_t r1 = Maths_Random();
            const uint16_t r2 = Maths_Random();
            Fx_Create(kFxSmoke, b.Key, b.X + r2 % 10, 32, b.Z + 32 + r1 % 10, 0, 0, 0, 0);
        }
        return;
    }
    const BuildingCentre c = Building_Centre(b);
    Fx_Create(kFxExplosion, kNoOwner, c.x, 32, c.z + 32, 0, 0, 0, TypeOf(b).Race == 2 ? 1 : 0);
}

// Panel events of the local player's building starting its destruction, by type.
void PostLoss(int32_t row, const Building& b)
{
    static constexpr int32_t kLossEvent[] = {-1, 1, -1, 8, 3, 2, 4, 5, 0, -1, 10, 9};
    // This type is handled before the table lookup: the zoom is reset only when the player has no
    // other working building of the type.
    if (b.Type == kZoomOnLoss) {
        if (Building_IsLastType9(row, b.PNO))
            View_SetZoom(0);
        return;
    }
    if (b.Type < std::size(kLossEvent) && kLossEvent[b.Type] != -1)
        Panel_PostEvent(PANEL_EVENT_NUMBERED, kLossEvent[b.Type]);
}

// Sb holds the key of the vehicle linked to the plant, or -1. The link is looked after even while
// the plant is damaged or unfinished; recharging needs a complete plant with health above 75.
void ServiceAlienPlant(Building& b)
{
    if (b.Sb != -1) {
        Object* unit = LiveObjectOfKey(b.Sb);
        if (!unit) {
            b.Sb = -1;
        } else if (unit->EndX != b.X / 32 && unit->EndZ != (b.Z + 64) / 32) {
            b.Sb = -1;
            unit->Docking = 0;
        }
    }
    if (b.Health <= kWorking || b.State != static_cast<int32_t>(BuildingState::Complete))
        return;
    // Gliders are looked for in the air above the plant, ground vehicles at its dock, so one tick
    // can serve one of each.
    const int32_t glider = Object_AtPoint3D(b.X, 256, b.Z);
    if (glider >= 0 && TypeNamed(ObjectTable[static_cast<size_t>(glider)], "AlienGlidder"))
        Building_RechargeGlider(glider);
    const BuildingSpot dock = Building_PlantVehicleDock(b);
    const int32_t unit = Object_CheckMove(-32, dock.x, 0, dock.z, 0);
    if (unit >= 0) {
        const Object& o = ObjectTable[static_cast<size_t>(unit)];
        if (TypeNamed(o, "AlienTank") || TypeNamed(o, "AlienTank2"))
            Building_RechargeTank(unit);
        else if (TypeNamed(o, "AlienMineLayer"))
            Building_RechargeMineLayer(unit);
    }
}

// CHILD holds the key of the unit that reserved the pad. A reservation lapses when that unit is
// dead, is no longer landing, or is still on approach (Landing 1) with another target. Whatever
// stands on the pad marks it occupied, but only aircraft are serviced.
void ServiceHelipad(int32_t row, Building& b)
{
    if ((b.STATUS & kBuildingSelected) && MissionModes.DebugOverlay)
        Text_PrintNumber(190, 250, b.STATUS);
    if (b.STATUS & kBuildingPadReserved) {
        const Object* unit = LiveObjectOfKey(b.CHILD);
        if (!unit || unit->Landing == 0 || (unit->Landing == 1 && unit->hunt2 != b.Key))
            Building_ReleasePad(row);
    }
    const int32_t on = Object_AtPoint3D(b.X, 16, b.Z);
    if (on < 0) {
        // Only an occupied pad is released here; one that is merely reserved stays so while its
        // unit is on the way.
        if (b.STATUS & kBuildingPadOccupied)
            Building_ReleasePad(row);
        return;
    }
    b.STATUS = static_cast<uint8_t>(b.STATUS | kBuildingPadOccupied);
    Object& o = ObjectTable[static_cast<size_t>(on)];
    if (!IsAircraft(o) || b.EFF <= 0)
        return;
    o.Speed = 0;
    if (!Game_IsPlayerSlot(o.PlayerNo))
        return;
    int32_t& money = Game.Resources[o.PlayerNo];
    // Cannot be null here, because IsAircraft has already matched the name in this type.
    const ObjectType* t = TypeOf(o);
    // A fuel point costs 3 and an ammo point 1, each at most once a tick. With 5 in hand the unit
    // gets fuel (2 left), then ammo (1 left), and the next tick buys nothing.
    if (money > 3 && o.Fuel < t->MAX_FUEL) {
        ++o.Fuel;
        money -= 3;
    }
    if (money > 1 && o.Ammo < t->MAX_AMMO) {
        ++o.Ammo;
        money -= 1;
    }
}

// Squared distance, summed in 64 bits and capped to fit the result: 40000 on both axes makes
// 3200000000, which is returned as 1073741823.
int32_t Distance2(const Building& a, const Building& b)
{
    const int64_t dx = a.X - b.X;
    const int64_t dz = a.Z - b.Z;
    return static_cast<int32_t>(std::min<int64_t>(dx * dx + dz * dz, kFarAway));
}

// Sends a load to the nearest silo that still has room. The nearest alien power plant only
// shortens the period, and without a silo nothing is mined.
void Mine(const Building& b)
{
    int32_t silo = -1;
    int32_t siloDistance = kFarAway;
    int32_t plantDistance = kFarAway;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& other = BuildingTable[static_cast<size_t>(i)];
        if (!Live(other))
            continue;
        const int32_t d = Distance2(b, other);
        if (other.Type == kSiliconSilo && other.EFF >= kWorking && other.Sb != kFullGauge && d < siloDistance) {
            silo = i;
            siloDistance = d;
        }
        if (other.Type == kAlienPowerPlant && d < plantDistance)
            plantDistance = d;
    }
    if (silo == -1)
        return;
    const int32_t period = Building_MinePeriod(Terrain_GetRing(b.X, b.Z), siloDistance, plantDistance);
    // The period is at least 10, so the remainder never divides by zero. Each load takes one unit
    // from the shared Game.Silicon.
    if (Game.FrameCount % period == 0 && b.Health > kWorking && Game.Silicon >= 1) {
        Building_AddSiliconLevel(BuildingTable[static_cast<size_t>(silo)].Key);
        --Game.Silicon;
    }
}

// With the field mined out, the computer player cashes in its silos.
void LaunchComputerSilos()
{
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& s = BuildingTable[static_cast<size_t>(i)];
        if (s.Type == kSiliconSilo && s.PNO == ComputerPlayer && s.State == static_cast<int32_t>(BuildingState::Complete))
            Building_LaunchTObject(s.Key);
    }
}

// Shows smoke and fire for health 11 to 49. Smoke comes at random, about one tick in seven, while
// FireStarted holds the fire to one until Building_FullRepair clears it.
void Damaged(int32_t row, Building& b)
{
    const BuildingType& t = TypeOf(b);
    const BuildingCentre c = Building_Centre(b);
    if (b.Health > 10 && b.Health < 50) {
        if (Maths_Random() % 7 == 6 && b.Type != kWall) {
            const uint16_t r1 = Maths_Random();
            const uint16_t r2 = Maths_Random();
            // Scatters the smoke around the centre: with Width 64 and r1 = 100 the offset is 100 %
            // 64 - 32 = 4.
            Fx_Create(kFxSmoke, b.Key, c.x + Spread(r1, t.Width) - t.Width / 2, 32,
                      c.z + Spread(r2, t.Height) - t.Height / 2, 0, 0, 0, 0);
        }
        if (b.FireStarted == 0 && b.Type != kWall && b.Type != kPowerExtension) {
            const uint16_t r1 = Maths_Random();
            const uint16_t r2 = Maths_Random();
            Fx_Create(kFxFire, b.Key, c.x + r2 % 20 - 10, 32, c.z + r1 % 40, 0, 0, 0, 0);
            ++b.FireStarted;
        }
    }
    (void)row;
}

// Returns false when the building left play.
bool Destruction(int32_t row, Building& b)
{
    if (b.Health > 0 || !TypeOf(b).Destroy)
        return true;
    b.DamageStep = static_cast<uint8_t>(b.DamageStep + 2);
    if (b.DamageStep == 2) {
        Burst(b);
        if (LocalOwner(b))
            PostLoss(row, b);
    }
    if (b.DamageStep < 20)
        return true;
    if (b.Type == kWall) {
        Terrain_PrintMark(0, b.X - 5, b.Z - 8, BuildingSprites.DeadSandbag);
    } else {
        // The scorch lies where the picture stood.
        const BuildingCentre c = Building_Centre(b);
        Terrain_PrintMark(0, c.x, c.z, BuildingSprites.Scorch[Maths_Random() % 2]);
    }
    Building_Remove(row);
    return false;
}

// Runs one building's tick in a fixed order. Services come before damage, so a building that dies
// in this tick has still done its work.
void UpdateOne(int32_t row, int32_t side)
{
    Building& b = BuildingTable[static_cast<size_t>(row)];
    const BuildingState state = static_cast<BuildingState>(b.State);
    if (state == BuildingState::Demolition && Building_DemolishTick(row))
        return;
    // While Aux is 1 these two types move their events on only when the production tick allows it;
    // other buildings do so each tick.
    if ((b.Type == kBarracks || b.Type == kFactory) && b.Aux == 1) {
        if (Building_ProductionTick(row))
            Building_EventStep(row);
    } else {
        Building_EventStep(row);
    }
    if (b.State == static_cast<int32_t>(BuildingState::WallBuilding) && b.Type == kWall)
        Building_WallTick(row);
    // Building_Repair sets this to 1; it counts to 5 and clears on the fifth tick.
    if (b.RepairShow != 0 && ++b.RepairShow > 5)
        b.RepairShow = 0;
    if (b.State == static_cast<int32_t>(BuildingState::Construction) && b.Type != kWall) {
        // Counts down without going below 0. Building_Damage adds to the same counter, so hits
        // delay completion.
        b.Tm = b.Tm - 1 < 0 ? 0 : b.Tm - 1;
        if (b.Tm == 0) {
            BuildingsChanged = 1;
            Building_SetStatus(b.Key, 0);
        }
    }
    if (b.Type != kWall) {
        if (b.Type == kAlienPowerPlant) {
            const BuildingSpot intake = Building_PlantIntake(b);
            const int32_t unit = Object_AtScreenPoint(intake.x, intake.z);
            if (unit >= 0 && !Building_IsBusy(row) && ObjectTable[static_cast<size_t>(unit)].Docking)
                Building_TriggerEvent(row, 0);
        }
        b.Frame = static_cast<int16_t>((b.Frame + 1) & 4095);
    }
    if ((b.Type == kRadar || b.Type == kPulseRadar) && b.EFF > kWorking && b.Health > kWorking &&
        b.State == static_cast<int32_t>(BuildingState::Complete) && b.CHILD != -1)
        RadarRing_Update(b.CHILD);
    if (b.Type == kSiliconSilo && b.Sb == kFullGauge) {
        Building_LaunchTObject(b.Key);
        // The launch can remove the silo, and b still refers to its row, so nothing more may be
        // done with it.
        if (!Live(b))
            return;
    }
    if (b.Type == kAlienPowerPlant)
        ServiceAlienPlant(b);
    if (b.Type == kHelipad)
        ServiceHelipad(row, b);
    if (b.Type == kSiliconMine && b.EFF >= kWorking && b.State == static_cast<int32_t>(BuildingState::Complete))
        Mine(b);
    // Reached for each building updated while the silicon is gone. The launch covers all the
    // computer's silos and may remove the very building being updated, hence the test after it.
    if (Game.Silicon == 0 && Game.NetworkOn == 0) {
        LaunchComputerSilos();
        if (!Live(b))
            return;
    }
    Damaged(row, b);
    if (!Destruction(row, b))
        return;
    if ((b.DamageStep == 1 || b.DamageStep == 2) && b.Health > 0)
        Burst(b);
    // For a building that survives, a step of 1 bursts once, then climbs by 2 to 21 on the tenth
    // tick and returns to 0. Only then does DM take the new level, so the picture changes at the
    // end of the sequence.
    if (b.DamageStep != 0) {
        b.DamageStep = static_cast<uint8_t>(b.DamageStep + 2);
        if (b.DamageStep > 20) {
            b.DamageStep = 0;
            b.DM = Building_DamageLevel(b.Health);
        }
    }
    (void)side;
}

// Unlike a hit, a repair updates the damage level at once. Health stops at 100.
void RepairOne(Building& b)
{
    b.Health = static_cast<int16_t>(std::min(b.Health + 5, 100));
    b.DM = Building_DamageLevel(b.Health);
}

}  // namespace

int32_t Building_DamageLevel(int32_t health)
{
    // Bands of 25 points: 75 and above give 0, 74 gives 3 - 2 = 1, and 24 or less, negatives
    // included, gives 3.
    const int32_t quarters = health < 0 ? 0 : health / 25;
    return 3 - std::min(quarters, 3);
}

namespace {

// Updates one player's buildings, or everyone's when side is -1. BuildingCount is read afresh for
// each row, so rows appended during the pass are reached as well.
void UpdateBuildings(int32_t side)
{
    for (int32_t row = 0; row < BuildingCount; ++row) {
        const Building& b = BuildingTable[static_cast<size_t>(row)];
        // A building removed earlier in this pass does nothing more.
        if (!Live(b) || !BuildingType_IsId(b.Type) || (side != -1 && b.PNO != side))
            continue;
        UpdateOne(row, side);
    }
}

}  // namespace

// Takes a hit from either construction progress or health, then passes the weapon on to the
// building linked through CHILD, which looks up its own hit value.
void Building_Damage(int32_t row, int32_t weapon)
{
    Building* b = Building_Row(row);
    if (!b || !Live(*b) || !BuildingType_IsId(b->Type))
        return;
    const BuildingType& t = TypeOf(*b);
    // The second remainder keeps the index in 0..47 for negative numbers too: -1 becomes 47.
    const int32_t hit = t.HitTable[static_cast<size_t>(((weapon % 48) + 48) % 48)];
    const bool wasWorking = b->Health > kWorking;
    if (b->State == static_cast<int32_t>(BuildingState::Construction)) {
        // A hit sets construction back by twice its value, and a site pushed to within 10 of its
        // full time is lost. With CreationTime 100 and Tm 60, a hit of 10 gives 80 and the site
        // stands; a hit of 15 gives 90 and removes it.
        b->Tm = std::min(b->Tm + 2 * hit, t.CreationTime);
        if (b->Tm < t.CreationTime - 10)
            return;
        const BuildingCentre c = Building_Centre(*b);
        if (t.Race == 1) {
            if (b->Type == kWall)
                Fx_Create(kFxSandbagBlast, kNoOwner, b->X + 16, 32, b->Z + 24, 0, 0, 0, 0);
            else
                Fx_Create(kFxExplosion, kNoOwner, c.x, 32, c.z, 0, 0, 0, 0);
        } else if (t.Race == 2) {
            Fx_Create(kFxExplosion, kNoOwner, c.x, 32, c.z, 0, 0, 0, 1);
        }
        Building_Remove(row);
        return;
    }
    // The first building hit claims the guard. If the chain of links leads back to it, the nested
    // call returns here, so it is neither hurt twice nor followed in circles.
    if (DamageGuard == -1)
        DamageGuard = row;
    else if (DamageGuard == row)
        return;
    b->Health = static_cast<int16_t>(std::max(b->Health - hit, 0));
    // Acts only on the hit that takes health from above 75 to 75 or less; later hits repeat
    // neither the power update nor the panel event.
    if (b->Health <= kWorking && wasWorking) {
        if (b->Type == kHumanPowerPlant || b->Type == kAlienPowerPlant)
            Power_UpdateAll(0);
        if (LocalOwner(*b))
            Panel_PostEvent(PANEL_EVENT_BUILDING_HIT, b->Key);
    }
    // Starts the damage sequence when the hit crosses a band of 25: from 80 to 70 the bands are 3
    // and 2. A sequence already running is not restarted.
    if (b->DamageStep == 0 && std::min((hit + b->Health) / 25, 3) != std::min(b->Health / 25, 3))
        b->DamageStep = 1;
    // The CHILD of a radar is its ring and not a key, so it must not be looked up as a building.
    if (b->Type != kRadar && b->Type != kPulseRadar) {
        if (const Building* child = LiveBuildingOfKey(b->CHILD))
            Building_Damage(static_cast<int32_t>(child - BuildingTable.data()), weapon);
    }
    // Only the row that claimed the guard gives it back; a linked building leaves it set for the
    // rest of the chain.
    if (DamageGuard == row)
        DamageGuard = -1;
}

// Adds 5 health to the building and to at most two more along its CHILD links. The repair mark,
// the sound and the clearing of effects belong to the named building alone.
void Building_Repair(int32_t key)
{
    Building* b = LiveBuildingOfKey(key);
    if (!b)
        return;
    RepairOne(*b);
    if (Building* child = LiveBuildingOfKey(b->CHILD); child && child != b) {
        RepairOne(*child);
        // A child linked back to this building is not repaired twice over.
        if (Building* grandchild = LiveBuildingOfKey(child->CHILD); grandchild && grandchild != b && grandchild != child)
            RepairOne(*grandchild);
    }
    b->RepairShow = 1;
    if (LocalOwner(*b) && !GameSound_IsPlaying(RepairSound))
        RepairSound = GameSound_PlayAt(b->X, 0, b->Z, 0, -1, kRepairSample);
    Fx_KillByOwnerSparingExits(key);
    Power_UpdateAll(0);
}

void Building_FullRepair(int32_t row)
{
    Building* b = Building_Row(row);
    if (!b)
        return;
    b->Health = 100;
    b->DM = 0;
    // Lets Damaged start a new fire if the building is hurt again.
    b->FireStarted = 0;
    Fx_KillByOwnerSparingExits(b->Key);
}

void Building_AddSiliconLevel(int32_t key)
{
    Building* b = LiveBuildingOfKey(key);
    if (!b || b->Type != kSiliconSilo)
        return;
    const int32_t sb = b->Sb;
    // The gauge fills bit by bit: 0, 1, 3, 7 .. 1023.
    if (sb >= 0 && sb < kFullGauge && (sb & (sb + 1)) == 0)
        b->Sb = static_cast<int16_t>(sb * 2 + 1);
}

// Richness gives up to 100 points for a field of 255, a near silo up to 355 and a near plant up to
// 55. The distances are squared, and their bonuses reach 0 at 1500000, about 1225 units away. All
// three at their best make 510, and 150 - 99 = 51 ticks; with none the period is 150.
int32_t Building_MinePeriod(int32_t field, int32_t s2, int32_t p2)
{
    const int32_t f = static_cast<int32_t>(static_cast<float>(field) / 255.0f * 100.0f);
    // Dividing by 1000 first keeps the products within 32 bits even for the capped distance of
    // Distance2.
    const int32_t s = std::max(355 - (((s2 / 1000) * 256 / 1500 * 355) >> 8), 0);
    const int32_t p = std::max(55 - (((p2 / 1000) * 256 / 1500 * 55) >> 8), 0);
    const int32_t t = f + s + p;
    return std::clamp(150 - ((t * 256 / 765 * 150) >> 8), 10, 150);
}

namespace {

// One point toward each maximum the service gives; the unit flashes while it gets one.
void Recharge(Object& o, const ObjectType& t, bool health, bool fuel, bool ammo, uint8_t carry)
{
    const auto give = [&o, carry](int32_t& value, int32_t most) {
        if (value < most) {
            ++value;
            if (carry)
                o.Carry = carry;
            o.Flash = 255;
        }
    };
    if (health)
        give(o.Health, 100);
    if (fuel)
        give(o.Fuel, t.MAX_FUEL);
    if (ammo)
        give(o.Ammo, t.MAX_AMMO);
}

// A hovering vehicle that asked for service at the plant's point.
void RechargeDocked(int32_t unit, bool fuel)
{
    Object* o = Object_Row(unit);
    const ObjectType* t = o ? TypeOf(*o) : nullptr;
    if (!t || !o->Docking)
        return;
    // Set on each service step, even when nothing is left to fill, which is why Recharge is given
    // 0.
    o->Carry = 2;
    Recharge(*o, *t, true, fuel, true, 0);
}

}  // namespace

void Building_RechargeGlider(int32_t unit)
{
    Object* o = Object_Row(unit);
    const ObjectType* t = o ? TypeOf(*o) : nullptr;
    if (t && o->Carry == 1)
        Recharge(*o, *t, true, true, true, 1);
}

void Building_RechargeTank(int32_t unit) { RechargeDocked(unit, false); }

void Building_RechargeMineLayer(int32_t unit) { RechargeDocked(unit, true); }

void Building_ReleasePad(int32_t row)
{
    Building* b = Building_Row(row);
    if (!b)
        return;
    // Keeps the low three status bits and drops the rest, the reservation and occupied marks among
    // them.
    b->STATUS = static_cast<uint8_t>(b->STATUS & 0x07);
    b->CHILD = -1;
}

int32_t Building_IsLastType9(int32_t row, int32_t side)
{
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        // The row itself is left out because a building being destroyed is still in the table when
        // PostLoss asks.
        if (i != row && Live(b) && b.PNO == side && b.Type == kZoomOnLoss &&
            b.State == static_cast<int32_t>(BuildingState::Complete) && b.EFF > kWorking && b.Health > kWorking)
            return 0;
    }
    return 1;
}

// Spaces the effects evenly on a circle of 4096 angle steps, turned by 8 steps per unit of radius.
// Eight effects at radius 32 lie 512 apart, starting at 256. Reading the sine table a quarter turn
// (1024) back gives the other axis.
void Building_EffectRing(int32_t x, int32_t z, int32_t radius, int32_t row, int32_t effectType, int32_t count)
{
    Building* b = Building_Row(row);
    if (!b || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t a = i * (4096 / count) + radius * 8;
        Fx_Create(effectType, b->Key, x + (radius * SinTable[static_cast<size_t>((a - 1024) & 4095)] >> 12), 34,
                  z + (radius * SinTable[static_cast<size_t>(a & 4095)] >> 12), 0, 0, 0, 0);
        // Each effect also moves on the counter that the damage sequence and the removal of the
        // building run by.
        b->DamageStep = static_cast<uint8_t>(b->DamageStep + 1);
    }
}

void Building_ProvideUpdateCalls()
{
    BuildingRun.update = &UpdateBuildings;
}
