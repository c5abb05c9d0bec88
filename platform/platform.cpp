#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

namespace {
std::mutex installing;
std::unique_ptr<Backend> installed;
// What Get hands out without the lock: the game thread and the input threads all ask for
// the backend, and the first asks may come from two of them at once.
std::atomic<Backend*> current{nullptr};
}  // namespace

Backend& Get()
{
    if (Backend* b = current.load(std::memory_order_acquire))
        return *b;
    std::lock_guard lock(installing);
    if (!installed) {
        installed = CreateHeadless(false);
        current.store(installed.get(), std::memory_order_release);
    }
    return *installed;
}

void Install(std::unique_ptr<Backend> backend)
{
    std::lock_guard lock(installing);
    std::unique_ptr<Backend> old = std::move(installed);
    installed = std::move(backend);
    current.store(installed.get(), std::memory_order_release);
}

namespace {
std::atomic<void (*)()> displayLostHandler{nullptr};
std::atomic<bool> displayLost{false};
}  // namespace

void SetDisplayLostHandler(void (*handler)())
{
    displayLostHandler = handler;
}

void DisplayLost(const char* why)
{
    // Only the first thread to find it gone ends the process; any other waits for it.
    if (displayLost.exchange(true)) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::fprintf(stderr, "The display went away (%s); ending.\n", why);
    std::fflush(stderr);
    if (auto handler = displayLostHandler.load())
        handler();
    // Only the standard streams are flushed: a file another thread still has open is
    // not written to by the way out.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kDisplayLostStatus);
}

void ExitProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform
