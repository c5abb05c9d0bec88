// The object inspector's keys and texts, and the level editor panel: its buttons,
// lists and palettes, saving, and the terrain files it reloads.

#include <functional>

#include "game/building/building.h"
#include "game/cost/buy.h"
#include "game/gamebeg/calls.h"
#include "game/main/console.h"
#include "game/main/debugmenu.h"
#include "game/main/editor.h"
#include "game/main/inspector.h"
#include "game/main/mapinput.h"
#include "engine/colour/colour.h"
#include "engine/maths/bytes.h"
#include "game/shared/gradient.h"
#include "game/terain/terrain.h"
#include "tests/game/main/debugtest.h"
#include "tools/datawriters/console_writer.h"
#include "tools/datawriters/map_writer.h"

namespace {

using namespace debugtest;
using objecttest::ResetObjectState;

enum : int32_t {
    kEditorLShift = 42, kRShift = 54, kComma = 51, kPeriod = 52, kDelete = 211, kInsert = 210, kEnd = 207, kM = 50, kN = 49,
};

// Runs the object inspector with two types loaded, edit mode on and nothing selected. The tests
// hold keys with Press, step Debug_Inspector through Frames and read the outcome back from the
// object rows.
class Inspector : public DebugFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        DebugFixture::SetUp();
        AddType("Tank");
        AddType("Jeep");
        Game.EditMode = 1;
        EditorState = EditorStateRecord{};
        SingleBuildSelectedID = -1;
    }
    // Makes an object at whole map coordinates and sets its selected flag directly, without going
    // through the pointer. The row returned is what Row and Heading take.
    static int32_t Selected(const char* type, int32_t x, int32_t z, int32_t heading = 0, int32_t player = 0)
    {
        const int32_t row = Object_Create(type, player, 0, x, 0, z, heading);
        Row(row).Status |= OBJ_SELECTED;
        return row;
    }
    // The whole part of an angle is in its upper 16 bits, as it is for X, Y and Z, so the shift
    // gives back the heading that was passed to Object_Create.
    static int32_t Heading(int32_t row) { return Row(row).Angle >> 16; }
};

TEST_F(Inspector, TurningTheInspectedObjectOrTheSelection)
{
    // A frame with the key held turns by 256, and headings wrap at 4096: 100 - 256 becomes 3940
    // and 4000 + 256 becomes 160. Where the second object is expected to stay at 4000, just the
    // inspected one, here the first made, has turned.
    const struct {
        const char* name;
        std::vector<int32_t> keys;
        int32_t first, second;
    } cases[] = {
        {"',' with Left Shift turns the selection left", {kEditorLShift, kComma}, 3940, 3744},
        {"',' alone turns the inspected object", {kComma}, 3940, 4000},
        {"'.' with Right Shift turns the selection right", {kRShift, kPeriod}, 356, 160},
        {"'.' alone", {kPeriod}, 356, 4000},
    };
    for (const auto& c : cases) {
        // Each case needs its two tanks at the starting headings again, so the objects are made
        // afresh.
        ResetObjectState();
        AddType("Tank");
        const int32_t a = Selected("Tank", 100, 100, 100), b = Selected("Tank", 200, 100, 4000);
        for (int32_t k : c.keys)
            Press(k);
        Frames(1, Debug_Inspector);
        ReleaseAll();
        EXPECT_EQ(Heading(a), c.first) << c.name;
        EXPECT_EQ(Heading(b), c.second) << c.name;
    }
}

TEST_F(Inspector, DeleteHeldKillsOneSelectedObjectPerFrame)
{
    for (int32_t x : {100, 200, 300})
        Selected("Tank", x, 100);
    Object_Create("Tank", 0, 0, 400, 0, 100, 0);   // not selected
    Press(kDelete);
    for (int32_t frame = 1; frame <= 4; ++frame) {
        Frames(1, Debug_Inspector);
        // After frame 1 row 0 is dead, after frame 2 rows 0 and 1, and from frame 3 on rows 0 to
        // 2. The fourth frame shows that row 3, which was not selected, survives the key still
        // being held.
        for (int32_t r = 0; r < 4; ++r)
            EXPECT_EQ((Row(r).Status & OBJ_DEAD) != 0, r < std::min(frame, 3)) << "frame " << frame << " row " << r;
    }
    // InspectedRow equal to ObjectCount, one past the last row, is how the inspector says it found
    // no object.
    EXPECT_EQ(InspectedRow, ObjectCount);   // nothing selected is left
}

// The copy takes its type, height and heading from the original, its place from the pointer and
// its owner from the local player. The selection moves from the original to the copy.
TEST_F(Inspector, InsertHeldMakesOneCopyAtThePointerOnRelease)
{
    Game.PlayerNo = 1;
    const int32_t original = Object_Create("Jeep", 0, 0, 100, 24, 100, 512);
    Row(original).Status |= OBJ_SELECTED;
    ViewState.pointerX = 640;
    ViewState.pointerZ = 320;
    Press(kInsert);
    Frames(3, Debug_Inspector);
    EXPECT_EQ(ObjectCount, 1);
    Press(kInsert, false);
    // Two frames after the release, so a copy made again on the second one would show in the
    // count.
    Frames(2, Debug_Inspector);
    ASSERT_EQ(ObjectCount, 2);
    const Object& copy = Row(1);
    EXPECT_EQ(std::string(Object_TypeOf(1)->name), "Jeep");
    EXPECT_EQ(copy.X >> 16, 640);
    EXPECT_EQ(copy.Z >> 16, 320);
    EXPECT_EQ(copy.Y >> 16, Row(original).Y >> 16);
    EXPECT_EQ(copy.Angle >> 16, 512);
    // The original belongs to player 0, so a 1 here can come just from Game.PlayerNo.
    EXPECT_EQ(copy.PlayerNo, 1);
    EXPECT_NE(copy.Status & OBJ_SELECTED, 0);
    EXPECT_EQ(Row(original).Status & OBJ_SELECTED, 0);
    EXPECT_EQ(InspectedRow, 1);
}

TEST_F(Inspector, PlayerKeysTheLastHeldWins)
{
    const struct {
        const char* name;
        std::vector<int32_t> keys;
        int32_t player;
    } cases[] = {
        {"'3' and '5'", {4, 6}, 5}, {"'0'", {11}, 0}, {"'7'", {8}, 7}, {"'9' leaves no local player", {11, 10}, -1},
    };
    // Key numbers are one above their digit, '3' being 4 and '9' being 10, with '0' at 11. The
    // case that ends at -1 has to stay last, because the checks after the loop rely on there being
    // no local player.
    for (const auto& c : cases) {
        // No case expects 2, so keys that had no effect would be noticed.
        Game.PlayerNo = 2;
        for (int32_t k : c.keys)
            Press(k);
        Frames(1, Debug_Inspector);
        ReleaseAll();
        EXPECT_EQ(Game.PlayerNo, c.player) << c.name;
    }
    // Without a local player the whole debug surface keeps to its tables.
    Selected("Tank", 100, 100);
    MissionModes.DebugOverlay = 1;
    Debug_Overlay();
    // Nothing drawn is compared here. The point is that the pages can run with a player number of
    // -1, which is no index into a player table.
    for (int32_t page = 1; page <= 13; ++page)
        Debug_DrawPage(page);
    EditorState.OptionsShown = 1;
    EditorState.EditOpen = 1;
    Frames(3, Debug_Inspector);
    Editor_SelectAll(0);
    EXPECT_EQ(Game.PlayerNo, -1);
}

TEST_F(Inspector, TextsByMode)
{
    const int32_t target = Object_Create("Jeep", 1, 0, 300, 0, 400, 0);
    const struct {
        const char* name;
        // The target is given by the object's Key, not by its row, and -1 stands for no target.
        int32_t mode, hunt;
        std::vector<std::string> lines;
    } cases[] = {
        {"hunting an object", AI_HUNT, Row(target).Key,
         {"Tank", "Selected_Object->PlayerNo=0", "OBJECTS CURRENT AI MODE : HUNT", "Objects is hunting a : Jeep",
          "at co-ordinates : X 300, Y 400"}},
        {"hunting nothing", AI_HUNT, -1, {"Tank", "Selected_Object->PlayerNo=0", "OBJECTS CURRENT AI MODE : HUNT"}},
        {"rampaging", AI_RAMPAGE, Row(target).Key,
         {"Tank", "Selected_Object->PlayerNo=0", "OBJECTS CURRENT AI MODE : RAMPAGE",
          "Objects is currently rampaging to a : Jeep", "At co-ordinates : X 300, Y 400"}},
        {"patrol has no target line", AI_PATROL, Row(target).Key,
         {"Tank", "Selected_Object->PlayerNo=0", "OBJECTS CURRENT AI MODE : PATROL"}},
        {"a mode above 6", 9, -1, {"Tank", "Selected_Object->PlayerNo=0"}},
    };
    // The tank is the one selected object, so the inspector describes it and not the jeep it is
    // after.
    const int32_t row = Selected("Tank", 100, 100);
    for (const auto& c : cases) {
        Row(row).AI = static_cast<uint8_t>(c.mode);
        Row(row).hunt = c.hunt;
        Prints.clear();
        Debug_Inspector();
        std::vector<std::string> lines;
        // Other texts are printed in the same frame, so the inspector's lines are picked out by
        // their column, x 204. Their rows are 10 apart from 424, which puts the third line at 444.
        for (const Printed& p : Prints)
            if (p.x == 204) {
                EXPECT_EQ(p.y, 424 + 10 * static_cast<int32_t>(lines.size())) << c.name;
                lines.push_back(p.text);
            }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    Row(row).Status &= ~OBJ_SELECTED;
    Prints.clear();
    Debug_Inspector();
    // At takes the row before the column, the reverse of the x and y order in Printed.
    EXPECT_EQ(At(424, 204), "Nothing Selected");
}

TEST_F(Inspector, MovingByThePointerAndDeletingTheSelectedBuilding)
{
    const int32_t row = Selected("Tank", 100, 100);
    ViewState.pointerX = 500;
    ViewState.pointerZ = 600;
    Press(kM);
    Frames(1, Debug_Inspector);
    EXPECT_EQ(Row(row).X >> 16, 500);
    EXPECT_EQ(Row(row).Z >> 16, 600);
    // M has to be up before N is tried, or the object would go on being put at the pointer.
    ReleaseAll();
    InputState.motionX = 5;
    InputState.motionY = -3;
    InputState.moved = 1;
    Press(kN);
    Frames(1, Debug_Inspector);
    // Each count of mouse motion moves the object by two units: 500 + 2 * 5 is 510, and 600 - 2 *
    // 3 is 594.
    EXPECT_EQ(Row(row).X >> 16, 510);
    EXPECT_EQ(Row(row).Z >> 16, 594);
    ReleaseAll();

    // Delete with no object selected removes the single selected building.
    Row(row).Status &= ~OBJ_SELECTED;
    DefineType(1, {"#"});
    std::snprintf(BuildingTypeTable[1].Name, sizeof BuildingTypeTable[1].Name, "Hut");
    BuildingTypeCount = 2;
    const int32_t b = Building_Create("Hut", 0, 320, 0, 320);
    ASSERT_GE(b, 0);
    // The selected building is remembered by its Key, while b is its row in the table.
    SingleBuildSelectedID = BuildingTable[static_cast<size_t>(b)].Key;
    Press(kDelete);
    Frames(1, Debug_Inspector);
    // A removed building keeps its row, and its X is set to the marker value.
    EXPECT_EQ(BuildingTable[static_cast<size_t>(b)].X, kBuildingRemoved);
    EXPECT_EQ(SingleBuildSelectedID, -1);
    EXPECT_EQ(Row(row).Status & OBJ_DEAD, 0);
}

// ---- the editor panel

// Rows of the main column in BackScreen pixels with every group closed.
constexpr int32_t kShowY = 103, kPlayerY = 118, kFileY = 133, kEditY = 148, kStatY = 163, kBackY = 208, kExitY = 221;

// Runs the editor panel with its options already shown. Each test moves the pointer and the button
// with Frame, Hold and Click, then reads EditorState or the game's own globals.
class Editor : public DebugFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        DebugFixture::SetUp();
        Game.EditMode = 1;
        EditorState = EditorStateRecord{};
        EditorState.OptionsShown = 1;
    }
    // One frame of the editor with the pointer at BackScreen pixel (x, y); the frame's
    // end clears the used-press flags once no button is held.
    static void Frame(int32_t x, int32_t y, int32_t buttons)
    {
        // Pointer coordinates start 64 pixels into the BackScreen on both axes, so BackScreen
        // (100, 108) is pointer (36, 44).
        SetPointer(x - 64, y - 64, buttons);
        Editor_Run();
        if (buttons == 0)
            DesktopModes = DesktopModesRecord{};
    }
    static void Hold(int32_t x, int32_t y, int32_t frames)
    {
        for (int32_t f = 0; f < frames; ++f)
            Frame(x, y, 1);
    }
    // Several held frames followed by one release frame at the same place. A button that acts once
    // per press must give the same result however many frames it was held.
    static void Click(int32_t x, int32_t y, int32_t frames = 1)
    {
        Hold(x, y, frames);
        Frame(x, y, 0);
    }
    // Fills the rows directly, 64 units apart along X and all owned by player 0. A count of 0
    // empties the table but still leaves building type 0 defined, which the palette test needs.
    static void AddBuildings(int32_t n)
    {
        std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "HPower");
        BuildingTypeCount = std::max(BuildingTypeCount, 1);
        for (int32_t i = 0; i < n; ++i) {
            BuildingTable[static_cast<size_t>(i)] = Building{};
            BuildingTable[static_cast<size_t>(i)].X = 64 * i;
            BuildingTable[static_cast<size_t>(i)].PNO = 0;
        }
        BuildingCount = n;
    }
};

TEST_F(Editor, HiddenOptionsShowOnlyTheTopAndToggleOncePerPress)
{
    EditorState.OptionsShown = 0;
    Click(300, 80);                  // where the object palette's button would be
    EXPECT_EQ(EditorState.ObjectPaletteOpen, 0);
    Click(100, kShowY + 5, 5);
    EXPECT_EQ(EditorState.OptionsShown, 1);
    Click(100, kShowY + 5, 3);
    EXPECT_EQ(EditorState.OptionsShown, 0);
}

TEST_F(Editor, PlayerAndSideCycling)
{
    Game.PlayerNo = 15;
    // Player 15 is the last, so one press wraps round to 0, even though the button is held for
    // four frames.
    Click(100, kPlayerY + 5, 4);
    EXPECT_EQ(Game.PlayerNo, 0);
    Game.PlayerSide[0] = 0;
    std::vector<int32_t> sides;
    for (int32_t press = 0; press < 3; ++press) {
        Click(200, kPlayerY + 5, 2);
        sides.push_back(Game.PlayerSide[0]);
    }
    // From 0 the side goes to 1, then 2, then -1 for no side, one step for each press.
    EXPECT_EQ(sides, (std::vector<int32_t>{1, 2, -1}));
}

// A list shows 12 rows, so its scroll stops at the count less 12: 30 buildings give 18, and five
// objects leave nothing to scroll.
TEST_F(Editor, ListScrollClamps)
{
    AddType("Tank");
    for (int32_t i = 0; i < 5; ++i)
        Object_Create("Tank", 0, 0, 100 + 10 * i, 0, 100, 0);
    AddBuildings(30);
    EditorState.StatOpen = 1;
    const struct {
        const char* name;
        int32_t openY;         // the list's button
        int32_t scrollY;       // UP (100) or DOWN (269)
        int32_t frames;
        int32_t start;
        std::function<int32_t()> scroll;
        int32_t want;
    } cases[] = {
        {"five objects do not scroll", kStatY + 13, 269, 4, 0, [] { return EditorState.ObjectListScroll; }, 0},
        {"thirty buildings stop at row 18", kStatY + 26, 269, 25, 0, [] { return EditorState.BuildingListScroll; }, 18},
        {"UP stops at 0", kStatY + 26, 100, 5, 3, [] { return EditorState.BuildingListScroll; }, 0},
    };
    for (const auto& c : cases) {
        EditorState.ObjectListScroll = EditorState.BuildingListScroll = c.start;
        // A list opens on the press and stays open while the button is held, so the pointer is
        // dragged from the list's button to the arrow without a release.
        Frame(100, c.openY + 5, 1);
        Hold(300, c.scrollY + 5, c.frames);
        EXPECT_EQ(c.scroll(), c.want) << c.name;
        Frame(300, c.scrollY + 5, 0);
        EXPECT_EQ(EditorState.ObjectListOpen + EditorState.BuildingListOpen, 0) << c.name;
    }
    // A held row centres the view on that building.
    Frame(100, kStatY + 26 + 5, 1);
    EditorState.BuildingListScroll = 0;
    Hold(300, 113 + 13 * 2 + 5, 1);
    // Pixel 144 is row (144 - 113) / 13 = 2, the building at X 128. The expected centre is the
    // larger value, 288, so the view does not follow the building further left than that.
    EXPECT_EQ(ViewState.centreX, std::max(128, 288));
}

// Rows are 13 pixels high from y 113, so 154 is row 3, and with a scroll of 2 it means type 5. At
// y 269 the division gives exactly 12, one row past the visible twelve, and with a scroll of 2
// that is type 14, which the 14 loaded types do not include.
TEST_F(Editor, PaletteReleaseEdges)
{
    for (int32_t t = 0; t < 14; ++t)
        AddType("Type" + std::to_string(t));
    const struct {
        const char* name;
        int32_t x, y;
        int32_t scroll;
        int32_t placed;   // type placed, -1 none
    } cases[] = {
        {"the first row", 300, 113, 0, 0},
        {"a row with the list scrolled", 300, 113 + 13 * 3 + 2, 2, 5},
        {"the top line of DOWN counts as row 12", 300, 269, 0, 12},
        {"past the loaded types", 300, 269, 2, -1},
        {"over UP", 300, 105, 0, -1},
        {"below DOWN's top line", 300, 275, 0, -1},
        {"left of the list", 268, 150, 0, -1},
        {"right of the list", 470, 150, 0, -1},
    };
    for (const auto& c : cases) {
        // With -1 set beforehand, a release that places nothing can be told from one that picks
        // type 0.
        EditorState.LastAction = -1;
        MissionModes.UnitPlacementMode = 0;
        Frame(300, 80, 1);   // opens the palette
        EditorState.ObjectPaletteScroll = c.scroll;
        Hold(300, 120, 1);   // a row: only previewed while held
        // The choice is made at the release, from where the pointer is then and not from the row
        // held before.
        Frame(c.x, c.y, 0);
        EXPECT_EQ(EditorState.ObjectPaletteOpen, 0) << c.name;
        EXPECT_EQ(EditorState.LastAction, c.placed) << c.name;
        EXPECT_EQ(MissionModes.UnitPlacementMode, c.placed >= 0 ? 1 : 0) << c.name;
    }
}

// A pick of building type 0 is stored as an action with kind 1. Repeating it has to restore the
// building mode by itself and also bring the view from zoom 2 back to 0.
TEST_F(Editor, RepeatingABuildingPickZoomsInAgain)
{
    AddBuildings(0);
    Frame(400, 80, 1);   // the building palette
    Hold(400, 118, 1);
    Frame(400, 118, 0);
    EXPECT_EQ(EditorState.LastAction, 0);
    EXPECT_EQ(EditorState.LastActionKind, 1);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, -1);   // no cost entry
    ViewState.zoom = 2;
    MissionModes.BuildingMode = 0;
    Editor_RepeatLastAction();
    EXPECT_EQ(ViewState.zoom, 0);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
}

// A building picked from the editor's palette is the one placed, whatever was chosen last
// on the build panel: the pick makes its own cost entry the current one.
TEST_F(Editor, APalettePickReplacesTheBuildPanelsChoice)
{
    std::snprintf(BuildingTypeTable[0].Name, sizeof BuildingTypeTable[0].Name, "Depot");
    std::snprintf(BuildingTypeTable[1].Name, sizeof BuildingTypeTable[1].Name, "Hut");
    // The cost table lists the two buildings in the opposite order to the type table: Depot is
    // type 0 but entry 1, and Hut is type 1 but entry 0. Mixing up the two indices would therefore
    // fail both cases.
    BuildingTypeCount = 2;
    CostTable[0] = CostEntry{};
    CostTable[1] = CostEntry{};
    std::snprintf(CostTable[0].Name, sizeof CostTable[0].Name, "Hut");
    std::snprintf(CostTable[1].Name, sizeof CostTable[1].Name, "Depot");
    CostLastIndex = 1;
    struct Case {
        const char* name;
        int32_t row;          // of the palette: the building type
        int32_t entry;        // its cost entry
    };
    for (const Case c : {Case{"Depot after Hut", 0, 1}, Case{"Hut after Depot", 1, 0}}) {
        // What the build panel leaves when the other building was chosen there.
        const int32_t other = 1 - c.entry;
        MissionModes.BuildingMode = 1;
        MissionModes.MenuCostIndex = other;
        // In the first case the pick is Depot, row 0 and entry 1, so what is left behind is Hut:
        // entry 0 and type 1.
        MissionModes.PlaceBuildingType = MissionModes.MenuItem = 1 - c.row;
        Cost_SelectItem(other);

        Frame(400, 80, 1);   // the building palette
        Hold(400, 118 + 13 * c.row, 1);
        Frame(400, 118 + 13 * c.row, 0);
        EXPECT_EQ(EditorState.LastAction, c.row) << c.name;
        EXPECT_EQ(MissionModes.BuildingMode, 1) << c.name;
        EXPECT_EQ(MissionModes.PlaceBuildingType, c.row) << c.name;
        EXPECT_EQ(MissionModes.MenuCostIndex, c.entry) << c.name;
        EXPECT_EQ(CurrentPurchase, c.entry) << c.name;
    }
    // Leaves the cost table empty again, as other tests count on a building without a cost entry.
    CostLastIndex = -1;
}

TEST_F(Editor, BackToGameAndExitOverAWin)
{
    Game.MissionResult = 1;
    LeaveRequest = 0;
    Click(100, kExitY + 5);
    // Leaving by Exit overwrites the earlier result 1 with 3, so the mission does not end on the
    // result it already had.
    EXPECT_EQ(Game.MissionResult, 3);
    EXPECT_EQ(LeaveRequest, 1);
    Click(100, kBackY + 5);
    EXPECT_EQ(Game.EditMode, 0);
    // These globals outlast the test, so the request to leave is taken back.
    LeaveRequest = 0;
    Game.MissionResult = 0;
}

TEST_F(Editor, SaveInConsoleFormatAndTheEditButtons)
{
    AddType("HumanTank");
    Console_InitTypeTable();
    Object_Create("HumanTank", 0, 0, 100, 0, 200, 0);
    Object_Create("HumanTank", 1, 0, 300, 0, 200, 0);
    std::snprintf(Game.GamePath, sizeof Game.GamePath, "game");
    // Writing an empty file first puts the game folder in place for the save.
    Put("game/keep", "");
    EditorState.FileOpen = 1;
    Click(200, kFileY + 26 + 5);      // Console
    EXPECT_EQ(EditorState.SaveFormat, 1);
    Click(100, kFileY + 39 + 5);      // Save
    // The saved file must match the writer's output byte for byte: a count of 2, then the position
    // and type number of each object, whoever owns it.
    EXPECT_EQ(data_->Get("game/olist.txt"), datawriters::ConsoleLevel(2, {{100, 200, 7}, {300, 200, 7}}));

    // Select All picks the local player's objects; Delete Selection kills them.
    EditorState.FileOpen = 0;
    EditorState.EditOpen = 1;
    Click(100, kEditY + 13 * 5 + 5);  // Select All
    EXPECT_NE(Row(0).Status & OBJ_SELECTED, 0);
    EXPECT_EQ(Row(1).Status & OBJ_SELECTED, 0);
    Click(100, kEditY + 13 + 5);      // Delete Selection
    EXPECT_NE(Row(0).Status & OBJ_DEAD, 0);
    EXPECT_EQ(Row(1).Status & OBJ_DEAD, 0);
    Click(100, kEditY + 13 * 6 + 5);  // Clear Level
    // Clear Level also kills player 1's object, which Select All and Delete Selection had left
    // alone.
    EXPECT_NE(Row(1).Status & OBJ_DEAD, 0);
}

TEST_F(Editor, NamesFromTheTextInputKeepHandleZero)
{
    const MemHandle h = Mem_Alloc(16);
    ASSERT_GE(h, 0);
    // Eleven bytes, ten letters and the closing zero, which the name is read up to.
    std::memcpy(Mem_GetAddress(h), "olist2.txt", 11);
    std::string name;
    EXPECT_TRUE(Editor_NameFromHandle(h, name));
    EXPECT_EQ(name, "olist2.txt");
    EXPECT_FALSE(Editor_NameFromHandle(-1, name));
    // Handle 0 is a block like any other (the test borrows its first bytes).
    uint8_t* zero = Mem_GetAddress(0);
    ASSERT_NE(zero, nullptr);
    ASSERT_GE(Mem_BlockSize(0), 6);
    uint8_t saved[6];
    std::memcpy(saved, zero, sizeof saved);
    std::memcpy(zero, "a.txt", 6);
    EXPECT_TRUE(Editor_NameFromHandle(0, name));
    EXPECT_EQ(name, "a.txt");
    // The block belongs to something else, so its bytes go back before the fixture shuts down.
    std::memcpy(zero, saved, sizeof saved);
}

// A map file is a 16-byte header followed by two bytes for each cell. A refused file must leave
// the current map's handle and size as they were.
TEST_F(Editor, MapLoadsCheckTheFileAndRebuildTheGrids)
{
    const int32_t width = TerrainMap.CollisionWidth, height = TerrainMap.CollisionHeight;
    const auto grid = [](int32_t w, int32_t h, uint16_t cell) {
        return datawriters::TileMap(static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                    std::vector<uint16_t>(static_cast<size_t>(w * h), cell));
    };
    // A header that claims more cells than the file holds: recoded only as far as the
    // file goes, and refused.
    std::vector<uint8_t> cut = grid(4, 4, 1);
    // The header still claims 16 cells, 48 bytes in all, but 26 bytes remain, enough for five
    // cells.
    cut.resize(16 + 2 * 5);
    Put({{"cut.map", cut}});
    const MemHandle before = TerrainMap.CollisionMap;
    EXPECT_EQ(Editor_LoadMapFile(TERRAIN_COLLISION, "cut.map"), 0);
    EXPECT_EQ(TerrainMap.CollisionMap, before);
    EXPECT_EQ(TerrainMap.CollisionWidth, width);
    EXPECT_EQ(Editor_LoadMapFile(TERRAIN_COLLISION, "missing.map"), 0);
    // Ten bytes do not even hold the header, so its width and height must not be read.
    std::vector<uint8_t> shortHeader(10, 0);
    Put({{"short.map", shortHeader}});
    EXPECT_EQ(Editor_LoadMapFile(TERRAIN_BLOCKMAP, "short.map"), 0);
    EXPECT_EQ(Editor_LoadMapFile(TERRAIN_BLOCKSET, "short.map"), 0);

    // The recoding: 1 to 3, 2 to 5, others kept, only the cells the header counts.
    std::vector<uint8_t> small = datawriters::TileMap(2, 2, {1, 2, 4, 1});
    small.insert(small.end(), {1, 0});   // a cell beyond the header's count
    const MemHandle h = Mem_Alloc(static_cast<int32_t>(small.size()));
    std::memcpy(Mem_GetAddress(h), small.data(), small.size());
    Editor_RecodeCollision(h);
    const uint8_t* cells = Mem_GetAddress(h) + 16;
    // Cells are little-endian pairs, so the even offsets are their low bytes. Offset 8 is the
    // fifth cell, past the 2 by 2 in the header, and it keeps its 1 instead of becoming 3.
    EXPECT_EQ((std::vector<int32_t>{cells[0], cells[2], cells[4], cells[6], cells[8]}),
              (std::vector<int32_t>{3, 5, 4, 3, 1}));
    Mem_Free(h);

    // A collision map of another size is taken whole: every per-cell grid follows it.
    Put({{"big.map", grid(width + 4, height + 2, 2)}});
    ASSERT_EQ(Editor_LoadMapFile(TERRAIN_COLLISION, "big.map"), 1);
    EXPECT_EQ(TerrainMap.CollisionWidth, width + 4);
    EXPECT_EQ(TerrainMap.CollisionHeight, height + 2);
    // The occupancy grid needs at least a byte per cell of the new size, or later writes by cell
    // would run past its block.
    EXPECT_GE(Mem_BlockSize(TerrainMap.Occupancy), (width + 4) * (height + 2));
    // The file was filled with 2, so a 5 shows that loading also recodes the cells.
    EXPECT_EQ(Bytes_GetLe<uint16_t>(Terrain_CollisionCells()) & 0xFF, 5);
}

}  // namespace

namespace {

TEST_F(Editor, GradientBoxRunsFromCornerToCorner)
{
    Draw_SetColour(0x1234, 0, DRAW_SOLID);
    Draw_BoxFill(0, 0, 40, 40);
    Draw_GradientBox(10, 10, 14, 12, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255});
    EXPECT_EQ(Draw_GetPixel(10, 10), 0);
    // Pixel 13 is three of the four steps from x 10 to x 14, so the white side's share is 255 * 3
    // / 4, rounded down to 191.
    EXPECT_EQ(Draw_GetPixel(13, 11), Col_RGBTo565(191, 191, 191));
    EXPECT_EQ(Draw_GetPixel(14, 10), 0x1234);   // x1 and y1 are outside
    EXPECT_EQ(Draw_GetPixel(10, 12), 0x1234);
    EXPECT_EQ(Draw_Colour, 0x1234);             // the caller's colour comes back
    // With equal left and right edges the box has no columns. It must draw nothing, and it must
    // not divide by its width.
    Draw_GradientBox(20, 20, 20, 30, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0});
    EXPECT_EQ(Draw_GetPixel(20, 20), 0x1234);
}

}  // namespace
