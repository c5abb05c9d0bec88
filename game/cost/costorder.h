#pragma once
// Production orders: a player's money turned into a unit from one of its ready
// production buildings. The computer pays inside the order; the desktop pays for the
// local player. Also the sell values the menus and the computer's sales read.

#include <array>
#include <cstdint>

// The units of each producer by number; factory numbers start at 1 (entry 0 is empty).
inline constexpr std::array<const char*, 8> CostBarrackUnits{"HumanGrenade", "HumanBazooka", "HumanMortar",
                                                             "HumanTrooper", "HumanFThrower", "HumanPurify",
                                                             "HumanBuilder", "HumanSpy"};
inline constexpr std::array<const char*, 6> CostFactoryUnits{"", "HumanTank", "HumanFTank", "HumanCannonTank",
                                                             "HumanJeep", "HumanBike"};

// Unit numbers: barracks 0..7, factory 1..5, aircraft 0 helicopter or 1 Harrier.
// Results: 1 ordered, 0 no producer ready, -1 the computer cannot pay.
int32_t Cost_CreateBarrackUnit(int32_t unit, int32_t player);
int32_t Cost_CreateAlienGenUnit(int32_t unit, int32_t player);
int32_t Cost_CreateFactoryUnit(int32_t unit, int32_t player);
// 1 when an aircraft was sent to a free helipad of the player, else 0; never charges.
int32_t Cost_CreateAirUnit(int32_t unit, int32_t player);

// 1 when an offered entry of that name still had a free unit, which is now used.
int32_t Cost_UseFreeUnit(const char* name);

// As Cost_GetPrice / the entry's sell value, for the name of a building type: 0 and the
// value, or -1 with the value untouched.
int32_t Cost_GetPriceOfType(int32_t buildingType, int32_t* price);
int32_t Cost_GetSellValueOfType(int32_t buildingType, int32_t* value);
