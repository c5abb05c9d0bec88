/*
 * Defines the single instance of the mission's shared state, with the values it has before any
 * set-up runs. Portal, animation and selection handles start at -1, so that 0 can be a real one.
 */
#include "game/shared/missionstate.h"

int32_t DesktopSide = 1;
int32_t StartCentreX = -1;
int32_t StartCentreZ = -1;
int32_t hDesktop = -1;
int32_t hScreenAnimScreen = -1;
int32_t hScreenAnimScreen2 = -1;
int32_t hViewWait = -1;
int32_t LoadFlicPortal = -1;
int32_t LoadFlic = -1;
PlayerInts MoneyGaugeScale{};
int32_t MouseX = 0, MouseY = 0;
int32_t MouseButtons = 0;
int32_t DebugShowCycle = 0;
std::array<char, kPrintBufferSize> PrintBuffer{};
int32_t SingleBuildSelectedID = -1;
int32_t MouseLeftClicks = 0, MouseRightClicks = 0;

int32_t StartZoom = 0;
int32_t LogoOn = 1;
int32_t LogoSprite = -1;
int32_t BloodLevel = 0;
int32_t ShowProgressBars = 0;
int32_t PlaybackOn = 0, RecordOn = 0;
int32_t NightSet = 0;
int32_t InertiaOn = 0;
char AnimPath[kGamePathSize] = {};
PlayerInts MoneyGaugeValue{};
PlayerInts MoneyGaugeStep{};
int32_t AlienPanelItem = 0;
int32_t CdTrack = 3;
std::array<int32_t, 3> MissionClock{};
std::array<uint8_t, 3> StartTime{};

MissionFontsRecord MissionFonts;
MissionSpritesRecord MissionSprites;
// Its starting values are the record's member initialisers, so assigning a fresh
// MissionModesRecord brings back every default at once.
MissionModesRecord MissionModes;
