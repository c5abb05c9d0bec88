#include "platform/net/membership.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform::net {

namespace {

constexpr uint64_t Ballot(uint32_t round, uint32_t order)
{
    return (static_cast<uint64_t>(round) << 32) | order;
}

constexpr uint32_t RoundOf(uint64_t ballot)
{
    return static_cast<uint32_t>(ballot >> 32);
}

bool Lists(std::span<const RoomMember> room, PlayerId id)
{
    return std::any_of(room.begin(), room.end(), [id](const RoomMember& m) { return m.id == id; });
}

bool Has(std::span<const PlayerId> ids, PlayerId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AddOnce(std::vector<PlayerId>& ids, PlayerId id)
{
    if (!Has(ids, id))
        ids.push_back(id);
}

void SortRoom(std::vector<RoomMember>& room)
{
    std::sort(room.begin(), room.end(), [](const RoomMember& a, const RoomMember& b) { return a.order < b.order; });
}

}  // namespace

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
    peers_.push_back({id, false, false, false, false, 0, 0, false, false, 0});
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
    return p && p->lost;
}

bool Membership::LinkedWith(PlayerId id) const
{
    const Peer* p = FindPeer(id);
    return p && p->linked && !p->lost;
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
    if (!Hosting() || id == 0 || InRoom(id) || Has(waiting_, id) || room_.size() + waiting_.size() >= maxPlayers_)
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
        if (e.ended && InRoom(e.id)) {
            RulesWord word{RulesWord::Kind::Ended, epoch_, 0, e.took, {}};
            word.who = e.id;
            Send(id, word);
        }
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
    Lose(id, ended, now, how == Loss::Silent);
}

void Membership::Said(PlayerId id, Why why, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_)
        return;
    Lose(id, why == Why::Out, now, false);
}

void Membership::Drop(PlayerId id, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || id == local_)
        return;
    Peer* p = FindPeer(id);
    if (!p || p->lost)
        return;
    p->dropped = true;
    Lose(id, false, now, true);
}

void Membership::Leave(int64_t)
{
    PutOut();
}

// A link lost; `say`: it still carries, and this machine says why once it has judged
// what the loss means (a loss that puts it out says so).
void Membership::Lose(PlayerId id, bool ended, int64_t now, bool say)
{
    Peer* p = FindPeer(id);
    if (!p)
        return;
    if (p->lost) {
        // Closed here already, it said what it took part in until its own close.
        if (ended && !p->ended) {
            p->ended = true;
            RulesWord word{RulesWord::Kind::Ended, epoch_, 0, p->took, {}};
            word.who = id;
            Tell(word);
            JudgeLater(now);
        }
        return;
    }
    p->linked = false;
    p->lost = true;
    // Everything it said came before its end: what it took part in is known here, and
    // the others learn it from this machine.
    if (ended && !p->ended) {
        p->ended = true;
        RulesWord word{RulesWord::Kind::Ended, epoch_, 0, p->took, {}};
        word.who = id;
        Tell(word);
    }
    if (const auto w = std::find(waiting_.begin(), waiting_.end(), id); w != waiting_.end()) {
        waiting_.erase(w);
        Emit(RulesAction::Kind::Refuse, id);
    }
    p->toSay = say && !out_;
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
    for (Peer& p : peers_)
        if (std::exchange(p.toSay, false) && p.open)
            Emit(RulesAction::Kind::Say, p.id, Why::Silent);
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
    if (!Quorum(Carrying()))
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

size_t Membership::Rank() const
{
    const RoomMember* self = Member(local_);
    size_t rank = 0;
    for (const RoomMember& m : room_)
        rank += m.id != Host() && m.order < self->order && Carries(m.id);
    return rank;
}

int64_t Membership::AttemptMillis() const
{
    return (silence_ / 4) << std::min(attempts_, 3);
}

// Hosting: the room without the players it lost, with the first newcomer waiting, at
// ballot 0 (no one else proposes to a room whose host it hears).
void Membership::Propose(int64_t now)
{
    if (!Hosting())
        return;
    // A proposal that has waited long for its answers is asked again at a higher ballot:
    // some may have promised another's meanwhile.
    if (proposal_.active) {
        if (now - proposal_.since < AttemptMillis())
            return;
        proposal_.active = false;
    }
    std::vector<RoomMember> next;
    for (const RoomMember& m : room_) {
        const Peer* p = FindPeer(m.id);
        if (m.id == local_ || (p && !p->lost && (p->linked || p->linkBy > now)))
            next.push_back(m);
    }
    if (!waiting_.empty() && next.size() < maxPlayers_)
        next.push_back({waiting_.front(), OrderOf(waiting_.front())});
    SortRoom(next);
    if (next == room_ && !hasAccepted_)
        return;
    if (hasAccepted_ || promised_ != 0) {
        // Ballot 0 is spent: promises first, as any member asks.
        Ask(next, now);
        return;
    }
    proposal_ = {true, true, 0, now, 0, next, {}, {}};
    hasAccepted_ = true;
    acceptedBallot_ = 0;
    acceptedRoom_ = next;
    took_ = epoch_;
    Tell({RulesWord::Kind::Accept, epoch_, 0, 0, next});
    Count(now);
}

// Asks for promises at a ballot above any this machine has seen.
void Membership::Ask(std::vector<RoomMember> room, int64_t now)
{
    round_ = std::max({round_, RoundOf(promised_), RoundOf(acceptedBallot_)}) + 1;
    const uint64_t ballot = Ballot(round_, Member(local_)->order);
    proposal_ = {true, false, ballot, now, 0, std::move(room), {}, {}};
    promised_ = ballot;
    promisedTo_ = 0;
    ++attempts_;
    Tell({RulesWord::Kind::Prepare, epoch_, ballot, 0, {}});
    Count(now);
}

uint32_t Membership::OrderOf(PlayerId id) const
{
    for (const RoomMember& m : orders_)
        if (m.id == id)
            return m.order;
    return 0;
}

// A member without a host asks once its turn comes (the earliest first), and again,
// later each time, while no new room has taken effect.
void Membership::Elect(int64_t now)
{
    if (out_ || hostLostAt_ == 0)
        return;
    if (proposal_.active) {
        if (now - proposal_.since < AttemptMillis())
            return Count(now);
        proposal_.active = false;
        nextAsk_ = now + static_cast<int64_t>(Rank() + 1) * (silence_ / 10);
    }
    if (now < nextAsk_)
        return;
    // Another asked lately: its turn first.
    if (promisedTo_ != 0 && now - promisedAt_ < AttemptMillis()) {
        nextAsk_ = promisedAt_ + AttemptMillis();
        return;
    }
    std::vector<RoomMember> own;
    for (const RoomMember& m : room_)
        if (Carries(m.id))
            own.push_back(m);
    Ask(std::move(own), now);
}

void Membership::Promise(PlayerId to, uint64_t ballot, int64_t now)
{
    promised_ = ballot;
    promisedTo_ = to;
    promisedAt_ = now;
    took_ = epoch_;
    if (proposal_.active && proposal_.ballot < promised_)
        proposal_.active = false;
    Tell({RulesWord::Kind::Promise, epoch_, ballot, hasAccepted_ ? acceptedBallot_ : 0,
          hasAccepted_ ? acceptedRoom_ : std::vector<RoomMember>{}});
}

// Having lost its host, a member answers the highest ask it let pass while it heard the
// host: the one that asked need not wait for its next try.
void Membership::AnswerWhatWasAsked(int64_t now)
{
    const Part* best = nullptr;
    for (const Part& part : parts_)
        if (part.id != local_ && part.asked > promised_ && Carries(part.id) && (!best || part.asked > best->asked))
            best = &part;
    if (best)
        Promise(best->id, best->asked, now);
}

// Whether the proposal has what it needs: promises from more than half, then accepts.
void Membership::Count(int64_t now)
{
    if (out_ || !proposal_.active)
        return;
    // A player known to have ended after taking part will never take part again: it
    // stands by what it said.
    std::vector<PlayerId> ended;
    for (const Part& part : parts_)
        if (const Peer* p = FindPeer(part.id); p && p->ended)
            ended.push_back(part.id);
    if (!proposal_.accepting) {
        std::vector<PlayerId> promised = proposal_.promised;
        promised.push_back(local_);
        for (PlayerId e : ended)
            AddOnce(promised, e);
        if (!Quorum(promised))
            return;
        // The others linked have a moment to answer too: what they did not accept may free
        // the choice of the room.
        if (proposal_.quorumAt == 0)
            proposal_.quorumAt = now;
        const std::vector<PlayerId> carrying = Carrying();
        const bool all = std::all_of(carrying.begin(), carrying.end(), [&](PlayerId id) { return Has(promised, id); });
        if (!all && now - proposal_.quorumAt < silence_ / 10)
            return;
        // What any of them accepted, the one of the highest ballot, is proposed again,
        // unless so few can have accepted it (those that say they did, and those that
        // said nothing) that it cannot have taken effect.
        struct Said {
            uint64_t ballot;
            const std::vector<RoomMember>* room;
            PlayerId id;
        };
        std::vector<Said> said;
        if (hasAccepted_)
            said.push_back({acceptedBallot_, &acceptedRoom_, local_});
        for (const Part& part : parts_)
            if (part.hasAccepted && Has(promised, part.id))
                said.push_back({part.accepted, &part.room, part.id});
        uint64_t best = 0;
        bool found = false;
        std::vector<RoomMember> room = proposal_.room;
        for (const Said& s : said) {
            std::vector<PlayerId> could;
            for (const Said& t : said)
                if (*t.room == *s.room)
                    could.push_back(t.id);
            for (const RoomMember& m : room_)
                if (!Has(promised, m.id))
                    could.push_back(m.id);
            if (Quorum(could) && (!found || s.ballot > best)) {
                found = true;
                best = s.ballot;
                room = *s.room;
            }
        }
        proposal_.accepting = true;
        proposal_.room = room;
        promised_ = std::max(promised_, proposal_.ballot);
        hasAccepted_ = true;
        acceptedBallot_ = proposal_.ballot;
        acceptedRoom_ = room;
        took_ = epoch_;
        Tell({RulesWord::Kind::Accept, epoch_, proposal_.ballot, 0, room});
    }
    std::vector<PlayerId> accepted = proposal_.accepted;
    accepted.push_back(local_);
    for (const Part& part : parts_)
        if (Has(ended, part.id) && part.hasAccepted && part.accepted == proposal_.ballot && part.room == proposal_.room)
            AddOnce(accepted, part.id);
    if (!Quorum(accepted))
        return;
    const std::vector<RoomMember> room = proposal_.room;
    Adopt(epoch_ + 1, room, now);
}

// Another player's part, as it told every link: kept for as long as this room stands.
void Membership::TakePart(PlayerId from, const RulesWord& word)
{
    Part& part = PartOf(from);
    part.promised = std::max(part.promised, word.ballot);
    if (word.kind == RulesWord::Kind::Prepare)
        part.asked = std::max(part.asked, word.ballot);
    const bool accepts = word.kind == RulesWord::Kind::Accept || word.kind == RulesWord::Kind::Accepted;
    const bool reports = word.kind == RulesWord::Kind::Promise && !word.room.empty();
    const uint64_t ballot = accepts ? word.ballot : word.accepted;
    if ((accepts || reports) && (!part.hasAccepted || ballot >= part.accepted)) {
        part.hasAccepted = true;
        part.accepted = ballot;
        part.room = word.room;
    }
}

// A member that hears its host answers no one else.
bool Membership::Sticky(PlayerId from) const
{
    return from != Host() && (Hosting() || (hostLostAt_ == 0 && Carries(Host())));
}

void Membership::Heard(PlayerId from, const RulesWord& word, int64_t now)
{
    clock_ = std::max(clock_, now);
    if (out_ || from == local_ || !InRoom(from))
        return;
    if (!LinkedWith(from)) {
        // A link this machine closed still reads until the other's close: what it took
        // part in, or learned of an end, is still worth knowing.
        if (word.kind == RulesWord::Kind::Ended)
            return OnEnded(word, now);
        NoteTaking(from, word);
        return;
    }
    for (const RoomMember& m : word.room)
        maxOrder_ = std::max(maxOrder_, m.order);
    if (word.kind == RulesWord::Kind::Chosen)
        return OnChosen(from, word, now);
    if (word.kind == RulesWord::Kind::Ended)
        return OnEnded(word, now);
    if (word.kind == RulesWord::Kind::Ping) {
        // Asked about a room this machine has yet to take: it answers again once it does.
        if (word.epoch > epoch_)
            PeerOf(from).pingedFor = word.epoch;
        return Send(from, {RulesWord::Kind::Pong, epoch_, 0, 0, {}});
    }
    if (word.kind == RulesWord::Kind::Pong) {
        if (confirming_ && word.epoch == epoch_)
            AddOnce(confirmed_, from);
        return CheckConfirmed();
    }
    NoteTaking(from, word);
    if (word.epoch < epoch_) {
        // It asks about a room that has had its successor: tell it which.
        if (word.kind == RulesWord::Kind::Prepare || word.kind == RulesWord::Kind::Accept)
            Send(from, {RulesWord::Kind::Chosen, epoch_ - 1, 0, 0, room_});
        return;
    }
    if (word.epoch > epoch_)
        return;
    TakePart(from, word);
    switch (word.kind) {
    case RulesWord::Kind::Prepare:
        if (!Sticky(from) && word.ballot > promised_)
            Promise(from, word.ballot, now);
        break;
    case RulesWord::Kind::Accept:
        if (!Sticky(from) && word.ballot >= promised_ && !word.room.empty()) {
            if (proposal_.active && proposal_.ballot < word.ballot)
                proposal_.active = false;
            promised_ = word.ballot;
            hasAccepted_ = true;
            acceptedBallot_ = word.ballot;
            acceptedRoom_ = word.room;
            took_ = epoch_;
            Tell({RulesWord::Kind::Accepted, epoch_, word.ballot, 0, word.room});
        }
        break;
    case RulesWord::Kind::Promise:
        if (proposal_.active && !proposal_.accepting && word.ballot == proposal_.ballot)
            AddOnce(proposal_.promised, from);
        break;
    case RulesWord::Kind::Accepted:
        if (proposal_.active && proposal_.accepting && word.ballot == proposal_.ballot && word.room == proposal_.room)
            AddOnce(proposal_.accepted, from);
        break;
    case RulesWord::Kind::Chosen:
    case RulesWord::Kind::Ended:
    case RulesWord::Kind::Ping:
    case RulesWord::Kind::Pong:
        break;
    }
    Count(now);
    Learn(now);
}

// A successor more than half accepted at one ballot is in effect, whoever proposed it:
// every acceptance was told to every link, so any player may see it.
void Membership::Learn(int64_t now)
{
    if (out_ || !hasAccepted_)
        return;
    std::vector<PlayerId> same{local_};
    for (const Part& part : parts_)
        if (part.hasAccepted && part.accepted == acceptedBallot_ && part.room == acceptedRoom_)
            same.push_back(part.id);
    if (!Quorum(same))
        return;
    const std::vector<RoomMember> room = acceptedRoom_;
    Adopt(epoch_ + 1, room, now);
}

// Told to every link: whoever learns a player ended knows what it took part in. Asking
// for promises is no part: a ballot that got none goes no further, and one that did is
// accepted (which the proposer tells) before anything comes of it.
void Membership::NoteTaking(PlayerId from, const RulesWord& word)
{
    if (word.kind == RulesWord::Kind::Promise || word.kind == RulesWord::Kind::Accept ||
        word.kind == RulesWord::Kind::Accepted)
        PeerOf(from).took = std::max(PeerOf(from).took, word.epoch);
}

// Another player learned that `who` ended, and what it took part in before.
void Membership::OnEnded(const RulesWord& word, int64_t now)
{
    if (word.who == local_ || !InRoom(word.who))
        return;
    Peer& p = PeerOf(word.who);
    p.took = std::max(p.took, static_cast<uint32_t>(word.accepted));
    if (p.ended)
        return;
    p.ended = true;
    Judge(now);
    Count(now);
}

// A successor in effect is taken from this machine's host, when it is the one this
// machine accepted, or, without a host, from any player of its room that took it: a
// player it has no reason to believe cannot talk it out of its room.
void Membership::OnChosen(PlayerId from, const RulesWord& word, int64_t now)
{
    if (word.epoch < epoch_ || word.room.empty())
        return;
    const bool fromHost = from == Host();
    const bool ours = word.epoch == epoch_ && hasAccepted_ && acceptedRoom_ == word.room;
    const bool hostless = hostLostAt_ != 0 && Lists(word.room, from);
    if (!fromHost && !ours && !hostless) {
        // Kept: should this machine lose its host, it takes it then.
        if (word.epoch >= untrusted_.epoch)
            untrusted_ = word;
        return;
    }
    std::vector<RoomMember> room = word.room;
    SortRoom(room);
    Adopt(word.epoch + 1, std::move(room), now);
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
    if (!Lists(room, local_))
        return PutOut();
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
            if (const Peer* p = FindPeer(m.id); p && p->open)
                Emit(RulesAction::Kind::Close, m.id, Why::Moved);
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
        // A player it has no link with by its time is lost.
        for (Peer& p : peers_)
            if (InRoom(p.id) && !p.linked && !p.lost && p.linkBy != 0 && now >= p.linkBy) {
                p.lost = true;
                p.dropped = true;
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
