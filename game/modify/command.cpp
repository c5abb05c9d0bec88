/*
 * Turns text such as "CREATE FACTORY_UNIT 3" into a CustomCommand and carries it out for the local
 * player. Parse splits the line and checks both words; Command_Execute holds the command back
 * while the desktop is busy, and Command_Perform then either orders a unit through Produce or
 * enters a placement mode. Placement leaves its choice in MissionModes, whose mode flags in turn
 * block the next Command_Execute. Modify_ProvideCalls must run before other modules can reach the
 * parser through CommandParser.
 */
#include "game/modify/command.h"

#include <cstdio>
#include <strings.h>

#include "engine/error/error.h"
#include "game/building/buildtype.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/shared/game.h"
#include "game/shared/desktopstate.h"
#include "game/shared/missionstate.h"
#include "game/shared/debugswitches.h"
#include "game/shared/viewstate.h"
#include "game/prereq/prereq.h"
#include "game/shared/commandparse.h"


namespace {

constexpr const char* kModule = "modify";
// Building types that Command_Perform refuses once the player owns a power plant.
constexpr int32_t kHumanPowerPlant = 4, kAlienPowerPlant = 3;

struct FlagName {
    const char* word;
    uint8_t flag;
};
constexpr std::array<FlagName, 6> kFlags = {{{"BARRACK_UNIT", BARRACK_UNIT},
                                             {"FACTORY_UNIT", FACTORY_UNIT},
                                             {"AGEN_UNIT", AGEN_UNIT},
                                             {"AIR_UNIT", AIR_UNIT},
                                             {"BUILDING_UNIT", BUILDING_UNIT},
                                             {"STATIC_UNIT", STATIC_UNIT}}};

struct Words {
    char code[32] = {};
    char flag[32] = {};
    int32_t number = 0;
};

Words Split(const char* line)
{
    Words w;
    // The width of 31 leaves room for the terminator in each 32-byte buffer. Words missing from
    // the line keep their defaults: "CREATE" alone gives an empty flag and the number 0.
    if (line != nullptr)
        std::sscanf(line, "%31s %31s %d", w.code, w.flag, &w.number);
    return w;
}

// 0 NO_COMMAND, 1 CREATE, -1 unknown (warned about).
int32_t CodeOf(const Words& w, const char* line)
{
    if (strcasecmp(w.code, "NO_COMMAND") == 0)
        return NO_COMMAND;
    if (strcasecmp(w.code, "CREATE") == 0)
        return CREATE;
    char text[160];
    std::snprintf(text, sizeof text, "Unknown custom command : %s", line != nullptr ? line : "");
    Error_Handler(text, 0, ERROR_PLACE(kModule));
    return -1;
}

// The name under which prices and prerequisites are looked up, or null when the number has no
// unit, which makes Produce refuse the order. Barrack numbers start at 0 but factory numbers at 1,
// and the AGEN_UNIT name does not depend on the number.
const char* UnitName(const CustomCommand& c)
{
    const int32_t n = c.param[0];
    switch (c.flags) {
    case BARRACK_UNIT:
        return n >= 0 && n < static_cast<int32_t>(CostBarrackUnits.size()) ? CostBarrackUnits[static_cast<size_t>(n)]
                                                                            : nullptr;
    case FACTORY_UNIT:
        return n >= 1 && n < static_cast<int32_t>(CostFactoryUnits.size()) ? CostFactoryUnits[static_cast<size_t>(n)]
                                                                           : nullptr;
    case AGEN_UNIT: return "AlienLaserMan";
    case AIR_UNIT: return n == 0 ? "HumanHeli" : n == 1 ? "HumanHarrier" : nullptr;
    default: return nullptr;
    }
}

// Checks the name, the prerequisite and the money before anything is created, so a refused order
// changes neither units nor money. With a price of 300 and 299 in hand it answers 0; with exactly
// 300 it goes on.
int32_t Produce(const CustomCommand& c, int32_t player)
{
    const char* name = UnitName(c);
    int32_t price = 0;
    if (name == nullptr || Cost_GetPrice(name, &price) != 0)
        price = 0;
    if (name == nullptr || Prereq_Check(name) != 1)
        return 0;
    int32_t* money = Game_PlayerEntry(Game.Resources, player);
    if (money == nullptr || *money < price)
        return 0;
    const int32_t n = c.param[0];
    int32_t result = 0;
    switch (c.flags) {
    case BARRACK_UNIT: result = Cost_CreateBarrackUnit(n, player); break;
    case FACTORY_UNIT: result = Cost_CreateFactoryUnit(n, player); break;
    case AGEN_UNIT: result = Cost_CreateAlienGenUnit(n, player); break;
    default: result = Cost_CreateAirUnit(n, player); break;
    }
    // Charged only after the order has succeeded. The test of result comes first so that a failed
    // order does not use up a free unit.
    if (result == 1 && Cost_UseFreeUnit(name) != 1)
        *money -= price;
    return result;
}

// Command_Parse; codeKnown tells whether the code word was one of the two.
int32_t Parse(CustomCommand& command, const char* line, bool& codeKnown)
{
    const Words w = Split(line);
    // An unknown code word does not stop the parse: the old command.code stays, the flag is still
    // checked, and one line can therefore raise two warnings. An unknown flag word does fail it,
    // with command.flags already set to 255 and param[0] untouched.
    const int32_t code = CodeOf(w, line);
    codeKnown = code >= 0;
    if (codeKnown)
        command.code = static_cast<uint8_t>(code);
    const int32_t flag = Command_ParseFlag(w.flag);
    command.flags = static_cast<uint8_t>(flag);
    if (flag == COMMAND_FLAG_INVALID)
        return -1;
    command.param[0] = w.number;
    return 0;
}

// Marks both mouse buttons as held when a placement mode starts. While the left flag stays set,
// Command_Execute answers 0.
void PressBothButtons()
{
    DesktopModes.MouseLeftPressed = 1;
    DesktopModes.MouseRightPressed = 1;
}

}  // namespace

int32_t Command_ParseFlag(const char* word)
{
    // A null word matches no entry and ends in the warning below, like an unknown one.
    for (const FlagName& f : kFlags)
        if (word != nullptr && strcasecmp(word, f.word) == 0)
            return f.flag;
    char text[96];
    std::snprintf(text, sizeof text, "Unknown custom command flag : %s", word != nullptr ? word : "");
    Error_Handler(text, 0, ERROR_PLACE(kModule));
    return COMMAND_FLAG_INVALID;
}

namespace {

// Gives Parse the signature the CommandParser slot expects. The caller sees -1 for an unknown flag
// word, but 0 even when the code word was unknown.
int32_t ParseCommand(CustomCommand& command, const char* line)
{
    bool codeKnown = false;
    return Parse(command, line, codeKnown);
}

}  // namespace

int32_t Command_Execute(const CustomCommand& command)
{
    // Any open dialog, active mode, pointer over a control panel or held left button counts as
    // busy; the command is then dropped, not queued.
    const MissionModesRecord& m = MissionModes;
    if (m.BuyDialog || m.RepairMode || m.InformationMode || m.QuitMissionDialog || m.SellMode ||
        m.MouseOnControlPanel || DesktopModes.MouseOnAlienControlPanel || m.BuildingMode || m.UnitPlacementMode ||
        m.DesktopActionFlag || DesktopModes.MouseLeftPressed)
        return 0;
    return command.code == CREATE ? Command_Perform(command) : 0;
}

// Looks at the flag alone: neither command.code nor the busy state is tested here, so a caller
// that needs those checks goes through Command_Execute.
int32_t Command_Perform(const CustomCommand& command)
{
    const int32_t p = Game.PlayerNo;
    switch (command.flags) {
    case BARRACK_UNIT:
    case FACTORY_UNIT:
    case AGEN_UNIT:
    case AIR_UNIT: return Produce(command, p);
    case BUILDING_UNIT: {
        const int32_t t = command.param[0];
        const char* name = BuildingType_IsId(t) ? BuildingTypeTable[static_cast<size_t>(t)].Name : nullptr;
        // Type 3 or 4 is refused if the player has a power plant of either kind. The prerequisite
        // refuses a building only on 0, whereas units and static items need exactly 1.
        if (((t == kHumanPowerPlant || t == kAlienPowerPlant) && Cost_CountPowerPlants(p) > 0) || name == nullptr ||
            Prereq_Check(name) == 0) {
            Cost_EndPlacement();
            return -2;
        }
        MissionModes.BuildingMode = 1;
        View_SetZoom(0);
        MissionModes.PlaceBuildingType = MissionModes.MenuItem = t;
        // The panel keeps the placed type on the chosen entry: it must be this type's.
        MissionModes.MenuCostIndex = Cost_FindEntry(name);
        PressBothButtons();
        return 0;
    }
    case STATIC_UNIT: {
        // For STATIC_UNIT the number is an index into CostTable, not a unit number. A bad index or
        // an unmet prerequisite leaves the modes as they were, and the answer is 0 either way.
        const int32_t e = command.param[0];
        if (e >= 0 && e < kCostEntries && Prereq_Check(CostTable[static_cast<size_t>(e)].Name) == 1) {
            MissionModes.UnitPlacementMode = 1;
            MissionModes.BuildingMode = 0;
            MissionModes.MenuItem = MissionModes.MenuCostIndex = e;
            Cost_SelectItem(e);
            PressBothButtons();
        }
        return 0;
    }
    default: return COMMAND_FLAG_INVALID;
    }
}

int32_t Command_Run(const char* line)
{
    CustomCommand command;
    bool codeKnown = false;
    if (Parse(command, line, codeKnown) != 0)
        return COMMAND_FLAG_INVALID;
    // The result of the command is not passed on: a busy desktop, a refusal and an unknown code
    // word all end in 0.
    if (codeKnown)
        Command_Execute(command);
    return 0;
}

void ShowCommand(const CustomCommand& command)
{
    static constexpr std::array<const char*, 6> kFlagLines = {
        "ShowCommand::comand.flags BARRACK_UNIT ", "ShowCommand::comand.flags FACTORY_UNIT ",
        "ShowCommand::comand.flags AGEN_UNIT    ", "ShowCommand::comand.flags AIR_UNIT     ",
        "ShowCommand::comand.flags BUILDING_UNIT", "ShowCommand::comand.flags STATIC_UNIT"};
    Debug_Printf(0, 0, " Custom Command Handler ");
    Debug_Printf(0, 1, command.code == CREATE ? "ShowCommand::comand.code CREATE    " : "ShowCommand::comand.code NO_COMMAND");
    // Flags start at 1 while the lines start at 0, so flag 2 prints entry 1. The test keeps 0 and
    // the invalid 255 from indexing outside the array; row 2 is then not written.
    if (command.flags >= 1 && command.flags <= kFlags.size())
        Debug_Printf(0, 2, "%s", kFlagLines[static_cast<size_t>(command.flags - 1)]);
    Debug_Printf(0, 3, "ShowCommand::command.param[0] %d", command.param[0]);
}

void Modify_ProvideCalls() { CommandParser.parse = &ParseCommand; }
