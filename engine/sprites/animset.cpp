// Sprite animation sets: loading a set file and its part sprites, drawing a frame, and
// placing sets in the current portal's sprite list.

#include "engine/maths/bytes.h"
#include "engine/sprites/animset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/error/error.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/sprites.h"
#include "engine/sprites/spritelist.h"
#include "engine/yrl/hostpath.h"

std::array<AnimSetSlot, kAnimSetSlots> AnimSetTable;

namespace {

constexpr const char* kAnimSetModule = "..\\sprites\\sprites";
constexpr size_t kFixedBytes = 272;            // prefix, name and the four i16 fields
constexpr long kMaxFileBytes = 64L << 20;      // far beyond any set; keeps a stray file out of memory

// Which memory handles are set headers; a handle that is not cannot be drawn or freed.
std::array<uint8_t, kMemHandles> AnimSetLive{};


int16_t I16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Text of a fixed field: up to its first NUL, its last byte taken as 0.
std::string FixedText(const uint8_t* p, size_t bytes)
{
    size_t n = 0;
    while (n + 1 < bytes && p[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The used block behind a handle and its size; null for anything else (no report).
uint8_t* Block(MemHandle h, int32_t& size)
{
    int64_t bytes = 0;
    uint8_t* p = sprite_image::UsedBlock(h, bytes);
    size = static_cast<int32_t>(bytes);
    return p;
}

void WriteHeader(uint8_t* p, const AnimSetHeader& h)
{
    std::memset(p, 0, kAnimSetHeaderBytes);
    std::memcpy(p, h.name, kAnimSetNameLength);
    std::memcpy(p + 8, &h.info, 2);
    std::memcpy(p + 10, &h.parts, 2);
    std::memcpy(p + 12, &h.flags, 2);
    std::memcpy(p + 14, &h.frames, 2);
    std::memcpy(p + 16, &h.frameTable, 4);
    // 20: the frame table's address and 28: the part data's are not kept; the blocks may move.
    std::memcpy(p + 24, &h.partData, 4);
}

// The bytes of a frame record that the loader and the drawing read: K, the 8K bytes
// and the part entries.
int64_t RecordBytes(const uint8_t* partData, uint32_t offset, int32_t parts)
{
    return 4 + 8 * int64_t{I16(partData + offset)} + int64_t{kAnimSetPartBytes} * parts;
}

// The frame record of a loaded set, with the first part entry; false when it does not
// fit its part data.
bool FramePartsAt(const AnimSetHeader& h, int32_t frame, const uint8_t*& parts, uint8_t*& data)
{
    int32_t tableSize = 0, dataSize = 0;
    const uint8_t* table = Block(h.frameTable, tableSize);
    data = Block(h.partData, dataSize);
    if (!table || !data || frame < 0 || frame >= h.frames || int64_t{frame} * 4 + 4 > tableSize)
        return false;
    const uint32_t offset = Bytes_GetLe<uint32_t>(table + frame * 4);
    if (int64_t{offset} + 4 > dataSize)
        return false;
    const int16_t k = I16(data + offset);
    if (k < 0 || int64_t{offset} + RecordBytes(data, offset, h.parts) > dataSize)
        return false;
    parts = data + offset + 4 + 8 * int64_t{k};
    return true;
}

int32_t AddEntry(int32_t set, int32_t x, int32_t y, int32_t frame, int32_t state)
{
    AnimSetHeader h;
    if (!AnimSet_Header(set, h) || CurrentPortal < 0 || CurrentPortal >= kPortalCount)
        return -1;
    Portal& p = Portals[static_cast<size_t>(CurrentPortal)];
    const int32_t count = SpriteList_Count(p);
    if (count >= SpriteList_Capacity(p))
        return -1;
    const PortalSpriteEntry e{x, y, static_cast<int32_t>(static_cast<uint32_t>(set) | kSpriteEntryAnimSet), 0,
                              frame, state, 0, 0, 0, 0};
    SpriteList_Put(p, count, e);
    p.spriteCount = count + 1;
    return count;
}

void FreeSet(int32_t set)
{
    AnimSetHeader h;
    if (!AnimSet_Header(set, h))
        return;
    Mem_Free(h.frameTable);
    Mem_Free(h.partData);
    Mem_Free(set);
    AnimSetLive[static_cast<size_t>(set)] = 0;
}

}  // namespace

int32_t AnimSet_ReadFile(const uint8_t* data, size_t size, AnimSetFile& file)
{
    file = AnimSetFile{};
    if (!data || size < kFixedBytes)
        return -1;
    file.prefix = FixedText(data, kAnimSetPrefixLength);
    std::memcpy(file.name, data + 256, kAnimSetNameLength);
    file.name[kAnimSetNameLength - 1] = 0;
    file.info = I16(data + 264);
    file.parts = I16(data + 266);
    file.flags = I16(data + 268);
    file.frames = I16(data + 270);
    if (file.parts < 0 || file.frames < 0)
        return -1;
    size_t at = kFixedBytes;
    auto take = [&](size_t bytes) -> const uint8_t* {
        if (bytes > size - at)
            return nullptr;
        const uint8_t* p = data + at;
        at += bytes;
        return p;
    };

    const uint8_t* table = take(size_t{4} * static_cast<size_t>(file.frames));
    const uint8_t* sizeField = table ? take(4) : nullptr;
    if (!sizeField)
        return -1;
    file.offsets.resize(static_cast<size_t>(file.frames));
    for (size_t i = 0; i < file.offsets.size(); ++i)
        file.offsets[i] = Bytes_GetLe<uint32_t>(table + i * 4);
    const uint32_t dataSize = Bytes_GetLe<uint32_t>(sizeField);
    const uint8_t* partData = take(dataSize);
    const uint8_t* countField = partData ? take(4) : nullptr;
    if (!countField)
        return -1;
    file.partData.assign(partData, partData + dataSize);
    const uint32_t names = Bytes_GetLe<uint32_t>(countField);
    const uint8_t* nameBytes = names <= kAnimSetMaxParts ? take(size_t{8} * names) : nullptr;
    if (!nameBytes)
        return -1;
    for (uint32_t i = 0; i < names; ++i)
        file.partNames.push_back(FixedText(nameBytes + i * 8, 8));

    // Every frame record and its part entries inside the part data; records of
    // different frames either the same or apart, so that no part entry is rewritten
    // twice when the names become sprite handles.
    std::set<uint32_t> records(file.offsets.begin(), file.offsets.end());
    int64_t previousEnd = 0;
    for (uint32_t offset : records) {
        if (int64_t{offset} + 4 > int64_t{dataSize} || I16(partData + offset) < 0)
            return -1;
        const int64_t end = int64_t{offset} + RecordBytes(partData, offset, file.parts);
        if (end > int64_t{dataSize} || int64_t{offset} < previousEnd)
            return -1;
        previousEnd = end;
        const uint8_t* part = partData + end - int64_t{kAnimSetPartBytes} * file.parts;
        for (int32_t i = 0; i < file.parts; ++i, part += kAnimSetPartBytes) {
            const int32_t index = Bytes_GetLe<int32_t>(part);
            if (index >= 0 && static_cast<uint32_t>(index) >= names)
                return -1;
        }
    }
    return 0;
}

std::string AnimSet_PartPath(const std::string& prefix, const std::string& name)
{
    const std::string path = prefix + name + ".raw";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return std::string();
        start = end + 1;
    }
    return path;
}

void AnimSet_Init()
{
    AnimSetTable.fill(AnimSetSlot{});
    AnimSetLive.fill(0);
}

int32_t AnimSet_Load(const char* fileName)
{
    // The set file is read from the disk, inside the data folders.
    std::string host;
    if (!fileName || !YRL_ResolveName(fileName, YrlResolve::Existing, host))
        return -1;
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f)
        return -1;
    std::vector<uint8_t> bytes;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        length = std::ftell(f);
    if (length >= 0 && length <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(length));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            length = -1;
    }
    std::fclose(f);

    AnimSetFile file;
    if (length < 0 || length > kMaxFileBytes || AnimSet_ReadFile(bytes.data(), bytes.size(), file) != 0) {
        const std::string text = std::string("Animation set file is malformed: ") + fileName;
        Error_Handler(text.c_str(), 0, ERROR_PLACE(kAnimSetModule));
        return -1;
    }
    std::vector<std::string> paths;
    for (const std::string& name : file.partNames) {
        paths.push_back(AnimSet_PartPath(file.prefix, name));
        if (paths.back().empty()) {
            const std::string text = std::string("Animation set names a part outside the data folders: ") + fileName;
            Error_Handler(text.c_str(), 0, ERROR_PLACE(kAnimSetModule));
            return -1;
        }
    }

    const MemHandle header = Mem_Alloc(kAnimSetHeaderBytes);
    const MemHandle table = header >= 0 ? Mem_Alloc(std::max<int32_t>(4, file.frames * 4)) : -1;
    const MemHandle data =
        table >= 0 && file.partData.size() < INT32_MAX ? Mem_Alloc(std::max<int32_t>(1, static_cast<int32_t>(file.partData.size())))
                                                       : -1;
    if (data < 0) {
        for (MemHandle h : {header, table})
            if (h >= 0)
                Mem_Free(h);
        return -1;
    }
    uint8_t* t = Mem_GetAddress(table);
    for (size_t i = 0; i < file.offsets.size(); ++i)
        std::memcpy(t + i * 4, &file.offsets[i], 4);

    AnimSetHeader h;
    std::memcpy(h.name, file.name, kAnimSetNameLength);
    h.info = file.info;
    h.parts = file.parts;
    h.flags = file.flags;
    h.frames = file.frames;
    h.frameTable = table;
    h.partData = data;
    WriteHeader(Mem_GetAddress(header), h);
    AnimSetLive[static_cast<size_t>(header)] = 1;

    // A set that finds no free slot is still loaded.
    for (AnimSetSlot& slot : AnimSetTable) {
        if (slot.useCount != -1)
            continue;
        slot.useCount = 0;
        slot.set = header;
        std::memcpy(slot.name, file.name, kAnimSetNameLength);
        break;
    }

    std::vector<int32_t> sprites;
    for (const std::string& path : paths)
        sprites.push_back(Sprite_Load(path.c_str()));

    // The part entries name sprites from now on. Loading moved blocks: the part data
    // is fetched afresh.
    std::vector<uint8_t>& parts = file.partData;
    for (uint32_t offset : std::set<uint32_t>(file.offsets.begin(), file.offsets.end())) {
        uint8_t* part = parts.data() + offset + RecordBytes(parts.data(), offset, 0);
        for (int32_t i = 0; i < file.parts; ++i, part += kAnimSetPartBytes) {
            const int32_t index = Bytes_GetLe<int32_t>(part);
            if (index >= 0)
                std::memcpy(part, &sprites[static_cast<size_t>(index)], 4);
        }
    }
    if (!parts.empty())
        std::memcpy(Mem_GetAddress(data), parts.data(), parts.size());
    return header;
}

bool AnimSet_Header(int32_t set, AnimSetHeader& header)
{
    int32_t size = 0;
    const uint8_t* p = set >= 0 && set < kMemHandles && AnimSetLive[static_cast<size_t>(set)] ? Block(set, size)
                                                                                                : nullptr;
    if (!p || size != kAnimSetHeaderBytes)
        return false;
    std::memcpy(header.name, p, kAnimSetNameLength);
    header.info = I16(p + 8);
    header.parts = I16(p + 10);
    header.flags = I16(p + 12);
    header.frames = I16(p + 14);
    header.frameTable = Bytes_GetLe<int32_t>(p + 16);
    header.partData = Bytes_GetLe<int32_t>(p + 24);
    int32_t tableSize = 0, dataSize = 0;
    return Block(header.frameTable, tableSize) && Block(header.partData, dataSize) && header.frames >= 0 &&
           header.parts >= 0 && int64_t{header.frames} * 4 <= tableSize;
}

void AnimSet_Free(int32_t set)
{
    for (AnimSetSlot& slot : AnimSetTable) {
        if (slot.useCount < 0 || slot.set != set)
            continue;
        if (--slot.useCount == -1)
            FreeSet(set);
        return;
    }
    // A set loaded while every slot was taken is in none; it is freed all the same.
    FreeSet(set);
}

int32_t AnimSet_GetInfo(int32_t set, int32_t* frames, int32_t* info, int32_t* flags)
{
    AnimSetHeader h;
    if (!AnimSet_Header(set, h))
        return -1;
    if (frames)
        *frames = h.frames;
    if (info)
        *info = h.info;
    if (flags)
        *flags = h.flags;
    return 0;
}

int32_t AnimSet_DrawFrame(int32_t set, int32_t x, int32_t y, int32_t frame)
{
    AnimSetHeader h;
    const uint8_t* parts = nullptr;
    uint8_t* data = nullptr;
    if (!AnimSet_Header(set, h) || !FramePartsAt(h, frame, parts, data))
        return 0;
    const ptrdiff_t at = parts - data;
    for (int32_t i = 0; i < h.parts; ++i) {
        // Plotting may move the part data: read each entry through its handle.
        int32_t size = 0;
        const uint8_t* base = Block(h.partData, size);
        if (!base || at + ptrdiff_t{i + 1} * kAnimSetPartBytes > size)
            break;
        const uint8_t* part = base + at + ptrdiff_t{i} * kAnimSetPartBytes;
        const int32_t sprite = Bytes_GetLe<int32_t>(part);
        if (sprite < 0)
            continue;
        Sprite_Direct(x + I16(part + 4), y + I16(part + 6), sprite, 2);
    }
    return 1;
}

int32_t AnimSet_Add(int32_t set, int32_t x, int32_t y, int32_t frame)
{
    return AddEntry(set, x, y, frame, kSpriteEntryKeep);
}

int32_t AnimSet_AddOnce(int32_t set, int32_t x, int32_t y, int32_t frame)
{
    return AddEntry(set, x, y, frame, 0);
}

void AnimSet_MoveEntry(int32_t entry, int32_t x, int32_t y)
{
    if (CurrentPortal < 0 || CurrentPortal >= kPortalCount)
        return;
    const Portal& p = Portals[static_cast<size_t>(CurrentPortal)];
    PortalSpriteEntry e;
    if (!SpriteList_Get(p, entry, e))
        return;
    e.x = x;
    e.y = y;
    SpriteList_Put(p, entry, e);
}
