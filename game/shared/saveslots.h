#pragma once
// The save slot screens as the front end below them runs them: the main menu's loads
// and the debriefing's save.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by SgSelect_ProvideCalls.
struct SaveSlotCalls {
    void (*saveHeader)(int32_t unused) = nullptr;
    int32_t (*loadHeader)(int32_t unused) = nullptr;
    void (*selectCampaignLoad)() = nullptr;
};
extern SaveSlotCalls SaveSlotScreens;

// The debriefing's save: the slot screen, then the picture and the header of the
// state as it stands. The argument is not used.
inline void SaveGame_SaveHeader(int32_t unused)
{
    Seam_Call(SaveSlotScreens.saveHeader, "SaveGame_SaveHeader")(unused);
}
// The main menu's LOAD MISSION: the slot screen, then the header of the current side
// and slot. 1 when a header was taken, else 0; nothing changes then.
inline int32_t SaveGame_LoadHeader(int32_t unused)
{
    return Seam_Call(SaveSlotScreens.loadHeader, "SaveGame_LoadHeader")(unused);
}
// The main menu's LOAD CAMPAIGN: the load screen; the chosen slot waits in
// CampaignLoadSlot with CampaignLoadRequest 1.
inline void SaveGame_SelectCampaignLoad()
{
    Seam_Call(SaveSlotScreens.selectCampaignLoad, "SaveGame_SelectCampaignLoad")();
}
