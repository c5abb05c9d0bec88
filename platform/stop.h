#pragma once
// The game thread's stop request. The window thread raises it when the program
// must end (the window was closed) and then waits for the game thread; every wait
// of the game thread that can block for long checks it, so that the game thread
// unwinds to its entry and nothing it uses is shut down under it.

#include <atomic>

namespace platform {

// Thrown on the game thread by CheckGameStop(); caught at the game thread's entry.
struct GameStop {};

// Any thread: asks the game thread to stop and wakes clock waits.
void RequestGameStop();
// Clears the request (a new game thread is about to start).
void ResetGameStop();
bool GameStopRequested();
// The flag itself, for Clock::WaitUntil.
const std::atomic<bool>& GameStopFlag();
// Throws GameStop when a stop was requested.
void CheckGameStop();

}  // namespace platform
