#pragma once
// Portal sprite lists: a fixed-capacity array of placed sprites in the current portal's
// list block, sorted by key or by position and drawn in one call. An entry is a sprite
// with a plot-mode word, a sprite drawn rotated and scaled, or an animation set that
// steps one frame each time the list is drawn. Only entries with state bit 0 survive a
// prune. Every sprite entry holds one reference on its sprite.

#include <cstdint>

#include "engine/portals/portals.h"

// The ten fields of one entry, in the order they lie in the list block.
struct PortalSpriteEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t sprite = 0;   // sprite handle; with the top bit set, an animation-set handle
    int32_t key = 0;
    int32_t mode = 0;     // plot-mode word; the current frame of an animation-set entry
    int32_t state = 0;    // bit 0: kept by a prune; bit 1: drawn rotated
    int32_t angle = 0;    // 0..4095 for rotated entries
    int32_t scale = 0;    // percent
    int32_t unused1 = 0;
    int32_t unused2 = 0;
};
static_assert(kPortalSpriteEntryBytes == 10 * 4);

constexpr uint32_t kSpriteEntryAnimSet = 0x80000000u;
constexpr int32_t kSpriteEntryKeep = 1;
constexpr int32_t kSpriteEntryRotated = 2;

enum SpriteSortType : int32_t { SPRITE_SORT_KEY = 1, SPRITE_SORT_POSITION = 2 };

void Sprite_Setup(int32_t x, int32_t y, int32_t sprite, int32_t key, int32_t mode);
void Sprite_SetupOnce(int32_t x, int32_t y, int32_t sprite, int32_t key, int32_t mode);
void Sprite_SetupRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t key,
                         uint32_t mode);
void Sprite_Sort(int32_t type);
// Largest key first; equal keys keep their order.
void Sprite_SortByKey();
// Ascending y, then ascending x among equal y; equal positions keep their order.
void Sprite_SortByPosition();
void Sprite_DrawList();
void Sprite_PruneList(int32_t portal);

// Draws a rotated entry: set by the rotation plotter when it is built in; while it is
// null rotated entries draw nothing.
extern void (*SpriteList_RotatedPlotter)(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite,
                                         uint32_t mode);

// ---- access for the animation sets and the tests (no reports)

// Entries the portal's list block can hold: its capacity, cut to the block.
int32_t SpriteList_Capacity(const Portal& portal);
// Entries in use, cut to the capacity.
int32_t SpriteList_Count(const Portal& portal);
bool SpriteList_Get(const Portal& portal, int32_t index, PortalSpriteEntry& entry);
bool SpriteList_Put(const Portal& portal, int32_t index, const PortalSpriteEntry& entry);
