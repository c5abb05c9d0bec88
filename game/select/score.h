#pragma once
// The score of an arcade series: what a finished mission left in results.txt, the
// points per object type of score.txt, the running MissionScore and the decision
// whether the series goes on, is complete or is over.

#include <array>
#include <cstdint>
#include <span>

// Packed to 21 bytes where it is stored; the fields in that order.
struct BattleSummaryRecord {
    uint8_t level = 0;
    uint8_t siliconLeft = 0;
    char battleLength[10] = {};   // "%02d:%02d:%02d" as written, at most 9 characters
    uint8_t siliconMined = 0;     // of every alien player, modulo 256
    int32_t resourcesLeft = 0;    // ResourcesLeft: counted down into the score
    int32_t missionScore = 0;     // MissionScore: the series' score
};
constexpr int32_t kBattleSummaryBytes = 21;
// Cleared when a game starts from the menus.
extern BattleSummaryRecord BattleSummary;

// The most a series scores. A debriefing adds up to 31 types x 255 units x 65535 points
// (518,054,175) and the money left, which a level's start money alone can set to any
// 32-bit value; and a lost mission is played again and counted again. So no series has
// a highest score short of what the save's 32 bits carry: the count stops there, and
// never goes below 0. A saved score outside 0..kMissionScoreMax is none a series made.
constexpr int32_t kMissionScoreMax = INT32_MAX;
// MissionScore += amount, held within 0..kMissionScoreMax.
void Score_Add(int64_t amount);

constexpr int32_t kDebriefPlayers = 8;
constexpr int32_t kDebriefHumanTypes = 31;
constexpr int32_t kDebriefAlienTypes = 16;
constexpr uint8_t kDebriefNone = 255;

struct DebriefType {
    const char* name;
    const char* flic;
};
extern const std::array<DebriefType, kDebriefHumanTypes> DebriefHumanTypes;
extern const std::array<DebriefType, kDebriefAlienTypes> DebriefAlienTypes;

// A tally: high byte remaining, low byte lost.
using DebriefTally = uint16_t;
extern std::array<std::array<DebriefTally, kDebriefHumanTypes>, kDebriefPlayers> HumanTallies;
extern std::array<std::array<DebriefTally, kDebriefAlienTypes>, kDebriefPlayers> AlienTallies;
extern std::array<uint8_t, kDebriefPlayers> PlayerKinds;   // 1 human, 2 alien, 255 none
extern std::array<uint8_t, kDebriefPlayers> HitAverages;
extern uint8_t ScorePlayer;                                 // 255 when no block was the current player's
extern std::array<uint16_t, kDebriefHumanTypes> TypePoints;
// The count cursor the debriefing shares with Front_NextLevel.
extern uint8_t CountType;   // 255 when finished
extern uint8_t CountDone;

void Debrief_ClearHumanTallies(uint8_t value);
void Debrief_ClearAlienTallies(uint8_t value);
// Reads the work folder's results.txt; the counted player. Fatal when missing.
int32_t Debrief_ReadResults(int32_t level);
// Fills TypePoints from the side's section (1 human, 2 alien). Fatal when missing.
void Debrief_ReadScoreFile(const char* name, int32_t side);
// The next index after current (255: before the first) below count with a non-zero
// tally; 255 when none.
uint8_t Debrief_NextCountedType(std::span<const DebriefTally> row, uint8_t current, int32_t count);
// The counted player's side (1 or 2, 0 none) and row; an empty row when there is none.
int32_t Debrief_CountedSide();
std::span<const DebriefTally> Debrief_CountedRow();
const DebriefType* Debrief_CountedTypeEntry(uint8_t index);
// One step of ResourcesLeft into MissionScore; 255 when nothing is left to move.
int32_t Debrief_CountResources();
// The series' next level or its end, and what the count has not yet added.
void Front_NextLevel();
