// What the computer side may field after a campaign mission: the counterparts of the
// objects the player owns.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/alienres/alienres.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "game/shared/config.h"

namespace {

constexpr int32_t kCounterpartLineSize = 256;
// Positions in CampaignAvail. The upgrades are recognised by name in Campaign_ReadHumanAI rather
// than through the object name search.
constexpr size_t kGliderUpgradeOne = 60, kGliderUpgradeTwo = 61, kAlienGlidder = 25;

// The first object of the side among the first count whose name is the word; -1 none.
int32_t CounterpartObject(std::string_view name, int32_t side, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const size_t o = static_cast<size_t>(i);
        if (CampaignObjectSides[o] == side && name == CampaignObjectNames[o])
            return i;
    }
    return -1;
}

// The lookup turns a line's two words into a pair of object indexes, the owned object first. A
// negative index on either side drops the line, as does a full table, so an unknown name is
// skipped without an error.
template <class Lookup>
void ReadCounterpartFile(const char* name, Lookup lookup)
{
    YRL_File* file = File_Open(name, "r");
    if (!file) {
        const std::string text = std::string("FAILED TO OPEN ( ") + name + " ) FILE";
        Error_Handler(text.c_str(), 1, ERROR_PLACE("alienres"));
        std::exit(1);
    }
    CounterpartCount = 0;
    char line[kCounterpartLineSize];
    while (File_GetString(line, kCounterpartLineSize, file)) {
        std::string_view rest(line);
        const std::string_view first = Config_NextWord(rest), second = Config_NextWord(rest);
        if (second.empty())
            continue;
        const auto [own, other] = lookup(first, second);
        if (own < 0 || other < 0 || CounterpartCount >= kCounterpartEntries)
            continue;
        // Both indexes must fit in a byte: owned 25 with counterpart 7 is stored as 25 * 256 + 7 =
        // 6407, and ApplyCounterparts splits it again.
        Counterparts[static_cast<size_t>(CounterpartCount++)] = static_cast<uint16_t>(own << 8 | other);
    }
    File_Close(file);
}

void ApplyCounterparts(int32_t side)
{
    for (int32_t k = 0; k < CounterpartCount && k < kCounterpartEntries; ++k) {
        const size_t own = Counterparts[static_cast<size_t>(k)] >> 8, other = Counterparts[static_cast<size_t>(k)] & 0xFF;
        // The side test stops pairs from chaining: an object granted here belongs to the other
        // side, so it cannot grant a further one.
        if (own < kCampaignObjects && other < kCampaignObjects && CampaignAvail[own] && CampaignObjectSides[own] == side)
            CampaignAvail[other] = 1;
    }
}

// An index past the table counts as not locked, which covers a morph that was never found.
bool MorphIsLocked(uint8_t entry) { return entry < MorphLocked.size() && MorphLocked[entry] == 1; }

}  // namespace

void Campaign_OwnedAlienObjects()
{
    Campaign_ClearAvail();
    Campaign_MarkBoughtAlienObjects();
    // The clamp keeps a count outside the list from reading past it.
    const int32_t count = std::clamp(TerraformsResearchedCount, 0, kAlienResearchedEntries);
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t entry = TerraformsResearched[static_cast<size_t>(k)];
        if (entry >= kTerraformEntries)
            continue;
        for (size_t o = 0; o < kCampaignLoopObjects; ++o)
            if (CampaignObjectSides[o] == 2 && std::string_view(TerraformResearch[entry].Result) == CampaignObjectNames[o])
                CampaignAvail[o] = 1;
    }
}

void Campaign_OwnedHumanObjects()
{
    Campaign_ClearAvail();
    const int32_t side = static_cast<int32_t>(Game.Side);
    for (int32_t k = 0; k < ManufactureItemCount && k < kResearchRows; ++k)
        for (size_t o = 0; o < kCampaignLoopObjects; ++o)
            if (CampaignObjectSides[o] == side &&
                std::string_view(ManufactureItems[static_cast<size_t>(k)].Type) == CampaignObjectNames[o])
                CampaignAvail[o] = 1;
}

void Campaign_ReadHumanAI()
{
    // This rebuilds CampaignAvail from scratch, so Campaign_ApplyHumanAI has to come afterwards or
    // its marks are wiped.
    Campaign_OwnedAlienObjects();
    ReadCounterpartFile("humanai.txt", [](std::string_view alien, std::string_view human) {
        int32_t own = CounterpartObject(alien, 2, kCampaignLoopObjects);
        if (alien == "GLIDDER_UPGRADE_ONE")
            own = static_cast<int32_t>(kGliderUpgradeOne);
        else if (alien == "GLIDDER_UPGRADE_TWO")
            own = static_cast<int32_t>(kGliderUpgradeTwo);
        return std::pair{own, CounterpartObject(human, 1, kCampaignLoopObjects)};
    });
}

void Campaign_ApplyHumanAI()
{
    // A 1 in MorphLocked stands for a finished morph as well as one not yet opened. The upgrades
    // start at 1, so theirs counts as earned only when the step before it is earned too; hence the
    // chain from glider to upgrade one to upgrade two.
    const bool glider = MorphIsLocked(GlidderIndex);
    const bool one = glider && MorphIsLocked(UpgradeOneIndex);
    if (glider)
        CampaignAvail[kAlienGlidder] = 1;
    if (one)
        CampaignAvail[kGliderUpgradeOne] = 1;
    if (one && MorphIsLocked(UpgradeTwoIndex))
        CampaignAvail[kGliderUpgradeTwo] = 1;
    ApplyCounterparts(2);
}

void Campaign_ReadAlienAI()
{
    Campaign_OwnedHumanObjects();
    ReadCounterpartFile("alienai.txt", [](std::string_view human, std::string_view alien) {
        return std::pair{CounterpartObject(human, 1, kCampaignObjects), CounterpartObject(alien, 2, kCampaignObjects)};
    });
}

void Campaign_ApplyAlienAI()
{
    // These two are available whatever the human side owns. They are no source for the pairs
    // below, which start from side 1 objects.
    CampaignAvail[11] = 1;   // AlienLaserMan
    CampaignAvail[12] = 1;   // AlienSulphurMan
    ApplyCounterparts(1);
}
