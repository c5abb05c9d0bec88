#include "game/main/desktopalien.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/colour/colour.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/draw.h"
#include "game/building/events.h"
#include "game/cost/abilities.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/cost/items.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/main/button.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/range.h"
#include "game/main/slider.h"
#include "game/main/stats.h"
#include "game/modify/command.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "game/prereq/prereq.h"

namespace {

constexpr uint32_t kAlienKeyed = 2;
constexpr uint32_t kAlienAdd = 3;
constexpr int32_t kWindowX = 108;
constexpr int32_t kWindowY[3] = {60, 183, 306};
constexpr int32_t kOpenFrame = 7;

// Runs f(window number, record) with the side strip selected, then restores the portal.
template <typename F>
void OnStrip(F f)
{
    if (!Portal_Active(hScreenAnimScreen))
        return;
    const int32_t saved = CurrentPortal;
    Portal_Select(hScreenAnimScreen);
    for (int32_t n = 1; n <= 3; ++n)
        f(n, SideWindow[static_cast<size_t>(n)]);
    if (Portal_Active(saved))
        Portal_Select(saved);
}

void PlotAlien(int32_t n, int32_t sprite)
{
    if (sprite >= 0)
        Sprite_Direct(kWindowX, kWindowY[n - 1], sprite, kAlienKeyed);
}

}  // namespace

void SideWindow_DrawClosed()
{
    OnStrip([](int32_t n, const SideWindowRecord& w) {
        if (w.frame < kOpenFrame)
            PlotAlien(n, DesktopArt.sideWindow[static_cast<size_t>(n)]);
    });
}

void SideWindow_Animate()
{
    OnStrip([](int32_t n, SideWindowRecord& w) {
        if (w.frame >= 0 && w.frame <= kOpenFrame)
            PlotAlien(n, DesktopArt.sideOpening[static_cast<size_t>(w.frame)]);
        if (w.state == 1 && w.frame < kOpenFrame)
            ++w.frame;
        else if (w.state == 3 && w.frame > 0)
            --w.frame;
    });
}

void SideWindow_DrawOpen()
{
    OnStrip([](int32_t n, const SideWindowRecord& w) {
        if (w.frame > 6)
            PlotAlien(n, DesktopArt.sideWindow[0]);
    });
}


AlienPanelRecord AlienPanel;

namespace {

// An allowed button is drawn whole, a refused one faintly added over the panel. (The
// edge-shading mode draws span-packed pictures only, and most page pictures are not.)
constexpr uint32_t kAlienDim = kAlienAdd, kAlienLit = kAlienKeyed;
constexpr int32_t kAlienHoverHelp = 9, kAlienHoverLimit = 10;
constexpr int32_t kAlienZoomSample = 44;
constexpr int32_t kAlienItemDelay = 4;
constexpr int32_t kAlienBuildPage = 6;
constexpr int32_t kAlienMorphPrices = 8;   // MorphCosts[8 + k]: bio-forming into entry k
constexpr int32_t kAlienShieldItem = 14, kAlienInvisItem = 15;

bool AlienNetworkGame() { return Game.NetworkOn != 0; }

// Inclusive for the edge buttons, exclusive for the pages' buttons.
struct AlienRect {
    int32_t x1, x2, y1, y2;
    bool Holds(int32_t x, int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool Inside(int32_t x, int32_t y) const { return x > x1 && x < x2 && y > y1 && y < y2; }
};

// The edge: the zoom button, then the page buttons 1..6, with their hover samples.
struct AlienEdgeButton {
    AlienRect at;
    int32_t sample;   // 0 none
};
constexpr std::array<AlienEdgeButton, 7> kAlienEdge = {{
    {{1, 26, 421, 448}, 114},
    {{86, 102, 430, 448}, 116},
    {{152, 170, 430, 448}, 0},
    {{288, 305, 430, 448}, 0},
    {{321, 337, 430, 448}, 115},
    {{384, 401, 430, 448}, 0},
    {{212, 256, 428, 448}, 117},
}};

// Page flags: pages 1..5 in AlienPageFlags[0..4]; the building page's flag (the panel is
// out for buying) in AlienPageFlags[5].
int32_t& AlienPageFlag(int32_t page) { return DesktopModes.AlienPageFlags[static_cast<size_t>(page - 1)]; }

int32_t AlienOpenPage()
{
    for (int32_t page = 1; page <= kAlienBuildPage; ++page)
        if (AlienPageFlag(page))
            return page;
    return 0;
}

int32_t AlienMoney()
{
    const int32_t* money = Game_LocalEntry(Game.Resources);
    return money ? *money : 0;
}

bool AlienOwnedLocally(const Object& o) { return Game.PlayerNo == -1 || o.PlayerNo == Game.PlayerNo; }

template <typename F>
void AlienEachSelected(F f)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) != 0 && AlienOwnedLocally(o))
            f(r, o);
    }
}

int32_t AlienMorphPrice(int32_t entry)
{
    return entry >= 0 && entry < kMorphCosts ? MorphCosts[static_cast<size_t>(entry)] : 0;
}

bool AlienSlotFilled(int32_t slot)
{
    return slot >= 0 && slot < kTerraformSlots &&
           std::strncmp(TerraformSlots[static_cast<size_t>(slot)].name, "NULL", kTerraformNameSize) != 0;
}

bool AlienAnySlotFilled()
{
    for (int32_t slot = 0; slot < kTerraformSlots; ++slot)
        if (AlienSlotFilled(slot))
            return true;
    return false;
}

void AlienStartTarget(int32_t TargetModesRecord::*flag)
{
    // The panel's target modes leave the placement countdown alone.
    TargetModes = TargetModesRecord{};
    TargetModes.*flag = 1;
}

// One button of a page: its rectangle, its help sample (0 none), when it is allowed, what
// it does and the picture drawn on it (-1 none; the page draws its own).
struct AlienPageButton {
    AlienRect at;
    int32_t sample;
    bool (*allowed)();
    void (*action)();
    int32_t (*picture)();
};

template <int32_t Kind>
constexpr AlienPageButton AlienMorphButton(AlienRect at)
{
    return {at, 0, [] { return AlienMorphPrice(Kind) > 0; },
            [] {
                Select_Terraform(Kind);
                Game.CurrentMorph = Kind;
            },
            [] { return DesktopArt.morphPage[static_cast<size_t>(Kind - 1)]; }};
}

template <int32_t Slot>
constexpr AlienPageButton AlienSlotButton(AlienRect at)
{
    return {at, 0, [] { return AlienSlotFilled(Slot); },
            [] { Select_Morph(TerraformSlots[static_cast<size_t>(Slot)].kind); }, [] { return -1; }};
}

int32_t AlienNoPicture() { return -1; }
int32_t AlienPagePicture(int32_t role) { return DesktopArt.alienPages[static_cast<size_t>(role)]; }

// The rows end above the edge buttons (from y 428), which would otherwise take the
// bottom row's clicks and be drawn over.
constexpr int32_t kAlienEdgeTop = 428;
const std::array<AlienPageButton, 6> kAlienMorphButtons = {{
    AlienMorphButton<1>({190, 234, 306, 358}),
    AlienMorphButton<2>({190, 234, 358, 398}),
    AlienMorphButton<3>({190, 234, 398, 427}),
    AlienMorphButton<4>({234, 278, 306, 358}),
    AlienMorphButton<5>({234, 278, 358, 398}),
    AlienMorphButton<6>({234, 278, 398, 427}),
}};

const std::array<AlienPageButton, 7> kAlienAbilityButtons = {{
    {{180, 224, 340, 380}, 0, [] { return Item_IsAvailable(kAlienInvisItem) != 0; }, Select_ToggleInvis, AlienNoPicture},
    {{180, 234, 385, 414}, 0, [] { return Item_IsAvailable(kAlienShieldItem) != 0; }, Select_ToggleShield, AlienNoPicture},
    {{214, 268, 358, 400}, 0, AlienAnySlotFilled, [] { Select_Morph(0); }, AlienNoPicture},
    AlienSlotButton<0>({261, 280, 327, 348}),
    AlienSlotButton<1>({262, 279, 363, 382}),
    AlienSlotButton<2>({266, 281, 395, 407}),
    AlienSlotButton<3>({261, 283, 410, 436}),
}};

const std::array<AlienPageButton, 3> kAlienAttackButtons = {{
    {{190, 234, 338, 370}, 108, [] { return Select_CanUseAiMode(AI_HUNT) != 0; },
     [] { AlienStartTarget(&TargetModesRecord::Hunt); }, [] { return AlienPagePicture(APAGE_HUNT); }},
    {{204, 250, 370, 415}, 107, [] { return Select_CanUseAiMode(AI_SEEK) != 0 && !AlienNetworkGame(); },
     [] { AlienStartTarget(&TargetModesRecord::Seek); }, [] { return AlienPagePicture(APAGE_SEARCH); }},
    {{234, 278, 338, 370}, 109, [] { return Select_CanUseAiMode(AI_RAMPAGE) != 0 && !AlienNetworkGame(); },
     [] { Select_SetAIMode(AI_RAMPAGE); }, [] { return AlienPagePicture(APAGE_RAMPAGE); }},
}};

// GUARD is given at once, as the human panel and the GUARD key give it.
const std::array<AlienPageButton, 3> kAlienDefendButtons = {{
    {{190, 234, 338, 370}, 110, [] { return Select_CanUseAiMode(AI_PATROL) != 0 && !AlienNetworkGame(); },
     [] { Select_SetAIMode(AI_PATROL); }, [] { return AlienPagePicture(APAGE_PATROL); }},
    {{204, 260, 370, 415}, 111, [] { return Select_CanUseAiMode(AI_GUARD) != 0 && !AlienNetworkGame(); },
     [] { Select_SetAIMode(AI_GUARD); }, [] { return AlienPagePicture(APAGE_DEFEND); }},
    {{234, 278, 338, 370}, 118, [] { return Select_CanUseAiMode(AI_ESCORT) != 0; },
     [] { AlienStartTarget(&TargetModesRecord::Escort); }, [] { return AlienPagePicture(APAGE_HELP); }},
}};

std::span<const AlienPageButton> AlienButtonsOf(int32_t page)
{
    switch (page) {
    case 1: return kAlienMorphButtons;
    case 2: return kAlienAbilityButtons;
    case 3: return kAlienAttackButtons;
    case 4: return kAlienDefendButtons;
    default: return {};
    }
}

// A left click is a new press of the left button alone.
bool AlienLeftClick() { return MouseButtons == 1 && AlienPanel.PreviousButtons == 0; }

// The page button under the pointer, with its spoken help after nine frames; -1 none.
int32_t AlienHoverPageButton(int32_t page, std::span<const AlienPageButton> buttons, int32_t x, int32_t y)
{
    AlienPanelRecord& p = AlienPanel;
    int32_t over = -1;
    for (size_t i = 0; i < buttons.size() && over < 0; ++i)
        if (buttons[i].at.Inside(x, y))
            over = static_cast<int32_t>(i);
    const int32_t id = over < 0 ? -1 : page * 8 + over;
    if (id != p.PageHover) {
        p.PageHover = id;
        p.PageHoverCount = 0;
    }
    if (over < 0)
        return -1;
    DesktopModes.AlienPageHover = 1;
    const AlienPageButton& b = buttons[static_cast<size_t>(over)];
    if (b.allowed() && p.PageHoverCount < kAlienHoverLimit && ++p.PageHoverCount == kAlienHoverHelp && b.sample != 0)
        GameSound_Play(0, b.sample);
    return over;
}

// An action taken: the panel slides away and the page closes.
void AlienClosePage(int32_t page)
{
    DesktopModes.AlienSlideState = 1;
    AlienPageFlag(page) = 0;
}

// Pages 1..4: the right button alone hides the panel; a click on an allowed button acts.
void AlienButtonPageInput(int32_t page, int32_t x, int32_t y)
{
    const std::span<const AlienPageButton> buttons = AlienButtonsOf(page);
    const int32_t over = AlienHoverPageButton(page, buttons, x, y);
    if (MouseButtons == 4)
        DesktopModes.AlienSlideState = 1;
    if (DesktopModes.AlienSlideOffset != 0 || over < 0 || !AlienLeftClick())
        return;
    const AlienPageButton& b = buttons[static_cast<size_t>(over)];
    if (!b.allowed())
        return;
    b.action();
    AlienClosePage(page);
}

// Page 5 acts as it opens: every marked silo of the local player that stands complete
// sends off its transition object.
void AlienLaunchPage()
{
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        if (b.X == kBuildingRemoved || b.Type != kSiliconSilo || b.State != static_cast<int32_t>(BuildingState::Complete) ||
            (b.STATUS & kBuildingSelected) == 0 || (Game.PlayerNo != -1 && b.PNO != Game.PlayerNo))
            continue;
        Building_LaunchTObject(b.Key);
    }
    AlienPanel.Launched = 1;
    AlienPageFlag(5) = 0;
}

// The carousel's entry, when it names one.
const CostEntry* AlienItemEntry()
{
    const int32_t item = AlienPanelItem;
    return item >= 0 && item <= CostLastIndex ? &CostTable[static_cast<size_t>(item)] : nullptr;
}

bool AlienIsBuilding(const CostEntry& e) { return std::strcmp(e.Type, "BUILD") == 0; }

// Whether the carousel's entry may be bought now: its price, the level's offer, its
// prerequisites and, for a power plant, that the player has none yet.
bool AlienItemBuyable(const CostEntry& e)
{
    if (e.Price > AlienMoney() || e.Offered == 0)
        return false;
    if (AlienIsBuilding(e)) {
        if (Cost_BuildingTypeIndex(AlienPanelItem) == kAlienPowerPlant && Cost_CountLocalPowerPlants() >= 1)
            return false;
        return Prereq_Check(e.Name) != 0;
    }
    return e.IconSprite < 0 || Prereq_Check(e.Name) != 0;
}

constexpr std::array<std::string_view, 4> kAlienStaticDefences = {"AlienGunTower", "AlienSentrySoft", "AlienSentryArd",
                                                                  "AlienSentryRArd"};

void AlienParse(const char* format, int32_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    Command_Parse(LastCommand, line);
}

// A click on the carousel's item: building mode or unit placement when it may be bought.
void AlienBuyItem(int32_t& zoom)
{
    MissionModesRecord& m = MissionModes;
    AlienPanel.ItemFlash = 1;
    if (const CostEntry* e = AlienItemEntry()) {
        const bool buyable = AlienItemBuyable(*e);
        const std::string_view name = e->Name;
        if (AlienIsBuilding(*e)) {
            const int32_t type = Cost_BuildingTypeIndex(AlienPanelItem);
            m.PlaceBuildingType = type;
            m.BuildingMode = buyable && type >= 0 ? 1 : 0;
            if (m.BuildingMode) {
                AlienParse("CREATE BUILDING_UNIT %d", type);
                zoom = 0;
            }
        } else if (std::strcmp(e->Type, "ARTLR") == 0 || std::strcmp(e->Type, "MUNIT") == 0) {
            m.UnitPlacementMode = buyable ? 1 : 0;
            if (m.UnitPlacementMode && name != "AlienLaserMan") {
                for (std::string_view d : kAlienStaticDefences)
                    if (d == name)
                        AlienParse("CREATE STATIC_UNIT %d", AlienPanelItem);
                zoom = 0;
            }
        }
    }
    DesktopModes.AlienSlideState = 1;
    AlienPageFlag(kAlienBuildPage) = 0;
    DesktopModes.MouseLeftPressed = 1;
}

// The purchase modes buy what the carousel shows.
void AlienFollowItem()
{
    if (const CostEntry* e = AlienItemEntry()) {
        MissionModes.MenuCostIndex = AlienPanelItem;
        MissionModes.MenuItem = AlienIsBuilding(*e) ? Cost_BuildingTypeIndex(AlienPanelItem) : AlienPanelItem;
    }
}

constexpr AlienRect kAlienRepair = {323, 340, 403, 422};
constexpr AlienRect kAlienSell = {347, 367, 408, 430};
constexpr AlienRect kAlienCycle = {338, 369, 360, 392};
constexpr AlienRect kAlienItem = {170, 300, 330, 420};

// Repair or sell mode from the building page: the panel goes and the click is used up.
void AlienStartMode(int32_t MissionModesRecord::*on, int32_t MissionModesRecord::*off)
{
    AlienPanel_Retract();
    MissionModes.*on = 1;
    MissionModes.*off = 0;
    MissionModes.MouseOnControlPanel = 1;
    DesktopModes.MouseLeftPressed = 1;
}

void AlienBuildPageInput(int32_t x, int32_t y, int32_t& zoom)
{
    MissionModesRecord& m = MissionModes;
    AlienPanelRecord& p = AlienPanel;
    AlienFollowItem();
    const bool over = kAlienRepair.Inside(x, y) || kAlienSell.Inside(x, y) || kAlienCycle.Inside(x, y) ||
                      kAlienItem.Inside(x, y);
    DesktopModes.AlienPageHover = over ? 1 : 0;
    bool stepped = false;
    if (DesktopModes.AlienSlideOffset == 0) {
        if (kAlienCycle.Inside(x, y) && p.ItemDelay == 0 && (MouseButtons == 1 || MouseButtons == 4)) {
            AlienPanelItem = MouseButtons == 1 ? AlienPanel_NextItem(AlienPanelItem) : AlienPanel_PrevItem(AlienPanelItem);
            p.ItemDelay = kAlienItemDelay;
            stepped = true;
            AlienFollowItem();
        } else if (AlienLeftClick() && kAlienRepair.Inside(x, y)) {
            AlienStartMode(&MissionModesRecord::RepairMode, &MissionModesRecord::SellMode);
            return;
        } else if (AlienLeftClick() && kAlienSell.Inside(x, y)) {
            AlienStartMode(&MissionModesRecord::SellMode, &MissionModesRecord::RepairMode);
            return;
        } else if (AlienLeftClick() && kAlienItem.Inside(x, y)) {
            AlienBuyItem(zoom);
            return;
        }
    }
    if (MouseButtons == 4 && !stepped && p.ItemDelay == 0) {
        DesktopModes.AlienSlideState = 1;
        m.BuildingMode = m.UnitPlacementMode = m.RepairMode = m.SellMode = 0;
        p.ItemFlash = 0;
        DesktopModes.MouseRightPressed = 1;
    }
}

void AlienEdgeInput(int32_t x, int32_t y)
{
    AlienPanelRecord& p = AlienPanel;
    DesktopModesRecord& d = DesktopModes;
    int32_t over = -1;
    if (d.MouseLeftPressed == 0) {
        for (size_t i = 0; i < kAlienEdge.size() && over < 0; ++i)
            if (kAlienEdge[i].at.Holds(x, y))
                over = static_cast<int32_t>(i);
        if (over != p.HoverButton) {
            p.HoverButton = over;
            p.HoverCount = 0;
        }
        if (over >= 0 && p.HoverCount < kAlienHoverLimit && ++p.HoverCount == kAlienHoverHelp &&
            kAlienEdge[static_cast<size_t>(over)].sample != 0)
            GameSound_Play(0, kAlienEdge[static_cast<size_t>(over)].sample);
        if (over == 0 && MouseButtons != 0) {
            p.Request = 0;
            p.ZoomOut = MouseButtons == 4 ? 1 : 0;
            if ((MouseButtons & 1) != 0)
                d.MouseLeftPressed = 1;
        } else if (over > 0 && MouseButtons == 1) {
            p.Request = over;
            d.MouseLeftPressed = 1;
        }
    }
    if (over >= 0) {
        d.MouseOnAlienControlPanel = 1;
        MissionModes.MouseOnControlPanel = 1;
        d.BandBoxDrag = 0;
    } else {
        d.MouseOnAlienControlPanel = 0;
        p.HoverCount = 0;
    }
    // With no button down the press is over. (Setting the left latch here instead, as the
    // frame's end clears it anyway, would only hide the blob read-out the pointer draws
    // in between.)
    if (MouseButtons == 0) {
        p.ZoomLatch = 0;
        p.Request = -1;
        d.MouseLeftPressed = 0;
    }
}

bool AlienZoomAllowed()
{
    const MissionModesRecord& m = MissionModes;
    return (m.BuildingMode == 0 && MissionLatches.key[MKEY_EQUALS] == 0 && MissionLatches.key[MKEY_MINUS] == 0 &&
            View_AlienZoomBuildingReady(Game.PlayerNo) == 1) ||
           Game.EditMode != 0;
}

void AlienZoomRequest(int32_t& zoom)
{
    AlienPanelRecord& p = AlienPanel;
    if (p.ZoomLatch != 0 || AlienOpenPage() != 0 || !AlienZoomAllowed())
        return;
    if (p.ZoomOut == 0 && zoom >= 1)
        --zoom;
    else if (p.ZoomOut != 0 && zoom <= 1)
        ++zoom;
    else
        return;
    GameSound_Play(0, kAlienZoomSample);
    p.ZoomLatch = 1;
}

void AlienOpenRequest(int32_t page)
{
    DesktopModesRecord& d = DesktopModes;
    AlienPageFlag(page) = 1;
    if (page == 5)
        AlienLaunchPage();
    if (page != 5)
        d.AlienSlideState = 2;
    if (page == kAlienBuildPage)
        MissionModes.BuildingMode = MissionModes.UnitPlacementMode = 0;
    // One page per press: the held button does not open it again once it has closed.
    AlienPanel.Request = -1;
}

// ---- drawing, into BackScreen

constexpr int32_t kAlienFill = 0, kAlienBorder = 1;
int32_t AlienColour(int32_t which)
{
    return which == kAlienFill ? Col_RGBTo565(64, 44, 80) : Col_RGBTo565(120, 96, 152);
}

void AlienTextBox(const char* text, int32_t x, int32_t y)
{
    Desktop_TextBox(text, x + 80, y + 80, AlienColour(kAlienFill), AlienColour(kAlienBorder));
}

// The building page's words stand centred over its item, above the item's picture: clear
// of the cycle, repair and sell buttons and off the view's edge.
void AlienItemCaption(const char* text, int32_t offset)
{
    const int32_t width = 8 * static_cast<int32_t>(std::strlen(text)) + 4;
    const int32_t x = std::max((kAlienItem.x1 + kAlienItem.x2 - width) / 2, 4);
    Desktop_TextBox(text, x + 64, kAlienItem.y1 + offset + 64, AlienColour(kAlienFill), AlienColour(kAlienBorder));
}

// A picture centred on a view rectangle, moved down by the slide offset. A page
// button's picture is lifted to end above the edge buttons.
void AlienCentred(int32_t sprite, const AlienRect& at, int32_t offset, uint32_t mode, bool aboveEdge = false)
{
    if (sprite < 0)
        return;
    const int32_t h = Sprite_GetHeight(sprite);
    const int32_t cx = (at.x1 + at.x2) / 2 + 64;
    int32_t top = (at.y1 + at.y2) / 2 + 64 - h / 2;
    if (aboveEdge)
        top = std::min(top, kAlienEdgeTop + 64 - h);
    Sprite_Direct(cx - Sprite_GetWidth(sprite) / 2, top + offset, sprite, mode);
}

// The buttons of pages 1..4: lit when allowed, dim when not, the hovered one highlighted.
void AlienDrawButtons(int32_t page, int32_t x, int32_t y, int32_t offset)
{
    const std::span<const AlienPageButton> buttons = AlienButtonsOf(page);
    const AlienPanelRecord& p = AlienPanel;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const AlienPageButton& b = buttons[i];
        const bool allowed = b.allowed();
        Sprite_SetShade(80);
        AlienCentred(b.picture(), b.at, offset, allowed ? kAlienLit : kAlienDim, true);
        const bool hovered = p.PageHover == page * 8 + static_cast<int32_t>(i);
        if (hovered && allowed && p.PageHoverCount >= kAlienHoverHelp) {
            Sprite_SetShade(200);
            AlienCentred(b.picture(), b.at, offset, kAlienAdd, true);
        }
    }
    const int32_t over = p.PageHover >= 0 && p.PageHover / 8 == page ? p.PageHover % 8 : -1;
    if (over < 0)
        return;
    char text[32];
    if (page == 1) {
        std::snprintf(text, sizeof text, "%d", AlienMorphPrice(over + 1));
        AlienTextBox(text, x, y);
    } else if (page == 2 && over >= 3) {
        const int32_t kind = TerraformSlots[static_cast<size_t>(over - 3)].kind;
        std::snprintf(text, sizeof text, "%d/%d", AlienMorphPrice(kAlienMorphPrices + kind), AlienMoney());
        AlienTextBox(text, x, y);
    }
}

// The abilities page: its three pictures (invisibility, shield, bio-forming) are the
// frames of one sprite; the filled terraform slots show their own pictures.
void AlienDrawAbilities(int32_t offset)
{
    const int32_t art = DesktopArt.abilitiesPage;
    for (int32_t frame = 0; frame < 3 && art >= 0; ++frame) {
        const AlienPageButton& b = kAlienAbilityButtons[static_cast<size_t>(frame)];
        Sprite_SetShade(80);
        const int32_t w = Sprite_GetFrameWidth(art, frame), h = Sprite_GetFrameHeight(art, frame);
        Sprite_DirectFrame((b.at.x1 + b.at.x2) / 2 + 64 - w / 2, (b.at.y1 + b.at.y2) / 2 + 64 + offset - h / 2, art, frame,
                           b.allowed() ? kAlienLit : kAlienDim);
    }
    Sprite_SetShade(255);
    const int32_t palette = Sprite_GetPalette();
    for (int32_t slot = 0; slot < kTerraformSlots; ++slot) {
        const TerraformSlot& s = TerraformSlots[static_cast<size_t>(slot)];
        if (!AlienSlotFilled(slot) || s.iconSprite < 0)
            continue;
        if (s.paletteSlot >= 0)
            Sprite_SetPalette(s.paletteSlot);
        Sprite_DirectScaled(334, 404 + 30 * slot + offset, s.iconScale, s.iconSprite, kAlienKeyed);
        Sprite_SetPalette(palette);
    }
}

// The building page: the item on offer (a ghost when it cannot be bought) and the cycle,
// repair and sell buttons; the price over the item while the pointer is on it or on the
// cycle button.
void AlienDrawBuildPage(int32_t x, int32_t y, int32_t offset)
{
    if (const CostEntry* e = AlienItemEntry()) {
        const bool buyable = AlienItemBuyable(*e);
        if (AlienIsBuilding(*e)) {
            const int32_t t = Cost_BuildingTypeIndex(AlienPanelItem);
            const int32_t at = (t == kZoomOnLoss ? 438 : 453) + offset;
            if (t >= 0 && buyable)
                BuildingType_Draw(t, 300, at, 50);
            else if (t >= 0)
                BuildingType_DrawGhost(t, 300, at, 50, 100);
        } else if (e->IconSprite >= 0) {
            const bool dim = !buyable || (std::strcmp(e->Name, "AlienLaserMan") == 0 &&
                                          Build_HasWorking(kAlienGenerator, Game.PlayerNo) == 0);
            Sprite_SetShade(dim ? 100 : 255);
            AlienCentred(e->IconSprite, kAlienItem, offset, kAlienKeyed);
            Sprite_SetShade(255);
        }
        if (kAlienItem.Inside(x, y) || kAlienCycle.Inside(x, y)) {
            char text[300];
            std::snprintf(text, sizeof text, "%s %d/%d", e->Description, e->Price, AlienMoney());
            AlienItemCaption(text, offset);
        }
    }
    // Cycle, repair, sell; repair and sell blink while the pointer is on them.
    const AlienRect rects[3] = {kAlienCycle, kAlienRepair, kAlienSell};
    for (size_t i = 0; i < 3; ++i) {
        const bool blinking = i > 0 && rects[i].Inside(x, y) && Game.FrameCount % 12 >= 7;
        if (!blinking)
            AlienCentred(DesktopArt.buildingButtons[i], rects[i], offset, kAlienKeyed);
    }
}

// The edge button of a page, or the zoom button, drawn pressed.
void AlienDrawPressed(int32_t button)
{
    const int32_t sprite = button >= 0 && button < 6 ? DesktopArt.alienButtons[static_cast<size_t>(button)] : -1;
    if (sprite < 0)
        return;
    const ArtPoint at = AlienPanelLayout[static_cast<size_t>(6 + button)];
    Sprite_SetShade(80);
    Sprite_Direct(at.x, at.y - 20, sprite, kAlienAdd);
}

}  // namespace

void AlienPanel_Reset() { AlienPanel = AlienPanelRecord{}; }

void AlienPanel_Input(int32_t x, int32_t y, int32_t& zoom)
{
    AlienPanelRecord& p = AlienPanel;
    if (p.ItemDelay > 0)
        --p.ItemDelay;
    if (DesktopModes.BandBoxDrag != 0 || Desktop_AnyDialog()) {
        p.PreviousButtons = MouseButtons;
        return;
    }
    AlienEdgeInput(x, y);
    const int32_t page = AlienOpenPage();
    if (page != 0)
        DesktopModes.MouseOnAlienControlPanel = 1;
    if (page >= 1 && page <= 4)
        AlienButtonPageInput(page, x, y);
    else if (page == 5)
        AlienLaunchPage();
    else if (page == kAlienBuildPage)
        AlienBuildPageInput(x, y, zoom);
    if (p.Request == 0) {
        AlienZoomRequest(zoom);
    } else if (p.Request >= 1 && p.Request <= kAlienBuildPage && p.Request != AlienOpenPage()) {
        // Another page's button turns to that page; the open one closes.
        if (const int32_t open = AlienOpenPage(); open != 0)
            AlienPageFlag(open) = 0;
        AlienOpenRequest(p.Request);
    }
    p.PreviousButtons = MouseButtons;
}

void AlienPanel_DrawPage(int32_t x, int32_t y, int32_t)
{
    if (DesktopModes.BandBoxDrag || Desktop_AnyDialog() || Portal_Select(BackScreen) < 0)
        return;
    AlienPanelRecord& p = AlienPanel;
    const int32_t shade = Sprite_GetShade();
    if (p.Request == 0)
        AlienDrawPressed(0);
    const int32_t page = p.Launched ? 5 : AlienOpenPage();
    p.Launched = 0;
    if (page == 0) {
        Sprite_SetShade(shade);
        return;
    }
    const int32_t offset = DesktopModes.AlienSlideOffset;
    Sprite_SetShade(255);
    const ArtPoint frame = AlienPanelLayout[3];
    if (DesktopArt.alienFrame[3] >= 0)
        Sprite_Direct(frame.x, frame.y + offset, DesktopArt.alienFrame[3], kAlienKeyed);
    if (page == 2)
        AlienDrawAbilities(offset);
    if (page >= 1 && page <= 4)
        AlienDrawButtons(page, x, y, offset);
    else if (page == kAlienBuildPage)
        AlienDrawBuildPage(x, y, offset);
    if (page <= 5)
        AlienDrawPressed(page);
    Sprite_SetShade(shade);
}

void AlienPanel_DrawFlash()
{
    AlienPanelRecord& p = AlienPanel;
    if (p.ItemFlash == 0)
        return;
    p.ItemFlash = 0;
    if (DesktopArt.noPower < 0 || Portal_Select(BackScreen) < 0)
        return;
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(255);
    Sprite_DirectScaled(299, 449, 150, DesktopArt.noPower, kAlienAdd);
    Sprite_SetShade(shade);
}

void Select_ToggleShield()
{
    AlienEachSelected([](int32_t r, Object&) { Object_ToggleShield(r); });
}

void Select_ToggleInvis()
{
    AlienEachSelected([](int32_t r, Object&) { Object_ToggleInvis(r); });
}

void Select_Morph(int32_t index)
{
    const int32_t price = AlienMorphPrice(index + kAlienMorphPrices);
    int32_t* money = Game_LocalEntry(Game.Resources);
    if (!money || index < 0 || index + kAlienMorphPrices >= kMorphCosts)
        return;
    AlienEachSelected([&](int32_t r, Object& o) {
        if (*money < price)
            return;
        *money -= price;
        if (o.PlayerNo == Game.PlayerNo)
            Object_Morph(r, index);
    });
}

void Select_Terraform(int32_t kind)
{
    if (kind <= 0 || AlienMorphPrice(kind) == 0)
        return;
    AlienEachSelected([&](int32_t r, Object&) {
        const ObjectType* t = Object_TypeOf(r);
        if (t && std::strcmp(t->name, "AlienLaserMan") == 0)
            Object_StartTerraform(r, kind);
    });
    Game.CurrentMorph = kind;
}
