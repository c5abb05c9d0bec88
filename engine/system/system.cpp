#include "engine/system/system.h"

#include <cstdio>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/memory/memory.h"
#include "engine/palette/palette.h"
#include "engine/pointer/pointer.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/animset.h"
#include "engine/sprites/sprites.h"
#include "engine/system/errorbox.h"
#include "engine/text/text.h"

// Modules join these two lists in the places their order gives as they land.

int32_t System_Init(int32_t)
{
    Pointer_Stop();   // its timer event must not outlive the blocks it shows
    Mem_FreeAll();
    Error_InitTexts();
    File_ResetTable();
    Sprite_Init();
    AnimSet_Init();
    // Groups, buttons and list items live in blocks that Mem_FreeAll has just taken.
    GUI_Init();
    Text_Init();
    Flic_Init();
    Sound_Reset();
    Portal_Init();
    Palette_Init(kPaletteSlots);
    File_InstallPictureReaders();
    Error_MakeWatchPortal();
    return 0;
}

int32_t System_Close(int32_t)
{
    if (ErrorState.stopActive)
        return 0;
    ErrorState.stopActive = 1;
    File_CloseAll();
    Flic_CloseAll();
    Palette_FreeAll();
    Pointer_Stop();   // its timer event shows a portal that is about to go
    Portal_DestroyAll();
    Text_FreeAllFonts();
    Sprite_RemoveAll();
    Sound_FreeAllSamples();
    Sound_FreeAllSongs();
    Mem_FreeAll();
    ErrorState.stopActive = 0;
    return 0;
}

void Error_MakeWatchPortal()
{
    ErrorState.watchPortal = Portal_Create(168, 168, 168, 168, 0, 0, 2, 0);
    // From here on warnings can be shown in the red box.
    ErrorState.screenBox = Error_ScreenBox;
}

int32_t Error_CheckSkipChunk(int32_t handle, const char* module, int32_t line, const char* time, const char* date)
{
    if (File_CheckChunks(handle) == 0)
        return 0;
    char text[128];
    std::snprintf(text, sizeof text, "Bad data, does not conform to oruk ASCII-SKIP CHUNK format Memory Handle is %d",
                  handle);
    Error_Handler(text, 0, module, line, time, date);
    return -1;
}

const void* Error_CheckPointer(const void* pointer, int32_t handle, const char* module, int32_t line,
                               const char* time, const char* date)
{
    const uint8_t* first = nullptr;
    const uint8_t* last = nullptr;
    if (handle >= 0 && handle < kMemHandles && MemHandles[static_cast<size_t>(handle)].state == MEM_USED) {
        first = MemHandles[static_cast<size_t>(handle)].address;
        last = first + MemHandles[static_cast<size_t>(handle)].size - 1;
        const auto* p = static_cast<const uint8_t*>(pointer);
        if (p >= first && p <= last)
            return pointer;
    }
    char text[256];
    std::snprintf(text, sizeof text, "Pointer is out of range ** Pointer value:*%llu ** Min value:*%llu ** Max value:*%llu",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(first)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(last)));
    Error_Handler(text, 0, module, line, time, date);
    return nullptr;
}
