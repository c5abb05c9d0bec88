/*
 * Prepares the fonts, pictures, sprites and terrain of a mission by running a fixed table of small
 * steps in order. The steps share globals instead of passing arguments: hDesktop is created,
 * painted, perhaps printed on, cut into smaller portals and then destroyed. The loading animation
 * is opened before the cut and handed to LoadingScreen, so that it is ready when the terrain is
 * read. Two lookups by side give the animation's place and the dialog picture names.
 */
#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/game.h"
#include "game/shared/art.h"
#include "game/shared/shownname.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/object/activity.h"
#include "game/terain/terrain.h"


namespace {

constexpr const char* kMissionInitModule = "mission";
constexpr uint32_t kMissionInitOpaque = 1;
constexpr int32_t kTextModeNormal = 2;

// N comes from the array itself, so a longer text is cut to N - 1 characters and still ends in a
// zero; a plain pointer does not compile.
template <size_t N>
void SetText(char (&dest)[N], const char* text)
{
    std::snprintf(dest, N, "%s", text);
}

// Shows a portal's visible window at a screen position.
// Puts the portal's place on the screen; the portal is selected.
bool Place(int32_t portal, int32_t x, int32_t y)
{
    if (Portal_Select(portal) < 0)
        return false;
    Portal_SetDisplay(1, 1, x, y);
    return true;
}

int32_t CreateOrDie(int32_t width, int32_t height, const char* message)
{
    const int32_t portal = Portal_Create(width, height, width, height, 0, 0, 2, 1);
    if (portal < 0)
        Error_Handler(message, 1, ERROR_PLACE(kMissionInitModule));
    return portal;
}

// Every value but 2 counts as human, the same split that Mission_LoadFlicPlace and
// Mission_DialogSpriteNames make.
bool Human() { return Game.Side != 2; }

void LoadFonts()
{
    ActivityLoadCounter = 0;
    AnimPath[0] = 0;
    SetText(AnimPath, "d:\\");
    SetText(Game.DataPath, "qj_data");
    Text_FreeAllFonts();
    MissionFonts.digi2 = Text_LoadFont("fonts\\digi2.fnt");
    MissionFonts.system = Text_LoadFont("fonts\\system.fnt");
    MissionFonts.info = Text_LoadFont("fonts\\infofont.fnt");
    MissionFonts.digi = Text_LoadFont("fonts\\digifont.fnt");
    MissionFonts.lcd2 = Text_LoadFont("fonts\\lcd2.fnt");
    Text_SetFont(MissionFonts.system);
    Text_PrintMode = kTextModeNormal;
}

void CreateDesktopPortal()
{
    hDesktop = CreateOrDie(640, 480, "FAILED TO CREATE (hDesktop) PORTAL");
    Portal_Select(hDesktop);
}

void DrawPicture()
{
    if (Human())
        Art_DrawHumanPicture();
    else
        Art_DrawAlienPicture();
}

// The step table runs this only when Game.Daylight is 1; with 0 the night step of the mission's
// set-up loads the same art later.
void LoadArt()
{
    if (Human())
        Art_LoadHuman();
    else
        Art_LoadAlien();
}

void LoadSweepSprites()
{
    char name[64];
    for (int32_t i = 0; i < kSatelliteFrames; ++i) {
        // The files are numbered from 1 and the array from 0: i = 0 loads mspi0001.
        std::snprintf(name, sizeof name, "sprites\\sats\\mspi%04d", i + 1);
        MissionSprites.satellite[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    for (int32_t i = 0; i < kLaserFrames; ++i) {
        std::snprintf(name, sizeof name, "gfx\\weapons\\laser\\laser1_%d", i + 1);
        MissionSprites.laser[static_cast<size_t>(i)] = Sprite_Load(name);
    }
    for (int32_t i = 0; i < kLaserFrames; ++i) {
        std::snprintf(name, sizeof name, "gfx\\weapons\\laser\\lnin%04d", i + 1);
        MissionSprites.beam[static_cast<size_t>(i)] = Sprite_Load(name);
    }
}

// Has to run before CutDesktop: the text at 100, 220 lies in the part copied to hViewWait and is
// kept there when hDesktop goes. With both switches on, the playback wording is used.
void PrintDemoName()
{
    if (PlaybackOn == 0 && RecordOn == 0)
        return;
    Portal_Select(hDesktop);
    char text[kGamePathSize + 32];
    std::snprintf(text, sizeof text, PlaybackOn ? "Playing demo : %s" : "Recording demo : %s", Game.DemoFile);
    Text_Print(100, 220, text);
}

void OpenLoadFlic()
{
    const LoadFlicPlace place = Mission_LoadFlicPlace(static_cast<int32_t>(Game.Side));
    LoadFlicPortal = Portal_Create(place.width, place.height, place.width, place.height, 0, 0, 2, 1);
    if (LoadFlicPortal < 0)
        return;   // the portal module has reported it
    Portal_Select(LoadFlicPortal);
    Portal_Clear(0);
    const std::string path = std::string(Game.FlicPath) + "\\" + place.file;
    LoadFlic = Flic_Open(path.c_str(), LoadFlicPortal, 0, 0, FLIC_NO_SOUND);
    if (LoadFlic < 0) {
        // The text names the animation, so that a missing one is found at once.
        const std::string text = "fhandle was -1 (" + Game_ShownName(path) + ")";
        Error_Handler(text.c_str(), 1, ERROR_PLACE(kMissionInitModule));
        return;
    }
    Flic_SetRate(LoadFlic, 0);
    Portal_SetDisplay(1, 1, place.x, place.y);
    Flic_NextFrame(LoadFlic);
    Portal_Display(LoadFlicPortal);
    // The level's loaders step it while they read.
    LoadingScreen = {LoadFlic, LoadFlicPortal};
}

// The desktop picture is cut into the side panel strip and the view's waiting picture.
void CutDesktop()
{
    // The human view covers rows 16 to 463 of the picture, the alien one rows 0 to 447; the strip
    // is columns 448 to 639 for both. ShowBackScreen puts the playing view at the same row.
    const bool human = Human();
    hScreenAnimScreen = CreateOrDie(192, 480, "FAILED TO CREATE (hScreenAnimScreen) PORTAL");
    if (human)
        hScreenAnimScreen2 = CreateOrDie(192, 480, "FAILED TO CREATE (hScreenAnimScreen2) PORTAL");
    hViewWait = CreateOrDie(448, 448, "FAILED TO CREATE (hViewWait) PORTAL");
    // Each portal is filled before it is shown: a new portal holds whatever its memory
    // held before, which the screen would show as streaks. The view part is not shown
    // here at all: the briefing page stays on the screen while the mission loads (a
    // network game shows it when it waits for the other players).
    const int32_t top = human ? 16 : 0;
    Place(hViewWait, 0, top);
    Portal_BlockCopy(hDesktop, 0, top, 448, 448, hViewWait, 0, 0, kMissionInitOpaque);
    Portal_BlockCopy(hDesktop, 448, 0, 192, 480, hScreenAnimScreen, 0, 0, kMissionInitOpaque);
    if (human)
        Portal_BlockCopy(hDesktop, 448, 0, 192, 480, hScreenAnimScreen2, 0, 0, kMissionInitOpaque);
    if (Place(hScreenAnimScreen, 448, 0))
        Portal_Display(hScreenAnimScreen);
}

void LoadTerrain()
{
    Portal_Destroy(hDesktop);
    hDesktop = -1;
    // The strip shown by CutDesktop covers columns 448 to 639 and with them the animation, at 466
    // for humans and 489 for aliens, so the animation is shown again on top.
    if (LoadFlicPortal >= 0)
        Portal_Display(LoadFlicPortal);
    Terrain_LoadMap();
}

bool IsAlien() { return !Human(); }
bool InDaylight() { return Game.Daylight == 1; }

// The order carries dependencies: hDesktop must exist before it is printed on, the text must be
// there before the cut, and the cut must be done before LoadTerrain destroys the portal.
constexpr MissionStep kInitSteps[] = {
    {"fonts", nullptr, LoadFonts},
    {"hDesktop", nullptr, CreateDesktopPortal},
    {"desktop.txt", nullptr, Mission_ReadDesktopKeys},
    {"desktop picture", nullptr, DrawPicture},
    {"desktop art", InDaylight, LoadArt},
    {"sweep sprites", nullptr, LoadSweepSprites},
    {"demo text", IsAlien, PrintDemoName},
    {"loading flic", nullptr, OpenLoadFlic},
    {"cut desktop", nullptr, CutDesktop},
    {"Terrain_LoadMap", nullptr, LoadTerrain},
};

}  // namespace

std::span<const MissionStep> Mission_InitSteps() { return kInitSteps; }

// Mission_SetupPlan finds the nested steps by comparing a step's run pointer with this function,
// so the set-up table has to hold it directly and not inside a lambda.
void Mission_Init() { Mission_RunSteps(Mission_InitSteps()); }

LoadFlicPlace Mission_LoadFlicPlace(int32_t side)
{
    if (side == 2)
        return {"aloadglo.flh", 140, 120, 489, 247};
    return {"load.flh", 160, 100, 466, 351};
}

// DialogSprites reads the names by position, and an empty one becomes the handle -1 there instead
// of a load.
std::array<std::string, 6> Mission_DialogSpriteNames(int32_t side, int32_t language)
{
    static constexpr const char kLetter[5] = {0, 'f', 'g', 's', 'i'};
    // A language outside 0..4 gets no letter, just like language 0. The human abort picture is
    // habort for 0 and hfabort for 1; the build picture also changes its ending, from hbuild to
    // hfbuildu.
    const char letter = language >= 0 && language < 5 ? kLetter[language] : 0;
    const std::string l = letter != 0 ? std::string(1, letter) : std::string();
    if (side == 2)
        return {"desktop\\alien\\a" + l + "abort", "desktop\\alien\\a" + l + "sell", "", "", "",
                "desktop\\alien\\a" + l + "quit"};
    return {"desktop\\human\\h" + l + "abort",
            "desktop\\human\\h" + l + "sell",
            "desktop\\human\\h" + l + (letter != 0 ? "buildu" : "build"),
            "sats\\sprites\\hdiabuty",
            "sats\\sprites\\hdiabutn",
            "desktop\\human\\h" + l + "quit"};
}
