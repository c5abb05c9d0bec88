#pragma once
// The alien campaign's research subjects (alienres.txt), the research state that decides
// what the alien side has earned, the work folder's ability cost file written from it,
// and the computer side's counterparts of the player's objects (humanai.txt and
// alienai.txt).

#include <array>
#include <cstdint>

constexpr int32_t kMorphEntries = 19;        // rows kept (and saved); the file gives up to 18
constexpr int32_t kMorphFileEntries = 18;
constexpr int32_t kTerraformEntries = 20;
constexpr int32_t kAlienNameSize = 25;
constexpr int32_t kAlienDescriptionSize = 50;
constexpr int32_t kAlienRequirementSize = 30;
constexpr int32_t kAlienResearchedEntries = 20;
constexpr int32_t kTerraformChoices = 4;
constexpr int32_t kCounterpartEntries = 256;
constexpr uint8_t kNoMorphEntry = 255;       // a glider index that the file did not give

struct MorphEntry {
    char Name[kAlienNameSize] = {};                 // '_' read as a blank
    uint8_t Days = 0;
    char Result[kAlienNameSize] = {};               // the object or ability the morph yields
    char Description[kAlienDescriptionSize] = {};   // the subject's flic file name
    char Requirement[kAlienRequirementSize] = {};   // a Result, or "No Selection"
};

struct TerraformEntry {
    char Name[kAlienNameSize] = {};
    uint8_t Days = 0;
    char Result[kAlienNameSize] = {};
    char Description[kAlienDescriptionSize] = {};
};

// Entry 0 of each list stands for no subject.
extern std::array<MorphEntry, kMorphEntries> MorphResearch;
extern int32_t MorphCount;
extern std::array<TerraformEntry, kTerraformEntries> TerraformResearch;
extern int32_t TerraformCount;

// The morph entries whose Result is AlienGlidder, GLIDDER_UPGRADE_ONE and
// GLIDDER_UPGRADE_TWO; kNoMorphEntry when there is none.
extern uint8_t GlidderIndex, UpgradeOneIndex, UpgradeTwoIndex;

// Research state, advanced by the alien research screen and stored by the campaign save.
// MorphLocked: 1 once the morph is researched (the two glider upgrades start locked
// until their requirement is researched). TerraformDone: 1 once researched.
extern std::array<uint8_t, kAlienResearchedEntries> MorphLocked;
extern std::array<uint8_t, kAlienResearchedEntries> MorphsResearched;   // morph entries
extern int32_t MorphsResearchedCount;
extern std::array<uint8_t, kAlienResearchedEntries> TerraformDone;
extern std::array<uint8_t, kAlienResearchedEntries> TerraformsResearched;   // terraform entries
extern int32_t TerraformsResearchedCount;
// The four terraform picks: 0 empty, else bit 15 and a terraform entry in the low byte.
extern std::array<uint16_t, kTerraformChoices> TerraformChoice;
constexpr uint16_t kTerraformChoiceFilled = 0x8000;

// Pairs (player's object << 8 | computer's counterpart), CampaignObjectNames indexes.
extern std::array<uint16_t, kCounterpartEntries> Counterparts;
extern int32_t CounterpartCount;

// extras.txt, then alienres.txt; then the two glider upgrades are locked.
void Alien_InfoRead();
// The work folder's aa_costs.txt from the master one, with what is not researched
// switched off. Fatal when a file fails. The level is not used.
void Campaign_WriteAlienCosts(int32_t level);

// CampaignAvail 0..59 becomes exactly the alien objects that a researched morph or
// terraform yields.
void Campaign_OwnedAlienObjects();
// CampaignAvail 0..59 becomes exactly the local side's objects that a manufacture item
// makes.
void Campaign_OwnedHumanObjects();
// Alien player: the owned alien objects, then humanai.txt into Counterparts.
void Campaign_ReadHumanAI();
// Human counterparts of the owned alien objects (and the glider upgrades) available.
void Campaign_ApplyHumanAI();
// Human player: the owned human objects, then alienai.txt into Counterparts.
void Campaign_ReadAlienAI();
// Alien counterparts of the owned human objects available.
void Campaign_ApplyAlienAI();
