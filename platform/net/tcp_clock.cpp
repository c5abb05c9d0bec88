/*
 * Keeps one time source and one silence limit for the whole process in atomics; a null clock
 * pointer means steady time.
 */
#include "platform/net/tcp_clock.h"

#include <atomic>
#include <chrono>

#include "platform/net/session.h"
#include "platform/platform.h"

namespace platform::net {

namespace {

std::atomic<uint32_t> silenceLimit{kSilenceMillis};
std::atomic<Clock*> testClock{nullptr};
std::atomic<int64_t> testClockOffset{0};   // steady milliseconds when the test clock stood at 0

int64_t SteadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t NowMillis()
{
    if (Clock* clock = testClock.load())
        return testClockOffset.load() + static_cast<int64_t>(clock->NowMicros() / 1000);
    return SteadyMillis();
}

uint32_t TcpSilenceLimit()
{
    return silenceLimit.load();
}

void SetTcpSilenceLimit(uint32_t millis)
{
    // Zero puts back the default, kSilenceMillis.
    silenceLimit = millis ? millis : kSilenceMillis;
}

void SetTcpClock(Clock* clock)
{
    // Stored before the clock itself, so that a reader who finds the clock finds its offset too:
    // steady 5000 and a clock at 2000000 microseconds give 3000, and NowMillis goes on from 5000.
    if (clock)
        testClockOffset = SteadyMillis() - static_cast<int64_t>(clock->NowMicros() / 1000);
    testClock = clock;
}

}  // namespace platform::net
