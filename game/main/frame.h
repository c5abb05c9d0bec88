#pragma once
// The mission's frame loop: the leave request, the result display, the key latches,
// the pause and the pacing on the 70 Hz counter.

#include <array>
#include <cstdint>

#include "game/shared/missionresult.h"
#include "game/shared/missionstate.h"

// Bit 0: this machine wants to leave the running mission.
extern int32_t LeaveRequest;
// Frames of the result display, 0 at mission start.
extern int32_t ResultCounter;
// Frames of the 70 Hz counter per mission frame, 1..48; kept from mission to mission.
extern int32_t FrameDelay;
extern uint32_t LastFrameTick;
extern int32_t LShiftHeld;

// Latches of the keys whose action fires once per press, by scan code; music and
// sound wait for both of their keys to be up.
struct MissionLatchRecord {
    std::array<uint8_t, 256> key{};
    uint8_t music = 0;
    uint8_t sound = 0;
    uint8_t repeat = 0;   // the REPEAT_COMMAND binding
};
extern MissionLatchRecord MissionLatches;

// Scan codes the frame reads.
enum MissionKey : int32_t {
    MKEY_ESC = 1, MKEY_MINUS = 12, MKEY_EQUALS = 13, MKEY_P = 25, MKEY_ENTER = 28, MKEY_S = 31, MKEY_L = 38,
    MKEY_LSHIFT = 42, MKEY_BACKSLASH = 43, MKEY_Z = 44, MKEY_B = 48, MKEY_M = 50, MKEY_COMMA = 51,
    MKEY_PERIOD = 52, MKEY_SLASH = 53, MKEY_SPACE = 57, MKEY_PADENTER = 156, MKEY_RCTRL = 157, MKEY_TAB = 15, MKEY_HOME = 199, MKEY_END = 207,
};

// Clears each latch whose key is up (the recorded key state during playback).
void Input_ReleaseLatches();

// ',' and '.' change FrameDelay (live keys), clamped to 1..48.
void Mission_FrameDelayKeys();
// Sleeps on the platform clock (which a headless run moves itself); a stop request of
// the program unwinds the game thread.
void Mission_Sleep(uint64_t micros);
// True when the counter has moved FrameDelay ticks since the last frame or B is held.
bool Mission_FrameDue(uint32_t ticks);
// Waits on the clock, not on the processor, until the frame is due; a stop request
// of the program ends the wait.
void Mission_PaceFrame();
// The time a frame takes at the mission's pace: FrameDelay ticks of the 70 Hz counter.
uint32_t Mission_PaceMicros();
// The pause: waits while P is held, until it is pressed again and while it is held.
void Mission_PauseWait();

// What the result display did in this frame.
enum class ResultStep { None, Picture, ResetPanels, EndSequence, Leave };
// The result display and end; runs while a result is set and nothing holds it back.
// Frame 0 also takes the snapshot of the view before the picture is drawn over it.
ResultStep Mission_ResultDisplay();
// The frames the result picture shows before the panels reset: a campaign mission has
// no debriefing, so its result stays about four seconds, with a line saying why.
int32_t Mission_ResultFrames();
// The line under a campaign mission's result picture; empty before a result.
const char* Mission_ResultReason();

// Land units can enter the ground under the pointer; set each frame.
extern int32_t PointerPassable;
// Plays the track again when the CD has stopped.
void Mission_RestartCdTrack(int32_t track);

// One frame of the running mission.
void Mission_Frame();
// Frames until GameNet_FrameSync ends the mission.
void Mission_Loop();

// Saves the main view, scaled down to 89 by 89, as the saved games' picture
// "snapshot.raw" in the work folder.
void Screen_Snapshot();
