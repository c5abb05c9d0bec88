#pragma once
// Sprite animation sets: frame-by-frame animations assembled from part sprites. Each
// frame places a fixed number of parts, each a sprite drawn at an offset from the
// frame's position. A set is read from one file that names its part sprites; the
// parts are loaded as ordinary sprites. A set is named by the memory handle of its
// header block; 200 slots record the loaded sets.
//
// Set file, little-endian: 256-byte part path prefix, 8-byte set name, i16 info value,
// i16 parts per frame P, i16 flags (bit 0: loops), i16 frame count F, F u32 frame
// offsets into the part data, u32 part data size S, S bytes of part data, u32 part
// name count N (at most 256), N 8-byte part names. A frame record in the part data:
// i16 K, 2 bytes, 8K bytes, then P part entries of 10 bytes: i32 part (an index into
// the names, negative for none; the sprite handle once loaded), i16 dx, i16 dy, 2 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/memory/memory.h"

constexpr int32_t kAnimSetSlots = 200;
constexpr int32_t kAnimSetNameLength = 8;
constexpr int32_t kAnimSetPrefixLength = 256;
constexpr int32_t kAnimSetMaxParts = 256;
constexpr int32_t kAnimSetPartBytes = 10;
constexpr uint32_t kAnimSetLoops = 1;

struct AnimSetSlot {
    char name[kAnimSetNameLength] = {};
    int32_t set = -1;        // the set handle
    int32_t useCount = -1;   // -1 free, 0 loaded
};

extern std::array<AnimSetSlot, kAnimSetSlots> AnimSetTable;

// The header block of a loaded set, field by field (the block is kAnimSetHeaderBytes).
// The frame table and the part data are blocks of their own, reached through their
// handles whenever they are used, since the workspace may move them.
constexpr int32_t kAnimSetHeaderBytes = 32;
struct AnimSetHeader {
    char name[kAnimSetNameLength] = {};
    int16_t info = 0;
    int16_t parts = 0;
    int16_t flags = 0;
    int16_t frames = 0;
    MemHandle frameTable = -1;   // F u32 offsets
    MemHandle partData = -1;     // S bytes
};

// A set file as read, before its parts are loaded.
struct AnimSetFile {
    std::string prefix;
    char name[kAnimSetNameLength] = {};
    int16_t info = 0;
    int16_t parts = 0;
    int16_t flags = 0;
    int16_t frames = 0;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> partData;
    std::vector<std::string> partNames;
};

// Reads a set file's bytes. 0 when it is whole and consistent: every frame record and
// its part entries lie inside the part data, every part index names one of the part
// names, and the counts are not negative. -1 otherwise.
int32_t AnimSet_ReadFile(const uint8_t* data, size_t size, AnimSetFile& file);
// The file name of a part: prefix, name and ".raw"; empty when it would climb out of
// the data folders (a ".." component).
std::string AnimSet_PartPath(const std::string& prefix, const std::string& name);

void AnimSet_Init();
// The set handle; -1 when the file cannot be opened or is malformed (a memory handle
// is never -1, so the failure cannot be taken for a set). A part sprite that does not
// exist is fatal, as every Sprite_Load.
int32_t AnimSet_Load(const char* fileName);
void AnimSet_Free(int32_t set);
// 0 with the outputs given (null to skip); -1 when the handle is not a loaded set.
int32_t AnimSet_GetInfo(int32_t set, int32_t* frames, int32_t* info, int32_t* flags);
// 1 when drawn, 0 when the frame (or the set) does not exist.
int32_t AnimSet_DrawFrame(int32_t set, int32_t x, int32_t y, int32_t frame);
// Index of the new entry in the current portal's sprite list (kept by prunes, or not
// for AnimSet_AddOnce); -1 when the list is full or the set does not exist.
int32_t AnimSet_Add(int32_t set, int32_t x, int32_t y, int32_t frame);
int32_t AnimSet_AddOnce(int32_t set, int32_t x, int32_t y, int32_t frame);
void AnimSet_MoveEntry(int32_t entry, int32_t x, int32_t y);

// The header of a loaded set; false when the handle is not one.
bool AnimSet_Header(int32_t set, AnimSetHeader& header);
