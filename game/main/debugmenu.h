#pragma once
// The debug menu over the main view and the thirteen debug pages it chooses; each
// page lists one table of the running game. Lines go through DebugPagePrinter.

#include <array>
#include <cstdint>

constexpr int32_t kDebugMenuEntries = 14;
extern const std::array<const char*, kDebugMenuEntries> DebugMenuNames;

// One frame of the open menu: draws it and takes its clicks. 0.
int32_t Debug_Menu();

void Debug_PageExtras();
void Debug_PageAbilityTypes();
void Debug_PageAirRoutes();
void Debug_PageSats();
void Debug_PageMoney();
void Debug_PageBuildings();
void Debug_PagePlayerStats();
void Debug_PageAiStats();
void Debug_PageCost();
void Debug_PageTerraform();
void Debug_PageObjects();
void Debug_PagePower();
void Debug_PageFx();
// The page of that number, 1..13; any other number draws nothing.
void Debug_DrawPage(int32_t page);
