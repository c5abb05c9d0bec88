#pragma once
// The campaign desktops' save button: the slot screen and the campaign file. The save lives
// in the front end, which already builds on the desktops, so the game flow hands it over.

// Runs the save through the game flow's table; nothing when this build has none.
void GameFlow_SaveCampaign();
