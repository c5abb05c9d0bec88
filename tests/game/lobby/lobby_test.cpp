// The lobby's messages, chat log, level box and player table.

#include "game/lobby/lobby.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/qjnet/qjnet.h"
#include "platform/net/wire.h"
#include "tests/support/testsupport.h"

namespace {

namespace net = platform::net;

std::array<NetPlayer, kNetSlots> LbTable()
{
    std::array<NetPlayer, kNetSlots> players{};
    const std::vector<net::PlayerInfo> list = {{11, {"ann", "HUMAN"}}, {22, {"bob", "ALIEN"}}, {33, {"cy", "ALIEN"}}};
    Lobby_FillPlayers(list, players);
    return players;
}

TEST(LobbyMessages, StartCarriesTheTableAndEveryOtherFormIsKnownOrRefused)
{
    const std::array<NetPlayer, kNetSlots> players = LbTable();
    const std::vector<uint8_t> start = Lobby_StartMessage(players);
    ASSERT_EQ(start.size(), kLobbyStartSize);
    const LobbyMessage m = Lobby_ReadMessage(start);
    ASSERT_EQ(m.kind, LobbyMessageKind::Start);
    for (size_t i = 0; i < kNetSlots; ++i) {
        EXPECT_EQ(m.players[i].present, players[i].present) << i;
        EXPECT_EQ(m.players[i].id, players[i].id) << i;
        EXPECT_STREQ(m.players[i].name.data(), players[i].name.data()) << i;
    }
    EXPECT_EQ(Lobby_KillMessage().size(), kLobbyKillSize);
    EXPECT_EQ(Lobby_ReadMessage(Lobby_KillMessage()).kind, LobbyMessageKind::Kill);
    // A start that carries the kill mark is a kill.
    std::vector<uint8_t> killing = Lobby_KillMessage();
    killing.resize(kLobbyStartSize);
    net::PutU32(killing.data(), kLobbyStartWord);
    EXPECT_EQ(Lobby_ReadMessage(killing).kind, LobbyMessageKind::Kill);
    const LobbyMessage chat = Lobby_ReadMessage(Lobby_ChatMessage("ann : hello"));
    EXPECT_EQ(chat.kind, LobbyMessageKind::Chat);
    EXPECT_EQ(chat.chat, "ann : hello");
    // Not the game's own: another mark, cut short, another word, nothing.
    std::vector<uint8_t> stranger = start;
    stranger[6] ^= 1;
    std::vector<uint8_t> cut = start;
    cut.resize(kLobbyStartSize - 1);
    std::vector<uint8_t> other = start;
    net::PutU32(other.data(), 1009);
    for (const auto& bytes : {stranger, cut, other, std::vector<uint8_t>{1, 2}})
        EXPECT_EQ(Lobby_ReadMessage(bytes).kind, LobbyMessageKind::None);
    // A stranger's control bytes never reach the terminal or the screen.
    EXPECT_EQ(Lobby_ReadMessage(Lobby_ChatMessage("\x1b[2Jann\t: hi\x07\x9b")).chat, "?[2Jann?: hi??");
    EXPECT_EQ(Lobby_SessionLine({"du\x1b\nel", 2, 8, "h\rost:1", 0}), "DU??EL    2  h?ost:1");
    // A chat line without its end is taken as far as it goes.
    std::vector<uint8_t> open = Lobby_ChatMessage("x : y");
    open.pop_back();
    EXPECT_EQ(Lobby_ReadMessage(open).chat, "x : y");
}

// The session list is 32 columns wide: a line holds the name the join reads back from
// its first 9 columns, and a local address whole; a longer one ends at the list's edge.
TEST(LobbySessionLine, FitsTheListWithALocalAddressWhole)
{
    struct Case {
        const char* name;
        const char* address;
        const char* line;
    };
    const Case cases[] = {
        {"longnamed", "127.0.0.1:47624", "LONGNAMED 2  127.0.0.1:47624"},
        {"duel", "[::1]:47624", "DUEL      2  [::1]:47624"},
        {"duel", "192.168.100.200:47624", "DUEL      2  192.168.100.200:476"},
    };
    for (const Case& c : cases) {
        const std::string line = Lobby_SessionLine({c.name, 2, 8, c.address, 0});
        EXPECT_EQ(line, c.line) << c.address;
        EXPECT_LE(line.size(), static_cast<size_t>(kLobbySessionColumns)) << c.address;
    }
}

TEST(LobbyTable, TheCreatorComesFirstAndSidesDecideTheStart)
{
    std::array<NetPlayer, kNetSlots> players = LbTable();
    Lobby_HostFirst(players, 22);
    EXPECT_EQ(players[0].id, 22u);
    EXPECT_EQ(players[1].id, 11u);
    EXPECT_EQ(players[2].id, 33u);
    EXPECT_EQ(players[3].present, 0);
    Lobby_HostFirst(players, 99);   // no one has it: the table stays
    EXPECT_EQ(players[0].id, 22u);

    EXPECT_TRUE(Lobby_SidesReady(std::vector<net::PlayerInfo>{{1, {"a", "HUMAN"}}, {2, {"b", "ALIEN"}}}));
    EXPECT_FALSE(Lobby_SidesReady(std::vector<net::PlayerInfo>{{1, {"a", "HUMAN"}}, {2, {"b", "HUMAN"}}}));
    EXPECT_FALSE(Lobby_SidesReady(std::vector<net::PlayerInfo>{{1, {"a", "ALIEN"}}, {2, {"b", "ALIEN"}}}));
}

struct LevelCase {
    const char* name;
    const char* typed;
    int32_t level;
};
class LobbyLevel : public ::testing::TestWithParam<LevelCase> {};
TEST_P(LobbyLevel, OnlyOneToTwentySixIsTaken)
{
    EXPECT_EQ(Lobby_LevelValue(GetParam().typed), GetParam().level);
}
INSTANTIATE_TEST_SUITE_P(Typed, LobbyLevel,
                         ::testing::Values(LevelCase{"One", "1", 1}, LevelCase{"TwentySix", "26", 26},
                                           LevelCase{"LeadingZero", "07", 7}, LevelCase{"Zero", "0", -1},
                                           LevelCase{"TwentySeven", "27", -1}, LevelCase{"Letter", "1a", -1},
                                           LevelCase{"Empty", "", -1}, LevelCase{"Blank", " 5", -1}),
                         test::CaseName());

struct ChatCase {
    const char* name;
    std::string line;
    std::vector<std::string> stored;   // newest first
};
class LobbyChatSplit : public ::testing::TestWithParam<ChatCase> {};
TEST_P(LobbyChatSplit, LongLinesBecomeTwo)
{
    LobbyChat = {};
    Lobby_ChatAdd(GetParam().line.c_str());
    EXPECT_EQ(Lobby_ChatLines(), GetParam().stored);
}
const std::string kLb62 = "ann : " + std::string(56, 'x');
INSTANTIATE_TEST_SUITE_P(
    Lines, LobbyChatSplit,
    ::testing::Values(
        ChatCase{"SixtyTwoIsOneLine", kLb62, {kLb62}},
        ChatCase{"SplitAtTheLastBlank", "ann : " + std::string(40, 'a') + " " + std::string(30, 'b'),
                 {"ann : " + std::string(40, 'a'), "  " + std::string(30, 'b')}},
        ChatCase{"NoBlankAfterTheName", "ann : " + std::string(70, 'c'),
                 {"ann : " + std::string(57, 'c'), "  " + std::string(13, 'c')}},
        // A tail that reads like another's line stays inside its sender's.
        ChatCase{"TailNamesAnother", "mallory : " + std::string(49, 'm') + " ann : I resign, bob take my base",
                 {"mallory : " + std::string(49, 'm'), "  ann : I resign, bob take my base"}}),
    test::CaseName());

// The names a game hosted here takes: those the name screen can make, none that holds
// the chat's separator, and none that reads like another in the 16 characters the
// mission's panel shows.
TEST(LobbyNames, OnlyNamesTheNameScreenMakesAndNoChatSeparator)
{
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"ann", true},          {"ann:x", true},       {"ann :x", true},      {std::string(11, 'q'), true},
        {"ann : I", false},     {"a : b", false},      {std::string(12, 'q'), false},
        {" ann", false},        {"ann ", false},       {"", false},           {std::string("an\0n", 4), false},
    };
    const platform::net::NamePolicy policy = Lobby_NamePolicy();
    for (const auto& c : cases)
        EXPECT_EQ(policy.Shown(c.name), c.taken) << '"' << c.name << '"';
    EXPECT_EQ(policy.shownLength, 16u);
}

TEST(LobbyChatLog, KeepsTheSixteenNewest)
{
    LobbyChat = {};
    for (int i = 0; i < 20; ++i)
        Lobby_ChatAdd(("p : " + std::to_string(i)).c_str());
    const std::vector<std::string> lines = Lobby_ChatLines();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.front(), "p : 19");
    EXPECT_EQ(lines.back(), "p : 4");
    EXPECT_EQ(Lobby_ChatLine("ann", "hi   "), "ann : hi");
    EXPECT_EQ(Lobby_ChatLine("ann", ""), "");
    LobbyChat = {};
}

}  // namespace
