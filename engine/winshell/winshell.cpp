// The window thread: message loop, window procedure, menu commands and the game
// thread's life.
#include "engine/winshell/winshell.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <thread>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/sound/sound.h"
#include "platform/platform.h"
#include "platform/sos/sos.h"
#include "platform/stop.h"

WinDisplayRecord WinDisplay;
std::array<WinPaletteEntry, 256> GamePalette{};
platform::Window* MainWindow = nullptr;
std::atomic<int32_t> SoundStarted{0};
std::atomic<uint8_t> LobbyActive{0};

namespace {

enum class LoopState { NotStarted, Running, Ended };

struct SentMessage {
    uint32_t message;
    WinParam wParam, lParam;
    WinParam result = 0;
    bool done = false;
};

struct Shell {
    void (*gameThread)() = nullptr;
    void (*shutdown)() = nullptr;
    std::thread::id windowThread{};
    std::atomic<LoopState> loop{LoopState::NotStarted};
    std::mutex sentMutex;
    std::condition_variable sentDone;
    // Messages sent from other threads, by the id their Wake event carries.
    std::map<intptr_t, SentMessage*> sent;
    intptr_t nextId = 1;
    std::atomic<bool> paintPending{false};
    bool quit = false;
    int32_t quitCode = 0;
    // Desktop settings to give back.
    std::atomic<bool> saverSaved{false};
    std::atomic<bool> saverWasOn{false};
    std::atomic<bool> grabbed{false};
    int32_t cursorHidden = -1;
    // The game thread's end.
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool gameDone = false;
};
Shell shell;

// How long the window thread waits for the game thread to see a stop request
// before it ends the process without the engine shutdown.
constexpr auto kGameStopTimeout = std::chrono::milliseconds(10000);
// The same when the display has gone: the program must end within a few seconds.
constexpr auto kDisplayLostStopTimeout = std::chrono::milliseconds(2000);

platform::Window& TheWindow()
{
    return platform::Get().GetWindow();
}

void SetMenuText(int32_t command, const char* text)
{
    for (auto& item : WinDisplay.menu)
        if (item.command == command)
            std::snprintf(item.text.data(), item.text.size(), "%s", text);
}

void SetMenuEnabled(int32_t command, int32_t enabled)
{
    for (auto& item : WinDisplay.menu)
        if (item.command == command)
            item.enabled = enabled;
}

void ResetMenu()
{
    const struct {
        int32_t command;
        const char* text;
        int32_t enabled;
    } items[kWinMenuItems] = {
        {IDM_EXIT, "E&xit", 0},
        {IDM_FULLSCREEN, "Ctrl-F12 Full Screen", 1},
        {IDM_FIXCURSOR, "Ctrl-F11 Fix Cursor", 1},
        {IDM_FLATSCREEN, "Ctrl-F10 Flat Screen", 1},
        {IDM_STRETCH, "Ctrl-F9 Stretch", 1},
        {IDM_ABOUT, "About", 1},
    };
    for (int i = 0; i < kWinMenuItems; ++i) {
        WinDisplay.menu[static_cast<size_t>(i)].command = items[i].command;
        std::snprintf(WinDisplay.menu[static_cast<size_t>(i)].text.data(), 32, "%s", items[i].text);
        WinDisplay.menu[static_cast<size_t>(i)].enabled = items[i].enabled;
    }
}

// WM_CREATE: every display flag, table and buffer cleared.
void Win_Create()
{
    std::lock_guard lock(WinDisplay.lock);
    WinDisplay.width = 640;
    WinDisplay.height = 24;
    WinDisplay.bits = 16;
    WinDisplay.rowBytes = WinDisplay.surfaceRowBytes = WinDisplay.backRowBytes = 1280;
    WinDisplay.surfaceBits = WinDisplay.backBits = 16;
    WinDisplay.surfaceBytes = WinDisplay.backBytes = 2;
    WinDisplay.tableBuffer.clear();
    WinDisplay.table8Buffer.clear();
    WinDisplay.remap = nullptr;
    WinDisplay.table8 = nullptr;
    WinDisplay.backBuffer.clear();
    WinDisplay.surface.clear();
    WinDisplay.surfacePitch = 0;
    WinDisplay.surfaceKind = 0;
    WinDisplay.fullScreen = 0;
    WinDisplay.switching = 0;
    WinDisplay.displayBusy = 0;
    WinDisplay.directDraw = 0;
    WinDisplay.fullScreenAllowed = 0;
    WinDisplay.modeChange = 0;
    WinDisplay.fixedCursor = 0;
    WinDisplay.flatScreen = 0;
    WinDisplay.stretch = 0;
    WinDisplay.frameWidth = 0;
    WinDisplay.frameHeight = 0;
    ResetMenu();
    Win_FillBitmapHeader(WinDisplay.width, WinDisplay.height, WinDisplay.bits);
    for (size_t i = 0; i < WinDisplay.identityPalette.size(); ++i)
        WinDisplay.identityPalette[i] = platform::PaletteColour{
            0, 0, 0, static_cast<uint8_t>(i >= 10 && i <= 245 ? kPaletteNoCollapse : 0)};
    WinDisplay.gamePalette = {};
    WinDisplay.gamePaletteMade = 0;
}

// The game draws its own pointer where it reads it: the system's is hidden over the
// game's window (the desktop shows it again outside).
void UpdateCursor()
{
    const int32_t hide = 1;
    if (hide != shell.cursorHidden) {
        shell.cursorHidden = hide;
        TheWindow().SetCursorVisible(!hide);
    }
}

void Activate(bool active)
{
    if (active) {
        if (SoundStarted)
            sosDIGIAcquireDriver(0);
        if (WinDisplay.flatScreen)
            TheWindow().SetMinimised(false);
        if (WinDisplay.fixedCursor)
            Win_ClipCursor(1);
    } else {
        if (SoundStarted)
            sosDIGIReleaseDriver(0, 0);
        if (WinDisplay.flatScreen)
            TheWindow().SetMinimised(true);
        // A window without focus must not hold the pointer.
        if (WinDisplay.fixedCursor)
            Win_ClipCursor(0);
    }
}

WinParam Pack(int32_t low, int32_t high)
{
    return static_cast<WinParam>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

// Ctrl+F9..F12 and Alt+F4 on the platform's key codes.
int32_t Accelerator(const platform::Event& e)
{
    const bool ctrl = (e.modifiers & platform::ModCtrl) != 0;
    const bool alt = (e.modifiers & platform::ModAlt) != 0;
    if (ctrl && !alt) {
        switch (e.key) {
        case 66: return IDM_STRETCH;      // F9
        case 67: return IDM_FLATSCREEN;   // F10
        case 68: return IDM_FIXCURSOR;    // F11
        case 69: return IDM_FULLSCREEN;   // F12
        default: return 0;
        }
    }
    if (alt && !ctrl && e.key == 61)      // F4
        return IDM_EXIT;
    return 0;
}

// Runs a message another thread sent; its Wake event came in order behind the
// events that thread injected before sending.
void RunSentMessage(intptr_t id)
{
    SentMessage* m = nullptr;
    {
        std::lock_guard lock(shell.sentMutex);
        auto it = shell.sent.find(id);
        if (it == shell.sent.end())
            return;
        m = it->second;
        shell.sent.erase(it);
    }
    const WinParam r = Win_WndProc(m->message, m->wParam, m->lParam);
    {
        std::lock_guard lock(shell.sentMutex);
        m->result = r;
        m->done = true;
    }
    shell.sentDone.notify_all();
}

// A platform event becomes the messages the window procedure handles.
void DispatchEvent(const platform::Event& e)
{
    using platform::EventType;
    switch (e.type) {
    case EventType::Quit:
        Win_WndProc(WM_CLOSE, 0, 0);
        break;
    case EventType::KeyDown:
    case EventType::KeyUp: {
        const bool down = e.type == EventType::KeyDown;
        if (down) {
            if (const int32_t command = Accelerator(e)) {
                Win_WndProc(WM_COMMAND, command, 0);
                break;
            }
        }
        // Keys with Alt held, the Alt keys and F10 are system keys; they reach the key
        // table as every other key does.
        const bool system = (e.modifiers & platform::ModAlt) || e.key == 0xE2 || e.key == 0xE6 || e.key == 67;
        const int32_t scan = Keys_FromPlatform(e.key);
        if (scan == 0)
            break;
        const uint32_t high = static_cast<uint32_t>(scan & 0x7F) | ((scan & 0x100) ? 0x100u : 0u) | (down ? 0u : 0x8000u);
        const uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        Win_WndProc(message, 0, static_cast<WinParam>(static_cast<uint64_t>(high) << 16 | 1));
        break;
    }
    case EventType::MouseMove:
        Win_WndProc(WM_SETCURSOR, 0, 0);
        Win_WndProc(WM_MOUSEMOVE, 0, Pack(e.x, e.y));
        break;
    case EventType::MouseDown:
        if (e.button == 1)
            Win_WndProc(e.clicks >= 2 && e.clicks % 2 == 0 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 1, Pack(e.x, e.y));
        else if (e.button == 3)
            Win_WndProc(e.clicks >= 2 && e.clicks % 2 == 0 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, 2, Pack(e.x, e.y));
        break;
    case EventType::MouseUp:
        if (e.button == 1)
            Win_WndProc(WM_LBUTTONUP, 0, Pack(e.x, e.y));
        else if (e.button == 3)
            Win_WndProc(WM_RBUTTONUP, 0, Pack(e.x, e.y));
        break;
    case EventType::FocusGained:
        Win_WndProc(WM_ACTIVATEAPP, 1, 0);
        Win_WndProc(WM_ACTIVATE, WA_ACTIVE, 0);
        break;
    case EventType::FocusLost:
        Win_WndProc(WM_ACTIVATE, WA_INACTIVE, 0);
        Win_WndProc(WM_ACTIVATEAPP, 0, 0);
        break;
    case EventType::Resized: {
        // The platform reports the size after the drag; the sizing rules then put
        // the window back where they allow no change.
        const platform::Placement p = TheWindow().GetPlacement();
        WinRect current{p.x, p.y, p.x + WinDisplay.width + WinDisplay.frameWidth,
                        p.y + WinDisplay.height + WinDisplay.frameHeight};
        WinRect drag{p.x, p.y, p.x + e.width + WinDisplay.frameWidth, p.y + e.height + WinDisplay.frameHeight};
        Win_Sizing(&drag, current, WinDisplay.width, WinDisplay.height, WinDisplay.frameWidth,
                   WinDisplay.frameHeight, WinDisplay.stretch != 0);
        const int32_t w = drag.right - drag.left - WinDisplay.frameWidth;
        const int32_t h = drag.bottom - drag.top - WinDisplay.frameHeight;
        if (!WinDisplay.fullScreen && !WinDisplay.flatScreen && (w != e.width || h != e.height))
            TheWindow().SetClientSize(w, h);
        Win_WndProc(WM_SIZE, 0, Pack(w, h));
        Win_Invalidate();
        break;
    }
    case EventType::Exposed:
        shell.paintPending = true;
        break;
    case EventType::Wake:
        if (e.data)
            RunSentMessage(e.data);
        break;
    case EventType::None:
        break;
    }
}

// The loop is over: senders waiting now, and later ones, get 0.
void EndLoop()
{
    std::lock_guard lock(shell.sentMutex);
    shell.loop = LoopState::Ended;
    for (auto& [id, m] : shell.sent) {
        m->result = 0;
        m->done = true;
    }
    shell.sent.clear();
    shell.sentDone.notify_all();
}

void GameThreadMain()
{
    try {
        if (shell.gameThread)
            shell.gameThread();
    } catch (const platform::GameStop&) {
        // The window thread asked for the stop; it is waiting for us.
    }
    {
        std::lock_guard lock(shell.doneMutex);
        shell.gameDone = true;
    }
    shell.doneCv.notify_all();
}

// Asks the game thread to stop and waits until it has, at most `timeout`.
bool WaitGameStopped(std::chrono::milliseconds timeout)
{
    platform::RequestGameStop();
    std::unique_lock lock(shell.doneMutex);
    return shell.doneCv.wait_for(lock, timeout, [] { return shell.gameDone; });
}

// The display went away: the game thread gets a short while to unwind (finishing a
// file it is writing) before the process ends. Senders waiting on the window thread
// are let go, as the window thread answers nothing more.
void OnDisplayLost()
{
    const bool gameStarted = shell.loop.load() != LoopState::NotStarted;
    EndLoop();
    if (gameStarted)
        WaitGameStopped(kDisplayLostStopTimeout);
}

// Asks the game thread to stop and waits until it has; false when it did not stop in time.
bool StopGameThread(std::thread& game)
{
    const bool done = WaitGameStopped(kGameStopTimeout);
    if (done)
        game.join();
    return done;
}

}  // namespace

void Win_SetProgram(void (*gameThread)(), void (*shutdown)())
{
    shell.gameThread = gameThread;
    shell.shutdown = shutdown;
}

bool Win_IsWindowThread()
{
    return std::this_thread::get_id() == shell.windowThread;
}

WinParam Win_SendMessage(uint32_t message, WinParam wParam, WinParam lParam)
{
    const LoopState state = shell.loop.load();
    if (Win_IsWindowThread() || state == LoopState::NotStarted)
        return Win_WndProc(message, wParam, lParam);
    SentMessage m{message, wParam, lParam};
    std::unique_lock lock(shell.sentMutex);
    if (shell.loop.load() != LoopState::Running)
        return 0;
    const intptr_t id = shell.nextId++;
    shell.sent[id] = &m;
    lock.unlock();
    TheWindow().Wake(id);
    lock.lock();
    shell.sentDone.wait(lock, [&] { return m.done; });
    return m.result;
}

void Win_Invalidate()
{
    // One wake stands for every paint asked for until the window thread paints: the
    // window thread handles all the events waiting before it paints, and a wake for
    // each request of a game drawing faster than the window paints would never let
    // that end.
    if (!shell.paintPending.exchange(true) && shell.loop.load() == LoopState::Running)
        TheWindow().Wake();
}

void Win_RestoreDesktop()
{
    platform::Window& w = TheWindow();
    if (shell.grabbed.exchange(false))
        w.SetCursorGrab(false);
    if (shell.saverSaved.exchange(false))
        w.SetScreenSaver(shell.saverWasOn.load());
    if (!WinDisplay.fullScreen)
        return;
    // The window thread leaves full screen itself; the fatal path on the game thread
    // asks it to, and switches here only when its loop no longer runs.
    if (Win_IsWindowThread()) {
        Win_DropFullScreen();
        return;
    }
    Win_SendMessage(WM_SHELL_LEAVEFULLSCREEN, 0, 0);
    if (WinDisplay.fullScreen && shell.loop.load() != LoopState::Running) {
        std::lock_guard lock(WinDisplay.lock);
        w.SetFullScreen(false, 0, 0, 0);
        WinDisplay.fullScreen = 0;
    }
}

int32_t Win_Main(void*, void*, char*, int32_t)
{
    platform::Window& window = TheWindow();
    shell.windowThread = std::this_thread::get_id();
    shell.quit = false;
    shell.quitCode = 0;
    shell.cursorHidden = -1;
    shell.paintPending = false;
    shell.gameDone = false;
    Win_WndProc(WM_CREATE, 0, 0);
    if (!window.Open("Tavrosk", WinDisplay.width, WinDisplay.height))
        return 0;
    MainWindow = &window;
    WinDisplay.directDraw = Win_InitDirectDraw();
    if (!WinDisplay.directDraw) {
        SetMenuText(IDM_FULLSCREEN, "Ctrl+F12 Full Screen");
        SetMenuEnabled(IDM_FULLSCREEN, 0);
        platform::Get().MessageBox("Error", "No Direct Draw Found", platform::MessageIcon::Exclamation);
    }
    Win_SizeClient(640, 24);

    platform::ResetGameStop();
    platform::SetDisplayLostHandler(OnDisplayLost);
    shell.loop = LoopState::Running;
    std::thread game;
    try {
        game = std::thread(GameThreadMain);
    } catch (const std::system_error&) {
        EndLoop();
        platform::Get().MessageBox("Oruk system error",
                                   "Cannot Create Game Thread\nThis may be because you are running under Win32s\n",
                                   platform::MessageIcon::Error);
        window.Close();
        MainWindow = nullptr;
        return 0;
    }

    shell.saverWasOn = window.ScreenSaverEnabled();
    shell.saverSaved = true;
    window.SetScreenSaver(false);

    while (!shell.quit) {
        platform::Event e;
        // Every event waiting is handled before the next paint. With one event a paint,
        // a window slower to paint than the game to draw fell behind the player's input,
        // and the window's close waited behind all of it.
        for (bool got = window.WaitEvent(e, 50); got && !shell.quit; got = window.WaitEvent(e, 0)) {
            // What was asked to be painted before a message was sent is painted before
            // it runs.
            if (e.type == platform::EventType::Wake && e.data != 0) {
                if (shell.paintPending.exchange(false))
                    Win_WndProc(WM_PAINT, 0, 0);
                Win_ConsolePaintPending();
            }
            DispatchEvent(e);
        }
        if (shell.paintPending.exchange(false) && !shell.quit)
            Win_WndProc(WM_PAINT, 0, 0);
        Keys_ReleaseDue(platform::Get().GetClock().NowMicros());
        if (!shell.quit)
            Win_ConsolePaintPending();
    }
    EndLoop();

    // The game thread may be anywhere; the shutdown frees what it uses, so it
    // stops first.
    const bool stopped = StopGameThread(game);
    Win_ClipCursor(0);
    Win_RestoreDesktop();
    if (!stopped) {
        std::fputs("The game thread did not stop; ending without the engine shutdown.\n", stderr);
        game.detach();
        platform::ExitProcess(shell.quitCode);
    }
    if (shell.shutdown)
        shell.shutdown();
    window.Close();
    MainWindow = nullptr;
    shell.loop = LoopState::NotStarted;
    shell.windowThread = std::thread::id{};
    return shell.quitCode;
}

WinParam Win_WndProc(uint32_t message, WinParam wParam, WinParam lParam)
{
    switch (message) {
    case WM_CREATE:
        Win_Create();
        return 0;
    case WM_DESTROY:
        shell.quit = true;
        shell.quitCode = 0;
        return 0;
    case WM_SIZE:
        return 0;
    case WM_ACTIVATE:
        Activate((wParam & 0xFFFF) != WA_INACTIVE);
        return 0;
    case WM_PAINT:
        Win_Paint();
        return 0;
    case WM_CLOSE:
        Win_Close();
        return 0;
    case WM_ERASEBKGND:
        return WinDisplay.fullScreen ? 1 : 0;
    case WM_ACTIVATEAPP:
        if (wParam == 0 && Sound_DigitalActive() && SoundStarted)
            sosDIGIReleaseDriver(0, 0);
        return 0;
    case WM_SETCURSOR:
        UpdateCursor();
        return 1;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        Win_KeyMessage(static_cast<uint32_t>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF));
        return 0;
    case WM_COMMAND:
        Win_Command(static_cast<int32_t>(wParam & 0xFFFF));
        return 0;
    case WM_TIMER:
        return 0;
    case WM_MOUSEMOVE:
        Win_MouseMove(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_LBUTTONDOWN: Win_LeftDown(0); return 0;
    case WM_LBUTTONUP: Win_LeftUp(); return 0;
    case WM_LBUTTONDBLCLK: Win_LeftDown(1); return 0;
    case WM_RBUTTONDOWN: Win_RightDown(0); return 0;
    case WM_RBUTTONUP: Win_RightUp(); return 0;
    case WM_RBUTTONDBLCLK: Win_RightDown(1); return 0;
    case WM_SIZING: {
        auto* rect = reinterpret_cast<WinRect*>(lParam);
        if (rect && MainWindow) {
            const platform::Placement p = TheWindow().GetPlacement();
            const WinRect current{p.x, p.y, p.x + p.width + WinDisplay.frameWidth,
                                  p.y + p.height + WinDisplay.frameHeight};
            Win_Sizing(rect, current, WinDisplay.width, WinDisplay.height, WinDisplay.frameWidth,
                       WinDisplay.frameHeight, WinDisplay.stretch != 0);
        }
        return 0;
    }
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        // The game thread runs on; the display lock keeps the buffers apart.
        return 0;
    case WM_SHELL_SIZECLIENT:
        Win_SizeClient(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
        return 0;
    case WM_SHELL_LEAVEFULLSCREEN:
        Win_DropFullScreen();
        return 0;
    case WM_SHELL_GAMEPALETTE:
        Win_SetGamePalette();
        return 0;
    default:
        return 0;
    }
}

void Win_Close()
{
    Win_ClipCursor(0);
    Win_WndProc(WM_DESTROY, 0, 0);
}

void Win_KeyMessage(uint32_t highWord)
{
    if (highWord & 0x100)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(static_cast<uint8_t>((highWord & 0x7F) | ((highWord & 0x8000) ? 0x80 : 0)));
}

void Win_ScaleMouse(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight, int32_t gameWidth,
                    int32_t gameHeight, bool scale, int32_t* outX, int32_t* outY)
{
    if (scale && clientWidth > 0 && clientHeight > 0) {
        x = static_cast<int32_t>(static_cast<int64_t>(x) * gameWidth / clientWidth);
        y = static_cast<int32_t>(static_cast<int64_t>(y) * gameHeight / clientHeight);
    }
    *outX = x;
    *outY = y;
}

void Win_MouseMove(int32_t x, int32_t y)
{
    int32_t cw = 0, ch = 0;
    if (MainWindow)
        TheWindow().GetClientSize(cw, ch);
    int32_t gx, gy;
    Win_ScaleMouse(x, y, cw, ch, WinDisplay.width, WinDisplay.height,
                   WinDisplay.stretch && !WinDisplay.fullScreen, &gx, &gy);
    Mouse_StoreMove(gx - InputState.originX.load(), gy - InputState.originY.load());
}

void Win_Sizing(WinRect* drag, const WinRect& current, int32_t gameWidth, int32_t gameHeight, int32_t frameWidth,
                int32_t frameHeight, bool stretch)
{
    if (!drag)
        return;
    if (drag->right - drag->left > gameWidth + frameWidth || !stretch) {
        drag->left = current.left;
        drag->right = current.left + gameWidth + frameWidth;
    }
    if (drag->bottom - drag->top > gameHeight + frameHeight || !stretch) {
        drag->top = current.top;
        drag->bottom = current.top + gameHeight + frameHeight;
    }
}

void Win_Command(int32_t command)
{
    if (LobbyActive && (command == IDM_FULLSCREEN || command == IDM_FIXCURSOR || command == IDM_FLATSCREEN ||
                        command == IDM_STRETCH))
        return;
    switch (command) {
    case IDM_EXIT:
        Win_WndProc(WM_CLOSE, 0, 0);
        return;
    case IDM_FULLSCREEN:
        Win_ToggleFullScreen();
        return;
    case IDM_ABOUT:
        platform::Get().MessageBox("Tavrosk", "Tavrosk", platform::MessageIcon::Information);
        return;
    case IDM_FIXCURSOR:
        WinDisplay.fixedCursor = !WinDisplay.fixedCursor;
        SetMenuText(IDM_FIXCURSOR, WinDisplay.fixedCursor ? "Ctrl+F11 Unfix Cursor" : "Ctrl+F11 Fix Cursor");
        UpdateCursor();
        break;
    case IDM_FLATSCREEN:
        WinDisplay.flatScreen = !WinDisplay.flatScreen;
        Win_ToggleFlat();
        break;
    case IDM_STRETCH:
        if (WinDisplay.stretch && WinDisplay.flatScreen)
            return;
        WinDisplay.stretch = !WinDisplay.stretch;
        if (WinDisplay.stretch) {
            SetMenuText(IDM_STRETCH, "Ctrl+F9 UnStretch");
            if (MainWindow)
                TheWindow().SetSizing(true, WinDisplay.width + WinDisplay.frameWidth,
                                      WinDisplay.height + WinDisplay.frameHeight);
        } else {
            SetMenuText(IDM_STRETCH, "Ctrl+F9 Stretch");
            Win_SizeClient(WinDisplay.width, WinDisplay.height);
        }
        Win_Invalidate();
        break;
    default:
        return;
    }
    Win_ClipCursor(WinDisplay.fixedCursor);
}

void Win_SizeClient(int32_t width, int32_t height)
{
    // The platform puts its border, caption and menu outside the client area.
    WinDisplay.frameWidth = 0;
    WinDisplay.frameHeight = 0;
    if (!MainWindow)
        return;
    platform::Window& w = TheWindow();
    w.SetSizing(WinDisplay.stretch != 0, width + WinDisplay.frameWidth, height + WinDisplay.frameHeight);
    w.SetClientSize(width, height);
}

void Win_ClipCursor(int32_t on)
{
    if (!MainWindow) {
        shell.grabbed = false;
        return;
    }
    shell.grabbed = on != 0;
    TheWindow().SetCursorGrab(on != 0);
}

void Win_ToggleFlat()
{
    if (!MainWindow)
        return;
    platform::Window& w = TheWindow();
    if (WinDisplay.flatScreen) {
        WinDisplay.savedFlat = w.GetPlacement();
        int32_t dw = 0, dh = 0;
        w.GetDesktopSize(dw, dh);
        if (WinDisplay.stretch) {
            w.SetPlacement(platform::Placement{0, 0, dw, dh, false});
        } else {
            if (dw < WinDisplay.width || dh < WinDisplay.height)
                return;
            w.SetPlacement(platform::Placement{(dw - WinDisplay.width) / 2, (dh - WinDisplay.height) / 2,
                                               WinDisplay.width, WinDisplay.height, false});
        }
    } else {
        platform::Placement p = WinDisplay.savedFlat;
        p.bordered = true;
        if (p.width > 0 && p.height > 0)
            w.SetPlacement(p);
    }
    Win_Invalidate();
}

const WinMenuItem* Win_MenuItem(int32_t command)
{
    for (const auto& item : WinDisplay.menu)
        if (item.command == command)
            return &item;
    return nullptr;
}
