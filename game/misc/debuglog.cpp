#include "game/misc/debuglog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/main/mission.h"

int32_t InspectKey = -1;
int32_t DebugPageX = 80, DebugPageY = 190;

namespace {

void WriteLog(const char* text, const char* mode)
{
    YRL_File* file = File_Open("DEBUG.TXT", mode);
    if (!file)
        return;
    File_PutString(text ? text : "", file);
    File_Close(file);
}

}  // namespace

void Debug_Log(const char* text) { WriteLog(text, "a"); }

void Debug_LogNew(const char* text) { WriteLog(text, "wt"); }

int32_t Misc_FileExists(const char* path)
{
    YRL_File* file = path ? File_Open(path, "r") : nullptr;
    if (!file)
        return 0;
    File_Close(file);
    return 1;
}

int32_t Misc_Stub(int32_t) { return 0; }

void Debug_PagePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(PrintBuffer.data(), PrintBuffer.size(), format, args);
    va_end(args);
    DebugPageY += kDebugLineStep;
    Text_Print(DebugPageX, DebugPageY, PrintBuffer.data());
}

void Misc_ResetTables()
{
    for (SpriteListEntry& e : SpriteList) {
        e.block = -1;
        e.count = -1;
    }
    SpriteListLength = 0;
    SpritesLoaded = 0;
    for (Portal& p : Portals)
        p.active = 0;
    CurrentPortal = -1;
    // Every handle record free at the workspace's start, the allocation back at its base.
    Mem_FreeAll();
}
