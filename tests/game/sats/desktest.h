#pragma once
// The human campaign desktop on the generated set, for the desk's tests and those of
// the screens its buttons open: the set is written and its library opened once for all
// cases, the engine and the desk's font are started for each, and the campaign's state
// is put back after it.

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/screenmode/screenmode.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/fileread/areas.h"
#include "game/gamebeg/calls.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/intro/menupointer.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "game/shared/frontstate.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/playerinput.h"

namespace satstest {

class DeskFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::DataFolder;
        if (const ::testing::AssertionResult written = test::WriteGeneratedSet(folder_->Root()); !written)
            throw std::runtime_error(written.message());
        if (!YRL_OpenLibrary((folder_->Root() / "QJ_DATA.WAD").c_str(), 1))
            throw std::runtime_error("no library");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        Game_ProvideCalls();   // the desktop's texts, the save and the research day go through slots
        Vesa_BuildModeTable();
        ASSERT_NE(Mem_Init(1 << 25), nullptr);
        System_Init(0);
        std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "\\qj_flic");
        Game.Language = 0;
        Game.GameMode = 1;
        SoundOn = 0;
        SatsFrameMicros = 0;
        EndState = 0;
        const int32_t font = Text_LoadFont("fonts\\lcd2.fnt");
        ASSERT_GE(font, 0);
        Text_SetFont(font);
        Release();
    }
    void TearDown() override
    {
        Release();
        System_Close(0);
        Mem_Close();
        Game = GameRecord{};
        EndState = 0;
        CurrentArea = 0;
        MenuKeyLatch = 0;
        Menu_ClearPointer();
        SatsScreenPortal = -1;
        SatsMessage = SatsMessageTyper{};
        TimeSlider = 0;
        SoundOn = 0;
        SatsFrameMicros = 40000;
    }
    static void Release()
    {
        test::ReleaseKeys();
        Win_LeftUp();
        Mouse_StoreMove(320, 240);
    }
    // A campaign whose areas stay quiet and alive while the test runs, with the first
    // `openAreas` areas open to missions.
    void StartVisit(int32_t openAreas = 0)
    {
        Sats_CampaignStart(1);
        AttackDays = 0;
        CampaignMeter = 1000;
        for (AreaRecord& r : CampaignAreas)
            if (r.Population <= 0.0f)
                r.Population = 1.0e6f;
        for (int32_t a = 0; a < openAreas; ++a)
            AreaStatus[static_cast<size_t>(a)].Open = 1;
        ASSERT_EQ(Sats_Setup(), 1);
    }

    static inline test::DataFolder* folder_ = nullptr;
};

}  // namespace satstest
