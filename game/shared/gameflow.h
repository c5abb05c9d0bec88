#pragma once
// The game between start-up and exit: the program's entry runs it, the top-level flow
// above the shell provides it.

// The game between start-up and exit; returns when the program should end.
void Game_Begin();
