#include "engine/memory/memory.h"

// Palette files reach the disk and the archive libraries through the file layer.
// Until it is linked in, no palette file can be read or written.
MemHandle Palette_ReadFile(const char*)
{
    return -1;
}

void Palette_WriteFile(const char*, MemHandle) {}
