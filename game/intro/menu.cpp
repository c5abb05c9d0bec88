// The front end's start: logo, loading picture, the wait for the second disc, and the
// main menu with its exit question.
#include "game/intro/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/cdaudio/cdaudio.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/switches.h"
#include "game/gamework/clock.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/intro/menuscreen.h"
#include "game/shared/aliendesk.h"
#include "game/shared/libraries.h"
#include "game/shared/lobbyrun.h"
#include "game/shared/satsdesk.h"
#include "game/shared/saveslots.h"
#include "game/shared/sidescreen.h"
#include "game/shared/startstate.h"
#include "game/shared/shownname.h"

MenuStateRecord MenuState;
// Neither side yet: Intro_Run and Menu_Main set 1 or 2, and the tests here compare with 1, so any
// other value counts as the alien side.
int32_t MenuSide = 99;

namespace {

// Indexed by language, with English at 0 as the fallback. The row order of the two lists must
// match kActions7 and kActions6, because Menu_Loop turns a row number straight into an action.
constexpr std::array<MenuTexts, 5> kMenuTexts = {{
    {{"NEW MISSION", "NEW CAMPAIGN", "LOAD MISSION", "LOAD CAMPAIGN", "NETWORK", "OPTIONS", "EXIT GAME"},
     {"NEW MISSION", "NEW CAMPAIGN", " LOAD MISSION", "LOAD CAMPAIGN", "OPTIONS", "EXIT GAME"},
     "MAIN MENU",
     {"QUIT", "YES", "NO"},
     {"GAME NOW", "LOADING"},
     21},
    {{"NOUVELLE MISSION", "NOUVELLE CAMPAGNE", "CHARGER MISSION", "CHARGER CAMPAGNE", "RgSEAU", "OPTIONS",
      "QUITTER"},
     {"NOUVELLE MISSION", "NOUVELLE CAMPAGNE", "CHARGER MISSION", "CHARGER CAMPAGNE", "OPTIONS", "QUITTER"},
     "MENU",
     {"QUITTER", "OUI", "NON"},
     {"JEU EN", "CHARGEMENT"},
     24},
    {{"ACTION SPIEL", "STRATEGIE SPIEL", "ACTION SPIEL LADEN", "STRATEGIE LADEN", "NETZWERK", "OPTIONEN",
      "BEENDEN"},
     {"ACTION SPIEL", "STRATEGIE SPIEL", "ACTION SPIEL LADEN", "STRATEGIE LADEN", "OPTIONEN", "BEENDEN"},
     "HAUPTMENv",
     {"VERLASSEN", "JA", "NEIN"},
     {"SPIEL WIRD", "GELADEN"},
     36},
    {{"NUEVA MISIpN", "NUEVA CAMPAxA", "CARGAR MISIpN", "CARGAR CAMPAxA", "RED", "OPCIONES", "SALIR"},
     {"NUEVA MISIpN", "NUEVA CAMPAxA", "CARGAR MISIpN", "CARGAR CAMPAxA", "OPCIONES", "SALIR"},
     "MENu PRINCIPAL",
     {"SALIR", "SI", "NO"},
     {"CARGANDO", "JUEGO"},
     31},
    {{"NUOVA MISSIONE", "NUOVA CAMPAGNA", "CARICA MISSIONE", "CARICA CAMPAGNA", "RETE", "OPZIONI", "ESCI"},
     {"NUOVA MISSIONE", "NUOVA CAMPAGNA", "CARICA MISSIONE", "CARICA CAMPAGNA", "OPZIONI", "ESCI"},
     "MENU PRINCIPALE",
     {"ESCI", "SI", "NO"},
     {"ATTENDERE", "PREGO"},
     31},
}};

constexpr std::array<const char*, 5> kLcdFonts = {"fonts\\lcd2.fnt", "fonts\\lcdfren.fnt", "fonts\\lcdgerm.fnt",
                                                  "fonts\\lcdspan.fnt", "fonts\\lcdital.fnt"};

// What the rows of the shown table do.
enum class MenuAction { NewMission, NewCampaign, LoadMission, LoadCampaign, Network, Options, Exit };
// One action for each row of withNetwork, in the same order.
constexpr std::array<MenuAction, 7> kActions7 = {MenuAction::NewMission,  MenuAction::NewCampaign,
                                                 MenuAction::LoadMission, MenuAction::LoadCampaign,
                                                 MenuAction::Network,     MenuAction::Options,
                                                 MenuAction::Exit};
// The same for withoutNetwork: from row 4 on the numbers differ, so row 4 is Options here but
// Network in the table of seven.
constexpr std::array<MenuAction, 6> kActions6 = {MenuAction::NewMission,  MenuAction::NewCampaign,
                                                 MenuAction::LoadMission, MenuAction::LoadCampaign,
                                                 MenuAction::Options,     MenuAction::Exit};

bool Held(int32_t code) { return Menu_KeyHeld(code); }

bool QuickStartActive() { return QuickStart.state == QUICKSTART_USED; }

std::string IntroFlicName(const char* base) { return std::string(Game.FlicPath) + "\\" + base; }

void LoadLcdFontOrDie()
{
    MenuState.lcdFont = Text_LoadFont(kLcdFonts[Menu_Language()]);
    if (MenuState.lcdFont < 0)
        Menu_FatalText("FAILED TO OPEN ( fonts\\lcd2.fnt ) FILE");
}

// Prints on the portal and in the font selected at the time, so the caller selects both first.
// Each line is centred on x 320: one 100 pixels wide starts at 320 - 50 = 270.
void PrintLoadingLines()
{
    const MenuTexts& t = Menu_Texts(Menu_Language());
    for (size_t i = 0; i < 2; ++i)
        Text_Print(320 - Text_StringWidth(t.loading[i]) / 2, i == 0 ? 225 : 260, t.loading[i]);
}

// The logo flic, cut short by a key with the still logo and its sound, then the
// loading picture. Portals: logo, picture, loading.
void ShowLogo(int32_t& logo, int32_t picture, int32_t loading)
{
    const std::string wav = IntroFlicName("nqf.wav");
    int32_t sample = Sound_LoadWav(wav.c_str());
    const std::string flicName = IntroFlicName("nqf.flc");
    const uint8_t* header = Flic_GetFileHeader(flicName.c_str());
    // The header is read before the flic is opened, because the portal the flic plays into takes
    // its size from it.
    if (!header)
        Menu_FatalText(Game_ShownName(flicName) + "cannot be loaded");
    std::array<uint8_t, kFlicHeaderSize> bytes{};
    std::memcpy(bytes.data(), header, bytes.size());
    const FlicHeaderInfo info = Flic_ParseHeader(bytes);
    Portal_Destroy(logo);
    // The caller's handle is replaced through the reference, so Intro_Run later destroys this
    // portal and not the one already gone.
    logo = Menu_CreatePortal(info.width > 0 ? info.width : 640, info.height > 0 ? info.height : 480);
    const int32_t flic = Flic_Open(flicName.c_str(), logo, 0, 0, FLIC_CATCH_UP | FLIC_NO_SOUND);
    if (flic < 0)
        Menu_FatalText(Game_ShownName(flicName) + "cannot be loaded");
    Vesa_SetMode(0x8001);
    Keys_Flush();
    if (sample >= 0)
        Sound_PlaySample(sample, -1, -1, -1, 0);
    int32_t frame = 0;
    while (frame < info.frames - 1) {
        Keys_Idle();
        // A key swaps the running flic for the still logo and the short sound, then waits for that
        // sound to end. Without a sample the voice is -1 and the wait is skipped.
        if (const int32_t press = Keys_Get(); press != -1) {
            Sound_StopAll();
            if (sample >= 0)
                Sound_FreeSample(sample);
            // The first sample was freed just above; this one takes over the variable, so the
            // single free after the loop releases whichever is held.
            sample = Sound_LoadWav("sfx\\nqfcr.wav");
            PCX_LoadPortal("sats\\bitmaps\\nqf.pcx", logo);
            Portal_Display(logo);
            Keys_UseUp(press);
            const int32_t voice = sample >= 0 ? Sound_PlaySample(sample, -1, -1, -1, 0) : -1;
            while (voice >= 0 && !Sound_VoiceDone(voice))
                Keys_Idle();
            break;
        }
        const int32_t shown = Flic_NextFrame(flic);
        // The second way out of the loop: the new frame number is judged against the one shown
        // before it, besides the count tested at the top.
        if (Flic_RanThrough(shown, frame))
            break;
        frame = shown;
        Portal_Display(logo);
    }
    Flic_Close(flic);
    Sound_StopAll();
    if (sample >= 0)
        Sound_FreeSample(sample);
    Portal_BlockCopy(logo, 0, 0, 640, 480, picture, 0, 0, 1);
    if (PCX_LoadPortal("sats\\bitmaps\\loadings.pcx", loading) != 0)
        Menu_FatalText("FAILED TO OPEN ( sats\\bitmaps\\loadings.pcx ) FILE");
    Vesa_SetMode(273);
    Portal_Display(loading);
}

}  // namespace

// The new portal is left selected and cleared, so a caller drawing on another one must select that
// again. A failure does not return, which is why callers use the handle without a test.
int32_t Menu_CreatePortal(int32_t w, int32_t h)
{
    const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (p < 0)
        Menu_FatalText("The front end has no room for its portals");
    Portal_Select(p);
    Portal_Clear(0);
    return p;
}

size_t Menu_Language() { return Game.Language < 5 ? Game.Language : 0; }

// Takes the language as a signed number, so a negative one falls back to English as well as one
// above 4.
const MenuTexts& Menu_Texts(int32_t language)
{
    return kMenuTexts[language >= 0 && language < 5 ? static_cast<size_t>(language) : 0];
}

// Does not return: the exit ends the program even if the error handler comes back, and callers
// rely on that by going on without a check.
void Menu_FatalText(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE("intro"));
    std::exit(1);
}

void Menu_FatalOpen(const char* name)
{
    Menu_FatalText(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
}

// The name is built from side and language: side 2 in German gives sats\sprites\acd2g, side 1 in
// English sats\sprites\hcd2. A failed load is passed on, and Menu_WaitForDisc then waits without a
// picture.
int32_t Menu_LoadPrompt(int32_t side)
{
    static constexpr std::array<const char*, 5> kSuffix = {"", "f", "g", "s", "i"};
    char name[48];
    std::snprintf(name, sizeof name, "sats\\sprites\\%scd2%s", side == 1 ? "h" : "a", kSuffix[Menu_Language()]);
    return Sprite_Load(name);
}

// Tries to open the libraries once each pass until they are open or Escape is held. Returns false
// after Escape, with MenuResult set to 1 so that the flow ends the game. When the first try
// succeeds nothing is drawn, and shade is still 0, so there is no fade either.
bool Menu_WaitForDisc(int32_t screen, int32_t prompt, bool fade)
{
    Shell_CloseLibraries();
    // With the libraries closed only the disk is searched.
    bool marker = false;
    if (YRL_File* f = File_Open(".\\cd2", "rb")) {
        File_Close(f);
        marker = true;
    }
    const bool human = MenuSide == 1;
    // The area the prompt covers, around the middle of the screen: for side 1, 238 + 164 / 2 = 320
    // and 180 + 120 / 2 = 240.
    const int32_t bx = human ? 238 : 243, by = human ? 180 : 168, bw = human ? 164 : 155, bh = human ? 120 : 144;
    // Holds the background under the prompt while it fades; destroyed before the function returns.
    // At -1 the prompt is drawn plainly and stays on the screen portal.
    const int32_t under = fade && !marker ? Menu_CreatePortal(bw, bh) : -1;
    int32_t shade = 0;
    // With a saved area one call copies the background, draws the prompt at the given shade,
    // presents it and puts the background back. Each shade thus falls on the clean picture and not
    // on the one before.
    const auto drawPrompt = [&](int32_t level) {
        Portal_Select(screen);
        if (under >= 0)
            Portal_BlockCopy(screen, bx, by, bw, bh, under, 0, 0, 1);
        if (prompt >= 0) {
            if (under >= 0) {
                Sprite_SetShade(level);
                Sprite_Direct(320, 240, prompt, 9);
            } else {
                Sprite_Direct(320, 240, prompt, 1);
            }
        }
        Portal_Display(screen);
        if (under >= 0)
            Portal_BlockCopy(under, 0, 0, bw, bh, screen, bx, by, 1);
    };
    bool left = false;
    bool said = false;
    while (!left) {
        // Once waiting without the prompt nothing is presented: the pass lets a scripted
        // player answer.
        if (marker && said)
            Keys_WaitPass();
        else
            Keys_Idle();
        // Tested before the libraries are tried, so Escape wins even in a pass in which they would
        // have opened.
        if (Held(KEY_ESC)) {
            left = true;
            break;
        }
        Shell_OpenLibraries();
        if (Shell_LibrariesOpen())
            break;
        if (!said) {
            said = true;
            std::fprintf(stderr, "Waiting for the game disc: %s not open (Esc ends the game)\n",
                         Shell_LibrariesNotOpen().c_str());
        }
        if (!marker) {
            drawPrompt(shade);
            // Rises by 15 a pass and stops at 255, reached after 17 passes.
            shade = shade + 15 > 255 ? 255 : shade + 15;
        }
    }
    // Fades out from the level reached, so a disc found early gives a short fade: from 45 the
    // passes draw 45, 30 and 15. Escape skips it.
    if (!left && under >= 0)
        for (; shade > 0; shade -= 15) {
            Keys_Idle();
            drawPrompt(shade);
        }
    if (under >= 0)
        Portal_Destroy(under);
    if (left) {
        MenuResult = 1;
        // The engine's resets between screens need the libraries again.
        Shell_OpenLibraries();
    }
    return !left;
}

// Measures in the font selected at the time, so the font must be set first. The text is centred on
// 320 and the width gets 40 more: a text 200 wide gives x 220 and width 240.
MenuMeasure Menu_MeasureText(const char* text)
{
    int32_t w = 0;
    for (const char* c = text; *c; ++c)
        w += Text_CharWidth(static_cast<unsigned char>(*c));
    return {320 - w / 2, w + 40};
}

// A row outside the table is ignored. The text is cut to the row's buffer and measured after the
// cut, so position and width fit what is printed. Without box the extra 40 pixels are taken off
// again.
void Menu_SetRow(MenuRows& rows, int32_t row, const char* text, bool box)
{
    if (row < 0 || row >= kMenuMaxRows)
        return;
    auto& dest = rows.text[static_cast<size_t>(row)];
    std::snprintf(dest.data(), dest.size(), "%s", text);
    const MenuMeasure m = Menu_MeasureText(dest.data());
    rows.x[static_cast<size_t>(row)] = m.x;
    rows.width[static_cast<size_t>(row)] = box ? m.width : m.width - 40;
}

void Menu_SetMainRows()
{
    MenuStateRecord& s = MenuState;
    const MenuTexts& t = Menu_Texts(Game.Language);
    // NETWORK whenever the network is there: no campaign runs while the menu is up, and
    // the campaign mode the load screen sets (before it is backed out of) must not
    // take the row away.
    const bool six = ShellStart.net == 0;
    s.main = MenuRows{};
    s.main.count = six ? 6 : 7;
    // The rows are measured in the font they are drawn in; another one would put the text off
    // centre and make the saved strips the wrong width.
    if (s.menuFont >= 0)
        Text_SetFont(s.menuFont);
    for (int32_t i = 0; i < s.main.count; ++i)
        Menu_SetRow(s.main, i, six ? t.withoutNetwork[static_cast<size_t>(i)] : t.withNetwork[static_cast<size_t>(i)],
                    true);
}

// Undoes Menu_DrawItems by copying the saved strips back from x 200 of the scratch portal. It
// needs a draw of the same rows with x 200 and the same firstY before it. With a spacing of 55 and
// firstY 50, row 2 goes from y 110 to y 160.
void Menu_RestoreRows(const MenuRows& rows, int32_t firstY)
{
    const MenuStateRecord& s = MenuState;
    for (int32_t i = 0; i < rows.count; ++i) {
        const auto r = static_cast<size_t>(i);
        Portal_BlockCopy(s.scratch, 200, s.rowSpacing * i, rows.width[r], s.rowSpacing, s.screen, rows.x[r],
                         firstY + s.rowSpacing * i, 1);
    }
}

// The area the picture covers when drawn at the point: its origin is added, and a left or top edge
// beyond the screen is held at 0. Without a sprite the rectangle stays as constructed.
MenuRect Menu_PointerRect(int32_t sprite, int32_t x, int32_t y)
{
    MenuRect r;
    if (sprite < 0)
        return r;
    int32_t ox = 0, oy = 0;
    Sprite_GetFrameOrigin(sprite, 0, &ox, &oy);
    r.x = x + ox < 1 ? 0 : x + ox;
    r.y = y + oy < 1 ? 0 : y + oy;
    r.w = Sprite_GetFrameWidth(sprite, 0);
    r.h = Sprite_GetFrameHeight(sprite, 0);
    return r;
}

// Presents the whole frame, so rows must be drawn before it and taken off after it. The area under
// the pointer is kept in the scratch portal from y 400, below the row strips, which end at 7 * 55
// = 385 at most. With show false the picture is drawn and removed unseen.
void Menu_DrawPointer(bool show)
{
    MenuStateRecord& s = MenuState;
    // Runs the four pictures forward and back, so the step from 5 to 0 goes between neighbouring
    // pictures. The callers advance pointerFrame.
    static constexpr std::array<size_t, 6> kCycle = {0, 1, 2, 3, 2, 1};
    const int32_t sprite = s.pointers[kCycle[static_cast<size_t>(s.pointerFrame % 6)]];
    // What the picture covers is saved, not a square round the point: the picture hangs
    // from the point, and its parts outside such a square stayed on the screen.
    const MenuRect under = Menu_PointerRect(sprite, MenuPointer.x, MenuPointer.y);
    Portal_BlockCopy(s.screen, under.x, under.y, under.w, under.h, s.scratch, 0, 400, 1);
    Portal_Select(s.screen);
    if (sprite >= 0)
        Sprite_Direct(MenuPointer.x, MenuPointer.y, sprite, 2);
    if (show)
        Portal_Display(s.screen);
    Portal_BlockCopy(s.scratch, 0, 400, under.w, under.h, s.screen, under.x, under.y, 1);
}

// Counts frames and at every 255th picks one of the three ambient samples. The counter is raised
// before the test, so a reset to 0 gives 254 silent frames first.
void Menu_AmbientStep()
{
    MenuStateRecord& s = MenuState;
    ++s.ambientCounter;
    if (MenuSide == 1 && SoundOn == 1 && s.ambientCounter % 255 == 0) {
        const int32_t sample = s.ambient[Maths_Random() % 3];
        if (sample >= 0)
            Sound_PlaySample(sample, -1, -1, -1, 0);
    }
}

// Needs the engine's text and sprite services running, as its handles go into MenuState for the
// drawing code. A missing font ends the program; a missing pointer or credits sprite does not, and
// Menu_DrawPointer skips a negative one.
void Menu_LoadSideArt(int32_t side)
{
    MenuStateRecord& s = MenuState;
    const bool human = side == 1;
    s.menuFont = Text_LoadFont(human ? "fonts\\qjfontd.fnt" : "fonts\\alfontr.fnt");
    if (s.menuFont < 0)
        Menu_FatalText("FAILED TO OPEN ( fonts\\alifont.fnt ) FILE");
    s.highlightFont = Text_LoadFont(human ? "fonts\\qjfontl.fnt" : "fonts\\alfontg.fnt");
    if (s.highlightFont < 0)
        Menu_FatalOpen(human ? "fonts\\qjfontl.fnt" : "fonts\\alfontg.fnt");
    s.creditsFont = Text_LoadFont(human ? "fonts\\confont.fnt" : "fonts\\alifont2.fnt");
    if (s.creditsFont < 0)
        Menu_FatalOpen(human ? "fonts\\confont.fnt" : "fonts\\alifont2.fnt");
    s.creditsSprite = Sprite_Load(human ? "fonts\\confont.fnt" : "fonts\\alifont2.fnt");
    char name[48];
    for (size_t i = 0; i < 4; ++i) {
        // Numbered from 1 with four digits, so slot 0 gets icom0001 or apse0001.
        std::snprintf(name, sizeof name, human ? "desktop\\pointers\\human\\icom%04zu" : "desktop\\pointers\\alien\\apse%04zu",
                      i + 1);
        s.pointers[i] = Sprite_Load(name);
    }
    LoadLcdFontOrDie();
}

// Both flics play into s.screen, so that portal must exist first. Each is held in memory only on
// machines with enough of it: the loop needs more than 16 MB, the exit flic more than 23 MB.
void Menu_OpenFlics(int32_t side, bool reopen)
{
    MenuStateRecord& s = MenuState;
    const bool human = side == 1;
    const uint32_t mid = MemoryOver16MB ? FLIC_IN_MEMORY : 0u, high = MemoryOver23MB ? FLIC_IN_MEMORY : 0u;
    const std::string loop = IntroFlicName(human ? "tunnel.flc" : "option.flh");
    s.loopFlic = Flic_Open(loop.c_str(), s.screen, 0, 0, mid | FLIC_NO_SOUND);
    if (s.loopFlic < 0)
        Menu_FatalOpen(human ? "tunnel.flc" : "option.flh");
    const std::string exit = IntroFlicName(human ? "tunnel2.flc" : "optiout.flh");
    s.exitFlic = Flic_Open(exit.c_str(), s.screen, 0, 0, high | (reopen && !human ? FLIC_NO_SOUND : 0u));
    if (s.exitFlic < 0)
        Menu_FatalOpen(human ? "tunnel2.flc" : reopen ? "optiout.flc" : "optiout.flh");
    Flic_SetRate(s.loopFlic, 0);
    Flic_SetRate(s.exitFlic, 0);
}

void Menu_LoadSamples(int32_t side)
{
    MenuStateRecord& s = MenuState;
    const bool human = side == 1;
    s.loopSample = Sound_LoadWav(human ? "sfx\\tunnel1.wav" : "sfx\\optloop.wav");
    if (human)
        s.ambient = {Sound_LoadWav("sfx\\tunnel2.wav"), Sound_LoadWav("sfx\\tunnel3.wav"),
                     Sound_LoadWav("sfx\\tunnel4.wav")};
    else
        s.ambient = {Sound_LoadWav("sfx\\optout.wav"), -1, -1};
    s.diveSample = Sound_LoadWav("sfx\\dive1.wav");
    static constexpr std::array<const char*, 5> kLoading = {"sfx\\load.wav", "sfx\\french\\loading.wav",
                                                            "sfx\\voiceg\\loading.wav", "sfx\\voices\\loaded.wav",
                                                            "sfx\\voicei\\loaded.wav"};
    s.loadingVoice = Sound_LoadWav(kLoading[Menu_Language()]);
}

// Each slot goes back to -1 once freed, so a second call frees nothing twice. The loop's voice
// number is dropped too, as its sample is gone.
void Menu_FreeSamples()
{
    MenuStateRecord& s = MenuState;
    for (int32_t* sample : {&s.loopSample, &s.ambient[0], &s.ambient[1], &s.ambient[2], &s.diveSample, &s.loadingVoice}) {
        if (*sample >= 0)
            Sound_FreeSample(*sample);
        *sample = -1;
    }
    s.loopVoice = -1;
}

void Menu_StartLoopSample()
{
    MenuStateRecord& s = MenuState;
    if (SoundOn == 1 && s.loopSample >= 0)
        s.loopVoice = Sound_PlaySample(s.loopSample, -1, -1, -1, SOUND_LOOP);
}

// Reads MenuSide, which must be set before. With seven rows the last one starts at 50 + 6 * 55 =
// 380 for side 1 and at 70 + 6 * 50 = 370 for the other.
void Menu_SideLayout()
{
    MenuStateRecord& s = MenuState;
    s.rowSpacing = MenuSide == 1 ? 55 : 50;
    s.firstRowY = MenuSide == 1 ? 50 : 70;
}

// Returns the row chosen in this pass or -1; lastRow is the highest valid row, not a count.
// MenuKeyLatch keeps the key that last acted, so a held key acts once and not on every frame. Left
// and Right choose as Return does but set s.adjust, by which the caller tells them apart.
int32_t Menu_KeyNav(int32_t lastRow)
{
    MenuStateRecord& s = MenuState;
    if (s.highlighted < 0 || s.highlighted > lastRow)
        s.highlighted = 0;
    s.adjust = false;
    static constexpr std::array<int32_t, 7> kNavKeys = {KEY_UP, KEY_DOWN, KEY_RETURN, KEY_SPACE, KEY_RIGHT, KEY_LEFT,
                                                        KEY_ESC};
    bool any = false;
    // The latch opens only when none of these keys is held. Escape is in the list although it does
    // nothing below, because the callers latch it themselves and it must stay latched while it is
    // down.
    for (const int32_t k : kNavKeys)
        any = any || Held(k);
    if (!any)
        MenuKeyLatch = 0;
    const auto acted = [&] {
        s.idleFrames = 0;
        s.creditsOn = false;
    };
    // The keys are tested in a fixed order, and a held Up or Down returns even when latched, so
    // the keys after it are not looked at in that pass.
    if (Held(KEY_UP)) {
        if (MenuKeyLatch != KEY_UP) {
            // Wraps at both ends: with lastRow 6, Up from 0 goes to 6 and Down from 6 goes to 0.
            s.highlighted = s.highlighted == 0 ? lastRow : s.highlighted - 1;
            MenuKeyLatch = KEY_UP;
            acted();
        }
        return -1;
    }
    if (Held(KEY_DOWN)) {
        if (MenuKeyLatch != KEY_DOWN) {
            s.highlighted = s.highlighted >= lastRow ? 0 : s.highlighted + 1;
            MenuKeyLatch = KEY_DOWN;
            acted();
        }
        return -1;
    }
    if (Held(KEY_RIGHT) || Held(KEY_LEFT)) {
        const int32_t key = Held(KEY_RIGHT) ? KEY_RIGHT : KEY_LEFT;
        if (MenuKeyLatch == key)
            return -1;
        MenuKeyLatch = key;
        s.adjust = true;
        acted();
        return s.highlighted;
    }
    if (Held(KEY_RETURN)) {
        if (MenuKeyLatch == KEY_RETURN)
            return -1;
        MenuKeyLatch = KEY_RETURN;
        s.adjust = false;
        acted();
        return s.highlighted;
    }
    if (Held(KEY_SPACE)) {
        if (MenuKeyLatch != KEY_SPACE) {
            MenuKeyLatch = KEY_SPACE;
            // Freezes or frees the background flic; the caller tests the flag before it asks for
            // the next frame. No row is chosen.
            s.flicFrozen = !s.flicFrozen;
        }
        return -1;
    }
    return -1;
}

// For each row the background strip is saved to the scratch portal at x, and only then is the text
// printed over it; Menu_RestoreRows depends on that order. Rows must not be drawn twice without a
// restore between, or the saved strip would hold the text.
void Menu_DrawItems(int32_t x, int32_t firstY, const MenuRows& rows)
{
    MenuStateRecord& s = MenuState;
    Portal_Select(s.screen);
    if (s.menuFont >= 0)
        Text_SetFont(s.menuFont);
    const auto draw = [&](int32_t i) {
        const auto r = static_cast<size_t>(i);
        const int32_t top = firstY + s.rowSpacing * i;
        Portal_BlockCopy(s.screen, rows.x[r], top, rows.width[r], s.rowSpacing, s.scratch, x, s.rowSpacing * i, 1);
        Portal_Select(s.screen);
        Text_Print(rows.x[r], top, rows.text[r].data());
    };
    for (int32_t i = 0; i < rows.count; ++i)
        if (i != s.highlighted)
            draw(i);
    // The highlighted row comes last, as it changes font, print mode and shade; all but the shade
    // are set back below for later printing.
    if (s.highlighted >= 0 && s.highlighted < rows.count) {
        if (s.highlightFont >= 0)
            Text_SetFont(s.highlightFont);
        Text_PrintMode = 9;
        Sprite_SetShade(s.pulse);
        draw(s.highlighted);
    }
    // The shade swings between 150 and 250 in steps of 20: from 150 it goes 170, 190, 210, 230,
    // 250, then back down. At the lower end the step is replaced, so the 10 set by Intro_Run is
    // gone after the first draw.
    if (s.pulse >= 250)
        s.pulseStep = -20;
    else if (s.pulse <= 150)
        s.pulseStep = 20;
    s.pulse += s.pulseStep;
    Text_PrintMode = 2;
    if (s.menuFont >= 0)
        Text_SetFont(s.menuFont);
}

namespace {

// A row answers over 35 pixels of height, less than the spacing, so the gaps between rows hit
// nothing. Pointing counts the upper and lower edge, clicking with strictY does not: a row at 105
// lights up at y 105 but can be clicked from 106.
bool InsideRow(const MenuRows& rows, int32_t row, int32_t firstY, bool strictY)
{
    const MenuStateRecord& s = MenuState;
    if (row < 0 || row >= rows.count)
        return false;
    const auto r = static_cast<size_t>(row);
    const int32_t top = firstY + s.rowSpacing * row;
    const bool inX = MenuPointer.x > rows.x[r] && MenuPointer.x < rows.x[r] + rows.width[r];
    const bool inY = strictY ? MenuPointer.y > top && MenuPointer.y < top + 35
                             : MenuPointer.y >= top && MenuPointer.y <= top + 35;
    return inX && inY;
}

// Puts the menu back after a load screen or the lobby was left without a game. side is the value
// Menu_Loop kept before the action, since choosing a side there may have changed Game.Side.
void RestoreAfterCancel(uint32_t side)
{
    MenuStateRecord& s = MenuState;
    Menu_SpendKeys();
    Mouse_SetLimits(20, 620, 20, 460);
    Mouse_SetPos(320, 160);
    Text_PrintMode = 2;
    Menu_StartLoopSample();
    s.chosen = 0;
    s.pointerFrame = 0;
    s.ambientCounter = 0;
    Game.Side = side;
}

// The exit question; true when the program is to end.
bool ExitConfirmation()
{
    MenuStateRecord& s = MenuState;
    const MenuTexts& t = Menu_Texts(Game.Language);
    // Starts on NO, so a quick Return goes back to the menu and does not end the program.
    s.highlighted = 1;
    // Menu_Loop has just drawn the main rows; they come off before the strips in the scratch
    // portal are used for the question.
    Menu_RestoreRows(s.main, s.firstRowY);
    if (s.highlightFont >= 0)
        Text_SetFont(s.highlightFont);
    const int32_t titleWidth = Text_StringWidth(t.exit[0]);
    const int32_t titleX = 320 - titleWidth / 2;
    bool ending = false;
    for (;;) {
        Keys_Idle();
        Menu_ReadPointer();
        if (!s.flicFrozen)
            Flic_NextFrame(s.loopFlic);
        // When Escape opened the question, Menu_Loop has latched it, so it must be released and
        // pressed again to cancel.
        if (Held(KEY_ESC) && MenuKeyLatch != KEY_ESC) {
            MenuKeyLatch = KEY_ESC;
            break;
        }
        // One saved block covers the title and both answers: for side 1 it runs from 170 to 335
        // and the second answer's strip ends at 320. That is why no Menu_RestoreRows follows in
        // this loop.
        Portal_BlockCopy(s.screen, titleX, 170, titleWidth, 3 * s.rowSpacing, s.scratch, 0, 200, 1);
        s.chosen = Menu_KeyNav(1);
        Portal_Select(s.screen);
        if (s.highlightFont >= 0)
            Text_SetFont(s.highlightFont);
        Text_Print(titleX, 170, t.exit[0]);
        Menu_DrawItems(200, 210, s.exit);
        Menu_DrawPointer(true);
        Portal_BlockCopy(s.scratch, 0, 200, titleWidth, 3 * s.rowSpacing, s.screen, titleX, 170, 1);
        int32_t mx = 0, my = 0;
        Mouse_GetMotion(&mx, &my);
        if (mx != 0 || my != 0)
            for (int32_t i = 0; i < 2; ++i)
                if (InsideRow(s.exit, i, 210, false))
                    s.highlighted = i;
        if (MenuClick != 0 && InsideRow(s.exit, s.highlighted, 210, true))
            s.chosen = s.highlighted;
        // NO is tested before YES, so it wins when both keys are down.
        if (Held(kMenuNoKey) || s.chosen == 1)
            break;
        if (Held(t.yesKey) || s.chosen == 0) {
            MenuResult = 1;
            s.done = 1;
            Portal_Select(s.scratch);
            Portal_Clear(0);
            ending = true;
            break;
        }
        s.pointerFrame = (s.pointerFrame + 1) % 6;
        Menu_AmbientStep();
    }
    s.highlighted = 0;
    if (!ending) {
        // The answers used the same strips of the scratch portal. Drawing the main rows saves
        // their own background there again, which the Menu_RestoreRows of Menu_Main copies out
        // once Menu_Loop returns; without this it would paint the answers' strips.
        Menu_DrawItems(200, s.firstRowY, s.main);
        Menu_RestoreRows(s.main, s.firstRowY);
        // Clears the click that gave the answer, so that it does not count for the main menu too.
        MenuPointer.buttons = MenuPointer.previous = 0;
        MenuClick = 0;
    }
    return ending;
}

// Sets the menu's outcome: done ends the frame loop of Menu_Main, and MenuResult 0 means a game
// follows. Mode 0 is a single mission, 1 a campaign; only the mission resets MissionFlag here.
void StartGame(uint8_t mode)
{
    MenuStateRecord& s = MenuState;
    s.highlighted = 0;
    s.done = 1;
    MenuResult = 0;
    Game.Players = 2;
    Game.NetworkOn = 0;
    if (mode == 0)
        Game.MissionFlag = 255;
    Game.GameMode = mode;
}

// The side and difficulty, then the lobby; a game that starts there leaves the menu.
void NetworkGame(uint32_t side)
{
    MenuStateRecord& s = MenuState;
    // Samples and flics are released before the engine restarts, while their handles are still
    // valid.
    Sound_StopAll();
    Menu_FreeSamples();
    Flic_Close(s.loopFlic);
    Flic_Close(s.exitFlic);
    s.loopFlic = s.exitFlic = -1;
    Menu_RememberSide();
    Intro_Reinit();
    // Gone with everything else until Menu_Reopen makes the menu's portals again.
    s.screen = s.scratch = s.spare = s.tiny = -1;
    Game.GameMode = 0;
    bool started = false;
    if (Front_Main() == 0) {
        Intro_Reinit();
        started = Lobby_Run() == 1;
        // The lobby is left with Escape: it must not also act on the menu.
        if (!started)
            MenuKeyLatch = KEY_ESC;
    }
    // Needed whether or not a game starts, because Menu_Main goes on with its exit sequence and
    // uses the portals and flics in both cases.
    Menu_Reopen();
    if (started) {
        MenuResult = 0;
        s.done = 1;
        Game.NetworkOn = 1;
        Game.Players = Net_CountPlayers();
        Game.MissionFlag = 255;
        return;
    }
    RestoreAfterCancel(side);
}

}  // namespace

// One frame of the main menu: pointer, keys, drawing, then the chosen row's action. Returns
// s.done, and an action that opens another screen runs to its end inside this call.
int32_t Menu_Loop()
{
    MenuStateRecord& s = MenuState;
    int32_t mx = 0, my = 0;
    Mouse_GetMotion(&mx, &my);
    // The pointer picks a row only when it has moved or just woken; a resting one would otherwise
    // take the highlight back from the arrow keys in every frame.
    if (mx != 0 || my != 0 || s.pointerWoke)
        for (int32_t i = 0; i < s.main.count; ++i)
            if (InsideRow(s.main, i, s.firstRowY, false)) {
                s.highlighted = i;
                break;
            }
    s.pointerWoke = false;
    if (!Held(KEY_LEFT) && !Held(KEY_RIGHT))
        s.adjust = false;
    if (mx != 0 && my != 0) {
        s.idleFrames = 0;
        s.creditsOn = false;
    }
    const int32_t last = s.main.count - 1;
    s.chosen = Menu_KeyNav(last);
    // A click counts only on the highlighted row and overrides what the keys chose.
    if (MenuClick != 0 && InsideRow(s.main, s.highlighted, s.firstRowY, true))
        s.chosen = s.highlighted;
    Menu_DrawItems(200, s.firstRowY, s.main);
    if (Held(KEY_ESC) && MenuKeyLatch != KEY_ESC) {
        // EXIT is the last row of both tables, so Escape works as if that row were chosen. The
        // latch keeps the same press from cancelling the question at once.
        s.chosen = last;
        MenuKeyLatch = KEY_ESC;
    }
    if (s.chosen < 0 || s.chosen > last)
        return s.done;
    const MenuAction action =
        s.main.count == 7 ? kActions7[static_cast<size_t>(s.chosen)] : kActions6[static_cast<size_t>(s.chosen)];
    // Kept for RestoreAfterCancel and NetworkGame, as the screens called below can change
    // Game.Side.
    const uint32_t side = Game.Side;
    switch (action) {
    case MenuAction::NewMission:
    case MenuAction::NewCampaign:
        // Left and Right also arrive here as a choice; except for the options they must not start
        // anything.
        if (!s.adjust)
            StartGame(action == MenuAction::NewMission ? 0 : 1);
        break;
    case MenuAction::LoadMission:
    case MenuAction::LoadCampaign: {
        if (s.adjust)
            break;
        const bool mission = action == MenuAction::LoadMission;
        // Set before the side is asked for and put back to 0 when the load is given up, so a
        // cancelled campaign load does not leave the campaign mode behind.
        Game.GameMode = mission ? 0 : 1;
        s.done = 0;
        s.highlighted = 0;
        bool loaded = false;
        if (Menu_ChooseSide(0) == 1) {
            if (mission) {
                loaded = SaveGame_LoadHeader(0) == 1;
            } else {
                SaveGame_SelectCampaignLoad();
                loaded = CampaignLoadRequest == 1;
            }
        }
        if (loaded) {
            s.done = 1;
            MenuResult = 0;
            s.loading = true;
            if (SoundOn == 1 && Game.Language != 2 && s.loadingVoice >= 0)
                Sound_PlaySample(s.loadingVoice, -1, -1, -1, Game.Side == 1 ? 0 : 4);
            break;
        }
        RestoreAfterCancel(side);
        Game.GameMode = 0;
        break;
    }
    case MenuAction::Network:
        if (!s.adjust)
            NetworkGame(side);
        break;
    case MenuAction::Options:
        // adjust is not tested here, so Left and Right reach the options as well as Return.
        Menu_Options(s.main.count == 7 ? 0 : 2);
        break;
    case MenuAction::Exit:
        if (!s.adjust)
            ExitConfirmation();
        break;
    }
    return s.done;
}

// Loads everything for the side, runs the frame loop until s.done, then plays the way out and
// waits for the disc if a game follows. MenuResult carries the outcome to Intro_Run. The flics are
// closed and the samples freed at the end, but s.screen stays open, since Intro_Run still prints
// on it.
void Menu_Main()
{
    MenuStateRecord& s = MenuState;
    // 1, 2.
    s.highlighted = 0;
    s.done = 0;
    // A key still held left the screen before (the side screen comes straight back
    // here): that press has acted and must not ask to leave the program, nor move or
    // choose a row.
    Menu_SpendKeys();
    MenuKeyLatch = 0;
    s.flicFrozen = false;
    s.ambientCounter = 0;
    // A new campaign starts on the first of January at eight (a German one five years
    // earlier).
    CampaignClock.Day = 1;
    // Months count from 0, days from 1.
    CampaignClock.Month = 0;
    CampaignClock.Year = Game.Language == 2 ? 2010 : 2015;
    CampaignClock.Hours = 8;
    CampaignClock.Minutes = 0;
    CampaignClock.Mark = CampaignClock.Now = 0;
    CampaignClock.Elapsed = CampaignClock.PreviousElapsed = 0;
    CampaignLoadRequest = 0;
    // 3.
    const int32_t side = Game.Side == 1 ? 1 : 2;
    Menu_LoadSideArt(side);
    // 4.
    s.screen = Menu_CreatePortal(640, 480);
    // Wider than the screen: row strips are kept from x 200 on, which leaves 600 pixels for a row.
    s.scratch = Menu_CreatePortal(800, 480);
    s.spare = Menu_CreatePortal(640, 480);
    s.tiny = Menu_CreatePortal(50, 50);
    s.prompt = Menu_LoadPrompt(side);
    Menu_OpenFlics(side, false);
    // 5.
    Menu_LoadSamples(side);
    Vesa_SetMode(273);
    s.idleFrames = 0;
    s.creditsOn = false;
    s.pointerWoke = false;
    Game.Side = static_cast<uint32_t>(side);
    MenuSide = side;
    // 6, 7.
    Menu_SetMainRows();
    Menu_SetSwitchRows(true);
    const MenuTexts& t = Menu_Texts(Game.Language);
    s.exit = MenuRows{};
    s.exit.count = 2;
    // Entry 0 of the texts is the title, printed by ExitConfirmation itself, so YES is row 0 and
    // NO row 1.
    Menu_SetRow(s.exit, 0, t.exit[1], false);
    Menu_SetRow(s.exit, 1, t.exit[2], false);
    // 8.
    Mouse_SetLimits(20, 620, 20, 460);
    Mouse_SetPos(320, 160);
    Menu_StartLoopSample();
    s.loading = false;
    Menu_SideLayout();
    Text_PrintMode = 2;
    Menu_ClearPointer();

    // The frame loop.
    for (;;) {
        Keys_Idle();
        Menu_ReadPointer();
        // The order of a frame matters: flic, rows, pointer, present, then everything drawn is
        // taken off again. A flic frame stores changes against the one before, so text left on
        // s.screen would stay visible.
        if (!s.flicFrozen)
            Flic_NextFrame(s.loopFlic);
        if (QuickStart.state != QUICKSTART_NONE && QuickStart.mission > 30) {
            MenuResult = 1;
            s.done = 1;
            break;
        }
        // Tested ahead of Menu_Loop, so after a choice the rest of that pass still runs and leaves
        // s.screen without rows or pointer for the exit sequence.
        if (s.done == 1)
            break;
        if (s.creditsOn) {
            Intro_Credits();
            continue;
        }
        Menu_Loop();
        // Credits begin after 301 passes without input, as the count must exceed 300. Keys that
        // act in Menu_KeyNav set it back to 0.
        if (++s.idleFrames > 300)
            s.creditsOn = true;
        Menu_AmbientStep();
        // After a load was accepted the frame is not presented, so the menu does not flash up
        // again.
        Menu_DrawPointer(!s.loading);
        Menu_RestoreRows(s.main, s.firstRowY);
        s.pointerFrame = (s.pointerFrame + 1) % 6;
    }

    // The exit sequence.
    const bool human = MenuSide == 1;
    Portal_Select(s.screen);
    // Side 1 lets the loop flic run to its last frame before the exit flic starts. The loading
    // lines are printed anew on each frame, and only when a game follows.
    if (!s.loading && !s.flicFrozen && human) {
        const int32_t frames = FlicHandles[static_cast<size_t>(s.loopFlic)].record.info.frames;
        for (int32_t frame = Flic_NextFrame(s.loopFlic); frame >= 0 && frame < frames;
             frame = Flic_NextFrame(s.loopFlic)) {
            Keys_Idle();
            Portal_Select(s.screen);
            if (MenuResult == 0)
                PrintLoadingLines();
            Portal_Display(s.screen);
        }
    }
    if (SoundOn)
        Sound_StopAll();
    Flic_Close(s.loopFlic);
    s.loopFlic = -1;
    static constexpr std::array<const char*, 5> kAlienLoading = {
        "sats\\bitmaps\\aloading.pcx", "sats\\bitmaps\\loadingf.pcx", "sats\\bitmaps\\loadingg.pcx",
        "sats\\bitmaps\\loader.pcx", "sats\\bitmaps\\loadingi.pcx"};
    // Loaded into the scratch portal, because the exit flic still plays on s.screen; the picture
    // is copied over after it. The row strips there are no longer needed.
    if (!s.loading && !human && PCX_LoadPortal(kAlienLoading[Menu_Language()], s.scratch) != 0)
        Menu_FatalOpen(kAlienLoading[Menu_Language()]);
    if (s.loopVoice >= 0)
        Sound_StopVoice(s.loopVoice);
    // Drops presses left from the menu, which would otherwise cut the exit flic at its first
    // frame.
    Keys_Flush();
    if (!s.loading && !s.flicFrozen) {
        if (!human && SoundOn && s.ambient[0] >= 0)
            Sound_PlaySample(s.ambient[0], -1, -1, -1, 0);
        const int32_t frames = FlicHandles[static_cast<size_t>(s.exitFlic)].record.info.frames;
        int32_t cutBy = -1;
        for (int32_t frame = 0; frame < frames;) {
            Keys_Idle();
            cutBy = Keys_Get();
            if (cutBy != -1)
                break;
            frame = Flic_NextFrame(s.exitFlic);
            if (frame < 0)
                break;
            Portal_Select(s.screen);
            if (human && MenuResult == 0)
                PrintLoadingLines();
            Portal_Display(s.screen);
        }
        // A cut flic leaves some middle frame on the screen, so side 1 shows a fixed closing
        // picture instead, again with the loading lines when a game follows.
        if (cutBy != -1 && human) {
            PCX_LoadPortal("sats\\bitmaps\\lowmem\\tunnout.pcx", s.screen);
            Portal_Select(s.screen);
            if (MenuResult == 0)
                PrintLoadingLines();
            Portal_Display(s.screen);
        }
        Keys_UseUp(cutBy);
    }
    Flic_Close(s.exitFlic);
    s.exitFlic = -1;
    if (!s.loading && !human && MenuResult == 0) {
        Portal_Select(s.screen);
        Portal_Clear(-1);
        // Centres the 358 by 122 picture: 141 + 179 = 320 and 179 + 61 = 240.
        Portal_BlockCopy(s.scratch, 0, 0, 358, 122, s.screen, 141, 179, 1);
        Portal_Display(s.screen);
    }
    if (s.prompt >= 0)
        Sprite_Remove(s.prompt);
    // Loaded again by MenuSide, which may no longer be the side the first prompt was loaded for.
    s.prompt = Menu_LoadPrompt(MenuSide);
    if (MenuResult == 0)
        Menu_WaitForDisc(s.screen, s.prompt, true);
    Menu_FreeSamples();
    FrontFlicFlags = SoundOn == 0 ? FLIC_NO_SOUND : 0u;
}

// Runs the front end from the logo to the choice of a side. It leaves MenuResult 0 when a game is
// to start, 1 when the program ends and 3 when the side screen was left to return to the menu.
// IntroSkip 2 jumps over the logo and the first wait for the disc.
void Intro_Run()
{
    if (IntroFlags & INTRO_NO_NETWORK_INTRO)
        IntroSkip = 2;
    MenuStateRecord& s = MenuState;
    if (IntroSkip != 2) {
        // 2.
        if (!QuickStartActive())
            SeriesLevel = 1;
        GameActive = 1;
        s.creditsOn = false;
        // No area stays picked on either desktop from a campaign played before.
        SatsDesk.locatedX = SatsDesk.locatedY = -1;
        AlienCmd.areaPicked = 0;
        Sprite_Init();
        Text_Init();
        LoadLcdFontOrDie();
        // 3.
        const int32_t screen = Menu_CreatePortal(640, 480);
        const int32_t loading = Menu_CreatePortal(640, 510);
        const int32_t picture = Menu_CreatePortal(640, 510);
        int32_t logo = Menu_CreatePortal(640, 510);
        const int32_t small = Menu_CreatePortal(320, 240);
        // 4.
        if (!QuickStartActive())
            ShowLogo(logo, picture, loading);
        // The list is built after ShowLogo, so it holds the logo portal that function created.
        for (const int32_t p : {screen, loading, picture, logo, small})
            Portal_Destroy(p);
        // 5.
        Intro_Reinit();
        LoadLcdFontOrDie();
        Intro_Reinit();
        MenuSide = Game.Side == 1 ? 1 : 2;
        const int32_t waitScreen = Menu_CreatePortal(640, 480);
        const int32_t prompt = Menu_LoadPrompt(MenuSide);
        // Without fading: the portal is new and empty, so there is no background to keep.
        const bool through = Menu_WaitForDisc(waitScreen, prompt, false);
        Portal_Destroy(waitScreen);
        if (!through)
            return;
        Game.Difficulty = 1;
        Game.GameMode = 0;
        Intro_Reinit();
    }
    // 6.
    Menu_LoadSide();
    // Set again here because the block above is passed over when IntroSkip is 2.
    Game.Difficulty = 1;
    Game.GameMode = 0;
    s.pulse = 150;
    s.pulseStep = 10;
    if (!QuickStartActive())
        SeriesLevel = 1;
    Game.MissionFlag = 255;
    EndState = 0;
    // Must be 0 before the menu runs, as its exit sequence takes 0 to mean that a game follows.
    MenuResult = 0;
    Menu_Main();
    // 7.
    if (MenuResult != 0) {
        MenuResult = 1;
        return;
    }
    GameActive = 1;
    // A load has already gone through Menu_ChooseSide, so the loading lines, the restart and
    // Front_Main below are left out.
    if (s.loading)
        return;
    if (MenuSide == 1) {
        Portal_Select(s.screen);
        if (s.lcdFont >= 0)
            Text_SetFont(s.lcdFont);
        PrintLoadingLines();
        Portal_Display(s.screen);
    }
    Intro_Reinit();
    // Set after the restart; a setting of 5 gives 140 for both channels.
    Game.CdVolume = 28 * MusicVolumeSetting;
    CD_SetVolume(Game.CdVolume, Game.CdVolume);
    int32_t chosen = 0;
    // For a network game NetworkGame has already run Front_Main before the lobby; chosen then
    // stays 0 and the game goes on.
    if (!Game.NetworkOn) {
        chosen = Front_Main();
        Menu_SaveSide();
    }
    Intro_Reinit();
    if (chosen == -1) {
        // Backing out of the side screen: the next call of Intro_Run goes straight to the menu,
        // without logo or disc prompt.
        MenuResult = 3;
        IntroSkip = 2;
    }
}
