#pragma once
// What the briefing and the debriefing screens share: the alien globe decoration,
// the flic error texts and the loading of pictures that the screens cannot do without.

#include <array>
#include <cstdint>
#include <string>

// The alien globe decoration: three slots, each playing one of four frame sequences
// and picking the next sequence at random when it ends.
struct GlobeSlot {
    int32_t sequence = 1;   // 1..4
    int32_t frame = 0;      // index in the sequence
};
extern std::array<GlobeSlot, 3> GlobeSlots;
// The sequences' picture names ("sats\sprites\alanfl\glo10001" ...), by sequence 1..4.
int32_t Globe_SequenceLength(int32_t sequence);
const char* Globe_PictureName(int32_t sequence, int32_t frame);
// Slots back to sequences 1, 2 and 3 at their first frames.
void Globe_ResetSlots();
// Loads every picture of the four sequences (fatal when one is missing).
void Globe_Load();
// Each slot draws its frame at its place (plot mode 2) and advances.
void Globe_DrawSlots();
// The slots' screen places.
constexpr std::array<std::array<int32_t, 2>, 3> kGlobeSlotPlaces = {{{556, 60}, {556, 183}, {556, 306}}};

// The message with the text of the last flic error appended.
std::string Front_FlicErrorText(const std::string& message);

// A sprite the screen needs; fatal "FAILED TO OPEN ( name ) FILE" when missing.
int32_t Select_Sprite(const char* name);
// A font made current; fatal with the message when missing.
int32_t Select_Font(const char* name, const char* failure);
// The language's LCD font name, 0 English .. 4 Italian.
const char* Select_LcdFont(int32_t language);
// The side's pointer set of six frames shown in turn (1 human, 2 alien).
struct SelectPointerSet {
    std::array<int32_t, 6> frames{-1, -1, -1, -1, -1, -1};
};
SelectPointerSet Select_LoadPointerSet(int32_t side);
