// Line editing: one key at a time into a text buffer, the edit box drawn in the
// current portal while the player types, and the small pop-up edit portal.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "platform/stop.h"

namespace {

constexpr const char* kEditModule = "..\\text\\text";

// Puts back what the edit changed in the current portal's record and the draw
// state, on every way out (the stop request included).
class InputScope {
public:
    explicit InputScope(int32_t portal) : portal_(portal), saved_(Portals[static_cast<size_t>(portal)])
    {
        Draw_GetColour(&colour_, &colour2_, &mode_);
    }
    ~InputScope()
    {
        Portal& p = Portals[static_cast<size_t>(portal_)];
        p.screenX = saved_.screenX;
        p.screenY = saved_.screenY;
        p.visibleX = saved_.visibleX;
        p.visibleY = saved_.visibleY;
        p.visibleWidth = saved_.visibleWidth;
        p.visibleHeight = saved_.visibleHeight;
        p.visibleRowBytes = saved_.visibleRowBytes;
        p.visibleStart = saved_.visibleStart;
        Draw_SetColour(colour_, colour2_, mode_);
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    int32_t portal_;
    Portal saved_;
    int32_t colour_ = 0, colour2_ = 0, mode_ = 1;
};

// Frees the text on the ways out that do not hand it back.
class TextBlock {
public:
    explicit TextBlock(int32_t bytes) : handle_(Mem_Alloc(bytes))
    {
        if (uint8_t* p = Mem_GetAddress(handle_))
            std::memset(p, 0, static_cast<size_t>(bytes));
    }
    ~TextBlock()
    {
        if (handle_ >= 0)
            Mem_Free(handle_);
    }
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    MemHandle Handle() const { return handle_; }
    // The block may move when the workspace is shuffled: fetch its address afresh.
    char* Text() const { return reinterpret_cast<char*>(Mem_GetAddress(handle_)); }
    MemHandle Release() { return std::exchange(handle_, -1); }

private:
    MemHandle handle_;
};

bool Accepted(int32_t c, int32_t flags)
{
    if (flags == 0)
        return c >= 32 && c < 127;
    if (flags == 1)
        return c >= '0' && c <= '9';
    return false;
}

// The edited text of the pop-up edit between its steps.
MemHandle popupText = -1;

}  // namespace

int32_t Text_EditLine(char* buffer, int32_t maxLength, int32_t flags)
{
    const int32_t key = Keys_Get();
    if (key == -1)
        return 0;
    const int32_t c = (key >> 8) & 0xFF;
    if (c == 13)
        return 1;
    if (!buffer || maxLength < 1)
        return 0;
    const size_t n = strnlen(buffer, static_cast<size_t>(maxLength) - 1);
    if (c == 8) {
        if (n > 0)
            buffer[n - 1] = 0;
    } else if (Accepted(c, flags) && n + 1 < static_cast<size_t>(maxLength)) {
        buffer[n] = static_cast<char>(c);
        buffer[n + 1] = 0;
    }
    return 0;
}

MemHandle Text_Input(int32_t maxLength, int32_t x, int32_t y, int32_t flags)
{
    if (Error_CheckRange(maxLength, 1, kTextInputMax, "Maximum length", ERROR_PLACE(kEditModule)) ||
        Error_CheckRange(CurrentPortal, 0, kPortalCount - 1, "Portal handle", ERROR_PLACE(kEditModule)))
        return -1;
    Portal* portal = Portal_Active(CurrentPortal);
    if (!portal)
        return -1;
    const int32_t index = CurrentPortal;
    const InputScope scope(index);
    TextBlock text(maxLength + 1);
    if (text.Handle() < 0)
        return -1;

    // The visible window lies over the edited line where it is on screen, kept
    // inside the portal.
    const int32_t bpp = portal->bytesPerPixel;
    const int32_t left = std::clamp(x, 0, portal->width);
    const int32_t top = std::clamp(y, 0, portal->height);
    portal->screenX += left;
    portal->screenY += top;
    portal->visibleX = left;
    portal->visibleY = top;
    portal->visibleStart = top * portal->stride + left * bpp;
    portal->visibleHeight = std::min(Text_CharHeight('A') + 2, portal->height - top);
    Draw_SetColour(0, 0, DRAW_SOLID);

    const int32_t lineHeight = Text_CharHeight('A');
    auto clearBox = [&](const char* t) {
        Draw_BoxFill(x, y, x + Text_StringWidth(t) + Text_CharWidth('_') + 8, y + lineHeight + 2);
    };
    int32_t blink = 0;
    int32_t previousCursor = x;
    for (;;) {
        platform::CheckGameStop();
        if (KeyState[KEY_ESC] != 0) {
            Keys_WaitRelease(KEY_ESC);
            return -1;
        }
        clearBox(text.Text());
        if (Text_EditLine(text.Text(), maxLength, flags) == 1) {
            Keys_WaitRelease(KEY_RETURN);
            return text.Release();
        }
        const char* t = text.Text();
        clearBox(t);
        Text_Print(x, y, t);
        Text_Print(previousCursor, y, " ");
        const int32_t cursor = x + Text_StringWidth(t);
        blink = (blink + 1) & 15;
        Text_Print(cursor, y, blink > 8 ? "_" : " ");
        previousCursor = cursor;

        const int32_t width = Text_StringWidth(t) + Text_CharWidth('W') + Text_CharWidth('_');
        portal->visibleWidth = std::clamp(width, 0, portal->width - left);
        portal->visibleRowBytes = portal->visibleWidth * bpp;
        Portal_Display(index);
        // Keys already waiting are taken on the next frame without a pause.
        if (KeyBuffer.count.load() == 0)
            Keys_Idle();
    }
}

MemHandle Text_EditPopup(int32_t continueFlag, int32_t maxLength, int32_t* portalVariable, int32_t flags)
{
    MemHandle result = -1;
    if (!continueFlag) {
        if (Error_CheckRange(maxLength, 1, kTextInputMax, "Maximum length", ERROR_PLACE(kEditModule)))
            return -1;
        // An earlier edit's text was handed out on its first step: it is the caller's.
        popupText = Mem_Alloc(maxLength + 1);
        if (uint8_t* p = Mem_GetAddress(popupText))
            std::memset(p, 0, static_cast<size_t>(maxLength + 1));
        else
            return popupText = -1;
        result = popupText;
    }
    // The text lives in the workspace: System_Init may have freed it under us.
    if (popupText < 0 || !Mem_GetAddress(popupText) || Mem_BlockSize(popupText) < maxLength + 1)
        return popupText = -1;
    char* text = reinterpret_cast<char*>(Mem_GetAddress(popupText));
    const bool done = Text_EditLine(text, maxLength, flags) == 1;

    if (portalVariable) {
        if (Portal_Active(*portalVariable))
            Portal_Destroy(*portalVariable);
        const int32_t w = std::max(Text_StringWidth(text) + Text_CharWidth('W'), 1);
        const int32_t h = std::max(Text_CharHeight('A'), 1);
        const int32_t previous = CurrentPortal;
        *portalVariable = Portal_Create(w, h, w, h, 0, 0, 2, 0);
        if (Portal_Active(*portalVariable)) {
            Portal_Select(*portalVariable);
            Portal_Clear(0);
            Text_Print(0, 0, text);
            if (Portal_Active(previous))
                Portal_Select(previous);
            else
                CurrentPortal = previous;
        }
    }
    if (done) {
        result = popupText;
        popupText = -1;
    }
    return result;
}
