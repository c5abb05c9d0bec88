// Portal sprite lists: setting up, sorting, drawing and pruning the entries of the
// current portal's list block.

#include "engine/sprites/spritelist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/error/error.h"
#include "engine/sprites/animset.h"
#include "engine/sprites/image.h"
#include "engine/sprites/rotate.h"
#include "engine/sprites/sprites.h"

// Keeps a portal's placed sprites as fixed-size records in a workspace block and runs them through
// append, sort, draw and prune. The setups build a record and pass it to one shared append, which
// takes a reference on the sprite; pruning gives that reference back through Sprite_Remove.
// Sorting and pruning copy the records into a vector, work there and write them back. Reads and
// writes look the block's address up afresh, since blocks can move, and cut their index to what
// the block can hold. The setups, sorts and draw work on CurrentPortal, so a portal must be
// selected first; pruning names its portal.
void (*SpriteList_RotatedPlotter)(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite,
                                  uint32_t mode) = &Sprite_DirectRotated;

namespace {

constexpr const char* kSpriteListModule = "..\\sprites\\sprites";

// Null for an inactive portal or when UsedBlock yields no block. Callers must not keep the address
// across anything that may allocate.
uint8_t* ListBase(const Portal& portal)
{
    int64_t size = 0;
    return portal.active ? sprite_image::UsedBlock(portal.spriteList, size) : nullptr;
}

// The current portal, with the portal module's reports when it does not exist.
Portal* CurrentListPortal()
{
    if (Error_CheckRange(CurrentPortal, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kSpriteListModule)))
        return nullptr;
    Portal& p = Portals[static_cast<size_t>(CurrentPortal)];
    if (!p.active) {
        Error_Handler("Portal not created", 0, ERROR_PLACE(kSpriteListModule));
        return nullptr;
    }
    return &p;
}

// The vector is sized from the clamped count, so the SpriteList_Get calls stay in range and their
// results need no test.
std::vector<PortalSpriteEntry> ReadAll(const Portal& portal)
{
    std::vector<PortalSpriteEntry> entries(static_cast<size_t>(SpriteList_Count(portal)));
    for (size_t i = 0; i < entries.size(); ++i)
        SpriteList_Get(portal, static_cast<int32_t>(i), entries[i]);
    return entries;
}

// Records go in before the count changes. SpriteList_Put is bounded by capacity rather than by
// count, so this order works whether the list shrinks or keeps its length.
void WriteAll(Portal& portal, const std::vector<PortalSpriteEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        SpriteList_Put(portal, static_cast<int32_t>(i), entries[i]);
    portal.spriteCount = static_cast<int32_t>(entries.size());
}

// The checks and the append shared by the three setups. `checkMode`: the plot mode
// must be 0..15. `needList`: a portal without a list block is passed over silently.
void Append(const PortalSpriteEntry& entry, bool checkMode, bool needList)
{
    // The handle is checked before it indexes SpriteList, and all checks come before the first
    // write, so a refused entry changes neither the list nor the reference count.
    if (Error_CheckRange(entry.sprite, 0, kSpriteListSize - 1, "Sprite handle in Sprite_Setup", ERROR_PLACE(kSpriteListModule)))
        return;
    SpriteListEntry& sprite = SpriteList[static_cast<size_t>(entry.sprite)];
    if (sprite.count == -1) {
        Error_Handler("Sprite handle not initalised in Sprite_Setup", 0, ERROR_PLACE(kSpriteListModule));
        return;
    }
    if (checkMode && Error_CheckRange(entry.mode, 0, 15, "Print mode in Sprite_Setup", ERROR_PLACE(kSpriteListModule)))
        return;
    Portal* portal = CurrentListPortal();
    if (!portal)
        return;
    // Without needList a missing block is still caught below: the capacity is then 0, the allowed
    // range becomes 0..-1, and the count of 0 is reported as out of range.
    if (needList && !ListBase(*portal))
        return;
    const int32_t count = SpriteList_Count(*portal);
    if (Error_CheckRange(count, 0, SpriteList_Capacity(*portal) - 1, "Number of sprites to insert into portal sprite list",
                         ERROR_PLACE(kSpriteListModule)))
        return;
    // The slot just past the count is filled first, then the reference is taken and the count
    // raised. Sprite_PruneList undoes the reference with one Sprite_Remove for a dropped entry.
    SpriteList_Put(*portal, count, entry);
    ++sprite.count;
    portal->spriteCount = count + 1;
}

// One list draw of an animation-set entry: its frame, then the next one.
void StepAnimSet(PortalSpriteEntry& e)
{
    // Clearing the top bit leaves the plain set handle, e.g. 0x80000005 gives set 5.
    const int32_t set = static_cast<int32_t>(static_cast<uint32_t>(e.sprite) & ~kSpriteEntryAnimSet);
    int32_t frames = 0, flags = 0;
    if (AnimSet_GetInfo(set, &frames, nullptr, &flags) != 0)
        return;   // the set has been freed: nothing to draw or step
    AnimSet_DrawFrame(set, e.x, e.y, e.mode);
    // With 3 frames, mode runs 0, 1, 2 and reaches 3 after the third draw. A set with flag bit 0
    // then starts again at 0; otherwise state is cleared, which takes away the keep bit, so the
    // next prune drops the entry.
    if (++e.mode >= frames) {
        if (flags & 1)
            e.mode = 0;
        else
            e.state = 0;
    }
}

}  // namespace

// The recorded capacity is not taken at its word. With spriteCapacity 100 but a block of 1000
// bytes, 1000 / 40 leaves 25 entries; a portal without a block has 0.
int32_t SpriteList_Capacity(const Portal& portal)
{
    if (!ListBase(portal))
        return 0;
    return std::clamp(portal.spriteCapacity, 0, Mem_BlockSize(portal.spriteList) / kPortalSpriteEntryBytes);
}

// A negative count reads as 0 and one beyond the block reads as the capacity, so loops up to this
// value stay inside the block.
int32_t SpriteList_Count(const Portal& portal)
{
    return std::clamp(portal.spriteCount, 0, SpriteList_Capacity(portal));
}

// The index is held to the capacity, not the count, so slots past the entries in use can be read
// too. On false, entry is left as it was.
bool SpriteList_Get(const Portal& portal, int32_t index, PortalSpriteEntry& entry)
{
    const uint8_t* base = ListBase(portal);
    if (!base || index < 0 || index >= SpriteList_Capacity(portal))
        return false;
    int32_t f[10];
    // Copied through a local array of ten integers, so the block needs no particular alignment.
    // The order must match the one in SpriteList_Put.
    std::memcpy(f, base + static_cast<size_t>(index) * kPortalSpriteEntryBytes, sizeof f);
    entry = PortalSpriteEntry{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
    return true;
}

// Does not touch spriteCount: a caller writing past the last entry must raise the count itself, as
// Append and WriteAll do.
bool SpriteList_Put(const Portal& portal, int32_t index, const PortalSpriteEntry& entry)
{
    uint8_t* base = ListBase(portal);
    if (!base || index < 0 || index >= SpriteList_Capacity(portal))
        return false;
    const int32_t f[10] = {entry.x,     entry.y,     entry.sprite, entry.key,     entry.mode,
                           entry.state, entry.angle, entry.scale,  entry.unused1, entry.unused2};
    std::memcpy(base + static_cast<size_t>(index) * kPortalSpriteEntryBytes, f, sizeof f);
    return true;
}

// The keep bit makes this entry survive Sprite_PruneList, so it is drawn again until something
// else removes it.
void Sprite_Setup(int32_t x, int32_t y, int32_t sprite, int32_t key, int32_t mode)
{
    Append(PortalSpriteEntry{x, y, sprite, key, mode, kSpriteEntryKeep, 0, 100, 0, 0}, true, false);
}

// State 0 means the next prune drops the entry and releases its reference. A portal without a list
// block is passed over without a report.
void Sprite_SetupOnce(int32_t x, int32_t y, int32_t sprite, int32_t key, int32_t mode)
{
    Append(PortalSpriteEntry{x, y, sprite, key, mode, 0, 0, 0, 0, 0}, true, true);
}

// The mode is not range checked here, and the keep bit is not set, so a rotated entry also goes at
// the next prune.
void Sprite_SetupRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t key,
                         uint32_t mode)
{
    Append(PortalSpriteEntry{x, y, sprite, key, static_cast<int32_t>(mode), kSpriteEntryRotated, angle, scale, 0, 0},
           false, false);
}

void Sprite_Sort(int32_t type)
{
    Portal* portal = CurrentListPortal();
    if (!portal)
        return;
    const int32_t count = SpriteList_Count(*portal);
    if (count == 0) {
        Error_Handler("Sprite_Sort, there are no sprites in the portal sprite list", 0, ERROR_PLACE(kSpriteListModule));
        return;
    }
    // A single entry is already in order, so it returns before the sort type is looked at.
    if (count == 1 || Error_CheckRange(type, SPRITE_SORT_KEY, SPRITE_SORT_POSITION, "Sprite sort type",
                                       ERROR_PLACE(kSpriteListModule)))
        return;
    if (type == SPRITE_SORT_KEY)
        Sprite_SortByKey();
    else
        Sprite_SortByPosition();
}

// Both sorts must keep entries that compare equal in their order (callers rely on the
// order they added them in), so they are stable sorts.
void Sprite_SortByKey()
{
    Portal* portal = CurrentListPortal();
    if (!portal)
        return;
    std::vector<PortalSpriteEntry> entries = ReadAll(*portal);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PortalSpriteEntry& a, const PortalSpriteEntry& b) { return a.key > b.key; });
    WriteAll(*portal, entries);
}

void Sprite_SortByPosition()
{
    Portal* portal = CurrentListPortal();
    if (!portal)
        return;
    std::vector<PortalSpriteEntry> entries = ReadAll(*portal);
    // For example (x 9, y 2), (x 1, y 5), (x 4, y 2) becomes (4, 2), (9, 2), (1, 5).
    std::stable_sort(entries.begin(), entries.end(), [](const PortalSpriteEntry& a, const PortalSpriteEntry& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    WriteAll(*portal, entries);
}

void Sprite_DrawList()
{
    const Portal* portal = CurrentListPortal();
    if (!portal)
        return;
    // The portal and the count are fixed before the loop, so the walk stays on the same list even
    // if plotting changes CurrentPortal.
    const int32_t list = CurrentPortal;
    const int32_t count = SpriteList_Count(*portal);
    if (count == 0) {
        Error_Handler("There are no sprites in portal sprite list", 0, ERROR_PLACE(kSpriteListModule));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Plotting may move blocks of the workspace: each entry is read and written
        // through the portal record, never through a kept address.
        const Portal& p = Portals[static_cast<size_t>(list)];
        PortalSpriteEntry e;
        if (!SpriteList_Get(p, i, e))
            break;
        // Tested ahead of the rotated bit because such a handle is no index into SpriteList. The
        // stepped frame and state must be written back, or the animation would stand still.
        if (static_cast<uint32_t>(e.sprite) & kSpriteEntryAnimSet) {
            StepAnimSet(e);
            SpriteList_Put(p, i, e);
        } else if (e.state & kSpriteEntryRotated) {
            if (SpriteList_RotatedPlotter)
                SpriteList_RotatedPlotter(e.x, e.y, e.angle, e.scale, e.sprite, static_cast<uint32_t>(e.mode));
        } else {
            Sprite_Direct(e.x, e.y, e.sprite, static_cast<uint32_t>(e.mode));
        }
    }
}

// The handle need not be the current portal. An inactive portal counts as having 0 entries, so it
// gets the same report as an empty list.
void Sprite_PruneList(int32_t portal)
{
    if (Error_CheckRange(portal, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kSpriteListModule)))
        return;
    Portal& p = Portals[static_cast<size_t>(portal)];
    if (SpriteList_Count(p) == 0) {
        Error_Handler("No sprites in portal list to clear", 0, ERROR_PLACE(kSpriteListModule));
        return;
    }
    std::vector<PortalSpriteEntry> entries = ReadAll(p);
    std::vector<PortalSpriteEntry> kept;
    kept.reserve(entries.size());
    // Survivors keep their relative order. Sprite_Remove may free a block here, which is harmless
    // to the walk because it runs over the copied vector.
    for (const PortalSpriteEntry& e : entries) {
        if (e.state & kSpriteEntryKeep)
            kept.push_back(e);
        else if (e.sprite >= 0)   // animation-set entries hold no reference
            Sprite_Remove(e.sprite);
    }
    WriteAll(p, kept);
}
