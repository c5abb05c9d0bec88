#include "engine/file/file.h"
#include "engine/memory/memory.h"

// Palette files reach the disk and the archive libraries through the file layer.
MemHandle Palette_ReadFile(const char* fileName)
{
    return File_LoadHandle(fileName);
}

void Palette_WriteFile(const char* fileName, MemHandle block)
{
    File_SaveHandle(fileName, block);
}
