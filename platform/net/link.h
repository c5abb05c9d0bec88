#pragma once
// A connection to another machine: its socket, what came and is not yet taken apart
// into frames, what is still to go, when it was last heard and last written to. Frames
// it carries that the host passes on for another player are paid from that player's
// budget until they have gone out, and are no sign of the link's falling behind.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/net/budget.h"
#include "platform/net/sockets.h"

namespace platform::net {

class Link {
public:
    Link(Fd fd, int64_t now);
    int Socket() const { return fd_.Get(); }

    // Over: at once, or once what is queued has gone.
    bool Closed() const { return dead_; }
    void Close() { dead_ = true; }
    // Answered: nothing more is read, and the link ends once what is queued has gone.
    void CloseWhenSent() { closeWhenSent_ = true; }
    bool Closing() const { return dead_ || closeWhenSent_; }
    // Sends nothing more once what is queued has gone, and reads on until the other side
    // closes.
    void FinishWhenSent() { finishWhenSent_ = true; }
    bool Finishing() const { return finishWhenSent_; }

    // Output.
    void Queue(std::span<const uint8_t> frame, int64_t now);
    // Room at the end of the output for a frame of n bytes, written in place.
    uint8_t* Append(size_t n, int64_t now);
    // A frame passed on for `payer`, charged to its budget until it has gone out.
    void QueuePassed(std::span<const uint8_t> frame, PlayerId payer, Budget& budget, int64_t now);
    bool Sending() const { return outPos_ < out_.size(); }
    size_t Unsent() const { return out_.size() - outPos_; }
    // The output held, sent or not.
    size_t Held() const { return out_.size(); }
    // Of what is unsent, what is not passed on for others (a frame partly sent counts whole).
    size_t UnsentOwn() const { return Unsent() - std::min(Unsent(), passedBytes_); }

    // What a send or a read met: nothing wrong, the other side's close, or an error.
    struct Outcome {
        bool closed = false;
        int error = 0;
        bool Lost() const { return closed || error != 0; }
    };
    // Sends what the socket takes now; the frames passed on that went out are repaid.
    Outcome Flush(Budget& budget);
    // The link is over: what it was to pass on is lost, and paid back.
    void RepayAll(Budget& budget);

    // Input: reads once (up to a chunk); `bytes` tells how much came.
    Outcome Read(int64_t now, size_t& bytes);
    size_t Unread() const { return in_.size() - inPos_; }
    // The next whole frame's body, taken off the input: Partial while it has not all
    // come, Bad for a length of 0 or over `limit`.
    enum class Next { Frame, Partial, Bad };
    Next NextFrame(size_t limit, std::span<const uint8_t>& body);
    // Drops what has been taken apart.
    void Compact();
    // Drops all that came and was not taken apart; how much.
    size_t Discard();

    // Heard and written to.
    int64_t LastHeard() const { return lastHeard_; }
    void HeardAt(int64_t when) { lastHeard_ = when; }
    // Nothing to send and nothing sent for `every`: a keepalive is due.
    bool Quiet(int64_t now, int64_t every) const { return !Sending() && now - lastQueued_ >= every; }

private:
    // Frames queued that the host passes on for others, in the order they go out.
    struct Passed {
        uint64_t end = 0;   // where the frame ends, counted in bytes ever queued
        PlayerId payer = 0;
        size_t bytes = 0;
    };
    void RepayFirst(Budget& budget);

    Fd fd_;
    std::vector<uint8_t> in_;
    size_t inPos_ = 0;
    std::vector<uint8_t> out_;
    size_t outPos_ = 0;
    bool dead_ = false;
    bool closeWhenSent_ = false;
    bool finishWhenSent_ = false;
    bool finished_ = false;     // its write side shut
    int64_t lastHeard_ = 0;    // when bytes last came
    int64_t lastQueued_ = 0;   // when a frame was last queued to it
    std::deque<Passed> passed_;
    size_t passedBytes_ = 0;   // of the output, the frames in `passed_`
    uint64_t queuedEver_ = 0;
    uint64_t sentEver_ = 0;
};

}  // namespace platform::net
