/*
 * Fills the research and manufacture tables from two text files. Research_Read first has
 * Extras_Read load the extras' values and prices, then reads its own file in two parts:
 * manufacture items after the WEAPONLIST line, research items after DEVELOPLIST. Area 0 serves as
 * the working copy: Research_AddRequirement builds its requirement words, taking the current item
 * from AreaResearchCount, and the finished words are copied to the other areas at the end.
 */
#include "game/fileread/research.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/config.h"

std::array<ManufactureItem, kResearchRows> ManufactureItems{};
int32_t ManufactureItemCount = 0;
std::array<ResearchItem, kResearchRows> ResearchItems{};
int32_t ResearchItemCount = 0;
std::array<std::array<int16_t, kResearchRows>, kAreaRows> AreaResearchList{};
std::array<int32_t, kAreaRows> AreaResearchCount{};
std::array<std::array<int32_t, kResearchRows>, kAreaRows> AreaRequirements{};
std::array<std::array<uint8_t, kResearchRows>, kAreaRows> AreaManufactureList{};
std::array<int32_t, kAreaRows> AreaManufactureCount{};
std::array<std::array<char, kRequirementNameSize>, kRequirementNames> RequirementNames{};
uint8_t RequirementNameCount = 0;

// A name's position is its index in CampaignExtraValues and CampaignExtraPrices and must agree
// with enum CampaignExtra.
const std::array<const char*, kCampaignExtras> CampaignExtraNames = {
    "HARRIER_STANDARD_MISSILES", "HARRIER_HEATSEEKING_MISSILES", "HARRIER_PARACHUTE_BOMBS", "HARRIER_BOMBS",
    "HUMAN_MEDICAL_PACK",        "HUMAN_AMMO_PACK",              "HUMAN_FUEL_PACK",         "GEOLOGICAL_SATELLITE",
    "WEATHER_SATELLITE",         "LASER_SATELLITE",              "GLIDDER_UPGRADE_ONE",     "GLIDDER_UPGRADE_TWO",
};
std::array<int16_t, kCampaignExtras> CampaignExtraValues{};
std::array<int16_t, kCampaignExtras> CampaignExtraPrices{};

namespace {

constexpr int32_t kResearchLineSize = 256;
constexpr size_t kResearchFieldChars = 79;
constexpr size_t kResearchFields = 8;

// The exit keeps the noreturn promise whatever Error_Handler does; callers use the file pointer
// after this check without another test.
[[noreturn]] void ResearchFatal(const char* name)
{
    const std::string text = std::string("FAILED TO OPEN ( ") + name + " in Research_Read function) FILE";
    Error_Handler(text.c_str(), 1, ERROR_PLACE("fileread"));
    std::exit(1);
}

// The next line into line; false when the end of the file came with this read, so a
// last line without a line break is not used, as these files have always been read.
bool ResearchLine(YRL_File* file, char (&line)[kResearchLineSize])
{
    if (!File_GetString(line, kResearchLineSize, file))
        return false;
    const size_t n = std::strlen(line);
    // A line of 255 characters fills the buffer and is accepted without its break; a shorter one
    // without a break is refused.
    return (n > 0 && line[n - 1] == '\n') || n + 1 >= kResearchLineSize;
}

using ResearchFields = std::array<std::string_view, kResearchFields>;

// Up to eight fields; the missing ones are empty.
ResearchFields SplitResearchLine(const char* line)
{
    // The fields are views into line, so they hold only until the next line is read into the same
    // buffer.
    ResearchFields f{};
    std::string_view rest(line);
    for (std::string_view& w : f)
        w = Config_NextWord(rest).substr(0, kResearchFieldChars);
    return f;
}

// Cuts the text to N - 1 characters and clears the rest, so dest is terminated and keeps nothing
// of a longer earlier text.
template <size_t N>
void CopyResearchText(char (&dest)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), n);
    std::memset(dest + n, 0, N - n);
}

// Turns "HEAVY_TANK" into "heavy tank". The types and sprites go through CopyResearchText alone
// and keep their case.
template <size_t N>
void CopyItemName(char (&dest)[N], std::string_view text)
{
    CopyResearchText(dest, text);
    for (char& c : dest)
        c = c == '_' ? ' ' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const char* Research_FileName(int32_t language)
{
    static constexpr const char* kNames[5] = {"res_usa.txt", "frenres.txt", "germres.txt", "spanres.txt",
                                              "italres.txt"};
    return kNames[language >= 0 && language < 5 ? language : 0];
}

void Extras_Read(const char* name)
{
    YRL_File* file = File_Open(name, "r");
    if (!file)
        ResearchFatal(name);
    char line[kResearchLineSize];
    // At most twelve lines are read, and blank or unknown ones count towards the twelve. An extra
    // that no line names keeps the values it had before the call.
    for (int32_t n = 0; n < kCampaignExtras && ResearchLine(file, line); ++n) {
        std::string_view rest(line);
        const std::string_view extra = Config_NextWord(rest).substr(0, kResearchFieldChars);
        const std::string_view value = Config_NextWord(rest).substr(0, kResearchFieldChars);
        const std::string_view price = Config_NextWord(rest).substr(0, kResearchFieldChars);
        for (size_t j = 0; j < CampaignExtraNames.size(); ++j)
            if (extra == CampaignExtraNames[j]) {
                CampaignExtraValues[j] = static_cast<int16_t>(Config_LeadingNumber(value));
                CampaignExtraPrices[j] = static_cast<int16_t>(Config_LeadingNumber(price));
            }
    }
    File_Close(file);
}

void Research_AddRequirement(const char* name, int32_t area, int32_t bit)
{
    if (area < 0 || area >= kAreaRows || bit < 0 || bit > 16)
        return;
    const std::string_view wanted = std::strcmp(name, "NONE") == 0 ? "No Selection" : name;
    const size_t a = static_cast<size_t>(area);
    // The item is not a parameter: the area's count must already hold its index, as Research_Read
    // arranges before each item's requirements.
    const int32_t item = AreaResearchCount[a];
    int32_t index = -1;
    for (int32_t i = 0; i < RequirementNameCount; ++i)
        if (wanted == RequirementNames[static_cast<size_t>(i)].data())
            index = i;
    if (index < 0) {
        // A name beyond the table is dropped: the item then does not wait for it.
        if (RequirementNameCount >= kRequirementNames)
            return;
        index = RequirementNameCount++;
        auto& slot = RequirementNames[static_cast<size_t>(index)];
        slot.fill(0);
        std::memcpy(slot.data(), wanted.data(), std::min(wanted.size(), slot.size() - 1));
    }
    // ORing adds one index without touching the other two. Index 3 with bit 8 adds 0x300; an index
    // stays below 50, so it fits its eight bits.
    if (item >= 0 && item < kResearchRows)
        AreaRequirements[a][static_cast<size_t>(item)] |= index << bit;
}

int32_t Research_Read(const char* name)
{
    for (auto& list : AreaResearchList)
        list.fill(-1);
    Extras_Read("extras.txt");
    RequirementNameCount = 0;
    ManufactureItemCount = 0;
    ResearchItemCount = 0;
    AreaManufactureCount.fill(0);
    AreaResearchCount.fill(0);
    // The words are built by ORing, so area 0 must start from zero. The other areas need no
    // clearing here, being overwritten from area 0 at the end.
    AreaRequirements[0].fill(0);

    YRL_File* file = File_Open(name, "r");
    if (!file)
        ResearchFatal(name);
    char line[kResearchLineSize];
    // The read is tested first, so an empty file never has its unset buffer split.
    if (!File_GetString(line, kResearchLineSize, file) || SplitResearchLine(line)[0] != "WEAPONLIST") {
        File_Close(file);
        return -1;
    }
    for (;;) {
        // A file that ends before DEVELOPLIST still gives 0: the manufacture items read so far
        // stay, but the area counts remain 0.
        if (!ResearchLine(file, line)) {
            File_Close(file);
            return 0;
        }
        const ResearchFields f = SplitResearchLine(line);
        if (f[0].empty())
            continue;
        if (f[0] == "DEVELOPLIST")
            break;
        if (ManufactureItemCount >= kResearchRows)
            continue;   // the table is full: further items are not kept
        ManufactureItem& m = ManufactureItems[static_cast<size_t>(ManufactureItemCount++)];
        CopyItemName(m.Name, f[0]);
        m.Days = Config_LeadingNumber(f[1]);
        CopyResearchText(m.Type, f[2]);
        CopyResearchText(m.Sprite, f[3]);
    }
    for (size_t a = 0; a < kAreaRows; ++a) {
        for (int32_t i = 0; i < ManufactureItemCount; ++i)
            AreaManufactureList[a][static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        AreaManufactureCount[a] = ManufactureItemCount;
    }
    int32_t m = 0;
    while (ResearchLine(file, line)) {
        const ResearchFields f = SplitResearchLine(line);
        if (f[0].empty() || m >= kResearchRows)
            continue;
        ResearchItem& r = ResearchItems[static_cast<size_t>(m)];
        CopyItemName(r.Name, f[0]);
        r.Days = Config_LeadingNumber(f[1]);
        r.ProductDays = Config_LeadingNumber(f[2]);
        CopyResearchText(r.ProductType, f[3]);
        AreaResearchCount[0] = m;   // the item the requirements belong to
        // Fields 4, 5 and 6 go to bits 0, 8 and 16. Names with indexes 0, 2 and 5 give 0x50200.
        for (int32_t k = 0; k < 3; ++k)
            Research_AddRequirement(std::string(f[4 + static_cast<size_t>(k)]).c_str(), 0, 8 * k);
        CopyResearchText(r.Sprite, f[7]);
        ++ResearchItemCount;
        for (auto& list : AreaResearchList)
            list[static_cast<size_t>(m)] = static_cast<int16_t>(m);
        ++m;
    }
    // Until now area 0's count was the index of the item being read, one less than the total; here
    // every area gets the total.
    AreaResearchCount.fill(m);
    for (size_t a = 1; a < kAreaRows; ++a)
        AreaRequirements[a] = AreaRequirements[0];
    File_Close(file);
    return 0;
}
