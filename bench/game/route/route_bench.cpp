// The path search and the per-tick step of units on a 128 x 128 collision map, each
// beside a copy of comparable bytes as its baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/reference.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/jobs.h"
#include "game/route/move.h"
#include "game/route/search.h"
#include "game/terain/terrain.h"
#include "tests/support/missioncalls.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/level_writer.h"

namespace {

constexpr int32_t kSide = 128;
constexpr const char* kDataPath = "qj_data";

// A collision map from rows of '.' grass and '#' rock.
datawriters::LevelSpec MapLevel(const std::vector<std::string>& rows)
{
    datawriters::LevelSpec spec;
    spec.level = 1;
    spec.collisionHeight = static_cast<int32_t>(rows.size());
    spec.collisionWidth = static_cast<int32_t>(rows.front().size());
    for (const std::string& row : rows)
        for (const char c : row)
            spec.collisionCells.push_back(c == '#' ? datawriters::kRock : datawriters::kGrass);
    spec.blockMapWidth = (spec.collisionWidth + 1) / 2;
    spec.blockMapHeight = (spec.collisionHeight + 1) / 2;
    spec.blockCells.assign(static_cast<size_t>(spec.blockMapWidth * spec.blockMapHeight), datawriters::BlockCell(1));
    spec.blocks = {datawriters::SolidBlock16(0x07E0)};
    return spec;
}

// Walls across the map every fourth row, each with a gap at alternate ends: the search
// from the top-left corner winds through all of them to the bottom.
std::vector<std::string> WindingMap()
{
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    for (int32_t z = 3, n = 0; z < kSide - 1; z += 4, ++n) {
        rows[static_cast<size_t>(z)] = std::string(kSide, '#');
        const int32_t gap = n % 2 == 0 ? kSide - 2 : 1;
        rows[static_cast<size_t>(z)][static_cast<size_t>(gap)] = '.';
    }
    return rows;
}

// Open ground with short rock bars scattered over it.
std::vector<std::string> ScatteredMap()
{
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    for (int32_t z = 6; z < kSide - 6; z += 12)
        for (int32_t x = 4 + (z % 24 == 6 ? 0 : 6); x < kSide - 8; x += 12)
            for (int32_t k = 0; k < 4; ++k)
                rows[static_cast<size_t>(z)][static_cast<size_t>(x + k)] = '#';
    return rows;
}

// The engine, a data folder holding the level, and the object tables with two types.
class World {
public:
    explicit World(const std::vector<std::string>& rows)
    {
        test::ProvideMissionCalls();
        Mem_Init(64 << 20);
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        folder_.emplace();
        for (const datawriters::DataFile& f : datawriters::TerrainArtFiles())
            Put(f);
        for (const datawriters::DataFile& f : datawriters::LevelFiles(kDataPath, MapLevel(rows)))
            Put(f);
        Game = GameRecord{};
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "%s", kDataPath);
        Game.Level = 1;
        SinTable_Recompute();
        Maths_SetRandomSeed(1);
        Terrain_LoadMap();
        ObjectTable = {};
        ObjectCount = 0;
        Object_ClearKeys();
        TypeTable = {};
        TypeCount = 0;
        AddType("HumanTrooper", 8);
        AddType("HumanTank", 16);
        Route_Init();
    }
    ~World()
    {
        folder_.reset();
        Sprite_RemoveAll();
        Palette_FreeAll();
        Mem_Close();
        TerrainMap = TerrainMapRecord{};
    }

private:
    void Put(const datawriters::DataFile& f)
    {
        std::string path = f.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        folder_->Put(path, f.bytes);
    }
    static void AddType(const char* name, int32_t radius)
    {
        ObjectType& t = TypeTable[static_cast<size_t>(TypeCount++)];
        t = ObjectType{};
        std::snprintf(t.name, sizeof t.name, "%s", name);
        t.RADIUS = radius;
    }
    std::optional<test::DataFolder> folder_;
};

void SetLeg(Object& o, int32_t toX, int32_t toZ)
{
    o.StartX = static_cast<int16_t>((o.X >> 16) >> 5);
    o.StartZ = static_cast<int16_t>((o.Z >> 16) >> 5);
    o.EndX = static_cast<int16_t>(toX);
    o.EndZ = static_cast<int16_t>(toZ);
    o.g = 1;
    o.Route = -1;
}

void BM_WavefrontSearch(benchmark::State& state)
{
    World world(WindingMap());
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 48, 0, 48, 0);
    Object& o = ObjectTable[static_cast<size_t>(unit)];
    int32_t points = 0;
    for (auto _ : state) {
        SetLeg(o, 1, kSide - 2);
        const int32_t job = Route_StartSearch(unit);
        if (job < 0) {
            state.SkipWithError("no path across the map");
            break;
        }
        points = RouteJobs[static_cast<size_t>(job)].Length;
        RouteJobs[static_cast<size_t>(job)].InUse = 0;
    }
    // The winding path turns at every wall's gap.
    if (points < 2 * (kSide / 4 - 1))
        state.SkipWithError("the path misses the walls' gaps");
    state.counters["points"] = points;
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_WavefrontSearch)->Unit(benchmark::kMicrosecond);

// The same short leg round a rock bar on open maps of the side given: a search's
// cost is the cells it fills, whatever the map's size.
void BM_SearchLegOnMapSide(benchmark::State& state)
{
    const auto side = static_cast<size_t>(state.range(0));
    std::vector<std::string> rows(side, std::string(side, '.'));
    for (size_t x = 8; x < 24; ++x)
        rows[12][x] = '#';
    World world(rows);
    const int32_t unit = Object_Create("HumanTrooper", 0, 0, 16 * 32 + 16, 0, 4 * 32 + 16, 0);
    Object& o = ObjectTable[static_cast<size_t>(unit)];
    int32_t steps = 0;
    for (auto _ : state) {
        SetLeg(o, 16, 20);
        const int32_t job = Route_StartSearch(unit);
        if (job < 0) {
            state.SkipWithError("no path round the bar");
            return;
        }
        steps = RouteJobs[static_cast<size_t>(job)].Steps;
        RouteJobs[static_cast<size_t>(job)].InUse = 0;
    }
    // Round the bar's end: 16 down, 8 across and back, less the diagonal cuts.
    if (steps < 16)
        state.SkipWithError("the path is shorter than the leg");
    state.counters["steps"] = steps;
    state.counters["map_side"] = static_cast<double>(side);
}
BENCHMARK(BM_SearchLegOnMapSide)->Arg(128)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Copying the search's distance grid once: what any search costs at least.
void BM_SearchBaselineCopy(benchmark::State& state)
{
    std::vector<int32_t> from(kSide * kSide, 1), to(kSide * kSide);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), from.size() * sizeof(int32_t));
    bench::CheckArrived(state, to.data(), from.data(), from.size() * sizeof(int32_t));
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_SearchBaselineCopy)->Unit(benchmark::kMicrosecond);

// One tick of 100 units following their routes; the type procedure's part (turning
// 64 a tick, driving at Speed when thrust is given) is done here. A unit whose route
// ends gets a new leg, so searches keep coming within the budget of the tick.
void BM_MoveTick(benchmark::State& state)
{
    World world(ScatteredMap());
    std::vector<int32_t> units;
    for (int32_t i = 0; i < 100; ++i) {
        const int32_t cx = 2 + (i % 10) * 12, cz = 2 + (i / 10) * 12;
        units.push_back(Object_Create("HumanTrooper", 0, 0, cx * 32 + 16, 0, cz * 32 + 16, 0));
    }
    uint32_t next = 7;
    const auto newLeg = [&](Object& o) {
        next = next * 1103515245u + 12345u;
        const int32_t dx = static_cast<int32_t>((next >> 8) % 41) - 20;
        const int32_t dz = static_cast<int32_t>((next >> 16) % 41) - 20;
        SetLeg(o, std::clamp(((o.X >> 16) >> 5) + dx, 1, kSide - 2), std::clamp(((o.Z >> 16) >> 5) + dz, 1, kSide - 2));
    };
    for (const int32_t u : units)
        newLeg(ObjectTable[static_cast<size_t>(u)]);
    int64_t searches = 0;
    for (auto _ : state) {
        RouteSearchCount = 0;
        for (const int32_t u : units) {
            Object& o = ObjectTable[static_cast<size_t>(u)];
            if (!o.g)
                newLeg(o);
            int32_t turn = 0, thrust = 0;
            Route_MoveUnit(u, &turn, &thrust, 0);
            const int32_t h = ((o.Angle >> 16) + 64 * turn) & 4095;
            o.Angle = h << 16;
            if (thrust) {
                o.X += SinTable[static_cast<size_t>(h)] * o.Speed * 16;
                o.Z -= SinTable[static_cast<size_t>((h + 1024) & 4095)] * o.Speed * 16;
            }
        }
        searches += RouteSearchCount;
    }
    if (searches == 0)
        state.SkipWithError("no unit searched a route");
    state.counters["searches_per_tick"] =
        static_cast<double>(searches) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_MoveTick)->Unit(benchmark::kMicrosecond);

// Copying the 100 objects' records once a tick.
void BM_MoveBaselineCopy(benchmark::State& state)
{
    std::vector<Object> from(100), to(100);
    for (auto _ : state)
        bench::ReferenceCopy(static_cast<void*>(to.data()), from.data(), from.size() * sizeof(Object));
    bench::CheckArrived(state, static_cast<void*>(to.data()), from.data(), from.size() * sizeof(Object));
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_MoveBaselineCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
