#pragma once
// Picture files into and out of portals, through the file module's readers and writer.

#include <cstdint>

#include "engine/file/image.h"

// A new portal (2 bytes a pixel, or the file's own bytes with kImageKeepStored)
// holding the picture; -1 on failure.
int32_t File_LoadImage(const char* name, int32_t flags);

// Into a portal in its own pixel format: 0, or -1 when the file cannot be read or the
// portal's bytes per pixel have no format.
int32_t PCX_LoadPortal(const char* name, int32_t portal);
int32_t Tga_LoadToPortal(const char* name, int32_t portal);
int32_t BMP_LoadPortal(const char* name, int32_t portal);

int32_t PCX_SavePortal(const char* name, int32_t portal);

// Lets the palette module load the colour tables of pictures.
void File_InstallPictureReaders();
