#include "game/main/mission.h"

int32_t DesktopSide = 1;
int32_t StartCentreX = -1;
int32_t StartCentreZ = -1;
int32_t hDesktop = -1;
int32_t hScreenAnimScreen = -1;
PlayerInts MoneyGaugeScale{};
int32_t MouseX = 0, MouseY = 0;
int32_t MouseButtons = 0;
int32_t DebugShowCycle = 0;
std::array<char, kPrintBufferSize> PrintBuffer{};
