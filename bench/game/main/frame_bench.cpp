// One whole mission frame without pacing, run by the program itself on the headless
// backend with the generated set: the demo's mission is set up, then two armies of
// the set's own unit types (199 objects in all) fight in the middle of the view among
// a hundred buildings, so shots and effects come from the fighting. Beside it, a copy
// of the 640 by 480 screen measured in the same run, and each stage's share of a
// frame (update, draw, the panels with their small maps, present) timed on the same
// battle. The heavy frame adds the leftovers of a long fight (debris and explosions
// kept at 400 effects) and a viewport window following a soldier in the battle, at
// each zoom.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "game/object/objtype.h"
#include "game/object/update.h"
#include "game/qjnet/framesync.h"
#include "game/screen/panel.h"
#include "game/shell/shell.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/terrain.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "platform/platform.h"
#include "tools/gendata/dataset.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kBuildings = 100;
constexpr int32_t kWarmFrames = 40;   // the armies close and open fire
constexpr int32_t kHeavyEffects = 400;
constexpr int32_t kHeavyShots = 100;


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
    int32_t heavyZoom = -1;   // the heavy battle's zoom; -1 for the plain one
    bool panelShowedBattle = false;
    int32_t zoomSeen = -1;     // the view's zoom after the timed frames
    int64_t refollowed = 0;    // times the viewport window took a new soldier
    std::vector<double> wall, cpu;   // each timed frame's
    int64_t frames = 0, objects = 0, buildings = 0, shots = 0, effects = 0;
    int64_t paints = 0;   // the paints the timed frames asked the window for
    double update = 0, draw = 0, panels = 0, present = 0;
    bool ran = false;
};
Battle battle;

// The wreckage of a long fight: debris and explosions scattered over the battle's
// middle until kHeavyEffects are alive. A fixed sequence, so every run draws the same.
void TopUpEffects(uint32_t& seed)
{
    constexpr int32_t kDebris = 0, kBlast = 2;
    for (int32_t tries = 0; LiveEffects() < kHeavyEffects && tries < 4 * kHeavyEffects; ++tries) {
        seed = seed * 1103515245u + 12345u;
        const int32_t dx = static_cast<int32_t>((seed >> 8) % 400) - 200;
        const int32_t dz = static_cast<int32_t>((seed >> 20) % 200) - 100;
        Fx_Create(tries % 3 == 0 ? kBlast : kDebris, -1, ViewState.centreX + dx, 32, ViewState.centreZ + dz, 0, 0, 0, 0);
    }
}

// Volleys across the lines: soldiers of both sides fire their own weapons at the other
// side until the shots in flight are half again kHeavyShots, as many land each frame.
void TopUpShots(uint32_t& seed)
{
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(std::max(ObjectCount, 1)));
    };
    for (int32_t tries = 0; ProjectileCount < kHeavyShots * 3 / 2 && tries < 8 * kHeavyShots; ++tries) {
        const int32_t from = next(), to = next();
        const Object& a = ObjectTable[static_cast<size_t>(from)];
        const Object& b = ObjectTable[static_cast<size_t>(to)];
        const ObjectType* t = Object_TypeOf(from);
        if (!t || t->DEFAULT_WEAPON < 0 || a.PlayerNo == b.PlayerNo || ((a.Status | b.Status) & OBJ_DEAD))
            continue;
        Weapon_Fire(t->DEFAULT_WEAPON, a.Key, a.X >> 16, 16, a.Z >> 16, 0, b.X >> 16, 0, b.Z >> 16);
    }
}

// A beacon of the player's beside the middle of the human front, and a viewport window
// following the soldier nearest the middle: the beacon in reach puts the battle in the
// window's small map every frame. The viewport's number, -1 when nobody was found.
void PlaceBeacon()
{
    Object_Create("HumanBeacon", Game.PlayerNo, 0, ViewState.centreX + 11, 0, ViewState.centreZ + 37, 0);
}

int32_t FollowMiddleSoldier()
{
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_DEAD) || o.PlayerNo != Game.PlayerNo)
            continue;
        const int64_t dx = (o.X >> 16) - ViewState.centreX, dz = (o.Z >> 16) - ViewState.centreZ;
        if (best < 0 || dx * dx + dz * dz < bestDistance) {
            best = r;
            bestDistance = dx * dx + dz * dz;
        }
    }
    if (best < 0)
        return -1;
    Panel_AssignUnit(best);
    for (int32_t n = 0; n < kInfoPanels; ++n)
        if (InfoPanel[static_cast<size_t>(n)].active && InfoPanel[static_cast<size_t>(n)].unitKey == ObjectTable[static_cast<size_t>(best)].Key)
            return n;
    return -1;
}

// The window still follows its soldier with the beacon in reach, so its small map shows
// the battle rather than static.
bool PanelShowsBattle(int32_t n)
{
    if (n < 0 || !InfoPanel[static_cast<size_t>(n)].active)
        return false;
    const int32_t row = Object_FromKey(InfoPanel[static_cast<size_t>(n)].unitKey);
    if (row < 0)
        return false;
    const Object& unit = ObjectTable[static_cast<size_t>(row)];
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeOf(r);
        if (!t || std::strcmp(t->name, "HumanBeacon") != 0 || (o.Status & OBJ_DEAD))
            continue;
        const int64_t dx = (o.X >> 16) - (unit.X >> 16), dz = (o.Z >> 16) - (unit.Z >> 16);
        if (dx * dx + dz * dz < 200 * 200)
            return true;
    }
    return false;
}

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
// the world's update, the drawing of the view and its things, the panels (the viewport
// windows' small maps among them), and the desktop with the screen's presentation.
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
        battle.panels += Timed([] { Panel_Update(); });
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
    const bool heavy = battle.heavyZoom >= 0;
    uint32_t seed = 1;
    int32_t panel = -1;
    if (heavy) {
        ViewState.zoom = battle.heavyZoom;
        PlaceBeacon();
    }
    StartBattle();
    if (heavy)
        panel = FollowMiddleSoldier();
    for (int32_t i = 0; i < kWarmFrames; ++i) {
        Heal();
        NextFrame();
    }
    benchmark::State& state = *battle.state;
    const int32_t first = Game.FrameCount;
    battle.panelShowedBattle = heavy;
    for (auto _ : state) {
        Heal();
        if (heavy) {
            TopUpEffects(seed);
            TopUpShots(seed);
            // A soldier shot down between two heals leaves the window blank: the next
            // one nearest the middle takes its place.
            if (panel < 0 || Object_FromKey(InfoPanel[static_cast<size_t>(panel)].unitKey) < 0) {
                panel = FollowMiddleSoldier();
                ++battle.refollowed;
            }
            battle.panelShowedBattle = battle.panelShowedBattle && PanelShowsBattle(panel);
        }
        const double cpu0 = ProcessCpuSeconds();
        const int64_t paints = PortalPaintRequests;
        const auto start = Clock::now();
        NextFrame();
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        battle.paints += PortalPaintRequests - paints;
        battle.cpu.push_back(ProcessCpuSeconds() - cpu0);
        state.SetIterationTime(s);
        battle.wall.push_back(s);
        battle.objects += ObjectCount;
        battle.buildings += BuildingCount;
        battle.shots += ProjectileCount;
        battle.effects += LiveEffects();
    }
    battle.frames = Game.FrameCount - first;
    battle.zoomSeen = ViewState.zoom;
    for (int32_t i = 0; i < 50; ++i) {
        Heal();
        TimeStages();
    }
    battle.ran = true;
    MissionEnd = 1;
    Mission_CleanUp();
}

// Runs the battle under the benchmark and reports its frame against the screen copy;
// the heavy battle at the zoom given, else the plain one. Fails the benchmark when the
// battle fell short of what it stands for.
void RunBattle(benchmark::State& state, int32_t heavyZoom)
{
    test::TempFolder folder("tavrosk-bench");
    std::string error;
    if (!bench::WriteDemoSet(folder.Path(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    battle = Battle{};
    battle.state = &state;
    battle.heavyZoom = heavyZoom;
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
    if (heavyZoom >= 0 && (mean(battle.shots) < kHeavyShots || mean(battle.effects) < kHeavyEffects - 10 ||
                           mean(battle.objects) < kObjectRows - 10 || battle.zoomSeen != heavyZoom || mean(battle.buildings) < kBuildings ||
                           !battle.panelShowedBattle)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the heavy battle fell short (%.0f objects, %.0f buildings, %.1f shots, %.1f effects, small map %s)",
                      mean(battle.objects), mean(battle.buildings), mean(battle.shots), mean(battle.effects),
                      battle.panelShowedBattle ? "shown" : "not shown");
        state.SkipWithError(text);
        return;
    }
    // The view and the side strip reach the window together, once a frame.
    if (battle.paints != battle.frames) {
        char text[120];
        std::snprintf(text, sizeof text, "%.2f presents a frame instead of one", mean(battle.paints));
        state.SkipWithError(text);
        return;
    }
    // Medians: a frame that another program's work on the machine held up does not
    // count more than one that ran through.
    const double perFrame = Median(battle.wall);
    const double stages = battle.update + battle.draw + battle.panels + battle.present;
    state.counters["frame_in_screen_copies"] = perFrame / copy;
    const double cpuCopy = bench::ScreenCopySeconds(true);
    if (cpuCopy > 0)
        state.counters["frame_cpu_in_screen_copies"] = Median(battle.cpu) / cpuCopy;
    state.counters["objects"] = mean(battle.objects);
    state.counters["buildings"] = mean(battle.buildings);
    state.counters["shots"] = mean(battle.shots);
    state.counters["effects"] = mean(battle.effects);
    state.counters["presents_per_frame"] = mean(battle.paints);
    if (heavyZoom >= 0)
        state.counters["window_refollowed"] = static_cast<double>(battle.refollowed);
    state.counters["update_share"] = battle.update / stages;
    state.counters["draw_share"] = battle.draw / stages;
    state.counters["panels_share"] = battle.panels / stages;
    state.counters["present_share"] = battle.present / stages;
}

void BM_MissionFrame(benchmark::State& state) { RunBattle(state, -1); }
BENCHMARK(BM_MissionFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The argument is the zoom.
void BM_MissionFrameHeavy(benchmark::State& state) { RunBattle(state, static_cast<int32_t>(state.range(0))); }
BENCHMARK(BM_MissionFrameHeavy)->DenseRange(0, 2)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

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
