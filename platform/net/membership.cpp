#include "platform/net/membership.h"

#include <algorithm>
#include <utility>

namespace platform::net {

namespace {
constexpr size_t kHeldLimit = 64;
}

const Membership::Member* Membership::Find(PlayerId id) const
{
    for (const Member& m : members_)
        if (m.id == id)
            return &m;
    return nullptr;
}

Membership::Member* Membership::FindMutable(PlayerId id)
{
    return const_cast<Member*>(std::as_const(*this).Find(id));
}

bool Membership::AddHeldFor(PlayerId id) const
{
    return std::any_of(held_.begin(), held_.end(), [id](const Held& h) { return h.add && h.id == id; });
}

void Membership::Create(PlayerId local, int64_t now)
{
    local_ = host_ = local;
    members_ = {{local, 0, true, 0}};
    nextOrder_ = 1;
    lastPass_ = now;
    passed_ = true;
}

void Membership::Welcome(PlayerId local, uint32_t order, PlayerId host, std::span<const Member> members, int64_t now)
{
    local_ = local;
    host_ = host;
    members_.assign(members.begin(), members.end());
    for (Member& m : members_)
        m.linked = m.id == host;
    members_.push_back({local, order, true, 0});
    lastPass_ = now;
    passed_ = true;
}

uint32_t Membership::Admit(PlayerId id, int64_t)
{
    const uint32_t order = nextOrder_++;
    members_.push_back({id, order, true, 0});
    return order;
}

void Membership::Linked(PlayerId id)
{
    if (Member* m = FindMutable(id); m && id != local_) {
        m->linked = true;
        m->linkBy = 0;
    }
}

bool Membership::CanAdd(PlayerId id, uint32_t order) const
{
    return id != 0 && !Find(id) && members_.size() < maxPlayers_ &&
           std::none_of(members_.begin(), members_.end(), [order](const Member& m) { return m.order == order; });
}

PlayerId Membership::NextHost() const
{
    const Member* next = nullptr;
    for (const Member& m : members_)
        if (m.id != host_ && (!next || m.order < next->order))
            next = &m;
    return next ? next->id : 0;
}

void Membership::LinkLost(PlayerId id, Loss how, int64_t now)
{
    Member* m = FindMutable(id);
    if (out_ || !m || id == local_)
        return;
    // Soon after its own stall, a link the other side closed may as well be that side
    // taking this machine for silent.
    const bool silent = how != Loss::Closed || Stalled(now);
    Lose(id, silent, now);
    if (Hosting()) {
        Depart(id, how == Loss::Silent, now);
    } else if (id == host_) {
        // Soon after its own stall, it is this machine the others took for gone.
        if (Stalled(now))
            return PutOut();
        // A player of its room said the host dropped it: the host was right.
        hostLostAt_ = now;
        if (std::any_of(held_.begin(), held_.end(), [this](const Held& h) { return !h.add && h.id == local_; }))
            return PutOut();
        Depart(id, false, now);
    } else {
        // Unlinked too when no link stands yet: the one still to come is refused.
        Emit(RulesAction::Kind::Unlink, id);
        m->linked = false;
        m->linkBy = 0;
    }
    Judge(now);
}

void Membership::Lose(PlayerId id, bool silent, int64_t now)
{
    if (const Member* m = Find(id))
        losses_.push_back({now, id, m->order, silent});
}

// The side cut off: of a room of three or more as it stood a silence limit ago (the
// players in it now and those this machine lost since), more than half lost silently,
// or half and the earliest in join order among them.
bool Membership::CutOff(int64_t now)
{
    std::erase_if(losses_, [&](const Lost& l) { return now - l.at >= silence_; });
    std::vector<PlayerId> gone, silent;
    uint32_t lostFirst = UINT32_MAX;
    for (const Lost& l : losses_) {
        if (!Find(l.id) && std::find(gone.begin(), gone.end(), l.id) == gone.end())
            gone.push_back(l.id);
        if (l.silent && std::find(silent.begin(), silent.end(), l.id) == silent.end()) {
            silent.push_back(l.id);
            lostFirst = std::min(lostFirst, l.order);
        }
    }
    uint32_t keptFirst = UINT32_MAX;
    for (const Member& m : members_)
        if (std::find(silent.begin(), silent.end(), m.id) == silent.end())
            keptFirst = std::min(keptFirst, m.order);
    const size_t room = members_.size() + gone.size();
    return room >= 3 && (2 * silent.size() > room || (2 * silent.size() == room && lostFirst < keptFirst));
}

// After a loss: out when on the side cut off, or alone after its own stall; else the
// held words are judged.
void Membership::Judge(int64_t now)
{
    if (CutOff(now))
        return PutOut();
    LeftAlone(now);
    Decide(now);
}

// A goodbye counts where the host hears it (it tells every room); another's only ends
// the link, so that it counts in every room or in none.
void Membership::Goodbye(PlayerId from, int64_t now)
{
    Member* m = FindMutable(from);
    if (out_ || !m || from == local_)
        return;
    if (Hosting() || from == host_) {
        Lose(from, false, now);
        Depart(from, false, now);
    } else {
        if (m->linked)
            Emit(RulesAction::Kind::Unlink, from);
        m->linked = false;
        m->linkBy = 0;
    }
    Decide(now);
}

void Membership::GoneWord(PlayerId teller, PlayerId id, int64_t now)
{
    if (out_ || id == teller || !Find(teller) || !Find(id))
        return;
    if (teller == host_) {
        if (id == local_)
            return PutOut();
        Depart(id, !Hosting(), now);
    } else if (id == local_ && HostLostLately(now)) {
        // Its host lately lost: a player of its room says that host dropped this machine.
        return PutOut();
    } else {
        Hold({false, teller, id, 0, now, {}});
    }
    Decide(now);
}

Membership::Verdict Membership::AddWord(PlayerId teller, PlayerId id, uint32_t order, std::span<const uint8_t> body,
                                        int64_t now)
{
    if (const Member* m = Find(id); !out_ && m && m->order == order && id != local_)
        return Verdict::Again;
    if (out_ || !CanAdd(id, order))
        return Verdict::Refused;
    if (teller == host_) {
        members_.push_back({id, order, false, now + admit_});
        return Verdict::Take;
    }
    // The next in line may have lost the host before this machine has: its newcomer
    // waits for that.
    if (teller != NextHost())
        return Verdict::Refused;
    Hold({true, teller, id, order, now, {body.begin(), body.end()}});
    return Verdict::Held;
}

bool Membership::Pass(int64_t now)
{
    // Standing still this long, with its last word up to a keepalive before, the others
    // may have taken it for silent.
    const bool stalled = passed_ && now - lastPass_ >= silence_ - silence_ / 5;
    if (stalled)
        stalledAt_ = now;
    lastPass_ = now;
    passed_ = true;
    Decide(now);
    DropUnlinked(now);
    return stalled;
}

// A word is held once, however often it comes.
void Membership::Hold(Held word)
{
    const bool again = std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
        return h.add == word.add && h.teller == word.teller && h.id == word.id;
    });
    if (!again && held_.size() < kHeldLimit)
        held_.push_back(std::move(word));
}

// A player leaves this room; the host tells the others. When it was the host, the first
// left in join order hosts.
void Membership::Depart(PlayerId id, bool tell, int64_t now)
{
    auto it = std::find_if(members_.begin(), members_.end(), [id](const Member& m) { return m.id == id; });
    if (it == members_.end() || id == local_)
        return;
    members_.erase(it);
    Emit(RulesAction::Kind::Depart, id, 0, tell);
    if (Hosting())
        for (const Member& m : members_)
            if (m.id != local_ && m.linked)
                Emit(RulesAction::Kind::SendGone, id, m.id);
    if (id != host_)
        return;
    const Member* next = nullptr;
    for (const Member& m : members_)
        if (!next || m.order < next->order)
            next = &m;
    host_ = next ? next->id : 0;
    if (host_ == local_) {
        for (const Member& m : members_)
            nextOrder_ = std::max(nextOrder_, m.order + 1);
        Emit(RulesAction::Kind::Host, local_);
        DropUnlinked(now);
    } else if (next && !next->linked) {
        // Nothing links this machine with the next host either: lost too. A loss of its
        // link within the limit counted already, as it came; a link gone longer while
        // the host kept that player in was no program's end (the host would have said
        // so): the two were parted, as by silence.
        const PlayerId lost = host_;
        const bool lately = std::any_of(losses_.begin(), losses_.end(),
                                        [&](const Lost& l) { return l.id == lost && now - l.at < silence_; });
        Lose(lost, !lately, now);
        Depart(lost, false, now);
    }
}

// A host serves every player: one it has no link with goes, once a newcomer has had its
// time to come.
void Membership::DropUnlinked(int64_t now)
{
    if (!Hosting())
        return;
    std::vector<PlayerId> unlinked;
    for (const Member& m : members_)
        if (m.id != local_ && !m.linked && (m.linkBy == 0 || now >= m.linkBy))
            unlinked.push_back(m.id);
    for (PlayerId u : unlinked)
        Depart(u, false, now);
}

// The held words whose teller hosts now are taken; the others wait a silence limit for
// that, while their teller and player are still in.
void Membership::Decide(int64_t now)
{
    for (size_t i = 0; i < held_.size() && !out_;) {
        const Held h = held_[i];
        const bool stands = h.add ? CanAdd(h.id, h.order) : Find(h.id) != nullptr;
        const bool taken = stands && h.teller == host_;
        if (!taken && stands && now - h.since < silence_ && Find(h.teller)) {
            ++i;
            continue;
        }
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!taken)
            continue;
        if (h.add) {
            members_.push_back({h.id, h.order, false, now + admit_});
            actions_.push_back({RulesAction::Kind::Add, h.id, 0, false, h.body});
        } else if (h.id == local_) {
            PutOut();
        } else {
            Depart(h.id, true, now);
        }
    }
}

// Left alone just after its own stall: the others took this machine for gone.
void Membership::LeftAlone(int64_t now)
{
    if (members_.size() == 1 && Stalled(now))
        PutOut();
}

// Put out while it hosts, its players still linked are on its side: they go with it.
void Membership::PutOut()
{
    if (Hosting())
        for (const Member& m : members_)
            if (m.id != local_ && m.linked)
                Emit(RulesAction::Kind::SendGone, m.id, m.id);
    out_ = true;
    members_.erase(std::remove_if(members_.begin(), members_.end(), [this](const Member& m) { return m.id != local_; }),
                   members_.end());
    held_.clear();
    Emit(RulesAction::Kind::Out, local_);
}

}  // namespace platform::net
