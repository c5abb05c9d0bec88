/*
 * Tests by opening and closing again, so a file that exists but cannot be opened gives 0.
 */
#include "game/shared/staging.h"

#include "engine/file/file.h"

int32_t File_Exists(const char* name)
{
    YRL_File* f = File_Open(name, "r");
    if (!f)
        return 0;
    File_Close(f);
    return 1;
}
