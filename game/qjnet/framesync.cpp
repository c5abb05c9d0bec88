#include "game/qjnet/framesync.h"

#include "game/main/control.h"
#include "game/object/object.h"

int32_t MissionEnd = 0;

void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    // The view travels with the world message of a network game.
    (void)centreX;
    (void)centreZ;
    (void)zoom;
    Control_FrameInput();
    Object_Compact(-1);
    if ((leaveFlags & 1) != 0)
        MissionEnd = 1;
}
