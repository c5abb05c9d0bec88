/*
 * Keeps a table of numbered slots, each owning a memory block of 256 two-byte colours, and fills,
 * copies, dims, saves and frees them. Palette_Init must come first and Palette_FreeAll ends the
 * table's life. A load picks a free slot, gets a colour table from a PAL file or a picture reader,
 * packs it to 16 bits where needed, and marks the slot used only once its block exists, so a
 * failed load leaves the slot free. Blocks are reached through handles, and their addresses are
 * fetched again after an allocation because that may move them.
 */
#include "engine/palette/palette.h"

#include <array>
#include <cstring>

#include "engine/error/error.h"
#include "engine/maths/bytes.h"

std::vector<PaletteSlot> PaletteTable;
// -1 while there is no table, which makes slot checks fail and loops over the slots run zero
// times.
int32_t PaletteCount = -1;
// ChooseSlot sets this when no slot is free or the requested one is taken; other failures here
// only return -1.
int32_t PaletteError = 0;
// A format whose reader is null cannot be loaded: LoadPicture returns -1 for it.
PalettePictureReaders PaletteReaders;

// The file layer's part of loading and saving (palette_file.cpp).
MemHandle Palette_ReadFile(const char* fileName);
void Palette_WriteFile(const char* fileName, MemHandle block);

namespace {

constexpr const char* kModule = "..\\palette\\palette";

bool TableExists() { return PaletteCount >= 0 && !PaletteTable.empty(); }

bool SlotInTable(int32_t slot) { return TableExists() && slot >= 0 && slot < PaletteCount; }

// The slot to fill: the first free one for -1, else the given one when it is free.
int32_t ChooseSlot(int32_t slot)
{
    // Tested before the search so that a missing table returns -1 without touching PaletteError.
    if (!TableExists())
        return -1;
    if (slot == -1) {
        for (int32_t i = 0; i < PaletteCount; ++i)
            if (!PaletteTable[static_cast<size_t>(i)].inUse)
                return i;
        PaletteError = kPaletteNoFreeSlot;
        return -1;
    }
    // A non-zero result means the slot is out of range; this must precede the table access below.
    if (Error_CheckRange(slot, 0, PaletteCount - 1, "Palette Allocation", ERROR_PLACE(kModule)))
        return -1;
    if (PaletteTable[static_cast<size_t>(slot)].inUse) {
        PaletteError = kPaletteSlotInUse;
        return -1;
    }
    return slot;
}

// The slot takes over the block and from now on frees it. A block already there is not freed, so
// callers pass only slots they have found free.
void Fill(int32_t slot, int32_t kind, MemHandle block)
{
    PaletteSlot& s = PaletteTable[static_cast<size_t>(slot)];
    s.inUse = 1;
    s.kind = kind;
    s.block = block;
}

// Null unless the slot is in range, in use and holds 16-bit colours, so callers can treat the
// block as 256 two-byte entries.
const PaletteSlot* Slot16(int32_t slot)
{
    if (!SlotInTable(slot))
        return nullptr;
    const PaletteSlot& s = PaletteTable[static_cast<size_t>(slot)];
    return s.inUse && s.kind == kPaletteKind16 ? &s : nullptr;
}

// Packs 8-bit channels into 5 bits red, 6 green and 5 blue by dropping the low bits: 255, 128, 0
// gives 31 << 11 plus 32 << 5, which is 0xFC00. A result of 0 is replaced by 64, a green of 2, so
// converted tables never contain 0; this also catches near-blacks such as 7, 3, 7.
uint16_t Convert(uint32_t red, uint32_t green, uint32_t blue)
{
    const uint32_t v = (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3);
    return static_cast<uint16_t>(v == 0 ? 64 : v);
}

// entrySize bytes an entry; red, green and blue at the given offsets inside it.
MemHandle ConvertTable(MemHandle table, int32_t entrySize, int redAt, int greenAt, int blueAt)
{
    // 1024 bytes for four-byte entries, 768 for three-byte ones; a shorter table is refused so
    // that the loop cannot read past its end.
    const int32_t need = 256 * entrySize;
    if (Mem_BlockSize(table) < need || !Mem_GetAddress(table))
        return -1;
    const MemHandle out = Mem_Alloc(kPaletteBytes);
    if (out < 0)
        return -1;
    // Both addresses after the allocation, which may have moved the table.
    const uint8_t* in = Mem_GetAddress(table);
    uint8_t* dst = Mem_GetAddress(out);
    for (int32_t n = 0; n < 256; ++n) {
        const uint8_t* e = in + n * entrySize;
        Bytes_PutLe<uint16_t>(dst + n * 2, Convert(e[redAt], e[greenAt], e[blueAt]));
    }
    // The source table still belongs to the caller, who frees it; the new block is the caller's
    // too.
    return out;
}

// Scales each channel by level / 255 in 16.16 fixed point, after widening it to 8 bits. White,
// 0xFFFF, at level 128: each channel is 248, 248 * 65536 / 255 is 63736, times 128 / 65536 gives
// 124, which packs to 15, 31, 15, or 0x7BEF. The products stay below 2^24, well inside an int32_t.
// Unlike Convert, this can return 0.
uint16_t Brighten(uint16_t e, int32_t level)
{
    auto scale = [level](int32_t c) { return ((c * 65536) / 255 * level) / 65536; };
    const int32_t r = scale((e & 0xF800) >> 8);
    const int32_t g = scale((e & 0x07C0) >> 3);
    const int32_t b = scale((e & 0x1F) << 3);
    return static_cast<uint16_t>(((r >> 3) << 11) + ((g >> 2) << 5) + (b >> 3));
}

// Reads a picture's colour table with its reader and converts it.
int32_t LoadPicture(MemHandle (*reader)(const char*), MemHandle (*convert)(MemHandle), const char* fileName,
                    int32_t slot)
{
    if (!reader)
        return -1;
    const MemHandle table = reader(fileName);
    if (table < 0)
        return -1;
    const MemHandle block = convert(table);
    // The reader's table is freed whether or not the conversion worked, since only the converted
    // block is kept.
    Mem_Free(table);
    if (block < 0)
        return -1;
    Fill(slot, kPaletteKind16, block);
    return 0;
}

}  // namespace

PaletteSource Palette_SourceOf(const char* fileName)
{
    if (!fileName)
        return PaletteSource::None;
    // The extension: from the last dot after the last folder separator.
    const char* name = fileName;
    // Skipping the folders keeps a dot in a folder name from counting: "my.dir/sky" has no
    // extension, while "my.dir/sky.pal" has.
    for (const char* p = fileName; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return PaletteSource::None;
    // Holds the dot and up to three letters in upper case. The zero fill makes a short extension
    // such as ".PA" differ from every entry, and anything after the third letter is ignored.
    char ext[5] = {};
    for (int i = 0; i < 4 && dot[i]; ++i) {
        const char c = dot[i];
        ext[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    constexpr std::array<std::pair<const char*, PaletteSource>, 4> kTable = {{
        {".PAL", PaletteSource::PAL},
        {".BMP", PaletteSource::BMP},
        {".PCX", PaletteSource::PCX},
        {".TGA", PaletteSource::TGA},
    }};
    for (const auto& [text, source] : kTable)
        if (std::memcmp(ext, text, 4) == 0)
            return source;
    return PaletteSource::None;
}

// Refuses to replace an existing table, whose slots still own blocks; Palette_FreeAll has to run
// first.
int32_t Palette_Init(int32_t count)
{
    if (TableExists()) {
        Error_Handler("Palettes Already Allocated", 1, ERROR_PLACE(kModule));
        return -1;
    }
    if (count <= 0)
        return -1;
    PaletteTable.assign(static_cast<size_t>(count), PaletteSlot{});
    PaletteCount = count;
    return 0;
}

int32_t Palette_FreeAll()
{
    if (!TableExists())
        return -1;
    // The blocks go first, because clearing the table loses their handles.
    for (const PaletteSlot& s : PaletteTable)
        if (s.inUse)
            Mem_Free(s.block);
    PaletteTable.clear();
    // No table, so walks over the slots are empty until the next Palette_Init.
    PaletteCount = -1;
    return 0;
}

// Expects "PAL ", four bytes not examined here, the bits per colour at offset 8 and the colours
// from offset 12. Returns a new block the caller owns, or -1. 16-bit colours are copied unchanged,
// so a 0 among them stays 0, whereas 24-bit ones go through Convert.
MemHandle Palette_ParsePAL(std::span<const uint8_t> file)
{
    if (file.size() < 12 || std::memcmp(file.data(), "PAL ", 4) != 0)
        return -1;
    const uint32_t bits = Bytes_GetLe<uint32_t>(file.data() + 8);
    if (bits == 16) {
        if (file.size() < 12 + kPaletteBytes)
            return -1;
        // Copied out first: the file's bytes may live in a block that the allocation moves.
        std::array<uint8_t, kPaletteBytes> colours{};
        std::memcpy(colours.data(), file.data() + 12, colours.size());
        const MemHandle out = Mem_Alloc(kPaletteBytes);
        if (out < 0)
            return -1;
        std::memcpy(Mem_GetAddress(out), colours.data(), colours.size());
        return out;
    }
    if (bits == 24) {
        if (file.size() < 12 + 768)
            return -1;
        std::array<uint8_t, 768> colours{};
        std::memcpy(colours.data(), file.data() + 12, colours.size());
        // Palette_ConvertRGB works on a handle, so the 768 bytes, 256 red-green-blue triples, need
        // a block of their own for the conversion.
        const MemHandle temp = Mem_Alloc(768);
        if (temp < 0)
            return -1;
        std::memcpy(Mem_GetAddress(temp), colours.data(), colours.size());
        const MemHandle out = Palette_ConvertRGB(temp);
        Mem_Free(temp);
        return out;
    }
    return -1;
}

// Returns the slot filled, which matters when -1 asked for the first free one.
int32_t Palette_LoadMemory(std::span<const uint8_t> file, int32_t slot)
{
    slot = ChooseSlot(slot);
    if (slot < 0)
        return -1;
    const MemHandle block = Palette_ParsePAL(file);
    if (block < 0)
        return -1;
    Fill(slot, kPaletteKind16, block);
    return slot;
}

// Settles the slot here, then passes its real number to the loader, since the loaders do not
// accept -1. They return 0 for success, which is turned back into the slot number.
int32_t Palette_Load(const char* fileName, int32_t slot, int32_t)
{
    slot = ChooseSlot(slot);
    if (slot < 0)
        return -1;
    int32_t result = -1;
    switch (Palette_SourceOf(fileName)) {
    case PaletteSource::PAL: result = Palette_LoadPAL(fileName, slot); break;
    case PaletteSource::BMP: result = Palette_LoadBMP(fileName, slot); break;
    case PaletteSource::TGA: result = Palette_LoadTGA(fileName, slot); break;
    case PaletteSource::PCX: result = Palette_LoadPCX(fileName, slot); break;
    case PaletteSource::None: break;
    }
    return result == 0 ? slot : -1;
}

namespace {

// The steps fill only a free slot of the table.
bool FreeSlot(int32_t slot)
{
    // Refusing a used slot here keeps Fill from overwriting the handle of a block that is still
    // owned.
    return SlotInTable(slot) && !PaletteTable[static_cast<size_t>(slot)].inUse;
}

}  // namespace

int32_t Palette_LoadPAL(const char* fileName, int32_t slot)
{
    if (!FreeSlot(slot))
        return -1;
    const MemHandle file = Palette_ReadFile(fileName);
    if (file < 0)
        return -1;
    const MemHandle block = Palette_ParsePAL({Mem_GetAddress(file), static_cast<size_t>(Mem_BlockSize(file))});
    // The parser has made its own block by now, so the file's block can go on success and failure
    // alike.
    Mem_Free(file);
    if (block < 0)
        return -1;
    Fill(slot, kPaletteKind16, block);
    return 0;
}

int32_t Palette_LoadBMP(const char* fileName, int32_t slot)
{
    return FreeSlot(slot) ? LoadPicture(PaletteReaders.bmp, Palette_ConvertBGRX, fileName, slot) : -1;
}

int32_t Palette_LoadTGA(const char* fileName, int32_t slot)
{
    return FreeSlot(slot) ? LoadPicture(PaletteReaders.tga, Palette_ConvertBGR, fileName, slot) : -1;
}

int32_t Palette_LoadPCX(const char* fileName, int32_t slot)
{
    return FreeSlot(slot) ? LoadPicture(PaletteReaders.pcx, Palette_ConvertRGB, fileName, slot) : -1;
}

// Accepts only the 16-bit kind. The new block's colours are not set here, so the caller has to
// write them.
int32_t Palette_Alloc(int32_t slot, int32_t kind)
{
    slot = ChooseSlot(slot);
    if (slot < 0 || kind != kPaletteKind16)
        return -1;
    const MemHandle block = Mem_Alloc(kPaletteBytes);
    if (block < 0)
        return -1;
    Fill(slot, kind, block);
    return slot;
}

int32_t Palette_Free(int32_t slot)
{
    if (!SlotInTable(slot) || !PaletteTable[static_cast<size_t>(slot)].inUse)
        return -1;
    PaletteSlot& s = PaletteTable[static_cast<size_t>(slot)];
    Mem_Free(s.block);
    // The old handle stays in the slot, but inUse at 0 keeps it from being used or freed a second
    // time.
    s.inUse = 0;
    return 0;
}

// The pointer should be used before the next allocation, which may move the block; fetch it again
// afterwards.
uint8_t* Palette_GetAddress(int32_t slot)
{
    if (!TableExists() ||
        Error_CheckRange(slot, 0, PaletteCount - 1, "Palette Allocation", ERROR_PLACE(kModule)))
        return nullptr;
    const PaletteSlot& s = PaletteTable[static_cast<size_t>(slot)];
    if (!s.inUse || Mem_BlockSize(s.block) < kPaletteBytes)
        return nullptr;
    return Mem_GetAddress(s.block);
}

// Both slots must already hold 16-bit palettes; no block is created. memmove allows source and
// destination to be the same slot.
int32_t Palette_Copy(int32_t source, int32_t destination)
{
    const PaletteSlot* s = Slot16(source);
    const PaletteSlot* d = Slot16(destination);
    if (!s || !d)
        return -1;
    const uint8_t* from = Mem_GetAddress(s->block);
    uint8_t* to = Mem_GetAddress(d->block);
    if (!from || !to)
        return -1;
    std::memmove(to, from, kPaletteBytes);
    return 0;
}

int32_t Palette_Duplicate(int32_t slot)
{
    if (!SlotInTable(slot) || !PaletteTable[static_cast<size_t>(slot)].inUse)
        return -1;
    const int32_t copy = Palette_Alloc(-1, PaletteTable[static_cast<size_t>(slot)].kind);
    if (copy < 0)
        return -1;
    Palette_Copy(slot, copy);
    return copy;
}

// Rewrites the stored colours, so calls add up: a second call scales the already dimmed values,
// and no level brings lost brightness back. Slot -1 means the whole table; slots that are free or
// not 16-bit are passed over, and the result is still 0.
int32_t Palette_SetBrightness(int32_t slot, int32_t level)
{
    if (level > 255)
        level = 255;
    if (level < 0)
        level = 0;
    int32_t first = slot, last = slot;
    if (slot == -1) {
        first = 0;
        // Without a table this is -2, below first, so the loop does not run.
        last = PaletteCount - 1;
    }
    for (int32_t i = first; i <= last; ++i) {
        const PaletteSlot* s = Slot16(i);
        uint8_t* table = s ? Mem_GetAddress(s->block) : nullptr;
        if (!table)
            continue;
        for (int32_t n = 0; n < 256; ++n)
            Bytes_PutLe<uint16_t>(table + n * 2, Brighten(Palette_Entry(table, n), level));
    }
    return 0;
}

// Builds the layout Palette_ParsePAL reads: tag, data size, the slot's kind in the bits field,
// then the colours. The caller frees the returned block.
MemHandle Palette_Encode(int32_t slot)
{
    if (!SlotInTable(slot) || !PaletteTable[static_cast<size_t>(slot)].inUse)
        return -1;
    const PaletteSlot& s = PaletteTable[static_cast<size_t>(slot)];
    const int32_t size = Mem_BlockSize(s.block);
    const MemHandle out = Mem_Alloc(size + 12);
    if (out < 0)
        return -1;
    // Both addresses are taken after the allocation, which may have moved the palette's block.
    uint8_t* p = Mem_GetAddress(out);
    const uint8_t* table = Mem_GetAddress(s.block);
    if (!p || !table) {
        Mem_Free(out);
        return -1;
    }
    std::memcpy(p, "PAL ", 4);
    Bytes_PutLe<uint32_t>(p + 4, static_cast<uint32_t>(size));
    Bytes_PutLe<uint32_t>(p + 8, static_cast<uint32_t>(s.kind));
    std::memcpy(p + 12, table, static_cast<size_t>(size));
    return out;
}

// 0 means the palette was encoded and handed to the file layer; -1 means there was nothing to
// encode or no memory for it.
int32_t Palette_Save(const char* fileName, int32_t slot)
{
    const MemHandle block = Palette_Encode(slot);
    if (block < 0)
        return -1;
    Palette_WriteFile(fileName, block);
    Mem_Free(block);
    return 0;
}

int32_t Palette_GetError() { return PaletteError; }

// Low byte first, matching how the converters store entries, so the result does not depend on the
// machine's byte order.
uint16_t Palette_Entry(const uint8_t* table, int32_t n)
{
    return static_cast<uint16_t>(table[n * 2] | table[n * 2 + 1] << 8);
}

// The numbers are the entry size and the offsets of red, green and blue: here four bytes with blue
// first, the fourth byte being ignored.
MemHandle Palette_ConvertBGRX(MemHandle table) { return ConvertTable(table, 4, 2, 1, 0); }
MemHandle Palette_ConvertBGR(MemHandle table) { return ConvertTable(table, 3, 2, 1, 0); }
MemHandle Palette_ConvertRGB(MemHandle table) { return ConvertTable(table, 3, 0, 1, 2); }
