#pragma once
// The campaign rules' records put back to a known start between tests.
#include <gtest/gtest.h>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/alienres/alienres.h"
#include "game/fileread/areas.h"
#include "game/fileread/messages.h"
#include "game/fileread/research.h"
#include "game/sats/sats.h"
#include "game/shared/game.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"

inline void RulesReset()
{
    Game = GameRecord{};
    EndState = 0;
    CampaignAreas.fill(AreaRecord{});
    AreaGlobeX.fill(0);
    AreaGlobeY.fill(0);
    AreaStartPopulation.fill(0);
    AreaInhabited.fill(0);
    AreaStatus.fill({});
    AttackOrder.fill(kAttackOrderRemoved);
    AttackCursor = 0;
    AttackCounter = 0;
    AttackDays = 0;
    CampaignMeter = 0;
    AlienMeter = 0;
    MissionLossCount = 0;
    AreaLost.fill(0);
    AreaLanding.fill({});
    CampaignSatellites.fill({});
    CampaignSatelliteCount = 0;
    SatTemplate.fill({});
    SulphurGrid = {};
    CampaignClock = {};
    CampaignNews = 0;
    AreaStock = {};
    AreaStockCount.fill(0);
    ManufactureItems.fill({});
    ManufactureItemCount = 0;
    ResearchItems.fill({});
    ResearchItemCount = 0;
    for (auto& list : AreaResearchList)
        list.fill(-1);
    AreaResearchCount.fill(0);
    AreaRequirements = {};
    AreaManufactureList = {};
    AreaManufactureCount.fill(0);
    RequirementNames = {};
    RequirementNameCount = 0;
    Messages_Reset();
    AlienSiliconStock = 0;
    MapSizes.fill({});
}

// Areas that keep a campaign going: open, peopled and with money, each on its own
// sulphur cell (row a / 6, column a mod 24).
inline void RulesLivelyAreas()
{
    for (int32_t a = 0; a < kCampaignAreas; ++a) {
        CampaignAreas[static_cast<size_t>(a)].Funds = 1000;
        CampaignAreas[static_cast<size_t>(a)].Population = 1000000.0f;
        AreaStatus[static_cast<size_t>(a)].Open = 1;
        AreaGlobeX[static_cast<size_t>(a)] = (a % 24) * 25 + 3;
        AreaGlobeY[static_cast<size_t>(a)] = (a / 6) * 25 + 3;
    }
}

class CampRulesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock's day reaches the desktop's texts and the alien research through slots.
        Sats_ProvideCalls();
        AlienRes_ProvideCalls();
        RulesReset();
        SinTable_Recompute();
    }
    void TearDown() override { RulesReset(); }
};
