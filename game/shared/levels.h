#pragma once
// The level of each arcade, network and campaign mission, read by the flow and the
// campaign screens.

#include <array>
#include <cstdint>

// Level of each arcade mission 1..30 (index 0 unused), by side.
extern const std::array<uint8_t, 31> HumanMissionLevels;
extern const std::array<uint8_t, 31> AlienMissionLevels;
// Level of each network level number 1..26 (index 0 unused).
extern const std::array<uint8_t, 27> NetworkLevels;
// Level and mission file of each campaign slot 0..29.
struct CampaignSlot {
    uint8_t humanLevel, humanFile, alienLevel, alienFile;
};
extern const std::array<CampaignSlot, 30> CampaignSlots;
