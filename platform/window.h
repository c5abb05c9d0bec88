#pragma once
// The main window: its events, the frames shown in it and the few desktop
// settings the shell changes (full screen, cursor grab, screen saver).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Keys are named by their USB HID usage (4 = A ... 0xE7 = right GUI), which every
// backend can give; the keyboard module turns them into the game's scan codes.
using KeyCode = int;

enum class EventType {
    None,
    Quit,          // the user asked to close the window
    KeyDown,
    KeyUp,
    MouseMove,
    MouseDown,
    MouseUp,
    FocusGained,
    FocusLost,
    Resized,
    Exposed,       // the window needs painting
    Wake,          // Wake() was called
};

enum Modifier : uint32_t {
    ModShift = 1u << 0,
    ModCtrl = 1u << 1,
    ModAlt = 1u << 2,
    ModCaps = 1u << 3,
};

struct Event {
    EventType type = EventType::None;
    KeyCode key = 0;          // key events
    bool repeat = false;      // key events: auto-repeat
    uint32_t modifiers = 0;   // Modifier bits held
    int x = 0, y = 0;         // mouse events: window client coordinates
    int button = 0;           // 1 left, 2 middle, 3 right
    int clicks = 0;           // mouse down: 2 for a double click
    int width = 0, height = 0;  // resized: new client size
    intptr_t data = 0;        // wake: what the waker passed
};

// A packed pixel layout: bits per pixel and the channel masks of one pixel read
// as a little-endian integer. 8 bits means palette indices (no masks).
struct PixelFormat {
    int bits = 16;
    uint32_t red = 0xF800, green = 0x07E0, blue = 0x001F;
    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};
inline constexpr PixelFormat kRGB565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr PixelFormat kRGB555{16, 0x7C00, 0x03E0, 0x001F};
inline constexpr PixelFormat kBGR24{24, 0xFF0000, 0x00FF00, 0x0000FF};

// One entry of a desktop palette, with the flags the system keeps beside it.
struct PaletteColour {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
    friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};

// A full-screen mode the display can show.
struct DisplayMode {
    int width = 0, height = 0, bits = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// Where the window is and how it looks, saved and restored around flat and full screen.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool bordered = true;
};

// All calls are made on the window thread unless they say otherwise.
class Window {
public:
    virtual ~Window() = default;
    virtual bool Open(std::string_view title, int width, int height) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Next event, waiting at most timeoutMs (0: do not wait). False when none came.
    virtual bool WaitEvent(Event& event, int timeoutMs) = 0;
    // Safe from any thread: makes a waiting WaitEvent return a Quit event.
    virtual void PostQuit() = 0;
    // Safe from any thread: queues a Wake event carrying `data` behind the events
    // already queued.
    virtual void Wake(intptr_t data = 0) = 0;
    // Shows a frame of the given layout (pitch in bytes), scaled to the client area
    // when `stretch` is set, else unscaled at the top-left corner.
    virtual void PresentFrame(std::span<const uint8_t> bytes, int width, int height, int pitchBytes,
                              PixelFormat format, bool stretch) = 0;
    // An RGB565 frame scaled to the client area; pitch in pixels.
    void Present(std::span<const uint16_t> pixels, int width, int height, int pitch)
    {
        PresentFrame(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size_bytes()),
                     width, height, pitch * 2, kRGB565, true);
    }

    // Client area size and placement on the desktop.
    virtual void SetClientSize(int width, int height) = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    virtual Placement GetPlacement() const = 0;
    virtual void SetPlacement(const Placement& placement) = 0;
    virtual void GetDesktopSize(int& width, int& height) const = 0;
    // Whether the user may resize the window, and the largest client size allowed.
    virtual void SetSizing(bool resizable, int maxWidth, int maxHeight) = 0;
    virtual void SetMinimised(bool minimised) = 0;

    // Full-screen modes offered (empty: the display cannot go full screen).
    virtual std::vector<DisplayMode> DisplayModes() = 0;
    // Switches the display to width x height at the depth, or back to the desktop.
    virtual bool SetFullScreen(bool on, int width, int height, int bits) = 0;
    // Layout of the full-screen surface for a game depth of `bits` (8, 16 or 24).
    virtual PixelFormat SurfaceFormat(int bits) const = 0;

    // Bits per pixel of the desktop; 8 means a palettised desktop.
    virtual int DesktopBits() const = 0;
    // Makes the colours the desktop's palette (a palettised desktop only has one):
    // 8-bit frames presented afterwards are shown through them.
    virtual void RealisePalette(std::span<const PaletteColour> colours) = 0;

    // Safe from any thread. Confines the pointer to the client area (and centres it).
    virtual void SetCursorGrab(bool grab) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    // Safe from any thread. The desktop's screen saver.
    virtual bool ScreenSaverEnabled() const = 0;
    virtual void SetScreenSaver(bool enabled) = 0;
};

}  // namespace platform
