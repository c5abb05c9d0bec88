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
// Leave full screen at once, on the way out.
constexpr uint32_t WM_SHELL_LEAVEFULLSCREEN = 0x0402;
// Set up the desktop palette of an 8-bit desktop from GamePalette.
constexpr uint32_t WM_SHELL_GAMEPALETTE = 0x0403;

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

// The back buffer's bitmap header: a 40-byte device-independent bitmap header
// (width, height negated for top-down rows, 1 plane, bit count, compression, image
// size) followed by 256 colour entries of blue, green, red and 0. 16-bit pictures
// keep their red, green and blue masks in the first three entries instead.
struct WinBitmapHeader {
    std::array<uint8_t, 40> header{};
    std::array<std::array<uint8_t, 4>, 256> colours{};
};
constexpr uint32_t kBitmapRGB = 0;         // no compression
constexpr uint32_t kBitmapBitfields = 3;   // 16-bit channel masks in the colour entries
constexpr uint8_t kPaletteNoCollapse = 4;  // flag of a desktop palette entry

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
    // How the back buffer is described to the paint.
    WinBitmapHeader bitmap{};
    // The identity palette made at window creation (entries 10..245 black and kept
    // apart, the others zero) and the game palette made for 8-bit desktops.
    std::array<platform::PaletteColour, 256> identityPalette{};
    std::array<platform::PaletteColour, 256> gamePalette{};
    int32_t gamePaletteMade = 0;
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
// WM_CLOSE: the cursor clip released and the window destroyed.
void Win_Close();
void Win_SizeClient(int32_t width, int32_t height);
void Win_ClipCursor(int32_t on);
void Win_Paint();
void Win_ToggleFlat();
const WinMenuItem* Win_MenuItem(int32_t command);

// ---- the debug console window: the text console's cells (character, attribute;
// `columns` cells a row) in the fixed font, 9 by 15 pixel cells, white on black

constexpr int32_t kConsoleCellWidth = 9;
constexpr int32_t kConsoleCellHeight = 15;
constexpr int32_t kConsoleMaxText = 4000;
// Opens the console over a cell buffer that outlives it, centred on the desktop.
int32_t Win_ConsoleOpen(const uint8_t* cells, int32_t columns, int32_t rows);
void Win_ConsoleClose();
bool Win_ConsoleIsOpen();
// The console's paint: every cell of the update rectangle (pixels, right and
// bottom edges excluded) drawn from the buffer.
void Win_ConsolePaint(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Marks for repainting the rows that a string of up to 4000 characters covers from
// the start of a row, 720 pixels wide. Any thread; the window thread paints them.
void Win_ConsoleInvalidate(int32_t row, const char* text);
// Paints what was marked; the window thread's loop calls it.
void Win_ConsolePaintPending();
// Draws a string at pixel (x, y) of the console.
void Win_ConsoleDrawString(int32_t x, int32_t y, const char* text);
// The two placements of the console dialog: centred on the desktop; at 0, 0 with
// 320 by 200 pixels, closing it forgets the console.
void Win_ConsoleDialogCentre();
void Win_ConsoleDialogCorner();
void Win_ConsoleDialogClosed();

// ---- the game screen and the display switch
int32_t Win_SetScreenMode(int32_t width, int32_t height, int32_t bits, int32_t fullScreenAllowed);
int32_t Win_InitDirectDraw();
int32_t Win_ToggleFullScreen();
int32_t Win_EnterFullScreen();
int32_t Win_LeaveFullScreen();
// Fills the bitmap header for a game screen (colour entries from GamePalette).
void Win_FillBitmapHeader(int32_t width, int32_t height, int32_t bits);
// On an 8-bit desktop, makes the game palette from GamePalette and realises it.
void Win_SetGamePalette();
// Window thread: leaves full screen at once, the picture carried back into the back buffer.
void Win_DropFullScreen();
void Win_SaveScreen(const uint16_t* table);
void Win_RestoreScreen(const uint16_t* table);
