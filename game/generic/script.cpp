#include "game/generic/script.h"

#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "game/gamebeg/game.h"
#include "game/generic/sintable.h"

ScriptRegisterFile ScriptRegisters;
int32_t ScriptGroup = -1;
ScriptStateRecord ScriptState;
int32_t ComputerPlayer = 0;

NplCell Npl_ReadCell(std::span<const uint8_t> cells, uint32_t index)
{
    const size_t at = size_t{index} * kNplCellBytes;
    NplCell c;
    c.operand = static_cast<uint16_t>(cells[at] | (cells[at + 1] << 8));
    c.flags = cells[at + 2];
    c.reserved = cells[at + 3];
    return c;
}

void Npl_WriteCell(std::span<uint8_t> cells, uint32_t index, const NplCell& cell)
{
    const size_t at = size_t{index} * kNplCellBytes;
    cells[at] = static_cast<uint8_t>(cell.operand & 0xFF);
    cells[at + 1] = static_cast<uint8_t>(cell.operand >> 8);
    cells[at + 2] = cell.flags;
    cells[at + 3] = cell.reserved;
}

namespace {

// ---- value built-ins and simple actions that read only the registers and the game record

int32_t Npl_True() { return 1; }
int32_t Npl_False() { return 0; }
int32_t Npl_Null() { return 0; }
int32_t Npl_Random() { return Maths_Random() & 4095; }
int32_t Npl_RandomBool() { return Maths_Random() & 1; }
int32_t Npl_Random10() { return Maths_Random() % 10; }
int32_t Npl_Random100() { return Maths_Random() % 100; }

template <int R>
int32_t Npl_SetR() { ScriptRegisters.R[R] = ScriptRegisters.o; return 0; }
template <int R>
int32_t Npl_GetR() { return ScriptRegisters.R[R]; }

// R1 as a divisor: its magnitude, and 1 in place of 0.
int32_t Divisor()
{
    const int64_t d = ScriptRegisters.R[1] < 0 ? -int64_t{ScriptRegisters.R[1]} : ScriptRegisters.R[1];
    return d == 0 ? 1 : static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d);
}
// Truncating, so the remainder follows R0's sign. INT32_MIN / 1 stays representable;
// only |INT32_MIN| as a divisor needed the clamp above.
int32_t Npl_GetR0ModR1() { return ScriptRegisters.R[0] % Divisor(); }
int32_t Npl_GetR0DivR1() { return ScriptRegisters.R[0] / Divisor(); }
int32_t Npl_GetR0BodR1() { return Npl_GetR0ModR1() + 1; }
int32_t Npl_GetR0BivR1() { return Npl_GetR0DivR1() + 1; }

int32_t Npl_SetGroupAll() { ScriptGroup = -1; return 0; }
template <int G>
int32_t Npl_SetGroup() { ScriptGroup = G; return 0; }

// The local player can be -1 (the editor): it then owns nothing.
int32_t PlayerValue(const PlayerInts& values, int32_t player)
{
    return Game_IsPlayerSlot(player) ? values[static_cast<size_t>(player)] : 0;
}
int32_t Npl_GameTime() { return Game.FrameCount; }
int32_t Npl_GetLevel() { return Game.Level; }
int32_t Npl_GetSilicon() { return Game.Silicon; }
int32_t Npl_GetCompSiliconMined() { return PlayerValue(Game.SiliconMined, ComputerPlayer); }
int32_t Npl_GetUserSiliconMined() { return PlayerValue(Game.SiliconMined, Game.PlayerNo); }
int32_t Npl_GetCompResource() { return PlayerValue(Game.Resources, ComputerPlayer); }
int32_t Npl_GetUserResource() { return PlayerValue(Game.Resources, Game.PlayerNo); }
int32_t LaunchedSats(int32_t player)
{
    return Game_IsPlayerSlot(player) && Game.SatelliteCount[static_cast<size_t>(player)] > 0 ? 1 : 0;
}
int32_t Npl_GetUserLaunchedSats() { return LaunchedSats(Game.PlayerNo); }
int32_t Npl_GetCompLaunchedSats() { return LaunchedSats(ComputerPlayer); }
void AddToResources(int32_t player)
{
    if (Game_IsPlayerSlot(player))
        Game.Resources[static_cast<size_t>(player)] += ScriptRegisters.R[0];
}
int32_t Npl_AddR0ToCompResource() { AddToResources(ComputerPlayer); return 0; }
int32_t Npl_AddR0ToUserResource() { AddToResources(Game.PlayerNo); return 0; }

}  // namespace

const std::array<NplBuiltin, kScriptBuiltins> ScriptBuiltinTable = {{
    {"True", Npl_True, NPL_VALUE},  // 0
    {"False", Npl_False, NPL_VALUE},  // 1
    {"Null", Npl_Null, NPL_ACTION},  // 2
    {"Random", Npl_Random, NPL_VALUE},  // 3
    {"RandomBool", Npl_RandomBool, NPL_VALUE},  // 4
    {"Random10", Npl_Random10, NPL_VALUE},  // 5
    {"Random100", Npl_Random100, NPL_VALUE},  // 6
    {"GetALsrMan", nullptr, NPL_VALUE},  // 7
    {"GetASentrySoft", nullptr, NPL_VALUE},  // 8
    {"AliensMorphing", nullptr, NPL_VALUE},  // 9
    {"LsrManIdle", nullptr, NPL_VALUE},  // 10
    {"CrteALsrMan", nullptr, NPL_ACTION},  // 11
    {"IdleLsrManSeek", nullptr, NPL_ACTION},  // 12
    {"IdleLsrManHunt", nullptr, NPL_ACTION},  // 13
    {"IdleLsrManRampage", nullptr, NPL_ACTION},  // 14
    {"IdleLsrManPatrol", nullptr, NPL_ACTION},  // 15
    {"IdleLsrManGuard", nullptr, NPL_ACTION},  // 16
    {"IdleLsrManTerraformJeep", nullptr, NPL_ACTION},  // 17
    {"IdleLsrManTerraformTank", nullptr, NPL_ACTION},  // 18
    {"IdleLsrManTerraformMan", nullptr, NPL_ACTION},  // 19
    {"IdleLsrManTerraformRock", nullptr, NPL_ACTION},  // 20
    {"IdleLsrManTerraformTree", nullptr, NPL_ACTION},  // 21
    {"TerraformBack", nullptr, NPL_ACTION},  // 22
    {"DoInvis", nullptr, NPL_ACTION},  // 23
    {"CrteAGlidder", nullptr, NPL_ACTION},  // 24
    {"CrteATank", nullptr, NPL_ACTION},  // 25
    {"IdleToRampage", nullptr, NPL_ACTION},  // 26
    {"CrteASentrySoft", nullptr, NPL_ACTION},  // 27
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
    {"GameWin", nullptr, NPL_ACTION},  // 44
    {"GameOver", nullptr, NPL_ACTION},  // 45
    {"GetCompUnts", nullptr, NPL_VALUE},  // 46
    {"GetCompBlds", nullptr, NPL_VALUE},  // 47
    {"GetUserUnts", nullptr, NPL_VALUE},  // 48
    {"GetUserBlds", nullptr, NPL_VALUE},  // 49
    {"PtrlToRampage", nullptr, NPL_ACTION},  // 50
    {"GurdToRampage", nullptr, NPL_ACTION},  // 51
    {"GameTime", Npl_GameTime, NPL_VALUE},  // 52
    {"CrteAStore", nullptr, NPL_ACTION},  // 53
    {"GetAStore", nullptr, NPL_VALUE},  // 54
    {"GetATank", nullptr, NPL_VALUE},  // 55
    {"GetASlfMan", nullptr, NPL_VALUE},  // 56
    {"GetAMineLyr", nullptr, NPL_VALUE},  // 57
    {"GetAGlidder", nullptr, NPL_VALUE},  // 58
    {"GetAScout", nullptr, NPL_VALUE},  // 59
    {"GetHHeli", nullptr, NPL_VALUE},  // 60
    {"GetHFThrower", nullptr, NPL_VALUE},  // 61
    {"GetHTank", nullptr, NPL_VALUE},  // 62
    {"GetHFTank", nullptr, NPL_VALUE},  // 63
    {"GetHCTank", nullptr, NPL_VALUE},  // 64
    {"GetHBazooka", nullptr, NPL_VALUE},  // 65
    {"GetHGrenade", nullptr, NPL_VALUE},  // 66
    {"GetHTrooper", nullptr, NPL_VALUE},  // 67
    {"GetHMortar", nullptr, NPL_VALUE},  // 68
    {"GetHPurify", nullptr, NPL_VALUE},  // 69
    {"GetHSpy", nullptr, NPL_VALUE},  // 70
    {"GetHJeep", nullptr, NPL_VALUE},  // 71
    {"GetHBike", nullptr, NPL_VALUE},  // 72
    {"GetHHarrier", nullptr, NPL_VALUE},  // 73
    {"CrteASlfMan", nullptr, NPL_ACTION},  // 74
    {"CrteAMineLyr", nullptr, NPL_ACTION},  // 75
    {"CrteHHeli", nullptr, NPL_ACTION},  // 76
    {"CrteHFThrower", nullptr, NPL_ACTION},  // 77
    {"CrteHTank", nullptr, NPL_ACTION},  // 78
    {"CrteHFTank", nullptr, NPL_ACTION},  // 79
    {"CrteHCTank", nullptr, NPL_ACTION},  // 80
    {"CrteHBazooka", nullptr, NPL_ACTION},  // 81
    {"CrteHGrenade", nullptr, NPL_ACTION},  // 82
    {"CrteHTrooper", nullptr, NPL_ACTION},  // 83
    {"CrteHMortar", nullptr, NPL_ACTION},  // 84
    {"CrteHPurify", nullptr, NPL_ACTION},  // 85
    {"CrteHSpy", nullptr, NPL_ACTION},  // 86
    {"CrteHJeep", nullptr, NPL_ACTION},  // 87
    {"CrteHHarrier", nullptr, NPL_ACTION},  // 88
    {"CrteHBike", nullptr, NPL_ACTION},  // 89
    {"GetASAM", nullptr, NPL_VALUE},  // 90
    {"GetHSAM", nullptr, NPL_VALUE},  // 91
    {"CrteASentryArd", nullptr, NPL_ACTION},  // 92
    {"CrteASentryRArd", nullptr, NPL_ACTION},  // 93
    {"CrteASAM", nullptr, NPL_ACTION},  // 94
    {"CrteHSAM", nullptr, NPL_ACTION},  // 95
    {"GetASentryArd", nullptr, NPL_VALUE},  // 96
    {"GetASentryRArd", nullptr, NPL_VALUE},  // 97
    {"GetHTanks", nullptr, NPL_VALUE},  // 98
    {"GetHMen", nullptr, NPL_VALUE},  // 99
    {"GetCompResource", Npl_GetCompResource, NPL_VALUE},  // 100
    {"GetUserResource", Npl_GetUserResource, NPL_VALUE},  // 101
    {"GetR0ModR1", Npl_GetR0ModR1, NPL_VALUE},  // 102
    {"CrteAGen", nullptr, NPL_ACTION},  // 103
    {"CrteAMine", nullptr, NPL_ACTION},  // 104
    {"CrteAComms", nullptr, NPL_ACTION},  // 105
    {"CrteASulphur", nullptr, NPL_ACTION},  // 106
    {"CrteHBarrack", nullptr, NPL_ACTION},  // 107
    {"CrteHHeliPad", nullptr, NPL_ACTION},  // 108
    {"CrteHLauncher", nullptr, NPL_ACTION},  // 109
    {"CrteHFactory", nullptr, NPL_ACTION},  // 110
    {"CrteHComms", nullptr, NPL_ACTION},  // 111
    {"CrteHPurifer", nullptr, NPL_ACTION},  // 112
    {"GetSilicon", Npl_GetSilicon, NPL_VALUE},  // 113
    {"SellAStore", nullptr, NPL_ACTION},  // 114
    {"SellAGen", nullptr, NPL_ACTION},  // 115
    {"SellAMine", nullptr, NPL_ACTION},  // 116
    {"SellAComms", nullptr, NPL_ACTION},  // 117
    {"SellAPower", nullptr, NPL_ACTION},  // 118
    {"SellASulphur", nullptr, NPL_ACTION},  // 119
    {"SellHComms", nullptr, NPL_ACTION},  // 120
    {"SellHBarrack", nullptr, NPL_ACTION},  // 121
    {"SellHFactory", nullptr, NPL_ACTION},  // 122
    {"SellHLauncher", nullptr, NPL_ACTION},  // 123
    {"SellHPower", nullptr, NPL_ACTION},  // 124
    {"SellHHeliPad", nullptr, NPL_ACTION},  // 125
    {"SellHAirPurif", nullptr, NPL_ACTION},  // 126
    {"RampageToPatrol", nullptr, NPL_ACTION},  // 127
    {"RampageToGuard", nullptr, NPL_ACTION},  // 128
    {"UndoInvis", nullptr, NPL_ACTION},  // 129
    {"ToggleInvis", nullptr, NPL_ACTION},  // 130
    {"IdleATankToSeek", nullptr, NPL_ACTION},  // 131
    {"IdleATankToPatrol", nullptr, NPL_ACTION},  // 132
    {"IdleATankToGuard", nullptr, NPL_ACTION},  // 133
    {"GlidderToGuard", nullptr, NPL_ACTION},  // 134
    {"IdleMenToHunt", nullptr, NPL_ACTION},  // 135
    {"IdleMenToSeek", nullptr, NPL_ACTION},  // 136
    {"IdleMenToPatrol", nullptr, NPL_ACTION},  // 137
    {"IdleMenToGuard", nullptr, NPL_ACTION},  // 138
    {"IdleTanksToHunt", nullptr, NPL_ACTION},  // 139
    {"IdleTanksToSeek", nullptr, NPL_ACTION},  // 140
    {"IdleTanksToPatrol", nullptr, NPL_ACTION},  // 141
    {"IdleTanksToGuard", nullptr, NPL_ACTION},  // 142
    {"IdleJeepToHunt", nullptr, NPL_ACTION},  // 143
    {"IdleJeepToSeek", nullptr, NPL_ACTION},  // 144
    {"IdleJeepToPatrol", nullptr, NPL_ACTION},  // 145
    {"IdleJeepToGuard", nullptr, NPL_ACTION},  // 146
    {"GetAMine", nullptr, NPL_VALUE},  // 147
    {"GetAGen", nullptr, NPL_VALUE},  // 148
    {"GetASulphur", nullptr, NPL_VALUE},  // 149
    {"GetAComms", nullptr, NPL_VALUE},  // 150
    {"GetHGunTower", nullptr, NPL_VALUE},  // 151
    {"GetBunker", nullptr, NPL_VALUE},  // 152
    {"IdleATankToRampage", nullptr, NPL_ACTION},  // 153
    {"GetHComms", nullptr, NPL_VALUE},  // 154
    {"GetHFactory", nullptr, NPL_VALUE},  // 155
    {"GetHPower", nullptr, NPL_VALUE},  // 156
    {"GetHAirPurif", nullptr, NPL_VALUE},  // 157
    {"GetHBarrack", nullptr, NPL_VALUE},  // 158
    {"GetHLauncher", nullptr, NPL_VALUE},  // 159
    {"GetHHeliPad", nullptr, NPL_VALUE},  // 160
    {"CrteHGunTower", nullptr, NPL_ACTION},  // 161
    {"CrteHBunker", nullptr, NPL_ACTION},  // 162
    {"GetAPower", nullptr, NPL_VALUE},  // 163
    {"GetASentrys", nullptr, NPL_VALUE},  // 164
    {"GetHSandBag", nullptr, NPL_VALUE},  // 165
    {"ReGuvATank", nullptr, NPL_ACTION},  // 166
    {"ReGuvALsrMan", nullptr, NPL_ACTION},  // 167
    {"GlidderToRampage", nullptr, NPL_ACTION},  // 168
    {"CrteUserHarrier", nullptr, NPL_ACTION},  // 169
    {"CrteUserHeli", nullptr, NPL_ACTION},  // 170
    {"GetInvisLsrMan", nullptr, NPL_VALUE},  // 171
    {"LaunchSat", nullptr, NPL_ACTION},  // 172
    {"AddR0ToCompResource", Npl_AddR0ToCompResource, NPL_ACTION},  // 173
    {"AddR0ToUserResource", Npl_AddR0ToUserResource, NPL_ACTION},  // 174
    {"HarrierToRampage", nullptr, NPL_ACTION},  // 175
    {"HarrierToHunt", nullptr, NPL_ACTION},  // 176
    {"HeliToHunt", nullptr, NPL_ACTION},  // 177
    {"GetCompPatrol", nullptr, NPL_VALUE},  // 178
    {"GetUserPatrol", nullptr, NPL_VALUE},  // 179
    {"SetGroupAll", Npl_SetGroupAll, NPL_ACTION},  // 180
    {"SetGroup0", Npl_SetGroup<0>, NPL_ACTION},  // 181
    {"SetGroup1", Npl_SetGroup<1>, NPL_ACTION},  // 182
    {"SetGroup2", Npl_SetGroup<2>, NPL_ACTION},  // 183
    {"SetGroup3", Npl_SetGroup<3>, NPL_ACTION},  // 184
    {"SetGroup4", Npl_SetGroup<4>, NPL_ACTION},  // 185
    {"GetHTwitch", nullptr, NPL_VALUE},  // 186
    {"GetATank2", nullptr, NPL_VALUE},  // 187
    {"CrteATank2", nullptr, NPL_ACTION},  // 188
    {"IdleATank2ToSeek", nullptr, NPL_ACTION},  // 189
    {"IdleATank2ToPatrol", nullptr, NPL_ACTION},  // 190
    {"IdleATank2ToGuard", nullptr, NPL_ACTION},  // 191
    {"IdleATank2ToRampage", nullptr, NPL_ACTION},  // 192
    {"GetHPickups", nullptr, NPL_VALUE},  // 193
    {"GetCompSiliconMined", Npl_GetCompSiliconMined, NPL_VALUE},  // 194
    {"GetUserSiliconMined", Npl_GetUserSiliconMined, NPL_VALUE},  // 195
    {"GetLevel", Npl_GetLevel, NPL_VALUE},  // 196
    {"EscortToRampage", nullptr, NPL_ACTION},  // 197
    {"GetR0DivR1", Npl_GetR0DivR1, NPL_VALUE},  // 198
    {"GetHAirCraft", nullptr, NPL_VALUE},  // 199
    {"GetAMineLayerXY", nullptr, NPL_ACTION},  // 200
    {"GetHSpyXY", nullptr, NPL_ACTION},  // 201
    {"GetHChapel", nullptr, NPL_VALUE},  // 202
    {"GetHUseLess", nullptr, NPL_VALUE},  // 203
    {"GetCompUsefull", nullptr, NPL_VALUE},  // 204
    {"GetUserUsefull", nullptr, NPL_VALUE},  // 205
    {"GetUserLaunchedSats", Npl_GetUserLaunchedSats, NPL_VALUE},  // 206
    {"GetCompLaunchedSats", Npl_GetCompLaunchedSats, NPL_VALUE},  // 207
    {"DoShield", nullptr, NPL_ACTION},  // 208
    {"UndoShield", nullptr, NPL_ACTION},  // 209
    {"ToggleShield", nullptr, NPL_ACTION},  // 210
    {"GetCompUsefullBlds", nullptr, NPL_VALUE},  // 211
    {"GetUserUsefullBlds", nullptr, NPL_VALUE},  // 212
    {"GetR0BodR1", Npl_GetR0BodR1, NPL_VALUE},  // 213
    {"GetR0BivR1", Npl_GetR0BivR1, NPL_VALUE},  // 214
    {"GetCompGuard", nullptr, NPL_VALUE},  // 215
    {"BreakPoint", nullptr, NPL_ACTION},  // 216
}};

int32_t Script_FindBuiltin(std::string_view name)
{
    for (int32_t i = 0; i < kScriptBuiltins; ++i)
        if (name == ScriptBuiltinTable[static_cast<size_t>(i)].name)
            return i;
    return -1;
}

uint32_t Script_RunCells(std::span<const uint8_t> cells, std::span<const NplBuiltin> table)
{
    const uint32_t count = static_cast<uint32_t>(cells.size() / kNplCellBytes);
    int32_t a = 0;      // the condition value
    int32_t mode = 0;   // how the next operand combines with it; 0 assigns
    bool negate = false;
    auto endStatement = [&] {
        a = 0;
        mode = 0;
        negate = false;
    };
    auto operand = [&](int32_t v) {
        if (negate)
            v = v == 0 ? 1 : 0;
        switch (mode) {
        case 0: a = v; break;
        case 1: a = (a != 0 && v != 0) ? 1 : 0; break;
        case 2: a = (a != 0 || v != 0) ? 1 : 0; break;
        case 3: a = a > v ? 1 : 0; break;
        case 4: a = a < v ? 1 : 0; break;
        case 5: a = a == v ? 1 : 0; break;
        case 6: a = a >= v ? 1 : 0; break;
        case 7: a = a <= v ? 1 : 0; break;
        default: break;
        }
        negate = false;
        mode = 1;
    };

    uint32_t run = 0;
    for (uint32_t i = 0; i < count && run < kScriptCellsPerRun; ++i, ++run) {
        const NplCell cell = Npl_ReadCell(cells, i);
        if (cell.flags & NPL_CALL) {
            // An index past the table names no built-in: the cell does nothing, like
            // an entry of neither kind.
            if (cell.operand < table.size()) {
                const NplBuiltin& entry = table[cell.operand];
                if (entry.kind == NPL_VALUE && entry.function) {
                    operand(entry.function());
                } else if (entry.kind == NPL_ACTION) {
                    if (a != 0 && entry.function)
                        entry.function();
                    endStatement();
                }
            }
        } else if (cell.flags & NPL_OPERATOR) {
            negate = false;
            switch (cell.operand) {
            case NPL_AND: mode = 1; break;
            case NPL_NOT: negate = true; break;
            case NPL_OR: mode = 2; break;
            case NPL_GT: case NPL_LT: case NPL_EQ: case NPL_GE: case NPL_LE:
                mode = 3 + (cell.operand - NPL_GT);
                break;
            default: break;
            }
        } else if (cell.flags & NPL_END) {
            endStatement();
        } else if (cell.flags & NPL_JUMP) {
            // The loop's step lands on the cell after the target.
            if (a != 0)
                i = cell.operand;
            endStatement();
        } else {
            operand(static_cast<int16_t>(cell.operand));
        }
        ScriptRegisters.o = a;
    }
    return run;
}

int32_t Script_Load(const char* path)
{
    SinTable_Recompute();
    if (ScriptState.handle >= 0)
        Mem_Free(ScriptState.handle);
    ScriptState = {};
    const MemHandle handle = File_LoadHandle(path);
    if (handle < 0)
        return 0;
    ScriptState.handle = handle;
    ScriptState.cellCount = Mem_BlockSize(handle) / kNplCellBytes;
    return 1;
}

void Script_Run()
{
    if (ScriptState.handle < 0)
        return;
    const uint8_t* cells = Mem_GetAddress(ScriptState.handle);
    if (!cells)
        return;
    Script_RunCells({cells, size_t(ScriptState.cellCount) * kNplCellBytes}, ScriptBuiltinTable);
}
