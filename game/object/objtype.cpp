/*
 * Turns the text of a type list into rows of TypeTable and ties each row to its message procedure
 * by name. Object_ReadTypeList goes line by line: a TYPE line opens a fresh row and the key lines
 * after it fill that row through ReadKey. Opening a row clears its procedure, so
 * Object_RegisterTypeProcs has to run after the list is read, and the registry must have been
 * filled through Object_BindTypeProc before that. Object_SetAlienLimits also works from the
 * finished table. Lookups go through TypeCount, which changes when a whole list has been read.
 */
#include "game/object/objtype.h"

#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/mouse/mouse.h"
#include "game/shared/game.h"
#include "game/object/activity.h"
#include "game/object/textline.h"

std::array<ObjectType, kTypeRows> TypeTable;
int32_t TypeCount = 0;
AlienLimitsRecord AlienLimits;

// These names are compared with the names in the type list, so an entry must keep its spelling,
// odd or not, or its type loses its procedure. Raise kTypeProcNames with each added entry: a count
// larger than the list would leave null names at the end, which Object_BindTypeProc cannot
// compare.
std::array<TypeProcEntry, kTypeProcNames> TypeProcRegistry = {{
    {"HumanBazooka", nullptr},    {"HumanGrenade", nullptr},    {"HumanTrooper", nullptr},
    {"HumanTank", nullptr},       {"HumanJeep", nullptr},       {"HumanFThrower", nullptr},
    {"HumanFTank", nullptr},      {"HumanShip", nullptr},       {"HumanHeli", nullptr},
    {"HumanHarrier", nullptr},    {"HumanBike", nullptr},       {"HumanBeacon", nullptr},
    {"AlienLaserMan", nullptr},   {"AlienSulphurMan", nullptr}, {"AlienTank", nullptr},
    {"AlienTank2", nullptr},      {"AlienGlidder", nullptr},    {"HumanGunTower", nullptr},
    {"HumanSAM", nullptr},        {"HumanMedicalPak", nullptr}, {"HumanAmmoPak", nullptr},
    {"HumanFuelPak", nullptr},    {"AlienGunTower", nullptr},   {"AlienSAM", nullptr},
    {"HumanRocket", nullptr},     {"HumanSpy", nullptr},        {"HumanBarrel", nullptr},
    {"AlienMineLayer", nullptr},  {"AlienBlob", nullptr},       {"HumanBuilder", nullptr},
    {"HumanCannonTank", nullptr}, {"HumanBunker", nullptr},     {"HumanMortar", nullptr},
    {"HumanPurify", nullptr},     {"AlienSentrySoft", nullptr}, {"AlienSentryArd", nullptr},
    {"AlienSentryRArd", nullptr}, {"SiliconCarrier", nullptr},  {"T_Object", nullptr},
    {"RockObject", nullptr},      {"TreeObject", nullptr},      {"HumanTwitch", nullptr},
}};

namespace {

constexpr const char* kObjTypeModule = "object";

using objtext::ParseInt;

// A number after the key; the field keeps its value when the line has none.
void ReadNumber(const objtext::Words& w, int32_t& field, int index = 1)
{
    int32_t v = 0;
    if (ParseInt(w[index], v))
        field = v;
}

// Keeps the low eight bits of the number: 300 is stored as 44 and -1 as 255. A line without a
// number leaves the default from StartType.
void ReadLowByte(const objtext::Words& w, uint8_t& field)
{
    int32_t v = 0;
    if (ParseInt(w[1], v))
        field = static_cast<uint8_t>(v);
}

// Up to count numbers after the key, as far as they read; the rest count as 0.
template <class T, size_t N>
void ReadNumbers(const objtext::Words& w, std::array<T, N>& out, size_t first, size_t count)
{
    // Clearing first makes a repeated key replace the earlier line instead of mixing with it. Just
    // the slots from first on are touched, so HUMAN_HIT and ALIEN_HIT can share one array and come
    // in either order.
    for (size_t i = 0; i < count; ++i)
        out[first + i] = 0;
    for (size_t i = 0; i < count; ++i) {
        int32_t v = 0;
        if (!ParseInt(w[static_cast<int>(i) + 1], v))
            break;
        out[first + i] = static_cast<T>(v);
    }
}

void StartType(ObjectType& t, std::string_view name, std::string_view sideWord)
{
    // The whole row is reset, so nothing of an earlier level's type survives, its procedure,
    // animation set and GfxLoaded mark included. Keys missing from the list then keep the defaults
    // of ObjectType, such as MAX_SPEED 3 and DEFAULT_WEAPON -1.
    t = ObjectType{};
    objtext::CopyText(t.name, name);
    if (sideWord == "HUMAN")
        t.side = SIDE_HUMAN;
    else if (sideWord == "ALIEN")
        t.side = SIDE_ALIEN;
}

// One key line for the open type; false when the first word is no key.
bool ReadKey(ObjectType& t, const objtext::Words& w)
{
    const std::string_view key = w[0];
    if (key == "RADIUS") {
        ReadNumber(w, t.RADIUS);
    } else if (key == "SURFACE") {
        const std::string_view s = w[1];
        if (s == "LAND")
            t.SURFACE = SURFACE_LAND;
        else if (s == "SEA")
            t.SURFACE = SURFACE_SEA;
        else if (s == "AIR")
            t.SURFACE = SURFACE_AIR;
        else if (s == "STATIC")
            t.SURFACE = SURFACE_STATIC;
    } else if (key == "MAX_SPEED") {
        ReadLowByte(w, t.MAX_SPEED);
    } else if (key == "MAX_AMMO") {
        ReadLowByte(w, t.MAX_AMMO);
    } else if (key == "MAX_FUEL") {
        ReadLowByte(w, t.MAX_FUEL);
    } else if (key == "INERTIA") {
        // The presence of the key is what counts here and for the other flag keys below: a number
        // after it is not read, so "INERTIA 0" also sets the flag.
        t.INERTIA = 1;
    } else if (key == "FLIC") {
        // None stays a bare word, so that it can be told from a path under the flics folder.
        if (w[1] == "None") {
            objtext::CopyText(t.FlicPath, "None");
        } else {
            const std::string path = "flics\\" + std::string(w[1]);
            objtext::CopyText(t.FlicPath, path);
        }
        ReadNumber(w, t.FlicNumber, 2);
    } else if (key == "AI") {
        std::array<int32_t, kAiSlots> entries{};
        ReadNumbers(w, entries, 0, kAiSlots);
        for (int i = 0; i < kAiSlots; ++i) {
            // Entries index the handler table, so a negative or too large number becomes 0, the
            // value for no handler.
            const int32_t e = entries[static_cast<size_t>(i)];
            t.AI[static_cast<size_t>(i)] = (e > 0 && e < kAiHandlerEntries) ? e : 0;
        }
    } else if (key == "HUMAN_HIT") {
        ReadNumbers(w, t.Damage, 0, kHitBytesPerSide);
    } else if (key == "ALIEN_HIT") {
        ReadNumbers(w, t.Damage, kHitBytesPerSide, kHitBytesPerSide);
    } else if (key == "ROUTE_MODE") {
        ReadNumber(w, t.ROUTE_MODE);
    } else if (key == "CLASS") {
        ReadNumber(w, t.CLASS);
    } else if (key == "SELECTABLE") {
        ReadLowByte(w, t.SELECTABLE);
    } else if (key == "RADAR") {
        ReadNumber(w, t.RADAR);
    } else if (key == "RELOADTIME") {
        ReadNumber(w, t.RELOADTIME);
    } else if (key == "RELOADDELAY") {
        ReadNumber(w, t.RELOADDELAY);
    } else if (key == "AUTOFIRE") {
        t.AUTOFIRE = 1;
    } else if (key == "FIREDELAY") {
        ReadNumber(w, t.FIREDELAY);
    } else if (key == "DEFAULT_WEAPON") {
        ReadNumber(w, t.DEFAULT_WEAPON);
    } else if (key == "CREATION_TYPE") {
        static constexpr std::array<std::string_view, 7> kWords = {"BARRACKS", "LAUNCHER", "CONSTRUCTED", "FACTORY",
                                                                   "HELIPAD",  "MORPHING", "AGEN"};
        // Reset first, so an unknown word gives CREATION_NONE, whereas an unknown SURFACE word
        // keeps the earlier value. The order of kWords must follow CreationType: FACTORY is at
        // index 3 and gives 4, CREATION_FACTORY.
        t.CREATION_TYPE = CREATION_NONE;
        for (size_t i = 0; i < kWords.size(); ++i)
            if (w[1] == kWords[i])
                t.CREATION_TYPE = static_cast<int32_t>(i) + 1;
    } else if (key == "WEIGHT") {
        ReadNumber(w, t.WEIGHT);
    } else if (key == "COLLECT_FUEL") {
        t.COLLECT_FUEL = 1;
    } else if (key == "COLLECT_AMMO") {
        t.COLLECT_AMMO = 1;
    } else if (key == "COLLECT_MEDI") {
        t.COLLECT_MEDI = 1;
    } else if (key == "RUNOVER_OBJECTS") {
        t.RUNOVER_OBJECTS = 1;
    } else if (key == "RUNOVER_ME") {
        t.RUNOVER_ME = 1;
    } else if (key == "IGNORE_SANDBAGS") {
        t.IGNORE_SANDBAGS = 1;
    } else if (key == "SHOW_FUEL_BAR") {
        t.SHOW_FUEL_BAR = 1;
    } else if (key == "MANUAL_WINDOW") {
        t.MANUAL_WINDOW = 1;
    } else {
        // Object_ReadTypeList ignores this answer, so an unknown key is passed over without a
        // message.
        return false;
    }
    return true;
}

// Searches upwards, so when two types share a name the lower row is found. Rows from TypeCount on
// may hold types of an earlier list and are not looked at.
int32_t FindType(std::string_view name, bool exact)
{
    for (int32_t i = 0; i < TypeCount && i < kTypeRows; ++i) {
        const std::string_view n(TypeTable[static_cast<size_t>(i)].name);
        if (exact ? n == name : objtext::EqualNoCase(n, name))
            return i;
    }
    return -1;
}

}  // namespace

ObjectType* Object_TypeAt(int32_t type)
{
    if (type < 0 || type >= TypeCount || type >= kTypeRows)
        return nullptr;
    return &TypeTable[static_cast<size_t>(type)];
}

ObjectType* Object_TypeOf(int32_t row)
{
    const Object* o = Object_Row(row);
    return o ? Object_TypeAt(o->Type) : nullptr;
}

int32_t Object_FindType(std::string_view name) { return FindType(name, false); }
int32_t Object_FindTypeByName(std::string_view name) { return FindType(name, false); }
int32_t Object_FindTypeExact(std::string_view name) { return FindType(name, true); }

bool Object_IsType(int32_t row, std::string_view name)
{
    const ObjectType* t = Object_TypeOf(row);
    return t && std::string_view(t->name) == name;
}

void Object_ReadTypeList(YRL_File* file)
{
    // Key lines ahead of the first TYPE line have no row to go to and are dropped.
    int32_t open = -1;           // the type the key lines belong to; -1 none
    int32_t count = 0;
    bool warned = false;
    std::string line;
    while (objtext::ReadLine(file, line)) {
        const objtext::Words w = objtext::Split(line);
        if (w.count == 0)
            continue;
        if (w[0] == "TYPE") {
            if (count >= kTypeRows) {
                // The table is full: the type and its keys are left out.
                if (!warned)
                    Error_Handler("More than 64 object types in the type list; the rest are ignored", 0,
                                  ERROR_PLACE(kObjTypeModule));
                warned = true;
                // Without this, the keys of a refused type would overwrite those of the type in
                // row 63.
                open = -1;
                continue;
            }
            open = count++;
            StartType(TypeTable[static_cast<size_t>(open)], w[1], w[2]);
            continue;
        }
        if (open >= 0)
            ReadKey(TypeTable[static_cast<size_t>(open)], w);
    }
    // Set once the list is read to its end, so until then the lookups still work with the previous
    // count. A shorter list leaves old rows behind the new count, where the lookups do not reach
    // them.
    TypeCount = count;
}

TypeProc Object_TypeProcRegister(const char* name, TypeProc proc)
{
    // Checked once for each name registered, which makes the registration a point where loading
    // can be broken off. The loading animation is closed first, because the report that follows is
    // fatal.
    if (Mouse_GetKey(1)) {
        if (LoadingScreen.flic >= 0) {
            Flic_Close(LoadingScreen.flic);
            LoadingScreen.flic = -1;
        }
        Error_Handler("Escaped from oruk", 1, ERROR_PLACE(kObjTypeModule));
    }
    // Ignores letter case, unlike Object_BindTypeProc, which wants the registry's exact spelling.
    // With two types of one name, the first gets the procedure and the second stays without.
    const int32_t t = Object_FindType(name ? name : "");
    if (t >= 0)
        TypeTable[static_cast<size_t>(t)].proc = proc;
    return proc;
}

bool Object_BindTypeProc(std::string_view name, TypeProc proc)
{
    // Changes the registry alone; types already in TypeTable get the procedure at the next
    // Object_RegisterTypeProcs.
    for (TypeProcEntry& e : TypeProcRegistry)
        if (name == e.name) {
            e.proc = proc;
            return true;
        }
    return false;
}

void Object_RegisterTypeProcs()
{
    for (const TypeProcEntry& e : TypeProcRegistry)
        Object_TypeProcRegister(e.name, e.proc);
}

void Object_SetAlienLimits()
{
    int32_t glider = -1, tank = -1;
    // There is no early exit, so of several types with one of these names the last sets the
    // limits. If a name is missing, its limits keep their former values.
    for (int32_t i = 0; i < TypeCount && i < kTypeRows; ++i) {
        const std::string_view n(TypeTable[static_cast<size_t>(i)].name);
        if (n == "AlienGlidder")
            glider = i;
        if (n == "AlienTank")
            tank = i;
    }
    if (glider >= 0) {
        const ObjectType& t = TypeTable[static_cast<size_t>(glider)];
        // Multiplying before dividing keeps the precision, and the result is rounded down: a
        // maximum of 100 gives 40, and 99 gives 3960 / 100 = 39.
        AlienLimits.lgGlidderFuelLimit = t.MAX_FUEL * 40 / 100;
        AlienLimits.lgGlidderAmmoLimit = t.MAX_AMMO * 40 / 100;
    }
    if (tank >= 0) {
        const ObjectType& t = TypeTable[static_cast<size_t>(tank)];
        AlienLimits.lgATankFuelLimit = t.MAX_FUEL * 40 / 100;
        AlienLimits.lgATankAmmoLimit = t.MAX_AMMO * 40 / 100;
    }
}

bool Object_TypeListPath(int32_t networkOn, int32_t difficulty, int32_t side, char* out, int32_t outSize)
{
    if (!out || outSize <= 0)
        return false;
    out[0] = '\0';
    const char* name = nullptr;
    if (networkOn) {
        name = "dlist_N.txt";
    } else if (side == 1 || side == 2) {
        // Rows are difficulty 1 to 3 and columns side 1 or 2: difficulty 2 with side 2 picks
        // kNames[1][1], dlist_A.txt. A network game has one list whatever the difficulty and side.
        static constexpr const char* kNames[3][2] = {
            {"dlistE_H.txt", "dlistE_A.txt"}, {"dlist_H.txt", "dlist_A.txt"}, {"dlistH_H.txt", "dlistH_A.txt"}};
        if (difficulty >= 1 && difficulty <= 3)
            name = kNames[difficulty - 1][side - 1];
    }
    if (!name)
        return false;
    std::snprintf(out, static_cast<size_t>(outSize), "%s\\config\\%s", Game.DataPath, name);
    return true;
}
