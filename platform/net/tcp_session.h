#pragma once
// A TCP session: every player listens, the host admits new players and tells the
// others, and the newcomer connects to each of them, so that every pair of players has
// its own link. Each call pumps the sockets without blocking (poll with no wait), and
// so does the session's own service thread a few dozen times a second, under the same
// lock: that thread keeps players answered while the owner is busy elsewhere.
// Keepalives go out every tenth of the silence limit.
//
// Who is in and who hosts is the rules' alone (membership.h): the session tells them
// what happened on the sockets and carries out what they decide (tcp_rules.cpp). What
// it keeps of each player is its transport's: the name, where it listens, the token its
// hello is admitted by, and its link. It closes a link for no reason but its program's
// end without saying why first, and keeps reading a link it closed until the other side
// closes too: a close with no word why is the other program's end.
//
// The work is in parts: the calls and the service thread (tcp_session.cpp), the pump
// and the frames of admitted players (tcp_pump.cpp), the handshakes (tcp_join.cpp), the
// words the host passes on (tcp_relay.cpp), a link's end (tcp_ends.cpp) and the glue to
// the rules (tcp_rules.cpp).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/budget.h"
#include "platform/net/frames.h"
#include "platform/net/link.h"
#include "platform/net/membership.h"
#include "platform/net/session.h"
#include "platform/net/sockets.h"

namespace platform::net {

class TcpSession final : public Session {
public:
    explicit TcpSession(NamePolicy names);
    ~TcpSession() override { Close(); }

    Result Host(const CreateParams& p);
    Result JoinHost(const std::string& address, const PlayerName& player, uint32_t timeoutMs,
                    const std::atomic<bool>* stop);

    PlayerId LocalId() const override { return localId_; }
    bool IsHost() const override;
    SessionInfo Info() const override;
    std::vector<PlayerInfo> Players() override;
    Received Receive(std::span<uint8_t> buffer) override;
    void Wait(uint32_t millis) override;
    void Close() override;
    void Drop(PlayerId id, Reason why = Reason::Silent) override;
    Reason Out() const override;
    void Lock() override;
    HeldFigures Held() const;

protected:
    Result DoSend(PlayerId to, std::span<const uint8_t> data) override;

private:
    // A connection and what the session knows of it.
    struct Conn {
        explicit Conn(Fd fd, int64_t now) : link(std::move(fd), now) {}
        Link link;
        PlayerId player = 0;        // 0 until admitted
        bool toHost = false;        // the joiner's connection to the host before its welcome
        int64_t deadline = 0;       // to be admitted, or for what is queued to go
        std::optional<frames::PeerHello> hello;  // a newcomer's hello that waits for the host's word
        bool introduced = false;    // a first frame came
        bool told = false;          // the other side said why it is done with the link
        bool refused = false;       // it sent a word out of place: what comes is dropped unread
        bool hungUp = false;        // poll saw the other side's close (or an error)
        std::string from;           // the address it came from (accepted connections)
    };
    // What this machine's transport keeps of a player in the room.
    struct Peer {
        PlayerId id = 0;
        PlayerName name;
        sockaddr_storage listen{};  // where the player accepts connections
        uint64_t token = 0;         // what the player's hello is admitted by here; 0 once used
        Conn* conn = nullptr;       // null for the local player and a player not (or no longer) linked
        bool coming = false;        // a newcomer not yet in the room, expected until `comingUntil`
        int64_t comingUntil = 0;
        std::vector<std::pair<PlayerId, uint64_t>> tokens;  // hosting, a newcomer's: each member's token
    };
    struct Inbound {
        PlayerId from = 0;
        std::vector<uint8_t> bytes;
    };

    // Limits: a peer that breaks them is disconnected (treated as having left).
    static constexpr size_t kOutboxLimit = 8u << 20;            // bytes queued to one player before it is dropped
    static constexpr size_t kReadChunk = 256u << 10;            // bytes read from one connection per pump
    static constexpr size_t kWaitingLimit = 1u << 20;           // bytes kept from a newcomer not yet vouched for
    static constexpr int kPendingLimit = 16;                    // connections not yet admitted
    static constexpr int kPendingPerAddress = 4;                // of them from one address
    static constexpr int64_t kPendingMillis = 5000;             // time to say who you are
    static constexpr int64_t kAdmitMillis = 10000;              // time for a newcomer to reach a member
    static constexpr int64_t kCloseFlushMillis = 250;           // time to flush the goodbye on Close
    static constexpr uint32_t kMaxWaitMillis = 5;               // longest Wait under the lock
    static constexpr int64_t kWhyMillis = 2000;                  // time for a host's word why

    // tcp_session.cpp
    uint64_t Secret();
    PlayerId NewId();
    Peer* FindPeer(PlayerId id);
    const Peer* FindPeer(PlayerId id) const;
    Conn* AddConn(Fd fd);
    void Queue(Conn& c, std::span<const uint8_t> frame);
    void QueueData(Conn& c, std::span<const uint8_t> data);
    void StartService();
    void StopService();
    void Serve();
    bool AnyOutput() const;
    bool WhyComing() const;
    void PushSystem(std::vector<uint8_t> bytes);
    void Push(PlayerId from, std::span<const uint8_t> data);
    void Taken(const Inbound& m);
    void DropNotices();

    // tcp_pump.cpp
    void Looked();
    void Pump(int timeoutMs);
    void Tend();
    void Flush(Conn& c);
    void ReadFrom(Conn& c);
    void Frames(Conn& c);
    bool Spent(const Conn& c) const;
    void Handle(Conn& c, std::span<const uint8_t> body);

    // tcp_join.cpp
    bool Pending(const Conn& c) const { return c.player == 0 && !c.toHost && !c.link.Closed(); }
    void AcceptAll();
    template <typename Which>
    void Evict(Which which);
    void HandleFirst(Conn& c, std::span<const uint8_t> body);
    void Refuse(Conn& c, Result why);
    void JoinRequest(Conn& c, const frames::JoinRequest& ask);
    void PeerHello(Conn& c);
    void TakeWaitingHello(PlayerId id);
    void HandleFromHost(Conn& c, std::span<const uint8_t> body);
    void TakeNewcomer(const Conn& c, const frames::AddPlayer& word);
    void WelcomeNewcomer(Peer& newcomer);
    bool AwaitsHeldWord(const Conn& c) const;
    void Expire();

    // tcp_relay.cpp
    bool RelayToUnlinked(std::span<const uint8_t> data);
    bool ForwardRelay(const Conn& c, const frames::Relay& relay);
    bool TakeRelayed(const Conn& c, const frames::Relayed& relayed);

    // tcp_rules.cpp: everything the session says to the rules and reads of them.
    std::span<const RoomMember> Room() const;
    PlayerId HostId() const { return rules_.Host(); }
    bool Hosting() const { return open_ && !out_ && rules_.Hosting(); }
    void Created();
    void Welcomed(const frames::Welcome& welcome);
    uint32_t Admitted(PlayerId id);
    void LinkedUp(PlayerId id);
    bool Counted(const Conn& c) const;
    void LostLink(PlayerId id, Loss how);
    void GiveUp(const std::vector<PlayerId>& ids, Why why = Why::Silent);
    void HeardRules(Conn& c, const frames::Rules& word);
    void HeardWhy(Conn& c, const frames::Why& word);
    bool Passed(int64_t now);
    void Apply();
    void Carry(const RulesAction& a);
    void Answer(Conn& c, std::span<const uint8_t> frame);
    void GoOut();

    // tcp_ends.cpp: a link's end.
    void Ended(Conn& c, Loss how);
    void Refused(Conn& c);
    void Finish(Conn& c, Why why);

    const NamePolicy names_;    // the names this machine takes, should it host
    mutable std::mutex mutex_;  // everything below; held by every call and the service thread
    std::condition_variable wake_;
    std::thread service_;
    bool stopService_ = false;
    std::mt19937_64 random_;
    std::random_device secret_;
    const int64_t silenceMillis_;
    const int64_t keepaliveMillis_;
    const int64_t serviceMillis_;
    Membership rules_;      // who is in and who hosts
    PlayerId payer_ = 0;    // whose word the rules answer now: it pays for the answers
    Fd listen_;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::vector<Peer> peers_;   // the local player's too
    std::deque<Inbound> inbox_;
    Budget budget_;         // after silenceMillis_
    SessionInfo info_;
    PlayerName localName_;      // a joiner's, until the welcome
    sockaddr_storage listenSockaddr_{};
    PlayerId localId_ = 0;
    bool open_ = false;
    bool out_ = false;      // put out of the session: it reads as closed
    PlayerId lastHost_ = 0;            // the host of the last room it was in
    uint64_t pumps_ = 0;               // the pumps so far, and the one that put it out
    uint64_t outPump_ = 0;
    int64_t outAt_ = 0;
    Reason hostSaid_ = Reason::None;   // why that host closed its link with this machine
    Reason otherSaid_ = Reason::None;  // why another member did
    bool locked_ = false;   // takes no more players
    int64_t lastPump_ = 0;
    Result joinResult_ = Result::Ok;
};

}  // namespace platform::net
