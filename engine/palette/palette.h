#pragma once
// Palettes: 256-colour RGB565 lookup tables in numbered slots, loaded from palette
// files ("PAL ") or from the colour tables of BMP, PCX and TGA pictures.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/memory/memory.h"

constexpr int32_t kPaletteSlots = 2000;        // what System_Init asks for
constexpr int32_t kPaletteKind16 = 16;         // 256 RGB565 colours, the only kind made
constexpr int32_t kPaletteBytes = 512;
constexpr int32_t kPaletteNoFreeSlot = 4001;
constexpr int32_t kPaletteSlotInUse = 4005;

struct PaletteSlot {
    int32_t inUse = 0;
    int32_t kind = 0;
    MemHandle block = 0;   // the 512-byte colour table
};

// One record per slot; empty while no table exists. Other modules walk it to fade
// every palette.
extern std::vector<PaletteSlot> PaletteTable;
extern int32_t PaletteCount;   // -1 while no table exists
extern int32_t PaletteError;   // 4001 or 4005 after those failures; never cleared

// Readers of the pictures' colour tables (BMP: 4-byte blue, green, red, unused
// entries; TGA: blue, green, red; PCX: red, green, blue). Each returns a new block
// holding the picture's 256-entry table, or -1. Installed by the picture readers;
// while one is missing that kind of picture yields no palette.
struct PalettePictureReaders {
    MemHandle (*bmp)(const char* fileName) = nullptr;
    MemHandle (*tga)(const char* fileName) = nullptr;
    MemHandle (*pcx)(const char* fileName) = nullptr;
};
extern PalettePictureReaders PaletteReaders;

enum class PaletteSource { None, PAL, BMP, PCX, TGA };
// The source a file name loads from: its extension upper-cased, first four characters.
PaletteSource Palette_SourceOf(const char* fileName);

int32_t Palette_Init(int32_t count);
int32_t Palette_FreeAll();
int32_t Palette_Load(const char* fileName, int32_t slot, int32_t unused);
// Palette_Load of a palette file already in memory.
int32_t Palette_LoadMemory(std::span<const uint8_t> file, int32_t slot);
// The steps of Palette_Load, one per source: fill a free slot from the file; 0, or
// -1 with the slot left free.
int32_t Palette_LoadPAL(const char* fileName, int32_t slot);
int32_t Palette_LoadBMP(const char* fileName, int32_t slot);
int32_t Palette_LoadTGA(const char* fileName, int32_t slot);
int32_t Palette_LoadPCX(const char* fileName, int32_t slot);
int32_t Palette_Alloc(int32_t slot, int32_t kind);
int32_t Palette_Free(int32_t slot);
// Entry 0 of the slot's colour table (256 little-endian RGB565 words); null when the
// slot is outside the table or not in use.
uint8_t* Palette_GetAddress(int32_t slot);
int32_t Palette_Copy(int32_t source, int32_t destination);
int32_t Palette_Duplicate(int32_t slot);
int32_t Palette_SetBrightness(int32_t slot, int32_t level);
int32_t Palette_Save(const char* fileName, int32_t slot);
// The palette file of a slot in a new block (the bytes Palette_Save writes); -1 when
// the slot is not in use.
MemHandle Palette_Encode(int32_t slot);
int32_t Palette_GetError();

// Entry n of a colour table.
uint16_t Palette_Entry(const uint8_t* table, int32_t n);

// Converters: a block holding a 256-entry colour table in, a new 512-byte RGB565
// block out (-1 when the input is too short). No converted entry is 0.
MemHandle Palette_ConvertBGRX(MemHandle table);
MemHandle Palette_ConvertBGR(MemHandle table);
MemHandle Palette_ConvertRGB(MemHandle table);
// The palette block a palette file holds; -1 without the magic, with another bit
// count or when the file is too short.
MemHandle Palette_ParsePAL(std::span<const uint8_t> file);
