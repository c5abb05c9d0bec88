#pragma once
// Who is in a session and who hosts it, apart from the sockets that carry it. The
// transport tells the rules what happened (a link up or lost, why the other side closed
// it, a word of another machine's rules, the owner's drop, its own pass) with the time
// it happened, and carries out what they decide: the words to send, the links to close
// and why, the notices for the owner. The rules keep no clock and touch no socket, so
// every order in which a session's words can arrive can be tried on them alone.
//
// The rule. The room is a chain of rooms, each numbered one above the last; the earliest
// in join order of a room hosts it. A room takes effect once more than half of the room
// before it has taken it, or exactly half holding that room's earliest player; a player
// known to have ended (its program closed its links with no word why, or it said it
// left) counts in neither half unless it took part in choosing that room's successor.
// Each machine takes part in choosing one successor of each room, by ballot: the host
// proposes (a newcomer in, a player it lost out); a member that lost its host asks the
// others, and only those that lost it too answer. So no two successors of one room take
// effect, and no two groups play on: the host serves only the room in effect, and a
// machine that took a later room answers no earlier one. A host plays on while it hears
// more than half of its room, counting itself (or half, with the earliest); a member
// while it hears its host, however few of the others it hears (the host judges, and says
// so when it goes out), or, without one, while it hears more than half and asks for a new
// room. Otherwise it is out, and says so on every link it still has. The players a host's
// owner gives up in one pass leave in one proposal; after a silence the host proposes the
// room without the silent player once those it keeps have answered a ping (or a limit has
// passed), so that one silent with it is left out too rather than held in a room that must
// then be proposed again.
//
// A death is told apart from a silence by words: a machine done with a link for any
// reason but its program's end says why on it first (and keeps reading it until the
// other side closes), and a close travels behind every word on its link. So a close with
// no word why is the other program's end, unless this machine itself stood still longer
// than a closed link is kept reading. What a player promised or accepted it tells every
// link it has: a machine that learns of an end knows what the ended player took part in,
// and tells the others of the end; a member takes such a word from its host alone (one
// player's lie about a third would make the others count a living player out).
//
// A peer's numbers are checked against a window around this machine's own (room_lists.h):
// a word with a room too far ahead, a join order or ballot round past what an honest peer
// could have given, or a room no honest peer would list, is let go unread, so nothing a
// peer says moves a counter where it could wrap.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace platform::net {

using PlayerId = uint32_t;

// How a link ended as the transport saw it: closed with no word why (the other program
// ended: the connection ended or was reset), broken by an error on the way, or silent
// past the limit while it still carries.
enum class Loss : uint8_t { Ended, Broken, Silent };

// How the transport reads a link's end: `error` 0 for the end of the stream, else the
// socket's error. A reset is the other program's end as much as an end of stream.
Loss LossOfEnd(int error);

// A link this machine closes it keeps reading for so many silence limits, until the
// other side closes too: the word why it closed reaches a machine that stood still, and
// no reset overtakes it.
constexpr int64_t kLingerLimits = 30;

// Why this machine closes a link, said on it first.
enum class Why : uint8_t {
    Silent = 1,   // it heard nothing for a silence limit, or its owner gave the other up
    Moved = 2,    // the room went on without the other
    Out = 3,      // this machine leaves the session, or was put out of it
    Refused = 4,  // the other sent a word out of place
    Pace = 5,     // its owner gave the other up for holding the game under half its pace
    Budget = 6,   // the other stayed past its budget (it floods)
};
constexpr uint8_t kWhyCount = 7;

struct RoomMember {
    PlayerId id = 0;
    uint32_t order = 0;   // join order, the same on every machine
    bool operator==(const RoomMember&) const = default;
};

// A word of one machine's rules to another's. `epoch` is the number of the room whose
// successor it is about; a ballot is its round above the proposer's join order (0: the
// host's own proposal).
struct RulesWord {
    enum class Kind : uint8_t {
        Prepare = 1,   // a member that lost its host asks for the others' promises
        Promise = 2,   // never a lower ballot; what it accepted (told to every link)
        Accept = 3,    // take `room` as the successor at `ballot`
        Accepted = 4,  // took it (told to every link)
        Chosen = 5,    // `room` is the successor in effect
        Ended = 6,     // player `who` ended; the last room it took part in choosing a
                       // successor of is `accepted` (0: none)
        Ping = 7,      // after the teller's own stall: is room `epoch` still in effect?
        Pong = 8,      // the answer: the room the teller is in
    };
    Kind kind = Kind::Prepare;
    uint32_t epoch = 0;
    uint64_t ballot = 0;
    uint64_t accepted = 0;            // Promise: the ballot of `room`, 0 for none
    std::vector<RoomMember> room;     // sorted by join order
    PlayerId who = 0;
    bool operator==(const RulesWord&) const = default;
};

struct RulesAction {
    enum class Kind : uint8_t {
        Send,      // send `word` to `id`
        Say,       // say `why` to `id`; the link stays open for a later word why (nothing
                   // else goes on it), and reads on
        Close,     // say `why` to `id` and close the link
        Depart,    // `id` left this room
        Add,       // newcomer `id` is in this room now (the transport links its hello)
        Welcome,   // hosting: newcomer `id` is in; welcome it with the room
        Refuse,    // hosting: newcomer `id` cannot come in
        Host,      // this machine hosts now
        Out,       // this machine is out of the session
    };
    Kind kind = Kind::Send;
    PlayerId id = 0;
    Why why = Why::Silent;
    RulesWord word;
};

class Membership {
public:
    explicit Membership(int64_t silenceMillis) : silence_(silenceMillis) {}

    // This machine creates the session and hosts it.
    void Create(PlayerId local, int64_t now);
    // This machine was welcomed into room `epoch`, which lists it; linked to its host.
    void Welcome(PlayerId local, uint32_t epoch, std::span<const RoomMember> room, int64_t now);
    // Hosting: a newcomer asks in over a link of its own. Its join order (0: refused at
    // once); Welcome or Refuse follows once the room with it takes effect or cannot.
    uint32_t Admit(PlayerId id, int64_t now);
    // A link with a member carries words (its hello came, or this machine reached it).
    void Linked(PlayerId id, int64_t now);
    void LinkLost(PlayerId id, Loss how, int64_t now);
    // The other side said why it is done with the link (its close follows, at once or
    // later).
    void Said(PlayerId id, Why why, int64_t now);
    void Heard(PlayerId from, const RulesWord& word, int64_t now);
    // The owner gives up a player whose session answers but whose game takes no part
    // (or that floods), told `why`. Hosting, the player stays linked until the room without
    // it takes effect, or a limit has passed: those given up in one pass leave together.
    void Drop(PlayerId id, int64_t now, Why why = Why::Silent);
    // The owner leaves the session.
    void Leave(int64_t now);
    // Each pass of the transport, before it reads anything: true when this machine has
    // itself stood still long enough since the pass before for the others to take it for
    // silent (the transport charges no link's silence with its own standing still).
    bool Pass(int64_t now);

    std::vector<RulesAction> TakeActions();
    // The most players a room takes.
    void SetMaxPlayers(size_t players) { maxPlayers_ = players; }

    PlayerId Local() const { return local_; }
    PlayerId Host() const { return out_ || room_.empty() ? 0 : room_.front().id; }
    bool Hosting() const { return local_ != 0 && Host() == local_; }
    bool IsOut() const { return out_; }
    // Out because a room that took effect leaves it out (its host then says why), not by
    // its own judgement.
    bool LeftOut() const { return leftOut_; }
    uint32_t Epoch() const { return epoch_; }
    const std::vector<RoomMember>& Room() const { return room_; }
    bool InRoom(PlayerId id) const;
    // A newcomer this machine knows is being taken in (its hello may wait for it).
    bool Coming(PlayerId id) const;
    // The links the rules count as carrying.
    bool LinkedWith(PlayerId id) const;
    // A player whose link this machine lost (or gave up): out of the next room it makes.
    bool Lost(PlayerId id) const;
    // False from this machine's own stall until every other player of its room has said,
    // since, that the room still stands (or a new one is taken): meanwhile what came from
    // the others may have been said before they went on without it, and the transport
    // hands its owner nothing.
    bool Confirmed() const { return !confirming_; }
    // The last room whose successor this machine took part in choosing (0: none).
    uint32_t Took() const { return took_; }
    // The successor of this room it accepted, not yet in effect (empty for none).
    const std::vector<RoomMember>& Accepted() const { return acceptedRoom_; }
    // How many players, rooms' places and parts the rules hold: bounded by the most players
    // a room takes, whatever the peers say.
    size_t Footprint() const;

private:
    struct Peer {
        PlayerId id = 0;
        bool linked = false;   // a link carries words both ways, as far as this machine knows
        bool lost = false;     // its link was lost or closed: none again
        bool ended = false;    // its program ended, or it left
        uint32_t took = 0;     // the last room whose successor it took part in choosing
        int64_t linkBy = 0;    // hosting: a newcomer in by proposal must link by then
        bool open = false;     // this machine has not closed the link, nor has the other
                               // ended it: a word why can still go on it
        bool toSay = false;    // lost by silence: told so with the pass's other losses judged
        uint32_t pingedFor = 0;  // it asked after a stall whether room `pingedFor`, which
                                 // this machine had not yet taken, still stands
        int64_t dropBy = 0;    // hosting: given up by the owner, it stays linked until a room
                               // without it takes effect, or until this time
        Why sayWhy = Why::Silent;  // what it is told when it is told it was lost
    };
    struct Part {            // a player's part in choosing the successor of this room
        PlayerId id = 0;
        uint64_t promised = 0;
        uint64_t accepted = 0;
        std::vector<RoomMember> room;
        bool hasAccepted = false;
        uint64_t asked = 0;    // the highest ballot it asked promises for
    };
    struct Proposal {
        bool active = false;
        bool accepting = false;   // past its promises
        uint64_t ballot = 0;
        int64_t since = 0;
        int64_t quorumAt = 0;     // when more than half had promised
        std::vector<RoomMember> room;
        std::vector<PlayerId> promised, accepted;
    };

    Peer* FindPeer(PlayerId id);
    const Peer* FindPeer(PlayerId id) const;
    Peer& PeerOf(PlayerId id);
    const RoomMember* Member(PlayerId id) const;
    // Soon after a stall longer than a closed link is kept reading: what closed on it may
    // have been a living machine's link, its word why lost with it.
    bool LongStalled(int64_t now) const { return longStallAt_ != 0 && now - longStallAt_ < silence_; }
    bool Counts(PlayerId id) const;
    bool Quorum(std::span<const PlayerId> who) const;
    bool Carries(PlayerId id) const;
    std::vector<PlayerId> Carrying() const;
    Part& PartOf(PlayerId id);
    RulesWord EndedWord(const Peer& p) const;
    void Send(PlayerId to, const RulesWord& word);
    void Tell(const RulesWord& word);
    void Lose(PlayerId id, bool ended, int64_t now, bool say, Why why = Why::Silent);
    void Judge(int64_t now);
    size_t Rank() const;
    int64_t AttemptMillis() const;
    uint32_t OrderOf(PlayerId id) const;
    void Propose(int64_t now);
    void Ask(std::vector<RoomMember> room, int64_t now);
    void Elect(int64_t now);
    void Promise(PlayerId to, uint64_t ballot, int64_t now);
    void AnswerWhatWasAsked(int64_t now);
    void Count(int64_t now);
    void TakePart(PlayerId from, const RulesWord& word);
    void OnChosen(PlayerId from, const RulesWord& word, int64_t now);
    void OnEnded(PlayerId from, const RulesWord& word, int64_t now);
    void CheckConfirmed();
    void NoteTaking(PlayerId from, const RulesWord& word);
    void JudgeLater(int64_t now);
    void Learn(int64_t now);
    bool Sticky(PlayerId from) const;
    uint32_t RoomTopOrder() const;
    bool InWindow(uint64_t ballot) const;
    bool Sound(PlayerId from, const RulesWord& word) const;
    bool SoundRoom(std::span<const RoomMember> room) const;
    void Adopt(uint32_t epoch, std::vector<RoomMember> room, int64_t now);
    void PutOut();
    void Emit(RulesAction::Kind kind, PlayerId id, Why why = Why::Silent)
    {
        actions_.push_back({kind, id, why, {}});
    }

    const int64_t silence_;
    int64_t clock_ = 0;           // the latest time it was told
    size_t maxPlayers_ = 8;
    PlayerId local_ = 0;
    uint32_t epoch_ = 0;
    bool out_ = false;
    bool leftOut_ = false;
    int64_t lastPass_ = 0;
    bool passed_ = false;
    int64_t longStallAt_ = 0;
    bool confirming_ = false;
    std::vector<PlayerId> confirmed_;
    uint32_t maxOrder_ = 0;
    std::vector<RoomMember> room_;
    std::vector<Peer> peers_;
    std::vector<PlayerId> waiting_;    // hosting: newcomers to propose, in the order they asked
    std::vector<RoomMember> orders_;   // and the join orders they were given
    // Choosing the successor of room `epoch_`.
    uint64_t promised_ = 0;
    uint32_t took_ = 0;
    PlayerId promisedTo_ = 0;   // another member's ballot it promised, and when
    int64_t promisedAt_ = 0;
    uint64_t acceptedBallot_ = 0;
    bool hasAccepted_ = false;
    std::vector<RoomMember> acceptedRoom_;
    std::vector<Part> parts_;
    Proposal proposal_;
    uint32_t round_ = 0;
    int64_t hostLostAt_ = 0;      // a member: when it lost its host (0: it has one)
    int64_t silentAt_ = 0;        // hosting: when it last took a player of its room for silent
    std::vector<PlayerId> ponged_;  // and who answered its question since
    bool pingDue_ = false;
    bool judgeDue_ = false;       // losses to judge together
    int64_t judgeAt_ = 0;
    int64_t nextAsk_ = 0;
    int attempts_ = 0;
    RulesWord untrusted_;         // a successor in effect as a player other than its host said
    std::vector<RulesAction> actions_;
};

}  // namespace platform::net
