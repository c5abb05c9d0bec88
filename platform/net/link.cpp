/*
 * Buffers both directions of one non-blocking socket. Output collects in out_ and Flush sends as
 * much as the socket takes; Read adds one chunk at a time to in_, NextFrame cuts frames from it,
 * and Compact drops what was taken. Frames passed on for a player are also listed in passed_ and
 * stay charged to that player's budget until the count of bytes sent passes their end. A body from
 * NextFrame points into in_, so it must be used before the next Read, Compact or Discard.
 */
#include "platform/net/link.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/wire.h"

namespace platform::net {

namespace {
constexpr size_t kReadSize = 16384;              // bytes taken from the socket at once
constexpr size_t kTakenKept = 1u << 20;          // input taken apart, kept before it is dropped
constexpr size_t kSentKept = 1u << 20;           // output gone, kept before it is dropped
}  // namespace

Link::Link(Fd fd, int64_t now) : fd_(std::move(fd)), lastHeard_(now), lastQueued_(now)
{
    SetNonBlocking(fd_.Get());
    SetNoDelay(fd_.Get());
    SetQuickRetransmits(fd_.Get());
}

// The n bytes count as queued at once, so the caller must fill them before the next Flush. The
// pointer holds only until the output changes again, since a later resize or erase can move the
// bytes.
uint8_t* Link::Append(size_t n, int64_t now)
{
    if (outPos_ == out_.size()) {
        out_.clear();
        outPos_ = 0;
    } else if (outPos_ > kSentKept) {
        // A reader that never quite catches up must not keep all that ever went to it.
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(outPos_));
        outPos_ = 0;
    }
    lastQueued_ = now;
    queuedEver_ += n;
    const size_t at = out_.size();
    out_.resize(at + n);
    return out_.data() + at;
}

void Link::Queue(std::span<const uint8_t> frame, int64_t now)
{
    if (finished_)
        return;
    std::copy(frame.begin(), frame.end(), Append(frame.size(), now));
}

void Link::QueuePassed(std::span<const uint8_t> frame, PlayerId payer, Budget& budget, int64_t now)
{
    Queue(frame, now);
    // With 100 bytes ever queued before a 40-byte frame, its end is 140, and it is repaid once
    // sentEver_ reaches 140. Totals that only grow stay right when out_ is cut at the front.
    passed_.push_back({queuedEver_, payer, frame.size()});
    passedBytes_ += frame.size();
    budget.ChargePassed(payer, frame.size());
}

void Link::RepayFirst(Budget& budget)
{
    const Passed p = passed_.front();
    passed_.pop_front();
    passedBytes_ -= p.bytes;
    budget.RepayPassed(p.payer, p.bytes);
}

void Link::RepayAll(Budget& budget)
{
    while (!passed_.empty())
        RepayFirst(budget);
}

Link::Outcome Link::Flush(Budget& budget)
{
    while (!dead_ && outPos_ < out_.size()) {
        const ssize_t n = ::send(fd_.Get(), out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
        if (n > 0) {
            outPos_ += static_cast<size_t>(n);
            sentEver_ += static_cast<size_t>(n);
            while (!passed_.empty() && passed_.front().end <= sentEver_)
                RepayFirst(budget);
        } else {
            // The socket takes no more for now, or the call was interrupted: the rest waits at
            // outPos_ for a later Flush.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return {};
            return n < 0 ? Outcome{false, errno} : Outcome{true, 0};
        }
    }
    if (outPos_ == out_.size()) {
        out_.clear();
        outPos_ = 0;
        if (closeWhenSent_)
            dead_ = true;
        if (finishWhenSent_ && !finished_) {
            ::shutdown(fd_.Get(), SHUT_WR);
            finished_ = true;
        }
    }
    return {};
}

Link::Outcome Link::Read(int64_t now, size_t& bytes)
{
    bytes = 0;
    uint8_t chunk[kReadSize];
    const ssize_t n = ::recv(fd_.Get(), chunk, sizeof chunk, 0);
    if (n > 0) {
        in_.insert(in_.end(), chunk, chunk + n);
        bytes = static_cast<size_t>(n);
        lastHeard_ = now;
        return {};
    }
    if (n == 0)
        return {true, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return {};
    return {false, errno};
}

Link::Next Link::NextFrame(size_t limit, std::span<const uint8_t>& body)
{
    if (Unread() < 4)
        return Next::Partial;
    const uint32_t length = GetU32(in_.data() + inPos_);
    // Judged from the four length bytes alone, without waiting for a body of that size.
    if (length == 0 || length > limit)
        return Next::Bad;
    if (Unread() < 4 + static_cast<size_t>(length))
        return Next::Partial;
    body = std::span<const uint8_t>(in_.data() + inPos_ + 4, length);
    inPos_ += 4 + length;
    return Next::Frame;
}

size_t Link::Discard()
{
    const size_t dropped = Unread();
    in_.clear();
    inPos_ = 0;
    return dropped;
}

void Link::Compact()
{
    // Erasing at the front moves every byte behind it, so it waits until nothing is left or more
    // than 1 MiB has been taken.
    if (inPos_ == in_.size()) {
        in_.clear();
        inPos_ = 0;
    } else if (inPos_ > kTakenKept) {
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inPos_));
        inPos_ = 0;
    }
}

}  // namespace platform::net
