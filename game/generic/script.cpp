/*
 * Loads the level's script and evaluates its cells. LoadLevelScript, reached through
 * LevelScript.load, keeps only a memory handle and a cell count in ScriptState; Script_Run turns
 * them into a span and passes it with the built-in table to Script_RunCells. The evaluator keeps
 * its condition in locals, so no half-finished statement survives a run, while ScriptRegisters
 * persists. Generic_ProvideCalls has to run before the level code uses those slots.
 */
#include "game/generic/script.h"

#include "engine/file/file.h"
#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/shared/levelscript.h"
#include "game/generic/stats.h"

ScriptRegisterFile ScriptRegisters;
int32_t ScriptGroup = -1;
ScriptStateRecord ScriptState;

// Builds the operand low byte first, so bytes 0x34 0x12 read as 0x1234 on any platform and at any
// alignment. There is no range check: the caller keeps index below the number of whole cells.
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

// Works strictly left to right without precedence, so 1 OR 1 AND 0 gives 0. For the cells 7, GT,
// 5, AND, NOT, 0, action: a becomes 7, then 7 > 5 gives 1, NOT turns the 0 into 1, AND keeps 1,
// and the action runs.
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
        // The first operand keeps its raw number so that a following comparison can use it; the
        // other modes reduce a to 0 or 1.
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
        // Operands that follow each other without an operator are joined by AND.
        mode = 1;
    };

    uint32_t run = 0;
    // run also counts cells repeated by backward jumps, so the limit ends an endless loop.
    for (uint32_t i = 0; i < count && run < kScriptCellsPerRun; ++i, ++run) {
        const NplCell cell = Npl_ReadCell(cells, i);
        // The flags are tested in a fixed order, so a cell with several set acts as the first
        // match.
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
                    // The statement ends even when the condition was zero and the action did not
                    // run.
                    endStatement();
                }
            }
        } else if (cell.flags & NPL_OPERATOR) {
            // Another operator cancels a waiting NOT, so NOT must come directly before its
            // operand. It leaves mode alone, which is why AND NOT works.
            negate = false;
            switch (cell.operand) {
            case NPL_AND: mode = 1; break;
            case NPL_NOT: negate = true; break;
            case NPL_OR: mode = 2; break;
            case NPL_GT: case NPL_LT: case NPL_EQ: case NPL_GE: case NPL_LE:
                // Maps operators 5 to 9 onto modes 3 to 7; GE, number 8, becomes mode 6.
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
            // Literals are signed: 65535 reads as -1.
            operand(static_cast<int16_t>(cell.operand));
        }
        // Written after the cell has run, so a built-in that reads o sees the value left by the
        // cell before it.
        ScriptRegisters.o = a;
    }
    return run;
}

namespace {

int32_t LoadLevelScript(const char* path)
{
    SinTable_Recompute();
    if (ScriptState.handle >= 0)
        Mem_Free(ScriptState.handle);
    // Cleared before loading, so a failed load leaves handle at -1 and Script_Run does nothing,
    // instead of using the freed block.
    ScriptState = {};
    const MemHandle handle = File_LoadHandle(path);
    if (handle < 0)
        return 0;
    ScriptState.handle = handle;
    ScriptState.cellCount = Mem_BlockSize(handle) / kNplCellBytes;
    return 1;
}

}  // namespace

void Script_Run()
{
    if (ScriptState.handle < 0)
        return;
    const uint8_t* cells = Mem_GetAddress(ScriptState.handle);
    if (!cells)
        return;
    Script_RunCells({cells, size_t(ScriptState.cellCount) * kNplCellBytes}, ScriptBuiltinTable);
}

void Generic_ProvideCalls()
{
    LevelScript.load = &LoadLevelScript;
    ScriptStats_ProvideCalls();
}
