#include "game/main/missionrun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/cost/abilities.h"
#include "game/cost/costload.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/netlost.h"
#include "game/shared/switches.h"
#include "game/shared/brief.h"
#include "game/shared/art.h"
#include "game/main/bind.h"
#include "game/main/console.h"
#include "game/main/debugkeys.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/cutscene.h"
#include "game/main/mission.h"
#include "game/main/slider.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/misc/pointers.h"
#include "game/object/alliance.h"
#include "game/object/activity.h"
#include "game/object/level.h"
#include "game/object/results.h"
#include "game/power/power.h"
#include "game/prereq/prereq.h"
#include "game/shared/framestep.h"
#include "game/route/jobs.h"
#include "game/screen/panel.h"
#include "game/terain/cloud.h"
#include "game/terain/grids.h"
#include "game/terain/prints.h"
#include "game/terain/terrain.h"

int32_t MissionLevel = 1;
int32_t BriefingCut = 0;

namespace {

bool Networked() { return Game.NetworkOn != 0; }
bool HumanDesktop() { return DesktopSide == 1; }
bool AtNight() { return Game.Daylight == 0; }
bool MapClear() { return Game.MapClear != 0; }

// The mission's results go to the work folder at its end, and a results file that cannot
// be written ends the program there: the player is told before the mission is played.
void CheckWorkFolder()
{
    const std::string name = std::string(Game.WorkPath) + "\\results.txt";
    const int error = YRL_WholeWriteError(name.c_str());
    if (error == 0)
        return;
    const std::string text = "CANNOT WRITE ( results.txt ) FILE: " + File_WriteErrorText(error, "the work folder") +
                             "; the mission is not started";
    Error_Handler(text.c_str(), 1, ERROR_PLACE("main"));
    std::exit(1);
}

void GuardLoading()
{
    // While the mission loads a network time-out never aborts.
    Net_State().boxSuppressed = 1;
    Net_State().abort = 0;
    Game.Level = MissionLevel;
    MissionEnd = 0;
}

void StartClock()
{
    MissionClock = {};
    Flic_StartTimer();
}

void NetworkSlot() { Game.PlayerNo = Net_GetLocalSlot(); }

void ShowBackScreen()
{
    Portal_Select(BackScreen);
    const bool human = HumanDesktop();
    Portal_SetDisplay(1, 1, 0, human ? 16 : 0);
    Mouse_SetLimits(0, 447, 0, 447);
    // The pointer is read in the view's pixels, where it is drawn.
    Mouse_SetOrigin(0, human ? 16 : 0);
    Mouse_SetPos(224, human ? 240 : 224);
}


void CloudsAndRings()
{
    Cloud_Fill(1);
    Terrain_MarkRings(255, 20, 30);
    Art_LoadTerraformIcons();
    Power_Load();
    GameSound_LoadList();
}

void InitLevel()
{
    Terrain_ResetFootprintLog();
    Object_InitLevel();
    if (hScreenAnimScreen >= 0)
        Portal_Display(hScreenAnimScreen);
    Desktop_InitPointerView();
    if (Game.GameMode == 0)
        Slider_Load();
    Panel_ResetWindows();
    Console_InitTypeTable();
    EventCycle = 0;
    Prereq_Load("PREREQ.TXT");
}

void RevealMap()
{
    const CloudRect r = Mission_ClearMapRect(TerrainMap.BlockMapWidth, TerrainMap.BlockMapHeight, Game.SmallCells != 0);
    Cloud_Reveal(r.cx, r.cz, r.hw, r.hh);
}

void ShadeAndLatches()
{
    Portal_Select(BackScreen);
    Sprite_SetShade(80);
    Input_ReleaseLatches();
}

void LoadPalettes()
{
    constexpr const char* kNames[] = {"sprites\\anew\\pals\\PAL3.PAL", "sprites\\htank\\PULPAL1.PAL",
                                      "sprites\\htank2\\PULPAL5.PAL"};
    for (size_t i = 0; i < MissionSprites.palettes.size(); ++i)
        MissionSprites.palettes[i] = Palette_Load(kNames[i], -1, 0);
}

void Worth()
{
    Mission_ComputeWorth();
    Game.Wins.fill(0);
    Game.Level = MissionLevel;
    Game.FrameCount = 0;
}

// The first exchange of the world; the view says why it may take a while.
void WaitForOthers()
{
    if (hViewWait >= 0) {
        Portal_Select(hViewWait);
        constexpr const char* kWaiting = "Waiting for other players";
        Text_Print((448 - 8 * static_cast<int32_t>(std::strlen(kWaiting))) / 2, 220, kWaiting);
        Portal_Display(hViewWait);
    }
    GameNet_ClaimAbsentPlayers();
    GameNet_FrameSync(ViewState.centreX, ViewState.centreZ, ViewState.zoom, LeaveRequest);
}

void ReleaseGuard()
{
    Net_State().boxSuppressed = 0;
    Alliance_Init();
    if (hViewWait >= 0)
        Portal_Destroy(hViewWait);
    hViewWait = -1;
    Portal_Select(BackScreen);
}

void Night()
{
    if (Game.MemorySwitch != 16)
        Terrain_DarkenBlocks();
    Sprite_SetBrightness(-1, Game.NightLevel);
    Palette_SetBrightness(-1, Game.NightLevel);
    // Loaded after the darkening, so that the desktop keeps its colours.
    if (HumanDesktop())
        Art_LoadHuman();
    else
        Art_LoadAlien();
}

void Panels()
{
    Panel_Init();
    for (int32_t p = 0; p < kInfoPanels; ++p)
        Panel_Reset(p);
    if (HumanDesktop())
        Pointer_LoadHuman();
    else
        Pointer_LoadAlien();
}

int32_t LoadOrNone(const std::string& name) { return name.empty() ? -1 : Sprite_Load(name.c_str()); }

void DialogSprites()
{
    const auto names = Mission_DialogSpriteNames(DesktopSide, Game.Language);
    MissionSprites.abort = LoadOrNone(names[0]);
    MissionSprites.sell = LoadOrNone(names[1]);
    MissionSprites.build = LoadOrNone(names[2]);
    MissionSprites.yes = LoadOrNone(names[3]);
    MissionSprites.no = LoadOrNone(names[4]);
    MissionSprites.quit = LoadOrNone(names[5]);
    MissionSprites.noPower[0] = Sprite_Load("gfx\\power\\nopwer1");
    MissionSprites.noPower[1] = Sprite_Load("gfx\\power\\nopwer2");
    MissionSprites.gadDown = Sprite_Load("gaddn.raw");
    MissionSprites.gadUp = Sprite_Load("gadup.raw");
}

void LaunchScreen()
{
    // A replay runs unattended: nobody is there to answer the launch screen, and what
    // it shows changes nothing the recording drives.
    BriefingCut = PlaybackOn ? 1 : Brief_LaunchScreen();
}

void StartInput()
{
    // A replay without its recording would run on with nobody's input.
    if (PlaybackOn && Mouse_StartPlayback(Game.DemoFile) != 0) {
        const std::string text = std::string("FAILED TO OPEN (") + Game.DemoFile + ") FILE";
        Error_Handler(text.c_str(), 1, ERROR_PLACE("main"));
        PlaybackOn = 0;
    }
    if (RecordOn)
        Mouse_StartRecord(Mission_RecordPath().c_str());
}

void StartMusic()
{
    GameSound_CdInit();
    CdTrack = Mission_CdTrackOf(MissionLevel);
    if (MusicOn)
        GameSound_CdPlayTrack(CdTrack);
}

void FirstCount()
{
    Power_UpdateAll(0);
    // The local player's menus are drawn on the launch screen, before the first frame
    // works out what that player may buy: without this they would show the cost
    // table's state before any prerequisite was checked. Every frame does it again.
    Cost_UpdateAvailability(Game.PlayerNo);
    Player_UpdateHealth();
    AlienPanelItem = AlienPanel_NextItem(AlienPanelItem);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    StartTime = {static_cast<uint8_t>(local.tm_hour), static_cast<uint8_t>(local.tm_min),
                 static_cast<uint8_t>(local.tm_sec)};
}

// The human desktop opens with its start flic unless the launch screen was cut short.
void StartFlic()
{
    char path[kGamePathSize + 16];
    std::snprintf(path, sizeof path, "%s\\screen.flh", Game.FlicPath);
    Mission_PlayStartFlic(path, 0, 0, 0, 0, 0, -1);
}

void StartView()
{
    Mission_StartView();
}

constexpr MissionStep kSetupSteps[] = {
    {"work folder", nullptr, CheckWorkFolder},
    {"guard loading", nullptr, GuardLoading},
    {"Game.Virtual 0", Networked, [] { Game.Virtual = 0; }},
    {"GameNet_ExchangeSetup", Networked, [] { GameNet_ExchangeSetup(); }},
    {"mission clock", nullptr, StartClock},
    {"Mission_ResetState", nullptr, Mission_ResetState},
    {"Desktop_CreatePortals", nullptr, Desktop_CreatePortals},
    {"Route_Init", nullptr, Route_Init},
    {"Mission_Init", nullptr, Mission_Init},
    {"Bind_Load", nullptr, Bind_Load},
    {"local slot", Networked, NetworkSlot},
    {"show BackScreen", nullptr, ShowBackScreen},
    {"Brief_Init", nullptr, [] { Brief_Init(BackScreen); }},
    {"Game.Virtual 0 at night", AtNight, [] { Game.Virtual = 0; }},
    {"Cost_Load", [] { return DesktopSide == 1 || DesktopSide == 2; }, [] { Cost_Load("cost.txt"); }},
    {"AbilityCosts_Load", nullptr, [] { AbilityCosts_Load((std::string(Game.WorkPath) + "\\aa_costs.txt").c_str()); }},
    {"clouds and rings", nullptr, CloudsAndRings},
    {"Object_InitLevel", nullptr, InitLevel},
    {"Cloud_Reveal", MapClear, RevealMap},
    {"shade and latches", nullptr, ShadeAndLatches},
    {"palettes", nullptr, LoadPalettes},
    {"Mission_ComputeWorth", nullptr, Worth},
    {"start view", nullptr, StartView},
    {"wait for other players", Networked, WaitForOthers},
    {"release guard", nullptr, ReleaseGuard},
    {"night", AtNight, Night},
    {"panels and pointers", nullptr, Panels},
    {"dialog sprites", nullptr, DialogSprites},
    {"Brief_LaunchScreen", nullptr, LaunchScreen},
    {"input recording", nullptr, StartInput},
    {"CD", nullptr, StartMusic},
    {"Power_UpdateAll", nullptr, FirstCount},
    {"Power_CentreOnPlant", Networked, Power_CentreOnPlant},
    {"Mission_PlayStartFlic", [] { return DesktopSide == 1 && BriefingCut == 0; }, StartFlic},
};

}  // namespace

void Mission_RunSteps(std::span<const MissionStep> steps)
{
    for (const MissionStep& s : steps)
        if (s.applies == nullptr || s.applies())
            s.run();
}

std::span<const MissionStep> Mission_SetupSteps() { return kSetupSteps; }

std::vector<std::string> Mission_SetupPlan()
{
    std::vector<std::string> plan;
    auto add = [&](std::span<const MissionStep> steps, const std::string& prefix, auto& self) -> void {
        for (const MissionStep& s : steps) {
            if (s.applies != nullptr && !s.applies())
                continue;
            plan.push_back(prefix + s.name);
            if (s.run == Mission_Init)
                self(Mission_InitSteps(), prefix + "Mission_Init: ", self);
        }
    };
    add(Mission_SetupSteps(), "", add);
    return plan;
}

void Mission_StartView()
{
    ViewState.centreX = StartCentreX != -1 ? StartCentreX : TerrainMap.BlockMapWidth * 32;
    ViewState.centreZ = StartCentreZ != -1 ? StartCentreZ : TerrainMap.BlockMapHeight * 32;
    ViewState.zoom = StartZoom;
    DesktopModes.BandBoxDrag = 0;
}

CloudRect Mission_ClearMapRect(int32_t width, int32_t height, bool smallCells)
{
    if (!smallCells)
        return {width / 2, height / 2, width / 2, height / 2};
    const int32_t hw = width / 4, hh = height / 4;
    return {(width & 2) == 0 ? hw - 1 : hw, (height & 2) == 0 ? hh - 1 : hh, hw, hh};
}

// A recording goes to the work folder, where the game writes its other files of a run:
// made beside the data under the name it is played back by, RECORD demo.rec would
// overwrite the set's own demo.
std::string Mission_RecordPath() { return std::string(Game.WorkPath) + "\\" + Game.DemoFile; }

void Mission_Run(int32_t level)
{
    MissionLevel = level;
    Mission_RunSteps(Mission_SetupSteps());
    Mission_Loop();
    Mission_CleanUp();
}

void Mission_CleanUp()
{
    if (PlaybackOn)
        Mouse_EndPlayback();
    if (RecordOn)
        Mouse_EndRecord();
    // The debriefing and the campaign read the results next: a file that could not be
    // written would leave them the last mission's, read as this one's. The mission's
    // end is cleaned up first, then the failure ends the program. A network game this
    // machine was put out of has no results of its own: nothing is written.
    const bool cutOff = Game.NetworkOn && Net_State().lost;
    if (cutOff) {
        std::printf("network: %s\n", NetLost_Texts(Net_State().lostWhy).line);
        std::fflush(stdout);
    }
    const bool resultsSaved = cutOff || Object_SaveResults() == 1;
    const int resultsError = errno;
    Sound_StopAll();
    GameSound_FreeAll();
    Panel_CloseFlics();
    // A loading aborted with Esc has closed the animation already.
    if (LoadFlic >= 0 && LoadingScreen.flic == LoadFlic)
        Flic_Close(LoadFlic);
    LoadFlic = -1;
    LoadingScreen = {};
    if (LoadFlicPortal >= 0)
        Portal_Destroy(LoadFlicPortal);
    LoadFlicPortal = -1;
    GameSound_CdStop();
    // The mission's use of the 70 Hz counter ends with it. A use left behind keeps the
    // event registered for good, so that the counter never starts again from 0, and once
    // the timer closes, flics timed on the counter wait for ticks that never come.
    Flic_StopTimer();
    Mission_WriteGameInf();
    if (!resultsSaved) {
        const std::string text =
            "FAILED TO WRITE ( results.txt ) FILE: " + File_WriteErrorText(resultsError, "the work folder");
        Error_Handler(text.c_str(), 1, ERROR_PLACE("main"));
        std::exit(1);
    }
}

std::string Mission_GameInfText()
{
    char text[256];
    std::snprintf(text, sizeof text, "M %d, SL %d\nF %d\nMW %d\nSC %d CT %s CD %s\n", Mem_GetFree(), SpritesLoaded,
                  Game.FrameCount, MaxPathLength, SampleCount, __TIME__, __DATE__);
    return text;
}

void Mission_WriteGameInf()
{
    if (Game.DebugMode == 0)
        return;
    YRL_File* f = File_Open("GAME.INF", "wt");
    if (f == nullptr)
        return;   // the file layer has reported it
    File_PutString(Mission_GameInfText().c_str(), f);
    File_Close(f);
}
