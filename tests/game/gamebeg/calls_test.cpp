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
        const void* call;
    };
    const Slot slots[] = {
        {"GameFlowEntry.begin", reinterpret_cast<const void*>(GameFlowEntry.begin)},
        {"CampaignSave.save", reinterpret_cast<const void*>(CampaignSave.save)},
        {"FrameStep.frameSync", reinterpret_cast<const void*>(FrameStep.frameSync)},
        {"FrameStep.exchangeSetup", reinterpret_cast<const void*>(FrameStep.exchangeSetup)},
        {"FrameStep.claimAbsentPlayers", reinterpret_cast<const void*>(FrameStep.claimAbsentPlayers)},
        {"FrameStep.noteFrameWorld", reinterpret_cast<const void*>(FrameStep.noteFrameWorld)},
        {"SideScreenRun.main", reinterpret_cast<const void*>(SideScreenRun.main)},
        {"SideScreenRun.pickSide", reinterpret_cast<const void*>(SideScreenRun.pickSide)},
        {"SideScreenRun.showStill", reinterpret_cast<const void*>(SideScreenRun.showStill)},
        {"SaveSlotScreens.saveHeader", reinterpret_cast<const void*>(SaveSlotScreens.saveHeader)},
        {"SaveSlotScreens.loadHeader", reinterpret_cast<const void*>(SaveSlotScreens.loadHeader)},
        {"SaveSlotScreens.selectCampaignLoad", reinterpret_cast<const void*>(SaveSlotScreens.selectCampaignLoad)},
        {"DesktopText.resetMessage", reinterpret_cast<const void*>(DesktopText.resetMessage)},
        {"DesktopText.startText", reinterpret_cast<const void*>(DesktopText.startText)},
        {"DesktopText.areaReport", reinterpret_cast<const void*>(DesktopText.areaReport)},
        {"ResearchDay.dayTick", reinterpret_cast<const void*>(ResearchDay.dayTick)},
        {"LobbyRun.run", reinterpret_cast<const void*>(LobbyRun.run)},
    };
    for (const Slot& slot : slots)
        EXPECT_NE(slot.call, nullptr) << slot.name;
}

}  // namespace
