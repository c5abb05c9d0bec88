#pragma once
// The art of a mission's desktop, loaded once per mission: the side's desktop picture,
// the status pictures of the pause and the result in the player's language, the
// sprites of the desktop frame and the control panels, and on the alien desktop the
// silicon gauge pictures, the panel layout and the screen animations of sdef.txt; and
// the icons of the level's terraform slots. Sprite handles are -1 while not loaded.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kStatusPictures = 7;
constexpr int32_t kCornerFrames = 11;
constexpr int32_t kScreenAnims = 12;
constexpr int32_t kScreenAnimFrames = 80;
constexpr int32_t kAlienPanelPieces = 12;

// Roles of StatusPictures, drawn layer by layer, 1 first.
enum StatusRole : int32_t {
    STATUS_PAUSED1,
    STATUS_PAUSED2,
    STATUS_FAILED1,
    STATUS_FAILED2,
    STATUS_COMPLETE1,
    STATUS_COMPLETE2,
    STATUS_COMPLETE3,
};

// The human control panel's sprites, in loading order.
enum HumanPanelRole : int32_t {
    HPANEL_BUTTON, HPANEL_BUTTON_DOWN, HPANEL_DOWN, HPANEL_MAG, HPANEL_INFO,
    HPANEL_SELL, HPANEL_SELL2, HPANEL_REPAIR, HPANEL_REPAIR2,
    HPANEL_HELIPAD, HPANEL_SATELLITE, HPANEL_ATTACK, HPANEL_DEFEND,
    HPANEL_AMMOBOX, HPANEL_BARREL, HPANEL_MEDPACK,
    HPANEL_SAT_SCAN, HPANEL_SAT_WEATHER, HPANEL_SAT_NUKE,
    HPANEL_BUY_MISSILE, HPANEL_BUY_HMISSILE, HPANEL_BUY_BOMB, HPANEL_BUY_PABOMB,
    HPANEL_PATROL, HPANEL_ESCORT, HPANEL_SEEK, HPANEL_HUNT, HPANEL_RAMPAGE, HPANEL_COVER,
    HPANEL_KNOB, HPANEL_KNOB2, HPANEL_LEFT_ARROW, HPANEL_RIGHT_ARROW,
    HPANEL_MAN, HPANEL_TANK, HPANEL_HOUSE,
    HPANEL_ROLES
};

// The alien panel's page pictures; the first six are span-packed.
enum AlienPageRole : int32_t {
    APAGE_HUNT, APAGE_PATROL, APAGE_RAMPAGE, APAGE_SEARCH, APAGE_DEFEND, APAGE_HELP,
    APAGE_TIME, APAGE_PREDICT, APAGE_TERRAFORM,
    APAGE_ROLES
};

template <std::size_t N>
constexpr std::array<int32_t, N> Art_Unloaded()
{
    std::array<int32_t, N> a{};
    for (int32_t& h : a)
        h = -1;
    return a;
}

struct DesktopArtRecord {
    // Both sides write these.
    int32_t placeBox1 = -1, placeBox2 = -1;
    int32_t viewButton = -1, viewButtonLit = -1;
    // Human desktop.
    int32_t blinkTop = -1, blinkBottom = -1;
    int32_t stripMarker = -1;
    int32_t clockBase = -1, clockGlow = -1, clockOverlay = -1;
    std::array<int32_t, HPANEL_ROLES> humanPanel = Art_Unloaded<HPANEL_ROLES>();
    int32_t menuBack = -1, menuCross = -1, menuDollar = -1, menuSpanner = -1, menuSpark = -1;
    int32_t panelMask = -1;
    // Alien desktop.
    std::array<int32_t, 6> alienFrame = Art_Unloaded<6>();     // atment1..6
    std::array<int32_t, 6> alienButtons = Art_Unloaded<6>();   // abutzoom, abutton1..5
    std::array<int32_t, APAGE_ROLES> alienPages = Art_Unloaded<APAGE_ROLES>();
    std::array<int32_t, 8> sideOpening = Art_Unloaded<8>();    // side-window opening frames
    int32_t noPower = -1;
    std::array<int32_t, 6> morphPage = Art_Unloaded<6>();
    int32_t abilitiesPage = -1;
    std::array<int32_t, 3> buildingButtons = Art_Unloaded<3>();   // cycle, repair, sell
    std::array<int32_t, 4> sideWindow = Art_Unloaded<4>();        // acon0032, top, middle, bottom
    int32_t alienPanelPicture = -1;
};

struct ArtPoint {
    int32_t x = 0, y = 0;
};

struct ScreenAnim {
    int32_t frameCount = 0;
    int32_t x = 0, y = 0;   // pixels of the 640 by 480 desktop screen
    std::array<int32_t, kScreenAnimFrames> frames = Art_Unloaded<kScreenAnimFrames>();
    int32_t currentFrame = 0;
};

extern DesktopArtRecord DesktopArt;
extern std::array<int32_t, kStatusPictures> StatusPictures;
extern int32_t OrderMarkerSprite;
extern int32_t MarkerPalette1, MarkerPalette2;
extern int32_t GaugeFullPortal, GaugeEmptyPortal;
// In BackScreen pixels: atment1..6, then abutzoom and abutton1..5.
extern std::array<ArtPoint, kAlienPanelPieces> AlienPanelLayout;
extern std::array<int32_t, kCornerFrames> CornerFrames;
extern std::array<ScreenAnim, kScreenAnims> ScreenAnims;
extern int32_t ScreenAnimCount;

// Decode the side's desktop picture into hDesktop.
void Art_DrawHumanPicture();
void Art_DrawAlienPicture();

// The status pictures of a side (1 human, 2 alien) in Game.Language. Roles the side or
// language has no picture for become -1; with a language outside 0..4 all do.
void Art_LoadStatusPictures(int32_t side);

void Art_LoadHuman();
void Art_LoadAlien();
// Reads sdef.txt: at most 12 animations of at most 80 frames; further blocks and
// frames are skipped with a warning. A missing file means no animations.
void ScreenAnim_Load();
// Draws the current frame of every animation (the side panel for x above 447, else
// the main view) and steps it on, looping.
void ScreenAnim_DrawAll();
// Icons, palettes, scale and kind of the named terraform slots.
void Art_LoadTerraformIcons();

// The two buttons that centre the main view on what viewport window 0 or 1 shows,
// drawn and handled twice a frame by the frame loop.
void Desktop_ViewToggleButtons();

// Hooks that do nothing: between the marker palettes and the panel sprites of the
// human loader, and just before the frame loop zooms in or out.
void Art_PanelHook();
void Art_ZoomInHook(int32_t centreX, int32_t centreZ, int32_t zoom);
void Art_ZoomOutHook(int32_t centreX, int32_t centreZ, int32_t zoom);
