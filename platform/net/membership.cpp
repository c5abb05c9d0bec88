// Who plays on: the room in effect, the links to its players and what their losses
// mean, the stall, and going out. The choosing of a successor is in ballot.cpp.

#include "platform/net/membership.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/net/room_lists.h"

namespace platform::net {

using namespace rooms;

Loss LossOfEnd(int error)
{
    return error == 0 || error == ECONNRESET || error == EPIPE ? Loss::Ended : Loss::Broken;
}

Membership::Peer* Membership::FindPeer(PlayerId id)
{
    for (Peer& p : peers_)
        if (p.id == id)
            return &p;
    return nullptr;
}

const Membership::Peer* Membership::FindPeer(PlayerId id) const
{
    for (const Peer& p : peers_)
        if (p.id == id)
            return &p;
    return nullptr;
}

Membership::Peer& Membership::PeerOf(PlayerId id)
{
    if (Peer* p = FindPeer(id))
        return *p;
    peers_.push_back({id, false, false, false, 0, 0, false, false, 0, 0});
    return peers_.back();
}

const RoomMember* Membership::Member(PlayerId id) const
{
    for (const RoomMember& m : room_)
        if (m.id == id)
            return &m;
    return nullptr;
}

bool Membership::InRoom(PlayerId id) const
{
    return Member(id) != nullptr;
}

bool Membership::Coming(PlayerId id) const
{
    return std::any_of(waiting_.begin(), waiting_.end(), [id](PlayerId w) { return w == id; }) ||
           (!InRoom(id) && ((hasAccepted_ && Lists(acceptedRoom_, id)) || Lists(untrusted_.room, id)));
}

bool Membership::Lost(PlayerId id) const
{
    const Peer* p = FindPeer(id);
    return p && (p->lost || p->dropBy != 0);
}

bool Membership::LinkedWith(PlayerId id) const
{
    const Peer* p = FindPeer(id);
    return p && p->linked && !p->lost;
}

size_t Membership::Footprint() const
{
    size_t n = peers_.size() + waiting_.size() + orders_.size() + confirmed_.size() + room_.size() +
               acceptedRoom_.size() + untrusted_.room.size() + proposal_.room.size() + proposal_.promised.size() +
               proposal_.accepted.size() + parts_.size() + ponged_.size();
    for (const Part& part : parts_)
        n += part.room.size();
    return n;
}

void Membership::Create(PlayerId local, int64_t now)
{
    clock_ = std::max(clock_, now);
    local_ = local;
    epoch_ = 1;
    room_ = {{local, 0}};
    maxOrder_ = 0;
    lastPass_ = now;
    passed_ = true;
}

void Membership::Welcome(PlayerId local, uint32_t epoch, std::span<const RoomMember> room, int64_t now)
{
    clock_ = std::max(clock_, now);
    local_ = local;
    epoch_ = epoch;
    room_.assign(room.begin(), room.end());
    SortRoom(room_);
    for (const RoomMember& m : room_) {
        maxOrder_ = std::max(maxOrder_, m.order);
        if (m.id != local_)
            PeerOf(m.id).linkBy = now + silence_;
    }
    lastPass_ = now;
    passed_ = true;
    if (!InRoom(local_))
        return PutOut();
    Peer& host = PeerOf(Host());
    host.linked = true;
    host.open = true;
}

uint32_t Membership::Admit(PlayerId id, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (!Hosting() || id == 0 || InRoom(id) || Has(waiting_, id) || room_.size() + waiting_.size() >= maxPlayers_ ||
        maxOrder_ >= kTopOrder)
        return 0;
    Peer& p = PeerOf(id);
    if (p.lost)
        return 0;
    p.linked = true;
    p.open = true;
    waiting_.push_back(id);
    orders_.push_back({id, ++maxOrder_});
    const uint32_t order = maxOrder_;
    Propose(now);
    return order;
}

void Membership::Linked(PlayerId id, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_ || !(InRoom(id) || Coming(id)))
        return;
    Peer& p = PeerOf(id);
    if (p.lost && !p.open) {
        // Given up before its link came: it hears why, as on a link it had.
        p.open = true;
        p.toSay = true;
    }
    if (p.lost || p.linked)
        return;
    p.linked = true;
    p.open = true;
    p.linkBy = 0;
    // What this machine knows of ends, the new link knows too, and a question it asks.
    for (const Peer& e : peers_)
        if (e.ended && InRoom(e.id))
            Send(id, EndedWord(e));
    if (proposal_.active && InRoom(id))
        Send(id, proposal_.accepting ? RulesWord{RulesWord::Kind::Accept, epoch_, proposal_.ballot, 0, proposal_.room}
                                     : RulesWord{RulesWord::Kind::Prepare, epoch_, proposal_.ballot, 0, {}});
}

void Membership::LinkLost(PlayerId id, Loss how, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_)
        return;
    // Soon after a stall longer than the others keep a closed link reading, a bare close
    // may be the end of the link of one that took this machine for silent.
    const bool ended = how == Loss::Ended && !LongStalled(now);
    if (how != Loss::Silent)
        if (Peer* p = FindPeer(id))
            p->open = false;
    if (how == Loss::Silent && InRoom(id) && !Lost(id) && Hosting()) {
        // Who else is alive, the host asks: it proposes the room without the silent one
        // once they have answered (ballot.cpp).
        silentAt_ = now;
        ponged_.clear();
        pingDue_ = true;
    }
    Lose(id, ended, now, how == Loss::Silent);
}

void Membership::Said(PlayerId id, Why why, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_)
        return;
    Lose(id, why == Why::Out, now, false);
}

void Membership::Drop(PlayerId id, int64_t now, Why why)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_)
        return;
    Peer* p = FindPeer(id);
    if (!p || p->lost || p->dropBy != 0)
        return;
    // Hosting, the players its owner gives up in one pass are one decision: they stay linked,
    // and count as heard, until the room without them takes effect (they learn it from it,
    // and why) or a limit has passed. Told at once, they would have lost their host meanwhile.
    if (Hosting() && InRoom(id) && LinkedWith(id)) {
        p->dropBy = now + silence_;
        p->sayWhy = why;
        return JudgeLater(now);
    }
    Lose(id, false, now, true, why);
}

void Membership::Leave(int64_t)
{
    PutOut();
}

// A link lost; `say`: it still carries, and this machine says why once it has judged
// what the loss means (a loss that puts it out says so).
void Membership::Lose(PlayerId id, bool ended, int64_t now, bool say, Why why)
{
    Peer* p = FindPeer(id);
    if (!p)
        return;
    // Everything it said came before its end (closed here already, until its own close):
    // what it took part in is known here, and the others learn it from this machine.
    const bool newlyEnded = ended && !p->ended;
    if (newlyEnded) {
        p->ended = true;
        Tell(EndedWord(*p));
    }
    if (p->lost) {
        if (newlyEnded)
            JudgeLater(now);
        return;
    }
    p->linked = false;
    p->lost = true;
    if (const auto w = std::find(waiting_.begin(), waiting_.end(), id); w != waiting_.end()) {
        waiting_.erase(w);
        Emit(RulesAction::Kind::Refuse, id);
    }
    p->toSay = say && !out_;
    p->sayWhy = why;
    JudgeLater(now);
}

// Losses are judged together when the transport takes what to do: every loss it found in
// one pass counts at once.
void Membership::JudgeLater(int64_t now)
{
    judgeAt_ = now;
    judgeDue_ = true;
}

// A loss by silence is told when the transport takes what to do, once every loss it
// found in one pass is judged: a machine those losses put out says so instead. The link
// stays open, so that the word of its going out, should it come to that, reaches the
// other side too.
std::vector<RulesAction> Membership::TakeActions()
{
    if (std::exchange(judgeDue_, false))
        Judge(judgeAt_);
    // Once for every silence of the pass.
    if (std::exchange(pingDue_, false) && Hosting() && !out_)
        Tell({RulesWord::Kind::Ping, epoch_, 0, 0, {}});
    for (Peer& p : peers_)
        if (std::exchange(p.toSay, false) && p.open)
            Emit(RulesAction::Kind::Say, p.id, p.sayWhy);
    return std::exchange(actions_, {});
}

// Counts toward the halves: every player of the room but one known to have ended
// without taking part in choosing the room's successor (it never will).
bool Membership::Counts(PlayerId id) const
{
    const Peer* p = FindPeer(id);
    return id == local_ || !p || !p->ended || p->took >= epoch_;
}

bool Membership::Quorum(std::span<const PlayerId> who) const
{
    size_t all = 0, have = 0;
    const RoomMember* earliest = nullptr;
    for (const RoomMember& m : room_) {
        if (!Counts(m.id))
            continue;
        ++all;
        have += Has(who, m.id);
        if (!earliest)
            earliest = &m;
    }
    return 2 * have > all || (all > 0 && 2 * have == all && Has(who, earliest->id));
}

// A link carries, or one still to come may yet (a newcomer's hello, a player of a room
// just taken, within their time).
bool Membership::Carries(PlayerId id) const
{
    const Peer* p = FindPeer(id);
    return id == local_ || LinkedWith(id) || (p && !p->lost && p->linkBy > clock_);
}

std::vector<PlayerId> Membership::Carrying() const
{
    std::vector<PlayerId> ids;
    for (const RoomMember& m : room_)
        if (Carries(m.id))
            ids.push_back(m.id);
    return ids;
}

Membership::Part& Membership::PartOf(PlayerId id)
{
    for (Part& p : parts_)
        if (p.id == id)
            return p;
    parts_.push_back({id, 0, 0, {}, false, 0});
    return parts_.back();
}

RulesWord Membership::EndedWord(const Peer& p) const
{
    RulesWord word{RulesWord::Kind::Ended, epoch_, 0, p.took, {}};
    word.who = p.id;
    return word;
}

void Membership::Send(PlayerId to, const RulesWord& word)
{
    actions_.push_back({RulesAction::Kind::Send, to, Why::Silent, word});
}

// To every player of the room whose link is still open (one lost by silence too): what
// it promised or accepted reaches whoever may later learn that it ended.
void Membership::Tell(const RulesWord& word)
{
    for (const RoomMember& m : room_)
        if (const Peer* p = FindPeer(m.id); m.id != local_ && p && p->open)
            Send(m.id, word);
}

// After a loss or a new room: a host plays on while it hears more than half of its room
// and proposes the room without those it lost; a member that lost its host asks for a
// new one while it hears more than half; otherwise this machine is out.
void Membership::Judge(int64_t now)
{
    if (out_ || room_.empty())
        return;
    // Without its host, what another player said is in effect is taken now.
    if (!Hosting() && !Carries(Host()) && !untrusted_.room.empty() && untrusted_.epoch >= epoch_) {
        const RulesWord chosen = std::exchange(untrusted_, {});
        std::vector<RoomMember> room = chosen.room;
        SortRoom(room);
        return Adopt(chosen.epoch + 1, std::move(room), now);
    }
    // A member that hears its host plays on: the host judges whether it hears enough of the
    // room, and says so when it goes out.
    const bool withHost = !Hosting() && Carries(Host());
    if (!withHost && !Quorum(Carrying()))
        return PutOut();
    if (Hosting()) {
        Propose(now);
    } else if (!Carries(Host())) {
        if (hostLostAt_ == 0) {
            hostLostAt_ = now;
            attempts_ = 0;
            nextAsk_ = now + static_cast<int64_t>(Rank()) * (silence_ / 10);
            AnswerWhatWasAsked(now);
        }
        Elect(now);
    }
    // Fewer may count now: a proposal may have what it needs.
    Count(now);
    Learn(now);
}

// Every other player of the room answered since the stall, from this room.
void Membership::CheckConfirmed()
{
    if (confirming_ && std::all_of(room_.begin(), room_.end(), [this](const RoomMember& m) {
            return m.id == local_ || Has(confirmed_, m.id);
        }))
        confirming_ = false;
}

void Membership::Adopt(uint32_t epoch, std::vector<RoomMember> room, int64_t now)
{
    // Every link hears of it, those of players it leaves out first (before their close).
    const RulesWord chosen{RulesWord::Kind::Chosen, epoch - 1, 0, 0, room};
    for (const Peer& p : peers_)
        if (p.linked && !p.lost && (InRoom(p.id) || Lists(room, p.id)) && !Has(waiting_, p.id))
            Send(p.id, chosen);
    if (!Lists(room, local_)) {
        leftOut_ = !out_;
        return PutOut();
    }
    confirming_ = false;
    const PlayerId oldHost = Host();
    const std::vector<RoomMember> old = std::exchange(room_, std::move(room));
    epoch_ = epoch;
    promised_ = 0;
    promisedTo_ = 0;
    hasAccepted_ = false;
    acceptedBallot_ = 0;
    acceptedRoom_.clear();
    parts_.clear();
    proposal_ = {};
    round_ = 0;
    if (untrusted_.epoch < epoch_)
        untrusted_ = {};
    hostLostAt_ = 0;
    attempts_ = 0;
    for (const RoomMember& m : old)
        if (!InRoom(m.id)) {
            Emit(RulesAction::Kind::Depart, m.id);
            // One lost by silence, or given up, and not yet told so hears that instead.
            if (const Peer* p = FindPeer(m.id); p && p->open)
                Emit(RulesAction::Kind::Close, m.id,
                     p->toSay || p->dropBy != 0 ? p->sayWhy : Why::Moved);
        }
    std::erase_if(peers_, [this](const Peer& p) { return !InRoom(p.id) && !Has(waiting_, p.id); });
    for (const RoomMember& m : room_) {
        maxOrder_ = std::max(maxOrder_, m.order);
        if (m.id == local_ || Lists(old, m.id))
            continue;
        Peer& p = PeerOf(m.id);
        if (!p.linked)
            p.linkBy = std::max(p.linkBy, now + silence_);
        if (const auto w = std::find(waiting_.begin(), waiting_.end(), m.id); w != waiting_.end()) {
            waiting_.erase(w);
            Emit(RulesAction::Kind::Welcome, m.id);
        } else {
            Emit(RulesAction::Kind::Add, m.id);
        }
    }
    std::erase_if(orders_, [this](const RoomMember& m) { return !Has(waiting_, m.id); });
    for (Peer& p : peers_)
        if (p.pingedFor != 0 && p.pingedFor <= epoch_) {
            if (p.pingedFor == epoch_ && p.linked && !p.lost)
                Send(p.id, {RulesWord::Kind::Pong, epoch_, 0, 0, {}});
            p.pingedFor = 0;
        }
    if (Hosting() && oldHost != local_) {
        for (Peer& p : peers_)
            if (!p.linked && !p.lost)
                p.linkBy = std::max(p.linkBy, now + silence_);
        Emit(RulesAction::Kind::Host, local_);
    }
    Judge(now);
}

bool Membership::Pass(int64_t now)
{
    clock_ = std::max(clock_, now);
    // Standing still this long, with its last word up to a keepalive before, the others
    // may have taken it for silent.
    const bool stalled = passed_ && now - lastPass_ >= silence_ - silence_ / 5;
    if (passed_ && now - lastPass_ >= kLingerLimits * silence_)
        longStallAt_ = now;
    lastPass_ = now;
    passed_ = true;
    if (out_)
        return stalled;
    if (stalled) {
        confirming_ = true;
        confirmed_.clear();
        Tell({RulesWord::Kind::Ping, epoch_, 0, 0, {}});
        CheckConfirmed();
    }
    if (Hosting()) {
        // A player it has no link with by its time is lost; one given up whose room has not
        // taken effect by then is told so.
        for (Peer& p : peers_) {
            if (InRoom(p.id) && !p.linked && !p.lost && p.linkBy != 0 && now >= p.linkBy)
                p.lost = true;
            if (p.dropBy != 0 && now >= p.dropBy && !p.lost) {
                p.dropBy = 0;
                Lose(p.id, false, now, true, p.sayWhy);
            }
        }
    }
    Judge(now);
    return stalled;
}

// Out: every link hears so (a machine out never takes part again), and no newcomer waits.
void Membership::PutOut()
{
    if (out_)
        return;
    out_ = true;
    for (Peer& p : peers_)
        if (p.open) {
            Emit(RulesAction::Kind::Close, p.id, Why::Out);
            p.linked = false;
            p.lost = true;
            p.open = false;
            p.toSay = false;
        }
    for (PlayerId w : waiting_)
        Emit(RulesAction::Kind::Refuse, w);
    waiting_.clear();
    // Its room is its own alone from now on.
    std::erase_if(room_, [this](const RoomMember& m) { return m.id != local_; });
    Emit(RulesAction::Kind::Out, local_);
}

}  // namespace platform::net
