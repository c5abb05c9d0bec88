#pragma once
// The desktop's modal modes (repair, sell, information), the yes/no questions of selling,
// quitting the mission and quitting the game with their answers, and the desktop steps
// of the frame around them: the click flash, the statistics and Esc keys, the order
// markers and the dialogs in their order.

#include <cstdint>

// The key of the building the sell question is about, -1 none.
extern int32_t SellKey;

// One frame of repair mode at the pointer: the price over an own damaged building and,
// with noClick 0, a left click buys one repair step; the right button ends the mode.
void Desktop_RepairMode(int32_t noClick);
// One frame of sell mode: the refund over an own building and, with noClick 0, a left
// click asks whether to sell it; the question's yes sells it; the right button ends the
// mode.
void Desktop_SellMode(int32_t noClick);
// One frame of information mode: a click on a unit opens its information flic, a click
// on a building posts its figures; the right button ends the mode.
void Desktop_InformationClick();

// The questions: each draws its dialog and stores the answer in DialogAnswer.
void Desktop_AskSell();
void Desktop_AskQuitMission();
// The line under the quit question of a campaign mission, in the player's language:
// leaving counts as a lost mission. Empty in any other mission.
const char* Desktop_QuitMissionNote();
void Desktop_AskQuitGame();
// A yes ends the mission (to the menu, or the whole game); a no closes the question.
void Desktop_QuitMissionAnswer();
void Desktop_QuitGameAnswer();

// Steps of the mission frame, in frame order.
// A left press with a selection flashes for 10 frames.
void Desktop_ClickFlash();
// '/': the statistics in the information panel.
void Desktop_StatsKey();
// Esc closes the question that is up, else opens or closes the quit question.
void Desktop_EscKey();
// The markers of the orders given, in the view.
void Desktop_DrawOrderMarkers();
// The open questions in their order, with the debug menu among them.
void Desktop_Dialogs();
