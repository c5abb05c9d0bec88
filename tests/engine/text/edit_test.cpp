// Line editing: Text_EditLine key by key, and Text_Input driven frame by frame
// through the portal display hook, as the window thread would feed it keys.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/draw/draw.h"
#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "platform/headless/headless.h"
#include "platform/stop.h"
#include "tests/support/memoryblocks.h"
#include "tests/support/testsupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Set-1 scan codes.
constexpr uint8_t kA = 0x1E, kB = 0x30, kC = 0x2E, kD = 0x20, kOne = 0x02, kTwo = 0x03, kBack = 0x0E,
                  kTab = 0x0F, kSpace = 0x39, kShift = 0x2A;

// A key press and its release, which is the same code with bit 7 set: A gives 0x1E, 0x9E.
Bytes Tap(uint8_t scan) { return {scan, static_cast<uint8_t>(scan | 0x80)}; }
// Extended keys carry the prefix 0xE0 before the press and again before the release, so 0x4B gives
// E0 4B E0 CB. Keypad Enter is built the same way from 0x1C.
Bytes Arrow(uint8_t scan) { return {0xE0, scan, 0xE0, static_cast<uint8_t>(scan | 0x80)}; }
// Shift stays down around the whole tap: for A the bytes are 2A 1E 9E AA.
Bytes Shifted(uint8_t scan) { return {kShift, scan, static_cast<uint8_t>(scan | 0x80), kShift | 0x80}; }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Delivers the bytes at once on the calling thread, so all the keys are waiting before the code
// under test next looks.
void Feed(const Bytes& bytes)
{
    for (uint8_t b : bytes)
        Keys_ScanCodeIn(b);
}

// Key state is global. Clearing it before and after a test keeps a caps lock, a last key or an
// unread press from leaking into the next one.
void ResetKeys()
{
    Keys_Flush();
    KeyLastWord = 0;
    KeyLastChar = 0;
    KeyCapsLock = 0;
}

// ---- one key at a time ------------------------------------------------------

struct EditCase {
    const char* name;
    int32_t maxLength;
    int32_t flags;
    Bytes keys;
    const char* text;    // the buffer once the keys are taken
    // Counts calls of Text_EditLine: with A and then Return, the second call returns 1, so the
    // value is 2.
    int32_t returnAt;    // 1-based key press that returned 1, 0 none
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditLine : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override { ResetKeys(); }
    void TearDown() override { ResetKeys(); }
};

// All keys are queued first and then taken one per call, until the queue is empty or a call
// returns 1. Keys queued behind a Return are therefore not asked for by the loop.
TEST_P(EditLine, TakesOneKeyPerStep)
{
    const EditCase& c = GetParam();
    Feed(c.keys);
    // The buffer's bytes past maxLength must never be touched.
    std::vector<char> buffer(static_cast<size_t>(c.maxLength) + 8, '#');
    // Only the first byte is zeroed, which makes the text empty; the '#' fill stays behind it as a
    // guard. With maxLength 4 the buffer has 12 bytes, and bytes 4 to 11 must still be '#' at the
    // end.
    buffer[0] = 0;
    int32_t returnedAt = 0;
    for (int32_t press = 1; KeyBuffer.count.load() != 0; ++press)
        if (Text_EditLine(buffer.data(), c.maxLength, c.flags) == 1) {
            returnedAt = press;
            break;
        }
    EXPECT_EQ(std::string(buffer.data()), c.text);
    EXPECT_EQ(returnedAt, c.returnAt);
    for (size_t i = static_cast<size_t>(c.maxLength); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(Text_EditLine(buffer.data(), c.maxLength, c.flags), 0);   // no key: nothing
}

// The maximum includes the closing zero. In FullTextStillDeletes the maximum is 3: "ab" fills it,
// C is dropped, Backspace leaves "a", and D makes "ad". With a maximum of 1 there is room for the
// zero alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLine,
    ::testing::Values(
        EditCase{"LettersAreAppended", 8, 0, Join({Tap(kA), Tap(kB), Tap(kC)}), "abc", 0},
        EditCase{"ShiftGivesCapitals", 8, 0, Join({Shifted(kA), Tap(kB)}), "Ab", 0},
        EditCase{"SpaceIsPrintable", 8, 0, Join({Tap(kA), Tap(kSpace), Tap(kB)}), "a b", 0},
        EditCase{"BackspaceDeletesTheLast", 8, 0, Join({Tap(kA), Tap(kB), Tap(kBack), Tap(kC)}), "ac", 0},
        EditCase{"BackspaceOnEmptyText", 8, 0, Join({Tap(kBack), Tap(kBack), Tap(kA)}), "a", 0},
        // Only the end of the text is edited: arrows, Tab and Esc are no characters.
        EditCase{"CursorKeysAndTabAreIgnored", 8, 0,
                 Join({Tap(kA), Arrow(0x4B), Arrow(0x4D), Tap(kTab), Tap(0x01), Tap(kB)}), "ab", 0},
        EditCase{"MaximumFourHoldsThree", 4, 0, Join({Tap(kA), Tap(kB), Tap(kC), Tap(kD), Tap(kA)}), "abc", 0},
        EditCase{"FullTextStillDeletes", 3, 0, Join({Tap(kA), Tap(kB), Tap(kC), Tap(kBack), Tap(kD)}), "ad", 0},
        EditCase{"MaximumOneHoldsNothing", 1, 0, Join({Tap(kA), Tap(kB)}), "", 0},
        EditCase{"DigitsOnlyIgnoresLetters", 8, 1, Join({Tap(kA), Tap(kOne), Tap(kB), Tap(kTwo)}), "12", 0},
        EditCase{"ReturnEndsTheStep", 8, 0, Join({Tap(kA), Tap(0x1C), Tap(kB)}), "a", 2},
        EditCase{"KeypadEnterIsReturn", 8, 1, Join({Tap(kOne), Arrow(0x1C)}), "1", 2}),
    test::CaseName());

// Twenty presses against a maximum of 13: twelve letters and the zero fit, and the remaining
// presses must be consumed without effect or the loop would not end.
TEST(EditLineLength, MaximumThirteenHoldsTwelve)
{
    ResetKeys();
    for (int i = 0; i < 20; ++i)
        Feed(Tap(kA));
    char buffer[14] = {};
    while (KeyBuffer.count.load() != 0)
        Text_EditLine(buffer, 13, 0);
    EXPECT_EQ(std::strlen(buffer), 12u);
    ResetKeys();
}

// ---- the edit box -----------------------------------------------------------

constexpr int32_t kW = 120, kH = 40, kX = 16, kY = 12;
constexpr int32_t kCharW = 8, kLineH = 9;   // the built-in font

// What each frame's presentation saw.
struct Frame {
    // Copied during the presentation, because Text_Input puts the portal's own values back before
    // it returns and they could not be read afterwards.
    int32_t screenX, screenY, visibleX, visibleY, visibleWidth, visibleHeight, visibleRowBytes, visibleStart;
    bool cursorShown;   // a set pixel in the cursor's cell
};

// Frame numbers count from 0, so the default -1 matches no frame and the event never happens.
struct Script {
    std::vector<Bytes> frames;   // keys the window thread gives after each frame
    int32_t escFrame = -1;       // after this frame Esc goes down, and up a little later
    int32_t stopFrame = -1;      // after this frame the program asks the game thread to stop
};

// OnDisplay receives nothing but a portal index, so it reaches the running test's script and
// record through these pointers, which SetUp points at the fixture's members.
Script* script = nullptr;
std::vector<Frame>* frames = nullptr;
// Started by OnDisplay and joined in TearDown; a std::thread still joinable when it is destroyed
// or assigned to would terminate the program.
std::thread escRelease;
// Atomic because the test's thread sets it while the releasing thread polls it.
std::atomic<bool> inputDone{false};

// Lets Esc go a little later. A game thread slower than that misses the press, as
// a player's too-short tap is missed: Esc goes down again until the edit is over.
void ReleaseEscLater()
{
    // An upper limit, so that an edit which never ends cannot keep this thread looping for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Keys_ScanCodeIn(0x81);
        // Gives the edit up to half a second (100 waits of 5 ms) to notice the key before Esc is
        // pressed again.
        for (int i = 0; i < 100 && !inputDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (inputDone || std::chrono::steady_clock::now() > until)
            return;
        Keys_ScanCodeIn(0x01);
    }
}

// Called for each presentation. It records the frame first and feeds keys afterwards, so the keys
// of script entry n cannot show before frame n + 1.
void OnDisplay(int32_t index)
{
    const Portal& p = Portals[static_cast<size_t>(index)];
    bool cursor = false;
    const uint8_t* base = Mem_GetAddress(p.pixels);
    // The cursor sits right after the text; the text width is the visible width
    // less the widths of 'W' and '_'.
    const int32_t cursorX = kX + p.visibleWidth - 2 * kCharW;
    // Looks for a lit pixel in the 8 × 9 cell after the text. With "a" typed the visible width is
    // 24, so the cell starts at 16 + 24 - 16 = 24. SetUp clears the portal to 0x1234, so a pixel
    // of 0xFFFF there has been drawn. The test against kW keeps the scan from running into the
    // next row.
    for (int32_t y = kY; y < kY + kLineH; ++y)
        for (int32_t x = cursorX; x < cursorX + kCharW && x < kW; ++x)
            cursor = cursor || Pixel_Load(base + y * p.stride + x * 2) == 0xFFFF;
    frames->push_back({p.screenX, p.screenY, p.visibleX, p.visibleY, p.visibleWidth, p.visibleHeight,
                       p.visibleRowBytes, p.visibleStart, cursor});
    const auto n = static_cast<int32_t>(frames->size()) - 1;
    if (n < static_cast<int32_t>(script->frames.size()))
        Feed(script->frames[static_cast<size_t>(n)]);
    // Esc is not sent as a tap, since press and release would both have happened before the edit
    // looked at the key. The press goes in here and the release comes from another thread. The
    // frame number only grows, so the thread is started once per test.
    if (n == script->escFrame) {
        Keys_ScanCodeIn(0x01);
        escRelease = std::thread(ReleaseEscLater);
    }
    if (n == script->stopFrame)
        platform::RequestGameStop();
}

// Sets up a portal with text and sprites, hooks its presentation, and remembers the state that an
// edit has to put back. Tests fill script_, call Text_Input, and then examine frames_ and
// ExpectRestored.
class TextInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Mem_Init(1 << 20), nullptr);
        Portal_Init();
        Sprite_Init();
        Text_Init();
        Text_SetFont(0);
        Text_PrintMode = 1;
        ResetKeys();
        portal_ = Portal_Create(kW, kH, kW, kH, 0, 0, 2, 0);
        Portal_Select(portal_);
        // The position 100, 200 differs from zero so that the edit's shift is visible: during an
        // edit at kX, kY the screen position must read 116, 212.
        Portal_SetDisplay(0, 1, 100, 200);
        Portal_Clear(0x1234);
        // Unusual colours and the XOR mode, so that an edit which leaves its own drawing state
        // behind is noticed.
        Draw_SetColour(0x5555, 0x6666, DRAW_XOR);
        // Taken after the portal is fully set up; an earlier copy would make ExpectRestored
        // compare with values the fixture itself changed.
        before_ = Portals[static_cast<size_t>(portal_)];
        // Counted once the fonts and the portal have their blocks, so any difference later comes
        // from the edit.
        blocksBefore_ = test::UsedBlocks();
        script = &script_;
        inputDone = false;
        frames = &frames_;
        PortalDisplayHook = OnDisplay;
    }
    void TearDown() override
    {
        // Set first because a failed assertion may have skipped it in the test; without it the
        // join below could wait until the time limit.
        inputDone = true;
        if (escRelease.joinable())
            escRelease.join();
        // The hook uses the fixture's members, so it is removed before they go away.
        PortalDisplayHook = nullptr;
        ResetKeys();
        Text_FreeAllFonts();
        Sprite_RemoveAll();
        Portal_DestroyAll();
        Mem_Close();
    }
    // The portal and the draw state are as they were before the edit.
    void ExpectRestored() const
    {
        const Portal& p = Portals[static_cast<size_t>(portal_)];
        EXPECT_EQ(p.screenX, before_.screenX);
        EXPECT_EQ(p.screenY, before_.screenY);
        EXPECT_EQ(p.visibleX, before_.visibleX);
        EXPECT_EQ(p.visibleY, before_.visibleY);
        EXPECT_EQ(p.visibleWidth, before_.visibleWidth);
        EXPECT_EQ(p.visibleHeight, before_.visibleHeight);
        EXPECT_EQ(p.visibleRowBytes, before_.visibleRowBytes);
        EXPECT_EQ(p.visibleStart, before_.visibleStart);
        int32_t colour = 0, colour2 = 0, mode = 0;
        Draw_GetColour(&colour, &colour2, &mode);
        EXPECT_EQ(colour, 0x5555);
        EXPECT_EQ(colour2, 0x6666);
        EXPECT_EQ(mode, DRAW_XOR);
    }
    std::string TextOf(MemHandle h) const
    {
        const uint8_t* p = Mem_GetAddress(h);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string("<no block>");
    }

    test::HeadlessPlatform platform_;
    int32_t portal_ = -1;
    Portal before_;
    int32_t blocksBefore_ = 0;
    Script script_;
    std::vector<Frame> frames_;
};

struct InputCase {
    const char* name;
    int32_t maxLength;
    int32_t flags;
    std::vector<Bytes> frames;
    int32_t escFrame;
    const char* text;   // nullptr: Esc, -1 and no block kept
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class TextInputScripts : public TextInput, public ::testing::WithParamInterface<InputCase> {};

// Plays one script through Text_Input and checks the result, the blocks left in use, the restored
// portal and then each recorded frame.
TEST_P(TextInputScripts, EditsTheLineFrameByFrame)
{
    const InputCase& c = GetParam();
    script_.frames = c.frames;
    script_.escFrame = c.escFrame;
    const MemHandle h = Text_Input(c.maxLength, kX, kY, c.flags);
    inputDone = true;
    if (c.text) {
        ASSERT_GE(h, 0);
        EXPECT_EQ(TextOf(h), c.text);
        // The block has the full size whatever was typed: "ab" with a maximum of 10 still returns
        // 11 bytes.
        EXPECT_EQ(Mem_BlockSize(h), c.maxLength + 1);
        EXPECT_EQ(test::UsedBlocks(), blocksBefore_ + 1);
    } else {
        EXPECT_EQ(h, -1);
        EXPECT_EQ(test::UsedBlocks(), blocksBefore_);
    }
    ExpectRestored();
    // Every frame showed the edited line where it lies on screen.
    ASSERT_FALSE(frames_.empty());
    for (const Frame& f : frames_) {
        EXPECT_EQ(f.screenX, 100 + kX);
        EXPECT_EQ(f.screenY, 200 + kY);
        EXPECT_EQ(f.visibleX, kX);
        EXPECT_EQ(f.visibleY, kY);
        EXPECT_EQ(f.visibleHeight, kLineH + 2);
        // Byte offset of the edit's first pixel at two bytes per pixel: 12 * 120 * 2 + 16 * 2 =
        // 2912.
        EXPECT_EQ(f.visibleStart, kY * kW * 2 + kX * 2);
        EXPECT_EQ(f.visibleRowBytes, f.visibleWidth * 2);
        // Without the widths of 'W' and '_' only whole characters remain: for "ab" the width is
        // 32, and 32 - 16 is two characters of 8.
        EXPECT_EQ((f.visibleWidth - 2 * kCharW) % kCharW, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextInputScripts,
    ::testing::Values(
        InputCase{"TypeAndReturn", 10, 0, {Tap(kA), Tap(kB), Tap(0x1C)}, -1, "ab"},
        InputCase{"SeveralKeysInOneFrame", 10, 0, {Join({Tap(kA), Tap(kB), Tap(kC)}), Tap(0x1C)}, -1, "abc"},
        InputCase{"BackspaceAndTheMaximum", 3, 0, {Tap(kA), Tap(kB), Tap(kC), Tap(kBack), Tap(kD), Tap(0x1C)}, -1, "ad"},
        InputCase{"DigitsOnly", 6, 1, {Tap(kA), Tap(kOne), Tap(kB), Tap(kTwo), Tap(0x1C)}, -1, "12"},
        InputCase{"EmptyLine", 6, 0, {Tap(0x1C)}, -1, ""},
        InputCase{"EscAbandonsTheText", 6, 0, {Tap(kA), Tap(kB)}, 2, nullptr},
        InputCase{"EscBeforeAnyKey", 6, 0, {}, 0, nullptr}),
    test::CaseName());

// Thirty-two empty entries let the edit run without keys, and Return follows frame 32, so at least
// 33 frames exist. Frames 16 to 31 span one whole blink period, which makes the count independent
// of where in it the cursor is lit.
TEST_F(TextInput, TheCursorBlinksSevenFramesInSixteen)
{
    script_.frames.assign(32, Bytes{});
    script_.frames.push_back(Tap(0x1C));
    ASSERT_GE(Text_Input(4, kX, kY, 0), 0);
    ASSERT_GE(frames_.size(), 33u);
    int shown = 0;
    for (size_t i = 16; i < 32; ++i)
        shown += frames_[i].cursorShown ? 1 : 0;
    EXPECT_EQ(shown, 7);
    EXPECT_FALSE(frames_[0].cursorShown);
}

TEST_F(TextInput, ReturnHeldWaitsForItsRelease)
{
    // The second entry presses Return without releasing it; the release, 0x9C, comes from the
    // thread below.
    script_.frames = {Tap(kA), Bytes{0x1C}};
    const auto* backend = dynamic_cast<const platform::HeadlessBackend*>(&platform::Get());
    ASSERT_NE(backend, nullptr);
    // The second flag starts as true, so the test fails unless the thread really got as far as
    // recording that the edit was still running.
    std::atomic<bool> returned{false}, returnedWhileHeld{true};
    std::thread release([&] {
        // Let go once the game thread, Return down, has begun two more waits for input
        // (or has returned), however late a loaded machine runs either thread.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (KeyState[KEY_RETURN].load() == 0 && !returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The count is taken after Return is seen down, so two further waits prove that the edit
        // kept waiting with the key held.
        const uint64_t waits = backend->IdleWaits();
        while (backend->IdleWaits() < waits + 2 && !returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read before the release is sent; afterwards the edit may return at any moment and the
        // value would prove nothing.
        returnedWhileHeld = returned.load();
        Keys_ScanCodeIn(0x9C);
    });
    const MemHandle h = Text_Input(4, kX, kY, 0);
    // Set before the join, so that the thread stops waiting if the edit came back too early.
    returned = true;
    release.join();
    EXPECT_FALSE(returnedWhileHeld.load());
    EXPECT_EQ(KeyState[KEY_RETURN].load(), 0);
    EXPECT_EQ(TextOf(h), "a");
}

// Frame 0 feeds a letter and frame 1 requests the stop, so the exception leaves an edit that
// already has text. The block must be freed and the portal restored on that path too.
TEST_F(TextInput, StopRequestUnwindsAndPutsThePortalBack)
{
    script_.frames = {Tap(kA)};
    script_.stopFrame = 1;
    EXPECT_THROW(Text_Input(6, kX, kY, 0), platform::GameStop);
    // The request is global and would otherwise still stand for whatever runs next.
    platform::ResetGameStop();
    EXPECT_EQ(test::UsedBlocks(), blocksBefore_);
    ExpectRestored();
}

TEST_F(TextInput, EditLineOutsideThePortalStaysInside)
{
    // A line starting near the right edge: the window is cut at the portal's edge.
    script_.frames = {Tap(kA), Tap(kB), Tap(kC), Tap(0x1C)};
    // Starts at 116, 37 in a portal of 120 × 40, which leaves 4 columns and 3 rows for a line that
    // needs at least 8 by 9.
    const MemHandle h = Text_Input(10, kW - 4, kH - 3, 0);
    EXPECT_EQ(TextOf(h), "abc");
    for (const Frame& f : frames_) {
        EXPECT_LE(f.visibleX + f.visibleWidth, kW);
        EXPECT_LE(f.visibleY + f.visibleHeight, kH);
    }
    ExpectRestored();
}

TEST_F(TextInput, BadMaximumOrPortalWarnsAndReturnsNone)
{
    test::ErrorCapture errors;
    EXPECT_EQ(Text_Input(0, 0, 0, 0), -1);
    EXPECT_TRUE(errors.Contains("Maximum length:0 is out of range"));
    // Set directly to reach the portal check with a valid maximum length.
    CurrentPortal = -1;
    EXPECT_EQ(Text_Input(5, 0, 0, 0), -1);
    EXPECT_TRUE(errors.Contains("Portal handle:-1 is out of range"));
    // Both calls gave up before presenting a single frame.
    EXPECT_TRUE(frames_.empty());
    EXPECT_EQ(test::UsedBlocks(), blocksBefore_);
}

// The first argument is 0 to begin and 1 to continue. Beginning returns the text's block, later
// steps return -1, and the step that takes Return gives the same block again.
TEST_F(TextInput, PopupEditMakesItsPortalAnewEachStep)
{
    int32_t popup = -1;
    Feed(Tap(kA));
    const MemHandle h = Text_EditPopup(0, 8, &popup, 0);
    ASSERT_GE(h, 0);
    ASSERT_GE(popup, 0);
    EXPECT_EQ(Portals[static_cast<size_t>(popup)].width, kCharW * 2);   // "a" and the width of 'W'
    EXPECT_EQ(Portals[static_cast<size_t>(popup)].height, kLineH);
    EXPECT_EQ(CurrentPortal, portal_);
    const int32_t first = popup;
    Feed(Tap(kB));
    EXPECT_EQ(Text_EditPopup(1, 8, &popup, 0), -1);
    EXPECT_EQ(Portals[static_cast<size_t>(popup)].width, kCharW * 3);
    EXPECT_EQ(popup, first);   // the old portal went, its slot is taken again
    int32_t active = 0;
    // The fixture's portal and the popup make two; a third would mean that a step left its old
    // popup behind.
    for (const Portal& p : Portals)
        active += p.active;
    EXPECT_EQ(active, 2);
    Feed(Tap(0x1C));
    EXPECT_EQ(Text_EditPopup(1, 8, &popup, 0), h);
    EXPECT_EQ(TextOf(h), "ab");
    EXPECT_EQ(Text_EditPopup(1, 8, &popup, 0), -1);   // over: nothing to continue
}

}  // namespace
