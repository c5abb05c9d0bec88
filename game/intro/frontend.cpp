/*
 * Restarts the engine between screens of the front end and reads the player's side from a text
 * file; the restart closes the archive libraries before the engine goes down and reopens them once
 * it is up again.
 */
#include "game/intro/frontend.h"

#include "engine/error/error.h"
#include "engine/system/system.h"
#include "game/gamework/campaign.h"
#include "game/shared/config.h"
#include "game/shared/libraries.h"

void Intro_Reinit()
{
    Shell_CloseLibraries();
    System_Close(0);
    System_Init(0);
    Shell_OpenLibraries();
    ErrorState.reporting = Debug_Check() ? 1 : 0;
    ErrorState.waitForKey = 1;
}

int32_t Player_Retrieve()
{
    int32_t side = -1;
    if (!Config_ReadLines(DesktopFileName, 255, [&](const ConfigLine& line) {
            if (line.key != "DESKTOP")
                return true;
            side = line.value == "ALIEN" ? 2 : 1;
            return false;
        }))
        Error_Handler("FAILED TO OPEN ( desktop.txt from Player_Retrieve function ) FILE", 1, ERROR_PLACE("intro"));
    return side;
}
