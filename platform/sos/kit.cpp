/*
 * Counts the kit's users under a mutex; a release without a matching load leaves the count at
 * zero.
 */
#include "platform/sos/sos.h"

#include <mutex>

namespace {
std::mutex kitMutex;
int kitUses = 0;
}  // namespace

int Sound_LoadKit()
{
    std::lock_guard lock(kitMutex);
    ++kitUses;
    return 0;
}

void Sound_ReleaseKit()
{
    std::lock_guard lock(kitMutex);
    if (kitUses > 0)
        --kitUses;
}

int Sound_KitUseCount()
{
    std::lock_guard lock(kitMutex);
    return kitUses;
}
