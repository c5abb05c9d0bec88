#pragma once
// The files of a level's terrain: the map list maps.txt, block maps and collision maps
// (grid files, see TileMap), block sets, and the dirt and cloud sprites the terrain
// loader takes from the data folder. Paths use backslashes, as the game names them.

#include <cstdint>
#include <string>
#include <vector>

namespace datawriters {

struct DataFile {
    std::string path;   // relative to the data folder, backslashes
    std::vector<uint8_t> bytes;
};

constexpr int32_t kBlockSide = 32;
constexpr int32_t kBlockHeaderSize = 40;

// Block-map cell: block number from 1 (0 draws black); orientation 0 as stored,
// 1 mirrored left to right, 2 top to bottom, 3 both.
constexpr uint16_t BlockCell(uint16_t block, uint16_t orientation = 0)
{
    return static_cast<uint16_t>((block & 0x3FFF) | (orientation & 3) << 14);
}

// Terrain classes of collision cells: 1 water (sea units only), 2..4 land, 5..8 closed
// to land and sea (0 stands for 8); air units cross them all.
enum TerrainClass : uint16_t { kWater = 1, kGrass = 2, kSand = 3, kMud = 4, kRock = 5, kCliff = 6 };

// A 16-bit block from 32 rows of 32 RGB565 pixels: 2048 bytes.
std::vector<uint8_t> Block16(const std::vector<uint16_t>& pixels);
// A block of one colour: RGB565 (16-bit) or a palette index (8-bit, 1024 bytes).
std::vector<uint8_t> SolidBlock16(uint16_t colour);
std::vector<uint8_t> SolidBlock8(uint8_t index);

// A block-set file: header, offsets, then each block behind a 40-byte header. The
// blocks are taken as given (2048 or 1024 bytes, or anything a test wants).
std::vector<uint8_t> BlockSetFile(const std::vector<std::vector<uint8_t>>& blocks);

// One section of maps.txt.
struct MapsSection {
    int32_t level = 1;
    bool lowMemory = false;     // MAPLM instead of MAP
    std::string blockMap;       // empty: the key is left out
    std::string blockSet;
    std::string collisionMap;
    std::string palette;
    bool prints = false;
};
std::string MapsTxt(const std::vector<MapsSection>& sections);

// A level: its block map, blocks and collision map; with a palette it is an 8-bit
// level (PALETTE and PRINTS, blocks of palette indices).
struct LevelSpec {
    int32_t level = 1;
    int32_t blockMapWidth = 0;
    int32_t blockMapHeight = 0;
    std::vector<uint16_t> blockCells;
    std::vector<std::vector<uint8_t>> blocks;
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    std::vector<uint16_t> collisionCells;
    std::vector<uint16_t> palette;   // 256 RGB565 colours, or empty for a 16-bit level
};

// The level's files under dataPath (maps.txt with a MAP and a MAPLM section, the block
// map, block set, collision map and palette in levels\lev_NN).
std::vector<DataFile> LevelFiles(const std::string& dataPath, const LevelSpec& level);

// A 16-bit level of width x height block-map cells drawn in code: grass with a river,
// a sandy ford across it, a few rocks; the collision map has twice the size.
LevelSpec SampleLevel(int32_t level, int32_t width, int32_t height);

// The ten dirt sprites and the cloud piece sprites of both sides (64 x 64 RGB565:
// set 1 the fill in three variants, sets 2..16 the edge pieces in two).
std::vector<DataFile> TerrainArtFiles();

}  // namespace datawriters
