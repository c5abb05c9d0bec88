#pragma once
// The console level file: the type and ground position of every object and building
// whose type the console type table lists, in a small binary file the level editor
// saves and loads beside the level object list.
//
// File: "CON " magic, a signed 32-bit count (objects plus buildings when written),
// then 32-byte records {x, z, type index, 20 reserved bytes}, all little-endian.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

constexpr int32_t kConsoleTypes = 102;
constexpr int32_t kConsoleTypeNameSize = 80;
constexpr int32_t kConsoleHeaderSize = 8;
constexpr int32_t kConsoleRecordSize = 32;

enum ConsoleTypeKind : int32_t { CONSOLE_OBJECT = 0, CONSOLE_BUILDING = 1 };

struct ConsoleTypeEntry {
    char name[kConsoleTypeNameSize] = {};   // empty: the index names nothing
    int32_t kind = CONSOLE_OBJECT;
};
extern std::array<ConsoleTypeEntry, kConsoleTypes> ConsoleTypeTable;

// Empties the table and fills the listed entries; once per mission set-up.
void Console_InitTypeTable();
// Index of the first entry of exactly that name; -1 none.
int32_t Console_TypeIndex(std::string_view name);

struct ConsoleRecord {
    int32_t x = 0;
    int32_t z = 0;
    int32_t index = 0;
};

enum class ConsoleParse { Ok, BadMagic, BadCount };
// Checks a whole file against its size and collects its records: a short header or a
// wrong magic is BadMagic; a negative count, or more whole records than the count
// says, is BadCount. Bytes after the last whole record are ignored.
ConsoleParse Console_ParseLevel(std::span<const uint8_t> bytes, std::vector<ConsoleRecord>& records);

// 1 written; 0 with the warning "Could not write file" when the file cannot be
// created or written whole.
int32_t Console_ExportLevel(const char* path);
// Adds the file's objects (player 0) and buildings (side 0) to the tables: 1 read,
// 0 when it cannot be opened, -1 ("Not a valid console file") when the checks fail;
// nothing is created from a file that fails them. Records of empty or out-of-range
// entries and creations the tables refuse are passed over.
int32_t Console_ImportLevel(const char* path);
