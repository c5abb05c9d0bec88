/*
 * Turns the live object and building tables into a level file and back, with ConsoleTypeTable as
 * the link between type names and the numbers stored in the file. Export looks up each type name
 * and builds the whole file in memory before it opens the path. Import reads and checks the whole
 * file first, then creates what the records name. Console_InitTypeTable must run before either:
 * with the table still empty, export finds no type to write and import creates nothing.
 */
#include "game/main/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/maths/bytes.h"
#include "game/building/building.h"
#include "game/building/create.h"
#include "game/object/object.h"
#include "game/object/objtype.h"

std::array<ConsoleTypeEntry, kConsoleTypes> ConsoleTypeTable{};

namespace {

constexpr uint8_t kMagic[4] = {'C', 'O', 'N', ' '};

struct ListedType {
    int32_t index;
    const char* name;
    int32_t kind;
};
// The console's own numbering; the gaps and the two doubled names are part of it. The
// helipad is "HeliPad", as the building and every other table name it: matched exactly,
// "Helipad" named nothing, and a saved level lost its helipads.
constexpr ListedType kListed[] = {
    {0, "HumanTrooper", CONSOLE_OBJECT},     {1, "HumanBazooka", CONSOLE_OBJECT},
    {2, "HumanMortar", CONSOLE_OBJECT},      {3, "HumanTrooper", CONSOLE_OBJECT},
    {4, "HumanFThrower", CONSOLE_OBJECT},    {5, "HumanSpy", CONSOLE_OBJECT},
    {6, "HumanPurify", CONSOLE_OBJECT},      {7, "HumanTank", CONSOLE_OBJECT},
    {8, "HumanCannonTank", CONSOLE_OBJECT},  {9, "HumanFTank", CONSOLE_OBJECT},
    {10, "HumanJeep", CONSOLE_OBJECT},       {11, "HumanTrike", CONSOLE_OBJECT},
    {12, "HumanHeli", CONSOLE_OBJECT},       {13, "HumanHarrier", CONSOLE_OBJECT},
    {14, "HumanSAM", CONSOLE_OBJECT},        {15, "HumanGunTower", CONSOLE_OBJECT},
    {16, "Beacon", CONSOLE_OBJECT},          {17, "AlienLaserMan", CONSOLE_OBJECT},
    {18, "AlienSulphurMan", CONSOLE_OBJECT}, {25, "AlienTank", CONSOLE_OBJECT},
    {27, "AlienGlidder", CONSOLE_OBJECT},    {28, "AlienMineLayer", CONSOLE_OBJECT},
    {29, "AlienGunTower", CONSOLE_OBJECT},   {30, "AlienSentry", CONSOLE_OBJECT},
    {31, "AlienSentryArd", CONSOLE_OBJECT},  {32, "AlienSentryRArd", CONSOLE_OBJECT},
    {33, "HPower", CONSOLE_BUILDING},        {34, "HComms", CONSOLE_BUILDING},
    {35, "Factory", CONSOLE_BUILDING},       {36, "HeliPad", CONSOLE_BUILDING},
    {37, "Launcher", CONSOLE_BUILDING},      {38, "Barracks", CONSOLE_BUILDING},
    {39, "AirPurify", CONSOLE_BUILDING},     {40, "ASulphur", CONSOLE_BUILDING},
    {41, "AComms", CONSOLE_BUILDING},        {42, "AGen", CONSOLE_BUILDING},
    {43, "AStore", CONSOLE_BUILDING},        {44, "AMine", CONSOLE_BUILDING},
    {45, "APower", CONSOLE_BUILDING},        {77, "HumanMedicalPak", CONSOLE_OBJECT},
    {81, "HumanMedicalPak", CONSOLE_OBJECT}, {82, "HumanAmmoPak", CONSOLE_OBJECT},
    {83, "HumanFuelPak", CONSOLE_OBJECT},
};

void Warn(const char* text) { Error_Handler(text, 0, ERROR_PLACE("main")); }

// The record starts zeroed and only its first 12 bytes are filled, so the 20 reserved bytes are
// written as zeros.
void AddRecord(std::vector<uint8_t>& out, int32_t x, int32_t z, int32_t index)
{
    uint8_t record[kConsoleRecordSize] = {};
    Bytes_PutLe<int32_t>(record, x);
    Bytes_PutLe<int32_t>(record + 4, z);
    Bytes_PutLe<int32_t>(record + 8, index);
    out.insert(out.end(), record, record + kConsoleRecordSize);
}

}  // namespace

void Console_InitTypeTable()
{
    // The numbers missing from kListed keep an empty name, which the lookup and the import both
    // take as unused.
    ConsoleTypeTable.fill(ConsoleTypeEntry{});
    for (const ListedType& t : kListed) {
        ConsoleTypeEntry& e = ConsoleTypeTable[static_cast<size_t>(t.index)];
        std::snprintf(e.name, sizeof e.name, "%s", t.name);
        e.kind = t.kind;
    }
}

// The lowest index wins for a doubled name: "HumanTrooper" gives 0 and never 3, "HumanMedicalPak"
// gives 77 and never 81. Import still accepts 3 and 81, so a level loaded with them is saved again
// with the lower numbers. An empty name gives -1, since unused entries are passed over.
int32_t Console_TypeIndex(std::string_view name)
{
    for (int32_t i = 0; i < kConsoleTypes; ++i) {
        const char* entry = ConsoleTypeTable[static_cast<size_t>(i)].name;
        if (entry[0] != '\0' && name == entry)
            return i;
    }
    return -1;
}

ConsoleParse Console_ParseLevel(std::span<const uint8_t> bytes, std::vector<ConsoleRecord>& records)
{
    // Cleared before the checks, so a refused file leaves the caller an empty list and not an
    // earlier file's records.
    records.clear();
    if (bytes.size() < kConsoleHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return ConsoleParse::BadMagic;
    const int32_t count = Bytes_GetLe<int32_t>(bytes.data() + 4);
    // Whole records by size: a 78-byte file has 70 bytes after the header, which is 2 records and
    // 6 bytes left over. A count of 5 passes with them, a count of 1 does not. The sign of the
    // count is tested first because a negative one would turn huge in the cast to size_t.
    const size_t whole = (bytes.size() - kConsoleHeaderSize) / kConsoleRecordSize;
    // The writer only leaves records out, so more records than the count is a broken file.
    if (count < 0 || whole > static_cast<size_t>(count))
        return ConsoleParse::BadCount;
    records.reserve(whole);
    for (size_t r = 0; r < whole; ++r) {
        const uint8_t* p = bytes.data() + kConsoleHeaderSize + r * kConsoleRecordSize;
        records.push_back({Bytes_GetLe<int32_t>(p), Bytes_GetLe<int32_t>(p + 4), Bytes_GetLe<int32_t>(p + 8)});
    }
    return ConsoleParse::Ok;
}

int32_t Console_ExportLevel(const char* path)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    out.resize(kConsoleHeaderSize);
    // The count takes in every object and building, also those skipped below for having no listed
    // type, so it is an upper limit on the records and not their exact number.
    Bytes_PutLe<int32_t>(out.data() + 4, ObjectCount + BuildingCount);
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const ObjectType* type = Object_TypeOf(r);
        const int32_t i = type ? Console_TypeIndex(type->name) : -1;
        if (i != -1) {
            const Object& o = ObjectTable[static_cast<size_t>(r)];
            // Object positions carry 16 fraction bits, which the file drops: 0x58000 is saved as
            // 5. Building positions below are written as they stand.
            AddRecord(out, o.X >> 16, o.Z >> 16, i);
        }
    }
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        const int32_t i = b.Type < BuildingTypeCount ? Console_TypeIndex(BuildingTypeTable[b.Type].Name) : -1;
        if (i != -1)
            AddRecord(out, b.X, b.Z, i);
    }
    YRL_File* f = File_Open(path, "w");
    if (!f) {
        Warn("Could not write file");
        return 0;
    }
    // The close comes first in the test below, so the file is closed even after a short write, and
    // a failure that shows only at closing is still caught.
    const int32_t written = File_Write(out.data(), 1, static_cast<int32_t>(out.size()), f);
    // A short write must not pass for a saved level.
    if (File_Close(f) != 0 || written != static_cast<int32_t>(out.size())) {
        Warn("Could not write file");
        return 0;
    }
    return 1;
}

int32_t Console_ImportLevel(const char* path)
{
    YRL_File* f = File_Open(path, "r");
    if (!f) {
        Warn("Could not open file");
        return 0;
    }
    std::vector<uint8_t> bytes(kConsoleHeaderSize);
    bool valid = File_Read(bytes.data(), 1, kConsoleHeaderSize, f) == kConsoleHeaderSize;
    if (valid) {
        // Read no more than the count allows (and one record over it, to catch a file
        // that holds more): a bad count is refused before a huge file is read.
        const int64_t length = File_Length(f);
        const int64_t count = std::max<int64_t>(Bytes_GetLe<int32_t>(bytes.data() + 4), 0);
        // With a count of 3 at most 4 records, 128 bytes, are read; a fourth whole record makes
        // Console_ParseLevel answer BadCount. A negative count is taken as 0 for this limit only,
        // and the parser then refuses it from the raw bytes. The sums are 64-bit because the
        // largest count times 32 does not fit in 32 bits. A file of just the header has no body to
        // read and passes as an empty level.
        const int64_t body = std::min<int64_t>(length - kConsoleHeaderSize, (count + 1) * kConsoleRecordSize);
        if (body > 0) {
            bytes.resize(kConsoleHeaderSize + static_cast<size_t>(body));
            valid = File_Read(bytes.data() + kConsoleHeaderSize, 1, static_cast<int32_t>(body), f) == body;
        }
    }
    File_Close(f);
    std::vector<ConsoleRecord> records;
    if (!valid || Console_ParseLevel(bytes, records) != ConsoleParse::Ok) {
        Warn("Not a valid console file");
        return -1;
    }
    // Creation starts only after the whole file has passed. The index is checked before it is used
    // on the table, because the parser does not look at its range.
    for (const ConsoleRecord& r : records) {
        if (r.index < 0 || r.index >= kConsoleTypes)
            continue;
        const ConsoleTypeEntry& e = ConsoleTypeTable[static_cast<size_t>(r.index)];
        if (e.name[0] == '\0')
            continue;
        if (e.kind == CONSOLE_OBJECT)
            Object_Create(e.name, 0, 0, r.x, 0, r.z, 0);
        else
            Building_Create(e.name, 0, r.x, 0, r.z);
    }
    return 1;
}
