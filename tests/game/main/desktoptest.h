/*
 * Gives the desktop tests one shared fixture and a few helpers. SetUp opens a generated library in
 * the fixture's data folder, starts the memory and system layers and clears the game record. A
 * test then calls Build for one side, which runs the mission's own steps by name and loads that
 * side's pointers. Pixel and Rgb let the test compare what was drawn with an expected 565 colour.
 */
#pragma once
// A desktop set up from the generated data, as the mission's set-up builds it: the
// portals, fonts, desktop pictures, information panels and pointers of either side.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "engine/yrl/yrl.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/main/desktop.h"
#include "game/main/desktopalien.h"
#include "game/main/desktopdraw.h"
#include "game/main/desktoppointer.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/shared/missionstate.h"
#include "game/main/slider.h"
#include "game/main/view.h"
#include "game/misc/pointers.h"
#include "game/screen/panel.h"
#include "tests/game/main/handlestest.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/portalpixel.h"

namespace desktoptest {

inline uint16_t Pixel(int32_t portal, int32_t x, int32_t y) { return test::PortalPixel(portal, x, y); }

inline uint16_t Rgb(int r, int g, int b)
{
    // Packs to 5, 6 and 5 bits by dropping the low bits: (255, 128, 8) becomes 31, 32 and 1, which
    // is 0xFC01.
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Runs the mission step of that name.
inline void RunStep(std::span<const MissionStep> steps, const std::string& name)
{
    for (const MissionStep& s : steps)
        if (name == s.name) {
            s.run();
            return;
        }
    // An unmatched name is a failure but not a fatal one, so the caller's later steps still run.
    ADD_FAILURE() << "no step " << name;
}

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_TRUE(test::WriteGeneratedSet(folder_.Root()));
        ASSERT_NE(YRL_OpenLibrary((folder_.Root() / "QJ_DATA.WAD").c_str(), 1), nullptr);
        ASSERT_NE(Mem_Init(1 << 24), nullptr);
        System_Init(0);
        Game = GameRecord{};
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        Game.PlayerNo = 0;
        Game.EditMode = 0;
        Game.GameMode = 0;
        MissionClock = {};
    }
    void TearDown() override
    {
        Panel_CloseFlics();
        System_Close(0);
        Mem_Close();
        // Both side globals outlive the fixture, so they go back to 1 for whatever test comes
        // next.
        Game.Side = 1;
        DesktopSide = 1;
        handlestest::ForgetClosedSystems();
    }
    static void Run(std::span<const MissionStep> steps, const std::string& name) { RunStep(steps, name); }
    void Build(int32_t side)
    {
        Game.Side = static_cast<uint32_t>(side);
        DesktopSide = side;
        Game.Daylight = 1;
        Mission_ResetState();
        // The steps run in the order written here, whatever their order in the mission's own
        // lists.
        Run(Mission_SetupSteps(), "Desktop_CreatePortals");
        for (const char* step : {"fonts", "hDesktop", "desktop picture", "desktop art", "cut desktop"})
            Run(Mission_InitSteps(), step);
        Desktop_InitPointerView();
        Panel_ResetWindows();
        Panel_Init();
        for (int32_t p = 0; p < kInfoPanels; ++p)
            Panel_Reset(p);
        if (side == 1)
            Pointer_LoadHuman();
        else
            Pointer_LoadAlien();
    }
    test::DataFolder folder_;
};

}  // namespace desktoptest
