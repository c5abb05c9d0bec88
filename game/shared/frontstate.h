#pragma once
// The front end's state that the game flow and the campaign's rules share with the
// menus; the front end keeps it.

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
