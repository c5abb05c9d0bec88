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

    const void* slots[] = {
        reinterpret_cast<const void*>(GameFlowEntry.begin),
        reinterpret_cast<const void*>(CampaignSave.save),
        reinterpret_cast<const void*>(FrameStep.frameSync),
        reinterpret_cast<const void*>(FrameStep.exchangeSetup),
        reinterpret_cast<const void*>(FrameStep.claimAbsentPlayers),
        reinterpret_cast<const void*>(FrameStep.noteFrameWorld),
        reinterpret_cast<const void*>(SideScreenRun.main),
        reinterpret_cast<const void*>(SideScreenRun.pickSide),
        reinterpret_cast<const void*>(SideScreenRun.showStill),
        reinterpret_cast<const void*>(SaveSlotScreens.saveHeader),
        reinterpret_cast<const void*>(SaveSlotScreens.loadHeader),
        reinterpret_cast<const void*>(SaveSlotScreens.selectCampaignLoad),
        reinterpret_cast<const void*>(DesktopText.resetMessage),
        reinterpret_cast<const void*>(DesktopText.startText),
        reinterpret_cast<const void*>(DesktopText.areaReport),
        reinterpret_cast<const void*>(ResearchDay.dayTick),
        reinterpret_cast<const void*>(LobbyRun.run),
    };
    for (size_t i = 0; i < std::size(slots); ++i)
        EXPECT_NE(slots[i], nullptr) << "slot " << i;
}

}  // namespace
