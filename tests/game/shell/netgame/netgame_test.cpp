// A network game played by three copies of the game program, each headless on a fresh
// generated set and driven by a route of scripted input (--input): one creates a game
// through the main menu's NETWORK row and the lobby, two join it the same way (a second
// human and an alien; in the first run two aliens), all three start network level 2 and
// play it to its end: the level is a skirmish, and the mission ends when the last of one
// side falls. A second run kills a client mid-mission, a third the server; the others
// play on to the end. A fourth stops one of two aliens mid-mission until the others play on
// without it: resumed, it says it was put out and claims no win.
// The lobby is met through its screens as a player does: the create button, the game's
// line in the session window and the start button are clicked. In the first run a
// fourth program, not the game's creator, joins the room and sends a start that names
// only itself and a kill: every room ignores both, and the three play on.
//
// What must agree: the world goes from the server to each client in turn within a
// frame, and nothing but the world is shared (each machine keeps its own routes and
// random generator). So each client's world as it took it (the digest log's "r") is
// the world the server sent it in that frame ("s<slot>:"), and the client's world at
// the end of its frame ("w") is the world the server took back from it ("b<slot>:").
// Both hold for every client and every frame, from whichever machine serves; after the
// server is killed the new one may be a frame ahead of the others (it may have served
// one client of the frame in which the old one fell), by the same count to the end.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/lobby/lobby.h"
#include "platform/net/session.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/readfile.h"
#include "tests/support/waitfor.h"
#include "tools/gendata/dataset.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kDeadlineMs = 120000;

// The shared wait, with the longer patience and slower polling a whole networked game needs.
bool WaitFor(const std::function<bool()>& done)
{
    return test::WaitFor(done, std::chrono::milliseconds(kDeadlineMs), std::chrono::milliseconds(20));
}

// One machine's frame in its digest log.
struct FrameLine {
    std::string world, taken;                     // "w", "r"
    std::map<int, std::string> sent, back;        // "s<slot>:", "b<slot>:"
};
using DigestLog = std::map<int, FrameLine>;

DigestLog ReadDigests(const fs::path& path)
{
    DigestLog log;
    std::istringstream in(test::ReadText(path));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        int frame = 0;
        std::string w;
        if (!(words >> frame))
            continue;
        FrameLine& f = log[frame];
        while (words >> w) {
            const size_t colon = w.find(':');
            if (w[0] == 'w' && w.size() == 17)
                f.world = w.substr(1);
            else if (w[0] == 'r')
                f.taken = w.substr(1);
            else if ((w[0] == 's' || w[0] == 'b') && colon != std::string::npos)
                (w[0] == 's' ? f.sent : f.back)[std::stoi(w.substr(1, colon - 1))] = w.substr(colon + 1);
        }
    }
    return log;
}

// The route of every machine: the menu's NETWORK row, a side and a difficulty, a name
// in the lobby, the addresses as given; the creator makes a game of level 2 (the create
// button) and starts it (the start button) once the test says the room is full, the
// others wait for the test's word, ask again for games (Space) until one is listed,
// however long a busy machine takes to answer, and join the first found (a click on
// its line). Then past the launch screen and the desktop's start, and the
// mission is left to its end. Each click waits for its screen to take input: the logo,
// the side's animation and the panel's slides keep time, so their frames are fewer or
// more with the machine's load.
std::string Route(bool host, bool alien, const std::string& name, const fs::path& go)
{
    std::string r = "until screen menu\n"
                    "click 320 283\n"   // NETWORK
                    "until screen side\n";
    r += alien ? "click 500 240\nuntil screen difficulty\nclick 150 135\n"   // the alien side, EASY
               : "click 100 240\nuntil screen difficulty\nclick 400 135\n";  // the human side, EASY
    r += "until screen lobby\ntype " + name + "\nkey return\nwait 30\nkey return\nwait 30\n";
    if (host)
        r += "click 220 410\nwait 20\ntype skirmish\nkey return\nwait 10\ntype 2\nkey return\nuntil-file " +
             go.string() + "\nclick 160 418\n";
    else
        r += "until-file " + go.string() + "\nuntil lobby-games 1 space\nclick 250 113\n";
    r += "until mission-frame 5 space\n"   // a key for the launch screen and the desktop's start
         "until mission-over\n"
         "end\n";
    return r;
}

// A free port of the loopback for the creator: taken and let go, so that every machine
// can be started at once with the address.
int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = -1;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

struct Machine {
    const char* name;
    bool alien;
    fs::path dir;
    pid_t pid = -1;
    int status = -1;   // exit status; 128 + n when killed by signal n

    fs::path Out() const { return dir / "out.txt"; }
    fs::path Digests() const { return dir / "digest.txt"; }
    std::string Output() const { return test::ReadText(Out()); }
    int LastFrame() const
    {
        const DigestLog log = ReadDigests(Digests());
        return log.empty() ? 0 : log.rbegin()->first;
    }
    bool Reaped()
    {
        int raw = 0;
        if (pid > 0 && waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            pid = -1;
        }
        return pid <= 0;
    }
};

// Waits for `done` for as long as the programs keep going: false when none of their
// logs (standard output, digests) has grown for the whole patience, as when a program
// has stopped or waits for what never comes, and false once the limit has passed, as
// when a mission never ends. A busy machine that runs them slowly makes them take
// longer, never fail.
bool WaitWhileGoing(const std::vector<Machine>& machines, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = test::kGoingLimit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    const auto grown = [&] {
        uintmax_t total = 0;
        for (const Machine& m : machines)
            for (const fs::path& log : {m.Out(), m.Digests()}) {
                std::error_code error;
                const uintmax_t size = fs::file_size(log, error);
                total += error ? 0 : size;
            }
        return total;
    };
    for (;;) {
        const uintmax_t before = grown();
        const bool moved = WaitFor([&] {
            return done() || grown() != before || std::chrono::steady_clock::now() > until;
        });
        if (done())
            return true;
        if (!moved || std::chrono::steady_clock::now() > until)
            return false;
    }
}

struct KillCase {
    const char* name;
    int killed;   // the machine killed once its mission has run kKillAt frames; -1 none
    bool twoAliens;   // machine 1 is an alien too: one human against two aliens
    bool stopped = false;   // the machine is stopped instead, until the others play on without it, then resumed
};

// Machine 0 creates the game (a human), 1 is the second human (or alien), 2 the alien.
const KillCase kKillCases[] = {
    {"NoneKilled", -1, true},
    {"AClientKilled", 1, false},
    {"TheServerKilled", 0, false},
    {"AnAlienStopped", 2, true, true},
};

constexpr int kKillAt = 20;

// One game of three programs: started, met in the lobby and (by its case) one killed.
struct Game {
    const KillCase* c = nullptr;
    fs::path base;
    std::vector<Machine> machines;
    bool met = false;
    int killedAt = -1;   // the killed machine's last frame
    int play = 0;        // the play of the case (it is played again when its kill came late)

    std::string Name() const { return std::string(c->name) + std::to_string(play); }
    fs::path Go(const char* what) const { return base / (Name() + "-" + what); }

    // A fresh set and route for the machine, then the program on them; `go` is the
    // file whose making lets its route go on in the lobby.
    bool Start(Machine& m, const std::string& address, bool host, const fs::path& go)
    {
        m.dir = base / (Name() + "-" + m.name);
        if (const auto written = test::WriteGeneratedSet(m.dir / "data", gendata::StartAt::FrontEnd); !written) {
            ADD_FAILURE() << written.message();
            return false;
        }
        const fs::path route = m.dir / "route.txt";
        std::ofstream(route) << Route(host, m.alien, m.name, go);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m.Out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string data = (m.dir / "data").string(), input = route.string(), digests = m.Digests().string();
        const char* argv[] = {TAVROSK_PROGRAM, "--data", data.c_str(), "--input", input.c_str(), "--digest",
                              digests.c_str(), host ? "--listen" : "--join", address.c_str(), nullptr};
        const int spawned =
            posix_spawn(&m.pid, TAVROSK_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << m.name;
        return spawned == 0;
    }

    static bool Said(const Machine& m, const std::string& text, int times = 1)
    {
        return WaitFor([&] {
            const std::string out = m.Output();
            int seen = 0;
            for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
                ++seen;
            return seen >= times;
        });
    }

    // A fourth program in the room that did not create the game sends a start naming
    // only itself and a kill: every room ignores both, and it leaves.
    void Stranger(const std::string& address)
    {
        namespace net = platform::net;
        std::unique_ptr<net::Session> s;
        ASSERT_EQ(net::CreateTcpProvider()->Join(address, {"mallory", "ALIEN"}, 10000, s), net::Result::Ok);
        for (const Machine& m : machines)
            ASSERT_TRUE(Said(m, "lobby: 4 player(s)")) << m.Output();
        std::array<NetPlayer, kNetSlots> alone{};
        alone[0].present = 1;
        alone[0].id = s->LocalId();
        std::snprintf(alone[0].name.data(), alone[0].name.size(), "mallory");
        ASSERT_EQ(s->Send(net::kAllPlayers, Lobby_StartMessage(alone)), net::Result::Ok);
        ASSERT_EQ(s->Send(net::kAllPlayers, Lobby_KillMessage()), net::Result::Ok);
        for (const Machine& m : machines) {
            EXPECT_TRUE(Said(m, "lobby: a start from a player who did not create the game is ignored")) << m.Output();
            EXPECT_TRUE(Said(m, "lobby: a kill from a player who did not create the game is ignored")) << m.Output();
        }
        s->Close();
        ASSERT_TRUE(Said(machines[0], "lobby: 3 player(s)", 2)) << machines[0].Output();
    }

    // The three start at once. The creator hosts; the joiners join one after the other,
    // so that the second human takes slot 1 and the alien slot 2; the creator starts with
    // the three in. A human thus serves after the creator.
    void Meet()
    {
        machines = {{"anna", false, {}}, {"cleo", c->twoAliens, {}}, {"bart", true, {}}};
        const int port = FreePort();
        ASSERT_GT(port, 0);
        const std::string address = "127.0.0.1:" + std::to_string(port);
        ASSERT_TRUE(Start(machines[0], address, true, Go("full")));
        ASSERT_TRUE(Start(machines[1], address, false, Go("hosted")));
        ASSERT_TRUE(Start(machines[2], address, false, Go("joined")));
        ASSERT_TRUE(Said(machines[0], "lobby: hosting SKIRMISH at " + address)) << machines[0].Output();
        std::ofstream(Go("hosted")) << "go\n";
        ASSERT_TRUE(Said(machines[1], "lobby: joined")) << machines[1].Output();
        std::ofstream(Go("joined")) << "go\n";
        ASSERT_TRUE(Said(machines[0], "lobby: 3 player(s)")) << machines[0].Output() << machines[2].Output();
        if (c->killed < 0)
            Stranger(address);
        std::ofstream(Go("full")) << "go\n";
        for (size_t m = 0; m < 3; ++m)
            ASSERT_TRUE(Said(machines[m], "lobby: start: slot " + std::to_string(m) + " of 3"))
                << machines[m].Output();
        met = true;
    }

    // Meets and, by the case, kills a machine mid-mission.
    void Play()
    {
        for (;; ++play) {
            Meet();
            if (!met || c->killed < 0)
                return;
            Machine& k = machines[static_cast<size_t>(c->killed)];
            ASSERT_TRUE(WaitWhileGoing(machines, [&] { return k.LastFrame() >= kKillAt; })) << k.Output();
            if (c->stopped) {
                // Stopped past the silence limit: the others drop it and play on, then it
                // resumes, learns it is out and ends its mission with no result of its own.
                kill(k.pid, SIGSTOP);
                killedAt = k.LastFrame();
                Machine& server = machines[0];
                EXPECT_TRUE(WaitWhileGoing(machines, [&] { return server.LastFrame() > killedAt + 10 || server.Reaped(); },
                                           std::chrono::minutes(2)))
                    << server.Output();
                kill(k.pid, SIGCONT);
                ASSERT_TRUE(WaitWhileGoing(machines, [&] { return k.Reaped(); })) << k.Output();
                EXPECT_EQ(k.status, 0) << k.Output();
                return;
            }
            kill(k.pid, SIGKILL);
            ASSERT_TRUE(WaitFor([&] { return k.Reaped(); }));
            // The skirmish is short: a test held back on a busy machine may kill only after
            // the machine played it to its end and left. That play shows no drop; it is
            // played again (a machine that fell by itself has another status).
            if (k.status == 0 && play < 2) {
                EndAll();
                continue;
            }
            EXPECT_EQ(k.status, 128 + SIGKILL) << k.Output();
            killedAt = k.LastFrame();
            return;
        }
    }

    // Ends every program of the play.
    void EndAll()
    {
        for (Machine& m : machines)
            if (!m.Reaped()) {
                kill(m.pid, SIGKILL);
                EXPECT_TRUE(WaitFor([&] { return m.Reaped(); })) << m.Output();
            }
        met = false;
    }

    // Every client's world as taken and handed back against what its server sent and
    // took back, in every frame both logged.
    void ExpectWorldsAgree() const
    {
        const int killed = c->killed;
        std::vector<DigestLog> logs;
        for (const Machine& m : machines)
            logs.push_back(ReadDigests(m.Digests()));
        // Who serves: machine 0, then (when it was killed) machine 1.
        const int next = killed == 0 ? 1 : 0;
        // The new server's lead over the others, from the first frame it served.
        int ahead = 0;
        for (int slot : {1, 2}) {
            if (slot == killed)
                continue;
            int agreed = 0, frames = 0, disagreed = 0;
            for (const auto& [frame, line] : logs[static_cast<size_t>(slot)]) {
                if (line.taken.empty())
                    continue;
                ++frames;
                // The serving machine's line for this frame: the first server's while it
                // served (a killed one's log stands to its last frame), else the new one's.
                const FrameLine* server = nullptr;
                for (int m : {0, next}) {
                    for (int d : {0, 1}) {
                        if (m == 0 && d != 0)
                            continue;
                        const auto it = logs[static_cast<size_t>(m)].find(frame + d);
                        if (it != logs[static_cast<size_t>(m)].end() && it->second.sent.count(slot) &&
                            it->second.sent.at(slot) == line.taken) {
                            server = &it->second;
                            if (m == next && next != 0)
                                ahead = d;
                        }
                    }
                }
                if (!server) {
                    ++disagreed;
                    continue;
                }
                ++agreed;
                EXPECT_TRUE(!server->back.count(slot) || server->back.at(slot) == line.world)
                    << "machine " << slot << " frame " << frame << ": its world is not the one its server took back";
            }
            SCOPED_TRACE(testing::Message() << "machine " << slot << ", new server ahead by " << ahead);
            EXPECT_GT(frames, slot == next ? kKillAt - 5 : 60);
            // The frame in which its server fell may find this machine's world taken
            // from it but never logged.
            EXPECT_LE(disagreed, killed == 0 ? 1 : 0);
            EXPECT_GE(agreed, frames - 1);
        }
    }
};

// The three games run side by side, each played by a thread of its own, so that the
// waits of one program's start and frames overlap the others'.
class NetGame : public ::testing::TestWithParam<KillCase> {
protected:
    static void SetUpTestSuite()
    {
        root_ = new test::DataFolder;
        std::vector<std::thread> players;
        for (size_t i = 0; i < std::size(kKillCases); ++i) {
            games_[i].c = &kKillCases[i];
            games_[i].base = root_->Outside();
            players.emplace_back([i] { games_[i].Play(); });
        }
        for (std::thread& t : players)
            t.join();
    }
    static void TearDownTestSuite()
    {
        for (Game& g : games_)
            for (Machine& m : g.machines)
                if (!m.Reaped()) {
                    kill(m.pid, SIGKILL);
                    waitpid(m.pid, nullptr, 0);
                }
        delete root_;
        root_ = nullptr;
    }

    Game& Played() const
    {
        for (Game& g : games_)
            if (std::string(g.c->name) == GetParam().name)
                return g;
        return games_[0];
    }

    static test::DataFolder* root_;
    static std::array<Game, std::size(kKillCases)> games_;
};
test::DataFolder* NetGame::root_ = nullptr;
std::array<Game, std::size(kKillCases)> NetGame::games_;

TEST_P(NetGame, ThreeProgramsPlayTheSameMissionToItsEnd)
{
    Game& g = Played();
    ASSERT_TRUE(g.met);
    const int killed = g.c->killed;
    if (killed >= 0) {
        ASSERT_GE(g.killedAt, kKillAt);
    }
    if (g.c->stopped) {
        // Put out while it stood still: it says so (the one serving heard nothing from it, or
        // waited on it too long), and claims no win.
        const std::string out = g.machines[static_cast<size_t>(killed)].Output();
        EXPECT_NE(out.find("the last mission was cut off: this machine was put out: "), std::string::npos) << out;
        EXPECT_EQ(out.find("the last mission was won"), std::string::npos) << out;
    }
    for (size_t i = 0; i < g.machines.size(); ++i) {
        Machine& m = g.machines[i];
        if (static_cast<int>(i) == killed)
            continue;
        ASSERT_TRUE(WaitWhileGoing(g.machines, [&] { return m.Reaped(); })) << m.name << "\n" << m.Output();
        EXPECT_EQ(m.status, 0) << m.name << "\n" << m.Output();
        // The mission ended by its own rule, the last of one side falling, with nobody
        // giving orders: with two humans the alien's lone laser man fell to them, whoever
        // of them was left; one human against two aliens fought it out with them (every
        // unit starts within reach of every enemy), and every machine tells the same side
        // won.
        const std::string out = m.Output();
        const Machine& first = g.machines[killed == 0 ? 1 : 0];
        const bool firstWon = first.Output().find("the last mission was won") != std::string::npos;
        const bool humansWon = first.alien != firstWon;
        EXPECT_TRUE(humansWon || g.c->twoAliens) << first.Output();
        EXPECT_NE(out.find(m.alien == humansWon ? "the last mission was lost" : "the last mission was won"),
                  std::string::npos)
            << m.name << "\n" << out;
        // The killed machine fell mid-mission: the others played on well past it.
        EXPECT_GT(m.LastFrame(), std::max(g.killedAt, kKillAt) + 20) << m.name;
    }
    g.ExpectWorldsAgree();
}

INSTANTIATE_TEST_SUITE_P(, NetGame, ::testing::ValuesIn(kKillCases),
                         [](const testing::TestParamInfo<KillCase>& i) { return i.param.name; });

}  // namespace
