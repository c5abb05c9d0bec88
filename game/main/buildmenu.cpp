/*
 * Runs the human side's build menus, which stay up while a mouse button is held and choose on
 * release. HumanPanel_BuildMenu picks the open menu, whose handler refreshes availability through
 * MenuStart and passes a drawing callback to MenuFrameOf. While a button is down, MenuRunMenu
 * notes the hovered entry in HumanPanel and draws the tiles; the first frame without one reads
 * that entry back and closes the menu. The handler then tests the entry again and either starts
 * placement through MissionModes or turns it down, in some cases with a message on the panel.
 */
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/ai/alien.h"
#include "game/building/buildtype.h"
#include "game/building/draw.h"
#include "game/cost/cost.h"
#include "game/cost/costload.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/shared/panelpost.h"
#include "game/main/button.h"
#include "game/main/desktop.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/modify/command.h"
#include "game/prereq/prereq.h"
#include "game/screen/panel.h"

namespace {

constexpr int32_t kMenuTileSize = 100;
constexpr int32_t kMenuMenuPanel = 2;
constexpr uint32_t kMenuKeyed = 2;
constexpr uint32_t kMenuAdd = 3;
constexpr int32_t kMenuPowerPlantType = 4;
constexpr int32_t kMenuExtensionType = 24;

// Choosing one of these units also records a CREATE STATIC_UNIT command. The match is exact,
// including letter case.
constexpr std::string_view kMenuStaticUnits[] = {"HumanSAM",        "HumanBunker",    "HumanGunTower",  "AlienGunTower",
                                             "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd"};

bool MenuIsStaticUnit(std::string_view name)
{
    for (std::string_view s : kMenuStaticUnits)
        if (s == name)
            return true;
    return false;
}

bool MenuEdit() { return Game.EditMode != 0; }

// Without a local entry the money counts as 0, so an entry with a price above 0 is then too dear.
int32_t MenuMoney()
{
    const int32_t* money = Game_LocalEntry(Game.Resources);
    return money ? *money : 0;
}

bool MenuAffordable(const CostEntry& e) { return MenuMoney() >= e.Price; }

// A mark of the desk art, centred at (x, y).
void MenuMark(int32_t sprite, int32_t x, int32_t y, int32_t percent)
{
    if (sprite >= 0)
        Sprite_DirectScaledFrame(x, y, percent, sprite, 0, kMenuKeyed);
}

void MenuUnavailable(int32_t x, int32_t y) { MenuMark(DesktopArt.menuCross, x + 50, y + 50, 100); }

void MenuHighlight(int32_t x, int32_t y)
{
    if (DesktopArt.menuBack < 0)
        return;
    // The shade is state of the sprite code, so it is saved and put back; otherwise sprites drawn
    // later would keep the value 60.
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(60);
    Sprite_Direct(x + 2, y + 2, DesktopArt.menuBack, kMenuAdd);
    Sprite_SetShade(shade);
}

// The tile's halved grey ground and its two-pixel bevel.
void MenuTileGround(int32_t x, int32_t y)
{
    // A tile covers x to x + 99, hence the size minus one. The dark edges are drawn after the
    // light ones and so win the corners where the two meet.
    const int32_t last = kMenuTileSize - 1;
    Draw_SetColour(Col_RGBTo565(128, 128, 128), 0, 14);
    Draw_BoxFill(x, y, x + last, y + last);
    Draw_SetColour(Col_RGBTo565(200, 200, 200), 0, 1);
    for (int32_t i = 0; i < 2; ++i) {
        Draw_HLine(x, y + i, x + last);
        Draw_VLine(x + i, y, y + last);
    }
    Draw_SetColour(Col_RGBTo565(120, 120, 120), 0, 1);
    for (int32_t i = 0; i < 2; ++i) {
        Draw_HLine(x, y + last - i, x + last);
        Draw_VLine(x + last - i, y, y + last);
    }
}

struct MenuMenuFrame {
    int32_t x = 0, y = 0, buttons = 0;   // pointer in view pixels
};

MenuMenuFrame MenuReadMouse()
{
    MenuMenuFrame f;
    Mouse_GetState(&f.x, &f.y, &f.buttons);
    MissionModes.MouseOnControlPanel = 1;
    return f;
}

bool MenuHolds(const MenuTile& t, const MenuMenuFrame& f)
{
    // Adding 64 turns view pixels into the coordinates of the tiles. The far edges are excluded,
    // so a tile at 100 covers 100 to 199 and one starting at 200 does not share a pixel with it.
    const int32_t px = f.x + 64, py = f.y + 64;
    return px >= t.x && px < t.x + kMenuTileSize && py >= t.y && py < t.y + kMenuTileSize;
}

// The two alien tanks' icons are coloured by palettes of their own, which the
// mission loads with its art; -1 for every other icon.
int32_t MenuIconPalette(std::string_view name)
{
    if (name == "AlienTank")
        return MissionSprites.palettes[1];
    if (name == "AlienTank2")
        return MissionSprites.palettes[2];
    return -1;
}

// ProducerState decides a unit's tile: -1 crosses it out, 0 is ready, 1 adds the spanner, 2 the
// spark, and any other value both. Only a ready unit, or any unit in edit mode, reacts to
// hovering.
void MenuUnitPicture(const CostEntry& e, const MenuTile& t, int32_t scale, bool hovered)
{
    const int32_t cx = t.x + 50, cy = t.y + 50;
    // This test stands before all others, so an entry without an icon gets no mark either, not
    // even a cross.
    if (std::strcmp(e.IconName, "NULL") == 0)
        return;
    const auto icon = [&](int32_t percent) {
        const int32_t own = MenuIconPalette(e.Name);
        // The current palette is shared by later sprites, so it is put back after an icon that
        // brings its own.
        const int32_t saved = Sprite_GetPalette();
        if (own >= 0)
            Sprite_SetPalette(own);
        MenuMark(e.IconSprite, cx, cy, percent);
        Sprite_SetPalette(saved);
    };
    if (MenuEdit()) {
        if (hovered)
            MenuHighlight(t.x, t.y);
        // Hovering enlarges the icon by a tenth in whole numbers: a scale of 80 becomes 80 * 110 /
        // 100 = 88.
        icon(hovered ? scale * 110 / 100 : scale);
        return;
    }
    if (e.Offered == 0 || Prereq_Check(e.Name) == 0 || e.ProducerState == -1) {
        MenuUnavailable(t.x, t.y);
        return;
    }
    int32_t marks = 0;
    switch (e.ProducerState) {
    case 0:
        if (hovered)
            MenuHighlight(t.x, t.y);
        icon(hovered ? scale * 110 / 100 : scale);
        break;
    case 1:
        icon(scale);
        MenuMark(DesktopArt.menuSpanner, t.x + 80, t.y + 80, 60);
        marks = 1;
        break;
    case 2:
        icon(scale);
        MenuMark(DesktopArt.menuSpark, t.x + 80, t.y + 80, 60);
        marks = 1;
        break;
    default:
        icon(scale);
        MenuMark(DesktopArt.menuSpanner, t.x + 80, t.y + 80, 60);
        MenuMark(DesktopArt.menuSpark, t.x + 60, t.y + 80, 60);
        marks = 2;
        break;
    }
    if (!MenuAffordable(e))
        MenuMark(DesktopArt.menuDollar, t.x + 80 - 20 * marks, t.y + 80, 60);
}

void MenuBuildingPicture(const CostEntry& e, const MenuTile& t, bool hovered)
{
    const int32_t cx = t.x + 50, cy = t.y + 50;
    if (hovered)
        MenuHighlight(t.x, t.y);
    bool any = false;
    // The loop goes on after a match, so types that share a name are all drawn in this tile, later
    // ones over earlier ones.
    for (int32_t type = 0; type < kBuildingTypes; ++type) {
        if (std::strcmp(BuildingTypeTable[static_cast<size_t>(type)].Name, e.Name) != 0)
            continue;
        any = true;
        // ProducerState reads the other way round from units: for a building 0 crosses the tile
        // out, while for a unit 0 means ready.
        const bool ok = MenuEdit() || (e.Offered != 0 && Prereq_Check(e.Name) != 0 && e.ProducerState != 0);
        if (!ok) {
            MenuUnavailable(t.x, t.y);
            continue;
        }
        const auto picture = [&](int32_t scale) {
            BuildingType_Draw(type, cx, cy, scale);
            // The extension's picture is completed by drawing the power plant over it at the same
            // place and scale.
            if (type == kMenuExtensionType)
                BuildingType_Draw(kMenuPowerPlantType, cx, cy, scale);
        };
        if (MenuEdit() || MenuAffordable(e)) {
            if (hovered)
                MenuHighlight(t.x, t.y);
            picture(hovered ? 60 : 50);
        } else {
            picture(50);
            MenuMark(DesktopArt.menuDollar, t.x + 80, t.y + 80, 100);
        }
        const bool ownsPlant = AI_PlayerHasBuildingKind(Game.PlayerNo) != 0;
        // The two types depend on the plant in opposite ways: the extension is crossed out without
        // one, the plant once the player has one. The cross goes over the finished picture, and
        // edit mode does not lift it.
        if ((type == kMenuExtensionType && !ownsPlant) || (type == kMenuPowerPlantType && ownsPlant))
            MenuUnavailable(t.x, t.y);
    }
    if (!any)
        MenuUnavailable(t.x, t.y);
}

void MenuDebugFigures(const CostEntry& e, const MenuTile& t)
{
    if (DebugShowCycle == 0)
        return;
    Text_Printf(t.x + 10, t.y + 10, "%d", e.ProducerState);
    Text_Printf(t.x + 20, t.y + 10, "%d", e.Offered);
}

// The price and figures of the hovered entry, or panel 2 cleared.
void MenuHoverInfo(int32_t entry, const MenuMenuFrame& f, bool unitMenu)
{
    const CostEntry* e = entry >= 0 ? &CostTable[static_cast<size_t>(entry)] : nullptr;
    // A busy unit still shows its price, since only -1 hides it; a building needs a state other
    // than 0. Both must be on offer.
    const bool shown = e && e->Offered != 0 && (unitMenu ? e->ProducerState != -1 : e->ProducerState != 0);
    if (!shown) {
        Panel_Reset(kMenuMenuPanel);
        return;
    }
    char price[24];
    std::snprintf(price, sizeof price, "$%d", e->Price);
    Desktop_TextBox(price, f.x + 80, f.y + 80, 0, Col_RGBTo565(255, 255, 255));
    // The price appears even if a prerequisite is missing; only the properties wait for it.
    if (Prereq_Check(e->Name) != 0)
        Panel_ShowProperties(e->Name);
}

// The entries a menu shows, in table order, and the tile each takes.
template <typename Each>
void MenuForTiles(int32_t first, int32_t count, Each each)
{
    // The number goes up only for entries that are shown, so the tiles have no gaps: if the second
    // of three entries is skipped, the others take tiles 0 and 1. Both passes of MenuRunMenu rely
    // on getting the same numbering.
    int32_t tile = 0;
    // CostLastIndex is itself a usable entry, hence the <=, while kCostEntries keeps the index
    // inside the table.
    for (int32_t i = first; i < first + count && i <= CostLastIndex && i < kCostEntries; ++i) {
        const CostEntry& e = CostTable[static_cast<size_t>(i)];
        if (e.SideCode != 1 && !MenuEdit())
            continue;
        each(i, e, HumanPanel_TilePosition(tile++));
    }
}

// The release that closes the menu: the entry hovered last, when it lay inside the view.
int32_t MenuReleasedEntry()
{
    HumanPanelRecord& p = HumanPanel;
    MissionModes.BuildMenuOpen = 0;
    const int32_t entry = p.MenuHoverEntry;
    // Cleared as soon as it is read, so one release cannot be answered twice.
    p.MenuHoverEntry = -1;
    const int32_t px = p.MenuHoverX + 64, py = p.MenuHoverY + 64;
    // The position is that of the last frame with a button held, not of the release. In view
    // pixels the accepted area runs from 17 to 414 across and from 19 to 417 down.
    if (entry < 0 || entry > CostLastIndex || px < 81 || px > 478 || py < 83 || py > 481)
        return -1;
    return entry;
}

// The format must hold exactly one %d, as the value is the only argument passed with it.
void MenuRecord(const char* format, int32_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    Command_Parse(LastCommand, line);
}

template <typename Draw>
void MenuRunMenu(int32_t first, int32_t count, bool unitMenu, Draw draw)
{
    // The mouse is read a second time after MenuFrameOf. If the button came up in between, nothing
    // is changed, and the entry hovered before is still there for the release on the next frame.
    const MenuMenuFrame f = MenuReadMouse();
    if (f.buttons == 0)
        return;
    HumanPanelRecord& p = HumanPanel;
    p.MenuHoverEntry = -1;
    // This pass only looks for the hovered tile. It comes before the portal is selected, so the
    // entry is up to date even if BackScreen cannot be drawn to, and before the drawing pass,
    // which needs to know the entry.
    MenuForTiles(first, count, [&](int32_t i, const CostEntry&, const MenuTile& t) {
        if (MenuHolds(t, f)) {
            p.MenuHoverEntry = i;
            p.MenuHoverX = f.x;
            p.MenuHoverY = f.y;
        }
    });
    if (Portal_Select(BackScreen) < 0)
        return;
    MenuForTiles(first, count, [&](int32_t i, const CostEntry& e, const MenuTile& t) {
        MenuTileGround(t.x, t.y);
        draw(e, t, i == p.MenuHoverEntry);
        MenuDebugFigures(e, t);
    });
    MenuHoverInfo(p.MenuHoverEntry, f, unitMenu);
}

// Each frame of a menu starts without building mode and with the producers recounted;
// the menu's first entry, -1 none.
int32_t MenuStart(int32_t (*firstOfType)())
{
    MissionModes.BuildingMode = 0;
    Cost_UpdateAvailability(Game.PlayerNo);
    return firstOfType();
}

// One frame of a menu from its first entry: drawn while a button is held; on the first
// frame without one the menu closes and the entry let go of is the answer, -1 none.
template <typename Draw>
int32_t MenuFrameOf(int32_t first, int32_t count, bool unitMenu, Draw draw)
{
    if (first == -1)
        return -1;
    int32_t buttons = 0, x = 0, y = 0;
    Mouse_GetState(&x, &y, &buttons);
    if (buttons != 0) {
        MenuRunMenu(first, count, unitMenu, draw);
        return -1;
    }
    MissionModes.MouseOnControlPanel = 1;
    return MenuReleasedEntry();
}

}  // namespace

// The last match wins, which is also the type drawn on top in the tile. The result is -1 when no
// type has the name.
int32_t HumanPanel_TypeNamed(const char* name)
{
    int32_t found = -1;
    for (int32_t type = 0; type < kBuildingTypes; ++type)
        if (std::strcmp(BuildingTypeTable[static_cast<size_t>(type)].Name, name) == 0)
            found = type;
    return found;
}

void HumanPanel_BuildMenu(int32_t, int32_t& zoom)
{
    // The quit question (or any other) closes the menu, or the tile hovered before it
    // would be bought when the button is found up after the answer.
    if (MissionModes.QuitMode != 0 || Desktop_AnyDialog()) {
        MissionModes.BuildMenuOpen = 0;
        HumanPanel.MenuHoverEntry = -1;
        return;
    }
    switch (MissionModes.BuildMenuOpen) {
    case 1: HumanPanel_UnitMenu(zoom, 0, CostArtlrCount); break;
    case 2: HumanPanel_UnitMenu(zoom, 1, CostMunitCount); break;
    case 3: HumanPanel_BuildingMenu(zoom, 0, CostBuildCount); break;
    default: break;
    }
}

void HumanPanel_UnitMenu(int32_t&, int32_t kind, int32_t count)
{
    const int32_t first = MenuStart(kind == 0 ? Cost_FirstArtlr : Cost_FirstMunit);
    const int32_t scale = kind == 0 ? 100 : 80;
    const int32_t entry = MenuFrameOf(first, count, true, [&](const CostEntry& e, const MenuTile& t, bool hovered) {
        MenuUnitPicture(e, t, scale, hovered);
    });
    if (entry < 0)
        return;
    const CostEntry& e = CostTable[static_cast<size_t>(entry)];
    // These tests repeat the ones behind the tile's picture, because the release comes on a later
    // frame, when money and availability may have changed.
    const bool chosen = MenuEdit() || (e.Offered != 0 && e.SideCode == 1 && e.ProducerState == 0 && MenuAffordable(e) &&
                                   Prereq_Check(e.Name) != 0);
    if (!chosen) {
        // Let go of on a unit its tile marks busy or too dear: the panel says why. A
        // crossed-out tile says it already.
        if (e.Offered != 0 && e.ProducerState != -1 && Prereq_Check(e.Name) != 0)
            Panel_ShowRefusal(e.ProducerState != 0 ? REFUSED_PRODUCER : REFUSED_MONEY);
        return;
    }
    if (MenuIsStaticUnit(e.Name))
        MenuRecord("CREATE STATIC_UNIT %d", entry);
    MissionModes.UnitPlacementMode = 1;
    // For a unit both fields hold the index into CostTable; the building menu stores the building
    // type in MenuItem instead.
    MissionModes.MenuItem = MissionModes.MenuCostIndex = entry;
    DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 1;
}

void HumanPanel_BuildingMenu(int32_t& zoom, int32_t, int32_t count)
{
    const int32_t first = MenuStart(Cost_FirstBuild);
    const int32_t entry = MenuFrameOf(first, count, false, [](const CostEntry& e, const MenuTile& t, bool hovered) {
        MenuBuildingPicture(e, t, hovered);
    });
    if (entry < 0)
        return;
    const CostEntry& e = CostTable[static_cast<size_t>(entry)];
    const bool chosen = MenuEdit() || (e.Offered != 0 && e.ProducerState != 0 && e.SideCode == 1 && MenuAffordable(e) &&
                                   Prereq_Check(e.Name) != 0);
    if (!chosen) {
        // A building its tile marks too dear: the panel says why.
        if (e.Offered != 0 && e.ProducerState != 0 && Prereq_Check(e.Name) != 0)
            Panel_ShowRefusal(REFUSED_MONEY);
        return;
    }
    const int32_t type = HumanPanel_TypeNamed(e.Name);
    // This has to follow MenuStart, which clears the flag on each frame of a menu. The release has
    // already set BuildMenuOpen to 0, so the next frame does not clear it again.
    MissionModes.BuildingMode = 1;
    // Written through the reference, so the caller's own zoom is reset; the unit menu leaves it
    // alone.
    zoom = 0;
    MissionModes.MenuCostIndex = entry;
    MissionModes.PlaceBuildingType = type;
    MissionModes.MenuItem = type;
    DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 1;
    MenuRecord("CREATE BUILDING_UNIT %d", type);
}
