// The game screen: its size and depth, the back buffer a windowed game is painted
// from, and the switch between a window and full screen.
#include <cstring>

#include "engine/winshell/winshell.h"
#include "platform/platform.h"

std::atomic<uint8_t*> Screen_SurfaceBits{nullptr};

namespace {

platform::Window& TheWindow()
{
    return platform::Get().GetWindow();
}

ConvTable16 Table16()
{
    if (WinDisplay.tableBuffer.size() != kConvTableSize)
        WinDisplay.tableBuffer.assign(kConvTableSize, 0);
    return ConvTable16(WinDisplay.tableBuffer.data(), kConvTableSize);
}

ConvTable8 Table8()
{
    if (WinDisplay.table8Buffer.size() != kConvTableSize)
        WinDisplay.table8Buffer.assign(kConvTableSize, 0);
    return ConvTable8(WinDisplay.table8Buffer.data(), kConvTableSize);
}

bool Is565(const platform::PixelFormat& f)
{
    return f.bits == 16 && f.red == 0xF800 && f.green == 0x07E0 && f.blue == 0x001F;
}

// What the window shows: an 8-bit picture goes through the game palette.
void PresentPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t pitch,
                    const platform::PixelFormat& format, bool stretch)
{
    if (pixels.empty() || width <= 0 || height <= 0)
        return;
    platform::Window& w = TheWindow();
    if (format.bits != 8) {
        w.PresentFrame(pixels, width, height, pitch, format, stretch);
        return;
    }
    static thread_local std::vector<uint8_t> rgb;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* d = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int32_t x = 0; x < width; ++x) {
            const WinPaletteEntry& e = GamePalette[s[x]];
            d[3 * x] = e.blue;
            d[3 * x + 1] = e.green;
            d[3 * x + 2] = e.red;
        }
    }
    w.PresentFrame(rgb, width, height, width * 3, platform::kBGR24, stretch);
}

}  // namespace

int32_t Win_SetScreenMode(int32_t width, int32_t height, int32_t bits, int32_t fullScreenAllowed)
{
    if (bits == 15)
        bits = 16;
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 16 && bits != 24))
        return 0;
    {
        std::lock_guard lock(WinDisplay.lock);
        const int32_t bytes = (bits + 7) / 8;
        WinDisplay.width = width;
        WinDisplay.height = height;
        WinDisplay.bits = WinDisplay.surfaceBits = WinDisplay.backBits = bits;
        WinDisplay.surfaceBytes = WinDisplay.backBytes = bytes;
        WinDisplay.rowBytes = WinDisplay.surfaceRowBytes = WinDisplay.backRowBytes = width * bytes;
        WinDisplay.remap = nullptr;
        WinDisplay.table8 = nullptr;
        WinDisplay.tableBuffer.assign(kConvTableSize, 0);
        WinDisplay.table8Buffer.clear();
        if (bits == 8) {
            DDraw_BuildTable8(Table8());
            WinDisplay.table8 = Table8().data();
        }
        WinDisplay.backBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes),
                                     0);
        // The platform's desktops are never palettised, so the desktop palette of an
        // 8-bit display needs no setting up: the paint converts through GamePalette.
    }
    Win_SendMessage(WM_SHELL_SIZECLIENT, width, height);
    WinDisplay.fullScreenAllowed = fullScreenAllowed;
    for (auto& item : WinDisplay.menu)
        if (item.command == IDM_FULLSCREEN) {
            std::strcpy(item.text.data(), "Ctrl+F12 Full Screen");
            item.enabled = WinDisplay.directDraw && fullScreenAllowed ? 1 : 0;
        }
    Win_Invalidate();
    return 1;
}

int32_t Win_InitDirectDraw()
{
    WinDisplay.displayModes = TheWindow().DisplayModes();
    if (WinDisplay.displayModes.empty()) {
        platform::Get().MessageBox("Error", "Cannot create DirectDraw Object", platform::MessageIcon::Exclamation);
        return 0;
    }
    return 1;
}

int32_t Win_ToggleFullScreen()
{
    if (!WinDisplay.directDraw || !WinDisplay.fullScreenAllowed || LobbyActive || WinDisplay.modeChange)
        return 1;
    WinDisplay.switching = 1;
    if (WinDisplay.flatScreen)
        Win_Command(IDM_FLATSCREEN);
    if (WinDisplay.fixedCursor)
        Win_Command(IDM_FIXCURSOR);
    if (WinDisplay.stretch)
        Win_Command(IDM_STRETCH);
    std::unique_lock lock(WinDisplay.lock);
    if (!WinDisplay.fullScreen) {
        if (Win_EnterFullScreen()) {
            WinDisplay.fullScreen = 1;
            lock.unlock();
            Win_ClipCursor(0);
        } else {
            Win_LeaveFullScreen();
            WinDisplay.switching = 0;
            lock.unlock();
            platform::Get().MessageBox("Error", "Cannot switch full screen", platform::MessageIcon::Exclamation);
            Win_ClipCursor(WinDisplay.fixedCursor);
            Win_Invalidate();
            return 0;
        }
    } else {
        if (Win_LeaveFullScreen()) {
            WinDisplay.fullScreen = 0;
            lock.unlock();
            Win_ClipCursor(WinDisplay.fixedCursor);
        } else {
            WinDisplay.switching = 0;
            lock.unlock();
            platform::Get().MessageBox("Error", "Cannot switch To Windowed", platform::MessageIcon::Exclamation);
            Win_ClipCursor(0);
            return 0;
        }
    }
    WinDisplay.switching = 0;
    Win_WndProc(WM_SETCURSOR, 0, 0);
    Win_Invalidate();
    return 1;
}

// Called with the display lock held.
int32_t Win_EnterFullScreen()
{
    platform::Window& w = TheWindow();
    WinDisplay.savedFull = w.GetPlacement();
    WinDisplay.surface.clear();
    if (!w.SetFullScreen(true, WinDisplay.width, WinDisplay.height, WinDisplay.bits))
        return 0;
    WinDisplay.surfaceFormat = w.SurfaceFormat(WinDisplay.bits);
    const int32_t bytes = (WinDisplay.surfaceFormat.bits + 7) / 8;
    if (bytes != WinDisplay.surfaceBytes)
        return 0;
    WinDisplay.surfacePitch = WinDisplay.width * bytes;
    WinDisplay.surface.assign(static_cast<size_t>(WinDisplay.surfacePitch) * static_cast<size_t>(WinDisplay.height),
                              0);
    WinDisplay.remap = nullptr;
    if (WinDisplay.bits == 16) {
        if (Is565(WinDisplay.surfaceFormat)) {
            WinDisplay.surfaceKind = 16;
        } else {
            DDraw_BuildFormatTable(WinDisplay.surfaceFormat.red, WinDisplay.surfaceFormat.green,
                                   WinDisplay.surfaceFormat.blue, Table16());
            WinDisplay.remap = Table16().data();
            WinDisplay.surfaceKind = 15;
        }
    } else {
        WinDisplay.surfaceKind = WinDisplay.bits;
        if (WinDisplay.bits == 8)
            WinDisplay.table8 = Table8().data();
    }
    Win_RestoreScreen(WinDisplay.remap);
    return 1;
}

// Called with the display lock held.
int32_t Win_LeaveFullScreen()
{
    platform::Window& w = TheWindow();
    const uint16_t* table = nullptr;
    if (WinDisplay.bits == 16 && !WinDisplay.surface.empty() && !Is565(WinDisplay.surfaceFormat)) {
        DDraw_Build555Table(Table16());
        table = Table16().data();
    }
    if (!WinDisplay.surface.empty())
        Win_SaveScreen(table);
    w.SetFullScreen(false, 0, 0, 0);
    WinDisplay.surface.clear();
    WinDisplay.remap = nullptr;
    platform::Placement p = WinDisplay.savedFull;
    p.bordered = !WinDisplay.flatScreen;
    if (p.width > 0 && p.height > 0)
        w.SetPlacement(p);
    return 1;
}

namespace {

// Copies the whole screen between the surface and the back buffer, through the
// table when one is given.
void CopyScreen(const uint8_t* source, uint8_t* destination, int32_t sourcePitch, int32_t destinationPitch,
                const uint16_t* table)
{
    WinDisplay.copyWidth = WinDisplay.width;
    WinDisplay.copyHeight = WinDisplay.height;
    WinDisplay.copyBytes = WinDisplay.backBytes;
    if (WinDisplay.surface.size() < WinDisplay.backBuffer.size())
        return;
    Screen_SurfaceBits = WinDisplay.surface.data();
    if (table)
        DDraw_CopyRowsRemap(source, destination, sourcePitch, destinationPitch, WinDisplay.width, WinDisplay.height,
                            table);
    else
        DDraw_CopyRows(source, destination, sourcePitch, destinationPitch, WinDisplay.copyWidth * WinDisplay.copyBytes,
                       WinDisplay.copyHeight);
    Screen_SurfaceBits = nullptr;
}

}  // namespace

void Win_SaveScreen(const uint16_t* table)
{
    CopyScreen(WinDisplay.surface.data(), WinDisplay.backBuffer.data(), WinDisplay.surfacePitch,
               WinDisplay.backRowBytes, table);
}

void Win_RestoreScreen(const uint16_t* table)
{
    CopyScreen(WinDisplay.backBuffer.data(), WinDisplay.surface.data(), WinDisplay.backRowBytes,
               WinDisplay.surfacePitch, table);
}

void Win_Paint()
{
    if (!MainWindow)
        return;
    std::lock_guard lock(WinDisplay.lock);
    if (WinDisplay.fullScreen) {
        PresentPicture(WinDisplay.surface, WinDisplay.width, WinDisplay.height, WinDisplay.surfacePitch,
                       WinDisplay.surfaceFormat, true);
        return;
    }
    platform::PixelFormat format = WinDisplay.bits == 24 ? platform::kBGR24
                                   : WinDisplay.bits == 8 ? platform::PixelFormat{8, 0, 0, 0}
                                                          : platform::kRGB565;
    PresentPicture(WinDisplay.backBuffer, WinDisplay.width, WinDisplay.height, WinDisplay.backRowBytes, format,
                   WinDisplay.stretch != 0);
}
