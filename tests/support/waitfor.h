#pragma once
// Waiting on another thread or process: polls a condition until it holds or a generous
// deadline passes (busy CI machines start processes and threads slowly; every wait ends
// on its condition long before the deadline).

#include <chrono>
#include <functional>
#include <thread>

namespace test {

inline constexpr std::chrono::milliseconds kPatience{60000};

// True once `done` holds; false when `patience` passed first.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience,
                    std::chrono::milliseconds poll = std::chrono::milliseconds(1))
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace test
