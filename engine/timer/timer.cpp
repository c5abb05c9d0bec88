#include "engine/timer/timer.h"

#include "platform/platform.h"
#include "platform/sos/sos.h"

namespace {
int32_t useCount = 0;
}

uint32_t Timer_GetMillis()
{
    return static_cast<uint32_t>(platform::Get().GetClock().NowMicros() / 1000);
}

uint32_t Timer_GetTicks()
{
    // From the whole 64-bit time, not the 32-bit milliseconds: those wrap after 49.7
    // days and their quotient would fall back to 0 from 78,090,314, where a difference
    // of ticks means nothing. This count wraps only at 2^32, so `now - then` holds.
    return static_cast<uint32_t>(platform::Get().GetClock().NowMicros() / 55'000);
}

int32_t Timer_Open()
{
    if (useCount == 0) {
        if (Sound_LoadKit() != 0)
            return -1;
        sosTIMERInitSystem(0);
    }
    ++useCount;
    return 0;
}

int32_t Timer_Close()
{
    if (useCount == 1) {
        sosTIMERUnInitSystem();
        Sound_ReleaseKit();
        useCount = 0;
    } else if (useCount > 1) {
        --useCount;
    }
    return 0;
}

int32_t Timer_AddEvent(int32_t rate, void (*callback)())
{
    if (useCount <= 0)
        return -1;
    return sosTIMERRegisterEvent(static_cast<uint16_t>(rate), callback);
}

int32_t Timer_RemoveEvent(int32_t handle)
{
    if (useCount > 0 && handle != -1)
        sosTIMERRemoveEvent(handle);
    return 0;
}

int32_t Timer_GetEventRate(int32_t handle)
{
    if (useCount <= 0 || handle == -1)
        return -1;
    return sosTIMERGetEventRate(handle);
}

int32_t Timer_GetUseCount()
{
    return useCount;
}
