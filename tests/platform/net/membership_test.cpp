// The rules of who is in and who hosts, over a simulated network: small sessions (3 or
// 4 machines) meet, then one or two faults strike (a machine stopped and resumed, the
// creator or a member killed, a newcomer joining the next host while another member
// has not yet lost the old one, a goodbye to one member, a member leaving) at random
// times, and every word and every noticed loss arrives in a seeded random order, each
// within its bound (a word within a latency, a silence within a tenth of a silence limit
// past the limit). After each run every machine still in lists the same players and the
// same host, and a machine put out knows it.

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
constexpr int64_t kNotice = kSilence / 10;   // a silence is noticed within this past the limit

enum class FaultKind { Stall, Kill, JoinNextHost, GoodbyeToOne, Leave };

struct Fault {
    FaultKind kind;
    int who;            // the machine (0 the creator); -1 any member but the creator, chosen by the seed
    int64_t length = 0; // Stall: for how long, in silence limits x 10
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
    bool alive = true, joined = false, left = false, stopped = false;
    int64_t stoppedAt = 0, resumeAt = 0;
    std::set<PlayerId> open;                 // its side of a link is open
    std::map<PlayerId, int64_t> waiting;     // hellos that came before their player's word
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

    void Strike(const Fault& f, int who, int64_t at)
    {
        strikes_.push_back({f, who, at, false});
    }

    // Random steps, each within its bound, until nothing is left to happen.
    void Run()
    {
        for (int step = 0; step < 20000; ++step) {
            std::vector<std::function<void()>> now, later;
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
            Advance(now.empty() ? std::min(soonest, now_ + kSilence / 4)
                                : std::min<int64_t>(now_ + step_(random_), std::max(soonest, now_ + 1)));
        }
        // Past every hold and newcomer's time.
        for (int i = 0; i < 40; ++i) {
            Advance(now_ + kSilence / 10);
            Settle();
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
        int who;
        int64_t at;
        bool done;
    };

    bool Running(const Machine& m) const { return m.alive && m.joined && !m.left && !m.stopped; }
    int Index(PlayerId id) const { return static_cast<int>(id) - 1; }
    bool AllStruck() const
    {
        return std::all_of(strikes_.begin(), strikes_.end(), [](const Strike_& s) { return s.done; });
    }

    void Send(int from, PlayerId to, Word w)
    {
        Machine& m = At(from);
        if (!m.open.count(to))
            return;
        w.due = now_ + kLatency;
        wire_[{m.id, to}].push_back(w);
        if (w.kind == Word::End)
            m.open.erase(to);
    }

    void Close(int from, PlayerId to)
    {
        Send(from, to, {Word::End});
        At(from).open.erase(to);
        At(from).waiting.erase(to);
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

    // Newcomer n joins machine h, which hosts.
    void Join(int n, int h)
    {
        Machine& host = At(h);
        Machine& newcomer = At(n);
        trace_ << now_ << ": " << newcomer.id << " joins " << host.id << "\n";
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
                m.rules.LinkLost(from, Loss::Ended, now_);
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
            m.rules.LinkLost(from, Loss::Ended, now_);
            break;
        case Word::Hello:
            break;
        }
        Apply(i);
    }

    void Advance(int64_t to)
    {
        now_ = std::max(now_ + 1, to);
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
        for (auto& [link, words] : wire_) {
            if (words.empty())
                continue;
            const int to = Index(link.second);
            Machine& m = At(to);
            if (!m.alive) {
                words.clear();
                continue;
            }
            if (!Running(m) || (m.waiting.count(link.first) && words.front().kind != Word::End))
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
                const Machine& o = At(Index(other));
                if (!o.stopped || !o.alive)
                    continue;
                const int64_t from = o.stoppedAt + kSilence;
                soonest = std::min(soonest, from + kNotice);
                if (now_ >= from)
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
            if (s.fault.kind == FaultKind::JoinNextHost) {
                // Once the next in line hosts: before, when nobody does it lost the old host.
                if (Running(At(1)) && At(1).rules.Hosting() && !At(Players()).joined)
                    now.push_back([this, &s] {
                        s.done = true;
                        Join(Players(), 1);
                    });
                else if (now_ > s.at + 8 * kSilence)
                    s.done = true;
                else
                    soonest = std::min(soonest, now_ + kSilence / 4);
                continue;
            }
            soonest = std::min(soonest, s.at);
            if (now_ >= s.at)
                now.push_back([this, &s] { Do(s); });
        }
    }

    void Do(Strike_& s)
    {
        s.done = true;
        Machine& m = At(s.who);
        if (!m.alive || m.left || m.stopped || m.rules.IsOut())
            return;
        switch (s.fault.kind) {
        case FaultKind::Stall:
            trace_ << now_ << ": " << m.id << " stops\n";
            m.stopped = true;
            m.stoppedAt = now_;
            m.resumeAt = now_ + kSilence * s.fault.length / 10;
            return;
        case FaultKind::Kill:
            trace_ << now_ << ": " << m.id << " killed\n";
            for (PlayerId to : std::set<PlayerId>(m.open))
                Close(s.who, to);
            m.alive = false;
            return;
        case FaultKind::GoodbyeToOne: {
            // To the member after it (or before it, for the last): not the creator.
            const int to = s.who + 1 < Players() ? s.who + 1 : s.who - 1;
            trace_ << now_ << ": " << m.id << " says goodbye to " << At(to).id << " alone\n";
            Send(s.who, At(to).id, {Word::Leave});
            return;
        }
        case FaultKind::Leave:
            trace_ << now_ << ": " << m.id << " leaves\n";
            for (PlayerId to : std::set<PlayerId>(m.open)) {
                Send(s.who, to, {Word::Leave});
                Close(s.who, to);
            }
            m.left = true;
            return;
        case FaultKind::JoinNextHost:
            return;
        }
    }

    void Resume(int i)
    {
        Machine& m = At(i);
        m.stopped = false;
        trace_ << now_ << ": " << m.id << " resumes\n";
        const bool stalled = m.rules.Pass(now_);
        EXPECT_EQ(stalled, now_ - m.stoppedAt >= kSilence) << "a stopped machine did not tell its stall";
        Apply(i);
    }

    std::mt19937 random_;
    int64_t now_ = 1000;
    std::vector<Machine> machines_;
    std::map<std::pair<PlayerId, PlayerId>, std::deque<Word>> wire_;
    std::vector<Strike_> strikes_;
    std::ostringstream trace_;
};

struct SimCase {
    const char* name;
    int players;
    std::vector<Fault> faults;
    // Who must still be in at the end, by machine (the newcomer last); empty: any room
    // that every machine still in agrees on.
    std::vector<int> stays;
};

class RulesSim : public ::testing::TestWithParam<SimCase> {};

// Every machine still in lists the same players and the same host, which is among them;
// a machine alive, in no room and not gone by choice knows it was put out.
TEST_P(RulesSim, OneHostAndOneRoomStandAfterEveryOrder)
{
    const SimCase& c = GetParam();
    constexpr uint32_t kSeeds = 1500;
    int failures = 0;
    for (uint32_t seed = 1; seed <= kSeeds && failures < 3; ++seed) {
        Net net(c.players, seed);
        std::mt19937 pick(seed * 7919u);
        for (const Fault& f : c.faults) {
            std::uniform_int_distribution<int> member(1, c.players - 1);
            std::uniform_int_distribution<int64_t> when(0, kSilence);
            net.Strike(f, f.who >= 0 ? f.who : member(pick), net.Now() + when(pick));
        }
        net.Run();

        std::vector<int> in;
        for (int i = 0; i <= net.Players(); ++i) {
            Machine& m = net.At(i);
            if (m.alive && m.joined && !m.left && !m.rules.IsOut())
                in.push_back(i);
        }
        std::set<PlayerId> room;
        for (int i : in)
            room.insert(net.At(i).id);
        bool ok = true;
        std::ostringstream why;
        for (int i : in) {
            const Membership& r = net.At(i).rules;
            std::set<PlayerId> its;
            for (const Membership::Member& m : r.Members())
                its.insert(m.id);
            if (its != room || r.Host() != net.At(in.front()).rules.Host() || !room.count(r.Host())) {
                ok = false;
                why << "machine " << net.At(i).id << " lists " << its.size() << " players, host " << r.Host() << "; ";
            }
        }
        if (!c.stays.empty() && in != c.stays) {
            ok = false;
            why << in.size() << " machines still in; ";
        }
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << why.str() << "\n" << net.Trace();
        }
    }
}

using F = Fault;
constexpr FaultKind kStall = FaultKind::Stall, kKill = FaultKind::Kill;

INSTANTIATE_TEST_SUITE_P(
    Sessions, RulesSim,
    ::testing::Values(
        SimCase{"MemberStoppedBriefly3", 3, {F{kStall, -1, 5}}, {0, 1, 2}},
        SimCase{"MemberStoppedTwice3", 3, {F{kStall, -1, 20}}, {}},
        SimCase{"MemberStoppedTwiceTheLimit4", 4, {F{kStall, -1, 20}}, {}},
        SimCase{"MemberStoppedSixTimesTheLimit3", 3, {F{kStall, 2, 60}}, {0, 1}},
        SimCase{"NextHostStoppedTwiceTheLimit4", 4, {F{kStall, 1, 20}}, {0, 2, 3}},
        SimCase{"CreatorStoppedTwiceTheLimit3", 3, {F{kStall, 0, 20}}, {1, 2}},
        SimCase{"CreatorStoppedTwiceTheLimit4", 4, {F{kStall, 0, 20}}, {1, 2, 3}},
        SimCase{"CreatorKilled3", 3, {F{kKill, 0}}, {1, 2}},
        SimCase{"MemberKilled4", 4, {F{kKill, -1}}, {}},
        SimCase{"JoinTheNextHostAfterTheCreatorKilled3", 3, {F{kKill, 0}, F{FaultKind::JoinNextHost, 1}}, {1, 2, 3}},
        SimCase{"JoinTheNextHostAfterTheCreatorStopped4", 4, {F{kStall, 0, 30}, F{FaultKind::JoinNextHost, 1}},
                {1, 2, 3, 4}},
        SimCase{"GoodbyeToOneMember3", 3, {F{FaultKind::GoodbyeToOne, 1}}, {0, 1, 2}},
        SimCase{"GoodbyeToOneMember4", 4, {F{FaultKind::GoodbyeToOne, 2}}, {0, 1, 2, 3}},
        SimCase{"MemberLeaves4", 4, {F{FaultKind::Leave, -1}}, {}},
        SimCase{"MemberStoppedAndCreatorKilled4", 4, {F{kStall, 2, 20}, F{kKill, 0}}, {}},
        SimCase{"CreatorStoppedAndMemberKilled4", 4, {F{kStall, 0, 20}, F{kKill, 3}}, {1, 2}},
        SimCase{"GoodbyeToOneAndCreatorKilled4", 4, {F{FaultKind::GoodbyeToOne, 2}, F{kKill, 0}}, {}},
        SimCase{"TwoMembersStopped4", 4, {F{kStall, 1, 20}, F{kStall, 3, 20}}, {}}),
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
    c.LinkLost(1, Loss::Ended, 1200);
    EXPECT_EQ(c.Host(), 2u);
    std::set<PlayerId> room;
    for (const Membership::Member& m : c.Members())
        room.insert(m.id);
    EXPECT_EQ(room, (std::set<PlayerId>{2, 3}));
    EXPECT_FALSE(c.IsOut());
}

}  // namespace rules_sim
}  // namespace
