#pragma once
// A key held down as the window thread gives it, for a game-thread wait that takes a
// key and then waits for its release (the key must still be down when it is taken,
// however late a loaded machine runs the game thread).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/keys/keys.h"
#include "platform/headless/headless.h"

namespace test {

// Presses `scan` and holds it, pressing it again (as a held key repeats) whenever the
// press was taken from the key buffer, until the game thread has begun two idle waits
// with the press left unread: it took the key and now waits for something else, its
// release. Then lets the key go. False, with the key left down, when `quit` was set
// or `patience` passed first. Needs the headless backend installed.
inline bool HoldKeyUntilAwaited(uint8_t scan, const std::atomic<bool>& quit,
                                std::chrono::seconds patience = std::chrono::seconds(60))
{
    const auto* backend = dynamic_cast<const platform::HeadlessBackend*>(&platform::Get());
    const auto until = std::chrono::steady_clock::now() + patience;
    bool awaited = false;
    while (backend && !awaited && !quit && std::chrono::steady_clock::now() < until) {
        Keys_ScanCodeIn(scan);
        const uint64_t waits = backend->IdleWaits();
        while (!quit && std::chrono::steady_clock::now() < until) {
            // The waits first: a press still there after the second one began was
            // there all along, since only the game thread takes from the buffer.
            const bool waited = backend->IdleWaits() >= waits + 2;
            if (KeyBuffer.count.load() == 0)
                break;   // taken: the game thread may still be waiting for a key
            if (waited) {
                awaited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (awaited)
        Keys_ScanCodeIn(static_cast<uint8_t>(scan | 0x80));
    return awaited;
}

}  // namespace test
