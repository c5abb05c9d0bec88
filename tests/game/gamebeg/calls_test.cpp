// The program fills every slot through which a lower layer calls a higher one before
// anything runs: a slot left empty would end the game the first time a player reaches it.
#include <gtest/gtest.h>

#include "game/gamebeg/calls.h"
#include "game/shared/buildingquery.h"
#include "game/shared/buildingrun.h"
#include "game/shared/campaignsave.h"
#include "game/shared/commandparse.h"
#include "game/shared/costquery.h"
#include "game/shared/desktoptext.h"
#include "game/shared/drawobjects.h"
#include "game/shared/framestep.h"
#include "game/shared/freespot.h"
#include "game/shared/fxrun.h"
#include "game/shared/gameflow.h"
#include "game/shared/levelscript.h"
#include "game/shared/lobbyrun.h"
#include "game/shared/panelpost.h"
#include "game/shared/placebuilding.h"
#include "game/shared/projectilestep.h"
#include "game/shared/regionmaps.h"
#include "game/shared/researchday.h"
#include "game/shared/routeorders.h"
#include "game/shared/saveslots.h"
#include "game/shared/sidescreen.h"
#include "game/shared/unittouch.h"
#include "game/shared/weaponload.h"

namespace {

// The records of calls are globals that lower layers call through. The test empties them, lets the
// program fill them and then looks at each listed slot by name. It checks only that a slot is not
// null, not which function it holds, and it calls none of them. Afterwards the records keep what
// the program put there.
TEST(GameCalls, TheProgramFillsEverySlot)
{
    // All 23 records are emptied first. Without this, a slot filled by an earlier test in the same
    // program would still look filled, even if Game_ProvideCalls had stopped setting it. A record
    // added to the table below should be emptied here as well.
    GameFlowEntry = {};
    CampaignSave = {};
    FrameStep = {};
    SideScreenRun = {};
    SaveSlotScreens = {};
    DesktopText = {};
    ResearchDay = {};
    LobbyRun = {};
    LevelScript = {};
    PanelPost = {};
    CostQuery = {};
    BuildingPlacement = {};
    CommandParser = {};
    UnitTouch = {};
    FreeSpot = {};
    BuildingQuery = {};
    BuildingRun = {};
    DrawObjects = {};
    FxRun = {};
    ProjectileStep = {};
    RegionMaps = {};
    RouteOrders = {};
    WeaponLoad = {};

    // This single call has to fill everything that was just emptied. It stands between the two
    // steps because the table takes its values as it is built: placed any later, the table would
    // record only empty slots.
    Game_ProvideCalls();

    // The name is carried along because a bare true or false would not tell which slot was left
    // empty.
    struct Slot {
        const char* name;
        bool filled;
    };
    // One row for each slot, 54 in all, grouped by record in the order they were emptied above.
    // The rows are written by hand and C++ cannot list the members of a record for us, so a new
    // slot is checked only once it has a row here. For example, FrameStep has four slots and so
    // four rows, and filling three of them still fails the test.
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
        {"LevelScript.load", LevelScript.load != nullptr},
        {"LevelScript.update", LevelScript.update != nullptr},
        {"LevelScript.unitNear", LevelScript.unitNear != nullptr},
        {"PanelPost.postEvent", PanelPost.postEvent != nullptr},
        {"PanelPost.reset", PanelPost.reset != nullptr},
        {"PanelPost.showObject", PanelPost.showObject != nullptr},
        {"PanelPost.propertyValue", PanelPost.propertyValue != nullptr},
        {"CostQuery.areaClear", CostQuery.areaClear != nullptr},
        {"CostQuery.findFreeHelipad", CostQuery.findFreeHelipad != nullptr},
        {"BuildingPlacement.place", BuildingPlacement.place != nullptr},
        {"CommandParser.parse", CommandParser.parse != nullptr},
        {"UnitTouch.collect", UnitTouch.collect != nullptr},
        {"UnitTouch.collect2", UnitTouch.collect2 != nullptr},
        {"FreeSpot.find", FreeSpot.find != nullptr},
        {"BuildingQuery.remove", BuildingQuery.remove != nullptr},
        {"BuildingRun.loadDefs", BuildingRun.loadDefs != nullptr},
        {"BuildingRun.createWithId", BuildingRun.createWithId != nullptr},
        {"BuildingRun.update", BuildingRun.update != nullptr},
        {"BuildingRun.draw", BuildingRun.draw != nullptr},
        {"BuildingRun.drawPlacement", BuildingRun.drawPlacement != nullptr},
        {"DrawObjects.buildDrawList", DrawObjects.buildDrawList != nullptr},
        {"FxRun.load", FxRun.load != nullptr},
        {"FxRun.update", FxRun.update != nullptr},
        {"FxRun.draw", FxRun.draw != nullptr},
        {"FxRun.compact", FxRun.compact != nullptr},
        {"ProjectileStep.compact", ProjectileStep.compact != nullptr},
        {"ProjectileStep.update", ProjectileStep.update != nullptr},
        {"ProjectileStep.drawShot", ProjectileStep.drawShot != nullptr},
        {"RegionMaps.buildSmall", RegionMaps.buildSmall != nullptr},
        {"RegionMaps.buildLarge", RegionMaps.buildLarge != nullptr},
        {"RegionMaps.buildSmallLenient", RegionMaps.buildSmallLenient != nullptr},
        {"RegionMaps.buildLargeLenient", RegionMaps.buildLargeLenient != nullptr},
        {"RouteOrders.init", RouteOrders.init != nullptr},
        {"RouteOrders.clear", RouteOrders.clear != nullptr},
        {"RouteOrders.queueWaypoint", RouteOrders.queueWaypoint != nullptr},
        {"RouteOrders.setDestination", RouteOrders.setDestination != nullptr},
        {"WeaponLoad.load", WeaponLoad.load != nullptr},
    };
    // EXPECT_TRUE records a failure and carries on, so one run names all the empty slots in the
    // table. An ASSERT would stop at the first and hide the rest.
    for (const Slot& slot : slots)
        EXPECT_TRUE(slot.filled) << slot.name;
}

}  // namespace
