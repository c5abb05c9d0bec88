#pragma once
// The pointer: the window thread's mouse handlers write InputState, the game thread
// reads it latched and clamped; single keys for the game; and the recording and
// playback of every mission frame's input.

#include <array>
#include <atomic>
#include <cstdint>

struct InputStateRecord {
    std::atomic<int32_t> buttons{0};   // bit 0 left down, 1 left double, 2 right down, 3 right double
    std::atomic<int32_t> motionX{0}, motionY{0};
    std::atomic<int32_t> x{0}, y{0};
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::atomic<int32_t> leftPresses{0}, leftReleases{0};
    std::atomic<int32_t> rightPresses{0}, rightReleases{0};
    std::atomic<int32_t> moved{0};
    std::atomic<int32_t> originX{0}, originY{0};
};

// The current frame's values while recording or playing back.
struct InputFrameRecord {
    int32_t buttons = 0;
    int32_t motionX = 0, motionY = 0;
    int32_t x = 0, y = 0;
    int32_t leftPresses = 0, leftReleases = 0;
    int32_t rightPresses = 0, rightReleases = 0;
};

extern InputStateRecord InputState;
extern InputFrameRecord InputFrame;
extern std::array<uint8_t, 256> KeySnapshot;

// Window thread: what the window procedure's handlers store; positions in the game's
// pointer space (the screen's less the origin).
void Mouse_StoreMove(int32_t x, int32_t y);
void Win_LeftDown(int32_t doubleClick);
void Win_LeftUp();
void Win_RightDown(int32_t doubleClick);
void Win_RightUp();

// Game thread.
void Mouse_GetState(int32_t* x, int32_t* y, int32_t* buttons);
void Mouse_GetStateEx(int32_t* x, int32_t* y, int32_t* buttons, int32_t* leftClicks, int32_t* rightClicks);
void Mouse_GetMotion(int32_t* x, int32_t* y);
int32_t Mouse_GetKey(int32_t index);
// The limits of a new pointer space, whose (0, 0) is the screen's corner until
// Mouse_SetOrigin moves it.
void Mouse_SetLimits(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);
// The screen pixel that the game reads as (0, 0): a screen that shows the pointer's
// space away from the screen's corner (the human desktop's view, 16 pixels down) reads
// the pointer in that space, where it draws it.
void Mouse_SetOrigin(int32_t x, int32_t y);
void Mouse_SetPos(int32_t x, int32_t y);

// Recording and playback. The start calls return 0, or -1 when the file cannot be
// made or opened (nothing is switched on then).
int32_t Mouse_StartRecord(const char* fileName);
void Mouse_RecordFrame();
void Mouse_EndRecord();
int32_t Mouse_StartPlayback(const char* fileName);
void Mouse_PlaybackFrame();
void Mouse_EndPlayback();
bool Mouse_IsRecording();
bool Mouse_IsPlayingBack();

int32_t Mouse_ResetState();
void Mouse_FlagOn();
void Mouse_FlagOff();
void Mouse_SetName(const char* text);
