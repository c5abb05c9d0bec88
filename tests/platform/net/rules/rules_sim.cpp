/*
 * Turns a seed into a schedule of faults for the simulated network, and turns faults into text for
 * its traces. Draw picks the number of players first, since every machine index it draws
 * afterwards must be below that number, then one to four faults, and last moves a join into the
 * time of another fault. All its helpers pull from one generator, so the order of the calls is
 * part of the result. The text side prints machines counted from 1, while faults hold indices
 * counted from 0.
 */
#include "tests/platform/net/rules/rules_sim.h"

#include "tests/platform/net/rules/rules_adapter.h"

namespace rules_sim {

namespace {

// Adding 1 gives the id Net assigns to that index, so {0, 2} prints as "1,3" and matches the ids
// in the trace.
std::string Machines(const std::vector<int>& who)
{
    std::string s;
    for (int w : who)
        s += (s.empty() ? "" : ",") + std::to_string(w + 1);
    return s;
}

std::string Limits(int64_t millis)
{
    // Tested before the multiplication below, which would overflow int64_t for kForever.
    if (millis >= kForever)
        return "for good";
    std::ostringstream s;
    s << "for " << millis * 100 / kSilence << "% of the limit";
    return s.str();
}

}  // namespace

std::string Describe(const Fault& f)
{
    std::ostringstream s;
    s << "at +" << f.at << " ms: ";
    const std::string who = Machines(f.who);
    // An empty far side stands for all the others, as Net reads it when a cut or a delay strikes.
    const std::string far = f.other.empty() ? "all the others" : Machines(f.other);
    switch (f.kind) {
    case FaultKind::Stop:
        s << who << " stopped " << Limits(f.lasts);
        break;
    case FaultKind::Kill:
        s << who << " killed";
        break;
    case FaultKind::Die:
        s << who << " dies silently";
        break;
    case FaultKind::Cut:
        s << who << (f.oneWay ? " cannot reach " : " cut from ") << far << " " << Limits(f.lasts);
        break;
    case FaultKind::Break:
        s << who << "'s link to " << f.target + 1 << " breaks there";
        break;
    case FaultKind::Delay:
        s << "words " << (f.oneWay ? "from " : "between ") << who << (f.oneWay ? " to " : " and ") << far << " take "
          << f.delay << " ms " << Limits(f.lasts);
        break;
    case FaultKind::Twice:
        s << who << " sends every word twice";
        break;
    case FaultKind::Join:
        s << "a newcomer asks " << (f.target < 0 ? std::string("whoever hosts") : std::to_string(f.target + 1))
          << " in";
        break;
    case FaultKind::Drop:
        s << who << "'s owner drops " << f.target + 1;
        break;
    case FaultKind::Leave:
        s << who << " leaves";
        break;
    }
    return s.str();
}

std::string Describe(const std::vector<Fault>& faults)
{
    std::string s;
    for (const Fault& f : faults)
        s += "  " + Describe(f) + "\n";
    return s;
}

// The fault model: which machines, which links, one way or both, when and for how long,
// each drawn from the seed.
Schedule_ Draw(uint32_t seed)
{
    // The product wraps at 32 bits, which is well defined for unsigned. Adding, removing or
    // reordering a draw below changes the schedules that existing seeds give.
    std::mt19937 r(seed * 2654435761u + 17);
    auto draw = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(r); };
    Schedule_ s;
    s.players = static_cast<int>(draw(2, 8));
    const int n = s.players;
    // Between lo and hi distinct machines: shuffles all the indices, keeps a drawn number of them
    // and sorts what is left. lo must not exceed n.
    auto some = [&](int lo, int hi) {
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            all[static_cast<size_t>(i)] = i;
        std::shuffle(all.begin(), all.end(), r);
        all.resize(static_cast<size_t>(draw(lo, std::min(hi, n))));
        std::sort(all.begin(), all.end());
        return all;
    };
    auto rest = [&](const std::vector<int>& who) {
        std::vector<int> others;
        for (int i = 0; i < n; ++i)
            if (!std::count(who.begin(), who.end(), i))
                others.push_back(i);
        return others;
    };
    // How long a cut or a stop lasts: any time, or close to the limit, or for good.
    auto span = [&](bool forGood) {
        // With forGood, 3 picks in 10 last for good, 3 take the wide range and 4 fall between 850
        // and 1200 ms, around the limit of 1000. Without it the wide range gets 6 in 10.
        const int64_t pick = draw(0, 9);
        if (forGood && pick < 3)
            return kForever;
        if (pick < 6)
            return draw(kSilence / 10, 3 * kSilence);
        return draw(kSilence * 85 / 100, kSilence * 120 / 100);
    };
    const int count = static_cast<int>(draw(1, 4));
    bool joined = false;
    for (int k = 0; k < count; ++k) {
        Fault f;
        // Times are not sorted: Net queues each fault by its own time, so list order is not strike
        // order.
        f.at = draw(0, 3 * kSilence);
        // The bounds below are cumulative shares of a hundred: 37 to 61, for instance, gives cuts
        // 25.
        const int64_t kind = draw(0, 99);
        if (kind < 20) {
            f.kind = FaultKind::Stop;
            f.who = some(1, draw(0, 3) ? 2 : n);
            // A stop has to end, because Net schedules the resume from this length.
            f.lasts = span(false);
        } else if (kind < 30) {
            f.kind = FaultKind::Kill;
            f.who = some(1, draw(0, 3) ? 1 : 2);
        } else if (kind < 37) {
            f.kind = FaultKind::Die;
            f.who = some(1, 1);
        } else if (kind < 62) {
            f.kind = FaultKind::Cut;
            if (n < 3 || draw(0, 1)) {
                // One machine from all the others, from one, or from some.
                f.who = some(1, 1);
                f.other = rest(f.who);
                std::shuffle(f.other.begin(), f.other.end(), r);
                const int64_t pick = draw(0, 2);
                if (pick == 1)
                    f.other.resize(1);
                else if (pick == 2)
                    f.other.resize(static_cast<size_t>(draw(1, static_cast<int64_t>(f.other.size()))));
                std::sort(f.other.begin(), f.other.end());
            } else {
                // At most n - 1 on this side keeps the other from being empty, which would read as
                // all the others.
                f.who = some(1, n - 1);
                f.other = rest(f.who);
            }
            f.oneWay = draw(0, 9) < 3;
            f.lasts = span(true);
        } else if (kind < 66) {
            f.kind = FaultKind::Break;
            f.who = some(1, 1);
            const std::vector<int> others = rest(f.who);
            f.target = others[static_cast<size_t>(draw(0, static_cast<int64_t>(others.size()) - 1))];
        } else if (kind < 74) {
            f.kind = FaultKind::Delay;
            f.who = some(1, 1);
            f.other = draw(0, 1) ? std::vector<int>{} : some(1, 1);
            // The two draws are independent and may name the same machine; the delay then applies
            // towards all the others.
            if (!f.other.empty() && f.other[0] == f.who[0])
                f.other.clear();
            f.oneWay = draw(0, 1);
            f.delay = draw(1, kSilence / 2);
            f.lasts = draw(0, 4) ? draw(kSilence / 2, 3 * kSilence) : kForever;
        } else if (kind < 78) {
            f.kind = FaultKind::Twice;
            f.who = some(1, 1);
        } else if (kind < 86 && !joined) {
            f.kind = FaultKind::Join;
            // Net keeps one spare machine for a newcomer. Once this is set, kinds 78 to 85 fall
            // through to a drop.
            joined = true;
        } else if (kind < 95) {
            f.kind = FaultKind::Drop;
            f.who = some(1, 1);
            const std::vector<int> others = rest(f.who);
            if (others.empty())
                continue;
            f.target = others[static_cast<size_t>(draw(0, static_cast<int64_t>(others.size()) - 1))];
        } else {
            f.kind = FaultKind::Leave;
            f.who = some(1, 1);
        }
        s.faults.push_back(f);
    }
    // A join comes during another fault where there is one.
    for (Fault& f : s.faults)
        if (f.kind == FaultKind::Join)
            for (const Fault& g : s.faults)
                if (&g != &f && g.kind != FaultKind::Join) {
                    // Kinds that draw no length keep the default kForever and get a window of two
                    // limits: a kill at 500 puts the join between 500 and 2500, a cut at 500
                    // lasting 300 between 500 and 800. The first other fault in the list is used,
                    // not the earliest.
                    const int64_t end = g.lasts >= kForever ? g.at + 2 * kSilence : g.at + g.lasts;
                    f.at = draw(g.at, std::max(g.at, end));
                    break;
                }
    return s;
}

// The simulation is built once, optimised, however the tests are built.
template class Net<Rules>;

}  // namespace rules_sim
