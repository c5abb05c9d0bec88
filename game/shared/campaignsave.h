#pragma once
// The campaign desktops' save button: the slot screen and the campaign file. The save lives
// in the front end, which already builds on the desktops, so the game flow hands it over.

#include "game/shared/seam.h"

// Filled by GameBeg_ProvideCalls.
struct CampaignSaveCalls {
    void (*save)() = nullptr;
};
extern CampaignSaveCalls CampaignSave;

// Runs the save through the game flow's table; nothing when this build has none.
inline void GameFlow_SaveCampaign()
{
    Seam_Call(CampaignSave.save, "GameFlow_SaveCampaign")();
}
