// The headless backend: no window on screen and no sound device; a virtual or real
// clock; message boxes go to standard error.
#include "platform/headless/headless.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <utility>

namespace platform {

// The kind of clock is fixed for the backend's life; Virtual and the idle step have an effect with
// a VirtualClock alone.
HeadlessBackend::HeadlessBackend(bool virtualClock)
{
    if (virtualClock)
        clock_ = std::make_unique<VirtualClock>();
    else
        clock_ = std::make_unique<SteadyClock>();
}

void HeadlessBackend::MessageBox(std::string_view caption, std::string_view text, MessageIcon)
{
    // The views need not end in a zero byte, so their lengths are passed as precisions.
    std::fprintf(stderr, "[%.*s]\n%.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

std::unique_ptr<Backend> CreateHeadless(bool virtualClock)
{
    return std::make_unique<HeadlessBackend>(virtualClock);
}

// Sets size and placement afresh, while events still queued and frames already kept carry over
// from an earlier opening.
bool HeadlessWindow::Open(std::string_view, int width, int height)
{
    std::lock_guard lock(mutex_);
    open_ = true;
    width_ = width;
    height_ = height;
    placement_ = Placement{100, 100, width, height, true};
    return true;
}

// Full screen and the cursor grab end with the window; cursor visibility, the screen saver setting
// and the display modes stay as they were.
void HeadlessWindow::Close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
    fullScreen_ = false;
    grabbed_ = false;
}

bool HeadlessWindow::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool HeadlessWindow::WaitEvent(Event& event, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // A timeout of 0 or less only polls. The predicate keeps a spurious wake, or an event another
    // waiter took first, from ending the wait early.
    if (events_.empty() && timeoutMs > 0)
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !events_.empty(); });
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

// Goes through the queue like other events, so those posted before it are still delivered first.
void HeadlessWindow::PostQuit()
{
    Event e;
    e.type = EventType::Quit;
    Inject(e);
}

void HeadlessWindow::Wake(intptr_t data)
{
    Event e;
    e.type = EventType::Wake;
    e.data = data;
    Inject(e);
}

void HeadlessWindow::PresentFrame(std::span<const uint8_t> bytes, int width, int height, int pitchBytes,
                                  PixelFormat format, bool stretch)
{
    // Rounded up to whole bytes: 15 bits take 2, 24 bits take 3.
    const int bpp = (format.bits + 7) / 8;
    // The last row may end without its padding: 640 x 480 at 16 bits with a pitch of 1344 needs
    // 479 * 1344 + 1280 = 645056 bytes. A frame that fails these checks is dropped and not
    // counted.
    if (width <= 0 || height <= 0 || bpp <= 0 || pitchBytes < width * bpp ||
        bytes.size() < static_cast<size_t>(height - 1) * static_cast<size_t>(pitchBytes) +
                           static_cast<size_t>(width) * static_cast<size_t>(bpp))
        return;
    // The oldest kept frame gives its buffers to the new one: a long run then stops
    // allocating two large buffers a frame.
    Frame f;
    {
        // Held just long enough to take the old buffers. The copy below works on a local frame, so
        // a whole screen is moved without blocking the window's other calls.
        std::lock_guard lock(mutex_);
        if (frames_.size() >= kKeptFrames) {
            f = std::move(frames_.front());
            frames_.erase(frames_.begin());
        }
    }
    f.width = width;
    f.height = height;
    f.format = format;
    f.stretch = stretch;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bpp);
    // Keeps the capacity of a reused buffer, so a frame of the same size needs no allocation.
    f.bytes.resize(rowBytes * static_cast<size_t>(height));
    // Copied row by row to leave out the padding between rows, since kept frames are packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(f.bytes.data() + static_cast<size_t>(y) * rowBytes,
                    bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes), rowBytes);
    // The 16-bit view of the pixels is made when the frames are taken.
    f.pixels.clear();
    // The room made above may have been filled by another present while the lock was free, so the
    // limit is tested again before the frame is added.
    std::lock_guard lock(mutex_);
    ++frameCount_;
    // A long headless run presents many frames; keep the latest ones.
    if (frames_.size() >= kKeptFrames)
        frames_.erase(frames_.begin());
    frames_.push_back(std::move(f));
}

// The size is held twice, here and in the placement; this and SetPlacement write both so that they
// agree.
void HeadlessWindow::SetClientSize(int width, int height)
{
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
    placement_.width = width;
    placement_.height = height;
}

void HeadlessWindow::GetClientSize(int& width, int& height) const
{
    std::lock_guard lock(mutex_);
    width = width_;
    height = height_;
}

Placement HeadlessWindow::GetPlacement() const
{
    std::lock_guard lock(mutex_);
    return placement_;
}

void HeadlessWindow::SetPlacement(const Placement& placement)
{
    std::lock_guard lock(mutex_);
    placement_ = placement;
    width_ = placement.width;
    height_ = placement.height;
}

void HeadlessWindow::GetDesktopSize(int& width, int& height) const
{
    width = 1920;
    height = 1080;
}

void HeadlessWindow::SetSizing(bool resizable, int maxWidth, int maxHeight)
{
    std::lock_guard lock(mutex_);
    resizable_ = resizable;
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
}

void HeadlessWindow::SetMinimised(bool minimised)
{
    std::lock_guard lock(mutex_);
    minimised_ = minimised;
}

std::vector<DisplayMode> HeadlessWindow::DisplayModes()
{
    std::lock_guard lock(mutex_);
    return modes_;
}

// Leaving full screen succeeds even when tests make switching fail. Entering needs an exact match
// in modes_: with the default list 800 x 600 at 16 bits works and at 24 bits does not. A refusal
// leaves the current state alone, and the client size is not changed either way.
bool HeadlessWindow::SetFullScreen(bool on, int width, int height, int bits)
{
    std::lock_guard lock(mutex_);
    if (!on) {
        fullScreen_ = false;
        return true;
    }
    if (fullScreenFails_)
        return false;
    for (const auto& m : modes_)
        if (m.width == width && m.height == height && m.bits == bits) {
            fullScreen_ = true;
            return true;
        }
    return false;
}

PixelFormat HeadlessWindow::SurfaceFormat(int bits) const
{
    std::lock_guard lock(mutex_);
    if (bits == 8)
        return PixelFormat{8, 0, 0, 0};
    if (bits == 24)
        return kBGR24;
    // Any depth other than 8 and 24 gets the 16-bit layout, 32 included.
    return surface16_;
}

void HeadlessWindow::SetCursorGrab(bool grab)
{
    std::lock_guard lock(mutex_);
    grabbed_ = grab;
}

void HeadlessWindow::SetCursorVisible(bool visible)
{
    std::lock_guard lock(mutex_);
    cursorVisible_ = visible;
}

bool HeadlessWindow::ScreenSaverEnabled() const
{
    std::lock_guard lock(mutex_);
    return screenSaver_;
}

void HeadlessWindow::SetScreenSaver(bool enabled)
{
    std::lock_guard lock(mutex_);
    screenSaver_ = enabled;
}

void HeadlessWindow::SetDisplayModes(std::vector<DisplayMode> modes)
{
    std::lock_guard lock(mutex_);
    modes_ = std::move(modes);
}

void HeadlessWindow::SetSurfaceFormat16(PixelFormat format)
{
    std::lock_guard lock(mutex_);
    surface16_ = format;
}

void HeadlessWindow::SetFullScreenFails(bool fails)
{
    std::lock_guard lock(mutex_);
    fullScreenFails_ = fails;
}

bool HeadlessWindow::FullScreen() const
{
    std::lock_guard lock(mutex_);
    return fullScreen_;
}

bool HeadlessWindow::CursorGrabbed() const
{
    std::lock_guard lock(mutex_);
    return grabbed_;
}

bool HeadlessWindow::CursorVisible() const
{
    std::lock_guard lock(mutex_);
    return cursorVisible_;
}

bool HeadlessWindow::Resizable() const
{
    std::lock_guard lock(mutex_);
    return resizable_;
}

bool HeadlessWindow::Minimised() const
{
    std::lock_guard lock(mutex_);
    return minimised_;
}

int HeadlessWindow::DesktopBits() const
{
    std::lock_guard lock(mutex_);
    return desktopBits_;
}

void HeadlessWindow::SetDesktopBits(int bits)
{
    std::lock_guard lock(mutex_);
    desktopBits_ = bits;
}

// Copies the colours, so the caller's span may go once this returns. The count rises even if the
// palette is the same as before.
void HeadlessWindow::RealisePalette(std::span<const PaletteColour> colours)
{
    std::lock_guard lock(mutex_);
    palette_.assign(colours.begin(), colours.end());
    ++realisations_;
}

std::vector<PaletteColour> HeadlessWindow::RealisedPalette() const
{
    std::lock_guard lock(mutex_);
    return palette_;
}

int HeadlessWindow::PaletteRealisations() const
{
    std::lock_guard lock(mutex_);
    return realisations_;
}

bool HeadlessConsole::Open(std::string_view, int x, int y, int width, int height)
{
    std::lock_guard lock(mutex_);
    // Moving an open console keeps its text. Closing keeps it too, so tests can still read the
    // rows until the next opening clears them.
    if (!open_)
        cells_.Clear();
    open_ = true;
    place_ = Place{x, y, width, height};
    return true;
}

void HeadlessConsole::Close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
}

bool HeadlessConsole::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

void HeadlessConsole::DrawText(int x, int y, std::string_view text)
{
    // Text drawn while the console is closed is dropped, not saved for the next opening.
    if (IsOpen())
        cells_.Draw(x, y, text);
}

void HeadlessConsole::Present()
{
    // Taken even when nothing was drawn: the present still counts, and the list of rows is then
    // empty.
    std::vector<int> rows = cells_.TakeChanged();
    std::lock_guard lock(mutex_);
    ++presents_;
    lastPresented_ = std::move(rows);
}

int HeadlessConsole::Presents() const
{
    std::lock_guard lock(mutex_);
    return presents_;
}

HeadlessConsole::Place HeadlessConsole::Placement() const
{
    std::lock_guard lock(mutex_);
    return place_;
}

std::vector<int> HeadlessConsole::LastPresented() const
{
    std::lock_guard lock(mutex_);
    return lastPresented_;
}

// Counts the frames accepted since construction, not those held: after five presents it is 5,
// though TakeFrames returns two.
size_t HeadlessWindow::FrameCount() const
{
    std::lock_guard lock(mutex_);
    return frameCount_;
}

void HeadlessWindow::Inject(const Event& event)
{
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    cv_.notify_all();
}

std::vector<HeadlessWindow::Frame> HeadlessWindow::TakeFrames()
{
    std::vector<Frame> frames;
    {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and converted outside it, so presenting can go on meanwhile.
        frames = std::exchange(frames_, {});
    }
    for (Frame& f : frames) {
        // Formats of 9 to 16 bits pass; for other depths pixels stays empty and bytes is the one
        // to read.
        if ((f.format.bits + 7) / 8 != 2)
            continue;
        f.pixels.resize(f.bytes.size() / 2);
        // The low byte comes first whatever the machine's own order: 0x34, 0x12 becomes 0x1234.
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = static_cast<uint16_t>(f.bytes[2 * i] | (f.bytes[2 * i + 1] << 8));
    }
    return frames;
}

int HeadlessWindow::Width() const
{
    std::lock_guard lock(mutex_);
    return width_;
}

int HeadlessWindow::Height() const
{
    std::lock_guard lock(mutex_);
    return height_;
}

}  // namespace platform
