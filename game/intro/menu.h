#pragma once
// The front end's start and main menu: the logo, the wait for the second disc, the
// menu with its options, exit question, credits roll and side screen, and the side file
// menu.cfg that remembers the side between runs.

#include <array>
#include <cstdint>

constexpr int32_t kMenuMaxRows = 7;
constexpr int32_t kMenuTextSize = 32;

// One menu's rows: text, left x (320 minus half the text width) and box width.
struct MenuRows {
    int32_t count = 0;
    std::array<std::array<char, kMenuTextSize>, kMenuMaxRows> text{};
    std::array<int32_t, kMenuMaxRows> x{};
    std::array<int32_t, kMenuMaxRows> width{};
};

struct MenuStateRecord {
    int32_t highlighted = 0;     // row under the keyboard or pointer highlight
    int32_t chosen = -1;         // row chosen this frame, or -1
    int32_t done = 0;            // 1 when the menu is to end
    int32_t pointerFrame = 0;    // 0..5 into the six pointer pictures
    int32_t idleFrames = 0;      // frames since the last input; above 300 the credits roll
    bool creditsOn = false;
    bool pointerWoke = false;    // the pointer ended the credits roll: its row lights next frame
    bool flicFrozen = false;     // Space: the menu flic stands and the exit flic is skipped
    bool adjust = false;         // the row was chosen with Left or Right
    bool loading = false;        // a saved game is being loaded
    int32_t pulse = 150;         // blend shade of the highlighted row
    int32_t pulseStep = 10;
    int32_t rowSpacing = 55;     // 55 human, 50 alien
    int32_t firstRowY = 50;      // 50 human, 70 alien
    int32_t ambientCounter = 0;
    MenuRows main, options, exit;
    // Portals (-1 none): the menu screen, the 800 by 480 scratch of the save-unders,
    // the spare and the small ones.
    int32_t screen = -1, scratch = -1, spare = -1, small = -1, tiny = -1;
    // Fonts and sprites of the menu's side.
    int32_t menuFont = -1, highlightFont = -1, creditsFont = -1, creditsSprite = -1, lcdFont = -1;
    std::array<int32_t, 4> pointers{-1, -1, -1, -1};
    int32_t prompt = -1;
    // Flics and samples.
    int32_t loopFlic = -1, exitFlic = -1;
    int32_t loopSample = -1, loopVoice = -1;
    std::array<int32_t, 3> ambient{-1, -1, -1};   // alien: [0] is the exit sample
    int32_t diveSample = -1, loadingVoice = -1;
};
extern MenuStateRecord MenuState;

// The side the menus were last drawn for: 1 human, 2 alien, 99 before any choice.
extern int32_t MenuSide;

// The front end's whole run: sets MenuResult (0 play, 1 leave, 3 menus again) and the
// Game fields of the chosen game.
void Intro_Run();
void Menu_Main();
// One frame of the menu's input and actions; the done flag.
int32_t Menu_Loop();
void Menu_DrawItems(int32_t x, int32_t firstY, const MenuRows& rows);
// Up and Down move the highlight (wrapping); Left, Right and Enter choose it. The
// chosen row or -1.
int32_t Menu_KeyNav(int32_t lastRow);
struct MenuMeasure {
    int32_t x = 0;
    int32_t width = 0;
};
// Centred x and box width (text width + 40) of the text in the current font.
MenuMeasure Menu_MeasureText(const char* text);

// The row texts of the language (0..4).
struct MenuTexts {
    std::array<const char*, 7> withNetwork;
    std::array<const char*, 6> withoutNetwork;
    const char* mainMenu;
    std::array<const char*, 3> exit;      // title, yes, no
    std::array<const char*, 2> loading;
    int32_t yesKey;                       // scan code
};
const MenuTexts& Menu_Texts(int32_t language);
constexpr int32_t kMenuNoKey = 49;

// Options, side file, side screen, menu rebuild and credits.
void Menu_Options(int32_t variant);
void Menu_MusicSwitch(int32_t on);
void Menu_SoundSwitch(int32_t on);
void Menu_SaveSide();
void Menu_LoadSide();
int32_t Menu_ChooseSide(int32_t unused);
void Menu_Reopen();
void Intro_Credits();
// The label of a switch for the language and state; the music-off label as the menu
// sets it on opening differs in French.
const char* Menu_MusicLabel(int32_t language, int32_t on, bool opening);
const char* Menu_SoundLabel(int32_t language, int32_t on);
