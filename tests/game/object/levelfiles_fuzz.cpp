// Any bytes as one of a level's files, the first byte choosing which: the object list
// (read at level start, by the editor's reload and by the network placement), the type
// list, the morph table, an animation set's activity.txt, maps.txt and the level's three
// map files, and a map file put in place by the editor. A file is taken or refused
// (fatal reports included); it never reads or writes outside a table or a block.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/shared/game.h"
#include "game/misc/fx.h"
#include "game/shared/missingdata.h"
#include "game/object/activity.h"
#include "game/object/level.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/olist.h"
#include "game/route/jobs.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/weapon/projectile.h"
#include "tests/support/missioncalls.h"
#include "tests/support/fuzzmodes.h"
#include "tests/support/fuzzsupport.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/level_writer.h"
#include "tools/datawriters/object_writer.h"

namespace {

constexpr const char* kLevelData = "qj_data";

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void PutFile(const std::string& name, const uint8_t* data, size_t size)
{
    fuzz::PutGameFile(Folder(), name, data, size);
}
void PutFile(const std::string& name, const std::vector<uint8_t>& bytes) { PutFile(name, bytes.data(), bytes.size()); }

// A 24 x 24 cell level of grass with a river, as the writers draw it.
const std::vector<datawriters::DataFile>& LevelFiles()
{
    static const std::vector<datawriters::DataFile> files =
        datawriters::LevelFiles(kLevelData, datawriters::SampleLevel(1, 12, 12));
    return files;
}

std::vector<uint8_t> LevelFile(size_t index)
{
    return LevelFiles()[index].bytes;
}

std::string TypeListText()
{
    datawriters::DListType tank;
    tank.name = "HumanTank";
    tank.radius = 8;
    tank.surface = "LAND";
    tank.ai = {1, 2, 3, 4, 5, 6, 7, 8};
    datawriters::DListType heli;
    heli.name = "HumanHeli";
    heli.surface = "AIR";
    heli.flags = {"INERTIA"};
    datawriters::DListType laser;
    laser.name = "AlienLaserMan";
    laser.side = "ALIEN";
    laser.creationType = "BARRACKS";
    laser.humanHit = {1, 2, 3};
    return datawriters::DList({tank, heli, laser});
}

// The tables every object-list input starts from: the types, a building type "HQ" of
// 2 x 2 cells and no objects, buildings or keys.
std::vector<ObjectType> cleanTypes;
int32_t cleanTypeCount = 0;

void EmptyTables()
{
    ObjectTable = {};
    ObjectCount = 0;
    Object_ClearKeys();
    BuildingCount = 0;
    FxCount = 0;
    ProjectileCount = 0;
    Route_Init();
    std::copy(cleanTypes.begin(), cleanTypes.end(), TypeTable.begin());
    TypeCount = cleanTypeCount;
}

// The world every input starts from: the level loaded, the types read, a building type
// "HQ" and empty tables. It is kept as a copy of the workspace and restored before each
// input, which costs a copy instead of a level load.
struct WorldCopy {
    std::vector<uint8_t> workspace;
    std::array<MemHandleEntry, kMemHandles> handles;
    MemWorkspaceRecord record;
    TerrainMapRecord terrain;
    std::vector<SpriteListEntry> sprites;
    int32_t spritesLoaded = 0;
    std::vector<PaletteSlot> palettes;
    int32_t paletteCount = 0;
};
WorldCopy& World()
{
    static auto world = std::make_unique<WorldCopy>();
    return *world;
}

void PutLevelFiles()
{
    for (const datawriters::DataFile& f : LevelFiles())
        PutFile(f.path, f.bytes);
}

// The sprite and palette tables are put back with the blocks they name.
void RestoreWorld()
{
    const WorldCopy& w = World();
    std::memcpy(MemWorkspace.base, w.workspace.data(), w.workspace.size());
    MemHandles = w.handles;
    MemWorkspace = w.record;
    Mem_ReindexHandles();
    const auto kept = static_cast<int32_t>(w.sprites.size());
    for (int32_t i = kept; i < SpriteListLength; ++i)
        SpriteList[static_cast<size_t>(i)] = SpriteListEntry{};
    std::copy(w.sprites.begin(), w.sprites.end(), SpriteList.begin());
    SpriteListLength = kept;
    SpritesLoaded = w.spritesLoaded;
    PaletteTable = w.palettes;
    PaletteCount = w.paletteCount;
    TerrainMap = w.terrain;
    Terrain_ResetFootprintLog();
    EmptyTables();
}

void Init()
{
    test::ProvideMissionCalls();
    Mem_Init(1 << 22);
    Folder() = fuzz::MakeDataFolder("tavrosk-levelfuzz");
    Game = GameRecord{};
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "%s", kLevelData);
    Game.Level = 1;
    SinTable_Recompute();
    Rand_SetIndex(0, 0);
    IgnoreWarnings = 1;   // the player answers every warning box with Ignore
    for (const datawriters::DataFile& f : datawriters::TerrainArtFiles())
        PutFile(f.path, f.bytes);
    const std::string types = TypeListText();
    PutFile("types.txt", reinterpret_cast<const uint8_t*>(types.data()), types.size());
    YRL_File* f = File_Open("types.txt", "r");
    TypeCount = 0;
    Object_ReadTypeList(f);
    File_Close(f);
    cleanTypes.assign(TypeTable.begin(), TypeTable.end());
    cleanTypeCount = TypeCount;

    Palette_Init(16);
    Sprite_Init();
    PutLevelFiles();
    Terrain_LoadMap();
    BuildingTypeTable = {};
    BuildingType& hq = BuildingTypeTable[0];
    std::snprintf(hq.Name, sizeof hq.Name, "HQ");
    hq.Width = hq.Height = 64;
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < 2; ++c)
            hq.Collision[r][c] = 1;
    BuildingTypeCount = 1;
    WorldCopy& w = World();
    w.workspace.assign(MemWorkspace.base, MemWorkspace.top);
    w.handles = MemHandles;
    w.record = MemWorkspace;
    w.terrain = TerrainMap;
    w.sprites.assign(SpriteList.begin(), SpriteList.begin() + SpriteListLength);
    w.spritesLoaded = SpritesLoaded;
    w.palettes = PaletteTable;
    w.paletteCount = PaletteCount;
}

// Opens the input as a text file of that name and hands it to read.
template <class Read>
void ReadAs(const char* name, const uint8_t* data, size_t size, Read read)
{
    RestoreWorld();
    PutFile(name, data, size);
    YRL_File* f = File_Open(name, "r");
    if (!f)
        std::abort();
    read(f);
    File_Close(f);
    if (ObjectCount < 0 || ObjectCount > kObjectRows || BuildingCount < 0 || BuildingCount > kBuildingTableSize)
        std::abort();
}

fuzz::Seed OListSeed()
{
    datawriters::OListSpec spec;
    spec.startX = 320;
    spec.startZ = 200;
    datawriters::OListSide humans;
    humans.player = 0;
    humans.control = "HUMAN";
    humans.objects.push_back({"HumanTank", 5, 100, 0, 200, 512, "Hunt 12", {{3, 4}, {5, 6}}, {"Shield"}});
    humans.objects.push_back({"HumanHeli", 6, 300, 0, 300, 0, "Guard", {}, {"OnPad", "Invis"}});
    humans.buildings.push_back({"HQ", 100, 330, 0, 330});
    datawriters::OListSide aliens;
    aliens.player = 1;
    aliens.race = "ALIENS";
    aliens.objects.push_back({"AlienLaserMan", 7, 500, 0, 500, 0, "Patrol", {{1, 1}}, {"Fake"}});
    aliens.buildings.push_back({"HQ", 101, 600, 0, 600});
    spec.sides = {humans, aliens};
    return fuzz::Text(datawriters::OList(spec));
}

void OListLevelStart(const uint8_t* data, size_t size)
{
    ReadAs("olist.txt", data, size, [](YRL_File* f) { Object_ReadLevelList(f, "olist.txt"); });
}

void OListReload(const uint8_t* data, size_t size)
{
    ReadAs("reload.txt", data, size, [](YRL_File*) { Object_LoadOList("reload.txt"); });
}

void OListNetwork(const uint8_t* data, size_t size)
{
    ReadAs("netlist.txt", data, size, [&](YRL_File* f) { Object_NetworkPlaceSide(f, 2, size % 3); });
}

fuzz::Seed TypeListSeed() { return fuzz::Text(TypeListText()); }

void TypeList(const uint8_t* data, size_t size)
{
    ReadAs("dlist.txt", data, size, [](YRL_File* f) {
        TypeCount = 0;
        Object_ReadTypeList(f);
        if (TypeCount < 0 || TypeCount > kTypeRows)
            std::abort();
    });
}

fuzz::Seed MorphSeed()
{
    datawriters::MorphLine a;
    a.index = 3;
    a.result = "AlienTank";
    a.sprite = "gfx\\morph\\tank";
    datawriters::MorphLine b = a;
    b.index = 19;
    b.result = "AlienGlidder";
    b.height = 1024;
    b.flag = 1;
    return fuzz::Text(datawriters::MorphTable({a, b}) + "0\n");
}

void Morph(const uint8_t* data, size_t size)
{
    ReadAs("morph.tab", data, size, [](YRL_File* f) {
        Object_ReadMorphTable(f);
        for (const MorphRecord& m : MorphTable)
            if (m.result[kMorphNameSize - 1] != 0 || m.sprite[kMorphSpriteSize - 1] != 0)
                std::abort();
    });
}

fuzz::Seed ActivitySeed()
{
    datawriters::ActivitySpec spec;
    datawriters::ActivityBlock walk;
    walk.activity = 0;
    walk.shadows = {"s0"};
    walk.directions.push_back({0, "PLAIN", 1, 0, {"a0", "a1"}, 1});
    walk.directions.push_back({1, "XFLIP", 2, 1, {"a0"}, std::nullopt});
    datawriters::ActivityBlock fire = walk;
    fire.activity = 3;
    spec.activities = {walk, fire};
    spec.palettes = {"tank.pal"};
    return fuzz::Text(datawriters::ActivityFile(spec));
}

void Activity(const uint8_t* data, size_t size)
{
    RestoreWorld();
    PutFile("gfx\\tank\\activity.txt", data, size);
    static auto set = std::make_unique<ActivitySet>();
    *set = ActivitySet{};
    Activity_Load(0, "gfx\\tank", *set);
}

// A level whose file `index` of LevelFiles() is the input (maps.txt 0, block map 1,
// block set 2, collision map 3).
template <size_t index>
void LevelLoad(const uint8_t* data, size_t size)
{
    RestoreWorld();
    PutLevelFiles();
    PutFile(LevelFiles()[index].path, data, size);
    TerrainMap = TerrainMapRecord{};
    Terrain_LoadMap();
}

// A file the editor puts in place of one of the running level's: the first byte says which.
fuzz::Seed ReplaceSeed()
{
    return fuzz::Prefixed(TERRAIN_COLLISION, LevelFile(3));
}

void Replace(const uint8_t* data, size_t size)
{
    RestoreWorld();
    if (size == 0)
        return;
    const MemHandle block = Mem_Alloc(static_cast<int32_t>(std::max<size_t>(size - 1, 1)));
    if (block < 0)
        return;
    if (size > 1)
        std::memcpy(Mem_GetAddress(block), data + 1, size - 1);
    Terrain_ReplaceFile(data[0] % 4, block);
}

constexpr std::array<fuzz::Reader, 11> kReaders{{
    {"olist", OListSeed, OListLevelStart},
    {"olist reload", OListSeed, OListReload},
    {"olist network", OListSeed, OListNetwork},
    {"type list", TypeListSeed, TypeList},
    {"morph table", MorphSeed, Morph},
    {"activity", ActivitySeed, Activity},
    {"maps.txt", [] { return LevelFile(0); }, LevelLoad<0>},
    {"block map", [] { return LevelFile(1); }, LevelLoad<1>},
    {"block set", [] { return LevelFile(2); }, LevelLoad<2>},
    {"collision map", [] { return LevelFile(3); }, LevelLoad<3>},
    {"replacement", ReplaceSeed, Replace},
}};

}  // namespace

TAVROSK_FUZZ_READERS(kReaders, Init)
