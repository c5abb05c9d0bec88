#pragma once
// The terrain of the running level: the block map, block set and collision map loaded
// whole into memory blocks, and every grid the game keeps per cell. Readers use the
// fields of TerrainMap directly and fetch a grid's address at each use, since blocks
// move when memory is allocated.
//
// Grid files (block map, collision map): 8 bytes not read, then width and height as
// signed 32-bit little-endian, then width x height unsigned 16-bit cells row by row.
// Block-set files: 8 bytes not read, the block count N, N offsets counted from the end
// of the offset table, then the blocks: a 40-byte header and 32 rows of 32 pixels.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/maths/bytes.h"
#include "engine/memory/memory.h"

constexpr int32_t kTerrainGridHeader = 16;
constexpr int32_t kTerrainBlockSetHeader = 12;
constexpr int32_t kTerrainBlockHeader = 40;
constexpr int32_t kTerrainBlockSide = 32;
constexpr int32_t kTerrainBlockNumberMask = 0x3FFF;   // bits 14..15 hold the orientation
constexpr int32_t kTerrainClearBit = 0x100;           // the ground-clear bit of a collision cell
constexpr int32_t kTerrainDirtSprites = 10;
constexpr int32_t kTerrainCloudSets = 16;
constexpr int32_t kTerrainCloudVariants = 3;
constexpr int32_t kTerrainCloudSlots = 128;

// One set of cloud piece sprites: up to three variants, the address of each one's
// pixels (filled by the cloud drawing) and how many the set holds.
struct CloudPieceSet {
    std::array<int32_t, kTerrainCloudVariants> Sprites{-1, -1, -1};
    std::array<const uint8_t*, kTerrainCloudVariants> Pixels{};
    int32_t Count = 0;
};

struct TerrainMapRecord {
    MemHandle BlockMap = -1;
    MemHandle BlockSet = -1;
    MemHandle CollisionMap = -1;          // cells read and written in place
    int32_t PaletteSlot = -1;
    int32_t BlockMapWidth = 0;
    int32_t BlockMapHeight = 0;
    int32_t OverlayWidth = 0;             // 64-unit cells
    int32_t OverlayHeight = 0;
    int32_t CloudRows = 0;
    int32_t WorldWidth = 0;
    int32_t WorldDepth = 0;
    int32_t CollisionWidth = 0;           // 32-unit cells
    int32_t CollisionHeight = 0;
    MemHandle CloudGrid = -1;             // a byte per overlay cell, two guard rows each side
    int32_t CloudGridOffset = 0;
    MemHandle CloudPieces = -1;           // 4 bytes per overlay cell; byte 2 the piece
    MemHandle Occupancy = -1;             // a byte per collision cell: building type + 1
    MemHandle RingGrid = -1;
    MemHandle RegionSmall = -1;           // 16-bit region labels per collision cell
    MemHandle RegionLarge = -1;
    MemHandle RegionSmallAlt = -1;
    MemHandle RegionLargeAlt = -1;
    MemHandle RouteDebugGrid = -1;
    std::array<int32_t, kTerrainDirtSprites> DirtSprites{};
    std::array<CloudPieceSet, kTerrainCloudSets> CloudPieceSprites{};
    std::array<uint8_t, kTerrainCloudSlots> CloudFillVariants{};
    int32_t CloudPhase = 0;
    int32_t CloudAnimCounter = 0;
};

extern TerrainMapRecord TerrainMap;

// Loads level Game.Level: its maps.txt section, the three level files and the palette,
// the dirt and cloud sprites, and every grid. A level whose files are missing or do not
// fit their sizes ends the program with a message naming the file.
void Terrain_LoadMap();

// The level files a running level can have replaced (the level editor's map loads).
enum TerrainFile : int32_t { TERRAIN_BLOCKSET = 0, TERRAIN_BLOCKMAP = 1, TERRAIN_COLLISION = 2 };
// Puts a loaded file in place of one of the running level's three, checked as a level
// load checks it but refused instead of fatal: 1 taken (the old block is freed and
// every grid sized from the files is made again: clouds kept where the overlay keeps
// its size, else covered; footprints of the standing buildings, clear bits, regions),
// 0 refused (the new block is freed, nothing changes).
int32_t Terrain_ReplaceFile(int32_t which, MemHandle block);
// A uniform number 0..n-1 from the game's generator; 0 for n below 0 (nothing drawn),
// -1 for n = 0.
int32_t Terrain_Random(int32_t n);

// ---- little-endian cells of the loaded blocks

// The loaded block set as the drawing and the prints read it: each lookup checks the
// block number and its offset again, since the block map can change after loading.
struct TerrainBlockSet {
    uint8_t* data = nullptr;   // the first block (after the offset table)
    int64_t dataBytes = 0;
    const uint8_t* offsets = nullptr;
    int32_t count = 0;
    int32_t bytesPerPixel = 2;
};
// The block set behind a handle; count 0 when there is none.
TerrainBlockSet Terrain_BlockSetOf(MemHandle blockSet, int32_t bytesPerPixel);
// Pixels of block n (counted from 1), row 0 first; null for 0, a number above the
// count or a block that does not lie whole in the file.
uint8_t* Terrain_BlockPixels(const TerrainBlockSet& set, int32_t n);

// The first frame of a loaded RAW sprite as the clouds and prints read it: its pixels
// (rows of width pixels, bytesPerPixel each), size and ORGN point when it has one.
struct TerrainSpriteImage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 2;
    bool hasOrigin = false;
    int32_t originX = 0;
    int32_t originY = 0;
};
// False for a handle of no loaded sprite, or a first frame without a RAW image whose
// pixels lie whole inside the sprite's block.
bool Terrain_SpriteImage(int32_t sprite, TerrainSpriteImage& out);

// Index of collision cell (cx, cz) in every per-cell grid.
inline size_t Terrain_CellIndex(int32_t cx, int32_t cz)
{
    return static_cast<size_t>(cz) * static_cast<size_t>(TerrainMap.CollisionWidth) + static_cast<size_t>(cx);
}

// A collision cell as a signed 16-bit value, as the clear-bit comparisons take it.
inline int32_t Terrain_SignedCell(const uint8_t* cells, size_t index)
{
    return static_cast<int16_t>(Bytes_GetLe<uint16_t>(cells + 2 * index));
}

// True when (cx, cz) is a cell of the collision grid.
inline bool Terrain_InCollisionGrid(int32_t cx, int32_t cz)
{
    return cx >= 0 && cz >= 0 && cx < TerrainMap.CollisionWidth && cz < TerrainMap.CollisionHeight;
}

// The first collision cell (two bytes each) and the first occupancy byte; null before a
// level is loaded.
uint8_t* Terrain_CollisionCells();
uint8_t* Terrain_OccupancyCells();
