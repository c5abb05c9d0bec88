#pragma once
// The session layer: a game session of up to 8 players, created by a host and
// joined by others, carrying guaranteed, message-preserving, in-order messages
// between every pair of players (a full mesh, so the session survives its host).
//
// Two backends: an in-process loopback hub (tests, tools) and TCP over IPv4/IPv6.
// A Session object belongs to the thread that made it; the loopback hub itself may
// be shared by sessions living on different threads. A TCP session keeps its
// connections served on a thread of its own, so that a player busy elsewhere (a
// mission loading) still answers and is not taken for gone.
//
// Over TCP, who is in is a chain of rooms, each taking effect once more than half of the
// room before it has taken it (membership.h has the rule); the earliest in join order of
// a room hosts it. The host proposes the next room: a newcomer in, or a player out that
// it lost (heard nothing from for the silence limit, stayed past its budget for as long,
// cannot keep up with what is sent to it, said goodbye, or its connection ended) or that
// its owner dropped. A member that loses its host asks the others, and the next room has
// the first left in join order host it. Each machine's owner gets kSysDestroyPlayer for
// every player its room loses, and kSysHost when this machine comes to host. No member's
// word or loss of another member puts that member out: it ends their own link alone. A
// machine that no longer hears enough of its room to play on (a host more than half of
// it, a member its host), or that a room went on without, is put out, says so on every
// link it still has, and reads as closed: Receive and Send give Closed. In process no
// player loses another: a player leaves, or the host drops it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace platform::net {

using PlayerId = uint32_t;

constexpr PlayerId kAllPlayers = 0;   // Send: every other player
constexpr PlayerId kSystemSender = 0; // Receive: a system message
constexpr int kMaxPlayers = 8;
constexpr size_t kMaxMessage = 65536;
constexpr size_t kMaxNameLength = 31;

// System messages (sender kSystemSender) begin with a little-endian u32 type.
constexpr uint32_t kSysDestroyPlayer = 0x0005;  // then u32 id of the player who left
constexpr uint32_t kSysHost = 0x0101;           // this machine is the new host
constexpr size_t kSysDestroySize = 8;
constexpr size_t kSysHostSize = 4;

// A TCP player heard from by nobody for this long is dropped; keepalives keep quiet
// players heard. About as long as the silence the block transport tells the player of.
constexpr uint32_t kSilenceMillis = 10000;
// Test hook: the silence limit of TCP sessions created or joined from now on, in
// this process (0 restores kSilenceMillis).
void SetTcpSilenceLimit(uint32_t millis);
// Test hook: the clock every TCP session in this process reads from now on (nullptr:
// the steady clock again). Time goes on from where it stood, then moves as the given
// clock does: with a virtual one a test holds it still and moves it by hand. The
// clock must outlive its use, and goes back to null before a session closes.
void SetTcpClock(Clock* clock);

// Test hook: what a TCP session holds now (zeros for any other): the messages its owner
// has not taken and what they cost its budgets, and the bytes it holds read but not yet
// taken apart, and to send.
struct HeldFigures {
    size_t messages = 0;
    size_t cost = 0;
    size_t inBytes = 0;
    size_t outBytes = 0;
};
class Session;
HeldFigures TcpHeld(Session& session);

enum class Result {
    Ok,
    NoMessage,      // Receive: nothing waiting
    TooLarge,       // Send: message over kMaxMessage; Receive: message over the buffer (dropped)
    NoSuchPlayer,   // Send: the addressee is not (or no longer) in the session
    Busy,           // Send: too much already queued for the addressee; try again (the TCP
                    // backend drops a player who falls that far behind instead)
    Closed,         // the session was closed or lost
    Full,           // Join: the session has its maximum of players
    NotFound,       // Join: nothing answered at the address, or it is not a host
    Started,        // Join: the session's game has started and takes no more players
    Failed,         // anything else (bad address, socket error, time-out)
    NameTaken,      // Join: a player of the session already goes by that name (SameName)
    BadName,        // Join: the name cannot be shown as it is (NameShown)
    OtherVersion,   // Join: the program at the address speaks another version of the session
};
const char* ResultName(Result r);

struct PlayerName {
    std::string shortName;  // at most kMaxNameLength bytes are kept
    std::string longName;
};

// True when a name shows as it is everywhere: printable bytes only, no blank at either
// end, not empty and no longer than `shownLength`. A session takes no other (unless its
// game says which names it shows), so that no byte of a name is hidden from the
// players who tell each other apart by it.
bool NameShown(const std::string& name, size_t shownLength);

// True when two players' names would read as one: equal once blanks at either end are
// cut, letters compared without case, every byte that cannot be shown taken as '?' and
// cut at `shownLength`. A session takes no second player of the same name, so that a
// name (which is how the players tell each other apart) stands for one player only.
bool SameName(const std::string& a, const std::string& b, size_t shownLength);

// The names a game takes from a newcomer, whichever machine hosts: those it can show as
// they are (`shown`; none given: NameShown within `shownLength`), and none that reads
// like a member's name within the `shownLength` characters its screens show (SameName).
struct NamePolicy {
    size_t shownLength = kMaxNameLength;
    std::function<bool(const std::string&)> shown;
    bool Shown(const std::string& name) const { return shown ? shown(name) : NameShown(name, shownLength); }
};

// Why a player is given up, or why this machine is out of its session as it learnt it:
// what the player who served it said when it closed their link (it heard nothing from
// this machine, this machine held the game under half its pace, stayed past its budget,
// or sent a word out of place), or Lost when nobody said (its connections ended, or it
// lost the others).
enum class Reason : uint8_t { None, Lost, Silent, Pace, Budget, Refused };

struct PlayerInfo {
    PlayerId id = 0;
    PlayerName name;
};

struct SessionInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    std::string address;   // where to join it
    uint64_t instance = 0; // tells two sessions of the same name apart
    bool otherVersion = false; // Enumerate: a program of another version answered; no game to join
};

struct Received {
    Result result = Result::NoMessage;
    PlayerId from = 0;
    PlayerId to = 0;
    size_t size = 0;
};

class Session {
public:
    virtual ~Session() = default;
    virtual PlayerId LocalId() const = 0;
    virtual bool IsHost() const = 0;
    virtual SessionInfo Info() const = 0;
    // The players present, the local one among them, in the order they joined.
    virtual std::vector<PlayerInfo> Players() = 0;
    // Guaranteed delivery to one player, or to every other player for kAllPlayers
    // (never echoed to the sender; through the host to a player this machine has no
    // link with, and NoSuchPlayer when one cannot be reached even so, the others still
    // getting it). A player too far behind to take it is given up as by Drop: the
    // others still get it, and a send to that player alone gives NoSuchPlayer, as does
    // one to a player this machine has no link with.
    Result Send(PlayerId to, std::span<const uint8_t> data);
    // Takes the next message without waiting. A message larger than the buffer is
    // dropped and reported as TooLarge with its size.
    virtual Received Receive(std::span<uint8_t> buffer) = 0;
    // Waits until a message may be waiting or `millis` have passed (it may return
    // sooner), so that a player waiting on the others leaves the processor to them.
    virtual void Wait(uint32_t millis) = 0;
    // Leaves the session; the others get kSysDestroyPlayer (and a new host kSysHost).
    virtual void Close() = 0;
    // This machine gives up a player whose session still answers but whose game no
    // longer takes part (it stopped reading, or keeps sending what cannot be used), as
    // if it had fallen silent. The host's drop puts the player out of every room (every
    // player, the host too, gets kSysDestroyPlayer). Another machine's puts out no one
    // else: a dropped host leaves this machine's room alone (which gets
    // kSysDestroyPlayer, and the host, no longer hearing it, puts this machine out and
    // tells it so where it still can);
    // any other player stays in every room, this one's too, with no link to it.
    // `why` is what the player is told (Silent, Pace, Budget or Refused).
    virtual void Drop(PlayerId id, Reason why = Reason::Silent) = 0;
    // Reason::None while this machine is in the session (or left it itself), else why it
    // is out.
    virtual Reason Out() const = 0;
    // Takes no more players: a later join is refused with Started, by this machine and
    // by whichever machine hosts after it (each locks its own session at the start).
    virtual void Lock() = 0;

    // Test hook: return false to lose an outgoing message (as if it never left).
    using SendFilter = std::function<bool(PlayerId to, std::span<const uint8_t> data)>;
    void SetSendFilter(SendFilter filter) { filter_ = std::move(filter); }

protected:
    virtual Result DoSend(PlayerId to, std::span<const uint8_t> data) = 0;

private:
    SendFilter filter_;
};

struct CreateParams {
    std::string sessionName;
    int maxPlayers = kMaxPlayers;
    PlayerName player;
    // TCP: the address to listen on ("127.0.0.1", "::1", "0.0.0.0") and the port (0:
    // chosen by the system). Unused by the loopback backend.
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;
};

class Provider {
public:
    virtual ~Provider() = default;
    // Asks each given host address for its session; never broadcasts.
    virtual std::vector<SessionInfo> Enumerate(std::span<const std::string> hosts, uint32_t timeoutMs) = 0;
    virtual Result Create(const CreateParams& params, std::unique_ptr<Session>& out) = 0;
    virtual Result Join(const std::string& address, const PlayerName& player, uint32_t timeoutMs,
                        std::unique_ptr<Session>& out) = 0;
};

// In-process sessions; every session made through one provider shares its hub.
// Addresses are "loop:<n>". Their waits take real time, or the given clock's time (a
// clock driven by a test, which may let them pass at once); the clock outlives them.
std::unique_ptr<Provider> CreateLoopbackProvider(Clock* clock = nullptr, NamePolicy names = {});
// TCP sessions. Addresses are "host:port" or "[v6host]:port". Join and Enumerate wait
// on the network for up to their time-out, or until `stop` is set (looked at every few
// dozen milliseconds; a Join stopped gives Failed): a program that is told to end does
// not wait on a host that never answers.
std::unique_ptr<Provider> CreateTcpProvider(NamePolicy names = {}, const std::atomic<bool>* stop = nullptr);

}  // namespace platform::net
