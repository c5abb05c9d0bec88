#pragma once
// The interface toolkit: sprite buttons in button groups (named by keys that live in
// one of 16 interfaces), interface files ("HUV ") that build groups from a list of
// sprites, and up to 8 scrolling list windows of text items.
//
// Every call is made on the game thread; shortcut and window keys are read from the
// key-state table that the window thread writes.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/memory/memory.h"

constexpr int32_t kGuiInterfaces = 16;
constexpr int32_t kGuiGroups = 32;
// What GUI_CreateGroup and GUI_AddButton answer when nothing was made: never a key
// or an id.
constexpr int32_t kGuiNone = -1;

enum GuiGroupKind : int32_t { GUI_MOMENTARY = 0, GUI_TOGGLE = 1, GUI_RADIO = 2, GUI_MENU = 3 };

struct GuiInterfaceEntry {
    int32_t inUse = 0;
    MemHandle firstNode = -1;   // head of the key map, -1 none
    int32_t count = 0;          // keys mapped
};

// A node of an interface's key map (a memory block).
struct GuiKeyNode {
    int32_t key = 0;
    int32_t group = 0;
    MemHandle previous = -1;
    MemHandle next = -1;
};

struct ButtonGroup {
    int32_t kind = 0;
    MemHandle firstButton = -1;
    int32_t count = 0;
    int32_t pressedLast = 0;
    int32_t pressedId = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t dragging = 0;
    int32_t dragId = 0;
    int32_t dragDx = 0;
    int32_t dragDy = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t enabled = 0;
};

// A button (a memory block of its own; the block's handle names it in hit results).
struct GuiButton {
    MemHandle self = -1;
    int32_t id = 0;
    int32_t group = 0;
    int32_t current = 0;
    int32_t key1 = 0;   // shortcut scan codes, 0 none
    int32_t key2 = 0;
    int32_t keyLatch = 0;
    int32_t pressLatch = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t normalWidth = 0;
    int32_t normalHeight = 0;
    int32_t selectedHeight = 0;
    int32_t selectedWidth = 0;
    int32_t hoverHeight = 0;
    int32_t hoverWidth = 0;
    int32_t masksBuilt = 0;
    int32_t spare1 = 1;
    int32_t spare2 = 0;
    int32_t visible = 1;
    MemHandle next = -1;
    MemHandle previous = -1;
    int32_t normalImage = -1;   // sprite handles
    int32_t selectedImage = -1;
    int32_t hoverImage = -1;
    int32_t down = 0;
    int32_t hover = 0;
    MemHandle normalMask = -1;   // 16-bit pixel copies of the images, -1 none
    MemHandle selectedMask = -1;
    MemHandle hoverMask = -1;
    int32_t result = -1;
    int32_t link = -1;   // group index opened by this button, -1 none
    int32_t spare3 = 0;
};

struct GuiStateRecord {
    int32_t ready = 0;
    std::array<GuiInterfaceEntry, kGuiInterfaces> interfaces{};
    int32_t current = 0;
    std::array<ButtonGroup, kGuiGroups> groups{};
    std::array<int32_t, kGuiGroups> groupInUse{};
    int32_t highWater = 0;   // no slot at or above it is in use
};
extern GuiStateRecord GuiState;

// ---- interfaces

void GUI_Init();
int32_t GUI_LoadInterface(const char* fileName, void* unused);
void GUI_SelectInterface(int32_t index);
void GUI_FreeInterface(int32_t index);

// ---- groups (keys are looked up in the current interface)

int32_t GUI_CreateGroup(int32_t kind);
void GUI_DeleteGroup(int32_t key);
void GUI_EnableGroup(int32_t key);
void GUI_DisableGroup(int32_t key);
void GUI_ShowGroup(int32_t key);
int32_t GUI_CheckGroup(int32_t key, int32_t x, int32_t y, int32_t down);
// Group index of a key in the current interface and back; -1 when absent.
int32_t GUI_GroupIndex(int32_t key);
int32_t GUI_GroupKey(int32_t index);

// ---- buttons

int32_t GUI_AddButton(int32_t key, int32_t x, int32_t y, int32_t sprite);
void GUI_SetButtonSelectedSprite(int32_t key, int32_t id, int32_t sprite);
void GUI_SetButtonHoverSprite(int32_t key, int32_t id, int32_t sprite);
void GUI_HideButton(int32_t key, int32_t id);
void GUI_ShowButton(int32_t key, int32_t id);
void GUI_BuildHitMasks(int32_t key, int32_t id);
void GUI_PressButton(int32_t key, int32_t id);
int32_t GUI_ButtonDown(int32_t key, int32_t id);
void GUI_SetButtonLink(int32_t key, int32_t id, int32_t group);
void GUI_SetButtonResult(int32_t key, int32_t id, int32_t result);
void GUI_SetButtonKeys(int32_t key, int32_t id, int32_t key1, int32_t key2);
int32_t GUI_GetButtonPos(int32_t key, int32_t id, int32_t* x, int32_t* y);
void GUI_MoveButton(int32_t key, int32_t id, int32_t dx, int32_t dy);
void GUI_DeleteButton(int32_t key, int32_t id);
int32_t GUI_ButtonCount(int32_t key);
int32_t GUI_ButtonAt(int32_t key, int32_t x, int32_t y);
// A copy of the button record; false when the button does not exist.
bool GUI_GetButton(int32_t key, int32_t id, GuiButton& out);
int32_t GUI_GetDrag(int32_t key, int32_t id, int32_t* dx, int32_t* dy);
void GUI_StopDrag(int32_t key);
// Through a button's linked group (only while it is enabled): the handle of the
// button hit there / of the linking button when anything in it is hit; -1 none.
MemHandle GUI_CheckLinked(MemHandle button, int32_t x, int32_t y, int32_t down);
MemHandle GUI_HitLinked(MemHandle button, int32_t x, int32_t y);

// ---- interface files

struct HuvButton {
    int32_t x = 0;
    int32_t y = 0;
    std::string normal;
    std::string selected;   // empty: none
    std::string hover;
};
struct HuvLayout {
    std::string directory;
    std::vector<std::vector<HuvButton>> groups;
};
// Reads an interface file's bytes; false when they are not a whole, well-formed file.
bool GUI_ParseInterface(std::span<const uint8_t> bytes, HuvLayout& out);

// ---- list windows

constexpr int32_t kListWindows = 8;
constexpr int32_t kWindowTitleBytes = 50;
constexpr int32_t kWindowFrameSprites = 11;
constexpr int32_t kWindowItemChars = 79;   // drawn from a copy of at most this many

struct ListWindow {
    int32_t inUse = 0;
    int32_t index = 0;
    int32_t count = 0;
    int32_t selection = -1;
    int32_t hScroll = 0;
    int32_t topRow = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t minColumns = 0;
    int32_t maxColumns = 0;
    int32_t minRows = 0;
    int32_t maxRows = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t upOut = -1, upIn = -1, downOut = -1, downIn = -1;
    int32_t leftOut = -1, leftIn = -1, rightOut = -1, rightIn = -1;
    int32_t stretchSprite = -1;
    int32_t vBarSprite = -1;
    int32_t hBarSprite = -1;
    int32_t frame = 0;
    int32_t upPressed = 0, downPressed = 0, leftPressed = 0, rightPressed = 0;
    int32_t titled = 0;
    char title[kWindowTitleBytes] = {};
    int32_t titleColourTop = 0;
    int32_t titleColour = 0;
    int32_t titleHeight = 0;
    int32_t vBarShown = 1;
    int32_t hBarShown = 1;
    int32_t highlightColour = 0;
    int32_t backgroundColour = 0;
    int32_t keyUp = -1, keyDown = -1, keyLeft = -1, keyRight = -1, keyAccept = -1;
    int32_t longest = 0;
    MemHandle firstItem = -1;
};

// A node of a window's item list (a memory block).
struct ListItemNode {
    MemHandle previous = -1;
    MemHandle next = -1;
    int32_t index = 0;
    MemHandle text = -1;
};

struct WindowOrderRecord {
    std::array<int32_t, kListWindows> windows{};   // bottom first
    int32_t count = 0;
};

struct WindowInputRecord {
    int32_t accepted = -1;
    int32_t previousState = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    int32_t state = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t hitWindow = -1;
    int32_t hitPart = 0;
};

// Pointer events and machine states of GUI_WindowInput.
enum WindowEvent : int32_t {
    WEV_RELEASE = 0, WEV_UP = 1, WEV_DOWN = 2, WEV_LEFT = 3, WEV_RIGHT = 4, WEV_VTRACK = 5, WEV_HTRACK = 6,
    WEV_STRETCH = 7, WEV_TITLE = 8, WEV_LOWER = 9, WEV_TEXT = 10, WEV_OUTSIDE = 11, kWindowEvents = 12
};
enum WindowStateNumber : int32_t {
    WST_IDLE = 0, WST_UP = 1, WST_DOWN = 2, WST_LEFT = 3, WST_RIGHT = 4, WST_DRAGV = 5, WST_DRAGH = 6,
    WST_STRETCH = 7, WST_MOVE = 8, WST_RAISED = 9, WST_ITEMS = 10, WST_OUTSIDE = 11, WST_LEFTITEMS = 12,
    kWindowStates = 13
};

extern std::array<ListWindow, kListWindows> ListWindows;
extern WindowOrderRecord WindowOrder;
extern WindowInputRecord WindowInputState;

int32_t GUI_CreateWindow(int32_t x, int32_t y, int32_t columns, int32_t rows, const int32_t* frame);
// The frame argument of GUI_CreateWindow that asks for no frame.
extern const int32_t* const kWindowNoFrame;
void GUI_CloseWindow(int32_t window);
void GUI_CloseAllWindows();
int32_t GUI_AddListItem(int32_t window, const char* text);
void GUI_ClearWindow(int32_t window);
// Address of item n's text (it moves with the workspace); null when there is none.
const char* GUI_GetListItem(int32_t window, int32_t n);
void GUI_SetWindowTitle(int32_t window, int32_t height, int32_t colourTop, int32_t colour, const char* text);
void GUI_RemoveWindowTitle(int32_t window);
void GUI_SetWindowColours(int32_t window, int32_t background, int32_t highlight);
void GUI_SetWindowKeys(int32_t window, int32_t up, int32_t down, int32_t left, int32_t right, int32_t accept);
void GUI_ResetWindowScroll(int32_t window, int32_t which);
void GUI_ShowScrollBar(int32_t window, int32_t which);
// Eleven sprite file names for later windows; null restores the default names.
void GUI_SetWindowSprites(const char* const* names);
void GUI_MoveWindow(int32_t window, int32_t x, int32_t y);
void GUI_SetWindowLimits(int32_t window, int32_t minColumns, int32_t minRows, int32_t maxColumns, int32_t maxRows);
void GUI_HomeWindow(int32_t window);
// The topmost open window; -1 when none is open.
int32_t GUI_TopWindow();
int32_t GUI_WindowInput(int32_t* window, int32_t x, int32_t y, int32_t down);
void GUI_DrawWindows();
// Keeps sizes in their limits and the scroll and selection in the list.
void GUI_FitWindow(int32_t window);
// Event of a pointer press on one window (0 when it misses).
int32_t GUI_HitWindow(int32_t window, int32_t x, int32_t y);
