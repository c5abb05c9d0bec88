#include "game/shared/missingdata.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "platform/platform.h"

int32_t IgnoreWarnings = 0;

int32_t Misc_FileExists(const char* path)
{
    YRL_File* file = path ? File_Open(path, "r") : nullptr;
    if (!file)
        return 0;
    File_Close(file);
    return 1;
}

namespace {

constexpr int32_t kWarnTextLeft = 10, kWarnTextTop = 26, kWarnTextBottom = 88;

[[noreturn]] void EndProgram(const char* message)
{
    Error_CallHook();
    if (message)
        std::printf("%s\n", message);
    platform::ExitProcess(kWarnExitCode);
}

// The box's portal, made current for its lifetime; the caller's portal comes back
// however the box is left.
class BoxPortal {
public:
    BoxPortal()
        : saved_(CurrentPortal),
          portal_(Portal_Create(kWarnBoxWidth, kWarnBoxHeight, kWarnBoxWidth, kWarnBoxHeight, 0, 0, 2, 0))
    {
    }
    ~BoxPortal()
    {
        if (portal_ >= 0)
            Portal_Destroy(portal_);
        if (saved_ >= 0 && saved_ < kPortalCount)
            Portal_Select(saved_);
        else
            CurrentPortal = saved_;
    }
    BoxPortal(const BoxPortal&) = delete;
    BoxPortal& operator=(const BoxPortal&) = delete;
    int32_t Index() const { return portal_; }

private:
    int32_t saved_;
    int32_t portal_;
};

void DrawFrame(const char* message, int32_t screenX, int32_t screenY)
{
    Portal_SetDisplay(0, 1, screenX, screenY);
    Portal_Clear(Col_RGBTo565(80, 80, 80));
    Draw_SetColour(Col_RGBTo565(100, 100, 100), 0xFFFF, DRAW_SOLID);
    Draw_Line(0, 0, 320, 0);
    Draw_Line(320, 0, 319, 99);
    Draw_SetColour(Col_RGBTo565(64, 64, 64), 0x7777, DRAW_SOLID);
    Draw_Line(0, 1, 0, 99);
    Draw_Line(0, 100, 319, 99);
    Draw_SetColour(Col_RGBTo565(64, 64, 64), 0x7777, DRAW_SOLID);
    Draw_Line(0, 20, 319, 20);
    Text_Print(121, 5, "Warning");
    const auto length = static_cast<int32_t>(std::strlen(message));
    const int32_t x = (320 - 10 * length) / 2;
    if (x >= 0 && x + Text_StringWidth(message) <= 320) {
        Text_Print(x, 40, message);
        return;
    }
    // A longer message is broken at its blanks into lines inside the box, between the
    // title's rule and the answer line.
    std::string lines(message);
    Text_WordWrap(kWarnTextLeft, kWarnTextTop, 320 - 2 * kWarnTextLeft, kWarnTextBottom - kWarnTextTop, lines.data());
}

// Waits for Q, C or I; the key found.
int32_t WaitForAnswer()
{
    for (;;) {
        for (const int32_t key : {kWarnKeyQuit, kWarnKeyContinue, kWarnKeyIgnore})
            if (Mouse_GetKey(key) != 0)
                return key;
        Keys_WaitPass();
    }
}

}  // namespace

void Misc_WarningBox(WarningRequest& request)
{
    const char* message = request.message ? request.message : "";
    if (request.flags & WARN_END_NOW)
        EndProgram(message);
    // Ignore answers the question about missing data: later questions are not asked, but
    // a box that tells of a failure is always shown. A caller that asked to end must not
    // go on without its data.
    if (IgnoreWarnings && (request.flags & WARN_ASK)) {
        if (request.flags & WARN_END_AFTER)
            EndProgram(message);
        return;
    }
    BoxPortal box;
    if (box.Index() < 0)
        EndProgram("Error Dialog Failed");
    Portal_Select(box.Index());
    DrawFrame(message, request.x, request.y);
    if (request.flags & (WARN_ASK | WARN_WAIT_KEY))
        // Also on the terminal: a run without a window has no other way to say what it waits for.
        std::fprintf(stderr, "Warning (waiting for a key): %s\n", message);
    if (request.flags & WARN_ASK) {
        Text_Print(60, 90, "(Q)uit (C)ontinue (I)gnore");
        Portal_Display(box.Index());
        const int32_t key = WaitForAnswer();
        // The key that answered the box is used up here: the screen under it would
        // take it, still held, for a press of its own.
        Keys_WaitRelease(key);
        request.result = WARN_CONTINUE;
        if (key == kWarnKeyQuit) {
            request.flags |= WARN_END_AFTER;
        } else if (key == kWarnKeyIgnore) {
            IgnoreWarnings = 1;
            request.result = WARN_IGNORE;
        }
    } else if (request.flags & WARN_WAIT_KEY) {
        Text_Print(60, 90, "      Press Any Key       ");
        Portal_Display(box.Index());
        Keys_WaitUsedUp();
    } else {
        Portal_Display(box.Index());
    }
    if (request.flags & WARN_END_AFTER)
        EndProgram(nullptr);
}
