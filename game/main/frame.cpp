/*
 * Runs a mission one frame at a time: Mission_Loop repeats Mission_Frame until MissionEnd is set.
 * A frame takes input and steps the clock and power, draws the map and objects, waits until its
 * tick is due, then draws the desktop and pointer. Key handlers set latches in MissionLatches, and
 * the end of the frame releases them once the keys are up, so a held key acts once. When a mission
 * has a result, ResultCounter carries the closing display from frame to frame until LeaveRequest
 * is set. A network abort or the end of that display skips the rest of the frame's drawing and
 * upkeep, but not the network notes and the digest.
 */
#include "game/main/frame.h"

#include <algorithm>
#include <string>

#include "engine/cdaudio/cdaudio.h"
#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/flic/flic.h"
#include "engine/network/network.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/sound/sound.h"
#include "game/cost/costload.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/shared/switches.h"
#include "game/generic/script.h"
#include "game/shared/art.h"
#include "game/main/bind.h"
#include "game/main/button.h"
#include "game/main/cutscene.h"
#include "game/main/debugkeys.h"
#include "game/main/debugmenu.h"
#include "game/main/desktop.h"
#include "game/main/desktopdraw.h"
#include "game/main/desktoppointer.h"
#include "game/main/digest.h"
#include "game/main/hotkeys.h"
#include "game/main/humanpanel.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/modes.h"
#include "game/main/panelsteps.h"
#include "game/main/stats.h"
#include "game/shared/sweep.h"
#include "game/main/upkeep.h"
#include "game/main/view.h"
#include "game/object/update.h"
#include "game/power/power.h"
#include "game/shared/framestep.h"
#include "game/screen/panel.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/grids.h"
#include "platform/platform.h"
#include "platform/stop.h"

// Set by Left Shift with Escape and by the end of the result display. GameNet_FrameSync receives
// it, so a request made by the result display is passed on one frame later.
int32_t LeaveRequest = 0;
// Counts calls of Mission_ResultDisplay for the current result; 0 means the display has not begun.
int32_t ResultCounter = 0;
// Least number of ticks from one frame to the next, kept within 1 to 48 by Mission_FrameDelayKeys.
int32_t FrameDelay = 1;
uint32_t LastFrameTick = 0;
int32_t LShiftHeld = 0;
MissionLatchRecord MissionLatches;

namespace {

// Length of one tick in microseconds; integer division makes it 14285.
constexpr uint64_t kTickMicros = 1000000 / 70;

bool FrameDown(int32_t code) { return Mouse_GetKey(code) != 0; }
// Reads the key table directly, so loops that wait inside a single frame can see a key go up or
// down.
bool LiveDown(int32_t code) { return KeyState[static_cast<size_t>(code)].load(std::memory_order_relaxed) != 0; }


// The latched keys that the end of the frame releases on their own.
constexpr std::array<int32_t, 19> kLatchedKeys = {
    MKEY_ENTER, MKEY_RCTRL, MKEY_SLASH, MKEY_ESC, MKEY_L, 59, 60, 62, 63, 64, 65, 66, 68,
    MKEY_Z, 24, MKEY_PADENTER, MKEY_EQUALS, MKEY_MINUS, MKEY_BACKSLASH,
};

// One layer of a status picture over the view's centre; a picture that was not loaded
// is not drawn.
void DrawStatus(StatusRole role, uint32_t mode)
{
    const int32_t sprite = StatusPictures[static_cast<size_t>(role)];
    if (sprite >= 0)
        Sprite_DirectScaledFrame(288, 256, 100, sprite, 0, mode);
}

// A campaign mission has no debriefing: its result picture stays longer, with a line
// that says why the mission ended.
const char* ResultReason = "";

// Result 1 or 2 can come about with fighting units still left, so the unit count picks the
// wording. Results other than 1 and 2 give an empty text, which draws no box.
const char* FindResultReason()
{
    if (Game.MissionResult == 1)
        return Script_UsefulUnits(true) < 1 ? "NO ENEMY FIGHTING UNIT IS LEFT" : "MISSION COMPLETE";
    if (Game.MissionResult == 2)
        return Script_UsefulUnits(false) < 1 ? "ALL YOUR FIGHTING UNITS ARE LOST" : "MISSION FAILED";
    return "";
}

void DrawResultReason()
{
    if (Game.GameMode != 1 || ResultReason[0] == '\0' || MissionFonts.system < 0)
        return;
    // Eight pixels a character plus a margin of 4: "MISSION COMPLETE" has 16 characters, so the
    // width is 132 and the box starts at 288 - 66 = 222, centred on the view.
    const int32_t width = 8 * static_cast<int32_t>(std::char_traits<char>::length(ResultReason)) + 4;
    Desktop_TextBox(ResultReason, 288 - width / 2, 330, 0, Col_RGBTo565(255, 255, 255));
}

void DrawResultPicture()
{
    if (BackScreen < 0)
        return;
    Portal_Select(BackScreen);
    // The shade is shared drawing state, so it is put back after the layers are drawn.
    const int32_t shade = Sprite_GetShade();
    if (Game.MissionResult == 1) {
        Sprite_SetShade(150);
        DrawStatus(STATUS_COMPLETE1, 3);
        if (DesktopSide == 2 && Game.Language == 0) {
            DrawStatus(STATUS_COMPLETE2, 3);
            DrawStatus(STATUS_COMPLETE3, 2);
        } else {
            DrawStatus(STATUS_COMPLETE2, 2);
        }
    } else if (Game.MissionResult == 2) {
        Sprite_SetShade(255);
        DrawStatus(STATUS_FAILED1, 4);
        DrawStatus(STATUS_FAILED2, 2);
    }
    Sprite_SetShade(shade);
    DrawResultReason();
}

}  // namespace

// Runs after the frame's key handlers; a latch cleared earlier could let the same press act twice.
void Input_ReleaseLatches()
{
    for (int32_t code : kLatchedKeys)
        if (!FrameDown(code))
            MissionLatches.key[static_cast<size_t>(code)] = 0;
    // Both keys must be up together: letting go of M while Left Shift stays down keeps the latch,
    // and a second M does not toggle the music.
    if (!FrameDown(MKEY_M) && !FrameDown(MKEY_LSHIFT))
        MissionLatches.music = 0;
    if (!FrameDown(MKEY_S) && !FrameDown(MKEY_LSHIFT))
        MissionLatches.sound = 0;
    if (!FrameDown(KeyBindings[BIND_REPEAT_COMMAND]))
        MissionLatches.repeat = 0;
    // Releasing space also changes the strip's state, so it is kept out of kLatchedKeys. While
    // PanelHold is set the latch stays, and the change happens in a later frame.
    uint8_t& space = MissionLatches.key[MKEY_SPACE];
    if (space != 0 && !FrameDown(MKEY_SPACE) && MissionModes.PanelHold == 0) {
        MissionModes.StripState = 2;
        space = 0;
    }
}

void Mission_FrameDelayKeys()
{
    if (LiveDown(MKEY_COMMA))
        ++FrameDelay;
    else if (LiveDown(MKEY_PERIOD))
        --FrameDelay;
    // The lower bound also keeps the unsigned casts of FrameDelay in the pacing code valid.
    FrameDelay = std::clamp(FrameDelay, 1, 48);
}

// The wait is given the stop flag and can end early, so the stop is checked again afterwards as
// well as before.
void Mission_Sleep(uint64_t micros)
{
    platform::CheckGameStop();
    platform::Clock& clock = platform::Get().GetClock();
    clock.WaitUntil(clock.NowMicros() + micros, platform::GameStopFlag());
    platform::CheckGameStop();
}

bool Mission_FrameDue(uint32_t ticks)
{
    // Unsigned subtraction stays right when the tick counter wraps: 2 - 0xFFFFFFFE is 4. Holding B
    // makes every frame due at once.
    return ticks - LastFrameTick >= static_cast<uint32_t>(FrameDelay) || LiveDown(MKEY_B);
}

uint32_t Mission_PaceMicros()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(std::max(FrameDelay, 1)) * kTickMicros);
}

void Mission_PaceFrame()
{
    // A frame that is already late does not sleep: the window's close is seen here all
    // the same, whatever the mission shows.
    platform::CheckGameStop();
    // Read before the wait, so a changed delay already counts for this frame.
    Mission_FrameDelayKeys();
    while (!Mission_FrameDue(FlicTicks.load())) {
        // The counter moves on the sound timer's thread; sleep for the ticks still due.
        const uint32_t gone = FlicTicks.load() - LastFrameTick;
        // The counter may have moved on since the loop's test; without this check the subtraction
        // could wrap to a huge wait.
        const uint32_t left = gone < static_cast<uint32_t>(FrameDelay) ? FrameDelay - gone : 1;
        // With FrameDelay 4 and one tick gone, 3 are left but only 2 are slept, 28570
        // microseconds. The short sleeps let the loop notice B and a stop soon.
        Mission_Sleep(std::min<uint64_t>(left, 2) * kTickMicros);
    }
    // Takes the present count rather than adding the delay to the old one, so a late frame is not
    // followed by a rush of short ones.
    LastFrameTick = FlicTicks.load();
}

void Mission_PauseWait()
{
    constexpr uint64_t kPoll = 10000;
    // The pause presents nothing while it lasts: a scripted player answers between its
    // passes, as at a box waiting for a key.
    const auto pass = [] {
        if (KeysWaitHook)
            KeysWaitHook(0);
        Mission_Sleep(kPoll);
    };
    if (KeysWaitHook)
        Keys_SayWaiting("P, the pause");
    // Waits for P to go up, down and up again. Without the first loop the press that began the
    // pause would end it; without the last, the key still held could start another pause in the
    // next frame.
    while (LiveDown(MKEY_P))
        pass();
    while (!LiveDown(MKEY_P))
        pass();
    while (LiveDown(MKEY_P))
        pass();
}

// In frames, not time: at FrameDelay 1, 280 frames last at least 4 seconds and 39 a little over
// half a second.
int32_t Mission_ResultFrames() { return Game.GameMode == 1 ? 280 : 39; }

// Before the display begins, ResultReason may still hold the text of an earlier result, so an
// empty text is returned.
const char* Mission_ResultReason() { return ResultCounter == 0 ? "" : ResultReason; }

// Advances one step a call. With 39 frames, counters 0 to 38 draw the picture, 39 resets the
// panels, 40 resets them again and returns EndSequence, and later calls return Leave. Only the
// EndSequence step makes Mission_Frame call Mission_EndSequence, so the counter must pass it just
// once.
ResultStep Mission_ResultDisplay()
{
    const int32_t shown = Mission_ResultFrames();
    if (ResultCounter < shown) {
        // The snapshot is the saved games' picture of the view: it is taken before the
        // result picture is drawn over it, which then shows from frame 0 on.
        if (ResultCounter == 0) {
            Screen_Snapshot();
            ResultReason = FindResultReason();
        }
        DrawResultPicture();
        ++ResultCounter;
        return ResultStep::Picture;
    }
    if (ResultCounter == shown) {
        for (int32_t p = 0; p < kInfoPanels; ++p)
            Panel_Reset(p);
        ++ResultCounter;
        return ResultStep::ResetPanels;
    }
    if (ResultCounter == shown + 1) {
        for (int32_t p = 0; p < kInfoPanels; ++p)
            Panel_Reset(p);
        ResultCounter = shown + 2;
        LeaveRequest = 1;
        return ResultStep::EndSequence;
    }
    ++ResultCounter;
    LeaveRequest = 1;
    return ResultStep::Leave;
}

namespace {

// The pause: the view darkened down to the button strip with the paused picture over
// it, until P is pressed again.
void Pause()
{
    // MusicOn is left as it is, so the same test after the wait resumes only what was paused here.
    if (MusicOn)
        GameSound_CdPause();
    if (BackScreen >= 0) {
        Portal_Select(BackScreen);
        Draw_SetColour(Col_RGBTo565(128, 128, 128), 0, 14);
        Draw_BoxFill(64, 64, 512, MissionModes.StripY);
        const int32_t shade = Sprite_GetShade();
        if (DesktopSide == 2) {
            AlienDesktop_Draw(BackScreen);
            DrawStatus(STATUS_PAUSED1, 2);
        } else {
            Sprite_SetShade(200);
            DrawStatus(STATUS_PAUSED1, 4);
            Sprite_SetShade(shade);
            DrawStatus(STATUS_PAUSED2, 2);
        }
        // Shown here because the wait below holds up the frame, and nothing else would present the
        // picture until P is pressed.
        Portal_Display(BackScreen);
    }
    Mission_PauseWait();
    if (MusicOn)
        GameSound_CdResume();
}

void PowerPlantKey()
{
    uint8_t& latch = MissionLatches.key[MKEY_ENTER];
    // The latch is set only when the view is moved, so Enter pressed with a dialog open is not
    // used up here.
    if (FrameDown(MKEY_ENTER) && !Desktop_AnyDialog() && latch == 0) {
        Power_CentreOnPlant();
        latch = 1;
    }
}

// Left Shift with M: music; the power plant key; Left Shift with S: sound effects.
void MusicAndSoundKeys()
{
    // The latch stops a held key from switching the music on and off in every frame.
    if (LShiftHeld && FrameDown(MKEY_M) && MissionLatches.music == 0) {
        MissionLatches.music = 1;
        if (MusicOn) {
            GameSound_CdStop();
            MusicOn = 0;
        } else {
            GameSound_CdPlayTrack(CdTrack);
            MusicOn = 1;
        }
    }
    PowerPlantKey();
    if (LShiftHeld && FrameDown(MKEY_S) && MissionLatches.sound == 0) {
        MissionLatches.sound = 1;
        if (SoundOn) {
            Sound_StopAll();
            SoundOn = 0;
        } else {
            SoundOn = 1;
        }
    }
}

}  // namespace

int32_t PointerPassable = 0;

void Mission_RestartCdTrack(int32_t track)
{
    // A disc that is still playing is left alone, so the regular call from Mission_Frame does not
    // cut a track short.
    if ((CD_GetStatus() & CD_STATUS_PLAYING) == 0)
        GameSound_CdPlayTrack(track);
}

void Mission_Frame()
{
    Keys_Frame();
    // The zoom keys may change the zoom later in the frame; the voices at its end still use the
    // value it began with.
    ViewState.frameZoom = ViewState.zoom;
    if (PlaybackOn)
        Mouse_PlaybackFrame();
    if (RecordOn)
        Mouse_RecordFrame();
    LShiftHeld = FrameDown(MKEY_LSHIFT) ? 1 : 0;
    if (LShiftHeld && FrameDown(MKEY_ESC)) {
        // A win or loss already decided is kept. Result 3 runs through the same display but has no
        // picture or reason text.
        if (Game.MissionResult == 0)
            Game.MissionResult = 3;
        LeaveRequest = 1;
    }
    ++Game.FrameCount;
    MissionClock_Tick();
    Power_UpdateAll(0);
    Mouse_GetStateEx(&MouseX, &MouseY, &MouseButtons, &MouseLeftClicks, &MouseRightClicks);
    View_Scroll();
    if (Game.GameMode == 1 && Game.Side == 1)
        Mission_CheckTimeLimit();
    Sweep_StartFromQueue();
    if (!View_ZoomKeys())
        Debug_CycleKey();
    // P does nothing in a network game, where one player's wait would hold up the others.
    if (!Debug_FunctionKeys() && FrameDown(MKEY_P) && Game.NetworkOn == 0)
        Pause();
    Desktop_ClickFlash();
    Debug_EventKey();
    Sweep_Steer();
    Desktop_AlienPanelKey();
    MusicAndSoundKeys();
    Desktop_CloseUpKeys();
    Desktop_StatsKey();
    Debug_OKey();
    Desktop_EscKey();
    Debug_MoneyAndMenuKeys();
    Desktop_QuickKeys();
    Desktop_StripAndSlide();
    View_PointerInView();
    View_DrawMap(ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
    Desktop_DrawOrderMarkers();
    Desktop_ViewToggleButtons();
    Desktop_AlienClickBlock();
    GameNet_FrameSync(ViewState.centreX, ViewState.centreZ, ViewState.zoom, LeaveRequest);
    // Read after the network sync, so an abort noticed there skips this frame's objects, pacing
    // and panels.
    bool skipToEnd = Net_State().abort != 0;
    if (!skipToEnd) {
        Object_BuildDrawList(-1, ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
        const MissionModesRecord& m = MissionModes;
        if (!m.BuildingMode && !m.RepairMode && !m.SellMode && !m.InformationMode) {
            const int32_t shade = Sprite_GetShade();
            Sprite_SetShade(200);
            Desktop_DrawBandBox(ViewState.centreX, ViewState.centreZ, ViewState.zoom);
            Sprite_SetShade(shade);
        }
        if (Game.EditMode == 0 && Game.Clouds != 0)
            View_DrawClouds(ViewState.centreX, ViewState.centreZ, 448, 448, ViewState.zoom);
        Desktop_ViewToggleButtons();
        // The price or refund under the pointer; the clicks are taken with the orders.
        if (m.RepairMode)
            Desktop_RepairMode(1);
        if (m.SellMode)
            Desktop_SellMode(1);
        if (Game.FrameCount % 50 == 0 && MusicOn)
            Mission_RestartCdTrack(CdTrack);
        PointerPassable = Terrain_CanEnter(ViewState.pointerX, ViewState.pointerZ, 0, 0);
        Debug_ViewSteps();
        Mission_PaceFrame();
        Debug_Overlay();
        Sweep_DrawAndMove();
        // A click the view buttons took was for this frame only; left set, the map stays deaf.
        DesktopModes.PointerOnPanel = 0;
        Desktop_DrawStrip();
        if (MissionModes.InformationMode)
            Desktop_InformationClick();
        Desktop_SliderBuy();
        Desktop_PlacementPreview();
        if (MissionModes.BuildMenuOpen != 0)
            HumanPanel_BuildMenu(MissionModes.BuildMenuOpen, ViewState.zoom);
        Debug_Texts();
        Desktop_DrawLogo();
        Desktop_Dialogs();
        Debug_WinLoseKeys();
        Hotkeys_Process();
        // While the debug list or quit mode is on, the display stands still and goes on later from
        // the same counter.
        if (Game.MissionResult != 0 && MissionModes.DebugListLoaded == 0 && MissionModes.QuitMode == 0) {
            const ResultStep step = Mission_ResultDisplay();
            if (step == ResultStep::EndSequence)
                Mission_EndSequence();
            // The picture and panel reset steps let the frame finish normally; only the last two
            // steps skip the rest.
            skipToEnd = step == ResultStep::EndSequence || step == ResultStep::Leave;
        }
    }
    if (!skipToEnd && Game.NetworkOn == 0)
        Upkeep_ComputerBuildings(ComputerPlayer);
    if (!skipToEnd) {
        if (BackScreen >= 0)
            Portal_Select(BackScreen);
        Debug_LevelSavedNote();
        if (DesktopSide == 2) {
            AlienDesktop_Draw(BackScreen);
        } else {
            Panel_Update();
            HumanDesktop_Draw(BackScreen);
        }
        // Read again because the pacing wait has passed since the first reading, so the pointer is
        // drawn where the mouse is now.
        Mouse_GetState(&MouseX, &MouseY, &MouseButtons);
        Pointer_Draw(std::clamp(MouseX, 0, 448), std::clamp(MouseY, 0, 448), ViewState.pointerX, ViewState.pointerZ, 0);
        Debug_OListKeys();
        Input_ReleaseLatches();
        Desktop_EndOfFrameFlags();
        Player_UpdateHealth();
        Pointer_NextFrame();
        Panel_DrawStatus();
        GameSound_UpdateVoices(ViewState.centreX, ViewState.centreZ, ViewState.frameZoom);
        Cost_UpdateAvailability(Game.PlayerNo);
        Desktop_LastFlags();
        MissionModesRecord& modes = MissionModes;
        // The flag outlasts the click that set it: it clears only with all buttons up and none of
        // these modes on.
        if (MouseButtons == 0 && !modes.BuildingMode && !modes.UnitPlacementMode && !modes.RepairMode &&
            !modes.SellMode && !modes.InformationMode)
            modes.DesktopActionFlag = 0;
    }
    if (Game.NetworkOn != 0) {
        GameNet_ClaimAbsentPlayers();
        GameNet_NoteFrameWorld();
    }
    Digest_LogFrame();
}

void Mission_Loop()
{
    // Tested only between frames, so a frame in which MissionEnd is set still runs to its end.
    while (MissionEnd == 0)
        Mission_Frame();
}

void Screen_Snapshot()
{
    if (BackScreen < 0)
        return;
    // Remembered before the temporary portal is made and selected, so the caller's selection can
    // be restored at the end.
    const int32_t previous = CurrentPortal;
    const int32_t temp = Portal_Create(89, 89, 89, 89, 0, 0, 2, 1);
    if (temp < 0)
        return;
    Portal_ScaledCopy16(BackScreen, 64, 64, 448, 448, temp, 0, 0, 89, 89);
    // Sprite_CreateRaw is given no portal, so the one holding the reduced view must be selected
    // first.
    Portal_Select(temp);
    const int32_t sprite = Sprite_CreateRaw(0, 0, 89, 89);
    if (sprite >= 0) {
        const std::string path = std::string(Game.WorkPath) + "\\snapshot.raw";
        Sprite_Save(sprite, path.c_str());
        Sprite_Remove(sprite);
    }
    // Reached even when the sprite could not be made, so the temporary portal is not leaked.
    Portal_Destroy(temp);
    Portal_Select(previous);
}
