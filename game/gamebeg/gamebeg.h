#pragma once
// The top-level game flow between start-up and exit, the state it shares with the
// front end, and the developer keys it reads from desktop.txt.

#include <cstdint>

#include "game/shared/game.h"
#include "game/shared/gameflow.h"
#include "game/shared/switches.h"

// desktop.txt readers (each fatal, with its own text, when the file is missing):
// n of the first INTRO line when it reads INTRO OFF n, else -1 (the front end runs).
int32_t Intro_Available();
// The first GAME_DATAPATH value into RetrievedDataPath; empty without one.
void Retrieve_Dir();
// DESKTOP, ARCADE, STRATEGY and the three intro flags; later lines win.
void Read_IntroFlags();
// MUSIC and SOUND: 0 for OFF, 1 for any other value, unchanged without the key.
void Game_MusicInit(int32_t& music, int32_t& sound);

// Fills the slots through which the shell starts the game and the desktops save the campaign.
void GameBeg_ProvideCalls();
