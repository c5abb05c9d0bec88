// The transfer screen: the stock of one area at a time, and the move of that whole
// stock to another area picked on the screen's map.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/fileread/areas.h"
#include "game/fileread/research.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/intro/menupointer.h"
#include "game/shared/hittest.h"
#include "game/shared/shownname.h"
#include "game/sats/panel.h"
#include "game/sats/research.h"
#include "game/sats/sats.h"
#include "game/sats/satstext.h"
#include "platform/stop.h"

// Transfer_Open resets this as a whole, Transfer_Frame advances it and Transfer_Close gives back
// the handles it holds: the button groups, the flic and the sprites.
TransferScreenState TransferScreen;

namespace {

constexpr const char* kTransferModule = "sats.c";
constexpr int32_t kTransferPauseKey = 25;
// The slide frame at which the picked area comes into view or the stock moves. Transfer_Frame
// lowers it for a slide of fewer than 13 frames.
constexpr int32_t kSlideActFrame = 12;
// The screen rectangle the slide covers. Its left edge, top and width also bound the rows of stock
// icons.
constexpr int32_t kIconsX = 78, kIconsY = 367, kIconsWidth = 481, kIconsHeight = 100;
constexpr int32_t kIconsPerRow = 15;

bool TransferKey(int32_t scan) { return KeyState[static_cast<size_t>(scan)].load() != 0; }

void TransferPlay(size_t sample, uint32_t flags = 0)
{
    // A sample that was not loaded has a negative handle and is passed over, as is every sample
    // while the sound is off.
    if (SoundOn && SatsArt.samples[sample] >= 0)
        Sound_PlaySample(SatsArt.samples[sample], 0, -1, -1, flags);
}

// Turns a button's row into an area number. The two differ once an area is lost, because lost
// areas get no row: with area 1 lost, row 1 stands for area 2. A row outside the list gives -1,
// which callers take as no area.
int32_t TransferArea(int32_t row)
{
    return row >= 0 && row < AreaListCount && AreaListMap[static_cast<size_t>(row)] < kCampaignAreas
               ? AreaListMap[static_cast<size_t>(row)]
               : -1;
}

// The sprite of an area's button: attacked, open or closed.
int32_t TransferAreaSprite(int32_t area)
{
    // The attack is tested first, so an open area under attack shows red and not green.
    const AreaStatusRecord& st = AreaStatus[static_cast<size_t>(area)];
    if (st.State == AREA_UNDER_ATTACK)
        return SatsArt.red;
    return st.Open == 1 || st.PowerOpened == 1 ? SatsArt.green : SatsArt.yellow;
}

const char* TransferNoUnits(int32_t language)
{
    static constexpr const char* kTexts[5] = {"NO UNITS AVAILABLE", "PAS D'UNITE DISPONIBLE", "keine truppen verf}gbar",
                                              "NO HAY UNIDADES DISPONIBLES", "NESSUNA UNIT{ DISPONIBILE"};
    // A language outside 0..4 gets the first text.
    return kTexts[language >= 0 && language < 5 ? language : 0];
}

// Appends an entry to the area's stock; false when the stock is full.
bool TransferAppend(int32_t area, int32_t item, int32_t quantity)
{
    uint8_t& count = AreaStockCount[static_cast<size_t>(area)];
    if (count >= kAreaStockEntries)
        return false;
    // The count is also the index of the first unused entry, so the entry is written before the
    // count grows.
    AreaStock[static_cast<size_t>(area)][count] = AreaStock_Entry(item, quantity);
    ++count;
    return true;
}

// Takes the first cleaner standing in the old area to the new one, so that the sulphur grid agrees
// with the stock. One call moves one cleaner; with none in the area nothing changes.
void TransferMovePurifier(int32_t from, int32_t to)
{
    for (int32_t i = 0; i < SulphurGrid.CleanerCount && i < kSulphurSources; ++i) {
        SulphurCleaner& c = SulphurGrid.Cleaners[static_cast<size_t>(i)];
        if (c.Area != from)
            continue;
        // A grid cell is 25 globe units wide and high: a globe x of 130 gives column 5.
        c.Column = static_cast<uint8_t>(AreaGlobeX[static_cast<size_t>(to)] / 25);
        c.Row = static_cast<uint8_t>(AreaGlobeY[static_cast<size_t>(to)] / 25);
        c.Area = static_cast<uint8_t>(to);
        return;
    }
}

// Items with the same sprite name share one handle, so a handle is wiped from every slot before it
// is removed once. With slots 7, 9, 7 the first round clears slots 0 and 2 and removes 7; the
// round for slot 2 then finds -1 and skips it.
void TransferFreeItemSprites()
{
    TransferScreenState& s = TransferScreen;
    for (int32_t i = 0; i < kVisibleItems; ++i) {
        const int32_t sp = s.itemSprites[static_cast<size_t>(i)];
        if (sp < 0)
            continue;
        // Slots before i are already -1, so the search for sharers can start at i.
        for (int32_t j = i; j < kVisibleItems; ++j)
            if (s.itemSprites[static_cast<size_t>(j)] == sp)
                s.itemSprites[static_cast<size_t>(j)] = -1;
        Sprite_Remove(sp);
    }
}

// Loads one sprite for each different name and lets later items of that name take the handle of
// the earlier one. TransferFreeItemSprites relies on this sharing.
void TransferLoadItemSprites()
{
    TransferScreenState& s = TransferScreen;
    s.itemSprites.fill(-1);
    for (int32_t i = 0; i < ManufactureItemCount && i < kVisibleItems; ++i) {
        const char* name = ManufactureItems[static_cast<size_t>(i)].Sprite;
        // The search stops at the first usable handle. If the earlier load failed, the slot stays
        // negative and the load is tried again for this item.
        for (int32_t j = 0; j < i && s.itemSprites[static_cast<size_t>(i)] < 0; ++j)
            if (std::strcmp(ManufactureItems[static_cast<size_t>(j)].Sprite, name) == 0)
                s.itemSprites[static_cast<size_t>(i)] = s.itemSprites[static_cast<size_t>(j)];
        if (s.itemSprites[static_cast<size_t>(i)] < 0 && name[0])
            s.itemSprites[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

// Finds the sprite through the item number packed in a stock entry. It gives -1 for an item beyond
// the sprite table, and the layout and drawing code then treat the icon as having no width and no
// picture.
int32_t TransferItemSprite(int32_t entry)
{
    const int32_t item = AreaStock_Item(entry);
    return item < kVisibleItems ? TransferScreen.itemSprites[static_cast<size_t>(item)] : -1;
}

void TransferTogglePause()
{
    SatsDeskState& d = SatsDesk;
    const SatsPanelArt& p = SatsPanel;
    if (d.paused & 1) {
        d.paused = 0;
        Portal_Display(p.screen);
        // The clock's mark is moved forward so that Now less Mark equals the time elapsed before,
        // which keeps the pause out of the campaign time. With 40 seconds elapsed and the clock at
        // 1000, Mark becomes 960.
        const uint32_t now = Campaign_ClockSeconds();
        CampaignClock.Mark = now - static_cast<uint32_t>(CampaignClock.Elapsed);
        CampaignClock.Now = now;
    } else {
        d.paused = 1;
    }
}

void TransferDrawPaused()
{
    // Every frame draws the screen afresh, so the pause needs no save of what it covers.
    const SatsPanelArt& p = SatsPanel;
    // The shade goes down before the pause picture, which would otherwise be dimmed by it.
    Portal_Select(p.screen);
    Sprite_SetShade(200);
    if (SatsArt.pauseShade >= 0)
        Sprite_Direct(320, 240, SatsArt.pauseShade, 3);
    if (SatsArt.pause >= 0)
        Sprite_Direct(320, 240, SatsArt.pause, 2);
    Portal_Display(p.screen);
}

// The shown area takes the transfer's destination once the stock has moved.
void TransferAct(int32_t from, int32_t to)
{
    TransferScreenState& s = TransferScreen;
    // The move comes before the rebuild because it can open or close areas, and a button's sprite
    // is chosen from that state.
    Transfer_Move(from, to);
    Transfer_BuildAreaButtons();
    // The rebuild made a new group, and it has to be enabled like the first one in Transfer_Open.
    GUI_EnableGroup(s.areaGroup);
    TransferPlay(kSatsTransferSample);
    s.transferMode = false;
    // The destination is looked up by area number, since the rebuild has just filled the row list
    // afresh.
    for (int32_t r = 0; r < AreaListCount; ++r)
        if (TransferArea(r) == to)
            s.shownRow = r;
    // The icon positions belong to the shown row's stock, so they are worked out after shownRow
    // has changed.
    Transfer_LayoutIcons();
}

// Draws the shown area's stock, its name and the lit buttons. The icon places come from the last
// Transfer_LayoutIcons, so that must run again after any change of shownRow or of the stock;
// otherwise icons appear at another stock's places and scales.
void TransferDraw(int32_t x, int32_t y)
{
    TransferScreenState& s = TransferScreen;
    const SatsPanelArt& p = SatsPanel;
    Portal_Select(p.screen);
    const int32_t area = TransferArea(s.shownRow);
    const int32_t n = area >= 0 ? AreaStockCount[static_cast<size_t>(area)] : 0;
    for (int32_t i = 0; i < n && i < kAreaStockEntries; ++i) {
        const int32_t sp = TransferItemSprite(AreaStock[static_cast<size_t>(area)][static_cast<size_t>(i)]);
        if (sp >= 0)
            Sprite_DirectScaled(s.iconX[static_cast<size_t>(i)], s.iconY[static_cast<size_t>(i)],
                                s.iconScale[static_cast<size_t>(i)], sp, 2);
    }
    if (s.sprites[2] >= 0)
        Sprite_Direct(576, 394, s.sprites[2], 2);
    if (s.transferMode && s.sprites[3] >= 0)
        Sprite_Direct(576, 394, s.sprites[3], 2);
    if (area >= 0) {
        std::string name = CampaignAreas[static_cast<size_t>(area)].Name;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Centres the name on x 326 at 8 pixels a letter: five letters start at 326 - 8 * 2 = 310.
        Text_Print(326 - 8 * (static_cast<int32_t>(name.size()) / 2), 340, name.c_str());
    }
    if (n == 0)
        Text_Print(78, 372, TransferNoUnits(static_cast<int32_t>(Game.Language)));
    // The lit exit picture is laid over the plain button while the pointer is on it.
    if (s.sprites[0] >= 0 && s.sprites[1] >= 0 && Desk_IconHit(x, y, 595, 444, s.sprites[0]))
        Sprite_Direct(595, 444, s.sprites[1], 2);
}

void TransferDrawPointer(int32_t x, int32_t y)
{
    const TransferScreenState& s = TransferScreen;
    // Four sprites make a six-step cycle that runs up and back down, so the pointer does not jump
    // from its last picture to its first.
    static constexpr int32_t kOrder[6] = {0, 1, 2, 3, 2, 1};
    const auto& set = s.transferMode ? SatsArt.transferPointer : SatsArt.pointers[0];
    const int32_t sprite = set[static_cast<size_t>(kOrder[s.pointerFrame % 6])];
    if (sprite > 0)
        Sprite_Direct(x, y, sprite, 2);
}

}  // namespace

// Moves the stock entry by entry from the front of the source until the source is empty or the
// destination has no room. An item the destination already holds is added to that entry; another
// gets an entry of its own. Area numbers out of range, or the same area twice, change nothing.
void Transfer_Move(int32_t from, int32_t to)
{
    if (from < 0 || from >= kCampaignAreas || to < 0 || to >= kCampaignAreas || from == to)
        return;
    auto& source = AreaStock[static_cast<size_t>(from)];
    auto& destination = AreaStock[static_cast<size_t>(to)];
    AreaStatusRecord& d = AreaStatus[static_cast<size_t>(to)];
    while (AreaStockCount[static_cast<size_t>(from)] > 0) {
        // Entry 0 is taken each time, because the entries behind it move down once it has been
        // dealt with.
        const int32_t entry = source[0];
        const int32_t item = AreaStock_Item(entry);
        const int32_t quantity = AreaStock_Quantity(entry);
        int32_t merged = -1;
        for (int32_t k = 0; k < AreaStockCount[static_cast<size_t>(to)]; ++k)
            if (AreaStock_Item(destination[static_cast<size_t>(k)]) == item)
                merged = k;
        if (merged >= 0) {
            // Adding to an existing entry needs no free place, so it works even when the
            // destination is full: 3 there and 2 arriving become 5.
            const int32_t total = AreaStock_Quantity(destination[static_cast<size_t>(merged)]) + quantity;
            destination[static_cast<size_t>(merged)] = AreaStock_Entry(item, total);
        } else {
            // Items beyond the research rows get an empty type and so match neither special case
            // below.
            const char* type = item < kResearchRows ? ManufactureItems[static_cast<size_t>(item)].Type : "";
            int32_t appended = quantity;
            // The station that is set up leaves the stock: a quantity of 3 arrives as 2, and a
            // quantity of 1 adds no entry at all. This applies where the destination has no entry
            // of the item yet.
            if (std::strcmp(type, "HPower") == 0) {
                // One power station is set up in the destination.
                appended = quantity - 1;
                // PowerOpened also keeps the area open later, when its stock is moved away again.
                if (d.Open == 0 || d.PowerOpened == 0)
                    d.Open = d.PowerOpened = 1;
            }
            // A full destination keeps the rest in the source.
            if (appended != 0 && !TransferAppend(to, item, appended))
                break;
            // Reached after the entry has found its place, so a cleaner does not leave while its
            // stock stays behind.
            if (std::strcmp(type, "AirPurify") == 0)
                TransferMovePurifier(from, to);
            d.Open = 1;
        }
        uint8_t& count = AreaStockCount[static_cast<size_t>(from)];
        // Closes the gap at the front. The break above skips this, which is why an entry that
        // found no room is still whole in the source.
        for (int32_t k = 1; k < count; ++k)
            source[static_cast<size_t>(k - 1)] = source[static_cast<size_t>(k)];
        --count;
    }
    AreaStatusRecord& s = AreaStatus[static_cast<size_t>(from)];
    // An emptied source closes unless it is area 0, one of the two extra open areas, or held open
    // by power.
    if (AreaStockCount[static_cast<size_t>(from)] == 0 && from != 0 && from != ExtraOpenArea1 &&
        from != ExtraOpenArea2 && s.PowerOpened != 1)
        s.Open = 0;
    // Adding to an existing entry does not set Open in the loop, so it is set here for both ways.
    d.Open = 1;
}

// Makes the radio group and the row list in the same pass, so that a button index from
// GUI_CheckGroup is also an index into AreaListMap. The caller must enable the new group, and row
// numbers kept from before may now mean other areas.
void Transfer_BuildAreaButtons()
{
    TransferScreenState& s = TransferScreen;
    // The old group goes first. Transfer_Open sets the handle to kGuiNone beforehand, so the first
    // call deletes nothing.
    if (s.areaGroup != kGuiNone && s.areaGroup >= 0)
        GUI_DeleteGroup(s.areaGroup);
    s.areaGroup = GUI_CreateGroup(GUI_RADIO);
    AreaListCount = 0;
    for (int32_t a = 0; a < kCampaignAreas && a < AreaCount; ++a) {
        if (AreaLost[static_cast<size_t>(a)] != 0)
            continue;
        if (s.areaGroup != kGuiNone)
            GUI_AddButton(s.areaGroup, AreaTransferX[static_cast<size_t>(a)], AreaTransferY[static_cast<size_t>(a)],
                          TransferAreaSprite(a));
        AreaListMap[AreaListCount++] = static_cast<uint8_t>(a);
    }
}

// Places the shown stock in rows of up to 15 icons. Each row takes two passes: the first adds up
// the sprite widths to find a scale, the second sets places from left to right. No area, or one
// without stock, leaves nothing to place.
void Transfer_LayoutIcons()
{
    TransferScreenState& s = TransferScreen;
    const int32_t area = TransferArea(s.shownRow);
    const int32_t n = area >= 0 ? std::min<int32_t>(AreaStockCount[static_cast<size_t>(area)], kAreaStockEntries) : 0;
    int32_t y = kIconsY;
    for (int32_t first = 0; first < n; first += kIconsPerRow) {
        const int32_t last = std::min(first + kIconsPerRow, n);
        int32_t sum = 0;
        for (int32_t i = first; i < last; ++i) {
            const int32_t sp = TransferItemSprite(AreaStock[static_cast<size_t>(area)][static_cast<size_t>(i)]);
            sum += sp >= 0 ? Sprite_GetWidth(sp) : 0;
        }
        // In percent. A row whose full widths reach 481 is fitted to the rectangle: 1300 pixels
        // give 48100 / 1300 = 37. Narrower rows are drawn at half size.
        const int32_t scale = sum >= kIconsWidth ? kIconsWidth * 100 / sum : 50;
        int32_t x = kIconsX, tallest = 0;
        for (int32_t i = first; i < last; ++i) {
            const int32_t sp = TransferItemSprite(AreaStock[static_cast<size_t>(area)][static_cast<size_t>(i)]);
            int32_t ox = 0, oy = 0;
            if (sp >= 0)
                Sprite_GetOrigin(sp, &ox, &oy);
            // The scaled origin is taken off so that the icon's left edge, not its origin, lies at
            // x. Entries without a sprite still get a place, which keeps these arrays in step with
            // the stock.
            s.iconX[static_cast<size_t>(i)] = x - ox * scale / 100;
            s.iconY[static_cast<size_t>(i)] = y - oy * scale / 100;
            s.iconScale[static_cast<size_t>(i)] = scale;
            const int32_t w = sp >= 0 ? Sprite_GetWidth(sp) * scale / 100 : 0;
            x += w;
            tallest = std::max(tallest, w);
        }
        // The next row lies lower by the greatest scaled width in this one, plus 2 pixels.
        y += tallest + 2;
    }
}

// Sets the screen up in an order that matters: the state is cleared before handles go into it, the
// background is loaded before it is copied, and the item sprites are loaded before the layout
// measures them. A missing background or slide ends the program.
void Transfer_Open()
{
    TransferScreenState& s = TransferScreen;
    const SatsPanelArt& p = SatsPanel;
    s = TransferScreenState{};
    s.areaGroup = kGuiNone;
    Transfer_BuildAreaButtons();
    if (AreaListCount > 0) {
        s.markerX = AreaTransferX[AreaListMap[0]];
        s.markerY = AreaTransferY[AreaListMap[0]];
    }
    // The order gives the indexes used elsewhere: 0 and 1 are the exit button plain and lit, 2 and
    // 3 the transfer button plain and in transfer mode, 4 the box.
    static constexpr const char* kSprites[5] = {"hbut01", "hbuton01", "tr_tran", "tr_tran2", "box"};
    for (size_t i = 0; i < 5; ++i)
        s.sprites[i] = Sprite_Load((std::string("sats\\sprites\\icons\\") + kSprites[i]).c_str());
    s.exitGroup = GUI_CreateGroup(GUI_MOMENTARY);
    if (s.exitGroup != kGuiNone)
        GUI_AddButton(s.exitGroup, 595, 444, s.sprites[0]);
    GUI_EnableGroup(s.areaGroup);
    GUI_EnableGroup(s.exitGroup);
    if (PCX_LoadPortal("sats\\bitmaps\\transfer.pcx", p.back) != 0) {
        Error_Handler("FAILED TO OPEN ( sats\\bitmaps\\transfer.pcx ) FILE", 1, ERROR_PLACE(kTransferModule));
        std::exit(1);
    }
    Portal_Select(p.back);
    // The slide is decoded into the work portal, so that starts as a copy of the background.
    Portal_BlockCopy(p.back, 0, 0, 640, 480, p.work, 0, 0, 1);
    char path[kGamePathSize + 32];
    std::snprintf(path, sizeof path, "%s\\tslide.flc", Game.FlicPath);
    s.flic = Flic_Open(path, p.work, 68, 358, FLIC_NO_SOUND);
    if (s.flic < 0) {
        Error_Handler(Game_ShownName(path).c_str(), 1, ERROR_PLACE(kTransferModule));
        std::exit(1);
    }
    Flic_SetRate(s.flic, 0);
    // Transfer_Frame needs the length to find the frame to act on and to see the end of the slide.
    s.slideFrames = FlicHandles[static_cast<size_t>(s.flic)].record.info.frames;
    Mouse_SetLimits(0, 630, 0, 470);
    Mouse_SetPos(320, 240);
    TransferLoadItemSprites();
    Transfer_LayoutIcons();
    if (MusicOn)
        GameSound_CdPlayTrack(5);
    Menu_ReadPointer();
    // A button still held from the screen before is taken as already down, so it does not count as
    // a click here.
    s.previousButtons = MenuPointer.buttons;
}

// Runs one frame and returns false when the screen should close. A click on an area takes several
// frames: it is noted in previousHit, the next frame makes it the pending pick and starts the
// slide, and at the slide's act frame the picked area is shown or receives the stock. The pick
// stays pending until the slide ends, and new clicks on the map wait for that.
bool Transfer_Frame()
{
    TransferScreenState& s = TransferScreen;
    const SatsPanelArt& p = SatsPanel;
    SatsDeskState& d = SatsDesk;
    platform::CheckGameStop();
    Keys_Idle();
    // 1.
    if (TransferKey(KEY_ESC) && !(d.paused & 1))
        return false;
    // 2.
    if (TransferKey(kTransferPauseKey)) {
        // The latch lets one press toggle the pause once, however long the key is held; releasing
        // the key clears it.
        if (MenuKeyLatch != kTransferPauseKey)
            TransferTogglePause();
        MenuKeyLatch = kTransferPauseKey;
    } else if (MenuKeyLatch == kTransferPauseKey) {
        MenuKeyLatch = 0;
    }
    if (d.paused & 1) {
        // A paused frame stops here, so neither the pointer nor the slide moves on.
        TransferDrawPaused();
        return true;
    }
    // 3.
    Menu_ReadPointer();
    const int32_t x = MenuPointer.x, y = MenuPointer.y, buttons = MenuPointer.buttons;
    // A click is the frame in which a button goes down; holding it gives no more.
    const bool click = buttons != 0 && s.previousButtons == 0;
    s.previousButtons = buttons;
    // 4.
    if (s.exitRequest && buttons == 0) {
        // The exit waits until the button is up, so the same press is not still held when the
        // screen closes.
        TransferPlay(kSatsButtonSample);
        return false;
    }
    // Taken before the steps below can change shownRow, because this is the area a transfer moves
    // stock from.
    const int32_t shownArea = TransferArea(s.shownRow);
    // 5.
    if (click && s.sprites[2] >= 0 && Desk_IconHit(x, y, 576, 394, s.sprites[2]) && shownArea >= 0 &&
        AreaStockCount[static_cast<size_t>(shownArea)] > 0) {
        // The button answers while the shown area has stock. A second click leaves transfer mode
        // without moving anything.
        s.transferMode = !s.transferMode;
        TransferPlay(kSatsSelectSample);
    }
    // 6.
    if (!TransferKey(31) && !TransferKey(50))
        d.shiftSLatch = 0;
    if ((TransferKey(KEY_LSHIFT) || TransferKey(KEY_RSHIFT)) && TransferKey(31) && d.shiftSLatch != 31) {
        // The latch holds until keys 31 and 50 are both up, so the sound switches once a press.
        // Switching it on also starts the ambient loop again, since switching it off stopped every
        // sound.
        SoundOn = SoundOn ? 0 : 1;
        if (SoundOn)
            TransferPlay(kSatsAmbientSample, SOUND_LOOP);
        else
            Sound_StopAll();
        d.shiftSLatch = 31;
    }
    // 7.
    if (s.previousHit >= 0 && s.previousHit < AreaListCount) {
        // The hit was noted at the end of the last frame. From here the slide runs and pickActed
        // tells whether the pick has taken effect.
        s.pickPending = true;
        s.slideFrame = 0;
        if (!s.transferMode)
            TransferPlay(kSatsSelectSample);
        s.pickRow = s.previousHit;
        s.pickActed = false;
    }
    s.previousHit = -1;
    // In transfer mode the stock can be dragged: a button held onto an area picks it
    // until the slide has begun.
    if (s.transferMode && s.slideFrame == 0 && buttons != 0) {
        const int32_t held = GUI_CheckGroup(s.areaGroup, x, y, buttons);
        if (held >= 0 && held < AreaListCount) {
            // Dragging on to another area changes the row of a pick that is already pending, but
            // does not start the pick anew.
            if (!s.pickPending)
                s.pickActed = false;
            s.pickPending = true;
            s.pickRow = held;
            s.markerX = AreaTransferX[AreaListMap[static_cast<size_t>(held)]];
            s.markerY = AreaTransferY[AreaListMap[static_cast<size_t>(held)]];
        }
    }
    // A slide shorter than the usual acts on its last frame but one.
    const int32_t actFrame = std::max(1, std::min(kSlideActFrame, s.slideFrames - 1));
    // 8.
    bool transferred = false;
    if (s.transferMode && s.pickPending && s.pickRow != s.shownRow && s.slideFrame == actFrame && !s.pickActed) {
        const int32_t to = TransferArea(s.pickRow);
        if (shownArea >= 0 && to >= 0) {
            // The slide frame read here was set at the end of the previous frame, so the stock
            // moves while the slide covers the icons.
            TransferAct(shownArea, to);
            transferred = true;
        }
        // Set even when either area is missing, so the step is not tried again during this slide.
        s.pickActed = true;
    }
    // 9.
    Portal_BlockCopy(p.back, 0, 0, 640, 480, p.screen, 0, 0, 1);
    Portal_Select(p.screen);
    GUI_ShowGroup(s.areaGroup);
    GUI_ShowGroup(s.exitGroup);
    if (!s.pickPending) {
        // The group is asked while no pick is pending, which lets a slide finish before another
        // area can be chosen.
        const int32_t hit = GUI_CheckGroup(s.areaGroup, x, y, click ? 1 : 0);
        if (hit >= 0 && hit < AreaListCount && click) {
            s.previousHit = hit;
            if (hit != s.shownRow) {
                // The marker moves at once, ahead of the stock, which changes later at the act
                // frame.
                s.markerX = AreaTransferX[AreaListMap[static_cast<size_t>(hit)]];
                s.markerY = AreaTransferY[AreaListMap[static_cast<size_t>(hit)]];
            }
        }
    }
    if (GUI_CheckGroup(s.exitGroup, x, y, click ? 1 : 0) >= 0)
        s.exitRequest = true;
    static constexpr int32_t kLights[8][2] = {{89, 1}, {89, 330}, {185, 1}, {185, 330},
                                              {403, 1}, {403, 330}, {499, 1}, {499, 330}};
    // All eight places show the same picture of the light, chosen by a frame number that wraps at
    // 8.
    const int32_t light = SatsPanel.trafficLight[static_cast<size_t>(s.lightFrame)];
    if (light >= 0)
        for (const auto& at : kLights)
            Sprite_Direct(at[0], at[1], light, 2);
    if (SatsArt.selector >= 0)
        Sprite_Direct(s.markerX, s.markerY, SatsArt.selector, 2);
    // 10.
    if (s.pickPending && s.slideFrame == actFrame && !s.pickActed && !transferred) {
        // Covers picks outside transfer mode and picks of the row already shown. It comes before
        // TransferDraw so that the new stock is drawn in this very frame.
        s.shownRow = s.pickRow;
        s.pickActed = true;
        Transfer_LayoutIcons();
    }
    // 11.
    TransferDraw(x, y);
    // 12.
    if (s.pickPending) {
        s.slideFrame = Flic_NextFrame(s.flic);
        // Copied after the stock has been drawn, so the slide hides the change of icons beneath
        // it.
        Portal_BlockCopy(p.work, kIconsX, kIconsY, kIconsWidth, kIconsHeight, p.screen, kIconsX, kIconsY, 1);
        // A negative frame also ends the slide; otherwise a failed flic would keep the pick
        // pending and block the map.
        if (s.slideFrame < 0 || s.slideFrame >= s.slideFrames) {
            s.pickPending = false;
            s.pickActed = false;
            // Wipes the slide's last frame from the work portal so that the next slide starts over
            // the plain background.
            Portal_BlockCopy(p.back, 0, 0, 640, 480, p.work, 0, 0, 1);
        }
    }
    Portal_Select(p.screen);
    if (s.sprites[4] >= 0)
        Sprite_Direct(244, 320, s.sprites[4], 2);
    // Drawn last so that it lies over everything else.
    TransferDrawPointer(x, y);
    Portal_Display(p.screen);
    // 13.
    s.lightFrame = (s.lightFrame + 1) % 8;
    // The pointer moves on every third frame, the lights on every frame.
    if (++s.frame % 3 == 0)
        s.pointerFrame = (s.pointerFrame + 1) % 6;
    return true;
}

// Gives back what Transfer_Open took. Handles are set to their empty values as they go, so closing
// twice does not free anything twice.
void Transfer_Close()
{
    TransferScreenState& s = TransferScreen;
    if (s.flic >= 0)
        Flic_Close(s.flic);
    s.flic = -1;
    MenuKeyLatch = 1;
    if (MusicOn)
        GameSound_CdStop();
    for (int32_t* g : {&s.areaGroup, &s.exitGroup})
        if (*g != kGuiNone) {
            GUI_DisableGroup(*g);
            GUI_DeleteGroup(*g);
            *g = kGuiNone;
        }
    for (int32_t& sp : s.sprites) {
        if (sp >= 0)
            Sprite_Remove(sp);
        sp = -1;
    }
    // Item sprites need their own way out, because several slots can hold the same handle.
    TransferFreeItemSprites();
    Sats_BlitRect(0, 0, 640, 480);
    // Clears the last press so that it does not act on the screen that follows.
    MenuPointer.buttons = MenuPointer.previous = 0;
    MenuClick = 0;
    Mouse_SetLimits(17, 624, 17, 464);
    Mouse_SetPos(320, 240);
}

void Transfer_Screen(int32_t /*unused*/)
{
    // The loop keeps control until a frame asks to leave, so the caller waits here for as long as
    // the screen is up.
    Transfer_Open();
    while (Transfer_Frame()) {
    }
    Transfer_Close();
}
