/*
 * Loads the sprites, palettes and pictures of the human and alien desktops into shared tables such
 * as DesktopArt and StatusPictures, and draws some of them. Art_LoadHuman and Art_LoadAlien fill
 * the set for one side each, sharing the loaders for status pictures and placement boxes. The
 * alien load also reads sdef.txt into ScreenAnims, which ScreenAnim_DrawAll steps through one
 * frame per call. Desktop_ViewToggleButtons draws the window buttons from the loaded handles and
 * turns a click into a new view centre, so the side's art has to be loaded first.
 */
#include "game/shared/art.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/file/image.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/g_sound/g_sound.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/object/textline.h"
#include "game/screen/panel.h"


namespace {

constexpr const char* kModule = "main";
constexpr int32_t kPictureSizeHint = 8000;
constexpr int32_t kSdefLine = 81;   // 80 characters
// Animations from this x onward are drawn in a portal of their own, where x counts from here: a
// stored x of 500 is drawn at 52.
constexpr int32_t kSidePanelX = 448;
constexpr uint32_t kPlotCopy = 2;

// Status pictures by language, in role order; null where the side has none.
using StatusNames = std::array<const char*, kStatusPictures>;
// Rows are picked by Game.Language directly, so their order must follow its values 0 to 4. Role 6
// is null in every human row.
constexpr StatusNames kHumanStatus[5] = {
    {"pauseds", "paused", "faileds", "failed", "comples1", "complete", nullptr},
    {"frenpsha", "frenpaus", "frenfsha", "frenfail", "frencsha", "frencomp", nullptr},
    {"germpsha", "germpaus", "germfsha", "germfail", "germcsha", "germcomp", nullptr},
    {"spanpsha", "spanpaus", "spanfsha", "spanfail", "spancsha", "spancomp", nullptr},
    {"italpsha", "italpaus", "italfsha", "italfail", "italcsha", "italcomp", nullptr},
};
// Role 1 is null in each alien row and role 6 is filled for language 0 alone, so code that draws a
// role has to allow for a handle of -1.
constexpr StatusNames kAlienStatus[5] = {
    {"alpaused", nullptr, "fails", "fail", "comples1", "comples2", "complete"},
    {"frenpaus", nullptr, "frenfsha", "frenfail", "frencGLO", "frencomp", nullptr},
    {"germpaus", nullptr, "germfsha", "germfail", "germcGLO", "germcomp", nullptr},
    {"spanpaus", nullptr, "spanfsha", "spanfail", "spancGLO", "spancomp", nullptr},
    {"italpaus", nullptr, "italfsha", "italfail", "italcGLO", "italcomp", nullptr},
};

// Indexed by panel role, so the position of an entry matters. "sell" and "repair" stand twice
// because two roles share each of those pictures.
constexpr std::array<const char*, HPANEL_ROLES> kHumanPanel = {
    "button",   "buttond",  "down",     "mag",      "info",     "sell",     "sell",     "repair",   "repair",
    "helipad",  "satalite", "attack",   "defend",   "ammobox",  "barrel",   "medpack",  "satascan", "sataweat",
    "satanuke", "b_missle", "b_hmissl", "b_bomb",   "b_pabomb", "PATROL",   "ESCORT",   "seek2",    "hunt",
    "rampage",  "COVER",    "knob",     "knob2",    "leftarr",  "rightarr", "man",      "tank",     "house",
};

constexpr std::array<const char*, APAGE_ROLES> kAlienPages = {
    "centhunt", "centpatr", "centramp", "centsear", "centdefe", "centhelp", "centtime", "centpred", "centterr",
};
// Only the first six names of kAlienPages go through Sprite_PackSpans after loading; moving a name
// across that boundary changes what kind of handle its page ends up with.
constexpr int32_t kPackedPages = 6;

constexpr std::array<ArtPoint, kAlienPanelPieces> kAlienLayout = {{
    {512, 64}, {512, 512}, {495, 511}, {297, 512}, {158, 511}, {63, 511},
    {77, 497}, {157, 511}, {224, 511}, {360, 511}, {392, 511}, {456, 511},
}};

constexpr std::array<const char*, 8> kSideOpening = {
    "acon0001", "acon0004", "acon0010", "acon0015", "acon0022", "acon0028", "acon0030", "acon0031",
};

// These names carry their own folders, unlike the panel lists, since the pictures lie in several
// places.
constexpr std::array<const char*, 6> kMorphPage = {
    "info\\alred", "sprites\\minelayr\\mlar0008", "sprites\\glidder\\mgli0007",
    "info\\sentry01", "build\\asam\\asam0008", "sprites\\htank\\mpUB0007",
};

// Ties a slot name to the icon, the optional palette and the kind number that
// Art_LoadTerraformIcons copies into the slot.
struct TerraformIcon {
    const char* name;
    const char* sprite;
    const char* palette;   // null: none
    int32_t kind;
};
constexpr TerraformIcon kTerraformIcons[] = {
    {"HumanJeep", "sprites\\jeep\\mrov0002", nullptr, 1},
    {"HumanTrooper", "sprites\\new\\tfir0003", "sprites\\new\\pals\\pal4_0.pal", 2},
    {"RockObject", "sprites\\mroc0001", nullptr, 3},
    {"TreeObject", "build\\tree\\pine\\m1pn0000", nullptr, 4},
    {"HumanTank", "info\\tank1", nullptr, 5},
    {"HumanBike", "info\\bike", nullptr, 6},
};
constexpr int32_t kTerraformIconScale = 50;

int32_t Load(const std::string& name) { return Sprite_Load(name.c_str()); }

int32_t LoadIn(const char* folder, const char* name) { return Load(std::string(folder) + name); }

// N is deduced from both arrays, so a handle table and a name list of different lengths do not
// compile together. Handle i belongs to name i, and the folder must end in its separator because
// the two strings are simply joined.
template <size_t N>
void LoadAll(std::array<int32_t, N>& handles, const char* folder, const std::array<const char*, N>& names)
{
    for (size_t i = 0; i < N; ++i)
        handles[i] = LoadIn(folder, names[i]);
}

// Decodes a PCX picture as RGB565 into a portal's pixels, at the portal's size.
void DecodeInto(const char* picture, int32_t portal)
{
    // An unknown or inactive portal is skipped, so its pixels are not written. The null test has
    // to stand first, as the second test reads through the pointer.
    const Portal* p = Portal_GetInfo(portal);
    if (!p || !p->active)
        return;
    PCX_Load(picture, kImageFormat565, p->width, p->height, 0, kPictureSizeHint, p->pixels);
}

void LoadPlacementBoxes()
{
    DesktopArt.placeBox1 = Load("desktop\\human\\box1");
    DesktopArt.placeBox2 = Load("desktop\\human\\box2");
}

void WarnSdef(const char* text)
{
    Error_Handler(text, 0, ERROR_PLACE(kModule));
}

}  // namespace

void Art_DrawHumanPicture() { DecodeInto("desktop\\human\\human2.pcx", hDesktop); }

void Art_DrawAlienPicture() { DecodeInto("desktop\\alien\\anewcon1.pcx", hDesktop); }

// Side 2 takes the alien table and folder, any other value the human ones. A language above 4 has
// no row, so the method then returns with every role at -1.
void Art_LoadStatusPictures(int32_t side)
{
    // Roles without a picture are emptied, so that no handle of an earlier mission is
    // drawn in their place.
    StatusPictures.fill(-1);
    const int32_t language = Game.Language;
    if (language > 4)
        return;
    const StatusNames& names = (side == 2 ? kAlienStatus : kHumanStatus)[language];
    const char* folder = side == 2 ? "gfx\\status\\alien\\" : "gfx\\status\\human\\";
    for (size_t role = 0; role < names.size(); ++role)
        if (names[role])
            StatusPictures[role] = LoadIn(folder, names[role]);
}

void Art_LoadHuman()
{
    Art_LoadStatusPictures(1);
    DesktopArt.blinkTop = Load("desktop\\human\\blit008");
    DesktopArt.blinkBottom = Load("desktop\\human\\blit009");
    DesktopArt.viewButton = Load("desktop\\human\\mbut0001");
    DesktopArt.viewButtonLit = Load("desktop\\human\\mb2t0001");
    DesktopArt.stripMarker = Load("desktop\\human\\mcos0001");
    DesktopArt.clockBase = Load("desktop\\human\\ebase");
    DesktopArt.clockGlow = Load("desktop\\human\\eegglow");
    DesktopArt.clockOverlay = Load("desktop\\human\\etemp");
    LoadPlacementBoxes();
    OrderMarkerSprite = Load("gfx\\status\\point3");
    MarkerPalette1 = Palette_Load("gfx\\status\\m_pal1.pal", -1, 0);
    MarkerPalette2 = Palette_Load("gfx\\status\\m_pal2.pal", -1, 0);
    Art_PanelHook();
    LoadAll(DesktopArt.humanPanel, "desktop\\human\\panel1\\", kHumanPanel);
    DesktopArt.menuBack = Load("desktop\\human\\pb_back");
    DesktopArt.menuCross = Load("desktop\\human\\cross");
    DesktopArt.menuDollar = Load("desktop\\human\\dollar");
    DesktopArt.menuSpanner = Load("desktop\\human\\spanner");
    DesktopArt.menuSpark = Load("gfx\\power\\spark1");
    DesktopArt.panelMask = Load("desktop\\human\\panel1\\mask");
}

// Order matters in two places here: the gauge portals must exist before pictures are decoded into
// them, and the alien pages must be loaded before the first six are packed.
void Art_LoadAlien()
{
    for (int32_t p = 0; p < kGamePlayerSlots; ++p) {
        const int32_t start = Game.StartResources[static_cast<size_t>(p)];
        // The scale is 50 in 16.16 fixed point divided by the player's starting resources: a start
        // of 1000 gives 3276800 / 1000 = 3276. A start of 0 gives 0 instead of a division by zero.
        // The factor 50 could not be raised past 32767 without overflowing the 32-bit product.
        MoneyGaugeScale[static_cast<size_t>(p)] = start != 0 ? (50 * 65536) / start : 0;
    }
    Art_LoadStatusPictures(2);
    // Both gauge portals are created with the same arguments, so the full and the empty picture
    // are decoded at one size.
    GaugeFullPortal = Portal_Create(80, 60, 77, 50, 0, 0, 2, 0);
    GaugeEmptyPortal = Portal_Create(80, 60, 77, 50, 0, 0, 2, 0);
    DecodeInto("desktop\\alien\\silicon.pcx", GaugeFullPortal);
    DecodeInto("desktop\\alien\\silicon2.pcx", GaugeEmptyPortal);
    LoadPlacementBoxes();
    // File numbers start at 1 while the array starts at 0, so alienFrame[0] is atment1.
    for (size_t i = 0; i < DesktopArt.alienFrame.size(); ++i)
        DesktopArt.alienFrame[i] = Load("desktop\\alien\\panel\\atment" + std::to_string(i + 1));
    DesktopArt.alienButtons[0] = Load("desktop\\alien\\panel\\abutzoom");
    // Slot 0 is taken by the zoom button, so here the index and the file number agree:
    // alienButtons[1] is abutton1.
    for (size_t i = 1; i < DesktopArt.alienButtons.size(); ++i)
        DesktopArt.alienButtons[i] = Load("desktop\\alien\\panel\\abutton" + std::to_string(i));
    LoadAll(DesktopArt.alienPages, "desktop\\alien\\panel\\", kAlienPages);
    // Each handle is replaced by the one Sprite_PackSpans returns, so a page's loaded handle is no
    // longer in the table afterwards.
    for (int32_t i = 0; i < kPackedPages; ++i)
        DesktopArt.alienPages[static_cast<size_t>(i)] = Sprite_PackSpans(DesktopArt.alienPages[static_cast<size_t>(i)]);
    // Copied from the constant on each load, so changes made to AlienPanelLayout do not carry over
    // into the next one.
    AlienPanelLayout = kAlienLayout;
    LoadAll(DesktopArt.sideOpening, "desktop\\alien\\sidepanl\\", kSideOpening);
    DesktopArt.noPower = Load("gfx\\power\\nopwer1");
    LoadAll(DesktopArt.morphPage, "", kMorphPage);
    DesktopArt.abilitiesPage = Load("sprites\\fredblob");
    DesktopArt.buildingButtons[0] = Load("desktop\\alien\\panel\\butcycle");
    DesktopArt.buildingButtons[1] = Load("desktop\\alien\\panel\\butrepar");
    DesktopArt.buildingButtons[2] = Load("desktop\\alien\\panel\\butsell");
    DesktopArt.sideWindow[0] = Load("desktop\\alien\\sidepanl\\acon0032");
    DesktopArt.sideWindow[1] = Load("desktop\\alien\\sidepanl\\acontop");
    DesktopArt.sideWindow[2] = Load("desktop\\alien\\sidepanl\\aconmid");
    DesktopArt.sideWindow[3] = Load("desktop\\alien\\sidepanl\\aconbot");
    DesktopArt.viewButton = Load("desktop\\alien\\viewbut1");
    DesktopArt.viewButtonLit = Load("desktop\\alien\\viewbut2");
    char name[64];
    // File numbers go up in steps of four: frame 0 is conr0000 and frame 3 is conr0012. The last
    // frame, conr0039, breaks that pattern and is loaded by name below, which is why the loop
    // stops one short.
    for (int32_t i = 0; i < kCornerFrames - 1; ++i) {
        std::snprintf(name, sizeof name, "desktop\\alien\\conr%04d", 4 * i);
        CornerFrames[static_cast<size_t>(i)] = Load(name);
    }
    DesktopArt.alienPanelPicture = Load("desktop\\alien\\panel\\cent0010");
    CornerFrames[kCornerFrames - 1] = Load("desktop\\alien\\conr0039");
    ScreenAnim_Load();
}

// A block of sdef.txt is a line "ANIM count x y" followed by count frame lines, the first word of
// each naming a sprite. The total is reset before the file is opened, so a missing file leaves no
// animations rather than those of an earlier load.
void ScreenAnim_Load()
{
    ScreenAnimCount = 0;
    YRL_File* file = File_Open("sdef.txt", "r");
    if (!file)
        return;
    char line[kSdefLine];
    bool warnedAnims = false;
    while (File_GetString(line, kSdefLine, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        char word[kSdefLine] = {};
        int32_t count = 0, x = 0, y = 0;
        // The limit in %80s leaves room for the terminator in the 81-character word. Numbers
        // missing from the line keep their 0, so "ANIM 4" means four frames at position 0, 0, and
        // a bare "ANIM" takes in no frame lines.
        if (std::sscanf(line, "%80s %d %d %d", word, &count, &x, &y) < 1 || std::strcmp(word, "ANIM") != 0)
            continue;
        // A block beyond the table is read past, its frames unloaded.
        ScreenAnim* anim = nullptr;
        if (ScreenAnimCount < kScreenAnims) {
            anim = &ScreenAnims[static_cast<size_t>(ScreenAnimCount++)];
            *anim = ScreenAnim{};
            anim->x = x;
            anim->y = y;
        } else if (!warnedAnims) {
            WarnSdef("sdef.txt : more than 12 animations, the rest are ignored");
            warnedAnims = true;
        }
        if (anim && count > kScreenAnimFrames)
            WarnSdef("sdef.txt : more than 80 frames in an animation, the rest are ignored");
        // The count lines after the ANIM line are its frames, whatever they hold; a
        // blank line or the end of the file leaves its frame out.
        for (int32_t i = 0; i < count && File_GetString(line, kSdefLine, file); ++i) {
            line[std::strcspn(line, "\r\n")] = 0;
            const std::string_view name = objtext::Split(line)[0];
            // Skipped lines still count towards the block, so a count of 3 with one blank line
            // gives two frames. Leaving the loop early instead would hand the remaining frame
            // lines to the search for the next ANIM line.
            if (!anim || name.empty() || anim->frameCount >= kScreenAnimFrames)
                continue;
            anim->frames[static_cast<size_t>(anim->frameCount++)] = Load(std::string(name));
        }
    }
    File_Close(file);
}

// Draws the current frame of each animation and moves it on by one, so the speed follows how often
// this is called. The portal selected on entry is selected again at the end if it is still active.
void ScreenAnim_DrawAll()
{
    const int32_t saved = CurrentPortal;
    for (int32_t i = 0; i < ScreenAnimCount && i < kScreenAnims; ++i) {
        ScreenAnim& a = ScreenAnims[static_cast<size_t>(i)];
        // With no frames loaded, frames[currentFrame] would not refer to any sprite of this
        // animation.
        if (a.frameCount <= 0)
            continue;
        // The stored x alone decides the target. Left of the side panel the position is in view
        // pixels, so the view margin is added for BackScreen.
        const bool side = a.x >= kSidePanelX;
        const int32_t portal = side ? hScreenAnimScreen : BackScreen;
        if (Portal_Active(portal)) {
            Portal_Select(portal);
            const int32_t frame = a.frames[static_cast<size_t>(a.currentFrame)];
            if (side)
                Sprite_Direct(a.x - kSidePanelX, a.y, frame, kPlotCopy);
            else
                Sprite_Direct(a.x + kViewMargin, a.y + kViewMargin, frame, kPlotCopy);
        }
        // This runs even if the portal was inactive, so hidden animations keep in step with shown
        // ones. Three frames play as 0, 1, 2, 0.
        a.currentFrame = a.currentFrame + 1 < a.frameCount ? a.currentFrame + 1 : 0;
    }
    if (Portal_Active(saved))
        Portal_Select(saved);
}

// Matches each slot to kTerraformIcons by name. A slot called "NULL" is passed over, and a slot
// whose name is not in the table keeps the values it had.
void Art_LoadTerraformIcons()
{
    for (TerraformSlot& slot : TerraformSlots) {
        if (std::strncmp(slot.name, "NULL", sizeof slot.name) == 0)
            continue;
        for (const TerraformIcon& icon : kTerraformIcons) {
            // The comparison is bounded by the size of the slot's name field, so a name that fills
            // it without a terminator is not read past its end.
            if (std::strncmp(slot.name, icon.name, sizeof slot.name) != 0)
                continue;
            slot.iconSprite = Sprite_Load(icon.sprite);
            slot.paletteSlot = icon.palette ? Palette_Load(icon.palette, -1, 0) : -1;
            slot.iconScale = kTerraformIconScale;
            slot.kind = icon.kind;
            break;
        }
    }
}

namespace {

constexpr int32_t kCentreSound = 44;

struct Box {
    int32_t x0, x1, y0, y1;
    // Both ends count as inside, so a box from 481 to 506 is 26 pixels wide.
    bool Holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Per side: where each window's button stands and the pointer box that works it.
struct ToggleButton {
    ArtPoint at;
    Box box;
};
// Entry n belongs to InfoPanel[n], so the order here is tied to the windows. The boxes are
// compared with a pointer position that already includes kViewMargin.
constexpr ToggleButton kHumanToggle[2] = {{{503, 84}, {481, 506, 75, 105}}, {{503, 244}, {481, 506, 225, 265}}};
constexpr ArtPoint kHumanIdleButton = {503, 384};
constexpr ArtPoint kStripMarkerIn = {598, 498}, kStripMarkerOut = {592, 498};
constexpr ToggleButton kAlienToggle[2] = {{{477, 84}, {470, 484, 75, 93}}, {{492, 224}, {485, 499, 215, 233}}};

void DrawButton(ArtPoint at, int32_t sprite)
{
    if (sprite >= 0)
        Sprite_DirectScaled(at.x, at.y, 100, sprite, kPlotCopy);
}

// The alien buttons need the window to be active only; the human ones ask for it to be open as
// well.
bool PanelShowsSomething(int32_t n, bool needOpen)
{
    const InfoPanelRecord& p = InfoPanel[static_cast<size_t>(n)];
    return p.active && (!needOpen || p.open);
}

// Moves the view to the position info window n is tracking. That position is written straight into
// ViewState and then limited for the current zoom, so the clamp has to follow the fetch.
void CentreOnWindow(int32_t n)
{
    GameSound_Play(0, kCentreSound);
    Panel_GetTrackedPos(n, &ViewState.centreX, &ViewState.centreZ, MouseButtons);
    View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.frameZoom);
    // The press flag that is set matches the button that caused the click: 4 is the right button
    // and 1 the left.
    if (MouseButtons == 4)
        DesktopModes.MouseRightPressed = 1;
    if (MouseButtons == 1)
        DesktopModes.MouseLeftPressed = 1;
    // 224 is half of 448, the x at which the side panel begins.
    Mouse_SetPos(224, 224);
}

}  // namespace

// Draws the unlit buttons first and the lit ones over them. The pointer position is taken once at
// the top, so the jump made by CentreOnWindow does not affect the test of the second button in the
// same call.
void Desktop_ViewToggleButtons()
{
    const int32_t px = ViewState.pointerViewX + kViewMargin;
    const int32_t py = ViewState.pointerViewY + kViewMargin;
    // A click is the left or the right button by itself; any other value of MouseButtons does not
    // count. A running band-box drag suppresses it, so dragging across a button does not move the
    // view.
    const bool clicked = !DesktopModes.BandBoxDrag && (MouseButtons == 1 || MouseButtons == 4);
    if (DesktopSide == 1) {
        if (!Portal_Active(BackScreen))
            return;
        // BackScreen stays selected on return. The alien branch selects no portal, so its buttons
        // go into whichever one is current when the method is called.
        Portal_Select(BackScreen);
        for (const ToggleButton& b : kHumanToggle)
            DrawButton(b.at, DesktopArt.viewButton);
        DrawButton(kHumanIdleButton, DesktopArt.viewButton);
        // The marker shifts six pixels right, from 592 to 598, while the pointer is in the button
        // column but outside rows 75 to 105, which belong to the first button.
        const bool onStrip = px >= 481 && px <= 506 && !(py >= 75 && py <= 105);
        DrawButton(onStrip ? kStripMarkerIn : kStripMarkerOut, DesktopArt.stripMarker);
        // Hovering lights the button of a window that shows something; a click centres.
        for (int32_t n = 0; n < 2; ++n) {
            const ToggleButton& b = kHumanToggle[n];
            if (!b.box.Holds(px, py) || !PanelShowsSomething(n, true))
                continue;
            DrawButton(b.at, DesktopArt.viewButtonLit);
            DesktopModes.PointerOnPanel = 1;
            if (clicked)
                CentreOnWindow(n);
        }
    } else if (DesktopSide == 2) {
        for (const ToggleButton& b : kAlienToggle)
            DrawButton(b.at, DesktopArt.viewButton);
        // Only a held button lights; it centres when the window shows something.
        for (int32_t n = 0; n < 2; ++n) {
            const ToggleButton& b = kAlienToggle[n];
            if (!clicked || !b.box.Holds(px, py))
                continue;
            // Set for a click on the button even if its window is inactive; only the centring
            // depends on the window.
            DesktopModes.MouseOnAlienControlPanel = 1;
            DrawButton(b.at, DesktopArt.viewButtonLit);
            if (PanelShowsSomething(n, false))
                CentreOnWindow(n);
        }
    }
}

void Art_PanelHook() {}

void Art_ZoomInHook(int32_t, int32_t, int32_t) {}

void Art_ZoomOutHook(int32_t, int32_t, int32_t) {}
