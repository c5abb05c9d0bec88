/*
 * Tracks the pointer, its two buttons and their click counts, and can write each frame's input to
 * a file and feed it back. The window-thread handlers store into InputState, and the game thread
 * reads it through the Mouse_Get calls, which also clamp, latch and consume what they read. While
 * recording or playback is on, those reads answer from InputFrame instead, so Mouse_RecordFrame or
 * Mouse_PlaybackFrame has to run before a frame's first read. Keys follow the same idea: recording
 * answers from KeySnapshot, while playback overwrites KeyState itself.
 */
#include "engine/mouse/mouse.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "engine/file/file.h"
#include "engine/keys/keys.h"
#include "engine/maths/maths.h"
#include "platform/platform.h"

InputStateRecord InputState;
InputFrameRecord InputFrame;
std::array<uint8_t, 256> KeySnapshot{};

namespace {

struct MouseModule {
    bool recording = false;
    bool playback = false;
    // Set when recording starts and cleared by the first key snapshot, whether Mouse_RecordFrame
    // or an earlier Mouse_GetKey takes it.
    bool snapshotPending = false;
    int32_t flag = 0;
    const char* name = nullptr;
    YRL_File* recordFile = nullptr;
    YRL_File* playbackFile = nullptr;
};
MouseModule mouse;

// A button let go before Mouse_GetState has seen its press stays down for that one
// read, so that a quick click between two frames still counts.
struct ButtonTaps {
    // Guards the four flags and keeps them in step with the button bits, which both threads
    // change.
    std::mutex mutex;
    bool leftUnseen = false, rightUnseen = false;
    bool leftUpHeld = false, rightUpHeld = false;
};
ButtonTaps buttonTaps;

void ButtonDown(bool& unseen, bool& upHeld, std::atomic<int32_t>& presses, int32_t bits)
{
    std::lock_guard lock(buttonTaps.mutex);
    unseen = true;
    // A new press cancels a release still being held back; otherwise the next read would clear the
    // bits of a button that is down again.
    upHeld = false;
    presses.fetch_add(1);
    InputState.buttons.fetch_or(bits);
}

// With the lock held.
void ButtonsSeen()
{
    // Each button owns two bits, single and double, so a held release clears both: 3 for the left,
    // 12 for the right.
    buttonTaps.leftUnseen = buttonTaps.rightUnseen = false;
    if (buttonTaps.leftUpHeld)
        InputState.buttons.fetch_and(~3);
    if (buttonTaps.rightUpHeld)
        InputState.buttons.fetch_and(~12);
    buttonTaps.leftUpHeld = buttonTaps.rightUpHeld = false;
}

void ButtonUp(bool unseen, bool& upHeld, std::atomic<int32_t>& releases, int32_t bits)
{
    std::lock_guard lock(buttonTaps.mutex);
    // The release is counted at once even when clearing the bits is put off, so the click sums
    // don't depend on the delay.
    releases.fetch_add(1);
    if (unseen && platform::Get().RealTimeInput())
        upHeld = true;
    else
        InputState.buttons.fetch_and(~bits);
}

// Recorded words are 16-bit and read back sign-extended.
int32_t AsWord(int32_t v)
{
    // For example 40000 becomes -25536, while values from -32768 to 32767 pass unchanged.
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

bool WriteWord(YRL_File* f, int32_t v)
{
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    return File_Write(b, 1, 2, f) == 2;
}

bool ReadWord(YRL_File* f, int32_t& v)
{
    uint8_t b[2];
    if (File_Read(b, 1, 2, f) != 2)
        return false;
    v = AsWord(b[0] | (b[1] << 8));
    return true;
}

// A held button counts as one press after the latch, so the next sum is odd exactly
// while it stays down. Counts added by the window thread meanwhile are kept.
void Latch(std::atomic<int32_t>& presses, std::atomic<int32_t>& releases)
{
    const int32_t p = presses.load();
    const int32_t r = releases.load();
    // With 3 presses and 2 releases the sum 5 is odd, so 1 press and 0 releases remain; the coming
    // release makes the sum 2, even again. Subtracting what was loaded, rather than storing the
    // result, is what keeps counts that arrive in between.
    const int32_t keepP = ((p + r) & 1) ? 1 : 0;
    presses.fetch_sub(p - keepP);
    releases.fetch_sub(r);
}

}  // namespace

void Mouse_StoreMove(int32_t x, int32_t y)
{
    // The motion between positions far apart is held within its counter's range.
    const auto step = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
    };
    // The step is measured from the old position, so it must come before x and y are overwritten.
    // It replaces the previous motion and does not add to it. The moved flag goes up last, once
    // the values it announces are in place.
    InputState.motionX = step(InputState.x.load(), x);
    InputState.motionY = step(InputState.y.load(), y);
    InputState.x = x;
    InputState.y = y;
    InputState.moved = 1;
}

void Win_LeftDown(int32_t doubleClick)
{
    ButtonDown(buttonTaps.leftUnseen, buttonTaps.leftUpHeld, InputState.leftPresses, doubleClick ? 3 : 1);
}

void Win_LeftUp()
{
    ButtonUp(buttonTaps.leftUnseen, buttonTaps.leftUpHeld, InputState.leftReleases, 3);
}

void Win_RightDown(int32_t doubleClick)
{
    ButtonDown(buttonTaps.rightUnseen, buttonTaps.rightUpHeld, InputState.rightPresses, doubleClick ? 12 : 4);
}

void Win_RightUp()
{
    ButtonUp(buttonTaps.rightUnseen, buttonTaps.rightUpHeld, InputState.rightReleases, 12);
}

void Mouse_GetState(int32_t* x, int32_t* y, int32_t* buttons)
{
    Latch(InputState.leftPresses, InputState.leftReleases);
    Latch(InputState.rightPresses, InputState.rightReleases);
    // std::clamp needs its lower bound not to exceed the upper, so an inverted range collapses to
    // its minimum: limits 10 and 5 always give 10.
    const int32_t cx = std::clamp(InputState.x.load(), InputState.xMin, std::max(InputState.xMin, InputState.xMax));
    const int32_t cy = std::clamp(InputState.y.load(), InputState.yMin, std::max(InputState.yMin, InputState.yMax));
    // Writing the clamped position back makes the next motion start from the edge of the limits,
    // not from a point beyond them.
    InputState.x = cx;
    InputState.y = cy;
    const bool framed = mouse.recording || mouse.playback;
    if (x) *x = framed ? InputFrame.x : cx;
    if (y) *y = framed ? InputFrame.y : cy;
    // Reading the buttons, clearing them and marking the presses seen form one step under the
    // lock. A press landing between them would otherwise be marked seen without having been
    // reported.
    std::lock_guard lock(buttonTaps.mutex);
    if (buttons) *buttons = framed ? InputFrame.buttons : InputState.buttons.load();
    // Keeps bits 0 and 2, the held buttons, and drops the double-click bits, so a double click is
    // reported by one read only.
    InputState.buttons.fetch_and(5);
    // The presses are seen; the releases held for this read take effect.
    ButtonsSeen();
}

void Mouse_GetStateEx(int32_t* x, int32_t* y, int32_t* buttons, int32_t* leftClicks, int32_t* rightClicks)
{
    const bool framed = mouse.recording || mouse.playback;
    // The sums must be taken before Mouse_GetState, which latches the counters. A full click
    // between two reads adds 2, and a button still held leaves the sum odd.
    if (leftClicks)
        *leftClicks = framed ? InputFrame.leftPresses + InputFrame.leftReleases
                             : InputState.leftPresses.load() + InputState.leftReleases.load();
    if (rightClicks)
        *rightClicks = framed ? InputFrame.rightPresses + InputFrame.rightReleases
                              : InputState.rightPresses.load() + InputState.rightReleases.load();
    Mouse_GetState(x, y, buttons);
}

void Mouse_GetMotion(int32_t* x, int32_t* y)
{
    int32_t mx = 0, my = 0;
    if (mouse.recording || mouse.playback) {
        mx = InputFrame.motionX;
        // Taking the flag consumes the motion: a second call before the next move gives 0, 0. In
        // the framed case above, the same motion is returned for the whole frame.
        my = InputFrame.motionY;
    } else if (InputState.moved.exchange(0) == 1) {
        mx = InputState.motionX;
        my = InputState.motionY;
    }
    if (x) *x = mx;
    if (y) *y = my;
}

int32_t Mouse_GetKey(int32_t index)
{
    const auto i = static_cast<size_t>(index & 0xFF);
    if (!mouse.recording)
        return KeyState[i];
    // Covers keys read after recording starts but before the first Mouse_RecordFrame: the first
    // such read fixes the snapshot for those after it.
    if (mouse.snapshotPending) {
        for (size_t k = 0; k < KeySnapshot.size(); ++k)
            KeySnapshot[k] = KeyState[k];
        mouse.snapshotPending = false;
    }
    return KeySnapshot[i];
}

void Mouse_SetLimits(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax)
{
    InputState.xMin = xMin;
    InputState.xMax = xMax;
    InputState.yMin = yMin;
    InputState.yMax = yMax;
    // The origin is reset here, so a caller wanting another one sets it after the limits. The
    // position is not clamped until the next Mouse_GetState.
    Mouse_SetOrigin(0, 0);
}

void Mouse_SetOrigin(int32_t x, int32_t y)
{
    InputState.originX = x;
    InputState.originY = y;
}

void Mouse_SetPos(int32_t x, int32_t y)
{
    // Neither the motion nor the moved flag is touched, so a jump made by the program is not
    // reported as movement; the next real move is measured from here.
    InputState.x = x;
    InputState.y = y;
}

int32_t Mouse_StartRecord(const char* fileName)
{
    // An earlier recording is closed first, and stays closed even if the new file cannot be
    // opened.
    Mouse_EndRecord();
    YRL_File* f = fileName ? File_Open(fileName, "wb") : nullptr;
    if (!f)
        return -1;
    mouse.recordFile = f;
    mouse.recording = true;
    mouse.snapshotPending = true;
    // The header's low byte is the generator's first index, as every reader takes
    // it; the high byte (always 0 otherwise) keeps the second index, without which
    // a replay draws different numbers.
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    // A seed byte of 0x12 and a second index of 0x34 make the word 0x3412, stored as the bytes 12
    // 34.
    WriteWord(f, (Maths_GetRandomSeed() & 0xFF) | ((j & 0xFF) << 8));
    return 0;
}

void Mouse_RecordFrame()
{
    if (!mouse.recording || !mouse.recordFile)
        return;
    // The keys written with a frame are the keys that frame reads: the snapshot is
    // taken here, at the frame's start, and Mouse_GetKey answers from it.
    for (size_t k = 0; k < KeySnapshot.size(); ++k)
        KeySnapshot[k] = KeyState[k];
    mouse.snapshotPending = false;
    // The frame uses exactly what playback will read back: 16-bit words.
    InputFrame.buttons = AsWord(InputState.buttons.load());
    InputFrame.motionX = AsWord(InputState.motionX.load());
    InputFrame.motionY = AsWord(InputState.motionY.load());
    InputFrame.x = AsWord(InputState.x.load());
    InputFrame.y = AsWord(InputState.y.load());
    InputFrame.leftPresses = AsWord(InputState.leftPresses.load());
    InputFrame.leftReleases = AsWord(InputState.leftReleases.load());
    InputFrame.rightPresses = AsWord(InputState.rightPresses.load());
    InputFrame.rightReleases = AsWord(InputState.rightReleases.load());
    YRL_File* f = mouse.recordFile;
    // This order is the file format, with both press counts ahead of both release counts, and
    // Mouse_PlaybackFrame must unpack it the same way. A frame takes 18 bytes of words, a count
    // byte and one byte per held key, so three keys make 22 bytes.
    const int32_t words[9] = {InputFrame.x, InputFrame.y, InputFrame.buttons, InputFrame.motionX,
                              InputFrame.motionY, InputFrame.leftPresses, InputFrame.rightPresses,
                              InputFrame.leftReleases, InputFrame.rightReleases};
    for (int32_t w : words)
        WriteWord(f, w);
    uint8_t keys[256];
    int n = 0;
    for (int k = 0; k < 256; ++k)
        if (KeySnapshot[static_cast<size_t>(k)])
            keys[n++] = static_cast<uint8_t>(k);
    const uint8_t count = static_cast<uint8_t>(n);   // modulo 256, as the file holds it
    File_Write(&count, 1, 1, f);
    if (n > 0)
        File_Write(keys, 1, n, f);
}

void Mouse_EndRecord()
{
    if (mouse.recordFile)
        File_Close(mouse.recordFile);
    mouse.recordFile = nullptr;
    mouse.recording = false;
}

int32_t Mouse_StartPlayback(const char* fileName)
{
    Mouse_EndPlayback();
    YRL_File* f = fileName ? File_Open(fileName, "rb") : nullptr;
    if (!f)
        return -1;
    int32_t seed = 0;
    if (!ReadWord(f, seed)) {
        File_Close(f);
        return -1;
    }
    mouse.playbackFile = f;
    mouse.playback = true;
    // Seeding comes first, then the first index is read back so that only the second is replaced.
    // The masks undo the sign extension of ReadWord.
    Maths_SetRandomSeed(seed & 0xFF);
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    Rand_SetIndex(i, (seed >> 8) & 0xFF);
    return 0;
}

void Mouse_PlaybackFrame()
{
    if (!mouse.playback || !mouse.playbackFile)
        return;
    YRL_File* f = mouse.playbackFile;
    int32_t w[9];
    // No first word means the recording has ended: playback switches itself off and reads go back
    // to live input. The file stays open until Mouse_EndPlayback. A frame cut short later on is
    // still played, its missing words taken as 0.
    if (!ReadWord(f, w[0])) {
        mouse.playback = false;
        return;
    }
    for (int i = 1; i < 9; ++i)
        if (!ReadWord(f, w[i]))
            w[i] = 0;
    InputFrame.x = w[0];
    InputFrame.y = w[1];
    InputFrame.buttons = w[2];
    InputFrame.motionX = w[3];
    InputFrame.motionY = w[4];
    InputFrame.leftPresses = w[5];
    InputFrame.rightPresses = w[6];
    InputFrame.leftReleases = w[7];
    InputFrame.rightReleases = w[8];
    // Read before the table is cleared below, which would wipe the live key.
    const bool f4 = KeyState[KEY_F4] == 255;
    uint8_t count = 0;
    if (File_Read(&count, 1, 1, f) != 1)
        return;
    for (auto& k : KeyState)
        k = 0;
    uint8_t keys[256];
    // The count is one byte, at most 255, so it fits the buffer, and a short read presses only the
    // keys that arrived.
    const int32_t got = count ? File_Read(keys, 1, count, f) : 0;
    for (int32_t i = 0; i < got; ++i)
        KeyState[keys[i]] = 255;
    if (f4) {
        // Holding F4 stops a replay through the game's own quit keys.
        KeyState[KEY_ESC] = 255;
        KeyState[KEY_LSHIFT] = 255;
    }
}

void Mouse_EndPlayback()
{
    if (mouse.playbackFile)
        File_Close(mouse.playbackFile);
    mouse.playbackFile = nullptr;
    mouse.playback = false;
}

bool Mouse_IsRecording()
{
    return mouse.recording;
}

bool Mouse_IsPlayingBack()
{
    // Turns false by itself once Mouse_PlaybackFrame runs out of frames.
    return mouse.playback;
}

int32_t Mouse_ResetState()
{
    {
        std::lock_guard lock(buttonTaps.mutex);
        buttonTaps.leftUnseen = buttonTaps.rightUnseen = false;
        buttonTaps.leftUpHeld = buttonTaps.rightUpHeld = false;
    }
    InputState.buttons = 0;
    InputState.motionX = 0;
    InputState.motionY = 0;
    InputState.x = 0;
    InputState.y = 0;
    // With all limits at 0, Mouse_GetState clamps the live position to (0, 0) until
    // Mouse_SetLimits is called. Recording and playback are left as they are.
    InputState.xMin = InputState.xMax = InputState.yMin = InputState.yMax = 0;
    InputState.leftPresses = 0;
    InputState.leftReleases = 0;
    InputState.rightPresses = 0;
    InputState.rightReleases = 0;
    InputState.moved = 0;
    Mouse_SetOrigin(0, 0);
    InputFrame = InputFrameRecord{};
    return 0;
}

void Mouse_FlagOn()
{
    mouse.flag = 1;
}

void Mouse_FlagOff()
{
    mouse.flag = 0;
}

void Mouse_SetName(const char* text)
{
    mouse.name = text;
}
