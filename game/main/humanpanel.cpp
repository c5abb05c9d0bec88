/*
 * Runs the human control panel: HumanPanel_Input turns the mouse into modes and orders,
 * HumanPanel_Draw paints the result. A press only records its button number in
 * MissionModes.PanelHold; the action follows in the frame that finds the mouse buttons up, before
 * the hold is cleared. PanelBuildingKind decides what buttons 5 and 6 carry, and both paths work
 * from the same row tables. Drawing is not passive: it counts hover frames, plays the rows' spoken
 * help and sets the building type to place.
 */
#include "game/main/humanpanel.h"

#include <algorithm>
#include <array>

#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/cost/cost.h"
#include "game/cost/items.h"
#include "game/cost/pad.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/range.h"
#include "game/main/slider.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/object/object.h"
#include "game/object/select.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"

HumanPanelRecord HumanPanel;

namespace {

// StripY, in BackScreen pixels, at which a held button is kept; 482 - 64 puts the bar's top at
// view y 418.
constexpr int32_t kPanelPanelUp = 482;
constexpr int32_t kPanelInformationPanel = 2;
constexpr int32_t kPanelClickSample = 44;
constexpr uint32_t kPanelKeyed = 2;
constexpr uint32_t kPanelSubtract = 4;
// Help plays as a hover count reaches 9. Counting stops at 10, so 9 is not passed again until the
// count is reset.
constexpr int32_t kPanelHoverHelp = 9;
constexpr int32_t kPanelHoverLimit = 10;
// The top row of buttons and the build-menu buttons, view pixels.
constexpr int32_t kPanelTopRowY0 = 423, kPanelTopRowY1 = 444;
constexpr int32_t kPanelMenuRowY0 = 429, kPanelMenuRowY1 = 445;
constexpr int32_t kPanelArrowY0 = 425, kPanelArrowY1 = 441;

enum PanelPopupKind : int32_t { POPUP_ORDERS, POPUP_HELI, POPUP_HARRIER, POPUP_LAUNCHER, POPUP_NONE };

struct PanelButtonSpan {
    int32_t x0, x1;
};
// Both ends belong to the button; the six pixels between two buttons, such as 33..38, belong to
// none. HumanPanel_Draw places the same buttons at 6 + 32 * n.
constexpr std::array<PanelButtonSpan, 6> kPanelTopButtons = {{{7, 32}, {39, 64}, {71, 96}, {103, 128}, {135, 160}, {167, 192}}};
// Sound numbers for buttons 1 to 4; PanelTopRowHover turns away 5 and 6 before it indexes this.
constexpr std::array<int32_t, 4> kPanelButtonHelp = {113, 114, 99, 112};

struct PanelMenuButton {
    int32_t x0, x1, menu;
};
constexpr std::array<PanelMenuButton, 3> kPanelMenuButtons = {{{329, 363, 1}, {364, 397, 2}, {398, 427, 3}}};

// The order popups' rows, top to bottom: popup 5 then popup 6.
struct PanelOrderRow {
    int32_t aiMode;       // the mode a selected unit must be able to use
    bool singleOnly;      // not in a network game
    bool target;          // a target mode rather than an AI mode at once
    // Null in the rows that set an AI mode at once, so read it only when target is true.
    int32_t TargetModesRecord::*flag;
    int32_t face;
    int32_t help;
};
// Indexed by popup - 5, then by the row that HumanPanel_PopupRow returns, so the order here is the
// order on the screen.
constexpr std::array<std::array<PanelOrderRow, 3>, 2> kPanelOrderRows = {{
    {{{AI_RAMPAGE, true, false, nullptr, HPANEL_RAMPAGE, 109},
      {AI_HUNT, false, true, &TargetModesRecord::Hunt, HPANEL_HUNT, 108},
      {AI_SEEK, true, true, &TargetModesRecord::Seek, HPANEL_SEEK, 107}}},
    {{{AI_PATROL, true, false, nullptr, HPANEL_PATROL, 110},
      {AI_ESCORT, false, true, &TargetModesRecord::Escort, HPANEL_ESCORT, 118},
      {AI_GUARD, true, false, nullptr, HPANEL_COVER, 111}}},
}};

// The item rows, top to bottom: the order's argument and the item it needs.
struct PanelItemRow {
    int32_t argument, item, face;
};
// Argument and item differ here: the top row orders load 1 but needs item 4 to be available.
constexpr std::array<PanelItemRow, 3> kPanelHeliRows = {{{1, 4, HPANEL_MEDPACK}, {0, 5, HPANEL_AMMOBOX}, {2, 6, HPANEL_BARREL}}};
constexpr std::array<PanelItemRow, 4> kPanelHarrierRows = {
    {{2, 2, HPANEL_BUY_PABOMB}, {3, 3, HPANEL_BUY_BOMB}, {1, 1, HPANEL_BUY_HMISSILE}, {0, 0, HPANEL_BUY_MISSILE}}};
constexpr std::array<PanelItemRow, 3> kPanelLauncherRows = {
    {{8, 8, HPANEL_SAT_WEATHER}, {9, 9, HPANEL_SAT_NUKE}, {7, 7, HPANEL_SAT_SCAN}}};

bool PanelWithin(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool PanelNetworkGame() { return Game.NetworkOn != 0; }

void PanelModesOff()
{
    MissionModesRecord& m = MissionModes;
    m.InformationMode = m.SellMode = m.RepairMode = 0;
}

// Asked both when a row is drawn and when it is released, so a greyed order row also refuses the
// order.
bool PanelOrderRowAllowed(const PanelOrderRow& r)
{
    return !(r.singleOnly && PanelNetworkGame()) && Select_CanUseAiMode(r.aiMode) != 0;
}

// Which popup button 5 carries now.
PanelPopupKind PanelPopupOf(int32_t popup)
{
    // Button 6 has a popup only while PanelBuildingKind is 0; for a helipad or launcher just
    // button 5 carries one.
    if (popup == 6)
        return PanelBuildingKind == 0 ? POPUP_ORDERS : POPUP_NONE;
    if (popup != 5)
        return POPUP_NONE;
    if (PanelBuildingKind == 0)
        return POPUP_ORDERS;
    if (PanelBuildingKind == 3)
        return POPUP_LAUNCHER;
    if (PanelBuildingKind != 2)
        return POPUP_NONE;
    // Any answer other than 1 or 0 leaves the helipad without a popup, and HumanPanel_Draw then
    // greys button 5.
    const int32_t on = OOSH();
    return on == 1 ? POPUP_HELI : on == 0 ? POPUP_HARRIER : POPUP_NONE;
}

// The launcher must be ready and loaded for each of its rows, and item 8 also needs GameMode 1.
// Helipad rows depend on PTSH instead.
bool PanelItemRowAllowed(PanelPopupKind kind, const PanelItemRow& r)
{
    if (kind == POPUP_LAUNCHER)
        return (r.item != 8 || Game.GameMode == 1) && Item_IsAvailable(r.item) != 0 && Launcher_IsReady() == 1 &&
               Launcher_IsLoaded() == 1;
    return PTSH() == 1 && Item_IsAvailable(r.item) != 0;
}

bool PanelZoomAllowed()
{
    // The slot test comes first, so the satellite is not looked up for a player number that is no
    // slot, such as the -1 the inspector can set. Edit mode allows zooming whatever the other
    // tests say.
    return (Game_IsPlayerSlot(Game.PlayerNo) && Player_HasSatellite(Game.PlayerNo, 7) != 0 &&
            View_ZoomBuildingReady() == 1) ||
           Game.EditMode != 0;
}

void PanelStartTargetMode(int32_t TargetModesRecord::*flag)
{
    TargetModes = TargetModesRecord{};
    TargetModes.*flag = 1;
    MissionModes.SelectTargetMode = 4;
}

void PanelOrderRelease(int32_t popup, int32_t x, int32_t y)
{
    PanelModesOff();
    // The row is taken from where the pointer is at release. Letting go outside the popup gives no
    // order, though the desktop modes are already off by then.
    const int32_t row = HumanPanel_PopupRow(x, y, popup, 3);
    if (row < 0)
        return;
    const PanelOrderRow& r = kPanelOrderRows[static_cast<size_t>(popup - 5)][static_cast<size_t>(row)];
    if (!PanelOrderRowAllowed(r))
        return;
    if (r.target)
        PanelStartTargetMode(r.flag);
    else
        Select_SetAIMode(r.aiMode);
}

void PanelItemRelease(int32_t x, int32_t y)
{
    // OOSH selects both the row table and the row count. The count matters because the four-row
    // popup starts higher, so the same y can mean another row.
    if (PanelBuildingKind == 2) {
        const int32_t on = OOSH();
        if (PTSH() != 1)
            return;
        if (on == 1) {
            const int32_t row = HumanPanel_PopupRow(x, y, 5, 3);
            if (row >= 0)
                Heli_Load(kPanelHeliRows[static_cast<size_t>(row)].argument, 0);
        } else if (on == 0) {
            const int32_t row = HumanPanel_PopupRow(x, y, 5, 4);
            if (row >= 0)
                Harrier_Arm(kPanelHarrierRows[static_cast<size_t>(row)].argument, 0);
        }
        return;
    }
    if (PanelBuildingKind == 3) {
        const int32_t row = HumanPanel_PopupRow(x, y, 5, 3);
        // Row 0 carries item 8, which PanelItemRowAllowed also limits to GameMode 1.
        if (row == 0 && Game.GameMode != 1)
            return;
        if (row >= 0)
            Launcher_Fire(kPanelLauncherRows[static_cast<size_t>(row)].argument);
    }
}

// Reached in each frame without a mouse button while no build menu is open. A PanelHold of 0 falls
// to the default, and the caller clears the hold afterwards, so one press acts once.
void PanelReleaseAction(int32_t x, int32_t y, int32_t& zoom)
{
    MissionModesRecord& m = MissionModes;
    switch (m.PanelHold) {
    case 1:
        m.RepairMode = 1;
        m.SellMode = m.InformationMode = m.BuildingMode = m.UnitPlacementMode = 0;
        break;
    case 2: {
        // A latched '=' or '-' key blocks the button until that key is up, and so does building
        // placement; edit mode passes over these tests.
        const bool allowed = (m.BuildingMode == 0 && MissionLatches.key[MKEY_EQUALS] == 0 &&
                              MissionLatches.key[MKEY_MINUS] == 0 && PanelZoomAllowed()) ||
                             Game.EditMode != 0;
        if (!allowed)
            break;
        // The level stays within 0..2: from 1 the left button gives 0 and the right button 2. At
        // the end of the range nothing changes and no click sounds.
        if (HumanPanel.ZoomHalf == 1 && zoom > 0) {
            --zoom;
            GameSound_Play(0, kPanelClickSample);
        } else if (HumanPanel.ZoomHalf == 2 && zoom < 2) {
            ++zoom;
            GameSound_Play(0, kPanelClickSample);
        }
        break;
    }
    case 3:
        Panel_PostEvent(5, 0);
        m.InformationMode = 1;
        m.SellMode = m.RepairMode = 0;
        break;
    case 4:
        m.MouseBuilding = m.InformationMode = m.RepairMode = 0;
        m.SellMode = 1;
        m.SellDialog = 0;
        Panel_Reset(kPanelInformationPanel);
        break;
    case 5:
    case 6:
        // The kind is read at release, not at the press, so a selection that changed meanwhile
        // decides which action runs. Button 6 does nothing unless the kind is 0.
        if (PanelBuildingKind == 0)
            PanelOrderRelease(m.PanelHold, x, y);
        else if (m.PanelHold == 5)
            PanelItemRelease(x, y);
        break;
    default: break;
    }
}

// The spoken help of the top buttons: once after nine frames on the same button.
void PanelTopRowHover(int32_t x, int32_t y)
{
    HumanPanelRecord& p = HumanPanel;
    // Stays 0 while a build menu is open, so the buttons neither light up as hovered nor speak.
    int32_t over = 0;
    if (PanelWithin(y, kPanelTopRowY0, kPanelTopRowY1) && MissionModes.BuildMenuOpen == 0)
        for (size_t n = 0; n < kPanelTopButtons.size(); ++n)
            if (PanelWithin(x, kPanelTopButtons[n].x0, kPanelTopButtons[n].x1))
                over = static_cast<int32_t>(n) + 1;
    MissionModes.HumanPanelHover = over;
    if (over == 0 || over > 4) {
        p.HoverButton = over;
        p.HoverCount = 0;
        return;
    }
    if (over != p.HoverButton) {
        p.HoverButton = over;
        p.HoverCount = 0;
    }
    // The first frame on a button counts 1, the ninth plays the help and the tenth ends the
    // counting. Moving to another button or off the row starts again from 0.
    if (p.HoverCount < kPanelHoverLimit && ++p.HoverCount == kPanelHoverHelp)
        GameSound_Play(0, kPanelButtonHelp[static_cast<size_t>(over - 1)]);
}

void PanelTopRowPress(int32_t x, int32_t y, int32_t buttons)
{
    MissionModesRecord& m = MissionModes;
    // Leaving the row with the button held returns here without touching PanelHold. That is what
    // lets the pointer travel from button 5 or 6 up into its popup.
    if (!PanelWithin(y, kPanelTopRowY0, kPanelTopRowY1) || m.BuildMenuOpen != 0 || m.SliderPress != 0 || buttons == 0)
        return;
    int32_t over = 0;
    for (size_t n = 0; n < kPanelTopButtons.size(); ++n)
        if (PanelWithin(x, kPanelTopButtons[n].x0, kPanelTopButtons[n].x1))
            over = static_cast<int32_t>(n) + 1;
    // Runs again in each frame of a held press, so the click sounds only when the hold changes.
    // Sliding along the row moves the hold to the next button, and a gap drops it.
    if (buttons == 1 && over != 0) {
        if (m.PanelHold != over)
            GameSound_Play(0, kPanelClickSample);
        m.PanelHold = over;
        if (over == 2)
            HumanPanel.ZoomHalf = 1;
    } else if (buttons == 4 && over == 2) {
        m.PanelHold = 2;
        HumanPanel.ZoomHalf = 2;
    } else if (over == 0) {
        m.PanelHold = 0;
    }
}

void PanelMenuButtons(int32_t x, int32_t y, int32_t buttons)
{
    MissionModesRecord& m = MissionModes;
    if (!PanelWithin(y, kPanelMenuRowY0, kPanelMenuRowY1) || !PanelWithin(x, kPanelMenuButtons[0].x0, kPanelMenuButtons[2].x1))
        return;
    // Closes the menu only while the pointer is on these buttons; elsewhere the function has
    // already returned and an open menu stays open.
    if (buttons == 0 || m.SliderPress != 0) {
        m.BuildMenuOpen = 0;
        return;
    }
    // The three spans join without a gap or overlap over 329..427, so exactly one of them matches
    // here.
    for (const PanelMenuButton& b : kPanelMenuButtons) {
        if (!PanelWithin(x, b.x0, b.x1))
            continue;
        m.BuildMenuOpen = b.menu;
        m.InformationMode = m.SellMode = m.RepairMode = m.MouseBuilding = m.UnitPlacementMode = 0;
        Panel_Reset(kPanelInformationPanel);
    }
    if (buttons == 4)
        DesktopModes.MouseRightPressed = 1;
    else if (buttons == 1)
        DesktopModes.MouseLeftPressed = 1;
}

// Reads the entry without a range check of its own; PanelSlider clamps the index before calling
// it.
void PanelShowSliderEntry()
{
    PanelModesOff();
    Panel_ShowProperties(SliderEntry[static_cast<size_t>(HumanPanel.SliderIndex)].item);
}

void PanelSlider(int32_t x, int32_t y, int32_t buttons)
{
    MissionModesRecord& m = MissionModes;
    HumanPanelRecord& p = HumanPanel;
    if (Game.GameMode != 0 || m.BuildMenuOpen != 0)
        return;
    // The index is kept between calls while SliderLast can change, so it is fitted to the table
    // before use. SliderLast must not be negative, because std::clamp needs its lower bound not
    // above the upper one.
    p.SliderIndex = std::clamp(p.SliderIndex, 0, std::min(SliderLast, kSliderEntries - 1));
    // There is no latch: while the left button stays on an arrow, the index moves one entry per
    // call.
    if (buttons == 1 && m.SliderPress == 0 && PanelWithin(y, kPanelArrowY0, kPanelArrowY1)) {
        if (PanelWithin(x, 311, 322)) {
            if (p.SliderIndex > 0)
                --p.SliderIndex;
            PanelShowSliderEntry();
        } else if (PanelWithin(x, 434, 441)) {
            if (p.SliderIndex < SliderLast)
                ++p.SliderIndex;
            PanelShowSliderEntry();
        }
    }
    // Entry positions and StripY are BackScreen pixels, hence the 64 added to the view position.
    const int32_t px = x + 64, py = y + 64;
    const int32_t at = SliderEntry[static_cast<size_t>(p.SliderIndex)].position;
    // The bounds are exclusive, so the knob can be caught on seven columns and seven rows. For a
    // position of 400 that is px 397..403, or view x 333..339.
    if (px > at - 4 && px < at + 4 && py > m.StripY && py < m.StripY + 8 && buttons == 1) {
        p.SliderIndex = Slider_NearestEntry(px);
        // While this is set, the top row ignores presses and the build-menu buttons close the menu
        // instead of opening one.
        m.SliderPress = 1;
    }
}

void PanelPlot(int32_t sprite, int32_t x, int32_t y, uint32_t mode)
{
    // A negative sprite means there is nothing to draw; button 6 passes -1 as its face when it has
    // no order popup.
    if (sprite >= 0)
        Sprite_Direct(x, y, sprite, mode);
}

// A panel button: its base, raised or pressed, and its face.
void PanelDrawButton(int32_t face, int32_t x, int32_t y, bool pressed, bool greyed)
{
    const auto& art = DesktopArt.humanPanel;
    PanelPlot(art[pressed ? HPANEL_BUTTON_DOWN : HPANEL_BUTTON], x, y, kPanelKeyed);
    // The face moves one pixel right and down with the pressed base.
    PanelPlot(face, x + (pressed ? 1 : 0), y + (pressed ? 1 : 0), kPanelKeyed);
    // Greying lays the raised base over the finished button in subtract mode, so it must be drawn
    // last.
    if (greyed)
        PanelPlot(art[HPANEL_BUTTON], x, y, kPanelSubtract);
}

// The row under the pointer while the popup is drawn, with the order rows' spoken help.
int32_t PanelHoveredRow(int32_t popup, int32_t rows, bool help)
{
    HumanPanelRecord& p = HumanPanel;
    const int32_t row = HumanPanel_PopupRow(ViewState.pointerViewX, ViewState.pointerViewY, popup, rows);
    // Joins popup and row into one number, so changing popups also restarts the count: popup 5 row
    // 2 is 42, popup 6 row 0 is 48. Eight numbers per popup leave room for the four rows at most.
    const int32_t id = row < 0 ? -1 : popup * 8 + row;
    if (id != p.HoverRow) {
        p.HoverRow = id;
        p.RowCount = 0;
    }
    // The help flag is tested last, so frames are counted for item popups too, but the order table
    // is read only for order popups.
    if (row >= 0 && p.RowCount < kPanelHoverLimit && ++p.RowCount == kPanelHoverHelp && help)
        GameSound_Play(0, kPanelOrderRows[static_cast<size_t>(popup - 5)][static_cast<size_t>(row)].help);
    return row;
}

void PanelDrawPopup(int32_t popup)
{
    const PanelPopupKind kind = PanelPopupOf(popup);
    // Rows stand above the bar and go to BackScreen rather than the strip. The selected portal is
    // left changed; HumanPanel_Draw selects the strip again.
    if (kind == POPUP_NONE || Portal_Select(BackScreen) < 0)
        return;
    const auto& art = DesktopArt.humanPanel;
    // View x 134 and 165 in BackScreen pixels, which puts each popup above its own button.
    const int32_t x = popup == 5 ? 198 : 229;
    const int32_t rows = kind == POPUP_HARRIER ? 4 : 3;
    // Called once per popup and not once per row, because each call counts a hover frame.
    const int32_t hovered = PanelHoveredRow(popup, rows, kind == POPUP_ORDERS);
    // With StripY at 482, three rows land at y 415, 438 and 461. Less 64 these are view 351, 374
    // and 397, the same bands HumanPanel_PopupRow tests, so a change of spacing must be made in
    // both places.
    for (int32_t row = 0; row < rows; ++row) {
        // Rows stand 23 pixels apart, the bottom one's top 21 above the panel.
        const int32_t y = MissionModes.StripY - 21 - 23 * (rows - 1 - row);
        int32_t face = -1;
        bool allowed = false;
        if (kind == POPUP_ORDERS) {
            const PanelOrderRow& r = kPanelOrderRows[static_cast<size_t>(popup - 5)][static_cast<size_t>(row)];
            face = art[static_cast<size_t>(r.face)];
            allowed = PanelOrderRowAllowed(r);
        } else {
            const PanelItemRow& r = kind == POPUP_HELI      ? kPanelHeliRows[static_cast<size_t>(row)]
                               : kind == POPUP_HARRIER ? kPanelHarrierRows[static_cast<size_t>(row)]
                                                       : kPanelLauncherRows[static_cast<size_t>(row)];
            face = art[static_cast<size_t>(r.face)];
            allowed = PanelItemRowAllowed(kind, r);
        }
        PanelDrawButton(face, x, y, allowed && row == hovered, !allowed);
    }
}

}  // namespace

void HumanPanel_Reset() { HumanPanel = HumanPanelRecord{}; }

int32_t HumanPanel_PopupRow(int32_t x, int32_t y, int32_t popup, int32_t rows)
{
    // Every popup number but 6 uses the column of button 5.
    const bool column = popup == 6 ? PanelWithin(x, 165, 191) : PanelWithin(x, 135, 161);
    if (!column)
        return -1;
    const int32_t top = 420 - 23 * rows;
    if (y < top || y > 419)
        return -1;
    return (y - top) / 23;
}

void HumanPanel_Input(int32_t x, int32_t y, int32_t buttons, int32_t& zoom)
{
    // A question takes the pointer: a button held as it opens is dropped, so that its
    // release after the answer starts nothing.
    if (Desktop_AnyDialog()) {
        MissionModes.PanelHold = 0;
        return;
    }
    MissionModesRecord& m = MissionModes;
    m.MouseOnControlPanel = 1;
    HumanPanel.PanelButtonDown = buttons != 0 ? 1 : 0;
    // A hold is dropped while the bar is moving, and this comes before the release is handled, so
    // such a press starts nothing.
    if (m.StripY != kPanelPanelUp)
        m.PanelHold = 0;
    if (buttons == 0) {
        // The release must run before PanelHold is cleared, since it reads the button number from
        // there. With a build menu open the hold is dropped without an action.
        if (m.BuildMenuOpen == 0)
            PanelReleaseAction(x, y, zoom);
        m.PanelHold = 0;
    }
    PanelTopRowHover(x, y);
    PanelTopRowPress(x, y, buttons);
    PanelMenuButtons(x, y, buttons);
    PanelSlider(x, y, buttons);
}

void HumanPanel_Draw()
{
    const MissionModesRecord& m = MissionModes;
    const auto& art = DesktopArt.humanPanel;
    // The portal and the shade are remembered because this function changes both; the strip is
    // selected again after a popup and the shade is set back at the end.
    const int32_t strip = CurrentPortal;
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(255);
    const bool zoomAllowed = PanelZoomAllowed();
    const PanelPopupKind five = PanelPopupOf(5);
    int32_t fiveFace = art[HPANEL_ATTACK];
    if (PanelBuildingKind == 2)
        fiveFace = art[HPANEL_HELIPAD];
    else if (PanelBuildingKind == 3)
        fiveFace = art[HPANEL_SATELLITE];
    // A button looks pressed while it is held and also for as long as its mode is on. The zoom
    // button shows a press only when zooming is allowed.
    const struct {
        int32_t face;
        bool pressed, greyed;
    } buttons[6] = {
        {art[HPANEL_REPAIR], m.PanelHold == 1 || m.RepairMode != 0, false},
        {art[HPANEL_MAG], m.PanelHold == 2 && zoomAllowed, !zoomAllowed},
        {art[HPANEL_INFO], m.PanelHold == 3 || m.InformationMode != 0, false},
        {art[HPANEL_SELL], m.PanelHold == 4 || m.SellMode != 0 || m.MouseBuilding != 0, false},
        {fiveFace, m.PanelHold == 5 && five != POPUP_NONE, PanelBuildingKind == 2 && five == POPUP_NONE},
        {PanelBuildingKind == 0 ? art[HPANEL_DEFEND] : -1, m.PanelHold == 6 && PanelBuildingKind == 0, false},
    };
    for (int32_t n = 0; n < 6; ++n)
        PanelDrawButton(buttons[n].face, 6 + 32 * n, 4, buttons[n].pressed, buttons[n].greyed);
    if (Game.GameMode == 0) {
        // Drawing clamps the index itself, as it does not depend on PanelSlider having run. With a
        // single entry, SliderLast 0, the resting knob stays at 329 whatever the entry's position.
        const SliderEntryRecord& e = SliderEntry[static_cast<size_t>(std::clamp(HumanPanel.SliderIndex, 0, kSliderEntries - 1))];
        if (m.SliderPress != 0)
            PanelPlot(art[HPANEL_KNOB2], e.position - 64, 4, kPanelKeyed);
        else
            PanelPlot(art[HPANEL_KNOB], SliderLast == 0 ? 329 : e.position - 64, 4, kPanelKeyed);
    }
    if (m.PanelHold == 5 || m.PanelHold == 6) {
        MissionModesRecord& modes = MissionModes;
        // Holding button 5 or 6 ends the desktop modes in every drawn frame, so none of them can
        // stay on beside a popup.
        modes.InformationMode = modes.SellMode = modes.RepairMode = 0;
        PanelDrawPopup(m.PanelHold);
        Portal_Select(strip);
    } else {
        // Forgetting the row lets its help play again the next time a popup opens.
        HumanPanel.HoverRow = -1;
        HumanPanel.RowCount = 0;
    }
    // The index is checked against the cost table before the read. A name without a matching
    // building type leaves the type chosen earlier in place.
    if (m.BuildingMode != 0 && MissionModes.MenuCostIndex >= 0 && MissionModes.MenuCostIndex <= CostLastIndex) {
        const int32_t type = HumanPanel_TypeNamed(CostTable[static_cast<size_t>(MissionModes.MenuCostIndex)].Name);
        if (type >= 0) {
            MissionModes.PlaceBuildingType = type;
            MissionModes.MenuItem = type;
        }
    }
    Sprite_SetShade(shade);
}
