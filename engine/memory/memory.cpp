/*
 * Hands out blocks of one large workspace by handle, so that blocks can be moved together when
 * space runs short. Used blocks and holes lie between base and top; the space above top is unused.
 * Mem_Alloc tries a hole, then the space above top, and last compacts with Mem_Shuffle, so an
 * allocation may move unlocked blocks and addresses must be fetched again after it. The handle
 * table holds the real state; FreeRecordBits and Holes are indexes over it and must change along
 * with it. Mem_Init has to run before the first allocation.
 */
#include "engine/memory/memory.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/mman.h>
#include <unordered_map>
#include <utility>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__; both
// end up in one macro that is 0 or 1.
#define TAVROSK_ASAN 1
#endif
#endif
#if !defined(TAVROSK_ASAN) && defined(__SANITIZE_ADDRESS__)
#define TAVROSK_ASAN 1
#endif
#ifndef TAVROSK_ASAN
#define TAVROSK_ASAN 0
#endif
#if TAVROSK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/error/error.h"

std::array<MemHandleEntry, kMemHandles> MemHandles;
MemWorkspaceRecord MemWorkspace;

namespace {

constexpr const char* kModule = "..\\memory\\memory";

// The free records as bits, with a word of summary bits over them, so that the lowest
// free record is found in a few steps whatever the number of live handles.
class FreeRecords {
public:
    void SetAll()
    {
        words_.fill(0);
        summary_.fill(0);
        // Sets bits for real records only, so spare bits in the last word can't come back from
        // Lowest as a record.
        for (int32_t i = 0; i < kMemHandles; ++i)
            Set(i);
    }
    // Record 70 is bit 6 of word 1, and word 1 is bit 1 of summary word 0.
    void Set(int32_t i)
    {
        const auto w = static_cast<size_t>(i) / 64;
        words_[w] |= uint64_t{1} << (i % 64);
        summary_[w / 64] |= uint64_t{1} << (w % 64);
    }
    void Clear(int32_t i)
    {
        const auto w = static_cast<size_t>(i) / 64;
        // A summary bit may go out only when its whole word is empty, since Lowest counts the
        // zeros of that word without testing it again.
        words_[w] &= ~(uint64_t{1} << (i % 64));
        if (words_[w] == 0)
            summary_[w / 64] &= ~(uint64_t{1} << (w % 64));
    }
    // The lowest free record; -1 none.
    int32_t Lowest() const
    {
        for (size_t s = 0; s < summary_.size(); ++s) {
            if (summary_[s] == 0)
                continue;
            const size_t w = s * 64 + static_cast<size_t>(std::countr_zero(summary_[s]));
            return static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(words_[w])));
        }
        return -1;
    }

private:
    static constexpr size_t kWords = (kMemHandles + 63) / 64;
    std::array<uint64_t, kWords> words_{};
    std::array<uint64_t, (kWords + 63) / 64> summary_{};
};
FreeRecords FreeRecordBits;

// The holes by size (then record, as the table scan met them) and by both ends, so
// that a best fit and the neighbours of a freed block are found without a scan.
struct HoleIndex {
    // Pairs of size and record: equal sizes sort by record number, which settles ties in a best
    // fit.
    std::set<std::pair<int32_t, int32_t>> bySize;
    std::unordered_map<const uint8_t*, int32_t> byStart, byEnd;

    void Clear()
    {
        bySize.clear();
        byStart.clear();
        byEnd.clear();
    }
    // byEnd is keyed by the address just past the hole, which is where a following block starts.
    void Add(int32_t i)
    {
        const MemHandleEntry& e = MemHandles[static_cast<size_t>(i)];
        bySize.emplace(e.size, i);
        byStart[e.address] = i;
        byEnd[e.address + e.size] = i;
    }
    // The keys are worked out from the record as it stands, so call this before changing the
    // hole's address or size, and Add again afterwards.
    void Remove(int32_t i)
    {
        const MemHandleEntry& e = MemHandles[static_cast<size_t>(i)];
        bySize.erase({e.size, i});
        byStart.erase(e.address);
        byEnd.erase(e.address + e.size);
    }
    static int32_t Find(const std::unordered_map<const uint8_t*, int32_t>& map, const uint8_t* at)
    {
        const auto it = map.find(at);
        return it == map.end() ? -1 : it->second;
    }
};
HoleIndex Holes;

// Marks the record free but leaves the hole index and the lock flag alone: a hole has to leave
// Holes first, while its address and size are still there. The record must be an element of
// MemHandles, as its number comes from its position.
void ResetRecord(MemHandleEntry& e)
{
    e.state = MEM_FREE;
    e.reserved = 0;
    e.address = MemWorkspace.base;
    e.size = 0;
    FreeRecordBits.Set(static_cast<int32_t>(&e - MemHandles.data()));
}

// Every record free and no holes, as after Mem_FreeAll.
void ResetIndexes()
{
    FreeRecordBits.SetAll();
    Holes.Clear();
}

// Counts only the space above top; holes below it are not included.
void RecomputeFree()
{
    MemWorkspace.free = MemWorkspace.size - static_cast<int32_t>(MemWorkspace.top - MemWorkspace.base);
}

// Wraps to 0 after the last record, so the hint stays a valid index. It is only a preference, as
// ChooseRecord checks that the record is free.
void AdvanceHint()
{
    MemWorkspace.hint = MemWorkspace.hint >= kMemHandles - 1 ? 0 : MemWorkspace.hint + 1;
}

// The record for a new block: the hint if free, else the lowest free record.
int32_t ChooseRecord()
{
    if (MemHandles[static_cast<size_t>(MemWorkspace.hint)].state == MEM_FREE)
        return MemWorkspace.hint;
    const int32_t lowest = FreeRecordBits.Lowest();
    if (lowest >= 0)
        return lowest;
    Error_Handler("There were no memory handles available", 0, ERROR_PLACE(kModule));
    return -1;
}

void TakeRecord(int32_t index, uint8_t* address, int32_t size)
{
    MemHandleEntry& e = MemHandles[static_cast<size_t>(index)];
    e.state = MEM_USED;
    e.reserved = 0;
    e.address = address;
    e.size = size;
    // A new block starts movable whatever the record last held.
    e.locked = 0;
    FreeRecordBits.Clear(index);
}

// The best fit: the first hole of exactly the size in record order, else the
// smallest larger one (the first of those in record order).
MemHandle AllocFromHole(int32_t size)
{
    // Record -1 sorts before every real one, so this finds the first hole of at least the size.
    // With holes (64, 5), (100, 2) and (100, 9), a request for 80 takes record 2. A larger hole as
    // big as the whole workspace is passed over.
    const auto fit = Holes.bySize.lower_bound({size, -1});
    if (fit == Holes.bySize.end() || (fit->first != size && fit->first >= MemWorkspace.size))
        return -1;
    const int32_t best = fit->second;
    // Chosen before the hole is touched, so running out of records leaves the hole as it was.
    const int32_t index = ChooseRecord();
    if (index < 0)
        return -1;
    MemHandleEntry& hole = MemHandles[static_cast<size_t>(best)];
    Holes.Remove(best);
    TakeRecord(index, hole.address, size);
    // The block takes the low end of the hole. Taking 30 bytes from a hole of 100 at offset 40
    // puts the block at 40 and leaves a hole of 70 at offset 70, under the same record.
    if (hole.size == size) {
        ResetRecord(hole);
        MemWorkspace.hint = best;
    } else {
        hole.address += size;
        hole.size -= size;
        Holes.Add(best);
    }
    // After an exact fit this puts the hint on the record following the one the hole gave up.
    AdvanceHint();
    return index;
}

// The caller must have checked that size fits in MemWorkspace.free; nothing is checked here.
MemHandle AllocFromTop(int32_t size)
{
    const int32_t index = ChooseRecord();
    if (index < 0)
        return -1;
    MemWorkspace.free -= size;
    TakeRecord(index, MemWorkspace.top, size);
    MemWorkspace.top += size;
    AdvanceHint();
    return index;
}

// Grows a block being freed over the holes that touch it and gives up their records. The block
// itself is not in Holes yet, so its address and size may change freely. With holes at 0..39 and
// 60..99, freeing 40..59 leaves one block at 0 of 100 bytes.
void MergeHoles(MemHandle handle)
{
    MemHandleEntry& block = MemHandles[static_cast<size_t>(handle)];
    if (const int32_t i = HoleIndex::Find(Holes.byEnd, block.address); i >= 0) {
        MemHandleEntry& h = MemHandles[static_cast<size_t>(i)];
        Holes.Remove(i);
        block.address = h.address;
        block.size += h.size;
        ResetRecord(h);
        MemWorkspace.hint = i;
    }
    // The end of the block is the same whether or not the lower hole was merged: the address
    // dropped by as much as the size grew.
    if (const int32_t i = HoleIndex::Find(Holes.byStart, block.address + block.size); i >= 0) {
        MemHandleEntry& h = MemHandles[static_cast<size_t>(i)];
        Holes.Remove(i);
        block.size += h.size;
        ResetRecord(h);
        MemWorkspace.hint = i;
    }
}

// The workspace is mapped straight from the system: its pages come zeroed and cost
// nothing until touched, where clearing a heap block would touch them all. An
// inaccessible page on each side stops a run off either end.
struct Mapping {
    // start and length span the guard pages too and are what munmap needs; base and size are the
    // usable part between them.
    uint8_t* start = nullptr;
    size_t length = 0;
    uint8_t* base = nullptr;
    size_t size = 0;
};
Mapping WorkspaceMapping;

uint8_t* MapWorkspace(size_t bytes)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    // Rounds up to whole pages: with 4096-byte pages a request for 5000 gives 8192 usable bytes
    // inside a mapping of 16384.
    const size_t size = (bytes + page - 1) / page * page;
    const size_t length = size + 2 * page;
    // The whole range is reserved without access, and only the middle is opened below, which
    // leaves the two outer pages as guards.
    void* start = ::mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    auto* base = static_cast<uint8_t*>(start) + page;
    if (::mprotect(base, size, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(start, length);
        return nullptr;
    }
#if TAVROSK_ASAN
    // The sanitizer may still hold marks for whatever used these addresses before,
    // and its leak check must see pointers kept in the workspace as it did on the heap.
    ASAN_UNPOISON_MEMORY_REGION(base, size);
    __lsan_register_root_region(base, size);
#endif
    WorkspaceMapping = {static_cast<uint8_t*>(start), length, base, size};
    return base;
}

void UnmapWorkspace()
{
#if TAVROSK_ASAN
    // Needs the same base and size as at registration, so it comes before WorkspaceMapping is
    // cleared.
    __lsan_unregister_root_region(WorkspaceMapping.base, WorkspaceMapping.size);
#endif
    ::munmap(WorkspaceMapping.start, WorkspaceMapping.length);
    WorkspaceMapping = {};
}

bool HandleOutOfRange(MemHandle handle, const char* name)
{
    return Error_CheckRange(handle, 0, kMemHandles - 1, name, ERROR_PLACE(kModule)) != 0;
}

}  // namespace

// Rebuilds both indexes from the table, for use after records were written directly. Top, free
// space and hint are not recomputed.
void Mem_ReindexHandles()
{
    ResetIndexes();
    for (int32_t i = 0; i < kMemHandles; ++i) {
        const MemHandleEntry& e = MemHandles[static_cast<size_t>(i)];
        if (e.state != MEM_FREE)
            FreeRecordBits.Clear(i);
        if (e.state == MEM_HOLE)
            Holes.Add(i);
    }
}

uint8_t* Mem_Init(int32_t size)
{
    if (size < 1) {
        Error_Handler("Requested Allocation Size Is Negative or Zero", 1, ERROR_PLACE(kModule));
        return nullptr;
    }
    // Ends an earlier workspace with all its handles and addresses; if the mapping below then
    // fails, no workspace is left.
    Mem_Close();
    // Page-aligned so that every block address keeps the workspace's offsets.
    uint8_t* base = MapWorkspace(static_cast<size_t>(size));
    if (!base) {
        char text[96];
        std::snprintf(text, sizeof text, "Unable To Allocate %d Bytes Of WorkSpace", size);
        Error_Handler(text, 1, ERROR_PLACE(kModule));
        return nullptr;
    }
    // Base and size must be set before Mem_FreeAll, which derives top, the free count and each
    // record's address from them.
    MemWorkspace.base = base;
    MemWorkspace.size = size;
    MemWorkspace.shuffleAllowed = 1;
    Mem_FreeAll();
    return base;
}

// Does nothing without a workspace, so Mem_Init can call it the first time too.
void Mem_Close()
{
    if (MemWorkspace.base) {
        UnmapWorkspace();
        MemWorkspace.base = nullptr;
        MemWorkspace.top = nullptr;
        MemWorkspace.size = 0;
        MemWorkspace.free = 0;
        for (auto& e : MemHandles)
            e = MemHandleEntry{};
        ResetIndexes();
    }
}

// Drops every block, locked ones included, but doesn't clear the bytes, so later blocks may start
// with old contents.
void Mem_FreeAll()
{
    for (auto& e : MemHandles) {
        ResetRecord(e);
        e.locked = 0;
    }
    ResetIndexes();
    MemWorkspace.top = MemWorkspace.base;
    MemWorkspace.free = MemWorkspace.size;
    MemWorkspace.hint = 0;
}

// In a workspace of 100 with 40 used, a hole of 30, 20 used and 10 above top, a request for 35
// fits neither place; compacting moves top to 60 and the block goes there. Returns -1 on failure;
// the contents of a new block are not cleared.
MemHandle Mem_Alloc(int32_t size)
{
    if (Error_CheckRange(size, 1, MemWorkspace.size, "Requested memory allocation", ERROR_PLACE(kModule)))
        return -1;
    MemHandle h = AllocFromHole(size);
    if (h >= 0)
        return h;
    if (size <= MemWorkspace.free) {
        h = AllocFromTop(size);
        if (h >= 0)
            return h;
    }
    if (MemWorkspace.shuffleAllowed) {
        Error_Handler("Calling Mem_Shuffle", 0, ERROR_PLACE(kModule));
        Mem_Shuffle();
    }
    // Only the top is tried again, because Mem_Shuffle leaves no holes in the index.
    if (size <= MemWorkspace.free) {
        h = AllocFromTop(size);
        if (h >= 0)
            return h;
    }
    Error_Handler("Your program is out of memory or memory handles", 1, ERROR_PLACE(kModule));
    return -1;
}

void Mem_Free(MemHandle handle)
{
    if (HandleOutOfRange(handle, "Handle to deallocate"))
        return;
    MemHandleEntry& e = MemHandles[static_cast<size_t>(handle)];
    // Freeing a hole or a free record does nothing, so a second free is ignored as long as the
    // record has not been reused.
    if (e.state != MEM_USED)
        return;
    // The last block goes back to the space above top instead of becoming a hole. A hole just
    // below it stays a hole.
    if (e.address + e.size == MemWorkspace.top) {
        MemWorkspace.top = e.address;
        RecomputeFree();
        ResetRecord(e);
        return;
    }
    // Steps the hint back if it had just moved past this record; MergeHoles may still point it at
    // a record it frees.
    if (MemWorkspace.hint == handle + 1)
        MemWorkspace.hint = handle;
    MergeHoles(handle);
    // Indexed only now, when merging has settled the final address and size.
    e.state = MEM_HOLE;
    Holes.Add(handle);
}

// Tells the two failures apart, a handle outside the table and one that isn't in use; both give
// null.
uint8_t* Mem_GetAddressFailed(MemHandle handle)
{
    if (HandleOutOfRange(handle, "Memory address function, received memory handle"))
        return nullptr;
    Error_Handler("You tried to get the address of an unused or deallocated memory handle", 0, ERROR_PLACE(kModule));
    return nullptr;
}

int32_t Mem_BlockSize(MemHandle handle)
{
    if (HandleOutOfRange(handle, "Mem_BlockSize handle"))
        return 0;
    // The state isn't looked at: a hole answers with its own size and a record reset to free with
    // 0.
    return MemHandles[static_cast<size_t>(handle)].size;
}

// A flag, not a count: one Mem_Unlock undoes several locks. It keeps Mem_Shuffle from moving the
// block but doesn't stop Mem_Free.
void Mem_Lock(MemHandle handle)
{
    if (!HandleOutOfRange(handle, "Mem_Lock handle"))
        MemHandles[static_cast<size_t>(handle)].locked = 1;
}

void Mem_Unlock(MemHandle handle)
{
    if (!HandleOutOfRange(handle, "Mem_Unlock handle"))
        MemHandles[static_cast<size_t>(handle)].locked = 0;
}

void Mem_UnlockAll()
{
    for (auto& e : MemHandles)
        e.locked = 0;
}

// Slides the used blocks down toward base in address order, so that the space of the holes ends up
// above top. Handles stay valid, but addresses of moved blocks change.
void Mem_Shuffle()
{
    // Used blocks in address order; the original finds the next one by a scan
    // of the table each time, which visits them in the same order.
    std::array<int16_t, kMemHandles> order;
    int32_t n = 0;
    Holes.Clear();
    for (int32_t i = 0; i < kMemHandles; ++i) {
        MemHandleEntry& e = MemHandles[static_cast<size_t>(i)];
        if (e.state == MEM_HOLE) {
            ResetRecord(e);
            e.locked = 0;
        } else if (e.state == MEM_USED) {
            order[static_cast<size_t>(n++)] = static_cast<int16_t>(i);
        }
    }
    // With nothing in use the whole workspace is free again.
    if (n == 0) {
        MemWorkspace.free = MemWorkspace.size;
        MemWorkspace.top = MemWorkspace.base;
        MemWorkspace.hint = 0;
        return;
    }
    std::sort(order.begin(), order.begin() + n, [](int16_t a, int16_t b) {
        return MemHandles[static_cast<size_t>(a)].address < MemHandles[static_cast<size_t>(b)].address;
    });
    uint8_t* cursor = MemWorkspace.base;
    for (int32_t k = 0; k < n; ++k) {
        MemHandleEntry& e = MemHandles[static_cast<size_t>(order[static_cast<size_t>(k)])];
        // A locked block stays and the cursor jumps to its end. With 40 bytes at 0, a locked 20 at
        // 70 and 5 at 95, only the last one moves, to 90, and top becomes 95; the gap 40..69 gets
        // no hole record. memmove is needed because a block may overlap its new place.
        if (e.address != cursor && !e.locked) {
            std::memmove(cursor, e.address, static_cast<size_t>(e.size));
            e.address = cursor;
        }
        cursor = e.address + e.size;
    }
    MemWorkspace.top = cursor;
    RecomputeFree();
}

int32_t Mem_GetShuffle() { return MemWorkspace.shuffleAllowed; }
void Mem_EnableShuffle() { MemWorkspace.shuffleAllowed = 1; }
void Mem_DisableShuffle() { MemWorkspace.shuffleAllowed = 0; }

// Both sources stay allocated until the copy is done, so the workspace must hold them and the
// joined block together. When it returns -1 neither source has been freed.
MemHandle Mem_JoinSections(MemHandle first, MemHandle second)
{
    if (HandleOutOfRange(first, "Mem handle 1 ") || HandleOutOfRange(second, "Mem handle 2 "))
        return -1;
    if (MemHandles[static_cast<size_t>(first)].state <= 0) {
        Error_Handler("Memory handle 1 not active", 0, ERROR_PLACE(kModule));
        return -1;
    }
    if (MemHandles[static_cast<size_t>(second)].state <= 0) {
        Error_Handler("Memory handle 2 not active", 0, ERROR_PLACE(kModule));
        return -1;
    }
    // Summed in 64 bits so that two large sizes can't wrap, and a total above the workspace size
    // fails without trying to allocate.
    const int64_t total = int64_t{MemHandles[static_cast<size_t>(first)].size} +
                          MemHandles[static_cast<size_t>(second)].size;
    const MemHandle joined = total > MemWorkspace.size ? -1 : Mem_Alloc(static_cast<int32_t>(total));
    if (joined < 0) {
        Error_Handler("Unable to allocate memory in Mem_JoinSections", 0, ERROR_PLACE(kModule));
        return -1;
    }
    // Only now: the allocation may have moved both blocks.
    const MemHandleEntry& a = MemHandles[static_cast<size_t>(first)];
    const MemHandleEntry& b = MemHandles[static_cast<size_t>(second)];
    uint8_t* out = MemHandles[static_cast<size_t>(joined)].address;
    std::memcpy(out, a.address, static_cast<size_t>(a.size));
    std::memcpy(out + a.size, b.address, static_cast<size_t>(b.size));
    // Both old handles are dead after this. If they are the same handle, the second call finds no
    // used record and does nothing.
    Mem_Free(first);
    Mem_Free(second);
    return joined;
}

MemHandle Mem_CopySection(MemHandle handle, int32_t offset, int32_t size)
{
    if (HandleOutOfRange(handle, "Mem handle"))
        return -1;
    const int32_t blockSize = MemHandles[static_cast<size_t>(handle)].size;
    // A size of 0 passes here but fails in Mem_Alloc, whose smallest block is 1 byte, so the
    // result is -1.
    if (Error_CheckRange(size, 0, blockSize, "Size to copy", ERROR_PLACE(kModule)) ||
        Error_CheckRange(offset, 0, blockSize, "OffsetStart from start", ERROR_PLACE(kModule)) ||
        Error_CheckRange(size + offset, 0, blockSize, "Size to copy + OffsetStart", ERROR_PLACE(kModule)))
        return -1;
    const MemHandle copy = Mem_Alloc(size);
    if (copy < 0) {
        Error_Handler("Unable to allocate memory in Mem_CopySection", 0, ERROR_PLACE(kModule));
        return -1;
    }
    // Both addresses are read after the allocation, which may have moved the source block.
    std::memcpy(MemHandles[static_cast<size_t>(copy)].address,
                MemHandles[static_cast<size_t>(handle)].address + offset, static_cast<size_t>(size));
    return copy;
}

// Holes count as used here. Gaps that Mem_Shuffle left before locked blocks have no record, so
// they count as free although they lie below top.
int32_t Mem_GetFree()
{
    int64_t used = 0;
    for (const auto& e : MemHandles)
        if (e.state != MEM_FREE)
            used += e.size;
    return static_cast<int32_t>(MemWorkspace.size - used);
}

int64_t Mem_GetPhysicalFree()
{
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // 0 when the system doesn't report its pages.
    MemWorkspace.physicalFree = pages > 0 && pageSize > 0 ? int64_t{pages} * pageSize : 0;
    return MemWorkspace.physicalFree;
}

// Page locking kept timer-driven code resident; a user-space timer thread needs
// none, so these only answer as the callers expect.
int32_t Mem_LockPages(void*, int32_t) { return 0; }
int32_t Mem_UnlockPages(void*, int32_t) { return 0; }

// Forward copies, element by element, as callers that overlap downwards rely on.
void Mem_CopyBytes(const void* source, void* destination, int32_t count)
{
    auto* s = static_cast<const uint8_t*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    // Going upward, each source byte is read before a lower destination overwrites it; a
    // destination overlapping from above would repeat the first bytes.
    for (int32_t i = 0; i < count; ++i)
        d[i] = s[i];
}

void Mem_CopyWords(const void* source, void* destination, int32_t count)
{
    // count is in 16-bit units, and twice its value must fit in 32 bits.
    if (count > 0)
        Mem_CopyBytes(source, destination, count * 2);
}

void Mem_CopyLongs(const void* source, void* destination, int32_t count)
{
    if (count > 0)
        Mem_CopyBytes(source, destination, count * 4);
}

MemHandle Mem_NewInt(int32_t value)
{
    const MemHandle h = Mem_Alloc(4);
    if (h < 0)
        return -1;
    const auto v = static_cast<uint32_t>(value);
    uint8_t* p = MemHandles[static_cast<size_t>(h)].address;
    // Stored low byte first whatever the host: 0x11223344 becomes 44 33 22 11, the order
    // Mem_FindChunk reads.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
    return h;
}

MemHandle Mem_NewString(const char* text)
{
    const size_t len = std::strlen(text);
    // The terminating zero is stored too, so "abc" takes 4 bytes.
    const MemHandle h = Mem_Alloc(static_cast<int32_t>(len + 1));
    if (h < 0)
        return -1;
    std::memcpy(MemHandles[static_cast<size_t>(h)].address, text, len + 1);
    return h;
}

namespace {

// Packs up to four characters with the first in the low byte and zeros for missing ones: "AB"
// gives 0x4241.
int32_t TagValue(const char* tag)
{
    uint8_t b[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && tag[i]; ++i)
        b[i] = static_cast<uint8_t>(tag[i]);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24));
}

// A piece that could not be allocated leaves the variable as it was. After a join the variable
// holds a new handle, and copies of the old one are stale.
void Join(MemHandle* variable, MemHandle added, bool addedFirst)
{
    if (added < 0)
        return;
    *variable = addedFirst ? Mem_JoinSections(added, *variable) : Mem_JoinSections(*variable, added);
}

}  // namespace

// Each call builds a small block for the new piece and copies everything into a joined block, so
// its cost grows with what the variable already holds.
void Mem_PrependInt(MemHandle* variable, int32_t value) { Join(variable, Mem_NewInt(value), true); }
void Mem_AppendInt(MemHandle* variable, int32_t value) { Join(variable, Mem_NewInt(value), false); }
void Mem_PrependTag(MemHandle* variable, const char* tag) { Mem_PrependInt(variable, TagValue(tag)); }
void Mem_AppendTag(MemHandle* variable, const char* tag) { Mem_AppendInt(variable, TagValue(tag)); }
// The piece brings its terminating zero along, so strings added one after another stay separated
// by zeros.
void Mem_PrependString(MemHandle* variable, const char* text) { Join(variable, Mem_NewString(text), true); }
void Mem_AppendString(MemHandle* variable, const char* text) { Join(variable, Mem_NewString(text), false); }

// Gives the offset of the header of the n-th chunk with the tag, counted from 1, or -1. A chunk is
// a tag, a 32-bit length and that many bytes. If the first has another tag and 4 data bytes, the
// next header is at 12. An n of 0 finds nothing.
int32_t Mem_FindChunk(const char* tag, MemHandle handle, int32_t n)
{
    const uint8_t* p = Mem_GetAddress(handle);
    if (!p)
        return -1;
    const int64_t size = MemHandles[static_cast<size_t>(handle)].size;
    const auto wanted = static_cast<uint32_t>(TagValue(tag));
    int64_t offset = 0;
    int64_t found = -1;
    while (n != 0) {
        for (;;) {
            // A header that does not fit inside the block ends the walk.
            if (offset < 0 || offset + 8 > size)
                return -1;
            const uint32_t t = p[offset] | (p[offset + 1] << 8) | (p[offset + 2] << 16) | (uint32_t{p[offset + 3]} << 24);
            const uint32_t len = p[offset + 4] | (p[offset + 5] << 8) | (p[offset + 6] << 16) | (uint32_t{p[offset + 7]} << 24);
            if (t == wanted)
                break;
            // Skips header and data; in 64 bits even the largest length can't wrap the offset.
            offset += 8 + int64_t{len};
        }
        found = offset;
        --n;
        // Steps over the header only, so the search for the next match goes on inside the data of
        // the chunk just found.
        if (n != 0)
            offset += 8;
    }
    return static_cast<int32_t>(found);
}

MemHandle Mem_CopyChunk(const char* tag, MemHandle handle, int32_t n)
{
    const int32_t offset = Mem_FindChunk(tag, handle, n);
    if (offset < 0)
        return -1;
    const uint8_t* p = Mem_GetAddress(handle);
    const int32_t len = static_cast<int32_t>(p[offset + 4] | (p[offset + 5] << 8) | (p[offset + 6] << 16) |
                                             (uint32_t{p[offset + 7]} << 24));
    // The copy keeps the 8 header bytes: a chunk with 12 bytes of data gives a block of 20 that
    // Mem_FindChunk can walk in turn.
    return Mem_CopySection(handle, offset, len + 8);
}
