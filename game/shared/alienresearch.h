#pragma once
// The alien campaign's research: the subjects of alienres.txt, what the alien side has
// earned, and the research screen's tubes. The research module keeps them; the
// campaign's rules below it read them for the campaign's objects, its ability costs and
// the next mission's silicon.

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

constexpr int32_t kAlienTerraformBase = 18;      // terraform index + 18 is its selection

// The research state; it lives for the whole campaign (the campaign save keeps it).
struct AlienResearchRecord {
    int32_t morphSelection = 0;                      // 0..10 on the screen
    int32_t terraformSelection = kAlienTerraformBase;   // 18..23
    int32_t tubeA = 0, tubeB = 0, tubeC = 0;
    float fractionA = 0, fractionB = 0, fractionC = 0;   // tube / 130
    // The mission allocation (B, the silicon of the next mission) is AlienSiliconStock.
    int32_t morphAllocation = 0;       // A of the running morph research
    int32_t terraformAllocation = 0;   // C of the running terraform research
    int32_t morphSubject = 0, morphDaysLeft = 0, morphDays = 0;
    int32_t terraformSubject = kAlienTerraformBase, terraformDaysLeft = 0, terraformDays = 0;
    uint16_t flags = 0;
    int32_t viewerPosition = 0;        // in the completed terraform list
    int32_t screenOpen = 0;
    int32_t animFrame = 0;             // 0..5
    int32_t turnedHand = 0;            // the pointer at the screen's right edge
    int32_t dragTube = -1;             // 0 A, 1 B, 2 C, -1 none
    int32_t dragSlider = 0;
    int32_t rememberedA = 0, rememberedB = 0, rememberedC = 0;   // values last taken under the limit
};
extern AlienResearchRecord AlienResearch;
