// The sample battlefield of grass, a river with a ford and a few rocks, as level 1 (the
// developer start's mission) and the levels of the series chosen in the menus, and the
// dirt and cloud sprites every level draws with.
#include <algorithm>
#include <string>

#include "tools/datawriters/level_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Level 1, and the series' levels: the human side's missions are fought on levels 17, 22
// and 29, the alien side's on 17, 18 and 2.
constexpr int32_t kLevels[] = {1, 2, 17, 18, 22, 29};
constexpr int32_t kBlocks = 32;   // 2048 by 2048 world units
constexpr uint16_t kGrassBlock = 1, kRockBlock = 4;

}  // namespace

// Loose files keep the game's names with '/' between them.
void AddLoose(DataSet& set, const std::vector<datawriters::DataFile>& files)
{
    for (const datawriters::DataFile& f : files) {
        std::string path = f.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        set.AddFile(path, f.bytes);
    }
}

// The first mission is fought west of the river, on blocks 2 to 12 of rows 1 to 13
// (blocks of 64 units: x 128 to 831, z 64 to 895): no rock there, so every unit and
// building stands on open ground and a shot is never blocked by a rock under its target.
void ClearBattleGround(datawriters::LevelSpec& level)
{
    for (int32_t z = 1; z <= 13; ++z)
        for (int32_t x = 2; x <= 12; ++x) {
            uint16_t& cell = level.blockCells[static_cast<size_t>(z * level.blockMapWidth + x)];
            if ((cell & 0x3FFF) != kRockBlock)
                continue;
            cell = datawriters::BlockCell(kGrassBlock);
            for (int32_t cz = 2 * z; cz < 2 * z + 2; ++cz)
                for (int32_t cx = 2 * x; cx < 2 * x + 2; ++cx)
                    level.collisionCells[static_cast<size_t>(cz * level.collisionWidth + cx)] = datawriters::kGrass;
        }
}

void AddLevel(DataSet& set)
{
    std::string mapsTxt;
    for (const int32_t number : kLevels) {
        datawriters::LevelSpec level = datawriters::SampleLevel(number, kBlocks, kBlocks);
        ClearBattleGround(level);
        // Footprints, tracks, scuffs and scorch marks are drawn into the block a cell
        // shows: every cell gets a block of its own, so that a print stays where it was
        // made instead of repeating over every cell that shows the same block.
        std::vector<std::vector<uint8_t>> own;
        own.reserve(level.blockCells.size());
        for (uint16_t& cell : level.blockCells) {
            const size_t block = cell & 0x3FFF;
            if (block == 0 || block > level.blocks.size())
                continue;
            own.push_back(level.blocks[block - 1]);
            cell = static_cast<uint16_t>((cell & ~0x3FFF) | own.size());
        }
        level.blocks = std::move(own);
        std::vector<datawriters::DataFile> files = datawriters::LevelFiles("QJ_DATA", level);
        // One maps.txt holds every level's sections.
        const auto list = std::find_if(files.begin(), files.end(), [](const datawriters::DataFile& f) {
            return f.path.ends_with("config\\maps.txt");
        });
        if (list != files.end()) {
            mapsTxt.append(list->bytes.begin(), list->bytes.end());
            files.erase(list);
        }
        AddLoose(set, files);
    }
    mapsTxt += AddCampaignLevels(set);
    set.AddFile("QJ_DATA/config/maps.txt", std::vector<uint8_t>(mapsTxt.begin(), mapsTxt.end()));
    AddLoose(set, datawriters::TerrainArtFiles());
}

}  // namespace gendata
