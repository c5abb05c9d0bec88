#pragma once
// The human campaign between missions: its start (Sats_Init), one visit of the
// satellite desktop (Sats_Setup, then Sats_Frame until it returns 0), and the
// desktop's state kept between frames.

#include <array>
#include <cstdint>

#include "game/shared/satsdesk.h"

// Fills the satellite templates, reads the area table and the research file of the
// language and gives the campaign its start values.
void Sats_Init();
// The human campaign start state: Sats_Init and the per-area tables cleared.
void Sats_CampaignStart(int32_t side);
// Loads the desktop, plays its entry flic and fades the globe in.
int32_t Sats_Setup();
// One frame of the desktop: 1 to go on, 0 when a mission is chosen or the campaign left.
int32_t Sats_Frame(int32_t previous);

// The satellites of a new visit: all alive again, or as a loaded save left them; an
// empty list marks all eight records dead.
void Sats_ReviveSatellites(bool loaded);

constexpr int32_t kSatsGroundKey = 215;   // the ground view's request in the key table
constexpr int32_t kSatsIconSlots = 8;

enum SatsCommand : int32_t {
    SATS_GOTO = 0,
    SATS_QUIT = 1,
    SATS_RESEARCH = 2,
    SATS_ALLOCATE = 3,
    SATS_GROUND = 4,
    SATS_SAVE = 5,
};

extern int32_t TimeSlider;   // 0..60: the campaign clock's rate / 2
// The shortest frame of the desktop in microseconds (0: as fast as it draws).
extern int32_t SatsFrameMicros;

// Portals, sprites, flics and samples of the desktop (-1 none).
struct SatsDeskArt {
    int32_t orbit = -1, working = -1, clean = -1, shaded = -1;
    std::array<int32_t, 3> globe = {-1, -1, -1};
    int32_t screen = -1, cleanDesk = -1, pointerBack = -1, ground = -1, viewMask = -1, view = -1, heat = -1;
    std::array<int32_t, 3> stills = {-1, -1, -1};
    int32_t bar = -1;
    std::array<int32_t, 9> arrows{};
    std::array<std::array<int32_t, 15>, 3> anim{};
    std::array<int32_t, 3> icon{}, iconOn{};
    std::array<int32_t, 6> command{}, commandOn{};
    std::array<int32_t, 2> commandShade{};
    int32_t red = -1, green = -1, yellow = -1, selector = -1, flashL = -1, flashR = -1;
    int32_t upOut = -1, downOut = -1, timeSlider = -1;
    std::array<std::array<int32_t, 4>, 3> pointers{};
    std::array<int32_t, 4> transferPointer{};
    int32_t yes = -1, no = -1, border = -1, quit = -1, pauseShade = -1, pause = -1;
    std::array<int32_t, 3> working3 = {-1, -1, -1}, burn = {-1, -1, -1}, burnFrames = {0, 0, 0};
    int32_t dead = -1;
    std::array<int32_t, 9> samples = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t iconGroup = -1, commandGroup = -1;
    int32_t lens = -1;   // GlobeLens
};
extern SatsDeskArt SatsArt;

// The orbit's target amplitude for an area at map row y.
int32_t Sats_TargetAmplitude(int32_t areaY);
// The map point that a screen point of the globe shows; false off the globe.
bool Sats_GlobeMapPoint(int32_t x, int32_t y, int32_t& mapX, int32_t& mapY);
// The globe pick of a new left click ("globe_locate").
void Sats_GlobeLocate();
// The glow of the area's landing point for the ground view, into a portal of the
// level map's size.
void Sats_DrawLandingGlow(int32_t area, int32_t strength, int32_t x, int32_t y);
// The radius of the outer glow disc.
int32_t Sats_GlowRadius(int32_t mapWidth, int32_t strength);
// Fuel and time wear of every listed satellite; a satellite at 0 percent burns up.
void Sats_Wear();
// The globe picture of the set-up's fade: the map through the lens, the current
// satellite's orbit over it.
void Sats_ComposeGlobe();
// The current satellite's speed, fuel and time-left bars with their numbers.
void Sats_DrawDeskBars();
// Removes every satellite that is not working, keeping the order of the rest.
void Sats_RemoveDead();
// The satellite the player looked at when a mission was chosen, as listed once the dead
// are removed; -1 none (a new or loaded campaign).
extern int32_t SatsLastSatellite;
// The satellite a visit of the desk starts on: the one last looked at while it has days
// and fuel left, else the one with the most days left (the first of equals), else 0.
int32_t Sats_StartSatellite();

// Fills the slots through which the campaign's clock and results start the desktop's texts.
void Sats_ProvideCalls();
