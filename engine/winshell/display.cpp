// The game screen: its size and depth, the back buffer a windowed game is painted
// from, and the switch between a window and full screen.
#include <array>
#include <cstring>

#include "engine/maths/bytes.h"
#include "engine/winshell/winshell.h"
#include "platform/platform.h"

// Set by CopyScreen for the length of one copy and null again afterwards.
std::atomic<uint8_t*> Screen_SurfaceBits{nullptr};

namespace {

platform::Window& DisplayWindow()
{
    return platform::Get().GetWindow();
}

// One buffer serves both directions: entering full screen fills it for the surface's format,
// leaving fills it for the way back. Each build replaces the table before it. The view points into
// the vector, so it is valid only while the vector keeps its size.
ConvTable16 Table16()
{
    if (WinDisplay.tableBuffer.size() != kConvTableSize)
        WinDisplay.tableBuffer.assign(kConvTableSize, 0);
    return ConvTable16(WinDisplay.tableBuffer.data(), kConvTableSize);
}

// Win_SetScreenMode empties this buffer on each mode change, so the first call after that makes a
// zeroed one.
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

// Blue, green, red of colour n of an 8-bit picture.
using ColourOf = void (*)(int32_t n, uint8_t* bgr);

// What the window shows; an 8-bit picture goes through `colour`, or to the platform
// as indices (shown through the realised desktop palette) when there is none.
void PresentPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t pitch,
                    const platform::PixelFormat& format, bool stretch, ColourOf colour)
{
    if (pixels.empty() || width <= 0 || height <= 0)
        return;
    platform::Window& w = DisplayWindow();
    // Pictures of 16 and 24 bits go on unchanged, as do 8-bit indices when no colour source is
    // given.
    if (format.bits != 8 || !colour) {
        w.PresentFrame(pixels, width, height, pitch, format, stretch);
        return;
    }
    // The 256 colours are fetched once for each picture, so the pixel loop needs just a lookup.
    std::array<std::array<uint8_t, 3>, 256> table{};
    for (int32_t n = 0; n < 256; ++n)
        colour(n, table[static_cast<size_t>(n)].data());
    // The buffer is kept between frames, so it is not allocated anew for each one. Its rows are
    // packed at width * 3 bytes, whatever the source pitch is.
    static thread_local std::vector<uint8_t> rgb;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* d = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(d + 3 * x, table[s[x]].data(), 3);
    }
    w.PresentFrame(rgb, width, height, width * 3, platform::kBGR24, stretch);
}

// Reads the palette as it is at this moment, so in full screen a palette change shows at the next
// paint.
void FromGamePalette(int32_t n, uint8_t* bgr)
{
    const WinPaletteEntry& e = GamePalette[static_cast<size_t>(n)];
    bgr[0] = e.blue;
    bgr[1] = e.green;
    bgr[2] = e.red;
}

// Reads the colours that Win_FillBitmapHeader copied into the header, so a later change of
// GamePalette does not show here until the header is filled again.
void FromBitmapHeader(int32_t n, uint8_t* bgr)
{
    std::memcpy(bgr, WinDisplay.bitmap.colours[static_cast<size_t>(n)].data(), 3);
}

}  // namespace

int32_t Win_SetScreenMode(int32_t width, int32_t height, int32_t bits, int32_t fullScreenAllowed)
{
    // 15 bits is handled as 16 throughout, with 5-6-5 masks in the bitmap header.
    if (bits == 15)
        bits = 16;
    // A refused mode returns 0 before anything has been changed.
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 16 && bits != 24))
        return 0;
    {
        // Sizes, tables, back buffer and header change together under the lock. Win_Paint takes
        // the same lock, so it cannot see a new size with an old buffer.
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
        // The picture starts zeroed, and rows have no padding: 640 x 480 at 16 bits takes 614,400
        // bytes.
        WinDisplay.backBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes),
                                     0);
        Win_FillBitmapHeader(width, height, bits);
    }
    // The messages go out after the lock is released, so a handler that needs the lock is not held
    // up by this call.
    Win_SendMessage(WM_SHELL_GAMEPALETTE, 0, 0);
    Win_SendMessage(WM_SHELL_SIZECLIENT, width, height);
    WinDisplay.fullScreenAllowed = fullScreenAllowed;
    for (auto& item : WinDisplay.menu)
        if (item.command == IDM_FULLSCREEN) {
            std::strcpy(item.text.data(), "Ctrl+F12 Full Screen");
            // The menu item is usable only when DirectDraw is on and the new mode allows full
            // screen, the same two conditions that Win_ToggleFullScreen tests.
            item.enabled = WinDisplay.directDraw && fullScreenAllowed ? 1 : 0;
        }
    Win_Invalidate();
    return 1;
}

int32_t Win_InitDirectDraw()
{
    WinDisplay.displayModes = DisplayWindow().DisplayModes();
    // An empty list of display modes counts as failure; no other test is made.
    if (WinDisplay.displayModes.empty()) {
        platform::Get().MessageBox("Error", "Cannot create DirectDraw Object", platform::MessageIcon::Exclamation);
        return 0;
    }
    return 1;
}

int32_t Win_ToggleFullScreen()
{
    // A switch that is not possible now returns 1, just as a successful one does. 0 means that a
    // switch was tried and failed.
    if (!WinDisplay.directDraw || !WinDisplay.fullScreenAllowed || LobbyActive || WinDisplay.modeChange)
        return 1;
    WinDisplay.switching = 1;
    // The window options that are on are turned off through their own menu commands, before the
    // display lock is taken.
    if (WinDisplay.flatScreen)
        Win_Command(IDM_FLATSCREEN);
    if (WinDisplay.fixedCursor)
        Win_Command(IDM_FIXCURSOR);
    if (WinDisplay.stretch)
        Win_Command(IDM_STRETCH);
    // A unique_lock is used because each path below releases it early. A message box waits for the
    // player, and holding the lock that long would block Win_Paint.
    std::unique_lock lock(WinDisplay.lock);
    if (!WinDisplay.fullScreen) {
        if (Win_EnterFullScreen()) {
            WinDisplay.fullScreen = 1;
            lock.unlock();
            Win_ClipCursor(0);
        } else {
            // Entering may fail after the window has already gone full screen, so the window is
            // put back. The surface is still empty at that point, so nothing is copied over the
            // back buffer and its picture survives.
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
    // Has the window procedure choose the cursor again for the new state.
    Win_WndProc(WM_SETCURSOR, 0, 0);
    Win_Invalidate();
    return 1;
}

// Called with the display lock held.
int32_t Win_EnterFullScreen()
{
    platform::Window& w = DisplayWindow();
    // The placement must be read before the window changes; Win_LeaveFullScreen puts it back.
    WinDisplay.savedFull = w.GetPlacement();
    WinDisplay.surface.clear();
    if (!w.SetFullScreen(true, WinDisplay.width, WinDisplay.height, WinDisplay.bits))
        return 0;
    WinDisplay.surfaceFormat = w.SurfaceFormat(WinDisplay.bits);
    const int32_t bytes = (WinDisplay.surfaceFormat.bits + 7) / 8;
    // The surface must have the pixel size set by Win_SetScreenMode, as the copies move that many
    // bytes for each pixel. A 32-bit surface for a 16-bit game gives 4 against 2 and is refused.
    if (bytes != WinDisplay.surfaceBytes)
        return 0;
    WinDisplay.surfacePitch = WinDisplay.width * bytes;
    WinDisplay.surface.assign(static_cast<size_t>(WinDisplay.surfacePitch) * static_cast<size_t>(WinDisplay.height),
                              0);
    WinDisplay.remap = nullptr;
    // A 5-6-5 surface takes the game's pixels as they are: kind 16, no table. Any other 16-bit
    // layout gets kind 15 and a table that converts each pixel on the way to the surface.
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
    // Carries the windowed picture over to the new surface, which would otherwise start zeroed.
    // The table must be ready by now.
    Win_RestoreScreen(WinDisplay.remap);
    return 1;
}

// Called with the display lock held.
int32_t Win_LeaveFullScreen()
{
    platform::Window& w = DisplayWindow();
    const uint16_t* table = nullptr;
    // Surface pixels that are not 5-6-5 need converting on the way back. The table goes into the
    // buffer that remap points to, which is why remap is set to null further down.
    if (WinDisplay.bits == 16 && !WinDisplay.surface.empty() && !Is565(WinDisplay.surfaceFormat)) {
        DDraw_Build555Table(Table16());
        table = Table16().data();
    }
    // The surface has to be copied to the back buffer before it is cleared, or the window would
    // show the picture from before full screen. After a failed entry the surface is empty and this
    // is skipped.
    if (!WinDisplay.surface.empty())
        Win_SaveScreen(table);
    w.SetFullScreen(false, 0, 0, 0);
    WinDisplay.surface.clear();
    WinDisplay.remap = nullptr;
    platform::Placement p = WinDisplay.savedFull;
    p.bordered = !WinDisplay.flatScreen;
    // With no placement saved yet, the size is 0 and the window stays where it is.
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
    // Without a full-sized surface nothing is copied, so saving or restoring in a window has no
    // effect. This also keeps a copy from running past a surface that is too small.
    if (WinDisplay.surface.size() < WinDisplay.backBuffer.size())
        return;
    Screen_SurfaceBits = WinDisplay.surface.data();
    // The table copy counts pixels in a row, the plain one bytes: 640 pixels at 16 bits are 1280
    // bytes.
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

void Win_FillBitmapHeader(int32_t width, int32_t height, int32_t bits)
{
    WinBitmapHeader& b = WinDisplay.bitmap;
    // Clearing first matters: the fields not written below stay 0, as do the upper bytes of the
    // planes and depth fields, of which only the low byte is set.
    b = WinBitmapHeader{};
    uint8_t* h = b.header.data();
    const int32_t bytes = (bits + 7) / 8;
    // The fields lie as in a Windows BITMAPINFOHEADER, little-endian, and this first one is the
    // header's own size of 40 bytes.
    Bytes_PutLe<uint32_t>(h, 40);
    Bytes_PutLe<uint32_t>(h + 4, static_cast<uint32_t>(width));
    // 480 rows are stored as 0xFFFFFE20, which is -480 in 32 bits; Win_Paint negates it again.
    Bytes_PutLe<uint32_t>(h + 8, static_cast<uint32_t>(-height));   // rows top-down
    h[12] = 1;                                      // planes
    h[14] = static_cast<uint8_t>(bits);
    Bytes_PutLe<uint32_t>(h + 16, bits == 16 ? kBitmapBitfields : kBitmapRGB);
    Bytes_PutLe<uint32_t>(h + 20, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * static_cast<uint32_t>(bytes));
    for (size_t i = 0; i < b.colours.size(); ++i)
        b.colours[i] = {GamePalette[i].blue, GamePalette[i].green, GamePalette[i].red, 0};
    // For 16 bits the colour table's first entries hold the red, green and blue masks instead of
    // colours. They must be written after the palette loop, which would overwrite them, and
    // Win_Paint reads them back from here.
    if (bits == 16) {
        Bytes_PutLe<uint32_t>(b.colours[0].data(), 0xF800);
        Bytes_PutLe<uint32_t>(b.colours[1].data(), 0x07E0);
        Bytes_PutLe<uint32_t>(b.colours[2].data(), 0x001F);
        Bytes_PutLe<uint32_t>(b.colours[3].data(), 0);
    }
}

void Win_SetGamePalette()
{
    if (!MainWindow)
        return;
    platform::Window& w = DisplayWindow();
    // Only a desktop of 256 colours has a palette to realise; at other depths Win_Paint converts
    // the indices itself.
    if (w.DesktopBits() != 8)
        return;
    // The identity palette goes in while the old game palette is replaced.
    w.RealisePalette(WinDisplay.identityPalette);
    // While the flag is 0, Win_Paint converts 8-bit pictures to colours instead of relying on a
    // palette that is half rewritten.
    WinDisplay.gamePaletteMade = 0;
    for (size_t i = 0; i < WinDisplay.gamePalette.size(); ++i)
        WinDisplay.gamePalette[i] =
            platform::PaletteColour{GamePalette[i].red, GamePalette[i].green, GamePalette[i].blue, kPaletteNoCollapse};
    WinDisplay.gamePaletteMade = 1;
    w.RealisePalette(WinDisplay.gamePalette);
}

// Leaves full screen at once, without the checks, menu commands or message boxes of
// Win_ToggleFullScreen, and does nothing in a window.
void Win_DropFullScreen()
{
    std::lock_guard lock(WinDisplay.lock);
    if (!WinDisplay.fullScreen)
        return;
    Win_LeaveFullScreen();
    WinDisplay.fullScreen = 0;
}

void Win_Paint()
{
    if (!MainWindow)
        return;
    // Held until the picture has been presented, so a mode change or screen switch cannot
    // reallocate the buffer being read.
    std::lock_guard lock(WinDisplay.lock);
    if (WinDisplay.fullScreen) {
        // The surface has the game's size and is always stretched here, whatever the window's
        // stretch setting.
        PresentPicture(WinDisplay.surface, WinDisplay.width, WinDisplay.height, WinDisplay.surfacePitch,
                       WinDisplay.surfaceFormat, true, FromGamePalette);
        return;
    }
    // The back buffer as its bitmap header describes it.
    const uint8_t* h = WinDisplay.bitmap.header.data();
    const auto width = static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 4));
    const int32_t height = -static_cast<int32_t>(Bytes_GetLe<uint32_t>(h + 8));
    const int32_t bits = h[14];
    // A header that does not match the current size is not painted, since the row pitch below
    // belongs to the display's own size.
    if (width != WinDisplay.width || height != WinDisplay.height)
        return;
    platform::PixelFormat format = platform::kRGB565;
    // Stays null for 16 and 24 bits, and for 8 bits when the desktop palette already shows the
    // indices in the right colours.
    ColourOf colour = nullptr;
    if (bits == 24) {
        format = platform::kBGR24;
    } else if (bits == 8) {
        format = platform::PixelFormat{8, 0, 0, 0};
        // A palettised desktop shows the indices through the realised game palette.
        if (!(WinDisplay.gamePaletteMade && DisplayWindow().DesktopBits() == 8))
            colour = FromBitmapHeader;
    } else if (Bytes_GetLe<uint32_t>(h + 16) == kBitmapBitfields) {
        format = platform::PixelFormat{16, Bytes_GetLe<uint32_t>(WinDisplay.bitmap.colours[0].data()),
                                       Bytes_GetLe<uint32_t>(WinDisplay.bitmap.colours[1].data()),
                                       Bytes_GetLe<uint32_t>(WinDisplay.bitmap.colours[2].data())};
    }
    PresentPicture(WinDisplay.backBuffer, width, height, WinDisplay.backRowBytes, format, WinDisplay.stretch != 0,
                   colour);
}
