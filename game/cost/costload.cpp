/*
 * Fills the cost tables for a level and keeps producer states current during play. Cost_Load
 * clears the old data, reads the master list into CostTable, then applies the level's cost.txt,
 * which offers entries, sets free counts and names terraform slots. When an extras section is
 * known, Cost_LoadExtras goes through the level file again for it. Cost_UpdateAvailability later
 * scans the buildings and writes a state into the loaded entries. Bad or missing files end the
 * program through Fatal.
 */
#include "game/cost/costload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/config.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/shared/shownname.h"

std::array<CostExtra, kCostExtras> ExtrasTable{};
int32_t CostBuildCount = 0, CostArtlrCount = 0, CostMunitCount = 0;
int32_t GlidderUpgradeLevel = 0;
int32_t ExtrasSectionFound = 0;

namespace {

constexpr const char* kModule = "cost";
constexpr int32_t kLineSize = 256;   // 255 characters

// The position of a name is its index in ExtrasTable, and Cost_LoadExtras relies on 11 and 12
// being the two glider upgrades, so the order must not change.
constexpr std::array<const char*, kCostExtraNames> kExtraNames = {
    "HARRIER_STANDARD_MISSILES", "HARRIER_HEATSEEKING_MISSILES", "HARRIER_PARACHUTE_BOMBS", "HARRIER_BOMBS",
    "HUMAN_MEDICAL_PACK", "HUMAN_AMMO_PACK", "HUMAN_FUEL_PACK", "GEOLOGICAL_SATELLITE", "WEATHER_SATELLITE",
    "LASER_SATELLITE", "COMMUNICATIONS_SATELLITE", "GLIDDER_UPGRADE_ONE", "GLIDDER_UPGRADE_TWO",
    "HELICOPTER_MISSILES", "SHIELD_ABILITY", "INVIS_ABILITY", "TIMEDIS_ABILITY",
};


// Cuts text that does not fit and always ends it with a zero: a 20-byte terraform name keeps at
// most 19 characters.
template <size_t N>
void Copy(char (&dest)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = 0;
}


[[noreturn]] void Fatal(const char* message)
{
    Error_Handler(message, 1, ERROR_PLACE(kModule));
    std::abort();   // the handler does not return from a fatal report
}

// Reads one entry per line as seven words: name, type, side, price, sell value, icon and extra
// name, with a quoted description found separately. The type counters are added to, not reset, so
// Cost_Load must clear them first.
void ReadMaster(const char* path)
{
    YRL_File* file = File_Open(path, "r");
    if (file == nullptr) {
        Fatal("FAILED TO OPEN (cost.txt) FILE");
    }
    char line[kLineSize];
    int32_t lineNo = 0;
    int32_t count = 0;
    while (File_GetString(line, kLineSize, file)) {
        // Counts comment and blank lines too, so the number in the error message matches the file
        // as an editor shows it.
        ++lineNo;
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        std::string_view w[7];
        for (std::string_view& word : w)
            word = Config_NextWord(rest);
        if (w[0].empty())
            continue;   // a blank line holds no entry
        // Checked before the write, so the entry after the last slot ends the load instead of
        // running past the table.
        if (count >= kCostEntries) {
            File_Close(file);
            Fatal("*** MORE RESOURCES TYPES IN COST FILE THAN ALLOWED ***");
        }
        CostEntry& e = CostTable[static_cast<size_t>(count)];
        Copy(e.Name, w[0]);
        Copy(e.Type, w[1]);
        Copy(e.SideText, w[2]);
        Copy(e.IconName, w[5]);
        Copy(e.ExtraName, w[6]);
        e.SideCode = w[2] == "ALIEN" ? 2 : w[2] == "HUMAN" ? 1 : 0;
        e.IconSprite = w[5] == "NULL" || w[5].empty() ? -1 : Sprite_Load(e.IconName);
        e.Price = Config_LeadingNumber(w[3]);
        e.ProducerState = 0;
        e.HasSellValue = w[4] == "NULL" ? 0 : 1;
        e.SellValue = e.HasSellValue ? Config_LeadingNumber(w[4]) : 0;
        const std::string_view all(line);
        const size_t open = all.find('"');
        // The search for the closing quote starts only if an opening one was found. Quotes at 5
        // and 10 give the four characters from 6 to 9; without a pair the description stays empty.
        const size_t close = open == std::string_view::npos ? open : all.find('"', open + 1);
        if (close != std::string_view::npos)
            Copy(e.Description, all.substr(open + 1, close - open - 1));
        if (w[1] == "BUILD") {
            ++CostBuildCount;
        } else if (w[1] == "ARTLR") {
            ++CostArtlrCount;
        } else if (w[1] == "MUNIT") {
            ++CostMunitCount;
        } else {
            char message[300];
            std::snprintf(message, sizeof message, "Unknown resource type '%s', found in cost file at line %d", e.Type,
                          lineNo);
            File_Close(file);
            Fatal(message);
        }
        ++count;
    }
    File_Close(file);
    // An empty list leaves -1, so loops that run up to and including CostLastIndex do nothing.
    CostLastIndex = count - 1;
}

std::string LevelPath() { return std::string(Game.WorkPath) + "\\cost.txt"; }

}  // namespace

int32_t Cost_ExtraIndex(std::string_view name)
{
    for (size_t i = 0; i < kExtraNames.size(); ++i)
        if (name == kExtraNames[i])
            return static_cast<int32_t>(i);
    return -1;
}

namespace {

// The second bound keeps the scan inside the table whatever CostLastIndex holds. Returns -1 when
// no entry has the type.
int32_t FirstOfType(std::string_view type)
{
    for (int32_t i = 0; i <= CostLastIndex && i < kCostEntries; ++i)
        if (type == CostTable[static_cast<size_t>(i)].Type)
            return i;
    return -1;
}

}  // namespace

int32_t Cost_FirstBuild() { return FirstOfType("BUILD"); }
int32_t Cost_FirstMunit() { return FirstOfType("MUNIT"); }
int32_t Cost_FirstArtlr() { return FirstOfType("ARTLR"); }

// A count of 255 is a marker, not an amount: the name becomes a terraform slot and no cost entry
// is touched. Once the four slots are full, further names are dropped.
void Cost_SetLevelLimit(std::string_view name, int32_t count)
{
    if (count == 255) {
        if (TerraformSlotCount < kTerraformSlots)
            Copy(TerraformSlots[static_cast<size_t>(TerraformSlotCount++)].name, name);
        return;
    }
    // Does not stop at the first match, so entries sharing a name are all offered with the same
    // count. A name with no entry changes nothing.
    for (int32_t i = 0; i <= CostLastIndex; ++i) {
        CostEntry& e = CostTable[static_cast<size_t>(i)];
        if (name == e.Name) {
            e.Offered = 1;
            e.FreeCount = static_cast<uint8_t>(count);
        }
    }
}

void Cost_LoadExtras()
{
    YRL_File* file = File_Open(LevelPath().c_str(), "r");
    if (file == nullptr) {
        char message[128];
        std::snprintf(message, sizeof message, "Failed to open level specific cost file...Level %d", Game.Level);
        Fatal(message);
    }
    char line[kLineSize];
    bool inExtras = false;
    while (File_GetString(line, kLineSize, file)) {
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        const std::string_view name = Config_NextWord(rest);
        // Lines up to and including the EXTRAS heading are passed over; limits above it are
        // handled by Cost_Load. Below it, each line must begin with a known extra name.
        if (!inExtras) {
            inExtras = name == "EXTRAS";
            continue;
        }
        if (name.empty())
            continue;
        const int32_t index = Cost_ExtraIndex(name);
        if (index < 0) {
            char message[300];
            std::snprintf(message, sizeof message, "Invalid Extra '%.*s' in level specific cost file",
                          static_cast<int>(std::min<size_t>(name.size(), 200)), name.data());
            File_Close(file);
            Fatal(message);
        }
        ExtrasTable[static_cast<size_t>(index)].Available = Config_LeadingNumber(Config_NextWord(rest));
        ExtrasTable[static_cast<size_t>(index)].Value = Config_LeadingNumber(Config_NextWord(rest));
    }
    File_Close(file);
    // The second upgrade is tested last and wins: with both available the level is 2, and with
    // neither it stays 0.
    GlidderUpgradeLevel = 0;
    if (ExtrasTable[11].Available == 1)
        GlidderUpgradeLevel = 1;
    if (ExtrasTable[12].Available == 1)
        GlidderUpgradeLevel = 2;
}

// The order is fixed: tables are cleared before the master list is read, and that list must be in
// place before the level file, because Cost_SetLevelLimit looks names up in it.
void Cost_Load(const char* path)
{
    CostLastIndex = -1;
    CostBuildCount = CostArtlrCount = CostMunitCount = 0;
    TerraformSlotCount = 0;
    for (TerraformSlot& s : TerraformSlots) {
        Copy(s.name, "NULL");
        s.paletteSlot = -1;
        s.iconSprite = -1;
    }
    ExtrasTable.fill(CostExtra{});
    CostTable.fill(CostEntry{});
    ReadMaster(path);

    YRL_File* file = File_Open(LevelPath().c_str(), "r");
    if (file == nullptr) {
        Fatal(("Failed to open : \n\t" + Game_ShownName(LevelPath())).c_str());
    }
    char line[kLineSize];
    while (File_GetString(line, kLineSize, file)) {
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        const std::string_view name = Config_NextWord(rest);
        // Stops here because lines after the heading carry two numbers for an extra, not a unit
        // limit.
        if (name == "EXTRAS") {
            ExtrasSectionFound = 1;
            break;
        }
        if (!name.empty())
            Cost_SetLevelLimit(name, Config_LeadingNumber(Config_NextWord(rest)));
    }
    File_Close(file);
    if (ExtrasSectionFound == 1)
        Cost_LoadExtras();
}

// Gives -1 when the local player has no such building in State 0; otherwise adds 1 if all are
// below health 50 and 2 if all have EFF 0. Two factories with health 40 and 90, both with EFF 0,
// give 0 + 2 = 2. With PlayerNo -1, buildings of any owner count.
int32_t Cost_ProducerState(int32_t kind)
{
    bool any = false, allDamaged = true, allUnpowered = true;
    for (int32_t i = 0; i < BuildingCount; ++i) {
        const Building& b = BuildingTable[static_cast<size_t>(i)];
        if (b.X == kBuildingRemoved || b.Type != kind || b.State != 0 ||
            (Game.PlayerNo != -1 && b.PNO != Game.PlayerNo))
            continue;
        any = true;
        allDamaged = allDamaged && b.Health < 50;
        allUnpowered = allUnpowered && b.EFF == 0;
    }
    if (!any)
        return -1;
    return (allDamaged ? 1 : 0) + (allUnpowered ? 2 : 0);
}

// Each call rewrites ProducerState for the whole loaded list. Entries in none of the four name
// lists get -1, the same value as a missing producer.
void Cost_UpdateAvailability(int32_t)
{
    constexpr const char* kHelipadMade[] = {"HumanHeli", "HumanHarrier"};
    constexpr const char* kBarracksMade[] = {"HumanGrenade", "HumanBazooka", "HumanMortar", "HumanTrooper",
                                             "HumanFThrower", "HumanPurify", "HumanBuilder", "HumanSpy"};
    constexpr const char* kFactoryMade[] = {"HumanTank", "HumanFTank", "HumanCannonTank", "HumanJeep", "HumanBike"};
    constexpr const char* kAlwaysReady[] = {"HumanSAM", "HumanGunTower", "HumanBunker"};
    // Worked out once before the loop, so the building table is scanned three times per call and
    // not once per entry.
    const int32_t helipads = Cost_ProducerState(kHelipad);
    const int32_t barracks = Cost_ProducerState(kBarracks);
    const int32_t factories = Cost_ProducerState(kFactory);
    // Compares the text, since the entry's name is a buffer of its own and its address never
    // equals that of a literal.
    auto in = [](const char* name, const auto& list) {
        for (const char* n : list)
            if (std::strcmp(name, n) == 0)
                return true;
        return false;
    };
    for (int32_t i = 0; i <= CostLastIndex; ++i) {
        CostEntry& e = CostTable[static_cast<size_t>(i)];
        int32_t state = -1;
        if (in(e.Name, kHelipadMade))
            state = helipads;
        else if (in(e.Name, kBarracksMade))
            state = barracks;
        else if (in(e.Name, kFactoryMade))
            state = factories;
        else if (in(e.Name, kAlwaysReady))
            state = 0;
        e.ProducerState = static_cast<int8_t>(state);
    }
}
