#pragma once
// The alien command desk between the missions of an alien campaign: the desk with its
// pods, clock and buttons, the advisor, and the globe views (attack, atmosphere,
// survey) in which the player picks the area played next.

#include <array>
#include <cstdint>

#include "game/shared/aliendesk.h"

constexpr int32_t kAlienPods = 5;

// Views of AlienCmd_GlobeView.
enum AlienView : int32_t { ALIEN_VIEW_ATTACK = 0, ALIEN_VIEW_ATMOSPHERE = 1, ALIEN_VIEW_SURVEY = 2 };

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
