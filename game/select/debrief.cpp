/*
 * Runs the screen after a mission: Debrief_Setup reads the results, loads the art and plays the
 * opening, Debrief_Pass is called until it returns true, and Debrief_Finish releases sounds and
 * flics and plays the human closing. A pass draws into the screen portal, shows it, then erases
 * moving parts from the background portal and handles the buttons and the counts. State lives in
 * DebriefScreen and DebriefLoaded and in globals such as CountType, CountDone, EndState and
 * MenuKeyLatch. Continue and save both go through DebriefSettle, which moves the series on once.
 */
#include "game/select/debrief.h"

#include <cstdio>
#include <string>

#include "engine/draw/draw.h"
#include "engine/network/network.h"
#include "engine/flic/flic.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/switches.h"
#include "game/gamework/campaign.h"
#include "game/intro/frontend.h"
#include "game/intro/menupointer.h"
#include "game/main/frame.h"
#include "game/shared/hittest.h"
#include "game/shared/missionstate.h"
#include "game/shared/netlost.h"
#include "game/select/lines.h"
#include "game/select/score.h"
#include "game/select/screen.h"
#include "game/select/side.h"
#include "game/shared/saveslots.h"
#include "game/shared/shownname.h"
#include "platform/stop.h"

// A handle below 0 means no animation is open; Front_DebriefAnimation then returns at once.
int32_t FrontDebriefAnimation = -1;
// Cleared by Debrief_Setup. Any other value withdraws the save button through DebriefSaveOffered.
uint8_t DebriefSaved = 0;
// Valid while Front_Debrief runs its passes and the closing, and -1 again afterwards.
int32_t DebriefPortal = -1;
DebriefScreenRecord DebriefScreen;

namespace {

// base is the resting picture and hover holds eight steps of the lit one. y is where the picture
// is drawn and hitY where the pointer test looks; on the human screen the two may differ.
struct DebriefButtonArt {
    int32_t base = -1;
    std::array<int32_t, 8> hover{-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t x = 0, y = 0, hitY = 0;
};

// What the screen loaded; freed after the loop or with the engine between screens.
struct DebriefArt {
    int32_t group = -1;
    // screen is composed and shown; background holds the scene without moving parts and serves to
    // erase them; typeWindow receives the flic of the counted type; pointerSave keeps what the
    // human pointer covers; unitFrame is laid over the human type window.
    int32_t screen = -1, background = -1, typeWindow = -1, pointerSave = -1, unitFrame = -1;
    int32_t lcdFont = -1, countFont = -1, digitFont = -1;
    std::array<DebriefButtonArt, 3> buttons{};
    SelectPointerSet pointer;
    int32_t pause = -1, question = -1, yes = -1, no = -1;
    std::array<int32_t, 2> lights{-1, -1};
    int32_t glow = -1, temp = -1;
    std::array<int32_t, 10> meter{};
    int32_t meterBase = -1, globe = -1;
    int32_t windowSound = -1, clickSound = -1, saveSound = -1, verdict = -1;
    int32_t troops = -1, light = -1, survey = -1, loss = -1;
    // Lengths of the two text flics, compared in DebriefStepSideFlics to know when to change over.
    int32_t surveyFrames = 0, lossFrames = 0;
};
DebriefArt DebriefLoaded;

// The view's centre: the pause picture, the human question and its YES and NO pictures
// are drawn there.
constexpr std::array<int32_t, 2> kDebriefCentre = {224, 240};

// The latch set by a press is lifted once none of these keys is held, so holding a key that is
// missing here would not keep it set.
constexpr int32_t kDebriefKeysWatched[] = {DEBRIEF_KEY_P, KEY_SPACE, KEY_ESC, DEBRIEF_KEY_SCROLL, KEY_RETURN};

bool DebriefDown(int32_t key) { return Menu_KeyHeld(key); }

std::string DebriefFlicPath(const char* name) { return std::string(Game.FlicPath) + "\\" + name; }

// A flic that is not open has 0 frames, which keeps the loops that play it from starting.
int32_t DebriefFrames(int32_t flic)
{
    return flic >= 0 ? FlicHandles[static_cast<size_t>(flic)].record.info.frames : 0;
}

// Setting the caller's handle to -1 makes a second close harmless. Debrief_Finish depends on it,
// as the pass that ends the screen has already closed the type flic.
void DebriefCloseFlic(int32_t& flic)
{
    if (flic >= 0)
        Flic_Close(flic);
    flic = -1;
}

// Erases by copying the same rectangle back from background, so anything that should survive the
// erase must have been drawn into background first.
void DebriefRestore(int32_t x, int32_t y, int32_t w, int32_t h)
{
    Portal_BlockCopy(DebriefLoaded.background, x, y, w, h, DebriefLoaded.screen, x, y, 1);
}

// The alien meter is the mission panel's, made for the 448-wide view: what it draws past
// the view's right edge lies on the side windows' frame, which the background keeps.
void DebriefClipMeter()
{
    Portal_BlockCopy(DebriefLoaded.background, 448, 300, 16, 152, DebriefLoaded.screen, 448, 300, 1);
}

// Where the pointer's picture lies (a 50 by 50 square from its origin): the alien
// pointer stands centred on the point, so a square from the point would leave its upper
// left behind when it moves.
void DebriefPointerPlace(int32_t& x, int32_t& y)
{
    // The corner is the pointer plus the picture's origin: at x 300 an origin of -25 gives 275.
    // Without a picture the offsets stay 0.
    int32_t ox = 0, oy = 0;
    const int32_t pointer = DebriefLoaded.pointer.frames[static_cast<size_t>(DebriefScreen.pointerFrame % 6)];
    if (pointer >= 0)
        Sprite_GetOrigin(pointer, &ox, &oy);
    x = MenuPointer.x + ox;
    y = MenuPointer.y + oy;
}

void DebriefPresent()
{
    Portal_Select(DebriefLoaded.screen);
    Front_ShowRect(0, 0, 640, 480);
}

int32_t DebriefSample(const std::string& name) { return Sound_LoadWav(name.c_str()); }

// Silent when sound is off or the sample did not load, so callers need no test of their own.
void DebriefPlay(int32_t sample, int32_t flags)
{
    if (SoundOn == 1 && sample >= 0)
        Sound_PlaySample(sample, 0, -1, -1, flags);
}

// The four blinking lights of the human frame.
void DebriefLights()
{
    const int32_t places[4][3] = {{508, 20, 0}, {578, 20, 0}, {508, 460, 1}, {578, 460, 1}};
    for (const auto& p : places)
        if (Maths_Random() % 8 > 5)
            Sprite_Direct(p[0], p[1], DebriefLoaded.lights[static_cast<size_t>(p[2])], 3);
}

// The glow travels between 462 and 604 and runs under the middle picture, which is drawn last.
// Just the two ends are restored here; the middle picture is drawn anew over the stretch between
// them.
void DebriefGlowBar()
{
    DebriefRestore(462, 313, 34, 20);
    DebriefRestore(604, 313, 34, 20);
    Sprite_Direct(DebriefScreen.glowX, 313, DebriefLoaded.glow, 2);
    Sprite_Direct(495, 313, DebriefLoaded.temp, 2);
}

// Steps 462, 465 and so on to 603; the next, 606, is past the limit and starts again at 462.
void DebriefMoveGlow()
{
    DebriefScreen.glowX += 3;
    if (DebriefScreen.glowX > 604)
        DebriefScreen.glowX = 462;
}

// The counted type's flic into the type window; fatal when missing.
void DebriefOpenTypeFlic()
{
    // No entry for the type leaves the handle as it is. Whoever calls must have closed the
    // previous flic, because the handle is overwritten below.
    const DebriefType* type = Debrief_CountedTypeEntry(CountType);
    if (!type)
        return;
    const std::string path = DebriefFlicPath(type->flic);
    DebriefScreen.typeFlic = Flic_Open(path.c_str(), DebriefLoaded.typeWindow, 0, 0, FrontFlicFlags);
    if (DebriefScreen.typeFlic < 0)
        Select_Fatal(Debrief_CountedSide() == 1 ? "FAILED TO OPEN ( a human flic ) FILE"
                                                : "FAILED TO OPEN ( an alien flic ) FILE");
    Flic_SetRate(DebriefScreen.typeFlic, 0);
    DebriefScreen.typeFlicOpened = true;
}

void DebriefTakeTargets()
{
    const std::span<const DebriefTally> row = Debrief_CountedRow();
    const DebriefTally tally = CountType < row.size() ? row[CountType] : 0;
    // A tally packs two counts: the low byte is the losses, the bits above it what remained.
    // 0x0503 gives 5 and 3, and a type outside the row gives 0 for both.
    DebriefScreen.remainingTarget = tally >> 8;
    DebriefScreen.lostTarget = tally & 0xFF;
}

// A network game this machine was put out of left no results: its time is the mission's
// clock where this machine stopped playing.
std::string DebriefBattleTime()
{
    if (!(Game.NetworkOn && Net_State().lost))
        return BattleSummary.battleLength;
    char time[16];
    // The remainder by 100 keeps each part to two digits: 1, 2 and 3 come out as 01:02:03.
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", MissionClock[2] % 100, MissionClock[1] % 100,
                  MissionClock[0] % 100);
    return time;
}

bool DebriefTypeCurrent() { return CountType != kDebriefNone && DebriefScreen.typeFlic >= 0; }

// Level, resources, result, reason and time come from the copies taken in Debrief_Setup, because
// settling moves the series on while this screen is still up. The score is read live from
// BattleSummary, as points are added during the count.
void DebriefTextsAndCounts()
{
    DebriefScreenRecord& s = DebriefScreen;
    const DebriefTexts t = Debrief_Texts(Game.Language, s.paused);
    char line[96];
    Text_SetFont(DebriefLoaded.lcdFont);
    Text_PrintMode = 2;
    const std::string heading = Debrief_Heading(t);
    if (s.human) {
        Text_Print(150, 345, heading.c_str());
        std::snprintf(line, sizeof line, t.humanScore, BattleSummary.missionScore);
        Text_Print(150, 364, line);
        std::snprintf(line, sizeof line, t.humanMoney, s.entryResources);
        Text_Print(150, 383, line);
        std::snprintf(line, sizeof line, t.time, s.entryTime.c_str());
        Text_Print(150, 402, line);
        Text_Print(150, 421, s.entryReason);
    } else {
        const auto centred = [](int32_t y, const char* text) {
            // Centres on x 224 for letters 8 wide: five letters start at 204.
            Text_Print(224 - 4 * static_cast<int32_t>(std::string(text).size()), y, text);
        };
        centred(343, heading.c_str());
        centred(360, t.alienScoreWord);
        std::snprintf(line, sizeof line, "%d", BattleSummary.missionScore);
        centred(372, line);
        std::snprintf(line, sizeof line, t.alienMoney, s.entryResources);
        centred(386, line);
        std::snprintf(line, sizeof line, t.time, s.entryTime.c_str());
        centred(400, line);
        centred(414, s.entryReason);
    }
    if (s.human) {
        static constexpr const char* kLabels[5][2] = {{"HIT PERCENTAGE", nullptr},
                                                      {"POURCENTAGE DE", " TIRS AU BUT"},
                                                      {"TREFFERQUOTE", nullptr},
                                                      {"PORCENTAJE DE", "  ACIERTOS"},
                                                      {"PERCENTUALE COLPI", nullptr}};
        const size_t l = Game.Language < 5 ? Game.Language : 0;
        Text_Print(l == 4 ? 483 : 493, 365, kLabels[l][0]);
        if (kLabels[l][1])
            Text_Print(l == 3 ? 508 : 493, 377, kLabels[l][1]);
        Text_SetFont(DebriefLoaded.digitFont);
        std::snprintf(line, sizeof line, "%d%%", HitAverages[0]);
        Text_Print(486, 411, line);
        std::snprintf(line, sizeof line, "%d%%", HitAverages[1]);
        Text_Print(556, 411, line);
    }
    Text_SetFont(DebriefLoaded.countFont);
    Text_PrintMode = 9;
    // The counts are drawn in the pulse shade, which makes them swell and fade; print mode and
    // font are put back afterwards for the other texts.
    Sprite_SetShade(s.pulse);
    std::snprintf(line, sizeof line, "%d", CountDone);
    Text_Print(50, s.human ? 360 : 340, line);
    std::snprintf(line, sizeof line, "%d", s.lostShown);
    Text_Print(s.human ? 350 : 320, s.human ? 360 : 340, line);
    Text_PrintMode = 2;
    Text_SetFont(DebriefLoaded.lcdFont);
}

// Called after each present, paused or not: without it the next texts would be printed over the
// old ones.
void DebriefRestoreTextAreas()
{
    DebriefRestore(0, 330, 448, 106);
    DebriefRestore(466, 360, 174, 70);
    DebriefRestore(0, 100, 140, 220);
}

void DebriefRestoreQuestion()
{
    if (DebriefScreen.human)
        DebriefRestore(134, 172, 175, 130);
    else
        DebriefRestore(138, 162, 169, 160);
}

// EndState is -1 while the question is open and 0 once it is closed. The latch of 1 is the value
// that Debrief_Pass tests for Esc, so a held key toggles the question one time.
void DebriefToggleQuestion(bool withVoiceFlags)
{
    if (EndState == -1) {
        EndState = 0;
        DebriefRestoreQuestion();
    } else {
        EndState = -1;
    }
    DebriefPlay(DebriefLoaded.clickSound, withVoiceFlags ? DebriefScreen.voiceFlags : 0);
    MenuKeyLatch = 1;
}

void DebriefCloseQuestion()
{
    EndState = 0;
    DebriefRestoreQuestion();
}

// The series' last level has no save: a save would start the series again on a level
// after its end. The level is the one played: a save that was settled and then backed
// out of has already moved SeriesLevel on.
bool DebriefLastLevel() { return (DebriefScreen.settled ? DebriefScreen.settledLevel : SeriesLevel) >= MissionCount; }

// The question's no: it closes, and the Enter that gave it stays spent until let go,
// or the next pass would take it, still held, for CONTINUE.
void DebriefAnswerNo(bool& enterUsed)
{
    DebriefCloseQuestion();
    MenuKeyLatch = KEY_RETURN;
    enterUsed = true;
}

// The game-over question while it is open; true when the player gave up.
bool DebriefQuestion(int32_t pressed, bool& enterUsed)
{
    // s.answer is 1 for yes and 0 for no. The arrow keys set it, and on the human screen a pointer
    // over one button takes precedence over it.
    DebriefScreenRecord& s = DebriefScreen;
    const int32_t x = MenuPointer.x, y = MenuPointer.y;
    const int32_t qx = kDebriefCentre[0], qy = kDebriefCentre[1];
    Sprite_Direct(qx, qy, DebriefLoaded.question, 2);
    const bool enter = DebriefDown(KEY_RETURN);
    if (DebriefDown(KEY_LEFT))
        s.answer = 1;
    if (DebriefDown(KEY_RIGHT))
        s.answer = 0;
    // Counts 0 to 3. The human picture shows on 0 and 1, two passes on and two off; the alien
    // marker shows on 0 and 2, every other pass.
    s.blink = (s.blink + 1) % 4;
    const bool show = s.blink < 2;
    if (s.human) {
        // Both buttons are drawn at the question's point: their pictures place them side
        // by side in its box.
        const bool onYes = Desk_IconHit(x, y, qx, qy, DebriefLoaded.yes) != 0;
        const bool onNo = Desk_IconHit(x, y, qx, qy, DebriefLoaded.no) != 0;
        if (onYes) {
            if (show)
                Sprite_Direct(qx, qy, DebriefLoaded.yes, 2);
            if (pressed || enter)
                return true;
        } else if (s.answer == 1 && !onNo) {
            if (show)
                Sprite_Direct(qx, qy, DebriefLoaded.yes, 2);
            if (enter)
                return true;
        }
        if (onNo) {
            if (show)
                Sprite_Direct(qx, qy, DebriefLoaded.no, 2);
            if (pressed || enter) {
                DebriefAnswerNo(enterUsed);
                return false;
            }
        } else if (s.answer == 0 && !onYes) {
            if (show)
                Sprite_Direct(qx, qy, DebriefLoaded.no, 2);
            if (enter) {
                DebriefAnswerNo(enterUsed);
                return false;
            }
        }
    } else {
        // Mouse clicks on the alien answers are not taken here but in Debrief_Pass, with the same
        // boxes. The marker at x 200 or 248 and y 266 sits in the middle of its box: 181 to 219 or
        // 229 to 267, in rows 254 to 278.
        if (y >= 254 && y <= 278) {
            if (x >= 181 && x <= 219)
                s.answer = 1;
            else if (x >= 229 && x <= 267)
                s.answer = 0;
        }
        if (s.blink % 2 == 0) {
            Sprite_SetShade(220);
            Sprite_Direct(s.answer == 1 ? 200 : 248, 266, s.answer == 1 ? DebriefLoaded.yes : DebriefLoaded.no, 3);
        }
        if (enter) {
            if (s.answer == 1)
                return true;
            DebriefAnswerNo(enterUsed);
        }
    }
    if (DebriefDown(Debrief_YesKey(Game.Language))) {
        // Shown at once, since returning true ends the passes and no later one would draw the
        // chosen answer.
        if (s.human) {
            Sprite_Direct(qx, qy, DebriefLoaded.question, 2);
            Sprite_Direct(qx, qy, DebriefLoaded.yes, 2);
            DebriefPresent();
        }
        return true;
    }
    if (DebriefDown(DEBRIEF_KEY_N)) {
        if (s.human) {
            Sprite_Direct(qx, qy, DebriefLoaded.no, 2);
            DebriefPresent();
        }
        DebriefCloseQuestion();
    }
    return false;
}

// Front_NextLevel once, by continue or save.
void DebriefSettle()
{
    DebriefScreenRecord& s = DebriefScreen;
    // A save followed by continue reaches this twice; without the test Front_NextLevel would run a
    // second time for one mission.
    if (s.settled)
        return;
    // Kept before Front_NextLevel changes it, so that DebriefLastLevel goes on judging the level
    // that was played.
    s.settledLevel = SeriesLevel;
    Front_NextLevel();
    s.settled = true;
}

void DebriefSave()
{
    DebriefScreenRecord& s = DebriefScreen;
    // Settled before the header is written, so that the series has already moved on when
    // SaveGame_SaveHeader runs.
    DebriefSettle();
    if (Game.Language == 0) {
        if (SoundOn == 1 && Game.MissionFlag > 1)
            DebriefPlay(DebriefLoaded.saveSound, 0);
        DebriefPlay(DebriefLoaded.clickSound, 0);
    } else if (Game.MissionFlag > 1) {
        DebriefPlay(DebriefLoaded.clickSound, 0);
    }
    SaveGame_SaveHeader(1);
    // Counting ends with a save. The pointer limits that follow are the ones DebriefLoadArt set.
    s.countState = 2;
    Mouse_SetLimits(20, 618, 20, 458);
    Mouse_SetPos(320, 240);
}

// Whether the screen has a save to give: none in a network game, on the series' last
// level, once written, or after a mission whose flag allows none.
bool DebriefSaveOffered()
{
    if (Game.NetworkOn || DebriefSaved != 0 || DebriefLastLevel())
        return false;
    // A flag above 1 gives a save whatever the result; flag 1 needs a won mission, and flag 0
    // gives none.
    if (Game.MissionFlag > 1)
        return true;
    return Game.MissionFlag == 1 && Game.MissionResult == 1;
}

bool DebriefSaveAllowed() { return EndState != -1 && DebriefSaveOffered(); }

// The buttons; a save button that does nothing is not drawn as one that works: it is
// out of the group (never lit, never hit) and shows faded into the frame.
void DebriefShowButtons()
{
    const DebriefArt& a = DebriefLoaded;
    const bool offered = DebriefSaveOffered();
    if (offered)
        GUI_ShowButton(a.group, DEBRIEF_SAVE);
    else
        GUI_HideButton(a.group, DEBRIEF_SAVE);
    GUI_ShowGroup(a.group);
    if (offered)
        return;
    const DebriefButtonArt& save = a.buttons[DEBRIEF_SAVE];
    // The sprite shade is shared, and the count texts use it too, so the value found here is put
    // back.
    const int32_t shade = Sprite_GetShade();
    Sprite_SetShade(70);
    Sprite_Direct(save.x, save.y, save.base, 9);
    Sprite_SetShade(shade);
}

void DebriefHover()
{
    DebriefScreenRecord& s = DebriefScreen;
    for (int32_t b = 0; b < 3; ++b) {
        if (b == DEBRIEF_SAVE && !DebriefSaveOffered())
            continue;
        const DebriefButtonArt& art = DebriefLoaded.buttons[static_cast<size_t>(b)];
        if (Desk_IconHit(MenuPointer.x, MenuPointer.y, art.x, art.hitY, art.base)) {
            Sprite_Direct(art.x, art.y, art.hover[static_cast<size_t>(s.hoverFrame)], 1);
            // One step counter serves the three buttons, so moving from one to another goes on
            // with the same step. The return lets the first button under the pointer win.
            s.hoverFrame = (s.hoverFrame + 1) % 8;
            return;
        }
    }
}

void DebriefLoadArt()
{
    DebriefArt& a = DebriefLoaded;
    const bool human = DebriefScreen.human;
    const size_t l = Game.Language < 5 ? Game.Language : 0;
    a.group = GUI_CreateGroup(GUI_RADIO);
    a.screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    a.background = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    a.typeWindow = Portal_Create(160, 100, 160, 100, 0, 0, 2, 0);
    a.pointerSave = Portal_Create(50, 50, 50, 50, 0, 0, 2, 0);
    a.unitFrame = Portal_Create(160, 100, 160, 100, 0, 0, 2, 0);
    for (const int32_t p : {a.screen, a.background, a.typeWindow, a.pointerSave, a.unitFrame}) {
        if (p < 0)
            Select_Fatal("FAILED TO OPEN ( debriefing portals ) FILE");
        Portal_Select(p);
        Portal_Clear(0);
    }
    static constexpr const char* kHumanButtons[3] = {"butcont", "butsave", "butquit"};
    static constexpr const char* kAlienButtons[3] = {"acontin", "asave", "aquit"};
    static constexpr int32_t kAlienY[3] = {105, 173, 239};
    char name[64];
    for (size_t b = 0; b < 3; ++b) {
        DebriefButtonArt& art = a.buttons[b];
        if (human) {
            std::snprintf(name, sizeof name, "sats\\sprites\\icons\\%s", kHumanButtons[b]);
            art.base = Select_Sprite(name);
            for (size_t f = 0; f < 8; ++f) {
                // Continue and save hold their fourth frame's first picture; quit runs twice.
                const size_t n = b == 2 ? f % 4 + 1 : f < 4 ? f + 1 : 1;
                std::snprintf(name, sizeof name, "sats\\sprites\\icons\\%s%zu", kHumanButtons[b], n);
                art.hover[f] = Select_Sprite(name);
            }
            art.x = 45;
            art.y = 174;
            // The three human pictures are drawn at one point and bring their own offsets with
            // them; just the hit test shifts by a row per button, to 174, 175 and 176.
            art.hitY = 174 + static_cast<int32_t>(b);
        } else {
            std::snprintf(name, sizeof name, "sats\\sprites\\icons\\%s0", kAlienButtons[b]);
            art.base = Select_Sprite(name);
            for (size_t f = 0; f < 8; ++f) {
                std::snprintf(name, sizeof name, "sats\\sprites\\icons\\%s%zu", kAlienButtons[b], f + 1);
                art.hover[f] = Select_Sprite(name);
            }
            art.x = 0;
            art.y = art.hitY = kAlienY[b];
        }
        // Buttons must be added in the order continue, save, quit: the numbers GUI_CheckGroup
        // returns are compared with the same constants that index a.buttons.
        const int32_t id = GUI_AddButton(a.group, art.x, art.y, art.base);
        GUI_BuildHitMasks(a.group, id);
    }
    GUI_EnableGroup(a.group);
    a.pointer = Select_LoadPointerSet(human ? 1 : 2);
    static constexpr const char* kPause[2][5] = {
        {"gfx\\status\\human\\paused", "gfx\\status\\human\\frenpaus", "gfx\\status\\human\\germpaus",
         "gfx\\status\\human\\spanpaus", "gfx\\status\\human\\italpaus"},
        {"gfx\\status\\alien\\alpaused", "gfx\\status\\alien\\frenpaus", "gfx\\status\\alien\\germpaus",
         "gfx\\status\\alien\\spanpaus", "gfx\\status\\alien\\italpaus"}};
    static constexpr const char* kQuestion[2][5] = {
        {"desktop\\human\\hquit", "desktop\\human\\hfquit", "desktop\\human\\hgquit", "desktop\\human\\hsquit",
         "desktop\\human\\hiquit"},
        {"desktop\\alien\\aquit", "desktop\\alien\\afquit", "desktop\\alien\\agquit", "desktop\\alien\\asquit",
         "desktop\\alien\\aiquit"}};
    a.pause = Select_Sprite(kPause[human ? 0 : 1][l]);
    a.question = Select_Sprite(kQuestion[human ? 0 : 1][l]);
    if (human) {
        a.yes = Select_Sprite("sats\\sprites\\icons\\hdiabuty");
        a.no = Select_Sprite("sats\\sprites\\icons\\hdiabutn");
    } else {
        // One marker serves both answers; DebriefQuestion moves it between them.
        a.yes = a.no = Select_Sprite("gfx\\power\\nopwer1");
    }
    const char* frame = human ? "desktop\\human\\human2.pcx" : "desktop\\alien\\anewcon1.pcx";
    if (PCX_LoadPortal(frame, a.screen) != 0)
        Select_Fatal(std::string("FAILED TO OPEN ( ") + frame + " ) FILE");
    Mouse_SetLimits(20, 618, 20, 458);
    Mouse_SetPos(320, 240);
    Portal_Select(a.screen);
    if (human) {
        a.lights = {Select_Sprite("desktop\\human\\blit008"), Select_Sprite("desktop\\human\\blit009")};
        a.glow = Select_Sprite("desktop\\human\\eegglow");
        a.temp = Select_Sprite("desktop\\human\\etemp");
        Sprite_Direct(466, 27, Select_Sprite("desktop\\human\\qj_blank"), 1);
        Sprite_Direct(466, 191, Select_Sprite("desktop\\human\\statback"), 1);
        Sprite_Direct(466, 352, Select_Sprite("sats\\sprites\\progres2"), 1);
    } else {
        Globe_Load();
    }
    // Just the right part is copied so far. The human opening already erases its lights and glow
    // bar from here, before Debrief_Setup copies the whole screen.
    Portal_BlockCopy(a.screen, 430, 0, 210, 480, a.background, 430, 0, 1);
}

// Opens a flic of the screen that must be there.
int32_t DebriefOpenSideFlic(const char* name, int32_t x, int32_t y, const std::string& failure)
{
    const int32_t flic = Flic_Open(DebriefFlicPath(name).c_str(), DebriefLoaded.screen, x, y, FrontFlicFlags | 1);
    if (flic < 0)
        Select_Fatal(failure);
    Flic_SetRate(flic, 0);
    return flic;
}

void DebriefOpenMain(const char* name, int32_t y)
{
    const std::string path = DebriefFlicPath(name);
    // Held whole in memory where the machine has it; never with its sound track.
    FrontDebriefAnimation = Flic_Open(path.c_str(), DebriefLoaded.screen, 0, y,
                                      (MemoryOver23MB == 1 ? uint32_t{FLIC_IN_MEMORY} : 0u) | FLIC_NO_SOUND);
    if (FrontDebriefAnimation < 0)
        Select_Fatal(
            Front_FlicErrorText(Game_ShownName(path) + (DebriefScreen.human ? " failed to work" : " has failed")));
}

void DebriefStepSideFlics()
{
    DebriefArt& a = DebriefLoaded;
    DebriefScreenRecord& s = DebriefScreen;
    if (a.troops >= 0)
        Flic_NextFrame(a.troops);
    if (a.light >= 0)
        Flic_NextFrame(a.light);
    // The survey and loss flics are both kept open and take turns in the same window. textFlic is
    // a borrowed handle to one of them, which is why Debrief_Finish clears it without closing it.
    if (s.textFlic >= 0) {
        const int32_t frame = Flic_NextFrame(s.textFlic);
        const int32_t frames = s.textIsLoss ? a.lossFrames : a.surveyFrames;
        if (frame < 0 || frame >= frames) {
            s.textIsLoss = !s.textIsLoss;
            s.textFlic = s.textIsLoss ? a.loss : a.survey;
            // Frames count from 1: asking for frame 0 is an error, which stopped the
            // screen on its error box as soon as the first text had run through.
            if (s.textFlic >= 0)
                Flic_GotoFrame(s.textFlic, 1);
            // The window is wiped so the last frame of the old text does not show through the new
            // one.
            DebriefRestore(77, 83, 239, 60);
        }
    }
}

}  // namespace

DebriefTexts Debrief_Texts(int32_t language, bool paused)
{
    // Apart from the score word and the verdicts these are printf formats: a changed text must
    // keep its single %d or %s, or the prints in DebriefTextsAndCounts and Debrief_Heading go
    // wrong.
    static constexpr DebriefTexts kTexts[5] = {
        {"MISSION %d", "Score : %d", "Score", "Resources : %d", "Silicon : %d", "Time  : %s", "WON", "LOST",
         "LEFT"},
        {"Niveau %d", "Score : %d", "Score", "Ressources : %d", "Silicon : %d", "Temps  : %s", "GAGNE", "PERDU",
         "ABANDONNE"},
        {"Mission %d", "Punkte : %d", "Punkte", "Ressourcen : %d", "Silikon : %d", "Zeit  : %s", "GEWONNEN",
         "VERLOREN", "ABGEBROCHEN"},
        {"Nivel %d", "Puntuacion : %d", "Puntuacion", "Recursos : %d", "Silicon : %d", "Tiempo  : %s", "GANADO",
         "PERDIDO", "ABANDONADO"},
        {"Livello %d", "Punteggio : %d", "Punteggio", "Risorse : %d", "Silicio : %d", "Ora  : %s", "VINTO", "PERSO",
         "ABBANDONATO"},
    };
    DebriefTexts t = kTexts[language >= 0 && language < 5 ? language : 0];
    if (language == 4 && paused)
        t.time = "Tempo  : %s";
    return t;
}

const char* Debrief_Verdict(const DebriefTexts& texts, int32_t result)
{
    // Anything but 1 and 2 reads as left, result 3 among them.
    return result == 1 ? texts.won : result == 2 ? texts.lost : texts.left;
}

const char* Debrief_VoiceFolder(int32_t language)
{
    static constexpr const char* kFolders[5] = {"sfx\\", "sfx\\french\\", "sfx\\voiceg\\", "sfx\\voices\\",
                                                "sfx\\voicei\\"};
    return kFolders[language >= 0 && language < 5 ? language : 0];
}

int32_t Debrief_YesKey(int32_t language)
{
    // The initial of each language's yes: oui, ja, and si for both Spanish and Italian; other
    // numbers use Y.
    switch (language) {
    case 1:
        return DEBRIEF_KEY_O;
    case 2:
        return DEBRIEF_KEY_J;
    case 3:
    case 4:
        return DEBRIEF_KEY_S;
    default:
        return DEBRIEF_KEY_Y;
    }
}

void Front_DebriefAnimation(int32_t opening)
{
    const int32_t flic = FrontDebriefAnimation;
    if (flic < 0)
        return;
    DebriefArt& a = DebriefLoaded;
    const bool human = DebriefScreen.human;
    // Keys pressed before the animation are dropped so they cannot cut it short.
    Keys_FlushBuffer();
    const int32_t frames = DebriefFrames(flic);
    // The flic's clock may skip frames or hold one; the animation ends with its last
    // frame shown, or when the clock has wrapped past it.
    for (int32_t frame = 1, last = 0; frames > 1;) {
        platform::CheckGameStop();
        const int32_t shown = Flic_NextFrame(flic);
        if (shown < 0 || shown < last)
            break;
        last = shown;
        frame = shown < 1 ? 1 : shown;
        Portal_Select(a.screen);
        if (human) {
            DebriefGlowBar();
            DebriefLights();
        } else {
            Globe_DrawSlots();
            // The meter grows over ten frames and then stays full.
            if (opening && frame >= 40) {
                // Frame 40 takes picture 1, frame 45 picture 6 and frame 49 picture 10, the last;
                // the array index is one less.
                const int32_t picture = frame - 39 < 10 ? frame - 39 : 10;
                // The background takes what the meter covers in the view, so that it
                // stays drawn.
                Portal_BlockCopy(a.screen, 224 - 236, 447 - 30, 236 + 224, 34, a.background, 224 - 236, 447 - 30, 1);
                Sprite_Direct(224, 447, a.meter[static_cast<size_t>(picture - 1)], 2);
                Sprite_Direct(224, 447, a.meter[static_cast<size_t>(picture - 1)], 2u | (1u << 30));
                Sprite_Direct(233, 448, a.meterBase, 2);
                Portal_BlockCopy(a.background, 101, 446, 16, 3, a.screen, 101, 446, 1);
                DebriefClipMeter();
            }
        }
        if (const int32_t press = Keys_GetBuffered(); press != -1) {
            const char* still = human ? (opening ? "sats\\bitmaps\\lowmem\\hwinout.pcx" : "sats\\bitmaps\\lowmem\\briefout.pcx")
                                      : "sats\\bitmaps\\lowmem\\conf.pcx";
            // A still picture replaces the rest of the animation. The human one fills the view
            // from y 16, the alien one goes straight into the screen portal; if the human one
            // cannot be loaded, the last frame stays.
            if (human) {
                const int32_t portal = Portal_Create(450, 450, 450, 450, 0, 0, 2, 0);
                if (portal >= 0) {
                    if (PCX_LoadPortal(still, portal) == 0)
                        Portal_BlockCopy(portal, 0, 0, 448, 448, a.screen, 0, 16, 1);
                    Portal_Destroy(portal);
                }
            } else {
                PCX_LoadPortal(still, a.screen);
            }
            DebriefPresent();
            // The key that cut the animation is not also a press on the screen.
            Keys_UseUp(press);
            Keys_FlushBuffer();
            return;
        }
        DebriefPresent();
        // The moving parts are erased after showing, so the next frame does not draw over the old
        // ones: on the human screen the lights, on the alien one three areas at x 510.
        if (human) {
            DebriefRestore(449, 0, 191, 110);
            DebriefRestore(449, 358, 191, 122);
            DebriefMoveGlow();
        } else {
            DebriefRestore(510, 18, 100, 85);
            DebriefRestore(510, 138, 100, 85);
            DebriefRestore(510, 259, 100, 85);
        }
        // Tested after the present, so the last frame is seen before the loop ends.
        if (frame >= frames - 1)
            break;
        Keys_Idle();
    }
}

void Debrief_Setup()
{
    // A key still held from the mission (the Esc that ended it) is not a press here;
    // one pressed while the screen opens is.
    Menu_SpendKeys();
    // Both records are reset before anything loads, since the -1 handles are what later tests use
    // to tell loaded from not loaded.
    DebriefScreen = DebriefScreenRecord{};
    DebriefScreenRecord& s = DebriefScreen;
    DebriefArt& a = DebriefLoaded;
    a = DebriefArt{};
    Globe_ResetSlots();
    Debrief_ClearHumanTallies(0);
    Debrief_ClearAlienTallies(0);
    s.debug = Debug_Check() != 0;
    PlayerKinds.fill(255);
    // A network game this machine was put out of wrote no results (there may be none
    // yet, or the last mission's): nothing is read, and nothing counts.
    ScorePlayer = Game.NetworkOn && Net_State().lost ? kDebriefNone : static_cast<uint8_t>(Debrief_ReadResults(0));
    // Without a counted player the local side's points are read, and nothing counts.
    const int32_t countedSide = Debrief_CountedSide();
    Debrief_ReadScoreFile("score.txt", countedSide != 0 ? countedSide : (Game.Side == 2 ? 2 : 1));

    s.human = Game.Side != 2;
    GUI_Init();
    a.lcdFont = Select_Font(Select_LcdFont(Game.Language), "FAILED TO OPEN ( fontslcd2.fnt ) FILE");
    a.countFont = Select_Font(s.human ? "fonts\\number2.fnt" : "fonts\\alifont.fnt",
                              "FAILED TO OPEN ( fonts\\number2.fnt ) FILE");
    a.digitFont = Select_Font("fonts\\digi2.fnt", "FAILED TO OPEN ( fonts\\digi2.fnt ) FILE");
    Text_SetFont(a.lcdFont);
    Text_PrintMode = 1;

    CountType = 0;
    CountDone = 0;
    DebriefSaved = 0;
    EndState = 0;
    s.voiceFlags = s.human ? 0 : 4;
    DebriefLoadArt();

    const std::string voices = Debrief_VoiceFolder(Game.Language);
    a.windowSound = DebriefSample(s.human ? "sfx\\window.wav" : "sfx\\conf.wav");
    a.clickSound = DebriefSample("sfx\\clunk.wav");
    a.saveSound = DebriefSample("sfx\\save.wav");
    const bool won = Game.MissionResult == 1;
    // Anything but a win uses the losing voice; further down it is played after a win or when the
    // mission flag is 1.
    a.verdict = DebriefSample(voices + (s.human ? (won ? "hwelld.wav" : "gameover.wav") : (won ? "aplease.wav" : "adoomed.wav")));

    if (s.human) {
        DebriefOpenMain("hwin.flh", 16);
        a.troops = DebriefOpenSideFlic("troops.flc", 466, 191, "FAILED TO OPEN ( infoflic\\troops.flc ) FILE");
        static constexpr const char* kSurvey[5] = {"survtext.flh", "fsurv.flh", "gsurv.flh", "ssurv.flh", "isurv.flh"};
        static constexpr const char* kLoss[5] = {"ltext.flh", "floss.flh", "gloss.flh", "sloss.flh", "iloss.flh"};
        const size_t l = Game.Language < 5 ? Game.Language : 0;
        // These two messages have always carried a form feed where the folder's
        // separator should be.
        a.survey = DebriefOpenSideFlic(kSurvey[l], 77, 83, "FAILED TO OPEN ( sats\flicssurvtext.flh ) FILE");
        a.loss = DebriefOpenSideFlic(kLoss[l], 77, 83, "FAILED TO OPEN ( sats\flicsltext.flh ) FILE");
        a.surveyFrames = DebriefFrames(a.survey);
        a.lossFrames = DebriefFrames(a.loss);
        Sprite_SetShade(155);
        // This flic runs before the main animation, and no key cuts it short. The loop stops when
        // its last frame comes or when the flic reports a negative frame.
        const int32_t scrbk = DebriefOpenSideFlic("scrbk.flh", 0, 16, "FAILED TO OPEN ( sats\\flics\\scrbk.flh ) FILE");
        DebriefPlay(a.windowSound, 0);
        Flic_SetRate(FrontDebriefAnimation, SoundOn == 1 ? 25 << 16 : 0);
        const int32_t frames = DebriefFrames(scrbk);
        for (int32_t frame = 0; frame >= 0 && frame < frames;) {
            platform::CheckGameStop();
            frame = Flic_NextFrame(scrbk);
            Portal_Select(a.screen);
            DebriefGlowBar();
            DebriefLights();
            DebriefPresent();
            DebriefRestore(449, 0, 191, 110);
            DebriefRestore(449, 362, 191, 118);
            DebriefMoveGlow();
            Keys_Idle();
        }
        Flic_Close(scrbk);
    } else {
        DebriefOpenMain("conf.flh", 0);
        char name[48];
        for (size_t i = 0; i < a.meter.size(); ++i) {
            std::snprintf(name, sizeof name, "desktop\\alien\\panel\\cent%04zu", i + 1);
            a.meter[i] = Select_Sprite(name);
        }
        a.meterBase = Select_Sprite("desktop\\alien\\panel\\atment4");
        DebriefPlay(a.windowSound, s.voiceFlags);
        Flic_SetRate(FrontDebriefAnimation, SoundOn == 1 ? 25 << 16 : 0);
    }
    // Until now background held just the right part; with the whole screen copied, DebriefRestore
    // can erase in the main view as well.
    Portal_Copy(a.screen, 0, 0, a.background, 1);
    Front_DebriefAnimation(1);
    DebriefCloseFlic(FrontDebriefAnimation);
    if (a.windowSound >= 0)
        Sound_FreeSample(a.windowSound);
    a.windowSound = -1;

    Portal_Select(a.screen);
    if (!s.human) {
        // The full meter is drawn again because a key may have cut the opening before it had
        // grown; the whole screen then becomes the background.
        Sprite_Direct(224, 447, a.meter[9], 2);
        Sprite_Direct(224, 447, a.meter[9], 2u | (1u << 30));
        Sprite_Direct(233, 448, a.meterBase, 2);
        Portal_BlockCopy(a.background, 101, 446, 16, 3, a.screen, 101, 446, 1);
        DebriefClipMeter();
        Portal_Copy(a.screen, 0, 0, a.background, 1);
    } else {
        // The frame around the unit window is kept, to be laid over each picture of the type flic
        // in Debrief_Pass.
        Portal_BlockCopy(a.screen, 144, 177, 160, 100, a.unitFrame, 0, 0, 1);
        Portal_Select(a.background);
        Draw_SetColour(0, 0, 1);
        Draw_BoxFill(495, 313, 603, 332);
        Portal_Select(a.screen);
    }

    Menu_ReadPointer();
    Menu_ClearPointer();
    if (s.human) {
        // This flic may be missing: it is opened without a fatal check, and DebriefStepSideFlics
        // skips a negative handle.
        a.light = Flic_Open(DebriefFlicPath("light.flh").c_str(), a.screen, 332, 16, FrontFlicFlags | 1);
        if (a.light >= 0)
            Flic_SetRate(a.light, 0);
        s.textFlic = a.survey;
    }

    // Passing kDebriefNone as the current type starts the search at the beginning of the row. If
    // nothing is there to count, the count is over before it starts.
    CountType = Debrief_NextCountedType(Debrief_CountedRow(), kDebriefNone, static_cast<int32_t>(Debrief_CountedRow().size()));
    if (CountType == kDebriefNone) {
        s.countState = 2;
    } else {
        Portal_Select(a.typeWindow);
        Portal_Clear(0);
        DebriefOpenTypeFlic();
        DebriefTakeTargets();
    }
    MenuKeyLatch = 0;
    EndState = 0;
    if (won || Game.MissionFlag == 1)
        DebriefPlay(a.verdict, s.voiceFlags);
    s.debug = Debug_Check() != 0;
    s.entryLevel = SeriesLevel;
    s.entryResources = BattleSummary.resourcesLeft;
    s.entryResult = Game.MissionResult;
    s.entryReason = Mission_ResultReason();
    s.entryTime = DebriefBattleTime();
    Portal_Select(a.screen);
}

std::string Debrief_Heading(const DebriefTexts& t)
{
    const DebriefScreenRecord& s = DebriefScreen;
    // The verdict follows the mission line: without sound nothing else on the screen
    // says how the mission ended.
    std::string heading;
    if (!Game.NetworkOn) {
        char line[96];
        // Level 3 won in English reads MISSION 3, two spaces, WON; a network game has the verdict
        // alone.
        std::snprintf(line, sizeof line, t.mission, s.entryLevel);
        heading = std::string(line) + "  ";
    }
    // A network game this machine was put out of has no verdict of its own: why it is out.
    heading += Game.NetworkOn && Net_State().lost ? NetLost_Texts(Net_State().lostWhy).heading
                                                  : Debrief_Verdict(t, s.entryResult);
    return heading;
}

// One pass of the loop; true ends the screen. EndState tells how it ended: it is -1 when the
// player gave up, and not -1 after continue.
bool Debrief_Pass()
{
    DebriefScreenRecord& s = DebriefScreen;
    DebriefArt& a = DebriefLoaded;
    platform::CheckGameStop();
    bool anyWatched = false;
    for (const int32_t key : kDebriefKeysWatched)
        anyWatched = anyWatched || DebriefDown(key);
    if (!anyWatched)
        MenuKeyLatch = 0;
    if (DebriefDown(DEBRIEF_KEY_P) && MenuKeyLatch == 0) {
        s.paused = !s.paused;
        if (!s.paused)
            DebriefRestore(0, 200, 448, 100);
        MenuKeyLatch = 25;
    }
    Portal_Select(a.screen);
    // A paused pass draws the texts and the pause picture and leaves before pointer, buttons and
    // counts, so nothing moves on until P is pressed again.
    if (s.paused) {
        if (s.human)
            Sprite_Direct(45, 174, a.buttons[DEBRIEF_QUIT].base, 1);
        Sprite_Direct(kDebriefCentre[0], kDebriefCentre[1], a.pause, 2);
        DebriefTextsAndCounts();
        DebriefPresent();
        DebriefRestoreTextAreas();
        return false;
    }

    Text_PrintMode = 2;
    if (s.human)
        Sprite_SetShade(255);
    s.oldX = MenuPointer.x;
    s.oldY = MenuPointer.y;
    if (s.debug && DebriefDown(DEBRIEF_KEY_SCROLL) && MenuKeyLatch == 0) {
        // Available in debug mode: it moves on a level, and as a flag of 255 is above 1,
        // DebriefSaveOffered gives the save unless another of its tests forbids it.
        ++SeriesLevel;
        Game.MissionFlag = 255;
        MenuKeyLatch = 70;
        char line[16];
        std::snprintf(line, sizeof line, "%d", SeriesLevel);
        Text_Print(20, 20, line);
    }
    if (s.countState < 2 && DebriefTypeCurrent())
        Flic_NextFrame(s.typeFlic);
    if (s.human)
        DebriefStepSideFlics();
    Portal_Select(a.screen);
    DebriefShowButtons();
    if (s.human) {
        // The type picture goes in first and the frame over it, so the frame's edges stay on top.
        if (DebriefTypeCurrent())
            Portal_BlockCopy(a.typeWindow, 0, 0, 160, 100, a.screen, 144, 177, 1);
        Portal_BlockCopy(a.unitFrame, 0, 0, 160, 100, a.screen, 144, 177, 3);
    } else {
        DebriefRestore(124, 30, 160, 100);
        if (s.countState < 2) {
            Portal_BlockCopy(a.typeWindow, 0, 0, 160, 100, a.screen, 124, 30, 2);
        } else if (s.typeFlicOpened) {
            // The last type fades out with the pulse.
            Portal_SetBlendLevel(s.pulse);
            Portal_BlockCopy(a.typeWindow, 0, 0, 160, 100, a.screen, 124, 30, 3);
        }
    }
    DebriefTextsAndCounts();
    Portal_Select(a.screen);

    Menu_ReadPointer();
    const int32_t pressed = MenuClick;
    int32_t pointerX = 0, pointerY = 0;
    DebriefPointerPlace(pointerX, pointerY);
    if (s.human) {
        DebriefLights();
        // Saved before glow bar, hover picture and pointer are drawn. The side flics draw straight
        // into screen, and FLIC frames can hold just the differences to the one before, so what
        // the pointer covers must be put back and cannot come from background.
        Portal_BlockCopy(a.screen, pointerX, pointerY, 50, 50, a.pointerSave, 0, 0, 1);
        DebriefGlowBar();
    } else {
        Globe_DrawSlots();
    }
    DebriefHover();

    bool enterUsed = false;
    // A yes leaves without DebriefSettle, and EndState stays at -1 as the mark of giving up.
    if (EndState == -1 && DebriefQuestion(pressed, enterUsed)) {
        DebriefCloseFlic(s.typeFlic);
        EndState = -1;
        return true;
    }

    const int32_t pointer = a.pointer.frames[static_cast<size_t>(s.pointerFrame % 6)];
    if (pointer >= 0)
        Sprite_Direct(MenuPointer.x, MenuPointer.y, pointer, 2);
    Text_PrintMode = 1;
    DebriefPresent();
    if (s.human)
        Portal_BlockCopy(a.pointerSave, 0, 0, 50, 50, a.screen, pointerX, pointerY, 1);
    else
        DebriefRestore(pointerX, pointerY, 50, 50);

    // Clicks on the alien answers, judged after the present; a yes leaves like the one above, a no
    // closes the question.
    if (!s.human && EndState == -1 && pressed && MenuPointer.y >= 254 && MenuPointer.y <= 278) {
        if (MenuPointer.x >= 181 && MenuPointer.x <= 219) {
            DebriefCloseFlic(s.typeFlic);
            EndState = -1;
            return true;
        }
        if (MenuPointer.x >= 229 && MenuPointer.x <= 267)
            DebriefCloseQuestion();
    }
    DebriefRestoreTextAreas();

    const bool questionOpen = EndState == -1;
    int32_t button = GUI_CheckGroup(a.group, MenuPointer.x, MenuPointer.y, pressed);
    // Space continues just when the count is over, because before that it hurries the count
    // further down. Enter need not wait for the count. Neither works with the question open, a
    // latch set or an Enter already spent on its no.
    if (!questionOpen && !enterUsed && MenuKeyLatch == 0 &&
        ((DebriefDown(KEY_SPACE) && s.countState == 2) || DebriefDown(KEY_RETURN)))
        button = DEBRIEF_CONTINUE;
    if (button == DEBRIEF_CONTINUE && !questionOpen) {
        DebriefCloseFlic(s.typeFlic);
        DebriefSettle();
        DebriefPlay(a.clickSound, s.voiceFlags);
        if (SoundOn == 1 && Game.MissionFlag == 1 && Game.MissionResult != 1) {
            const int32_t last = DebriefSample(std::string(Debrief_VoiceFolder(Game.Language)) + "a1last.wav");
            if (last >= 0) {
                const int32_t voice = Sound_PlaySample(last, 0, -1, -1, s.voiceFlags);
                // The sample is freed right after this loop, so the loop waits for its voice to
                // end; a voice that did not start is not waited for.
                while (voice >= 0 && !Sound_VoiceDone(voice))
                    Keys_Idle();
                Sound_FreeSample(last);
            }
        }
        DebriefPlay(a.clickSound, s.voiceFlags);
        return true;
    }
    if (button == DEBRIEF_SAVE && DebriefSaveAllowed())
        DebriefSave();
    // With a latch of 1, set by the toggle itself, Esc is ignored until the watched keys are let
    // go; other latches do not hold it back. An EndState of 2 opens the question just as the quit
    // button does.
    if (DebriefDown(KEY_ESC) && MenuKeyLatch != 1)
        DebriefToggleQuestion(false);
    else if (button == DEBRIEF_QUIT || EndState == 2)
        DebriefToggleQuestion(true);

    DebriefMoveGlow();
    // Pointer pictures and counts move on every third pass.
    s.frameCounter = (s.frameCounter + 1) % 3;
    if (s.frameCounter == 0)
        s.pointerFrame = (s.pointerFrame + 1) % 6;

    // Remaining and lost units count up side by side, one of each per step, and each remaining one
    // adds its type's points. A mission that was left, result 3, counts nothing here.
    if (Game.MissionResult != 3 && s.countState != 2 && s.frameCounter == 0) {
        if (CountDone < s.remainingTarget) {
            ++CountDone;
            if (CountType < TypePoints.size())
                Score_Add(TypePoints[CountType]);
        }
        if (s.lostShown < s.lostTarget)
            ++s.lostShown;
    }
    if (DebriefDown(KEY_SPACE) && MenuKeyLatch == 0 && DebriefTypeCurrent()) {
        // Space pays the rest at once: with a target of 12 and 5 counted, 7 times the type's
        // points are added. The targets drop to the numbers reached, so the test below sees the
        // type as finished and state 1 takes the next one in this same pass.
        Score_Add(int64_t{s.remainingTarget - CountDone} * TypePoints[CountType]);
        s.remainingTarget = CountDone;
        s.lostTarget = s.lostShown;
        s.countState = 1;
        // The latch keeps the held key from skipping the next type as well, or from continuing
        // once the count is over.
        MenuKeyLatch = 57;
    }
    if (EndState == -1)
        DebriefRestoreQuestion();
    if (Game.MissionResult != 3)
        Debrief_CountResources();

    // countState 0 counts and then holds the result for s.delay passes, 1 moves on to the next
    // type, and 2 means the count is over.
    if (CountDone >= s.remainingTarget && s.lostShown >= s.lostTarget) {
        if (s.countState == 2) {
            // Fades by 10 a pass and stops at 0: 25, 15, 5, 0.
            s.pulse = s.pulse > 10 ? s.pulse - 10 : 0;
        } else if (s.countState == 0) {
            if (--s.delay <= 0) {
                // Sets the hold of the following type to 255 passes.
                s.delay = 255;
                s.countState = 1;
            }
        } else {
            const std::span<const DebriefTally> row = Debrief_CountedRow();
            const uint8_t next = Debrief_NextCountedType(row, CountType, static_cast<int32_t>(row.size()));
            if (next == kDebriefNone) {
                // The last type's flic stays open and its window keeps the picture, which the
                // alien screen still fades out; the flic is closed when the screen ends.
                CountType = kDebriefNone;
                s.countState = 2;
                if (s.human)
                    DebriefRestore(136, 163, 178, 130);
                else
                    DebriefRestore(124, 30, 160, 100);
            } else {
                // The old flic is closed before the new one takes over its handle, and the window
                // is cleared so nothing of the old picture remains under the new one.
                DebriefCloseFlic(s.typeFlic);
                CountType = next;
                DebriefTakeTargets();
                CountDone = 0;
                s.lostShown = 0;
                Portal_Select(a.typeWindow);
                Portal_Clear(0);
                DebriefOpenTypeFlic();
                Portal_Select(a.screen);
                s.countState = 0;
            }
        }
    }
    if (s.countState == 2) {
        DebriefRestore(42, 345, 90, 11);
        DebriefRestore(339, 345, 90, 11);
        DebriefRestore(142, 340, 168, 82);
    } else {
        // The shade swings between about 110 and 250; reaching either end turns the step round.
        s.pulse += s.pulseStep;
        if (s.pulse >= 250 || s.pulse <= 110)
            s.pulseStep = -s.pulseStep;
    }
    return false;
}

void Debrief_Finish()
{
    DebriefArt& a = DebriefLoaded;
    for (int32_t* sample : {&a.verdict, &a.clickSound, &a.saveSound}) {
        if (*sample >= 0)
            Sound_FreeSample(*sample);
        *sample = -1;
    }
    DebriefCloseFlic(DebriefScreen.typeFlic);
    // The alien screen has no closing animation and opened none of the flics below.
    if (!DebriefScreen.human)
        return;
    DebriefCloseFlic(a.troops);
    DebriefCloseFlic(a.light);
    DebriefCloseFlic(a.survey);
    DebriefCloseFlic(a.loss);
    DebriefScreen.textFlic = -1;
    const int32_t closing = Sound_LoadWav("sfx\\windowr.wav");
    DebriefPlay(closing, 0);
    DebriefOpenMain("hwinback.flh", 16);
    Flic_SetRate(FrontDebriefAnimation, SoundOn == 1 ? 25 << 16 : 0);
    // With 0 the same player runs the closing, which has its own still picture for a key press.
    Front_DebriefAnimation(0);
    DebriefCloseFlic(FrontDebriefAnimation);
    if (closing >= 0)
        Sound_FreeSample(closing);
}

void Front_Debrief(int32_t)
{
    Debrief_Setup();
    // The portal is published after the setup has made it and withdrawn once the closing is over.
    // The button group is deleted after the loop, as every unpaused pass draws and tests it.
    DebriefPortal = DebriefLoaded.screen;
    while (!Debrief_Pass())
        Keys_Idle();
    Debrief_Finish();
    DebriefPortal = -1;
    if (DebriefLoaded.group >= 0)
        GUI_DeleteGroup(DebriefLoaded.group);
    DebriefLoaded.group = -1;
    Menu_ClearPointer();
}
