#include "engine/error/error.h"
#include "engine/portals/portals.h"

// Presentation on screen is not wired to the display yet: showing a portal marks it
// shown and lets the watcher see the frame.
int32_t Portal_Display(int32_t index)
{
    if (Error_CheckRange(index, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE("..\\portals\\wportals")))
        return -1;
    Portal& p = Portals[static_cast<size_t>(index)];
    if (!p.active)
        return -1;
    p.updateFlag = 0;
    if (PortalDisplayHook)
        PortalDisplayHook(index);
    return 0;
}
