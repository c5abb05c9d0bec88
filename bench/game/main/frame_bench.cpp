// One whole mission frame without pacing, run by the program itself on the headless
// backend with the generated set: the demo's mission is set up, then two armies of
// the set's own unit types (199 objects in all) fight in the middle of the view among
// a hundred buildings, so shots and effects come from the fighting. Beside it, a copy
// of the 640 by 480 screen measured in the same run, and each stage's share of a
// frame (update, draw, present) timed on the same battle.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/demoset.h"
#include "bench/support/reference.h"
#include "engine/flic/flic.h"
#include "engine/portals/portals.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/building/create.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/desktopdraw.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/view.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/object/update.h"
#include "game/qjnet/framesync.h"
#include "game/shell/shell.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/terrain.h"
#include "game/weapon/projectile.h"
#include "platform/platform.h"
#include "tools/gendata/dataset.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kBuildings = 100;
constexpr int32_t kWarmFrames = 40;   // the armies close and open fire


// The battle: a block of human units facing a block of alien ones across the view's
// middle, each side's types taken in turn; the buildings in rows along the view's
// edges. Everything stands where the view shows it.
void StartBattle()
{
    const int32_t cx = ViewState.centreX, cz = ViewState.centreZ;
    static const char* const humans[] = {"HumanTrooper", "HumanBazooka", "HumanTank"};
    static const char* const aliens[] = {"AlienLaserMan", "AlienSulphurMan", "AlienTank"};
    // Each side: four rows of twenty foot soldiers, a row of thirteen tanks and seven
    // more soldiers behind, its front row 24 units from the middle.
    for (int32_t i = 0; ObjectCount < kObjectRows - 1 && i < 2 * kObjectRows; ++i) {
        const bool human = i % 2 == 0;
        const int32_t k = i / 2;
        int32_t row = 0, x = 0, type = k % 2;
        if (k < 80 || k >= 93) {
            const int32_t n = k < 80 ? k : k - 13;
            row = n / 20 + (k >= 93 ? 1 : 0);
            x = cx - 209 + (n % 20) * 22;
        } else {
            row = 4;
            x = cx - 204 + (k - 80) * 34;
            type = 2;
        }
        const int32_t z = cz + (human ? 1 : -1) * (24 + row * 26);
        const char* name = human ? humans[type] : aliens[type];
        Object_Create(name, human ? 0 : 1, 0, x, 0, z, human ? 0 : 2048);
    }
    static const char* const buildings[] = {"Sandbags", "HPower", "Barracks", "APower"};
    for (int32_t b = 0; BuildingCount < kBuildings && b < 4 * kBuildings; ++b) {
        const int32_t edge = b % 4;
        const int32_t along = (b / 4) * 64 - 800;
        const int32_t x = edge < 2 ? cx + along : cx + (edge == 2 ? -400 : 400);
        const int32_t z = edge < 2 ? cz + (edge == 0 ? -400 : 400) : cz + along;
        Building_Create(buildings[b % 4], b % 2, x, 0, z);
    }
}

int32_t LiveEffects()
{
    int32_t n = 0;
    for (int32_t f = 0; f < FxCount; ++f)
        n += FxTable[static_cast<size_t>(f)].X != kFxEnded;
    return n;
}

// The fighting goes on at full strength: nobody's wounds are counted between frames.
void Heal()
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!(o.Status & OBJ_DEAD))
            o.Health = 100;
    }
}

void NextFrame()
{
    LastFrameTick = FlicTicks.load() - 48;
    Mission_Frame();
}

// What the mission run below hands back to the benchmark.
struct Battle {
    benchmark::State* state = nullptr;
    std::vector<double> wall, cpu;   // each timed frame's
    int64_t frames = 0, objects = 0, buildings = 0, shots = 0, effects = 0;
    double update = 0, draw = 0, present = 0;
    bool ran = false;
};
Battle battle;

// The process's processor seconds: the frame's work on every thread, the window's
// presentation included, without the time others' work on the machine takes.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Seconds of one call.
template <class F>
double Timed(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The frame's stages called one by one as the frame calls them, on the same battle:
// the world's update, the drawing of the view and its things, and the desktop with
// the screen's presentation.
void TimeStages()
{
    {
        ++Game.FrameCount;
        battle.update += Timed([] {
            GameNet_FrameSync(ViewState.centreX, ViewState.centreZ, ViewState.zoom, 0);
        });
        battle.draw += Timed([] {
            View_DrawMap(ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
            Object_BuildDrawList(-1, ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
            View_DrawClouds(ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
        });
        battle.present += Timed([] {
            if (BackScreen >= 0)
                Portal_Select(BackScreen);
            HumanDesktop_Draw(BackScreen);
        });
    }
}

// The mission run of the program under the benchmark: the level set up as for play,
// the recorded input stopped, the battle started and the frames timed.
void BattleMission(int32_t level)
{
    MissionLevel = level;
    Mission_RunSteps(Mission_SetupSteps());
    PlaybackOn = 0;
    StartBattle();
    for (int32_t i = 0; i < kWarmFrames; ++i) {
        Heal();
        NextFrame();
    }
    benchmark::State& state = *battle.state;
    const int32_t first = Game.FrameCount;
    for (auto _ : state) {
        Heal();
        const double cpu0 = ProcessCpuSeconds();
        const auto start = Clock::now();
        NextFrame();
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        battle.cpu.push_back(ProcessCpuSeconds() - cpu0);
        state.SetIterationTime(s);
        battle.wall.push_back(s);
        battle.objects += ObjectCount;
        battle.buildings += BuildingCount;
        battle.shots += ProjectileCount;
        battle.effects += LiveEffects();
    }
    battle.frames = Game.FrameCount - first;
    for (int32_t i = 0; i < 50; ++i) {
        Heal();
        TimeStages();
    }
    battle.ran = true;
    MissionEnd = 1;
    Mission_CleanUp();
}

void BM_MissionFrame(benchmark::State& state)
{
    bench::TempFolder folder;
    std::string error;
    if (!bench::WriteDemoSet(folder.Path(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    battle = Battle{};
    battle.state = &state;
    {
        const bench::HeadlessProgram program(folder.Path(), BattleMission);
        bench::HeadlessProgram::Run();
    }

    if (!battle.ran || battle.frames != static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("the mission did not run the frames timed");
        return;
    }
    const double copy = bench::ScreenCopySeconds();
    if (copy <= 0) {
        state.SkipWithError("the reference copy did not arrive");
        return;
    }
    const auto mean = [&](int64_t total) { return static_cast<double>(total) / static_cast<double>(battle.frames); };
    if (mean(battle.objects) < kObjectRows / 2 || mean(battle.buildings) < kBuildings / 2 || battle.shots == 0 ||
        battle.effects == 0) {
        char text[160];
        std::snprintf(text, sizeof text, "the battle did not fill the tables (%.0f objects, %.0f buildings, %.1f shots, %.1f effects)",
                      mean(battle.objects), mean(battle.buildings), mean(battle.shots), mean(battle.effects));
        state.SkipWithError(text);
        return;
    }
    // Medians: a frame that another program's work on the machine held up does not
    // count more than one that ran through.
    const double perFrame = Median(battle.wall);
    const double stages = battle.update + battle.draw + battle.present;
    state.counters["frame_in_screen_copies"] = perFrame / copy;
    const double cpuCopy = bench::ScreenCopySeconds(true);
    if (cpuCopy > 0)
        state.counters["frame_cpu_in_screen_copies"] = Median(battle.cpu) / cpuCopy;
    state.counters["objects"] = mean(battle.objects);
    state.counters["buildings"] = mean(battle.buildings);
    state.counters["shots"] = mean(battle.shots);
    state.counters["effects"] = mean(battle.effects);
    state.counters["update_share"] = battle.update / stages;
    state.counters["draw_share"] = battle.draw / stages;
    state.counters["present_share"] = battle.present / stages;
}
BENCHMARK(BM_MissionFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The reference: one copy of the 640 by 480 screen at two bytes a pixel.
void BM_FrameBaselineCopy(benchmark::State& state)
{
    const size_t bytes = 640 * 480 * 2;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state)
        bench::ReferenceCopy(to.data(), from.data(), bytes);
    bench::CheckArrived(state, to.data(), from.data(), bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FrameBaselineCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
