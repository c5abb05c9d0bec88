#pragma once
// The memory workspace: one region reserved at start-up, carved into blocks named by
// small integer handles. Blocks move when the workspace is compacted, so holders
// fetch the address again after any allocation unless the block is locked.

#include <array>
#include <cstdint>

using MemHandle = int32_t;

constexpr int32_t kMemHandles = 6000;

enum MemState : int32_t { MEM_FREE = 0, MEM_USED = 1, MEM_HOLE = -1 };

struct MemHandleEntry {
    int32_t state = MEM_FREE;
    int32_t reserved = 0;
    uint8_t* address = nullptr;
    int32_t size = 0;
    int32_t locked = 0;
};

struct MemWorkspaceRecord {
    int32_t shuffleAllowed = 0;
    int32_t size = 0;
    uint8_t* top = nullptr;
    uint8_t* base = nullptr;
    int32_t hint = 0;
    int32_t free = 0;
    int64_t physicalFree = 0;   // last result of Mem_GetPhysicalFree
};

extern std::array<MemHandleEntry, kMemHandles> MemHandles;
extern MemWorkspaceRecord MemWorkspace;

uint8_t* Mem_Init(int32_t size);
void Mem_Close();
void Mem_FreeAll();
// Rebuilds the free-record and hole indexes from the handle table, for a caller that has
// written the table back whole (a saved copy of the workspace restored).
void Mem_ReindexHandles();
MemHandle Mem_Alloc(int32_t size);
void Mem_Free(MemHandle handle);

uint8_t* Mem_GetAddressFailed(MemHandle handle);
// Address of a used block; null for anything else (with a warning).
inline uint8_t* Mem_GetAddress(MemHandle handle)
{
    if (static_cast<uint32_t>(handle) < static_cast<uint32_t>(kMemHandles)) {
        const MemHandleEntry& e = MemHandles[static_cast<uint32_t>(handle)];
        if (e.state == MEM_USED)
            return e.address;
    }
    return Mem_GetAddressFailed(handle);
}

// The block's size; 0 for a handle outside the table.
int32_t Mem_BlockSize(MemHandle handle);
void Mem_Lock(MemHandle handle);
void Mem_Unlock(MemHandle handle);
void Mem_UnlockAll();
void Mem_Shuffle();
int32_t Mem_GetShuffle();
void Mem_EnableShuffle();
void Mem_DisableShuffle();
MemHandle Mem_JoinSections(MemHandle first, MemHandle second);
MemHandle Mem_CopySection(MemHandle handle, int32_t offset, int32_t size);
int32_t Mem_GetFree();
int64_t Mem_GetPhysicalFree();
int32_t Mem_LockPages(void* address, int32_t size);
int32_t Mem_UnlockPages(void* address, int32_t size);
void Mem_CopyBytes(const void* source, void* destination, int32_t count);
void Mem_CopyWords(const void* source, void* destination, int32_t count);
void Mem_CopyLongs(const void* source, void* destination, int32_t count);

// Chunks: a 4-character tag, a 32-bit little-endian length, that many bytes.
MemHandle Mem_NewInt(int32_t value);
MemHandle Mem_NewString(const char* text);
void Mem_PrependInt(MemHandle* variable, int32_t value);
void Mem_AppendInt(MemHandle* variable, int32_t value);
void Mem_PrependTag(MemHandle* variable, const char* tag);
void Mem_AppendTag(MemHandle* variable, const char* tag);
void Mem_PrependString(MemHandle* variable, const char* text);
void Mem_AppendString(MemHandle* variable, const char* text);
int32_t Mem_FindChunk(const char* tag, MemHandle handle, int32_t n);
MemHandle Mem_CopyChunk(const char* tag, MemHandle handle, int32_t n);
