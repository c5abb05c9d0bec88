/*
 * Reads and writes the text lists that place a level's objects and buildings. SIDE lines choose
 * the player for the lines after them, and OBJECTS and BUILDINGS choose how those lines are read;
 * each thing is created first and its listed key bound to the new row afterwards, so KeyMap has to
 * be cleared before a list is read. Object_LoadTypes runs the level start, Object_LoadOList and
 * Object_SaveOList reload and save a list with the types already loaded, and Object_NetworkPlace
 * deals the list's sides out to the players of a network game. PutObject and ApplyOrders must
 * agree on the line format.
 */
#include "game/object/olist.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/network/network.h"
#include "game/shared/buildingrecord.h"
#include "game/shared/buildingtype.h"
#include "game/shared/buildingrun.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/projectiles.h"
#include "game/shared/routeorders.h"
#include "game/shared/viewstate.h"
#include "game/shared/fxrecord.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/textline.h"
#include "game/shared/netplayers.h"
#include "game/shared/shownname.h"
#include "game/terain/terrain.h"

namespace {

constexpr const char* kObjectListModule = "object";
constexpr const char* kUnknownFile = "<UNKNOWN FILE!>";
constexpr const char* kRange = ": Key out of range";
constexpr const char* kRepeated = ": Previous occurrence of key";
constexpr int32_t kSideNumbers = kGamePlayerSlots;   // side numbers index the 16 player slots

using objtext::ParseInt;
using objtext::ToInt;
using objtext::Words;

// Callers carry on as if the bad value were gone: BindListedKey, for one, indexes KeyMap straight
// after its checks. This function must therefore not return.
[[noreturn]] void LineError(int32_t line, const char* file, const char* what)
{
    char text[512];
    std::snprintf(text, sizeof text, "ERROR at line %04d of %s%s", line, Game_ShownName(file).c_str(), what);
    Error_Handler(text, 1, ERROR_PLACE(kObjectListModule));
    // A fatal report does not come back.
    std::abort();
}

// Refuses a key outside 0..1023 or one already bound, then binds it.
struct KeyMessages {
    const char* file;
    const char* outOfRange;
    const char* repeated;
};

// Objects and buildings share one key space, so a building listed with an object's key is refused
// as a repeat. Key 1023 is the last that passes. The test for -1 works because Object_ClearKeys
// has freed the keys before the list is read.
void BindListedKey(int32_t key, int32_t row, int32_t kind, int32_t line, const KeyMessages& m)
{
    if (!Object_IsKey(key))
        LineError(line, m.file, m.outOfRange);
    if (KeyMap[static_cast<size_t>(key)] != -1)
        LineError(line, m.file, m.repeated);
    KeyMap[static_cast<size_t>(key)] = row;
    KeyKind[static_cast<size_t>(key)] = kind;
}

int32_t ControlWord(std::string_view w, int32_t current)
{
    if (w == "HUMAN")
        return CONTROL_HUMAN;
    if (w == "COMPUTER")
        return CONTROL_COMPUTER;
    if (w == "NETWORK")
        return CONTROL_NETWORK;
    // An unknown or missing word keeps the control of the previous SIDE line, which the caller
    // passes in as current.
    return current;
}

int32_t RaceWord(std::string_view w)
{
    if (w == "HUMANS")
        return 1;
    if (w == "ALIENS")
        return 2;
    return -1;
}

// The side number of a SIDE line; side numbers index the 16 per-player slots, so any
// other number stops the load.
bool SideNumber(const Words& w, int32_t line, const char* file, int32_t& side)
{
    // An unreadable number returns false and leaves side as it was, so the caller decides what to
    // do with the line. A readable one must be 0 to 15, because it goes on to index per-player
    // arrays.
    int32_t n = 0;
    if (!ParseInt(w[1], n))
        return false;
    if (n < 0 || n >= kSideNumbers)
        LineError(line, file, ": Side number out of range");
    side = n;
    return true;
}

// "%s %d %d %d %d %d": the name and up to five numbers, as far as they read.
struct ListedThing {
    // name is a view into the words of the current line, so it must not be kept once the next line
    // is read. The callers copy it into a string to get the terminated text the creation functions
    // take.
    std::string_view name;
    std::array<int32_t, 5> n{};   // key, x, y, z, angle
    int32_t numbers = 0;
};

ListedThing ReadThing(const Words& w, int32_t wanted)
{
    ListedThing t;
    t.name = w[0];
    for (int32_t i = 0; i < wanted; ++i) {
        // Stops at the first word that is no number, and the later numbers stay 0. "HumanTank 7
        // 640 0 x" gives key 7, x 640, y 0 and numbers = 3. ApplyOrders uses the count to tell
        // whether a mode word can follow.
        if (!ParseInt(w[i + 1], t.n[static_cast<size_t>(i)]))
            break;
        t.numbers = i + 1;
    }
    return t;
}

bool HasWord(const Words& w, int32_t from, std::string_view word)
{
    for (int32_t i = from; i < w.count; ++i)
        if (w[i] == word)
            return true;
    return false;
}

// A building's place must lie on the loaded map: its footprint and wall joins are
// worked out from it in cells, which a far-off number would overflow.
void CheckBuildingOnMap(const ListedThing& t, int32_t line, const char* file)
{
    // A collision cell is 32 units wide, so a map of 256 cells spans 8192 units: x 8191 passes and
    // 8192 stops the load. The products are 64-bit so that they cannot overflow. The height, n[2],
    // is not checked.
    const int64_t width = int64_t{TerrainMap.CollisionWidth} * 32;
    const int64_t depth = int64_t{TerrainMap.CollisionHeight} * 32;
    if (t.n[1] < 0 || t.n[1] >= width || t.n[3] < 0 || t.n[3] >= depth)
        LineError(line, file, ": Building outside the map");
}

int32_t CellToUnits(int32_t cell)
{
    // The clamp keeps the product within 32 bits, at most 32767 * 32 = 1048544, and matches the
    // 16-bit cells an object stores. Cell 20 becomes unit 640, the cell's lower edge.
    return std::clamp<int32_t>(cell, INT16_MIN, INT16_MAX) * 32;
}

// Mode word, Route clause and flags of an object line.
void ApplyOrders(int32_t row, const Words& w, const ListedThing& t)
{
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // The mode word is looked for at word 6, behind the name and five numbers, so a line with
    // fewer numbers gets no mode.
    if (t.numbers == 5) {
        const std::string_view mode = w[6];
        const int32_t target = ToInt(w[7]);
        if (mode == "Attack") {
            // The target is a key and is stored without being looked up, so it may name an object
            // that is listed further down. Attack with -1 has no target and becomes a rampage.
            o.AI = target == -1 ? AI_RAMPAGE : AI_HUNT;
            o.hunt = target;
        } else if (mode == "Hunt") {
            o.AI = AI_HUNT;
            o.hunt = target;
        } else if (mode == "Seek") {
            o.AI = AI_SEEK;
            o.hunt = target;
        } else if (mode == "Escort") {
            o.AI = AI_ESCORT;
            o.hunt = target;
        } else if (mode == "Guard") {
            o.AI = AI_GUARD;
            o.hunt = -1;
        } else if (mode == "Rampage") {
            o.AI = AI_RAMPAGE;
            o.hunt = -1;
        } else if (mode == "Patrol") {
            o.AI = AI_PATROL;
            o.hunt = -1;
        }
    }
    for (int32_t i = 6; i < w.count; ++i) {
        if (w[i] != "Route")
            continue;
        int32_t count = 0;
        ParseInt(w[i + 1], count);
        // Seven points: the destination and the six waypoints an object holds, so that
        // every route the writer saves reads back whole.
        count = std::clamp(count, 0, kOListRoutePoints);
        int32_t read = 0;
        for (int32_t p = 0; p < count; ++p) {
            int32_t cx = 0, cz = 0;
            // Points are pairs of cells: "Route 2 10 20 12 20" sends the object to units (320,
            // 640) and queues (384, 640). An incomplete pair ends the route with the points read
            // so far.
            if (!ParseInt(w[i + 2 + 2 * p], cx) || !ParseInt(w[i + 3 + 2 * p], cz))
                break;
            // The first point is the destination and the later ones queue behind it, the order in
            // which PutObject writes them.
            if (read++ == 0)
                Route_SetDestination(row, CellToUnits(cx), 0, CellToUnits(cz), 0);
            else
                Route_QueueWaypoint(row, CellToUnits(cx), 0, CellToUnits(cz), 0);
        }
        o.g = 1;
        o.Move = 1;
        break;
    }
    // The flags may stand in any order from word 6 on, also behind a route. The shield is listed
    // as a mere flag, so whatever strength it had when saved, it comes back as 255.
    if (HasWord(w, 6, "Shield"))
        o.Shield = 255;
    if (HasWord(w, 6, "Invis"))
        o.Invis = 1;
    if (HasWord(w, 6, "Fake"))
        o.FakeT = 1;
    if (HasWord(w, 6, "OnPad")) {
        o.OnPad = 1;
        o.Landing = 1;
    }
}

// The reader shared by the level start and the editor's reload. The level start also
// takes the view's start centre and the players' races.
void ReadList(YRL_File* file, const char* path, bool levelStart)
{
    // Lines ahead of the first SIDE or section line count as objects of player 0 under computer
    // control.
    int32_t player = 0;
    int32_t control = CONTROL_COMPUTER;
    bool objects = true;
    int32_t lineNo = 0;
    std::string line;
    while (objtext::ReadLine(file, line)) {
        // Counted before empty lines are skipped, so that the number in an error message matches
        // the lines as they were read.
        ++lineNo;
        const Words w = objtext::Split(line);
        if (w.count == 0)
            continue;
        const std::string_view first = w[0];
        if (first == "MAP_X_START" || first == "MAP_Y_START") {
            // The word is recognised in a reload too, although its value is then left alone;
            // otherwise the line would be taken for an object of that name.
            if (levelStart)
                (first == "MAP_X_START" ? StartCentreX : StartCentreZ) = ToInt(w[1]);
        } else if (first == "SIDE") {
            if (!SideNumber(w, lineNo, path, player))
                continue;
            control = ControlWord(w[2], control);
            if (levelStart)
                Game.PlayerSide[static_cast<size_t>(player)] = RaceWord(w[3]);
        } else if (first == "OBJECTS") {
            objects = true;
        } else if (first == "BUILDINGS") {
            objects = false;
        } else if (objects) {
            const ListedThing t = ReadThing(w, 5);
            const std::string name(t.name);
            const int32_t row =
                Object_CreateWithKey(name.c_str(), t.n[0], player, control, t.n[1], t.n[2], t.n[3], t.n[4]);
            // Nothing was created, so the line is passed over and its key stays free for a later
            // line.
            if (row == -1)
                continue;
            // The editor's reload checks keys too: a key outside the key space or bound
            // twice would index past KeyMap or leave a row no key can reach.
            BindListedKey(t.n[0], row, KEY_OBJECT, lineNo, {path, kRange, kRepeated});
            // Orders are written to the finished row, since creation fills the row anew and would
            // wipe anything set earlier.
            ApplyOrders(row, w, t);
        } else {
            const ListedThing t = ReadThing(w, 4);
            const std::string name(t.name);
            // The map check applies to names that are building types; a line with another name is
            // not stopped for its numbers.
            if (BuildingType_FindByName(name.c_str()) >= 0)
                CheckBuildingOnMap(t, lineNo, path);
            const int32_t b = Building_CreateWithId(name.c_str(), t.n[0], player, t.n[1], t.n[2], t.n[3]);
            if (b == -1)
                continue;
            BuildingTable[static_cast<size_t>(b)].State = 0;
            BindListedKey(t.n[0], b, KEY_BUILDING, lineNo, {path, kRange, kRepeated});
        }
    }
}

void Put(YRL_File* f, const std::string& text) { File_PutString(text.c_str(), f); }

const char* TypeName(int32_t buildingType)
{
    return BuildingType_IsId(buildingType) ? BuildingTypeTable[static_cast<size_t>(buildingType)].Name : "";
}

// The SIDE line of a player; the control word is that of the player's first object.
// Writing HUMAN for every side, as the editor's first saves did, would hand the
// computer's units to the player when the saved level is read back.
void PutSide(YRL_File* f, int32_t player, int32_t control)
{
    static constexpr const char* kControls[3] = {"HUMAN", "COMPUTER", "NETWORK"};
    const char* word = (control >= 0 && control <= 2) ? kControls[control] : "HUMAN";
    const char* race = Game.PlayerSide[static_cast<size_t>(player)] == 1 ? "HUMANS" : "ALIENS";
    Put(f, objtext::Format("\tSIDE %d %s %s\n", player, word, race));
}

void PutObject(YRL_File* f, const Object& o, const ObjectType& t)
{
    std::string text;
    const auto add = [&](const std::string& part) { text += part; };
    // The columns are the name and five numbers ReadThing expects: key, x, y, z and angle. The
    // shift drops the fraction of the 16.16 values, so a position of 100.5 is saved as 100.
    add(objtext::Format("\t\t%-16s %04d  %04d %04d %04d %04d", t.name, o.Key, o.X >> 16, o.Y >> 16, o.Z >> 16,
                        o.Angle >> 16));
    // An object in AI_CONTROL gets no mode word. Its first flag then stands at word 6, where
    // ApplyOrders matches no mode but still finds the flag.
    switch (o.AI) {
    case AI_HUNT: add(objtext::Format(" Hunt %02d", o.hunt)); break;
    case AI_SEEK: add(objtext::Format(" Seek %02d", o.hunt)); break;
    case AI_ESCORT: add(objtext::Format(" Escort %02d", o.hunt)); break;
    case AI_RAMPAGE: add(" Rampage"); break;
    case AI_GUARD: add(" Guard"); break;
    case AI_PATROL: add(" Patrol"); break;
    default: break;
    }
    if (o.Shield)
        add(" Shield");
    if (o.Invis)
        add(" Invis");
    if (o.OnPad)
        add(" OnPad");
    if (o.FakeT)
        add(" Fake");
    if (o.g) {
        // Route points are cells; an aircraft's leg ends in whole units. Every queued
        // waypoint is written (up to the table's six, so seven points with the
        // destination, which the readers take): stopping at five would lose the sixth
        // of a saved route.
        const int32_t shift = t.SURFACE == SURFACE_AIR ? 5 : 0;
        int32_t queued = 0;
        // The queue is filled from the front, so the first -1 ends it.
        while (queued < kObjectWaypoints && o.WayX[static_cast<size_t>(queued)] != -1)
            ++queued;
        // The count includes the destination: three queued waypoints give "Route 4". An aircraft's
        // end at unit 640 is written as 640 >> 5 = cell 20, while its waypoints are cells already
        // and go out unshifted.
        add(objtext::Format(" Route %d %d %d", 1 + queued, o.EndX >> shift, o.EndZ >> shift));
        for (int32_t i = 0; i < queued; ++i)
            add(objtext::Format(" %d %d", o.WayX[static_cast<size_t>(i)], o.WayZ[static_cast<size_t>(i)]));
    }
    text += '\n';
    File_PutString(text.c_str(), f);
}

}  // namespace

void Object_ReadLevelList(YRL_File* file, const char* path) { ReadList(file, path, true); }

int32_t Object_LoadTypes(const char* olistPath, const char* dlistPath)
{
    Object_ClearKeys();
    YRL_File* olist = File_Open(olistPath, "r");
    if (!olist)
        return 0;
    YRL_File* dlist = File_Open(dlistPath, "r");
    if (!dlist) {
        File_Close(olist);
        return 0;
    }
    ObjectCount = 0;
    // The order of these steps matters. Reading the types clears their procedures, so registration
    // follows; loading graphics calls the procedures; and placing objects comes last, since
    // creation introduces each object to the procedure of its type.
    Object_ReadTypeList(dlist);
    Object_RegisterTypeProcs();
    Object_SetAlienLimits();
    Object_LoadLoadingList();
    // In a network game the list is placed by the server alone; the other machines leave here with
    // their types loaded and no objects placed from it.
    if (!Game.NetworkOn)
        Object_ReadLevelList(olist, olistPath);
    else if (Net_IsServer())
        Object_NetworkPlace(olist);
    File_Close(olist);
    File_Close(dlist);
    return 1;
}

int32_t Object_LoadOList(const char* path)
{
    // Opened before anything is cleared, so a file that cannot be opened leaves the current level
    // as it is.
    YRL_File* f = File_Open(path, "r");
    if (!f)
        return 0;
    // Keys and tables are emptied together: rows left over would carry keys that no longer lead to
    // them. The type table stays, as a reload uses the types already loaded.
    Object_ClearKeys();
    Route_Init();
    ObjectCount = 0;
    BuildingCount = 0;
    ProjectileCount = 0;
    FxCount = 0;
    ReadList(f, path, false);
    File_Close(f);
    return 1;
}

int32_t Object_SaveOList(const char* path)
{
    YRL_File* f = File_Open(path, "w");
    if (!f)
        return 0;
    Put(f, "#This file has been saved with Zidize Zerod v3.1\n");
    Put(f, objtext::Format("#\"Tavrosk OLIST\" created from level %d\n\n\n", Game.Level));
    // The list calls the ground axes X and Y, so MAP_Y_START carries the view's Z, and ReadList
    // puts it back into StartCentreZ.
    Put(f, objtext::Format("MAP_X_START %d\n", ViewState.centreX));
    Put(f, objtext::Format("MAP_Y_START %d\n\n", ViewState.centreZ));
    Put(f, "OBJECTS\n");
    // Every side number the readers take, so that a saved level keeps all its players.
    for (int32_t p = 0; p < kSideNumbers; ++p) {
        // The SIDE line must precede its objects and needs a control word, so the side's first
        // object is looked up before any is written. A side without objects gets no line in this
        // section.
        int32_t first = -1;
        for (int32_t r = 0; r < ObjectCount && first == -1; ++r)
            if (ObjectTable[static_cast<size_t>(r)].PlayerNo == p)
                first = r;
        if (first == -1)
            continue;
        PutSide(f, p, ObjectTable[static_cast<size_t>(first)].Control);
        for (int32_t r = 0; r < ObjectCount; ++r) {
            const Object& o = ObjectTable[static_cast<size_t>(r)];
            const ObjectType* t = Object_TypeAt(o.Type);
            // Rockets are left out of a saved level, and so are rows whose type index is not in
            // use, as there is no name to write for them.
            if (o.PlayerNo != p || !t || std::string_view(t->name) == "HumanRocket")
                continue;
            PutObject(f, o, *t);
        }
    }
    Put(f, "\nBUILDINGS\n");
    for (int32_t p = 0; p < kSideNumbers; ++p) {
        bool side = false;
        for (int32_t b = 0; b < BuildingCount; ++b) {
            const Building& bd = BuildingTable[static_cast<size_t>(b)];
            // A removed building waits only for compaction; it is not part of the level.
            if (bd.PNO != p || bd.X == kBuildingRemoved)
                continue;
            // Written ahead of the side's first building, so sides without any get no line.
            // Creating a building takes no control value, so the control word has no effect in
            // this section.
            if (!side)
                PutSide(f, p, CONTROL_HUMAN);
            side = true;
            Put(f, objtext::Format("\t\t%-16s %04d  %04d %04d %04d\n", TypeName(bd.Type), bd.Key, bd.X, bd.Y, bd.Z));
        }
    }
    File_Close(f);
    return 1;
}

void Object_NetworkPlaceSide(YRL_File* file, int32_t player, int32_t sideNumber)
{
    // Each call reads the list from the top, because the caller's search or an earlier side has
    // moved the file position. player is the slot that receives the things and sideNumber the side
    // in the file; the two may differ.
    File_Seek(file, 0, 0);
    int32_t control = CONTROL_COMPUTER;
    bool inSection = false;
    bool objects = true;
    int32_t objectLines = 0, buildingLines = 0;
    int32_t lineNo = 0;
    std::string line;
    while (objtext::ReadLine(file, line)) {
        ++lineNo;
        const Words w = objtext::Split(line);
        if (w.count == 0)
            continue;
        const std::string_view first = w[0];
        if (first == "SIDE") {
            int32_t n = -1;
            // A side can have a block under OBJECTS and another under BUILDINGS, so every SIDE
            // line decides afresh whether the lines below it are taken. One with an unreadable
            // number closes the section.
            inSection = SideNumber(w, lineNo, kUnknownFile, n) && n == sideNumber;
            if (inSection) {
                control = ControlWord(w[2], control);
                Game.PlayerSide[static_cast<size_t>(player)] = RaceWord(w[3]);
            }
            continue;
        }
        if (first == "OBJECTS") {
            // Reading ends at the second OBJECTS line, and likewise at a second BUILDINGS line, so
            // the first section of each kind is what counts.
            if (++objectLines > 1)
                break;
            objects = true;
            continue;
        }
        if (first == "BUILDINGS") {
            if (++buildingLines > 1)
                break;
            objects = false;
            continue;
        }
        if (!inSection)
            continue;
        // A building line has no angle, hence four numbers instead of five.
        const ListedThing t = ReadThing(w, objects ? 5 : 4);
        if (t.numbers < 1)
            continue;   // no key: not an object or building line
        const std::string name(t.name);
        if (objects) {
            const int32_t row =
                Object_CreateWithKey(name.c_str(), t.n[0], player, control, t.n[1], t.n[2], t.n[3], t.n[4]);
            if (row != -1)
                BindListedKey(t.n[0], row, KEY_OBJECT, lineNo,
                              {kUnknownFile, " : Key out of range", " : Previous occurrence of key in OBJECT"});
        } else {
            if (BuildingType_FindByName(name.c_str()) >= 0)
                CheckBuildingOnMap(t, lineNo, kUnknownFile);
            const int32_t b = Building_CreateWithId(name.c_str(), t.n[0], player, t.n[1], t.n[2], t.n[3]);
            if (b != -1) {
                BuildingTable[static_cast<size_t>(b)].State = 0;
                BindListedKey(t.n[0], b, KEY_BUILDING, lineNo,
                              {kUnknownFile, " : Key out of range", " : Previous occurrence of key in BUILDING"});
            }
        }
    }
}

void Object_NetworkPlace(YRL_File* file)
{
    if (YRL_File* marker = File_Open("mapping.inf", "w"))
        File_Close(marker);
    // Marks the file's sides already dealt out, so that two players of one race get different
    // ones. With sides 0 HUMANS, 1 ALIENS and 2 HUMANS, the first human player gets side 0 and the
    // second side 2.
    std::array<bool, kSideNumbers> taken{};
    for (int32_t slot = 0; slot < static_cast<int32_t>(NetPlayers.size()); ++slot) {
        if (!NetPlayers[static_cast<size_t>(slot)].present)
            continue;
        const int32_t race = Game.PlayerSide[static_cast<size_t>(slot)];
        File_Seek(file, 0, 0);
        int32_t found = -1;
        int32_t lineNo = 0;
        std::string line;
        while (found == -1 && objtext::ReadLine(file, line)) {
            ++lineNo;
            const Words w = objtext::Split(line);
            int32_t n = 0;
            if (w[0] != "SIDE" || !SideNumber(w, lineNo, kUnknownFile, n))
                continue;
            const bool sameRace = (w[3] == "ALIENS" && race == 2) || (w[3] == "HUMANS" && race == 1);
            if (sameRace && !taken[static_cast<size_t>(n)])
                found = n;
        }
        // No free side of the player's race is left in the list, so nothing is placed for this
        // player.
        if (found == -1)
            continue;
        taken[static_cast<size_t>(found)] = true;
        Object_NetworkPlaceSide(file, slot, found);
    }
    File_Seek(file, 0, 0);
}

void Object_LoadLoadingList()
{
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\building.txt", Game.WorkPath);
    for (int32_t i = 0; i < TypeCount && i < kTypeRows; ++i) {
        ObjectType& t = TypeTable[static_cast<size_t>(i)];
        // The list file is opened and searched anew for each type, so the cheap tests come first.
        // A type without a procedure has nothing to load its graphics, and one already marked is
        // not loaded twice.
        if (!t.proc || t.GfxLoaded || !LoadingList_Contains(path, t.name))
            continue;
        // No object exists for this message, so the row is 0 and the type's index travels as the
        // data. An answer of 0 means failure and stops the load.
        if (t.proc(ObjMsg_LoadGfx, 0, i) == 0)
            Error_Handler("A Very Bad Error has occurred", 1, ERROR_PLACE(kObjectListModule));
        t.GfxLoaded = 1;
    }
}

int32_t LoadingList_Contains(const char* path, std::string_view name)
{
    YRL_File* f = File_Open(path, "r");
    if (!f) {
        char text[kGamePathSize + 64];
        std::snprintf(text, sizeof text, "Failed To Open : \n\t%s", Game_ShownName(path).c_str());
        Error_Handler(text, 1, ERROR_PLACE(kObjectListModule));
        return 0;
    }
    int32_t found = 0;
    std::string line;
    while (!found && objtext::ReadLine(f, line)) {
        // Lines starting with # are remarks. On the others the first word alone is compared, so
        // text may follow the name.
        if (line.empty() || line[0] == '#')
            continue;
        found = objtext::EqualNoCase(objtext::Split(line)[0], name) ? 1 : 0;
    }
    File_Close(f);
    return found;
}
