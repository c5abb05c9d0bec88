#pragma once
// Mission saves: where a player stands in a series of single missions (the next
// mission, difficulty, side, mission flag, score and mode) in a 17-byte header per
// slot, with a small picture of the last mission's end for the slot screen. Each side
// has six slots of its own.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "game/shared/saveslots.h"

constexpr int32_t kMissionSaveBytes = 17;
constexpr int32_t kSaveSlotCount = 6;
constexpr std::array<char, 8> kMissionSaveMagic = {'Q', 'J', '_', '_', '_', 'N', 'Q', 'F'};

struct MissionSaveHeader {
    std::array<char, 8> magic = kMissionSaveMagic;
    uint8_t mission = 0;        // the next mission of the series
    uint8_t difficulty = 0;     // 1 easy, 2 medium, 3 hard
    uint8_t side = 0;           // 1 human, 2 alien
    uint8_t missionFlag = 0;
    int32_t score = 0;          // stored most significant byte first
    uint8_t mode = 0;           // 0 single missions, 1 campaign
};

// The header's bytes at their offsets.
std::array<uint8_t, kMissionSaveBytes> MissionSave_Encode(const MissionSaveHeader& header);
// Reads as many bytes as there are (at most 17); missing bytes count as 0.
MissionSaveHeader MissionSave_Decode(std::span<const uint8_t> bytes);
bool MissionSave_MagicMatches(const MissionSaveHeader& header);
// Why a header read from length bytes cannot be loaded by the side's missions in the
// mode (a short file, another magic, side or mode, a mission or difficulty the series
// does not have, a score no series reaches); empty when it can.
std::string MissionSave_Check(const MissionSaveHeader& header, int32_t length, uint32_t side, uint8_t mode);
// A header the missions load takes: the magic, the side and the mode match, and the
// difficulty (1..3) and the mission (1 up to the series' length at that difficulty,
// Series_MissionCount) are ones the series has, and the score is 0..kMissionScoreMax.
bool MissionSave_Acceptable(const MissionSaveHeader& header, uint32_t side, uint8_t mode);

// The header and picture files of a side (1 human, else alien) and slot 1..6 in the
// work folder.
std::string MissionSave_HeaderName(uint32_t side, int32_t slot);
std::string MissionSave_PictureName(uint32_t side, int32_t slot);

// Reads up to 17 bytes of the file into the header: how many it read, or -1 when it
// cannot be opened.
int32_t MissionSave_ReadFile(const char* name, MissionSaveHeader& header);
// Why a load by the side's missions in the mode would refuse the slot 1..6, with the
// slot and the file named; empty when it would load the header read.
std::string MissionSave_SlotProblem(uint32_t side, int32_t slot, uint8_t mode, MissionSaveHeader& header);
// Writes the slot 1..6 of the current side: its header and its picture from the work
// folder's snapshot (none without one). The slot keeps its old save whole until the new
// one is written, and its picture always belongs to its header or is missing; false
// (errno set) when the save failed.
bool MissionSave_Write(int32_t slot);

// Fills the slots through which the main menu and the debriefing run the slot screens.
void SgSelect_ProvideCalls();
