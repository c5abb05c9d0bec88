#pragma once
// Sprites: pictures held as files of tagged chunks in blocks of the memory workspace,
// named by their entry in the global sprite list, and the plotters that draw their
// frames into the current portal.
//
// A sprite image in memory is a u32 length L followed by L file bytes. A file is a
// sequence of chunks {4-character tag, u32 length, data}; a multi-frame file starts
// with an "INDX" chunk (frame count, frame offsets) followed by frame records
// {u32 length, chunks}. Everything read out of an image is bounds-checked: images
// come from files.

#include <array>
#include <cstdint>

#include "engine/memory/memory.h"

constexpr int32_t kSpriteListSize = 3000;
constexpr int32_t kSpriteNameLength = 8;

struct SpriteListEntry {
    char name[kSpriteNameLength + 1] = {};
    MemHandle block = -1;   // the image; -1 when free
    int32_t count = -1;     // -1 free, 0 one holder, k one holder plus k more
};

extern std::array<SpriteListEntry, kSpriteListSize> SpriteList;
extern int32_t SpriteListLength;    // no entry at or above it is in use
extern int32_t SpritesLoaded;
extern int32_t SpriteNameCounter;   // source of the generated names "#%07d"; never reset
extern int32_t SpriteKeyColour;     // transparent value for Sprite_PackSpans
extern int32_t SpriteShadeLevel;
extern int32_t SpritePaletteSlot;

// Tables of the blend plot modes.
extern std::array<std::array<int32_t, 64>, 256> ShadeTable;
extern const int32_t* Plot_ShadeSource;       // row SpriteShadeLevel
extern const int32_t* Plot_ShadeBackground;   // row 255 - SpriteShadeLevel
extern std::array<int32_t, 64> Plot_RedSaturate;
extern std::array<int32_t, 128> Plot_GreenSaturate;
extern std::array<int32_t, 64> Plot_BlueSaturate;
extern const int32_t* Plot_SineTable;

// Four-character tags as they lie in a file.
constexpr uint32_t Sprite_Tag(const char (&t)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) | static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

// ---- the list

void Sprite_Init();
int32_t Sprite_Load(const char* fileName);
void Sprite_Remove(int32_t sprite);
void Sprite_RemoveAll();
int32_t Sprite_Register(const char* name, MemHandle block);
int32_t Sprite_RegisterBlock(MemHandle block);
int32_t Sprite_Save(int32_t sprite, const char* fileName);
// Address of the image; null (with a report) for a bad or free handle.
uint8_t* Sprite_GetAddress(int32_t sprite);
void Sprite_OpenLog(const char* fileName);
void Sprite_CloseLog();

// ---- making sprites

int32_t Sprite_CreateRaw(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t Sprite_PackSpans(int32_t sprite);
int32_t Sprite_CreatePackedKey(int32_t x, int32_t y, int32_t width, int32_t height, int32_t key);
int32_t Sprite_CreatePacked(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t Sprite_Join(int32_t count, const int32_t* sprites, const char* name);
void Sprite_AppendChunk(int32_t sprite, MemHandle chunk);
int32_t Sprite_Copy(int32_t sprite);
int32_t Sprite_ExtractFrame(int32_t sprite, int32_t frame);
MemHandle Sprite_CopyChunk(const char* tag, int32_t sprite, int32_t occurrence);

// ---- queries (error values: -1 for counts and results, 0 for sizes)

int32_t Sprite_GetFrameCount(int32_t sprite);
int32_t Sprite_GetFrameWidth(int32_t sprite, int32_t frame);
int32_t Sprite_GetWidth(int32_t sprite);
int32_t Sprite_GetFrameHeight(int32_t sprite, int32_t frame);
int32_t Sprite_GetHeight(int32_t sprite);
int32_t Sprite_GetFrameScaledWidth(int32_t sprite, int32_t frame, int32_t percent);
int32_t Sprite_GetScaledWidth(int32_t sprite, int32_t percent);
int32_t Sprite_GetFrameScaledHeight(int32_t sprite, int32_t frame, int32_t percent);
int32_t Sprite_GetScaledHeight(int32_t sprite, int32_t percent);
int32_t Sprite_GetFrameOrigin(int32_t sprite, int32_t frame, int32_t* x, int32_t* y);
int32_t Sprite_GetOrigin(int32_t sprite, int32_t* x, int32_t* y);
int32_t Sprite_GetFrameFire(int32_t sprite, int32_t frame, int32_t* x, int32_t* y);
int32_t Sprite_GetFire(int32_t sprite, int32_t* x, int32_t* y);
int32_t Sprite_GetFrameChunk(int32_t sprite, int32_t frame, const char* tag, int32_t* x, int32_t* y);
int32_t Sprite_GetChunk(int32_t sprite, const char* tag, int32_t* x, int32_t* y);
int32_t Sprite_GetFrameAnim(int32_t sprite, int32_t frame, int32_t* a, int32_t* b);
int32_t Sprite_GetAnim(int32_t sprite, int32_t* a, int32_t* b);
// Offset of the occurrence'th chunk with the tag from the address of a frame record or
// image (its length word bounds the scan); -1 when absent.
int32_t Sprite_FindChunk(const char* tag, const uint8_t* base, int32_t occurrence);
int32_t Sprite_ChunkOffset(const char* tag, int32_t sprite, int32_t occurrence);
// The "RAW " chunk of a frame record or image, else its "ST2 " chunk; null when it has
// neither.
const uint8_t* Sprite_GetImage(const uint8_t* frame);
int32_t Sprite_CheckFrame(const uint8_t* frame);
int32_t Sprite_CheckImage(const uint8_t* image);
// Address of frame `frame` of the image in a block of blockSize bytes; null when the
// frame does not exist or its record does not lie inside the block.
const uint8_t* Sprite_FrameAddress(const uint8_t* image, int32_t blockSize, int32_t frame);

// ---- colour state

void Sprite_SetShade(int32_t level);
int32_t Sprite_GetShade();
void Sprite_SetPalette(int32_t slot);
int32_t Sprite_GetPalette();
void Sprite_SetBrightness(int32_t sprite, int32_t level);

// ---- plotting (see plot.h for the plot state and the member family)

constexpr uint32_t PlotFlag_IgnoreOrigin = 1u << 29;
constexpr uint32_t PlotFlag_MirrorX = 1u << 30;
constexpr uint32_t PlotFlag_FlipY = 1u << 31;

void Sprite_DirectFrame(int32_t x, int32_t y, int32_t sprite, int32_t frame, uint32_t mode);
void Sprite_Direct(int32_t x, int32_t y, int32_t sprite, uint32_t mode);
// Plots one frame record (or single-frame image). Its own length word bounds every
// read, so the record must lie inside the caller's block.
void Sprite_PlotImage(int32_t x, int32_t y, const uint8_t* frame, uint32_t mode);
