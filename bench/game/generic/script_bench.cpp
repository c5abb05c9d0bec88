// Cells the script evaluator runs per second: a long script of conditions and actions
// over the real built-in table, against copying the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/support/reference.h"
#include "game/generic/script.h"
#include "tools/scriptasm/scriptasm.h"

namespace {

std::vector<uint8_t> LongScript()
{
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "GetR0 < 100 and GetR1 > 3 or GetR2 SetR3\n";
        text += "not GetLevel >= 2 Random100 < 50 SetR4\n";
        text += "GetR0ModR1 = 1 jump l" + std::to_string(i) + " 7 SetR5 l" + std::to_string(i) + ": end\n";
    }
    const scriptasm::Result r = scriptasm::Assemble(text);
    return r.cells;
}

void BM_ScriptRun(benchmark::State& state)
{
    const std::vector<uint8_t> cells = LongScript();
    ScriptRegisters.R = {5, 2, 1, 0, 0, 0, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Script_RunCells(cells, ScriptBuiltinTable));
    // The script's lines set registers 3 to 5 from the tests it makes.
    if (ScriptRegisters.R[3] == 0 && ScriptRegisters.R[4] == 0 && ScriptRegisters.R[5] == 0)
        state.SkipWithError("the script set no register");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size() / kNplCellBytes));
}
BENCHMARK(BM_ScriptRun);

void BM_CopyScriptBytes(benchmark::State& state)
{
    const std::vector<uint8_t> cells = LongScript();
    std::vector<uint8_t> out(cells.size());
    for (auto _ : state)
        bench::ReferenceCopy(out.data(), cells.data(), cells.size());
    bench::CheckArrived(state, out.data(), cells.data(), cells.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size() / kNplCellBytes));
}
BENCHMARK(BM_CopyScriptBytes);

}  // namespace
