#pragma once
// The start switches the game flow sets and the front end, the mission and the sound
// read: the intro flags, the chosen side, music and sound, the retrieved data folder.

#include <cstdint>

#include "game/shared/game.h"

// IntroFlags bits; once set they stay set for the rest of the run.
enum : uint8_t { INTRO_NO_NETWORK_INTRO = 1, INTRO_NO_BRIEFING = 2, INTRO_NO_DEBRIEFING = 4 };
extern uint8_t IntroFlags;
// The front end's side selection: 1 human, 2 alien, 99 none.
extern int32_t ChosenSide;
extern int32_t MusicOn;
extern int32_t SoundOn;
// The GAME_DATAPATH value that the flow copies into Game.DataPath before each mission.
extern char RetrievedDataPath[kGamePathSize];
