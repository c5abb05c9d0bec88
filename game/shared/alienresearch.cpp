/*
 * Storage for the research lists, progress and screen state, all starting with nothing researched.
 */
#include "game/shared/alienresearch.h"

std::array<MorphEntry, kMorphEntries> MorphResearch{};
int32_t MorphCount = 0;
std::array<TerraformEntry, kTerraformEntries> TerraformResearch{};
int32_t TerraformCount = 0;
// 255 lies past the 19 morph rows, so test for it before indexing.
uint8_t GlidderIndex = kNoMorphEntry, UpgradeOneIndex = kNoMorphEntry, UpgradeTwoIndex = kNoMorphEntry;
// Starts all zero, so the glider upgrades' initial locks have to be set at run time.
std::array<uint8_t, kAlienResearchedEntries> MorphLocked{};
std::array<uint8_t, kAlienResearchedEntries> MorphsResearched{};
int32_t MorphsResearchedCount = 0;
std::array<uint8_t, kAlienResearchedEntries> TerraformDone{};
std::array<uint8_t, kAlienResearchedEntries> TerraformsResearched{};
int32_t TerraformsResearchedCount = 0;
// Entry 5 is stored as 0x8005.
std::array<uint16_t, kTerraformChoices> TerraformChoice{};
AlienResearchRecord AlienResearch;
