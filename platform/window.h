#pragma once
// The main window: its events and the frames shown in it.

#include <cstdint>
#include <span>
#include <string_view>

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
};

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
    // Shows an RGB565 frame scaled to the client area. pitch is in pixels.
    virtual void Present(std::span<const uint16_t> pixels, int width, int height, int pitch) = 0;
};

}  // namespace platform
