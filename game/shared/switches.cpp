/*
 * Defines the start switches: no side chosen, music and sound on, no path retrieved.
 */
#include "game/shared/switches.h"

uint8_t IntroFlags = 0;
int32_t ChosenSide = 99;
int32_t MusicOn = 1;
int32_t SoundOn = 1;
char RetrievedDataPath[kGamePathSize] = {};
