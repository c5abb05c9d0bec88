#pragma once
// A simulated network for the rules of who is in: machines that pass every tenth of a
// silence limit, keep their links heard with keepalives, judge a link silent past the
// limit (counted only while they run), say why before they close a link, and play a
// game in lock-step (the host sends each frame to every player of its room and waits
// for every answer). Faults strike as a schedule says: programs killed (their links
// closed) or dying silently, machines stopped and resumed, links cut one way or both
// (what is sent meanwhile waits, as on a connection that retransmits) and healed or
// not, links slowed, words repeated, newcomers joining, players dropped by their owner
// or leaving. Every random choice comes from the run's seed.
//
// The rules under test come in through an adapter (see membership_test.cpp).

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/membership.h"

namespace rules_sim {

using platform::net::PlayerId;
using platform::net::RoomMember;
using platform::net::RulesWord;
using platform::net::Why;

constexpr int64_t kSilence = 1000;
constexpr int64_t kTick = kSilence / 10;        // a machine's pass
constexpr int64_t kNotice = kSilence / 10;      // a silence is judged within this past the limit
constexpr int64_t kLatency = 20;                // a word's way, at most, on a link not slowed
constexpr int64_t kRetransmit = kSilence / 10;  // what waited on a cut arrives within this of the heal
constexpr int64_t kRetransmitWait = kSilence / 20;  // a connection waits this for acknowledgements
constexpr int64_t kPending = kSilence / 2;      // a hello waits this long for its player's word
constexpr int64_t kStall = kSilence - kSilence / 5;
constexpr int64_t kForever = INT64_MAX / 4;


// What the rules send: the new rules' word, or today's rules' (kind, id, order).
struct Payload {
    RulesWord word;
    int kind = 0;
    uint32_t id = 0, order = 0;
};

struct Act {
    enum Kind { Send, Say, Close, Welcome, Add, Refuse, Out } kind;
    PlayerId id = 0;
    Payload payload;
    bool why = false;   // Close: says why first
    Why reason = Why::Silent;
};

// The welcome a newcomer gets: the room it is in now.
struct WelcomeWord {
    uint32_t epoch = 0;
    std::vector<RoomMember> room;
    PlayerId host = 0;
    uint32_t order = 0;
};

enum class FaultKind { Stop, Kill, Die, Cut, Break, Delay, Twice, Join, Drop, Leave };

struct Fault {
    FaultKind kind = FaultKind::Stop;
    std::vector<int> who;           // the machines it strikes (0 the creator), together
    std::vector<int> other;         // Cut, Delay: the far side (empty: all the others)
    bool oneWay = false;            // Cut, Delay: only what `who` sends
    bool backCarries = false;       // Cut one way: what goes back keeps coming (a link that
                                    // carries one way, not a connection that waits for
                                    // acknowledgements)
    int64_t at = 0;                 // from the start of the faults
    int64_t lasts = kForever;       // Stop, Cut, Delay
    int64_t delay = 0;              // Delay: a word's way
    int target = -1;                // Drop: the player dropped; Break: the far end of the link broken at
                                    // who[0]; Join: the newcomer's host (-1: whoever hosts)
};

std::string Describe(const Fault& f);
std::string Describe(const std::vector<Fault>& faults);

// What a run found.
struct Findings {
    std::string split;      // two games
    std::string unaware;    // a machine out of the game that does not know it
    std::string stuck;      // no game where more than half are linked
    std::string chain;      // two rooms in effect of one number
    std::string bound;      // an honest machine's rules hold or send more than a room's worth
    std::string hostile;    // with a hostile member and no other fault, an honest machine not in the game
    bool Ok() const { return split.empty() && unaware.empty() && stuck.empty() && chain.empty() && bound.empty() && hostile.empty(); }
    bool Safe() const { return split.empty() && unaware.empty() && chain.empty() && bound.empty(); }
    std::string Text() const { return split + unaware + stuck + chain + bound + hostile; }
};

template <class RulesT>
class Net {
public:
    Net(int players, uint32_t seed, std::vector<Fault> faults) : random_(seed), faults_(std::move(faults))
    {
        for (int i = 0; i < players + 1; ++i)
            machines_.push_back(Machine(static_cast<PlayerId>(i + 1)));
        for (Machine& m : machines_)
            m.phase = Draw(0, kTick - 1);
        // The last machine is kept for a newcomer.
        At(0).rules.Create(At(0).id, now_);
        At(0).joined = true;
        At(0).joinedRun = 0;
        Schedule(now_ + At(0).phase, Event::Tick, 0);
        for (int i = 1; i < players; ++i) {
            Join(i, 0);
            RunUntil(now_ + kSilence / 4);
        }
        RunUntil(now_ + kSilence / 2);
        start_ = now_;
    }

    int Players() const { return static_cast<int>(machines_.size()) - 1; }

    // Machine `i` turns hostile: beside its own rules' words it sends, `rate` a pass on
    // average, words of every kind with fields drawn at random (top-of-range numbers
    // among them), replays of words it heard, and different words to different players;
    // with `says`, now and then a word why too.
    void Hostile(int i, double rate, bool says)
    {
        hostile_ = i;
        hostileRate_ = rate;
        hostileSays_ = says;
    }
    const RulesT& RulesOf(int i) const { return machines_[static_cast<size_t>(i)].rules; }
    std::string Trace() const { return trace_.str(); }
    // The machines of the game going on at the end (none when none is).
    std::vector<int> Playing() const
    {
        std::vector<int> in;
        if (lastFrame_ < now_ - 2 * kSilence)
            return in;
        for (PlayerId p : gameRoom_)
            if (In(Index(p)))
                in.push_back(Index(p));
        return in;
    }
    const Findings& Found() const { return found_; }
    // More than half of the room alive and linked for the last limits of the run.
    bool LiveAtTheEnd() const { return liveAtEnd_; }
    bool In(int i) const
    {
        const Machine& m = machines_[static_cast<size_t>(i)];
        return m.alive && m.joined && !m.left && !m.rules.Out();
    }

    // Strikes the faults, then runs until long after the last has ended.
    void Run(bool checkLive = true)
    {
        // Once the faults are over, a game goes on where more than half are still in and
        // linked: judged as the last fault ends (a stopped machine before it reads what
        // came meanwhile), or, for a cut or a stop that ended close to the silence limit,
        // once the silences it may still cause have been judged.
        int64_t slowest = kLatency;
        for (const Fault& fault : faults_)
            if (fault.kind == FaultKind::Delay)
                slowest = std::max(slowest, fault.delay);
        slowest_ = slowest;
        int64_t lastEnd = start_, over = start_;
        for (size_t f = 0; f < faults_.size(); ++f) {
            const Fault& fault = faults_[f];
            Schedule(start_ + fault.at, Event::Strike, static_cast<int>(f));
            const bool lasting = fault.kind == FaultKind::Stop || fault.kind == FaultKind::Cut ||
                                 fault.kind == FaultKind::Delay;
            int64_t end = lasting && fault.lasts < kForever ? fault.at + fault.lasts : fault.at;
            if (lasting && fault.lasts < kForever)
                Schedule(start_ + end, Event::Heal, static_cast<int>(f));
            over = std::max(over, start_ + end);
            if (lasting && fault.lasts >= kSilence * 7 / 10 && fault.lasts <= kSilence * 13 / 10)
                end = fault.at + kSilence * 13 / 10 + slowest + kRetransmit + kNotice;
            lastEnd = std::max(lastEnd, start_ + end);
        }
        // Who is still in as the last fault is over, for the judgement at the end.
        RunUntil(over);
        for (int k = 0; k <= Players(); ++k)
            inAsFaultsEnd_.push_back(In(k));
        // Who is in is taken just before the last fault strikes (a host that puts itself
        // out on its own owner's drop was in), what the faults did to the room after.
        RunUntil(lastEnd - 1);
        std::vector<bool> wasIn;
        for (int k = 0; k <= Players(); ++k)
            wasIn.push_back(In(k) && !At(k).stopped);
        RunUntil(lastEnd);
        if (checkLive)
            Premise(wasIn);
        const int64_t settled = lastEnd + slowest + kRetransmit + kNotice + kTick;
        // A hostile member with no other fault has long been heard out by then.
        RunUntil(settled + (hostile_ >= 0 && faults_.empty() ? 5 : 10) * kSilence);
        const bool playing = lastFrame_ >= now_ - 2 * kSilence;
        if (checkLive)
            LinkedAtTheEnd();
        if (checkLive && (liveWanted_ || liveAtEnd_) && !playing && found_.stuck.empty())
            found_.stuck = "no game went on, though " + liveWhy_ + "; ";
        // With a hostile member and no other fault, every honest machine plays in the game.
        if (hostile_ >= 0 && faults_.empty())
            for (int k = 0; k <= Players(); ++k) {
                const Machine& m = At(k);
                const bool in = playing && std::find(gameRoom_.begin(), gameRoom_.end(), m.id) != gameRoom_.end();
                if (k != hostile_ && m.joined && !in && found_.hostile.empty())
                    found_.hostile = "at the end honest machine " + std::to_string(m.id) + " plays no game; ";
            }
        // Long after: every machine still in plays.
        for (int k = 0; k <= Players(); ++k) {
            const Machine& m = At(k);
            const bool in = playing && std::find(gameRoom_.begin(), gameRoom_.end(), m.id) != gameRoom_.end();
            if (k != hostile_ && m.joined && m.alive && !m.left && !m.rules.Out() && !in && found_.unaware.empty())
                found_.unaware = "at the end machine " + std::to_string(m.id) + " plays no game and is not out; ";
        }
    }

private:
    struct Word {
        enum Kind { Keepalive, Said, Why, End, Frame, Back, Hello, Welcome };
        Word(Kind k = Keepalive) : kind(k) {}
        Kind kind;
        Payload payload;
        WelcomeWord welcome;
        platform::net::Why why = platform::net::Why::Silent;
        uint32_t epoch = 0, frame = 0;
        int64_t sent = 0;   // Back: when it was answered
        int64_t posted = 0;
        int64_t due = 0;
        bool arrived = false;   // on the other machine, which may not read it yet
        bool once = false;      // its sender's connection is gone: a cut loses it for good
    };
    struct Channel {
        std::deque<Word> words;
        int64_t lastDue = 0;
        bool scheduled = false;
    };
    struct LinkEnd {
        bool open = false;
        bool reading = false;       // closed here, it still reads what comes until the other's close
        bool judged = false;        // silent past the limit, told to the rules
        int64_t heardRun = 0;       // the machine's running time when it last heard the other
        int64_t jitter = 0;         // how far past the limit it judges this silence
        int64_t lastSent = 0;
        bool whySaid = false;
        Why why = Why::Silent;
    };
    struct Machine {
        explicit Machine(PlayerId self) : id(self), rules(kSilence) {}
        PlayerId id;
        RulesT rules;
        bool alive = true, joined = false, left = false, stopped = false, twice = false;
        bool killed = false;
        std::set<int> endHeardBy;   // the machines a close of its reached
        uint32_t seenEpoch = 0;
        int64_t phase = 0;
        int64_t run = 0;                 // running time up to `runAt`
        int64_t runAt = 0;
        int64_t stoppedAt = 0;
        int64_t joinedRun = 0;
        int64_t outBy = -1;              // running time by which it must know it is out
        std::map<PlayerId, LinkEnd> links;
        std::map<PlayerId, int64_t> waiting;   // hellos that came before their player's word
        // Hosting: the frame out and who owes it.
        uint32_t frame = 0, frameEpoch = 0;
        bool frameSent = false;          // one frame a pass at most
        std::set<PlayerId> owed;
        int64_t frameTime = 0;   // when its last answer was given
        bool frameOut = false;
    };
    struct Event {
        enum Type { Deliver, Tick, Strike, Heal, Resume } type;
        int64_t at;
        uint64_t seq;
        int a, b;
        bool operator>(const Event& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    struct Cut {
        std::set<int> from, to;
        int64_t until;
        // Cut one way only: what goes back stalls too, once the connection has waited a
        // retransmission time for the acknowledgements that never come (never, for a link
        // that carries one way for good).
        int64_t backFrom = kForever;
    };
    struct Drop_ {
        int target;
        uint32_t epoch;   // of the room it was dropped from
        bool left;        // out of that room at once
    };
    struct Slow {
        std::set<int> from, to;
        int64_t delay, until;
    };

    Machine& At(int i) { return machines_[static_cast<size_t>(i)]; }
    const Machine& At(int i) const { return machines_[static_cast<size_t>(i)]; }
    int Index(PlayerId id) const { return id >= 1 && id <= 64 ? static_cast<int>(id) - 1 : 1 << 20; }
    bool Known(PlayerId id) const { return id >= 1 && id <= static_cast<PlayerId>(Players() + 1); }
    int64_t Draw(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random_); }
    bool Running(const Machine& m) const { return m.alive && m.joined && !m.stopped; }

    void Schedule(int64_t at, typename Event::Type type, int a, int b = 0)
    {
        events_.push({type, at, seq_++, a, b});
    }

    int64_t RunOf(Machine& m)
    {
        if (!m.stopped && m.alive)
            m.run += now_ - m.runAt;
        m.runAt = now_;
        return m.run;
    }

    // Whether a word sent at `sent` from `from` to `to` waits for a heal.
    bool CutNow(int from, int to, int64_t sent = 0) const
    {
        for (const Cut& c : cuts_) {
            if (now_ >= c.until)
                continue;
            if (c.from.count(from) && c.to.count(to))
                return true;
            if (c.to.count(from) && c.from.count(to) && sent >= c.backFrom)
                return true;
        }
        return false;
    }

    int64_t Latency(int from, int to)
    {
        int64_t slow = 0;
        for (const Slow& s : slows_)
            if (now_ < s.until && s.from.count(from) && s.to.count(to))
                slow = std::max(slow, s.delay);
        return slow ? Draw(std::max<int64_t>(1, slow - kLatency), slow) : Draw(1, kLatency);
    }

    void Post(int from, int to, Word w)
    {
        if (to < 0 || to > Players())
            return;   // a player no machine is, in a room a hostile member made up
        Machine& m = At(from);
        if (!m.alive || !m.links[At(to).id].open)
            return;
        m.links[At(to).id].lastSent = now_;
        const bool again = m.twice && (w.kind == Word::Said || w.kind == Word::Why);
        Channel& c = channels_[{from, to}];
        w.posted = now_;
        for (int n = again ? 2 : 1; n > 0; --n) {
            w.due = std::max(c.lastDue, now_ + Latency(from, to));
            c.lastDue = w.due;
            c.words.push_back(w);
        }
        if (!c.scheduled) {
            c.scheduled = true;
            Schedule(c.words.front().due, Event::Deliver, from, to);
        }
    }

    // A close for any reason but the program's end says why, where the rules say so.
    static std::optional<Why> Said(Why why) { return RulesT::kSaysWhy ? std::optional<Why>(why) : std::nullopt; }

    void Close(int from, PlayerId to, std::optional<Why> why)
    {
        Machine& m = At(from);
        auto it = m.links.find(to);
        if (it == m.links.end() || !it->second.open)
            return;
        if (why) {
            Word w{Word::Why};
            w.why = *why;
            Post(from, Index(to), w);
        }
        Post(from, Index(to), Word{Word::End});
        it->second.open = false;
        m.waiting.erase(to);
    }

    // A link open, and counted by the rules at this end.
    bool IsOpen(int i, int other) const
    {
        const auto it = At(i).links.find(At(other).id);
        return it != At(i).links.end() && it->second.open && !it->second.whySaid &&
               (!RulesT::kSaysWhy || At(i).rules.LinkedWith(At(other).id));
    }

    void Open(int i, PlayerId other)
    {
        LinkEnd& l = At(i).links[other];
        if (l.open)
            return;
        l = LinkEnd{};
        l.open = true;
        l.reading = true;
        l.heardRun = RunOf(At(i));
        l.jitter = Draw(0, kNotice);
        l.lastSent = now_;
    }

    // Carries out what machine i's rules decided.
    void Apply(int i)
    {
        Machine& m = At(i);
        size_t emitted = 0;
        for (int guard = 0; guard < 100; ++guard) {
            std::vector<Act> acts = m.rules.Take();
            if (acts.empty())
                break;
            emitted += acts.size();
            for (const Act& a : acts)
                Carry(i, a);
        }
        // What one step makes an honest machine's rules hold and send is bounded by the
        // room, whatever any peer said.
        const size_t places = static_cast<size_t>(Players() + 1);
        if (i != hostile_ && found_.bound.empty() && (emitted > 6 * places || m.rules.Footprint() > 6 * places * places)) {
            std::ostringstream s;
            s << "at " << now_ << " machine " << m.id << " sent " << emitted << " in one step and holds "
              << m.rules.Footprint() << "; ";
            found_.bound = s.str();
        }
        Watch(i);
    }

    void Carry(int i, const Act& a)
    {
        Machine& m = At(i);
        switch (a.kind) {
        case Act::Send: {
            Word w{Word::Said};
            w.payload = a.payload;
            Post(i, Index(a.id), w);
            break;
        }
        case Act::Say: {
            Word w{Word::Why};
            w.why = a.reason;
            Post(i, Index(a.id), w);
            break;
        }
        case Act::Close:
            Close(i, a.id, a.why ? std::optional<Why>(a.reason) : std::nullopt);
            break;
        case Act::Welcome: {
            Word w{Word::Welcome};
            w.welcome = m.rules.WelcomeFor(a.id);
            Post(i, Index(a.id), w);
            break;
        }
        case Act::Add:
            if (auto it = m.waiting.find(a.id); it != m.waiting.end()) {
                m.waiting.erase(it);
                m.rules.Linked(a.id, now_);
                Resend(Index(a.id), i);
            }
            break;
        case Act::Refuse:
            Close(i, a.id, Said(Why::Refused));
            break;
        case Act::Out:
            trace_ << now_ << ": " << m.id << " is out\n";
            break;
        }
    }

    // A number as a hostile member picks it: near this one, or at or past the top of its
    // range, or anything.
    uint64_t Wild(uint64_t near, uint64_t top)
    {
        switch (Draw(0, 5)) {
        case 0:
            return near + static_cast<uint64_t>(Draw(0, 3));
        case 1:
            return near - static_cast<uint64_t>(std::min<int64_t>(static_cast<int64_t>(near), Draw(0, 2)));
        case 2:
            return top;
        case 3:
            return top / 2 + static_cast<uint64_t>(Draw(0, 1));
        case 4:
            return near + static_cast<uint64_t>(Draw(60, 70));
        default:
            return std::uniform_int_distribution<uint64_t>(0, top)(random_);
        }
    }

    std::vector<RoomMember> WildRoom(const std::vector<RoomMember>& known)
    {
        std::vector<RoomMember> room;
        const int64_t pick = Draw(0, 4);
        if (pick == 0)
            return room;
        for (const RoomMember& m : known)
            if (Draw(0, 2) != 0)
                room.push_back(m);
        if (pick >= 3) {
            const int64_t extra = Draw(1, pick == 4 ? 12 : 2);
            for (int64_t k = 0; k < extra; ++k)
                room.push_back({static_cast<PlayerId>(Wild(static_cast<uint64_t>(Players() + 1), 0xffffffffu)),
                                static_cast<uint32_t>(Wild(known.empty() ? 0 : known.back().order, 0xffffffffu))});
            if (Draw(0, 1))
                std::shuffle(room.begin(), room.end(), random_);
        }
        return room;
    }

    // The hostile member's own words, beside what its rules send.
    void Lie(int i)
    {
        Machine& m = At(i);
        if (m.rules.Out() || m.left)
            return;
        std::vector<int> to;
        for (auto& [other, l] : m.links)
            if (l.open)
                to.push_back(Index(other));
        if (to.empty())
            return;
        const uint32_t epoch = m.rules.Epoch();
        const std::vector<RoomMember> known = m.rules.Members();
        const int words = std::poisson_distribution<int>(hostileRate_)(random_);
        for (int n = 0; n < words; ++n) {
            const int target = to[static_cast<size_t>(Draw(0, static_cast<int64_t>(to.size()) - 1))];
            if (hostileSays_ && Draw(0, 199) == 0) {
                Word w{Word::Why};
                w.why = static_cast<Why>(Draw(1, 4));
                trace_ << now_ << ": " << m.id << " lies to " << At(target).id << ": why " << static_cast<int>(w.why) << "\n";
                Post(i, target, w);
                continue;
            }
            RulesWord word;
            if (!heardByHostile_.empty() && Draw(0, 3) == 0) {
                word = heardByHostile_[static_cast<size_t>(Draw(0, static_cast<int64_t>(heardByHostile_.size()) - 1))];
                if (Draw(0, 1))
                    word.epoch = static_cast<uint32_t>(Wild(word.epoch, 0xffffffffu));
            } else {
                word.kind = static_cast<RulesWord::Kind>(Draw(1, 8));
                word.epoch = static_cast<uint32_t>(Wild(epoch, 0xffffffffu));
                const uint64_t round = Wild(1, 0xffffffffu);
                const uint64_t order = known.empty() || Draw(0, 3) == 0
                                           ? Wild(0, 0xffffffffu)
                                           : known[static_cast<size_t>(Draw(0, static_cast<int64_t>(known.size()) - 1))].order;
                word.ballot = Draw(0, 4) == 0 ? 0 : Draw(0, 5) == 0 ? Wild(0, UINT64_MAX) : (round << 32) | (order & 0xffffffffu);
                word.accepted = Draw(0, 2) == 0 ? 0 : Draw(0, 1) ? Wild(epoch, 0xffffffffu) : Wild(word.ballot, UINT64_MAX);
                word.room = WildRoom(known);
                word.who = known.empty() || Draw(0, 3) == 0
                               ? static_cast<PlayerId>(Wild(static_cast<uint64_t>(Players()), 0xffffffffu))
                               : known[static_cast<size_t>(Draw(0, static_cast<int64_t>(known.size()) - 1))].id;
            }
            Word w{Word::Said};
            w.payload.word = word;
            if (traceWords_)
                trace_ << now_ << ": " << m.id << " lies to " << At(target).id << ": word " << static_cast<int>(word.kind)
                       << " epoch " << word.epoch << " ballot " << (word.ballot >> 32) << "." << (word.ballot & 0xffffffff)
                       << " accepted " << word.accepted << " room " << word.room.size() << " who " << word.who << "\n";
            Post(i, target, w);
        }
    }

    // Two rooms in effect with one number: the rules chose twice.
    void Watch(int i)
    {
        const Machine& m = At(i);
        if (i == hostile_ || m.rules.Out())
            return;
        const auto epoch = m.rules.Epoch();
        if (epoch == 0)
            return;
        const std::vector<PlayerId> room = m.rules.Room();
        if (traceWords_ && epoch != m.seenEpoch)
            trace_ << now_ << ": " << m.id << " takes room " << epoch << " hosted by " << m.rules.Host() << "\n";
        const_cast<Machine&>(m).seenEpoch = epoch;
        auto [it, fresh] = chain_.try_emplace(epoch, room);
        if (!fresh && it->second != room && found_.chain.empty()) {
            std::ostringstream s;
            s << "at " << now_ << " machine " << m.id << " took room " << epoch << " as {";
            for (PlayerId p : room)
                s << " " << p;
            s << " } where another took {";
            for (PlayerId p : it->second)
                s << " " << p;
            s << " }; ";
            found_.chain = s.str();
        }
    }

    void Join(int n, int h)
    {
        Machine& host = At(h);
        Machine& newcomer = At(n);
        trace_ << now_ << ": " << newcomer.id << " asks " << host.id << " in\n";
        // A newcomer is on its host's side of any cut between groups.
        for (Cut& c : cuts_) {
            if (c.from.count(h))
                c.from.insert(n);
            if (c.to.count(h))
                c.to.insert(n);
        }
        for (Slow& s : slows_) {
            if (s.from.count(h) && s.from.size() > 1)
                s.from.insert(n);
            if (s.to.count(h) && s.to.size() > 1)
                s.to.insert(n);
        }
        newcomer.runAt = now_;
        newcomer.joinedRun = newcomer.run;
        Open(h, newcomer.id);
        Open(n, host.id);
        if (!host.rules.Admit(newcomer.id, now_)) {
            Close(h, newcomer.id, Said(Why::Refused));
            return;
        }
        Apply(h);
    }

    void Welcomed(int n, PlayerId from, const WelcomeWord& w)
    {
        Machine& m = At(n);
        if (m.joined)
            return;
        m.joined = true;
        m.joinedRun = RunOf(m);
        trace_ << now_ << ": " << m.id << " welcomed by " << from << " into room " << w.epoch << "\n";
        m.rules.Welcome(m.id, w, now_);
        Schedule(now_ + m.phase, Event::Tick, n);
        for (const RoomMember& r : w.room)
            if (r.id != m.id && r.id != from && Known(r.id) && At(Index(r.id)).alive) {
                Open(n, r.id);
                Word hello{Word::Hello};
                Post(n, Index(r.id), hello);
                m.rules.Linked(r.id, now_);
            }
        Apply(n);
    }

    void Receive(int i, int from, const Word& w)
    {
        Machine& m = At(i);
        const PlayerId other = At(from).id;
        if (w.kind == Word::Hello) {
            Open(i, other);
            if (m.rules.InRoom(other))
                m.rules.Linked(other, now_);
            else
                m.waiting[other] = now_ + kPending;
            Apply(i);
            return;
        }
        auto it = m.links.find(other);
        if (it == m.links.end() || !it->second.reading)
            return;
        LinkEnd& l = it->second;
        if (!l.open && w.kind != Word::Said && w.kind != Word::Why && w.kind != Word::End)
            return;
        l.heardRun = RunOf(m);
        l.jitter = Draw(0, kNotice);
        switch (w.kind) {
        case Word::Keepalive:
        case Word::Hello:
            break;
        case Word::Welcome:
            Welcomed(i, other, w.welcome);
            return;
        case Word::Said:
            if (traceWords_)
                trace_ << now_ << ": " << m.id << " <- " << other << " word " << static_cast<int>(w.payload.word.kind)
                       << " epoch " << w.payload.word.epoch << " ballot " << (w.payload.word.ballot >> 32) << "."
                       << (w.payload.word.ballot & 0xffffffff) << " room " << w.payload.word.room.size() << "\n";
            if (i == hostile_) {
                heardByHostile_.push_back(w.payload.word);
                if (heardByHostile_.size() > 16)
                    heardByHostile_.pop_front();
            }
            m.rules.Heard(other, w.payload, now_);
            break;
        case Word::Why:
            l.whySaid = true;
            l.why = w.why;
            m.rules.Said(other, w.why, now_);
            break;
        case Word::End:
            l.open = false;
            l.reading = false;
            At(from).endHeardBy.insert(i);
            m.waiting.erase(other);
            trace_ << now_ << ": " << m.id << " <- " << other << " closed"
                   << (l.whySaid ? " why " + std::to_string(static_cast<int>(l.why)) : std::string()) << "\n";
            if (!l.whySaid)
                m.rules.LinkLost(other, platform::net::LossOfEnd(Draw(0, 1) ? ECONNRESET : 0), now_);
            break;
        case Word::Frame:
            if (!m.rules.Out() && m.rules.Host() == other && m.rules.Epoch() == w.epoch) {
                Word back{Word::Back};
                back.epoch = w.epoch;
                back.frame = w.frame;
                back.sent = now_;
                Post(i, from, back);
            }
            break;
        case Word::Back:
            // After its own stall the host takes no answer until the room is confirmed:
            // it may have been given before the others went on without it.
            if (!m.rules.Confirmed())
                break;
            if (m.frameOut && w.epoch == m.frameEpoch && w.frame == m.frame && m.owed.erase(other))
                m.frameTime = std::max(m.frameTime, w.sent);
            Frames(i);
            break;
        }
        Apply(i);
    }

    // The host sends a frame once every player has answered the last.
    void Frames(int i)
    {
        Machine& m = At(i);
        if (!m.rules.Hosting() || m.rules.Out()) {
            m.frameOut = false;
            return;
        }
        const std::vector<PlayerId> room = m.rules.Room();
        if (m.frameOut) {
            if (m.frameEpoch != m.rules.Epoch()) {
                m.frameOut = false;
            } else {
                std::erase_if(m.owed, [&](PlayerId p) { return std::find(room.begin(), room.end(), p) == room.end(); });
                if (!m.owed.empty()) {
                    // Asked again each pass, as the block transport polls.
                    if (!m.frameSent) {
                        m.frameSent = true;
                        for (PlayerId p : m.owed) {
                            Word f{Word::Frame};
                            f.epoch = m.frameEpoch;
                            f.frame = m.frame;
                            Post(i, Index(p), f);
                        }
                    }
                    return;
                }
                Played(i, room);
                m.frameOut = false;
            }
        }
        if (m.frameSent)
            return;
        m.frameSent = true;
        m.frameOut = true;
        if (traceWords_)
            trace_ << now_ << ": " << m.id << " sends frame " << m.frame + 1 << " of room " << m.rules.Epoch() << "\n";
        m.frameEpoch = m.rules.Epoch();
        m.frameTime = now_;
        ++m.frame;
        m.owed.clear();
        for (PlayerId p : room)
            if (p != m.id) {
                m.owed.insert(p);
                Word f{Word::Frame};
                f.epoch = m.frameEpoch;
                f.frame = m.frame;
                Post(i, Index(p), f);
            }
        if (m.owed.empty()) {
            Played(i, room);
            m.frameOut = false;
        }
    }

    // A frame everyone answered: the game went on, in this room. Its time is its last
    // answer's: a frame answered in full before another host's first was is an earlier
    // frame of the one game, however late its host reads the answers.
    void Played(int i, const std::vector<PlayerId>& room)
    {
        const Machine& host = At(i);
        const uint32_t epoch = host.rules.Epoch();
        const int64_t time = host.frameTime;
        lastFrame_ = now_;
        if (host.id == gameHost_ && epoch == gameEpoch_) {
            gameRoom_ = room;
        } else if (gameHost_ != 0 && time <= gameStart_) {
            return;
        } else {
            const bool former = std::count(formerHosts_.begin(), formerHosts_.end(), host.id) > 0;
            if ((epoch < gameEpoch_ || (epoch == gameEpoch_ && former)) && found_.split.empty()) {
                std::ostringstream s;
                s << "at " << now_ << " machine " << host.id << " plays a frame of room " << epoch << " after machine "
                  << gameHost_ << " played one of room " << gameEpoch_ << "; ";
                found_.split = s.str();
            }
            if (gameHost_ != 0 && gameHost_ != host.id)
                formerHosts_.push_back(gameHost_);
            gameHost_ = host.id;
            gameEpoch_ = epoch;
            gameStart_ = time;
            gameRoom_ = room;
            trace_ << now_ << ": the game goes on with " << host.id << " hosting room " << epoch << " {";
            for (PlayerId p : room)
                trace_ << " " << p;
            trace_ << " }\n";
        }
        // Every machine out of the game must learn it within two limits of its own time.
        for (int k = 0; k <= Players(); ++k) {
            Machine& m = At(k);
            const bool in = std::find(room.begin(), room.end(), m.id) != room.end();
            if (in)
                m.outBy = -1;
            else if (m.joined && m.alive && !m.left && !m.rules.Out() && m.outBy < 0)
                m.outBy = RunOf(m) + 2 * kSilence;
        }
    }

    void Tick(int i)
    {
        Machine& m = At(i);
        if (!m.alive || m.stopped || !m.joined)
            return;
        Schedule(now_ + kTick, Event::Tick, i);
        const int64_t run = RunOf(m);
        m.rules.Pass(now_);
        Apply(i);
        // Every silence of the pass is told, then what the rules decide is done.
        std::vector<PlayerId> silent;
        for (auto& [other, l] : m.links)
            if (l.open && !l.judged && !l.whySaid && run - l.heardRun >= kSilence + l.jitter) {
                trace_ << now_ << ": " << m.id << " hears nothing from " << other << "\n";
                l.judged = true;
                m.rules.LinkLost(other, platform::net::Loss::Silent, now_);
                silent.push_back(other);
            }
        Apply(i);
        // Rules that say no word why close the link at once.
        if (!RulesT::kSaysWhy)
            for (PlayerId other : silent)
                Close(i, other, std::nullopt);
        for (auto it = m.waiting.begin(); it != m.waiting.end();) {
            if (now_ >= it->second && !m.rules.Coming(it->first)) {
                const PlayerId w = it->first;
                it = m.waiting.erase(it);
                Close(i, w, Said(Why::Refused));
            } else {
                ++it;
            }
        }
        // Keepalives on the links the rules count on.
        for (auto& [other, l] : m.links)
            if (l.open && now_ - l.lastSent >= kTick && (!RulesT::kSaysWhy || m.rules.LinkedWith(other)))
                Post(i, Index(other), Word{Word::Keepalive});
        m.frameSent = false;
        Frames(i);
        if (i == hostile_)
            Lie(i);
        if (i != hostile_ && !m.left && !m.rules.Out() && m.outBy >= 0 && run > m.outBy && found_.unaware.empty()) {
            std::ostringstream s;
            s << "at " << now_ << " machine " << m.id << " is out of the game hosted by " << gameHost_
              << " and does not know it; ";
            found_.unaware = s.str();
        }
    }

    void Strike(const Fault& f)
    {
        trace_ << now_ << ": " << Describe(f) << "\n";
        auto group = [&](const std::vector<int>& g, bool others) {
            std::set<int> s(g.begin(), g.end());
            // All the others: those in the session by now (a newcomer joins its host's side).
            if (others && g.empty())
                for (int i = 0; i <= Players(); ++i)
                    if (At(i).joined && !std::count(f.who.begin(), f.who.end(), i))
                        s.insert(i);
            return s;
        };
        if (f.kind == FaultKind::Cut || f.kind == FaultKind::Delay) {
            const std::set<int> a = group(f.who, false), b = group(f.other, true);
            const int64_t until = f.lasts >= kForever ? kForever : now_ + f.lasts;
            if (f.kind == FaultKind::Cut) {
                cuts_.push_back({a, b, until, f.oneWay && !f.backCarries ? now_ + kRetransmitWait : kForever});
                if (!f.oneWay)
                    cuts_.push_back({b, a, until});
            } else {
                slows_.push_back({a, b, f.delay, until});
                if (!f.oneWay)
                    slows_.push_back({b, a, f.delay, until});
            }
            return;
        }
        if (f.kind == FaultKind::Join) {
            const int n = Players();
            if (At(n).joined || At(n).links.size())
                return;
            int h = f.target;
            if (h < 0)
                for (int i = 0; i < n && h < 0; ++i)
                    if (Running(At(i)) && !At(i).left && At(i).rules.Hosting() && !At(i).rules.Out())
                        h = i;
            if (h >= 0 && Running(At(h)) && At(h).rules.Hosting() && !At(h).rules.Out())
                Join(n, h);
            return;
        }
        for (int who : f.who) {
            Machine& m = At(who);
            if (!m.alive || !m.joined || m.left)
                continue;
            switch (f.kind) {
            case FaultKind::Stop:
                if (m.stopped)
                    break;
                RunOf(m);
                m.stopped = true;
                m.stoppedAt = now_;
                Schedule(now_ + f.lasts, Event::Resume, who);
                break;
            case FaultKind::Kill:
                RunOf(m);
                for (auto& [other, l] : m.links)
                    if (l.open)
                        Close(who, other, std::nullopt);
                m.alive = false;
                m.killed = true;
                break;
            case FaultKind::Die:
                RunOf(m);
                m.alive = false;
                break;
            case FaultKind::Twice:
                m.twice = true;
                break;
            case FaultKind::Drop:
                if (f.target >= 0 && !m.stopped && At(f.target).joined) {
                    // Given up by the one that serves, it is out of the room by decision
                    // once a room without it takes effect.
                    const bool hosting = m.rules.Hosting() && !m.rules.Out();
                    const uint32_t epoch = m.rules.Epoch();
                    m.rules.Drop(At(f.target).id, now_);
                    Apply(who);
                    if (hosting)
                        givenUp_.push_back({f.target, epoch, !m.rules.InRoom(At(f.target).id)});
                }
                break;
            case FaultKind::Leave:
                if (m.stopped)
                    break;
                m.rules.Leave(now_);
                m.left = true;
                Apply(who);
                for (auto& [other, l] : m.links)
                    if (l.open)
                        Close(who, other, Said(Why::Out));
                break;
            case FaultKind::Break:
                // An error on the way at this end: nothing more goes either way on it.
                if (f.target >= 0 && !m.stopped && m.links[At(f.target).id].open) {
                    broken_.insert({who, f.target});
                    m.links[At(f.target).id].open = false;
                    m.links[At(f.target).id].reading = false;
                    // What a cut holds is never sent again: the connection is gone here.
                    auto& words = channels_[{who, f.target}].words;
                    std::erase_if(words, [&](const Word& w) { return !w.arrived && CutNow(who, f.target, w.posted); });
                    for (Word& w : words)
                        w.once = true;
                    m.rules.LinkLost(At(f.target).id, platform::net::LossOfEnd(EHOSTUNREACH), now_);
                    Apply(who);
                }
                break;
            case FaultKind::Cut:
            case FaultKind::Delay:
            case FaultKind::Join:
                break;
            }
        }
    }

    void Heal(const Fault& f)
    {
        trace_ << now_ << ": healed: " << Describe(f) << "\n";
        if (f.kind != FaultKind::Cut)
            return;
        // What waited on the cut links goes out again within a retransmission.
        for (auto& [key, c] : channels_)
            if (!c.words.empty() && !c.scheduled) {
                c.scheduled = true;
                Schedule(now_ + Draw(1, kRetransmit), Event::Deliver, key.first, key.second);
            }
    }

    void Resume(int i)
    {
        Machine& m = At(i);
        if (!m.alive || !m.stopped)
            return;
        m.stopped = false;
        m.runAt = now_;
        trace_ << now_ << ": " << m.id << " resumes\n";
        Schedule(now_ + m.phase % kTick, Event::Tick, i);
        m.rules.Pass(now_);
        Apply(i);
        // What came meanwhile is read now.
        for (auto& [key, c] : channels_)
            if (key.second == i && !c.words.empty() && !c.scheduled) {
                c.scheduled = true;
                Schedule(now_, Event::Deliver, key.first, key.second);
            }
    }

    void Resend(int from, int to)
    {
        Channel& c = channels_[{from, to}];
        if (!c.words.empty() && !c.scheduled) {
            c.scheduled = true;
            Schedule(now_, Event::Deliver, from, to);
        }
    }

    void Deliver(int from, int to)
    {
        Channel& c = channels_[{from, to}];
        c.scheduled = false;
        if (c.words.empty())
            return;
        Machine& m = At(to);
        if (!m.alive) {
            c.words.clear();
            return;
        }
        // A machine stopped does not read; what reaches it meanwhile waits there.
        if (m.stopped) {
            for (Word& w : c.words) {
                if (w.arrived)
                    continue;
                if (w.due > now_) {
                    c.scheduled = true;
                    Schedule(w.due, Event::Deliver, from, to);
                    return;
                }
                if (CutNow(from, to, w.posted))
                    return;
                w.arrived = true;
            }
            return;
        }
        // Waits for the heal (lost, if nothing sends it again), or (behind a hello) for
        // its player's word.
        while (!c.words.empty() && !c.words.front().arrived && c.words.front().once &&
               CutNow(from, to, c.words.front().posted))
            c.words.pop_front();
        if (c.words.empty() || (!c.words.front().arrived && CutNow(from, to, c.words.front().posted)))
            return;
        if (m.waiting.count(At(from).id) && c.words.front().kind != Word::End)
            return;
        if (c.words.front().due > now_) {
            c.scheduled = true;
            Schedule(c.words.front().due, Event::Deliver, from, to);
            return;
        }
        const Word w = c.words.front();
        c.words.pop_front();
        if (!c.words.empty()) {
            c.scheduled = true;
            Schedule(std::max(now_, c.words.front().due), Event::Deliver, from, to);
        }
        Receive(to, from, w);
    }

    void RunUntil(int64_t until)
    {
        while (!events_.empty() && events_.top().at <= until) {
            const Event e = events_.top();
            events_.pop();
            now_ = std::max(now_, e.at);
            switch (e.type) {
            case Event::Deliver:
                Deliver(e.a, e.b);
                break;
            case Event::Tick:
                Tick(e.a);
                break;
            case Event::Strike:
                Strike(faults_[static_cast<size_t>(e.a)]);
                break;
            case Event::Heal:
                Heal(faults_[static_cast<size_t>(e.a)]);
                break;
            case Event::Resume:
                Resume(e.a);
                break;
            }
        }
        now_ = std::max(now_, until);
    }

    // Once the faults are over: if more than half of the room are still in and linked
    // every way, a game must go on. The room, as that group can know it: the players that
    // joined, less those given up and those that ended where one of the group heard it
    // (one dead silently, or killed with none of its closes heard, stays in: nothing tells
    // it from a cut).
    // Dropped by the owner of the one that served, and a room without it took effect.
    bool GivenUp(int i) const
    {
        for (const Drop_& d : givenUp_) {
            if (d.target != i)
                continue;
            if (d.left)
                return true;
            for (const auto& [epoch, room] : chain_)
                if (epoch > d.epoch && std::find(room.begin(), room.end(), At(i).id) == room.end())
                    return true;
        }
        return false;
    }

    // Judged at the end, long after the last fault ended: the machines still in as the last
    // fault was over (a cut healed just under the limit too) that are alive, running and
    // linked both ways with each other at the end (no cut, no broken connection between
    // any two), whether the rules have put them out since or not. A game must go on where they are more
    // than half of the room as they can know it: the players that joined, less those that
    // left or were given up by the one serving, and those killed where one of them heard
    // the close (unless it took part in choosing the successor of the latest room).
    void LinkedAtTheEnd()
    {
        std::vector<int> alive;
        uint32_t epoch = 0;
        for (int i = 0; i <= Players(); ++i) {
            const Machine& m = At(i);
            if (inAsFaultsEnd_[static_cast<size_t>(i)] && m.alive && !m.left && !m.stopped && !GivenUp(i)) {
                alive.push_back(i);
                epoch = std::max(epoch, m.rules.Epoch());
            }
        }
        const auto linked = [&](int a, int b) {
            return !CutNow(a, b) && !CutNow(b, a) && !broken_.count({a, b}) && !broken_.count({b, a});
        };
        for (uint32_t mask = 1; mask < (1u << alive.size()); ++mask) {
            std::vector<int> g;
            for (size_t k = 0; k < alive.size(); ++k)
                if (mask & (1u << k))
                    g.push_back(alive[k]);
            bool all = true;
            for (int a : g)
                for (int b : g)
                    all = all && (a == b || linked(a, b));
            if (!all)
                continue;
            size_t room = 0;
            for (int i = 0; i <= Players(); ++i) {
                const Machine& m = At(i);
                bool known = false;
                for (int k : g)
                    known = known || m.endHeardBy.count(k);
                if (!m.joined || m.left || GivenUp(i) || (m.killed && known && m.rules.Took() < epoch))
                    continue;
                ++room;
            }
            if (2 * g.size() > room && !liveAtEnd_) {
                liveAtEnd_ = true;
                std::ostringstream s;
                s << "machines";
                for (int k : g)
                    s << " " << At(k).id;
                s << " (of " << room << ") were alive and linked at the end";
                if (!liveWanted_)
                    liveWhy_ = s.str();
            }
        }
    }

    void Premise(const std::vector<bool>& wasIn)
    {
        std::vector<int> in;
        for (int i = 0; i <= Players(); ++i) {
            const Machine& m = At(i);
            if (m.joined && m.alive && !m.left && !GivenUp(i) && (wasIn[static_cast<size_t>(i)] || (In(i) && !m.stopped)))
                in.push_back(i);
        }
        for (uint32_t mask = 1; mask < (1u << in.size()); ++mask) {
            std::vector<int> g;
            for (size_t k = 0; k < in.size(); ++k)
                if (mask & (1u << k))
                    g.push_back(in[k]);
            // Linked, and not about to take each other for silent (a silence counted over a
            // machine's own running time may be near the limit though the fault is over).
            bool linked = true;
            for (int a : g)
                for (int b : g)
                    linked = linked && (a == b || (!CutNow(a, b) && !CutNow(b, a) && IsOpen(a, b) && IsOpen(b, a) &&
                                                   RunOf(At(a)) - At(a).links[At(b).id].heardRun + slowest_ + kRetransmit <
                                                       kSilence));
            if (!linked)
                continue;
            // The rooms it may be in: the last in effect among them, and any successor
            // of it that any machine accepted (it may have taken effect elsewhere).
            uint32_t epoch = 0;
            for (int k : g)
                epoch = std::max(epoch, At(k).rules.Epoch());
            std::vector<std::vector<PlayerId>> rooms;
            if (auto it = chain_.find(epoch); it != chain_.end())
                rooms.push_back(it->second);
            else if (epoch != 0)
                continue;   // taken by machines that went out at once: what it held is unknown
            else
                for (int k : g)   // rules without numbered rooms: the room each lists
                    rooms.push_back(At(k).rules.Room());
            for (int k = 0; k <= Players(); ++k)
                if (At(k).joined && At(k).rules.Epoch() == epoch && !At(k).rules.Accepted().empty())
                    rooms.push_back(At(k).rules.Accepted());
            bool most = !rooms.empty();
            size_t room = 0;
            for (const std::vector<PlayerId>& r : rooms) {
                size_t count = 0, have = 0;
                for (PlayerId p : r) {
                    if (!Known(p))
                        continue;
                    const Machine& m = At(Index(p));
                    bool known = false;
                    for (int k : g)
                        known = known || m.endHeardBy.count(k);
                    // One that ended after taking part in choosing this room's
                    // successor still counts: what it said stands.
                    if (((m.killed || m.left) && known && m.rules.Took() < epoch) || GivenUp(Index(p)))
                        continue;
                    ++count;
                    have += std::count(g.begin(), g.end(), Index(p)) > 0;
                }
                most = most && 2 * have > count;
                room = std::max(room, count);
            }
            if (most) {
                liveWanted_ = true;
                std::ostringstream s;
                s << "machines";
                for (int k : g)
                    s << " " << At(k).id;
                s << " (of " << room << ") were in and linked at " << now_;
                liveWhy_ = s.str();
                return;
            }
        }
    }

    std::mt19937 random_;
    bool traceWords_ = std::getenv("RULES_SIM_WORDS") != nullptr;
    std::vector<Fault> faults_;
    int64_t now_ = 1000;
    int64_t start_ = 0;
    uint64_t seq_ = 0;
    std::vector<Machine> machines_;
    std::map<std::pair<int, int>, Channel> channels_;
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events_;
    std::vector<Cut> cuts_;
    std::vector<Slow> slows_;
    std::vector<Drop_> givenUp_;
    std::map<uint32_t, std::vector<PlayerId>> chain_;
    PlayerId gameHost_ = 0;
    int64_t gameStart_ = 0;
    std::vector<PlayerId> gameRoom_;
    uint32_t gameEpoch_ = 0;
    std::vector<PlayerId> formerHosts_;
    int64_t lastFrame_ = 0;
    int64_t slowest_ = kLatency;
    bool liveWanted_ = false;
    bool liveAtEnd_ = false;
    std::vector<bool> inAsFaultsEnd_;
    std::set<std::pair<int, int>> broken_;
    std::string liveWhy_;
    int hostile_ = -1;
    double hostileRate_ = 0;
    bool hostileSays_ = false;
    std::deque<RulesWord> heardByHostile_;
    std::ostringstream trace_;
    Findings found_;
};

// A schedule drawn from the model: 2 to 8 players, one to four faults in the first three
// silence limits.
struct Schedule_ {
    int players = 0;
    std::vector<Fault> faults;
};
Schedule_ Draw(uint32_t seed);

}  // namespace rules_sim
