#pragma once
// The shell: the main window on the window thread (the process's first thread),
// its message loop and window procedure, the menu commands, the game thread, and
// the game screen with its back buffer and the switch to and from full screen.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/winshell/pixels.h"
#include "platform/window.h"

// ---- messages of the window procedure
using WinParam = intptr_t;
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_SIZING = 0x0214;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
// The shell's own: resize the client area (wParam width, lParam height) on the
// window thread for a caller on another thread.
constexpr uint32_t WM_SHELL_SIZECLIENT = 0x0401;

constexpr int32_t WA_INACTIVE = 0;
constexpr int32_t WA_ACTIVE = 1;

// ---- menu commands
constexpr int32_t IDM_EXIT = 40001;
constexpr int32_t IDM_FULLSCREEN = 40002;
constexpr int32_t IDM_ABOUT = 40003;
constexpr int32_t IDM_FIXCURSOR = 40007;
constexpr int32_t IDM_FLATSCREEN = 40008;
constexpr int32_t IDM_STRETCH = 40009;

// A menu item's state; the platform draws no menu bar, but the texts and the
// greyed state are kept as the commands change them.
struct WinMenuItem {
    int32_t command = 0;
    std::array<char, 32> text{};
    int32_t enabled = 1;
};
constexpr int kWinMenuItems = 6;

// A window rectangle in desktop pixels (outer edges).
struct WinRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WinPaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

struct WinDisplayRecord {
    // The game screen; written under the lock, read by the window thread's handlers too.
    std::atomic<int32_t> width{640}, height{24};
    std::atomic<int32_t> bits{16};
    int32_t rowBytes = 1280;
    int32_t surfaceBits = 16, surfaceBytes = 2, surfaceRowBytes = 1280;
    int32_t backBits = 16, backBytes = 2, backRowBytes = 1280;
    int32_t copyWidth = 0, copyHeight = 0, copyBytes = 0;
    // The conversion tables; the remap or the 8-bit table in force point into them.
    std::vector<uint16_t> tableBuffer;
    std::vector<uint8_t> table8Buffer;
    const uint16_t* remap = nullptr;
    const uint8_t* table8 = nullptr;
    // The picture of a windowed game, top-down in the game's own format.
    std::vector<uint8_t> backBuffer;
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t surfaceKind = 0;   // 16 RGB565, 15 other 16-bit, else the game depth
    // The full-screen picture in the surface's layout, shown by the window thread.
    std::vector<uint8_t> surface;
    int32_t surfacePitch = 0;
    platform::PixelFormat surfaceFormat{};
    std::vector<platform::DisplayMode> displayModes;   // offered for full screen
    // Flags.
    std::atomic<int32_t> fullScreen{0};
    std::atomic<int32_t> switching{0};
    std::atomic<int32_t> displayBusy{0};
    int32_t directDraw = 0;          // full screen can be used at all
    std::atomic<int32_t> fullScreenAllowed{0};
    std::atomic<int32_t> modeChange{0};
    platform::Placement savedFull{}, savedFlat{};
    // Menu options.
    int32_t fixedCursor = 0, flatScreen = 0, stretch = 0;
    std::array<WinMenuItem, kWinMenuItems> menu{};
    // Taken by every reader and writer of the back buffer, the surface and the
    // tables: the frame copy, the paint, the screen-mode change and the switch.
    std::mutex lock;
};

extern WinDisplayRecord WinDisplay;
extern std::array<WinPaletteEntry, 256> GamePalette;
// The main window, null until Win_Main has opened it.
extern platform::Window* MainWindow;
// The full-screen surface's pixels while a copy holds the display lock; null otherwise.
extern std::atomic<uint8_t*> Screen_SurfaceBits;
// 1 when digital sound was started; written by the start-up.
extern std::atomic<int32_t> SoundStarted;
// 1 while the network lobby runs; written by the lobby.
extern std::atomic<uint8_t> LobbyActive;

// ---- the program around the window thread
// The game thread's body and the engine shutdown that Win_Main runs after it.
void Win_SetProgram(void (*gameThread)(), void (*shutdown)());
int32_t Win_Main(void* instance, void* previous, char* commandLine, int32_t show);
WinParam Win_WndProc(uint32_t message, WinParam wParam, WinParam lParam);
// Runs the message on the window thread and returns its result; from the window
// thread itself (or before the loop runs) at once. After the loop has ended the
// message is dropped and 0 returned.
WinParam Win_SendMessage(uint32_t message, WinParam wParam, WinParam lParam);
// Any thread: the window is repainted from the back buffer (or surface) soon.
void Win_Invalidate();
bool Win_IsWindowThread();
// Releases the cursor grab and gives the desktop its screen saver back; safe to
// call more than once and from the fatal path.
void Win_RestoreDesktop();

// ---- window procedure parts
void Win_KeyMessage(uint32_t highWord);
void Win_MouseMove(int32_t x, int32_t y);
// The stretch scaling of a client position to game-screen pixels.
void Win_ScaleMouse(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight, int32_t gameWidth,
                    int32_t gameHeight, bool scale, int32_t* outX, int32_t* outY);
// Corrects a dragged rectangle against the current one by the sizing rules.
void Win_Sizing(WinRect* drag, const WinRect& current, int32_t gameWidth, int32_t gameHeight, int32_t frameWidth,
                int32_t frameHeight, bool stretch);
void Win_Command(int32_t command);
void Win_SizeClient(int32_t width, int32_t height);
void Win_ClipCursor(int32_t on);
void Win_Paint();
void Win_ToggleFlat();
const WinMenuItem* Win_MenuItem(int32_t command);

// ---- the game screen and the display switch
int32_t Win_SetScreenMode(int32_t width, int32_t height, int32_t bits, int32_t fullScreenAllowed);
int32_t Win_InitDirectDraw();
int32_t Win_ToggleFullScreen();
int32_t Win_EnterFullScreen();
int32_t Win_LeaveFullScreen();
void Win_SaveScreen(const uint16_t* table);
void Win_RestoreScreen(const uint16_t* table);
