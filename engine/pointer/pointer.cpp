#include "engine/pointer/pointer.h"

#include <mutex>

#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/timer/timer.h"

int32_t PointerPortal = -1;
int32_t PointerEvent = -1;

namespace {

// Keeps a tick from showing a portal that the game thread is taking down.
std::mutex pointerMutex;

}  // namespace

void Pointer_Tick()
{
    std::lock_guard lock(pointerMutex);
    Portal* p = Portal_Active(PointerPortal);
    if (!p)
        return;
    // The position only: reading the state through Mouse_GetState would latch the
    // game thread's click counters and clear its double-click bits from this thread.
    // CurrentPortal belongs to the game thread and is left alone.
    p->screenX = InputState.x.load();
    p->screenY = InputState.y.load();
    Portal_Display(PointerPortal);
}

void Pointer_Stop()
{
    if (PointerEvent != -1)
        Timer_RemoveEvent(PointerEvent);   // no tick runs once this returns
    std::lock_guard lock(pointerMutex);
    PointerEvent = -1;
    if (PointerPortal != -1) {
        if (Portal_Active(PointerPortal)) {
            Mem_Unlock(Portals[static_cast<size_t>(PointerPortal)].pixels);
            Portal_Destroy(PointerPortal);
        }
        PointerPortal = -1;
    }
}

int32_t Pointer_Start(int32_t sprite)
{
    Pointer_Stop();
    const int32_t width = Sprite_GetWidth(sprite);
    const int32_t height = Sprite_GetHeight(sprite);
    if (width <= 0 || height <= 0)
        return -1;
    const int32_t portal = Portal_Create(width, height, width, height, 0, 0, 2, 10);
    if (portal < 0)
        return -1;
    const int32_t saved = CurrentPortal;
    Portal_Select(portal);
    Portal_Clear(0);
    Sprite_Direct(0, 0, sprite, PLOT_COPY | PlotFlag_IgnoreOrigin);
    CurrentPortal = saved;
    // The timer thread reads the pixels while the game thread allocates: the block
    // must not move.
    Mem_Lock(Portals[static_cast<size_t>(portal)].pixels);
    {
        std::lock_guard lock(pointerMutex);
        PointerPortal = portal;
    }
    PointerEvent = Timer_AddEvent(kPointerRate, Pointer_Tick);
    if (PointerEvent == -1) {
        Pointer_Stop();
        return -1;
    }
    return portal;
}
