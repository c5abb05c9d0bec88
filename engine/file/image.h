#pragma once
// Picture files: BMP, PCX and TGA readers into memory blocks of RGB565 pixels (or the
// stored 8-bit bytes with their colour table), a type recogniser, the header summary,
// the colour-table readers the palette module uses, and a PCX writer. Every file goes
// through the file layer; the portals module loads pictures into portals.

#include <cstdint>

#include "engine/memory/memory.h"
#include "engine/yrl/yrl.h"

// ImageError: the last error of a picture call; 0 after one that succeeded.
constexpr int32_t kImageCannotOpen = 10000;
constexpr int32_t kImageNoMemory = 10001;
constexpr int32_t kImageTruncated = 10003;    // the file ends before its data does
constexpr int32_t kImageCannotCreate = 10004;
constexpr int32_t kImageUnsupported = 10005;  // a kind the readers do not decode (compressed BMP)
constexpr int32_t kImageNoPlaneBuffer = 10010;
extern int32_t ImageError;

// Copy the stored bytes instead of converting them, and hand the colour table back.
constexpr int32_t kImageKeepStored = 0x80;

// Output formats: rows of width bytes, width × 3 bytes, width × 2 bytes (RGB565), and
// (PCX only) as wide as the file's pixels.
constexpr int32_t kImageFormat8 = 0;
constexpr int32_t kImageFormat24 = 3;
constexpr int32_t kImageFormat565 = 4;
constexpr int32_t kImageFormatAsFile = 128;

// Four characters as one word, the first in the low byte.
constexpr int32_t Image_Tag(char a, char b, char c, char d)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(a)) |
                                static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}
constexpr int32_t kImagePCX = Image_Tag('P', 'C', 'X', ' ');
constexpr int32_t kImageBMP = Image_Tag('B', 'M', 'P', ' ');
constexpr int32_t kImageLBM = Image_Tag('L', 'B', 'M', ' ');
constexpr int32_t kImageGIF = Image_Tag('G', 'I', 'F', ' ');
constexpr int32_t kImageFLI = Image_Tag('F', 'L', 'I', ' ');
constexpr int32_t kImageFLC = Image_Tag('F', 'L', 'C', ' ');
constexpr int32_t kImageCEL = Image_Tag('C', 'E', 'L', ' ');
constexpr int32_t kImageTGA = Image_Tag('T', 'G', 'A', ' ');

struct ImageInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    int32_t planes = 0;
    int32_t bits = 0;          // of one plane
    int32_t compressed = 0;
    int32_t size = 0;          // width × height × (bits / 8) × planes
    int32_t type = 0;
    int32_t paletteFlag = 0;
    int32_t totalBits = 0;     // bits × planes
};

// The type tag of a file from its first bytes (TGA also by its name), or 0.
int32_t File_GetImageType(const char* name);
// 0, or -1 when the type is not recognised or the file cannot be opened.
int32_t File_GetImageInfo(const char* name, ImageInfo* info);

// The readers fill at most width × height pixels of the destination block (and never
// more rows than the block holds); the rest is left untouched.
// -1 on failure; with kImageKeepStored the colour table's handle (0 when the file has
// none), else 0.
int32_t BMP_Load(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination);
// With kImageKeepStored the palette's handle, else 0; 0 on failure as well, so a
// caller tells them apart by ImageError.
int32_t PCX_Load(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination);
int32_t Tga_Load(const char* name, int32_t format, int32_t width, int32_t height, int32_t flags, int32_t readSize,
                 MemHandle destination);

// New blocks holding a picture's colour table (BMP 1024 bytes of blue, green, red,
// spare; PCX 768 of red, green, blue; TGA 768 of blue, green, red), or -1.
MemHandle BMP_LoadPalette(const char* name);
MemHandle PCX_LoadPalette(const char* name);
MemHandle Tga_LoadPalette(const char* name);

// Writes a PCX file of width × height RGB565 pixels from the source block (format 3;
// formats 0 and 1 write the header alone). 0, or -1 with ImageError set.
int32_t PCX_Save(const char* name, int32_t format, int32_t width, int32_t height, MemHandle source);
// Writes one value with an explicit count byte (192 + count) when count is not 0,
// else with the escape byte 193 before values of 192 and more.
int32_t PCX_PutRunCount(int32_t count, int32_t value, YRL_File* file);

// The run-length encoding of one plane of a scan line (runs of at most 63); returns
// the number of bytes written to out, which holds at least 2 × length bytes.
int32_t PCX_EncodeLine(const uint8_t* line, int32_t length, uint8_t* out);
