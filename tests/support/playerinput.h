#pragma once
// A player's input put straight into the engine's input state, for tests that play
// screens headless a frame at a time: keys held by their code, taps through the key
// buffer, clicks, and everything let go between cases.

#include <cstddef>
#include <cstdint>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"

namespace test {

// Every key let go in the key-state table.
inline void ReleaseKeys()
{
    for (auto& k : KeyState)
        k.store(0);
}

// Every key and mouse button let go.
inline void ReleaseInput()
{
    ReleaseKeys();
    InputState.buttons = 0;
}

// The key of `code` held down (255) or let go.
inline void HoldKey(int32_t code, bool down)
{
    KeyState[static_cast<size_t>(code)] = down ? 255 : 0;
}

// A press and its release through the key buffer, as the window thread gives a tap.
inline void TapKey(uint8_t scan)
{
    Keys_ScanCodeIn(scan);
    Keys_ScanCodeIn(static_cast<uint8_t>(scan | 0x80));
}

// A click at (x, y) as a frame-by-frame script makes it: the left button down on odd
// frames, up on even ones.
inline void ClickAt(int32_t x, int32_t y, int32_t frame)
{
    Mouse_StoreMove(x, y);
    InputState.buttons = frame % 2;
}

}  // namespace test
