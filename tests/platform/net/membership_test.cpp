// The rules of who is in and who hosts, over a simulated network: sessions of 2 to 8
// machines meet, then one or more faults strike (machines stopped together and resumed,
// killed with their connections closed or silently, a link or the room cut in two and
// healed or not, a newcomer joining during a fault, a goodbye to one member, a member
// leaving, a word sent twice, a player dropped by its owner or for falling behind) at
// random times, and every word and every noticed silence arrives in a seeded random
// order, each within its bound (a word within a latency, a silence within a tenth of a
// silence limit past the limit, counted only while the listener runs, from up to a
// keepalive before the speaker fell mute). Whenever time moves on no two machines host
// disjoint rooms; at the end the machines still in are the case's, list the same players
// and the first of them in join order as host, and every other one alive knows it is out.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/membership.h"
#include "tests/support/testsupport.h"

namespace {
namespace rules_sim {

using platform::net::Loss;
using platform::net::Membership;
using platform::net::PlayerId;
using platform::net::RulesAction;

constexpr int64_t kSilence = 1000;
constexpr int64_t kAdmit = 1000;
constexpr int64_t kPending = 500;       // a hello waits this long for its player's word
constexpr int64_t kLatency = 40;        // every word arrives within this
constexpr int64_t kNotice = kSilence / 10;      // a silence is noticed within this past the limit
constexpr int64_t kKeepalive = kSilence / 10;   // a mute speaker's last word came up to this before
constexpr int64_t kStall = kSilence - kSilence / 5;   // a machine stood still this long tells it

enum class FaultKind { Stop, Kill, KillSilently, Cut, JoinWhenHosts, GoodbyeToOne, Leave, Twice, Drop, SaysGone };

struct Fault {
    FaultKind kind;
    std::vector<int> who;   // the machines it strikes (0 the creator), together
    int64_t percent = 0;    // Stop, Cut: for so many hundredths of the silence limit; Cut: 0 for good
    int other = -1;         // Cut: the one machine cut from who[0] (-1: `who` from all the others);
                            // Drop: the player who[0]'s owner drops; GoodbyeToOne: the one told;
                            // SaysGone: the one who[0] tells the others is gone, not hosting
    int64_t after = -1;     // strikes so many hundredths of the limit after the case's first fault
                            // (-1: at a random time of its own)
};

struct Word {
    enum Kind { Gone, Add, Leave, Hello, End } kind;
    PlayerId id = 0;
    uint32_t order = 0;
    int64_t due = 0;
};

struct Machine {
    explicit Machine(PlayerId self) : id(self) {}
    Membership rules{kSilence, kAdmit};
    PlayerId id;
    bool alive = true, joined = false, left = false, stopped = false, twice = false;
    int64_t stoppedAt = 0, resumeAt = 0;
    std::set<PlayerId> open;                 // its side of a link is open
    std::map<PlayerId, int64_t> waiting;     // hellos that came before their player's word
    std::map<PlayerId, int64_t> silence;     // how long each mute speaker has been heard from not
};

// One run: the session meets, the faults strike, everything settles.
class Net {
public:
    Net(int players, uint32_t seed) : random_(seed)
    {
        for (int i = 0; i < players + 1; ++i)
            machines_.emplace_back(static_cast<PlayerId>(i + 1));
        // The last machine is kept for a newcomer.
        machines_[0].rules.Create(machines_[0].id, now_);
        machines_[0].joined = true;
        Apply(0);
        for (int i = 1; i < players; ++i) {
            Join(i, 0);
            Settle();
        }
    }

    int Players() const { return static_cast<int>(machines_.size()) - 1; }
    int64_t Now() const { return now_; }
    Machine& At(int i) { return machines_[static_cast<size_t>(i)]; }
    std::string Trace() const { return trace_.str(); }
    const std::string& Split() const { return split_; }
    bool In(int i) const
    {
        const Machine& m = machines_[static_cast<size_t>(i)];
        return m.alive && m.joined && !m.left && !m.rules.IsOut();
    }

    void Strike(const Fault& f, int64_t at) { strikes_.push_back({f, at, false}); }

    // Random steps, each within its bound, until nothing is left to happen.
    void Run()
    {
        for (int step = 0; step < 20000; ++step) {
            std::vector<std::function<void()>> now;
            int64_t soonest = INT64_MAX;
            Enabled(now, soonest);
            if (now.empty() && soonest == INT64_MAX && AllStruck())
                break;
            std::uniform_int_distribution<int> coin(0, 9);
            if (!now.empty() && (coin(random_) < 7 || soonest <= now_)) {
                std::uniform_int_distribution<size_t> pick(0, now.size() - 1);
                now[pick(random_)]();
                continue;
            }
            // Time moves on in short steps: a machine that runs passes often.
            std::uniform_int_distribution<int64_t> step_(1, kLatency);
            CheckHosts();
            Advance(now.empty() ? std::min(soonest, now_ + kSilence / 4)
                                : std::min<int64_t>(now_ + step_(random_), std::max(soonest, now_ + 1)));
        }
        // Past every hold, newcomer's time and cut still healing.
        for (int i = 0; i < 40; ++i) {
            Advance(now_ + kSilence / 10);
            Settle();
            CheckHosts();
        }
    }

    void Settle()
    {
        for (int guard = 0; guard < 10000; ++guard) {
            std::vector<std::function<void()>> now;
            int64_t soonest = INT64_MAX;
            Enabled(now, soonest);
            if (now.empty())
                return;
            now.front()();
        }
    }

private:
    struct Strike_ {
        Fault fault;
        int64_t at;
        bool done;
    };
    struct Cut_ {
        std::set<int> side;
        int a = -1, b = -1;   // one link only
        int64_t until;
    };

    bool Running(const Machine& m) const { return m.alive && m.joined && !m.left && !m.stopped; }
    int Index(PlayerId id) const { return static_cast<int>(id) - 1; }
    bool AllStruck() const
    {
        return std::all_of(strikes_.begin(), strikes_.end(), [](const Strike_& s) { return s.done; });
    }

    bool CutBetween(int i, int j) const
    {
        for (const Cut_& c : cuts_) {
            if (now_ >= c.until)
                continue;
            if (c.a >= 0 ? (i == c.a && j == c.b) || (i == c.b && j == c.a) : c.side.count(i) != c.side.count(j))
                return true;
        }
        return false;
    }

    // Nothing comes from `from` to `to`: stopped, dead, or cut off from it.
    bool Mute(int from, int to) const
    {
        const Machine& m = machines_[static_cast<size_t>(from)];
        return !m.alive || m.stopped || CutBetween(from, to);
    }

    // Two machines that play on, hosting rooms with no one in common: the game is split.
    // Looked at whenever time moves on: within one instant a machine reads all that came.
    void CheckHosts()
    {
        if (!split_.empty())
            return;
        for (int i = 0; i <= Players(); ++i)
            for (int j = i + 1; j <= Players(); ++j) {
                if (!In(i) || !In(j) || !At(i).rules.Hosting() || !At(j).rules.Hosting())
                    continue;
                bool common = false;
                for (const Membership::Member& m : At(i).rules.Members())
                    common = common || At(j).rules.Find(m.id) != nullptr;
                if (!common)
                    split_ = "at " + std::to_string(now_) + " machines " + std::to_string(At(i).id) + " and " +
                             std::to_string(At(j).id) + " host rooms with no one in common";
            }
    }

    void Send(int from, PlayerId to, Word w)
    {
        Machine& m = At(from);
        if (!m.open.count(to))
            return;
        w.due = now_ + kLatency;
        auto& link = wire_[{m.id, to}];
        link.push_back(w);
        if (m.twice && w.kind != Word::End && w.kind != Word::Hello)
            link.push_back(w);
        if (w.kind == Word::End)
            m.open.erase(to);
    }

    void Close(int from, PlayerId to)
    {
        Send(from, to, {Word::End});
        At(from).open.erase(to);
        At(from).waiting.erase(to);
        At(from).silence.erase(to);
    }

    // Carries out what machine i's rules decided.
    void Apply(int i)
    {
        Machine& m = At(i);
        for (std::vector<RulesAction> acts; !(acts = m.rules.TakeActions()).empty();)
            for (const RulesAction& a : acts) {
                switch (a.kind) {
                case RulesAction::Kind::Unlink:
                    Close(i, a.id);
                    break;
                case RulesAction::Kind::Depart:
                    if (a.tell)
                        Send(i, a.id, {Word::Gone, a.id});
                    Close(i, a.id);
                    break;
                case RulesAction::Kind::SendGone:
                    Send(i, a.to, {Word::Gone, a.id});
                    break;
                case RulesAction::Kind::Host:
                    trace_ << now_ << ": " << m.id << " hosts\n";
                    break;
                case RulesAction::Kind::Add:
                    break;
                case RulesAction::Kind::Out:
                    trace_ << now_ << ": " << m.id << " is out\n";
                    for (PlayerId to : std::set<PlayerId>(m.open)) {
                        Send(i, to, {Word::Leave});
                        Close(i, to);
                    }
                    break;
                }
                TakeWaiting(i);
            }
        TakeWaiting(i);
    }

    // A hello that waited is taken once its player is in this room.
    void TakeWaiting(int i)
    {
        Machine& m = At(i);
        for (auto it = m.waiting.begin(); it != m.waiting.end();) {
            if (m.rules.Find(it->first)) {
                m.rules.Linked(it->first);
                it = m.waiting.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Newcomer n joins machine h, which hosts; it is on h's side of any cut.
    void Join(int n, int h)
    {
        Machine& host = At(h);
        Machine& newcomer = At(n);
        trace_ << now_ << ": " << newcomer.id << " joins " << host.id << "\n";
        for (Cut_& c : cuts_)
            if (c.a < 0 && c.side.count(h))
                c.side.insert(n);
        const uint32_t order = host.rules.Admit(newcomer.id, now_);
        host.open.insert(newcomer.id);
        newcomer.open.insert(host.id);
        std::vector<Membership::Member> rows;
        for (const Membership::Member& m : host.rules.Members())
            if (m.id != newcomer.id) {
                if (m.id != host.id && m.linked)
                    Send(h, m.id, {Word::Add, newcomer.id, order});
                rows.push_back({m.id, m.order, false, 0});
            }
        std::stable_partition(rows.begin(), rows.end(), [&](const Membership::Member& m) { return m.id == host.id; });
        newcomer.rules.Welcome(newcomer.id, order, host.id, rows, now_);
        newcomer.joined = true;
        for (const Membership::Member& m : rows)
            if (m.id != host.id && At(Index(m.id)).alive) {
                newcomer.open.insert(m.id);
                Send(n, m.id, {Word::Hello});
                newcomer.rules.Linked(m.id);
            }
        Apply(n);
    }

    void Receive(int i, PlayerId from, const Word& w)
    {
        Machine& m = At(i);
        if (w.kind == Word::Hello) {
            m.open.insert(from);
            if (m.rules.Find(from))
                m.rules.Linked(from);
            else
                m.waiting[from] = now_ + kPending;
            return;
        }
        if (!m.open.count(from))
            return;
        trace_ << now_ << ": " << m.id << " <- " << from << " " << "GALHE"[w.kind] << w.id << "\n";
        switch (w.kind) {
        case Word::Gone:
            m.rules.GoneWord(from, w.id, now_);
            break;
        case Word::Add: {
            const auto v = m.rules.AddWord(from, w.id, w.order, {}, now_);
            if (v == Membership::Verdict::Refused) {
                Close(i, from);
                m.rules.LinkLost(from, Loss::Closed, now_);
            }
            break;
        }
        case Word::Leave:
            m.rules.Goodbye(from, now_);
            Close(i, from);
            break;
        case Word::End:
            m.open.erase(from);
            m.waiting.erase(from);
            m.silence.erase(from);
            m.rules.LinkLost(from, Loss::Closed, now_);
            break;
        case Word::Hello:
            break;
        }
        Apply(i);
    }

    void Advance(int64_t to)
    {
        to = std::max(now_ + 1, to);
        // Silence counts only while the one listening runs, from up to a keepalive
        // before the speaker fell mute.
        for (size_t j = 0; j < machines_.size(); ++j) {
            Machine& m = machines_[j];
            if (!Running(m))
                continue;
            for (PlayerId other : m.open) {
                if (!Mute(Index(other), static_cast<int>(j))) {
                    m.silence.erase(other);
                    continue;
                }
                auto [it, fresh] = m.silence.try_emplace(other, 0);
                if (fresh)
                    it->second = std::uniform_int_distribution<int64_t>(0, kKeepalive)(random_);
                it->second += to - now_;
            }
        }
        now_ = to;
        for (size_t i = 0; i < machines_.size(); ++i)
            if (Running(machines_[i])) {
                const bool stalled = machines_[i].rules.Pass(now_);
                EXPECT_FALSE(stalled) << "a running machine took itself for stopped";
                Apply(static_cast<int>(i));
            }
    }

    // What may happen now (each step of a machine that runs), and the soonest time by
    // which something must.
    void Enabled(std::vector<std::function<void()>>& now, int64_t& soonest)
    {
        for (const Cut_& c : cuts_)
            if (c.until > now_ && c.until != INT64_MAX)
                soonest = std::min(soonest, c.until);
        for (auto& [link, words] : wire_) {
            if (words.empty())
                continue;
            const int to = Index(link.second);
            Machine& m = At(to);
            if (!m.alive) {
                words.clear();
                continue;
            }
            if (!Running(m) || CutBetween(Index(link.first), to) ||
                (m.waiting.count(link.first) && words.front().kind != Word::End))
                continue;
            soonest = std::min(soonest, words.front().due);
            const auto key = link;
            now.push_back([this, key, to] {
                const Word w = wire_[key].front();
                wire_[key].pop_front();
                Receive(to, key.first, w);
            });
        }
        for (size_t i = 0; i < machines_.size(); ++i) {
            Machine& m = machines_[i];
            const int index = static_cast<int>(i);
            if (m.alive && m.stopped) {
                soonest = std::min(soonest, m.resumeAt);
                if (now_ >= m.resumeAt)
                    now.push_back([this, index] { Resume(index); });
                continue;
            }
            if (!Running(m))
                continue;
            for (PlayerId other : m.open) {
                if (!Mute(Index(other), index))
                    continue;
                const auto it = m.silence.find(other);
                const int64_t heard = it == m.silence.end() ? 0 : it->second;
                soonest = std::min(soonest, now_ + std::max<int64_t>(1, kSilence + kNotice - heard));
                if (heard >= kSilence)
                    now.push_back([this, index, other] {
                        trace_ << now_ << ": " << At(index).id << " hears nothing from " << other << "\n";
                        // The link carries still (a last word to it) until the rules close it.
                        At(index).rules.LinkLost(other, Loss::Silent, now_);
                        Apply(index);
                        Close(index, other);
                    });
            }
            for (const auto& [who, by] : m.waiting) {
                if (m.rules.AddHeldFor(who))
                    continue;
                soonest = std::min(soonest, by);
                if (now_ >= by) {
                    const PlayerId gone = who;
                    now.push_back([this, index, gone] { Close(index, gone); });
                }
            }
        }
        for (Strike_& s : strikes_) {
            if (s.done)
                continue;
            if (now_ < s.at) {
                soonest = std::min(soonest, s.at);
                continue;
            }
            if (s.fault.kind == FaultKind::JoinWhenHosts) {
                // Once that machine hosts (the creator does from the start).
                const int h = s.fault.who[0];
                if (Running(At(h)) && !At(h).rules.IsOut() && At(h).rules.Hosting() && !At(Players()).joined)
                    now.push_back([this, &s, h] {
                        s.done = true;
                        Join(Players(), h);
                    });
                else if (now_ > s.at + 8 * kSilence)
                    s.done = true;
                else
                    soonest = std::min(soonest, now_ + kSilence / 4);
                continue;
            }
            now.push_back([this, &s] { Do(s); });
        }
    }

    void Do(Strike_& s)
    {
        s.done = true;
        const Fault& f = s.fault;
        if (f.kind == FaultKind::Cut) {
            trace_ << now_ << ": cut for " << f.percent << "%\n";
            Cut_ c{{f.who.begin(), f.who.end()}, f.other >= 0 ? f.who[0] : -1, f.other,
                   f.percent ? now_ + kSilence * f.percent / 100 : INT64_MAX};
            cuts_.push_back(c);
            return;
        }
        for (int who : f.who) {
            Machine& m = At(who);
            if (!m.alive || !m.joined || m.left || m.stopped || m.rules.IsOut())
                continue;
            switch (f.kind) {
            case FaultKind::Stop:
                trace_ << now_ << ": " << m.id << " stops\n";
                m.stopped = true;
                m.stoppedAt = now_;
                m.resumeAt = now_ + kSilence * f.percent / 100;
                break;
            case FaultKind::Kill:
                trace_ << now_ << ": " << m.id << " killed\n";
                for (PlayerId to : std::set<PlayerId>(m.open))
                    Close(who, to);
                m.alive = false;
                break;
            case FaultKind::KillSilently:
                trace_ << now_ << ": " << m.id << " dies silently\n";
                m.alive = false;
                break;
            case FaultKind::GoodbyeToOne:
                trace_ << now_ << ": " << m.id << " says goodbye to " << At(f.other).id << " alone\n";
                Send(who, At(f.other).id, {Word::Leave});
                break;
            case FaultKind::Leave:
                trace_ << now_ << ": " << m.id << " leaves\n";
                for (PlayerId to : std::set<PlayerId>(m.open)) {
                    Send(who, to, {Word::Leave});
                    Close(who, to);
                }
                m.left = true;
                break;
            case FaultKind::Twice:
                trace_ << now_ << ": " << m.id << " sends every word twice\n";
                m.twice = true;
                break;
            case FaultKind::SaysGone:
                trace_ << now_ << ": " << m.id << " says " << At(f.other).id << " is gone\n";
                for (PlayerId to : std::set<PlayerId>(m.open))
                    if (to != At(f.other).id)
                        Send(who, to, {Word::Gone, At(f.other).id});
                break;
            case FaultKind::Drop:
                trace_ << now_ << ": " << m.id << "'s owner drops " << At(f.other).id << "\n";
                m.rules.LinkLost(At(f.other).id, Loss::Silent, now_);
                Apply(who);
                break;
            case FaultKind::Cut:
            case FaultKind::JoinWhenHosts:
                break;
            }
        }
    }

    void Resume(int i)
    {
        Machine& m = At(i);
        m.stopped = false;
        trace_ << now_ << ": " << m.id << " resumes\n";
        const bool stalled = m.rules.Pass(now_);
        EXPECT_EQ(stalled, now_ - m.stoppedAt >= kStall) << "a stopped machine did not tell its stall";
        Apply(i);
    }

    std::mt19937 random_;
    int64_t now_ = 1000;
    std::vector<Machine> machines_;
    std::map<std::pair<PlayerId, PlayerId>, std::deque<Word>> wire_;
    std::vector<Strike_> strikes_;
    std::vector<Cut_> cuts_;
    std::ostringstream trace_;
    std::string split_;
};

struct SimCase {
    const char* name;
    int players;
    std::vector<Fault> faults;
    std::vector<int> stays;   // the machines that must still be in at the end (the newcomer last)
    std::vector<int> may = {};   // those that may be in or out, as the orders fall
    uint32_t seeds = 250;
};

class RulesSim : public ::testing::TestWithParam<SimCase> {};

// After every step no two machines host rooms with no one in common; at the end the
// machines still in are the case's, each lists them all and the first of them in join
// order as host; every other machine alive, joined and not gone by choice knows it is out.
TEST_P(RulesSim, OneRoomPlaysOnAndEveryMachineOutKnowsIt)
{
    const SimCase& c = GetParam();
    int failures = 0;
    for (uint32_t seed = 1; seed <= c.seeds && failures < 3; ++seed) {
        Net net(c.players, seed);
        std::mt19937 pick(seed * 7919u);
        std::uniform_int_distribution<int64_t> when(0, kSilence);
        const int64_t first = net.Now() + when(pick);
        for (const Fault& f : c.faults)
            net.Strike(f, f.after >= 0 ? first + kSilence * f.after / 100 : net.Now() + when(pick));
        net.Run();

        std::vector<int> in;
        for (int i = 0; i <= net.Players(); ++i)
            if (net.In(i))
                in.push_back(i);
        std::set<PlayerId> room;
        for (int i : in)
            room.insert(net.At(i).id);
        bool ok = net.Split().empty();
        std::ostringstream why;
        why << net.Split() << "; ";
        for (int i : in) {
            const Membership& r = net.At(i).rules;
            std::set<PlayerId> its;
            for (const Membership::Member& m : r.Members())
                its.insert(m.id);
            if (its != room || r.Host() != net.At(in.front()).id) {
                ok = false;
                why << "machine " << net.At(i).id << " lists " << its.size() << " players, host " << r.Host() << "; ";
            }
        }
        for (int i : in)
            if (std::count(c.stays.begin(), c.stays.end(), i) + std::count(c.may.begin(), c.may.end(), i) == 0) {
                ok = false;
                why << "machine " << net.At(i).id << " still in; ";
            }
        for (int i : c.stays)
            if (std::count(in.begin(), in.end(), i) == 0) {
                ok = false;
                why << "machine " << net.At(i).id << " not in; ";
            }
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << why.str() << "\n" << net.Trace();
        }
    }
}

using F = Fault;
constexpr FaultKind kStop = FaultKind::Stop, kKill = FaultKind::Kill, kDies = FaultKind::KillSilently,
                    kCut = FaultKind::Cut, kJoin = FaultKind::JoinWhenHosts, kDrop = FaultKind::Drop;

INSTANTIATE_TEST_SUITE_P(
    Sessions, RulesSim,
    ::testing::Values(
        // One machine stopped, killed, leaving, or saying goodbye to one member.
        SimCase{"MemberStoppedHalfTheLimit3", 3, {F{kStop, {2}, 50}}, {0, 1, 2}},
        SimCase{"MemberStoppedTwiceTheLimit3", 3, {F{kStop, {1}, 200}}, {0, 2}},
        SimCase{"MemberStoppedTwiceTheLimit4", 4, {F{kStop, {2}, 200}}, {0, 1, 3}},
        SimCase{"MemberStoppedSixTimesTheLimit3", 3, {F{kStop, {2}, 600}}, {0, 1}},
        SimCase{"NextHostStoppedTwiceTheLimit4", 4, {F{kStop, {1}, 200}}, {0, 2, 3}},
        SimCase{"CreatorStoppedTwiceTheLimit3", 3, {F{kStop, {0}, 200}}, {1, 2}},
        SimCase{"CreatorStoppedTwiceTheLimit4", 4, {F{kStop, {0}, 200}}, {1, 2, 3}},
        SimCase{"CreatorKilled3", 3, {F{kKill, {0}}}, {1, 2}},
        SimCase{"MemberKilled4", 4, {F{kKill, {2}}}, {0, 1, 3}},
        SimCase{"CreatorDiesSilently3", 3, {F{kDies, {0}}}, {1, 2}},
        SimCase{"MemberDiesSilently4", 4, {F{kDies, {3}}}, {0, 1, 2}},
        SimCase{"GoodbyeToOneMember3", 3, {F{FaultKind::GoodbyeToOne, {1}, 0, 2}}, {0, 1, 2}},
        SimCase{"GoodbyeToOneMember4", 4, {F{FaultKind::GoodbyeToOne, {2}, 0, 3}}, {0, 1, 2, 3}},
        SimCase{"MemberLeaves4", 4, {F{FaultKind::Leave, {2}}}, {0, 1, 3}},
        // A newcomer joining the next in line as soon as it hosts.
        SimCase{"JoinTheNextHostAfterTheCreatorKilled3", 3, {F{kKill, {0}}, F{kJoin, {1}}}, {1, 2, 3}},
        SimCase{"JoinTheNextHostAfterTheCreatorStopped4", 4, {F{kStop, {0}, 300}, F{kJoin, {1}}}, {1, 2, 3, 4}},
        // Two faults, each at its own time.
        SimCase{"MemberStoppedAndCreatorKilled4", 4, {F{kStop, {2}, 200}, F{kKill, {0}}}, {1, 3}},
        SimCase{"MemberStoppedWhileTheCreatorIsKilled3", 3, {F{kStop, {1}, 200}, F{kKill, {0}}}, {2}},
        SimCase{"MemberStoppedJustUnderWhileTheCreatorIsKilled3", 3, {F{kStop, {1}, 95}, F{kKill, {0}}}, {2}, {1}},
        SimCase{"CreatorStoppedAndMemberKilled4", 4, {F{kStop, {0}, 200}, F{kKill, {3}}}, {1, 2}},
        SimCase{"GoodbyeToOneAndCreatorKilled4", 4, {F{FaultKind::GoodbyeToOne, {2}, 0, 3}, F{kKill, {0}}}, {1, 2, 3}},
        // No link with the next in line: it hosts, and this machine is out.
        SimCase{"GoodbyeToTheNextHostAndCreatorKilled4", 4, {F{FaultKind::GoodbyeToOne, {2}, 0, 1}, F{kKill, {0}}},
                {1, 3}},
        SimCase{"TwoMembersStoppedApart4", 4, {F{kStop, {1}, 200}, F{kStop, {3}, 200}}, {0, 2}},
        // Machines stopped together, just under the limit (the others may or may not take
        // them for silent, as their last words fell) and well past it.
        SimCase{"TwoMembersStoppedTogetherJustUnder3", 3, {F{kStop, {1, 2}, 95}}, {}, {0, 1, 2}},
        SimCase{"TwoMembersStoppedTogetherJustUnder4", 4, {F{kStop, {1, 2}, 95}}, {0, 3}, {1, 2}},
        SimCase{"TwoMembersStoppedTogetherPast4", 4, {F{kStop, {2, 3}, 200}}, {0, 1}},
        SimCase{"TwoMembersStoppedTogetherPast3", 3, {F{kStop, {1, 2}, 200}}, {}},
        SimCase{"CreatorAndMemberStoppedTogetherJustUnder4", 4, {F{kStop, {0, 3}, 95}}, {0, 3}, {1, 2}},
        // Two members stopped just under the limit, and the creator and the next in line
        // standing still past it as they resume: what those two closed on the pair is no
        // sign that their programs ended.
        SimCase{"TwoMembersStoppedJustUnderThenTheFirstTwoPast4", 4,
                {F{kStop, {2, 3}, 95, -1, 0}, F{kStop, {0, 1}, 110, -1, 95}}, {0, 1}, {2, 3}},
        SimCase{"CreatorAndMemberStoppedTogetherPast4", 4, {F{kStop, {0, 1}, 200}}, {0, 1}},
        SimCase{"CreatorAndMemberStoppedTogetherPast3", 3, {F{kStop, {0, 1}, 200}}, {0, 1}},
        SimCase{"ThreeOfSixStoppedTogetherPast", 6, {F{kStop, {1, 2, 3}, 200}}, {0, 4, 5}, {}, 150},
        // Kills of two at once: their connections close, the others play on.
        SimCase{"TwoMembersKilledAtOnce3", 3, {F{kKill, {1, 2}}}, {0}},
        SimCase{"TwoMembersKilledAtOnce4", 4, {F{kKill, {1, 3}}}, {0, 2}},
        SimCase{"CreatorAndMemberKilledAtOnce3", 3, {F{kKill, {0, 1}}}, {2}},
        SimCase{"TwoMembersDieSilently3", 3, {F{kDies, {1, 2}}}, {}},
        SimCase{"FourOfEightKilledAtOnce", 8, {F{kKill, {0, 2, 5, 7}}}, {1, 3, 4, 6}, {}, 100},
        // Cuts: the room in two halves, healed after 1.5 limits, for good, or too soon to
        // be noticed; one machine from all the others; one link.
        SimCase{"CutTwoTwoHealed4", 4, {F{kCut, {0, 1}, 150}}, {0, 1}},
        SimCase{"CutTwoTwoForGood4", 4, {F{kCut, {2, 3}, 0}}, {0, 1}},
        SimCase{"CutTwoTwoBriefly4", 4, {F{kCut, {0, 3}, 50}}, {0, 1, 2, 3}},
        SimCase{"CutTheCreatorFromAllHealed4", 4, {F{kCut, {0}, 150}}, {1, 2, 3}},
        SimCase{"CutAMemberFromAllHealed4", 4, {F{kCut, {2}, 150}}, {0, 1, 3}},
        SimCase{"CutTheCreatorFromAll3", 3, {F{kCut, {0}, 0}}, {1, 2}},
        SimCase{"CutTheCreatorFromAMember4", 4, {F{kCut, {0}, 150, 2}}, {0, 1, 3}},
        SimCase{"CutTheCreatorFromTheNextHost3", 3, {F{kCut, {0}, 0, 1}}, {0, 2}},
        SimCase{"CutTwoMembersApart4", 4, {F{kCut, {1}, 150, 3}}, {0, 1, 2, 3}},
        SimCase{"CutTwoThree5", 5, {F{kCut, {0, 1}, 150}}, {2, 3, 4}, {}, 150},
        SimCase{"CutThreeThree6", 6, {F{kCut, {0, 4, 5}, 0}}, {0, 4, 5}, {}, 150},
        SimCase{"CutTwoFive7", 7, {F{kCut, {3, 6}, 150}}, {0, 1, 2, 4, 5}, {}, 100},
        SimCase{"CutFourFour8", 8, {F{kCut, {4, 5, 6, 7}, 150}}, {0, 1, 2, 3}, {}, 100},
        // A newcomer joining during a cut: the creator's side, or the next in line that
        // took itself for host when only its own link to the creator was cut.
        SimCase{"JoinTheCreatorDuringACut4", 4, {F{kCut, {0, 1}, 150, -1, 0}, F{kJoin, {0}, 0, -1, 50}}, {0, 1, 4}},
        SimCase{"JoinTheNextHostCutFromTheCreator4", 4, {F{kCut, {0}, 0, 1}, F{kJoin, {1}}}, {0, 2, 3}},
        // Words sent twice; players dropped by their owner or for falling behind.
        SimCase{"NextHostSendsTwiceAndCreatorKilled4", 4, {F{FaultKind::Twice, {1}}, F{kKill, {0}}}, {1, 2, 3}},
        SimCase{"CreatorSendsTwiceAndAMemberJoins3", 3, {F{FaultKind::Twice, {0}}, F{kJoin, {0}}}, {0, 1, 2, 3}},
        SimCase{"CreatorSendsTwiceAndAMemberStops4", 4, {F{FaultKind::Twice, {0}}, F{kStop, {2}, 200}}, {0, 1, 3}},
        SimCase{"CreatorDropsAMember4", 4, {F{kDrop, {0}, 0, 2}}, {0, 1, 3}},
        SimCase{"CreatorDropsOneFallenBehind3", 3, {F{kDrop, {0}, 0, 2}}, {0, 1}},
        SimCase{"AMemberDropsTheCreator4", 4, {F{kDrop, {2}, 0, 0}}, {0, 1, 3}},
        SimCase{"AMemberDropsAnother4", 4, {F{kDrop, {1}, 0, 3}}, {0, 1, 2, 3}},
        // The next in line says a player is gone while the creator hosts: nobody takes it,
        // nor when it hosts two limits later.
        SimCase{"TheNextHostSaysAPlayerIsGoneLongBeforeItHosts4",
                4,
                {F{FaultKind::SaysGone, {1}, 0, 3, 0}, F{kKill, {0}, 0, -1, 200}},
                {1, 2, 3}},
        // Two machines: the one left plays on.
        SimCase{"CreatorKilled2", 2, {F{kKill, {0}}}, {1}},
        SimCase{"CreatorDiesSilently2", 2, {F{kDies, {0}}}, {1}},
        SimCase{"MemberStoppedTwiceTheLimit2", 2, {F{kStop, {1}, 200}}, {0}},
        SimCase{"CreatorStoppedTwiceTheLimit2", 2, {F{kStop, {0}, 200}}, {1}},
        // Five to eight: the creator killed, the next in line stopped.
        SimCase{"CreatorKilled5", 5, {F{kKill, {0}}}, {1, 2, 3, 4}, {}, 150},
        SimCase{"NextHostStoppedTwiceTheLimit6", 6, {F{kStop, {1}, 200}}, {0, 2, 3, 4, 5}, {}, 100},
        SimCase{"CreatorKilled8", 8, {F{kKill, {0}}}, {1, 2, 3, 4, 5, 6, 7}, {}, 80}),
    test::CaseName());

// The next in line's words are held once each however often they come: a member that
// repeats one cannot crowd out another it says before it hosts.
TEST(Membership, HeldWordsAreKeptOnceEach)
{
    Membership c(kSilence, kAdmit);
    const std::vector<Membership::Member> others = {{1, 0, false, 0}, {2, 1, false, 0}, {4, 3, false, 0}, {5, 4, false, 0}};
    c.Welcome(3, 2, 1, others, 1000);
    for (PlayerId id : {2u, 4u, 5u})
        c.Linked(id);
    for (int i = 0; i < 100; ++i)
        c.GoneWord(2, 4, 1000 + i);
    c.GoneWord(2, 5, 1100);
    ASSERT_EQ(c.Members().size(), 5u) << "a word of the next in line was taken before it hosts";
    c.LinkLost(1, Loss::Closed, 1200);
    EXPECT_EQ(c.Host(), 2u);
    std::set<PlayerId> room;
    for (const Membership::Member& m : c.Members())
        room.insert(m.id);
    EXPECT_EQ(room, (std::set<PlayerId>{2, 3}));
    EXPECT_FALSE(c.IsOut());
}

}  // namespace rules_sim
}  // namespace
