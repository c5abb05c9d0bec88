#pragma once
// The save slot screens: six slots per side, shown with what each holds, for saving or
// loading a mission or a campaign. Saving over a used slot asks first, in every language.

#include <array>
#include <cstdint>
#include <string>

#include "game/shared/saveslots.h"

// Screen flags.
constexpr int32_t kSlotsLoad = 1;       // a used slot that a load takes is picked; another says why
constexpr int32_t kSlotsSave = 2;       // a used slot needs confirmation
constexpr int32_t kSlotsCampaign = 4;   // campaign files and the date

struct SaveSlot {
    int32_t used = 0;
    int32_t damaged = 0;       // used, but its file would be refused by a load
    int32_t mission = 0;
    int32_t boxX = 0, boxY = 0;
    int32_t picture = -1;      // sprite of the slot picture, -1 none
    int32_t difficulty = 0;
    int32_t missionFlag = 0;
    int32_t score = 0;
    int32_t day = 0, month = 0, year = 0;
};
extern std::array<SaveSlot, 6> SaveSlots;

struct SaveSlotTexts {
    const char* level;
    std::array<const char*, 3> difficulty;
    const char* score;
    const char* date;
    const char* damaged;   // said of a slot whose file a load would refuse
};
extern SaveSlotTexts SaveSlotText;

// The state of the running slot screen.
struct SaveSlotScreenRecord {
    bool human = true;
    int32_t flags = 0;
    int32_t oldX = 0, oldY = 0;
    int32_t frame = 0;
    int32_t current = -1;        // last hovered or clicked slot
    int32_t hovered = -1;        // hovered used slot
    int32_t confirm = 0;         // 0 none, 1 open the box, 2 asking
    bool clickLatch = false;
    int32_t result = -1;
    int32_t fade = 0, zoom = 0, placeholderZoom = 0;
    // Resources (-1 none).
    int32_t screen = -1, pointerSave = -1, questionSave = -1, panelSave = -1;
    // What the overwrite question covers (x, y, width, height), kept under questionSave.
    std::array<int32_t, 4> questionArea{};
    int32_t digitFont = -1, lcdFont = -1, systemFont = -1;
    int32_t emptyBox = -1, usedBox = -1, question = -1, yes = -1, no = -1, placeholder = -1;
    std::array<int32_t, 6> pointer{-1, -1, -1, -1, -1, -1};
    std::array<int32_t, 2> decoration{-1, -1};
};
extern SaveSlotScreenRecord SaveSlotScreen;

// Slot 1..6 to save a mission (campaign 0) or a campaign (1), 0 backed out.
int32_t SaveGame_Select(int32_t campaign);
// Slot 1..6 to load, 0 backed out.
int32_t SaveGame_SelectLoad(int32_t campaign);

void SaveSlots_SetTexts();
// Slot index 0..5 or -1 after Escape.
int32_t SaveSlots_HumanScreen(int32_t flags);
int32_t SaveSlots_AlienScreen(int32_t flags);
// The screen in steps, for the loop and its tests.
void SaveSlots_Open(bool human, int32_t flags);
bool SaveSlots_Pass();          // true when the screen ends
int32_t SaveSlots_Close();      // the result
// Fills SaveSlots from the work folder's files; a file that a load would refuse marks its
// slot damaged.
void SaveSlots_Build(bool human, int32_t flags);
// The slot the pointer clicked (-1 none); `hovered` gets the used slot under it.
int32_t SaveSlots_DrawSlots(int32_t x, int32_t y, int32_t buttons, int32_t flags, int32_t& hovered);
// 0 no, 1 yes, 2 not yet.
int32_t SaveSlots_AskOverwrite();
std::string SaveSlots_FormatDate(int32_t slot);
