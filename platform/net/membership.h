#pragma once
// Who is in a session and who hosts it, apart from the sockets that carry it. The
// transport tells the rules what happened (a link up or lost, a member's word, a
// goodbye, a newcomer, its own pass) with the time it happened, and carries out what
// they decide: the words to send, the links to close, the notices for the owner. The
// rules keep no clock and touch no socket, so every order in which a session's words
// can arrive can be tried on them alone.
//
// The host's word settles who is in: a player leaves every room when the host loses
// it, drops it, or hears its goodbye (the host tells the others, and where it can the
// dropped player itself; a member that drops a player on the host's word tells it too).
// A machine that loses the host drops it from its own room, and the first left in join
// order hosts; a word of the next in line, that it has dropped a player or taken a
// newcomer, is held until it really hosts (for a silence limit at most). No other
// member's word, goodbye or lost link alone puts anyone out: the two simply have no link.
//
// After a cut only one side plays on. A link the other side closed (its program ended)
// says that player is gone; a link that fell silent or broke may as well mean this
// machine is the one cut off, and so may a link closed soon after this machine's own
// stall (the other side may have taken it for silent), or no link with the next host for
// longer than a silence limit while the host kept it in: these count as silent. So in a
// game of three or more, a machine that loses by silence, within one silence limit, more
// than half of the room as it stood then (the players in it now and those it lost
// meanwhile, however they went) is on the side cut off, and goes; on an even split the
// half holding the earliest in join order keeps the game. A host that goes takes the
// players it still links with it. A game of two plays on alone. Silence is counted only while this machine runs (the transport's
// part): two machines held up together do not take each other for silent.
//
// A machine that was put out learns it and goes: told so by the host (or, soon after it
// lost its host, by any player of its room, who heard it from the host); by the rule
// above; or losing the host (or, hosting, every other player) soon after a stall of its
// own long enough for the others to take it for gone. It hosts no game of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform::net {

using PlayerId = uint32_t;

// How a link was lost: the other side closed it (its program ended, or it said goodbye,
// or this machine ended it for a word out of place: the network carries); it broke (an
// error on the way); or the player fell silent or behind (or its game stopped taking
// part) while the link still carries: such a player is told. Broken and Silent may mean
// this machine is the one cut off.
enum class Loss : uint8_t { Closed, Broken, Silent };

struct RulesAction {
    enum class Kind : uint8_t {
        Unlink,     // close the link to `id`; it stays in the room
        Depart,     // `id` leaves the room: close its link (`tell`: say kGone naming it first)
        SendGone,   // tell `to` that `id` is gone
        Host,       // this machine hosts now
        Add,        // a held word of a newcomer is taken now: read `body` as the host's
        Out,        // this machine was put out of the session
    };
    Kind kind = Kind::Unlink;
    PlayerId id = 0;
    PlayerId to = 0;
    bool tell = false;
    std::vector<uint8_t> body;
};

class Membership {
public:
    struct Member {
        PlayerId id = 0;
        uint32_t order = 0;     // join order, the same on every machine
        bool linked = false;    // a link carries words between it and this machine
        int64_t linkBy = 0;     // a newcomer's time to link; 0 for none
    };

    Membership(int64_t silenceMillis, int64_t admitMillis) : silence_(silenceMillis), admit_(admitMillis) {}

    // This machine creates the session and hosts it.
    void Create(PlayerId local, int64_t now);
    // This machine was welcomed by `host` (linked): the members the host listed, then itself.
    void Welcome(PlayerId local, uint32_t order, PlayerId host, std::span<const Member> members, int64_t now);
    // The host takes a newcomer, linked by its join: its join order.
    uint32_t Admit(PlayerId id, int64_t now);
    // A member's link is up (its hello came, or this machine reached it).
    void Linked(PlayerId id);

    void LinkLost(PlayerId id, Loss how, int64_t now);
    void Goodbye(PlayerId from, int64_t now);
    // `teller` says `id` is gone.
    void GoneWord(PlayerId teller, PlayerId id, int64_t now);
    // `teller` says a newcomer joined: Take (in the room now), Held (taken should its
    // teller host soon: the transport gets Add with `body`), Again (in the room already,
    // said twice: nothing to do) or Refused (out of place).
    enum class Verdict : uint8_t { Take, Held, Again, Refused };
    Verdict AddWord(PlayerId teller, PlayerId id, uint32_t order, std::span<const uint8_t> body, int64_t now);
    // Each pass of the transport, before it reads anything: true when this machine has
    // itself stood still long enough since the pass before for the others to take it for
    // silent (the transport charges no link's silence with its own standing still).
    // Judges the held words; the host drops players it has no link with once a newcomer
    // has had its time.
    bool Pass(int64_t now);

    std::vector<RulesAction> TakeActions() { return std::exchange(actions_, {}); }
    // The most players the session takes (its own limit, the host's word for a joiner).
    void SetMaxPlayers(size_t players) { maxPlayers_ = players; }

    PlayerId Local() const { return local_; }
    PlayerId Host() const { return host_; }
    bool Hosting() const { return !out_ && local_ != 0 && host_ == local_; }
    bool IsOut() const { return out_; }
    const std::vector<Member>& Members() const { return members_; }
    const Member* Find(PlayerId id) const;
    // A newcomer's word held for this id (its hello may wait for it).
    bool AddHeldFor(PlayerId id) const;

private:
    struct Held {
        bool add = false;   // an add; else a gone
        PlayerId teller = 0;
        PlayerId id = 0;
        uint32_t order = 0;
        int64_t since = 0;
        std::vector<uint8_t> body;
    };

    Member* FindMutable(PlayerId id);
    bool CanAdd(PlayerId id, uint32_t order) const;
    PlayerId NextHost() const;
    bool Stalled(int64_t now) const { return stalledAt_ != 0 && now - stalledAt_ < silence_; }
    void Lose(PlayerId id, bool silent, int64_t now);
    bool CutOff(int64_t now);
    bool HostLostLately(int64_t now) const { return hostLostAt_ != 0 && now - hostLostAt_ < silence_; }
    void Hold(Held word);
    void Depart(PlayerId id, bool tell, int64_t now);
    void DropUnlinked(int64_t now);
    void Decide(int64_t now);
    void LeftAlone(int64_t now);
    void Judge(int64_t now);
    void PutOut();
    void Emit(RulesAction::Kind kind, PlayerId id, PlayerId to = 0, bool tell = false)
    {
        actions_.push_back({kind, id, to, tell, {}});
    }

    const int64_t silence_;
    const int64_t admit_;
    size_t maxPlayers_ = 8;
    PlayerId local_ = 0;
    PlayerId host_ = 0;
    uint32_t nextOrder_ = 0;
    bool out_ = false;
    int64_t lastPass_ = 0;
    bool passed_ = false;
    int64_t stalledAt_ = 0;
    std::vector<Member> members_;
    std::vector<Held> held_;
    struct Lost {
        int64_t at = 0;
        PlayerId id = 0;
        uint32_t order = 0;
        bool silent = false;    // fell silent or broke; else closed
    };
    std::vector<Lost> losses_;      // players this machine lost, the last silence limit's
    int64_t hostLostAt_ = 0;        // when it last lost its host
    std::vector<RulesAction> actions_;
};

}  // namespace platform::net
