/*
 * Turns a file kind and name into a message and hands it to the error handler as fatal.
 */
#include "game/shared/fileerror.h"

#include <cstdio>

#include "engine/error/error.h"

void Game_FileError(int32_t kind, const char* name)
{
    const char* format = nullptr;
    if (kind == GAME_FILE_ERROR)
        format = "\tTavrosk File error\n\tCould not open '%s'\n";
    else if (kind == GAME_SOUND_ERROR)
        format = "\tTavrosk Sound Error\n\tCould not open '%s'\n";
    else
        return;
    char text[512];
    // A null name prints as empty, and a long one is cut to fit the buffer.
    std::snprintf(text, sizeof text, format, name ? name : "");
    Error_Handler(text, 1, ERROR_PLACE("main.c"));
}
