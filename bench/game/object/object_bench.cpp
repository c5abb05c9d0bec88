// One frame of the objects: the update pass and the draw list with a full table of 199
// objects in view, against copying the object table once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/support/reference.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/update.h"

namespace {

// A kind that answers every message and spends nothing of its own, so that the figure
// is the object module's.
int32_t QuietProc(int32_t, int32_t, intptr_t) { return 1; }

void FillTable()
{
    Game_ProvideCalls();   // the frame reaches the script, the effects, the buildings and the shots through slots
    ObjectCount = 0;
    Object_ClearKeys();
    TypeCount = 0;
    for (const char* name : {"Walker", "Flyer"}) {
        ObjectType& t = TypeTable[static_cast<size_t>(TypeCount++)];
        t = ObjectType{};
        std::snprintf(t.name, sizeof t.name, "%s", name);
        t.RADIUS = 12;
        t.proc = QuietProc;
        t.GfxLoaded = 1;
    }
    Game.PlayerNo = 0;
    Game.NetworkOn = 0;
    // A 15 x 14 block around the view centre (1000, 1000); every seventh flies.
    for (int32_t i = 0; ObjectCount < kObjectRows - 1; ++i) {
        const bool flies = i % 7 == 0;
        const int32_t row = Object_Create(flies ? "Flyer" : "Walker", i % 2, 1, 790 + 30 * (i % 15),
                                          flies ? 128 : 0, 790 + 30 * (i / 15), (i * 300) & 4095);
        if (row >= 0 && i % 3 == 0)
            ObjectTable[static_cast<size_t>(row)].Status |= OBJ_SELECTED;
    }
}

void BM_ObjectFrame(benchmark::State& state)
{
    FillTable();
    for (auto _ : state) {
        Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
        Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
        benchmark::DoNotOptimize(DrawCount);
    }
    // Every object stands in the view, so each is in the list.
    if (DrawCount < ObjectCount)
        state.SkipWithError("objects in view are missing from the draw list");
    state.counters["in_view"] = static_cast<double>(DrawCount);
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_ObjectFrame);

void BM_CopyObjectTable(benchmark::State& state)
{
    FillTable();
    static std::array<Object, kObjectRows> copy;
    for (auto _ : state)
        bench::ReferenceCopy(static_cast<void*>(copy.data()), ObjectTable.data(), sizeof ObjectTable);
    bench::CheckArrived(state, static_cast<void*>(copy.data()), ObjectTable.data(), sizeof ObjectTable);
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_CopyObjectTable);

}  // namespace
