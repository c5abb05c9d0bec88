#include "game/cost/costload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/sprites/sprites.h"
#include "game/cost/cost.h"
#include "game/gamebeg/game.h"

std::array<CostExtra, kCostExtras> ExtrasTable{};
int32_t CostBuildCount = 0, CostArtlrCount = 0, CostMunitCount = 0;
int32_t GlidderUpgradeLevel = 0;
int32_t ExtrasSectionFound = 0;

namespace {

constexpr const char* kModule = "cost";
constexpr int32_t kLineSize = 256;   // 255 characters

constexpr std::array<const char*, kCostExtraNames> kExtraNames = {
    "HARRIER_STANDARD_MISSILES", "HARRIER_HEATSEEKING_MISSILES", "HARRIER_PARACHUTE_BOMBS", "HARRIER_BOMBS",
    "HUMAN_MEDICAL_PACK", "HUMAN_AMMO_PACK", "HUMAN_FUEL_PACK", "GEOLOGICAL_SATELLITE", "WEATHER_SATELLITE",
    "LASER_SATELLITE", "COMMUNICATIONS_SATELLITE", "GLIDDER_UPGRADE_ONE", "GLIDDER_UPGRADE_TWO",
    "HELICOPTER_MISSILES", "SHIELD_ABILITY", "INVIS_ABILITY", "TIMEDIS_ABILITY",
};

std::string_view NextWord(std::string_view& rest)
{
    const size_t start = rest.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const size_t end = rest.find_first_of(" \t\r\n");
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

template <size_t N>
void Copy(char (&dest)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(dest, text.data(), n);
    dest[n] = 0;
}

// The leading decimal number of a word, as the original's conversion reads it; 0 for
// a word that starts with none.
int32_t Decimal(std::string_view word)
{
    int64_t v = 0;
    size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+'))
        i = 1;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && v < INT32_MAX; ++i)
        v = v * 10 + (word[i] - '0');
    v = std::min<int64_t>(v, INT32_MAX);
    return static_cast<int32_t>(negative ? -v : v);
}

[[noreturn]] void Fatal(const char* message)
{
    Error_Handler(message, 1, ERROR_PLACE(kModule));
    std::abort();   // the handler does not return from a fatal report
}

void ReadMaster(const char* path)
{
    YRL_File* file = File_Open(path, "r");
    if (file == nullptr) {
        char message[300];
        std::snprintf(message, sizeof message, "Failed to open : %s", path);
        Fatal(message);
    }
    char line[kLineSize];
    int32_t lineNo = 0;
    int32_t count = 0;
    while (File_GetString(line, kLineSize, file)) {
        ++lineNo;
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        std::string_view w[7];
        for (std::string_view& word : w)
            word = NextWord(rest);
        if (w[0].empty())
            continue;   // a blank line holds no entry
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
        e.Price = Decimal(w[3]);
        e.ProducerState = 0;
        e.HasSellValue = w[4] == "NULL" ? 0 : 1;
        e.SellValue = e.HasSellValue ? Decimal(w[4]) : 0;
        const std::string_view all(line);
        const size_t open = all.find('"');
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

void Cost_SetLevelLimit(std::string_view name, int32_t count)
{
    if (count == 255) {
        if (TerraformSlotCount < kTerraformSlots)
            Copy(TerraformSlots[static_cast<size_t>(TerraformSlotCount++)].name, name);
        return;
    }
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
        const std::string_view name = NextWord(rest);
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
        ExtrasTable[static_cast<size_t>(index)].Available = Decimal(NextWord(rest));
        ExtrasTable[static_cast<size_t>(index)].Value = Decimal(NextWord(rest));
    }
    File_Close(file);
    GlidderUpgradeLevel = 0;
    if (ExtrasTable[11].Available == 1)
        GlidderUpgradeLevel = 1;
    if (ExtrasTable[12].Available == 1)
        GlidderUpgradeLevel = 2;
}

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
        char message[kGamePathSize + 40];
        std::snprintf(message, sizeof message, "Failed to open : \n\t%s\\cost.txt", Game.WorkPath);
        Fatal(message);
    }
    char line[kLineSize];
    while (File_GetString(line, kLineSize, file)) {
        if (line[0] == '#')
            continue;
        std::string_view rest(line);
        const std::string_view name = NextWord(rest);
        if (name == "EXTRAS") {
            ExtrasSectionFound = 1;
            break;
        }
        if (!name.empty())
            Cost_SetLevelLimit(name, Decimal(NextWord(rest)));
    }
    File_Close(file);
    if (ExtrasSectionFound == 1)
        Cost_LoadExtras();
}
