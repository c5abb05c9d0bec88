#include "game/gamework/clock.h"

CampaignClockRecord CampaignClock{};
const std::array<const char*, 12> CampaignMonthNamesOther = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
const std::array<const char*, 12> CampaignMonthNamesSpanish = {"ene", "feb", "mar", "abr", "may", "jun",
                                                               "jul", "ago", "sep", "oct", "nov", "dic"};
std::array<const char*, 12> CampaignMonthNames = CampaignMonthNamesOther;
const std::array<int32_t, 12> CampaignMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
uint8_t CampaignNews = 0;
