#pragma once
// The end of a campaign: the side's briefing flics once more, then the winner's end
// movie and the disc prompts.

#include <cstdint>

// Reads Side, Language, MissionResult (1 won, 2 lost) and FlicPath; anything but 1 or
// 2 shows the desktop picture and returns.
void Campaign_EndSequence();

// What the campaign rules run when they decide the campaign: Campaign_EndSequence.
// Tests put a recorder here.
extern void (*CampaignEndCall)();

// The end movie of the case: the alien victory when the aliens win.
const char* Campaign_EndMovie(int32_t side, int32_t missionResult, int32_t language);
