// Who a session takes in, as pure functions: the host's verdict on a join, a member's
// on a newcomer's hello, the joiner's check of a welcome and its reading of a refusal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/admission.h"
#include "tests/support/testsupport.h"

namespace {
namespace admission_unit {

namespace net = platform::net;
namespace frames = platform::net::frames;

struct JoinCase {
    const char* name;
    bool hosting;
    bool locked;
    int players;
    int maxPlayers;
    std::string newcomer;
    net::Result expected;
};

class JoinVerdictTest : public ::testing::TestWithParam<JoinCase> {};

// The room holds "Anna" and "Bo"; the game shows 16 characters of a name.
TEST_P(JoinVerdictTest, TheHostsVerdict)
{
    const JoinCase& c = GetParam();
    const std::vector<std::string> names = {"Anna", "Bo"};
    const net::JoinRoom room{c.hosting, c.locked, c.players, c.maxPlayers, names};
    EXPECT_EQ(net::JoinVerdict(room, c.newcomer, net::NamePolicy{16, nullptr}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, JoinVerdictTest,
    ::testing::Values(JoinCase{"Admitted", true, false, 2, 4, "Cid", net::Result::Ok},
                      JoinCase{"NotHosting", false, false, 2, 4, "Cid", net::Result::NotFound},
                      JoinCase{"Started", true, true, 2, 4, "Cid", net::Result::Started},
                      JoinCase{"StartedAndFull", true, true, 4, 4, "Cid", net::Result::Started},
                      JoinCase{"Full", true, false, 4, 4, "Cid", net::Result::Full},
                      JoinCase{"NameTakenWithoutCase", true, false, 2, 4, "aNNA", net::Result::NameTaken},
                      JoinCase{"FullBeforeNameTaken", true, false, 4, 4, "Anna", net::Result::Full},
                      JoinCase{"NameThatCannotBeShown", true, false, 2, 4, "Cid\x07", net::Result::BadName},
                      JoinCase{"EmptyName", true, false, 2, 4, "", net::Result::BadName}),
    test::CaseName());

constexpr uint64_t kInstance = 0x5151;
constexpr net::PlayerId kLocal = 3;
constexpr net::PlayerId kNewcomer = 12;
constexpr uint64_t kToken = 0xA11CE;

struct HelloCase {
    const char* name;
    frames::PeerHello hello;
    net::Expected expected;
    net::HelloVerdict verdict;
};

class HelloTest : public ::testing::TestWithParam<HelloCase> {};

// A member admits the first connection that shows the newcomer's id with its token,
// waits while the host's word of it has not come, and refuses anything else.
TEST_P(HelloTest, AMembersVerdictOnAHello)
{
    const HelloCase& c = GetParam();
    EXPECT_EQ(net::JudgeHello(c.hello, kInstance, kLocal, c.expected), c.verdict);
}

constexpr frames::PeerHello kHello{frames::kVersion, kInstance, kNewcomer, kToken, 4000};
constexpr net::Expected kAwaited{true, false, kToken};

frames::PeerHello With(frames::PeerHello h, uint16_t version, uint64_t instance, net::PlayerId id, uint64_t token)
{
    h.version = version;
    h.instance = instance;
    h.id = id;
    h.token = token;
    return h;
}

INSTANTIATE_TEST_SUITE_P(
    Hellos, HelloTest,
    ::testing::Values(
        HelloCase{"ShowsItsToken", kHello, kAwaited, net::HelloVerdict::Admit},
        HelloCase{"BeforeTheHostsWord", kHello, {}, net::HelloVerdict::Wait},
        HelloCase{"AnotherSessionBeforeTheHostsWord", With(kHello, frames::kVersion, kInstance + 1, kNewcomer, kToken), {},
                  net::HelloVerdict::Refuse},
        HelloCase{"AnotherVersion", With(kHello, frames::kVersion + 1, kInstance, kNewcomer, kToken), kAwaited,
                  net::HelloVerdict::Refuse},
        HelloCase{"AnotherToken", With(kHello, frames::kVersion, kInstance, kNewcomer, kToken + 1), kAwaited,
                  net::HelloVerdict::Refuse},
        HelloCase{"SecondForTheId", kHello, {true, true, kToken}, net::HelloVerdict::Refuse},
        HelloCase{"TokenUsed", kHello, {true, false, 0}, net::HelloVerdict::Refuse},
        HelloCase{"ThisMachinesOwnId", With(kHello, frames::kVersion, kInstance, kLocal, kToken), kAwaited,
                  net::HelloVerdict::Refuse}),
    test::CaseName());

struct WelcomeRow {
    net::PlayerId id;
    uint32_t order;
};

struct SoundCase {
    const char* name;
    uint8_t maxPlayers;
    std::vector<WelcomeRow> members;   // the host first
    bool sound;
};

class WelcomeSoundTest : public ::testing::TestWithParam<SoundCase> {};

// The joiner (id 77, join order 1) takes no welcome that lists itself, repeats an id or
// a join order, lists nobody, or holds more players than its room or any room allows.
TEST_P(WelcomeSoundTest, TheJoinersCheck)
{
    const SoundCase& c = GetParam();
    frames::Welcome w{kInstance, 77, 1, 1, c.maxPlayers, "ROOM", {}};
    for (const WelcomeRow& row : c.members)
        w.members.push_back({row.id, row.order, kToken, {4, {127, 0, 0, 1}, 4000}, {"p", "HUMAN"}});
    EXPECT_EQ(net::WelcomeSound(w), c.sound);
}

std::vector<WelcomeRow> Rows(size_t count)
{
    std::vector<WelcomeRow> rows;
    for (size_t i = 0; i < count; ++i)
        rows.push_back({static_cast<net::PlayerId>(100 + i), static_cast<uint32_t>(i == 0 ? 0 : i + 1)});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Welcomes, WelcomeSoundTest,
    ::testing::Values(SoundCase{"HostAlone", 8, {{5, 0}}, true},
                      SoundCase{"SevenAndTheJoiner", 8, Rows(7), true},
                      SoundCase{"EightAndTheJoiner", 8, Rows(8), false},
                      SoundCase{"RoomOverAnySessions", 9, {{5, 0}}, false},
                      SoundCase{"Nobody", 8, {}, false},
                      SoundCase{"ListsTheJoiner", 8, {{5, 0}, {77, 2}}, false},
                      SoundCase{"RepeatsAnId", 8, {{5, 0}, {9, 2}, {9, 3}}, false},
                      SoundCase{"RepeatsAnOrder", 8, {{5, 0}, {9, 2}, {11, 2}}, false},
                      SoundCase{"GivesTheJoinersOrder", 8, {{5, 0}, {9, 1}}, false},
                      SoundCase{"ZeroId", 8, {{5, 0}, {0, 2}}, false},
                      SoundCase{"RoomAlreadyFull", 2, {{5, 0}, {9, 2}}, false}),
    test::CaseName());

// A room named by another machine's rules lists each player once, by an id and a join
// order of its own, and no more players than the session takes.
TEST(Admission, ARoomNamedByAnotherMachinesRulesIsChecked)
{
    using Room = std::vector<frames::Rules::Member>;
    const struct {
        const char* name;
        Room room;
        bool sound;
    } cases[] = {
        {"none (an ask)", {}, true},
        {"three of three", {{5, 0}, {77, 1}, {20, 2}}, true},
        {"four of three", {{5, 0}, {77, 1}, {20, 2}, {21, 3}}, false},
        {"a player twice", {{5, 0}, {20, 2}, {20, 3}}, false},
        {"an order twice", {{5, 0}, {20, 2}, {21, 2}}, false},
        {"player 0", {{5, 0}, {0, 2}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::RoomSound(c.room, 3), c.sound) << c.name;
}

// Every reason a host gives is read as that Result; another, from a program that knows
// more reasons, as a game that is not there.
TEST(Admission, TheJoinerReadsARefusalsReason)
{
    for (net::Result r : {net::Result::Full, net::Result::Started, net::Result::NameTaken, net::Result::BadName,
                          net::Result::OtherVersion})
        EXPECT_EQ(net::RefusalResult(static_cast<uint8_t>(r)), r) << net::ResultName(r);
    for (uint8_t why : {0, 1, 9, 13, 255})
        EXPECT_EQ(net::RefusalResult(why), net::Result::NotFound) << int(why);
}

}  // namespace admission_unit
}  // namespace
