/*
 * Fills the alien research tables from text files and later writes a copy of the ability cost file
 * in which unearned abilities are switched off. Alien_InfoRead has to run before
 * Campaign_WriteAlienCosts, because cost lines are matched against the Result names it loads.
 * Loading walks the file line by line through its sections, and each section's reader appends to a
 * fixed table. Writing keeps the line order and rebuilds the declare lines, asking MorphLocked
 * about morphs and TerraformDone about terraforms.
 */
#include "game/alienres/alienres.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/fileread/research.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "game/shared/config.h"

std::array<uint16_t, kCounterpartEntries> Counterparts{};
int32_t CounterpartCount = 0;

namespace {

constexpr int32_t kAlienLineSize = 256;
constexpr size_t kAlienWords = 8;
using AlienWords = std::array<std::string_view, kAlienWords>;

[[noreturn]] void AlienResFatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE("alienres"));
    std::exit(1);
}

AlienWords SplitAlienLine(std::string_view rest)
{
    // Missing words stay empty and words past the eighth are dropped. The results are views, not
    // owned strings, so use them before the caller's line buffer is read into again.
    AlienWords w{};
    for (std::string_view& word : w)
        word = Config_NextWord(rest);
    return w;
}

template <size_t N>
void CopyAlienText(char (&dest)[N], std::string_view text, bool blanks = false)
{
    // Clearing the whole field and copying at most N - 1 characters keeps it terminated; longer
    // text is cut.
    std::memset(dest, 0, N);
    const size_t n = std::min(text.size(), N - 1);
    for (size_t i = 0; i < n; ++i)
        dest[i] = blanks && text[i] == '_' ? ' ' : text[i];
}

void ReadTerraformLine(const AlienWords& w)
{
    if (TerraformCount >= kTerraformEntries)
        return;   // the table is full
    TerraformEntry& t = TerraformResearch[static_cast<size_t>(TerraformCount++)];
    CopyAlienText(t.Name, w[0], true);
    t.Days = static_cast<uint8_t>(Config_LeadingNumber(w[1]));
    CopyAlienText(t.Result, w[2]);
    CopyAlienText(t.Description, w[3]);
}

void ReadMorphLine(const AlienWords& w)
{
    if (MorphCount >= kMorphFileEntries)
        return;
    // The index is kept because the two upgrades and the glider are later found by position, not
    // by name.
    const auto index = static_cast<uint8_t>(MorphCount++);
    MorphEntry& m = MorphResearch[index];
    CopyAlienText(m.Name, w[0], true);
    m.Days = static_cast<uint8_t>(Config_LeadingNumber(w[1]));
    CopyAlienText(m.Result, w[2]);
    CopyAlienText(m.Description, w[3]);
    CopyAlienText(m.Requirement, w[4] == "NONE" ? std::string_view("No Selection") : w[4]);
    if (w[2] == "AlienGlidder")
        GlidderIndex = index;
    else if (w[2] == "GLIDDER_UPGRADE_ONE")
        UpgradeOneIndex = index;
    else if (w[2] == "GLIDDER_UPGRADE_TWO")
        UpgradeTwoIndex = index;
}

void ReadAlienResearchFile(const char* name)
{
    YRL_File* file = File_Open(name, "r");
    if (!file)
        AlienResFatal(std::string("FAILED TO OPEN ( ") + name + " from the Alien_InfoRead function) FILE");
    MorphResearch = {};
    TerraformResearch = {};
    MorphCount = TerraformCount = 0;
    // Indexes from an earlier load must not survive, or a file without these morphs would leave
    // them pointing at unrelated entries.
    GlidderIndex = UpgradeOneIndex = UpgradeTwoIndex = kNoMorphEntry;
    enum class Part { Before, Morphs, Terraforms } part = Part::Before;
    char line[kAlienLineSize];
    while (File_GetString(line, kAlienLineSize, file)) {
        const AlienWords w = SplitAlienLine(line);
        // A line without a word adds no entry.
        if (w[0].empty())
            continue;
        switch (part) {
        case Part::Before:
            if (line[0] == '#')
                break;
            if (w[0] == "MORPHING") {
                part = Part::Morphs;
                break;
            }
            // Any other word here means the file has no morph section, so this line is already the
            // first terraform entry and must not be lost.
            part = Part::Terraforms;
            ReadTerraformLine(w);
            break;
        case Part::Morphs:
            if (w[0] == "TERAFORM")
                part = Part::Terraforms;
            else
                ReadMorphLine(w);
            break;
        case Part::Terraforms:
            ReadTerraformLine(w);
            break;
        }
    }
    File_Close(file);
}

// A "declare" line as its words joined by single blanks, the third replaced when
// switchOff is set.
std::string DeclareLine(const AlienWords& w, bool switchOff)
{
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) {
        // With switchOff, "declare X avail" becomes "declare X not-avail". The word is also added
        // when the line has only two words.
        std::string_view word = i == 2 && switchOff ? std::string_view("not-avail") : w[i];
        if (word.empty())
            break;
        if (i)
            out += ' ';
        out += word;
    }
    return out + "\n";
}

// The first entry 0..last whose Result is the name; -1 none.
template <class Entries>
int32_t FirstResult(const Entries& entries, int32_t last, std::string_view name)
{
    for (int32_t i = 0; i <= last && i < static_cast<int32_t>(entries.size()); ++i)
        if (name == entries[static_cast<size_t>(i)].Result)
            return i;
    return -1;
}

}  // namespace

void Alien_InfoRead()
{
    Extras_Read("extras.txt");
    ReadAlienResearchFile("alienres.txt");
    // A 1 keeps the upgrade out of the desk's selection until DayTick finishes the morph named in
    // its Requirement and sets the entry to 0.
    for (const uint8_t upgrade : {UpgradeOneIndex, UpgradeTwoIndex})
        if (upgrade < MorphLocked.size())
            MorphLocked[upgrade] = 1;
}

void Campaign_WriteAlienCosts(int32_t)
{
    char source[kGamePathSize + 32], destination[kGamePathSize + 32];
    std::snprintf(source, sizeof source, "%s\\config\\aa_costs.txt", Game.DataPath);
    std::snprintf(destination, sizeof destination, "%s\\aa_costs.txt", Game.WorkPath);
    CampaignFilePair f(source, destination);
    char line[kAlienLineSize];
    // Morphs: up to and including the BIO_FORMING line.
    while (f.GetLine(line, kAlienLineSize)) {
        const AlienWords w = SplitAlienLine(line);
        if (w[0] == "declare") {
            const int32_t i = FirstResult(MorphResearch, 10, w[1]);
            // A name that matches no morph gives -1 and keeps its third word; only a known morph
            // whose entry is 0 is switched off.
            f.Put(DeclareLine(w, i >= 0 && MorphLocked[static_cast<size_t>(i)] == 0).c_str());
        } else {
            f.Put(line);
        }
        if (w[1] == "BIO_FORMING")
            break;
    }
    // Terraforms: up to the first of the two ability lines, which close the file.
    while (f.GetLine(line, kAlienLineSize)) {
        const AlienWords w = SplitAlienLine(line);
        if (w[1] == "SHIELD_ABILITY" || w[1] == "INVIS_ABILITY") {
            // The two ability lines are tied to terraforms 4 and 5 by their order in the file, not
            // by their names. Nothing after the second one is copied.
            f.Put(DeclareLine(w, TerraformDone[4] != 1).c_str());
            if (f.GetLine(line, kAlienLineSize))
                f.Put(DeclareLine(SplitAlienLine(line), TerraformDone[5] != 1).c_str());
            break;
        }
        if (w[0] == "declare") {
            const int32_t i = FirstResult(TerraformResearch, 6, w[1]);
            f.Put(DeclareLine(w, i >= 0 && TerraformDone[static_cast<size_t>(i)] == 0).c_str());
        } else {
            f.Put(line);
        }
    }
    f.Finish();
}
