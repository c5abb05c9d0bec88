#pragma once
// Shared set-up of the terrain tests: a workspace, a data folder holding the terrain
// art, and levels written by the project's writers, most of them drawn as ASCII maps of
// collision cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/shared/game.h"
#include "engine/maths/sintable.h"
#include "game/route/region.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "tests/support/missioncalls.h"
#include "tests/support/datafolder.h"
#include "tools/datawriters/level_writer.h"

namespace terraintest {

constexpr const char* kDataPath = "qj_data";


// Collision cells of an ASCII map: '.' grass, ',' sand, '~' water, '#' rock, 'x' class
// 0 (closed to every search), a digit its terrain class.
inline uint16_t CellOf(char c)
{
    switch (c) {
    case '.': return datawriters::kGrass;
    case ',': return datawriters::kSand;
    case '~': return datawriters::kWater;
    case '#': return datawriters::kRock;
    case 'x': return 0;
    default: return static_cast<uint16_t>(c - '0');
    }
}

// A 16-bit level whose collision map is the ASCII map (rows top first) and whose block
// map has one block-map cell per 2 x 2 collision cells, all of block 1.
inline datawriters::LevelSpec AsciiLevel(const std::vector<std::string>& rows, int32_t level = 1)
{
    datawriters::LevelSpec spec;
    spec.level = level;
    spec.collisionHeight = static_cast<int32_t>(rows.size());
    spec.collisionWidth = static_cast<int32_t>(rows.front().size());
    for (const std::string& row : rows)
        for (char c : row)
            spec.collisionCells.push_back(CellOf(c));
    spec.blockMapWidth = (spec.collisionWidth + 1) / 2;
    spec.blockMapHeight = (spec.collisionHeight + 1) / 2;
    spec.blockCells.assign(static_cast<size_t>(spec.blockMapWidth * spec.blockMapHeight), datawriters::BlockCell(1));
    spec.blocks = {datawriters::SolidBlock16(0x07E0)};
    return spec;
}

class TerrainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ProvideMissionCalls();
        ASSERT_NE(Mem_Init(1 << 23), nullptr);
        ASSERT_EQ(Palette_Init(kPaletteSlots), 0);
        Sprite_Init();
        data_.emplace();
        static const std::vector<datawriters::DataFile> art = datawriters::TerrainArtFiles();
        Put(art);
        TerrainMap = TerrainMapRecord{};
        Game = GameRecord{};
        // From the top of the game folder, as the program sets it.
        std::snprintf(Game.DataPath, sizeof Game.DataPath, "\\%s", kDataPath);
        Game.Level = 1;
        BuildingTypeTable = {};
        BuildingCount = 0;
        Terrain_ResetFootprintLog();
        SinTable_Recompute();
        Rand_SetIndex(0, 0);
    }
    void TearDown() override
    {
        data_.reset();
        Sprite_RemoveAll();
        Palette_FreeAll();
        Mem_Close();
        TerrainMap = TerrainMapRecord{};
    }

    void Put(const std::vector<datawriters::DataFile>& files)
    {
        for (const datawriters::DataFile& f : files) {
            std::string path = f.path;
            std::replace(path.begin(), path.end(), '\\', '/');
            data_->Put(path, f.bytes);
        }
    }
    void Put(const std::string& path, const std::string& text) { Put({{path, {text.begin(), text.end()}}}); }

    // Writes the level and loads it.
    void Load(const datawriters::LevelSpec& spec)
    {
        Put(datawriters::LevelFiles(kDataPath, spec));
        Terrain_LoadMap();
    }
    void LoadAscii(const std::vector<std::string>& rows) { Load(AsciiLevel(rows)); }

public:
    // Collision value, occupancy and labels of a cell of the loaded level.
    static int32_t Collision(int32_t cx, int32_t cz)
    {
        return Bytes_GetLe<uint16_t>(Terrain_CollisionCells() + 2 * Index(cx, cz));
    }
    static int32_t Occupancy(int32_t cx, int32_t cz) { return Terrain_OccupancyCells()[Index(cx, cz)]; }
    static int32_t Label(MemHandle grid, int32_t cx, int32_t cz)
    {
        return static_cast<int16_t>(Bytes_GetLe<uint16_t>(Mem_GetAddress(grid) + 2 * Index(cx, cz)));
    }
    static size_t Index(int32_t cx, int32_t cz) { return Terrain_CellIndex(cx, cz); }

protected:
    // A building type of w x h cells whose footprint rows are given as strings: '#' an
    // occupied cell (value 1), 'p' placement only (20), '.' free.
    static void DefineType(int32_t type, const std::vector<std::string>& rows)
    {
        BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
        t.Height = static_cast<int16_t>(32 * rows.size());
        t.Width = static_cast<int16_t>(32 * rows.front().size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                t.Collision[r][c] = rows[r][c] == '#' ? 1 : (rows[r][c] == 'p' ? kFootprintPlacementOnly : 0);
    }

    // Appends a building of the type centred on (x, z) without touching the grids.
    static int32_t AddBuilding(int32_t type, int32_t x, int32_t z, int32_t timer = 0)
    {
        Building& b = BuildingTable[static_cast<size_t>(BuildingCount)];
        b = Building{};
        b.Key = BuildingCount;
        b.Type = static_cast<uint8_t>(type);
        b.X = x & ~31;
        b.Z = z & ~31;
        b.Tm = timer;
        b.PNO = 0;
        return BuildingCount++;
    }

    std::optional<test::DataFolder> data_;
};

}  // namespace terraintest
