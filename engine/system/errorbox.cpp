/*
 * Draws red message boxes through a portal centred on the screen. Each entry point first checks
 * that it can draw, then opens a BoxScope, which saves the text margins and current portal, before
 * DrawRedBox changes them. The lines are printed and the portal displayed; the error and watch
 * boxes then block on the keyboard, while the time-out box returns at once. Leaving the scope puts
 * the saved state back.
 */
#include "engine/system/errorbox.h"

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/screenmode/screenmode.h"
#include "engine/text/text.h"

namespace {

constexpr int32_t kWatchSide = 168;
constexpr int32_t kKeyW = 17;

// Puts the text margins and the current portal back on every way out (the stop
// request included); shows that portal again when asked to.
class BoxScope {
public:
    // The initialisers copy the old margins before the body overwrites them with 8, so the order
    // matters.
    BoxScope() : portal_(CurrentPortal), left_(Text_LeftMargin), right_(Text_RightMargin)
    {
        Text_LeftMargin = 8;
        Text_RightMargin = 8;
    }
    ~BoxScope()
    {
        Text_LeftMargin = left_;
        Text_RightMargin = right_;
        // A saved portal that is no longer active can't be selected, so only its number goes back.
        if (Portal_Active(portal_)) {
            Portal_Select(portal_);
            if (show_)
                Portal_Display(portal_);
        } else {
            CurrentPortal = portal_;
        }
    }
    // A copy would run the restore a second time.
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;
    void ShowOnExit() { show_ = true; }

private:
    int32_t portal_;
    int32_t left_;
    int32_t right_;
    bool show_ = false;
};

bool BuiltInFontLoaded() { return FontSlots.sprite[0] >= 0; }

// A red box with a white outline in `portal`, centred on the screen, with font 0
// current in print mode 2 (neither put back afterwards).
void DrawRedBox(int32_t portal, int32_t width, int32_t height)
{
    Text_SetFont(0);
    Text_PrintMode = 2;
    Portal_Select(portal);
    // On a 640 wide screen a 168 box starts at 320 - 84 = 236.
    Portal_SetPosition(ScreenMode.width / 2 - width / 2, ScreenMode.height / 2 - height / 2);
    Portal_Clear(Col_RGBTo565(255, 0, 0));
    Draw_SetColour(0xFFFF, 0xFFFF, DRAW_SOLID);
    Draw_Box(2, 2, width - 4, height - 4);
}

bool WatchBoxReady()
{
    return ScreenMode.mode > 0 && Portal_Active(ErrorState.watchPortal) && BuiltInFontLoaded();
}

// Lets callers leave any text null; it prints as an empty line.
const char* Or(const char* text) { return text ? text : ""; }

}  // namespace

int32_t Error_ScreenBox(const ErrorReport& report)
{
    if (!WatchBoxReady())
        return -1;
    int32_t key = 0;
    {
        BoxScope scope;
        DrawRedBox(ErrorState.watchPortal, kWatchSide, kWatchSide);
        Text_Print(8, 8, "ORUK ERROR HANDLER");
        Text_Print(8, 24, Or(report.module));
        Text_Print(8, 40, "LINE : ");
        Text_PrintNumber(64, 40, report.line);
        Text_Print(8, 56, "TIME : ");
        Text_Print(64, 56, Or(report.time));
        Text_Print(8, 72, "DATE : ");
        Text_Print(64, 72, Or(report.date));
        Text_Print(8, 88, Or(report.message));
        Text_Print(8, 148, " PRESS 'Q' FOR DOS");
        Portal_Display(ErrorState.watchPortal);
        Keys_SayWaiting(Or(report.message));
        Keys_Wait();
        // The key as the keyboard last saw it: none once it was let go.
        const uint16_t last = KeyLastWord.load();
        // A non-zero high byte marks a key still down: 0x0110 gives 16, 0x0010 gives 0.
        key = (last & 0xFF00) ? (last & 0xFF) : 0;
        Keys_WaitRelease(key);
        // Reached only after the waits end normally; a stop request restores the portal without
        // displaying it.
        scope.ShowOnExit();
    }
    return key;
}

int32_t Error_Watch(int32_t value, const char* name, const char* module, int32_t line)
{
    // Value passes straight through when any test fails, so a watch can wrap an expression.
    if (ErrorState.reporting != 1 || KeyState[kKeyW] == 0 || !WatchBoxReady())
        return value;
    BoxScope scope;
    DrawRedBox(ErrorState.watchPortal, kWatchSide, kWatchSide);
    Text_Print(8, 8, "ORUK VARIABLE WATCH");
    Text_Print(8, 24, Or(module));
    Text_Print(8, 40, "LINE : ");
    Text_PrintNumber(64, 40, line);
    Text_Print(8, 56, "NAME : ");
    Text_Print(64, 56, Or(name));
    Text_PrintNumber(8, 72, value);
    Portal_Display(ErrorState.watchPortal);
    Keys_SayWaiting(Or(name));
    Keys_WaitUsedUp();
    scope.ShowOnExit();
    return value;
}

void Net_DrawTimeoutBox(const char* const lines[3])
{
    constexpr int32_t kWidth = 232;
    constexpr int32_t kHeight = 88;
    // Tested before the portal is made, so this return has nothing to destroy.
    if (!BuiltInFontLoaded())
        return;
    const int32_t box = Portal_Create(kWidth, kHeight, kWidth, kHeight, 0, 0, 2, 0);
    if (!Portal_Active(box))
        return;
    {
        // The inner block ends before Portal_Destroy, so the earlier portal is current again when
        // the box goes.
        BoxScope scope;
        DrawRedBox(box, kWidth, kHeight);
        Text_Print(8, 16, Or(lines[0]));
        Text_Print(8, 40, Or(lines[1]));
        Text_Print(8, 56, Or(lines[2]));
        Portal_Display(box);
    }
    Portal_Destroy(box);
}
