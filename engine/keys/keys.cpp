/*
 * Turns raw scan code bytes into key state, a ring of key events and characters, and gives the
 * game thread ways to poll or wait for them. The window thread feeds bytes to Keys_ScanCodeIn,
 * which updates KeyState, picks a character table, queues the event and wakes a sleeping waiter.
 * The game thread takes events through Keys_GetBuffered, on which Keys_Get and the waits are
 * built. A tap released too soon stays down in KeyState until Keys_Frame or Keys_ReleaseDue lets
 * it go, so frames must keep being counted. The last part maps USB HID usages to the scan codes.
 */
#include "engine/keys/keys.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/stop.h"

std::array<std::atomic<uint8_t>, kKeyCount> KeyState{};
std::atomic<uint16_t> KeyLastWord{0};
std::atomic<uint16_t> KeyLastChar{0};
std::atomic<uint16_t> KeyCapsLock{0};
// One writer and one reader share the ring: each thread moves only its own offset, and the atomic
// count is what tells them how many slots are filled.
KeyBufferRecord KeyBuffer;

namespace {

using Table = std::array<uint8_t, kKeyCount>;

// Fills `count` consecutive entries from a string of characters.
constexpr void Put(Table& t, int first, const char* chars)
{
    // The terminating zero is not stored. Put(t, 0x02, "1234567890-=") fills 0x02 to 0x0D and
    // stops just short of Backspace at 0x0E.
    for (int i = 0; chars[i] != 0; ++i)
        t[static_cast<size_t>(first + i)] = static_cast<uint8_t>(chars[i]);
}

// The entries every table shares: control keys and the keypad Enter.
constexpr void PutCommon(Table& t)
{
    t[0x01] = 27;
    t[0x0E] = 8;
    t[0x1C] = 13;
    t[0x39] = ' ';
    // Prefixed keys sit 128 above their plain code, so the keypad Enter is 0x1C + 0x80 = 0x9C.
    t[0x9C] = 13;
}

constexpr Table MakeNormal()
{
    // Keys that are not filled in keep 0, which means the key has no character.
    Table t{};
    PutCommon(t);
    Put(t, 0x02, "1234567890-=");
    t[0x0F] = 9;
    Put(t, 0x10, "qwertyuiop[]");
    Put(t, 0x1E, "asdfghjkl;'#");
    t[0x2B] = '\\';
    Put(t, 0x2C, "zxcvbnm,./");
    t[0x56] = '\\';
    return t;
}

constexpr Table MakeShift()
{
    Table t{};
    PutCommon(t);
    Put(t, 0x02, "!\"");
    // Written as a number because the table holds code page 437 bytes, not the source file's
    // encoding; this is why the digit row is filled in two pieces.
    t[0x04] = 0x9C;   // the pound sign of code page 437
    Put(t, 0x05, "$%^&*()_+");
    t[0x0F] = 15;
    Put(t, 0x10, "QWERTYUIOP{}");
    Put(t, 0x1E, "ASDFGHJKL:@~");
    t[0x2B] = '|';
    Put(t, 0x2C, "ZXCVBNM<>?");
    t[0x56] = '|';
    return t;
}

// Only the letters differ from the normal table; digits and punctuation stay unshifted under Caps
// Lock.
constexpr Table MakeCaps()
{
    Table t{};
    PutCommon(t);
    Put(t, 0x02, "1234567890-=");
    t[0x0F] = 9;
    Put(t, 0x10, "QWERTYUIOP[]");
    Put(t, 0x1E, "ASDFGHJKL;'#");
    t[0x2B] = '\\';
    Put(t, 0x2C, "ZXCVBNM,./");
    t[0x56] = '\\';
    return t;
}

// Set by an 0xE0 byte; window thread only.
bool extendedPrefix = false;

// Taps held over: a key let go too soon after its press stays down until two frames
// of input have begun since the press, or the time limit has passed.
struct TapRecord {
    // Guards the arrays and heldCount, and keeps changes to KeyState in step with them. The frame
    // counter is atomic because Keys_FrameCount reads it without the lock.
    std::mutex mutex;
    std::atomic<uint32_t> frames{0};
    std::array<uint32_t, kKeyCount> pressFrame{};
    std::array<bool, kKeyCount> heldOver{};
    std::array<uint64_t, kKeyCount> releasedAt{};
    // Equals the number of true entries in heldOver, so every change of a flag must adjust it.
    // Zero lets the release passes skip the scan of all keys.
    int32_t heldCount = 0;
};
TapRecord taps;

uint64_t NowMicros()
{
    return platform::Get().GetClock().NowMicros();
}

// With the tap lock held: the key is let go in the state table.
void LetGo(size_t k)
{
    if (taps.heldOver[k]) {
        taps.heldOver[k] = false;
        --taps.heldCount;
    }
    KeyState[k] = 0;
}

std::mutex waitMutex;
std::condition_variable keyArrived;

// Game-thread waits sleep on the window thread's key events but wake now and then
// to see a stop request.
void WaitForKeyEvent()
{
    // Counting a frame here lets held-over taps expire during a wait; without it a loop waiting
    // for a release could depend on a key event that has already come.
    Keys_Frame();
    platform::CheckGameStop();
    if (!platform::Get().PacedIdle()) {
        std::this_thread::yield();
        platform::CheckGameStop();
        return;
    }
    std::unique_lock lock(waitMutex);
    // There is no predicate, so this may return with nothing new. Callers test their own condition
    // again, and a missed wake costs about 10 ms at most.
    keyArrived.wait_for(lock, std::chrono::milliseconds(10));
    lock.unlock();
    platform::CheckGameStop();
}

}  // namespace

const Table KeyTableNormal = MakeNormal();
const Table KeyTableShift = MakeShift();
const Table KeyTableCaps = MakeCaps();

void Keys_ScanCodeIn(uint8_t byte)
{
    if (!extendedPrefix && byte == 0xE0) {
        extendedPrefix = true;
        return;
    }
    // The low seven bits name the key and the prefix adds 128: 0xE0 0x48 gives 72 + 128 = 200,
    // KEY_UP, and its release 0xE0 0xC8 gives the same index.
    const int k = (byte & 0x7F) + (extendedPrefix ? 128 : 0);
    extendedPrefix = false;
    const auto key = static_cast<size_t>(k);
    if (byte & 0x80) {
        {
            std::lock_guard lock(taps.mutex);
            // With a press at frame 5, a release at frame 6 is held over (6 - 5 < 2), while one at
            // frame 7 takes effect at once. The unsigned difference stays right when the counter
            // wraps.
            if (KeyState[key] != 0 && taps.frames.load() - taps.pressFrame[key] < 2 &&
                platform::Get().RealTimeInput()) {
                // A second release of a key already held over must not count it twice.
                if (!taps.heldOver[key])
                    ++taps.heldCount;
                taps.heldOver[key] = true;
                taps.releasedAt[key] = NowMicros();
            } else {
                LetGo(key);
            }
        }
        KeyLastWord = 0;
        KeyLastChar = 0;
    } else {
        {
            std::lock_guard lock(taps.mutex);
            // Auto-repeat keeps the first press's frame.
            if (KeyState[key] == 0 || taps.heldOver[key])
                taps.pressFrame[key] = taps.frames.load();
            // A new press cancels the pending release; otherwise the next release pass would let
            // go a key that is really down.
            if (taps.heldOver[key]) {
                taps.heldOver[key] = false;
                --taps.heldCount;
            }
            KeyState[key] = 255;
        }
        // The high byte marks a press, so Return gives 0xFF1C, while a release stores 0.
        KeyLastWord = static_cast<uint16_t>(k | 0xFF00);
        if (k == KEY_CAPSLOCK)
            KeyCapsLock = static_cast<uint16_t>(KeyCapsLock ^ 0xFFFF);
        const Table* table = &KeyTableNormal;
        // Shift is tested first and so wins over Caps Lock.
        if (KeyState[KEY_LSHIFT] == 255 || KeyState[KEY_RSHIFT] == 255)
            table = &KeyTableShift;
        else if (KeyCapsLock != 0)
            table = &KeyTableCaps;
        KeyLastChar = (*table)[static_cast<size_t>(k)];
    }
    // Releases are queued too, as zero words. When all 128 slots are filled the new event is
    // dropped, but KeyState has already been updated.
    if (KeyBuffer.count.load() < kKeyBufferEvents * 2) {
        const auto slot = static_cast<size_t>(KeyBuffer.writeOffset / 2);
        KeyBuffer.keys[slot] = KeyLastWord.load();
        KeyBuffer.chars[slot] = KeyLastChar.load();
        KeyBuffer.writeOffset = (KeyBuffer.writeOffset + 2) & 0xFF;
        // Raised only after the slot is written, so the reader never takes a half-filled event.
        KeyBuffer.count.fetch_add(2);
    }
    {
        // Taking the lock for a moment makes sure that a waiter already holding it has gone to
        // sleep before the notify, which it would otherwise miss.
        std::lock_guard lock(waitMutex);
    }
    keyArrived.notify_all();
}

// Skips queued releases and packs a press as character in the high byte, key index in the low: an
// unshifted A gives 0x611E. The value is never negative, so -1 can only mean empty.
int32_t Keys_GetBuffered()
{
    while (KeyBuffer.count.load() != 0) {
        const auto slot = static_cast<size_t>(KeyBuffer.readOffset / 2);
        const uint16_t key = KeyBuffer.keys[slot];
        const uint16_t ch = KeyBuffer.chars[slot];
        KeyBuffer.readOffset = (KeyBuffer.readOffset + 2) & 0xFF;
        KeyBuffer.count.fetch_sub(2);
        if (key & 0xFF00)
            return static_cast<uint16_t>(((ch & 0xFF) << 8) | (key & 0xFF));
    }
    return -1;
}

int32_t Keys_Get()
{
    const int32_t v = Keys_GetBuffered();
    if (v == -1)
        return -1;
    // Characters from 0x80 up come out negative: the pound sign on key 4 is 0x9C04, or -25596. No
    // table holds 0xFF, so a press cannot be mistaken for -1.
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// Takes the event from the buffer, so calling this and then Keys_GetChar reads two different
// presses.
int32_t Keys_GetScan()
{
    const int32_t v = Keys_Get();
    return v == -1 ? -1 : (v & 0xFF);
}

int32_t Keys_GetChar()
{
    const int32_t v = Keys_Get();
    return v == -1 ? -1 : ((v >> 8) & 0xFF);
}

void (*KeysWaitHook)(int32_t) = nullptr;

void Keys_WaitPass()
{
    if (KeysWaitHook)
        KeysWaitHook(0);
    WaitForKeyEvent();
}

void Keys_SayWaiting(const char* what)
{
    std::string shown;
    // Control characters become question marks so the message stays on one line; a null pointer
    // prints as empty text.
    for (const char* p = what ? what : ""; *p; ++p)
        shown += (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) ? '?' : *p;
    std::fprintf(stderr, "Waiting for a key: %s\n", shown.c_str());
    std::fflush(stderr);
}

int32_t Keys_Wait()
{
    while (Keys_Get() != -1) {
    }
    for (;;) {
        const int32_t v = Keys_Get();
        if (v != -1)
            return v;
        Keys_WaitPass();
    }
}

int32_t Keys_WaitChange()
{
    // Auto-repeat of the same key leaves the word unchanged and does not end the wait, but a
    // release does. The buffer is not touched.
    const uint16_t last = KeyLastWord;
    while (KeyLastWord == last)
        WaitForKeyEvent();
    return KeyLastWord;
}

void Keys_Idle() { WaitForKeyEvent(); }

void Keys_WaitRelease(int32_t key)
{
    if (key < 0 || key >= kKeyCount)
        return;
    while (KeyState[static_cast<size_t>(key)] != 0)
        Keys_WaitPass();
}

void Keys_UseUp(int32_t press)
{
    // The low byte is the key index in both the signed and unsigned forms of a press: -25596 &
    // 0xFF is 4.
    if (press != -1)
        Keys_WaitRelease(press & 0xFF);
}

int32_t Keys_WaitUsedUp()
{
    const int32_t press = Keys_Wait();
    Keys_UseUp(press);
    return press;
}

void Keys_Frame()
{
    std::lock_guard lock(taps.mutex);
    const uint32_t now = taps.frames.fetch_add(1) + 1;
    if (taps.heldCount == 0)
        return;
    // A tap pressed at frame 5 survives the call that begins frame 6 and is let go by the one that
    // begins frame 7.
    for (size_t k = 0; k < taps.heldOver.size(); ++k)
        if (taps.heldOver[k] && now - taps.pressFrame[k] >= 2)
            LetGo(k);
}

uint32_t Keys_FrameCount()
{
    return taps.frames.load();
}

void Keys_ReleaseDue(uint64_t nowMicros)
{
    std::lock_guard lock(taps.mutex);
    if (taps.heldCount == 0)
        return;
    // The subtraction is unsigned, so nowMicros must come from the same clock as releasedAt and
    // not lie before it.
    for (size_t k = 0; k < taps.heldOver.size(); ++k)
        if (taps.heldOver[k] && nowMicros - taps.releasedAt[k] >= kKeyTapHoldMicros)
            LetGo(k);
}

void Keys_FlushBuffer()
{
    // The window thread may append meanwhile; dropping whole events keeps the
    // offsets and count in step.
    while (KeyBuffer.count.load() != 0) {
        // Moves the read offset, so this belongs to the game thread alone.
        KeyBuffer.readOffset = (KeyBuffer.readOffset + 2) & 0xFF;
        KeyBuffer.count.fetch_sub(2);
    }
}

void Keys_Flush()
{
    {
        // Held-over taps are cleared along with the states. KeyLastWord, KeyLastChar and
        // KeyCapsLock keep their values.
        std::lock_guard lock(taps.mutex);
        for (size_t k = 0; k < KeyState.size(); ++k)
            LetGo(k);
    }
    Keys_FlushBuffer();
}

int32_t Keys_Install(int32_t)
{
    return 0;
}

int32_t Keys_Close()
{
    return 0;
}

namespace {

// USB HID usage to set-1 scan code; bit 8 marks the 0xE0 prefix.
constexpr int kExt = 0x100;
// Indexed by usage; entries left at 0 mean no key.
constexpr std::array<int16_t, 256> MakePlatformTable()
{
    std::array<int16_t, 256> t{};
    // In alphabetical order, since usages 4 to 29 are A to Z while scan codes follow the keyboard
    // rows.
    constexpr uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i)
        t[static_cast<size_t>(4 + i)] = letters[i];
    for (int i = 0; i < 10; ++i)
        t[static_cast<size_t>(30 + i)] = static_cast<int16_t>(0x02 + i);   // 1..9, 0
    // Covers usages 40 to 57; 49 and 50 both give 0x2B.
    constexpr int16_t row[] = {0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28,
                               0x29, 0x33, 0x34, 0x35, 0x3A};
    for (size_t i = 0; i < sizeof row / sizeof row[0]; ++i)
        t[40 + i] = row[i];   // Return .. Caps Lock
    for (int i = 0; i < 10; ++i)
        t[static_cast<size_t>(58 + i)] = static_cast<int16_t>(0x3B + i);   // F1..F10
    t[68] = 0x57;                  // F11
    t[69] = 0x58;                  // F12
    t[70] = kExt | 0x37;           // Print Screen
    t[71] = 0x46;                  // Scroll Lock
    t[73] = kExt | 0x52;           // Insert
    t[74] = kExt | 0x47;           // Home
    t[75] = kExt | 0x49;           // Page Up
    t[76] = kExt | 0x53;           // Delete
    t[77] = kExt | 0x4F;           // End
    t[78] = kExt | 0x51;           // Page Down
    t[79] = kExt | 0x4D;           // Right
    t[80] = kExt | 0x4B;           // Left
    t[81] = kExt | 0x50;           // Down
    t[82] = kExt | 0x48;           // Up
    t[83] = 0x45;                  // Num Lock
    t[84] = kExt | 0x35;           // keypad /
    t[85] = 0x37;                  // keypad *
    t[86] = 0x4A;                  // keypad -
    t[87] = 0x4E;                  // keypad +
    t[88] = kExt | 0x1C;           // keypad Enter
    // These share their low codes with the arrow and editing keys and differ only by the missing
    // prefix: keypad 8 is 0x48, Up is 0x148.
    constexpr int16_t pad[] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
    for (size_t i = 0; i < sizeof pad / sizeof pad[0]; ++i)
        t[89 + i] = pad[i];        // keypad 1..9, 0, .
    t[100] = 0x56;                 // the key left of Z
    t[101] = kExt | 0x5D;          // Application
    t[0xE0] = 0x1D;                // left Ctrl
    t[0xE1] = 0x2A;                // left Shift
    t[0xE2] = 0x38;                // left Alt
    t[0xE3] = kExt | 0x5B;         // left GUI
    t[0xE4] = kExt | 0x1D;         // right Ctrl
    t[0xE5] = 0x36;                // right Shift
    t[0xE6] = kExt | 0x38;         // right Alt
    t[0xE7] = kExt | 0x5C;         // right GUI
    return t;
}
constexpr auto kPlatformTable = MakePlatformTable();

}  // namespace

int32_t Keys_FromPlatform(int32_t key)
{
    if (key < 0 || key >= 256)
        return 0;
    // Bit 8 is not part of the byte to feed in: 0x148 has to reach Keys_ScanCodeIn as 0xE0 then
    // 0x48.
    return kPlatformTable[static_cast<size_t>(key)];
}
