#pragma once
// Playing the human side's first mission on the generated set through the input path a
// window feeds: pointer moves, button and key events into the engine's input, and the
// mission's own frames.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/ai/units.h"
#include "game/gamebeg/flow.h"
#include "game/main/frame.h"
#include "game/main/missionrun.h"
#include "game/qjnet/framesync.h"
#include "game/shell/shell.h"
#include "game/shell/startstate.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/testsupport.h"

namespace missionplay {

inline void Frame()
{
    // The pacing waits for the sound timer's ticks: they are handed over at once.
    FlicTicks.fetch_add(static_cast<uint32_t>(FrameDelay) + 1);
    Mission_Frame();
}

inline void Frames(int32_t n)
{
    for (int32_t i = 0; i < n && MissionEnd == 0; ++i)
        Frame();
}

// Frames until the condition holds; false when it has not after limit frames.
inline bool Until(const std::function<bool()>& condition, int32_t limit)
{
    for (int32_t i = 0; i < limit && MissionEnd == 0; ++i) {
        if (condition())
            return true;
        Frame();
    }
    return condition();
}

inline void Point(int32_t x, int32_t y)
{
    Mouse_StoreMove(x, y);
    Frame();
}

inline void Left(bool down)
{
    if (down)
        Win_LeftDown(0);
    else
        Win_LeftUp();
    Frame();
}

inline void RightClick()
{
    Win_RightDown(0);
    Frame();
    Win_RightUp();
    Frame();
}

inline void Key(uint8_t code, bool down, bool extended = false)
{
    if (extended)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(static_cast<uint8_t>(down ? code : code | 0x80));
}

// The mission's set-up, but for the launch screen (nobody answers it) and the start
// flic: it sleeps on the clock, which only these frames move here.
inline void SetUp(int32_t level)
{
    MissionLevel = level;
    for (const MissionStep& s : Mission_SetupSteps())
        if (std::strcmp(s.name, "Brief_LaunchScreen") != 0 && std::strcmp(s.name, "Mission_PlayStartFlic") != 0 &&
            (s.applies == nullptr || s.applies()))
            s.run();
}

// The program's start-up and game flow on a fresh generated set (by default the one
// that starts in the mission), with missionRun playing the mission; prepare (when given)
// changes the set first. The computer starts without money: it builds nothing and its
// guards stay home, so the player has the time the test takes.
inline void Run(void (*missionRun)(int32_t), gendata::StartAt start = gendata::StartAt::Mission,
                const std::function<void(const test::DataFolder&)>& prepare = {})
{
    test::DataFolder folder;
    std::string error;
    ASSERT_TRUE(test::GeneratedSet(start).Write(folder.Root(), error)) << error;
    folder.Put("workarea/local.txt", std::string("CLOUDS ON ON\nNIGHT OFF OFF 0\n"
                                                 "HRESOURCE 20000 0 15000 0 10000 0\n"));
    if (prepare)
        prepare(folder);
    Shell_SetGameFolder(folder.Root().c_str());
    test::HeadlessPlatform platform;
    Unit_BindTypeProcs();
    const GameFlowCalls saved = GameFlow;
    GameFlow.missionRun = missionRun;
    // No switches: the arguments of an earlier program run are gone with its buffer, and
    // a quick start one of them asked for is forgotten.
    QuickStart = QuickStartRecord{};
    static char commandLine[] = "";
    Shell_ParseCommandLine(commandLine);
    Shell_Startup();
    Shell_Main();
    Shell_Shutdown();
    GameFlow = saved;
    Shell_SetGameFolder(nullptr);
}

}  // namespace missionplay
