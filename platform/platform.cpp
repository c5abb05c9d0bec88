#include "platform/platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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

void ExitProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform
