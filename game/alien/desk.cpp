// The alien command desk: pods, buttons, quit box, wobbling hand and the campaign clock.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/maths/sintable.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/draw/draw.h"
#include "engine/deform/deform.h"
#include "engine/screenmode/screenmode.h"
#include "engine/sound/sound.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/alien/alien.h"
#include "game/alien/deskart.h"
#include "game/alienres/alienres.h"
#include "game/alienres/screen.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/campaignsave.h"
#include "game/shared/switches.h"
#include "game/fileread/areas.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/sats/satstext.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/shared/hittest.h"
#include "game/sats/sats.h"
#include "game/shared/config.h"
#include "platform/platform.h"
#include "platform/stop.h"

// Runs the alien command desk as a loop of frames. Alien_Desktop sets the desk up, calls DeskFrame
// until it reports a mission start or a departure, then lets go of the sounds and the lens table.
// A frame copies the clean picture from the save portal into the desk portal, draws buttons, hand
// and clock over it, and turns pointer and keys into actions. A pod press hands control to a
// nested screen through RunPod, which puts font, pointer and ambience back when that screen ends.
// The screens share the AlienCmd state, the AlienDeskArt handles and MenuKeyLatch, so each has to
// leave them fit for the next.
int32_t AlienLensTable = -1;

namespace {

constexpr const char* kDeskModule = "alien";

// Scan codes the desk reads.
constexpr int32_t kDeskKeyEsc = 1, kDeskKeyP = 25, kDeskKeySpace = 57, kDeskKeyN = 49;
constexpr int32_t kRefusalFrames = 420;   // six seconds at the desk's pace
// Why no mission starts, by ALIEN_REFUSAL_*, and what would let one start.
constexpr std::array<std::array<const char*, 2>, 2> kRefusalText = {{
    {"NO SILICON FOR THIS MISSION: FILL TUBE B", "IN THE RES POD (1) AND LEAVE IT BY +"},
    {"NO AREA PICKED FOR A MISSION:", "PICK ONE IN THE ATTACK POD (3)"},
}};
constexpr int32_t kDeskKeyOne = 2;   // 1..5 are 2..6

// None keeps the loop of Alien_Desktop running. Mission and Leave both end it, but Leave alone
// sets EndState and GameActive, and Mission alone puts up the loading picture in DeskLeave.
enum class DeskEnd { None, Mission, Leave };

bool DeskKey(int32_t code) { return Menu_KeyHeld(code); }

// The key that confirms quitting depends on the language, while the refusing key is kDeskKeyN
// throughout. A language outside 0 to 4 takes the first entry, which keeps the index inside the
// table.
int32_t DeskYesKey(int32_t language)
{
    static constexpr int32_t kYes[5] = {21, 24, 36, 31, 31};
    return kYes[language >= 0 && language < 5 ? language : 0];
}

// Callers store the handle without a check of their own, so a failed load is reported here, with
// the name of the file that was wanted.
int32_t LoadDeskSprite(const std::string& name)
{
    const int32_t s = Sprite_Load(name.c_str());
    if (s < 0)
        AlienDesk_Missing(name);
    return s;
}

// The format decides the padding, which has to match the file names: stem "hand" with 1 gives
// "hand0001", "%02d" turns "hilite" and 0 into "hilite00", and "%d" turns "atchmnt" and 1 into
// "atchmnt1".
std::string Numbered(const char* stem, int32_t n, const char* format = "%04d")
{
    char digits[16];
    std::snprintf(digits, sizeof digits, format, n);
    return std::string(stem) + digits;
}

// Fills the sprite handles of AlienDeskArt. The hand frames have to be loaded before the end of
// the method, where their origins and the fire point of the first one are read into AlienCmd.
void LoadDeskSprites()
{
    AlienDeskArtRecord& a = AlienDeskArt;
    for (int32_t i = 0; i < kAlienHandFrames; ++i)
        a.hand[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("sats\\sprites\\alanhand\\hand", i + 1));
    for (int32_t i = 0; i < 6; ++i)
        a.claws[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("sats\\sprites\\claws\\atchmnt", i + 1, "%d"));
    a.go = LoadDeskSprite("sats\\sprites\\icons\\hibut");
    a.quit = LoadDeskSprite("sats\\sprites\\icons\\bybut");
    for (int32_t i = 0; i < 5; ++i) {
        a.goLite[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("sats\\sprites\\icons\\hilite", i, "%02d"));
        a.quitLite[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("sats\\sprites\\icons\\bylite", i, "%02d"));
    }
    a.save_ = LoadDeskSprite("sats\\sprites\\icons\\savebut");
    a.saveLite = LoadDeskSprite("sats\\sprites\\icons\\savelite");
    a.timePanel = LoadDeskSprite("sats\\sprites\\atime");
    a.dot = LoadDeskSprite("sats\\sprites\\dot");
    for (int32_t i = 0; i < 4; ++i) {
        a.marker[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("desktop\\pointers\\alien\\apaa", i + 1));
        a.pointerNormal[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("desktop\\pointers\\alien\\apse", i + 1));
        a.pointerOver[static_cast<size_t>(i)] = LoadDeskSprite(Numbered("desktop\\pointers\\alien\\apmo", i + 1));
    }
    a.surveyButton = LoadDeskSprite("sats\\sprites\\icons\\surbut1");
    a.surveyBlink = LoadDeskSprite("sats\\sprites\\icons\\surbut2");
    a.exitButton = LoadDeskSprite("sats\\sprites\\icons\\bigbut1");
    a.exitBlink = LoadDeskSprite("sats\\sprites\\icons\\bigbutt2");
    a.back = LoadDeskSprite("sats\\sprites\\icons\\atakok");
    a.backLit = LoadDeskSprite("sats\\sprites\\icons\\atakok1");
    static constexpr const char* kPause[5] = {"alpaused", "frenpaus", "germpaus", "spanpaus", "italpaus"};
    static constexpr const char* kQuit[5] = {"aquit", "afquit", "agquit", "asquit", "aiquit"};
    // The pause sign and the quit box carry words, so their files go by language. A language of 5
    // or more uses the first name of each list.
    const size_t l = Game.Language < 5 ? Game.Language : 0;
    a.pauseSign = LoadDeskSprite(std::string("gfx\\status\\alien\\") + kPause[l]);
    a.quitBox = LoadDeskSprite(std::string("desktop\\alien\\") + kQuit[l]);
    for (int32_t i = 0; i < kAlienHandFrames; ++i)
        Sprite_GetFrameOrigin(a.hand[static_cast<size_t>(i)], 0, &AlienCmd.handOriginX[static_cast<size_t>(i)],
                              &AlienCmd.handOriginY[static_cast<size_t>(i)]);
    // Zeroed first, so the offsets are defined even if the call below writes nothing. DrawHand
    // uses this one fire point for every hand frame, which keeps the hand from shifting because of
    // it while the grab runs.
    AlienCmd.fireX = AlienCmd.fireY = 0;
    Sprite_GetFrameFire(a.hand[0], 0, &AlienCmd.fireX, &AlienCmd.fireY);
}

void LoadDeskSamples()
{
    AlienDeskArtRecord& a = AlienDeskArt;
    a.ambience = Sound_LoadWav("sfx\\comloop.wav");
    a.globeSpin = Sound_LoadWav("sfx\\aglobero.wav");
    a.click = Sound_LoadWav("sfx\\bowler.wav");
    a.grab = Sound_LoadWav("sfx\\ballum.wav");
    a.bubbles = Sound_LoadWav("sfx\\bubbles.wav");
    a.click6 = Sound_LoadWav("sfx\\click6.wav");
    // A voice of -1 means nothing is playing. The code that stops a voice tests for that, so both
    // have to be set before the first sound starts.
    a.ambienceVoice = a.spinVoice = -1;
}

// Going through pointers lets the loop set each handle to -1 after freeing it, so a second call
// finds nothing left to free. DeskLeave stops all sound first, so no voice is still playing a
// sample that goes away here.
void FreeDeskSamples()
{
    AlienDeskArtRecord& a = AlienDeskArt;
    for (int32_t* s : {&a.ambience, &a.globeSpin, &a.click, &a.grab, &a.bubbles, &a.click6}) {
        if (*s >= 0)
            Sound_FreeSample(*s);
        *s = -1;
    }
}

// The new portal is cleared and stays selected, so a caller that wants to draw elsewhere must
// select again. Running out of portals ends the program, which is why callers use the result
// unchecked.
int32_t MakeDeskPortal(int32_t w, int32_t h)
{
    const int32_t p = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (p < 0) {
        Error_Handler("No free portal for the alien desk", 1, ERROR_PLACE(kDeskModule));
        std::exit(1);
    }
    Portal_Select(p);
    Portal_Clear(0);
    return p;
}

// Keeps the music switch in one place for the calls without arguments. Starting a track needs its
// number, so CdPlayDeskTrack makes that test itself.
void CdCall(int32_t (*call)())
{
    if (MusicOn)
        call();
}

// Used after a save, which stops the music outright. The pods pause and resume it instead and need
// no new start.
void CdPlayDeskTrack()
{
    if (MusicOn)
        GameSound_CdPlayTrack(5);
}

// The desk's sprites that stay put: the three buttons and the time panel.
void DrawDeskButtons()
{
    const AlienDeskArtRecord& a = AlienDeskArt;
    // DeskFrame tests and lights the three buttons at these same anchor points, written out there
    // again. Moving a button means changing both places.
    Sprite_Direct(0, 480, a.go, PLOT_KEY);
    Sprite_Direct(640, 480, a.quit, PLOT_KEY);
    Sprite_Direct(320, 480, a.save_, PLOT_KEY);
    Sprite_Direct(320, 0, a.timePanel, PLOT_KEY);
}

// Adds the wobble and takes off the fire point, so the fire point of the hand lies at pointer plus
// wobble. With the pointer at 320, dx 15 and fireX 40 the sprite goes to 295, and its fire point
// shows at 335.
void DrawHand(int32_t frame, int32_t x, int32_t y)
{
    Sprite_Direct(x + AlienCmd.dx - AlienCmd.fireX, y + AlienCmd.dy - AlienCmd.fireY,
                  AlienDeskArt.hand[static_cast<size_t>(frame)], PLOT_KEY);
}

// The limits come first, because the screen before may have left others in which the new position
// would not fit.
void PutDeskPointer(int32_t x, int32_t y)
{
    Mouse_SetLimits(10, 640, 298, 450);
    Mouse_SetPos(x, y);
}

// Stops the desk's sounds, runs the screen of the pod and puts the desk back in order. Pod 0 is
// the research screen, 1 to 3 are globe views and 4 is the advisor. The answer is None in every
// case, so the desk loop goes on afterwards.
DeskEnd RunPod(int32_t pod)
{
    // A refusal still counting down would otherwise show again after the return, when it may no
    // longer be true.
    AlienCmd.refusalFrames = 0;
    AlienCmd_HandGrab();
    CdCall(&GameSound_CdPause);
    if (AlienDeskArt.ambienceVoice >= 0)
        Sound_StopVoice(AlienDeskArt.ambienceVoice);
    AlienDeskArt.ambienceVoice = -1;
    switch (pod) {
    case 0:
        AlienRes_LoadGraphics();
        AlienRes_Screen();
        break;
    case 1:
    case 2:
    case 3: {
        // The dots are drawn into the map itself. Loading the picture anew wipes the old ones, so
        // an area won since the last visit loses its dot.
        AlienDesk_LoadPicture("sats\\bitmaps\\earthsm.pcx", AlienDeskArt.map);
        AlienCmd_DrawAreaDots();
        // The attack view types its text in the work portal and takes the blank for it from
        // further down the same portal, so both parts have to be empty.
        if (pod == 2) {
            Portal_Select(AlienDeskArt.work);
            Portal_Clear(0);
        }
        // Indexed by pod minus one: pod 1 opens the survey, pod 2 the attack view and pod 3 the
        // atmosphere.
        static constexpr int32_t kViews[3] = {ALIEN_VIEW_SURVEY, ALIEN_VIEW_ATTACK, ALIEN_VIEW_ATMOSPHERE};
        AlienCmd_GlobeView(kViews[pod - 1]);
        break;
    }
    default:
        Portal_Select(AlienDeskArt.work);
        Portal_Clear(0);
        AlienCmd_Advisor();
        break;
    }
    // The nested screens select portals and may change the font, so both are set again before the
    // next desk frame draws.
    Portal_Select(AlienDeskArt.desk);
    Text_SetFont(AlienDeskArt.font);
    PutDeskPointer(290, 340);
    // A key left in the buffer would pass the Keys_Get test in DeskFrame and, with a digit still
    // held, open a pod at once.
    Keys_FlushBuffer();
    Menu_SpendKeys();
    AlienDesk_SwallowPress();
    // The advisor restarts the ambience itself: one loop of it is enough.
    if (AlienDeskArt.ambienceVoice >= 0)
        Sound_StopVoice(AlienDeskArt.ambienceVoice);
    AlienDeskArt.ambienceVoice = AlienDesk_Play(AlienDeskArt.ambience, true);
    CdCall(&GameSound_CdResume);
    return DeskEnd::None;
}

// Prepares what DeskFrame and the nested screens rely on. The order matters: portals before the
// pictures loaded into them, area names before the area text, and the background last, once its
// two portals exist.
void DeskStart()
{
    GUI_Init();
    Text_PrintMode = 2;
    // DeskFrame advances the campaign clock by twice this value, so a rest from before the desk
    // would count as desk time.
    TimeSlider = 0;
    AlienCmd.dragging = 0;
    AlienCmd.paused = 0;
    AlienCmd.quitBoxOpen = 0;
    AlienCmd.refusalFrames = 0;
    AlienCmd.animFrame = 0;
    AlienCmd.dx = AlienCmd.dy = 0;
    // The Esc that left the mission may still be held: it must not open the quit box.
    Menu_SpendKeys();
    LoadDeskSamples();
    // The clock's count of seconds goes on from what it shows: a mark of now alone would
    // turn it to the next minute at the first tick.
    Campaign_ClockResume();
    CampaignMonthNames = Game.Language == 3 ? CampaignMonthNamesSpanish : CampaignMonthNamesOther;
    AlienRes_LoadMask();
    AlienDeskArt.font = Text_LoadFont("fonts\\netfont.fnt");
    if (AlienDeskArt.font < 0)
        AlienDesk_Missing("fonts\\netfont.fnt");
    Text_SetFont(AlienDeskArt.font);
    // The lens matches the globe's side of 226 pixels in the globe views. AlienCmd_GlobeMapPoint
    // reads the same table to turn a pointer position back into a map point, and DeskLeave frees
    // it.
    AlienLensTable = Deform_CreateLens(300, 226, 3);
    AlienDeskArtRecord& a = AlienDeskArt;
    // The desk portal is the one shown, and save holds its clean picture. viewBack keeps the
    // picture of the open view, work is scratch space, map is the flat world and reflect the glass
    // over the globe.
    a.desk = MakeDeskPortal(640, 480);
    a.save = MakeDeskPortal(640, 480);
    a.viewBack = MakeDeskPortal(640, 480);
    a.work = MakeDeskPortal(640, 480);
    // The width of 600 is one full turn of the globe: the globe views wrap their map columns at
    // that number.
    a.map = MakeDeskPortal(600, 300);
    a.reflect = MakeDeskPortal(640, 480);
    AlienDesk_LoadPicture("sats\\bitmaps\\reflect2.pcx", a.reflect);
    LoadDeskSprites();
    // Each portal was left selected as it was made, so without this the last of them would still
    // be the current one.
    Portal_Select(a.desk);
    Draw_SetColour(0xFFFF, 0, DRAW_XOR);
    PutDeskPointer(320, 340);
    Vesa_SetMode(273);
    // The names' list window is only a by-product here: none is made, and no handle
    // left from an earlier screen is written to.
    AreaListWindow = -1;
    Table_Read(AreaTable_FileName(Game.Language), CampaignAreas);
    // This box of 160 by 100 is the part of the work portal that the attack view copies onto its
    // monitor.
    SatsBlock.layout[0] = SatsBlockLine{0, 0, 160, 100};
    Sats_StartText(1, 0);
    a.ambienceVoice = AlienDesk_Play(a.ambience, true);
    if (MusicOn) {
        GameSound_CdInit();
        GameSound_CdPlayTrack(5);
    }
    // A survey area from a stored campaign is kept to the table.
    if (AlienCmd.surveyArea < 0 || AlienCmd.surveyArea >= kCampaignAreas)
        AlienCmd.surveyArea = 0;
    // CurrentArea holds the area's index plus one, and zero means none is picked. The name is
    // looked up by surveyArea, which has just been brought into range.
    if (CurrentArea != 0) {
        AlienCmd_SetAreaText(CampaignAreas[static_cast<size_t>(AlienCmd.surveyArea)].Name, Game.Language);
        Sats_StartText(1, 0);
    }
    AlienCmd_RestoreBackground();
    Menu_ClearPointer();
}

// Takes down what DeskStart set up for the sounds and the lens. The loading picture goes up before
// the rest, so it already stands on the screen while the cleaning up runs.
void DeskLeave(bool toMission)
{
    if (toMission) {
        const int32_t shown = MakeDeskPortal(640, 480);
        AlienDesk_LoadPicture("desktop\\alien\\anewcon1.pcx", shown);
        Portal_Display(shown);
        Portal_Destroy(shown);
    }
    CdCall(&GameSound_CdStop);
    Sound_StopAll();
    FreeDeskSamples();
    if (AlienLensTable >= 0)
        Mem_Free(AlienLensTable);
    // With the handle back at -1, AlienCmd_GlobeMapPoint answers false and does not read freed
    // memory.
    AlienLensTable = -1;
    Menu_ClearPointer();
}

// A mission needs an area picked in the attack view, and every unit of it is bought
// with the silicon the research screen set aside for it (tube B): a mission without any
// would leave the player nothing to act with but a loss. Without either the desk starts
// nothing and says why.
bool DeskMissionReady()
{
    if (CurrentArea != 0 && AlienSiliconStock > 0)
        return true;
    // With both missing, the area is named first. The silicon line appears when the player tries
    // again with an area picked.
    AlienCmd.refusal = CurrentArea == 0 ? ALIEN_REFUSAL_NO_AREA : ALIEN_REFUSAL_NO_SILICON;
    // Every refused try starts the count anew, so repeated tries keep the lines on the screen.
    AlienCmd.refusalFrames = kRefusalFrames;
    return false;
}

// Counts down one per drawn frame. A paused desk returns before reaching this, so the lines do not
// run out during a pause. Each line is centred on column 320: one 200 pixels wide starts at 220,
// and the rows are 205 and 223.
void DrawRefusalLines()
{
    if (AlienCmd.refusalFrames <= 0)
        return;
    --AlienCmd.refusalFrames;
    // The rows of kRefusalText are chosen by hand here, 1 for the missing area and 0 for the
    // silicon, so a new reason needs a row there and a case here.
    const auto& lines = kRefusalText[AlienCmd.refusal == ALIEN_REFUSAL_NO_AREA ? 1 : 0];
    for (size_t i = 0; i < lines.size(); ++i)
        Text_Print(320 - Text_StringWidth(lines[i]) / 2, 205 + 18 * static_cast<int32_t>(i), lines[i]);
}

void ToggleQuitBox()
{
    AlienCmd.quitBoxOpen = !AlienCmd.quitBoxOpen;
    AlienDesk_Play(AlienDeskArt.click, false);
}

// Setting the latch makes a held P toggle once and not at every frame. The clock is told to resume
// on the way out of the pause, not on the way in.
void ToggleDeskPause()
{
    AlienCmd.paused = !AlienCmd.paused;
    if (!AlienCmd.paused)
        AlienDesk_ClockResume();
    MenuKeyLatch = kDeskKeyP;
}

// One frame of the desk.
DeskEnd DeskFrame()
{
    AlienCmdStateRecord& s = AlienCmd;
    const AlienDeskArtRecord& a = AlienDeskArt;
    // The latch remembers one key that has already acted. It is dropped when Space, Esc and P are
    // all up, so one of them held down acts a single time.
    if (!DeskKey(kDeskKeySpace) && !DeskKey(kDeskKeyEsc) && !DeskKey(kDeskKeyP))
        MenuKeyLatch = 0;
    if (DeskKey(kDeskKeyP) && MenuKeyLatch != kDeskKeyP)
        ToggleDeskPause();
    Portal_Select(a.desk);
    // Returns before pointer, clock and buttons are read, so P is the way out. The sign goes over
    // the last frame, which stays in the desk portal because the clean picture is copied in
    // further down.
    if (s.paused) {
        Sprite_Direct(320, 240, a.pauseSign, PLOT_KEY);
        Portal_Display(a.desk);
        return DeskEnd::None;
    }
    Portal_BlockCopy(a.save, 0, 0, 640, 480, a.desk, 0, 0, 1);
    DrawDeskButtons();
    const int32_t lastX = MenuPointer.x;
    Menu_ReadPointer();
    // The wobble here is still that of the previous frame, so the tested point is where the player
    // last saw the hand pointing.
    const int32_t px = MenuPointer.x + s.dx, py = MenuPointer.y + s.dy;
    // Under the quit box only the box and the quit button that closes it take input.
    const bool goHit = !s.quitBoxOpen && Desk_IconHit(px, py, 0, 480, a.go) != 0;
    const bool quitHit = Desk_IconHit(px, py, 640, 480, a.quit) != 0;
    const bool saveHit = !s.quitBoxOpen && Desk_IconHit(px, py, 320, 480, a.save_) != 0;
    // The shade is kept and put back around the lit buttons, so the 120 meant for them does not
    // carry over to sprites drawn later.
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(120);
    if (goHit)
        Sprite_Direct(0, 480, a.goLite[static_cast<size_t>(s.animFrame)], PLOT_ADD);
    if (quitHit)
        Sprite_Direct(640, 480, a.quitLite[static_cast<size_t>(s.animFrame)], PLOT_ADD);
    if (saveHit)
        Sprite_Direct(320, 480, a.saveLite, PLOT_ADD);
    Sprite_SetShade(shade);
    if (saveHit && MenuPointer.buttons != 0) {
        CdCall(&GameSound_CdStop);
        GameFlow_SaveCampaign();
        // Print mode, pointer and music are set again here, so the desk goes on the same way
        // whatever the save did with them.
        Text_PrintMode = 2;
        PutDeskPointer(320, 340);
        CdPlayDeskTrack();
    }
    if (s.quitBoxOpen) {
        // Without wobble the hand points exactly at the pointer. The click test of the quit box
        // relies on that, since it uses the bare pointer position.
        s.dx = s.dy = 0;
    } else {
        // The sideways swing is twice the upward one: a table value of 4096 gives dx 16, but dy 8.
        s.dx = SinTable[static_cast<size_t>(s.phase1 & 4095)] >> 8;
        s.dy = SinTable[static_cast<size_t>(s.phase2 & 4095)] >> 9;
    }
    if (s.quitBoxOpen) {
        Sprite_Direct(320, 282, a.quitBox, PLOT_KEY);
        if (DeskKey(DeskYesKey(Game.Language)))
            return DeskEnd::Leave;
        if (DeskKey(kDeskKeyN))
            s.quitBoxOpen = 0;
    }
    if (DeskKey(kDeskKeySpace) && MenuKeyLatch != kDeskKeySpace) {
        // Latched before the test, so a refused Space is not tried again at every frame while the
        // key stays down. Under the quit box the press is used up without effect.
        MenuKeyLatch = kDeskKeySpace;
        if (!s.quitBoxOpen && DeskMissionReady())
            return DeskEnd::Mission;
    }
    DrawHand(0, MenuPointer.x, MenuPointer.y);
    // The clock goes on while the quit box is open and stands still during a pause, which returns
    // earlier.
    Campaign_ClockTick(2 * TimeSlider);
    AlienDesk_PrintClock(330, 274, 302, 285, 311, 336);
    DrawRefusalLines();
    Portal_Display(a.desk);
    // The hand wobbles on while the pointer keeps its column, no button is held and it is over
    // neither the go nor the quit button, so it is steady while the player aims at those two. The
    // unequal steps of 150 and 191 make the two phases drift apart.
    if (MenuPointer.x == lastX && MenuPointer.buttons == 0 && !goHit && !quitHit) {
        s.phase1 = (s.phase1 + 150) % 4095;
        s.phase2 = (s.phase2 + 191) % 4095;
    }
    std::array<bool, kAlienPods> held{};
    for (int32_t k = 0; k < kAlienPods; ++k)
        held[static_cast<size_t>(k)] = DeskKey(kDeskKeyOne + k);
    const bool press = (MenuClick & 1) != 0;
    if (press && !s.quitBoxOpen) {
        const int32_t pod = AlienCmd_PodForPress(px, py, held);
        if (pod < kAlienPods)
            return RunPod(pod);
    }
    // A pod also opens from its digit without a click: the buffer tells that a key came, and the
    // held table tells which. With 2 and 4 both held the later one wins and pod 3 opens.
    if (Keys_Get() != -1) {
        int32_t pod = kAlienPods;
        for (int32_t k = 0; k < kAlienPods; ++k)
            if (held[static_cast<size_t>(k)])
                pod = k;
        if (pod == 3 && s.quitBoxOpen)
            pod = 4;
        if (pod < kAlienPods)
            return RunPod(pod);
    }
    // The first box, columns 287 to 314, confirms leaving, and the second, 330 to 348, closes the
    // quit box. A press between them does nothing.
    if (press && s.quitBoxOpen && MenuPointer.y >= 293 && MenuPointer.y <= 322) {
        if (MenuPointer.x >= 287 && MenuPointer.x <= 314)
            return DeskEnd::Leave;
        if (MenuPointer.x >= 330 && MenuPointer.x <= 348)
            s.quitBoxOpen = 0;
    }
    if (press && quitHit)
        ToggleQuitBox();
    if (press && goHit) {
        // The click sounds before the test, so a refused press is heard as well.
        AlienDesk_Play(a.click, false);
        if (DeskMissionReady())
            return DeskEnd::Mission;
    }
    if (DeskKey(kDeskKeyEsc) && MenuKeyLatch != kDeskKeyEsc) {
        ToggleQuitBox();
        MenuKeyLatch = kDeskKeyEsc;
    }
    s.animFrame = (s.animFrame + 1) % 5;
    return DeskEnd::None;
}

}  // namespace

int32_t AlienDesk_PointerFrame(int32_t step)
{
    static constexpr int32_t kFrames[6] = {0, 1, 2, 3, 2, 1};
    // The double remainder keeps negative steps inside the table: step 7 becomes 1, and step -1
    // becomes 5, which shows frame 1.
    return kFrames[((step % 6) + 6) % 6];
}

void AlienDesk_SwallowPress()
{
    // The press that closed the screen above may still be held: it must not count as
    // a new press here, where the pointer now stands over a pod.
    Menu_ReadPointer();
    // Cleared after the read, so a click noted by that read is dropped with it.
    MenuClick = 0;
}

void Info_Status()
{
    int32_t off = InfoOff;
    if (!Config_ReadLines(DesktopFileName, 81, [&](const ConfigLine& line) {
            if (line.key == "INFO")
                off = line.value == "OFF" ? 1 : 0;
            return true;
        })) {
        Error_Handler("FAILED TO OPEN (desktop.txt in Info_Status function) FILE", 1, ERROR_PLACE(kDeskModule));
        std::exit(1);
    }
    (void)off;
    // The research screen's texts stay hidden whatever the file says.
    InfoOff = 1;
}

void AlienCmd_CampaignStart()
{
    // The campaign's record is wiped here. Later steps build on it: zero in CurrentArea means no
    // area, and zero silicon makes DeskMissionReady refuse until the research screen has set some
    // aside.
    AreaLost.fill(0);
    Info_Status();
    Alien_InfoRead();
    // The prices tell which buildings a mission may offer.
    costing_read();
    AlienMeter = 0;
    // A human campaign played before leaves its meter high: at 96 or more the first
    // mission's results would end this campaign lost.
    CampaignMeter = 0;
    MissionLossCount = 0;
    CurrentArea = 0;
    // A fresh marker lies off the map, and DrawMarker in the globe views skips such a point, so no
    // marker shows before the first pick.
    AlienCmd.attackMarker = AlienMapPoint{};
    AlienCmd.surveyMarker = AlienMapPoint{};
    AlienCmd.surveyArea = 0;
    AlienResearch = AlienResearchRecord{};
    AlienSiliconStock = 0;
    for (auto& row : SulphurGrid.Cells)
        for (SulphurCell& cell : row)
            cell = SulphurCell{3, 0, 0, 0};
}

int32_t AlienCmd_PodAt(int32_t x, int32_t y)
{
    struct PodBox {
        int32_t x0, x1, y0, y1;
    };
    // The column ranges do not meet, so at most one box fits and the order of the test is free.
    // The point 150, 300 gives pod 1, while 100, 300 falls between two pods and gives 5.
    static constexpr PodBox kPods[kAlienPods] = {
        {10, 65, 275, 315}, {125, 175, 295, 340}, {285, 350, 300, 360}, {470, 530, 295, 340}, {570, 625, 275, 320}};
    for (int32_t i = 0; i < kAlienPods; ++i) {
        const PodBox& b = kPods[i];
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
            return i;
    }
    return kAlienPods;
}

// The loop runs upward and overwrites, so a held key beats the pointer and the highest key beats
// the others. With the pointer over pod 1 and keys 3 and 5 held the answer is 4.
int32_t AlienCmd_PodForPress(int32_t x, int32_t y, const std::array<bool, kAlienPods>& keysHeld)
{
    int32_t pod = AlienCmd_PodAt(x, y);
    for (int32_t k = 0; k < kAlienPods; ++k)
        if (keysHeld[static_cast<size_t>(k)])
            pod = k;
    return pod;
}

void AlienCmd_SetAreaText(const char* name, int32_t language)
{
    static constexpr const char* kPrefix[5] = {"LOCAL AREA:[    ", "REGION:[    ", "EINSATZGEBIET :[    ",
                                               "AREA LOCAL:[    ", "LOCAL AREA:[    "};
    std::string text = kPrefix[language >= 0 && language < 5 ? language : 0];
    // A null name counts as empty. The cast matters for accented letters: toupper is undefined for
    // the negative values that a signed char would give. The copy below cuts a text too long for
    // areaText.
    for (const char* c = name ? name : ""; *c; ++c)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    std::snprintf(AlienCmd.areaText, sizeof AlienCmd.areaText, "%s", text.c_str());
}

// Copying from the save portal would not be enough, because the landing view plays its film into
// that portal. The picture is therefore loaded again each time.
void AlienCmd_RestoreBackground()
{
    AlienDesk_LoadPicture("sats\\bitmaps\\alcomand.pcx", AlienDeskArt.save);
    Portal_BlockCopy(AlienDeskArt.save, 0, 0, 640, 480, AlienDeskArt.desk, 0, 0, 1);
}

// Plays the hand frames forward and back, and does not return before they are done. The pointer is
// not read meanwhile, so the hand closes where the press was made. If the last frame were 5, step
// 7 would show frame 3.
void AlienCmd_HandGrab()
{
    AlienDesk_Play(AlienDeskArt.grab, false);
    static constexpr int32_t kLast = kAlienHandFrames - 1;
    for (int32_t step = 0; step <= 2 * kLast; ++step) {
        const int32_t frame = step <= kLast ? step : 2 * kLast - step;
        Portal_Select(AlienDeskArt.desk);
        Portal_BlockCopy(AlienDeskArt.save, 0, 0, 640, 480, AlienDeskArt.desk, 0, 0, 1);
        DrawDeskButtons();
        AlienDesk_PrintClock(330, 274, 302, 285, 311, 336);
        DrawHand(frame, MenuPointer.x, MenuPointer.y);
        Portal_Display(AlienDeskArt.desk);
        AlienDesk_Pace();
    }
}

void AlienCmd_Advisor()
{
    const AlienDeskArtRecord& a = AlienDeskArt;
    AlienDeskArt.ambienceVoice = AlienDesk_Play(a.ambience, true);
    const int32_t cross = LoadDeskSprite("desktop\\human\\cross");
    AlienDesk_LoadPicture("sats\\bitmaps\\advisor.pcx", a.viewBack);
    Mouse_SetLimits(20, 620, 20, 460);
    Mouse_SetPos(320, 240);
    Menu_ClearPointer();
    int32_t frames = 0;
    for (;;) {
        Menu_ReadPointer();
        if (DeskKey(kDeskKeyEsc) && MenuKeyLatch != kDeskKeyEsc)
            break;
        if (!DeskKey(kDeskKeyEsc))
            MenuKeyLatch = 0;
        Portal_BlockCopy(a.viewBack, 0, 0, 640, 480, a.desk, 0, 0, 1);
        Portal_Select(a.desk);
        const bool over = Desk_IconHit(MenuPointer.x, MenuPointer.y, 109, 227, a.back) != 0;
        Sprite_Direct(109, 227, over ? a.backLit : a.back, PLOT_KEY);
        // One cross for each mission lost, 100 pixels apart: the third stands at column 268. With
        // no losses none is drawn.
        for (int32_t i = 0; i < MissionLossCount; ++i)
            Sprite_Direct(68 + 100 * i, 402, cross, PLOT_KEY);
        // Each pointer frame stays for four turns of the loop, and AlienDesk_PointerFrame wraps
        // the growing step.
        const int32_t step = frames / 4;
        const auto& set = over ? a.pointerOver : a.pointerNormal;
        Sprite_Direct(MenuPointer.x, MenuPointer.y, set[static_cast<size_t>(AlienDesk_PointerFrame(step))],
                      PLOT_KEY);
        Portal_Display(a.desk);
        if (over && MenuPointer.buttons != 0)
            break;
        ++frames;
        AlienDesk_Pace();
    }
    // The Esc that closed the advisor may still be down. Latched, it does not also open the quit
    // box on the desk.
    MenuKeyLatch = kDeskKeyEsc;
    AlienCmd_RestoreBackground();
}

// A nested screen runs inside DeskFrame, so one turn of this loop can last as long as a whole
// globe view. The pacing is skipped once the desk has ended.
void Alien_Desktop()
{
    DeskStart();
    DeskEnd end = DeskEnd::None;
    while (end == DeskEnd::None) {
        end = DeskFrame();
        if (end == DeskEnd::None)
            AlienDesk_Pace();
    }
    if (end == DeskEnd::Leave) {
        EndState = 2;
        GameActive = 0;
    }
    DeskLeave(end == DeskEnd::Mission);
}
