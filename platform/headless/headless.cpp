// The headless backend: no window on screen and no sound device; a virtual or real
// clock; message boxes go to standard error.
#include "platform/headless/headless.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace platform {

HeadlessBackend::HeadlessBackend(bool virtualClock)
{
    if (virtualClock)
        clock_ = std::make_unique<VirtualClock>();
    else
        clock_ = std::make_unique<SteadyClock>();
}

void HeadlessBackend::MessageBox(std::string_view caption, std::string_view text, MessageIcon)
{
    std::fprintf(stderr, "[%.*s]\n%.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

std::unique_ptr<Backend> CreateHeadless(bool virtualClock)
{
    return std::make_unique<HeadlessBackend>(virtualClock);
}

bool HeadlessWindow::Open(std::string_view, int width, int height)
{
    std::lock_guard lock(mutex_);
    open_ = true;
    width_ = width;
    height_ = height;
    return true;
}

void HeadlessWindow::Close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
}

bool HeadlessWindow::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool HeadlessWindow::WaitEvent(Event& event, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (events_.empty() && timeoutMs > 0)
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !events_.empty(); });
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessWindow::PostQuit()
{
    Event e;
    e.type = EventType::Quit;
    Inject(e);
}

void HeadlessWindow::Present(std::span<const uint16_t> pixels, int width, int height, int pitch)
{
    if (width <= 0 || height <= 0 || pitch < width ||
        pixels.size() < static_cast<size_t>(height - 1) * static_cast<size_t>(pitch) + static_cast<size_t>(width))
        return;
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto row = pixels.subspan(static_cast<size_t>(y) * static_cast<size_t>(pitch), static_cast<size_t>(width));
        f.pixels.insert(f.pixels.end(), row.begin(), row.end());
    }
    std::lock_guard lock(mutex_);
    // A long headless run presents many frames; keep the latest ones.
    if (frames_.size() >= kKeptFrames)
        frames_.erase(frames_.begin());
    frames_.push_back(std::move(f));
}

void HeadlessWindow::Inject(const Event& event)
{
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    cv_.notify_all();
}

std::vector<HeadlessWindow::Frame> HeadlessWindow::TakeFrames()
{
    std::lock_guard lock(mutex_);
    return std::exchange(frames_, {});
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
