// The screen tour: runs the game headless on a data set, plays a route of scripted
// keys and pointer moves through its screens and writes one PNG per screen, with a
// list of the pictures' digests.
//
//   tour ROUTE DATA OUT
//
// The route is the scripted input of game/shell/inputroute.h, with the tour's own verbs:
//   shot NAME [N]      let N frames pass (default 20), then take the picture NAME
//   campaign-end SIDE RESULT
//                      play the end of a campaign of SIDE (1 human, 2 alien) that was won (1)
//                      or lost (2) over the screen that is up, as the campaign rules
//                      would after the deciding mission; the next commands run inside it
//   plain X Y W H      the last picture's rectangle is of one colour: a box or a pointer
//                      drawn over a plain ground or a frame's edge would break it
//   same SHOT X Y W H  the last picture's rectangle shows what it showed in the earlier
//                      picture SHOT: what a box must leave alone stayed as it was
//   end                stop the program
// and the other players of a network game, in-process sessions that the lobby finds and
// joins (the lobby's own sessions are in-process too, so every message is there on the
// frame it was sent):
//   peer-host NAME SIDE MAX PORT GAME
//                      a player (1 human, 2 alien) hosts the game GAME of at most MAX players,
//                      made for PORT; its address is among those the lobby asks
//   peer-join NAME SIDE
//                      a player joins the game the lobby hosts
//   peer-chat N TEXT   peer N (in the order they came) says TEXT
//   peer-lock N        peer N's game starts: it takes nobody else
//   peer-kill N        peer N ends its game for everyone
//   peer-leave N       peer N leaves its game
// Time moves only as the game waits for it, and input is given between frames, so a
// run is the same, frame by frame, in every build.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/winshell/winshell.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/gamework/campaignend.h"
#include "game/lobby/lobby.h"
#include "game/shell/inputroute.h"
#include "game/shell/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/tour/png.h"

namespace {

// A virtual clock that the game thread moves: its waits jump to their deadline once
// the attached threads (the timer thread) have run what fell due before it.
class TourClock final : public platform::Clock {
public:
    uint64_t NowMicros() override { return clock_.NowMicros(); }
    bool WaitUntil(uint64_t deadline, const std::atomic<bool>& stop) override
    {
        if (attached_)
            return clock_.WaitUntil(deadline, stop);
        const uint64_t now = clock_.NowMicros();
        if (deadline > now)
            clock_.Advance(deadline - now);
        waited_.store(true);
        return true;
    }
    void Wake() override { clock_.Wake(); }
    void Attach() override
    {
        attached_ = true;
        clock_.Attach();
    }
    void Detach() override
    {
        clock_.Detach();
        attached_ = false;
    }
    // The calendar stands still but for the clock's own time: a campaign's clock reads
    // the same in every run.
    uint64_t CalendarSeconds() override { return 1800000000 + clock_.NowMicros() / 1000000; }
    // One tick of time for a game that idles on a timer of its own (a flic's clock).
    void Tick() { clock_.Advance(1000000 / 70); }
    // A frame in which the game did not wait for time moves it by one tick.
    void EndFrame()
    {
        if (!waited_.exchange(false))
            clock_.Advance(1000000 / 70);
    }

private:
    platform::VirtualClock clock_;
    std::atomic<bool> waited_{false};
    static thread_local bool attached_;
};
thread_local bool TourClock::attached_ = false;

class TourBackend final : public platform::Backend {
public:
    std::string_view Name() const override { return "tour"; }
    platform::Clock& GetClock() override { return clock_; }
    platform::Window& GetWindow() override { return window_; }
    platform::AudioDevice& GetAudio() override { return audio_; }
    platform::ConsoleWindow& GetConsole() override { return console_; }
    void MessageBox(std::string_view caption, std::string_view text, platform::MessageIcon) override
    {
        std::fprintf(stderr, "tour: message box [%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
    }
    bool PacedIdle() const override { return false; }
    TourClock& Tour() { return clock_; }

private:
    TourClock clock_;
    platform::HeadlessWindow window_;
    platform::HeadlessConsole console_;
    platform::NullAudio audio_;
};

// The other players of a network game: sessions of one in-process hub, shared with
// the lobby's.
namespace net = platform::net;
struct Peers {
    std::unique_ptr<net::Provider> hub = net::CreateLoopbackProvider(nullptr, Lobby_NamePolicy());
    std::vector<std::pair<std::string, std::unique_ptr<net::Session>>> players;   // name, session
};
Peers peers;

// The lobby's provider: the peers' hub.
class PeerProvider final : public net::Provider {
public:
    std::vector<net::SessionInfo> Enumerate(std::span<const std::string> hosts, uint32_t timeoutMs) override
    {
        return peers.hub->Enumerate(hosts, timeoutMs);
    }
    net::Result Create(const net::CreateParams& params, std::unique_ptr<net::Session>& out) override
    {
        return peers.hub->Create(params, out);
    }
    net::Result Join(const std::string& address, const net::PlayerName& player, uint32_t timeoutMs,
                     std::unique_ptr<net::Session>& out) override
    {
        return peers.hub->Join(address, player, timeoutMs, out);
    }
};

net::PlayerName PeerName(const std::string& name, int32_t side) { return {name, side == 1 ? "HUMAN" : "ALIEN"}; }

// A peer's command; false when it cannot be done (no such peer, no game to join).
bool PeerStep(const RouteCommand& c)
{
    if (c.verb == "peer-host") {
        std::istringstream words(c.name);
        std::string name, game;
        words >> name >> game;
        net::CreateParams p;
        p.sessionName = game;
        p.maxPlayers = c.b;
        p.port = static_cast<uint16_t>(c.c);
        p.player = PeerName(name, c.a);
        std::unique_ptr<net::Session> s;
        if (peers.hub->Create(p, s) != net::Result::Ok)
            return false;
        LobbyAddresses.ask.push_back(s->Info().address);
        peers.players.emplace_back(name, std::move(s));
        return true;
    }
    if (c.verb == "peer-join") {
        std::unique_ptr<net::Session> s;
        if (!LobbySession || peers.hub->Join(LobbySession->Info().address, PeerName(c.name, c.a), 0, s) != net::Result::Ok)
            return false;
        peers.players.emplace_back(c.name, std::move(s));
        return true;
    }
    if (c.a < 0 || static_cast<size_t>(c.a) >= peers.players.size() || !peers.players[static_cast<size_t>(c.a)].second)
        return false;
    auto& [name, session] = peers.players[static_cast<size_t>(c.a)];
    if (c.verb == "peer-chat")
        return session->Send(net::kAllPlayers, Lobby_ChatMessage(Lobby_ChatLine(name, c.name))) == net::Result::Ok;
    if (c.verb == "peer-lock")
        session->Lock();
    else if (c.verb == "peer-kill")
        return session->Send(net::kAllPlayers, Lobby_KillMessage()) == net::Result::Ok;
    else if (c.verb == "peer-leave")
        session.reset();
    return true;
}

// The tour's own verbs.
bool ReadTourVerb(RouteCommand& c, std::istringstream& words)
{
    std::string w;
    if (c.verb == "peer-host") {
        std::string name, game;
        if (!(words >> name >> c.a >> c.b >> c.c >> game))
            return false;
        c.name = name + " " + game;
        return true;
    }
    if (c.verb == "peer-join")
        return static_cast<bool>(words >> c.name >> c.a);
    if (c.verb == "peer-chat") {
        if (!(words >> c.a))
            return false;
        std::getline(words >> std::ws, c.name);
        return !c.name.empty();
    }
    if (c.verb == "peer-lock" || c.verb == "peer-kill" || c.verb == "peer-leave")
        return static_cast<bool>(words >> c.a);
    if (c.verb == "shot") {
        c.a = 20;
        if (!(words >> c.name))
            return false;
        if (words >> w)
            c.a = std::atoi(w.c_str());
        return true;
    }
    if (c.verb == "plain" || c.verb == "same") {
        if (c.verb == "same" && !(words >> c.name))
            return false;
        // x, y, width, height: the first three in a, b, c, the height in the word.
        int32_t h = 0;
        if (!(words >> c.a >> c.b >> c.c >> h) || c.c <= 0 || h <= 0)
            return false;
        c.word = std::to_string(h);
        return true;
    }
    if (c.verb == "campaign-end")
        return static_cast<bool>(words >> c.a >> c.b) && (c.a == 1 || c.a == 2) && (c.b == 1 || c.b == 2);
    return c.verb == "end";
}

uint8_t Expand(uint32_t v, int bits) { return static_cast<uint8_t>(bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4)); }

// What the window shows now, as rows of red, green and blue.
bool ScreenPicture(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb)
{
    std::lock_guard lock(WinDisplay.lock);
    const bool full = WinDisplay.fullScreen && !WinDisplay.surface.empty();
    const std::vector<uint8_t>& src = full ? WinDisplay.surface : WinDisplay.backBuffer;
    const int32_t pitch = full ? WinDisplay.surfacePitch : WinDisplay.backRowBytes;
    const int32_t bits = WinDisplay.bits;
    width = WinDisplay.width;
    height = WinDisplay.height;
    const int32_t bytes = (bits + 7) / 8;
    if (width <= 0 || height <= 0 || src.size() < static_cast<size_t>(pitch) * static_cast<size_t>(height))
        return false;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* s = src.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch) +
                               static_cast<size_t>(x) * static_cast<size_t>(bytes);
            uint8_t* d = rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            if (bytes == 2) {
                const uint32_t v = s[0] | s[1] << 8;
                d[0] = Expand(v >> 11, 5);
                d[1] = Expand((v >> 5) & 0x3F, 6);
                d[2] = Expand(v & 0x1F, 5);
            } else if (bytes == 1) {
                const WinPaletteEntry& e = GamePalette[s[0]];
                d[0] = e.red;
                d[1] = e.green;
                d[2] = e.blue;
            } else {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        }
    return true;
}

uint64_t Digest(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct Tour {
    std::vector<RouteCommand> route;
    Picture last;                          // the last picture taken, which the checks read
    std::map<std::string, Picture> kept;   // the pictures a `same` looks back at
    std::string out;
    TourBackend* backend = nullptr;
    size_t step = 0;
    int32_t frame = 0;         // frames into the current command
    int32_t shots = 0;
    std::FILE* digests = nullptr;
    std::atomic<int64_t> frames{0};
    // Set while a sequence runs whose flics wait on their timer without waiting for
    // the clock: a ticker then moves the time while no frame comes. Each call of the
    // flic player draws at most one frame, so what is shown does not depend on when
    // the ticks come.
    std::atomic<bool> idleTicks{false};
};
Tour run;

[[noreturn]] void Finish(int code)
{
    if (run.digests)
        std::fclose(run.digests);
    platform::ExitProcess(code);
}

bool TakeShot(const std::string& name)
{
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (!ScreenPicture(w, h, rgb)) {
        std::fprintf(stderr, "tour: no picture for %s\n", name.c_str());
        return false;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++run.shots);
    const std::string file = prefix + name;
    const std::vector<uint8_t> png = tour::PngImage(w, h, rgb);
    std::ofstream(run.out + "/" + file + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::fprintf(run.digests, "%s %016llx\n", file.c_str(), static_cast<unsigned long long>(Digest(rgb)));
    std::fflush(run.digests);
    run.last = Picture{w, h, std::move(rgb)};
    for (const RouteCommand& c : run.route)
        if (c.verb == "same" && c.name == name)
            run.kept[name] = run.last;
    return true;
}

// A `plain` or `same` check of the last picture; says on standard error where it fails.
bool CheckPixels(const RouteCommand& c)
{
    const Picture& now = run.last;
    if (now.rgb.empty()) {
        std::fprintf(stderr, "tour: route line %d: no picture was taken to check\n", c.line);
        return false;
    }
    const int32_t x0 = c.a, y0 = c.b, x1 = c.a + c.c, y1 = c.b + std::atoi(c.word.c_str());
    const Picture* before = nullptr;
    if (c.verb == "same") {
        const auto kept = run.kept.find(c.name);
        if (kept == run.kept.end()) {
            std::fprintf(stderr, "tour: route line %d: no picture %s was taken before\n", c.line, c.name.c_str());
            return false;
        }
        before = &kept->second;
    }
    if (x0 < 0 || y0 < 0 || x1 > now.width || y1 > now.height ||
        (before && (before->width != now.width || before->height != now.height))) {
        std::fprintf(stderr, "tour: route line %d: the rectangle is not inside the picture\n", c.line);
        return false;
    }
    const auto at = [](const Picture& p, int32_t x, int32_t y) {
        return p.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
    };
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t* want = before ? at(*before, x, y) : at(now, x0, y0);
            const uint8_t* got = at(now, x, y);
            if (std::equal(got, got + 3, want))
                continue;
            std::fprintf(stderr,
                         "tour: route line %d: %s: (%d, %d) is %02x%02x%02x, not %02x%02x%02x%s%s\n", c.line,
                         c.verb.c_str(), x, y, got[0], got[1], got[2], want[0], want[1], want[2],
                         before ? " as in " : " as at the rectangle's corner", before ? c.name.c_str() : "");
            return false;
        }
    return true;
}

// One presentation: the route's next input, or a picture. A rectangle counts as a
// frame of the route too (some screens present nothing else), but only a whole portal
// moves the time of a screen that does not wait for it.
void Step()
{
    ++run.frames;
    for (;;) {
        if (run.step >= run.route.size())
            Finish(0);
        const RouteCommand& c = run.route[run.step];
        const int32_t f = run.frame++;
        bool done = false;
        if (InputRoute_Step(c, f, done)) {
            // one of the shared commands
        } else if (c.verb == "shot") {
            if (f >= c.a) {
                if (!TakeShot(c.name))
                    Finish(1);
                done = true;
            }
        } else if (c.verb == "plain" || c.verb == "same") {
            if (!CheckPixels(c))
                Finish(1);
            done = true;
        } else if (c.verb == "campaign-end") {
            // Reaching a campaign's end by play takes a whole campaign: the sequence runs
            // here instead, on the game thread, with the side and result it reads set
            // for it and put back afterwards.
            ++run.step;
            run.frame = 0;
            const uint32_t side = Game.Side;
            const uint8_t result = Game.MissionResult;
            Game.Side = static_cast<uint32_t>(c.a);
            Game.MissionResult = static_cast<uint8_t>(c.b);
            run.idleTicks = true;
            Campaign_EndSequence();
            run.idleTicks = false;
            Game.Side = side;
            Game.MissionResult = result;
            return;
        } else if (c.verb == "end") {
            Finish(0);
        } else if (c.verb.starts_with("peer-")) {
            if (!PeerStep(c)) {
                std::fprintf(stderr, "tour: route line %d: %s cannot be done\n", c.line, c.verb.c_str());
                Finish(1);
            }
            done = true;
        }
        if (!done)
            return;
        // A command that takes no frame lets the next one start on this frame.
        const bool instant = InputRoute_Instant(c) || (c.verb == "shot" && c.a == 0) || c.verb.starts_with("peer-") ||
                             c.verb == "plain" || c.verb == "same";
        ++run.step;
        run.frame = 0;
        if (!instant)
            return;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: tour ROUTE DATA OUT\nPlays the route's keys and pointer through the game on "
                             "the data folder DATA and writes a PNG per screen and digests.txt into OUT.\n");
        return 2;
    }
    if (!InputRoute_Read(argv[1], run.route, ReadTourVerb))
        return 2;
    run.out = argv[3];
    run.digests = std::fopen((run.out + "/digests.txt").c_str(), "w");
    if (!run.digests) {
        std::fprintf(stderr, "tour: cannot write into %s\n", argv[3]);
        return 2;
    }
    auto backend = std::make_unique<TourBackend>();
    run.backend = backend.get();
    platform::Install(std::move(backend));

    // A route that stops presenting frames has lost its way: say where.
    std::thread([] {
        int64_t seen = -1;
        for (int idle = 0;; ++idle) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const int64_t now = run.frames.load();
            if (now != seen) {
                seen = now;
                idle = 0;
            } else if (idle >= 30) {
                const size_t s = run.step;
                std::fprintf(stderr, "tour: no frame for 30 s at route line %d (%s), after %lld frames\n",
                             s < run.route.size() ? run.route[s].line : 0,
                             s < run.route.size() ? run.route[s].verb.c_str() : "end",
                             static_cast<long long>(now));
                Finish(1);
            }
        }
    }).detach();

    std::thread([] {
        int64_t seen = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int64_t now = run.frames.load();
            if (run.idleTicks && now == seen)
                run.backend->Tour().Tick();
            seen = now;
        }
    }).detach();

    PortalDisplayHook = [](int32_t) {
        run.backend->Tour().EndFrame();
        Step();
    };
    PortalDisplayRectHook = [](int32_t) { Step(); };
    // A box waiting for a key presents nothing while it waits: its passes are frames too.
    KeysWaitHook = [](int32_t) { Step(); };
    LobbyProviderMaker = [] { return std::unique_ptr<net::Provider>(std::make_unique<PeerProvider>()); };
    Game_ProvideCalls();
    Unit_BindTypeProcs();
    Shell_SetGameFolder(argv[2]);
    static std::string line;
    const int32_t code = WinMain(nullptr, nullptr, line.data(), 1);
    std::fprintf(stderr, "tour: the game ended (%d) at route line %d\n", code,
                 run.step < run.route.size() ? run.route[run.step].line : 0);
    Finish(run.step < run.route.size() ? 1 : 0);
}
