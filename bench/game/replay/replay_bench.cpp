// The generated set's recorded demo played by the whole program on the headless
// backend, its mission frames run back to back without the frame wait, beside a copy
// of the screen's bytes as the baseline measured in the same run; and the data
// generator, beside writing the same set's bytes without generating them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/flic/flic.h"
#include "game/ai/units.h"
#include "game/gamebeg/flow.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/qjnet/framesync.h"
#include "bench/support/demoset.h"
#include "bench/support/reference.h"
#include "game/shell/shell.h"
#include "platform/platform.h"
#include "tools/gendata/dataset.h"

namespace {

using Clock = std::chrono::steady_clock;


int32_t demoFrames = 0;
double demoSeconds = 0;

// Mission_Run with the frame wait left out.
void UnpacedMission(int32_t level)
{
    MissionLevel = level;
    Mission_RunSteps(Mission_SetupSteps());
    const auto start = Clock::now();
    while (MissionEnd == 0) {
        LastFrameTick = FlicTicks.load() - 48;
        Mission_Frame();
        ++demoFrames;
    }
    demoSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    Mission_CleanUp();
}

void BM_DemoMissionFrames(benchmark::State& state)
{
    test::TempFolder folder("tavrosk-bench");
    std::string error;
    if (!bench::WriteDemoSet(folder.Path(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    int32_t frames = 0;
    double seconds = 0;
    {
        const bench::HeadlessProgram program(folder.Path(), UnpacedMission);
        for (auto _ : state) {
            demoFrames = 0;
            demoSeconds = 0;
            bench::HeadlessProgram::Run();
            state.SetIterationTime(demoSeconds);
            frames += demoFrames;
            seconds += demoSeconds;
        }
    }
    // The demo ends with its battle after the same frames every time.
    if (frames <= 0 || frames % static_cast<int32_t>(state.iterations()) != 0) {
        state.SkipWithError("the demo did not run its frames");
        return;
    }
    const double copy = bench::ScreenCopySeconds();
    if (copy <= 0) {
        state.SkipWithError("the reference copy did not arrive");
        return;
    }
    const double perFrame = seconds / frames;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = perFrame > 0 ? 1 / perFrame : 0;
    state.counters["frame_in_screen_copies"] = perFrame / copy;
}
BENCHMARK(BM_DemoMissionFrames)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_GenerateDataSet(benchmark::State& state)
{
    test::TempFolder folder("tavrosk-bench");
    double generate = 0, write = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const gendata::DataSet set = gendata::BuildDataSet();
        const auto built = Clock::now();
        std::string error;
        if (!set.Write(folder.Path(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto written = Clock::now();
        generate += std::chrono::duration<double>(written - start).count();
        write += std::chrono::duration<double>(written - built).count();
    }
    // Writing the finished set's bytes is the baseline: what generating adds to it.
    state.counters["generate_in_writes"] = write > 0 ? generate / write : 0;
}
BENCHMARK(BM_GenerateDataSet)->Unit(benchmark::kMillisecond);

}  // namespace
