/*
 * Plays the full-screen films around missions and chooses which ones to show. Play is the core: it
 * opens a flic on a portal of its own, paces it, shows it and frees both again, while its callers
 * differ only in the test that cuts the film short. Playlist_PlayMission wraps the film listed for
 * a mission between two framing films, and Mission_EndSequence picks the closing films from the
 * result, mission and side, waiting for a disc or a key where needed. All of it blocks the caller
 * until done.
 */
#include "game/main/cutscene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/shared/staging.h"
#include "game/shared/shownname.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"

namespace {

constexpr const char* kCutsceneModule = "main";
constexpr uint32_t kCutsceneOpaque = 1;
constexpr uint64_t kCutsceneTickMicros = 1000000 / 70;
constexpr int64_t kCutsceneRate = 25;   // frames a second

// The exit keeps the noreturn promise even if the error handler comes back; callers use their
// handles afterwards without another check.
[[noreturn]] void Fatal(const char* text)
{
    Error_Handler(text, 1, ERROR_PLACE(kCutsceneModule));
    std::exit(1);
}

// Plays the film on the calling thread until its last frame, a negative answer from
// Flic_NextFrame, or a true answer from stop, which is asked once before each step. A targetPortal
// other than -1 receives the picture that was up at the end, also when the film was cut.
template <class StopNow>
void Play(const char* file, int32_t soundMode, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY,
          int32_t targetPortal, StopNow stop)
{
    const uint8_t* raw = Flic_GetFileHeader(file);
    if (!raw)
        Fatal("Problem with startup flic");
    std::array<uint8_t, kFlicHeaderSize> bytes{};
    std::copy_n(raw, kFlicHeaderSize, bytes.begin());
    const FlicHeaderInfo info = Flic_ParseHeader(bytes);
    const int32_t portal = Portal_Create(info.width, info.height, info.width, info.height, 0, 0, 2, 0);
    if (portal < 0)
        Fatal("Could not create 'bfPortal'");
    Portal_Select(portal);
    // Sound needs both the caller's soundMode of 1 and the SoundOn switch.
    const uint32_t flags = soundMode == 1 && SoundOn == 1 ? 0u : static_cast<uint32_t>(FLIC_NO_SOUND);
    const int32_t flic = Flic_Open(file, portal, 0, 0, flags);
    if (flic < 0) {
        char text[kFlicNameLength + 32];
        std::snprintf(text, sizeof text, "Failed to open Flic : %s", Game_ShownName(file).c_str());
        Fatal(text);
    }
    // The tick counter goes on from whatever other flics still step by it (the screen
    // before may hold some): a flic stepped at a rate by it would start part way through.
    // The film is stepped a frame a call instead, at 25 frames a second of ticks counted
    // from its own start; a film with a sound track follows the track.
    Flic_SetRate(flic, 0);
    Flic_StartTimer();
    // Without a timer event the tick count may stand still and due would never grow, so the loop
    // then steps on every pass instead of waiting.
    const bool ticking = FlicState.timerEvent != -1;
    const uint32_t startTicks = FlicTicks.load();
    const FlicPlacement at = Mission_FlicPlacement(info.width, info.height, x, y, shiftX, shiftY);
    Portal_SetDisplay(1, 1, at.x, at.y);
    Portal_Clear(0);
    const int32_t last = info.frames - 1;
    for (int32_t frame = 0; frame < last;) {
        if (stop())
            break;
        const bool track = FlicHandles[static_cast<size_t>(flic)].record.trackPlaying != 0;
        // At 0 ticks due is 1, so the first step comes at once; the second waits for tick 3 (3 *
        // 25 / 70 = 1, due 2) and the third for tick 6. The unsigned difference stays right when
        // the counter wraps. A film that falls behind steps one frame a pass without sleeping
        // until it has caught up, and drops none.
        const int64_t due = int64_t{FlicTicks.load() - startTicks} * kCutsceneRate / 70 + 1;
        const int32_t shown = track || !ticking || frame < due ? Flic_NextFrame(flic) : frame;
        if (shown < 0)
            break;
        if (shown != frame) {
            frame = shown;
            Portal_Display(portal);
        } else {
            // The next frame comes on the flic clock: sleep a tick of it on the platform
            // clock, which a headless run moves on as it is waited for.
            Mission_Sleep(kCutsceneTickMicros);
        }
    }
    Flic_StopTimer();
    // A flic smaller than the view leaves only what it has.
    if (targetPortal != -1 && (Game.Side == 1 || Game.Side == 2))
        Portal_BlockCopy(portal, 0, 0, std::min<int32_t>(448, info.width), std::min<int32_t>(448, info.height),
                         targetPortal, 64, 64, kCutsceneOpaque);
    // The copy above needs the portal's picture, so it precedes both calls; the flic goes before
    // the portal it was opened on.
    Flic_Close(flic);
    Portal_Destroy(portal);
}

}  // namespace

FlicPlacement Mission_FlicPlacement(int32_t width, int32_t height, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY)
{
    // A 640 by 480 film fills the screen and is only moved by the caller's offsets. Other sizes
    // are centred in the 448-pixel view on each axis where they are smaller: 320 by 200 starts at
    // 64, 124 before the offsets.
    if (width == 640 && height == 480)
        return {x - shiftX, y - shiftY};
    const int32_t ox = width < 448 ? (448 - width) / 2 : 0;
    const int32_t oy = height < 448 ? (448 - height) / 2 : 0;
    return {ox - shiftX + x, oy - shiftY + y};
}

void Mission_PlayFlic(const char* file, int32_t soundMode, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY,
                      int32_t skippable, int32_t targetPortal)
{
    // Escape or Space (57) cuts a skippable film. The key is not used up here, unlike in
    // Mission_PlayStartFlic.
    Play(file, soundMode, x, y, shiftX, shiftY, targetPortal,
         [skippable] { return skippable && (Mouse_GetKey(KEY_ESC) || Mouse_GetKey(57)); });
}

void Mission_PlayStartFlic(const char* file, int32_t soundMode, int32_t x, int32_t y, int32_t shiftX, int32_t shiftY,
                           int32_t targetPortal)
{
    // Presses buffered before the film are dropped, or an old one would cut it on the first pass.
    Keys_Flush();
    // The key that cuts the film is used up: the mission after it must not see it held.
    Play(file, soundMode, x, y, shiftX, shiftY, targetPortal, [] {
        const int32_t press = Keys_GetBuffered();
        Keys_UseUp(press);
        return press != -1;
    });
}

// The first line with the mission's number decides. An empty answer means either that no line
// matches or that the line says NULL in any case, and the caller treats both as no film.
std::string Playlist_Find(const std::string& playlist, int32_t mission)
{
    size_t at = 0;
    while (at < playlist.size()) {
        size_t end = playlist.find('\n', at);
        if (end == std::string::npos)
            end = playlist.size();
        // At most 255 characters of a line are looked at, which fits name with its terminator. The
        // %255s stops at white space, so a carriage return at the line's end is dropped and a name
        // cannot contain spaces.
        const std::string line = playlist.substr(at, std::min<size_t>(end - at, 255));
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        int32_t number = 0;
        char name[256] = {};
        if (std::sscanf(line.c_str(), "%d %255s", &number, name) != 2 || number != mission)
            continue;
        return ::strcasecmp(name, "NULL") == 0 ? std::string() : std::string(name);
    }
    return {};
}

void Playlist_PlayMission(int32_t mission)
{
    if (mission < 1 || mission > 30)
        return;
    const bool human = Game.Side == 1;
    YRL_File* f = File_Open(human ? "hplaylst.txt" : "aplaylst.txt", "rt");
    if (!f)
        Fatal(human ? "FAILED TO OPEN ( hplaylst.txt ) FILE" : "FAILED TO OPEN ( aplaylst.txt ) FILE");
    std::string text;
    char line[256];
    while (File_GetString(line, sizeof line, f))
        text += line;
    File_Close(f);
    // The test for an empty name has to stay first below, since front() on an empty string is
    // undefined.
    const std::string name = Playlist_Find(text, mission);
    // Names resolve inside the flic folder only.
    if (name.empty() || name.find("..") != std::string::npos || name.find(':') != std::string::npos ||
        name.front() == '\\' || name.front() == '/')
        return;
    const std::string path = std::string(Game.FlicPath) + "\\" + name;
    const auto flic = [](const char* base) { return std::string(Game.FlicPath) + "\\" + base; };
    // Only the middle film, the mission's own, can be skipped; the framing films run to their end.
    if (human) {
        Mission_PlayFlic(flic("hbriefb.flh").c_str(), 1, 0, 16, 0, 0, 0, -1);
        Mission_PlayFlic(path.c_str(), 1, 0, 0, 0, 32, 1, -1);
        Mission_PlayFlic(flic("hbrief.flh").c_str(), 1, 0, 16, 0, 0, 0, -1);
    } else {
        Mission_PlayFlic(flic("brief.flh").c_str(), 1, 0, 0, 0, 0, 0, -1);
        Mission_PlayFlic(path.c_str(), 1, 0, 0, 0, 0, 1, -1);
        Mission_PlayFlic(flic("briefbak.flh").c_str(), 1, 0, 0, 0, 0, 0, -1);
    }
}

namespace {

std::string FlicFile(const char* base) { return std::string(Game.FlicPath) + "\\" + base; }

void Flic(const char* base, int32_t sound, int32_t y, int32_t target)
{
    Mission_PlayFlic(FlicFile(base).c_str(), sound, 0, y, 0, 0, 0, target);
}

// Here 57 is Space and 28 is Return.
void WaitForKey()
{
    Keys_SayWaiting("Space, Esc or Return after the ending");
    while (!Mouse_GetKey(57) && !Mouse_GetKey(KEY_ESC) && !Mouse_GetKey(28))
        Keys_WaitPass();
}

}  // namespace

// True once the file exists, false when Escape is pressed while it is missing. If the file is
// there at the start, nothing is drawn and no key is read. A negative prompt leaves out the
// sprite, and the text needs a current font.
bool Mission_WaitForDisc(const char* file, int32_t prompt, int32_t x, int32_t y)
{
    Keys_Flush();
    if (!File_Exists(file))
        std::fprintf(stderr, "Waiting for the game disc: %s is missing (Esc goes on without)\n", file);
    while (!File_Exists(file)) {
        if (Mouse_GetKey(KEY_ESC))
            return false;
        if (BackScreen >= 0)
            Portal_Select(BackScreen);
        if (prompt >= 0)
            Sprite_DirectScaledFrame(x, y, 100, prompt, 0, 2);
        if (Text_CurrentFont != -1) {
            char text[96];
            std::snprintf(text, sizeof text, "Waiting for %s (Esc to go on)", file);
            Text_Print(64, 500, text);
        }
        if (BackScreen >= 0)
            Portal_Display(BackScreen);
        // A close request ends the wait here: the idle wait unwinds the game thread.
        Keys_Idle();
    }
    return true;
}

const char* Mission_EndingFlic(int32_t side, int32_t language)
{
    static constexpr const char* kHuman[5] = {"hend.flh", "hendf.flh", "hendg.flh", "hends.flh", "hendi.flh"};
    static constexpr const char* kAlien[5] = {"aend.flh", "aendf.flh", "aendg.flh", "aends.flh", "aendi.flh"};
    // A language outside 0 to 4 falls back to the first name. Side 2 with language 3 gives
    // aends.flh.
    const size_t l = language >= 0 && language < 5 ? static_cast<size_t>(language) : 0;
    return side == 1 ? kHuman[l] : kAlien[l];
}

// The name is built from side, disc and language: human, disc 1 and language 2 give hcd1G. The
// letters follow the same language order as Mission_EndingFlic. The caller must remove the
// returned sprite.
int32_t Mission_LoadDiscPrompt(bool human, int32_t language, int32_t disc)
{
    static constexpr const char* kLetters[5] = {"", "F", "G", "S", "I"};
    const char* letter = kLetters[language >= 0 && language < 5 ? language : 0];
    char name[64];
    std::snprintf(name, sizeof name, "sats\\sprites\\%scd%d%s", human ? "h" : "a", disc, letter);
    const int32_t sprite = Sprite_Load(name);
    if (sprite < 0)
        Fatal(disc == 1 ? "Missing 'insert CD 1' sprite" : "Missing 'insert CD 2' sprite");
    return sprite;
}

void Mission_EndSequence()
{
    GameSound_CdStop();
    if (Game.GameMode != 0 || Game.NetworkOn)
        return;
    const bool human = Game.Side == 1;
    // Both prompts are loaded whatever the outcome, so a missing one ends the program even where
    // no disc is waited for. They are removed at the very end, so a return added in between would
    // leak them.
    const int32_t disc1 = Mission_LoadDiscPrompt(human, Game.Language, 1);
    const int32_t disc2 = Mission_LoadDiscPrompt(human, Game.Language, 2);

    if (Game.MissionResult == 1 && Game.Mission == 30) {
        if (!human) {
            Flic("briefbak.flh", 0, 0, -1);
            // This film's last picture is copied to BackScreen, where Mission_WaitForDisc then
            // draws its prompt over it.
            Flic("brief.flh", 0, 0, BackScreen);
            const char* finale = Game.Language == 2 ? ".\\intro\\maggotg.flh" : ".\\intro\\maggot.flh";
            if (Mission_WaitForDisc(finale, disc1, 288, 288))
                Mission_PlayFlic(finale, 1, 0, 0, 0, 0, 1, -1);
            // The answer is ignored: Escape just goes on without the second disc, while above it
            // leaves out the finale.
            Mission_WaitForDisc(".\\cd2", disc2, 288, 288);
        } else {
            Flic("hbrief.flh", 1, 16, -1);
            Flic("hbriefb.flh", 1, 16, BackScreen);
            if (Mission_WaitForDisc(".\\intro\\gameovh.flh", disc1, 288, 240))
                Mission_PlayFlic(".\\intro\\gameovh.flh", 1, 0, 0, 0, 32, 1, -1);
            Mission_WaitForDisc(".\\cd2", disc2, 288, 240);
        }
    } else if (Game.MissionResult == 1 && Game.Mission == 15 && Game.Difficulty == 1) {
        if (human) {
            Flic("hbrief.flh", 1, 16, -1);
            Flic("endlevl.flh", 1, 16, BackScreen);
            Flic(Mission_EndingFlic(1, Game.Language), 1, 16, BackScreen);
        } else {
            Flic("briefbak.flh", 0, 0, -1);
            Flic(Mission_EndingFlic(2, Game.Language), 0, 0, BackScreen);
        }
        // Reached by both sides, so the last picture stays up until a key is pressed.
        WaitForKey();
    } else if (Game.MissionResult == 2 && Game.MissionFlag == 1) {
        if (DesktopSide == 1) {
            Mission_PlayFlic(FlicFile("endlevl2.flh").c_str(), 1, 0, 16, 0, 0, 1, -1);
        } else {
            Flic("briefbak.flh", 0, 0, -1);
            Flic("alienlos.flh", 1, 0, -1);
        }
    }
    Sprite_Remove(disc1);
    Sprite_Remove(disc2);
}
