/*
 * Reads the level's ability price file into MorphCosts and marks extras as available.
 * AbilityCosts_Load goes line by line and remembers the last SECTION, which decides whether a
 * declared price goes to the morph slots or to the bio-forming slots 8 higher. Names become
 * indices through one fixed table, and the two setters check their ranges, so a bad index is
 * dropped without a message.
 */
#include "game/cost/abilities.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/config.h"
#include "game/shared/shownname.h"
#include "game/cost/costload.h"

std::array<int32_t, kMorphCosts> MorphCosts{};

namespace {

constexpr int32_t kAbilityLineSize = 81;   // 80 characters

struct AbilityName {
    const char* name;
    int32_t index;
};
// Alien and human names share numbers: AlienTank and HumanJeep are both 1. The section keeps them
// apart, so a MORPHING price for the first goes to slot 1 and a BIO_FORMING price for the second
// to slot 9.
constexpr AbilityName kAbilities[] = {
    {"AlienTank", 1},  {"AlienTank2", 2},   {"AlienMineLayer", 3}, {"AlienGunTower", 4},
    {"AlienGlidder", 5}, {"AlienSulphurMan", 6}, {"HumanJeep", 1}, {"HumanTrooper", 2},
    {"RockObject", 3}, {"TreeObject", 4},   {"HumanTank", 5},
};




enum class Section { Morphing, BioForming, Ability };

}  // namespace

int32_t Ability_Index(std::string_view name)
{
    for (const AbilityName& a : kAbilities)
        if (Config_SameText(name, a.name))
            return a.index;
    return -1;
}

void MorphCost_Set(int32_t index, int32_t price)
{
    if (index >= 0 && index < kMorphCosts)
        MorphCosts[static_cast<size_t>(index)] = price == 1 ? 2 : price;
}

void BioFormCost_Set(int32_t index, int32_t price)
{
    if (index >= 0 && index + 8 < kMorphCosts)
        MorphCosts[static_cast<size_t>(index + 8)] = price;
}

void AbilityCosts_Load(const char* path)
{
    // Cleared before the file is opened, so whatever it does not declare stays at 0, not
    // available.
    MorphCosts.fill(0);
    YRL_File* file = File_Open(path, "r");
    if (file == nullptr) {
        char message[600];
        std::snprintf(message, sizeof message, "Could not open '%s'", Game_ShownName(path).c_str());
        Error_Handler(message, 1, ERROR_PLACE("main.c"));
        return;
    }
    Section section = Section::Morphing;
    char line[kAbilityLineSize];
    while (File_GetString(line, kAbilityLineSize, file)) {
        std::string_view rest(line);
        const std::string_view w0 = Config_NextWord(rest), w1 = Config_NextWord(rest);
        const std::string_view w2 = Config_NextWord(rest), w3 = Config_NextWord(rest);
        if (w0 == "SECTION") {
            if (w1 == "MORPHING")
                section = Section::Morphing;
            else if (w1 == "BIO_FORMING")
                section = Section::BioForming;
            else if (w1 == "ABILITY")
                section = Section::Ability;
            continue;
        }
        if (w0 != "declare")
            continue;
        // Handled before the section and the ability name are looked at, so it works in any
        // section and for extras that are not abilities.
        if (Config_SameText(w2, "available")) {
            const int32_t extra = Cost_ExtraIndex(w1);
            if (extra >= 0)
                ExtrasTable[static_cast<size_t>(extra)] = CostExtra{1, 0};
            continue;
        }
        const int32_t index = Ability_Index(w1);
        if (index < 0 || section == Section::Ability)
            continue;
        // Stays -1 for an unknown third word, and the line is then skipped. Zero is a real value
        // here, written by not-avail.
        int32_t price = -1;
        if (w2 == "costs")
            price = Config_LeadingNumber(w3);
        else if (w2 == "not-avail")
            price = 0;
        if (price < 0)
            continue;
        if (section == Section::Morphing)
            MorphCost_Set(index, price);
        else
            BioFormCost_Set(index, price);
    }
    File_Close(file);
}
