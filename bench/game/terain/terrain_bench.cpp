// Loading a level from an archive library, and the region maps rebuilt after one
// footprint change, each beside a copy of the same bytes as its baseline. The argument
// is the block map's side; the collision map has twice that side.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/levelfolder.h"
#include "bench/support/reference.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "game/building/building.h"
#include "game/shared/game.h"
#include "game/route/region.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "tests/support/missioncalls.h"
#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/wad_writer.h"
#include "tools/gendata/dataset.h"

namespace {

using bench::LevelFolder;

// A temporary data folder holding one archive library with the level and its art.
class ArchiveLevel {
public:
    explicit ArchiveLevel(int32_t side)
    {
        const std::string& dir = folder_.Path();
        datawriters::WadWriter wad;
        for (const datawriters::DataFile& f : datawriters::LevelFiles("QJ_DATA", datawriters::SampleLevel(1, side, side))) {
            wad.AddFile(f.path, f.bytes, f.path.find(".txt") == std::string::npos);
            bytes_ += f.bytes.size();
        }
        for (const datawriters::DataFile& f : datawriters::TerrainArtFiles())
            wad.AddFile(f.path, f.bytes, true);
        const std::string path = dir + "/QJ_DATA.WAD";
        wad.Write(path);
        YRL_OpenLibrary(path.c_str(), 1);
        LevelFolder::StartEngine();
    }
    size_t LevelBytes() const { return bytes_; }

    // What the engine resets between missions.
    static void Reset()
    {
        Sprite_RemoveAll();
        Sprite_Init();
        Mem_FreeAll();
        TerrainMap = TerrainMapRecord{};
    }

private:
    LevelFolder folder_;
    size_t bytes_ = 0;
};

// The generated set's first mission level as loose files: 32 by 32 cells, every cell
// showing a block of its own.
class GeneratedLevel {
public:
    GeneratedLevel()
    {
        gendata::DataSet set;
        gendata::AddLevel(set);
        set.Write(folder_.Path(), error_);
        LevelFolder::StartEngine();
    }
    const std::string& Error() const { return error_; }

private:
    LevelFolder folder_;
    std::string error_;
};

void BM_LoadLevelFromArchive(benchmark::State& state)
{
    ArchiveLevel level(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ArchiveLevel::Reset();
        state.ResumeTiming();
        Terrain_LoadMap();
        benchmark::DoNotOptimize(TerrainMap.RegionLargeAlt);
    }
    if (TerrainMap.BlockMapWidth <= 0 || Mem_GetAddress(TerrainMap.RegionLargeAlt) == nullptr)
        state.SkipWithError("the level did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * level.LevelBytes()));
}
BENCHMARK(BM_LoadLevelFromArchive)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_LoadBaselineCopy(benchmark::State& state)
{
    ArchiveLevel level(static_cast<int32_t>(state.range(0)));
    std::vector<uint8_t> from(level.LevelBytes(), 1), to(level.LevelBytes());
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), from.size());
    bench::CheckArrived(state, to.data(), from.data(), from.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * from.size()));
}
BENCHMARK(BM_LoadBaselineCopy)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// A 2 x 2 building marked and unmarked in turn: each iteration is one footprint
// change with its clear bits and the four region maps.
void BM_FootprintChange(benchmark::State& state)
{
    ArchiveLevel level(static_cast<int32_t>(state.range(0)));
    Terrain_LoadMap();
    BuildingType& t = BuildingTypeTable[4];
    t.Width = t.Height = 64;
    t.Collision[0][0] = t.Collision[0][1] = t.Collision[1][0] = t.Collision[1][1] = 1;
    bool marked = false;
    for (auto _ : state) {
        if (marked)
            Terrain_UnmarkBuildingLogged(4, 10, 10, 2, 2);
        else
            Terrain_MarkBuildingLogged(4, 10, 10, 2, 2);
        marked = !marked;
    }
    if (Mem_GetAddress(TerrainMap.RegionLargeAlt) == nullptr)
        state.SkipWithError("the region maps are gone");
    const int64_t cells = int64_t{TerrainMap.CollisionWidth} * TerrainMap.CollisionHeight;
    state.SetBytesProcessed(state.iterations() * 4 * 2 * cells);
}
BENCHMARK(BM_FootprintChange)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_FootprintBaselineCopy(benchmark::State& state)
{
    // The bytes of the four region maps.
    const size_t bytes = 4 * 2 * static_cast<size_t>(4 * state.range(0) * state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), bytes);
    bench::CheckArrived(state, to.data(), from.data(), bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FootprintBaselineCopy)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// The four region maps alone, the bulk of a footprint change.
void BM_RegionMaps(benchmark::State& state)
{
    ArchiveLevel level(static_cast<int32_t>(state.range(0)));
    Terrain_LoadMap();
    for (auto _ : state) {
        Region_BuildSmall();
        Region_BuildLarge();
        Region_BuildSmallLenient();
        Region_BuildLargeLenient();
    }
    if (Mem_GetAddress(TerrainMap.RegionLargeAlt) == nullptr)
        state.SkipWithError("the region maps are gone");
    const int64_t cells = int64_t{TerrainMap.CollisionWidth} * TerrainMap.CollisionHeight;
    state.SetBytesProcessed(state.iterations() * 4 * 2 * cells);
}
BENCHMARK(BM_RegionMaps)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// The main view (448 x 448 in a 512 x 584 portal) drawn at the zoom given, against a
// copy of the same view bytes.
constexpr int64_t kViewBytes = 448 * 448 * 2;

int32_t MainViewPortal()
{
    Portal_Init();
    const int32_t portal = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
    Portal_Select(portal);
    return portal;
}

void BM_TerrainDraw(benchmark::State& state)
{
    ArchiveLevel level(64);
    Terrain_LoadMap();
    const int32_t portal = MainViewPortal();
    const auto zoom = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        View_DrawMap(2000, 2000, 448, 448, zoom);
        benchmark::ClobberMemory();
    }
    bench::CheckPortalDrawn(state, portal);
    state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(BM_TerrainDraw)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same view of the mission level, where no two cells share a block, in the middle of
// the map so that every zoom shows only cells of the map.
void BM_TerrainDrawRealLevel(benchmark::State& state)
{
    GeneratedLevel level;
    if (!level.Error().empty()) {
        state.SkipWithError(level.Error().c_str());
        return;
    }
    Terrain_LoadMap();
    const int32_t portal = MainViewPortal();
    bench::ClearPortal(portal);
    const auto zoom = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        View_DrawMap(1024, 1024, 448, 448, zoom);
        benchmark::ClobberMemory();
    }
    if (TerrainMap.BlockMapWidth != 32 || Terrain_BlockSetOf(TerrainMap.BlockSet, 2).count != 32 * 32)
        state.SkipWithError("not the mission level");
    bench::CheckPortalDrawn(state, portal);
    state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(BM_TerrainDrawRealLevel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ViewBaselineCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(kViewBytes, 1), to(kViewBytes);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), from.size());
    bench::CheckArrived(state, to.data(), from.data(), from.size());
    state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(BM_ViewBaselineCopy)->Unit(benchmark::kMicrosecond);

// The cloud overlay over a whole view: covered all round a revealed middle, so fill,
// edge pieces and clear cells all appear.
void BM_CloudDraw(benchmark::State& state)
{
    ArchiveLevel level(64);
    Terrain_LoadMap();
    const int32_t portal = MainViewPortal();
    Cloud_Fill(1);
    Cloud_Reveal(31, 31, 5, 5);
    const auto zoom = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        View_DrawClouds(2000, 2000, 448, 448, zoom);
        benchmark::ClobberMemory();
    }
    bench::CheckPortalDrawn(state, portal);
    state.SetBytesProcessed(state.iterations() * kViewBytes);
}
BENCHMARK(BM_CloudDraw)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
