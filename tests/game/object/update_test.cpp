// The objects' frame: the update pass and its input, the draw list's culling, order
// and overlays, and the requests handed from one frame to the next.

#include "game/object/update.h"

#include <algorithm>

#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/object/level.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"

namespace {

using namespace objecttest;

// What the update messages saw of the input.
struct Seen {
    // For draw messages moveRequest and move are -1, because the input record is read for updates
    // only.
    int32_t message, row, moveRequest, move;
};
// Entries stay in the order the messages arrived, which is how the cases check the update and draw
// order.
std::vector<Seen> SeenInput;
int32_t SpawnOnUpdate = -1;   // row that creates an object at its first update

// Message procedure of both test types. It draws nothing and only takes notes, so whatever pixels
// appear in the overlay cases come from the overlays.
int32_t InputProc(int32_t message, int32_t row, intptr_t data)
{
    if (message == ObjMsg_Update || message == ObjMsg_Draw) {
        const auto* in = reinterpret_cast<const ObjectInputRecord*>(data);
        SeenInput.push_back({message, row, message == ObjMsg_Update ? in->MoveRequest : -1,
                             message == ObjMsg_Update ? in->Move : -1});
        if (message == ObjMsg_Update && row == SpawnOnUpdate) {
            // Switched off before the creation, so the spawn happens once and the new object's own
            // update does not spawn another.
            SpawnOnUpdate = -1;
            Object_Create("Unit", 0, 1, 500, 0, 500, 0);
        }
    }
    return 1;
}

// Fixture for one frame of the objects: a case places objects, runs Object_UpdateAll or a draw
// list function, and looks at what InputProc noted or what DrawList holds. Unit is type 0 on land
// and Flyer type 1 in the air. The view is mostly centred on (1000, 1000) and 448 by 448 in size.
class FrameTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        // The notes and the spawn row are globals, so they would carry over from the test before.
        SeenInput.clear();
        SpawnOnUpdate = -1;
        Game.EditMode = 0;
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        StatusGraphics = {};
        ObjectDrawDebug = {};
        InputState.buttons = 0;
        AddType("Unit", 24, SURFACE_LAND, InputProc);
        TypeTable[0].GfxLoaded = 1;
        AddType("Flyer", 24, SURFACE_AIR, InputProc);
        TypeTable[1].GfxLoaded = 1;
    }
    void TearDown() override
    {
        Game.EditMode = 0;
        StatusGraphics = {};
        ObjectFixture::TearDown();
    }
    // Takes x, height, z in the order of Object_Create.
    static int32_t Make(const char* type, int32_t x, int32_t y, int32_t z, int32_t player = 0)
    {
        const int32_t row = Object_Create(type, player, 1, x, y, z, 0);
        EXPECT_NE(row, -1);
        return row;
    }
    static std::vector<int32_t> DrawnRows()
    {
        std::vector<int32_t> rows;
        for (const Seen& s : SeenInput)
            if (s.message == ObjMsg_Draw)
                rows.push_back(s.row);
        return rows;
    }
    // The kind has to match as well as the index, since shots and effects share the list and their
    // indices can equal an object's row.
    static bool InList(int32_t row)
    {
        for (int32_t i = 0; i < DrawCount; ++i)
            if (DrawList[static_cast<size_t>(i)].kind == DRAW_OBJECT && DrawList[static_cast<size_t>(i)].index == row)
                return true;
        return false;
    }
};

// An object is kept while its portal position is above -80 and below the far margin. For x, 632 -
// 712 = -80 is out and 633 is in; 1479 gives 767 and is in, 1480 gives 768 and is out. Downwards,
// 1360 - 712 = 648 is out, but a height of 4 raises the point enough to bring it back.
TEST_F(FrameTest, CullingKeepsWhatLiesInsideTheMargins)
{
    // View centred on (1000, 1000), 448 wide at zoom 0: portal x = world x - 712.
    const struct {
        const char* name;
        int32_t x, y, z;
        bool entered;
    } cases[] = {
        {"80 pixels left of the edge", 632, 0, 1000, false},
        {"79 pixels left", 633, 0, 1000, true},
        {"last column before the right margin", 1479, 0, 1000, true},
        {"the right margin", 1480, 0, 1000, false},
        {"80 pixels above", 1000, 0, 632, false},
        {"79 pixels above", 1000, 0, 633, true},
        {"below the bottom margin", 1000, 0, 1360, false},
        {"lifted back into view by its height", 1000, 4, 1360, true},
    };
    for (const auto& c : cases) {
        ResetObjectState();
        // The reset drops the types too, so Unit is added again and is type 0 once more.
        AddType("Unit", 24, SURFACE_LAND, InputProc);
        TypeTable[0].GfxLoaded = 1;
        SeenInput.clear();
        Make("Unit", c.x, c.y, c.z);
        Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
        EXPECT_EQ(InList(0), c.entered) << c.name;
        // A culled object must not even get a draw message, not just be missing from the list.
        EXPECT_EQ(DrawnRows().size(), c.entered ? 1u : 0u) << c.name;
    }
}

// Row 1 has the smallest z, 900, but its height of 256 outweighs that and it comes last. Row 3
// leads with z 1000, and rows 0 and 2 tie on height and z, so the lower row goes first.
TEST_F(FrameTest, DrawOrderIsHeightThenDepthThenRow)
{
    Make("Unit", 1000, 0, 1010);   // 0
    Make("Flyer", 1000, 256, 900); // 1: in the air, drawn after every ground object
    Make("Unit", 1010, 0, 1010);   // 2: same height and depth as 0
    Make("Unit", 990, 0, 1000);    // 3: nearer the top
    Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(DrawnRows(), (std::vector<int32_t>{3, 0, 2, 1}));
}

// The marker is health divided by 10, rounded down and held at 9: 45 gives 4, 99 gives 9, and 100
// gives 9 instead of 10.
TEST_F(FrameTest, EntriesCarryTheHealthMarkerAndView)
{
    const struct {
        int32_t health, tenth;
    } cases[] = {{100, 9}, {45, 4}, {0, 0}, {99, 9}};
    for (const auto& c : cases) {
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t row = Make("Unit", 1000, 0, 1000);
        Row(row).Health = c.health;
        Object_CollectDrawList(1000, 1000, 448, 448, 1);
        ASSERT_EQ(DrawCount, 1);
        EXPECT_EQ(DrawList[0].healthTenth, c.tenth) << c.health;
        EXPECT_EQ(DrawList[0].scale, 50);
        // The object stands at the view's centre, so zoom does not move it: 1000 - 712 = 288, the
        // same column as at zoom 0.
        EXPECT_EQ(DrawList[0].sx, 288);
    }
}

// Objects, shots and effects together exceed kDrawEntries. Since all 199 objects are found
// afterwards, the entries left out must be shots or effects, and DrawOverflow counts them.
TEST_F(FrameTest, AFullListLeavesOutWhatComesLastButKeepsTheObjects)
{
    // Even the last object, at x 1198, has portal x 486 and lies well inside the view, so culling
    // cannot change the totals.
    for (int32_t i = 0; i < 199; ++i)
        Make("Unit", 1000 + i, 0, 1000);
    ProjectileCount = 399;
    for (int32_t p = 0; p < ProjectileCount; ++p) {
        ProjectileTable[static_cast<size_t>(p)] = Projectile{};
        ProjectileTable[static_cast<size_t>(p)].X = 1000 << 16;
        ProjectileTable[static_cast<size_t>(p)].Z = 1000 << 16;
        ProjectileTable[static_cast<size_t>(p)].Life = 5;
    }
    FxCount = kFxLive;
    for (int32_t f = 0; f < FxCount; ++f) {
        FxTable[static_cast<size_t>(f)] = FxEffect{};
        FxTable[static_cast<size_t>(f)].X = 1000 << 16;
        FxTable[static_cast<size_t>(f)].Z = 1000 << 16;
    }
    Object_CollectDrawList(1000, 1000, 448, 448, 0);
    EXPECT_EQ(DrawCount, kDrawEntries);
    EXPECT_EQ(DrawOverflow, 199 + 399 + kFxLive - kDrawEntries);
    for (int32_t r = 0; r < 199; ++r)
        EXPECT_TRUE(InList(r));
}

// While editing, an object's Timer and FDelay still run, but it gets no update message and shots
// stand still.
TEST_F(FrameTest, EditingFreezesUpdatesWhileTimersCount)
{
    Make("Unit", 1000, 0, 1000);
    Row(0).FDelay = 2;
    ProjectileCount = 1;
    // A reference into the table, so the later checks see what the pass did to the shot; before is
    // a copy to compare with.
    Projectile& shot = ProjectileTable[0];
    shot = Projectile{};
    shot.X = shot.Z = 300 << 16;
    shot.VelX = 2 << 16;
    shot.Life = 50;
    const Projectile before = shot;
    Game.EditMode = 1;
    Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(Row(0).Timer, 1);
    EXPECT_EQ(Row(0).FDelay, 1);
    EXPECT_TRUE(SeenInput.empty());
    EXPECT_EQ(shot.X, before.X);
    EXPECT_EQ(shot.Life, before.Life);
    Game.EditMode = 0;
    Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(Row(0).Timer, 2);
    EXPECT_EQ(SeenInput.size(), 1u);
    EXPECT_NE(shot.Life, before.Life);   // the shots fly again
}

// Row 0 belongs to another player and is left alone entirely. Row 2 is dead: its Timer still
// counts, but it gets no message. The other cases pass -1 to update without choosing a player.
TEST_F(FrameTest, OnlyThePlayersObjectsAreUpdatedAndDeadOnesOnlyCount)
{
    Make("Unit", 1000, 0, 1000, 0);
    Make("Unit", 1000, 0, 1000, 1);
    Make("Unit", 1000, 0, 1000, 1);
    Row(2).Status |= OBJ_DEAD;
    Object_UpdateAll(1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(Row(0).Timer, 0);
    EXPECT_EQ(Row(1).Timer, 1);
    EXPECT_EQ(Row(2).Timer, 1);
    ASSERT_EQ(SeenInput.size(), 1u);
    EXPECT_EQ(SeenInput[0].row, 1);
}

// The new object lands in row 1, behind the one being updated, so the pass must notice that
// ObjectCount has grown while it runs.
TEST_F(FrameTest, ObjectsMadeDuringThePassAreUpdatedInIt)
{
    Make("Unit", 1000, 0, 1000);
    SpawnOnUpdate = 0;
    Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
    ASSERT_EQ(ObjectCount, 2);
    ASSERT_EQ(SeenInput.size(), 2u);
    EXPECT_EQ(SeenInput[1].row, 1);
    EXPECT_EQ(Row(1).Timer, 1);
}

// The first update sees the click as MoveRequest, the second sees it as Move, and after the second
// draw it is gone. Each update is followed by a draw list build, as in a real frame, and the check
// that Move is 0 comes after the second build. The selected object loses its hunt at once, in the
// first update.
TEST_F(FrameTest, AMoveOrderLivesForTwoFrames)
{
    Make("Unit", 1000, 0, 1000);
    Make("Unit", 1100, 0, 1000);
    Row(0).Status |= OBJ_SELECTED;
    Row(0).AI = AI_HUNT;
    Row(0).hunt = 7;
    Row(1).AI = AI_HUNT;
    ObjectInput.MoveRequest = 1;   // the mouse handler's right click

    Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(SeenInput[0].moveRequest, 1);
    EXPECT_EQ(SeenInput[0].move, 0);
    EXPECT_EQ(Row(0).AI, AI_CONTROL);
    EXPECT_EQ(Row(0).hunt, -1);
    EXPECT_EQ(Row(0).Move, 1);
    EXPECT_EQ(Row(1).AI, AI_HUNT);   // not selected
    EXPECT_EQ(Row(1).Move, 0);
    Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);

    // Emptied so that entry 0 is the second frame's first message.
    SeenInput.clear();
    Object_UpdateAll(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(SeenInput[0].moveRequest, 0);
    EXPECT_EQ(SeenInput[0].move, 1);
    Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
    EXPECT_EQ(ObjectInput.Move, 0);
}

// Button value 4 is the right button. The pointer is taken relative to the middle of the 448 wide
// view and doubled at zoom 1: 230 - 224 = 6 gives 1000 + 12, and 220 - 224 = -4 gives 2000 - 8.
TEST_F(FrameTest, TheInputFollowsButtonsKeysAndPointer)
{
    Make("Unit", 1000, 0, 1000);
    InputState.buttons = 4;
    Mouse_SetLimits(0, 639, 0, 479);
    InputState.x = 230;
    InputState.y = 220;
    KeyState[203] = 255;
    KeyState[29] = 1;
    Object_UpdateAll(-1, 1000, 2000, 448, 448, 1);
    EXPECT_EQ(ObjectInput.MouseLeft, 0);
    EXPECT_EQ(ObjectInput.MouseRight, 1);
    EXPECT_EQ(ObjectInput.Ctrl, 1);
    // The key's raw value comes through as it is and is not reduced to 1.
    EXPECT_EQ(ObjectInput.Left, 255);
    EXPECT_EQ(ObjectInput.Right, 0);
    EXPECT_EQ(ObjectInput.PointerX, 1000 + (6 << 1));
    EXPECT_EQ(ObjectInput.PointerY, 2000 - (4 << 1));
    InputState.buttons = 0;
}

// Draws into a real portal with one non-black sprite standing in for the overlay graphics, so a
// case only has to ask whether any pixel is lit.
class OverlayTest : public FrameTest {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // Has to run before the sprites are assigned, because it clears StatusGraphics.
        FrameTest::SetUp();
        portal_ = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
        Portal_Select(portal_);
        Portal_Clear(0);
        test::PutSprite(*data_, "mark", 0xFFFF);
        const int32_t mark = Sprite_Load("mark");
        StatusGraphics.StatusBoxLeft = StatusGraphics.StatusBoxRight = mark;
        StatusGraphics.SelectSprites.fill(mark);
        StatusGraphics.FuelSprites.fill(mark);
        StatusGraphics.ManualSprite = mark;
    }
    void TearDown() override
    {
        Portal_Destroy(portal_);
        FrameTest::TearDown();
    }
    // Counts non-zero pixels over the whole portal. The stride is in bytes and a pixel takes two,
    // hence the factor 2 on x only.
    int32_t LitPixels() const
    {
        const Portal& p = *Portal_GetInfo(portal_);
        int32_t n = 0;
        for (int32_t y = 0; y < 584; ++y)
            for (int32_t x = 0; x < 512; ++x)
                n += Pixel_Load(Portal_PixelBase(p) + static_cast<size_t>(y) * p.stride + 2 * static_cast<size_t>(x)) != 0;
        return n;
    }
    int32_t portal_ = -1;
};

// The box appears for an own object that is selected, under manual control, or in a network game.
// Another player's object gets none, whatever its status.
TEST_F(OverlayTest, OnlyTheLocalPlayersObjectsGetTheStatusBox)
{
    const struct {
        const char* name;
        int32_t player, status, network;
        bool marked;
    } cases[] = {
        {"own and selected", 0, OBJ_SELECTED, 0, true},
        {"own, not selected", 0, 0, 0, false},
        {"own in a network game", 0, 0, 1, true},
        {"own under manual control", 0, OBJ_MANUAL, 0, true},
        {"another player's, selected", 1, OBJ_SELECTED, 0, false},
        {"another player's in a network game", 1, OBJ_SELECTED | OBJ_MANUAL, 1, false},
    };
    for (const auto& c : cases) {
        ObjectCount = 0;
        Object_ClearKeys();
        // Wipes the marks of the previous case, which would otherwise count as lit.
        Portal_Clear(0);
        Game.NetworkOn = c.network;
        const int32_t row = Make("Unit", 1000, 0, 1000, c.player);
        Row(row).Status |= c.status;
        Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
        EXPECT_EQ(LitPixels() > 0, c.marked) << c.name;
    }
    Game.NetworkOn = 0;
}

// The fuel values include some below zero and far above the normal range, which would point
// outside the ten gauge sprites if the index were not held in range.
TEST_F(OverlayTest, TheFuelGaugeStaysInsideItsTenSpritesForAnyFuel)
{
    TypeTable[0].SHOW_FUEL_BAR = 1;
    for (const int32_t fuel : {-50, 0, 100, 255, 100000}) {
        ObjectCount = 0;
        Object_ClearKeys();
        const int32_t row = Make("Unit", 1000, 0, 1000);
        Row(row).Status |= OBJ_SELECTED;
        Row(row).Fuel = fuel;
        Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
        EXPECT_GT(LitPixels(), 0) << fuel;
    }
    // The object from the last round, with fuel 100000, is drawn once more, now with a maximum
    // that would otherwise be a division by zero.
    TypeTable[0].MAX_FUEL = 0;   // counts as 1
    Object_BuildDrawList(-1, 1000, 1000, 448, 448, 0);
}

}  // namespace
