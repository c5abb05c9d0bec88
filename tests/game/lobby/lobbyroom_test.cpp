// The lobby in this process on the generated set, by scripted keys, with the other
// players played by the test through sessions of one in-process hub (or over TCP on
// 127.0.0.1): what a room shows of their chat, what a sender is told of its own, the
// names the name screen takes, and a join under a name the room already has.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/winshell/winshell.h"
#include "game/gamebeg/calls.h"
#include "game/lobby/lobby.h"
#include "game/shared/game.h"
#include "game/shared/lobbyrun.h"
#include "platform/stop.h"
#include "tests/game/lobby/lobbyscript.h"
#include "tests/support/portalpixel.h"
#include "tests/support/generateddata.h"
#include "tests/support/testsupport.h"

namespace {

namespace net = platform::net;

// The lobby's sessions come from the test's hub, so that its players meet the test's.
std::unique_ptr<net::Provider> lmHub;
// Joins under the typed name with this after it, as a program whose name screen takes
// any byte would.
std::string lmNameTail;
// A joined session whose lines for every player reach only some of them.
bool lmSomeUnreached = false;
// Runs in place of a create, which then fails as one on a port in use does.
std::function<void()> lmCreateFails;

// What a session sends to every player reaches some of them only, as when a player with
// no link to this machine cannot be reached through the host either.
class LmSomeUnreachedSession final : public net::Session {
public:
    explicit LmSomeUnreachedSession(std::unique_ptr<net::Session> s) : s_(std::move(s)) {}
    net::PlayerId LocalId() const override { return s_->LocalId(); }
    bool IsHost() const override { return s_->IsHost(); }
    net::SessionInfo Info() const override { return s_->Info(); }
    std::vector<net::PlayerInfo> Players() override { return s_->Players(); }
    net::Received Receive(std::span<uint8_t> buffer) override { return s_->Receive(buffer); }
    void Wait(uint32_t millis) override { s_->Wait(millis); }
    void Close() override { s_->Close(); }
    void Drop(net::PlayerId id, net::Reason why) override { s_->Drop(id, why); }
    net::Reason Out() const override { return s_->Out(); }
    void Lock() override { s_->Lock(); }

protected:
    net::Result DoSend(net::PlayerId to, std::span<const uint8_t> data) override
    {
        const net::Result r = s_->Send(to, data);
        return to == net::kAllPlayers && r == net::Result::Ok ? net::Result::NoSuchPlayer : r;
    }

private:
    std::unique_ptr<net::Session> s_;
};

class LmHubProvider final : public net::Provider {
public:
    std::vector<net::SessionInfo> Enumerate(std::span<const std::string> hosts, uint32_t timeoutMs) override
    {
        return lmHub->Enumerate(hosts, timeoutMs);
    }
    net::Result Create(const net::CreateParams& params, std::unique_ptr<net::Session>& out) override
    {
        if (lmCreateFails) {
            lmCreateFails();
            return net::Result::Failed;
        }
        return lmHub->Create(params, out);
    }
    net::Result Join(const std::string& address, const net::PlayerName& player, uint32_t timeoutMs,
                     std::unique_ptr<net::Session>& out) override
    {
        net::PlayerName named = player;
        named.shortName += lmNameTail;
        const net::Result r = lmHub->Join(address, named, timeoutMs, out);
        if (r == net::Result::Ok && lmSomeUnreached)
            out = std::make_unique<LmSomeUnreachedSession>(std::move(out));
        return r;
    }
};

// The script: each step runs once the keys before it were taken and a frame shown since;
// a step that returns false runs again at the next frame.
// A script that has not ended by its deadline has lost its way: Esc, frame after frame,
// leaves every screen and the lobby.
struct LmScript {
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int64_t presents = 0;
    int64_t stepAt = 0;
    int64_t giveUpAt = 0;
};
LmScript lm;
int32_t lmShown = -1;

void LmOnPresent(int32_t index)
{
    ++lm.presents;
    lmShown = index;
    if (lobbyscript::LrNow() > lm.giveUpAt) {
        Keys_ScanCodeIn(KEY_ESC);
        Keys_ScanCodeIn(KEY_ESC | 0x80);
        return;
    }
    if (KeyBuffer.count.load() != 0 || lm.presents < lm.stepAt + 2 || lm.next >= lm.steps.size())
        return;
    if (lm.steps[lm.next]()) {
        ++lm.next;
        lm.stepAt = lm.presents;
    }
}

// The pixels of the line at (60, 260) of the screen shown last, where the creator's
// screens say which game is being created.
std::vector<uint16_t> LmCreateLine()
{
    std::vector<uint16_t> pixels;
    for (int32_t y = 258; y < 272; ++y)
        for (int32_t x = 56; x < 240; ++x)
            pixels.push_back(test::PortalPixel(lmShown, x, y));
    return pixels;
}

std::function<bool()> LmKeys(const std::string& keys)
{
    return [keys] {
        lobbyscript::LrType(keys);
        return true;
    };
}

// Types text with blanks and colons in it too (a colon is Shift and ';' on the UK
// layout).
std::function<bool()> LmText(const std::string& text)
{
    return [text] {
        for (char c : text) {
            if (c == ' ') {
                Keys_ScanCodeIn(KEY_SPACE);
                Keys_ScanCodeIn(KEY_SPACE | 0x80);
            } else if (c == ':') {
                Keys_ScanCodeIn(KEY_LSHIFT);
                Keys_ScanCodeIn(0x27);
                Keys_ScanCodeIn(0x27 | 0x80);
                Keys_ScanCodeIn(KEY_LSHIFT | 0x80);
            } else {
                lobbyscript::LrType(std::string(1, c));
            }
        }
        return true;
    };
}

std::function<bool()> LmSpace()
{
    return [] {
        Keys_ScanCodeIn(KEY_SPACE);
        Keys_ScanCodeIn(KEY_SPACE | 0x80);
        return true;
    };
}

class LobbyRoom : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data_ = std::make_unique<test::GeneratedData>(gendata::StartAt::FrontEnd); }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override
    {
        platform_.Backend().SetPacedIdle(false);
        ASSERT_TRUE(data_->Start());
        Game_ProvideCalls();
        Game = GameRecord{};
        Game.Side = 1;
        lmHub = net::CreateLoopbackProvider(nullptr, Lobby_NamePolicy());
        LobbyProviderMaker = [] { return std::unique_ptr<net::Provider>(std::make_unique<LmHubProvider>()); };
        LobbyAddresses = {};
        LobbyChat = {};
        lm = LmScript{};
        lmShown = -1;
        lmNameTail.clear();
        lmSomeUnreached = false;
        lmCreateFails = nullptr;
        PortalDisplayHook = LmOnPresent;
    }

    void TearDown() override
    {
        PortalDisplayHook = nullptr;
        lmSomeUnreached = false;
        lmCreateFails = nullptr;
        LobbyProviderMaker = nullptr;
        LobbySession.reset();
        peers_.clear();
        lmHub.reset();
        LobbyAddresses = {};
        LobbyChat = {};
        data_->Stop();
    }

    // Runs the lobby by the script; what it printed.
    std::string Run(std::vector<std::function<bool()>> steps)
    {
        lm.steps = std::move(steps);
        lm.giveUpAt = lobbyscript::LrNow() + 60000;
        testing::internal::CaptureStdout();
        result_ = Lobby_Run();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(lm.next, lm.steps.size()) << out;
        return out;
    }

    // A player of the test's joins the lobby's game.
    std::function<bool()> Join(const std::string& name, const char* side)
    {
        return [this, name, side] {
            std::unique_ptr<net::Session> s;
            EXPECT_EQ(lmHub->Join(LobbySession->Info().address, {name, side}, 0, s), net::Result::Ok) << name;
            peers_.push_back(std::move(s));
            return true;
        };
    }

    // Player `who` of the test's sends the bytes of a chat line as they are.
    std::function<bool()> Chat(size_t who, const std::string& line)
    {
        return [this, who, line] {
            EXPECT_EQ(peers_[who]->Send(net::kAllPlayers, Lobby_ChatMessage(line)), net::Result::Ok);
            return true;
        };
    }

    // "anna" (with lmNameTail after the typed name) asks to join the game "duel" that a
    // player `hostName` created outside the lobby, is refused and leaves: what the lobby
    // printed. The room keeps its one player.
    std::string JoinRefused(const char* hostName)
    {
        net::CreateParams p;
        p.sessionName = "duel";
        p.player = {hostName, "HUMAN"};
        std::unique_ptr<net::Session> host;
        EXPECT_EQ(lmHub->Create(p, host), net::Result::Ok);
        if (!host)
            return {};
        LobbyAddresses.ask = {host->Info().address};
        const std::string out = Run({
            LmKeys("anna\n"), LmKeys("\n"), LmKeys("1"),
            [] { return LobbySession == nullptr; },
            LmSpace(), LmKeys("\x1b"),
        });
        EXPECT_EQ(result_, 0);
        EXPECT_EQ(host->Players().size(), 1u);
        return out;
    }

    // The lobby's sessions over TCP on 127.0.0.1, hosted by the rule the lobby hosts by.
    static void UseTcp()
    {
        LobbyAddresses.listen = "127.0.0.1:0";
        LobbyProviderMaker = [] { return net::CreateTcpProvider(Lobby_NamePolicy()); };
    }

    static std::unique_ptr<test::GeneratedData> data_;
    test::HeadlessPlatform platform_{false};
    std::vector<std::unique_ptr<net::Session>> peers_;
    int32_t result_ = -1;
};
std::unique_ptr<test::GeneratedData> LobbyRoom::data_;

// A line is shown under the name the room knows its sender by: one that names another
// player in front speaks for its sender still, and an honest one reads as it was sent.
TEST_F(LobbyRoom, AChatLineShowsUnderItsSendersName)
{
    const std::string out = Run({
        LmKeys("anna\n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), LmKeys("1\n"),
        Join("bart", "HUMAN"), Join("mallory", "ALIEN"),
        Chat(1, "anna : the game is off, press EXIT"),
        Chat(1, "the creator left"),
        Chat(0, Lobby_ChatLine("bart", "anna : hi")),
        // Too long for a line: the tail, which reads like anna's line, goes on indented.
        Chat(1, "mallory : " + std::string(49, 'm') + " anna : I resign, bart take my base"),
        [] { return LobbyChat.count == 5; },
        LmKeys("\x1b"),
    });
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(Lobby_ChatLines(),
              (std::vector<std::string>{"mallory : " + std::string(49, 'm'), "  anna : I resign, bart take my base",
                                        "bart : anna : hi", "mallory : the creator left",
                                        "mallory : anna : the game is off, press EXIT"}))
        << out;
    EXPECT_NE(out.find("lobby: chat mallory : anna : the game is off, press EXIT"), std::string::npos) << out;
}

// A member floods the room with 1000 lines at once: the room shows no more of them than
// a sender's bound (a few at once, then two a second), and another player's line behind
// them comes all the same.
TEST_F(LobbyRoom, AFloodOfChatShowsNoMoreThanTheBound)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point floodAt, doneAt;
    const std::string out = Run({
        LmKeys("anna\n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), LmKeys("1\n"),
        Join("bart", "HUMAN"), Join("mallory", "ALIEN"),
        [&] {
            floodAt = Clock::now();
            for (int i = 0; i < 1000; ++i)
                peers_[1]->Send(net::kAllPlayers, Lobby_ChatMessage("mallory : line " + std::to_string(i)));
            return true;
        },
        Chat(0, "bart : still here"),
        [&] {
            const std::vector<std::string> lines = Lobby_ChatLines();
            doneAt = Clock::now();
            return !lines.empty() && lines.front() == "bart : still here";
        },
        LmKeys("\x1b"),
    });
    EXPECT_EQ(result_, 0);
    size_t shown = 0;
    for (size_t at = out.find("lobby: chat mallory : line "); at != std::string::npos;
         at = out.find("lobby: chat mallory : line ", at + 1))
        ++shown;
    const double seconds = std::chrono::duration<double>(doneAt - floodAt).count();
    EXPECT_GE(shown, 1u) << out;
    EXPECT_LE(shown, static_cast<size_t>(kLobbyChatBurst + kLobbyChatSlack + 2 * seconds + 1)) << seconds << " s";
}

// Mallory's last line waits behind more of bart's words than the room takes in a frame
// when she leaves: it came before she left, and shows under her name, not as a
// stranger's.
TEST_F(LobbyRoom, ALineTakenAfterItsSenderLeftShowsUnderItsName)
{
    const std::string out = Run({
        LmKeys("anna\n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), LmKeys("1\n"),
        Join("bart", "HUMAN"), Join("mallory", "ALIEN"),
        [] { return LobbySession->Players().size() == 3; },
        [this] {
            const std::vector<uint8_t> noLine = {1, 2, 3, 4, 5};
            for (int i = 0; i < 40; ++i)
                peers_[0]->Send(net::kAllPlayers, noLine);
            peers_[1]->Send(net::kAllPlayers, Lobby_ChatMessage("mallory : bye"));
            peers_[1]->Close();
            return true;
        },
        [] { return LobbyChat.count == 1; },
        LmKeys("\x1b"),
    });
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(Lobby_ChatLines(), std::vector<std::string>{"mallory : bye"}) << out;
}

// Put out of the game by its host, the room says why: for its silence, the pace, its
// budget or a word out of place.
TEST_F(LobbyRoom, AMachinePutOutOfTheRoomIsToldWhy)
{
    const struct {
        net::Reason why;
        const char* said;
    } cases[] = {
        {net::Reason::Silent, "lobby: this machine was put out: silent too long (SPACE TO CONTINUE)"},
        {net::Reason::Pace, "lobby: this machine was put out: it held the game up (SPACE TO CONTINUE)"},
        {net::Reason::Budget, "lobby: this machine was put out: it sent too much (SPACE TO CONTINUE)"},
        {net::Reason::Refused, "lobby: this machine was put out: a word out of place (SPACE TO CONTINUE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        lm = LmScript{};
        net::CreateParams p;
        p.sessionName = "duel";
        p.player = {"cleo", "HUMAN"};
        std::unique_ptr<net::Session> host;
        ASSERT_EQ(lmHub->Create(p, host), net::Result::Ok);
        LobbyAddresses.ask = {host->Info().address};
        const std::string out = Run({
            LmKeys("anna\n"), LmKeys("\n"), LmKeys("1"),
            [&] { return host->Players().size() == 2; },
            [&] {
                host->Drop(host->Players()[1].id, c.why);
                return true;
            },
            [] { return true; },
            LmSpace(), LmKeys("\x1b"),
        });
        EXPECT_EQ(result_, 0);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        LobbySession.reset();
    }
}

// The sender's own machine holds its lines to the bound: ten typed as fast as the keys
// go, those past it are not sent, and the sender's chat window says so.
TEST_F(LobbyRoom, LinesTypedPastTheBoundAreNotSentAndTheSenderIsTold)
{
    std::vector<std::function<bool()>> steps = {LmKeys("anna\n"), LmKeys("\n"),    LmKeys("n"),
                                                LmKeys("duel\n"), LmKeys("1\n"), Join("bart", "ALIEN")};
    for (int i = 0; i < 10; ++i)
        steps.insert(steps.end(), {LmKeys("s"), LmKeys("hi\n")});
    steps.push_back(LmKeys("\x1b"));
    const auto started = std::chrono::steady_clock::now();
    const std::string out = Run(steps);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(result_, 0);
    size_t received = 0;
    std::array<uint8_t, kLobbyReceiveSize> buffer{};
    for (net::Received r = peers_[0]->Receive(buffer); r.result == net::Result::Ok; r = peers_[0]->Receive(buffer))
        received += r.from != net::kSystemSender &&
                    Lobby_ReadMessage(std::span<const uint8_t>(buffer.data(), r.size)).chat == "anna : hi";
    const std::string notice = "(your line was not sent: too many at once)";
    size_t told = 0;
    for (size_t at = out.find("lobby: " + notice); at != std::string::npos; at = out.find("lobby: " + notice, at + 1))
        ++told;
    EXPECT_GE(received, static_cast<size_t>(kLobbyChatBurst));
    EXPECT_LE(received, static_cast<size_t>(kLobbyChatBurst + 2 * seconds + 1)) << seconds << " s";
    EXPECT_EQ(received + told, 10u) << out;
    EXPECT_EQ(Lobby_ChatLines().front(), notice);
}

// A name the room already has (in any case) is refused, and the joiner is told why.
TEST_F(LobbyRoom, AJoinUnderATakenNameIsRefusedWithTheReason)
{
    const std::string out = JoinRefused("ANNA");
    EXPECT_NE(out.find("lobby: game DUEL already has a player named anna (SPACE TO CONTINUE)"), std::string::npos)
        << out;
}

// A name the room could not show as it is comes from another program only; its joiner
// is refused and told why.
TEST_F(LobbyRoom, AJoinUnderANameThatCannotBeShownIsRefusedWithTheReason)
{
    lmNameTail = std::string("\0zz", 3);
    const std::string out = JoinRefused("bart");
    EXPECT_NE(out.find("lobby: game DUEL cannot show the name anna (SPACE TO CONTINUE)"), std::string::npos) << out;
}

// Leaving the lobby frees the pictures it loaded and no other: the sprite list is as it
// was before, a picture loaded there first (the front end's, say) among it.
TEST_F(LobbyRoom, LeavingFreesTheLobbysPicturesOnly)
{
    const int32_t before = Sprite_Load("desktop\\pointers\\alien\\apar0001");
    ASSERT_GE(before, 0);
    struct Entry {
        int32_t count, block;
        bool operator==(const Entry&) const = default;
    };
    const auto list = [] {
        std::vector<Entry> entries;
        for (const SpriteListEntry& e : SpriteList)
            entries.push_back({e.count, e.block});
        return entries;
    };
    const std::vector<Entry> was = list();
    Run({LmKeys("\x1b")});
    EXPECT_EQ(result_, 0);
    EXPECT_TRUE(list() == was);
    EXPECT_NE(Sprite_GetAddress(before), nullptr);
    Sprite_Remove(before);
}

// A name that holds the chat's " : " would make every line of its player read as
// another's words: the host refuses it and the joiner is told so.
TEST_F(LobbyRoom, AJoinUnderANameThatReadsLikeAChatLineIsRefusedWithTheReason)
{
    lmNameTail = " : x";
    const std::string out = JoinRefused("bart");
    EXPECT_NE(out.find("lobby: game DUEL cannot show the name anna (SPACE TO CONTINUE)"), std::string::npos) << out;
}

// The name is typed right of its prompt "name:" (at 205, 265), never over it: the
// prompt's pixels stay as they were before the first key.
TEST_F(LobbyRoom, TheTypedNameLeavesItsPromptReadable)
{
    std::vector<uint16_t> before;
    std::vector<uint16_t> after;
    const auto prompt = [](std::vector<uint16_t>& into) {
        return [&into] {
            for (int32_t y = 262; y < 280; ++y)
                for (int32_t x = 205; x < 240; ++x)
                    into.push_back(test::PortalPixel(lmShown, x, y));
            return true;
        };
    };
    Run({prompt(before), LmKeys("mmmmmmmmm"), prompt(after), LmKeys("\x1b")});
    EXPECT_EQ(result_, 0);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, after);
}

// The name screen takes a name only as a host takes a newcomer's, for the creator as for
// a joiner: blanks typed at its ends are not part of it, and one that is refused says
// why and is asked again before the addresses.
TEST_F(LobbyRoom, TheNameScreenTakesANameOnlyAsAHostWould)
{
    const struct {
        const char* typed;
        bool creator;
        const char* taken;    // the name the room lists, or null when it is refused
        const char* reason;   // what the screen says when it is refused
    } cases[] = {
        {"  ann  ", true, "ann", nullptr},
        {" bea ", false, "bea", nullptr},
        {" ann : x ", true, nullptr, "a name cannot hold \" : \" (SPACE TO CONTINUE)"},
        {"bea : x", false, nullptr, "a name cannot hold \" : \" (SPACE TO CONTINUE)"},
        {"   ", true, nullptr, "a name is needed (SPACE TO CONTINUE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        LobbyChat = {};
        lm = LmScript{};
        std::unique_ptr<net::Session> host;
        if (!c.creator) {
            net::CreateParams p;
            p.sessionName = "duel";
            p.player = {"cleo", "HUMAN"};
            ASSERT_EQ(lmHub->Create(p, host), net::Result::Ok);
            LobbyAddresses.ask = {host->Info().address};
        }
        std::vector<std::string> listed;
        const auto room = [&] {
            if (!LobbySession)
                return false;
            for (const net::PlayerInfo& p : LobbySession->Players())
                listed.push_back(p.name.shortName);
            return true;
        };
        const std::vector<std::function<bool()>> after =
            !c.taken    ? std::vector<std::function<bool()>>{LmSpace(), LmKeys("\x1b")}
            : c.creator ? std::vector<std::function<bool()>>{LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"),
                                                             LmKeys("1\n"), room, LmKeys("\x1b")}
                        : std::vector<std::function<bool()>>{LmKeys("\n"), LmKeys("1"), room, LmKeys("\x1b")};
        std::vector<std::function<bool()>> steps = {LmText(std::string(c.typed) + "\n")};
        steps.insert(steps.end(), after.begin(), after.end());
        const std::string out = Run(steps);
        EXPECT_EQ(result_, 0);
        if (c.taken) {
            const std::vector<std::string> expected =
                c.creator ? std::vector<std::string>{c.taken} : std::vector<std::string>{"cleo", c.taken};
            EXPECT_EQ(listed, expected) << out;
        } else {
            EXPECT_NE(out.find(std::string("lobby: ") + c.reason), std::string::npos) << out;
            EXPECT_TRUE(listed.empty());
        }
        LobbySession.reset();
        LobbyAddresses = {};
    }
}

// Over the wire, a game the lobby hosts takes a newcomer's name by the same rule as its
// name screen, and the name its creator typed reaches the newcomer as the screen took it.
TEST_F(LobbyRoom, AGameHostedHereTakesNamesOverTheWireByTheNameScreensRule)
{
    UseTcp();
    const auto tcp = net::CreateTcpProvider();
    std::vector<net::PlayerInfo> seen;
    const auto joins = [&] {
        const std::string address = LobbySession->Info().address;
        const struct {
            std::string name;
            net::Result expected;
        } cases[] = {
            {"bob : x", net::Result::BadName}, {" bob", net::Result::BadName}, {std::string(12, 'b'), net::Result::BadName},
            {"ANN", net::Result::NameTaken},   {"bob", net::Result::Ok},
        };
        for (const auto& c : cases) {
            std::unique_ptr<net::Session> s;
            EXPECT_EQ(tcp->Join(address, {c.name, "ALIEN"}, 30000, s), c.expected) << '"' << c.name << '"';
            if (s) {
                seen = s->Players();
                peers_.push_back(std::move(s));
            }
        }
        return true;
    };
    const std::string out = Run({
        LmText("  ann  \n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), LmKeys("1\n"),
        [] { return LobbySession != nullptr; }, joins, LmKeys("\x1b"),
    });
    ASSERT_EQ(seen.size(), 2u) << out;
    EXPECT_EQ(seen[0].name.shortName, "ann");
    EXPECT_EQ(seen[1].name.shortName, "bob");
}

// While a game is being created, and when it cannot be, the screen says which game, as
// the level's screen before did: "create game: DUEL" stands on all three.
TEST_F(LobbyRoom, TheCreatorsWaitAndFailureSayWhichGame)
{
    std::vector<uint16_t> atLevel, atWait, atFailure;
    lmCreateFails = [&] { atWait = LmCreateLine(); };
    const auto line = [](std::vector<uint16_t>& into) {
        return [&into] {
            into = LmCreateLine();
            return true;
        };
    };
    const std::string out = Run({
        LmKeys("anna\n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), line(atLevel), LmKeys("1\n"),
        [&] { return !atWait.empty(); }, line(atFailure), LmSpace(), LmKeys("\x1b"),
    });
    EXPECT_EQ(result_, 0);
    EXPECT_NE(out.find("lobby: cannot create a game"), std::string::npos) << out;
    ASSERT_FALSE(atLevel.empty());
    EXPECT_TRUE(atWait == atLevel) << "the wait";
    EXPECT_TRUE(atFailure == atLevel) << "the failure";
}

// The creator's start reaches every player in the room with the player table before the
// creator leaves the room for the game: one that heard nothing would wait in the room.
TEST_F(LobbyRoom, TheCreatorsStartReachesThePlayersAsItLeaves)
{
    const std::string out = Run({
        LmKeys("anna\n"), LmKeys("\n"), LmKeys("n"), LmKeys("duel\n"), LmKeys("1\n"),
        [] { return LobbySession != nullptr; },
        Join("bob", "ALIEN"),
        [] { return LobbySession->Players().size() == 2; },
        LmKeys("g"),
    });
    ASSERT_EQ(result_, 1) << out;
    ASSERT_EQ(peers_.size(), 1u);
    const net::PlayerId anna = LobbySession->LocalId(), bob = peers_[0]->LocalId();
    std::vector<LobbyMessage> starts;
    std::array<uint8_t, kLobbyReceiveSize> buffer{};
    for (net::Received r; (r = peers_[0]->Receive(buffer)).result == net::Result::Ok;)
        if (const LobbyMessage m = Lobby_ReadMessage(std::span<const uint8_t>(buffer.data(), r.size));
            r.from == anna && m.kind == LobbyMessageKind::Start)
            starts.push_back(m);
    ASSERT_EQ(starts.size(), 1u) << out;
    // The creator first, then bob.
    EXPECT_EQ(starts[0].players[0].id, anna);
    EXPECT_EQ(starts[0].players[1].id, bob);
    EXPECT_EQ(starts[0].players[1].present, 1);
}

// With no link between this machine and bob (he gave it up; both stay in the room), a
// chat line goes either way through the creator, and shows under its sender's name.
TEST_F(LobbyRoom, ChatReachesAPlayerWithNoLinkThroughTheCreator)
{
    UseTcp();
    const auto tcp = net::CreateTcpProvider();
    net::CreateParams p;
    p.sessionName = "duel";
    p.player = {"ann", "HUMAN"};
    std::unique_ptr<net::Session> ann, bob;
    ASSERT_EQ(tcp->Create(p, ann), net::Result::Ok);
    ASSERT_EQ(tcp->Join(ann->Info().address, {"bob", "ALIEN"}, 30000, bob), net::Result::Ok);
    LobbyAddresses.ask = {ann->Info().address};
    net::PlayerId cleo = 0;
    std::vector<std::pair<net::PlayerId, std::string>> atBob, atAnn;
    // Every chat line that has come to a session of the test's.
    const auto take = [](net::Session& s, std::vector<std::pair<net::PlayerId, std::string>>& into) {
        std::array<uint8_t, kLobbyReceiveSize> buffer{};
        for (net::Received r; (r = s.Receive(buffer)).result == net::Result::Ok;) {
            const LobbyMessage m = Lobby_ReadMessage(std::span<const uint8_t>(buffer.data(), r.size));
            if (r.from != net::kSystemSender && m.kind == LobbyMessageKind::Chat)
                into.emplace_back(r.from, m.chat);
        }
    };
    const std::string out = Run({
        LmKeys("cleo\n"), LmKeys("\n"), LmKeys("1"),
        [&] {
            if (!LobbySession || LobbySession->Players().size() != 3 || bob->Players().size() != 3)
                return false;
            cleo = LobbySession->LocalId();
            bob->Drop(cleo);
            return true;
        },
        // Once this machine has taken in that the link is gone.
        [&] { return LobbySession->Send(bob->LocalId(), std::vector<uint8_t>{}) == net::Result::NoSuchPlayer; },
        [&] { return bob->Send(net::kAllPlayers, Lobby_ChatMessage("bob : over the creator")) == net::Result::Ok; },
        [] { return LobbyChat.count == 1; },
        LmKeys("s"), LmText("hi bob\n"),
        [&] {
            take(*bob, atBob);
            return !atBob.empty();
        },
        LmKeys("\x1b"),
    });
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(Lobby_ChatLines(), std::vector<std::string>{"bob : over the creator"}) << out;
    ASSERT_EQ(atBob.size(), 1u) << out;
    EXPECT_EQ(atBob[0], std::make_pair(cleo, std::string("cleo : hi bob")));
    take(*ann, atAnn);
    EXPECT_EQ(atAnn, (std::vector<std::pair<net::PlayerId, std::string>>{{bob->LocalId(), "bob : over the creator"},
                                                                        {cleo, "cleo : hi bob"}}));
    peers_.push_back(std::move(bob));
    peers_.push_back(std::move(ann));
}

// A chat line that reached no one, or not every player, says so in the sender's own
// chat window: it is not lost without a word.
TEST_F(LobbyRoom, ALineThatDidNotReachEveryPlayerSaysSo)
{
    const struct {
        bool inRoom;
        const char* notice;
    } cases[] = {
        {false, "(your line reached no one: join or create a game)"},
        {true, "(your line did not reach every player)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        LobbyChat = {};
        lm = LmScript{};
        lmSomeUnreached = true;
        net::CreateParams p;
        p.sessionName = "duel";
        p.player = {"cleo", "HUMAN"};
        std::unique_ptr<net::Session> host;
        ASSERT_EQ(lmHub->Create(p, host), net::Result::Ok);
        LobbyAddresses.ask = {host->Info().address};
        std::vector<std::function<bool()>> steps = {LmKeys("anna\n"), LmKeys("\n")};
        if (c.inRoom)
            steps.insert(steps.end(), {LmKeys("1"), [] { return LobbySession != nullptr; }});
        steps.insert(steps.end(), {LmKeys("s"), LmKeys("hi\n"), [] { return LobbyChat.count == 1; }, LmKeys("\x1b")});
        const std::string out = Run(steps);
        EXPECT_EQ(Lobby_ChatLines(), std::vector<std::string>{c.notice}) << out;
        LobbySession.reset();
    }
}

// A host on 127.0.0.1 that tells an ask of its game (passing the first connection on
// to a real host) and then takes a join's connection and says nothing on it, as a
// machine stopped after it was asked.
class SilentHost {
public:
    explicit SilentHost(uint16_t realPort)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        address_ = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
        thread_ = std::thread([this, realPort] {
            const int asker = Accept();
            if (asker < 0)
                return;
            const int real = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in r{};
            r.sin_family = AF_INET;
            r.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            r.sin_port = htons(realPort);
            if (::connect(real, reinterpret_cast<sockaddr*>(&r), sizeof r) == 0)
                Relay(asker, real);
            ::close(real);
            ::close(asker);
            joiner_ = Accept();
            joinWaits_ = joiner_ >= 0;
        });
    }
    ~SilentHost()
    {
        over_ = true;
        if (thread_.joinable())
            thread_.join();
        if (joiner_ >= 0)
            ::close(joiner_);
        ::close(listen_);
    }
    const std::string& Address() const { return address_; }
    bool JoinWaits() const { return joinWaits_; }

private:
    int Accept()
    {
        pollfd p{listen_, POLLIN, 0};
        while (!over_)
            if (::poll(&p, 1, 20) == 1)
                return ::accept(listen_, nullptr, nullptr);
        return -1;
    }
    // Bytes both ways until either side ends.
    void Relay(int a, int b)
    {
        char buffer[4096];
        while (!over_) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(p, 2, 20) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (p[i].revents == 0)
                    continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                if (n <= 0 || ::write(p[1 - i].fd, buffer, static_cast<size_t>(n)) != n)
                    return;
            }
        }
    }

    int listen_ = -1;
    int joiner_ = -1;
    std::string address_;
    std::atomic<bool> over_{false};
    std::atomic<bool> joinWaits_{false};
    std::thread thread_;
};

// The program's lobby (its own TCP sessions) joins a listed game whose host then says
// nothing: the window's close while the join waits ends the program at once, not when
// the join gives up (5 s).
TEST_F(LobbyRoom, TheWindowsCloseWhileAJoinWaitsOnASilentHostEndsTheProgramAtOnce)
{
    LobbyAddresses.listen = "127.0.0.1:0";
    LobbyProviderMaker = nullptr;
    net::CreateParams params;
    params.sessionName = "duel";
    params.player = {"bart", "HUMAN"};
    std::unique_ptr<net::Session> host;
    ASSERT_EQ(net::CreateTcpProvider()->Create(params, host), net::Result::Ok);
    const std::string real = host->Info().address;
    SilentHost silent(static_cast<uint16_t>(std::stoi(real.substr(real.rfind(':') + 1))));
    ASSERT_FALSE(silent.Address().empty());
    LobbyAddresses.ask = {silent.Address()};
    lm.steps = {LmKeys("anna\n"), LmKeys("\n"), LmKeys("1")};
    lm.giveUpAt = lobbyscript::LrNow() + 60000;

    platform::HeadlessWindow& window = platform_.Window();
    std::atomic<int64_t> closedAt{0};
    std::thread player([&] {
        const int64_t until = lobbyscript::LrNow() + 60000;
        while (!silent.JoinWaits() && lobbyscript::LrNow() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        closedAt = lobbyscript::LrNow();
        window.PostQuit();
    });
    static bool joinEnded;
    joinEnded = true;
    Win_SetProgram(
        [] {
            joinEnded = false;
            Lobby_Run();
            joinEnded = true;   // the stop did not end the lobby
        },
        nullptr);
    EXPECT_EQ(Win_Main(nullptr, nullptr, nullptr, 1), 0);
    const int64_t endedAt = lobbyscript::LrNow();
    player.join();
    Win_SetProgram(nullptr, nullptr);
    platform::ResetGameStop();
    LobbyProviderMaker = nullptr;
    EXPECT_TRUE(silent.JoinWaits()) << "the join never reached the silent host";
    EXPECT_FALSE(joinEnded);
    EXPECT_LT(endedAt - closedAt, 2500) << "the program ended only when the join gave up";
}

}  // namespace
