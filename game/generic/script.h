#pragma once
// The computer player's compiled script: a flat list of 4-byte cells run from first
// to last once per tick. Numbers and value built-ins feed one condition value from left
// to right; actions run only while it is non-zero and each one ends its statement.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/memory/memory.h"
#include "game/shared/computerplayer.h"
#include "game/shared/levelscript.h"

// One cell as stored: operand (16-bit), flags, a byte nobody reads.
constexpr int kNplCellBytes = 4;
enum NplFlag : uint8_t { NPL_OPERATOR = 1, NPL_CALL = 2, NPL_END = 4, NPL_JUMP = 8 };

struct NplCell {
    uint16_t operand = 0;
    uint8_t flags = 0;
    uint8_t reserved = 0;
};
NplCell Npl_ReadCell(std::span<const uint8_t> cells, uint32_t index);
// The fighting units the scripts' end rules count: the computer's or the player's.
int32_t Script_UsefulUnits(bool computer);
void Npl_WriteCell(std::span<uint8_t> cells, uint32_t index, const NplCell& cell);

// Operator numbers; 3, 4 and 10 upwards only cancel a pending NOT.
enum NplOperator : uint16_t {
    NPL_AND = 0, NPL_NOT = 1, NPL_OR = 2, NPL_GT = 5, NPL_LT = 6, NPL_EQ = 7, NPL_GE = 8, NPL_LE = 9
};

enum NplKind : int32_t { NPL_VALUE = 1, NPL_ACTION = 2 };
using NplFunction = int32_t (*)();
struct NplBuiltin {
    const char* name;
    NplFunction function;
    int32_t kind;
};

constexpr int kScriptBuiltins = 217;
// The index of each entry is the contract with compiled scripts.
extern const std::array<NplBuiltin, kScriptBuiltins> ScriptBuiltinTable;
// Index of the built-in of that exact name, -1 when none.
int32_t Script_FindBuiltin(std::string_view name);

// R0..R7 and o, the condition value after the last cell run. Never reset: registers
// carry over from one mission to the next.
struct ScriptRegisterFile {
    std::array<int32_t, 8> R{};
    int32_t o = 0;
};
extern ScriptRegisterFile ScriptRegisters;
// Group filter of the unit orders: -1 every group, 0..4 one group. Never reset either.
extern int32_t ScriptGroup;

struct ScriptStateRecord {
    MemHandle handle = -1;
    int32_t cellCount = 0;
};
extern ScriptStateRecord ScriptState;

// A script that jumps backwards on a condition that stays true would hold the game
// thread for ever. A script can address at most 65536 cells (jump targets are 16-bit),
// so a run of sixteen times that many cells is far beyond any script that ends.
constexpr uint32_t kScriptCellsPerRun = 16u * 65536u;

// One run of the loaded script; nothing when none is loaded.
void Script_Run();
// The evaluator over any cells and any built-in table: the cells run.
uint32_t Script_RunCells(std::span<const uint8_t> cells, std::span<const NplBuiltin> table);

// Fills the slots through which the level and its objects load and run the script.
void Generic_ProvideCalls();
