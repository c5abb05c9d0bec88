// How a link ends: the other side's close (or an error on the way), this side's finish
// with a word why ahead of its close, and a word out of place.

#include "platform/net/tcp_clock.h"
#include "platform/net/tcp_session.h"

namespace platform::net {

// The connection is over (the other side closed or reset it, or an error): the rules
// hear of it, unless the other side said first why it was done with it.
void TcpSession::Ended(Conn& c, Loss how)
{
    if (c.link.Closed())
        return;
    if (c.toHost && !open_)
        joinResult_ = Result::NotFound;
    c.link.Close();
    if (c.player != 0 && !c.told && !out_)
        LostLink(c.player, how);
}

// A word out of place: the link is finished saying so (behind what is queued on it, and
// ahead of its close), nothing more that comes on it is taken apart, and its player is
// given up. A stranger's is read no more and closed once the word has gone: what it sends
// is no one's to pay for.
void TcpSession::Refused(Conn& c)
{
    c.refused = true;
    if (c.player == 0) {
        if (!c.link.Closing() && !c.link.Finishing())
            Queue(c, frames::Why{static_cast<uint8_t>(Why::Refused)}.Encode());
        c.link.CloseWhenSent();
        return Flush(c);
    }
    Finish(c, Why::Refused);
    if (!out_)
        GiveUp({c.player}, Why::Refused);
}

// Done with a link: says why, sends nothing more once what is queued has gone, and reads
// on until the other side closes too (for so long), so that the word reaches a machine
// that stood still and no close overtakes it. What still comes is worth something to
// the rules alone.
void TcpSession::Finish(Conn& c, Why why)
{
    if (c.link.Closed() || c.link.Finishing())
        return;
    Queue(c, frames::Why{static_cast<uint8_t>(why)}.Encode());
    c.link.FinishWhenSent();
    // What waits to be passed on over it is no longer charged to its senders: a link
    // the rules no longer count must not have them given up.
    c.link.RepayAll(budget_);
    c.deadline = NowMillis() + kLingerLimits * silenceMillis_;
    Flush(c);
}

}  // namespace platform::net
