// One whole mission frame without pacing (B held), on a loaded level with a full
// object table and a hundred buildings, beside a copy of the main view portal's bytes
// as the baseline measured in the same run. The budget is well under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "game/building/building.h"
#include "game/gamebeg/game.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/qjnet/framesync.h"
#include "game/terain/terrain.h"
#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace {

constexpr int32_t kBuildings = 100;

// A temporary data folder with the level and its art in one archive library, the
// level loaded, the desktop's portals made and the tables filled.
class MissionWorld {
public:
    MissionWorld()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrosk-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        YRL_ClearDataFolders();
        YRL_AddDataFolder(dir_.c_str());
        datawriters::WadWriter wad;
        for (const datawriters::DataFile& f : datawriters::LevelFiles("QJ_DATA", datawriters::SampleLevel(1, 64, 64)))
            wad.AddFile(f.path, f.bytes, f.path.find(".txt") == std::string::npos);
        for (const datawriters::DataFile& f : datawriters::TerrainArtFiles())
            wad.AddFile(f.path, f.bytes, true);
        // One font serves all the mission's, for the clock and the money on the desktop.
        wad.AddFile("FONTS\\LCD2.FNT", datawriters::SpriteBoxFont(8, 8), true);
        const std::string path = dir_ + "/QJ_DATA.WAD";
        wad.Write(path);
        YRL_OpenLibrary(path.c_str(), 1);
        Mem_Init(64 << 20);
        Palette_Init(kPaletteSlots);
        Sprite_Init();
        Portal_Init();
        Game = GameRecord{};
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "QJ_DATA");
        Game.Level = 1;
        Game.Players = 2;
        Game.Clouds = 1;
        Terrain_LoadMap();
        const int32_t font = Text_LoadFont("fonts\\lcd2.fnt");
        MissionFonts.digi2 = MissionFonts.system = MissionFonts.info = MissionFonts.digi = MissionFonts.lcd2 = font;
        Mission_ResetState();
        Desktop_CreatePortals();
        Mission_StartView();
        View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.zoom);
        FillTables();
        KeyState[MKEY_B].store(255);
    }
    ~MissionWorld()
    {
        KeyState[MKEY_B].store(0);
        ObjectCount = 0;
        BuildingCount = 0;
        Portal_DestroyAll();
        Sprite_RemoveAll();
        Palette_FreeAll();
        Mem_Close();
        YRL_CloseLibrary(YRL_LISTED);
        YRL_ClearDataFolders();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    static void FillTables()
    {
        const int32_t span = TerrainMap.BlockMapWidth * 64;
        for (int32_t r = 0; r < kObjectRows - 1; ++r) {
            Object& o = ObjectTable[static_cast<size_t>(r)];
            o = Object{};
            o.Key = Object_NewKey(r, 0);
            o.Status = OBJ_INUSE;
            o.PlayerNo = static_cast<uint8_t>(r % 2);
            o.Health = 100;
            o.X = ((r * 97) % span) << 16;
            o.Z = ((r * 53) % span) << 16;
        }
        ObjectCount = kObjectRows - 1;
        for (int32_t b = 0; b < kBuildings; ++b) {
            Building& bd = BuildingTable[static_cast<size_t>(b)];
            bd = Building{};
            bd.PNO = static_cast<uint8_t>(b % 2);
            bd.Health = 100;
            bd.X = (b * 32 * 7) % span;
            bd.Z = (b * 32 * 3) % span;
        }
        BuildingCount = kBuildings;
    }

    std::string dir_;
};

void BM_MissionFrame(benchmark::State& state)
{
    MissionWorld world;
    for (auto _ : state) {
        Mission_Frame();
        benchmark::DoNotOptimize(Game.FrameCount);
    }
    state.counters["map_cells"] = TerrainMap.BlockMapWidth;
    state.counters["objects"] = ObjectCount;
    MissionEnd = 0;
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameBaselineCopy(benchmark::State& state)
{
    // The bytes of the main view portal, 512 by 584 at two bytes a pixel.
    const size_t bytes = 512 * 584 * 2;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FrameBaselineCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
