// The choosing of a room's successor: a host proposes, a member without a host asks for
// promises at a higher ballot, and a successor more than half accepted takes effect.

#include <algorithm>
#include <utility>

#include "platform/net/membership.h"
#include "platform/net/room_lists.h"

namespace platform::net {

using namespace rooms;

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
        if (m.id == local_ || (p && !p->lost && p->dropBy == 0 && (p->linked || p->linkBy > now)))
            next.push_back(m);
    }
    // A silence seldom comes alone: a player that went silent with it (or just after) may
    // be taken for silent a little later. A room proposed meanwhile would still hold it, and
    // once accepted by some it must be proposed again by any later ballot. So after a loss
    // by silence the room without the lost is proposed once every player it keeps has
    // answered the host's question since (it is alive), or the host decides alone, or a
    // limit has passed.
    const bool silences = std::any_of(room_.begin(), room_.end(), [&](const RoomMember& m) {
        const Peer* p = FindPeer(m.id);
        return m.id != local_ && p && p->lost && !p->ended;
    });
    const bool alive = std::all_of(next.begin(), next.end(), [&](const RoomMember& m) {
        return m.id == local_ || Has(ponged_, m.id);
    });
    const PlayerId self[] = {local_};
    if (silences && !alive && !Quorum(self) && now - silentAt_ < kSilenceSettles * silence_ / 10)
        return;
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
    promised_ = std::max(promised_, ballot);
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
    if (out_ || from == local_ || !InRoom(from) || !Sound(from, word))
        return;
    if (!LinkedWith(from)) {
        // A link this machine closed still reads until the other's close: what it took
        // part in, or learned of an end, is still worth knowing.
        if (word.kind == RulesWord::Kind::Ended)
            return OnEnded(from, word, now);
        NoteTaking(from, word);
        return;
    }
    if (word.epoch >= epoch_)
        for (const RoomMember& m : word.room)
            maxOrder_ = std::max(maxOrder_, m.order);
    if (word.kind == RulesWord::Kind::Chosen)
        return OnChosen(from, word, now);
    if (word.kind == RulesWord::Kind::Ended)
        return OnEnded(from, word, now);
    if (word.kind == RulesWord::Kind::Ping) {
        // Asked about a room this machine has yet to take: it answers again once it does.
        if (word.epoch > epoch_)
            PeerOf(from).pingedFor = word.epoch;
        return Send(from, {RulesWord::Kind::Pong, epoch_, 0, 0, {}});
    }
    if (word.kind == RulesWord::Kind::Pong) {
        if (confirming_ && word.epoch == epoch_)
            AddOnce(confirmed_, from);
        CheckConfirmed();
        // Hosting, after a silence: one more player known to be alive.
        if (Hosting() && silentAt_ != 0 && word.epoch == epoch_) {
            AddOnce(ponged_, from);
            Propose(now);
        }
        return;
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
            promised_ = std::max(promised_, word.ballot);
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

// Another player learned that `who` ended, and what it took part in before. Taken from the
// host of this room alone: a machine knows an end from its own link to the player, or from
// the one serving, never from a third player's word (one that lies would make the others
// count a living player out, and play on without a majority).
void Membership::OnEnded(PlayerId from, const RulesWord& word, int64_t now)
{
    if (word.who == local_ || !InRoom(word.who) || Hosting() || from != Host() || word.epoch != epoch_)
        return;
    Peer& p = PeerOf(word.who);
    p.took = std::max(p.took, static_cast<uint32_t>(word.accepted));
    if (p.ended)
        return;
    p.ended = true;
    Judge(now);
    Count(now);
}

// The latest join order in the room in effect: a peer moves it only with a room that takes
// effect.
uint32_t Membership::RoomTopOrder() const
{
    uint32_t top = 0;
    for (const RoomMember& m : room_)
        top = std::max(top, m.order);
    return top;
}

// A ballot round no further above this machine's own than another player could have asked
// since, and never where one above it would wrap.
bool Membership::InWindow(uint64_t ballot) const
{
    const uint32_t base = std::max({round_, RoundOf(promised_), RoundOf(acceptedBallot_)});
    return RoundOf(ballot) <= std::min<uint64_t>(kTopRound, uint64_t{base} + kRoundWindow);
}

// A room as an honest player could list it: at most a room's players, each once, in join
// order; the players of this machine's room with their own orders, any other joined later.
bool Membership::SoundRoom(std::span<const RoomMember> room) const
{
    if (room.size() > maxPlayers_)
        return false;
    const uint32_t top = RoomTopOrder();
    for (size_t i = 0; i < room.size(); ++i) {
        const RoomMember& m = room[i];
        if (m.id == 0 || (i > 0 && m.order <= room[i - 1].order) || Lists(room.first(i), m.id))
            return false;
        if (const RoomMember* ours = Member(m.id)) {
            if (ours->order != m.order)
                return false;
        } else if (m.order <= top || m.order > top + kOrderWindow) {
            return false;
        }
    }
    return true;
}

// Every number in a peer's word checked against this machine's own: a room no further ahead
// than rooms can pass unseen, rooms and ballots an honest player could send; anything else
// is let go unread.
bool Membership::Sound(PlayerId from, const RulesWord& word) const
{
    if (word.epoch == 0 || word.epoch > std::min(kTopEpoch, epoch_ + kRoomWindow))
        return false;
    if (word.room.size() > maxPlayers_)
        return false;
    if (word.epoch < epoch_)
        return true;   // about a room gone by: only what it took part in is noted
    if (!SoundRoom(word.room))
        return false;
    const RoomMember* sender = Member(from);
    auto byMember = [this](uint64_t ballot) {
        return RoundOf(ballot) >= 1 && InWindow(ballot) && std::any_of(room_.begin(), room_.end(), [&](const RoomMember& m) {
                   return m.order == static_cast<uint32_t>(ballot);
               });
    };
    const bool current = word.epoch == epoch_;
    switch (word.kind) {
    case RulesWord::Kind::Prepare:
        return !current || (byMember(word.ballot) && static_cast<uint32_t>(word.ballot) == sender->order);
    case RulesWord::Kind::Accept:
        if (word.room.empty())
            return false;
        return !current || (word.ballot == 0 ? from == Host()
                                             : byMember(word.ballot) && static_cast<uint32_t>(word.ballot) == sender->order);
    case RulesWord::Kind::Promise:
        return !current || (byMember(word.ballot) && (word.accepted == 0 || byMember(word.accepted)) &&
                            (word.accepted == 0 || !word.room.empty()));
    case RulesWord::Kind::Accepted:
        return !word.room.empty() && (!current || word.ballot == 0 || byMember(word.ballot));
    case RulesWord::Kind::Chosen:
        return !word.room.empty();
    case RulesWord::Kind::Ended:
        return word.accepted <= word.epoch;
    case RulesWord::Kind::Ping:
    case RulesWord::Kind::Pong:
        return word.room.empty();
    }
    return false;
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

}  // namespace platform::net
