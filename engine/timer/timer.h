#pragma once
// Engine ticks (milliseconds / 55) and periodic timer events run on the sound kit's
// timer thread.

#include <cstdint>

// Wraps at 32 bits: compare two ticks only by their difference.
uint32_t Timer_GetTicks();
// Milliseconds on the platform clock, wrapping at 32 bits.
uint32_t Timer_GetMillis();
int32_t Timer_Open();
int32_t Timer_Close();
// The event's handle, or -1 while the timer system is closed.
int32_t Timer_AddEvent(int32_t rate, void (*callback)());
int32_t Timer_RemoveEvent(int32_t handle);
int32_t Timer_GetEventRate(int32_t handle);
int32_t Timer_GetUseCount();
