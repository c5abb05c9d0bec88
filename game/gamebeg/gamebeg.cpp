/*
 * Defines the shared music and sound switches, both on at start.
 */
#include "game/gamebeg/gamebeg.h"

int32_t MusicOn = 1;
int32_t SoundOn = 1;
