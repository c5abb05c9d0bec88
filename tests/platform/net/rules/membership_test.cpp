// The rules of who is in and who hosts, over a simulated network (rules_sim.h): fault
// schedules drawn at random from the fault model, and named cases. After every step no
// two groups play on (a frame of the game is played by one host after another's, or two
// rooms of one number take effect); every machine out of the game learns it within two
// silence limits of its own running time; and, judged at the end of the run, where more
// than half of the room are alive and linked a game goes on. Beside them a hostile member,
// and one machine's rules fed words no honest peer sends. A failing run prints its seed,
// its schedule and what happened; RULES_SIM_SEED=<seed> runs that schedule alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/membership.h"
#include "tests/platform/net/rules/rules_adapter.h"
#include "tests/platform/net/rules/rules_sim.h"
#include "tests/support/testsupport.h"

namespace {

using platform::net::Loss;
using platform::net::Membership;
using platform::net::PlayerId;
using platform::net::RoomMember;
using platform::net::RulesAction;
using platform::net::RulesWord;
using platform::net::Why;
using namespace rules_sim;

using Sim = Net<Rules>;

std::string Report(uint32_t seed, const Schedule_& s, const Sim& net)
{
    std::ostringstream out;
    out << "seed " << seed << " (" << s.players << " players):\n"
        << Describe(s.faults) << net.Found().Text() << "\n"
        << net.Trace();
    return out.str();
}

// Thousands of schedules drawn from the fault model, and a few drawn further on that
// once found faults the first thousands let through: two rooms of one number where an
// ended player that took part was counted out, or where what a player promised or
// accepted was not told on a link it had taken for silent; no game where an end was
// not told on, where a player that stood still asked a room another had yet to take
// whether it stands (and waited for an answer that never came again), or where a
// newcomer's hello was turned away while another player's word of its room was held;
// and faults of the simulation's own: a premise that took the room of a machine that
// went out as it took it, or claimed a game of players about to take each other for
// silent, words a cut held though they had reached a stopped machine, or that a broken
// connection would never send again.
constexpr uint32_t kSeedsThatFoundFaults[] = {7074,   15337,  140833, 352767, 419184, 420388, 455342,
                                              598414, 733180, 780123, 843209, 880320, 1039636};

TEST(RulesSim, RandomFaultSchedulesLeaveOneGame)
{
    std::vector<uint32_t> seeds(kSeedsThatFoundFaults, std::end(kSeedsThatFoundFaults));
    uint32_t first = 1, last = 3000;
    if (const char* one = std::getenv("RULES_SIM_SEED"))
        first = last = static_cast<uint32_t>(std::strtoul(one, nullptr, 10));
    if (const char* from = std::getenv("RULES_SIM_FIRST"))
        first = static_cast<uint32_t>(std::strtoul(from, nullptr, 10));
    if (const char* to = std::getenv("RULES_SIM_LAST"))
        last = static_cast<uint32_t>(std::strtoul(to, nullptr, 10));
    if (first != 1 || last != 3000)
        seeds.clear();
    for (uint32_t seed = first; seed <= last; ++seed)
        seeds.push_back(seed);
    int failures = 0;
    size_t live = 0;
    std::vector<uint32_t> stuck;
    for (uint32_t seed : seeds) {
        if (failures >= 3 && !std::getenv("RULES_SIM_ALL"))
            break;
        const Schedule_ s = Draw(seed);
        Sim net(s.players, seed, s.faults);
        net.Run();
        // The share is of the schedules drawn in turn, not of those kept for what they found.
        const bool drawn = seed >= first && seed <= last;
        live += drawn && net.LiveAtTheEnd();
        // Safe always; and with one or two cuts (but one healed close to the limit, which
        // no machine can tell from a cut for good in time), kills and silent deaths, a game
        // wherever more than half are left alive and linked. Otherwise a game is lost so
        // now and then (below).
        const bool fewFaults = s.faults.size() <= 2 && std::all_of(s.faults.begin(), s.faults.end(), [](const Fault& f) {
                                   const bool nearTheLimit = f.lasts >= kSilence * 8 / 10 && f.lasts <= kSilence * 125 / 100;
                                   return (f.kind == FaultKind::Cut && !nearTheLimit) || f.kind == FaultKind::Die ||
                                          f.kind == FaultKind::Kill;
                               });
        if (!net.Found().Safe() || (fewFaults && !net.Found().Ok())) {
            ++failures;
            ADD_FAILURE() << Report(seed, s, net);
        } else if (!net.Found().Ok() && drawn) {
            stuck.push_back(seed);
            if (std::getenv("RULES_SIM_TRACE"))
                std::cout << Report(seed, s, net);
        } else if (std::getenv("RULES_SIM_TRACE")) {
            std::cout << Report(seed, s, net);
        }
    }
    std::cout << live << " schedules ended with more than half alive and linked; no game in " << stuck.size() << ":";
    for (uint32_t seed : stuck)
        std::cout << " " << seed;
    std::cout << "\n";
    EXPECT_LE(stuck.size() * 200, live) << "more than half a percent of the schedules left no game";
}

// A member that turned hostile, with no other fault: it sends words of every kind with
// fields drawn at random, at a rate drawn for the seed, replays what it heard and tells
// each player something else. No two groups of honest machines play on, each honest
// machine's rules hold and send no more than a room's worth at any step, and at the end
// every honest machine plays in the one game. RULES_SIM_HOSTILE=<seed> runs one alone.
struct HostileDraw {
    int players;
    int hostile;
    double rate;
    bool says;
};

HostileDraw DrawHostile(uint32_t seed)
{
    std::mt19937 r(seed * 2246822519u + 3);
    auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
    HostileDraw h{};
    h.players = draw(2, 8);
    h.hostile = draw(1, h.players - 1);
    constexpr double kRates[] = {0.05, 0.3, 1, 4, 16};
    h.rate = kRates[draw(0, 4)];
    h.says = draw(0, 7) == 0;
    return h;
}

TEST(RulesSim, AHostileMemberCostsOnlyItself)
{
    uint32_t first = 1, last = 2000;
    if (const char* one = std::getenv("RULES_SIM_HOSTILE"))
        first = last = static_cast<uint32_t>(std::strtoul(one, nullptr, 10));
    if (const char* to = std::getenv("RULES_SIM_HOSTILE_LAST"))
        last = static_cast<uint32_t>(std::strtoul(to, nullptr, 10));
    int failures = 0;
    for (uint32_t seed = first; seed <= last && failures < 3; ++seed) {
        const HostileDraw h = DrawHostile(seed);
        Sim net(h.players, seed, {});
        net.Hostile(h.hostile, h.rate, h.says);
        net.Run();
        if (!net.Found().Ok()) {
            ++failures;
            ADD_FAILURE() << "hostile seed " << seed << " (" << h.players << " players, machine " << h.hostile + 1
                          << " hostile, " << h.rate << " words a pass" << (h.says ? ", says why now and then" : "")
                          << "):\n"
                          << net.Found().Text() << "\n"
                          << net.Trace();
        } else if (std::getenv("RULES_SIM_TRACE")) {
            std::cout << net.Trace();
        }
    }
}

// A named case: its faults strike at the times they give after a start drawn for each
// seed (or, at -1, at a time of their own in the first silence limit); at the end the
// machines of the game going on are the case's `stays`, with any of `may`.
struct SimCase {
    const char* name;
    int players;
    std::vector<Fault> faults;
    std::vector<int> stays;
    std::vector<int> may = {};
    uint32_t seeds = 60;
};

// Fault makers, so that the table reads as a list of cases.
Fault StopF(std::vector<int> who, int64_t percent, int64_t at = -1)
{
    Fault f;
    f.kind = FaultKind::Stop;
    f.who = std::move(who);
    f.lasts = kSilence * percent / 100;
    f.at = at;
    return f;
}
Fault Kind(FaultKind kind, std::vector<int> who, int64_t at = -1, int target = -1)
{
    Fault f;
    f.kind = kind;
    f.who = std::move(who);
    f.at = at;
    f.target = target;
    return f;
}
// `who` from `other` (none: from all the others), for `percent` of the limit (0: for good).
Fault CutF(std::vector<int> who, int64_t percent, std::vector<int> other = {}, int64_t at = -1)
{
    Fault f;
    f.kind = FaultKind::Cut;
    f.who = std::move(who);
    f.other = std::move(other);
    f.lasts = percent ? kSilence * percent / 100 : kForever;
    f.at = at;
    return f;
}
// What `who` sends is lost for good, while it hears the others.
Fault Mute(int who)
{
    Fault f = CutF({who}, 0);
    f.oneWay = true;
    f.backCarries = true;
    return f;
}
Fault JoinF(int host, int64_t at = -1)
{
    return Kind(FaultKind::Join, {}, at, host);
}

class RulesCase : public ::testing::TestWithParam<SimCase> {};

TEST_P(RulesCase, OneGameGoesOnWithTheCasesPlayers)
{
    const SimCase& c = GetParam();
    int failures = 0;
    for (uint32_t seed = 1; seed <= c.seeds && failures < 3; ++seed) {
        std::mt19937 pick(seed * 7919u);
        std::uniform_int_distribution<int64_t> when(0, kSilence);
        const int64_t base = when(pick);
        std::vector<Fault> faults = c.faults;
        for (Fault& f : faults)
            f.at = f.at < 0 ? when(pick) : base + f.at;
        Sim net(c.players, seed, faults);
        net.Run();
        const std::vector<int> playing = net.Playing();
        std::ostringstream why;
        why << net.Found().Text();
        for (int i : c.stays)
            if (std::count(playing.begin(), playing.end(), i) == 0)
                why << "machine " << i + 1 << " does not play; ";
        for (int i : playing)
            if (std::count(c.stays.begin(), c.stays.end(), i) + std::count(c.may.begin(), c.may.end(), i) == 0)
                why << "machine " << i + 1 << " plays; ";
        if (!why.str().empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ":\n" << Describe(faults) << why.str() << "\n" << net.Trace();
        }
    }
}

constexpr FaultKind kKill = FaultKind::Kill, kDies = FaultKind::Die, kLeave = FaultKind::Leave,
                    kTwice = FaultKind::Twice, kDrop = FaultKind::Drop;

INSTANTIATE_TEST_SUITE_P(
    Sessions, RulesCase,
    ::testing::Values(
        // One machine stopped, killed, dying silently or leaving.
        SimCase{"MemberStoppedHalfTheLimit3", 3, {StopF({2}, 50)}, {0, 1, 2}},
        SimCase{"MemberStoppedTwiceTheLimit3", 3, {StopF({1}, 200)}, {0, 2}},
        SimCase{"MemberStoppedTwiceTheLimit4", 4, {StopF({2}, 200)}, {0, 1, 3}},
        SimCase{"MemberStoppedSixTimesTheLimit3", 3, {StopF({2}, 600)}, {0, 1}},
        SimCase{"NextHostStoppedTwiceTheLimit4", 4, {StopF({1}, 200)}, {0, 2, 3}},
        SimCase{"CreatorStoppedTwiceTheLimit3", 3, {StopF({0}, 200)}, {1, 2}},
        SimCase{"CreatorStoppedTwiceTheLimit4", 4, {StopF({0}, 200)}, {1, 2, 3}},
        SimCase{"CreatorKilled3", 3, {Kind(kKill, {0})}, {1, 2}},
        SimCase{"MemberKilled4", 4, {Kind(kKill, {2})}, {0, 1, 3}},
        SimCase{"CreatorDiesSilently3", 3, {Kind(kDies, {0})}, {1, 2}},
        SimCase{"MemberDiesSilently4", 4, {Kind(kDies, {3})}, {0, 1, 2}},
        SimCase{"MemberLeaves4", 4, {Kind(kLeave, {2})}, {0, 1, 3}},
        SimCase{"MemberLeavesAndTheNextHostKilled4", 4, {Kind(kLeave, {2}), Kind(kKill, {1})}, {0, 3}},
        // A newcomer joining the next in line once it hosts.
        SimCase{"JoinTheNextHostAfterTheCreatorKilled3", 3, {Kind(kKill, {0}, 0), JoinF(1, 500)}, {1, 2, 3}},
        SimCase{"JoinTheNextHostAfterTheCreatorStopped4", 4, {StopF({0}, 300, 0), JoinF(1, 2000)}, {1, 2, 3, 4}},
        // Two faults, each at its own time.
        SimCase{"MemberStoppedAndCreatorKilled4", 4, {StopF({2}, 200), Kind(kKill, {0})}, {1, 3}},
        // The creator's end known and the member silent: the member, earlier than the
        // one left running, keeps the game once it comes back.
        SimCase{"MemberStoppedWhileTheCreatorIsKilled3", 3, {StopF({1}, 200), Kind(kKill, {0})}, {1}},
        SimCase{"MemberStoppedJustUnderWhileTheCreatorIsKilled3", 3, {StopF({1}, 95), Kind(kKill, {0})}, {}, {1, 2}},
        SimCase{"CreatorStoppedAndMemberKilled4", 4, {StopF({0}, 200), Kind(kKill, {3})}, {1, 2}},
        SimCase{"TwoMembersStoppedApart4", 4, {StopF({1}, 200), StopF({3}, 200)}, {0, 2}},
        // Machines stopped together, just under the limit (the others may or may not take
        // them for silent, as their last words fell) and well past it.
        SimCase{"TwoMembersStoppedTogetherJustUnder3", 3, {StopF({1, 2}, 95)}, {}, {0, 1, 2}},
        SimCase{"TwoMembersStoppedTogetherJustUnder4", 4, {StopF({1, 2}, 95)}, {0, 3}, {1, 2}},
        SimCase{"TwoMembersStoppedTogetherPast4", 4, {StopF({2, 3}, 200)}, {0, 1}},
        // The one left running cannot tell this from its own cut and goes; the pair comes
        // back to its goodbye and plays on (or one of them, should the one running have
        // dropped the other, judged silent a little earlier, before it went).
        SimCase{"TwoMembersStoppedTogetherPast3", 3, {StopF({1, 2}, 200)}, {}, {1, 2}},
        SimCase{"TwoMembersStoppedThreeLimits3", 3, {StopF({1, 2}, 300)}, {}, {1, 2}},
        SimCase{"CreatorAndMemberStoppedTogetherJustUnder4", 4, {StopF({0, 3}, 95)}, {0, 3}, {1, 2}},
        SimCase{"TwoMembersStoppedJustUnderThenTheFirstTwoPast4", 4, {StopF({2, 3}, 95, 0), StopF({0, 1}, 110, 950)},
                {0, 1}, {2, 3}},
        SimCase{"CreatorAndMemberStoppedTogetherPast4", 4, {StopF({0, 1}, 200)}, {0, 1}},
        SimCase{"CreatorAndMemberStoppedTogetherPast3", 3, {StopF({0, 1}, 200)}, {0, 1}},
        SimCase{"ThreeOfSixStoppedTogetherPast", 6, {StopF({1, 2, 3}, 200)}, {0, 4, 5}},
        // Kills of two at once: their connections close, the others play on.
        SimCase{"TwoMembersKilledAtOnce3", 3, {Kind(kKill, {1, 2})}, {0}},
        SimCase{"TwoMembersKilledAtOnce4", 4, {Kind(kKill, {1, 3})}, {0, 2}},
        SimCase{"CreatorAndMemberKilledAtOnce3", 3, {Kind(kKill, {0, 1})}, {2}},
        SimCase{"TwoMembersDieSilently3", 3, {Kind(kDies, {1, 2})}, {}},
        SimCase{"FourOfEightKilledAtOnce", 8, {Kind(kKill, {0, 2, 5, 7})}, {1, 3, 4, 6}, {}, 30},
        // A kill and a cut of the link between the two left, either order, within a
        // limit or so: the earlier of the two keeps the game.
        SimCase{"AMemberKilledThenTheOthersCutApart3", 3, {Kind(kKill, {2}, 0), CutF({0}, 0, {1}, 400)}, {0}},
        SimCase{"TheOthersCutApartThenAMemberKilled3", 3, {CutF({0}, 0, {1}, 0), Kind(kKill, {2}, 500)}, {0}},
        SimCase{"TheCreatorKilledThenTheOthersCutApart3", 3, {Kind(kKill, {0}, 0), CutF({1}, 0, {2}, 770)}, {1}},
        SimCase{"TheOthersCutApartThenTheCreatorKilled3", 3, {CutF({1}, 0, {2}, 0), Kind(kKill, {0}, 300)}, {1}},
        // Cuts: the room in two halves, healed after 1.5 limits, for good, or too soon to
        // be noticed; one machine from all the others; one link.
        SimCase{"CutTwoTwoHealed4", 4, {CutF({0, 1}, 150)}, {0, 1}},
        SimCase{"CutTwoTwoForGood4", 4, {CutF({2, 3}, 0)}, {0, 1}},
        SimCase{"CutTwoTwoBriefly4", 4, {CutF({0, 3}, 50)}, {0, 1, 2, 3}},
        SimCase{"CutTheCreatorFromAllHealed4", 4, {CutF({0}, 150)}, {1, 2, 3}},
        SimCase{"CutAMemberFromAllHealed4", 4, {CutF({2}, 150)}, {0, 1, 3}},
        SimCase{"CutTheCreatorFromAll3", 3, {CutF({0}, 0)}, {1, 2}},
        SimCase{"CutTheCreatorFromAMember4", 4, {CutF({0}, 150, {2})}, {0, 1, 3}},
        SimCase{"CutTheCreatorFromTheNextHost3", 3, {CutF({0}, 0, {1})}, {0, 2}},
        SimCase{"CutTwoMembersApart4", 4, {CutF({1}, 150, {3})}, {0, 1, 2, 3}},
        // The creator cut from three of four members, linked to the fourth: the four keep
        // the game.
        SimCase{"CutTheCreatorFromThreeOfFour5", 5, {CutF({0}, 0, {1, 2, 3})}, {1, 2, 3, 4}},
        // The creator cut from two members, and one of the two it still hears dies silently
        // half a limit later: the three alive and linked keep the game.
        SimCase{"CutTheCreatorFromTwoThenAMemberDies5", 5, {CutF({0}, 0, {1, 2}, 0), Kind(kDies, {4}, 500)}, {1, 2, 3},
                {0}},
        SimCase{"CutTheCreatorFromThreeThenAMemberDies6", 6, {CutF({0}, 0, {1, 2, 3}, 0), Kind(kDies, {5}, 500)},
                {1, 2, 3, 4}, {0}},
        // A member cut from three others but linked to the host plays on.
        SimCase{"CutAMemberFromThreeOthers5", 5, {CutF({4}, 0, {1, 2, 3})}, {0, 1, 2, 3, 4}},
        SimCase{"CutTwoThree5", 5, {CutF({0, 1}, 150)}, {2, 3, 4}},
        // Healed just after one side took the other for silent: one game, whichever.
        SimCase{"CutTwoThreeHealedJustAfterTheLimit5", 5, {CutF({0, 1}, 105)}, {}, {0, 1, 2, 3, 4}, 150},
        SimCase{"CutTwoTwoHealedJustAfterTheLimit4", 4, {CutF({2, 3}, 105)}, {}, {0, 1, 2, 3}, 150},
        SimCase{"CutThreeThree6", 6, {CutF({0, 4, 5}, 0)}, {0, 4, 5}, {}, 40},
        SimCase{"CutTwoFive7", 7, {CutF({3, 6}, 150)}, {0, 1, 2, 4, 5}, {}, 30},
        SimCase{"CutFourFour8", 8, {CutF({4, 5, 6, 7}, 150)}, {0, 1, 2, 3}, {}, 30},
        // A link that carries one way: the creator's words lost while it hears the others.
        SimCase{"TheCreatorMute4", 4, {Mute(0)}, {1, 2, 3}},
        SimCase{"AMemberMute4", 4, {Mute(2)}, {0, 1, 3}},
        // A newcomer joining during a cut: the creator's side, or the next in line cut
        // from the creator (which never hosts: the join does not happen).
        SimCase{"JoinTheCreatorDuringACut4", 4, {CutF({0, 1}, 150, {}, 0), JoinF(0, 500)}, {0, 1, 4}},
        SimCase{"JoinTheNextHostCutFromTheCreator4", 4, {CutF({0}, 0, {1}, 0), JoinF(1, 100)}, {0, 2, 3}},
        // Words sent twice; players dropped by their owner or for falling behind.
        SimCase{"NextHostSendsTwiceAndCreatorKilled4", 4, {Kind(kTwice, {1}), Kind(kKill, {0})}, {1, 2, 3}},
        SimCase{"CreatorSendsTwiceAndAMemberJoins3", 3, {Kind(kTwice, {0}, 0), JoinF(0, 100)}, {0, 1, 2, 3}},
        SimCase{"CreatorSendsTwiceAndAMemberStops4", 4, {Kind(kTwice, {0}), StopF({2}, 200)}, {0, 1, 3}},
        SimCase{"CreatorDropsAMember3", 3, {Kind(kDrop, {0}, -1, 2)}, {0, 1}},
        SimCase{"CreatorDropsAMember4", 4, {Kind(kDrop, {0}, -1, 2)}, {0, 1, 3}},
        SimCase{"CreatorDropsTwoOfThree3", 3, {Kind(kDrop, {0}, 0, 1), Kind(kDrop, {0}, 50, 2)}, {0}},
        SimCase{"CreatorDropsTwoOfThreeInOnePass3", 3, {Kind(kDrop, {0}, 0, 1), Kind(kDrop, {0}, 0, 2)}, {0}},
        SimCase{"AMemberDropsTheCreator4", 4, {Kind(kDrop, {2}, -1, 0)}, {0, 1, 3}},
        SimCase{"AMemberDropsAnother4", 4, {Kind(kDrop, {1}, -1, 3)}, {0, 1, 2, 3}},
        // Two machines: the creator keeps a game whose other machine fell silent, a
        // survivor one whose other program ended; a member whose creator fell silent
        // cannot tell it from its own cut.
        SimCase{"CreatorKilled2", 2, {Kind(kKill, {0})}, {1}},
        SimCase{"CreatorDiesSilently2", 2, {Kind(kDies, {0})}, {}},
        SimCase{"MemberStoppedTwiceTheLimit2", 2, {StopF({1}, 200)}, {0}},
        SimCase{"CreatorStoppedTwiceTheLimit2", 2, {StopF({0}, 200)}, {0}},
        SimCase{"CutTwoMachinesForGood2", 2, {CutF({0}, 0)}, {0}},
        // Five to eight: the creator killed, the next in line stopped.
        SimCase{"CreatorKilled5", 5, {Kind(kKill, {0})}, {1, 2, 3, 4}, {}, 40},
        SimCase{"NextHostStoppedTwiceTheLimit6", 6, {StopF({1}, 200)}, {0, 2, 3, 4, 5}, {}, 30},
        SimCase{"CreatorKilled8", 8, {Kind(kKill, {0})}, {1, 2, 3, 4, 5, 6, 7}, {}, 30}),
    test::CaseName());

// A member that gave up a newcomer before the newcomer's link to it came says why once it
// comes, as on a link it had: the newcomer learns at once, not a silence limit later.
TEST(Rules, APlayerGivenUpBeforeItsLinkCameHearsWhyWhenItComes)
{
    constexpr PlayerId kHost = 1, kBob = 2, kCarol = 3;
    const RoomMember room[] = {{kHost, 0}, {kBob, 1}, {kCarol, 2}};
    Membership bob(1000);
    bob.Welcome(kBob, 3, room, 0);
    bob.Drop(kCarol, 10);
    auto says = [&] {
        for (const RulesAction& a : bob.TakeActions())
            if (a.kind == RulesAction::Kind::Say && a.id == kCarol)
                return true;
        return false;
    };
    EXPECT_FALSE(says());
    bob.Linked(kCarol, 20);
    EXPECT_TRUE(says());
    EXPECT_FALSE(bob.LinkedWith(kCarol));
    EXPECT_FALSE(bob.IsOut());
}

// A machine of the rules alone, in a room it takes as given (its host is the room's
// first), linked to every other player; what it sends and does is kept.
struct Machine {
    explicit Machine(PlayerId local, std::vector<RoomMember> room, uint32_t epoch = 5) : rules(1000)
    {
        rules.Welcome(local, epoch, room, 0);
        for (const RoomMember& m : room)
            if (m.id != local)
                rules.Linked(m.id, 0);
        Take();
    }
    void Take()
    {
        for (const RulesAction& a : rules.TakeActions())
            done.push_back(a);
    }
    void Hear(PlayerId from, RulesWord word, int64_t now)
    {
        rules.Heard(from, word, now);
        Take();
    }
    void Lose(PlayerId id, Loss how, int64_t now)
    {
        rules.LinkLost(id, how, now);
        Take();
    }
    Membership rules;
    std::vector<RulesAction> done;
};

RulesWord Word(RulesWord::Kind kind, uint32_t epoch, uint64_t ballot, uint64_t accepted,
               std::vector<RoomMember> room = {}, PlayerId who = 0)
{
    RulesWord w{kind, epoch, ballot, accepted, std::move(room)};
    w.who = who;
    return w;
}

constexpr uint32_t kTop = 0xffffffffu;

// A room listing a join order at the top of its range moves no counter: the host's next
// newcomer still gets the order after the last.
TEST(RulesWords, ATopJoinOrderFromAPeerLeavesTheNextNewcomersOrder)
{
    Machine host(1, {{1, 0}, {2, 1}, {3, 2}});
    host.Hear(2, Word(RulesWord::Kind::Accepted, 5, 0, 0, {{1, 0}, {2, 1}, {3, 2}, {9, kTop}}), 10);
    EXPECT_EQ(host.rules.Admit(4, 20), 3u);
}

// A ballot round at the top of its range is not promised: a voter's next ballot is above
// every one it promised, never one that wrapped to the bottom.
TEST(RulesWords, AVoterNeverLowersItsPromise)
{
    Machine bob(2, {{1, 0}, {2, 1}, {3, 2}});
    bob.Lose(1, Loss::Silent, 100);
    bob.Hear(3, Word(RulesWord::Kind::Prepare, 5, (uint64_t{kTop} << 32) | 2, 0), 110);
    for (int64_t t = 200; t <= 5000; t += 100) {
        bob.rules.Pass(t);
        bob.Take();
    }
    uint64_t promised = 0;
    for (const RulesAction& a : bob.done) {
        if (a.kind != RulesAction::Kind::Send)
            continue;
        if (a.word.kind == RulesWord::Kind::Promise)
            promised = std::max(promised, a.word.ballot);
        if (a.word.kind == RulesWord::Kind::Prepare) {
            EXPECT_GT(a.word.ballot, promised);
        }
    }
}

// A successor of a room far ahead, said by a player other than the host, is not kept for
// when the host is lost: it would put out the players it leaves out.
TEST(RulesWords, AForgedRoomFarAheadIsNotTakenOnceTheHostEnds)
{
    Machine bob(2, {{1, 0}, {2, 1}, {3, 2}, {4, 3}});
    bob.Hear(3, Word(RulesWord::Kind::Chosen, kTop, 0, 0, {{2, 1}, {3, 2}}), 10);
    bob.Lose(1, Loss::Ended, 20);
    EXPECT_EQ(bob.rules.Epoch(), 5u);
    EXPECT_TRUE(bob.rules.InRoom(4));
}

// A third player's word that a player ended (with what it took part in at the top of its
// range) is not taken: after two real ends the one left plays on, as without the lie.
TEST(RulesWords, AnEndToldByAThirdPlayerMakesNoDeadPlayerCount)
{
    Machine bob(2, {{1, 0}, {2, 1}, {3, 2}});
    bob.Hear(3, Word(RulesWord::Kind::Ended, 5, 0, kTop, {}, 1), 10);
    bob.Lose(1, Loss::Ended, 20);
    bob.Lose(3, Loss::Ended, 30);
    EXPECT_FALSE(bob.rules.IsOut());
}

// A member that tells the host two others ended, with no other fault, costs only itself:
// when the host then stands still past the limit and takes all three for silent, it is out
// (the three may have gone on without it), not in a room of its own.
TEST(RulesWords, ALieAboutTwoOthersLeavesNoHostPlayingAlone)
{
    Machine ann(1, {{1, 0}, {2, 1}, {3, 2}, {4, 3}});
    ann.Hear(2, Word(RulesWord::Kind::Ended, 5, 0, 0, {}, 3), 10);
    ann.Hear(2, Word(RulesWord::Kind::Ended, 5, 0, 0, {}, 4), 10);
    ann.rules.Pass(1600);
    for (PlayerId id : {2u, 3u, 4u})
        ann.Lose(id, Loss::Silent, 1600);
    EXPECT_TRUE(ann.rules.IsOut());
}

}  // namespace
