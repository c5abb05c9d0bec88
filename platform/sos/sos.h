#pragma once
// The sound kit's calls as the engine makes them. The kit is linked in; "loading"
// it only counts its users.

#include <cstdint>

// ---- binding (the engine's import layer)
// First use loads the kit; later uses only count. 0, or -1 when it cannot load.
int Sound_LoadKit();
// Drops one use; the last one unloads the kit.
void Sound_ReleaseKit();
int Sound_KitUseCount();

// ---- timer system: callbacks run at their rates on the kit's own thread
using SosTimerCallback = void (*)();
constexpr int kSosMaxTimerEvents = 16;

// 0 on success.
int sosTIMERInitSystem(int reserved);
int sosTIMERUnInitSystem();
// Registers a callback run `rate` times a second; its handle, or -1 when the
// system is not running, the rate is 0 or every event slot is taken.
int32_t sosTIMERRegisterEvent(uint16_t rate, SosTimerCallback callback);
// After it returns the callback is not running and will not run again.
int sosTIMERRemoveEvent(int32_t handle);
// The event's rate, or -1 for a handle that is not registered.
int32_t sosTIMERGetEventRate(int32_t handle);
