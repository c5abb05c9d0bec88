/*
 * Holds the values through which the menus, the game flow and the campaign pass choices and
 * results.
 */
#include "game/shared/frontstate.h"

int32_t GameActive = 0;
int32_t MenuResult = 0;
int16_t EndState = 0;
uint8_t IntroSkip = 0;
int32_t SeriesLevel = 1;
int32_t MissionCount = 0;
int32_t MemoryOver16MB = 0;
int32_t MemoryOver23MB = 0;
uint8_t MusicVolumeSetting = 5;
uint32_t FrontFlicFlags = 0;
int32_t CampaignLoadRequest = 0;
int32_t CampaignLoadSlot = 0;
