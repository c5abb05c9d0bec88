/*
 * Handles the developer keys of a mission and prints the statistics overlay and the debug texts.
 * The keys do nothing unless Game.DebugMode is set; they flip switches in MissionModes and Game
 * that later steps of the frame read. Keys meant to act once per press go through Pressed, which
 * takes a latch in MissionLatches, while keys read with Down act on every call as long as they are
 * held. Formatted lines are built in the shared PrintBuffer and handed to DebugPagePrinter.
 */
#include "game/main/debugkeys.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/network/network.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/costload.h"
#include "game/g_sound/g_sound.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/generic/script.h"
#include "game/main/button.h"
#include "game/main/debugmenu.h"
#include "game/main/frame.h"
#include "game/main/inspector.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "game/modify/command.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/olist.h"
#include "game/object/select.h"
#include "game/screen/panelevent.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"
#include "game/weapon/projectile.h"


namespace {

// These codes index both the key state and the latch array. F5 to F8 must stay consecutive (63 to
// 66), because Debug_OListKeys computes them as kKeyF5 + n.
enum : int32_t {
    kKeyT = 20, kKeyO = 24, kKeyK = 37, kKeyL = 38, kKeyX = 45, kKeyC = 46, kKeyV = 47, kKeyN = 49,
    kKeyF1 = 59, kKeyF2 = 60, kKeyF4 = 62, kKeyF5 = 63, kKeyF10 = 68,
};
constexpr int32_t kMoneyCap = 1000000;

// Live key state with no latch: an action tested with this alone repeats on every call while the
// key is held.
bool Down(int32_t code) { return Mouse_GetKey(code) != 0; }
bool Debugging() { return Game.DebugMode != 0; }
// Returns a reference so that Pressed can set the latch in place. The code is not range checked,
// so it must be a valid index of the key array.
uint8_t& Latch(int32_t code) { return MissionLatches.key[static_cast<size_t>(code)]; }

// The key is down and its latch free: the latch is taken and the action may run.
bool Pressed(int32_t code)
{
    // A latch is only taken here, never released, so a second test of the same key fails until the
    // latch is cleared elsewhere. Callers put their Left Shift test before this call:
    // short-circuiting then leaves the latch free when the shift state is wrong.
    if (!Down(code) || Latch(code) != 0)
        return false;
    Latch(code) = 1;
    return true;
}

void Print(int32_t x, int32_t y) { DebugPagePrinter(x, y, PrintBuffer.data()); }

// The attribute lets the compiler check the arguments: the format is parameter 3 and the values
// start at 4. Text longer than PrintBuffer is cut off. The finished line stays in the buffer
// afterwards, which the difficulty line of Debug_Overlay depends on.
__attribute__((format(printf, 3, 4))) void PrintF(int32_t x, int32_t y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(PrintBuffer.data(), PrintBuffer.size(), format, args);
    va_end(args);
    Print(x, y);
}

// A negative slot, meaning no font, leaves the current font in use.
void UseFont(int32_t slot)
{
    if (slot >= 0)
        Text_SetFont(slot);
}

// Adds each comparison as 0 or 1, so negative KeyMap entries count as unassigned.
int32_t KeysInUse()
{
    int32_t n = 0;
    for (int32_t k : KeyMap)
        n += k >= 0;
    return n;
}

// A missing entry for the local player reads as 0, so the overlay can print without a null test.
int32_t LocalOr0(PlayerInts& values)
{
    const int32_t* v = Game_LocalEntry(values);
    return v ? *v : 0;
}

}  // namespace

void Debug_CycleKey()
{
    // The mask wraps the cycle: 3 + 1 is 4, and 4 & 3 is 0.
    if (Debugging() && Pressed(MKEY_BACKSLASH))
        DebugShowCycle = (DebugShowCycle + 1) & 3;
}

int32_t Debug_FunctionKeys()
{
    if (!Debugging())
        return 0;
    MissionModesRecord& m = MissionModes;
    if (LShiftHeld && Pressed(kKeyF1)) {
        m.DebugOverlay ^= 1;
        Keys_WaitRelease(MKEY_P);
        return 1;
    }
    if (LShiftHeld && Pressed(kKeyF2)) {
        // (0, 0) -> (1, 0) -> (0, 1) -> (0, 0)
        const int32_t two = m.DebugMode2, three = m.DebugMode3;
        // The copies above are needed because DebugMode2 is overwritten here while the next line
        // still tests its old value. From (0, 1) neither condition holds, which gives (0, 0).
        m.DebugMode2 = two == 0 && three == 0 ? 1 : 0;
        m.DebugMode3 = two != 0 ? 1 : 0;
        return 1;
    }
    if (!LShiftHeld && Pressed(kKeyF10)) {
        m.DebugPage = 0;
        return 1;
    }
    return 0;
}

void Debug_EventKey()
{
    // Debug_ViewSteps opens its command line on the same two keys but tests Z without the latch,
    // so one press can trigger both.
    if (Debugging() && LShiftHeld && Pressed(MKEY_Z)) {
        Panel_PostEvent(PANEL_EVENT_NUMBERED, EventCycle);
        // Steps after posting, so the event just sent is the old number; 21 is followed by 0.
        EventCycle = (EventCycle + 1) % 22;
    }
}

void Debug_OKey()
{
    // The increment sits last in the condition, so it happens only on a fresh press in debug mode.
    if (Debugging() && Pressed(kKeyO) && ++DebugOCycle == 3)
        DebugOCycle = 0;
}

void Debug_MoneyAndMenuKeys()
{
    if (!Debugging())
        return;
    if (Down(kKeyK)) {
        // Adds on every call while K is held. The second test trims an overshoot: 999950 becomes
        // 1000050 and is then set to 1000000.
        if (int32_t* money = Game_LocalEntry(Game.Resources)) {
            if (*money < kMoneyCap)
                *money += 100;
            if (*money > kMoneyCap)
                *money = kMoneyCap;
        }
    }
    if (LShiftHeld && Pressed(kKeyL)) {
        MissionModes.dMorphMode ^= 1;
        if (MissionModes.dMorphMode)
            MissionModes.DebugPage = 0;
    }
}

// Only the keys depend on debug mode here. DebugPage and Game.EditMode are obeyed whatever its
// value, so a page or editor left on keeps running after debug mode ends.
void Debug_ViewSteps()
{
    if (Debugging() && LShiftHeld && Down(MKEY_Z)) {
        // The typed command line: a custom command carried out at once.
        Keys_Flush();
        UseFont(MissionFonts.system);
        Text_PrintMode = 2;
        const MemHandle line = Text_Input(80, 100, 100, 0);
        // A negative handle means there is no line to run. Otherwise the block belongs to this
        // step and is freed only after Command_Run has read the text.
        if (line >= 0) {
            Command_Run(reinterpret_cast<const char*>(Mem_GetAddress(line)));
            Mem_Free(line);
        }
    }
    if (Debugging() && LShiftHeld && Down(kKeyT))
        Game.Clouds ^= 1;
    Debug_DrawPage(MissionModes.DebugPage);
    Debug_ObjectPage(0);
    // Tested before the inspector step below, so switching the editor on takes effect in the same
    // frame.
    if (Debugging() && Pressed(MKEY_PADENTER))
        Game.EditMode ^= 1;
    if (Game.EditMode)
        Debug_Inspector();
}

void Debug_Overlay()
{
    if (!MissionModes.DebugOverlay)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    UseFont(MissionFonts.lcd2);
    PrintF(134, 66, "TAVROSK %d.%d : %.2d:%.2d:%.2d : %.2d:%.2d:%.2d", 0, 99, local.tm_hour, local.tm_min,
           local.tm_sec, std::abs(local.tm_hour - StartTime[0]), std::abs(local.tm_min - StartTime[1]),
           std::abs(local.tm_sec - StartTime[2]));
    UseFont(MissionFonts.system);
    const ViewStateRecord& v = ViewState;
    PrintF(64, 84, "Mem Avail %d, Sprites Loaded %d", Mem_GetFree(), SpritesLoaded);
    // The shift by 6 turns a world position into a collision cell 64 units wide: 200 >> 6 is cell
    // 3.
    PrintF(64, 104, "x %d, y %d, Block %d", v.pointerX, v.pointerZ,
           Terrain_GetCell(TerrainMap.CollisionMap, v.pointerX >> 6, v.pointerZ >> 6));
    PrintF(64, 124, "Objects %d Weapons %d Fxs %d Buildings %d Keys %d", ObjectCount, ProjectileCount, FxCount,
           BuildingCount, KeysInUse());
    PrintF(64, 144, "Types %d BuildingTypes %d", TypeCount, BuildingTypeCount);
    PrintF(64, 164, "Function %d", DebugFunction);
    PrintF(64, 184, "Objects Selected %d", Select_CountUnits());
    PrintF(64, 204, "Frame %d, Frame / Second ??", Game.FrameCount);
    PrintF(64, 224, "Terain %d %d", TerrainMap.BlockMap, TerrainMap.BlockSet);
    PrintF(64, 234, "Real X %d Real Y %d", v.centreX, v.centreZ);
    PrintF(64, 244, "PX %d, PY %d", v.pointerViewX + 64, v.pointerViewY + 64);
    // The centre minus 224, half of the 448 view, is the edge of the view; adding the pointer
    // offset gives a world position, divided into tiles of 32. With centreX 1000 and pointerViewX
    // 100, 876 / 32 gives tile 27.
    PrintF(64, 264, "Map XTile %d YTILE %d", (v.centreX - 224 + v.pointerViewX) / 32,
           (v.centreZ - 224 + v.pointerViewY) / 32);
    // Engine and game are built together: one date for both.
    PrintF(64, 284, "ORUK Compile: %s %s", __DATE__, __TIME__);
    PrintF(64, 294, "QJ Compile  : %s %s", __DATE__, __TIME__);
    PrintF(64, 324, "Game.PlayerNo  : %d", Game.PlayerNo);
    PrintF(64, 344, "AnimPath : %s. Sample Count : %d, SFX %d, MUS %d", AnimPath, SampleCount, SoundOn, MusicOn);
    if (Game.NetworkOn) {
        PrintF(64, 364, "%s", Net_IsServer() ? "server" : "slave");
        PrintF(64, 384, "Wins 0:%d 1:%d", Game.Wins[0], Game.Wins[1]);
        PrintF(64, 404, "ActivePlayers %d %d", Net_CountPlayers(), Game.PlayerNo);
    }
    static constexpr const char* kDifficulty[] = {"EASY", "MEDIUM", "HARD"};
    // Outside 1..3 the buffer still holds the line before, which is printed again.
    if (Game.Difficulty >= 1 && Game.Difficulty <= 3)
        std::snprintf(PrintBuffer.data(), PrintBuffer.size(), "Game.DebugMode : %d | Game.Difficulty : %s",
                      Game.DebugMode, kDifficulty[Game.Difficulty - 1]);
    Print(64, 424);
    PrintF(64, 434, "Game.Resources : %d, Game.Mission %d", LocalOr0(Game.Resources), Game.Mission);
    PrintF(64, 444, "Game.DataPath %s : Game.Level %d : Game.MapClear %d", Game.DataPath, Game.Level, Game.MapClear);
    PrintF(64, 454, "GlobalPowerRating : %d | Game.Players %d", LocalOr0(Game.GlobalPowerRating), Game.Players);
    PrintF(64, 474, "MessageTimer        : %d ID%d", PanelEvent.countdown, PanelEvent.argument);
    PrintF(64, 484, "%s", ExtrasSectionFound ? "Extras Section in Cost File : YES" : "Extras Section in Cost File : NO");
}

void Debug_Texts()
{
    if (!Debugging())
        return;
    if (MissionModes.DebugMode2) {
        const int32_t computer = ComputerPlayer;
        const int32_t* money = Game_PlayerEntry(Game.Resources, computer);
        PrintF(160, 200, "Tavrosk : Debug mode 2");
        PrintF(160, 210, "Silicon remaining : %d", Game.Silicon);
        PrintF(160, 220, "Computer Player number is  : %d", computer);
        PrintF(160, 230, "Computer money left is  : %d", money ? *money : 0);
    }
    if (MissionModes.DebugMode3)
        PrintF(190, 190, "Tavrosk : Debug mode 3");
}

void Debug_WinLoseKeys()
{
    if (!Debugging() || !LShiftHeld)
        return;
    if (Down(kKeyC))
        Game_SetMissionResult(1);
    if (Down(MKEY_B)) {
        // Mission and difficulty are set before the result is posted, so the win counts as the
        // last mission of an easy series. The N key does the same for mission 30 at difficulty 3.
        Game.Mission = 15;
        Game.Difficulty = 1;
        Game_SetMissionResult(1);
    }
    if (Down(kKeyN)) {
        Game.Mission = 30;
        Game.Difficulty = 3;
        Game_SetMissionResult(1);
    }
    if (Down(kKeyV))
        Game_SetMissionResult(2);
    if (Down(kKeyX)) {
        Game.MissionFlag = 1;
        Game_SetMissionResult(2);
    }
}

void Debug_LevelSavedNote()
{
    // Reads the latch that Debug_OListKeys takes when it saves, not the key itself, so the note
    // stays until that latch is released.
    if (Latch(kKeyF4) != 0)
        Desktop_TextBox("Level Saved", 66, 66, 0, 65535);
}

std::string Debug_OListPath(const char* folder, int32_t level, int32_t n)
{
    // The 64 spare characters hold the part after the folder. Level 7 with n 2 gives
    // folder\levels\lev_07\olist2.txt; for n 0 the level is ignored.
    char path[kGamePathSize + 64];
    if (n == 0)
        std::snprintf(path, sizeof path, "%s\\olist.txt", folder);
    else
        std::snprintf(path, sizeof path, "%s\\levels\\lev_%02d\\olist%d.txt", folder, level, n);
    return path;
}

void Debug_OListKeys()
{
    if (!Debugging() || !LShiftHeld)
        return;
    for (int32_t n = 0; n < 4; ++n) {
        if (!Pressed(kKeyF5 + n))
            continue;
        const std::string path =
            n == 0 ? Debug_OListPath(Game.WorkPath, Game.Level, 0) : Debug_OListPath(Game.DataPath, Game.Level, n);
        // Must come before the load: clearing afterwards would wipe whatever occupancy the loaded
        // objects had marked.
        Terrain_ClearOccupancy();
        Object_LoadOList(path.c_str());
        MissionModes.DebugListLoaded = 1;
    }
    if (Pressed(kKeyF4))
        Object_SaveOList(Debug_OListPath(Game.GamePath, Game.Level, 0).c_str());
}
