// The side and difficulty screen of a new single-player game.
#include "game/select/side.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/switches.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/shared/sequence.h"
#include "game/shared/startstate.h"

int32_t SideScreenPortal = -1;
// Doubles as the progress of the slide: Slide moves it by 20 a call between 480 and 100, and
// DrawPanel and the hit test both take their rows from it, so picture and clickable area stay
// together.
int32_t DifficultyPanelTop = 480;
std::array<int32_t, 2> ChoiceSamples{-1, -1};

namespace {

constexpr const char* kSelectModule = "select";

// The screen's portals and resources while it runs.
struct SideScreen {
    // Two of these change their role. The background portal holds the pixels under the pointer
    // during the side loop and the clean panel background after the film; the strip portal is a
    // blank band in the side loop and holds the pointer's pixels in the difficulty loop.
    int32_t screen = -1, background = -1, strip = -1, picture = -1;
    std::array<int32_t, 4> pointers{-1, -1, -1, -1};
    bool alienPointer = false;
};
// One shared instance, because the steps called through Front_ functions receive no context.
// RunSideScreen resets it at the start, so two runs cannot overlap.
SideScreen sideScreen;

// The exit keeps the noreturn promise even if the error handler comes back, so callers need no
// path for a failed load.
[[noreturn]] void SideFatal(const std::string& text)
{
    Error_Handler(text.c_str(), 1, ERROR_PLACE(kSelectModule));
    std::exit(1);
}

[[noreturn]] void SideFatalOpen(const char* name)
{
    SideFatal(std::string("FAILED TO OPEN ( ") + name + " ) FILE");
}

int32_t LoadFontOrDie(const char* name)
{
    const int32_t slot = Text_LoadFont(name);
    if (slot < 0)
        SideFatalOpen(name);
    return slot;
}

// A language number of 5 or more falls back to entry 0, so the result fits the five-entry tables
// of pictures, tracks and words.
size_t LanguageIndex()
{
    return Game.Language < 5 ? Game.Language : 0;
}

std::string FlicName(const char* base)
{
    return std::string(Game.FlicPath) + "\\" + base;
}

// Drops the four loaded pictures before taking the new set, so switching sides does not pile up
// sprites. File numbers start at 1: index 0 of the alien set loads apaa0001. A negative handle is
// kept as it is, and the drawing code skips it.
void LoadPointerSet(bool alien)
{
    for (int32_t& p : sideScreen.pointers)
        if (p >= 0)
            Sprite_Remove(p);
    char name[64];
    for (size_t i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, alien ? "desktop\\pointers\\alien\\apaa%04zu" : "desktop\\pointers\\human\\icop%04zu",
                      i + 1);
        sideScreen.pointers[i] = Sprite_Load(name);
    }
    sideScreen.alienPointer = alien;
}

// Pictures 1, 2, 3, 4, 3, 2 of the set.
int32_t PointerPicture(int32_t frame)
{
    // Going up and back down lets frame 5 lead into frame 0 without a jump: frame 4 gives index 2,
    // the third picture. A frame outside 0 to 5 shows the first picture.
    static constexpr std::array<size_t, 6> kCycle = {0, 1, 2, 3, 2, 1};
    return sideScreen.pointers[kCycle[static_cast<size_t>(frame >= 0 && frame < 6 ? frame : 0)]];
}

// The rectangle under the pointer picture, saved into a portal and put back after the show.
struct SavedRect {
    // A width or height of 0 means nothing was saved, and RestoreUnderPointer then copies nothing.
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Has to run after the frame is drawn and before the pointer is, or the saved pixels would contain
// the pointer itself. The rectangle goes to the top left corner of the target portal, and the
// returned position tells RestoreUnderPointer where it came from.
SavedRect SaveUnderPointer(int32_t into, int32_t frame)
{
    SavedRect r;
    const int32_t sprite = PointerPicture(frame);
    if (sprite < 0)
        return r;
    r.x = MenuPointer.x;
    r.y = MenuPointer.y;
    // The alien pictures are placed by their frame origin, so the saved rectangle is moved by that
    // offset to lie under what is drawn. The human set uses the pointer position directly.
    if (sideScreen.alienPointer) {
        int32_t ox = 0, oy = 0;
        Sprite_GetFrameOrigin(sideScreen.pointers[0], 0, &ox, &oy);
        r.x += ox;
        r.y += oy;
    }
    r.x = r.x < 1 ? 0 : r.x;
    r.y = r.y < 1 ? 0 : r.y;
    r.w = Sprite_GetFrameWidth(sprite, 0);
    r.h = Sprite_GetFrameHeight(sprite, 0);
    if (r.w > 0 && r.h > 0)
        Portal_BlockCopy(sideScreen.screen, r.x, r.y, r.w, r.h, into, 0, 0, 1);
    return r;
}

void RestoreUnderPointer(int32_t from, const SavedRect& r)
{
    if (r.w > 0 && r.h > 0)
        Portal_BlockCopy(from, 0, 0, r.w, r.h, sideScreen.screen, r.x, r.y, 1);
}

// The pointer is drawn last, over everything else in the portal. Without a sprite the frame is
// still shown, just without a pointer.
void DrawPointerAndShow(int32_t frame)
{
    Portal_Select(sideScreen.screen);
    const int32_t sprite = PointerPicture(frame);
    if (sprite >= 0)
        Sprite_Direct(MenuPointer.x, MenuPointer.y, sprite, 2);
    Portal_Display(sideScreen.screen);
}

// The hidden sequences: a key code every third byte. Stored scrambled so that they do
// not stand in the program as words.
constexpr uint8_t kSequenceKey = 0x5A;
// The length is needed because the unused bytes of the array are zero and would turn into
// characters when unscrambled.
struct HiddenSequence {
    std::array<uint8_t, 8> scrambled;
    int32_t length;
};
// XOR with the same key undoes itself, so this and Unscramble share one key. 'd' is 0x64 and is
// stored as 0x3E; 0x3E ^ 0x5A gives 0x64 again.
constexpr uint8_t S(char c) { return static_cast<uint8_t>(c ^ kSequenceKey); }
constexpr std::array<HiddenSequence, 8> kSequences = {{
    {{S('d'), S('e'), S('e'), S('p'), 0, 0, 0, 0}, 4},         // side loop: first bunker picture
    {{S('v'), S('a'), S('u'), S('l'), S('t'), 0, 0, 0}, 5},    // side loop: second bunker picture
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('v'), 0, 0}, 6},
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('x'), 0, 0}, 6},
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('x'), S('v'), 0}, 7},
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('x'), S('x'), 0}, 7},
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('x'), S('x'), S('v')}, 8},
    {{S('l'), S('e'), S('v'), S('e'), S('l'), S('x'), S('x'), S('x')}, 8},
}};

// Puts two dots behind each character, so "deep" becomes "d..e..e..p..", twelve characters with
// the keys at 0, 3, 6 and 9.
std::string Unscramble(const HiddenSequence& s)
{
    std::string out;
    for (int32_t i = 0; i < s.length; ++i) {
        out += static_cast<char>(s.scrambled[static_cast<size_t>(i)] ^ kSequenceKey);
        out += "..";
    }
    return out;
}

// Progress has to survive from one pass of a loop to the next, so each text keeps its own position
// here instead of in the stepping functions.
struct SequenceMatch {
    std::array<std::string, 8> text;
    std::array<int32_t, 8> position{};
};

// Takes entries 0 and 1 of kSequences; StepLevelSequences takes the others. The order of that
// table therefore decides which loop listens for which word.
void StepSideSequences(SequenceMatch& m, int32_t key)
{
    static constexpr std::array<const char*, 2> kPictures = {"sats\\bitmaps\\lowmem\\bunker3.pcx",
                                                             "sats\\bitmaps\\lowmem\\bunker4.pcx"};
    for (size_t i = 0; i < 2; ++i)
        Input_MatchSequence(key, m.text[i].c_str(), m.position[i], kPictures[i]);
}

// Entry 2 gives 5 * 1 = 5 and entry 7 gives 5 * 6 = 30. The last match wins, so typing on from a
// shorter word to a longer one replaces its level. Without a match the level stays as it was; it
// is applied only after the panel has closed.
void StepLevelSequences(SequenceMatch& m, int32_t key, int32_t& pendingLevel)
{
    for (size_t i = 2; i < 8; ++i)
        if (Input_MatchSequence(key, m.text[i].c_str(), m.position[i], nullptr) == 1)
            pendingLevel = 5 * static_cast<int32_t>(i - 1);
}

// Reports a held Escape once: the latch blocks further reports until a loop sees the key up and
// clears it. A loop that uses this must do that clearing itself.
bool EscapeActed()
{
    if (Mouse_GetKey(KEY_ESC) && MenuKeyLatch == 0) {
        MenuKeyLatch = 1;
        return true;
    }
    return false;
}

// Playback stops before the samples are freed. The choice handles go back to -1, so a later call
// does not free them again; the loop handle is a copy, and the caller must not use its own
// afterwards.
void FreeChoiceSamples(int32_t loopSample)
{
    Sound_StopAll();
    for (int32_t& s : ChoiceSamples) {
        if (s >= 0)
            Sound_FreeSample(s);
        s = -1;
    }
    if (loopSample >= 0)
        Sound_FreeSample(loopSample);
}

// The panel's boxes and words at the current top.
struct PanelLook {
    int32_t boxLeft, boxRight, wordX, hitLeft, hitRight, font;
};

// The human panel lies on the right and the alien one on the left. The human hit columns, 300 to
// 600, are narrower than the filled box, 260 to 639, so the outer parts of the box do not react.
PanelLook Look(int32_t humanFont, int32_t alienFont)
{
    if (Game.Side == 1)
        return {260, 640, 320, 300, 600, humanFont};
    return {20, 320, 75, 20, 320, alienFont};
}

// Kept at file scope because the panel steps take just a number. RunSideScreen has to load both
// before the first slide.
int32_t panelHumanFont = -1, panelAlienFont = -1;

// The lit word is printed over the plain one at the same place when the pointer is on its box.
struct DifficultyWords {
    std::array<const char*, 3> plain, lit;
};

// Rows follow Game.Language, in the same order as the picture and track tables in RunSideScreen.
const DifficultyWords& Words()
{
    static constexpr std::array<DifficultyWords, 5> kWords = {{
        {{"easy", "medium", "hard"}, {"EASY", "MEDIUM", "HARD"}},
        {{"facile", "moyen", "difficile"}, {"FACILE", "MOYEN", "DIFFICILE"}},
        {{"einfach", "mittel", "schwierig"}, {"EINFACH", "MITTEL", "SCHWIERIG"}},
        {{"facil", "medio", "dificil"}, {"FACIL", "MEDIO", "DIFICIL"}},
        {{"facile", "medio", "difficile"}, {"FACILE", "MEDIO", "DIFFICILE"}},
    }};
    return kWords[LanguageIndex()];
}

// The boxes are filled while the panel moves. Once it is in place they are already in the portal,
// so Front_DifficultyPanel asks for the words alone. With the top at 100 the boxes start at rows
// 100, 220 and 340.
void DrawPanel(bool boxes)
{
    const PanelLook look = Look(panelHumanFont, panelAlienFont);
    Portal_Select(sideScreen.screen);
    const int32_t top = DifficultyPanelTop;
    if (boxes) {
        Draw_SetColour(0, 0, 14);
        for (int32_t i = 0; i < 3; ++i)
            Draw_BoxFill(look.boxLeft, top + 120 * i, look.boxRight - 1, top + 120 * i + 70);
    }
    if (look.font >= 0)
        Text_SetFont(look.font);
    // The print mode is global, so it is put back for whatever prints next.
    const uint32_t mode = Text_PrintMode;
    Text_PrintMode = 2;
    for (int32_t i = 0; i < 3; ++i)
        Text_Print(look.wordX, top + 20 + 120 * i, Words().plain[static_cast<size_t>(i)]);
    Text_PrintMode = mode;
}

// Draws and shows the panel, then wipes it from the portal with the clean background so that the
// next position leaves no trail. When done it returns before wiping, which leaves the boxes
// standing for the difficulty loop. From 480 to 100 that is 19 moves and a twentieth call that
// returns 1.
int32_t Slide(int32_t step, bool done)
{
    DrawPanel(true);
    Portal_Display(sideScreen.screen);
    if (done)
        return 1;
    const int32_t left = Game.Side == 1 ? 260 : 20;
    Portal_BlockCopy(sideScreen.background, left, 100, 380, 380, sideScreen.screen, left, 100, 1);
    DifficultyPanelTop += step;
    return 0;
}

// Columns between the two limits choose nothing. Language 2 starts the alien side at 411 instead
// of 261. A choice sets both MenuSide and Game.Side, which the panel layout and the rest of the
// screen read.
int32_t PickSide(int32_t)
{
    if (MenuPointer.x < 230 && MenuClick != 0) {
        MenuSide = 1;
        Game.Side = 1;
        if (SoundOn == 1 && ChoiceSamples[0] >= 0)
            Sound_PlaySample(ChoiceSamples[0], -1, -1, -1, 0);
        return 1;
    }
    const int32_t alienFrom = Game.Language == 2 ? 410 : 260;
    if (MenuPointer.x > alienFrom && MenuClick != 0) {
        MenuSide = 2;
        Game.Side = 2;
        if (SoundOn == 1 && ChoiceSamples[1] >= 0)
            Sound_PlaySample(ChoiceSamples[1], -1, -1, -1, 0);
        return 1;
    }
    return 0;
}

}  // namespace

int32_t Front_DifficultySlideIn(int32_t)
{
    return Slide(-20, DifficultyPanelTop <= 100);
}

int32_t Front_DifficultySlideOut(int32_t)
{
    return Slide(20, DifficultyPanelTop >= 480);
}

// Prints all three words plain in every pass, which also removes the highlight from a word the
// pointer has left. The boxes are 120 rows apart and react over 71, so at most one is hit.
// Difficulty becomes 1, 2 or 3, and 0 is returned until a box is taken.
int32_t Front_DifficultyPanel(int32_t)
{
    DrawPanel(false);
    const PanelLook look = Look(panelHumanFont, panelAlienFont);
    const int32_t top = DifficultyPanelTop;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t y0 = top + 120 * i;
        const bool inside = MenuPointer.y >= y0 && MenuPointer.y <= y0 + 70 && MenuPointer.x >= look.hitLeft &&
                            MenuPointer.x <= look.hitRight;
        if (!inside)
            continue;
        Text_Print(look.wordX, y0 + 20, Words().lit[static_cast<size_t>(i)]);
        // Easy on the human side is taken while a button is held, the rest on a new press.
        const bool button = i == 0 && Game.Side == 1 ? MenuPointer.buttons != 0 : MenuClick != 0;
        if (button) {
            Game.Difficulty = static_cast<uint8_t>(i + 1);
            return 1;
        }
    }
    return 0;
}

// Scales the three colours by brightness / 255 in 16-bit fixed point and adds red for the missing
// share. At 165, red gains 90 * 0xF8F8 >> 16 = 87. At 0 the colour terms vanish and red becomes
// 247, which packs to 0xF000. Brightness above 255 is capped.
uint16_t Front_FadeEntry(uint16_t entry, int32_t brightness)
{
    const int64_t b = brightness > 255 ? 255 : brightness;
    const int64_t r = (entry & 0xF800) >> 8, g = (entry & 0x07C0) >> 3, bl = (entry & 0x1F) << 3;
    const int64_t r2 = (((r << 16) / 255 * b) >> 16) + (((255 - b) * 0xF8F8) >> 16);
    const int64_t g2 = ((g << 16) / 255 * b) >> 16;
    const int64_t b2 = ((bl << 16) / 255 * b) >> 16;
    return static_cast<uint16_t>(((r2 >> 3) << 11) + ((g2 >> 2) << 5) + (b2 >> 3));
}

// Works on the palette itself, so a second call fades the already faded colours; ShowStill
// restores the original before each step for that reason. Slots that are unused, of another kind
// or without a table are passed over.
void Front_FadePalettes(int32_t slot, int32_t brightness)
{
    const auto fade = [&](int32_t s) {
        if (s < 0 || static_cast<size_t>(s) >= PaletteTable.size())
            return;
        const PaletteSlot& p = PaletteTable[static_cast<size_t>(s)];
        if (!p.inUse || p.kind != kPaletteKind16)
            return;
        uint8_t* table = Palette_GetAddress(s);
        if (!table)
            return;
        for (size_t i = 0; i < 256; ++i) {
            // Entries are stored low byte first, so they are put together and split by hand.
            const auto entry = static_cast<uint16_t>(table[2 * i] | table[2 * i + 1] << 8);
            const uint16_t faded = Front_FadeEntry(entry, brightness);
            table[2 * i] = static_cast<uint8_t>(faded & 0xFF);
            table[2 * i + 1] = static_cast<uint8_t>(faded >> 8);
        }
    };
    if (slot != -1) {
        fade(slot);
        return;
    }
    for (size_t s = 0; s < PaletteTable.size(); ++s)
        fade(static_cast<int32_t>(s));
}

namespace {

// The palette is read after the picture has loaded, because loading decides the portal's slot. The
// still portal is destroyed whether or not the picture could be loaded.
void ShowStill(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t still = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    const char* name = Game.Language == 2 ? "sats\\bitmaps\\lowmem\\botha.pcx" : "sats\\bitmaps\\both.pcx";
    // A missing still picture is passed over.
    if (still >= 0 && PCX_LoadPortal(name, still) == 0) {
        const Portal* info = Portal_GetInfo(still);
        const int32_t slot = info ? info->paletteSlot : -1;
        const int32_t copy = slot >= 0 ? Palette_Duplicate(slot) : -1;
        Portal_Select(still);
        // Three passes, at 255, 165 and 75. Each starts from the duplicate, so the fades do not
        // build on one another.
        for (int32_t brightness = 255; brightness >= 30; brightness -= 90) {
            if (copy >= 0)
                Palette_Copy(copy, slot);
            if (slot >= 0)
                Front_FadePalettes(slot, brightness);
            Front_ShowRect(x, y, width, height);
            Keys_Idle();
        }
        if (copy >= 0)
            Palette_Free(copy);
    }
    if (still >= 0)
        Portal_Destroy(still);
}

// Returns 0 when a difficulty was chosen and -1 on Escape, from either loop. A missing font,
// portal, animation or choose picture ends the program; missing sounds are tolerated.
int32_t RunSideScreen()
{
    // 1. Fonts, portals, sounds and pointers.
    panelHumanFont = LoadFontOrDie("fonts\\confont.fnt");
    panelAlienFont = LoadFontOrDie("fonts\\alifont.fnt");
    Text_SetFont(panelHumanFont);
    DifficultyPanelTop = 480;
    sideScreen = SideScreen{};
    // Taller than the 480 visible rows because the hidden panel is drawn below them: with the top
    // at 480 the last box ends at row 480 + 240 + 70 = 790.
    sideScreen.screen = Portal_Create(640, 800, 640, 480, 0, 0, 2, 0);
    sideScreen.background = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    sideScreen.strip = Portal_Create(640, 40, 640, 40, 0, 0, 2, 0);
    sideScreen.picture = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    SideScreenPortal = sideScreen.screen;
    for (const int32_t p : {sideScreen.screen, sideScreen.background, sideScreen.strip, sideScreen.picture}) {
        if (p < 0)
            SideFatal("Front_Main: no room for the screen's portals");
        Portal_Select(p);
        Portal_Clear(0);
    }
    const int32_t loopSample = Sound_LoadWav("sfx\\comb3.wav");
    ChoiceSamples = {Sound_LoadWav("sfx\\huchoice.wav"), Sound_LoadWav("sfx\\alchoice.wav")};
    Mouse_SetLimits(0, 630, 0, 470);
    Mouse_SetPos(320, 240);
    LoadPointerSet(false);
    static constexpr std::array<const char*, 5> kHumanQuit = {"desktop\\human\\hquit", "desktop\\human\\hfquit",
                                                              "desktop\\human\\hgquit", "desktop\\human\\hsquit",
                                                              "desktop\\human\\hiquit"};
    static constexpr std::array<const char*, 5> kAlienQuit = {"desktop\\alien\\aquit", "desktop\\alien\\afquit",
                                                              "desktop\\alien\\agquit", "desktop\\alien\\asquit",
                                                              "desktop\\alien\\aiquit"};
    Sprite_Load(kHumanQuit[LanguageIndex()]);
    Sprite_Load("sats\\sprites\\icons\\hdiabuty");
    Sprite_Load("sats\\sprites\\icons\\hdiabutn");
    Portal_Select(sideScreen.screen);
    Text_PrintMode = 3;

    // 2. The three animations and the choose picture.
    const int32_t both = Flic_Open(FlicName("both.flh").c_str(), sideScreen.screen, 0, 0, FrontFlicFlags);
    if (both < 0)
        SideFatalOpen("both.flh");
    Flic_SetRate(both, 0);
    // The side animations are held in memory only on machines with enough of it. Both are opened
    // before a side is known, so both must be closed on each way out.
    const uint32_t sideFlags = (MemoryOver23MB ? FLIC_IN_MEMORY : 0u) | FrontFlicFlags;
    const std::array<int32_t, 2> sideFlics = {
        Flic_Open(FlicName("human.flh").c_str(), sideScreen.screen, 0, 0, sideFlags),
        Flic_Open(FlicName("alien.flh").c_str(), sideScreen.screen, 0, 0, sideFlags)};
    if (sideFlics[0] < 0)
        SideFatalOpen("human.flh");
    if (sideFlics[1] < 0)
        SideFatalOpen("alien.flh");
    for (size_t i = 0; i < 2; ++i) {
        Flic_SetRate(sideFlics[i], 25 << 16);
        SideFlicFrames[i] = FlicHandles[static_cast<size_t>(sideFlics[i])].record.info.frames;
    }
    static constexpr std::array<const char*, 5> kChoose = {"sats\\bitmaps\\choose.pcx", "sats\\bitmaps\\choosef.pcx",
                                                           "sats\\bitmaps\\chooseg.pcx", "sats\\bitmaps\\chooses.pcx",
                                                           "sats\\bitmaps\\choosei.pcx"};
    if (PCX_LoadPortal(kChoose[LanguageIndex()], sideScreen.picture) != 0)
        SideFatalOpen(Game.Language == 2 ? "sats\\bitmaps\\chooseg.pcx" : "sats\\bitmaps\\choose.pcx");

    // 3. The strip, the loop sound and the music.
    Portal_BlockCopy(sideScreen.picture, 0, 0, 640, 50, sideScreen.screen, 0, 430, 1);
    MenuKeyLatch = 0;
    if (SoundOn == 1 && loopSample >= 0)
        Sound_PlaySample(loopSample, -1, -1, -1, SOUND_LOOP);
    if (MusicOn == 1) {
        static constexpr std::array<int32_t, 5> kTracks = {2, 6, 2, 7, 10};
        GameSound_CdInit();
        GameSound_CdPlayTrack(kTracks[LanguageIndex()]);
    }
    Vesa_SetMode(273);

    // Holds the plain words only while the screen runs. One object serves both loops, and the
    // matcher is given pointers into its strings.
    SequenceMatch sequences;
    for (size_t i = 0; i < kSequences.size(); ++i)
        sequences.text[i] = Unscramble(kSequences[i]);

    // 4. The side loop.
    bool escaped = false;
    int32_t pointerFrame = 0;
    for (int32_t pass = 1;; ++pass) {
        Keys_Idle();
        // Must come before EscapeActed in the pass, so that a released key can act again.
        if (!Mouse_GetKey(KEY_ESC))
            MenuKeyLatch = 0;
        StepSideSequences(sequences, Keys_GetChar());
        Menu_ReadPointer();
        Flic_NextFrame(both);
        Portal_BlockCopy(sideScreen.picture, 0, 0, 640, 50, sideScreen.screen, 0, 430, 1);
        const SavedRect saved = SaveUnderPointer(sideScreen.background, pointerFrame);
        // Tested before the pointer is drawn, so leaving the loop here leaves no pointer picture
        // in the portal.
        if (Front_PickSide(0) == 1)
            break;
        DrawPointerAndShow(pointerFrame);
        RestoreUnderPointer(sideScreen.background, saved);
        if (EscapeActed()) {
            escaped = true;
            break;
        }
        // The pointer changes picture every fifth pass, so its six frames take 30 passes.
        if (pass % 5 == 0)
            pointerFrame = (pointerFrame + 1) % 6;
        Portal_BlockCopy(sideScreen.strip, 0, 0, 640, 35, sideScreen.screen, 0, 445, 1);
    }

    // 5. The still picture, faded toward red three times.
    if (!escaped)
        Front_ShowStill(0, 0, 640, 480);

    // 6. Escape ends the screen here.
    Flic_Close(both);
    // This way out skips the later steps, so it has to release what they would: both side
    // animations, the samples, the music and the public portal number.
    if (escaped) {
        for (const int32_t f : sideFlics)
            Flic_Close(f);
        FreeChoiceSamples(loopSample);
        GameSound_CdStop();
        SideScreenPortal = -1;
        return -1;
    }

    // 7. The chosen side's animation and dialog pictures.
    Portal_Select(sideScreen.screen);
    Portal_Clear(0);
    const size_t chosen = Game.Side == 1 ? 0 : 1;
    if (chosen == 1) {
        Sprite_Load(kAlienQuit[LanguageIndex()]);
        Sprite_Load("gfx\\power\\nopwer1");
    }
    Portal_Select(sideScreen.background);
    Portal_Clear(0);
    Portal_Select(sideScreen.screen);
    Portal_Clear(0);
    // Keys left over from the side loop would otherwise cut the film in its first pass.
    Keys_FlushBuffer();
    LoadPointerSet(chosen == 1);

    // 8. Play it; a key shows the still picture and goes on.
    const int32_t flic = sideFlics[chosen];
    int32_t frame = 0;
    // Frames count from 0, so a film of 100 frames ends once frame 99 has been shown. A negative
    // frame number ends it early.
    while (frame < SideFlicFrames[chosen] - 1) {
        Keys_Idle();
        if (const int32_t press = Keys_Get(); press != -1) {
            static constexpr std::array<std::array<const char*, 2>, 2> kCut = {
                {{"sats\\bitmaps\\lowmem\\ehuselct.pcx", "sats\\bitmaps\\lowmem\\ealselct.pcx"},
                 {"sats\\bitmaps\\lowmem\\humang.pcx", "sats\\bitmaps\\lowmem\\alieng.pcx"}}};
            PCX_LoadPortal(kCut[Game.Language == 2 ? 1 : 0][chosen], sideScreen.screen);
            Portal_Display(sideScreen.screen);
            // An Escape that cut the film must not also leave the panel that follows.
            Keys_UseUp(press);
            break;
        }
        const int32_t shown = Flic_NextFrame(flic);
        if (shown < 0)
            break;
        frame = shown;
        Portal_Display(sideScreen.screen);
    }

    // 9. The clean background of the panel.
    for (const int32_t f : sideFlics)
        Flic_Close(f);
    // Whatever the film or the still picture left on the screen becomes the background that Slide
    // restores from, so this copy must come before the first slide.
    Portal_BlockCopy(sideScreen.screen, 0, 0, 640, 480, sideScreen.background, 0, 0, 1);

    // 10. The panel slides in.
    while (Front_DifficultySlideIn(1) != 1)
        Keys_Idle();
    MenuKeyLatch = 0;

    // 11. The difficulty loop.
    int32_t pendingLevel = 0;
    for (int32_t pass = 1;; ++pass) {
        Keys_Idle();
        if (!Mouse_GetKey(KEY_ESC))
            MenuKeyLatch = 0;
        Menu_ReadPointer();
        StepLevelSequences(sequences, Keys_GetChar(), pendingLevel);
        // The strip portal limits the saved pointer picture to 40 rows.
        SavedRect saved = SaveUnderPointer(sideScreen.strip, pointerFrame);
        saved.h = saved.h > 40 ? 40 : saved.h;
        // As in the side loop, the test comes before the pointer is drawn. Slide restores 380
        // columns only, so a pointer left outside them would stay visible.
        if (Front_DifficultyPanel(1) == 1)
            break;
        DrawPointerAndShow(pointerFrame);
        RestoreUnderPointer(sideScreen.strip, saved);
        if (EscapeActed()) {
            escaped = true;
            break;
        }
        if (pass % 5 == 0)
            pointerFrame = (pointerFrame + 1) % 6;
    }

    // 12. The panel slides out.
    while (Front_DifficultySlideOut(1) != 1)
        Keys_Idle();
    // Reached after a choice and after Escape alike; the panel has slid out in both cases.
    FreeChoiceSamples(loopSample);

    // 13. A start level typed on the panel.
    Front_TakeStartLevel(pendingLevel);
    GameSound_CdStop();
    SideScreenPortal = -1;
    return escaped ? -1 : 0;
}

}  // namespace

// A level beyond the count is ignored, not lowered: with 15 missions, a typed 20 leaves
// SeriesLevel as it was, and so does 0. Game.Difficulty must be set before the call, since the
// count depends on it.
void Front_TakeStartLevel(int32_t level)
{
    // A level the data set does not hold would end in staging's fatal box.
    if (level >= 1 && level <= Series_MissionCount(Game.Difficulty, 0, false))
        SeriesLevel = level;
}

// The three functions have internal linkage, so other code reaches them through these pointers
// alone. They must be set before the side screen is started.
void Select_ProvideCalls()
{
    SideScreenRun.main = &RunSideScreen;
    SideScreenRun.pickSide = &PickSide;
    SideScreenRun.showStill = &ShowStill;
}
