// The program: reads its own options, picks the backend and enters the game. With a
// display it opens a real window; without one (or with --headless) it runs on the
// headless backend. It ends when the game does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/keys/keys.h"
#include "engine/network/network.h"
#include "engine/portals/portals.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/gamebeg/flow.h"
#include "game/intro/menu.h"
#include "game/intro/menupointer.h"
#include "game/lobby/lobby.h"
#include "game/main/digest.h"
#include "game/qjnet/framesync.h"
#include "game/select/debrief.h"
#include "game/select/side.h"
#include "game/sgselect/slots.h"
#include "game/shared/config.h"
#include "game/shared/game.h"
#include "game/shared/netlost.h"
#include "game/shell/inputroute.h"
#include "game/shell/options.h"
#include "game/shell/shell.h"
#include "platform/platform.h"

namespace {

const char* programName = "tavrosk";

// Headless, nobody sees a screen or answers it: without a recording to play (desktop.txt's
// PLAY line) the run would wait for ever at the first screen. Looked at once the start-up
// can read the data folder.
void EndWhenNothingToPlay(const char* step)
{
    if (std::strcmp(step, "Sound_OpenDigital") != 0)
        return;
    bool play = false;
    Config_ReadLines(DesktopFileName, 80, [&](const ConfigLine& line) {
        play = line.key == "PLAY" && !line.value.empty();
        return !play;
    });
    if (play)
        return;
    std::fprintf(stderr,
                 "%s: no window can be shown (no display, or --headless) and desktop.txt names no recording to "
                 "play (a line PLAY file.rec): there is nothing to do without a player\n",
                 programName);
    platform::ExitProcess(3);
}

// Headless without --input nothing presses a key: a recording plays only in a mission.
// A wait for a key (a warning box, the start-up banner) or the menus would wait for
// ever; the run ends there instead, once the wait has said what it waits for.
[[noreturn]] void EndUnansweredWait()
{
    std::fprintf(stderr,
                 "%s: nothing can answer this wait: no window can be shown (no display, or --headless) and no "
                 "--input gives keys\n",
                 programName);
    platform::ExitProcess(3);
}

void EndAtWaitForKey(int32_t) { EndUnansweredWait(); }

void EndAtTheMenus()
{
    Keys_SayWaiting("the main menu");
    EndUnansweredWait();
}

// The scripted input of --input, played a presentation at a time.
struct ScriptedInput {
    const char* path = "";
    std::vector<RouteCommand> route;
    size_t step = 0;
    int32_t frame = 0;
    bool missionRan = false;   // a mission frame has run
    uint8_t result = 0;        // the last mission's result while it ran
    bool keyWait = false;      // this step is a pass of a wait that presents nothing
    const char* screen = "";   // the screen taking input in this step's presentation ("" none)
    uint32_t pointerReads = 0; // MenuPointerReads at the presentation before
};
ScriptedInput scripted;

// The screens a route waits for, and its other conditions (each without a word).
constexpr const char* kScreens[] = {"menu", "side", "difficulty", "slots", "debriefing", "lobby"};
constexpr const char* kConditions[] = {"mission-frame", "mission-over", "lobby-games", "key-wait"};

// The screen a presentation shows, when the loop that presented it takes input: it read
// the pointer since the presentation before (the animations, fades and flics between
// screens read none). The lobby presents its screen only from loops that read its keys.
const char* ScreenTakingInput(int32_t portal)
{
    const bool read = MenuPointerReads != scripted.pointerReads;
    scripted.pointerReads = MenuPointerReads;
    if (portal < 0)
        return "";
    if (portal == LobbyScreen)
        return "lobby";
    if (!read)
        return "";
    if (portal == SaveSlotScreen.screen)
        return "slots";
    if (portal == DebriefPortal)
        return "debriefing";
    if (portal == SideScreenPortal)
        return DifficultyPanelTop <= 100 ? "difficulty" : "side";
    // The credits roll shows the menu's portal too, but a click there only ends the roll.
    if (portal == MenuState.screen && MenuState.done == 0 && !MenuState.creditsOn) {
        // The side choice before a load shows the menu's portal but its lowest rows.
        const Portal* p = Portal_GetInfo(portal);
        return p && p->visibleHeight < 480 ? "side" : "menu";
    }
    return "";
}

// The conditions a route waits for: "mission-frame N" (the mission has run N frames),
// "mission-over" (a mission ran and has ended), "lobby-games N" (the lobby's session
// screen lists N games or more: a route asks again, by its key, until a game is there
// to click, however long a busy machine takes to answer), "key-wait" (the program waits
// for a key and presents nothing meanwhile: a box, the wait for the disc), "screen NAME"
// (the screen of kScreens is up and takes input: a click or key given now reaches it,
// however long the screens before it took).
bool ScriptedCondition(const std::string& name, const std::string& word, int32_t n)
{
    if (MissionEnd == 0 && Game.FrameCount > 0) {
        scripted.missionRan = true;
        scripted.result = Game.MissionResult;
    }
    if (name == "mission-frame")
        return MissionEnd == 0 && Game.FrameCount >= n;
    if (name == "mission-over")
        return scripted.missionRan && MissionEnd != 0;
    if (name == "lobby-games")
        return Lobby_GamesListed() >= n;
    if (name == "key-wait")
        return scripted.keyWait;
    if (name == "screen")
        return word == scripted.screen;
    return false;
}

// A condition the program knows, with a word where it takes one; else says why.
bool ConditionKnown(const RouteCommand& c, const char* path)
{
    if (c.verb != "until")
        return true;
    bool known = false;
    if (c.name == "screen") {
        for (const char* s : kScreens)
            known = known || c.word == s;
    } else {
        for (const char* s : kConditions)
            known = known || (c.name == s && c.word.empty());
    }
    if (!known)
        std::fprintf(stderr, "%s:%d: no condition '%s%s%s' to wait for\n", path, c.line, c.name.c_str(),
                     c.word.empty() ? "" : " ", c.word.c_str());
    return known;
}

bool ReadEnd(RouteCommand& c, std::istringstream&) { return c.verb == "end"; }

// The route has run out without its end: nothing gives the program input after it (a
// wait for a key, a screen's choice would wait for good), so the run ends here.
[[noreturn]] void EndRouteRunOut()
{
    if (scripted.route.empty())
        std::fprintf(stderr, "%s: input: the route %s has no commands (a route ends with 'end')\n", programName,
                     scripted.path);
    else
        std::fprintf(stderr, "%s: input: the route ran out at its last line, %s:%d, without 'end'\n", programName,
                     scripted.path, scripted.route.back().line);
    Digest_CloseLog();
    platform::ExitProcess(3);
}

void ScriptedStep()
{
    ScriptedCondition("", "", 0);
    if (scripted.step >= scripted.route.size())
        EndRouteRunOut();
    while (scripted.step < scripted.route.size()) {
        const RouteCommand& c = scripted.route[scripted.step];
        if (c.verb == "end") {
            // The route's player is done: the program ends as EXIT GAME would end it,
            // saying how the last mission ended (won, lost, or left without a result).
            // A network mission this machine was put out of ended with no result of its own.
            static constexpr const char* kResults[] = {"left", "won", "lost", "left", "left"};
            const bool cutOff = scripted.missionRan && Net_State().lost;
            const std::string cut = std::string("cut off: ") + NetLost_Texts(Net_State().lostWhy).line;
            std::printf("input: the route ended; the last mission was %s\n",
                        cutOff                ? cut.c_str()
                        : scripted.result < 5 ? kResults[scripted.result]
                                              : "left");
            std::fflush(stdout);
            Digest_CloseLog();
            platform::ExitProcess(0);
        }
        bool done = false;
        InputRoute_Step(c, scripted.frame++, done, ScriptedCondition);
        if (!done)
            return;
        ++scripted.step;
        scripted.frame = 0;
        if (!InputRoute_Instant(c))
            return;
    }
}

void ScriptedPresent(int32_t portal)
{
    scripted.screen = ScreenTakingInput(portal);
    ScriptedStep();
}

// A box that waits for a key has the keys: no screen takes input.
void ScriptedWaitPass(int32_t)
{
    scripted.screen = "";
    scripted.keyWait = true;
    ScriptedStep();
    scripted.keyWait = false;
}

}  // namespace

int main(int argc, char** argv)
{
#if TAVROSK_HAVE_SDL
    if (const std::optional<int> boxShown = platform::RunMessageBoxCopy(argc, argv))
        return *boxShown;
#endif
    Game_ProvideCalls();
    const ProgramOptions options =
        Shell_ReadOptions(std::span<const char* const>(argv + 1, argc > 1 ? static_cast<size_t>(argc - 1) : 0));
    const char* program = argc > 0 && argv[0] ? argv[0] : "tavrosk";
    if (const char* slash = std::strrchr(program, '/'))
        program = slash + 1;
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, options.error.c_str(),
                     program);
        return 2;
    }
    if (options.help) {
        std::fputs(Shell_HelpText(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(Shell_VersionText().c_str(), stdout);
        return 0;
    }

    if (!options.digestLog.empty() && !Digest_OpenLog(options.digestLog.c_str())) {
        std::fprintf(stderr, "%s: cannot write the digest log %s\n", program, options.digestLog.c_str());
        return 2;
    }

    if (!options.inputRoute.empty()) {
        scripted.path = options.inputRoute.c_str();
        if (!InputRoute_Read(options.inputRoute.c_str(), scripted.route, ReadEnd))
            return 2;
        for (const RouteCommand& c : scripted.route)
            if (!ConditionKnown(c, options.inputRoute.c_str()))
                return 2;
        PortalDisplayHook = ScriptedPresent;
        PortalDisplayRectHook = ScriptedPresent;
        // A wait that presents nothing (a box waiting for a key) still takes the route's frames.
        KeysWaitHook = ScriptedWaitPass;
    }

    LobbyAddresses.ask = options.join;
    if (!options.listen.empty())
        LobbyAddresses.listen = options.listen;

    bool headless = options.headless ||
                    (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
#if TAVROSK_HAVE_SDL
    if (!headless) {
        if (auto sdl = platform::CreateSdl())
            platform::Install(std::move(sdl));
        else
            headless = true;
    }
#else
    headless = true;
#endif
    if (headless) {
        platform::Install(platform::CreateHeadless(false));
        programName = program;
        if (options.inputRoute.empty()) {
            Shell_ObserveSteps(EndWhenNothingToPlay);
            KeysWaitHook = EndAtWaitForKey;
            GameFlow.introRun = EndAtTheMenus;
        }
    }

    Unit_BindTypeProcs();
    Shell_SetGameFolder(options.dataFolder.c_str());
    // The argument vector points into this buffer for the whole run.
    static std::string buffer;
    buffer = options.commandLine;
    const int32_t code = WinMain(nullptr, nullptr, buffer.data(), 1);
    platform::Install(nullptr);
    return code;
}
