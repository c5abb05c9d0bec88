#pragma once
// The alien research screen: one morph and one terraform subject researched at a time,
// three silicon tubes (A the morph research, B the next mission, C the terraform
// research) under a gauge that must stay below 96, the four terraform picks of the
// next mission and the campaign clock's rate slider. The research runs on by the
// campaign day (AlienRes_DayTick).

#include <cstdint>

constexpr int32_t kAlienMorphSubjects = 11;      // selections 0..10, 0 none
constexpr int32_t kAlienMorphRequirements = 17;  // entries searched for a requirement
constexpr int32_t kAlienTerraformSubjects = 6;   // indexes 0..5, 0 none
constexpr int32_t kAlienTerraformBase = 18;      // terraform index + 18 is its selection
constexpr int32_t kAlienTubeMaxA = 131;
constexpr int32_t kAlienTubeMax = 130;
constexpr int32_t kAlienGaugeLimit = 95;         // the tubes rise only while the gauge is at most this

// Research flags.
enum : uint16_t {
    ALIENRES_MORPH_RUNNING = 1,
    ALIENRES_TERRAFORM_RUNNING = 2,
    ALIENRES_RESET_MORPH = 4,
    ALIENRES_RESET_TERRAFORM = 8,
    ALIENRES_VIEWER = 16,
    ALIENRES_RESET_PENDING = 128,
};

// The research state; it lives for the whole campaign (the campaign save keeps it).
struct AlienResearchRecord {
    int32_t morphSelection = 0;                      // 0..10 on the screen
    int32_t terraformSelection = kAlienTerraformBase;   // 18..23
    int32_t tubeA = 0, tubeB = 0, tubeC = 0;
    float fractionA = 0, fractionB = 0, fractionC = 0;   // tube / 130
    // The mission allocation (B, the silicon of the next mission) is AlienSiliconStock.
    int32_t morphAllocation = 0;       // A of the running morph research
    int32_t terraformAllocation = 0;   // C of the running terraform research
    int32_t morphSubject = 0, morphDaysLeft = 0, morphDays = 0;
    int32_t terraformSubject = kAlienTerraformBase, terraformDaysLeft = 0, terraformDays = 0;
    uint16_t flags = 0;
    int32_t viewerPosition = 0;        // in the completed terraform list
    int32_t screenOpen = 0;
    int32_t animFrame = 0;             // 0..5
    int32_t turnedHand = 0;            // the pointer at the screen's right edge
    int32_t dragTube = -1;             // 0 A, 1 B, 2 C, -1 none
    int32_t dragSlider = 0;
    int32_t rememberedA = 0, rememberedB = 0, rememberedC = 0;   // values last taken under the limit
};
extern AlienResearchRecord AlienResearch;

void AlienRes_LoadMask();
void AlienRes_LoadGraphics();
// Runs the screen until accept, leave or Esc.
void AlienRes_Screen();
// One campaign day of the alien campaign: the running research counts down and ends.
void AlienRes_DayTick();

int32_t AlienRes_NextMorph();
int32_t AlienRes_PrevMorph();
int32_t AlienRes_NextTerraform();
int32_t AlienRes_PrevTerraform();

// ---- the screen's rules, without drawing

// Days a subject of `days` takes with a tube fraction: 2 days - trunc(days x fraction + 0.5).
int32_t AlienRes_ResearchDays(int32_t days, float fraction);
// The gauge level of the three fractions and the alien meter.
int32_t AlienRes_GaugeLevel(float a, float b, float c, int32_t meter);
// A held button at (x, y): grabs a tube when none is held, then sets the held tube
// from y against the gauge level of the last frame.
void AlienRes_DragTube(int32_t x, int32_t y, int32_t gauge);
// The accept button: the mission allocation, and the research that can start does.
void AlienRes_Accept();
// Previous (-1) or next (+1) subject of a side, skipping what is researched.
void AlienRes_StepMorph(int32_t direction);
void AlienRes_StepTerraform(int32_t direction);
// Pick button k 0..3 pressed: true when its toggle keeps the new state.
bool AlienRes_TogglePick(int32_t k);
// The fractions from the tubes.
void AlienRes_UpdateFractions();
