#include "game/main/missionrun.h"

#include <cstdio>

#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "engine/mouse/mouse.h"
#include "engine/sound/sound.h"
#include "game/g_sound/g_sound.h"
#include "game/gamebeg/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/object/alliance.h"
#include "game/object/level.h"
#include "game/qjnet/framesync.h"
#include "game/route/jobs.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

void Mission_StartView()
{
    ViewState.centreX = StartCentreX != -1 ? StartCentreX : TerrainMap.BlockMapWidth * 32;
    ViewState.centreZ = StartCentreZ != -1 ? StartCentreZ : TerrainMap.BlockMapHeight * 32;
    ViewState.zoom = StartZoom;
    DesktopModes.BandBoxDrag = 0;
}

std::string Mission_RecordPath() { return std::string(Game.WorkPath) + "\\" + Game.DemoFile; }

void Mission_Run(int32_t level)
{
    Game.Level = level;
    MissionEnd = 0;
    MissionClock = {};
    Flic_StartTimer();
    Mission_ResetState();
    Route_Init();
    Mission_ReadDesktopKeys();
    Terrain_LoadMap();
    Terrain_MarkRings(255, 20, 30);
    GameSound_LoadList();
    Object_InitLevel();
    Input_ReleaseLatches();
    Mission_ComputeWorth();
    Game.Wins.fill(0);
    Game.Level = level;
    Game.FrameCount = 0;
    Mission_StartView();
    View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.zoom);
    Alliance_Init();
    if (PlaybackOn)
        Mouse_StartPlayback(Game.DemoFile);
    if (RecordOn)
        Mouse_StartRecord(Mission_RecordPath().c_str());
    GameSound_CdInit();
    CdTrack = Mission_CdTrackOf(level);
    if (MusicOn)
        GameSound_CdPlayTrack(CdTrack);
    Player_UpdateHealth();
    AlienPanelItem = AlienPanel_NextItem(AlienPanelItem);

    Mission_Loop();

    if (PlaybackOn)
        Mouse_EndPlayback();
    if (RecordOn)
        Mouse_EndRecord();
    Sound_StopAll();
    GameSound_FreeAll();
    GameSound_CdStop();
    Mission_WriteGameInf();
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
