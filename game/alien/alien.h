#pragma once
// The alien command desk between the missions of an alien campaign: the desk with its
// pods, clock and buttons, the advisor, and the globe views (attack, atmosphere,
// survey) in which the player picks the area played next.

#include <array>
#include <cstdint>

constexpr int32_t kAlienHandFrames = 14;
constexpr int32_t kAlienPods = 5;

// Views of AlienCmd_GlobeView.
enum AlienView : int32_t { ALIEN_VIEW_ATTACK = 0, ALIEN_VIEW_ATMOSPHERE = 1, ALIEN_VIEW_SURVEY = 2 };

struct AlienMapPoint {
    int32_t x = 600, y = 300;   // world-map pixels; (600, 300) is off the map
};

// The desk's state; the survey area and the markers outlive a visit.
struct AlienCmdStateRecord {
    // Globe.
    int32_t rotation = 0;        // map column at the globe's left edge, 0..599
    int32_t spunTo = 150;        // longitude last spun to
    int32_t spinStep = 0;        // -5, 0 or +5 columns a frame
    int32_t spinFrames = 0;
    int32_t centre = 150;        // (rotation + 150) mod 600
    int32_t dragging = 0, dragPrevious = 0;
    int32_t grabX = 0, grabY = 0;
    int32_t pickRequest = 0;
    int32_t surveyArea = 0;      // 0..29
    AlienMapPoint attackMarker, surveyMarker;
    int32_t areaPicked = 0;
    int32_t reflectLevel = 210;
    int32_t pointerSet = 0;      // 0 the "apse" set, 1 the "apmo" set
    int32_t pointerFrame = 0;
    // Desk.
    std::array<int32_t, kAlienHandFrames> handOriginX{}, handOriginY{};
    int32_t fireX = 0, fireY = 0;
    int32_t phase1 = 0, phase2 = 0;
    int32_t dx = 0, dy = 0;      // the hand's wobble
    int32_t animFrame = 0;       // 0..4
    int32_t quitBoxOpen = 0;
    int32_t paused = 0;
    char areaText[64] = {};
};
extern AlienCmdStateRecord AlienCmd;

// The research screen's info switch: 1 hides its subject texts.
extern int32_t InfoOff;

// Reads INFO from desktop.txt (fatal when the file is missing), then hides the
// research screen's texts whatever the file said.
void Info_Status();
// The start of an alien campaign: no area won or chosen, the research files read, the
// research and meters back to their start, both markers off the map.
void AlienCmd_CampaignStart();

// Runs the desk until the player starts the mission (CurrentArea set) or leaves the
// campaign (EndState 2, GameActive 0). A close request unwinds it.
void Alien_Desktop();
void AlienCmd_Advisor();
void AlienCmd_HandGrab();
// The desk picture back into the desk portal.
void AlienCmd_RestoreBackground();

// The dot sprite on the world map at every area not yet won.
void AlienCmd_DrawAreaDots();
// Runs a globe view until the back button or Esc.
void AlienCmd_GlobeView(int32_t view);
void AlienCmd_GlobePick(int32_t view);
void AlienCmd_GlobeDrag();
void AlienCmd_LandingView();
// A new portal of the area's landing-map size with the glow discs; -1 when none.
int32_t AlienCmd_LandingGlow(int32_t area, int32_t strength, int32_t x, int32_t y);

// ---- rules of the desk and globe, without drawing

// The pod under the point (bounds inclusive), 5 for none.
int32_t AlienCmd_PodAt(int32_t x, int32_t y);
// The pod a press runs: the highest of the keys 1..5 held, else the pod under the point.
int32_t AlienCmd_PodForPress(int32_t x, int32_t y, const std::array<bool, kAlienPods>& keysHeld);
// The globe's map point under a screen point: false off the disc. The lens table's
// rows (114 of them) hold per row the pixels outside the disc and per column the map
// offset (x low 16 bits, y high 16 bits).
bool AlienCmd_GlobeMapPoint(int32_t x, int32_t y, int32_t rotation, int32_t& mapX, int32_t& mapY);
// Sets the spin toward map column `target` from the state's spunTo and centre.
void AlienCmd_PlanSpin(int32_t target);
// The radius of the first glow disc for a landing map `width` wide.
int32_t AlienCmd_GlowRadius(int32_t strength, int32_t width);
// The area text: the language's prefix, then the name upper-cased.
void AlienCmd_SetAreaText(const char* name, int32_t language);

// The lens table of the globe (made by the desk); -1 while none.
extern int32_t AlienLensTable;
