/*
 * Handles the desktop's repair, sell and information modes, the questions asked before a sale or
 * on leaving, the Esc and statistics keys, and the drawing of order markers. The modes work on
 * what lies under the pointer and mark a mouse press as used in DesktopModes, so that one click
 * acts once. A question is a flag in MissionModes: Desktop_Dialogs draws it and stores the reply
 * in DialogAnswer, where 2 is yes, 1 is no and 0 is none yet. The matching answer function then
 * acts on the reply and clears the flags, or sets LeaveRequest to end the mission.
 */
#include "game/main/modes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/update.h"
#include "game/cost/cost.h"
#include "game/cost/costload.h"
#include "game/cost/costorder.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/shared/panelpost.h"
#include "game/main/button.h"
#include "game/main/debugmenu.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/panelsteps.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/misc/pointers.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/power/power.h"
#include "game/screen/panel.h"

// Key of the building under the pointer in sell mode, -1 for none. It stops following the pointer
// while the sell question is up, so the answer applies to the building that was clicked.
int32_t SellKey = -1;

namespace {

constexpr int32_t kModesInfoPanel = 2;
constexpr int32_t kSampleDone = 95, kSampleRefused = 96, kSampleClick = 44, kSampleStats = 99;
constexpr int32_t kPowerPlant = 4, kAlienPlant = 3;
constexpr int32_t kChainLength = 3;   // a plant and its two extensions
// Each code serves twice: to read the key and as the index of its latch in MissionLatches.key.
constexpr int32_t kKeyEsc = 1, kKeySlash = 53;
constexpr int32_t kFlashFrames = 10;

bool ModesKey(int32_t code) { return Mouse_GetKey(code) != 0; }

// The result may be null, so callers test it before they read or change the money through it.
int32_t* LocalMoney() { return Game_LocalEntry(Game.Resources); }

// A PlayerNo of -1 counts as the owner of every building.
bool OwnedByPlayer(const Building& b) { return Game.PlayerNo == -1 || b.PNO == Game.PlayerNo; }

// The building under the pointer, or null.
Building* UnderPointer() { return Building_Row(Building_PickAt(ViewState.pointerX, ViewState.pointerZ)); }

// A left click that no other part of the desktop has taken yet.
bool FreshLeftClick() { return MouseButtons == 1 && DesktopModes.MouseLeftPressed == 0; }

// The price or refund beside the pointer, in the side's colours.
void ShowFigure(const char* text)
{
    if (Portal_Select(BackScreen) < 0)
        return;
    const int32_t x = ViewState.pointerViewX, y = ViewState.pointerViewY;
    if (DesktopSide == 1)
        Desktop_TextBox(text, x + 96, y + 96, 0, Col_RGBTo565(255, 255, 255));
    else
        Desktop_TextBox(text, x + 80, y + 80, Col_RGBTo565(64, 44, 80), Col_RGBTo565(120, 96, 152));
}

// The right button alone ends the mode; its press is then used up.
bool RightEndsMode()
{
    if (MouseButtons != 4)
        return false;
    DesktopModes.MouseRightPressed = 1;
    if (DesktopSide == 1)
        Panel_Reset(kModesInfoPanel);
    // The caller clears the mode flags itself, because repair and sell mode end different sets of
    // them.
    return true;
}

// Only the plants themselves are kept from sale in the campaign; a power extension does not match
// and can still be sold.
bool CampaignPlant(const Building& b) { return Game.GameMode == 1 && (b.Type == kPowerPlant || b.Type == kAlienPlant); }

// Type 0 can be sold in edit mode only. SellAnswer asks this again, as the building may have
// changed while the question was up.
bool Sellable(const Building& b)
{
    return (b.Type != 0 || Game.EditMode) && OwnedByPlayer(b) && b.State == static_cast<int32_t>(BuildingState::Complete);
}

// A key can outlive its building: null comes back for a key of another kind, a row that is not
// found and a row marked as removed.
Building* LiveBuildingKey(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return nullptr;
    Building* b = Building_Row(Object_FromKey(key));
    return b && b->X != kBuildingRemoved ? b : nullptr;
}

// The human power plant and its extensions are linked plant -> first -> second (->
// plant). The building after b in that chain when it is an extension, or null.
Building* NextExtension(const Building& b)
{
    if ((b.Type != kPowerPlant && b.Type != kPowerExtension) || b.CHILD == -1)
        return nullptr;
    Building* next = LiveBuildingKey(b.CHILD);
    // The last extension may link back to the plant; the type test ends the walk there instead of
    // going round.
    return next && next->Type == kPowerExtension ? next : nullptr;
}

// The power plant whose chain holds the extension, or null.
Building* PlantOf(const Building& extension)
{
    // An extension does not reliably know its plant, so every live plant's chain is walked until
    // the extension turns up.
    for (int32_t row = 0; row < BuildingCount; ++row) {
        Building& plant = BuildingTable[static_cast<size_t>(row)];
        if (plant.X == kBuildingRemoved || plant.Type != kPowerPlant)
            continue;
        // The count stops a chain that loops among extensions. It is 1 at the first extension and
        // 2 at the second; at 3 the loop ends without looking further.
        int32_t steps = 0;
        for (const Building* e = NextExtension(plant); e && ++steps < kChainLength; e = NextExtension(*e))
            if (e == &extension)
                return &plant;
    }
    return nullptr;
}

// What a sale pays: each building it takes at its own sell value and health. A plant
// takes its extensions with it; an extension takes those after it, never the plant.
int32_t SaleValue(const Building& b)
{
    int32_t total = 0;
    int32_t taken = 0;
    for (const Building* s = &b; s && taken < kChainLength; s = NextExtension(*s), ++taken) {
        int32_t value = 0;
        Cost_GetSellValueOfType(s->Type, &value);
        // Multiplied before dividing, and rounded down for each building: health 50 and value 25
        // give 1250 / 100 = 12, so two such buildings pay 24, not 25.
        total += s->Health * value / 100;
    }
    return total;
}

// Unlinks the extension from its plant before its sale, so that the demolition does
// not reach the plant, and lowers the plant's stage to the extensions it keeps.
void DetachExtension(Building& extension)
{
    Building* plant = PlantOf(extension);
    if (!plant)
        return;
    // With plant -> A -> B, selling B stops at A with kept = 1, so A loses its link and the stage
    // becomes 1. Selling A stops at the plant with kept = 0, which clears the plant's link and
    // leaves stage 0.
    int32_t kept = 0;
    Building* before = plant;
    for (Building* e = NextExtension(*plant); e && e != &extension && kept < kChainLength; e = NextExtension(*e)) {
        before = e;
        ++kept;
    }
    before->CHILD = -1;
    // The extensions being sold may still point back at the plant from their last link, so that
    // link is cut as well.
    int32_t steps = 0;
    for (Building* e = &extension; e && steps++ < kChainLength; e = NextExtension(*e))
        if (e->CHILD == plant->Key)
            e->CHILD = -1;
    plant->ExtensionStage = static_cast<uint8_t>(kept);
}

// The answer to the sell question, taken while it is up.
void SellAnswer()
{
    MissionModesRecord& m = MissionModes;
    // Looked up afresh by key on each call, since the building may have been destroyed since the
    // click; the question then closes without a sale.
    Building* b = LiveBuildingKey(SellKey);
    if (m.DialogAnswer == 2 && b && Sellable(*b)) {
        // The money is worked out first, while the chain and the health are still those of the
        // standing building.
        if (int32_t* money = LocalMoney())
            *money += SaleValue(*b);
        if (b->Type == kPowerExtension)
            DetachExtension(*b);
        // The distance from the start of the table is the building's row number.
        Building_Demolish(static_cast<int32_t>(b - BuildingTable.data()));
        Power_UpdateAll(0);
        Cost_UpdateAvailability(Game.PlayerNo);
        GameSound_Play(0, kSampleClick);
        m.SellMode = m.SellDialog = m.DialogAnswer = 0;
        return;
    }
    // A yes on a building that can no longer be sold keeps the question up.
    if (m.DialogAnswer == 1 || !b)
        m.SellMode = m.SellDialog = m.DialogAnswer = 0;
}

}  // namespace

// Shows the repair price of a damaged building of the player and takes the click that pays for it.
// With noClick set the price is still shown and the right button still ends the mode, but left
// clicks are ignored.
void Desktop_RepairMode(int32_t noClick)
{
    MissionModesRecord& m = MissionModes;
    Building* b = UnderPointer();
    // A cost of 0, also used when no building is under the pointer, sends a click to the refusal
    // at the end.
    const int32_t cost = b ? Panel_BuildingRepairCost(static_cast<int32_t>(b - BuildingTable.data())) : 0;
    int32_t* money = LocalMoney();
    if (b && OwnedByPlayer(*b) && b->Health != 100) {
        char text[32];
        if (DesktopSide == 1)
            std::snprintf(text, sizeof text, "$%d", cost);
        else
            std::snprintf(text, sizeof text, "%d/%d", cost, money ? *money : 0);
        ShowFigure(text);
    }
    if (noClick == 0 && FreshLeftClick() && b && cost != 0 && b->Health != 100) {
        const bool standing = b->State != static_cast<int32_t>(BuildingState::Demolition);
        if (standing && OwnedByPlayer(*b) && money && *money >= cost) {
            *money -= cost;
            Building_Repair(b->Key);
            Cost_UpdateAvailability(Game.PlayerNo);
            DesktopModes.MouseLeftPressed = 1;
            GameSound_Play(0, kSampleDone);
        } else {
            // A refused click is used up too, or the refusal would sound every frame.
            DesktopModes.MouseLeftPressed = 1;
            GameSound_Play(0, kSampleRefused);
            // Lack of money is given as the reason only for a building the player owns and that is
            // not being demolished; otherwise the repair itself is refused.
            Panel_ShowRefusal(standing && OwnedByPlayer(*b) ? REFUSED_MONEY : REFUSED_REPAIR);
        }
    } else if (noClick == 0 && FreshLeftClick()) {
        GameSound_Play(0, kSampleRefused);
        Panel_ShowRefusal(REFUSED_REPAIR);
        DesktopModes.MouseLeftPressed = 1;
    }
    if (RightEndsMode())
        m.RepairMode = m.BuildingMode = m.MouseBuilding = 0;
}

// Runs in two phases: until a building is clicked it shows the refund and waits, and once the
// question is up it does nothing but wait for the answer. In that second phase the right button is
// not looked at here.
void Desktop_SellMode(int32_t noClick)
{
    MissionModesRecord& m = MissionModes;
    if (m.SellDialog) {
        SellAnswer();
        return;
    }
    Building* b = UnderPointer();
    SellKey = b ? b->Key : -1;
    if (b && b->Type != 0 && BuildingTypeTable[b->Type].Race != 0 && b->State == 0 && OwnedByPlayer(*b) &&
        !CampaignPlant(*b)) {
        char text[32];
        // SaleValue counts the extensions too, so the figure shown is what a yes pays if nothing
        // changes until then.
        std::snprintf(text, sizeof text, DesktopSide == 1 ? "$%d" : "%d", SaleValue(*b));
        ShowFigure(text);
    }
    // A left click made while a dialog is open is left alone here, neither used up nor refused.
    if (noClick == 0 && FreshLeftClick() && !Desktop_AnyDialog()) {
        if (b && !CampaignPlant(*b) && Sellable(*b)) {
            m.SellDialog = 1;
            DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 1;
            m.DialogHighlight = 1;
            // A reply left from an earlier question would otherwise be taken as the answer to this
            // one on the next call.
            m.DialogAnswer = 0;
            GameSound_Play(0, kSampleDone);
        } else {
            DesktopModes.MouseLeftPressed = 1;
            GameSound_Play(0, kSampleRefused);
            Panel_ShowRefusal(REFUSED_SELL);
        }
    }
    if (RightEndsMode())
        m.SellMode = m.RepairMode = m.BuildingMode = m.MouseBuilding = 0;
}

// Objects are looked for first, within a radius of 16, and a building only when no object is
// found. A click on an object is used up even if it has no flic to show; a click on empty ground
// stays unused.
void Desktop_InformationClick()
{
    MissionModesRecord& m = MissionModes;
    if (MouseButtons == 4) {
        m.InformationMode = 0;
        DesktopModes.MouseRightPressed = 1;
        Panel_Reset(kModesInfoPanel);
        return;
    }
    if (!FreshLeftClick())
        return;
    if (const Object* o = Object_Row(Object_AtScreenPointRadius(ViewState.pointerX, ViewState.pointerZ, 16))) {
        const ObjectType* t = Object_TypeAt(o->Type);
        const int32_t entry = t ? Cost_FindEntry(t->name) : -1;
        if (entry >= 0) {
            const CostEntry& e = CostTable[static_cast<size_t>(entry)];
            // Both an empty ExtraName and the literal text NULL mean that there is no flic.
            if (e.ExtraName[0] != 0 && std::strcmp(e.ExtraName, "NULL") != 0)
                Panel_OpenInfoFlic(e.ExtraName, e.Name);
        }
        DesktopModes.MouseLeftPressed = 1;
        return;
    }
    if (const Building* b = UnderPointer(); b && b->Type != 0) {
        Panel_BuildingEvent(b->Key);
        DesktopModes.MouseLeftPressed = 1;
    }
}

// Only stores the reply; SellAnswer acts on it at the next Desktop_SellMode call.
void Desktop_AskSell()
{
    MissionModes.DialogAnswer = Desktop_YesNoDialog(0, "Sell", "This Building?", MissionModes.DialogHighlight);
}

const char* Desktop_QuitMissionNote()
{
    // The campaign rules count a mission left as one lost, toward the sixth that ends
    // the campaign; the question's picture is every mission's and cannot say so.
    static constexpr const char* kNotes[5] = {
        "LEAVING COUNTS AS A LOST MISSION",
        "QUITTER COMPTE COMME MISSION PERDUE",
        "VERLASSEN ZAEHLT ALS VERLORENER EINSATZ",
        "SALIR CUENTA COMO MISION PERDIDA",
        "USCIRE CONTA COME MISSIONE PERSA",
    };
    // Callers get an empty text, not null, when there is nothing to say. A Language of 5 or more
    // falls back to the first note.
    if (Game.GameMode != 1 || Game.NetworkOn != 0)
        return "";
    return kNotes[Game.Language < 5 ? Game.Language : 0];
}

void Desktop_AskQuitMission()
{
    MissionModes.DialogAnswer = Desktop_YesNoDialog(1, "Quit", "This Mission?", MissionModes.DialogHighlight);
    const char* note = Desktop_QuitMissionNote();
    if (note[0] == '\0' || BackScreen < 0 || Portal_Select(BackScreen) < 0)
        return;
    // Under the human box; above the alien one, whose lower part the panel may cover.
    const int32_t width = 8 * static_cast<int32_t>(std::strlen(note)) + 4;
    // The width is taken as 8 pixels a character plus 4, to centre the box on column 288: the 32
    // characters of the first note give 260, so it starts at 158.
    if (DesktopSide == 2)
        Desktop_TextBox(note, 288 - width / 2, 196, Col_RGBTo565(64, 44, 80), Col_RGBTo565(120, 96, 152));
    else
        Desktop_TextBox(note, 288 - width / 2, 342, 0, Col_RGBTo565(255, 255, 255));
}

void Desktop_AskQuitGame()
{
    MissionModes.DialogAnswer = Desktop_YesNoDialog(3, "Quit", "The Game?", MissionModes.DialogHighlight);
}

void Desktop_QuitMissionAnswer()
{
    MissionModesRecord& m = MissionModes;
    if (m.QuitMissionDialog == 0)
        return;
    if (m.DialogAnswer == 2) {
        // A result that is already set is kept, so leaving after the mission was decided does not
        // turn it into 3.
        if (Game.MissionResult == 0)
            Game.MissionResult = 3;
        LeaveRequest = 1;
    } else if (m.DialogAnswer == 1) {
        m.QuitMode = m.QuitMissionDialog = m.DialogAnswer = 0;
    }
}

void Desktop_QuitGameAnswer()
{
    MissionModesRecord& m = MissionModes;
    if (m.QuitGameDialog == 0)
        return;
    if (m.DialogAnswer == 2) {
        if (Game.MissionResult == 0)
            Game.MissionResult = 4;
        LeaveRequest = 1;
    } else if (m.DialogAnswer == 1) {
        // QuitMode is left as it is here, while a no to the mission question clears it too.
        m.QuitGameDialog = m.DialogAnswer = 0;
    }
}

// Holding the button restarts the count on every call. After the last such call, which already
// counts 1, the flash stays on until the count passes 10, and the eleventh step clears it.
void Desktop_ClickFlash()
{
    DesktopModesRecord& d = DesktopModes;
    if (MouseButtons == 1 && Select_HasSelection(Game.PlayerNo)) {
        d.ClickFlash = 1;
        d.ClickFlashTime = 0;
    }
    if (d.ClickFlash && ++d.ClickFlashTime > kFlashFrames)
        d.ClickFlash = d.ClickFlashTime = 0;
}

void Desktop_StatsKey()
{
    // The latch is a reference, so setting it to 1 marks the key in the shared table, and a held
    // key posts one event instead of one every frame.
    uint8_t& latch = MissionLatches.key[kKeySlash];
    if (!ModesKey(kKeySlash) || latch != 0)
        return;
    latch = 1;
    if (Game.NetworkOn == 0) {
        Panel_PostEvent(PANEL_EVENT_STATISTICS, 0);
        GameSound_Play(0, kSampleStats);
    } else {
        Panel_PostEvent(PANEL_EVENT_PLAYERS, 0);
    }
}

// One press does one thing: it closes the open sell, buy or quit game question, in that order of
// precedence, and only with none of them open does it open or close the quit mission question.
void Desktop_EscKey()
{
    MissionModesRecord& m = MissionModes;
    uint8_t& latch = MissionLatches.key[kKeyEsc];
    // Once ResultCounter is running the key is ignored, unless the debug list is loaded.
    if (!ModesKey(kKeyEsc) || latch != 0 || (ResultCounter != 0 && m.DebugListLoaded == 0))
        return;
    latch = 1;
    if (m.SellDialog) {
        m.SellMode = m.SellDialog = m.DialogAnswer = 0;
    } else if (m.BuyDialog) {
        m.BuyDialog = m.BuildingMode = m.UnitPlacementMode = m.DialogAnswer = 0;
    } else if (m.QuitGameDialog) {
        m.QuitGameDialog = m.DialogAnswer = 0;
    } else if (m.QuitMode == 0) {
        // Taken before the flags are set, and so before Desktop_Dialogs can draw the question over
        // the screen.
        Screen_Snapshot();
        m.DebugPage = 0;
        m.QuitMode = m.QuitMissionDialog = 1;
        m.BuyDialog = m.QuitGameDialog = 0;
        DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 1;
        // The other modes end here, so that none of them is still on when the question is answered
        // with no.
        m.BuildingMode = m.UnitPlacementMode = m.InformationMode = m.RepairMode = m.SellMode = m.SellDialog = 0;
        if (DesktopSide == 2)
            DesktopModes.AlienSlideState = 1;
        m.DialogHighlight = 1;
        DesktopModes.BandBoxDrag = 0;
        m.DialogAnswer = 0;
    } else {
        m.QuitMode = m.QuitMissionDialog = m.DialogAnswer = 0;
    }
}

void Desktop_DrawOrderMarkers()
{
    if (BackScreen < 0 || Portal_Select(BackScreen) < 0)
        return;
    // Shade and palette are global drawing state; they are saved here and put back after the loop,
    // or later sprites would be drawn with the markers' settings.
    const int32_t shade = Sprite_GetShade();
    const int32_t palette = Sprite_GetPalette();
    Draw_SetColour(Col_RGBTo565(255, 255, 255), 0, 1);
    const ViewStateRecord& v = ViewState;
    // The count is capped at the size of the arrays, so that the loops stay inside them.
    const int32_t n = std::min(OrderMarkers.count, kOrderMarkers);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t x = OrderMarkers.x[static_cast<size_t>(i)], z = OrderMarkers.z[static_cast<size_t>(i)];
        if (!View_PointInView(x, z))
            continue;
        int32_t sprite = PointerSprites[7][0];
        if (DesktopSide == 1) {
            // Two markers share a cell when their coordinates agree after dropping the low five
            // bits, that is in cells of 32: x 70 and 90 both give 2, while 100 gives 3. Such
            // markers get the second palette.
            bool shared = false;
            for (int32_t j = 0; j < n; ++j)
                shared = shared || (j != i && OrderMarkers.x[static_cast<size_t>(j)] >> 5 == x >> 5 &&
                                    OrderMarkers.z[static_cast<size_t>(j)] >> 5 == z >> 5);
            sprite = OrderMarkerSprite;
            Sprite_SetPalette(shared ? MarkerPalette2 : MarkerPalette1);
        }
        Sprite_SetShade(255);
        const int32_t sx = View_WorldToScreenXClip(x, v.centreX, v.zoom);
        const int32_t sz = View_WorldToScreenZClip(z, v.centreZ, v.zoom);
        // The size in percent halves with each zoom step: 100 at zoom 0, 50 at 1, 25 at 2.
        if (sprite >= 0)
            Sprite_DirectScaledFrame(sx, sz, 100 >> v.zoom, sprite, 0, 3);
        // In edit mode each visible marker is joined to the one after it; the last has no
        // successor, and reading one would go past the markers in use.
        if (Game.EditMode && i + 1 < n)
            Draw_Line(View_WorldToScreenXClip(OrderMarkers.x[static_cast<size_t>(i + 1)], v.centreX, v.zoom),
                      View_WorldToScreenZClip(OrderMarkers.z[static_cast<size_t>(i + 1)], v.centreZ, v.zoom), sx, sz);
    }
    Sprite_SetShade(shade);
    Sprite_SetPalette(palette);
}

// The sell question is only drawn here, and Desktop_SellMode takes its answer. The buy and quit
// game questions are asked and answered within one call.
void Desktop_Dialogs()
{
    MissionModesRecord& m = MissionModes;
    if (m.SellDialog)
        Desktop_AskSell();
    // The mission question is answered before it is drawn: a no stored by the previous call clears
    // QuitMissionDialog first, so the box is not drawn once more.
    if (m.QuitMode)
        Desktop_QuitMissionAnswer();
    if (m.QuitMissionDialog)
        Desktop_AskQuitMission();
    if (m.dMorphMode)
        Debug_Menu();
    if (m.BuyDialog) {
        Desktop_AskBuy();
        Desktop_BuyAnswer();
    }
    if (m.QuitGameDialog) {
        Desktop_AskQuitGame();
        Desktop_QuitGameAnswer();
    }
}
