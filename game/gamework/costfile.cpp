// The campaign's price list and map sizes, and the level cost file it writes for each
// campaign mission.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/fileread/research.h"
#include "game/shared/alienresearch.h"
#include "game/shared/game.h"
#include "game/gamework/campaign.h"
#include "game/shared/config.h"
#include "game/shared/shownname.h"

namespace {

constexpr int32_t kCostFileLineSize = 256;

// Reports through the engine's handler and then exits, so the function keeps its noreturn promise
// even when the handler comes back. Callers rely on this: after a failed open they go straight on
// to use the file.
[[noreturn]] void CostFileFatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE("gamework"));
    std::exit(1);
}

// The match is exact, case included. costing_read uses the answer to give a BUILD object kind 2
// instead of 3.
bool LightBuilding(std::string_view name)
{
    for (const char* light : {"Sandbag", "Factory", "HComms", "HeliPad", "AirPurify", "Launcher", "HPower"})
        if (name == light)
            return true;
    return false;
}

// The format must take a string and then an integer. A line over 127 characters is cut, and its
// closing newline goes with it.
void PutCostText(CampaignFilePair& f, const char* format, const char* name, int32_t a)
{
    char text[128];
    std::snprintf(text, sizeof text, format, name, a);
    f.Put(text);
}

// Whether the area (index) makes or stocks an item of the type.
bool AreaHasItemType(int32_t area, const char* type)
{
    // The area is a zero-based index here, while mission area numbers start at 1. Callers pass
    // area - 1, so area 0 arrives as -1 and has nothing.
    if (area < 0 || area >= kCampaignAreas)
        return false;
    const size_t a = static_cast<size_t>(area);
    // The index must lie within both the loaded item count and the table size before Type is read,
    // because stock and manufacture entries are plain numbers from campaign data.
    auto named = [&](int32_t index) {
        return index >= 0 && index < ManufactureItemCount && index < kResearchRows &&
               std::strcmp(ManufactureItems[static_cast<size_t>(index)].Type, type) == 0;
    };
    // The stored count is held to the row length, so the loop stays inside the area's list
    // whatever the count says.
    const int32_t made = std::clamp(AreaManufactureCount[a], 0, kResearchRows);
    for (int32_t k = 0; k < made; ++k)
        if (named(AreaManufactureList[a][static_cast<size_t>(k)]))
            return true;
    // A stock entry packs an item and a quantity into one number, so the item index has to be
    // taken out before the comparison. The quantity plays no part in the answer.
    const int32_t stocked = std::min<int32_t>(AreaStockCount[a], kAreaStockEntries);
    for (int32_t k = 0; k < stocked; ++k)
        if (named(AreaStock_Item(AreaStock[a][static_cast<size_t>(k)])))
            return true;
    return false;
}

// A value of 1 in MorphLocked counts as researched, in spite of the table's name. An entry beyond
// the table counts as not researched.
bool MorphResearched(uint8_t entry) { return entry < MorphLocked.size() && MorphLocked[entry] == 1; }

}  // namespace

// The source is opened first, so when it cannot be read the program ends before any destination is
// started.
CampaignFilePair::CampaignFilePair(const char* source, const char* destination) : destination_(destination)
{
    in_ = File_Open(source, "r");
    if (!in_)
        CostFileFatal("FAILED TO OPEN ( " + Game_ShownName(source) + " ) FILE");
    out_ = File_OpenWhole(destination);
    if (!out_)
        CostFileFatal("FAILED TO CREATE ( " + Game_ShownName(destination) + " ) FILE");
}

// Only the input is closed here. The output is closed by Finish, which the owner must call after
// the last Put.
CampaignFilePair::~CampaignFilePair()
{
    if (in_)
        File_Close(in_);
}

bool CampaignFilePair::GetLine(char* line, int32_t size) { return File_GetString(line, size, in_) != nullptr; }

// The write stands before the && so that it is still tried after an earlier failure. Once written_
// is false it stays false, and one check in Finish covers all the lines.
void CampaignFilePair::Put(const char* text) { written_ = File_PutString(text, out_) == 0 && written_; }

// Passes the collected write result to the close. An empty answer means success, and any other
// text ends the program with that reason.
void CampaignFilePair::Finish()
{
    const std::string why = File_CloseWhole(out_, written_, "the work folder");
    out_ = nullptr;
    if (!why.empty())
        CostFileFatal("FAILED TO WRITE ( " + Game_ShownName(destination_) + " ) FILE: " + why);
}

// Fills the price list from lines of name, kind, an unused word and price. For example, a line
// "Sandbag BUILD 0 50" gives that object price 50 and kind 2. When a name comes twice, the later
// price stands.
void costing_read()
{
    YRL_File* file = File_Open("cost.txt", "r");
    if (!file)
        CostFileFatal(" cannot open cost.txt from the costing_read function");
    // The list is reset before reading, so an object the file leaves out does not keep a price
    // from an earlier read.
    CampaignPrices = {};
    char line[kCostFileLineSize];
    while (File_GetString(line, kCostFileLineSize, file)) {
        std::string_view rest(line);
        // Each call takes the next word off rest, so the order of these calls is the column order
        // of the file.
        const std::string_view name = Config_NextWord(rest), kind = Config_NextWord(rest);
        Config_NextWord(rest);
        const int32_t price = Config_LeadingNumber(Config_NextWord(rest));
        if (name.empty())
            continue;
        // There is no break after a match: every table entry with this name gets the price.
        for (size_t i = 0; i < kCampaignObjects; ++i) {
            if (name != CampaignObjectNames[i])
                continue;
            // Prices are stored in 16 bits, so the file's numbers must not exceed 32767.
            CampaignPrices.price[i] = static_cast<int16_t>(price);
            if (kind == "ARTLR")
                CampaignPrices.kind[i] = 2;
            else if (kind == "MUNIT")
                CampaignPrices.kind[i] = 1;
            else if (kind == "BUILD")
                CampaignPrices.kind[i] = LightBuilding(name) ? 2 : 3;
        }
    }
    File_Close(file);
}

// Sizes are not reset first: an area missing from the file keeps the size it had. A line "3 64
// 128" sets entry 3 to width 64 and height 128.
void Campaign_ReadMapSizes()
{
    YRL_File* file = File_Open("mapsize.txt", "r");
    if (!file)
        CostFileFatal(" Failed to open MAPSIZE.TXT");
    char line[kCostFileLineSize];
    while (File_GetString(line, kCostFileLineSize, file)) {
        std::string_view rest(line);
        const std::string_view area = Config_NextWord(rest);
        const std::string_view width = Config_NextWord(rest), height = Config_NextWord(rest);
        if (area.empty())
            continue;
        const int32_t n = Config_LeadingNumber(area);
        // An area number outside the table names no entry.
        if (n < 0 || n >= kMapSizeEntries)
            continue;
        MapSizes[static_cast<size_t>(n)] = {Config_LeadingNumber(width), Config_LeadingNumber(height)};
    }
    File_Close(file);
}

// Uses the source as a list of names only: each available object on it is written with its
// campaign stock, and the other columns are dropped. The area number starts at 1. The flag matters
// for side 2 alone, where a nonzero value leaves out the EXTRAS part.
void Campaign_WriteLevelCost(const char* source, const char* destination, int32_t area, int32_t flag)
{
    CampaignFilePair f(source, destination);
    const int32_t side = static_cast<int32_t>(Game.Side);
    // For side 2, objects from index 46 on whose stock is exactly 255 are written ahead of the
    // source's names, without asking for CampaignAvail.
    if (side == 2)
        for (size_t i = 46; i < kCampaignLoopObjects; ++i)
            if (CampaignStock[i] == 255)
                PutCostText(f, "%s\t%d\n", CampaignObjectNames[i], 255);
    char line[kCostFileLineSize];
    while (f.GetLine(line, kCostFileLineSize)) {
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        const std::string_view name = Config_NextWord(rest);
        if (name.empty())
            continue;
        for (size_t i = 0; i < kCampaignLoopObjects; ++i) {
            if (name != CampaignObjectNames[i])
                continue;
            if (CampaignAvail[i])
                PutCostText(f, "%s\t%d\n", CampaignObjectNames[i], CampaignStock[i]);
            // The first entry with the name settles the line, available or not, so a source line
            // yields at most one output line.
            break;
        }
    }
    auto extraLine = [&](int32_t extra, int32_t available) {
        char text[128];
        std::snprintf(text, sizeof text, "%s\t%d\t%d\n", CampaignExtraNames[static_cast<size_t>(extra)], available,
                      CampaignExtraValues[static_cast<size_t>(extra)]);
        f.Put(text);
    };
    if (side == 1) {
        f.Put("EXTRAS\n");
        // The loop runs over enum values, so the extras between these two names must stay
        // contiguous and in step with CampaignExtraNames and CampaignExtraValues.
        for (int32_t e = EXTRA_HARRIER_STANDARD_MISSILES; e <= EXTRA_LASER_SATELLITE; ++e)
            extraLine(e, AreaHasItemType(area - 1, CampaignExtraNames[static_cast<size_t>(e)]) ? 1 : 0);
        extraLine(EXTRA_GLIDDER_UPGRADE_ONE, 0);
        extraLine(EXTRA_GLIDDER_UPGRADE_TWO, 0);
    } else if (side == 2 && flag == 0) {
        f.Put("EXTRAS\n");
        for (int32_t e = EXTRA_HARRIER_STANDARD_MISSILES; e <= EXTRA_LASER_SATELLITE; ++e)
            extraLine(e, 0);
        // The upgrades form a chain: one needs the glidder entry as well, and two needs everything
        // one needs. With upgrade two researched but upgrade one not, both lines say 0.
        const bool one = MorphResearched(GlidderIndex) && MorphResearched(UpgradeOneIndex);
        extraLine(EXTRA_GLIDDER_UPGRADE_ONE, one ? 1 : 0);
        extraLine(EXTRA_GLIDDER_UPGRADE_TWO, one && MorphResearched(UpgradeTwoIndex) ? 1 : 0);
    }
    // Must come after the last Put, since it closes the output and reports a failure of any line
    // above.
    f.Finish();
}
