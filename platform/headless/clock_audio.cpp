// The headless sound device: silent, paced by the backend's clock.
#include <vector>

#include "platform/headless/headless.h"

namespace platform {

// A period of 0 is replaced because Run divides by it.
ClockAudio::ClockAudio(Clock& clock, uint64_t periodMicros, size_t keptFrames)
    : clock_(clock), period_(periodMicros > 0 ? periodMicros : 10000), keptFrames_(keptFrames)
{
}

ClockAudio::~ClockAudio()
{
    Close();
}

bool ClockAudio::Open(int rate, Mixer mixer)
{
    // A device already open keeps its first mixer and rate and reports true; a closed one given a
    // bad rate or an empty mixer reports false.
    if (open_.load() || rate <= 0 || !mixer)
        return open_.load();
    {
        std::lock_guard lock(mutex_);
        mixer_ = std::move(mixer);
        rate_ = rate;
        pulled_ = 0;
        kept_.clear();
        start_ = clock_.NowMicros();
    }
    stop_.store(false);
    open_.store(true);
    // Attached before Open returns, so no clock advance can slip past the device.
    std::atomic<bool> started{false};
    // The thread borrows the local flag, so Open must not return before the flag is set, which is
    // the thread's last use of it.
    thread_ = std::thread([this, &started] {
        clock_.Attach();
        started.store(true);
        Run();
        clock_.Detach();
    });
    while (!started.load())
        std::this_thread::yield();
    return true;
}

void ClockAudio::Close()
{
    // The exchange lets one caller through to the join; a second Close, such as the destructor's,
    // returns here.
    if (!open_.exchange(false))
        return;
    // Set before the wake, so that the thread finds it when it leaves its wait.
    stop_.store(true);
    clock_.Wake();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    mixer_ = nullptr;
}

bool ClockAudio::IsOpen() const
{
    return open_.load();
}

// Run calls the mixer with this mutex held, so the mixer stands still until Unlock. The holder
// must not call FramesPulled or TakeOutput, which take the same mutex.
void ClockAudio::Lock()
{
    mutex_.lock();
}

void ClockAudio::Unlock()
{
    mutex_.unlock();
}

void ClockAudio::Run()
{
    std::vector<int16_t> buffer;
    for (uint64_t k = 1; !stop_.load(); ++k) {
        if (!clock_.WaitUntil(start_ + k * period_, stop_))
            break;
        std::lock_guard lock(mutex_);
        const uint64_t elapsed = clock_.NowMicros() - start_;
        // Counted from the start, so rounding does not add up: at 22050 Hz and 10000 microseconds,
        // due is 220, then 441, giving pulls of 220 and 221 frames.
        const uint64_t due = elapsed * static_cast<uint64_t>(rate_) / 1000000u;
        if (due <= pulled_)
            continue;
        buffer.assign(static_cast<size_t>(due - pulled_) * 2, 0);
        mixer_(buffer);
        pulled_ = due;
        kept_.insert(kept_.end(), buffer.begin(), buffer.end());
        if (kept_.size() > keptFrames_ * 2)
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(kept_.size() - keptFrames_ * 2));
        // A long stall (a large clock step) is caught up in one pull; the schedule
        // then carries on from the new time.
        const uint64_t next = (clock_.NowMicros() - start_) / period_;
        // Woken at 55 ms with k = 1 and a 10 ms period, next is 5, and the loop goes on to wait
        // for 60 ms.
        if (next > k)
            k = next;
    }
}

uint64_t ClockAudio::FramesPulled() const
{
    std::lock_guard lock(mutex_);
    return pulled_;
}

std::vector<int16_t> ClockAudio::TakeOutput()
{
    std::lock_guard lock(mutex_);
    std::vector<int16_t> out(kept_.begin(), kept_.end());
    kept_.clear();
    return out;
}

}  // namespace platform
