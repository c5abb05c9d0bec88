// The screens around the main menu: options, the side file, the side screen before a
// load, the menu's rebuild after another screen, and the credits roll.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/switches.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/intro/menuscreen.h"
#include "game/shared/sidescreen.h"

namespace {

struct SwitchLabels {
    const char *musicOn, *musicOff, *soundOn, *soundOff;
};
constexpr std::array<SwitchLabels, 5> kSwitchLabels = {{
    {"MUSIC ON", "MUSIC OFF", "SOUND ON", "SOUND OFF"},
    {"MUSIQUE ACTIVgE", "MUSIQUE DESACTIVgE", "SON ACTIVgE", "SON DESACTIVgE"},
    {"MUSIK AN", "MUSIK AUS", "SOUND AN", "SOUND AUS"},
    {"MuSICA ON", "MuSICA OFF", "SONIDO ON", "SONIDO OFF"},
    {"MUSICA ON", "MUSICA OFF", "AUDIO ON", "AUDIO OFF"},
}};

constexpr int32_t kOptionsFirstY = 170;

bool KeyDown(int32_t code) { return Mouse_GetKey(code) != 0; }

void SelectMenuFont()
{
    if (MenuState.menuFont >= 0)
        Text_SetFont(MenuState.menuFont);
}

// The side the menu was drawn for before the side screen; the menu comes back with it.
int32_t reopenSide = 1;

}  // namespace

const char* Menu_MusicLabel(int32_t language, int32_t on, bool opening)
{
    // A language outside 0..4 falls back to the first row of labels, so the index stays inside the
    // table.
    const size_t l = language >= 0 && language < 5 ? static_cast<size_t>(language) : 0;
    if (!on && opening && l == 1)
        return "MUSIQUE DgSACTIVeE";
    return on ? kSwitchLabels[l].musicOn : kSwitchLabels[l].musicOff;
}

const char* Menu_SoundLabel(int32_t language, int32_t on)
{
    const size_t l = language >= 0 && language < 5 ? static_cast<size_t>(language) : 0;
    return on ? kSwitchLabels[l].soundOn : kSwitchLabels[l].soundOff;
}

// Changes the label only; the caller sets MusicOn. The menu font is selected first because
// Menu_SetRow measures the new text in the current font, and the on and off labels differ in
// length.
void Menu_MusicSwitch(int32_t on)
{
    SelectMenuFont();
    Menu_SetRow(MenuState.options, 0, Menu_MusicLabel(Game.Language, on, false), true);
}

void Menu_SoundSwitch(int32_t on)
{
    SelectMenuFont();
    Menu_SetRow(MenuState.options, 1, Menu_SoundLabel(Game.Language, on), true);
}

// Clearing the record first drops the text and geometry of the former labels. The order of the
// three rows is fixed: Menu_Options passes 2 as the last row and acts on 0 as music, 1 as sound
// and 2 as the way back.
void Menu_SetSwitchRows(bool opening)
{
    MenuStateRecord& s = MenuState;
    SelectMenuFont();
    s.options = MenuRows{};
    s.options.count = 3;
    Menu_SetRow(s.options, 0, Menu_MusicLabel(Game.Language, MusicOn, opening), true);
    Menu_SetRow(s.options, 1, Menu_SoundLabel(Game.Language, SoundOn), true);
    Menu_SetRow(s.options, 2, Menu_Texts(Game.Language).mainMenu, true);
}

// Runs the options as a loop of their own on the main menu's MenuState, so highlighted, chosen,
// idleFrames and done are shared with it. A frame plays the flic, moves the highlight, shows the
// rows, takes them off the portal again and only then acts on the chosen row. If adjust is still
// set on entry, the loop is skipped and only the click state and highlight are reset.
void Menu_Options(int32_t variant)
{
    MenuStateRecord& s = MenuState;
    if (!s.adjust) {
        s.highlighted = 0;
        // Variant 1 (a four-row menu) is never shown; the shown rows are restored.
        (void)variant;
        Menu_RestoreRows(s.main, s.firstRowY);
        Portal_Select(s.screen);
        // A button still held from the menu does not count as a new click.
        MenuPointer.buttons = 1;
        MenuClick = 0;
        if (!s.flicFrozen)
            Flic_NextFrame(s.loopFlic);
        Menu_ReadPointer();
        while (!s.done) {
            Keys_Idle();
            Menu_ReadPointer();
            if (!s.flicFrozen)
                Flic_NextFrame(s.loopFlic);
            // A click on the sound row sets adjust as well; it is dropped here on the next frame
            // unless Left or Right is down.
            if (!KeyDown(KEY_LEFT) && !KeyDown(KEY_RIGHT))
                s.adjust = false;
            if (s.creditsOn) {
                // The roll has its own frame loop and clears creditsOn when it ends. Starting the
                // frame over then reads the pointer afresh before pointerWoke is used.
                Intro_Credits();
                continue;
            }
            int32_t mx = 0, my = 0;
            Mouse_GetMotion(&mx, &my);
            // The pointer takes the highlight only when it moves, or when it has just ended the
            // credits. A pointer lying still on a row would otherwise undo every Up or Down.
            const bool hover = mx != 0 || my != 0 || s.pointerWoke;
            s.pointerWoke = false;
            if (hover)
                for (int32_t i = 0; i < 3; ++i) {
                    const auto r = static_cast<size_t>(i);
                    // With the human spacing of 55 the rows start at y 170, 225 and 280; with the
                    // alien 50, at 170, 220 and 270. The hover band is the top line and the 35
                    // below it.
                    const int32_t top = kOptionsFirstY + s.rowSpacing * i;
                    if (MenuPointer.y >= top && MenuPointer.y <= top + 35 && MenuPointer.x > s.options.x[r] &&
                        MenuPointer.x < s.options.x[r] + s.options.width[r])
                        s.highlighted = i;
                }
            if (mx != 0 && my != 0) {
                s.idleFrames = 0;
                s.creditsOn = false;
            }
            s.chosen = Menu_KeyNav(2);
            // Esc goes back as the MAIN MENU row does; the latch keeps the same press
            // from leaving the main menu too.
            if (KeyDown(KEY_ESC) && MenuKeyLatch != KEY_ESC) {
                MenuKeyLatch = KEY_ESC;
                s.chosen = 2;
            }
            Menu_DrawItems(200, kOptionsFirstY, s.options);
            Menu_DrawPointer(true);
            // The rows come off the portal before a switch below can change their text, x and
            // width, so the geometry passed here is still that of the rows just drawn.
            Menu_RestoreRows(s.options, kOptionsFirstY);
            {
                // A click counts only on the row already highlighted, which is why the hover test
                // comes earlier in the frame. The edges are left out here: row 2 at spacing 55
                // lights for y 280..315 but takes a click for 281..314.
                const auto r = static_cast<size_t>(s.highlighted);
                const int32_t top = kOptionsFirstY + s.rowSpacing * s.highlighted;
                if (MenuClick != 0 && MenuPointer.y > top && MenuPointer.y < top + 35 &&
                    MenuPointer.x > s.options.x[r] && MenuPointer.x < s.options.x[r] + s.options.width[r]) {
                    s.chosen = s.highlighted;
                    s.adjust = s.chosen != 2;
                }
            }
            if (s.chosen == 0) {
                MusicOn = MusicOn ? 0 : 1;
                Menu_MusicSwitch(MusicOn);
                s.adjust = false;
            } else if (s.chosen == 1) {
                if (SoundOn == 1) {
                    SoundOn = 0;
                    Menu_SoundSwitch(0);
                    Sound_StopAll();
                } else {
                    SoundOn = 1;
                    Menu_SoundSwitch(1);
                    // Switching off stopped the menu's looping sample along with the rest, so
                    // switching on has to start it again.
                    Menu_StartLoopSample();
                }
            } else if (s.chosen == 2 && !s.adjust) {
                // A choice made with Left or Right keeps adjust set and does not get here, so
                // those keys do not leave the screen from the MAIN MENU row.
                s.done = 1;
                Menu_RestoreRows(s.options, kOptionsFirstY);
                s.highlighted = 0;
                Menu_DrawItems(200, s.firstRowY, s.main);
                Menu_RestoreRows(s.main, s.firstRowY);
            }
            // The count carries on from the main menu, as it is not reset on entry. From 0, the
            // 301st frame without input turns the roll on, and the next pass runs it.
            if (++s.idleFrames > 300)
                s.creditsOn = true;
            Menu_AmbientStep();
            s.pointerFrame = (s.pointerFrame + 1) % 5;
        }
        // The main menu ends on the same flag; left at 1 it would close that menu as well as the
        // options.
        s.done = 0;
        s.highlighted = 0;
    }
    MenuPointer.buttons = 0;
    MenuClick = 0;
    s.highlighted = 0;
}

void Menu_SaveSide()
{
    // Written whole or not at all: a full disc leaves the old side, and says so.
    const std::string path = std::string(Game.WorkPath) + "\\menu.cfg";
    // Cleared so that a code left by some earlier call is not reported as the reason. If the open
    // fails without setting one, EIO stands in.
    errno = 0;
    YRL_File* f = File_OpenWhole(path.c_str());
    // Why it cannot be made (the work folder is gone, or is a file), as a write says it.
    if (!f)
        Menu_FatalText("CANNOT OPEN THE MENU.CFG FILE FOR WRITING: " +
                       File_WriteErrorText(errno != 0 ? errno : EIO, "the work folder"));
    // Any side but 1 is written as ALIEN, which matches Menu_LoadSide, where any word but HUMAN
    // gives side 2.
    const char* word = Game.Side == 1 ? "HUMAN" : "ALIEN";
    const auto length = static_cast<int32_t>(std::strlen(word));
    // The write is an argument, so it has finished before the close starts. A count short of the
    // word's 5 bytes is passed on as a failure, and the returned text is empty only on success.
    const std::string why = File_CloseWhole(f, File_Write(word, 1, length, f) == length, "the work folder");
    if (!why.empty())
        Menu_FatalText("CANNOT WRITE THE MENU.CFG FILE: " + why);
}

void Menu_LoadSide()
{
    const std::string path = std::string(Game.WorkPath) + "\\menu.cfg";
    YRL_File* f = File_Open(path.c_str(), "rt");
    if (!f) {
        Game.Side = 1;
        return;
    }
    std::array<char, 64> line{};
    // At most 63 of the 64 bytes are read, which leaves room for the ending zero at line[got].
    const int32_t got = File_Read(line.data(), 1, static_cast<int32_t>(line.size() - 1), f);
    File_Close(f);
    if (got <= 0) {
        // Nothing readable: the human side, as without the file.
        Game.Side = 1;
        return;
    }
    line[static_cast<size_t>(got)] = 0;
    // Cuts a line ending that an editor may have added: "HUMAN\r\n" compares as "HUMAN". The
    // comparison is exact, so "human" gives side 2.
    line[std::strcspn(line.data(), "\r\n")] = 0;
    Game.Side = std::strcmp(line.data(), "HUMAN") == 0 ? 1 : 2;
}

// Shows the two-sided flic until a side is picked or Escape is pressed, then plays the picked
// side's flic. The menu's own samples and flics are given up first, and Menu_Reopen rebuilds them
// on both ways out. Returns 1 for a pick and 0 for Escape.
int32_t Menu_ChooseSide(int32_t)
{
    MenuStateRecord& s = MenuState;
    // Taken before anything changes. Any value but 1 counts as alien, so 99 gives 2.
    reopenSide = MenuSide == 1 ? 1 : 2;
    // 1.
    MenuKeyLatch = 0;
    // Voices are stopped before the samples they play are freed; the same order is kept at the end
    // of this function.
    Sound_StopAll();
    Menu_FreeSamples();
    Flic_Close(s.loopFlic);
    Flic_Close(s.exitFlic);
    // The closed handles are forgotten, so nothing can play or close them a second time before
    // Menu_Reopen opens new ones.
    s.loopFlic = s.exitFlic = -1;
    // 2.
    const int32_t sound = Sound_LoadWav("sfx\\comb3.wav");
    Mouse_SetLimits(0, 630, 0, 470);
    Mouse_SetPos(320, 240);
    std::array<int32_t, 4> pointers{};
    char name[48];
    for (size_t i = 0; i < 4; ++i) {
        // Gives icop0001 to icop0004. A picture that fails to load is tolerated: its rectangle is
        // empty, and drawing and removal both test the handle.
        std::snprintf(name, sizeof name, "desktop\\pointers\\human\\icop%04zu", i + 1);
        pointers[i] = Sprite_Load(name);
    }
    // 3.
    const std::string flicPath = std::string(Game.FlicPath) + "\\";
    const int32_t both = Flic_Open((flicPath + "both.flh").c_str(), s.screen, 0, 0, FLIC_NO_SOUND);
    if (both < 0)
        Menu_FatalOpen("both.flh");
    const std::array<int32_t, 2> sides = {Flic_Open((flicPath + "human.flh").c_str(), s.screen, 0, 0, FLIC_NO_SOUND),
                                          Flic_Open((flicPath + "alien.flh").c_str(), s.screen, 0, 0, FLIC_NO_SOUND)};
    if (sides[0] < 0)
        Menu_FatalOpen("human.flh");
    if (sides[1] < 0)
        Menu_FatalOpen("alien.flh");
    Flic_SetRate(both, 0);
    for (size_t i = 0; i < 2; ++i) {
        Flic_SetRate(sides[i], 25 << 16);
        // The handle is used as an index into FlicHandles, so this has to come after the checks
        // that end the run on a negative one.
        SideFlicFrames[i] = FlicHandles[static_cast<size_t>(sides[i])].record.info.frames;
    }
    // 4.
    if (SoundOn == 1 && sound >= 0)
        Sound_PlaySample(sound, -1, -1, -1, SOUND_LOOP);
    static constexpr std::array<const char*, 5> kChoose = {"sats\\bitmaps\\choose.pcx", "sats\\bitmaps\\choosef.pcx",
                                                           "sats\\bitmaps\\chooseg.pcx", "sats\\bitmaps\\chooses.pcx",
                                                           "sats\\bitmaps\\choosei.pcx"};
    // This overwrites whatever the menu kept in the scratch portal, which does no harm because
    // Menu_Reopen creates a new one.
    if (PCX_LoadPortal(kChoose[Menu_Language()], s.scratch) != 0)
        Menu_FatalOpen(Game.Language == 2 ? "sats\\bitmaps\\chooseg.pcx" : "sats\\bitmaps\\choose.pcx");
    // 5.
    Flic_NextFrame(both);
    // The caption strip goes over the bottom 50 lines, y 430 to 479, after the first flic frame so
    // that the frame does not cover it.
    Portal_BlockCopy(s.scratch, 0, 0, 640, 50, s.screen, 0, 430, 1);
    Portal_Display(s.screen);
    // 6.
    static constexpr std::array<size_t, 6> kCycle = {0, 1, 2, 3, 2, 1};
    int32_t frame = 0;
    bool chosen = false;
    for (int32_t pass = 1;; ++pass) {
        Keys_Idle();
        if (!KeyDown(KEY_ESC))
            MenuKeyLatch = 0;
        Menu_ReadPointer();
        Flic_NextFrame(both);
        const int32_t sprite = pointers[kCycle[static_cast<size_t>(frame)]];
        const MenuRect under = Menu_PointerRect(sprite, MenuPointer.x, MenuPointer.y);
        // Saved after the flic frame and before the pointer is drawn, then put back once shown, so
        // the pointer leaves no trail. The tiny portal is 50 by 50, so a pointer picture must not
        // be larger.
        if (under.w > 0 && under.h > 0)
            Portal_BlockCopy(s.screen, under.x, under.y, under.w, under.h, s.tiny, 0, 0, 1);
        if (Front_PickSide(0) == 1) {
            // Leaves before the pointer is drawn, so the portal holds a plain flic frame for the
            // still picture that follows.
            chosen = true;
            break;
        }
        Portal_Select(s.screen);
        if (sprite >= 0)
            Sprite_Direct(MenuPointer.x, MenuPointer.y, sprite, 2);
        Front_ShowRect(0, 0, 640, 450);
        if (under.w > 0 && under.h > 0)
            Portal_BlockCopy(s.tiny, 0, 0, under.w, under.h, s.screen, under.x, under.y, 1);
        if (KeyDown(KEY_ESC)) {
            MenuKeyLatch = 1;
            break;
        }
        // The picture changes on passes 5, 10, 15 and so on, so the six steps of the cycle take 30
        // passes.
        if (pass % 5 == 0)
            frame = (frame + 1) % 6;
    }
    // 7.
    if (chosen) {
        Front_ShowStill(0, 55, 640, 370);
        Portal_Select(s.screen);
        Portal_Clear(0);
        // Keys typed while choosing are thrown away; otherwise one of them would cut the side's
        // flic short at once.
        Keys_FlushBuffer();
        const int32_t flic = sides[Game.Side == 1 ? 0 : 1];
        const int32_t frames = SideFlicFrames[Game.Side == 1 ? 0 : 1];
        // Plays until the returned frame number reaches the last one: with 40 frames the loop ends
        // when 39 comes back. A negative result or a key also ends it, and a flic of one frame is
        // not played.
        for (int32_t shown = 0; shown < frames - 1;) {
            Keys_Idle();
            if (const int32_t press = Keys_Get(); press != -1) {
                // The key that skips the flic is used up here, so the next screen does not act on
                // it too.
                Keys_UseUp(press);
                break;
            }
            shown = Flic_NextFrame(flic);
            if (shown < 0)
                break;
            Portal_Select(s.screen);
            Front_ShowRect(0, 55, 640, 370);
        }
    }
    // 8.
    Sound_StopAll();
    if (sound >= 0)
        Sound_FreeSample(sound);
    for (const int32_t p : pointers)
        if (p >= 0)
            Sprite_Remove(p);
    Flic_Close(both);
    for (const int32_t f : sides)
        Flic_Close(f);
    if (!chosen)
        Game.GameMode = 0;
    // This sets MenuSide back to the side the menu had before, while the pick itself stays in
    // Game.Side.
    Menu_Reopen();
    return chosen ? 1 : 0;
}

// For a caller that puts up another screen without going through Menu_ChooseSide. Call it while
// MenuSide still holds the side to come back to, since Menu_Reopen reads only the remembered
// value.
void Menu_RememberSide()
{
    reopenSide = MenuSide == 1 ? 1 : 2;
}

// Rebuilds the menu from nothing in order of need: art, then portals, then the flics and samples,
// and last the rows, which are measured in the newly loaded font.
void Menu_Reopen()
{
    MenuStateRecord& s = MenuState;
    // 1. The disc prompt went with every other picture: the menu's exit loads its own.
    Intro_Reinit();
    s.prompt = -1;
    Mouse_SetLimits(20, 620, 20, 460);
    Mouse_SetPos(320, 240);
    // 2. The menu comes back for the side it had before the side screen.
    MenuSide = reopenSide;
    Menu_LoadSideArt(reopenSide);
    // 3.
    s.screen = Menu_CreatePortal(640, 480);
    // With the network on there is no spare portal, so code that copies to or from it has to test
    // the handle, as the credits do.
    s.spare = Game.NetworkOn ? -1 : Menu_CreatePortal(640, 480);
    s.scratch = Menu_CreatePortal(640, 480);
    s.tiny = Menu_CreatePortal(50, 50);
    // 4.
    Menu_OpenFlics(reopenSide, true);
    Menu_LoadSamples(reopenSide);
    // 5.
    Portal_Select(s.screen);
    SelectMenuFont();
    Flic_NextFrame(s.loopFlic);
    Text_PrintMode = 2;
    Menu_SideLayout();
    Menu_SetMainRows();
    Menu_SetSwitchRows(false);
    Menu_DrawItems(200, s.firstRowY, s.main);
}

// ---- the credits roll

namespace {

// Lines per group, the title included, so 3 means a title and two lines. No entry may exceed 4,
// the size of the row tables in Intro_Credits, and the count must match the titles.
constexpr std::array<int32_t, 34> kCreditGroups = {3, 3, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 4, 3, 4, 4, 4,
                                                   2, 4, 2, 3, 3, 4, 4, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4};
constexpr int32_t kCreditLetters = 20;

// Group titles; the lines under them name the parts of the work.
constexpr std::array<const char*, 34> kCreditTitles = {
    "TAVROSK",       "DESIGN",        "PRODUCER",     "PROGRAMMING",  "ENGINE",       "GRAPHICS",
    "SOUND",         "MUSIC",         "ANIMATION",    "MAPS",         "MISSIONS",     "CAMPAIGN",
    "ARTIFICIAL",    "INTERFACE",     "NETWORK",      "TESTING",      "QUALITY",      "VOICES",
    "SCRIPT",        "MANUAL",        "PACKAGING",    "MARKETING",    "SUPPORT",      "TOOLS",
    "DATA",          "FONTS",         "FLICS",        "SPRITES",      "TERRAIN",      "EFFECTS",
    "WEAPONS",       "UNITS",         "THANKS",       "THE END"};
constexpr std::array<const char*, 6> kCreditLines = {"THE TEAM", "THE BUILDERS", "THE TESTERS",
                                                     "THE WRITERS", "THE PLAYERS", "EVERYONE"};

// One line of the roll. Letters carry their own shade and step while lighting up; fade and
// fadeStep move the whole line when it goes out.
struct CreditRow {
    std::array<uint8_t, kCreditLetters> shade{};
    std::array<int16_t, kCreditLetters> step{};
    uint8_t sweeps = 0;
    int32_t fade = 0, fadeStep = 0;
};

// Row 0 is the title; the other rows step through the six lines from a start that shifts with the
// group. Group 5, row 1 gives (5 + 1) % 6 = 0, THE TEAM.
const char* CreditLine(int32_t group, int32_t row)
{
    return row == 0 ? kCreditTitles[static_cast<size_t>(group)]
                    : kCreditLines[static_cast<size_t>((group + row) % static_cast<int32_t>(kCreditLines.size()))];
}

// Text beyond 20 letters is neither measured nor drawn, which keeps the indexes inside CreditRow's
// arrays.
int32_t LetterCount(const char* text)
{
    const auto n = static_cast<int32_t>(std::strlen(text));
    return n < kCreditLetters ? n : kCreditLetters;
}

}  // namespace

// Plays the roll in three states: 1 lights the letters in waves, 2 holds the group at full shade
// for 30 frames, 3 fades the rows one after another and moves to the next group. It blocks until
// the pointer moves, a button is pressed or a key arrives, then leaves the menu's state ready to
// go on.
void Intro_Credits()
{
    MenuStateRecord& s = MenuState;
    Keys_Flush();
    if (s.creditsFont >= 0)
        Text_SetFont(s.creditsFont);
    std::array<int32_t, 128> widths{};
    // Without the credits sprite a width of 8 stands in, so the layout sums still work although
    // drawRow draws no letter.
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = s.creditsSprite >= 0 ? Sprite_GetFrameWidth(s.creditsSprite, static_cast<int32_t>(c)) : 8;
    const auto lineWidth = [&](const char* text) {
        int32_t w = 0;
        for (int32_t i = 0; i < LetterCount(text); ++i)
            w += widths[static_cast<size_t>(text[i]) & 0x7F];
        return w;
    };
    const int32_t rowHeight = (s.creditsSprite >= 0 ? Sprite_GetFrameHeight(s.creditsSprite, 'x') : 9) + 2;
    static constexpr std::array<int32_t, 4> kRowY = {170, 215, 260, 305};
    // How many times the first letter of a row must reach full shade before the row comes to rest
    // lit, counted in CreditRow::sweeps.
    static constexpr std::array<uint8_t, 4> kSweepTarget = {1, 2, 3, 3};
    std::array<CreditRow, 4> rows{};
    int32_t group = 0, state = 1, hold = 0;

    const auto groupLines = [&] { return kCreditGroups[static_cast<size_t>(group)]; };
    // Only the leading letter gets a step; it sets off the others. The step must divide both 75
    // and 250, because stepRow tests for those shades with ==, and 25 does.
    const auto startSteps = [&] {
        rows = {};
        for (int32_t r = 0; r < groupLines(); ++r) {
            const int32_t n = LetterCount(CreditLine(group, r));
            if (n > 0)
                rows[static_cast<size_t>(r)].step[static_cast<size_t>(r % 2 == 0 ? 0 : n - 1)] = 25;
        }
    };
    startSteps();
    Portal_Select(s.screen);
    Text_PrintMode = 9;
    const auto rowRect = [&](int32_t r, int32_t& x, int32_t& w) {
        const char* text = CreditLine(group, r);
        w = lineWidth(text);
        x = 320 - w / 2;
    };
    // Keeps the flic picture under the rows, so restoreRows can take the letters off after
    // showing. Both work out their rectangles from the current group, so group must not change
    // between a save and its restore.
    const auto saveRows = [&] {
        for (int32_t r = 0; r < groupLines(); ++r) {
            int32_t x = 0, w = 0;
            rowRect(r, x, w);
            if (s.spare >= 0 && w > 0)
                Portal_BlockCopy(s.screen, x, kRowY[static_cast<size_t>(r)], w, rowHeight, s.spare, x,
                                 kRowY[static_cast<size_t>(r)], 1);
        }
    };
    const auto restoreRows = [&] {
        for (int32_t r = 0; r < groupLines(); ++r) {
            int32_t x = 0, w = 0;
            rowRect(r, x, w);
            if (s.spare >= 0 && w > 0)
                Portal_BlockCopy(s.spare, x, kRowY[static_cast<size_t>(r)], w, rowHeight, s.screen, x,
                                 kRowY[static_cast<size_t>(r)], 1);
        }
    };
    // The caller passes the shade as a function of the letter index, so the wave, the hold and the
    // fade share this one drawing path.
    const auto drawRow = [&](int32_t r, const auto& shadeOf) {
        const char* text = CreditLine(group, r);
        int32_t x = 0, w = 0;
        rowRect(r, x, w);
        Portal_Select(s.screen);
        for (int32_t i = 0; i < LetterCount(text); ++i) {
            const int32_t c = text[i] & 0x7F;
            Sprite_SetShade(shadeOf(i));
            if (s.creditsSprite >= 0)
                Sprite_DirectFrame(x, kRowY[static_cast<size_t>(r)], s.creditsSprite, c, 9);
            x += widths[static_cast<size_t>(c)];
        }
    };
    // One frame of the letter rule for a row; forward rows light from the left.
    const auto stepRow = [&](int32_t r) {
        CreditRow& row = rows[static_cast<size_t>(r)];
        const int32_t n = LetterCount(CreditLine(group, r));
        const bool forward = r % 2 == 0;
        const uint8_t target = kSweepTarget[static_cast<size_t>(r)];
        for (int32_t i = 0; i < n; ++i) {
            auto& shade = row.shade[static_cast<size_t>(i)];
            auto& step = row.step[static_cast<size_t>(i)];
            // Tested before the step is added, so once the row has its sweeps a letter stays at
            // 250 instead of turning down.
            if (row.sweeps == target && shade == 250)
                step = 0;
            shade = static_cast<uint8_t>(shade + step);
            const int32_t neighbour = forward ? i + 1 : i - 1;
            // At 75 a letter starts its neighbour, but only one at rest, so the wave runs along
            // the row without disturbing letters already moving.
            if (shade == 75 && neighbour >= 0 && neighbour < n && row.step[static_cast<size_t>(neighbour)] == 0)
                row.step[static_cast<size_t>(neighbour)] = 25;
            if (shade == 250)
                step = static_cast<int16_t>(-step);
            else if (shade == 0 && step != 0)
                step = static_cast<int16_t>(-step);
        }
        // One sweep is one arrival of the leading letter at 250. Before the last sweep it stays
        // there a single frame, so it counts once; the limit stops the count when it rests.
        const int32_t leading = forward ? 0 : n - 1;
        if (n > 0 && row.shade[static_cast<size_t>(leading)] == 250 && row.sweeps < target)
            ++row.sweeps;
    };

    int32_t frameCount = 0;
    for (;;) {
        Keys_Idle();
        // The pointer ends the roll by moving or by a press (which does no more). The
        // roll takes that movement from the menu's hover, so the menu lights the row
        // under the pointer all the same: a pointer that jumped onto a row, and clicks
        // there, finds that row lit.
        Menu_ReadPointer();
        int32_t mx = 0, my = 0;
        Mouse_GetMotion(&mx, &my);
        if (mx != 0 || my != 0 || MenuClick != 0) {
            s.pointerWoke = true;
            break;
        }
        if (!s.flicFrozen)
            Flic_NextFrame(s.loopFlic);
        saveRows();
        if (state == 1) {
            for (int32_t r = 0; r < groupLines(); ++r) {
                stepRow(r);
                const CreditRow& row = rows[static_cast<size_t>(r)];
                drawRow(r, [&](int32_t i) { return row.shade[static_cast<size_t>(i)]; });
            }
        } else if (state == 2) {
            for (int32_t r = 0; r < groupLines(); ++r)
                drawRow(r, [](int32_t) { return 255; });
            if (--hold <= 0) {
                // All rows start at 250 but only the first moves; the others wait for the row
                // above to start them.
                for (int32_t r = 0; r < 4; ++r) {
                    rows[static_cast<size_t>(r)].fade = 250;
                    rows[static_cast<size_t>(r)].fadeStep = r == 0 ? -25 : 0;
                }
                state = 3;
            }
        } else {
            const int32_t last = groupLines() - 1;
            for (int32_t r = 0; r < groupLines(); ++r) {
                CreditRow& row = rows[static_cast<size_t>(r)];
                drawRow(r, [&](int32_t) { return row.fade; });
                if (row.fade != 0)
                    row.fade += row.fadeStep;
                // Row 0 goes 250, 225, ... and reaches 100 on its sixth frame, which starts row 1
                // in that same pass. Each row therefore begins five frames after the one above.
                if (row.fade == 100 && r + 1 < 4)
                    rows[static_cast<size_t>(r + 1)].fadeStep = -25;
            }
            if (rows[static_cast<size_t>(last)].fade <= 0) {
                // The old group's letters come off while group still gives their rectangles. The
                // new group's rows are saved below, because the restore after the display already
                // uses the new rectangles.
                restoreRows();
                group = group == 33 ? 0 : group + 1;
                startSteps();
                state = 1;
                saveRows();
            }
        }
        Portal_Display(s.screen);
        restoreRows();
        // The group is held only when every row has its full count of sweeps and the last row's
        // letters stand at 250 as well.
        if (state == 1) {
            bool swept = true;
            for (int32_t r = 0; r < groupLines(); ++r)
                swept = swept && rows[static_cast<size_t>(r)].sweeps == kSweepTarget[static_cast<size_t>(r)];
            const int32_t last = groupLines() - 1;
            const int32_t n = LetterCount(CreditLine(group, last));
            for (int32_t i = 0; i + 1 < n; ++i)
                swept = swept && rows[static_cast<size_t>(last)].shade[static_cast<size_t>(i)] == 250;
            if (swept) {
                state = 2;
                hold = 30;
            }
        }
        // Only the human side plays these, since the alien side keeps its exit sample in
        // ambient[0]. The counter runs only while sound is on, giving one sample picked from three
        // every 255 such frames.
        if (MenuSide == 1 && SoundOn == 1 && ++frameCount % 255 == 0) {
            const int32_t sample = s.ambient[Maths_Random() % 3];
            if (sample >= 0)
                Sound_PlaySample(sample, -1, -1, -1, 0);
        }
        if (Keys_Get() != -1)
            break;
    }
    restoreRows();
    s.highlighted = 0;
    s.creditsOn = false;
    s.idleFrames = 0;
    // By the latch rule, a Space still held from ending the roll does not act again in the menu.
    MenuKeyLatch = KEY_SPACE;
    Keys_Flush();
    // Back to the print mode that Menu_Reopen sets for the menu; the roll worked in mode 9.
    Text_PrintMode = 2;
}
