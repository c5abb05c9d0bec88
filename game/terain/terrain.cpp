#include "game/terain/terrain.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/file/safename.h"
#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "engine/palette/palette.h"
#include "engine/sprites/image.h"
#include "engine/sprites/sprites.h"
#include "engine/yrl/hostpath.h"
#include "engine/yrl/yrl.h"
#include "game/shared/buildingquery.h"
#include "game/shared/game.h"
#include "game/shared/regionmaps.h"
#include "game/shared/missingdata.h"
#include "game/terain/cloud.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/shared/shownname.h"

TerrainMapRecord TerrainMap;

namespace {

constexpr const char* kModule = "terain";
constexpr int32_t kLineSize = 256;
constexpr size_t kWordSize = 79;
constexpr int32_t kPathSize = 256;

[[noreturn]] void Fatal(const char* text)
{
    Error_Handler(text, 1, ERROR_PLACE(kModule));
    std::exit(1);   // the handler ends the program; this only tells the compiler
}

template <class... Args>
[[noreturn]] void FatalF(const char* format, Args... args)
{
    char text[kGamePathSize + 512];   // room for a whole path
    std::snprintf(text, sizeof text, format, args...);
    Fatal(text);
}

// A level file whose contents cannot be trusted, named as the game names it.
template <class... Args>
[[noreturn]] void BadLevelFile(const char* path, const char* format, Args... args)
{
    char what[256];
    std::snprintf(what, sizeof what, format, args...);
    FatalF("Bad level file %s: %s", Game_ShownName(path).c_str(), what);
}

// The path of a level file named in maps.txt.
void LevelPath(const char* value, char (&path)[kPathSize])
{
    const int n = std::snprintf(path, sizeof path, "%s\\levels\\lev_%02d\\%s", Game.DataPath, Game.Level, value);
    if (!File_NameStaysInside(value) || n < 0 || n >= kPathSize)
        FatalF("Bad level file name in maps.txt: %s", value);
}

// The first two blank-separated words of a line.
struct KeyValue {
    std::string_view key;
    std::string_view value;
};

KeyValue FirstWords(std::string_view rest)
{
    std::string_view words[2];
    for (std::string_view& word : words) {
        const size_t from = rest.find_first_not_of(" \t\r\n");
        if (from == std::string_view::npos)
            break;
        rest.remove_prefix(from);
        const size_t to = std::min(rest.find_first_of(" \t\r\n"), rest.size());
        word = rest.substr(0, to);
        rest.remove_prefix(to);
    }
    return {words[0], words[1]};
}

// The key and value of a line; a line with a longer word than a name matches no key.
KeyValue SplitLine(std::string_view line)
{
    const KeyValue kv = FirstWords(line);
    if (kv.key.size() > kWordSize || kv.value.size() > kWordSize)
        return {};
    return kv;
}

// One line of the list, however long: a longer line is one line all the same, so that
// the rest of it is not read as a line of its own and the lines keep their numbers.
bool ReadListLine(YRL_File* f, std::string& line)
{
    line.clear();
    char chunk[kLineSize];
    bool any = false;
    while (File_GetString(chunk, kLineSize, f)) {
        any = true;
        line += chunk;
        if (!line.empty() && line.back() == '\n')
            break;
    }
    return any;
}

// The leading decimal number of a section line; false when it has none.
bool SectionNumber(std::string_view value, int32_t& number)
{
    char text[kWordSize + 1] = {};
    value.copy(text, kWordSize);
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    number = static_cast<int32_t>(n);
    return true;
}

// A level file as maps.txt names it: its path, and why it could not be loaded when it
// could not.
struct LevelFile {
    const char* key;
    char path[kPathSize] = {};
    const char* fault = nullptr;   // null: missing (or not named), or unreadable
    int readError = 0;             // why a file that is there could not be read
};

struct LevelFiles {
    LevelFile blockMap{"BLKMAP"};
    LevelFile blockSet{"BLOCKS"};
    LevelFile collisionMap{"COLMAP"};
};

// What is wrong with a level file that loads as nothing; null when it is not there.
const char* LoadFault(const char* path)
{
    if (YRL_FileSize(YRL_LISTED_PATH, path) == 0)
        return "the file is empty";
    std::string host;
    if (YRL_ResolveName(path, YrlResolve::Folder, host))
        return "a folder stands in place of the file";
    return nullptr;
}

// The system's error for a level file on the disc that cannot be opened for reading; 0
// when it opens or is not there.
int ReadError(const char* path)
{
    std::string host;
    if (!YRL_ResolveName(path, YrlResolve::Existing, host))
        return 0;
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

void LoadBlock(const char* value, MemHandle& handle, LevelFile& file)
{
    // A key given twice takes the later file; a key without a name loads nothing.
    if (handle >= 0)
        Mem_Free(handle);
    handle = -1;
    file.fault = nullptr;
    file.readError = 0;
    file.path[0] = '\0';
    if (*value) {
        LevelPath(value, file.path);
        handle = File_LoadHandle(file.path);
        if (handle < 0)
            file.fault = LoadFault(file.path);
        if (handle < 0 && !file.fault)
            file.readError = ReadError(file.path);
    }
}

// Reads the level's section of maps.txt and loads the files it names.
void ReadMapList(LevelFiles& files)
{
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\config\\maps.txt", Game.DataPath);
    YRL_File* f = File_Open(path, "r");
    if (!f) {
        // The player is told in the warning box, and the program ends after a key.
        char text[kGamePathSize + 64];
        std::snprintf(text, sizeof text, "CD read error on %s", Game_ShownName(path).c_str());
        WarningRequest box{text, WARN_WAIT_KEY | WARN_END_AFTER, 0};
        Misc_WarningBox(box);
        Fatal(text);   // the box ends the program; this only tells the compiler
    }

    Game.SmallCells = 0;
    TerrainMap.PaletteSlot = -1;
    TerrainMap.CollisionMap = TerrainMap.BlockSet = TerrainMap.BlockMap = -1;
    const std::string_view sectionKey = Game.MemorySwitch >= 32 ? "MAP" : "MAPLM";
    bool open = false;
    bool found = false;
    int32_t number = 0;
    std::string line;
    while (ReadListLine(f, line)) {
        ++number;
        const KeyValue kv = SplitLine(line);
        if (kv.key == sectionKey) {
            int32_t level = 0;
            open = SectionNumber(kv.value, level) && level == Game.Level;
            found = found || open;
            continue;
        }
        if (!open)
            continue;
        // A file name longer than a name can be would otherwise leave the key unread.
        const KeyValue words = FirstWords(line);
        if (words.value.size() > kWordSize &&
            (words.key == "BLKMAP" || words.key == "BLOCKS" || words.key == "COLMAP" || words.key == "PALETTE"))
            FatalF("Bad map list %s line %d: the %.*s file name has %zu characters, at most %zu",
                   Game_ShownName(path).c_str(), number, static_cast<int>(words.key.size()), words.key.data(),
                   words.value.size(), kWordSize);
        char value[kWordSize + 1] = {};
        kv.value.copy(value, kWordSize);
        if (kv.key == "BLKMAP") {
            LoadBlock(value, TerrainMap.BlockMap, files.blockMap);
        } else if (kv.key == "BLOCKS") {
            LoadBlock(value, TerrainMap.BlockSet, files.blockSet);
        } else if (kv.key == "COLMAP") {
            LoadBlock(value, TerrainMap.CollisionMap, files.collisionMap);
        } else if (kv.key == "PRINTS") {
            Game.SmallCells = 1;
        } else if (kv.key == "PALETTE") {
            char palette[kPathSize];
            LevelPath(value, palette);
            if (TerrainMap.PaletteSlot >= 0)
                Palette_Free(TerrainMap.PaletteSlot);
            TerrainMap.PaletteSlot = Palette_Load(palette, -1, 0);
        }
    }
    File_Close(f);
    // Say what is wrong: no section, a file not named, a file that is there but unusable;
    // a file missing or that could not be read at all is a read error.
    if (!found)
        FatalF("Bad map list %s: no %.*s %d section for this level", Game_ShownName(path).c_str(),
               static_cast<int>(sectionKey.size()), sectionKey.data(), Game.Level);
    const std::pair<MemHandle, const LevelFile*> loaded[] = {{TerrainMap.BlockMap, &files.blockMap},
                                                             {TerrainMap.BlockSet, &files.blockSet},
                                                             {TerrainMap.CollisionMap, &files.collisionMap}};
    for (const auto& [handle, file] : loaded) {
        if (handle >= 0)
            continue;
        if (!file->path[0])
            FatalF("Bad map list %s: the %.*s %d section names no %s file", Game_ShownName(path).c_str(),
                   static_cast<int>(sectionKey.size()), sectionKey.data(), Game.Level, file->key);
        if (file->fault)
            BadLevelFile(file->path, "%s", file->fault);
        // The player is told whether the file is missing or there but unreadable, and why.
        if (file->readError)
            FatalF("CD Read Error On Map Files (%s): cannot be read: %s", Game_ShownName(file->path).c_str(),
                   std::strerror(file->readError));
        FatalF("CD Read Error On Map Files (%s): not found", Game_ShownName(file->path).c_str());
    }
}

// ---- the headers are checked against the file sizes before anything trusts them

struct GridSize {
    int32_t width = 0;
    int32_t height = 0;
};

GridSize CheckGrid(MemHandle handle, const char* path, int32_t minSide)
{
    const int64_t size = Mem_BlockSize(handle);
    const uint8_t* p = Mem_GetAddress(handle);
    if (!p || size < kTerrainGridHeader)
        BadLevelFile(path, "%lld bytes hold no grid header", static_cast<long long>(size));
    const GridSize g{Bytes_GetLe<int32_t>(p + 8), Bytes_GetLe<int32_t>(p + 12)};
    if (g.width < minSide || g.height < minSide)
        BadLevelFile(path, "a grid of %d x %d cells", g.width, g.height);
    const int64_t need = kTerrainGridHeader + 2 * int64_t{g.width} * g.height;
    if (need > size)
        BadLevelFile(path, "%d x %d cells need %lld bytes, the file has %lld", g.width, g.height,
                     static_cast<long long>(need), static_cast<long long>(size));
    return g;
}

// The block count, once every block lies whole inside the file.
int32_t CheckBlockSet(MemHandle handle, const char* path, int32_t bytesPerPixel)
{
    const int64_t size = Mem_BlockSize(handle);
    const uint8_t* p = Mem_GetAddress(handle);
    if (!p || size < kTerrainBlockSetHeader)
        BadLevelFile(path, "%lld bytes hold no block-set header", static_cast<long long>(size));
    const int32_t count = Bytes_GetLe<int32_t>(p + 8);
    const int64_t base = kTerrainBlockSetHeader + 4 * int64_t{count};
    if (count < 0 || base > size)
        BadLevelFile(path, "%d blocks need %lld bytes of offsets, the file has %lld", count,
                     static_cast<long long>(base), static_cast<long long>(size));
    const int64_t blockBytes = kTerrainBlockHeader + int64_t{kTerrainBlockSide} * kTerrainBlockSide * bytesPerPixel;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t offset = Bytes_GetLe<int32_t>(p + kTerrainBlockSetHeader + 4 * k);
        if (offset < 0 || base + offset + blockBytes > size)
            BadLevelFile(path, "block %d at offset %d lies outside the file", k + 1, offset);
    }
    return count;
}

void CheckBlockNumbers(MemHandle blockMap, const GridSize& g, int32_t blocks, const char* path)
{
    const uint8_t* cells = Mem_GetAddress(blockMap) + kTerrainGridHeader;
    for (int32_t z = 0; z < g.height; ++z) {
        for (int32_t x = 0; x < g.width; ++x) {
            const int32_t block = Bytes_GetLe<uint16_t>(cells + 2 * (static_cast<size_t>(z) * g.width + x)) &
                                  kTerrainBlockNumberMask;
            if (block > blocks)
                BadLevelFile(path, "cell (%d, %d) names block %d of %d", x, z, block, blocks);
        }
    }
}

void CheckLevel(const LevelFiles& files)
{
    // Blocks are read as 16-bit pixels (drawing, night, prints) unless the level is
    // 8-bit on both counts: a palette and the PRINTS line.
    const int32_t bytesPerPixel = Game.SmallCells && TerrainMap.PaletteSlot >= 0 ? 1 : 2;
    // An overlay grid needs a whole cell: two block-map cells in an 8-bit level.
    const GridSize blockMap = CheckGrid(TerrainMap.BlockMap, files.blockMap.path, Game.SmallCells ? 2 : 1);
    CheckGrid(TerrainMap.CollisionMap, files.collisionMap.path, 1);
    const int32_t blocks = CheckBlockSet(TerrainMap.BlockSet, files.blockSet.path, bytesPerPixel);
    CheckBlockNumbers(TerrainMap.BlockMap, blockMap, blocks, files.blockMap.path);
}

void SetSizes()
{
    const uint8_t* blockMap = Mem_GetAddress(TerrainMap.BlockMap);
    const uint8_t* collision = Mem_GetAddress(TerrainMap.CollisionMap);
    TerrainMap.BlockMapWidth = Bytes_GetLe<int32_t>(blockMap + 8);
    TerrainMap.BlockMapHeight = Bytes_GetLe<int32_t>(blockMap + 12);
    if (Game.SmallCells) {
        TerrainMap.OverlayWidth = TerrainMap.BlockMapWidth / 2;
        TerrainMap.OverlayHeight = TerrainMap.BlockMapHeight / 2;
        TerrainMap.CloudRows = TerrainMap.OverlayHeight - 1;
    } else {
        TerrainMap.OverlayWidth = TerrainMap.BlockMapWidth;
        TerrainMap.OverlayHeight = TerrainMap.CloudRows = TerrainMap.BlockMapHeight;
    }
    TerrainMap.WorldWidth = TerrainMap.OverlayWidth * 64;
    TerrainMap.WorldDepth = TerrainMap.CloudRows * 64;
    TerrainMap.CollisionWidth = Bytes_GetLe<int32_t>(collision + 8);
    TerrainMap.CollisionHeight = Bytes_GetLe<int32_t>(collision + 12);
}

void LoadSprites()
{
    char name[32];
    for (int32_t i = 0; i < kTerrainDirtSprites; ++i) {
        std::snprintf(name, sizeof name, "build\\dirt%d", i + 1);
        TerrainMap.DirtSprites[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    static constexpr const char* kHumanClouds[kTerrainCloudVariants] = {"scloud", "acloud", "bcloud"};
    static constexpr const char* kAlienClouds[kTerrainCloudVariants] = {"soxy", "aoxy", "boxy"};
    const char* const* bases = Game.Side == 2 ? kAlienClouds : kHumanClouds;
    for (int32_t s = 1; s <= kTerrainCloudSets; ++s) {
        // Every mission fills the sets afresh.
        CloudPieceSet& set = TerrainMap.CloudPieceSprites[static_cast<size_t>(s - 1)];
        set = CloudPieceSet{};
        const int32_t variants = s == 1 ? 3 : 2;
        for (int32_t b = 0; b < variants; ++b) {
            std::snprintf(name, sizeof name, "maps\\%s%02d.raw", bases[b], s);
            set.Sprites[static_cast<size_t>(set.Count++)] = Sprite_Load(name);
        }
    }
}

MemHandle AllocCleared(int32_t size)
{
    const MemHandle h = Mem_Alloc(size);
    if (uint8_t* p = h >= 0 ? Mem_GetAddress(h) : nullptr)
        std::memset(p, 0, static_cast<size_t>(size));
    return h;
}

void AllocateGrids()
{
    const int32_t overlay = TerrainMap.OverlayWidth * TerrainMap.OverlayHeight;
    const int32_t cells = TerrainMap.CollisionWidth * TerrainMap.CollisionHeight;
    TerrainMap.CloudGridOffset = 2 * TerrainMap.OverlayWidth;
    // Contents that the steps below do not set are cleared all the same.
    TerrainMap.CloudGrid = AllocCleared(overlay + 2 * TerrainMap.CloudGridOffset);
    TerrainMap.CloudPieces = AllocCleared(4 * overlay);
    TerrainMap.Occupancy = AllocCleared(cells);
    TerrainMap.RegionSmall = AllocCleared(2 * cells);
    TerrainMap.RegionLarge = AllocCleared(2 * cells);
    TerrainMap.RegionSmallAlt = AllocCleared(2 * cells);
    TerrainMap.RegionLargeAlt = AllocCleared(2 * cells);
    TerrainMap.RouteDebugGrid = AllocCleared(2 * cells);
    TerrainMap.RingGrid = AllocCleared(cells);
    Terrain_ForgetPrints();
}

}  // namespace

void Terrain_LoadMap()
{
    LevelFiles files;
    ReadMapList(files);
    CheckLevel(files);
    SetSizes();
    LoadSprites();
    AllocateGrids();
    for (uint8_t& v : TerrainMap.CloudFillVariants)
        v = static_cast<uint8_t>(Terrain_Random(TerrainMap.CloudPieceSprites[0].Count));
    Cloud_RetileAll();
    Terrain_BuildClearBits();
    Terrain_DropClearBits();
    Region_BuildSmall();
    Region_BuildLarge();
    Region_BuildSmallLenient();
    Region_BuildLargeLenient();
}

namespace {

// The grid of a block, or width -1 when the block holds no whole grid of at least
// minSide cells a side.
GridSize GridOf(MemHandle handle, int32_t minSide)
{
    const uint8_t* p = handle >= 0 ? Mem_GetAddress(handle) : nullptr;
    const int64_t size = p ? Mem_BlockSize(handle) : 0;
    if (size < kTerrainGridHeader)
        return {-1, -1};
    const GridSize g{Bytes_GetLe<int32_t>(p + 8), Bytes_GetLe<int32_t>(p + 12)};
    if (g.width < minSide || g.height < minSide ||
        kTerrainGridHeader + 2 * int64_t{g.width} * g.height > size)
        return {-1, -1};
    return g;
}

// The number of whole blocks of a block set, -1 when one lies outside the file.
int32_t BlockCountOf(MemHandle handle, int32_t bytesPerPixel)
{
    const uint8_t* p = handle >= 0 ? Mem_GetAddress(handle) : nullptr;
    const int64_t size = p ? Mem_BlockSize(handle) : 0;
    if (size < kTerrainBlockSetHeader)
        return -1;
    const int32_t count = Bytes_GetLe<int32_t>(p + 8);
    const int64_t base = kTerrainBlockSetHeader + 4 * int64_t{count};
    if (count < 0 || base > size)
        return -1;
    const int64_t blockBytes = kTerrainBlockHeader + int64_t{kTerrainBlockSide} * kTerrainBlockSide * bytesPerPixel;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t offset = Bytes_GetLe<int32_t>(p + kTerrainBlockSetHeader + 4 * k);
        if (offset < 0 || base + offset + blockBytes > size)
            return -1;
    }
    return count;
}

bool BlockNumbersFit(MemHandle blockMap, const GridSize& g, int32_t blocks)
{
    const uint8_t* cells = Mem_GetAddress(blockMap) + kTerrainGridHeader;
    for (int64_t i = 0; i < int64_t{g.width} * g.height; ++i)
        if ((Bytes_GetLe<uint16_t>(cells + 2 * i) & kTerrainBlockNumberMask) > blocks)
            return false;
    return true;
}

void FreeGrid(MemHandle& h)
{
    if (h >= 0)
        Mem_Free(h);
    h = -1;
}

// Every grid sized from the files, made again for the files now in place.
void RebuildGrids()
{
    const int32_t oldWidth = TerrainMap.OverlayWidth, oldHeight = TerrainMap.OverlayHeight;
    std::vector<uint8_t> clouds;
    if (const uint8_t* p = TerrainMap.CloudGrid >= 0 ? Mem_GetAddress(TerrainMap.CloudGrid) : nullptr)
        clouds.assign(p, p + Mem_BlockSize(TerrainMap.CloudGrid));
    for (MemHandle* h : {&TerrainMap.CloudGrid, &TerrainMap.CloudPieces, &TerrainMap.Occupancy, &TerrainMap.RegionSmall,
                         &TerrainMap.RegionLarge, &TerrainMap.RegionSmallAlt, &TerrainMap.RegionLargeAlt,
                         &TerrainMap.RouteDebugGrid, &TerrainMap.RingGrid})
        FreeGrid(*h);
    SetSizes();
    AllocateGrids();
    uint8_t* grid = TerrainMap.CloudGrid >= 0 ? Mem_GetAddress(TerrainMap.CloudGrid) : nullptr;
    if (grid && oldWidth == TerrainMap.OverlayWidth && oldHeight == TerrainMap.OverlayHeight &&
        clouds.size() == static_cast<size_t>(Mem_BlockSize(TerrainMap.CloudGrid)))
        std::copy(clouds.begin(), clouds.end(), grid);
    else
        Cloud_Fill(1);
    Cloud_RetileAll();
    Terrain_BuildClearBits();
    Terrain_DropClearBits();
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        if (b.X == kBuildingRemoved)
            continue;
        const BuildingFootprint f = Building_FootprintOf(b.Type, b.X, b.Z);
        Terrain_MarkBuilding(b.Type, f.CellX, f.CellZ, f.Width, f.Height);
    }
    Region_BuildSmall();
    Region_BuildLarge();
    Region_BuildSmallLenient();
    Region_BuildLargeLenient();
}

}  // namespace

int32_t Terrain_ReplaceFile(int32_t which, MemHandle block)
{
    const int32_t bytesPerPixel = Game.SmallCells && TerrainMap.PaletteSlot >= 0 ? 1 : 2;
    bool fits = false;
    MemHandle* slot = nullptr;
    switch (which) {
    case TERRAIN_BLOCKSET: {
        const int32_t blocks = BlockCountOf(block, bytesPerPixel);
        const GridSize map = GridOf(TerrainMap.BlockMap, 1);
        fits = blocks >= 0 && map.width > 0 && BlockNumbersFit(TerrainMap.BlockMap, map, blocks);
        slot = &TerrainMap.BlockSet;
        break;
    }
    case TERRAIN_BLOCKMAP: {
        const GridSize map = GridOf(block, Game.SmallCells ? 2 : 1);
        const int32_t blocks = BlockCountOf(TerrainMap.BlockSet, bytesPerPixel);
        fits = map.width > 0 && blocks >= 0 && BlockNumbersFit(block, map, blocks);
        slot = &TerrainMap.BlockMap;
        break;
    }
    case TERRAIN_COLLISION:
        fits = GridOf(block, 1).width > 0;
        slot = &TerrainMap.CollisionMap;
        break;
    default:
        break;
    }
    if (!fits || !slot) {
        if (block >= 0)
            Mem_Free(block);
        return 0;
    }
    if (*slot >= 0 && *slot != block)
        Mem_Free(*slot);
    *slot = block;
    // The same block may come back changed in place.
    Terrain_CountBlockChange();
    RebuildGrids();
    return 1;
}

TerrainBlockSet Terrain_BlockSetOf(MemHandle blockSet, int32_t bytesPerPixel)
{
    TerrainBlockSet set;
    set.bytesPerPixel = bytesPerPixel;
    uint8_t* p = blockSet >= 0 ? Mem_GetAddress(blockSet) : nullptr;
    const int64_t size = p ? Mem_BlockSize(blockSet) : 0;
    if (size < kTerrainBlockSetHeader)
        return set;
    const int32_t count = Bytes_GetLe<int32_t>(p + 8);
    const int64_t base = kTerrainBlockSetHeader + 4 * int64_t{count};
    if (count <= 0 || base > size)
        return set;
    set.offsets = p + kTerrainBlockSetHeader;
    set.data = p + base;
    set.dataBytes = size - base;
    set.count = count;
    return set;
}

uint8_t* Terrain_BlockPixels(const TerrainBlockSet& set, int32_t n)
{
    if (n <= 0 || n > set.count)
        return nullptr;
    const int64_t offset = Bytes_GetLe<int32_t>(set.offsets + 4 * static_cast<size_t>(n - 1));
    const int64_t end = offset + kTerrainBlockHeader + int64_t{kTerrainBlockSide} * kTerrainBlockSide * set.bytesPerPixel;
    if (offset < 0 || end > set.dataBytes)
        return nullptr;
    return set.data + offset + kTerrainBlockHeader;
}

bool Terrain_SpriteImage(int32_t sprite, TerrainSpriteImage& out)
{
    out = TerrainSpriteImage{};
    int64_t size = 0;
    const uint8_t* image = sprite >= 0 ? sprite_image::EntryImage(sprite, size) : nullptr;
    int64_t frameSize = 0;
    const uint8_t* frame = image ? sprite_image::Frame(image, size, 0, frameSize) : nullptr;
    int64_t chunkSize = 0;
    const uint8_t* chunk = frame ? sprite_image::ImageChunk(frame, frameSize, chunkSize) : nullptr;
    constexpr int64_t kPixelsAt = 20;   // tag, length, colour tag, width, height
    if (!chunk || chunkSize < kPixelsAt || Bytes_GetLe<uint32_t>(chunk) != Sprite_Tag("RAW "))
        return false;
    const uint32_t colour = Bytes_GetLe<uint32_t>(chunk + 8);
    const int32_t bytesPerPixel = colour == Sprite_Tag("64K ") ? 2 : (colour == Sprite_Tag("256 ") ? 1 : 0);
    const int32_t width = Bytes_GetLe<int32_t>(chunk + 12);
    const int32_t height = Bytes_GetLe<int32_t>(chunk + 16);
    if (bytesPerPixel == 0 || width <= 0 || height <= 0 ||
        kPixelsAt + int64_t{width} * height * bytesPerPixel > chunkSize)
        return false;
    out.pixels = chunk + kPixelsAt;
    out.width = width;
    out.height = height;
    out.bytesPerPixel = bytesPerPixel;
    out.hasOrigin = sprite_image::Point(frame, frameSize, Sprite_Tag("ORGN"), out.originX, out.originY);
    return true;
}

int32_t Terrain_Random(int32_t n)
{
    if (n < 0)
        return 0;
    const int64_t r = int64_t{n} * Maths_Random() / 65535;
    if (r >= n)
        return n - 1;
    return r < 0 ? 0 : static_cast<int32_t>(r);
}

uint8_t* Terrain_CollisionCells()
{
    if (TerrainMap.CollisionMap < 0)
        return nullptr;
    uint8_t* p = Mem_GetAddress(TerrainMap.CollisionMap);
    return p ? p + kTerrainGridHeader : nullptr;
}

uint8_t* Terrain_OccupancyCells()
{
    return TerrainMap.Occupancy >= 0 ? Mem_GetAddress(TerrainMap.Occupancy) : nullptr;
}
