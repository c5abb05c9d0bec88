// List windows: scrolling pick lists of text items with an optional title bar and
// frame (arrows, slide bars, stretch corner), driven by a pointer state machine.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/interface/gui_internal.h"
#include "engine/keys/keys.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"

using namespace gui_detail;

// A window's number is its index here. Records stay at fixed addresses, unlike the item blocks
// they refer to, so a ListWindow pointer holds across allocations.
std::array<ListWindow, kListWindows> ListWindows;
// Back to front: the last entry is the topmost window, which gets the keys and the drags.
WindowOrderRecord WindowOrder;
WindowInputRecord WindowInputState;

namespace {

constexpr int32_t kNoFrameMarker[1] = {-1};

// GUI_CreateWindow reads this order by position: 0 to 7 are the arrows, 8 the horizontal bar, 9
// the vertical bar, 10 the stretch corner. A caller's own frame array has the corner at 8 and the
// horizontal bar at 10.
constexpr std::array<const char*, kWindowFrameSprites> kDefaultFrameNames = {
    ".\\oruksys\\U_B_Out.raw", ".\\oruksys\\U_B_In.raw",    ".\\oruksys\\D_B_Out.raw", ".\\oruksys\\D_B_In.raw",
    ".\\oruksys\\L_B_Out.raw", ".\\oruksys\\L_B_In.raw",    ".\\oruksys\\R_B_Out.raw", ".\\oruksys\\R_B_In.raw",
    ".\\oruksys\\SlideBar.raw", ".\\oruksys\\SlideBar.raw", ".\\oruksys\\StretchB.raw",
};

std::array<std::string, kWindowFrameSprites> FrameNames = [] {
    std::array<std::string, kWindowFrameSprites> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = kDefaultFrameNames[i];
    return names;
}();

enum Action : int32_t {
    A_NONE, A_UP, A_DOWN, A_LEFT, A_RIGHT, A_DRAGV, A_DRAGH, A_RESIZE, A_MOVE, A_RAISE, A_SELECT, A_ACCEPT
};

// Next state and action by (state, event).
struct Cell {
    int32_t next;
    Action action;
};
using Row = std::array<Cell, kWindowEvents>;

// Row for an arrow held down: the action repeats on each call while the pointer is over that
// arrow, pauses when it slides off, and resumes when it returns. Column 0, the release, is
// overwritten last because the loop fills it too.
constexpr Row Hold(int32_t state, int32_t event, Action action)
{
    Row row{};
    for (int32_t e = 0; e < kWindowEvents; ++e)
        row[static_cast<size_t>(e)] = {state, e == event ? action : A_NONE};
    row[0] = {WST_IDLE, A_NONE};
    return row;
}
// Ignores where the pointer is until release, so a drag goes on outside the window. With A_NONE it
// swallows the rest of a press: a click that raises a window doesn't also select in it.
constexpr Row Follow(int32_t state, Action action)
{
    Row row{};
    for (int32_t e = 0; e < kWindowEvents; ++e)
        row[static_cast<size_t>(e)] = {state, action};
    row[0] = {WST_IDLE, A_NONE};
    return row;
}
// Items can be picked by sliding over the text. Release accepts only from WST_ITEMS, so letting go
// after leaving the text cancels.
constexpr Row Items(int32_t state)
{
    Row row{};
    for (int32_t e = 0; e < kWindowEvents; ++e)
        row[static_cast<size_t>(e)] = {WST_LEFTITEMS, A_NONE};
    row[WEV_TEXT] = {WST_ITEMS, A_SELECT};
    row[0] = {WST_IDLE, state == WST_ITEMS ? A_ACCEPT : A_NONE};
    return row;
}

// Indexed by state, then event, so the rows must follow the numbering of the states, and the cells
// of the first row that of the events. Presses on a track, corner or title act only from the next
// call on.
constexpr std::array<Row, kWindowStates> kMachine = {
    Row{{{WST_IDLE, A_NONE}, {WST_UP, A_UP}, {WST_DOWN, A_DOWN}, {WST_LEFT, A_LEFT}, {WST_RIGHT, A_RIGHT},
         {WST_DRAGV, A_NONE}, {WST_DRAGH, A_NONE}, {WST_STRETCH, A_NONE}, {WST_MOVE, A_NONE},
         {WST_RAISED, A_RAISE}, {WST_ITEMS, A_SELECT}, {WST_OUTSIDE, A_NONE}}},
    Hold(WST_UP, WEV_UP, A_UP),
    Hold(WST_DOWN, WEV_DOWN, A_DOWN),
    Hold(WST_LEFT, WEV_LEFT, A_LEFT),
    Hold(WST_RIGHT, WEV_RIGHT, A_RIGHT),
    Follow(WST_DRAGV, A_DRAGV),
    Follow(WST_DRAGH, A_DRAGH),
    Follow(WST_STRETCH, A_RESIZE),
    Follow(WST_MOVE, A_MOVE),
    Follow(WST_RAISED, A_NONE),
    Items(WST_ITEMS),
    Follow(WST_OUTSIDE, A_NONE),
    Items(WST_LEFTITEMS),
};

// Gives null for a number out of range, which is reported, and for a slot not in use; callers must
// test it.
ListWindow* Open(int32_t window)
{
    if (Error_CheckRange(window, 0, kListWindows - 1, "List window", ERROR_PLACE(kModule)))
        return nullptr;
    ListWindow& w = ListWindows[static_cast<size_t>(window)];
    return w.inUse ? &w : nullptr;
}

int32_t CellWidth() { return Text_CharWidth('W'); }
int32_t CellHeight() { return Text_CharHeight('A'); }

int32_t Width(int32_t sprite) { return sprite >= 0 ? Sprite_GetWidth(sprite) : 0; }
int32_t Height(int32_t sprite) { return sprite >= 0 ? Sprite_GetHeight(sprite) : 0; }

struct Layout {
    int32_t cw, ch, textW, textH, titleH, rightW, bottomH, fullW, fullH;
};

// Works out pixel sizes afresh from the font, the frame sprites and the record. With 8 by 8 cells,
// 12 columns and 13 rows give a text area of 96 by 13 * (8 + 4) = 156.
Layout Measure(const ListWindow& w)
{
    Layout l{};
    l.cw = CellWidth();
    l.ch = CellHeight();
    l.textW = w.columns * l.cw;
    l.textH = w.rows * (l.ch + 4);
    l.titleH = w.titled ? w.titleHeight : 0;
    if (w.frame) {
        l.rightW = std::max({Width(w.upOut), Width(w.vBarSprite), Width(w.downOut)});
        l.bottomH = std::max({Height(w.leftOut), Height(w.hBarSprite), Height(w.rightOut)});
    }
    l.fullW = l.textW + l.rightW;
    l.fullH = l.titleH + l.textH + l.bottomH;
    return l;
}

// Both directions need room to change. A new window has equal limits and stays fixed until
// GUI_SetWindowLimits widens them.
bool Stretchable(const ListWindow& w) { return w.minColumns < w.maxColumns && w.minRows < w.maxRows; }

void ResetRecord(ListWindow& w, int32_t index)
{
    w = ListWindow{};
    w.index = index;
}

void Unstack(int32_t window)
{
    // Closes the gap in place: out never passes i, so no entry is overwritten before it has been
    // read. A window not in the order changes nothing.
    int32_t out = 0;
    for (int32_t i = 0; i < WindowOrder.count; ++i)
        if (WindowOrder.windows[static_cast<size_t>(i)] != window)
            WindowOrder.windows[static_cast<size_t>(out++)] = WindowOrder.windows[static_cast<size_t>(i)];
    WindowOrder.count = out;
}

void Raise(int32_t window)
{
    Unstack(window);
    if (WindowOrder.count < kListWindows)
        WindowOrder.windows[static_cast<size_t>(WindowOrder.count++)] = window;
}

int32_t Topmost() { return WindowOrder.count > 0 ? WindowOrder.windows[static_cast<size_t>(WindowOrder.count - 1)] : -1; }

// Item nodes in index order.
template <class F>
void ForEachItem(const ListWindow& w, F&& visit)
{
    // The visitor gets a copy of each node and returns false to stop. The step limit ends the walk
    // even if the links form a loop.
    int32_t steps = 0;
    for (MemHandle h = w.firstItem; h >= 0 && steps <= w.count; ++steps) {
        ListItemNode node;
        if (!Load(h, node))
            return;
        if (!visit(h, node))
            return;
        h = node.next;
    }
}

void FreeItems(ListWindow& w)
{
    // Node handles are collected during the walk and freed after it, so no block of the chain
    // disappears while it is being followed. Selection and scroll are not reset here.
    std::vector<MemHandle> nodes;
    ForEachItem(w, [&](MemHandle h, const ListItemNode& node) {
        if (node.text >= 0)
            Mem_Free(node.text);
        nodes.push_back(h);
        return true;
    });
    for (MemHandle h : nodes)
        Mem_Free(h);
    w.firstItem = -1;
    w.count = 0;
    w.longest = 0;
}

// Keeps the selection on a visible row.
void PullSelection(ListWindow& w)
{
    // With topRow 5 and 13 rows the visible range is 5 to 17: selection 2 becomes 5, and 20
    // becomes 17.
    if (w.selection < w.topRow)
        w.selection = w.topRow;
    if (w.selection >= w.topRow + w.rows)
        w.selection = std::max(w.topRow + w.rows - 1, 0);
}

// Brings a record back within its limits, so callers may step a field by one and let this undo an
// overshoot. The order matters: size first, then scroll, which depends on size, then selection,
// which depends on scroll.
void Fit(ListWindow& w)
{
    w.columns = std::clamp(w.columns, w.minColumns, std::max(w.minColumns, w.maxColumns));
    w.rows = std::clamp(w.rows, w.minRows, std::max(w.minRows, w.maxRows));
    if (w.hScroll + w.columns > w.longest)
        w.hScroll = w.longest - w.columns;
    // With 20 items and 13 rows the last top row is 7. With 5 items this gives -8, which becomes 0
    // below.
    if (w.topRow + w.rows > w.count)
        w.topRow = w.count - w.rows;
    w.hScroll = std::max(w.hScroll, 0);
    w.topRow = std::max(w.topRow, 0);
    PullSelection(w);
    w.selection = std::max(w.selection, 0);
    // An empty list ends with selection -1, which draws no highlight.
    w.selection = std::min(w.selection, w.count - 1);
}

// Position along a track as a share of a range, truncated.
int32_t Share(int32_t position, int32_t span, int32_t range)
{
    // -1 means the bar has no room to travel; the drags then keep the old scroll. Otherwise 63 of
    // 126 over a range of 7 gives 3.5, cut to 3.
    if (span == 0)
        return -1;
    return static_cast<int32_t>(static_cast<double>(position) / span * range);
}

void RunAction(Action action, ListWindow& w, int32_t hitWindow, int32_t x, int32_t y)
{
    const Layout l = Measure(w);
    switch (action) {
    case A_NONE:
        break;
    case A_UP:
        // The flag shows the arrow pressed until the next GUI_WindowInput clears it; Fit stops the
        // row at 0 and keeps the selection in view.
        w.upPressed = 1;
        --w.topRow;
        Fit(w);
        break;
    case A_DOWN:
        w.downPressed = 1;
        ++w.topRow;
        Fit(w);
        break;
    case A_LEFT:
        w.leftPressed = 1;
        --w.hScroll;
        Fit(w);
        break;
    case A_RIGHT:
        w.rightPressed = 1;
        ++w.hScroll;
        Fit(w);
        break;
    case A_SELECT: {
        // With w.y 88, no title and cells 8 high, y 113 is row 25 / 12 = 2. The clamp is needed
        // because GUI_HitWindow counts the lower edge as text, which would give one row too many.
        int32_t row = (y - w.y - l.titleH) / (l.ch + 4);
        row = std::clamp(row, 0, std::max(w.rows - 1, 0));
        w.selection = w.topRow + row;
        Fit(w);
        break;
    }
    case A_ACCEPT:
        WindowInputState.accepted = w.selection;
        break;
    case A_RAISE:
        Raise(hitWindow);
        break;
    case A_MOVE:
        // Moves by the pointer's step since the last call, so the title keeps its place under the
        // pointer.
        w.x += x - WindowInputState.previousX;
        w.y += y - WindowInputState.previousY;
        break;
    case A_RESIZE:
        // Without a font the cells have no width; the size then stays.
        if (l.cw > 0)
            w.columns = (x - w.x) / l.cw;
        w.rows = (y - w.y - l.titleH) / (l.ch + 4);
        Fit(w);
        break;
    case A_DRAGV: {
        // The middle of the bar follows the pointer. With a text height of 156 and arrows and bar
        // 10 high, the middle travels from 15 to 141 below the text's top, a span of 126; a
        // pointer at 78 is position 63, half way.
        const int32_t half = Height(w.vBarSprite) / 2;
        const int32_t top = w.y + l.titleH + Height(w.upOut) + half;
        const int32_t bottom = w.y + l.titleH + l.textH - (half + Height(w.downOut));
        const int32_t span = std::max(bottom - top, 0);
        const int32_t position = std::clamp(y - top, 0, span);
        const int32_t range = std::max(w.count - w.rows, 0);
        const int32_t row = Share(position, span, range);
        if (row >= 0)
            w.topRow = row;
        PullSelection(w);
        Fit(w);
        break;
    }
    case A_DRAGH: {
        const int32_t half = Width(w.hBarSprite) / 2;
        const int32_t left = w.x + Width(w.leftOut) + half;
        const int32_t right = w.x + l.textW - (half + Width(w.rightOut));
        const int32_t span = std::max(right - left, 0);
        const int32_t position = std::clamp(x - left, 0, span);
        const int32_t range = std::max(w.longest - w.columns, 0);
        const int32_t column = Share(position, span, range);
        if (column >= 0)
            w.hScroll = column;
        Fit(w);
        break;
    }
    }
}

bool KeyHeld(int32_t code)
{
    // A code out of range counts as not held, so -1 switches a key off. This reads the present
    // state, so a held key acts again on each call.
    return code >= 0 && code < kKeyCount && KeyState[static_cast<size_t>(code)].load() != 0;
}

void PrintCells(int32_t x, int32_t y, int32_t cw, const char* text, int32_t from, int32_t most)
{
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    for (int32_t i = 0; i < most && from + i < length; ++i)
        Text_PrintChar(x + i * cw, y, static_cast<uint8_t>(text[from + i]));
}

void DrawWindow(int32_t index)
{
    ListWindow& w = ListWindows[static_cast<size_t>(index)];
    // Items may have been added or limits changed since the last call, so the record is settled
    // before it is measured.
    Fit(w);
    const Layout l = Measure(w);
    int32_t top = w.y;
    if (w.titled) {
        const int32_t barW = l.textW + (w.frame ? Width(w.upOut) : 0);
        Draw_SetColour(index == Topmost() ? w.titleColourTop : w.titleColour, 0, DRAW_SOLID);
        Draw_BoxFill(w.x, w.y, w.x + barW, w.y + w.titleHeight);
        if (l.cw > 0)
            PrintCells(w.x + 4, w.y + (w.titleHeight - l.ch) / 2, l.cw, w.title, 0, std::max((barW - 8) / l.cw, 0));
        top += w.titleHeight;
    }
    Draw_SetColour(w.backgroundColour, 0, DRAW_SOLID);
    Draw_BoxFill(w.x, top, w.x + l.textW, top + l.textH);
    if (w.selection >= 0 && w.selection >= w.topRow && w.selection < w.topRow + w.rows) {
        const int32_t rowY = top + (w.selection - w.topRow) * (l.ch + 4);
        Draw_SetColour(w.highlightColour, 0, DRAW_SOLID);
        Draw_BoxFill(w.x, rowY, w.x + l.textW, rowY + l.ch + 4);
    }
    ForEachItem(w, [&](MemHandle, const ListItemNode& node) {
        const int32_t r = node.index - w.topRow;
        if (r >= w.rows)
            return false;
        if (r >= 0 && node.text >= 0) {
            // The text goes into a local buffer, cut to kWindowItemChars for drawing only. The
            // zeros put in first end a shorter one.
            char copy[kWindowItemChars + 1] = {};
            const uint8_t* text = Mem_GetAddress(node.text);
            if (text) {
                const int32_t size = Mem_BlockSize(node.text);
                std::memcpy(copy, text, static_cast<size_t>(std::min(size, kWindowItemChars)));
                copy[kWindowItemChars] = 0;
                PrintCells(w.x, top + 2 + r * (l.ch + 4), l.cw, copy, w.hScroll, w.columns);
            }
        }
        return true;
    });
    if (!w.frame)
        return;
    if (w.vBarShown) {
        const int32_t range = std::max(w.count - w.rows, 0);
        // The way the bar's upper edge can travel: 156 - 30 = 126 with a text height of 156 and
        // three sprites 10 high. The last top row puts it at 126, against the lower arrow.
        const int32_t track = l.textH - Height(w.upOut) - Height(w.vBarSprite) - Height(w.downOut);
        const int32_t at = range == 0 ? 0 : static_cast<int32_t>(static_cast<double>(w.topRow) / range * track);
        Sprite_Direct(w.x + l.textW, top + Height(w.upOut) + at, w.vBarSprite, 1);
    }
    if (w.hBarShown) {
        const int32_t range = std::max(w.longest - w.columns, 0);
        const int32_t track = l.textW - Width(w.leftOut) - Width(w.hBarSprite) - Width(w.rightOut);
        const int32_t at = range == 0 ? 0 : static_cast<int32_t>(static_cast<double>(w.hScroll) / range * track);
        Sprite_Direct(w.x + Width(w.leftOut) + at, top + l.textH, w.hBarSprite, 1);
    }
    if (w.vBarShown) {
        Sprite_Direct(w.x + l.textW, top, w.upPressed ? w.upIn : w.upOut, 1);
        const int32_t down = w.downPressed ? w.downIn : w.downOut;
        // Placed by the height of the sprite in use, so both forms of the arrow end at the text's
        // lower edge.
        Sprite_Direct(w.x + l.textW, top + l.textH - Height(down), down, 1);
    }
    if (w.hBarShown) {
        Sprite_Direct(w.x, top + l.textH, w.leftPressed ? w.leftIn : w.leftOut, 1);
        const int32_t right = w.rightPressed ? w.rightIn : w.rightOut;
        Sprite_Direct(w.x + l.textW - Width(right), top + l.textH, right, 1);
    }
    if (Stretchable(w))
        Sprite_Direct(w.x + l.textW, top + l.textH, w.stretchSprite, 1);
}

}  // namespace

const int32_t* const kWindowNoFrame = kNoFrameMarker;

namespace gui_detail {
void ResetWindows()
{
    for (int32_t i = 0; i < kListWindows; ++i)
        ResetRecord(ListWindows[static_cast<size_t>(i)], i);
    WindowOrder = WindowOrderRecord{};
    WindowInputState = WindowInputRecord{};
}
}  // namespace gui_detail

// Takes the lowest free slot, or returns -1 when none is free. Fields not set here keep their
// initial values or those of the last ResetRecord, so a closed slot must have been reset.
int32_t GUI_CreateWindow(int32_t x, int32_t y, int32_t columns, int32_t rows, const int32_t* frame)
{
    int32_t index = -1;
    for (int32_t i = 0; i < kListWindows && index < 0; ++i)
        if (!ListWindows[static_cast<size_t>(i)].inUse)
            index = i;
    if (index < 0)
        return -1;
    ListWindow& w = ListWindows[static_cast<size_t>(index)];
    w.inUse = 1;
    w.index = index;
    w.x = x;
    w.y = y;
    w.columns = w.minColumns = w.maxColumns = std::max(columns, 0);
    w.rows = w.minRows = w.maxRows = std::max(rows, 0);
    int32_t* arrows[8] = {&w.upOut, &w.upIn, &w.downOut, &w.downIn, &w.leftOut, &w.leftIn, &w.rightOut, &w.rightIn};
    if (frame == kWindowNoFrame) {
        w.frame = 0;
    } else if (!frame) {
        int32_t sprites[kWindowFrameSprites];
        for (size_t i = 0; i < FrameNames.size(); ++i)
            sprites[i] = Sprite_Load(FrameNames[i].c_str());
        for (size_t i = 0; i < 8; ++i)
            *arrows[i] = sprites[i];
        w.hBarSprite = sprites[8];
        w.vBarSprite = sprites[9];
        w.stretchSprite = sprites[10];
        w.frame = 1;
    } else {
        for (size_t i = 0; i < 8; ++i)
            *arrows[i] = frame[i];
        w.stretchSprite = frame[8];
        w.vBarSprite = frame[9];
        w.hBarSprite = frame[10];
        w.frame = 1;
    }
    Raise(index);
    return index;
}

void GUI_CloseWindow(int32_t window)
{
    ListWindow* w = Open(window);
    if (!w)
        return;
    // Items go first: ResetRecord clears the link to the first node, and their blocks could no
    // longer be found.
    FreeItems(*w);
    ResetRecord(*w, window);
    Unstack(window);
}

void GUI_CloseAllWindows() { ResetWindows(); }

int32_t GUI_AddListItem(int32_t window, const char* text)
{
    ListWindow* w = Open(window);
    if (!w || !text)
        return -1;
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(INT32_MAX))
        return -1;
    const MemHandle copy = Mem_Alloc(static_cast<int32_t>(length + 1));
    if (copy < 0)
        return -1;
    std::memcpy(Mem_GetAddress(copy), text, length + 1);
    ListItemNode node{-1, -1, w->count, copy};
    MemHandle last = -1;
    // Finds the tail by walking the whole chain, so filling a list with n items takes about n * n
    // / 2 visits.
    ForEachItem(*w, [&](MemHandle h, const ListItemNode&) {
        last = h;
        return true;
    });
    node.previous = last;
    const MemHandle h = New(node);
    if (h < 0) {
        // Nothing is linked yet, so freeing the text leaves the window as it was.
        Mem_Free(copy);
        return -1;
    }
    ListItemNode previous;
    // Load gives a copy, so the new link has to be stored back into the old tail.
    if (last >= 0 && Load(last, previous)) {
        previous.next = h;
        Store(last, previous);
    } else {
        w->firstItem = h;
    }
    w->longest = std::max(w->longest, static_cast<int32_t>(std::min(length, size_t{INT32_MAX})));
    if (w->count > 0)
        w->selection = 0;
    return w->count++;
}

void GUI_ClearWindow(int32_t window)
{
    ListWindow* w = Open(window);
    if (!w)
        return;
    FreeItems(*w);
    w->selection = -1;
}

const char* GUI_GetListItem(int32_t window, int32_t n)
{
    ListWindow* w = Open(window);
    if (!w || n < 0 || n >= w->count)
        return nullptr;
    const char* found = nullptr;
    ForEachItem(*w, [&](MemHandle, const ListItemNode& node) {
        if (node.index != n)
            return true;
        // This points into the item's block: copy the text before anything allocates, frees or
        // clears the window.
        found = reinterpret_cast<const char*>(Mem_GetAddress(node.text));
        return false;
    });
    return found;
}

void GUI_SetWindowTitle(int32_t window, int32_t height, int32_t colourTop, int32_t colour, const char* text)
{
    ListWindow* w = Open(window);
    if (!w)
        return;
    w->titled = 1;
    w->titleHeight = std::max(height, 0);
    w->titleColourTop = colourTop;
    w->titleColour = colour;
    // The cleared array and the limit of size - 1 leave a final zero, however long the text is.
    // Null text gives an empty bar.
    std::memset(w->title, 0, sizeof w->title);
    if (text)
        std::strncpy(w->title, text, sizeof w->title - 1);
}

void GUI_RemoveWindowTitle(int32_t window)
{
    if (ListWindow* w = Open(window)) {
        w->titled = 0;
        w->titleHeight = 0;
        std::memset(w->title, 0, sizeof w->title);
    }
}

void GUI_SetWindowColours(int32_t window, int32_t background, int32_t highlight)
{
    if (ListWindow* w = Open(window)) {
        w->backgroundColour = background;
        w->highlightColour = highlight;
    }
}

void GUI_SetWindowKeys(int32_t window, int32_t up, int32_t down, int32_t left, int32_t right, int32_t accept)
{
    if (ListWindow* w = Open(window)) {
        w->keyUp = up;
        w->keyDown = down;
        w->keyLeft = left;
        w->keyRight = right;
        w->keyAccept = accept;
    }
}

void GUI_ResetWindowScroll(int32_t window, int32_t which)
{
    // Hides a bar, 0 for the vertical and any other value for the horizontal; the scroll position
    // itself isn't changed.
    if (ListWindow* w = Open(window))
        (which == 0 ? w->vBarShown : w->hBarShown) = 0;
}

void GUI_ShowScrollBar(int32_t window, int32_t which)
{
    if (ListWindow* w = Open(window); w && w->frame)
        (which == 0 ? w->vBarShown : w->hBarShown) = 1;
}

void GUI_SetWindowSprites(const char* const* names)
{
    // Takes effect for windows created later with a null frame. names must have
    // kWindowFrameSprites entries; a null entry, or null names, brings back the default.
    for (size_t i = 0; i < FrameNames.size(); ++i)
        FrameNames[i] = names && names[i] ? names[i] : kDefaultFrameNames[i];
}

void GUI_MoveWindow(int32_t window, int32_t x, int32_t y)
{
    if (ListWindow* w = Open(window)) {
        w->x = x;
        w->y = y;
    }
}

void GUI_SetWindowLimits(int32_t window, int32_t minColumns, int32_t minRows, int32_t maxColumns, int32_t maxRows)
{
    ListWindow* w = Open(window);
    if (!w)
        return;
    // Swapped limits are put in order: minimum 20 and maximum 10 give 10 to 20. std::clamp below
    // needs the lower one first.
    w->minColumns = std::max(std::min(minColumns, maxColumns), 0);
    w->maxColumns = std::max(std::max(minColumns, maxColumns), 0);
    w->minRows = std::max(std::min(minRows, maxRows), 0);
    w->maxRows = std::max(std::max(minRows, maxRows), 0);
    w->columns = std::clamp(w->columns, w->minColumns, w->maxColumns);
    w->rows = std::clamp(w->rows, w->minRows, w->maxRows);
}

void GUI_HomeWindow(int32_t window)
{
    if (ListWindow* w = Open(window)) {
        w->selection = 0;
        w->hScroll = 0;
        w->topRow = 0;
    }
}

int32_t GUI_TopWindow() { return Topmost(); }

void GUI_FitWindow(int32_t window)
{
    if (ListWindow* w = Open(window))
        Fit(*w);
}

// Reports the part under a point, or 0 when the point misses or lies where a hidden bar would be,
// which lets GUI_WindowInput try the window beneath.
int32_t GUI_HitWindow(int32_t window, int32_t x, int32_t y)
{
    const ListWindow* w = Open(window);
    if (!w)
        return 0;
    const Layout l = Measure(*w);
    // Unsigned, so that a point left of or above the window is outside.
    const uint32_t px = static_cast<uint32_t>(x - w->x);
    uint32_t py = static_cast<uint32_t>(y - w->y);
    if (px > static_cast<uint32_t>(l.fullW) || py > static_cast<uint32_t>(l.fullH))
        return 0;
    if (w->titled && py <= static_cast<uint32_t>(w->titleHeight))
        return WEV_TITLE;
    py -= static_cast<uint32_t>(l.titleH);
    const bool vBar = w->frame && w->vBarShown;
    const bool hBar = w->frame && w->hBarShown;
    if (py <= static_cast<uint32_t>(l.textH)) {
        if (px <= static_cast<uint32_t>(l.textW))
            return WEV_TEXT;
        if (!vBar)
            return 0;
        if (py <= static_cast<uint32_t>(Height(w->upOut)))
            return WEV_UP;
        // With a text height of 156 and an arrow 10 high, py 146 to 156 is the down arrow.
        if (l.textH - static_cast<int32_t>(py) <= Height(w->downOut))
            return WEV_DOWN;
        return WEV_VTRACK;
    }
    if (px <= static_cast<uint32_t>(l.textW)) {
        if (!hBar)
            return 0;
        if (px <= static_cast<uint32_t>(Width(w->leftOut)))
            return WEV_LEFT;
        if (l.textW - static_cast<int32_t>(px) <= Width(w->rightOut))
            return WEV_RIGHT;
        return WEV_HTRACK;
    }
    return Stretchable(*w) ? WEV_STRETCH : 0;
}

// Call this once per pass, also with the button up: releases end drags and accept items, and each
// move of a window is measured from the pointer of the call before.
int32_t GUI_WindowInput(int32_t* window, int32_t x, int32_t y, int32_t down)
{
    if (WindowOrder.count == 0)
        return -1;
    WindowInputRecord& s = WindowInputState;
    s.accepted = -1;
    s.previousX = s.x;
    s.previousY = s.y;
    s.x = x;
    s.y = y;
    for (ListWindow& w : ListWindows)
        if (w.inUse)
            w.upPressed = w.downPressed = w.leftPressed = w.rightPressed = 0;

    int32_t event = WEV_RELEASE;
    s.hitWindow = -1;
    s.hitPart = 0;
    if (down) {
        for (int32_t i = WindowOrder.count - 1; i >= 0 && s.hitWindow < 0; --i) {
            const int32_t candidate = WindowOrder.windows[static_cast<size_t>(i)];
            const int32_t part = GUI_HitWindow(candidate, x, y);
            if (part != 0) {
                s.hitWindow = candidate;
                s.hitPart = part;
            }
        }
        // A press on a lower window counts as WEV_LOWER whatever part it hits; from idle it only
        // raises.
        if (s.hitWindow < 0)
            event = WEV_OUTSIDE;
        else if (s.hitWindow != Topmost())
            event = WEV_LOWER;
        else
            event = s.hitPart;
    }

    const int32_t state = std::clamp(s.state, 0, kWindowStates - 1);
    const Cell cell = kMachine[static_cast<size_t>(state)][static_cast<size_t>(event)];
    // Raising acts on the window under the pointer. Other actions go to the topmost one, so a drag
    // keeps its window while the pointer crosses others.
    const int32_t target = cell.next == WST_RAISED && s.hitWindow >= 0 ? s.hitWindow : Topmost();
    if (ListWindow* w = Open(target))
        RunAction(cell.action, *w, target, x, y);
    s.previousState = state;
    s.state = cell.next;

    // Read again, since a raise may just have changed it.
    const int32_t keyed = Topmost();
    ListWindow* w = Open(keyed);
    if (!w)
        return -1;
    if (KeyHeld(w->keyUp)) {
        // The top row moves along with the selection: with both at 5 they become 4. If topRow
        // stayed at 5, Fit would pull the selection back to 5.
        w->selection = std::max(w->selection - 1, 0);
        if (w->selection < w->topRow)
            --w->topRow;
        Fit(*w);
    }
    if (KeyHeld(w->keyDown)) {
        w->selection = std::min(w->selection + 1, std::max(w->count - 1, 0));
        if (w->selection >= w->topRow + w->rows)
            ++w->topRow;
        Fit(*w);
    }
    if (KeyHeld(w->keyLeft)) {
        --w->hScroll;
        Fit(*w);
    }
    if (KeyHeld(w->keyRight)) {
        ++w->hScroll;
        Fit(*w);
    }
    if (KeyHeld(w->keyAccept))
        return w->selection;
    // Set even when nothing was accepted, so test the returned number first.
    if (window)
        *window = target;
    return s.accepted;
}

void GUI_DrawWindows()
{
    // Back to front, so upper windows paint over lower ones.
    for (int32_t i = 0; i < WindowOrder.count; ++i)
        DrawWindow(WindowOrder.windows[static_cast<size_t>(i)]);
}
