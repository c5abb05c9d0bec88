#pragma once
// Front-end state that the game flow shares with the menus, and the two services of
// the front end that the flow calls between screens.

#include <cstdint>

extern int32_t GameActive;        // 1 while a game chosen in the menus is played
extern int32_t MenuResult;        // 1 leave the program, 3 menus again, else play
extern int16_t EndState;          // 2 or -1 back to the menus, 3 leave, 0 go on
extern uint8_t IntroSkip;         // 2: straight to the menus
extern int32_t SeriesLevel;       // the arcade mission 1..30 played next
extern int32_t MissionCount;      // missions in an arcade series
extern int32_t MemoryOver16MB;
extern int32_t MemoryOver23MB;
extern uint8_t MusicVolumeSetting;
extern uint32_t FrontFlicFlags;   // flags the front end's flics open with
extern int32_t CampaignLoadRequest;   // a campaign save waits to be loaded
extern int32_t CampaignLoadSlot;

// Closes the archive libraries, restarts the engine, reopens the libraries and takes
// the error handler's switches again.
void Intro_Reinit();
// The DESKTOP key of desktop.txt: 2 ALIEN, 1 any other word, -1 without the key.
int32_t Player_Retrieve();
