/*
 * Prepares the state a mission starts from: it clears modes and latches, applies the settings in
 * the desktop file and works out what each player is worth. Mission_ResetState has to come before
 * Mission_ReadDesktopKeys, because it would wipe settings such as the zoom, blood level and night
 * flag. Mission_ComputeWorth stands apart and needs the buildings, costs and resources to be in
 * place.
 */
#include "game/main/mission.h"
#include "game/main/desktopalien.h"
#include "game/main/humanpanel.h"

#include <algorithm>
#include <cstring>

#include "engine/error/error.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/cost.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/shared/config.h"
#include "game/shared/startstate.h"



namespace {

constexpr const char* kMissionModule = "mission";

template <size_t N>
void CopyText(char (&dest)[N], std::string_view text)
{
    // Text that is too long is cut to leave room for the closing zero. An empty view may carry a
    // null pointer, so memcpy is skipped for it.
    const size_t n = std::min(text.size(), N - 1);
    if (n > 0)
        std::memcpy(dest, text.data(), n);
    dest[n] = 0;
}

// A word that is not a number counts as 0, which the callers then treat like a written 0.
int32_t Number(std::string_view word)
{
    int32_t n = 0;
    return Config_Number(word, n) ? n : 0;
}

// A recording is written into the work folder only: the name keeps its last part.
std::string_view BaseName(std::string_view name)
{
    // "demos\run1.rec" becomes "run1.rec" and "C:run1" becomes "run1". A name ending in a
    // separator comes out empty, as do the two dot names, and RECORD then switches itself off.
    const size_t cut = name.find_last_of("/\\:");
    name = cut == std::string_view::npos ? name : name.substr(cut + 1);
    return name == "." || name == ".." ? std::string_view{} : name;
}

}  // namespace

void Mission_ResetState()
{
    LeaveRequest = 0;
    ResultCounter = 0;
    MissionModes = MissionModesRecord{};
    MissionLatches = MissionLatchRecord{};
    StartZoom = 0;
    LogoOn = 1;
    InertiaOn = 0;
    BloodLevel = 0;
    ShowProgressBars = 0;
    NightSet = 0;
    StartCentreX = -1;
    StartCentreZ = -1;
    Game.GlobalPowerRating.fill(0);
    DesktopModes = DesktopModesRecord{};
    MapInput_Reset();
    Pointer_Reset();
    HumanPanel_Reset();
    AlienPanel_Reset();
}

void Mission_ComputeWorth()
{
    for (int32_t p = 0; p < kGamePlayerSlots; ++p) {
        const auto i = static_cast<size_t>(p);
        int32_t worth = Game.StartResources[i];
        for (int32_t b = 0; b < BuildingCount; ++b) {
            const Building& bd = BuildingTable[static_cast<size_t>(b)];
            // The type id is checked before it indexes the table; a building with an unknown type
            // adds nothing.
            const BuildingType* type = BuildingType_IsId(bd.Type) ? &BuildingTypeTable[bd.Type] : nullptr;
            if (bd.PNO != p || type == nullptr)
                continue;
            // Costs are matched by the type's name, and a building without an entry adds nothing
            // to the worth.
            const int32_t entry = Cost_FindEntry(type->Name);
            if (entry >= 0)
                worth += CostTable[static_cast<size_t>(entry)].SellValue;
        }
        Game.Worth[i] = worth;
        MoneyGaugeValue[i] = Game.Resources[i];
        // A step is 5 percent of the worth and the scale is 50 divided by it with 16 fraction
        // bits: a worth of 2000 gives 100 and 1638. The tests keep a worth of 0 from dividing.
        MoneyGaugeStep[i] = worth > 0 ? worth * 5 / 100 : 0;
        MoneyGaugeScale[i] = worth > 0 ? (50 * 65536) / worth : 0;
    }
}

void Mission_ApplyDesktopKey(std::string_view key, std::string_view value, bool introOff)
{
    if (key == "DESKTOP") {
        // The side is taken from the file just when the intro is off, and any word but ALIEN means
        // side 1.
        if (introOff) {
            const bool alien = value == "ALIEN";
            DesktopSide = alien ? 2 : 1;
            Game.Side = alien ? 2 : 1;
            Game.PlayerNo = alien ? 1 : 0;
        }
    } else if (key == "ACTIVE_PLAYER") {
        const int32_t n = Number(value);
        Game.PlayerNo = n >= 0 && n <= 7 ? n : 0;
    } else if (key == "SCALE") {
        const int32_t n = Number(value);
        StartZoom = n >= 0 && n <= 2 ? n : 0;
    } else if (key == "INERTIA") {
        InertiaOn = value == "ON" ? 1 : 0;
    } else if (key == "DEBUG_ON") {
        Game.DebugMode = 1;
    } else if (key == "DEBUG_OFF") {
        Game.DebugMode = 0;
    } else if (key == "NETWORK_ON") {
        Game.NetworkOn = 1;
    } else if (key == "MISSION") {
        // Only the low 8 bits are kept, so 257 selects mission 1.
        Game.Mission = static_cast<uint8_t>(Number(value) & 0xFF);
    } else if (key == "PLAYER_NO") {
        Game.PlayerNo = Number(value);
    } else if (key == "LOGO") {
        LogoOn = 0;
        if (value == "ON") {
            LogoSprite = Sprite_Load("desktop\\nqf");
            LogoOn = 1;
        }
    } else if (key == "ANIM_PATH") {
        CopyText(AnimPath, value);
    } else if (key == "VIRTUAL") {
        Game.Virtual = 1;
    } else if (key == "GAME_DATAPATH") {
        CopyText(Game.DataPath, value);
    } else if (key == "BLOOD") {
        BloodLevel = std::clamp(Number(value), 0, 5);
    } else if (key == "EDITMODE") {
        Game.EditMode = 1;
    } else if (key == "PLAY") {
        PlaybackOn = 1;
        // Playback and recording exclude each other, so the later of the two lines wins.
        RecordOn = 0;
        CopyText(Game.DemoFile, value);
    } else if (key == "RECORD") {
        RecordOn = 1;
        PlaybackOn = 0;
        CopyText(Game.DemoFile, BaseName(value));
        if (Game.DemoFile[0] == 0)
            RecordOn = 0;
    } else if (key == "SHOW_PROGRESS_BARS") {
        ShowProgressBars = 1;
    } else if (key == "ALLOW_GAME_OVER") {
        Game.AllowGameOver = 1;
    } else if (key == "NIGHT") {
        NightSet = 1;
        Game.Daylight = 0;
        // Clamped before it is narrowed to a byte: 300 becomes 255 and not 44.
        Game.NightLevel = static_cast<uint8_t>(std::clamp(Number(value), 0, 255));
    } else if (key == "NO_CLOUDS") {
        Game.Clouds = 0;
    } else if (key == "CLEAR_MAP") {
        Game.MapClear = 1;
    } else if (key == "DIFFICULTY") {
        // An unknown word leaves the difficulty unchanged.
        if (value == "EASY")
            Game.Difficulty = 1;
        else if (value == "MEDIUM")
            Game.Difficulty = 2;
        else if (value == "HARD")
            Game.Difficulty = 3;
    }
}

void Mission_ReadDesktopKeys()
{
    // These defaults come before the file is read, so its lines can override them.
    Game.DebugMode = 0;
    Game.MissionResult = 0;
    Game.AllowGameOver = 0;
    Game.Players = 2;
    Game.Silicon = 255;
    for (auto& s : Game.Satellites)
        s.fill(0);
    Game.SatelliteCount.fill(0);
    Game.PowerRating.fill(0);
    Game.SiliconMined.fill(0);
    Game.HitSuccess.fill(0);
    Game.HitFail.fill(0);
    bool introOff = false;
    // A first pass looks just for INTRO OFF, because a DESKTOP line may stand above it and depends
    // on the answer.
    const bool opened = Config_ReadLines(DesktopFileName, 255, [&](const ConfigLine& line) {
        if (line.key == "INTRO" && line.value == "OFF")
            introOff = true;
        return true;
    });
    if (!opened)
        Error_Handler("FAILED TO OPEN (desktop.txt) FILE", 1, ERROR_PLACE(kMissionModule));
    // Set between the passes, so a DEBUG_OFF line can still turn it off.
    if (QuickStart.state != QUICKSTART_NONE)
        Game.DebugMode = 1;
    Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine& line) {
        Mission_ApplyDesktopKey(line.key, line.value, introOff);
        return true;
    });
    // The side decides last: side 2 plays as player 1 and the rest as player 0, whatever player
    // number the lines gave.
    DesktopSide = static_cast<int32_t>(Game.Side);
    Game.PlayerNo = Game.Side == 2 ? 1 : 0;
}
