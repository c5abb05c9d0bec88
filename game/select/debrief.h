#pragma once
// The debriefing after an arcade or network mission: an opening animation, the count
// of the surviving units type by type into the score, the leftover money, and the
// continue, save and quit buttons with the game-over question.

#include <array>
#include <cstdint>
#include <string>

// The main animation that Front_DebriefAnimation plays; -1 none.
extern int32_t FrontDebriefAnimation;
// 1 once this screen has written a mission save.
extern uint8_t DebriefSaved;
// The screen's portal while Front_Debrief runs, -1 otherwise.
extern int32_t DebriefPortal;

// Scan codes the screen reads.
enum DebriefKey : int32_t {
    DEBRIEF_KEY_P = 0x19,
    DEBRIEF_KEY_Y = 0x15,
    DEBRIEF_KEY_O = 0x18,
    DEBRIEF_KEY_J = 0x24,
    DEBRIEF_KEY_S = 0x1F,
    DEBRIEF_KEY_N = 0x31,
    DEBRIEF_KEY_SCROLL = 0x46,
};
// The button ids in the group: continue, save, quit.
enum DebriefButton : int32_t { DEBRIEF_CONTINUE = 0, DEBRIEF_SAVE = 1, DEBRIEF_QUIT = 2 };

struct DebriefScreenRecord {
    bool human = true;
    int32_t countState = 0;          // 0 counting a type, 1 to the next type, 2 finished
    int32_t remainingTarget = 0;
    int32_t lostTarget = 0;
    int32_t lostShown = 0;
    int32_t delay = 255;
    int32_t pulse = 110;
    int32_t pulseStep = 20;
    bool paused = false;
    int32_t answer = 0;              // the question's answer by the arrows: 0 no, 1 yes
    int32_t blink = 0;
    int32_t hoverFrame = 0;
    int32_t frameCounter = 0;
    int32_t pointerFrame = 0;
    int32_t glowX = 462;
    bool settled = false;            // Front_NextLevel applied by continue or save
    int32_t settledLevel = 0;        // SeriesLevel before it was
    bool typeFlicOpened = false;
    int32_t typeFlic = -1;
    int32_t voiceFlags = 0;
    int32_t entryLevel = 0;          // SeriesLevel and ResourcesLeft as on entry
    int32_t entryResources = 0;
    int32_t entryResult = 0;         // MissionResult as on entry: the verdict shown
    const char* entryReason = "";    // why the mission ended, as its result picture said
    std::string entryTime;           // the battle's length: the results', or as far as this
                                     // machine played a network game it was put out of
    bool debug = false;
    int32_t textFlic = -1;           // the survey or loss text playing
    bool textIsLoss = false;
    int32_t oldX = 0, oldY = 0;
};
extern DebriefScreenRecord DebriefScreen;

// Runs the screen; leaves EndState, SeriesLevel, MissionScore and MissionResult for
// the game flow.
void Front_Debrief(int32_t level);
// The screen in steps, for the loop and its tests: set-up, one pass (true when the
// screen ends), and what follows the loop.
void Debrief_Setup();
bool Debrief_Pass();
void Debrief_Finish();
// Plays FrontDebriefAnimation: 1 the opening, 0 the closing.
void Front_DebriefAnimation(int32_t opening);
// The screen's text lines by language (0..4).
struct DebriefTexts {
    const char* mission;
    const char* humanScore;
    const char* alienScoreWord;
    const char* humanMoney;
    const char* alienMoney;
    const char* time;
    const char* won;       // the verdict after the mission line
    const char* lost;
    const char* left;      // quit to the menu
};
DebriefTexts Debrief_Texts(int32_t language, bool paused);
// The verdict word of a mission result (1 won, 2 lost, else left).
const char* Debrief_Verdict(const DebriefTexts& texts, int32_t result);
// The line above the score: the mission (outside network games) and the verdict, or why
// this machine is out of the network game it played.
std::string Debrief_Heading(const DebriefTexts& texts);
// The voice folder of a language.
const char* Debrief_VoiceFolder(int32_t language);
// The language's yes key of the game-over question.
int32_t Debrief_YesKey(int32_t language);
