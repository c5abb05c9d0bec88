#pragma once
// The human campaign's research and manufacture screen with its two item carousels,
// and the transfer screen that moves an area's stock to another area. Both open from
// the satellite desktop and run until the player leaves them.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kRotorItems = 40;
// The desktop's samples (SatsArt.samples) that the research and transfer screens play.
constexpr size_t kSatsBlipSample = 1, kSatsTransferSample = 2, kSatsSelectSample = 4, kSatsButtonSample = 5,
                 kSatsAmbientSample = 6;
constexpr int32_t kVisibleItems = 50;

// Carousel states.
enum RotorState : uint8_t {
    ROTOR_REST = 0,
    ROTOR_TURN_RIGHT = 1,
    ROTOR_TURN_LEFT = 2,
    ROTOR_RAISING = 3,
    ROTOR_RAISED = 4,
    ROTOR_LOWER_RIGHT = 5,
    ROTOR_LOWER_LEFT = 6,
};

struct ItemRotor {
    uint8_t state = ROTOR_REST;
    std::array<int32_t, kRotorItems> angle{};   // 0..4095 each
    int16_t front = 0;
    int16_t lift = 0;      // 0..2048
    int32_t size = 0;      // percent added to the raised item's 45
    int32_t frontX = 0, frontY = 0;
    int32_t count = 0;
    int32_t divisorX = 25, divisorY = 256;
};
extern std::array<ItemRotor, 2> ItemRotors;   // 0 research, 1 manufacture

// The research screen's state, rebuilt on every entry.
struct ResearchScreenState {
    int32_t selectedRow = 0;
    std::array<int32_t, kVisibleItems> research{};
    int32_t researchCount = 0;
    std::array<int32_t, kVisibleItems> manufacture{};
    int32_t manufactureCount = 0;
    std::array<int32_t, kVisibleItems> researchSprites{};
    std::array<int32_t, kVisibleItems> manufactureSprites{};
    std::array<int16_t, 101> dial{};
    int32_t dialAngle = 0;     // -1000..1000
    uint16_t slide = 0;        // bit 15 sliding, bits 0..14 the strip offset 0..358
    int16_t slideSpeed = 20;
    uint8_t activePanel = 0;   // 0 research, 1 manufacture
    bool exitRequest = false;
    uint8_t shiftSLatch = 0;
    int32_t previousButtons = 0;
    int32_t pointerFrame = 0;
    int32_t repeat = 0;        // held arrow or key: acts every second frame
    int32_t font = -1;
};
extern ResearchScreenState ResearchScreen;

// The strip's offset and whether it slides.
constexpr int32_t Research_StripOffset(uint16_t slide) { return slide & 0x7FFF; }
constexpr bool Research_Sliding(uint16_t slide) { return (slide & 0x8000) != 0; }

void Research_Screen(int32_t unused);
void Research_SelectArea(int32_t row);
void Research_RebuildAreaList();
void Research_Idle();
// One frame of the screen: false when it ends.
bool Research_Frame();
// The screen's set-up and its leaving, for the loop and its tests.
void Research_Open();
void Research_Close();
// Days of a job: the item's days scaled by the front panel's share (0 when the share is 0).
double Research_JobDays(int32_t itemDays, int32_t share);
// The front item's job started, as a click or Enter would (click: true).
void Research_StartResearch(bool click);
void Research_StartManufacture(bool click);
// The visible lists of the area.
void Research_BuildVisible(int32_t area);

void Rotor_Setup(int32_t count, int32_t rotor, int32_t divisorX, int32_t divisorY);
// Draws the carousel into the current portal, advances it; the front index.
int32_t Rotor_Frame(int32_t cx, int32_t cy, const int32_t* sprites, int32_t count, int32_t rotor);

// ---- transfer screen

struct TransferScreenState {
    int32_t shownRow = 0;
    bool transferMode = false;
    bool pickPending = false;
    int32_t pickRow = -1;
    bool pickActed = false;
    int32_t slideFrame = 0;
    int32_t slideFrames = 0;
    bool exitRequest = false;
    int32_t markerX = 0, markerY = 0;
    int32_t lightFrame = 0, pointerFrame = 0, frame = 0;
    int32_t previousHit = -1;
    int32_t previousButtons = 0;
    int32_t flic = -1;
    int32_t areaGroup = -1, exitGroup = -1;
    std::array<int32_t, 5> sprites{-1, -1, -1, -1, -1};   // hbut01, hbuton01, tr_tran, tr_tran2, box
    std::array<int32_t, kVisibleItems> itemSprites{};
    // Icon layout of the shown area: position and scale of each stock entry.
    std::array<int32_t, 50> iconX{}, iconY{}, iconScale{};
};
extern TransferScreenState TransferScreen;

void Transfer_Screen(int32_t unused);
void Transfer_Open();
bool Transfer_Frame();
void Transfer_Close();
// Moves the whole stock of area `from` to area `to` (area indexes).
void Transfer_Move(int32_t from, int32_t to);
// Lays out the icons of the shown area's stock.
void Transfer_LayoutIcons();
// The rows of buttons, one per area not finished, and AreaListMap.
void Transfer_BuildAreaButtons();
