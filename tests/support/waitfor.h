#pragma once
// Waiting on another thread or process: polls a condition until it holds or a generous
// deadline passes (busy CI machines start processes and threads slowly; every wait ends
// on its condition long before the deadline).

#include <chrono>
#include <functional>
#include <thread>

namespace test {

inline constexpr std::chrono::milliseconds kPatience{60000};
// A wait that goes on for as long as other programs show signs of going still ends:
// a game that never ends goes for ever. Far beyond what a busy 2-core machine takes,
// and well inside the test program's CTest time-out.
inline constexpr std::chrono::milliseconds kGoingLimit{120000};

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
