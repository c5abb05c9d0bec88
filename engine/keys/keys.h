#pragma once
// The keyboard: the key messages of the main window, fed in by the window thread as
// PC set-1 scan codes, become the table of keys held down and a ring of key events
// with their characters (UK layout), which the game thread polls.

#include <array>
#include <atomic>
#include <cstdint>

constexpr int kKeyCount = 256;
constexpr int kKeyBufferEvents = 128;

// Key indices the engine and game name.
enum KeyIndex : int32_t {
    KEY_ESC = 0x01,
    KEY_RETURN = 0x1C,
    KEY_LSHIFT = 0x2A,
    KEY_RSHIFT = 0x36,
    KEY_SPACE = 0x39,
    KEY_CAPSLOCK = 0x3A,
    KEY_F4 = 62,
    KEY_PADENTER = 0x9C,
    KEY_UP = 200,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
};

// 255 while the key is down, 0 when up; written by the window thread.
extern std::array<std::atomic<uint8_t>, kKeyCount> KeyState;
extern std::atomic<uint16_t> KeyLastWord;   // key index | 0xFF00 after a press, 0 after a release
extern std::atomic<uint16_t> KeyLastChar;   // character of the last press, 0 after a release
extern std::atomic<uint16_t> KeyCapsLock;   // 0 or 0xFFFF

struct KeyBufferRecord {
    std::array<std::atomic<uint16_t>, kKeyBufferEvents> keys{};
    std::array<std::atomic<uint16_t>, kKeyBufferEvents> chars{};
    std::atomic<int32_t> count{0};   // bytes, 2 per event
    int32_t writeOffset = 0;         // bytes 0..254; window thread
    int32_t readOffset = 0;          // bytes 0..254; game thread
};
extern KeyBufferRecord KeyBuffer;

extern const std::array<uint8_t, kKeyCount> KeyTableNormal;
extern const std::array<uint8_t, kKeyCount> KeyTableShift;
extern const std::array<uint8_t, kKeyCount> KeyTableCaps;

// Window thread: one byte of a key message (0xE0 prefix, or a code with bit 7 for a release).
// A key let go before two frames of input have begun since its press stays down in
// KeyState until then (or until Keys_ReleaseDue), so that a quick tap that falls
// between two frames' tests is still seen, once, by the next frame.
void Keys_ScanCodeIn(uint8_t byte);
// Game thread: a frame of input begins. The loops' idle waits call it, and so does
// every frame that does not wait on the keys.
void Keys_Frame();
// Frames of input begun so far.
uint32_t Keys_FrameCount();
// Window thread: lets go the held-over taps let go at least kKeyTapHoldMicros before
// `nowMicros`, for the waits that begin no frames.
constexpr uint64_t kKeyTapHoldMicros = 300000;
void Keys_ReleaseDue(uint64_t nowMicros);

// Game thread.
int32_t Keys_Get();
int32_t Keys_GetScan();
int32_t Keys_GetChar();
// Empties the buffer and waits for the next press. Sees the game thread's stop
// request (throws platform::GameStop).
int32_t Keys_Wait();
// Waits until KeyLastWord changes; sees the stop request like Keys_Wait.
int32_t Keys_WaitChange();
// Sleeps until the next key event or a short while (about 10 ms), whichever comes
// first; sees the stop request. The pacing of loops that poll the keys.
void Keys_Idle();
// Waits while the key is held down; sees the stop request.
void Keys_WaitRelease(int32_t key);
// A press the game thread took (a value of Keys_Get or Keys_GetBuffered; -1 none) is
// used up by what took it: waits until its key is let go, so that the screen after a
// wait or a film the press ended does not read the key, still down, as its own press.
void Keys_UseUp(int32_t press);
// Keys_Wait, with the press used up.
int32_t Keys_WaitUsedUp();
// One pass of a wait that presents nothing while it lasts (a box waiting for a key, a
// wait for the disc): a scripted player answers between passes. Keys_Wait and
// Keys_WaitRelease pass this way. Called with 0 each pass when set.
extern void (*KeysWaitHook)(int32_t);
void Keys_WaitPass();
// Says on standard error what a wait for a key waits for: a run without a window has
// no other way to show it.
void Keys_SayWaiting(const char* what);
void Keys_Flush();
void Keys_FlushBuffer();
int32_t Keys_GetBuffered();
int32_t Keys_Install(int32_t unused);
int32_t Keys_Close();

// The platform's key code (USB HID usage) as a set-1 scan code: the code in bits
// 0..6, bit 8 for keys that send the 0xE0 prefix; 0 for keys the game never sees.
int32_t Keys_FromPlatform(int32_t key);
