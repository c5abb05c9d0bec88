/*
 * Turns a drag or pick on the human build strip into a buy question, and a yes into building mode
 * or unit placement. The chosen entry travels in SliderIndex; once the button is up it is checked
 * and BuyDialog is raised with a preset highlight. Desktop_AskBuy stores the dialog's result in
 * DialogAnswer, and Desktop_BuyAnswer consumes it, so it has to run after the dialog.
 * MenuCostIndex then carries the bought cost entry to the placement preview. The yes/no dialog
 * takes its picture from the caller and also serves the alien side.
 */
#include "game/main/panelsteps.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/buildtype.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/shared/buildrange.h"
#include "game/main/button.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/humanpanel.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/slider.h"
#include "game/main/view.h"
#include "game/modify/command.h"
#include "game/prereq/prereq.h"
#include "game/shared/hittest.h"
#include "game/screen/panel.h"

namespace {

constexpr int32_t kStepInfoPanel = 2;
constexpr uint32_t kStepKeyed = 2, kStepAdd = 3;
constexpr int32_t kStepKeyY = 21, kStepKeyJ = 36, kStepKeyN = 49;
constexpr int32_t kStepKeyLeft = 203, kStepKeyRight = 205;

constexpr std::array<std::string_view, 3> kStepHumanDefences = {"HumanSAM", "HumanGunTower", "HumanBunker"};
constexpr std::array<std::string_view, 4> kStepAlienDefences = {"AlienGunTower", "AlienSentrySoft", "AlienSentryArd",
                                                            "AlienSentryRArd"};
// Holds the same names as the two lists above: those decide the preview, this one the STATIC_UNIT
// command, so a new defence has to be entered in both places.
constexpr std::array<std::string_view, 7> kStepStaticUnits = {"HumanSAM",        "HumanBunker",    "HumanGunTower", "AlienGunTower",
                                                          "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd"};

template <size_t N>
bool StepOneOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::string_view n : names)
        if (n == name)
            return true;
    return false;
}


int32_t StepMoney()
{
    // Without a local entry the balance counts as 0, so an item with a price above 0 is refused.
    const int32_t* money = Game_LocalEntry(Game.Resources);
    return money ? *money : 0;
}

const SliderEntryRecord& StepCurrentEntry()
{
    // The clamp keeps the index inside the table: -1 reads entry 0 and 40 reads entry 39.
    return SliderEntry[static_cast<size_t>(std::clamp(HumanPanel.SliderIndex, 0, kSliderEntries - 1))];
}

const CostEntry* StepEntryNamed(const char* name)
{
    // A negative index means the name is not in the cost table; callers must test for the null
    // pointer.
    const int32_t i = Cost_FindEntry(name);
    return i < 0 ? nullptr : &CostTable[static_cast<size_t>(i)];
}

// Raises the question with any old answer cleared. The highlight, 2 for yes or 1 for no, is what
// Enter returns if it is not moved.
void StepAsk(int32_t highlight)
{
    MissionModes.BuyDialog = 1;
    MissionModes.DialogAnswer = 0;
    MissionModes.DialogHighlight = highlight;
}

// The release of the knob: the entry is asked for when it can be bought.
void StepAskAfterDrag()
{
    const SliderEntryRecord& s = StepCurrentEntry();
    const CostEntry* e = StepEntryNamed(s.item);
    if (!e) {
        Panel_Reset(kStepInfoPanel);
        return;
    }
    // An unmet prerequisite ends quietly and leaves the information panel as it is, unlike the
    // refusals below.
    if (Prereq_Check(s.item) == 0)
        return;
    if (StepMoney() < e->Price) {
        Panel_Reset(kStepInfoPanel);
        return;
    }
    // A unit can be asked for only while its ProducerState is 0; a building skips this test.
    if (s.buildings == 0) {
        if (e->ProducerState == 0)
            StepAsk(2);
        else
            Panel_Reset(kStepInfoPanel);
        return;
    }
    const std::string_view name = s.item;
    // The two power plants exclude each other by count: with no local plant only HPower is asked
    // for, with one or more only HPower2.
    if (name == "HPower") {
        if (Cost_CountLocalPowerPlants() == 0)
            StepAsk(2);
        else
            Panel_Reset(kStepInfoPanel);
    } else if (name == "HPower2") {
        if (Cost_CountLocalPowerPlants() != 0)
            StepAsk(2);
        else
            Panel_Reset(kStepInfoPanel);
    } else {
        // Other buildings start on no, so a bare Enter declines them.
        StepAsk(1);
    }
}

// Folds the refusals into one test, which resets the panel on failure, and starts the question on
// no for units and buildings alike.
void StepAskAfterPick()
{
    const SliderEntryRecord& s = StepCurrentEntry();
    const CostEntry* e = StepEntryNamed(s.item);
    if (e && StepMoney() >= e->Price && (s.buildings != 0 || e->ProducerState == 0))
        StepAsk(1);
    else
        Panel_Reset(kStepInfoPanel);
}

// The format must take exactly one int32_t; the finished command is cut to 63 characters.
void StepParse(const char* format, int32_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    Command_Parse(LastCommand, line);
}

bool StepKeyDown(int32_t code) { return Mouse_GetKey(code) != 0; }

}  // namespace

void Desktop_SliderBuy()
{
    MissionModesRecord& m = MissionModes;
    HumanPanelRecord& p = HumanPanel;
    if (Game.GameMode != 0 || Desktop_AnyDialog() || DesktopSide != 1)
        return;
    // Runs in each frame the left button is held. The added 64 turns the view coordinate into the
    // portal pixel that the strip positions are compared with.
    if (m.SliderPress != 0 && MouseButtons == 1) {
        // The knob follows the pointer along the strip.
        p.SliderIndex = Slider_NearestEntry(ViewState.pointerViewX + 64);
        const CostEntry* e = StepEntryNamed(StepCurrentEntry().item);
        if (!e)
            return;
        Panel_ShowProperties(e->Name);
        char price[24];
        std::snprintf(price, sizeof price, "$%d", e->Price);
        if (Portal_Select(BackScreen) >= 0)
            Desktop_TextBox(price, ViewState.pointerViewX + 80, m.StripY - 16, 0, Col_RGBTo565(255, 255, 255));
        return;
    }
    // The button is no longer held alone, so the entry of the last drag frame is asked for. Both
    // flags are cleared, or the same release would be handled again as a pick.
    if (m.SliderPress != 0) {
        StepAskAfterDrag();
        m.SliderPress = p.SliderPick = 0;
        return;
    }
    if (p.SliderPick != 0 && MouseButtons != 1) {
        StepAskAfterPick();
        p.SliderPick = m.SliderPress = 0;
    }
}

void Desktop_PlacementPreview()
{
    const MissionModesRecord& m = MissionModes;
    const bool human = DesktopSide == 1;
    if (m.UnitPlacementMode == 0 || m.BuildingMode != 0)
        return;
    // Over the strip, or during a drag, the pointer belongs to the slider and no preview is drawn.
    if (human && (ViewState.pointerViewY + 64 >= m.StripY || m.SliderPress != 0))
        return;
    const int32_t item = MissionModes.MenuCostIndex;
    if (item >= 0 && item <= CostLastIndex) {
        const CostEntry& e = CostTable[static_cast<size_t>(item)];
        const bool defence = human ? StepOneOf(kStepHumanDefences, e.Name) : StepOneOf(kStepAlienDefences, e.Name);
        // Items outside the side's defence list get an icon only with both EditMode and DebugMode
        // on.
        if (std::strcmp(e.IconName, "NULL") != 0 && (defence || (Game.EditMode && Game.DebugMode)) &&
            Portal_Select(BackScreen) >= 0) {
            if (e.IconSprite >= 0)
                Sprite_DirectScaledFrame(ViewState.pointerViewX + 64, ViewState.pointerViewY + 64,
                                         100 >> ViewState.frameZoom, e.IconSprite, 0, kStepKeyed);
            Build_PlacementInRange(item);
        }
    }
    // Reached even when no icon was drawn; only the early returns above skip it.
    Cost_SelectItem(item);
}

void Desktop_LastFlags()
{
    // Cleared on every call, so a blocked spot has to be reported again to stay flagged.
    MissionModes.PlacementBlocked = 0;
    // Out of the beam's fire mode its animation starts afresh with the next sweep.
    if (MissionModes.LaserFireMode == 0) {
        PointerState.beamFrame = 2;
        PointerState.beamRising = 1;
    }
    // Page 3 depends on the Launcher and page 2 on the Helipad; losing the building falls back to
    // page 0.
    if ((PanelBuildingKind == 3 && Prereq_HaveBuilding("Launcher") == 0) ||
        (PanelBuildingKind == 2 && Prereq_HaveBuilding("Helipad") == 0))
        PanelBuildingKind = 0;
}

// Tests the buttons, draws, then reads input in the order click, letter keys, arrows, Enter; the
// first answer found returns. Arrows change the shared DialogHighlight, not the parameter, so a
// caller must pass that field for the move to show.
int32_t Desktop_YesNoDialog(int32_t picture, const char*, const char*, int32_t highlight)
{
    MissionModesRecord& m = MissionModes;
    const int32_t pictures[] = {MissionSprites.sell, MissionSprites.abort, MissionSprites.build, MissionSprites.quit};
    const bool human = DesktopSide == 1;
    // The buttons are tested at the pointer's portal pixel.
    const int32_t px = ViewState.pointerViewX + 64, py = ViewState.pointerViewY + 64;
    int32_t under = 0;   // 2 yes, 1 no
    if (human) {
        // A point painted by both buttons answers neither: a click there must not be
        // taken for a yes.
        const bool yes = Desk_IconHit(px, py, 288, 288, MissionSprites.yes) != 0;
        const bool no = Desk_IconHit(px, py, 288, 288, MissionSprites.no) != 0;
        under = yes && !no ? 2 : no && !yes ? 1 : 0;
    } else if (py >= 296 && py <= 339) {
        // These ranges match the frames drawn below. The gap between them answers nothing: x 290
        // gives 0.
        under = px >= 255 && px <= 279 ? 2 : px >= 296 && px <= 320 ? 1 : 0;
    }
    // Hovering changes only what is lit. DialogHighlight stays as it was, so Enter can return the
    // other button.
    const int32_t lit = under != 0 ? under : highlight;
    // The latch makes a held button count once; it is set when the click is answered.
    const bool click = under != 0 && MouseButtons == 1 && DesktopModes.MouseLeftPressed == 0;
    if (Portal_Select(BackScreen) >= 0) {
        // The shade is shared drawing state, so it is saved here and put back after the dialog.
        const int32_t shade = Sprite_GetShade();
        Sprite_SetShade(human ? 100 : 190);
        const int32_t sprite = picture >= 0 && picture < 4 ? pictures[picture] : -1;
        // The buy picture is drawn on the human side only.
        if (sprite >= 0 && (picture != 2 || human))
            Sprite_DirectScaledFrame(288, 288, 100, sprite, 0, kStepKeyed);
        if (human) {
            // Both buttons, the lit one brightened.
            for (const int32_t button : {MissionSprites.yes, MissionSprites.no})
                if (button >= 0)
                    Sprite_DirectScaledFrame(288, 288, 100, button, 0, kStepKeyed);
            Sprite_SetShade(160);
            const int32_t glow = lit == 2 ? MissionSprites.yes : MissionSprites.no;
            if (glow >= 0)
                Sprite_DirectScaledFrame(288, 288, 100, glow, 0, kStepAdd);
        } else {
            const int32_t x0 = lit == 2 ? 255 : 296;
            Draw_SetColour(Col_RGBTo565(255, 255, 255), 0, 1);
            Draw_Box(x0, 296, x0 + 24, 339);
            if (click && MissionSprites.gadDown >= 0)
                Sprite_DirectScaledFrame(under == 2 ? 268 : 308, 318, 100, MissionSprites.gadDown, 0, kStepAdd);
        }
        Sprite_SetShade(shade);
    }
    if (click) {
        DesktopModes.MouseLeftPressed = 1;
        return under;
    }
    // Language 2 answers yes with J instead of Y.
    const int32_t yesKey = Game.Language == 2 ? kStepKeyJ : kStepKeyY;
    if (StepKeyDown(yesKey)) {
        m.DialogHighlight = 2;
        return 2;
    }
    if (StepKeyDown(kStepKeyN)) {
        m.DialogHighlight = 1;
        return 1;
    }
    // Yes lies on the left. The else keeps one call from moving the highlight there and back when
    // both arrows are down.
    if (StepKeyDown(kStepKeyLeft) && m.DialogHighlight == 1)
        m.DialogHighlight = 2;
    else if (StepKeyDown(kStepKeyRight) && m.DialogHighlight == 2)
        m.DialogHighlight = 1;
    if (StepKeyDown(MKEY_ENTER)) {
        // Marks Enter as used in the shared latches, so a step that checks them does not take the
        // same press.
        MissionLatches.key[MKEY_ENTER] = 1;
        return m.DialogHighlight;
    }
    return 0;
}

void Desktop_AskBuy()
{
    MissionModes.DialogAnswer = Desktop_YesNoDialog(2, "Buy", "This Item?", MissionModes.DialogHighlight);
}

void Desktop_BuyAnswer()
{
    MissionModesRecord& m = MissionModes;
    if (m.BuyDialog == 0 || m.DialogAnswer == 0)
        return;
    const bool yes = m.DialogAnswer == 2;
    // The question is closed before anything else, so each return below leaves no stale answer
    // behind.
    m.BuyDialog = 0;
    m.DialogAnswer = 0;
    if (!yes)
        return;
    const SliderEntryRecord& s = StepCurrentEntry();
    const int32_t entry = Cost_FindEntry(s.item);
    if (entry < 0)
        return;
    const CostEntry& e = CostTable[static_cast<size_t>(entry)];
    // Checked again, because the balance can change while the question is open.
    if (StepMoney() < e.Price) {
        Panel_Reset(kStepInfoPanel);
        return;
    }
    if (s.buildings != 0) {
        // The loop stops at the first type whose name equals the item's exactly.
        m.PlaceBuildingType = -1;
        for (int32_t type = 0; type < kBuildingTypes && m.PlaceBuildingType < 0; ++type)
            if (std::strcmp(BuildingTypeTable[static_cast<size_t>(type)].Name, s.item) == 0)
                m.PlaceBuildingType = type;
        // The panel keeps the placed type on the chosen entry: it must be this one.
        MissionModes.MenuCostIndex = entry;
        // The two modes exclude each other; the placement preview stays away while BuildingMode is
        // set.
        m.UnitPlacementMode = 0;
        m.BuildingMode = 1;
        View_SetZoom(0);
        StepParse("CREATE BUILDING_UNIT %d", m.PlaceBuildingType);
        return;
    }
    // The producer may have become busy since the question was raised, so its state is tested
    // again.
    if (e.ProducerState != 0) {
        Panel_Reset(kStepInfoPanel);
        return;
    }
    m.UnitPlacementMode = 1;
    m.BuildingMode = 0;
    MissionModes.MenuCostIndex = entry;
    // Only static units are created by command at once, and by cost index, where buildings pass
    // their type. Other units just leave the mode and MenuCostIndex set.
    if (StepOneOf(kStepStaticUnits, e.Name)) {
        StepParse("CREATE STATIC_UNIT %d", entry);
        View_SetZoom(0);
    }
}
