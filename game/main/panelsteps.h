#pragma once
// The human panel's steps that the mission frame runs itself, in frame order: the build
// slider's buy question, the placement preview of a defence and the end-of-frame
// flags; and the buy question's dialog with its answer.

#include <cstdint>

// The slider's knob drag and its release, which asks whether to buy the entry; single
// missions only, and nothing while a question is open.
void Desktop_SliderBuy();
// The icon of the defence being placed at the pointer with the out-of-range warning,
// then the purchase's entry made current.
void Desktop_PlacementPreview();
// The spot-taken flag of the purchase, and the helipad or launcher page ends without its
// building.
void Desktop_LastFlags();

// The buy question's dialog: its answer goes to DialogAnswer.
void Desktop_AskBuy();
// Acts on a yes (the slider's entry bought: building mode or unit placement) or a no.
void Desktop_BuyAnswer();
// The yes/no dialog: picture 0 sell, 1 quit the mission, 2 buy, 3 quit the game. 2 yes,
// 1 no, 0 no answer yet. The two texts are not shown: the pictures carry the question.
int32_t Desktop_YesNoDialog(int32_t picture, const char* text1, const char* text2, int32_t highlight);
