/*
 * Checks the text of the debug page for the inspected unit by swapping the page's print function
 * for one that records each line with its position. The fixture fills the game's global tables
 * with one unit, its type and its route job, and InspectKey picks that unit through the key
 * tables. Tests change a few of these globals, call Debug_ObjectPage and compare the recorded
 * lines, the return value and the next free row in DebugPageY. As the state is global, it is
 * rebuilt before each test and the printer is put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/text.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/mission.h"
#include "game/misc/debuglog.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/jobs.h"
#include "game/route/routedebug.h"
#include "game/terain/terrain.h"

namespace {

// Filled by Capture in print order; tests index into it, so the order of lines counts as well as
// their text.
std::vector<std::string> printed;

// Puts the position before the text, as in "80,240 Object is DEAD", so a line on the wrong row
// fails the comparison too.
void Capture(int32_t x, int32_t y, const char* text)
{
    printed.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
}

// One tank at key 7, row 1, on route job 3 at path point 1.
class ObjectPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        printed.clear();
        // The printer is a global function pointer; TearDown must restore it, or later tests would
        // go on writing to this file's list.
        DebugPagePrinter = Capture;
        Game = GameRecord{};
        Game.Side = 2;
        // EditMode 1 with cycle 0 shows the page, and so does EditMode 0 with cycle 1; EditMode 0
        // with cycle 2 does not.
        Game.EditMode = 1;
        DebugShowCycle = 0;
        ObjectTable = {};
        TypeTable = {};
        Object_ClearKeys();
        RouteJobs = {};

        TypeCount = 2;
        ObjectType& t = TypeTable[1];
        std::strcpy(t.name, "HumanTank");
        t.side = 1;
        t.RADIUS = 12;
        t.MAX_SPEED = 4;
        t.INERTIA = 1;
        // The unit's AI value 6 picks the seventh entry here, 24, yet the page reports number 9,
        // because entry 24 shares entry 9's handler.
        t.AI = {9, 13, 12, 28, 31, 32, 24, 0};

        ObjectCount = 2;
        Object& o = ObjectTable[1];
        o.Key = 7;
        o.Type = 1;
        // Positions are 16.16 fixed point. The half unit in the low bits must not show: the page
        // prints the whole part in hex, here 123.
        o.X = 0x0123 << 16 | 0x8000;
        o.Y = 16 << 16;
        o.Z = 0x0456 << 16;
        // The page prints the angle's sector: the whole part 0x0A00 is 2560, and 2560 / 256 = 10.
        o.Angle = 0x0A00 << 16;
        o.Status = OBJ_INUSE | OBJ_SELECTED;
        o.Health = 75;
        o.Speed = 3;
        o.hunt = 40;
        o.hunt2 = -1;
        o.Timer = 255;
        o.Ammo = 20;
        // Several fields are printed in hex, so 99 shows as 63, StartZ 17 as 11 and the -1 in EndX
        // as ffffffff.
        o.Fuel = 99;
        o.RouteDistance = 0x1F0;
        o.RouteAng = 0x04000000;
        o.Act = 2;
        o.NextAct = 5;
        o.Act2 = -1;
        o.Route = 3;
        o.RoutePoint = 1;
        o.StartX = 9;
        o.StartZ = 17;
        o.EndX = -1;
        o.EndZ = 18;
        o.g = 1;
        o.AI = 6;
        o.Col = 1;
        o.FDelay = 12;
        o.ObjCol = -1;
        // A key leads to a table row through KeyMap, and KeyKind tells whether that row belongs to
        // an object or a building; the page needs both.
        KeyMap[7] = 1;
        KeyKind[7] = KEY_OBJECT;

        // The page lists the current point 1 first and point 0 after it, once in hex and once in
        // decimal. The unit at 123,456 against point 1 at 100,460 gives the differences 23 and a,
        // without a sign.
        RouteJobs[3].X[0] = 0x200;
        RouteJobs[3].Z[0] = 0x400;
        RouteJobs[3].X[1] = 0x100;
        RouteJobs[3].Z[1] = 0x460;
        // Printed as three x,z pairs on the page's last line.
        RouteDebugCells = {9, 34, 8, 35, 9, 35};
        TerrainMap.CollisionWidth = 0x80;
        TerrainMap.CollisionHeight = 0x40;
        ObjectInput = ObjectInputRecord{};
        ObjectInput.MouseLeft = 1;
        ObjectInput.Shift = 0xFF;
        ObjectInput.Move = 1;
        ObjectInput.PointerX = 0x1234;
        ObjectInput.PointerY = 0x560;
        InspectKey = 7;
    }
    void TearDown() override
    {
        DebugPagePrinter = Text_Print;
        InspectKey = -1;
    }
};

// These three lines come first whenever the page prints anything, even if the key leads to no
// unit.
const std::vector<std::string> kInputLines = {
    "80,200 MouseLeft - 1. MouseRight 0, Ctrl- 0, Shift - ff",
    "80,210 Left - 0. Right 0, Up- 0, Down - 0",
    "80,220 Fire - 0. Move 1, PointerX - 1234, PointerY - 560",
};

TEST_F(ObjectPage, ShowsEveryFieldOfTheUnitAndItsRoute)
{
    EXPECT_EQ(Debug_ObjectPage(0), 1);
    std::vector<std::string> expected = kInputLines;
    const std::vector<std::string> unit = {
        "80,240 Type of object is HumanTank (1)",
        "80,250 AI Mode is Tanks / Jeep (AI400)",   // the patrol slot binds entry 24, which runs entry 9's handler
        "80,260 AI Number 9 from AI List Index 6",
        "80,270 Object X - 123, Object Y - 10, Object Z - 456",
        "80,280 Key - 7  Number - 1  Inertia - 1",
        "80,290 Status - 5  Health - 75  Speed - 3  MaxSpeed - 4",
        "80,300 Act - 2  Act2 - -1  NextAct - 5  NextAct2 - 0",
        "80,310 StartX - 9, StartZ - 11, EndX - ffffffff, EndZ - 12",
        "80,320 Timer - ff, FakeT - 0, ObjCol - -1, Invis - 0",
        "80,330 Move - 0, Trig - 0, Carry - 0, FDelay - c",
        "80,340 Terrain Width - 80, Height - 40",
        "80,350 Objects g - 1, Landing - 0, T_Target - 0",
        "80,360 Objects hunt - 40, hunt2 - -1",
        "80,370 Side - 1 (Desktop - 2)",
        "80,380 Radius - 12  Angle - 10  Number - 1",
        "80,390 Route Distance - 1f0 Route Angle - 4000000 ",
        "80,400 Activity - 2  Ammo - 20  AI - 6",
        "80,410 Route Distance - 1f0, RouteAng - 4000000, OnPad - 0",
        "80,420 Col - 1, FinishManual - 0, Fuel - 63 RoutePoint - 1",
        "80,440 Route,RoutePoint      : 3 1 ",
        "80,450 Object x,z 123,456  (diff 23,a) ",
        "80,460 Routes (100,460) (200,400) (0,0) (0,0)",
        "80,470 Offsets (256,1120) (512,1024) (0,0) (0,0)",
        "80,480 Test data (9,34) (8,35) (9,35) ",
    };
    expected.insert(expected.end(), unit.begin(), unit.end());
    EXPECT_EQ(printed, expected);
    // DebugPageY is left one row of 10 below the last line, at 480, so further output can follow
    // on.
    EXPECT_EQ(DebugPageY, 490);
}

TEST_F(ObjectPage, AUnitWithoutARouteHasNoRouteLines)
{
    DebugShowCycle = 1;
    Game.EditMode = 0;
    ObjectTable[1].Route = -1;
    EXPECT_EQ(Debug_ObjectPage(0), 1);
    // Three input lines plus the 19 unit lines on rows 240 to 420; the five route lines are gone.
    ASSERT_EQ(printed.size(), 3u + 19u);
    EXPECT_EQ(printed.back(), "80,420 Col - 1, FinishManual - 0, Fuel - 63 RoutePoint - 1");
    EXPECT_EQ(DebugPageY, 430);
}

TEST_F(ObjectPage, ModesWithoutASlotAndRoutePointsOutsideTheJobShowNothingFromOutside)
{
    ObjectTable[1].AI = 40;                  // a handler mode of the AI's own: no slot in the type
    ObjectTable[1].RoutePoint = 200;         // past the job's 128 points
    EXPECT_EQ(Debug_ObjectPage(0), 1);
    EXPECT_EQ(printed[4], "80,250 AI Mode is No handler");
    EXPECT_EQ(printed[5], "80,260 AI Number 44 from AI List Index 40");
    // Index 24 is 3 input lines, 19 unit lines and 2 route lines further on. The points print as
    // zeros instead of being read beyond the job's arrays.
    EXPECT_EQ(printed[24], "80,460 Routes (0,0) (0,0) (0,0) (0,0)");
    ObjectTable[1].Route = 300;              // no such job: no route lines
    // The list only grows, so it is emptied before the second call to count that call's lines
    // alone.
    printed.clear();
    Debug_ObjectPage(0);
    EXPECT_EQ(printed.size(), 3u + 19u);
}

struct NothingCase {
    const char* name;
    int32_t editMode;
    int32_t cycle;
    int32_t key;
    int32_t result;
    // Either 0, when the page is off or no key is chosen, or 4: the three input lines and the DEAD
    // line.
    size_t lines;
};

class ObjectPageShowsLittle : public ObjectPage, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(ObjectPageShowsLittle, WhenItIsOffOrTheKeyNamesNoUnit)
{
    const NothingCase& c = GetParam();
    Game.EditMode = c.editMode;
    DebugShowCycle = c.cycle;
    InspectKey = c.key;
    // Row 0 is a valid index, so the kind of the key has to be what rules it out.
    KeyMap[500] = 0;                        // a building's key
    KeyKind[500] = KEY_BUILDING;
    EXPECT_EQ(Debug_ObjectPage(0), c.result);
    ASSERT_EQ(printed.size(), c.lines);
    if (c.lines == 4) {
        EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.begin() + 3), kInputLines);
        EXPECT_EQ(printed[3], "80,240 Object is DEAD");
    }
}

// Key -1 means nothing is inspected and prints nothing, while a free, out-of-range or building key
// still prints the input lines. All of them return -1.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectPageShowsLittle,
    ::testing::Values(NothingCase{"OverlayPage2", 0, 2, 7, -1, 0}, NothingCase{"NoKey", 1, 0, -1, -1, 0},
                      NothingCase{"FreeKey", 1, 0, 8, -1, 4}, NothingCase{"KeyOutsideTheKeys", 1, 0, 5000, -1, 4},
                      NothingCase{"BuildingKey", 1, 0, 500, -1, 4}),
    [](const ::testing::TestParamInfo<NothingCase>& p) { return std::string(p.param.name); });

}  // namespace
