#pragma once
// The animated pointer: a sprite plotted into a portal of its own, which a timer
// event of 50 calls a second moves to the mouse position and shows on the screen.

#include <cstdint>

constexpr int32_t kPointerRate = 50;

// The pointer's portal and timer event; -1 while it is not running.
extern int32_t PointerPortal;
extern int32_t PointerEvent;

// Game thread. Starts (or restarts) the pointer with the sprite; the pointer's
// portal, or -1 when the sprite is unknown or the timer system is closed.
int32_t Pointer_Start(int32_t sprite);
// Stops the timer event and destroys the portal; nothing when it is not running.
void Pointer_Stop();
// Timer thread: one showing of the pointer.
void Pointer_Tick();
