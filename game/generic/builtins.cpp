/*
 * Supplies the words a mission script can use, each tied in a table to a parameterless function
 * and marked as a value or an action. Since the functions take no arguments, data travels through
 * shared state: the operand o and the registers R in ScriptRegisters, and the filter in
 * ScriptGroup. A script therefore has to load R0, R1 or the group before the word that reads it.
 * Some counts scan ObjectTable or BuildingTable at the moment of the call, while side totals are
 * read from ScriptStats and are as recent as its last update. Script_FindBuiltin turns a word into
 * its table index.
 */
#include <string_view>

#include "engine/text/text.h"
#include "engine/maths/maths.h"
#include "game/building/building.h"
#include "game/shared/game.h"
#include "game/generic/orders.h"
#include "game/generic/production.h"
#include "game/generic/script.h"
#include "game/generic/stats.h"
#include "game/shared/missionresult.h"
#include "game/shared/missionstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"

#include <cstdio>


namespace {

// ---- value built-ins and simple actions that read only the registers and the game record

int32_t Npl_True() { return 1; }
int32_t Npl_False() { return 0; }
// Same result as Npl_False, but the table lists it as an action, which gives a script a step that
// does nothing.
int32_t Npl_Null() { return 0; }
// The mask keeps the low 12 bits, so the result lies in 0..4095 whatever the sign of the draw:
// 5000 gives 904.
int32_t Npl_Random() { return Maths_Random() & 4095; }
// Takes the lowest bit of the draw, 0 or 1.
int32_t Npl_RandomBool() { return Maths_Random() & 1; }
// A non-negative draw gives 0..9. The % operator keeps the sign of its left side, so unlike the
// masks above this range, and the one of Npl_Random100, rests on Maths_Random not returning a
// negative number.
int32_t Npl_Random10() { return Maths_Random() % 10; }
int32_t Npl_Random100() { return Maths_Random() % 100; }

// The register number is a template argument because a table entry has no place for a parameter:
// each instance is a separate plain function bound to one register. The value comes from the
// operand o, which must already be loaded when the word runs. The 0 returned carries no
// information, as the word is an action.
template <int R>
int32_t Npl_SetR() { ScriptRegisters.R[R] = ScriptRegisters.o; return 0; }
// Reads the register without changing it, so a script can test the same value repeatedly. It is
// also how a script picks up what LastPosition leaves in R0 and R1.
template <int R>
int32_t Npl_GetR() { return ScriptRegisters.R[R]; }

// R1 as a divisor: its magnitude, and 1 in place of 0.
int32_t Divisor()
{
    // Widened to 64 bits before the sign is flipped, because the magnitude of INT32_MIN does not
    // fit in 32 bits and negating it there would overflow.
    const int64_t d = ScriptRegisters.R[1] < 0 ? -int64_t{ScriptRegisters.R[1]} : ScriptRegisters.R[1];
    // Zero becomes 1, so dividing by zero yields R0 itself and the remainder 0: R0 = 17 with R1 =
    // 0 gives 17 and 0. At the other end 2147483648 is cut to 2147483647, which keeps the
    // narrowing cast in range.
    return d == 0 ? 1 : static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d);
}
// Truncating, so the remainder follows R0's sign. INT32_MIN / 1 stays representable;
// only |INT32_MIN| as a divisor needed the clamp above.
int32_t Npl_GetR0ModR1() { return ScriptRegisters.R[0] % Divisor(); }
// The divisor's sign has been dropped by Divisor, so only R0 decides the sign of the quotient: -7
// by -2 is worked out as -7 / 2 and gives -3, not 3.
int32_t Npl_GetR0DivR1() { return ScriptRegisters.R[0] / Divisor(); }
// One-based remainder, handy for picking one of R1 choices numbered from 1. R0 = 7 with R1 = 3
// gives 2, and R0 = 6 gives 1. A negative R0 falls below that range: -7 gives 0.
int32_t Npl_GetR0BodR1() { return Npl_GetR0ModR1() + 1; }
// One-based quotient, the companion of the word above: with R1 = 3, an R0 of 0..2 gives 1 and an
// R0 of 7 gives 3. An exact multiple still moves up, so 6 gives 3 as well; this is not rounding
// up.
int32_t Npl_GetR0BivR1() { return Npl_GetR0DivR1() + 1; }

// Stores -1, the value GroupAccepts takes as no filter at all. The group is shared state rather
// than an argument, so it must be set before the order word it is meant to widen or narrow.
int32_t Npl_SetGroupAll() { ScriptGroup = -1; return 0; }
// The table offers groups 0 to 4. Order words that apply the filter then pass over units whose
// Group differs from the one stored here; some order words do not consult it.
template <int G>
int32_t Npl_SetGroup() { ScriptGroup = G; return 0; }

// The local player can be -1 (the editor): it then owns nothing.
int32_t PlayerValue(const PlayerInts& values, int32_t player)
{
    // The slot test has to come before the cast: -1 turned into size_t would be an enormous index.
    // A player outside the slots reads as 0, so a script cannot tell it from a player who has
    // nothing.
    return Game_IsPlayerSlot(player) ? values[static_cast<size_t>(player)] : 0;
}
// Time is given in frames, not seconds, so thresholds in a script have to be written in frames
// too.
int32_t Npl_GameTime() { return Game.FrameCount; }
int32_t Npl_GetLevel() { return Game.Level; }
// A single figure with no player index, unlike the mined totals below, which are kept per player
// and go through PlayerValue.
int32_t Npl_GetSilicon() { return Game.Silicon; }
int32_t Npl_GetCompSiliconMined() { return PlayerValue(Game.SiliconMined, ComputerPlayer); }
int32_t Npl_GetUserSiliconMined() { return PlayerValue(Game.SiliconMined, Game.PlayerNo); }
int32_t Npl_GetCompResource() { return PlayerValue(Game.Resources, ComputerPlayer); }
int32_t Npl_GetUserResource() { return PlayerValue(Game.Resources, Game.PlayerNo); }
int32_t LaunchedSats(int32_t player)
{
    // The number of satellites is reduced to a yes or no: three launched still give 1. The slot
    // test stands first so that && skips the array access for a player such as -1.
    return Game_IsPlayerSlot(player) && Game.SatelliteCount[static_cast<size_t>(player)] > 0 ? 1 : 0;
}
int32_t Npl_GetUserLaunchedSats() { return LaunchedSats(Game.PlayerNo); }
int32_t Npl_GetCompLaunchedSats() { return LaunchedSats(ComputerPlayer); }
void AddToResources(int32_t player)
{
    // The amount is whatever R0 holds, so a script loads it with SetR0 first. A negative R0 takes
    // resources away: 500 with R0 = -200 leaves 300. For a player outside the slots nothing
    // happens.
    if (Game_IsPlayerSlot(player))
        Game.Resources[static_cast<size_t>(player)] += ScriptRegisters.R[0];
}
int32_t Npl_AddR0ToCompResource() { AddToResources(ComputerPlayer); return 0; }
int32_t Npl_AddR0ToUserResource() { AddToResources(Game.PlayerNo); return 0; }


// ---- counts of the world

constexpr char Name_AlienBlob[] = "AlienBlob";
// These names are arrays at namespace scope rather than bare literals because a string literal
// cannot be a template argument, while the address of such an array can. The text is what type
// lookup compares, so spellings like AlienGlidder must follow the object types and not the
// dictionary.
constexpr char Name_AlienBunker[] = "AlienBunker";
constexpr char Name_AlienGlidder[] = "AlienGlidder";
constexpr char Name_AlienGunTower[] = "AlienGunTower";
constexpr char Name_AlienLaserMan[] = "AlienLaserMan";
constexpr char Name_AlienMineLayer[] = "AlienMineLayer";
constexpr char Name_AlienScout[] = "AlienScout";
constexpr char Name_AlienSentryArd[] = "AlienSentryArd";
constexpr char Name_AlienSentryRArd[] = "AlienSentryRArd";
constexpr char Name_AlienSentrySoft[] = "AlienSentrySoft";
constexpr char Name_AlienSulphurMan[] = "AlienSulphurMan";
constexpr char Name_AlienTank[] = "AlienTank";
constexpr char Name_AlienTank2[] = "AlienTank2";
constexpr char Name_HumanAmmoPak[] = "HumanAmmoPak";
constexpr char Name_HumanBazooka[] = "HumanBazooka";
constexpr char Name_HumanBike[] = "HumanBike";
constexpr char Name_HumanCannonTank[] = "HumanCannonTank";
constexpr char Name_HumanFTank[] = "HumanFTank";
constexpr char Name_HumanFThrower[] = "HumanFThrower";
constexpr char Name_HumanFuelPak[] = "HumanFuelPak";
constexpr char Name_HumanGrenade[] = "HumanGrenade";
constexpr char Name_HumanGunTower[] = "HumanGunTower";
constexpr char Name_HumanHarrier[] = "HumanHarrier";
constexpr char Name_HumanHeli[] = "HumanHeli";
constexpr char Name_HumanJeep[] = "HumanJeep";
constexpr char Name_HumanMedicalPak[] = "HumanMedicalPak";
constexpr char Name_HumanMortar[] = "HumanMortar";
constexpr char Name_HumanPurify[] = "HumanPurify";
constexpr char Name_HumanSAM[] = "HumanSAM";
constexpr char Name_HumanSpy[] = "HumanSpy";
constexpr char Name_HumanTank[] = "HumanTank";
constexpr char Name_HumanTrooper[] = "HumanTrooper";
constexpr char Name_HumanTwitch[] = "HumanTwitch";
constexpr char Name_RockObject[] = "RockObject";
constexpr char Name_TreeObject[] = "TreeObject";

// Binds a name at compile time, which yields the argument-free function a table row needs. The
// result of Script_CountNamed is passed on untouched, so a script may see -1 where the type is not
// defined, and a test for "none left" has to allow for that.
template <const char* Name>
int32_t Npl_CountNamed() { return Script_CountNamed(Name); }

// Counts buildings of one type over the whole table. The owner is not tested, so a script that
// needs one side's buildings cannot get that figure from these words.
template <int32_t Type>
int32_t Npl_CountBuildingType()
{
    int32_t n = 0;
    // The comparison yields 0 or 1 and is added directly, so no branch is needed.
    for (int32_t b = 0; b < BuildingCount; ++b)
        n += BuildingTable[static_cast<size_t>(b)].Type == Type;
    return n;
}

// Checked against kScriptPlayers, the size of these arrays, instead of the player slots used by
// PlayerValue. A player outside that range, the editor's -1 included, gives 0.
int32_t SideValue(const std::array<int32_t, kScriptPlayers>& values, int32_t player)
{
    return player >= 0 && player < kScriptPlayers ? values[static_cast<size_t>(player)] : 0;
}
// This word and the next three hand out tallies already stored in ScriptStats. They do not look at
// the object or building tables, so a unit created since the last tally is not yet in them.
int32_t Npl_GetCompUnts() { return SideValue(ScriptStats.SideUnits, ComputerPlayer); }
int32_t Npl_GetCompBlds() { return SideValue(ScriptStats.SideBuildings, ComputerPlayer); }
int32_t Npl_GetUserUnts() { return SideValue(ScriptStats.SideUnits, Game.PlayerNo); }
int32_t Npl_GetUserBlds() { return SideValue(ScriptStats.SideBuildings, Game.PlayerNo); }

// Rows, dead ones too, of the named type that pass the test; every player when player is -1.
template <class Test>
int32_t CountRows(const char* name, int32_t player, Test test)
{
    // A null name stands for all types and skips the lookup. Both that case and an unknown name
    // leave type at -1, which is why the code below keeps asking about name as well as type.
    const int32_t type = name ? Object_FindType(name) : -1;
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        // The caller's test runs last, on rows that already passed the type and player conditions,
        // so a test need not repeat them.
        if ((name == nullptr || o.Type == type) && (player < 0 || o.PlayerNo == player) && test(o))
            ++n;
    }
    // With an unknown name the loop compared rows against -1, and a row holding that type would
    // have been counted, so the count is discarded. The answer is 0 here, whereas
    // Script_CountNamed can answer -1.
    return type < 0 && name != nullptr ? 0 : n;
}
// The test accepts everything, so this is a plain count of AlienBlob rows for all players. It
// differs from the Npl_CountNamed words in giving 0, not -1, for an undefined type.
int32_t Npl_AliensMorphing() { return CountRows(Name_AlienBlob, -1, [](const Object&) { return true; }); }
int32_t Npl_LsrManIdle()
{
    // Idle covers two modes here: waiting in AI_CONTROL and already in AI_RAMPAGE. A rampaging
    // laser man is thus still reported as free for new orders. The player is -1, so laser men of
    // any owner count.
    return CountRows(Name_AlienLaserMan, -1, [](const Object& o) { return o.AI == AI_CONTROL || o.AI == AI_RAMPAGE; });
}
// Any non-zero Invis counts as cloaked. As above, the owner plays no part, although the cloak
// orders themselves touch the computer's laser men alone.
int32_t Npl_GetInvisLsrMan() { return CountRows(Name_AlienLaserMan, -1, [](const Object& o) { return o.Invis != 0; }); }
// Player -1 must be caught here because CountRows reads a negative player as everyone. Without the
// early return, GetUserPatrol in the editor would report all patrolling objects instead of none.
int32_t CountInMode(int32_t player, uint8_t mode)
{
    // The editor's player -1 owns no objects.
    if (player < 0)
        return 0;
    // The null name lets objects of all types through, so the mode and the owner are the whole
    // condition.
    return CountRows(nullptr, player, [mode](const Object& o) { return o.AI == mode; });
}
int32_t Npl_GetCompPatrol() { return CountInMode(ComputerPlayer, AI_PATROL); }
int32_t Npl_GetUserPatrol() { return CountInMode(Game.PlayerNo, AI_PATROL); }
int32_t Npl_GetCompGuard() { return CountInMode(ComputerPlayer, AI_GUARD); }

// Sums add their members as they are, -1 of an undefined type included: compiled
// scripts were written against these exact values.
int32_t Npl_GetHTanks()
{
    // An undefined type lowers the sum by one: 4 HumanTank, an undefined HumanFTank and 2
    // HumanCannonTank give 4 - 1 + 2 = 5. Turning the -1 into 0 would shift the thresholds that
    // scripts compare against.
    return Script_CountNamed(Name_HumanTank) + Script_CountNamed(Name_HumanFTank) + Script_CountNamed(Name_HumanCannonTank);
}
int32_t Npl_GetHMen()
{
    // Five soldier types make up this total. HumanSpy, HumanPurify and HumanTwitch have counting
    // words of their own and are left out, so adding one here would change what existing scripts
    // measure.
    return Script_CountNamed(Name_HumanTrooper) + Script_CountNamed(Name_HumanMortar) + Script_CountNamed(Name_HumanFThrower) +
           Script_CountNamed(Name_HumanBazooka) + Script_CountNamed(Name_HumanGrenade);
}
int32_t Npl_GetASentrys()
{
    // Sentries are counted as objects by name, although the table creates them through
    // Npl_PlaceBuilding; a count of BuildingTable is not what this word reports.
    return Script_CountNamed(Name_AlienSentrySoft) + Script_CountNamed(Name_AlienSentryArd) +
           Script_CountNamed(Name_AlienSentryRArd);
}
int32_t Npl_GetHAirCraft() { return Script_CountNamed(Name_HumanHarrier) + Script_CountNamed(Name_HumanHeli); }
int32_t Npl_GetHPickups()
{
    // Kept as a separate function because Npl_GetHUseLess builds on it: a fourth kind of pack
    // added here would also lower the useful-unit totals below.
    return Script_CountNamed(Name_HumanMedicalPak) + Script_CountNamed(Name_HumanFuelPak) + Script_CountNamed(Name_HumanAmmoPak);
}
// The three packs plus HumanTwitch. Usefull subtracts this figure when its packs argument is true.
int32_t Npl_GetHUseLess() { return Npl_GetHPickups() + Script_CountNamed(Name_HumanTwitch); }

// A player's units less its rocks and trees, and less the other side's throwaways:
// packs and twitches when the computer is player 0, gliders when it is player 1.
int32_t Usefull(int32_t player, bool packs)
{
    // Guards two things: the array index in the return line, and CountRows, for which a negative
    // player would mean the rocks and trees of everybody.
    if (player < 0 || player >= kScriptPlayers)
        return 0;
    // Rocks and trees are objects with an owner too, so they are part of the side's unit tally and
    // have to come off again. Only those belonging to this player are counted.
    const int32_t scenery = CountRows(Name_RockObject, player, [](const Object&) { return true; }) +
                            CountRows(Name_TreeObject, player, [](const Object&) { return true; });
    // The throwaways are looked up by name with no player given. Which group is dropped depends
    // entirely on the flag from the caller, never on the player number passed in.
    const int32_t throwaway = packs ? Npl_GetHUseLess() : Script_CountNamed(Name_AlienGlidder);
    // For example, 40 units with 6 rocks, 9 trees and 3 throwaways leave 22. The 40 is a stored
    // tally while the rest is counted now, so the result is exact when ScriptStats matches the
    // current tables.
    return ScriptStats.SideUnits[static_cast<size_t>(player)] - scenery - throwaway;
}
// The two callers use opposite tests. With ComputerPlayer 0, this one drops packs and twitches
// while the user's drops gliders; with ComputerPlayer 1 it is the other way round. Changing one
// test without the other would subtract the same group from both sides.
int32_t Npl_GetCompUsefull() { return Usefull(ComputerPlayer, ComputerPlayer == 0); }
int32_t Npl_GetUserUsefull() { return Usefull(Game.PlayerNo, ComputerPlayer == 1); }
// The player number is compared and not used as an index, so no range check is needed before the
// scan.
int32_t UsefullBuildings(int32_t player)
{
    int32_t n = 0;
    for (int32_t b = 0; b < BuildingCount; ++b) {
        const Building& building = BuildingTable[static_cast<size_t>(b)];
        // Script_IsUselessBuildingType decides which types are left out, so both sides' totals
        // follow the same list.
        n += building.PNO == player && !Script_IsUselessBuildingType(building.Type);
    }
    return n;
}
int32_t Npl_GetCompUsefullBlds() { return UsefullBuildings(ComputerPlayer); }
int32_t Npl_GetUserUsefullBlds() { return UsefullBuildings(Game.PlayerNo); }

// R0, R1 = the whole-unit position of the last object of the type; kept when none.
int32_t LastPosition(const char* name)
{
    const int32_t type = Object_FindType(name);
    // The type test sits in the loop condition, so an unknown name ends the loop before its first
    // row and leaves R0 and R1 as they were.
    for (int32_t r = 0; r < ObjectCount && type >= 0; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.Type == type) {
            // Positions are fixed point with 16 fraction bits; the shift keeps the whole part, so
            // 10518528, which is 160.5, becomes 160. There is no break, so a later match
            // overwrites an earlier one and the last row wins.
            ScriptRegisters.R[0] = o.X >> 16;
            // R1 receives Z, not Y: the pair is a place on the ground, and height is not reported.
            ScriptRegisters.R[1] = o.Z >> 16;
        }
    }
    // The answer is in the registers, not in this 0, which is why the table lists both position
    // words as actions. A script reads the result with GetR0 and GetR1 before anything else
    // overwrites them.
    return 0;
}
int32_t Npl_GetAMineLayerXY() { return LastPosition(Name_AlienMineLayer); }
int32_t Npl_GetHSpyXY() { return LastPosition(Name_HumanSpy); }

// This word reports result 1 and GameOver reports 2. Both are literals, so a change to the
// numbering in Game_SetMissionResult has to be repeated here.
int32_t Npl_GameWin() { Game_SetMissionResult(1); return 0; }
int32_t Npl_GameOver() { Game_SetMissionResult(2); return 0; }
// Execution is not halted: the word shows the current operand on screen and returns like any other
// action.
int32_t Npl_BreakPoint()
{
    // The size argument keeps the text inside PrintBuffer, cutting it if necessary. The buffer is
    // shared, so it is printed straight away, before another user can overwrite it.
    std::snprintf(PrintBuffer.data(), PrintBuffer.size(), "BreakPoint-> o=%d", ScriptRegisters.o);
    Text_Print(160, 100, PrintBuffer.data());
    return 0;
}

}  // namespace

// Gives code outside the script words the same useful-unit figures, since the functions behind it
// are local to this file's unnamed namespace.
int32_t Script_UsefulUnits(bool computer) { return computer ? Npl_GetCompUsefull() : Npl_GetUserUsefull(); }

// A row's position is its identity: Script_FindBuiltin returns it, so inserting or reordering rows
// renumbers every word after that point. The row count must equal kScriptBuiltins, because a short
// list would leave null names that the search cannot compare. Mode switches are looked up by name
// inside a template argument, so that lookup happens at compile time. Create words with a negative
// Npl_PlaceBuilding number pair with Get words that count objects by name; those with a positive
// number pair with counts of BuildingTable.
const std::array<NplBuiltin, kScriptBuiltins> ScriptBuiltinTable = {{
    {"True", Npl_True, NPL_VALUE},  // 0
    {"False", Npl_False, NPL_VALUE},  // 1
    {"Null", Npl_Null, NPL_ACTION},  // 2
    {"Random", Npl_Random, NPL_VALUE},  // 3
    {"RandomBool", Npl_RandomBool, NPL_VALUE},  // 4
    {"Random10", Npl_Random10, NPL_VALUE},  // 5
    {"Random100", Npl_Random100, NPL_VALUE},  // 6
    {"GetALsrMan", Npl_CountNamed<Name_AlienLaserMan>, NPL_VALUE},  // 7
    {"GetASentrySoft", Npl_CountNamed<Name_AlienSentrySoft>, NPL_VALUE},  // 8
    {"AliensMorphing", Npl_AliensMorphing, NPL_VALUE},  // 9
    {"LsrManIdle", Npl_LsrManIdle, NPL_VALUE},  // 10
    {"CrteALsrMan", Npl_OrderUnit<Name_AlienLaserMan>, NPL_ACTION},  // 11
    {"IdleLsrManSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleLsrManSeek")>, NPL_ACTION},  // 12
    {"IdleLsrManHunt", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleLsrManHunt")>, NPL_ACTION},  // 13
    {"IdleLsrManRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleLsrManRampage")>, NPL_ACTION},  // 14
    {"IdleLsrManPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleLsrManPatrol")>, NPL_ACTION},  // 15
    {"IdleLsrManGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleLsrManGuard")>, NPL_ACTION},  // 16
    {"IdleLsrManTerraformJeep", Npl_LsrManTerraform<1>, NPL_ACTION},  // 17
    {"IdleLsrManTerraformTank", Npl_LsrManTerraform<5>, NPL_ACTION},  // 18
    {"IdleLsrManTerraformMan", Npl_LsrManTerraform<2>, NPL_ACTION},  // 19
    {"IdleLsrManTerraformRock", Npl_LsrManTerraform<3>, NPL_ACTION},  // 20
    {"IdleLsrManTerraformTree", Npl_LsrManTerraform<4>, NPL_ACTION},  // 21
    {"TerraformBack", Npl_TerraformBack, NPL_ACTION},  // 22
    {"DoInvis", Npl_DoInvis, NPL_ACTION},  // 23
    {"CrteAGlidder", Npl_OrderUnit<Name_AlienGlidder>, NPL_ACTION},  // 24
    {"CrteATank", Npl_OrderUnit<Name_AlienTank>, NPL_ACTION},  // 25
    {"IdleToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleToRampage")>, NPL_ACTION},  // 26
    {"CrteASentrySoft", Npl_PlaceBuilding<-5>, NPL_ACTION},  // 27
    {"SetR0", Npl_SetR<0>, NPL_ACTION},  // 28
    {"SetR1", Npl_SetR<1>, NPL_ACTION},  // 29
    {"SetR2", Npl_SetR<2>, NPL_ACTION},  // 30
    {"SetR3", Npl_SetR<3>, NPL_ACTION},  // 31
    {"SetR4", Npl_SetR<4>, NPL_ACTION},  // 32
    {"SetR5", Npl_SetR<5>, NPL_ACTION},  // 33
    {"SetR6", Npl_SetR<6>, NPL_ACTION},  // 34
    {"SetR7", Npl_SetR<7>, NPL_ACTION},  // 35
    {"GetR0", Npl_GetR<0>, NPL_VALUE},  // 36
    {"GetR1", Npl_GetR<1>, NPL_VALUE},  // 37
    {"GetR2", Npl_GetR<2>, NPL_VALUE},  // 38
    {"GetR3", Npl_GetR<3>, NPL_VALUE},  // 39
    {"GetR4", Npl_GetR<4>, NPL_VALUE},  // 40
    {"GetR5", Npl_GetR<5>, NPL_VALUE},  // 41
    {"GetR6", Npl_GetR<6>, NPL_VALUE},  // 42
    {"GetR7", Npl_GetR<7>, NPL_VALUE},  // 43
    {"GameWin", Npl_GameWin, NPL_ACTION},  // 44
    {"GameOver", Npl_GameOver, NPL_ACTION},  // 45
    {"GetCompUnts", Npl_GetCompUnts, NPL_VALUE},  // 46
    {"GetCompBlds", Npl_GetCompBlds, NPL_VALUE},  // 47
    {"GetUserUnts", Npl_GetUserUnts, NPL_VALUE},  // 48
    {"GetUserBlds", Npl_GetUserBlds, NPL_VALUE},  // 49
    {"PtrlToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("PtrlToRampage")>, NPL_ACTION},  // 50
    {"GurdToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("GurdToRampage")>, NPL_ACTION},  // 51
    {"GameTime", Npl_GameTime, NPL_VALUE},  // 52
    {"CrteAStore", Npl_PlaceBuilding<21>, NPL_ACTION},  // 53
    {"GetAStore", Npl_CountBuildingType<21>, NPL_VALUE},  // 54
    {"GetATank", Npl_CountNamed<Name_AlienTank>, NPL_VALUE},  // 55
    {"GetASlfMan", Npl_CountNamed<Name_AlienSulphurMan>, NPL_VALUE},  // 56
    {"GetAMineLyr", Npl_CountNamed<Name_AlienMineLayer>, NPL_VALUE},  // 57
    {"GetAGlidder", Npl_CountNamed<Name_AlienGlidder>, NPL_VALUE},  // 58
    {"GetAScout", Npl_CountNamed<Name_AlienScout>, NPL_VALUE},  // 59
    {"GetHHeli", Npl_CountNamed<Name_HumanHeli>, NPL_VALUE},  // 60
    {"GetHFThrower", Npl_CountNamed<Name_HumanFThrower>, NPL_VALUE},  // 61
    {"GetHTank", Npl_CountNamed<Name_HumanTank>, NPL_VALUE},  // 62
    {"GetHFTank", Npl_CountNamed<Name_HumanFTank>, NPL_VALUE},  // 63
    {"GetHCTank", Npl_CountNamed<Name_HumanCannonTank>, NPL_VALUE},  // 64
    {"GetHBazooka", Npl_CountNamed<Name_HumanBazooka>, NPL_VALUE},  // 65
    {"GetHGrenade", Npl_CountNamed<Name_HumanGrenade>, NPL_VALUE},  // 66
    {"GetHTrooper", Npl_CountNamed<Name_HumanTrooper>, NPL_VALUE},  // 67
    {"GetHMortar", Npl_CountNamed<Name_HumanMortar>, NPL_VALUE},  // 68
    {"GetHPurify", Npl_CountNamed<Name_HumanPurify>, NPL_VALUE},  // 69
    {"GetHSpy", Npl_CountNamed<Name_HumanSpy>, NPL_VALUE},  // 70
    {"GetHJeep", Npl_CountNamed<Name_HumanJeep>, NPL_VALUE},  // 71
    {"GetHBike", Npl_CountNamed<Name_HumanBike>, NPL_VALUE},  // 72
    {"GetHHarrier", Npl_CountNamed<Name_HumanHarrier>, NPL_VALUE},  // 73
    {"CrteASlfMan", Npl_OrderUnit<Name_AlienSulphurMan>, NPL_ACTION},  // 74
    {"CrteAMineLyr", Npl_OrderUnit<Name_AlienMineLayer>, NPL_ACTION},  // 75
    {"CrteHHeli", Npl_OrderUnit<Name_HumanHeli>, NPL_ACTION},  // 76
    {"CrteHFThrower", Npl_OrderUnit<Name_HumanFThrower>, NPL_ACTION},  // 77
    {"CrteHTank", Npl_OrderUnit<Name_HumanTank>, NPL_ACTION},  // 78
    {"CrteHFTank", Npl_OrderUnit<Name_HumanFTank>, NPL_ACTION},  // 79
    {"CrteHCTank", Npl_OrderUnit<Name_HumanCannonTank>, NPL_ACTION},  // 80
    {"CrteHBazooka", Npl_OrderUnit<Name_HumanBazooka>, NPL_ACTION},  // 81
    {"CrteHGrenade", Npl_OrderUnit<Name_HumanGrenade>, NPL_ACTION},  // 82
    {"CrteHTrooper", Npl_OrderUnit<Name_HumanTrooper>, NPL_ACTION},  // 83
    {"CrteHMortar", Npl_OrderUnit<Name_HumanMortar>, NPL_ACTION},  // 84
    {"CrteHPurify", Npl_OrderUnit<Name_HumanPurify>, NPL_ACTION},  // 85
    {"CrteHSpy", Npl_OrderUnit<Name_HumanSpy>, NPL_ACTION},  // 86
    {"CrteHJeep", Npl_OrderUnit<Name_HumanJeep>, NPL_ACTION},  // 87
    {"CrteHHarrier", Npl_OrderUnit<Name_HumanHarrier>, NPL_ACTION},  // 88
    {"CrteHBike", Npl_OrderUnit<Name_HumanBike>, NPL_ACTION},  // 89
    {"GetASAM", Npl_CountNamed<Name_AlienGunTower>, NPL_VALUE},  // 90
    {"GetHSAM", Npl_CountNamed<Name_HumanSAM>, NPL_VALUE},  // 91
    {"CrteASentryArd", Npl_PlaceBuilding<-6>, NPL_ACTION},  // 92
    {"CrteASentryRArd", Npl_PlaceBuilding<-7>, NPL_ACTION},  // 93
    {"CrteASAM", Npl_PlaceBuilding<-4>, NPL_ACTION},  // 94
    {"CrteHSAM", Npl_PlaceBuilding<-1>, NPL_ACTION},  // 95
    {"GetASentryArd", Npl_CountNamed<Name_AlienSentryArd>, NPL_VALUE},  // 96
    {"GetASentryRArd", Npl_CountNamed<Name_AlienSentryRArd>, NPL_VALUE},  // 97
    {"GetHTanks", Npl_GetHTanks, NPL_VALUE},  // 98
    {"GetHMen", Npl_GetHMen, NPL_VALUE},  // 99
    {"GetCompResource", Npl_GetCompResource, NPL_VALUE},  // 100
    {"GetUserResource", Npl_GetUserResource, NPL_VALUE},  // 101
    {"GetR0ModR1", Npl_GetR0ModR1, NPL_VALUE},  // 102
    {"CrteAGen", Npl_PlaceBuilding<2>, NPL_ACTION},  // 103
    {"CrteAMine", Npl_PlaceBuilding<10>, NPL_ACTION},  // 104
    {"CrteAComms", Npl_PlaceBuilding<9>, NPL_ACTION},  // 105
    {"CrteASulphur", Npl_PlaceBuilding<11>, NPL_ACTION},  // 106
    {"CrteHBarrack", Npl_PlaceBuilding<1>, NPL_ACTION},  // 107
    {"CrteHHeliPad", Npl_PlaceBuilding<5>, NPL_ACTION},  // 108
    {"CrteHLauncher", Npl_PlaceBuilding<6>, NPL_ACTION},  // 109
    {"CrteHFactory", Npl_PlaceBuilding<7>, NPL_ACTION},  // 110
    {"CrteHComms", Npl_PlaceBuilding<8>, NPL_ACTION},  // 111
    {"CrteHPurifer", Npl_PlaceBuilding<13>, NPL_ACTION},  // 112
    {"GetSilicon", Npl_GetSilicon, NPL_VALUE},  // 113
    {"SellAStore", Npl_SellBuilding<21>, NPL_ACTION},  // 114
    {"SellAGen", Npl_SellBuilding<2>, NPL_ACTION},  // 115
    {"SellAMine", Npl_SellBuilding<10>, NPL_ACTION},  // 116
    {"SellAComms", Npl_SellBuilding<9>, NPL_ACTION},  // 117
    {"SellAPower", Npl_SellBuilding<3>, NPL_ACTION},  // 118
    {"SellASulphur", Npl_SellBuilding<11>, NPL_ACTION},  // 119
    {"SellHComms", Npl_SellBuilding<8>, NPL_ACTION},  // 120
    {"SellHBarrack", Npl_SellBuilding<1>, NPL_ACTION},  // 121
    {"SellHFactory", Npl_SellBuilding<7>, NPL_ACTION},  // 122
    {"SellHLauncher", Npl_SellBuilding<6>, NPL_ACTION},  // 123
    {"SellHPower", Npl_SellBuilding<4>, NPL_ACTION},  // 124
    {"SellHHeliPad", Npl_SellBuilding<5>, NPL_ACTION},  // 125
    {"SellHAirPurif", Npl_SellBuilding<13>, NPL_ACTION},  // 126
    {"RampageToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("RampageToPatrol")>, NPL_ACTION},  // 127
    {"RampageToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("RampageToGuard")>, NPL_ACTION},  // 128
    {"UndoInvis", Npl_UndoInvis, NPL_ACTION},  // 129
    {"ToggleInvis", Npl_ToggleInvis, NPL_ACTION},  // 130
    {"IdleATankToSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATankToSeek")>, NPL_ACTION},  // 131
    {"IdleATankToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATankToPatrol")>, NPL_ACTION},  // 132
    {"IdleATankToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATankToGuard")>, NPL_ACTION},  // 133
    {"GlidderToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("GlidderToGuard")>, NPL_ACTION},  // 134
    {"IdleMenToHunt", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleMenToHunt")>, NPL_ACTION},  // 135
    {"IdleMenToSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleMenToSeek")>, NPL_ACTION},  // 136
    {"IdleMenToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleMenToPatrol")>, NPL_ACTION},  // 137
    {"IdleMenToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleMenToGuard")>, NPL_ACTION},  // 138
    {"IdleTanksToHunt", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleTanksToHunt")>, NPL_ACTION},  // 139
    {"IdleTanksToSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleTanksToSeek")>, NPL_ACTION},  // 140
    {"IdleTanksToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleTanksToPatrol")>, NPL_ACTION},  // 141
    {"IdleTanksToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleTanksToGuard")>, NPL_ACTION},  // 142
    {"IdleJeepToHunt", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleJeepToHunt")>, NPL_ACTION},  // 143
    {"IdleJeepToSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleJeepToSeek")>, NPL_ACTION},  // 144
    {"IdleJeepToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleJeepToPatrol")>, NPL_ACTION},  // 145
    {"IdleJeepToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleJeepToGuard")>, NPL_ACTION},  // 146
    {"GetAMine", Npl_CountBuildingType<10>, NPL_VALUE},  // 147
    {"GetAGen", Npl_CountBuildingType<2>, NPL_VALUE},  // 148
    {"GetASulphur", Npl_CountBuildingType<11>, NPL_VALUE},  // 149
    {"GetAComms", Npl_CountBuildingType<9>, NPL_VALUE},  // 150
    {"GetHGunTower", Npl_CountNamed<Name_HumanGunTower>, NPL_VALUE},  // 151
    {"GetBunker", Npl_CountNamed<Name_AlienBunker>, NPL_VALUE},  // 152
    {"IdleATankToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATankToRampage")>, NPL_ACTION},  // 153
    {"GetHComms", Npl_CountBuildingType<8>, NPL_VALUE},  // 154
    {"GetHFactory", Npl_CountBuildingType<7>, NPL_VALUE},  // 155
    {"GetHPower", Npl_CountBuildingType<4>, NPL_VALUE},  // 156
    {"GetHAirPurif", Npl_CountBuildingType<13>, NPL_VALUE},  // 157
    {"GetHBarrack", Npl_CountBuildingType<1>, NPL_VALUE},  // 158
    {"GetHLauncher", Npl_CountBuildingType<6>, NPL_VALUE},  // 159
    {"GetHHeliPad", Npl_CountBuildingType<5>, NPL_VALUE},  // 160
    {"CrteHGunTower", Npl_PlaceBuilding<-3>, NPL_ACTION},  // 161
    {"CrteHBunker", Npl_PlaceBuilding<-2>, NPL_ACTION},  // 162
    {"GetAPower", Npl_CountBuildingType<3>, NPL_VALUE},  // 163
    {"GetASentrys", Npl_GetASentrys, NPL_VALUE},  // 164
    {"GetHSandBag", Npl_CountBuildingType<0>, NPL_VALUE},  // 165
    {"ReGuvATank", Npl_ReGuvATank, NPL_ACTION},  // 166
    {"ReGuvALsrMan", Npl_ReGuvALsrMan, NPL_ACTION},  // 167
    {"GlidderToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("GlidderToRampage")>, NPL_ACTION},  // 168
    {"CrteUserHarrier", Npl_CrteUserHarrier, NPL_ACTION},  // 169
    {"CrteUserHeli", Npl_CrteUserHeli, NPL_ACTION},  // 170
    {"GetInvisLsrMan", Npl_GetInvisLsrMan, NPL_VALUE},  // 171
    {"LaunchSat", Npl_LaunchSat, NPL_ACTION},  // 172
    {"AddR0ToCompResource", Npl_AddR0ToCompResource, NPL_ACTION},  // 173
    {"AddR0ToUserResource", Npl_AddR0ToUserResource, NPL_ACTION},  // 174
    {"HarrierToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("HarrierToRampage")>, NPL_ACTION},  // 175
    {"HarrierToHunt", Npl_ModeSwitch<Script_ModeSwitchIndex("HarrierToHunt")>, NPL_ACTION},  // 176
    {"HeliToHunt", Npl_HeliToHunt, NPL_ACTION},  // 177
    {"GetCompPatrol", Npl_GetCompPatrol, NPL_VALUE},  // 178
    {"GetUserPatrol", Npl_GetUserPatrol, NPL_VALUE},  // 179
    {"SetGroupAll", Npl_SetGroupAll, NPL_ACTION},  // 180
    {"SetGroup0", Npl_SetGroup<0>, NPL_ACTION},  // 181
    {"SetGroup1", Npl_SetGroup<1>, NPL_ACTION},  // 182
    {"SetGroup2", Npl_SetGroup<2>, NPL_ACTION},  // 183
    {"SetGroup3", Npl_SetGroup<3>, NPL_ACTION},  // 184
    {"SetGroup4", Npl_SetGroup<4>, NPL_ACTION},  // 185
    {"GetHTwitch", Npl_CountNamed<Name_HumanTwitch>, NPL_VALUE},  // 186
    {"GetATank2", Npl_CountNamed<Name_AlienTank2>, NPL_VALUE},  // 187
    {"CrteATank2", Npl_OrderUnit<Name_AlienTank2>, NPL_ACTION},  // 188
    {"IdleATank2ToSeek", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATank2ToSeek")>, NPL_ACTION},  // 189
    {"IdleATank2ToPatrol", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATank2ToPatrol")>, NPL_ACTION},  // 190
    {"IdleATank2ToGuard", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATank2ToGuard")>, NPL_ACTION},  // 191
    {"IdleATank2ToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("IdleATank2ToRampage")>, NPL_ACTION},  // 192
    {"GetHPickups", Npl_GetHPickups, NPL_VALUE},  // 193
    {"GetCompSiliconMined", Npl_GetCompSiliconMined, NPL_VALUE},  // 194
    {"GetUserSiliconMined", Npl_GetUserSiliconMined, NPL_VALUE},  // 195
    {"GetLevel", Npl_GetLevel, NPL_VALUE},  // 196
    {"EscortToRampage", Npl_ModeSwitch<Script_ModeSwitchIndex("EscortToRampage")>, NPL_ACTION},  // 197
    {"GetR0DivR1", Npl_GetR0DivR1, NPL_VALUE},  // 198
    {"GetHAirCraft", Npl_GetHAirCraft, NPL_VALUE},  // 199
    {"GetAMineLayerXY", Npl_GetAMineLayerXY, NPL_ACTION},  // 200
    {"GetHSpyXY", Npl_GetHSpyXY, NPL_ACTION},  // 201
    {"GetHChapel", Npl_CountBuildingType<22>, NPL_VALUE},  // 202
    {"GetHUseLess", Npl_GetHUseLess, NPL_VALUE},  // 203
    {"GetCompUsefull", Npl_GetCompUsefull, NPL_VALUE},  // 204
    {"GetUserUsefull", Npl_GetUserUsefull, NPL_VALUE},  // 205
    {"GetUserLaunchedSats", Npl_GetUserLaunchedSats, NPL_VALUE},  // 206
    {"GetCompLaunchedSats", Npl_GetCompLaunchedSats, NPL_VALUE},  // 207
    {"DoShield", Npl_DoShield, NPL_ACTION},  // 208
    {"UndoShield", Npl_UndoShield, NPL_ACTION},  // 209
    {"ToggleShield", Npl_ToggleShield, NPL_ACTION},  // 210
    {"GetCompUsefullBlds", Npl_GetCompUsefullBlds, NPL_VALUE},  // 211
    {"GetUserUsefullBlds", Npl_GetUserUsefullBlds, NPL_VALUE},  // 212
    {"GetR0BodR1", Npl_GetR0BodR1, NPL_VALUE},  // 213
    {"GetR0BivR1", Npl_GetR0BivR1, NPL_VALUE},  // 214
    {"GetCompGuard", Npl_GetCompGuard, NPL_VALUE},  // 215
    {"BreakPoint", Npl_BreakPoint, NPL_ACTION},  // 216
}};

// Compares the whole name, case included, and returns the first row that matches. The cost grows
// with the table, up to one comparison per row for an unknown word.
int32_t Script_FindBuiltin(std::string_view name)
{
    for (int32_t i = 0; i < kScriptBuiltins; ++i)
        if (name == ScriptBuiltinTable[static_cast<size_t>(i)].name)
            return i;
    // Unknown words give -1. Row 0 is a valid word, so a caller has to test for a negative result,
    // not for zero, before indexing the table.
    return -1;
}

