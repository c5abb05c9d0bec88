#include "platform/sdl/xbox.h"

#include <array>
#include <cstddef>
#include <string_view>

// Before Xlib: its macros (None, Status) would rename the layout's own names.
#include "platform/sdl/boxlayout.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform {

namespace {

// The box's own connection to the display and its font, let go however it ends.
struct BoxConnection {
    Display* display = XOpenDisplay(nullptr);
    XFontStruct* font = nullptr;
    BoxConnection() = default;
    BoxConnection(const BoxConnection&) = delete;
    BoxConnection& operator=(const BoxConnection&) = delete;
    ~BoxConnection()
    {
        if (display && font)
            XFreeFont(display, font);
        if (display)
            XCloseDisplay(display);
    }
};

// A request the server refuses (the focus asked for while a window manager has not yet
// shown the box) costs the box nothing; a lost display still ends it, as Xlib does.
int IgnoreRefusal(Display*, XErrorEvent*) { return 0; }

struct BoxWindow {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    unsigned long ink, paper;
    int lineHeight;
};

bool OnButton(const BoxLayout& box, int x, int y)
{
    return x >= box.buttonX && x < box.buttonX + kBoxButtonWidth && y >= box.buttonY &&
           y < box.buttonY + kBoxButtonHeight;
}

void DrawText(const BoxWindow& w, int x, int y, std::string_view text)
{
    XDrawString(w.display, w.window, w.gc, x, y, text.data(), static_cast<int>(text.size()));
}

void Draw(const BoxWindow& w, const BoxLayout& box, bool pressed)
{
    XSetForeground(w.display, w.gc, w.paper);
    XFillRectangle(w.display, w.window, w.gc, 0, 0, static_cast<unsigned>(box.width),
                   static_cast<unsigned>(box.height));
    XSetForeground(w.display, w.gc, w.ink);
    for (size_t i = 0; i < box.lines.size(); ++i)
        DrawText(w, kBoxMargin, kBoxMargin + w.font->ascent + static_cast<int>(i) * w.lineHeight, box.lines[i]);
    // The button OK, framed twice as the one a key answers; filled while held.
    const int bx = box.buttonX, by = box.buttonY;
    if (pressed) {
        XFillRectangle(w.display, w.window, w.gc, bx, by, kBoxButtonWidth, kBoxButtonHeight);
        XSetForeground(w.display, w.gc, w.paper);
    } else {
        XDrawRectangle(w.display, w.window, w.gc, bx, by, kBoxButtonWidth - 1, kBoxButtonHeight - 1);
        XDrawRectangle(w.display, w.window, w.gc, bx + 2, by + 2, kBoxButtonWidth - 5, kBoxButtonHeight - 5);
    }
    constexpr std::string_view kOk = "OK";
    const int okWidth = XTextWidth(w.font, kOk.data(), static_cast<int>(kOk.size()));
    DrawText(w, bx + (kBoxButtonWidth - okWidth) / 2,
             by + (kBoxButtonHeight + w.font->ascent - w.font->descent) / 2, kOk);
    XFlush(w.display);
}

bool KeyDown(const std::array<char, 32>& keys, unsigned code)
{
    return code < 256 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace

bool ShowXMessageBox(const char* caption, const char* text)
{
    BoxConnection c;
    Display* d = c.display;
    if (!d)
        return false;
    c.font = XLoadQueryFont(d, "fixed");
    if (!c.font)
        return false;
    XFontStruct* font = c.font;
    const int screen = DefaultScreen(d);
    const int lineHeight = font->ascent + font->descent + 2;
    const BoxLayout box =
        Box_Layout(text ? text : "", DisplayWidth(d, screen), DisplayHeight(d, screen), lineHeight,
                   [font](std::string_view s) { return XTextWidth(font, s.data(), static_cast<int>(s.size())); });
    const auto previous = XSetErrorHandler(IgnoreRefusal);

    const Window window =
        XCreateSimpleWindow(d, RootWindow(d, screen), box.x, box.y, static_cast<unsigned>(box.width),
                            static_cast<unsigned>(box.height), 1, BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, window, caption ? caption : "");
    // Where it was placed and no other size: the whole of it stays on the screen.
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = PPosition | PSize | PMinSize | PMaxSize;
        hints->x = box.x;
        hints->y = box.y;
        hints->width = hints->min_width = hints->max_width = box.width;
        hints->height = hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(d, window, hints);
        XFree(hints);
    }
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom closeRequest = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, window, &closeRequest, 1);
    XSelectInput(d, window,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask | FocusChangeMask);
    // A key held down repeats as presses alone, without a release between them.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    const GC gc = XCreateGC(d, window, 0, nullptr);
    XSetFont(d, gc, font->fid);
    const BoxWindow w{d, window, gc, font, BlackPixel(d, screen), WhitePixel(d, screen), lineHeight};
    // Keys already down as the box comes were pressed for something else: they do
    // nothing here until let go (the box may have the keys before it has the focus,
    // where the keyboard follows the pointer).
    std::array<char, 32> held{};
    XQueryKeymap(d, held.data());
    XMapRaised(d, window);

    bool pressed = false, done = false;
    while (!done) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case MapNotify:
            // The game's window had the keyboard: the box takes it, so that Return
            // answers it wherever the pointer is.
            XSetInputFocus(d, window, RevertToParent, CurrentTime);
            break;
        case FocusIn: {
            // A key let go before the box had the keyboard sent its release elsewhere:
            // only those still down stay marked.
            std::array<char, 32> down{};
            XQueryKeymap(d, down.data());
            for (size_t i = 0; i < held.size(); ++i)
                held[i] = static_cast<char>(held[i] & down[i]);
            break;
        }
        case Expose:
            if (e.xexpose.count == 0)
                Draw(w, box, pressed);
            break;
        case KeyPress: {
            if (KeyDown(held, e.xkey.keycode))
                break;
            const KeySym key = XLookupKeysym(&e.xkey, 0);
            done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape;
            break;
        }
        case KeyRelease:
            if (e.xkey.keycode < 256)
                held[e.xkey.keycode / 8] = static_cast<char>(held[e.xkey.keycode / 8] & ~(1 << (e.xkey.keycode % 8)));
            break;
        case ButtonPress:
            if (e.xbutton.button == Button1 && OnButton(box, e.xbutton.x, e.xbutton.y)) {
                pressed = true;
                Draw(w, box, pressed);
            }
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1 && pressed) {
                done = OnButton(box, e.xbutton.x, e.xbutton.y);
                pressed = false;
                Draw(w, box, pressed);
            }
            break;
        case ClientMessage:
            // The window's close, as a window manager asks for it.
            done = e.xclient.message_type == protocols && static_cast<Atom>(e.xclient.data.l[0]) == closeRequest;
            break;
        default:
            break;
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, window);
    XSync(d, False);
    XSetErrorHandler(previous);
    return true;
}

}  // namespace platform
