#pragma once
// The script's actions on units that already exist: AI-mode switches, service orders,
// bio-forming and turning back, cloak and shield. Every one acts on the computer
// side's own units only.

#include <array>
#include <cstdint>
#include <string_view>

// One mode switch: which units qualify and what they become.
struct ScriptModeSwitch {
    const char* builtin;
    std::array<const char*, 5> types;  // type names, nullptr after the last; none: any type
    bool groupFilter;
    int8_t handlerNeeded;              // AI mode whose handler the type must bind, -1 none
    std::array<int8_t, 2> accepted;    // AI modes accepted, -1 unused
    int8_t exceptMode;                 // -1, or: every AI mode but this one is accepted
    uint8_t newMode;
    bool randomTarget;                 // hunt = a random enemy, else -1
    bool clearHunt2;                   // hunt2 = -1, else kept
    bool clearRoute;                   // the route is dropped first
    bool setMove;                      // Move = 1
    bool every;                        // every qualifying unit, else the first
};

constexpr int32_t kScriptModeSwitches = 35;

namespace script_orders {
constexpr std::array<const char*, 5> kAnyType{};
constexpr std::array<const char*, 5> kLaserMan{"AlienLaserMan"};
constexpr std::array<const char*, 5> kGlider{"AlienGlidder"};
constexpr std::array<const char*, 5> kMen{"HumanTrooper", "HumanBazooka", "HumanMortar", "HumanFThrower", "HumanGrenade"};
constexpr std::array<const char*, 5> kTanks{"HumanTank", "HumanFTank", "HumanCannonTank"};
constexpr std::array<const char*, 5> kJeep{"HumanJeep"};
constexpr std::array<const char*, 5> kAlienTank{"AlienTank"};
constexpr std::array<const char*, 5> kAlienTank2{"AlienTank2"};
constexpr std::array<const char*, 5> kHarrier{"HumanHarrier"};
constexpr std::array<int8_t, 2> kIdle{0, 2};
constexpr std::array<int8_t, 2> kStanding{3, 2};
constexpr std::array<int8_t, 2> kNone{-1, -1};
constexpr std::array<int8_t, 2> Only(int8_t mode) { return {mode, -1}; }
}  // namespace script_orders

// builtin, types, group filter, handler needed, accepted, all but, new mode, random
// target, hunt2 cleared, route cleared, Move set, every unit.
inline constexpr std::array<ScriptModeSwitch, kScriptModeSwitches> ScriptModeSwitches = [] {
    using namespace script_orders;
    return std::array<ScriptModeSwitch, kScriptModeSwitches>{{
        {"PtrlToRampage", kAnyType, true, 2, Only(6), -1, 2, false, true, true, false, false},
        {"GurdToRampage", kAnyType, true, 2, Only(3), -1, 2, false, true, true, false, false},
        {"EscortToRampage", kAnyType, true, 2, Only(4), -1, 2, false, true, false, false, false},
        {"IdleToRampage", kAnyType, true, 2, kIdle, -1, 2, false, true, false, true, false},
        {"RampageToPatrol", kAnyType, true, 6, Only(2), -1, 6, false, false, false, false, false},
        {"RampageToGuard", kAnyType, true, 3, Only(2), -1, 3, false, false, false, false, false},
        {"GlidderToGuard", kGlider, false, -1, Only(2), -1, 0, false, true, false, false, true},
        {"GlidderToRampage", kGlider, false, -1, Only(0), -1, 2, false, true, false, false, true},
        {"IdleLsrManRampage", kLaserMan, true, -1, Only(0), -1, 2, false, true, false, false, false},
        {"IdleLsrManHunt", kLaserMan, true, -1, kIdle, -1, 1, true, false, false, false, false},
        {"IdleLsrManSeek", kLaserMan, true, -1, kIdle, -1, 5, true, false, false, false, false},
        {"IdleLsrManPatrol", kLaserMan, true, -1, kIdle, -1, 6, true, false, false, false, false},
        {"IdleLsrManGuard", kLaserMan, true, -1, kIdle, -1, 3, true, false, false, false, false},
        {"IdleMenToHunt", kMen, true, -1, kIdle, -1, 1, true, false, false, false, false},
        {"IdleMenToSeek", kMen, true, -1, kIdle, -1, 5, true, false, false, false, false},
        {"IdleMenToPatrol", kMen, true, -1, kIdle, -1, 6, false, false, false, false, false},
        {"IdleMenToGuard", kMen, true, -1, kIdle, -1, 3, false, false, false, false, false},
        {"IdleTanksToHunt", kTanks, true, -1, kStanding, -1, 1, true, false, false, false, false},
        {"IdleTanksToSeek", kTanks, true, -1, kStanding, -1, 5, true, false, false, false, false},
        {"IdleTanksToPatrol", kTanks, true, -1, kStanding, -1, 6, false, false, false, false, false},
        {"IdleTanksToGuard", kTanks, true, -1, kStanding, -1, 3, false, false, false, false, false},
        {"IdleJeepToHunt", kJeep, true, -1, kStanding, -1, 1, true, false, false, false, false},
        {"IdleJeepToSeek", kJeep, true, -1, kStanding, -1, 5, true, false, false, false, false},
        {"IdleJeepToPatrol", kJeep, true, -1, kStanding, -1, 6, false, false, false, false, false},
        {"IdleJeepToGuard", kJeep, true, -1, kIdle, -1, 3, false, false, false, false, false},
        {"IdleATankToSeek", kAlienTank, true, -1, kIdle, -1, 5, true, false, false, false, false},
        {"IdleATankToRampage", kAlienTank, true, -1, kIdle, -1, 2, false, true, false, false, false},
        {"IdleATankToPatrol", kAlienTank, true, -1, kIdle, -1, 6, false, false, false, false, false},
        {"IdleATankToGuard", kAlienTank, true, -1, kIdle, -1, 3, false, false, false, false, false},
        {"IdleATank2ToSeek", kAlienTank2, true, -1, kIdle, -1, 5, true, false, false, false, false},
        {"IdleATank2ToRampage", kAlienTank2, true, -1, kIdle, -1, 2, false, true, false, false, false},
        {"IdleATank2ToPatrol", kAlienTank2, true, -1, kIdle, -1, 6, false, false, false, false, false},
        {"IdleATank2ToGuard", kAlienTank2, true, -1, kIdle, -1, 3, false, false, false, false, false},
        {"HarrierToRampage", kHarrier, true, -1, kNone, 2, 2, false, true, false, false, false},
        {"HarrierToHunt", kHarrier, true, -1, kNone, 1, 1, true, false, false, false, false},
    }};
}();

// Index of the mode switch of that built-in name, -1 none.
constexpr int32_t Script_ModeSwitchIndex(std::string_view builtin)
{
    for (int32_t i = 0; i < kScriptModeSwitches; ++i)
        if (builtin == ScriptModeSwitches[static_cast<size_t>(i)].builtin)
            return i;
    return -1;
}

// Runs one row of the table: the rows it changed (at most every live row).
int32_t Script_RunModeSwitch(const ScriptModeSwitch& row);

// The built-ins, bound by name in the built-in table.
template <int32_t Index>
int32_t Npl_ModeSwitch()
{
    static_assert(Index >= 0 && Index < kScriptModeSwitches);
    Script_RunModeSwitch(ScriptModeSwitches[static_cast<size_t>(Index)]);
    return 0;
}
int32_t Npl_HeliToHunt();
int32_t Npl_ReGuvATank();
int32_t Npl_ReGuvALsrMan();
int32_t Npl_TerraformBack();
int32_t Npl_DoInvis();
int32_t Npl_UndoInvis();
int32_t Npl_ToggleInvis();
int32_t Npl_DoShield();
int32_t Npl_UndoShield();
int32_t Npl_ToggleShield();

// The laser man that bio-forms into MorphTable row morphRow, if any qualifies.
void Script_LsrManTerraform(int32_t morphRow);
template <int32_t MorphRow>
int32_t Npl_LsrManTerraform()
{
    Script_LsrManTerraform(MorphRow);
    return 0;
}
