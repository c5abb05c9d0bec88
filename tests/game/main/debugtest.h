#pragma once
// Shared set-up of the debug tests: the object tests' terrain and tables, a BackScreen
// to draw into, debug mode on, every print recorded, keys pressed by scan code.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/draw/draw.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/text/text.h"
#include "game/gamebeg/calls.h"
#include "game/main/debugkeys.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "tests/game/main/handlestest.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/playerinput.h"
#include "tools/datawriters/panel_writer.h"

namespace debugtest {

struct Printed {
    int32_t x, y;
    std::string text;
    int32_t colour;   // the draw colour when it was printed
};
inline std::vector<Printed> Prints;

inline void Record(int32_t x, int32_t y, const char* text) { Prints.push_back({x, y, text, Draw_Colour}); }

// The text printed at y (and x when given); empty when nothing was.
inline std::optional<std::string> At(int32_t y, std::optional<int32_t> x = std::nullopt)
{
    for (const Printed& p : Prints)
        if (p.y == y && (!x || p.x == *x))
            return p.text;
    return std::nullopt;
}

class DebugFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // Fonts another test of the program loaded went with its memory.
        MissionFonts = MissionFontsRecord{};
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Put("events.txt", datawriters::EventsText({}));
        Portal_Init();
        BackScreen = Portal_Create(512, 584, 448, 448, 64, 64, 2, 1);
        Portal_Select(BackScreen);
        Text_Init();
        Text_SetFont(0);
        Game.DebugMode = 1;
        Game.PlayerNo = 0;
        Game.Players = 2;
        MissionModes = MissionModesRecord{};
        DesktopModes = DesktopModesRecord{};
        MissionLatches = MissionLatchRecord{};
        ViewState = ViewStateRecord{};
        DebugShowCycle = 0;
        DebugOCycle = 0;
        EventCycle = 0;
        LShiftHeld = 0;
        MouseButtons = 0;
        Mouse_SetLimits(0, 447, 0, 447);
        SetPointer(0, 0, 0);
        Prints.clear();
        DebugPagePrinter = Record;
    }
    void TearDown() override
    {
        DebugPagePrinter = Text_Print;
        Text_FreeAllFonts();
        test::ReleaseKeys();
        SetPointer(0, 0, 0);
        Portal_Destroy(BackScreen);
        handlestest::ForgetClosedSystems();
        Game.DebugMode = 0;
        Game.EditMode = 0;
        DebugShowCycle = 0;
        ObjectFixture::TearDown();
    }

    static void Press(int32_t scan, bool down = true) { test::HoldKey(scan, down); }
    static void ReleaseAll()
    {
        test::ReleaseKeys();
        LShiftHeld = 0;
        Input_ReleaseLatches();
    }
    // Runs step for frames frames with the keys as they are, as the frame does: Left
    // Shift read first, the latches of keys that are up released last.
    template <class Step>
    static void Frames(int32_t frames, Step step)
    {
        for (int32_t f = 0; f < frames; ++f) {
            LShiftHeld = KeyState[42] != 0;
            step();
            Input_ReleaseLatches();
        }
    }
    // The pointer in view pixels as the frame and the editor read it.
    static void SetPointer(int32_t viewX, int32_t viewY, int32_t buttons)
    {
        InputState.x = viewX;
        InputState.y = viewY;
        InputState.buttons = buttons;
        MouseX = viewX;
        MouseY = viewY;
        MouseButtons = buttons;
        ViewState.pointerViewX = viewX;
        ViewState.pointerViewY = viewY;
    }
};

}  // namespace debugtest
