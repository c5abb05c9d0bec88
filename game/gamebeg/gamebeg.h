#pragma once
// State that the top-level game flow shares with the front end and the mission.

#include <cstdint>

// The music and sound-effect switches: desktop.txt sets them, the options menu and the
// mission's keys toggle them. While SoundOn is 0 the game sound layer plays nothing.
extern int32_t MusicOn;
extern int32_t SoundOn;
