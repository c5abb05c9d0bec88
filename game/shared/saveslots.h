#pragma once
// The save slot screens as the front end below them runs them: the main menu's loads
// and the debriefing's save.

#include <cstdint>

// The debriefing's save: the slot screen, then the picture and the header of the
// state as it stands. The argument is not used.
void SaveGame_SaveHeader(int32_t unused);
// The main menu's LOAD MISSION: the slot screen, then the header of the current side
// and slot. 1 when a header was taken, else 0; nothing changes then.
int32_t SaveGame_LoadHeader(int32_t unused);
// The main menu's LOAD CAMPAIGN: the load screen; the chosen slot waits in
// CampaignLoadSlot with CampaignLoadRequest 1.
void SaveGame_SelectCampaignLoad();
