#pragma once
// The alien research screen: one morph and one terraform subject researched at a time,
// three silicon tubes (A the morph research, B the next mission, C the terraform
// research) under a gauge that must stay below 96, the four terraform picks of the
// next mission and the campaign clock's rate slider. The research runs on by the
// campaign day (AlienRes_DayTick).

#include <cstdint>

#include "game/shared/alienresearch.h"
#include "game/shared/researchday.h"

constexpr int32_t kAlienMorphSubjects = 11;      // selections 0..10, 0 none
constexpr int32_t kAlienMorphRequirements = 17;  // entries searched for a requirement
constexpr int32_t kAlienTerraformSubjects = 6;   // indexes 0..5, 0 none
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

void AlienRes_LoadMask();
void AlienRes_LoadGraphics();
// Runs the screen until accept, leave or Esc.
void AlienRes_Screen();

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
// The name (or, with `flic`, the film) of a subject of the shared table: morph entries
// from 0, terraform entries from kAlienTerraformBase; "" past both.
const char* AlienRes_SubjectText(int32_t table, bool flic);
// The table entry of the terraform result the viewer shows (kAlienTerraformBase when
// nothing is researched), and the viewer's previous (-1) or next (+1) result, with wrap;
// false when there is none to step to.
int32_t AlienRes_ViewedSubject();
bool AlienRes_StepViewer(int32_t direction);
// Pick button k 0..3 pressed: true when its toggle keeps the new state.
bool AlienRes_TogglePick(int32_t k);
// The fractions from the tubes.
void AlienRes_UpdateFractions();
