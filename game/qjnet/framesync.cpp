#include "game/qjnet/framesync.h"

#include "game/main/control.h"
#include "game/object/object.h"
#include "game/object/update.h"

int32_t MissionEnd = 0;

void GameNet_FrameSync(int32_t centreX, int32_t centreZ, int32_t zoom, int32_t leaveFlags)
{
    Control_FrameInput();
    Object_UpdateAll(-1, centreX, centreZ, 448, 448, zoom);
    Object_Compact(-1);
    if ((leaveFlags & 1) != 0)
        MissionEnd = 1;
}
