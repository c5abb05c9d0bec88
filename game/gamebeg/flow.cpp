// Game_Begin: the menus, the campaign desktops and the missions between start-up and exit.
#include "game/gamebeg/flow.h"
#include "game/shared/campaignsave.h"
#include "game/shared/gameflow.h"

#include <cstdio>
#include <cstring>

#include "engine/error/error.h"
#include "engine/flic/flic.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sound/sound.h"
#include "engine/maths/maths.h"
#include "engine/screenmode/screenmode.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "game/alien/alien.h"
#include "game/g_sound/g_sound.h"
#include "game/gamebeg/gamebeg.h"
#include "game/alienres/alienres.h"
#include "game/fileread/areas.h"
#include "game/shared/staging.h"
#include "game/gamework/areas.h"
#include "game/gamework/campaign.h"
#include "game/gamework/clock.h"
#include "game/gamework/results.h"
#include "game/intro/frontend.h"
#include "game/intro/menu.h"
#include "game/main/missionrun.h"
#include "game/shared/missionstate.h"
#include "game/sats/sats.h"
#include "game/sgselect/campsave.h"
#include "game/select/briefing.h"
#include "game/select/debrief.h"
#include "game/select/score.h"
#include "game/shared/libraries.h"
#include "game/shared/shownname.h"
#include "game/shell/shell.h"

namespace {

constexpr const char* kFlowModule = "gamebeg";

// The libraries are closed while the engine is still up and opened again only once System_Init has
// run, so neither library call is made with the engine down.
void RestartEngine()
{
    Shell_CloseLibraries();
    // The engine's modules refuse a second start without a close between.
    System_Close(0);
    System_Init(0);
    Shell_OpenLibraries();
}

void SetScreenMode(int32_t mode) { Vesa_SetMode(mode); }

// areaIndex counts from 0 and matters only to side 1. The alien calls take no area, so for side 2
// the result is the same whichever area is fought over.
void MarkCampaignObjects(int32_t side, int32_t areaIndex)
{
    if (side == 1) {
        Campaign_MarkResearched(areaIndex);
        Campaign_MarkAreaStock(areaIndex);
    } else {
        Campaign_MarkBoughtAlienObjects();
        Campaign_MarkAlienAbilities();
    }
}

// Unlike MarkCampaignObjects, this takes the area as CurrentArea counts it, from 1. The 16 spare
// bytes of the buffer hold the nine characters of "\cost.txt" and the terminator.
void WriteCampaignCosts(int32_t area, int32_t level)
{
    char destination[kGamePathSize + 16];
    std::snprintf(destination, sizeof destination, "%s\\cost.txt", Game.WorkPath);
    Campaign_WriteLevelCost("cost.txt", destination, area, 0);
    Campaign_WriteAlienCosts(level);
}

// The side is the player's and the rules are the opponent's: side 2 brings in the human AI, any
// other side the alien AI. Each pair reads before it applies.
void ApplyCampaignCounterparts(int32_t side)
{
    if (side == 2) {
        Campaign_ReadHumanAI();
        Campaign_ApplyHumanAI();
    } else {
        Campaign_ReadAlienAI();
        Campaign_ApplyAlienAI();
    }
}
void CdStop() { GameSound_CdStop(); }

// A screen this build does not have.
template <class F>
F Need(F call, const char* name)
{
    // The checked pointer is returned so that a caller can test and call in one expression. The
    // exit after the error report keeps a null entry from ever being called.
    if (!call) {
        char text[128];
        std::snprintf(text, sizeof text, "%s: not part of this version of the game", name);
        Error_Handler(text, 1, ERROR_PLACE(kFlowModule));
        std::exit(1);
    }
    return call;
}

void LoadFont(const char* name, const char* failure)
{
    const int32_t slot = Text_LoadFont(name);
    // A negative slot means the font did not load. That ends the program, so code after a LoadFont
    // call can rely on the new font being the selected one.
    if (slot < 0) {
        Error_Handler(failure, 1, ERROR_PLACE(kFlowModule));
        std::exit(1);
    }
    Text_SetFont(slot);
}

void LoadLcdFont() { LoadFont("fonts\\lcd2.fnt", "FAILED TO OPEN ( fonts\\lcd2.fnt ) FILE"); }

// Retrieve_Dir leaves its answer in RetrievedDataPath, and the copy cuts it to the size of
// Game.DataPath. Without a GAME_DATAPATH line the data path becomes empty.
void TakeDataPath()
{
    Retrieve_Dir();
    std::snprintf(Game.DataPath, sizeof Game.DataPath, "%s", RetrievedDataPath);
}

// Makes every campaign entry of the name available.
void MarkAvailable(const char* name)
{
    for (int32_t i = 0; i < kCampaignLoopObjects; ++i)
        if (std::strcmp(CampaignObjectNames[static_cast<size_t>(i)], name) == 0)
            CampaignAvail[static_cast<size_t>(i)] = 1;
}

// The first four names are opened for both sides; the grenade and trooper entries only when the
// player is side 2.
void MarkForcedObjects(int32_t side)
{
    for (const char* name : {"AlienLaserMan", "AlienSulphurMan", "HPower", "APower"})
        MarkAvailable(name);
    if (side == 2)
        for (const char* name : {"HumanGrenade", "HumanTrooper"})
            MarkAvailable(name);
}

int32_t ArcadeLevel()
{
    // The level tables are indexed from 1. A series level outside 1..30 is read as mission 1
    // instead of running off the table.
    const int32_t m = SeriesLevel >= 1 && SeriesLevel <= 30 ? SeriesLevel : 1;
    return Game.Side == 1 ? HumanMissionLevels[static_cast<size_t>(m)] : AlienMissionLevels[static_cast<size_t>(m)];
}

int32_t NetworkLevel()
{
    const int32_t n = Game.Level >= 1 && Game.Level <= 26 ? Game.Level : 1;
    return NetworkLevels[static_cast<size_t>(n)];
}

// Turns the area into its mission files and levels through the shuffled order: with CurrentArea 5
// and AreaOrder[4] holding 12, the result is CampaignSlots[12]. PrepareMission and RunMission both
// ask here, so the files moved and the level run belong to the same slot. An area out of range
// counts as the first, and a slot beyond the table as slot 0.
const CampaignSlot& CurrentSlot()
{
    const int32_t a = CurrentArea >= 1 && CurrentArea <= kCampaignAreas ? CurrentArea - 1 : 0;
    const uint8_t slot = AreaOrder[static_cast<size_t>(a)];
    return CampaignSlots[slot < CampaignSlots.size() ? slot : 0];
}

// The campaign start state of the side.
void StartCampaign(int32_t side)
{
    if (side != 2) {
        Sats_CampaignStart(side);
        return;
    }
    AlienCmd_CampaignStart();
}

// What a stage tells its caller: Menus goes back to BeginGame's loop for another pass, Mission
// carries on with the mission loop, and Leave ends the game.
enum class Next { Menus, Mission, Leave };

// The side's desktop and staging before a mission.
Next PrepareMission()
{
    const bool campaign = Game.GameMode == 1;
    const int32_t side = Game.Side == 1 ? 1 : 2;
    if (campaign) {
        if (side == 1) {
            int32_t state = Need(GameFlow.satsSetup, "The human campaign desktop")();
            // Each frame call takes the state the last one returned, beginning with the one from
            // the setup. State 0 closes the desktop.
            while ((state = Need(GameFlow.satsFrame, "The human campaign desktop")(state)) != 0) {
            }
        } else {
            Need(GameFlow.alienDesktop, "The alien campaign desktop")();
        }
        // The desktop answers through EndState, and 2 means back to the menus.
        if (EndState == 2) {
            IntroSkip = 2;
            GameFlow.reinit();
            return Next::Menus;
        }
        // AfterMission tests EndState again once the results are read, so a value left by the
        // desktop must not still be there.
        EndState = 0;
    }
    Game.Side = static_cast<uint32_t>(side);
    CampaignStock.fill(0);
    if (campaign) {
        // A campaign mission's availability is its own (researched, stocked, bought and
        // forced objects): the whole side's, which a single mission opens, is not set.
        const int32_t a = CurrentArea >= 1 ? CurrentArea - 1 : 0;
        Need(GameFlow.markCampaignObjects, "The campaign's availability rules")(side, a);
        Campaign_MarkSideBuildings(side);
        // The opponent's buildings are opened too, not just those of the player's side.
        Campaign_MarkSideBuildings(side == 1 ? 2 : 1);
        if (side == 1)
            AlienAbilityFlags[14] = AlienAbilityFlags[15] = 1;
        MarkForcedObjects(side);
        const CampaignSlot& slot = CurrentSlot();
        Move_StrategyData(side == 1 ? slot.humanFile : slot.alienFile);
        Need(GameFlow.writeCampaignCosts, "The campaign's cost writer")(CurrentArea,
                                                                        side == 1 ? slot.humanLevel : slot.alienLevel);
        return Next::Mission;
    }
    GameFlow.reinit();
    // A network game has no briefing, whatever the flags say.
    if (!(IntroFlags & INTRO_NO_BRIEFING) && !Game.NetworkOn) {
        Need(GameFlow.frontBriefing, "The briefing screen")(SeriesLevel);
        // Any nonzero MenuResult from the briefing cancels the mission.
        if (MenuResult) {
            IntroSkip = 2;
            return Next::Menus;
        }
    }
    Campaign_SetAvailBySide(side);
    AlienAbilityFlags[14] = AlienAbilityFlags[15] = 1;
    // In a network game only player 0 moves the level's data; the other machines call
    // Move_BuildData instead. RunMission makes the same split, so the two must change together.
    if (!Game.NetworkOn)
        Move_GameData(SeriesLevel);
    else if (Game.PlayerNo == 0)
        Move_GameData(NetworkLevel());
    else
        Move_BuildData();
    return Next::Mission;
}

// Sets the record's mission fields and then runs the mission. PrepareMission must have staged the
// files first, since local.txt is read here.
void RunMission()
{
    if (Game.GameMode == 1) {
        Game.MissionResult = 0;
        // Needs CurrentArea and Game.Side, which are settled by now, and fills in the money that
        // the reset at the top of the mission loop had zeroed.
        Game_CampaignMissionSetup();
        Game.Mission = CurrentArea;
        Game.MissionResult = 0;
        const CampaignSlot& slot = CurrentSlot();
        GameFlow.missionRun(Game.Side == 1 ? slot.humanLevel : slot.alienLevel);
        return;
    }
    if (!Game.NetworkOn) {
        Level_ReadLocal("local.txt", ArcadeLevel());
    } else {
        if (Game.PlayerNo == 0)
            Level_ReadLocal("local.txt", NetworkLevel());
        // Difficulty 1 gives 40000, 2 gives 30000 and anything else 20000. This follows the level
        // read, so all eight slots start equal whatever player 0's level file put there.
        const int32_t money = Game.Difficulty == 1 ? 40000 : Game.Difficulty == 2 ? 30000 : 20000;
        for (size_t p = 0; p < 8; ++p)
            Game.Resources[p] = Game.StartResources[p] = money;
    }
    Game.MissionResult = 0;
    if (!Game.NetworkOn) {
        Game.Mission = static_cast<uint8_t>(SeriesLevel);
        GameFlow.missionRun(ArcadeLevel());
    } else {
        Game.Mission = static_cast<uint8_t>(Game.Level);
        // The mission loop set Clouds to 1 for this pass; a network mission replaces that and is
        // played by day.
        Game.Daylight = 1;
        Game.Clouds = 0;
        // Machines other than player 0 have read no level of their own and pass the fixed level 2.
        GameFlow.missionRun(Game.PlayerNo == 0 ? NetworkLevel() : 2);
    }
}

// Decides what follows a mission from MissionResult, EndState and GameActive, in that order.
// Mission is returned only when GameActive is still 1, which sends the loop round for the next
// one.
Next AfterMission()
{
    // Result 4 leaves the game at once: no results are read and no debriefing is shown.
    if (Game.MissionResult == 4) {
        GameFlow.reinit();
        return Next::Leave;
    }
    GameFlow.cdStop();
    const int32_t side = Game.Side == 1 ? 1 : 2;
    if (Game.GameMode == 1) {
        Need(GameFlow.readResults, "The campaign's results reader")(side, CurrentArea);
        // The results reader can end the campaign by setting EndState to 2. The opponent's rules
        // are then not applied.
        if (EndState == 2) {
            IntroSkip = 2;
            GameFlow.reinit();
            return Next::Menus;
        }
        Need(GameFlow.applyCounterparts, "The campaign's counterpart rules")(side);
    }
    GameFlow.reinit();
    if (Game.GameMode == 0) {
        if (IntroFlags & INTRO_NO_DEBRIEFING) {
            EndState = -1;
        } else {
            Need(GameFlow.frontDebrief, "The debriefing screen")(Game.NetworkOn ? NetworkLevel() : ArcadeLevel());
            // Overrides the debriefing's own answer, so a network game goes back to the menus
            // after one mission.
            if (Game.NetworkOn)
                EndState = -1;
        }
        GameFlow.reinit();
        // In a single game the debriefing decides: -1 and 2 lead to the menus, 3 leaves, and other
        // values fall through to the GameActive test.
        if (EndState == -1) {
            IntroSkip = 2;
            return Next::Menus;
        }
        if (EndState == 2)
            return Next::Menus;
        if (EndState == 3) {
            GameFlow.reinit();
            return Next::Leave;
        }
    }
    GameFlow.reinit();
    if (GameActive == 1)
        return Next::Mission;
    GameFlow.reinit();
    return Next::Leave;
}

// One pass of the menus and, when a game was chosen, its missions; Menus to come back.
Next MenusAndMissions()
{
    MusicVolumeSetting = 5;
    AreaTableLoaded = 0;
    Campaign_ClearAvail();
    Game_ShuffleAreaOrder();
    // A quick start is good for one pass. The first pass turns REQUESTED into USED, so coming back
    // here after its mission ends the program instead of opening the menus. A mission number above
    // 30 disables both tests.
    if (QuickStart.state == QUICKSTART_USED && QuickStart.mission <= 30)
        return Next::Leave;
    if (QuickStart.state == QUICKSTART_REQUESTED && QuickStart.mission <= 30) {
        GameActive = 1;
        MenuResult = 0;
        SeriesLevel = QuickStart.mission;
        Game.GameMode = 0;
        Game.Side = QuickStart.side == 0 ? 1 : 2;
        QuickStart.state = QUICKSTART_USED;
    }
    // The menus are entered for a quick start too, with GameActive and the mission already chosen.
    Need(GameFlow.introRun, "The front end's menus")();
    GameFlow.reinit();
    if (MenuResult == 1)
        return Next::Leave;
    // The menus can ask to be run again from the top, with a fresh shuffle of the areas.
    if (MenuResult == 3)
        return Next::Menus;
    // A game started from the menus starts its score afresh; a loaded mission save keeps
    // the score its header brought.
    const int32_t loadedScore = BattleSummary.missionScore;
    BattleSummary = BattleSummaryRecord{};
    if (MenuState.loading)
        BattleSummary.missionScore = loadedScore;
    LoadLcdFont();
    if (GameFlow.initAreas)
        GameFlow.initAreas();
    if (Game.GameMode == 1) {
        if (Game.Side == 1) {
            for (auto& stock : AreaStock)
                stock.fill(0);
            AreaStockCount.fill(0);
        }
        // The start state comes before any load. In the other order it would overwrite what the
        // save had just brought back.
        Need(GameFlow.campaignStart, "The campaign")(Game.Side == 1 ? 1 : 2);
        if (CampaignLoadRequest) {
            // The slot screen refused a damaged save over its own picture; a file that
            // changed since is refused here (the load says why) and the menu comes back.
            if (Need(GameFlow.loadCampaignSave, "The campaign save")(CampaignLoadSlot) != 1) {
                CampaignLoadRequest = 0;
                IntroSkip = 2;
                return Next::Menus;
            }
            // The human desktop's first visit keeps the loaded satellites and clears this.
            if (Game.Side != 1)
                CampaignLoadRequest = 0;
            Text_PrintMode = 2;
        }
    }
    // One round is one mission. The round begins by clearing the player lists, so money and
    // satellites have to be set again each time, which RunMission and the calls it makes do for
    // the money.
    for (;;) {
        Game.Clouds = 1;
        Game_ResetPlayerLists();
        MissionCount = Series_MissionCount(Game.Difficulty, Game.GameMode, Game.NetworkOn != 0);
        static constexpr const char* kFonts[5] = {"fonts\\lcd2.fnt", "fonts\\lcdfren.fnt", "fonts\\lcdgerm.fnt",
                                                  "fonts\\lcdspan.fnt", "fonts\\lcdital.fnt"};
        // The language picks the font for the screens before the mission, and a value past 4 uses
        // the first one. LoadLcdFont further down switches back to lcd2 for the mission itself.
        LoadFont(kFonts[Game.Language < 5 ? Game.Language : 0], "FAILED TO OPEN ( fonts\\lcd.fnt ) FILE");
        TakeDataPath();
        const Next prepared = PrepareMission();
        if (prepared != Next::Mission)
            return prepared;
        GameFlow.reinit();
        // The preparation can succeed and still find no game active; the program then leaves
        // without running a mission.
        if (!GameActive) {
            GameFlow.reinit();
            return Next::Leave;
        }
        if (Game.GameMode == 1 && Game.Side == 1)
            Need(GameFlow.humanDesktop, "The human campaign's transition")();
        LoadLcdFont();
        GameFlow.reinit();
        RunMission();
        const Next after = AfterMission();
        if (after != Next::Mission)
            return after;
    }
}

}  // namespace

// Works on CurrentPortal, so the caller has to select its portal first, as Intro_HumanDesktop does
// for each frame.
void Front_ShowPortalArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Portal_SetDisplay(1, 1, x, y);
    Portal_SetVisible(x, y, width, height);
    Portal_Display(CurrentPortal);
}

// Plays the desktop flic into one portal with the globe picture laid over its left part. A missing
// picture or flic ends the program, while a missing sound only leaves the transition silent.
void Intro_HumanDesktop()
{
    const int32_t screen = Portal_Create(640, 480, 640, 480, 0, 0, 2, 0);
    const int32_t globe = Portal_Create(448, 448, 448, 448, 0, 0, 2, 0);
    if (screen < 0 || globe < 0) {
        Error_Handler("FAILED TO OPEN ( sats\\bitmaps\\scre001.pcx ) FILE", 1, ERROR_PLACE(kFlowModule));
        std::exit(1);
    }
    for (const int32_t p : {screen, globe}) {
        Portal_Select(p);
        Portal_Clear(0);
    }
    if (PCX_LoadPortal("sats\\bitmaps\\scre001.pcx", globe) != 0) {
        Error_Handler("FAILED TO OPEN ( sats\\bitmaps\\scre001.pcx ) FILE", 1, ERROR_PLACE(kFlowModule));
        std::exit(1);
    }
    char name[kGamePathSize + 32];
    std::snprintf(name, sizeof name, "%s\\huscreen.flh", Game.FlicPath);
    const int32_t flic = Flic_Open(name, screen, 0, 0, FrontFlicFlags | FLIC_NO_SOUND);
    if (flic < 0) {
        const std::string text = Game_ShownName(name) + " has not been found";
        Error_Handler(text.c_str(), 1, ERROR_PLACE(kFlowModule));
        std::exit(1);
    }
    Flic_SetRate(flic, 0);
    const int32_t frames = FlicHandles[static_cast<size_t>(flic)].record.info.frames;
    const int32_t sample = Sound_LoadWav("sfx\\hudesk.wav");
    Portal_Select(screen);
    int32_t frame = Flic_NextFrame(flic);
    // The copy must follow the first flic frame, which would otherwise draw over the globe. At row
    // 16 the 448 rows sit centred in 480, with 16 left above and below.
    Portal_BlockCopy(globe, 0, 0, 448, 448, screen, 0, 16, 1);
    Portal_Display(screen);
    while (frame >= 0 && frame < frames) {
        frame = Flic_NextFrame(flic);
        Portal_Select(screen);
        // Only columns 450 to 639 are shown again. The globe ends at column 447, so the picture
        // displayed before the loop stays on the screen.
        Front_ShowPortalArea(450, 0, 190, 480);
        if (SoundOn && sample >= 0 && (frame == 3 || frame == 15 || frame == 28))
            Sound_PlaySample(sample, 0, -1, -1, 0);
    }
    Flic_Close(flic);
    if (sample >= 0)
        Sound_FreeSample(sample);
    Portal_Destroy(globe);
    Portal_Destroy(screen);
}

// Starts from a zeroed table, so an entry not filled in here is null and Need stops the game when
// the flow reaches it.
GameFlowCalls GameFlow_Defaults()
{
    GameFlowCalls c{};
    c.restartEngine = &RestartEngine;
    c.reinit = &Intro_Reinit;
    c.setScreenMode = &SetScreenMode;
    c.missionRun = &Mission_Run;
    c.cdStop = &CdStop;
    c.humanDesktop = &Intro_HumanDesktop;
    c.campaignStart = &StartCampaign;
    c.alienDesktop = &Alien_Desktop;
    c.satsSetup = &Sats_Setup;
    c.satsFrame = &Sats_Frame;
    c.markCampaignObjects = &MarkCampaignObjects;
    c.writeCampaignCosts = &WriteCampaignCosts;
    c.applyCounterparts = &ApplyCampaignCounterparts;
    c.initAreas = &Campaign_InitAreas;
    c.readResults = [](int32_t side, int32_t area) { side == 1 ? Results_ReadHuman(area) : Results_ReadAlien(area); };
    c.frontBriefing = &Front_Briefing;
    c.frontDebrief = &Front_Debrief;
    c.introRun = &Intro_Run;
    c.loadCampaignSave = &SaveGame_LoadCampaign;
    c.saveCampaign = &SaveGame_SaveCampaign;
    return c;
}

// The flow looks up each entry when it makes the call, so one replaced before the game begins
// takes effect. main does this with introRun for unattended runs.
GameFlowCalls GameFlow = GameFlow_Defaults();

namespace {

// Handed out in place of the table's own pointer, so the entry is looked up at the moment of
// saving. With no entry the save button does nothing.
void SaveCampaign()
{
    if (GameFlow.saveCampaign)
        GameFlow.saveCampaign();
}

}  // namespace

void Game_ShuffleAreaOrder()
{
    AreaOrder.fill(255);
    size_t filled = 0;
    // Draws are repeated until the last of the 28 places is filled, and a number already placed is
    // dropped: 5, 5, 9 gives places 0 and 1 the slots 5 and 9. The filler 255 can never be drawn,
    // because the remainder stays within 0..27.
    while (AreaOrder[27] == 255) {
        const auto r = static_cast<uint8_t>(Maths_Random() % 28);
        bool seen = false;
        for (size_t i = 0; i < filled; ++i)
            seen = seen || AreaOrder[i] == r;
        if (!seen)
            AreaOrder[filled++] = r;
    }
    AreaOrder[28] = 1;
    AreaOrder[29] = 2;
}

void Campaign_MarkSideBuildings(int32_t side)
{
    for (int32_t i = 0; i < kCampaignLoopObjects; ++i)
        if (CampaignObjectSides[static_cast<size_t>(i)] == side && CampaignPrices.kind[static_cast<size_t>(i)] == 3)
            CampaignAvail[static_cast<size_t>(i)] = 1;
}

int32_t Game_SweepTimeLimit(int32_t strength)
{
    // Each full ten of strength brings the sweep 180 frames forward: 10 gives 1800, 45 gives 1800
    // - 540 = 1260, and 90 to 99 give 360. Below 10, or from 100 up, there is no sweep.
    const int32_t d = strength / 10;
    return d >= 1 && d <= 9 ? 1800 - 180 * (d - 1) : -1;
}

void Game_CampaignMissionSetup()
{
    const int32_t a = CurrentArea >= 1 && CurrentArea <= kCampaignAreas ? CurrentArea - 1 : 0;
    // The area's sulphur cell as the campaign finds it everywhere else: row from the
    // globe's y, column from its x. Taking the row from x would read rows 12..23 of a
    // grid that has 12.
    const SulphurCellAt cell = Campaign_AreaCell(a);
    Game.MapClear =
        SulphurGrid.Cells[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)].Level < 70 ? 1 : 0;
    // Without a satellite over the area these two values stand: no zoom and no time limit.
    Game.ZoomPermit = 0;
    Game.TimeLimit = -1;
    bool laserSeen = false;
    for (int32_t i = 0; i < CampaignSatelliteCount && i < kMaxCampaignSatellites; ++i) {
        const CampaignSatellite& s = CampaignSatellites[static_cast<size_t>(i)];
        if (s.Area != a)
            continue;
        // One weather satellite is enough for the zoom. For lasers the first in the list decides
        // alone, even when its strength gives -1 and a later one would give a limit.
        if (s.Kind == SAT_WEATHER)
            Game.ZoomPermit = 1;
        else if (s.Kind == SAT_LASER && !laserSeen) {
            laserSeen = true;
            Game.TimeLimit = Game_SweepTimeLimit(s.Speed);
        }
    }
    // The campaign's early hours make a night mission.
    const int32_t w = CampaignClock.Hours;
    if (w >= 0 && w < 6) {
        Game.Daylight = 0;
        // Hours 0 and 1 give 70, 2 and 3 give 90, 4 and 5 give 110. By day NightLevel keeps its
        // old value.
        Game.NightLevel = w < 2 ? 70 : w < 4 ? 90 : 110;
    } else {
        Game.Daylight = 1;
    }
    int32_t money;
    if (Game.Side == 1) {
        money = CampaignAreas[static_cast<size_t>(a)].Funds;
    } else {
        // The stock is held to 0..130 and scaled so that a full 130 is worth 30000; a stock of 65
        // gives 15000.
        const int32_t s = AlienSiliconStock < 0 ? 0 : AlienSiliconStock > 130 ? 130 : AlienSiliconStock;
        money = static_cast<int32_t>(static_cast<double>(s) / 130.0 * 30000.0);
    }
    // A campaign has two sides, so only the first two slots get money, and both get the same
    // amount.
    for (size_t p = 0; p < 2; ++p)
        Game.Resources[p] = Game.StartResources[p] = money;
}

namespace {

// Brings the engine up, sets the defaults that the menus may change, and then runs either the
// single quick mission or the menu loop. The engine restart must come first, because the font load
// and the screen calls depend on it.
void BeginGame()
{
    GameFlow.restartEngine();
    Game.Clouds = 1;
    ErrorState.reporting = Debug_Check() ? 1 : 0;
    Text_PrintMode = 2;
    FrontFlicFlags = 0;
    const int32_t mb = MemorySize / 1048576;
    // The division drops the fraction and the tests are strict, so exactly 16 MB does not count as
    // over 16; 17 MB does.
    MemoryOver16MB = mb > 16;
    MemoryOver23MB = mb > 23;
    LoadLcdFont();
    TakeDataPath();
    ChosenSide = Player_Retrieve() == 1 ? 99 : 2;
    Game.Side = 1;
    Game.GameMode = 0;
    Game.Difficulty = 1;
    // Must come before the first mission, since the briefing and debriefing tests read IntroFlags.
    Read_IntroFlags();
    AlienResearchFlags.fill(0);
    AlienAbilityFlags.fill(0);
    AreaStatus.fill({});

    // Any answer but -1 is the number of a level to run directly. That path returns after one
    // mission and never reaches the menus.
    const int32_t quick = Intro_Available();
    if (quick != -1) {
        // The developer's shortcut: the work folder's files as they stand, no front end.
        GameFlow.setScreenMode(273);
        Game_ResetPlayerLists();
        Game.GameMode = 0;
        Game.Difficulty = 2;
        Level_ReadLocal("local.txt", quick);
        ChosenSide = 99;
        Game.Mission = static_cast<uint8_t>(quick);
        GameFlow.missionRun(quick);
        GameFlow.reinit();
        // A mission that was won or lost says so before the program ends: without the
        // debriefing the window would close on the result's first frames. A replay
        // runs unattended, and ends with its mission.
        const bool decided = Game.MissionResult == 1 || Game.MissionResult == 2;
        if (decided && !(IntroFlags & INTRO_NO_DEBRIEFING) && !PlaybackOn) {
            Need(GameFlow.frontDebrief, "The debriefing screen")(quick);
            GameFlow.reinit();
        }
        return;
    }
    SeriesLevel = 1;
    Game_MusicInit(MusicOn, SoundOn);
    // The loop body is empty because each call is a whole pass. MenusAndMissions never returns
    // Mission, so the loop ends on Leave.
    while (MenusAndMissions() == Next::Menus) {
    }
}

}  // namespace

// Only stores the two entry points and starts nothing, so it has to run before the shell begins
// the game.
void GameBeg_ProvideCalls()
{
    GameFlowEntry.begin = &BeginGame;
    CampaignSave.save = &SaveCampaign;
}
