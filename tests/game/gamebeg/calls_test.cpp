// The program fills every slot through which a lower layer calls a higher one before
// anything runs: a slot left empty would end the game the first time a player reaches it.
#include <gtest/gtest.h>

#include "game/gamebeg/calls.h"
#include "game/shared/campaignsave.h"
#include "game/shared/desktoptext.h"
#include "game/shared/framestep.h"
#include "game/shared/gameflow.h"
#include "game/shared/lobbyrun.h"
#include "game/shared/researchday.h"
#include "game/shared/saveslots.h"
#include "game/shared/sidescreen.h"

namespace {

TEST(GameCalls, TheProgramFillsEverySlot)
{
    GameFlowEntry = {};
    CampaignSave = {};
    FrameStep = {};
    SideScreenRun = {};
    SaveSlotScreens = {};
    DesktopText = {};
    ResearchDay = {};
    LobbyRun = {};

    Game_ProvideCalls();

    struct Slot {
        const char* name;
        bool filled;
    };
    const Slot slots[] = {
        {"GameFlowEntry.begin", GameFlowEntry.begin != nullptr},
        {"CampaignSave.save", CampaignSave.save != nullptr},
        {"FrameStep.frameSync", FrameStep.frameSync != nullptr},
        {"FrameStep.exchangeSetup", FrameStep.exchangeSetup != nullptr},
        {"FrameStep.claimAbsentPlayers", FrameStep.claimAbsentPlayers != nullptr},
        {"FrameStep.noteFrameWorld", FrameStep.noteFrameWorld != nullptr},
        {"SideScreenRun.main", SideScreenRun.main != nullptr},
        {"SideScreenRun.pickSide", SideScreenRun.pickSide != nullptr},
        {"SideScreenRun.showStill", SideScreenRun.showStill != nullptr},
        {"SaveSlotScreens.saveHeader", SaveSlotScreens.saveHeader != nullptr},
        {"SaveSlotScreens.loadHeader", SaveSlotScreens.loadHeader != nullptr},
        {"SaveSlotScreens.selectCampaignLoad", SaveSlotScreens.selectCampaignLoad != nullptr},
        {"DesktopText.resetMessage", DesktopText.resetMessage != nullptr},
        {"DesktopText.startText", DesktopText.startText != nullptr},
        {"DesktopText.areaReport", DesktopText.areaReport != nullptr},
        {"ResearchDay.dayTick", ResearchDay.dayTick != nullptr},
        {"LobbyRun.run", LobbyRun.run != nullptr},
    };
    for (const Slot& slot : slots)
        EXPECT_TRUE(slot.filled) << slot.name;
}

}  // namespace
