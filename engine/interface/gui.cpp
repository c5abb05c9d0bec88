// Button groups and their buttons, and the interfaces whose key maps name the groups.

#include "engine/interface/gui.h"

#include <vector>

#include "engine/error/error.h"
#include "engine/interface/gui_internal.h"
#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"

using namespace gui_detail;

// Groups live in one table shared by the interfaces and are known there by index. Each interface
// maps keys of its own to those indexes, so a key and an index are different numbers: functions
// taking a key translate it through GUI_GroupIndex, while button links hold indexes.
GuiStateRecord GuiState;

namespace {

// Links can form loops; no honest chain is deeper than the number of groups.
constexpr int kMaxLinkDepth = kGuiGroups;

// Null for an index out of range or a free slot, so the -1 of an unknown key or unset link needs
// no test in the callers.
ButtonGroup* GroupAt(int32_t index)
{
    if (index < 0 || index >= kGuiGroups || !GuiState.groupInUse[static_cast<size_t>(index)])
        return nullptr;
    return &GuiState.groups[static_cast<size_t>(index)];
}

bool GroupEnabled(int32_t index)
{
    const ButtonGroup* g = GroupAt(index);
    return g && g->enabled;
}

GuiInterfaceEntry& CurrentInterface()
{
    return GuiState.interfaces[static_cast<size_t>(GuiState.current)];
}

// Visits the nodes of an interface's key map in list order until `visit` answers
// false; a broken or looping list ends the walk.
template <class F>
void ForEachNode(const GuiInterfaceEntry& entry, F&& visit)
{
    int32_t steps = 0;
    for (MemHandle h = entry.firstNode; h >= 0 && steps <= kGuiGroups * 4; ++steps) {
        // The node is a copy, and the next handle is read from it after the visit, so the visitor
        // may free the node it is given, as GUI_FreeInterface does.
        GuiKeyNode node;
        if (!Load(h, node) || !visit(h, node))
            return;
        h = node.next;
    }
}

// Node of the key map of an interface holding the key; -1 when absent.
MemHandle FindKeyNode(const GuiInterfaceEntry& entry, int32_t key, GuiKeyNode& node)
{
    MemHandle found = -1;
    ForEachNode(entry, [&](MemHandle h, const GuiKeyNode& each) {
        if (each.key != key)
            return true;
        found = h;
        node = each;
        return false;
    });
    return found;
}

bool KeyMapped(const GuiInterfaceEntry& entry, int32_t key)
{
    GuiKeyNode node;
    return FindKeyNode(entry, key, node) >= 0;
}

// Maps a new key to a group in the current interface: the lowest key not mapped
// there, which is the mapped count while groups go in the reverse order of their
// making, and never a key already in use. -1 when no node can be had.
int32_t MapGroup(int32_t group)
{
    GuiInterfaceEntry& entry = CurrentInterface();
    int32_t key = 0;
    // With keys 0, 1 and 2 mapped and 1 then deleted, two keys are left but 2 is still in use; the
    // search gives 1.
    while (KeyMapped(entry, key))
        ++key;
    GuiKeyNode node{key, group, -1, entry.firstNode};
    const MemHandle h = New(node);
    if (h < 0)
        return -1;
    GuiKeyNode head;
    if (entry.firstNode >= 0 && Load(entry.firstNode, head)) {
        head.previous = h;
        Store(entry.firstNode, head);
    }
    entry.firstNode = h;
    ++entry.count;
    return key;
}

// Takes the node as a copy, so its links stay readable after the block is freed.
void UnlinkNode(GuiInterfaceEntry& entry, MemHandle h, const GuiKeyNode& node)
{
    GuiKeyNode other;
    if (node.previous >= 0 && Load(node.previous, other)) {
        other.next = node.next;
        Store(node.previous, other);
    } else {
        entry.firstNode = node.next;
    }
    if (node.next >= 0 && Load(node.next, other)) {
        other.previous = node.previous;
        Store(node.next, other);
    }
    Mem_Free(h);
    if (entry.count > 0)
        --entry.count;
}

// The group's buttons in ring order from `start` (the first button when -1).
std::vector<MemHandle> Ring(const ButtonGroup& g, MemHandle start = -1)
{
    // The handles are collected before the caller acts, so it may change or free the buttons while
    // going through them. A ring 0, 1, 2 started at 1 gives 1, 2, 0. The size test ends the walk
    // if the links do not lead back to the start.
    std::vector<MemHandle> out;
    if (g.firstButton < 0)
        return out;
    const MemHandle from = start >= 0 ? start : g.firstButton;
    MemHandle h = from;
    GuiButton b;
    while (h >= 0 && Load(h, b) && out.size() < static_cast<size_t>(kMemHandles)) {
        out.push_back(h);
        h = b.next;
        if (h == from)
            break;
    }
    return out;
}

// Changes every button of a group through `change`.
template <class F>
void ForEachButton(int32_t group, F&& change)
{
    // A copy the caller already holds goes stale here and must be reloaded before it is stored.
    // The change itself must not store the same button by another path, as that write would be
    // overwritten.
    const ButtonGroup* g = GroupAt(group);
    if (!g)
        return;
    for (MemHandle h : Ring(*g)) {
        GuiButton b;
        if (Load(h, b)) {
            change(b);
            Store(h, b);
        }
    }
}

MemHandle CurrentButton(const ButtonGroup& g)
{
    for (MemHandle h : Ring(g)) {
        GuiButton b;
        if (Load(h, b) && b.current)
            return h;
    }
    return g.firstButton;
}

// Works on the button's own group, which may be a linked one, and clears the mark on the other
// buttons there, so that one button of the group is current.
void SetCurrentButton(MemHandle button)
{
    GuiButton hit;
    if (Load(button, hit))
        ForEachButton(hit.group, [button](GuiButton& b) { b.current = b.self == button ? 1 : 0; });
}

MemHandle FindButton(int32_t group, int32_t id)
{
    const ButtonGroup* g = GroupAt(group);
    if (!g)
        return -1;
    for (MemHandle h : Ring(*g)) {
        GuiButton b;
        if (Load(h, b) && b.id == id)
            return h;
    }
    return -1;
}

MemHandle ButtonOfKey(int32_t key, int32_t id, GuiButton& b)
{
    const MemHandle h = FindButton(GUI_GroupIndex(key), id);
    return h >= 0 && Load(h, b) ? h : -1;
}

// Visits the group's buttons from its current one, once around, searching each
// enabled linked group before the button that links it; the first button the test
// accepts ends the search.
template <class F>
MemHandle SearchGroup(int32_t group, F&& test, int depth = 0)
{
    const ButtonGroup* g = GroupAt(group);
    if (!g || depth > kMaxLinkDepth)
        return -1;
    for (MemHandle h : Ring(*g, CurrentButton(*g))) {
        GuiButton b;
        if (!Load(h, b))
            continue;
        if (b.link >= 0 && GroupEnabled(b.link)) {
            const MemHandle found = SearchGroup(b.link, test, depth + 1);
            if (found >= 0)
                return found;
        }
        // Loaded afresh because the search of the linked group can come back to this group through
        // a loop of links, and a test such as KeyButton stores what it changes.
        if (!Load(h, b))
            continue;
        if (test(h, b))
            return h;
    }
    return -1;
}

bool HitButton(const GuiButton& b, int32_t x, int32_t y)
{
    if (!b.visible)
        return false;
    const bool selected = b.down != 0;
    // While the button is up the hover image sets its shape, even when the normal image is the one
    // drawn.
    const int32_t image = selected ? b.selectedImage : b.hoverImage;
    const int32_t w = selected ? b.selectedWidth : b.hoverWidth;
    const int32_t h = selected ? b.selectedHeight : b.hoverHeight;
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(image, &ox, &oy);
    // The origin shifts the image from the button's position: with b.x 100 and ox -5, x 97 gives
    // dx 2. The far edges are outside, so dx runs from 0 to w - 1.
    const int64_t dx = int64_t{x} - b.x - ox;
    const int64_t dy = int64_t{y} - b.y - oy;
    if (dx < 0 || dx >= w || dy < 0 || dy >= h)
        return false;
    if (!b.masksBuilt)
        return true;
    // An image that is the normal one is tested against the normal mask.
    const MemHandle mask =
        image == b.normalImage ? b.normalMask : (selected ? b.selectedMask : b.hoverMask);
    if (mask < 0)
        return true;
    // Two bytes a pixel, row by row: with w 10, dx 3 and dy 2 the pixel is number 23 at byte 46,
    // so the block must hold 48 bytes. A pixel of 0 is a miss.
    const int64_t at = (dy * w + dx) * 2;
    if (!BlockValid(mask, static_cast<size_t>(at + 2)))
        return true;
    return Pixel_Load(MemHandles[static_cast<size_t>(mask)].address + at) != 0;
}

MemHandle HitGroup(int32_t group, int32_t x, int32_t y)
{
    return SearchGroup(group, [&](MemHandle, const GuiButton& b) { return HitButton(b, x, y); });
}

// A button whose shortcut has just gone down; a fired shortcut stays latched until
// its keys are up, so it fires once per press.
bool KeyButton(MemHandle h, GuiButton& b)
{
    if (b.key1 == 0)
        return false;
    auto held = [](int32_t code) {
        return code > 0 && code < kKeyCount && KeyState[static_cast<size_t>(code)].load() != 0;
    };
    // The second key is optional. With two keys both must be down, and letting either go clears
    // the latch.
    const bool down = held(b.key1) && (b.key2 == 0 || held(b.key2));
    if (!down) {
        if (b.keyLatch) {
            b.keyLatch = 0;
            Store(h, b);
        }
        return false;
    }
    if (b.keyLatch)
        return false;
    b.keyLatch = 1;
    Store(h, b);
    return true;
}

void EnableIndex(int32_t group)
{
    if (ButtonGroup* g = GroupAt(group))
        g->enabled = 1;
}

// Closes a group and, through its links, those below it. The links are gathered first and followed
// after the loop, because a chain can lead back here, and ForEachButton would then overwrite the
// deeper call's changes. The depth limit ends such chains.
void DisableIndex(int32_t group, int depth = 0)
{
    ButtonGroup* g = GroupAt(group);
    if (!g || depth > kMaxLinkDepth)
        return;
    g->enabled = 0;
    std::vector<int32_t> links;
    ForEachButton(group, [&](GuiButton& b) {
        if (!b.keyLatch)
            b.down = 0;
        if (b.link >= 0)
            links.push_back(b.link);
    });
    for (int32_t link : links)
        DisableIndex(link, depth + 1);
}

// Closes the groups linked from a group's buttons, all but `keep`'s.
void CloseLinks(int32_t group, MemHandle keep = -1)
{
    std::vector<int32_t> links;
    ForEachButton(group, [&](GuiButton& b) {
        if (b.self != keep && b.link >= 0)
            links.push_back(b.link);
    });
    for (int32_t link : links)
        DisableIndex(link);
}

// Releases every button of a group, closing their linked groups; `keep` stays down
// and its linked group is left alone.
void ReleaseAll(int32_t group, MemHandle keep)
{
    ForEachButton(group, [keep](GuiButton& b) { b.down = b.self == keep ? 1 : 0; });
    CloseLinks(group, keep);
}

// Clears the handles only in the copy it is given; the caller must then store the button or free
// it, or the block would go on naming freed masks.
void FreeMasks(GuiButton& b)
{
    for (MemHandle* m : {&b.normalMask, &b.selectedMask, &b.hoverMask}) {
        if (*m >= 0)
            Mem_Free(*m);
        *m = -1;
    }
}

// A 16-bit copy of the image from its top-left corner; -1 when it has no pixels.
MemHandle MakeMask(int32_t sprite)
{
    const int32_t w = Sprite_GetWidth(sprite);
    const int32_t h = Sprite_GetHeight(sprite);
    if (w <= 0 || h <= 0 || int64_t{w} * h * 2 > INT32_MAX)
        return -1;
    // Drawing goes to the current portal, so the caller's choice is kept here and put back at the
    // end.
    const int32_t saved = CurrentPortal;
    const int32_t portal = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (portal < 0)
        return -1;
    Portal_Select(portal);
    // Pixels the sprite leaves undrawn stay 0, which HitButton takes as a miss.
    Portal_Clear(0);
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(sprite, &ox, &oy);
    // Drawing at minus the origin puts the image's top-left corner at 0,0, in step with HitButton,
    // which subtracts the origin too.
    Sprite_Direct(-ox, -oy, sprite, 1);
    const MemHandle mask = Mem_Alloc(w * h * 2);
    const Portal* p = Portal_Active(portal);
    uint8_t* to = mask >= 0 ? Mem_GetAddress(mask) : nullptr;
    const uint8_t* from = p ? Portal_PixelBase(*p) : nullptr;
    if (to && from) {
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(to + static_cast<size_t>(row) * w * 2, from + static_cast<size_t>(row) * p->stride,
                        static_cast<size_t>(w) * 2);
    }
    Portal_Destroy(portal);
    CurrentPortal = saved;
    return mask;
}

// The freed handles are stored as -1 before the new masks are made, so the block does not name
// freed masks meanwhile. An image equal to the normal one gets no mask of its own, since HitButton
// uses the normal mask for it.
void BuildMasks(MemHandle h)
{
    GuiButton b;
    if (!Load(h, b))
        return;
    FreeMasks(b);
    Store(h, b);
    const MemHandle normal = MakeMask(b.normalImage);
    const MemHandle selected = b.selectedImage != b.normalImage ? MakeMask(b.selectedImage) : -1;
    const MemHandle hover = b.hoverImage != b.normalImage ? MakeMask(b.hoverImage) : -1;
    if (!Load(h, b))
        return;
    b.normalMask = normal;
    b.selectedMask = selected;
    b.hoverMask = hover;
    // Set even when a mask could not be made; HitButton then takes the whole rectangle.
    b.masksBuilt = 1;
    Store(h, b);
}

void FreeButton(MemHandle h)
{
    GuiButton b;
    if (Load(h, b))
        FreeMasks(b);
    Mem_Free(h);
}

// Deletes a group by index: frees its buttons and its slot.
void DeleteIndex(int32_t group)
{
    ButtonGroup* g = GroupAt(group);
    if (!g)
        return;
    for (MemHandle h : Ring(*g))
        FreeButton(h);
    *g = ButtonGroup{};
    GuiState.groupInUse[static_cast<size_t>(group)] = 0;
    // Each used slot lies below highWater. It falls by one only when the top slot goes: with slots
    // 0, 1 and 2 in use, deleting 1 leaves it at 3, and deleting 2 then makes it 2.
    if (group == GuiState.highWater - 1)
        --GuiState.highWater;
}

void DrawButton(const GuiButton& b)
{
    if (!b.visible)
        return;
    const int32_t image = b.down ? b.selectedImage : (b.hover ? b.hoverImage : b.normalImage);
    Sprite_Direct(b.x, b.y, image, 2);
}

void ShowIndex(int32_t group, int depth = 0)
{
    const ButtonGroup* g = GroupAt(group);
    if (!g || !g->enabled || depth > kMaxLinkDepth)
        return;
    const std::vector<MemHandle> ring = Ring(*g);
    // Linked groups are drawn first and so lie beneath this group's buttons; a disabled one draws
    // nothing.
    for (MemHandle h : ring) {
        GuiButton b;
        if (Load(h, b) && b.link >= 0)
            ShowIndex(b.link, depth + 1);
    }
    // The current button is kept for last so that it lies on top of the group's others.
    // SearchGroup starts from it too, so where two overlap the one on top is tested first.
    MemHandle current = -1;
    for (MemHandle h : ring) {
        GuiButton b;
        if (!Load(h, b))
            continue;
        if (b.current)
            current = h;
        else
            DrawButton(b);
    }
    GuiButton b;
    if (current >= 0 && Load(current, b))
        DrawButton(b);
}

void SetImage(int32_t key, int32_t id, int32_t sprite, bool selected)
{
    GuiButton b;
    const MemHandle h = ButtonOfKey(key, id, b);
    if (h < 0)
        return;
    // Noted before the change: the old mask is laid out for the old width, while HitButton would
    // index it by the new one, so the masks must be made again.
    const bool hadMask = b.masksBuilt && (selected ? b.selectedMask : b.hoverMask) >= 0;
    if (selected) {
        b.selectedImage = sprite;
        b.selectedWidth = Sprite_GetWidth(sprite);
        b.selectedHeight = Sprite_GetHeight(sprite);
    } else {
        b.hoverImage = sprite;
        b.hoverWidth = Sprite_GetWidth(sprite);
        b.hoverHeight = Sprite_GetHeight(sprite);
    }
    Store(h, b);
    if (hadMask)
        BuildMasks(h);
}

}  // namespace

// ---- interfaces

void GUI_Init()
{
    GuiState = GuiStateRecord{};
    GuiState.ready = 1;
    GUI_CloseAllWindows();
}

void GUI_SelectInterface(int32_t index)
{
    if (index >= 0 && index < kGuiInterfaces && GuiState.interfaces[static_cast<size_t>(index)].inUse)
        GuiState.current = index;
}

void GUI_FreeInterface(int32_t index)
{
    if (Error_CheckRange(index, 0, kGuiInterfaces - 1, "Interface handle", ERROR_PLACE(kModule)))
        return;
    GuiInterfaceEntry& entry = GuiState.interfaces[static_cast<size_t>(index)];
    ForEachNode(entry, [](MemHandle h, const GuiKeyNode& node) {
        DeleteIndex(node.group);
        Mem_Free(h);
        return true;
    });
    entry = GuiInterfaceEntry{};
}

// ---- groups

int32_t GUI_GroupIndex(int32_t key)
{
    GuiKeyNode node;
    return FindKeyNode(CurrentInterface(), key, node) >= 0 ? node.group : -1;
}

int32_t GUI_GroupKey(int32_t index)
{
    int32_t key = -1;
    ForEachNode(CurrentInterface(), [&](MemHandle, const GuiKeyNode& node) {
        if (node.group != index)
            return true;
        key = node.key;
        return false;
    });
    return key;
}

int32_t GUI_CreateGroup(int32_t kind)
{
    if (Error_CheckRange(kind, GUI_MOMENTARY, GUI_MENU, "Button group kind", ERROR_PLACE(kModule)))
        return kGuiNone;
    if (GuiState.highWater >= kGuiGroups)
        return kGuiNone;
    int32_t slot = -1;
    for (int32_t i = 0; i < kGuiGroups && slot < 0; ++i)
        if (!GuiState.groupInUse[static_cast<size_t>(i)])
            slot = i;
    if (slot < 0)
        return kGuiNone;
    // The key is mapped before the slot is claimed, so a failure leaves the group table untouched.
    // The answer is the key, not the slot: with slots 0 to 4 taken by another interface, the first
    // group of a new one gets slot 5 and key 0.
    const int32_t key = MapGroup(slot);
    if (key < 0)
        return kGuiNone;
    ButtonGroup& g = GuiState.groups[static_cast<size_t>(slot)];
    g = ButtonGroup{};
    g.kind = kind;
    GuiState.groupInUse[static_cast<size_t>(slot)] = 1;
    if (slot >= GuiState.highWater)
        GuiState.highWater = slot + 1;
    return key;
}

void GUI_DeleteGroup(int32_t key)
{
    GuiInterfaceEntry& entry = CurrentInterface();
    GuiKeyNode node;
    const MemHandle h = FindKeyNode(entry, key, node);
    if (h < 0)
        return;
    UnlinkNode(entry, h, node);
    DeleteIndex(node.group);
}

void GUI_EnableGroup(int32_t key) { EnableIndex(GUI_GroupIndex(key)); }

void GUI_DisableGroup(int32_t key) { DisableIndex(GUI_GroupIndex(key)); }

void GUI_ShowGroup(int32_t key) { ShowIndex(GUI_GroupIndex(key)); }

// One poll of a group with the pointer's position and state: hover, shortcuts, pointer and drag,
// then the change the group's kind makes, and the press latches last. The answer is the hit
// button's result, or its id when none is set. It is -1 when nothing was hit, when the hit button
// has a link, or when it lies in a linked group and has no result.
int32_t GUI_CheckGroup(int32_t key, int32_t x, int32_t y, int32_t down)
{
    const int32_t group = GUI_GroupIndex(key);
    ButtonGroup* gp = GroupAt(group);
    if (!gp || gp->firstButton < 0 || gp->count == 0 || !gp->enabled)
        return -1;
    ButtonGroup& g = *gp;

    ForEachButton(group, [](GuiButton& b) { b.hover = 0; });

    // The first shortcut found ends the search. If two go down at once and are held, the second
    // fires on the next call, as the first is latched by then.
    const MemHandle keyHit = SearchGroup(group, KeyButton);
    if (keyHit >= 0)
        SetCurrentButton(keyHit);

    MemHandle pointerHit = -1;
    if (down) {
        if (g.dragging) {
            // Goes on even when the pointer has left the button, until the pointer is up or
            // GUI_StopDrag is called.
            g.dragDx = x - g.lastX;
            g.dragDy = y - g.lastY;
            g.lastX = x;
            g.lastY = y;
        }
        pointerHit = HitGroup(group, x, y);
        GuiButton b;
        if (pointerHit >= 0 && Load(pointerHit, b)) {
            SetCurrentButton(pointerHit);
            if (b.group == group) {
                // A drag starts on the second call in a row that finds the pointer down on the
                // same button. Down at 10,10 and then at 14,11 gives a first movement of 4,1; at
                // 15,11 the next is 1,0.
                if (!g.dragging && g.pressedLast && g.pressedId == b.id) {
                    g.dragging = 1;
                    g.dragId = b.id;
                    g.dragDx = x - g.pressX;
                    g.dragDy = y - g.pressY;
                    g.lastX = x;
                    g.lastY = y;
                }
                g.pressedLast = 1;
                g.pressedId = b.id;
                g.pressX = x;
                g.pressY = y;
            } else {
                g.pressedLast = 0;
            }
        } else {
            g.pressedLast = 0;
        }
    } else {
        g.pressedLast = 0;
        g.dragging = 0;
        const MemHandle over = HitGroup(group, x, y);
        GuiButton b;
        if (over >= 0 && Load(over, b) && !b.down) {
            b.hover = 1;
            Store(over, b);
        }
    }

    const MemHandle hit = pointerHit >= 0 ? pointerHit : keyHit;
    GuiButton b;
    const bool haveHit = hit >= 0 && Load(hit, b);

    switch (g.kind) {
    case GUI_MOMENTARY:
        ForEachButton(group, [](GuiButton& each) {
            // A shortcut hits for one call only, so its latch is what keeps the button down while
            // the keys are held.
            if (!each.keyLatch)
                each.down = 0;
        });
        if (haveHit && Load(hit, b)) {
            b.down = 1;
            Store(hit, b);
        }
        break;
    case GUI_TOGGLE:
        // Flips once per press: held for three calls, only the first flips, as pressLatch is set
        // at the end of that call and cleared when the pointer is up.
        if (haveHit && Load(hit, b) && !b.pressLatch) {
            b.down ^= 1;
            Store(hit, b);
        }
        break;
    case GUI_RADIO:
        if (haveHit) {
            ForEachButton(group, [](GuiButton& each) { each.down = 0; });
            if (Load(hit, b)) {
                b.down = 1;
                Store(hit, b);
            }
        }
        break;
    case GUI_MENU:
        if (!down)
            break;
        if (haveHit) {
            // Closing comes before opening: another button may link the same group, which would
            // otherwise be closed again.
            ReleaseAll(b.group, hit);
            if (Load(hit, b) && b.link >= 0)
                EnableIndex(b.link);
        } else {
            ReleaseAll(group, -1);
        }
        break;
    default:
        break;
    }

    // Comes after the switch, since the toggle case must see the latch as the call before left it.
    if (down) {
        if (haveHit && Load(hit, b)) {
            b.pressLatch = 1;
            Store(hit, b);
        }
    } else {
        ForEachButton(group, [](GuiButton& each) { each.pressLatch = 0; });
    }

    if (!haveHit || !Load(hit, b))
        return -1;
    if (b.link >= 0) {
        EnableIndex(b.link);
        return -1;
    }
    // A hit without a link closes what this group had open, so choosing an item in an opened menu
    // shuts the menu.
    CloseLinks(group);
    if (b.result != -1)
        return b.result;
    // Ids repeat from group to group, so an id is given only for the group's own buttons; one in a
    // linked group is told apart by its result.
    return b.group == group ? b.id : -1;
}

// ---- buttons

int32_t GUI_AddButton(int32_t key, int32_t x, int32_t y, int32_t sprite)
{
    const int32_t group = GUI_GroupIndex(key);
    ButtonGroup* g = GroupAt(group);
    if (!g)
        return kGuiNone;
    GuiButton nb;
    const MemHandle h = New(nb);
    if (h < 0)
        return kGuiNone;

    int32_t id = 0;
    MemHandle behind = -1;   // the button the new one follows; -1: it goes first
    GuiButton first;
    if (g->firstButton >= 0 && Load(g->firstButton, first)) {
        // Button 0 was deleted, so the new button takes its id and goes in front.
        if (first.id != 0) {
            id = 0;
        } else {
            // Looks for a gap in the ids from the current button on: ids 0, 2, 4 with 2 current
            // give 3, not 1. The step from the last button back to the first does not count as a
            // gap, as the first id is 0 here.
            for (MemHandle at : Ring(*g, CurrentButton(*g))) {
                GuiButton b, next;
                if (Load(at, b) && Load(b.next, next) && next.id > b.id + 1) {
                    id = b.id + 1;
                    behind = at;
                    break;
                }
            }
            if (behind < 0) {
                behind = first.previous;
                GuiButton last;
                id = Load(behind, last) ? last.id + 1 : 0;
            }
        }
    }

    nb.self = h;
    nb.id = id;
    nb.group = group;
    nb.x = x;
    nb.y = y;
    nb.normalImage = nb.selectedImage = nb.hoverImage = sprite;
    nb.normalWidth = nb.selectedWidth = nb.hoverWidth = Sprite_GetWidth(sprite);
    nb.normalHeight = nb.selectedHeight = nb.hoverHeight = Sprite_GetHeight(sprite);

    if (g->firstButton < 0) {
        nb.next = nb.previous = h;
        g->firstButton = h;
        Store(h, nb);
    } else {
        // Ids stay ascending round the ring: id 0 goes in front of the first button.
        const MemHandle before = behind >= 0 ? behind : first.previous;
        GuiButton prev, next;
        if (!Load(before, prev)) {
            Mem_Free(h);
            return kGuiNone;
        }
        nb.previous = before;
        nb.next = prev.next;
        prev.next = h;
        // Stored before the next button is loaded: in a ring of one they are the same button, and
        // the second write must keep this change.
        Store(before, prev);
        if (Load(nb.next, next)) {
            next.previous = h;
            Store(nb.next, next);
        }
        Store(h, nb);
        if (behind < 0)
            g->firstButton = h;
    }
    ++g->count;
    SetCurrentButton(h);
    return id;
}

void GUI_SetButtonSelectedSprite(int32_t key, int32_t id, int32_t sprite) { SetImage(key, id, sprite, true); }

void GUI_SetButtonHoverSprite(int32_t key, int32_t id, int32_t sprite) { SetImage(key, id, sprite, false); }

namespace {
template <class F>
void ChangeButton(int32_t key, int32_t id, F&& change)
{
    GuiButton b;
    const MemHandle h = ButtonOfKey(key, id, b);
    if (h < 0)
        return;
    change(b);
    Store(h, b);
}
}  // namespace

void GUI_HideButton(int32_t key, int32_t id)
{
    ChangeButton(key, id, [](GuiButton& b) { b.visible = 0; });
}

void GUI_ShowButton(int32_t key, int32_t id)
{
    ChangeButton(key, id, [](GuiButton& b) { b.visible = 1; });
}

void GUI_BuildHitMasks(int32_t key, int32_t id)
{
    GuiButton b;
    const MemHandle h = ButtonOfKey(key, id, b);
    if (h >= 0)
        BuildMasks(h);
}

// Sets the down state as a press would, but gives no result, opens no linked group and leaves the
// latches alone. A toggle flips its button; in the other kinds the button goes down and the rest
// of its group come up.
void GUI_PressButton(int32_t key, int32_t id)
{
    GuiButton b;
    const MemHandle h = ButtonOfKey(key, id, b);
    if (h < 0)
        return;
    SetCurrentButton(h);
    const ButtonGroup* g = GroupAt(b.group);
    if (g && g->kind == GUI_TOGGLE) {
        ChangeButton(key, id, [](GuiButton& each) { each.down ^= 1; });
        return;
    }
    ForEachButton(b.group, [h](GuiButton& each) { each.down = each.self == h ? 1 : 0; });
}

int32_t GUI_ButtonDown(int32_t key, int32_t id)
{
    GuiButton b;
    return ButtonOfKey(key, id, b) >= 0 ? b.down : 0;
}

// The group is an index into the group table, not a key; -1 removes the link.
void GUI_SetButtonLink(int32_t key, int32_t id, int32_t group)
{
    if (group != -1 && Error_CheckRange(group, 0, kGuiGroups - 1, "Linked group", ERROR_PLACE(kModule)))
        return;
    ChangeButton(key, id, [group](GuiButton& b) { b.link = group; });
}

void GUI_SetButtonResult(int32_t key, int32_t id, int32_t result)
{
    ChangeButton(key, id, [result](GuiButton& b) { b.result = result; });
}

// A key1 of 0 turns the shortcut off, and a key2 of 0 lets key1 fire it alone. With the latch
// cleared, keys already held fire at the next check.
void GUI_SetButtonKeys(int32_t key, int32_t id, int32_t key1, int32_t key2)
{
    ChangeButton(key, id, [=](GuiButton& b) {
        b.key1 = key1;
        b.key2 = key2;
        b.keyLatch = 0;
    });
}

int32_t GUI_GetButtonPos(int32_t key, int32_t id, int32_t* x, int32_t* y)
{
    GuiButton b;
    if (ButtonOfKey(key, id, b) < 0)
        return -1;
    if (x)
        *x = b.x;
    if (y)
        *y = b.y;
    return 0;
}

void GUI_MoveButton(int32_t key, int32_t id, int32_t dx, int32_t dy)
{
    ChangeButton(key, id, [=](GuiButton& b) {
        b.x += dx;
        b.y += dy;
    });
}

void GUI_DeleteButton(int32_t key, int32_t id)
{
    GuiButton b;
    const MemHandle h = ButtonOfKey(key, id, b);
    ButtonGroup* g = GroupAt(b.group);
    if (h < 0 || !g)
        return;
    if (b.next == h) {
        g->firstButton = -1;
    } else {
        GuiButton other;
        // With two buttons both neighbours are the same one, so each change is stored before the
        // next load.
        if (Load(b.previous, other)) {
            other.next = b.next;
            Store(b.previous, other);
        }
        if (Load(b.next, other)) {
            other.previous = b.previous;
            Store(b.next, other);
        }
        if (g->firstButton == h)
            g->firstButton = b.next;
    }
    FreeButton(h);
    if (g->count > 0)
        --g->count;
    // The group keeps a current button: its first one takes over.
    if (b.current && g->firstButton >= 0)
        SetCurrentButton(g->firstButton);
}

int32_t GUI_ButtonCount(int32_t key)
{
    const ButtonGroup* g = GroupAt(GUI_GroupIndex(key));
    return g ? g->count : -1;
}

int32_t GUI_ButtonAt(int32_t key, int32_t x, int32_t y)
{
    const int32_t group = GUI_GroupIndex(key);
    const MemHandle h = HitGroup(group, x, y);
    GuiButton b;
    // HitGroup also searches linked groups; a hit there gives -1, as its id could be mistaken for
    // one of this group.
    if (h < 0 || !Load(h, b) || b.group != group)
        return -1;
    return b.id;
}

bool GUI_GetButton(int32_t key, int32_t id, GuiButton& out) { return ButtonOfKey(key, id, out) >= 0; }

int32_t GUI_GetDrag(int32_t key, int32_t id, int32_t* dx, int32_t* dy)
{
    const ButtonGroup* g = GroupAt(GUI_GroupIndex(key));
    // An id of -1 asks for any button. The movement is that of the last GUI_CheckGroup, so asking
    // twice between calls gives the same numbers.
    if (!g || !g->dragging || (id != -1 && g->dragId != id))
        return 0;
    if (dx)
        *dx = g->dragDx;
    if (dy)
        *dy = g->dragDy;
    return 1;
}

void GUI_StopDrag(int32_t key)
{
    if (ButtonGroup* g = GroupAt(GUI_GroupIndex(key)))
        g->dragging = 0;
}

MemHandle GUI_CheckLinked(MemHandle button, int32_t x, int32_t y, int32_t down)
{
    GuiButton b;
    if (!Load(button, b) || !GroupEnabled(b.link))
        return -1;
    // GUI_CheckGroup answers ids of the linked group; the handle is what callers hold.
    const int32_t key = GUI_GroupKey(b.link);
    const int32_t id = key >= 0 ? GUI_CheckGroup(key, x, y, down) : -1;
    return id >= 0 ? FindButton(b.link, id) : -1;
}

MemHandle GUI_HitLinked(MemHandle button, int32_t x, int32_t y)
{
    GuiButton b;
    if (!Load(button, b) || !GroupEnabled(b.link))
        return -1;
    // Answers the button passed in, not the one hit in the linked group, and changes no button.
    return HitGroup(b.link, x, y) >= 0 ? button : -1;
}
