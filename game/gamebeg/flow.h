#pragma once
// The calls the game flow makes into the front end, the campaign, the engine and the
// mission, gathered in one table so that the flow can be driven by a script of their
// outcomes. Entries of screens that this build does not have are null; the flow ends
// with a message naming the screen when it reaches one.

#include <array>
#include <cstdint>

#include "game/shared/levels.h"

struct GameFlowCalls {
    void (*restartEngine)();                  // entry: libraries closed, engine reset, libraries opened
    void (*reinit)();                         // Intro_Reinit between screens
    void (*setScreenMode)(int32_t mode);
    void (*missionRun)(int32_t level);
    void (*cdStop)();
    // Front end.
    void (*introRun)();
    void (*frontBriefing)(int32_t mission);
    void (*frontDebrief)(int32_t level);
    int32_t (*loadCampaignSave)(int32_t slot);   // 1 loaded, 0 refused with nothing changed
    void (*saveCampaign)();                   // the desktops' save button: slot screen and file
    // Campaign.
    void (*initAreas)();                      // Campaign_InitAreas
    void (*campaignStart)(int32_t side);      // the campaign start state of the side
    int32_t (*satsSetup)();
    int32_t (*satsFrame)(int32_t state);
    void (*alienDesktop)();
    void (*humanDesktop)();                   // Intro_HumanDesktop
    void (*markCampaignObjects)(int32_t side, int32_t areaIndex);   // research, stock, morphs, abilities
    void (*writeCampaignCosts)(int32_t area, int32_t level);        // cost.txt and aa_costs.txt
    void (*readResults)(int32_t side, int32_t area);
    void (*applyCounterparts)(int32_t side);
};

// The calls Game_Begin makes; starts as this build's real ones.
extern GameFlowCalls GameFlow;
GameFlowCalls GameFlow_Defaults();


// Shows a rectangle of the current (front-end picture) portal at the same place on
// the screen.
void Front_ShowPortalArea(int32_t x, int32_t y, int32_t width, int32_t height);
// The human campaign's transition before a mission: the globe picture and the
// desktop flic with its sounds.
void Intro_HumanDesktop();

// Areas 1..28 get the slots 0..27 in random order; areas 29 and 30 slots 1 and 2.
void Game_ShuffleAreaOrder();
// Every object of the side whose price class is 3 becomes available.
void Campaign_MarkSideBuildings(int32_t side);
// The frame at which a sweep satellite of the strength starts its sweep; -1 none.
int32_t Game_SweepTimeLimit(int32_t strength);
// Clear map, zoom permit, time limit, night and money of the campaign mission of
// CurrentArea for the local side.
void Game_CampaignMissionSetup();
