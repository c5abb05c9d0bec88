/*
 * One shared atomic flag is raised, cleared and polled here.
 */
#include "platform/stop.h"

#include "platform/platform.h"

namespace platform {

namespace {
std::atomic<bool> stopRequested{false};
}

void RequestGameStop()
{
    // Stored before the wake, so a woken wait that reads the flag finds it set.
    stopRequested.store(true);
    Get().GetClock().Wake();
}

void ResetGameStop()
{
    stopRequested.store(false);
}

bool GameStopRequested()
{
    return stopRequested.load();
}

const std::atomic<bool>& GameStopFlag()
{
    return stopRequested;
}

void CheckGameStop()
{
    if (stopRequested.load())
        throw GameStop{};
}

}  // namespace platform
