/*
 * Checks that View_ClampCentre keeps the view's centre clear of the map's edges, and that
 * Desktop_ViewToggleButtons draws, lights and acts on the buttons beside the view. Both are driven
 * by tables of cases. The button fixture swaps the art for single pixels of known colours, so
 * reading one pixel of BackScreen tells which picture was drawn. Pointer, mouse buttons and panels
 * are globals, which a test sets before it calls the function and then compares with the expected
 * state.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/draw/draw.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/system/system.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/gamebeg/gamebeg.h"
#include "game/shared/art.h"
#include "game/main/desktop.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/screen/panel.h"
#include "game/terain/terrain.h"
#include "tests/support/spritefile.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// Three different non-zero colours, so a pixel that is still 0 means nothing was drawn there.
constexpr uint16_t kNormal = 0x1111, kLit = 0x2222, kMarker = 0x3333;

// Positions are in world units. A cell spans 64 of them, or 32 with smallCells set, so 64 cells
// give a map edge of 4096 or 2048.
struct ClampCase {
    const char* name;
    int32_t x, z, zoom;
    int32_t width, height;   // block-map cells
    uint8_t smallCells;
    int32_t ex, ez;
};

class ViewClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ViewClamp, KeepsTheViewOnTheMap)
{
    const ClampCase& c = GetParam();
    TerrainMap.BlockMapWidth = c.width;
    TerrainMap.BlockMapHeight = c.height;
    Game.SmallCells = c.smallCells;
    int32_t x = c.x, z = c.z;
    View_ClampCentre(&x, &z, c.zoom);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(z, c.ez);
}

// The margin to the map's edge grows with the zoom: 288 at zoom 0, 512 at 1 and 960 at 2. In the
// last case the map is 16 * 64 = 1024 units wide, so the lower limit of 960 lies above the upper
// limit of 1024 - 960 = 64, and the upper one wins.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewClamp,
    ::testing::Values(ClampCase{"Inside", 1000, 2000, 0, 64, 64, 0, 1000, 2000},
                      ClampCase{"NearTheCorner", 0, -50, 0, 64, 64, 0, 288, 288},
                      ClampCase{"FarCorner", 5000, 5000, 1, 64, 64, 0, 4096 - 512, 4096 - 512},
                      ClampCase{"SmallCells", 5000, 0, 0, 64, 64, 1, 2048 - 288, 288},
                      ClampCase{"MapSmallerThanTheView", 0, 0, 2, 16, 16, 0, 1024 - 960, 1024 - 960}),
    test::CaseName{});

// The buttons drawn as one-pixel sprites of their own colours into BackScreen; panel 0
// follows a unit at (1000, 1200), panel 1 a unit at (3000, 100).
class ViewToggle : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        System_Init(0);
        // Wide enough to show the strip marker, which stands right of the view.
        BackScreen = Portal_Create(640, 584, 448, 448, 64, 64, 2, 1);
        DesktopArt.viewButton = Pixel("button", kNormal);
        DesktopArt.viewButtonLit = Pixel("lit", kLit);
        DesktopArt.stripMarker = Pixel("marker", kMarker);
        DesktopModes = DesktopModesRecord{};
        ViewState = ViewStateRecord{};
        ViewState.centreX = ViewState.centreZ = 2000;
        ViewState.frameZoom = 0;
        TerrainMap.BlockMapWidth = TerrainMap.BlockMapHeight = 64;
        Game = GameRecord{};
        SoundOn = 0;
        MouseButtons = 0;
        ObjectTable = {};
        ObjectCount = 2;
        // The key tables are emptied before Track writes its two entries into them.
        Object_ClearKeys();
        Track(0, 0, 11, 1000, 1200);
        Track(1, 1, 12, 3000, 100);
        Mouse_SetPos(0, 0);
    }
    void TearDown() override
    {
        System_Close(0);
        Mem_Close();
        // The handle must not outlive the portal and the memory it was made in.
        BackScreen = -1;
    }
    // Being one pixel in size, each sprite marks exactly the place it is drawn at.
    static int32_t Pixel(const char* name, uint16_t colour)
    {
        datawriters::SpriteFrame f;
        f.width = f.height = 1;
        f.pixels = {colour};
        return test::RegisterSpriteFile(datawriters::SpriteFile({f}), name);
    }
    // Sets up the whole chain from a panel to its unit: the panel holds the key, KeyMap turns the
    // key into a row of ObjectTable, and KeyKind says that the row is an object. Positions are
    // shifted into 16.16 fixed point.
    static void Track(int32_t panel, int32_t row, int32_t key, int32_t x, int32_t z)
    {
        ObjectTable[static_cast<size_t>(row)].Key = key;
        ObjectTable[static_cast<size_t>(row)].X = x << 16;
        ObjectTable[static_cast<size_t>(row)].Z = z << 16;
        KeyMap[static_cast<size_t>(key)] = row;
        KeyKind[static_cast<size_t>(key)] = KEY_OBJECT;
        InfoPanel[static_cast<size_t>(panel)] = InfoPanelRecord{key, 1, 1, -1, PANEL_TRACKS_UNIT};
    }
    // The pointer at a BackScreen pixel.
    static void PointAt(int32_t x, int32_t y)
    {
        // The view starts 64 pixels in from BackScreen's corner, so pixel (490, 90) becomes view
        // position (426, 26).
        ViewState.pointerViewX = x - 64;
        ViewState.pointerViewY = y - 64;
    }
    static uint16_t At(int32_t x, int32_t y)
    {
        // BackScreen stays selected afterwards, so later drawing and clearing go there too.
        Portal_Select(BackScreen);
        return static_cast<uint16_t>(Draw_GetPixel(x, y));
    }

    test::HeadlessPlatform platform;
};

struct ToggleCase {
    const char* name;
    int32_t side;
    int32_t x, y;          // pointer in BackScreen pixels
    int32_t buttons;
    int32_t bandBox;
    int32_t openPanel;     // 0: the window shows nothing
    uint16_t button0, button1;   // colours at the two buttons
    int32_t centreX, centreZ;    // afterwards
    int32_t onPanel, onAlienPanel, leftPressed, rightPressed;
    int32_t panel0Open;
};

class ViewToggleCases : public ViewToggle, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ViewToggleCases, LightCentreAndLatch)
{
    const ToggleCase& c = GetParam();
    DesktopSide = c.side;
    PointAt(c.x, c.y);
    MouseButtons = c.buttons;
    DesktopModes.BandBoxDrag = c.bandBox;
    if (!c.openPanel)
        InfoPanel[0].open = InfoPanel[0].active = InfoPanel[1].open = InfoPanel[1].active = 0;
    Portal_Select(BackScreen);
    Desktop_ViewToggleButtons();
    const bool human = c.side == 1;
    // The two sides place their buttons differently, so the probed pixels depend on the side.
    EXPECT_EQ(At(human ? 503 : 477, 84), c.button0);
    EXPECT_EQ(At(human ? 503 : 492, human ? 244 : 224), c.button1);
    EXPECT_EQ(ViewState.centreX, c.centreX);
    EXPECT_EQ(ViewState.centreZ, c.centreZ);
    EXPECT_EQ(DesktopModes.PointerOnPanel, c.onPanel);
    EXPECT_EQ(DesktopModes.MouseOnAlienControlPanel, c.onAlienPanel);
    EXPECT_EQ(DesktopModes.MouseLeftPressed, c.leftPressed);
    EXPECT_EQ(DesktopModes.MouseRightPressed, c.rightPressed);
    EXPECT_EQ(InfoPanel[0].open, c.panel0Open);
    // Centring also moves the mouse to 224, the middle of the 448 pixel wide view; otherwise it
    // stays at the 0 that SetUp gave it.
    const bool centred = c.centreX != 2000;
    EXPECT_EQ(InputState.x, centred ? 224 : 0);
}

// MouseButtons is 1 for left, 4 for right and 5 for both together. Human buttons light under the
// pointer alone, alien ones only with a button held. The second unit stands at z 100, so centring
// on it gives the clamped 288.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewToggleCases,
    ::testing::Values(
        ToggleCase{"HumanHoverLights", 1, 490, 90, 0, 0, 1, kLit, kNormal, 2000, 2000, 1, 0, 0, 0, 1},
        ToggleCase{"HumanLeftClickCentres", 1, 490, 90, 1, 0, 1, kLit, kNormal, 1000, 1200, 1, 0, 1, 0, 1},
        ToggleCase{"HumanRightClickCentresAndResets", 1, 490, 90, 4, 0, 1, kLit, kNormal, 1000, 1200, 1, 0, 0, 1, 0},
        ToggleCase{"HumanSecondWindowClampsToTheMap", 1, 500, 260, 1, 0, 1, kNormal, kLit, 3000, 288, 1, 0, 1, 0, 1},
        ToggleCase{"HumanBothButtonsAreNoClick", 1, 490, 90, 5, 0, 1, kLit, kNormal, 2000, 2000, 1, 0, 0, 0, 1},
        ToggleCase{"HumanBandBoxIsNoClick", 1, 490, 90, 1, 1, 1, kLit, kNormal, 2000, 2000, 1, 0, 0, 0, 1},
        ToggleCase{"HumanEmptyWindowOnlyDraws", 1, 490, 90, 1, 0, 0, kNormal, kNormal, 2000, 2000, 0, 0, 0, 0, 0},
        ToggleCase{"AlienHoverDoesNotLight", 2, 475, 80, 0, 0, 1, kNormal, kNormal, 2000, 2000, 0, 0, 0, 0, 1},
        ToggleCase{"AlienHeldCentres", 2, 475, 80, 1, 0, 1, kLit, kNormal, 1000, 1200, 0, 1, 1, 0, 1},
        ToggleCase{"AlienEmptyWindowLightsOnly", 2, 490, 220, 1, 0, 0, kNormal, kLit, 2000, 2000, 0, 1, 0, 0, 0}),
    test::CaseName{});

TEST_F(ViewToggle, TheStripMarkerMovesInWhileThePointerIsOnTheStrip)
{
    DesktopSide = 1;
    PointAt(490, 200);
    Desktop_ViewToggleButtons();
    EXPECT_EQ(At(598, 498), kMarker);
    EXPECT_EQ(At(592, 498), 0);
    // Wipes the first drawing, so the pixels checked below can only come from the second call.
    Portal_Clear(0);
    PointAt(490, 90);   // on the first button: the marker stays out
    Desktop_ViewToggleButtons();
    EXPECT_EQ(At(592, 498), kMarker);
    EXPECT_EQ(At(503, 384), kNormal);
}

}  // namespace
