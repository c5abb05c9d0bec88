#pragma once
// Portals: off-screen pictures in blocks of the memory workspace. Every drawing call
// targets CurrentPortal; screens are composed by copying portals into each other.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/memory/memory.h"

constexpr int32_t kPortalCount = 100;
constexpr int32_t kPortalSpriteEntryBytes = 40;

// Copy-mode word: bits 0..15 the mode, bit 30 mirror, bit 31 flip.
constexpr uint32_t kPortalMirror = 1u << 30;
constexpr uint32_t kPortalFlip = 1u << 31;

struct Portal {
    int32_t active = 0;
    MemHandle pixels = 0;          // width x height x bytes per pixel
    int32_t displayFlag = 0;
    int32_t displayMode = 0;       // 1..15
    int32_t updateFlag = 0;        // cleared when the portal is shown
    int32_t bytesPerPixel = 0;     // 1, 2 or 3; the engine's pictures are 2 (RGB565)
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;            // bytes from one row to the next
    int32_t visibleWidth = 0;
    int32_t visibleHeight = 0;
    int32_t visibleRowBytes = 0;
    int32_t visibleStart = 0;      // byte offset of the visible window's first pixel
    MemHandle spriteList = 0;      // -1: none
    int32_t paletteSlot = 0;       // -1: the default slot
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t spriteCapacity = 0;
    int32_t spriteCount = 0;
    int32_t visibleX = 0;
    int32_t visibleY = 0;
};

extern std::array<Portal, kPortalCount> Portals;
extern int32_t CurrentPortal;
extern std::array<int32_t, 64> PortalBlendTable;

// Drops one reference of a sprite of the global sprite list; installed by the sprite
// module so that destroying a portal releases what its sprite list holds.
extern void (*PortalSpriteRelease)(int32_t sprite);
// Called after every presentation of a portal (tests watch transitions through it).
extern void (*PortalDisplayHook)(int32_t index);
// Called after every presentation of a rectangle of a portal (the screen tour takes
// its pictures between them too: some screens only ever present rectangles).
extern void (*PortalDisplayRectHook)(int32_t index);

void Portal_Init();
int32_t Portal_Create(int32_t width, int32_t height, int32_t visibleWidth, int32_t visibleHeight, int32_t visibleX,
                      int32_t visibleY, int32_t bytesPerPixel, int32_t spriteCapacity);
void Portal_Destroy(int32_t index);
void Portal_DestroyAll();
int32_t Portal_Select(int32_t index);
// The portal's record; null when the index is out of range.
Portal* Portal_GetInfo(int32_t index);
void Portal_SetPosition(int32_t x, int32_t y);
void Portal_SetDisplay(int32_t flag, int32_t mode, int32_t x, int32_t y);
void Portal_SetVisible(int32_t left, int32_t top, int32_t width, int32_t height);
void Portal_Clear(int32_t colour);
void Portal_SetBlendLevel(int32_t level);
void Portal_BlockCopy(int32_t source, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t destination,
                      int32_t dx, int32_t dy, uint32_t modeWord);
void Portal_Copy(int32_t source, int32_t x, int32_t y, int32_t destination, uint32_t modeWord);
void Portal_ScaledCopy16(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t destination,
                         int32_t dx, int32_t dy, int32_t dw, int32_t dh);
void Portal_ScaledCopy16Key(int32_t source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t destination,
                            int32_t dx, int32_t dy, int32_t dw, int32_t dh);
// Shows the portal's visible window at its screen position.
int32_t Portal_Display(int32_t index);

// A screen made of several portals reaches the window whole and once: between
// Portal_BeginPresent and Portal_EndPresent each presentation still puts its pixels
// into the screen picture and calls its hook, but the window is asked for one paint,
// when the outermost group ends (and only if something was presented).
void Portal_BeginPresent();
void Portal_EndPresent();
// The paints the portals asked the window for: tests and benchmarks count presents by it.
extern std::atomic<int64_t> PortalPaintRequests;

// A presentation group for a scope; the paint comes when it ends, an exception included.
class PortalPresentGroup {
public:
    PortalPresentGroup() { Portal_BeginPresent(); }
    ~PortalPresentGroup() { Portal_EndPresent(); }
    PortalPresentGroup(const PortalPresentGroup&) = delete;
    PortalPresentGroup& operator=(const PortalPresentGroup&) = delete;
};

// ---- operations the game itself does not call

// One field of the current portal, unchecked.
void Portal_SetDisplayFlag(int32_t flag);
void Portal_SetDisplayMode(int32_t mode);
// The palette slot a portal with palette slot -1 is shown through (0 until set).
int32_t Portal_GetDefaultPalette();
void Portal_SetDefaultPalette(int32_t slot);
// Portal_Create for callers that pass the arguments as one record.
struct PortalCreateArgs {
    int32_t width = 0, height = 0;
    int32_t visibleWidth = 0, visibleHeight = 0;
    int32_t visibleX = 0, visibleY = 0;
    int32_t bytesPerPixel = 2;
    int32_t spriteCapacity = 0;
};
int32_t Portal_CreateStd(const PortalCreateArgs& args);
// Bit 30 of the mode word reverses every row of the whole pixel block, bit 31 the
// order of its rows; both together turn the picture half round.
void Portal_MirrorInPlace(int32_t index, uint32_t modeWord);
// Emboss filter between two 16-bit portals: per channel the source pixel minus the
// pixel `step` pixels further on in the block, plus 5, 10 and 5, clamped. Pixels
// whose partner lies outside the block are left as they are.
void Portal_Emboss(int32_t source, int32_t destination, int32_t step);
// Reads the screen area at (x, y) of the portal's visible size into its visible
// window (the screen in the game's own format; depths must match).
int32_t Portal_ReadScreenInto(int32_t index, int32_t x, int32_t y);
// Copies the rectangle (x, y, width, height) of a 16-bit portal to the same place
// of the screen, without any other conversion than the full-screen remap.
int32_t Portal_DisplayRect(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height);

// ---- helpers for the drawing modules (no reports)

// The record of an active portal whose pixel block is in use; null otherwise.
Portal* Portal_Active(int32_t index);
// First byte of an active portal's pixel block; null when there is none.
uint8_t* Portal_PixelBase(const Portal& portal);
// Bytes of the pixel block (0 when there is none).
int32_t Portal_PixelBytes(const Portal& portal);
// A 16-bit portal picture: a block of width x height words, rows width pixels apart.
struct PortalPicture {
    uint8_t* base = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};
// Fills `picture` when the portal is 16-bit and its block holds width x height words.
bool Portal_Picture16(const Portal& portal, PortalPicture& picture);
// The same for an active portal; false for any other index.
bool Portal_Picture16(int32_t index, PortalPicture& picture);

// Pixel words are read and written through memcpy: workspace blocks have no alignment.
inline uint16_t Pixel_Load(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Pixel_Store(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
