// One frame's projectile step with a full table (399 shots) among a full object table
// (199 units), beside a reference that does only the bare distance tests of the same
// pairs: the step's cost over the unavoidable pair loop.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/levelfolder.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "game/shared/game.h"
#include "game/building/building.h"
#include "game/object/alliance.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/terain/terrain.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "tests/support/missioncalls.h"
#include "tools/datawriters/level_writer.h"

namespace {

// Times Projectile_Update over the global projectile, object and building tables and checks that
// the step had an effect. Battle writes a level to disk, starts the engine on it and fills the
// tables; LocalBattle needs a living Battle and refills the object and building rows on top of it.
// Each timed iteration begins with Reset, which puts back the rows that the step before it
// changed. The tables are shared by both classes, so only one filling can be in use at a time.
constexpr int32_t kShots = kProjectileRows - 1;
// One row less than the table holds, as for the shots: units take rows 0 to 198 and the last row
// stays unused.
constexpr int32_t kUnits = kObjectRows - 1;

// A level on disk, 199 units of two sides spread over it and 399 shots between them
// that fly the whole benchmark without reaching anybody.
class Battle {
public:
    Battle()
    {
        std::vector<datawriters::DataFile> files = datawriters::LevelFiles("QJ_DATA", datawriters::SampleLevel(1, 64, 64));
        for (datawriters::DataFile& f : datawriters::TerrainArtFiles())
            files.push_back(std::move(f));
        for (const datawriters::DataFile& f : files) {
            std::string path = f.path;
            // Backslashes become slashes so that the host sees folders: A\B turns into A/B, and
            // create_directories below then makes A.
            for (char& c : path)
                c = c == '\\' ? '/' : c;
            const std::filesystem::path p = std::filesystem::path(folder_.Path()) / path;
            std::filesystem::create_directories(p.parent_path());
            FILE* out = std::fopen(p.c_str(), "wb");
            std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
            std::fclose(out);
        }
        // The order matters: the files must be on disk before the engine starts, and the map load
        // needs the memory, palettes, sprites and level number that StartEngine sets up.
        bench::LevelFolder::StartEngine();
        Terrain_LoadMap();
        SinTable_Recompute();
        // A fixed seed, so that each Battle starts from the same random state.
        Maths_SetRandomSeed(0);

        TypeTable[0] = ObjectType{};
        std::snprintf(TypeTable[0].name, sizeof TypeTable[0].name, "Unit");
        TypeTable[0].RADIUS = 8;
        TypeCount = 1;
        Object_ClearKeys();
        ObjectCount = 0;
        for (int32_t i = 0; i < kUnits; ++i) {
            Object& o = ObjectTable[static_cast<size_t>(ObjectCount)];
            o = Object{};
            // The row number goes into the key before the count grows, so the key and the
            // reference taken above mean the same row.
            o.Key = Object_NewKey(ObjectCount++, KEY_OBJECT);
            o.PlayerNo = static_cast<uint8_t>(i & 1);
            // Positions are 16.16 fixed point, 20 units to a row and 80 apart: unit 21 stands at X
            // 280, Z 280.
            o.X = (200 + (i % 20) * 80) * 65536;
            o.Z = (200 + (i / 20) * 80) * 65536;
            o.Health = 100;
        }
        // The shots fly high between the rows of units.
        for (int32_t t = 0; t < kWeaponTypes; ++t)
            WeaponDefs[static_cast<size_t>(t)] = WeaponDef{.MinRange = 32, .MaxRange = 256, .Radius = 40};
        // Shots use the units' grid shifted by 40 both ways: shot 0 at 240, 240 lies midway
        // between unit 0 at 200, 200 and unit 21 at 280, 280. At height 100, with the units at 0,
        // it is well clear of them.
        for (int32_t i = 0; i < kShots; ++i)
            start_[static_cast<size_t>(i)] = Projectile{.X = (240 + (i % 20) * 80) * 65536,
                                                        .Y = 100 * 65536,
                                                        .Z = (240 + (i / 20) * 80) * 65536,
                                                        .VelZ = 65536 / 8,
                                                        .WeaponType = static_cast<uint8_t>(i % 2 ? 0 : 24),
                                                        .OwnerPlayer = static_cast<uint8_t>(i & 1),
                                                        .Life = 30000,
                                                        .Age = 1};
    }
    // Runs inside the timed loop, so its copy is part of the measured time; the baseline calls it
    // too, which keeps the two comparable.
    void Reset()
    {
        std::copy(start_.begin(), start_.end(), ProjectileTable.begin());
        ProjectileCount = kShots;
    }

private:
    // Built before the constructor's body, which needs its path, and closes the engine when Battle
    // ends, so the loaded level lasts only as long as the Battle.
    bench::LevelFolder folder_;
    std::array<Projectile, kShots> start_{};
};

void BM_ProjectileUpdate(benchmark::State& state)
{
    Battle battle;
    for (auto _ : state) {
        battle.Reset();
        Projectile_Update(-1);
        benchmark::DoNotOptimize(ProjectileTable[0].X);
    }
    // The shots flew: none is where it started.
    battle.Reset();
    const int32_t startZ = ProjectileTable[0].Z;
    Projectile_Update(-1);
    if (ProjectileTable[0].Z == startZ && ProjectileTable[0].Life > 0)
        state.SkipWithError("the shots did not move");
    // 2 x 399 x 199 = 158802 pairs an iteration, the same figure as in the baseline, so the item
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * 2 * kShots * kUnits);
}
BENCHMARK(BM_ProjectileUpdate)->Unit(benchmark::kMicrosecond);

// The reference: the table copied in as above, then two passes of the squared
// distance of every shot to every unit and nothing else.
void BM_ProjectilePairsBaseline(benchmark::State& state)
{
    Battle battle;
    for (auto _ : state) {
        battle.Reset();
        int32_t near = 0;
        for (int32_t pass = 0; pass < 2; ++pass)
            for (int32_t s = 0; s < ProjectileCount; ++s) {
                const Projectile& p = ProjectileTable[static_cast<size_t>(s)];
                for (int32_t u = 0; u < ObjectCount; ++u) {
                    const Object& o = ObjectTable[static_cast<size_t>(u)];
                    // Whole units only, the fraction shifted away. The differences are 64 bits
                    // wide because the square of one can exceed 32 bits.
                    const int64_t dx = (o.X >> 16) - (p.X >> 16);
                    const int64_t dy = (o.Y >> 16) - (p.Y >> 16);
                    const int64_t dz = (o.Z >> 16) - (p.Z >> 16);
                    // Adds 1 for a pair closer than 36. The height difference alone gives 100 x
                    // 100 = 10000 against 1296, so the count stays 0 here.
                    near += dx * dx + dy * dy + dz * dz < 36 * 36;
                }
            }
        // Gives the count a reader, without which the optimiser could drop the whole pair loop.
        benchmark::DoNotOptimize(near);
        if (near < 0) {
            state.SkipWithError("impossible count");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kShots * kUnits);
}
BENCHMARK(BM_ProjectilePairsBaseline)->Unit(benchmark::kMicrosecond);

// A small battle in one corner: 24 units and 96 low shots among them, a quarter of
// which hit; beside it, far off, either nothing or the rest of the object table (175 units)
// and 500 buildings. The step's cost is the corner's: the far rows must cost next to
// nothing, so the two rows of this benchmark should be about equal.
class LocalBattle {
public:
    static constexpr int32_t kLocalUnits = 24;
    static constexpr int32_t kLocalShots = 96;
    static constexpr int32_t kFarBuildings = 500;

    // Must follow Battle's constructor, which resets type row 0 and would wipe the damage values
    // set here.
    explicit LocalBattle(bool far)
    {
        TypeTable[0].Damage.fill(1);
        BuildingTypeTable[1] = BuildingType{};
        BuildingTypeTable[1].Width = 64;
        BuildingTypeTable[1].Height = 64;
        for (auto& row : BuildingTypeTable[1].Collision)
            row.fill(1);
        Object_ClearKeys();
        ObjectCount = 0;
        // Six units to a row, 128 apart: X runs from 100 to 740 and Z from 100 to 484. They are
        // added first, so they hold rows 0 to 23 with or without the far rows.
        for (int32_t i = 0; i < kLocalUnits; ++i)
            AddUnit(i & 1, 100 + (i % 6) * 128, 100 + (i / 6) * 128);
        BuildingCount = 0;
        if (far) {
            // Starts at 1000, 1000, while the shots' grid ends at Z 472, over 500 units short of
            // it.
            for (int32_t i = 0; ObjectCount < kUnits; ++i)
                AddUnit(i & 1, 1000 + (i % 14) * 48, 1000 + (i / 14) * 48);
            for (int32_t i = 0; i < kFarBuildings; ++i) {
                Building& b = BuildingTable[static_cast<size_t>(BuildingCount)];
                b = Building{};
                b.Key = Object_NewKey(BuildingCount++, KEY_BUILDING);
                b.Type = 1;
                // Building positions are whole units, not fixed point, rounded down to a multiple
                // of 32: 700 becomes 672 and 764 becomes 736, so the 64 spacing is kept.
                b.X = (700 + (i % 25) * 64) & ~31;
                b.Z = (1000 + (i / 25) * 64) & ~31;
                b.Health = 100;
            }
        }
        // Taken after the keys are given out, so Reset restores the units with the same keys.
        std::copy_n(ObjectTable.begin(), kLocalUnits, units_.begin());
        for (int32_t i = 0; i < kLocalShots; ++i)
            shots_[static_cast<size_t>(i)] = Projectile{.X = (80 + (i % 12) * 56) * 65536,
                                                        .Y = 8 * 65536,
                                                        .Z = (80 + (i / 12) * 56) * 65536,
                                                        .VelX = 65536 * ((i % 3) - 1),
                                                        .VelZ = 65536 * 2,
                                                        .WeaponType = 0,
                                                        .OwnerPlayer = static_cast<uint8_t>(i & 1),
                                                        .Life = 30000,
                                                        .Age = 1};
    }
    // The counts are global and would outlive this object, so they go back to zero for whatever
    // runs next.
    ~LocalBattle()
    {
        ObjectCount = 0;
        BuildingCount = 0;
        ProjectileCount = 0;
    }
    // Restores the corner's units and the shots only; far units and buildings are filled once, by
    // the constructor.
    void Reset()
    {
        std::copy(units_.begin(), units_.end(), ObjectTable.begin());
        std::copy(shots_.begin(), shots_.end(), ProjectileTable.begin());
        ProjectileCount = kLocalShots;
    }
    // The corner's health and the shots' lives after one step.
    static int64_t Outcome()
    {
        int64_t sum = 0;
        for (int32_t i = 0; i < kLocalUnits; ++i)
            sum = sum * 31 + ObjectTable[static_cast<size_t>(i)].Health;
        for (int32_t i = 0; i < kLocalShots; ++i)
            sum = sum * 31 + ProjectileTable[static_cast<size_t>(i)].Life;
        return sum;
    }

private:
    // Appends at ObjectCount and takes whole units, so the order of calls decides which row a unit
    // gets. The caller keeps the count within the table.
    static void AddUnit(int32_t player, int32_t x, int32_t z)
    {
        Object& o = ObjectTable[static_cast<size_t>(ObjectCount)];
        o = Object{};
        o.Key = Object_NewKey(ObjectCount++, KEY_OBJECT);
        o.PlayerNo = static_cast<uint8_t>(player);
        o.X = x * 65536;
        o.Z = z * 65536;
        o.Health = 100;
        o.Status = OBJ_INUSE;
        o.Ammo = 1;   // no dodging: the benchmark measures the search
        o.g = 1;
    }
    std::array<Object, kLocalUnits> units_{};
    std::array<Projectile, kLocalShots> shots_{};
};

void BM_ProjectileLocalBattle(benchmark::State& state)
{
    Battle level;
    const bool far = state.range(0) != 0;
    int64_t alone = 0;
    {
        // The outcome of the corner alone is the one to match.
        LocalBattle corner(false);
        corner.Reset();
        Projectile_Update(-1);
        alone = LocalBattle::Outcome();
    }
    // Writes the same tables as the corner above, whose scope has closed by now with its outcome
    // already saved.
    LocalBattle battle(far);
    for (auto _ : state) {
        battle.Reset();
        Projectile_Update(-1);
        benchmark::DoNotOptimize(ProjectileTable[0].X);
    }
    // One more step from restored rows, outside the timing, just as the outcome to match was made.
    battle.Reset();
    Projectile_Update(-1);
    int32_t hit = 0;
    int32_t shotsHit = 0;
    for (int32_t i = 0; i < LocalBattle::kLocalShots; ++i)
        shotsHit += ProjectileTable[static_cast<size_t>(i)].Life <= 0;
    for (int32_t i = 0; i < LocalBattle::kLocalUnits; ++i)
        hit += ObjectTable[static_cast<size_t>(i)].Health < 100;
    // The test for a hit is needed as well: two battles in which nothing happened would also
    // agree.
    if (LocalBattle::Outcome() != alone || hit == 0)
        state.SkipWithError("the far rows changed the corner's battle, or nobody was hit");
    // The constructor leaves 24 units and no buildings for argument 0, and 199 units and 500
    // buildings for argument 1.
    state.counters["units"] = ObjectCount;
    state.counters["buildings"] = BuildingCount;
    state.counters["units_hit"] = hit;
    state.counters["shots_ended"] = shotsHit;
}
BENCHMARK(BM_ProjectileLocalBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
