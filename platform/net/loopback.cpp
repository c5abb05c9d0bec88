// In-process sessions: one hub, one inbox per player, all under one lock.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>

#include "platform/net/admission.h"
#include "platform/net/session.h"
#include "platform/net/wire.h"
#include "platform/platform.h"

namespace platform::net {
namespace {

struct Message {
    PlayerId from = 0;
    std::vector<uint8_t> bytes;
};

struct Member {
    PlayerInfo info;
    std::deque<Message> inbox;
};

// Lives in the hub's map from Create until its last member is removed. Sessions look it up again
// on each call, so a pointer to it, or to a member in it, is good only while the hub's lock is
// held.
struct SessionData {
    SessionInfo info;
    std::vector<Member> members;  // join order; a member who leaves is erased
    PlayerId host = 0;
    bool open = true;
    bool locked = false;   // takes no more players
    uint16_t port = 0;     // the port it was made for, 0 none: one session a port
    std::map<PlayerId, Reason> out;  // why each player put out is out
};

// Shared by the provider and every session it made, so sessions go on working after the provider
// is gone. The mutex guards the map, the inboxes, the instance counter and the random source.
struct Hub {
    explicit Hub(Clock* c) : clock(c) {}
    std::mutex mutex;
    std::condition_variable arrived;  // an inbox was added to
    // The clock that waits take their time from; none: real time.
    Clock* const clock;
    // Atomic because a waiter hands it to the clock after letting go of the mutex.
    std::atomic<bool> arrivedFlag{false};  // an inbox was added to, for waits on the clock
    std::map<uint64_t, SessionData> sessions;  // by instance
    uint64_t nextInstance = 1;
    std::mt19937 random{std::random_device{}()};

    // Called with the mutex held, for a removal too: a waiter whose own player was put out has to
    // wake. The flag is set before Wake, so that whoever wakes finds it set.
    void NotifyArrival()
    {
        arrived.notify_all();
        if (clock) {
            arrivedFlag = true;
            clock->Wake();
        }
    }

    Member* Find(SessionData& s, PlayerId id)
    {
        for (auto& m : s.members)
            if (m.info.id == id)
                return &m;
        return nullptr;
    }

    // Draws until the id is neither 0 nor that of a present member; the caller holds the lock
    // until the new member is in the list, or two players could get the same id.
    PlayerId NewId(const SessionData& s)
    {
        for (;;) {
            PlayerId id = random();
            bool used = id == 0 || std::any_of(s.members.begin(), s.members.end(),
                                               [id](const Member& m) { return m.info.id == id; });
            if (!used)
                return id;
        }
    }
};

// Cuts by bytes, not characters; shorter names pass unchanged.
PlayerName Trimmed(const PlayerName& n)
{
    return {n.shortName.substr(0, kMaxNameLength), n.longName.substr(0, kMaxNameLength)};
}

class LoopSession final : public Session {
public:
    LoopSession(std::shared_ptr<Hub> hub, uint64_t instance, PlayerId id)
        : hub_(std::move(hub)), instance_(instance), id_(id) {}
    // Destroying the object leaves the session; after an explicit Close this does nothing.
    ~LoopSession() override { Close(); }

    PlayerId LocalId() const override { return id_; }

    bool IsHost() const override
    {
        std::lock_guard lock(hub_->mutex);
        const SessionData* s = Data();
        return s && s->host == id_;
    }

    SessionInfo Info() const override
    {
        std::lock_guard lock(hub_->mutex);
        const SessionData* s = Data();
        return s ? s->info : SessionInfo{};
    }

    std::vector<PlayerInfo> Players() override
    {
        std::lock_guard lock(hub_->mutex);
        std::vector<PlayerInfo> out;
        SessionData* s = Data();
        // A player who was put out sees an empty list, even while the session goes on for the
        // others.
        if (s && hub_->Find(*s, id_))
            for (const auto& m : s->members)
                out.push_back(m.info);
        return out;
    }

    Received Receive(std::span<uint8_t> buffer) override
    {
        std::lock_guard lock(hub_->mutex);
        SessionData* s = Data();
        Member* self = s ? hub_->Find(*s, id_) : nullptr;
        if (!self)
            return {Result::Closed, 0, 0, 0};
        if (self->inbox.empty())
            return {};
        Message m = std::move(self->inbox.front());
        self->inbox.pop_front();
        // The message has left the inbox already, so one that does not fit is dropped and only its
        // size is told: 10 bytes for a buffer of 8 give TooLarge with 10, and the next call goes
        // on to the message after it.
        if (m.bytes.size() > buffer.size())
            return {Result::TooLarge, m.from, id_, m.bytes.size()};
        std::copy(m.bytes.begin(), m.bytes.end(), buffer.begin());
        return {Result::Ok, m.from, id_, m.bytes.size()};
    }

    void Wait(uint32_t millis) override
    {
        std::unique_lock lock(hub_->mutex);
        // Also true when the player or the session is gone, so that the wait ends and Receive can
        // answer Closed.
        const auto ready = [this] {
            SessionData* s = Data();
            const Member* self = s ? hub_->Find(*s, id_) : nullptr;
            return !self || !self->inbox.empty();
        };
        if (!hub_->clock) {
            hub_->arrived.wait_for(lock, std::chrono::milliseconds(millis), ready);
            return;
        }
        if (ready())
            return;
        // Cleared while the lock is still held, after the inbox was found empty: a message queued
        // once the lock is released sets the flag again, instead of having its signal wiped here.
        hub_->arrivedFlag = false;
        lock.unlock();
        Clock& clock = *hub_->clock;
        // Widened to 64 bits before multiplying: in 32 bits, waits above 4,294,967 ms (about 71
        // minutes) would wrap to short ones.
        clock.WaitUntil(clock.NowMicros() + uint64_t{millis} * 1000, hub_->arrivedFlag);
    }

    void Close() override
    {
        if (closed_)
            return;
        closed_ = true;
        std::lock_guard lock(hub_->mutex);
        Remove(id_);
    }

    // In-process players are never out of reach of each other: the host's drop puts a
    // player out; another's drop of the host puts this player out (as a TCP host does
    // with a player that no longer hears it), and of anyone else changes nothing.
    void Drop(PlayerId id, Reason why = Reason::Silent) override
    {
        std::lock_guard lock(hub_->mutex);
        SessionData* s = Data();
        if (closed_ || id == id_ || !s)
            return;
        if (s->host == id_)
            Remove(id, why);
        else if (s->host == id)
            Remove(id_, Reason::Lost);
    }

    Reason Out() const override
    {
        std::lock_guard lock(hub_->mutex);
        const SessionData* s = Data();
        // A player who closed gets None, even if it had been put out before.
        if (closed_ || !s)
            return Reason::None;
        const auto it = s->out.find(id_);
        return it == s->out.end() ? Reason::None : it->second;
    }

    void Lock() override
    {
        std::lock_guard lock(hub_->mutex);
        if (SessionData* s = Data())
            s->locked = true;
    }

protected:
    Result DoSend(PlayerId to, std::span<const uint8_t> data) override
    {
        std::lock_guard lock(hub_->mutex);
        SessionData* s = Data();
        // A player put out fails here too, though its session object still exists and the others
        // play on.
        if (closed_ || !s || !hub_->Find(*s, id_))
            return Result::Closed;
        // The sender gets no copy of its own message, and being alone in the session still counts
        // as Ok.
        if (to == kAllPlayers) {
            for (auto& m : s->members)
                if (m.info.id != id_)
                    m.inbox.push_back({id_, {data.begin(), data.end()}});
            hub_->NotifyArrival();
            return Result::Ok;
        }
        // Sending to oneself is answered like sending to an unknown id.
        Member* dest = to == id_ ? nullptr : hub_->Find(*s, to);
        if (!dest)
            return Result::NoSuchPlayer;
        dest->inbox.push_back({id_, {data.begin(), data.end()}});
        hub_->NotifyArrival();
        return Result::Ok;
    }

private:
    // Takes the player out (`why`, None when it left); the others are told, and the first
    // left in join order takes over when it was the host.
    void Remove(PlayerId id, Reason why = Reason::None)
    {
        SessionData* s = Data();
        // Makes a second removal harmless: a player put out who then closes causes no second
        // notice and no second change of host.
        if (!s || !hub_->Find(*s, id))
            return;
        if (why != Reason::None)
            s->out[id] = why;
        std::erase_if(s->members, [id](const Member& m) { return m.info.id == id; });
        // Signalled before the notices are queued, which works because the caller holds the lock:
        // a woken player can look at its inbox only once this removal is complete.
        hub_->NotifyArrival();
        uint8_t gone[kSysDestroySize];
        PutU32(gone, kSysDestroyPlayer);
        PutU32(gone + 4, id);
        // The player is already erased, so only those who remain are told. When A hosts B and C
        // and leaves, both get this notice, and B then gets the host notice after it; C is sent
        // nothing about the new host.
        for (auto& m : s->members)
            m.inbox.push_back({kSystemSender, {gone, gone + kSysDestroySize}});
        if (s->host == id) {
            if (s->members.empty()) {
                // This destroys what s refers to, the reasons in `out` included, so nothing below
                // may run.
                hub_->sessions.erase(instance_);
                return;
            }
            Member& next = s->members.front();
            s->host = next.info.id;
            uint8_t host[kSysHostSize];
            PutU32(host, kSysHost);
            next.inbox.push_back({kSystemSender, {host, host + kSysHostSize}});
        }
        s->info.players = static_cast<int>(s->members.size());
    }

    // The caller must hold the lock. Null once the last player has left; instance numbers are not
    // handed out twice, so an old session object cannot reach a newer session.
    SessionData* Data() const
    {
        auto it = hub_->sessions.find(instance_);
        return it == hub_->sessions.end() ? nullptr : &it->second;
    }

    std::shared_ptr<Hub> hub_;
    uint64_t instance_;
    PlayerId id_;
    bool closed_ = false;
};

// "loop:12" gives 12; "loop:" and "loop:1x" fail and leave `instance` untouched.
bool ParseLoopAddress(const std::string& address, uint64_t& instance)
{
    constexpr std::string_view prefix = "loop:";
    if (address.size() <= prefix.size() || address.compare(0, prefix.size(), prefix) != 0)
        return false;
    uint64_t v = 0;
    for (size_t i = prefix.size(); i < address.size(); ++i) {
        char c = address[i];
        // The bound is checked before multiplying: at the largest v it lets through, v * 10 + 9
        // still fits in 64 bits, so a long number cannot wrap round to another session's.
        if (c < '0' || c > '9' || v > (UINT64_MAX - 9) / 10)
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    instance = v;
    return true;
}

class LoopProvider final : public Provider {
public:
    LoopProvider(Clock* clock, NamePolicy names) : hub_(std::make_shared<Hub>(clock)), names_(std::move(names)) {}

    // Addresses that do not parse or whose session is gone are skipped without an error, so the
    // result may be shorter than `hosts`; what is found keeps its order. The lookup is immediate
    // and the timeout goes unused.
    std::vector<SessionInfo> Enumerate(std::span<const std::string> hosts, uint32_t) override
    {
        std::lock_guard lock(hub_->mutex);
        std::vector<SessionInfo> out;
        for (const auto& h : hosts) {
            uint64_t instance = 0;
            if (!ParseLoopAddress(h, instance))
                continue;
            auto it = hub_->sessions.find(instance);
            if (it != hub_->sessions.end() && it->second.open)
                out.push_back(it->second.info);
        }
        return out;
    }

    Result Create(const CreateParams& params, std::unique_ptr<Session>& out) override
    {
        if (params.maxPlayers < 1 || params.maxPlayers > kMaxPlayers)
            return Result::Failed;
        std::lock_guard lock(hub_->mutex);
        // A port a session of the hub holds is in use, as a TCP port would be.
        for (const auto& [n, other] : hub_->sessions)
            if (params.port != 0 && other.open && other.port == params.port)
                return Result::Failed;
        uint64_t instance = hub_->nextInstance++;
        // Indexing makes the entry, so every check that can refuse comes before it; a refused
        // Create leaves no empty session behind.
        SessionData& s = hub_->sessions[instance];
        s.info.name = params.sessionName.substr(0, kMaxNameLength);
        s.port = params.port;
        s.info.maxPlayers = params.maxPlayers;
        s.info.address = "loop:" + std::to_string(instance);
        s.info.instance = instance;
        PlayerId id = hub_->NewId(s);
        s.members.push_back({{id, Trimmed(params.player)}, {}});
        // The creator is both the first member and the host; later joiners go to the back, which
        // keeps the list in the order that Remove picks a new host from.
        s.host = id;
        s.info.players = 1;
        out = std::make_unique<LoopSession>(hub_, instance, id);
        return Result::Ok;
    }

    Result Join(const std::string& address, const PlayerName& player, uint32_t,
                std::unique_ptr<Session>& out) override
    {
        uint64_t instance = 0;
        if (!ParseLoopAddress(address, instance))
            return Result::Failed;
        std::lock_guard lock(hub_->mutex);
        auto it = hub_->sessions.find(instance);
        if (it == hub_->sessions.end())
            return Result::NotFound;
        SessionData& s = it->second;
        std::vector<std::string> names;
        // Only the short names are handed to the verdict; long names may repeat.
        for (const Member& m : s.members)
            names.push_back(m.info.name.shortName);
        const JoinRoom room{true, s.locked, static_cast<int>(s.members.size()), s.info.maxPlayers, names};
        if (const Result verdict = JoinVerdict(room, player.shortName, names_); verdict != Result::Ok)
            return verdict;
        // The verdict and the insertion share one hold of the lock, so two joiners cannot both
        // take the last place. The players already in get no message about the newcomer; they find
        // it through Players.
        PlayerId id = hub_->NewId(s);
        s.members.push_back({{id, Trimmed(player)}, {}});
        s.info.players = static_cast<int>(s.members.size());
        out = std::make_unique<LoopSession>(hub_, instance, id);
        return Result::Ok;
    }

private:
    std::shared_ptr<Hub> hub_;
    const NamePolicy names_;
};

}  // namespace

// Each call makes a hub of its own, so sessions are found and joined only through the provider
// that created them. With a null clock, waits run on real time.
std::unique_ptr<Provider> CreateLoopbackProvider(Clock* clock, NamePolicy names)
{
    return std::make_unique<LoopProvider>(clock, std::move(names));
}

}  // namespace platform::net
