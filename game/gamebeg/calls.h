#pragma once
// The slots through which lower layers call higher ones, filled by every module that
// answers such calls. The program does it once, before anything runs; a test program
// that runs the whole game does it in its set-up.

void Game_ProvideCalls();
