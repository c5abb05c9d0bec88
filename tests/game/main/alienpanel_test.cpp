// The alien control panel: its edge buttons (pages and zoom), the order pages' buttons in
// single and network games, the morph page's prices, the building carousel's steps and
// purchases (a second power plant refused), and the selection actions paid per object.
#include "game/main/desktopalien.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "engine/colour/colour.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/gamebeg/calls.h"
#include "game/shared/art.h"
#include "game/cost/abilities.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/modify/command.h"
#include "game/object/select.h"
#include "tests/game/main/paneltest.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

class AlienPanelFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Mission_ResetState();
        AlienPanel_Reset();
        paneltest::SinglePlayerGame(2, 1000);
        Game.CurrentMorph = 0;
        MorphCosts.fill(0);
        LastCommand = CustomCommand{};
        ViewState.zoom = 1;
        MouseButtons = 0;
        DefineType(kAlienGenerator, {"##", "##"});
        DefineType(kAlienPowerPlant, {"##", "##"});
        std::snprintf(BuildingTypeTable[kAlienGenerator].Name, sizeof BuildingTypeTable[0].Name, "AlienGenerator");
        std::snprintf(BuildingTypeTable[kAlienPowerPlant].Name, sizeof BuildingTypeTable[0].Name, "AlienPowerPlant");
        BuildingTypeTable[kAlienGenerator].Race = BuildingTypeTable[kAlienPowerPlant].Race = 2;
        BuildingTypeCount = kAlienPowerPlant + 1;
        CostLastIndex = -1;
    }
    void TearDown() override
    {
        MouseButtons = 0;
        Mission_ResetState();
        AlienPanel_Reset();
        TargetModes = TargetModesRecord{};
        MorphCosts.fill(0);
        Game.NetworkOn = 0;
        Game.EditMode = 0;
        ObjectFixture::TearDown();
    }
    // One frame of the panel's input with the buttons held; a frame without a button
    // ends with the click latches clear, as the mission's frame ends.
    static void Frame(int32_t x, int32_t y, int32_t buttons)
    {
        MouseButtons = buttons;
        int32_t zoom = ViewState.zoom;
        AlienPanel_Input(x, y, zoom);
        ViewState.zoom = zoom;
        if (buttons == 0)
            DesktopModes.MouseLeftPressed = DesktopModes.MouseRightPressed = 0;
    }
    // A new press of the left button at (x, y) and its release.
    static void Click(int32_t x, int32_t y)
    {
        Frame(x, y, 0);
        Frame(x, y, 1);
        Frame(x, y, 0);
    }
    // The page open and the panel resting fully shown.
    static void Open(int32_t page)
    {
        DesktopModes.AlienPageFlags[static_cast<size_t>(page - 1)] = 1;
        DesktopModes.AlienSlideOffset = 0;
        DesktopModes.AlienSlidePos = 10;
    }
    static int32_t OpenPage()
    {
        for (int32_t i = 0; i < 6; ++i)
            if (DesktopModes.AlienPageFlags[static_cast<size_t>(i)])
                return i + 1;
        return 0;
    }
    static int32_t Entry(const char* name, const char* type, int32_t price)
    {
        CostEntry& e = test::AddCostRow(name, type);
        std::snprintf(e.IconName, sizeof e.IconName, "NULL");
        e.Price = price;
        e.SideCode = 2;
        e.Offered = 1;
        return CostLastIndex;
    }
    // A selected object of the player, whose type can use the AI modes.
    static Object& Selected(std::initializer_list<int32_t> modes, int32_t player = 0, int32_t x = 100)
    {
        const int32_t type = AddType("AlienLaserMan");
        for (int32_t m : modes)
            TypeTable[static_cast<size_t>(type)].AI[static_cast<size_t>(m)] = 1;
        Object& o = ObjectTable[static_cast<size_t>(ObjectCount++)];
        o = Object{};
        o.Type = static_cast<uint8_t>(type);
        o.PlayerNo = static_cast<uint8_t>(player);
        o.Health = 100;
        o.X = x << 16;
        o.Z = 300 << 16;
        o.Status = OBJ_SELECTED;
        return o;
    }
};

// ---- the edge

TEST_F(AlienPanelFixture, EdgeButtonsOpenTheirPagesOncePerPress)
{
    // Page 1: the panel slides in; held on, the press opens nothing more.
    Frame(94, 440, 0);
    EXPECT_EQ(DesktopModes.MouseOnAlienControlPanel, 1);
    Frame(94, 440, 1);
    EXPECT_EQ(OpenPage(), 1);
    EXPECT_EQ(DesktopModes.AlienSlideState, 2);
    EXPECT_EQ(DesktopModes.MouseLeftPressed, 1);
    // The building page: placement ends.
    Mission_ResetState();
    AlienPanel_Reset();
    MissionModes.BuildingMode = MissionModes.UnitPlacementMode = 1;
    Frame(234, 440, 0);
    Frame(234, 440, 1);
    EXPECT_EQ(OpenPage(), 6);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 0);
    // The launch page acts and closes at once, and leaves the panel where it is.
    Mission_ResetState();
    AlienPanel_Reset();
    Frame(392, 440, 0);
    Frame(392, 440, 1);
    EXPECT_EQ(OpenPage(), 0);
    EXPECT_EQ(DesktopModes.AlienSlideState, 0);
    EXPECT_EQ(AlienPanel.Launched, 1);
    // With no button down the press is over (the pointer's blob read-out needs the
    // latch clear before the frame ends).
    DesktopModes.MouseLeftPressed = 1;
    MouseButtons = 0;
    int32_t zoom = 1;
    AlienPanel_Input(300, 200, zoom);
    EXPECT_EQ(DesktopModes.MouseLeftPressed, 0);
    // Nothing while a question is up.
    Mission_ResetState();
    AlienPanel_Reset();
    MissionModes.QuitMissionDialog = 1;
    Frame(94, 440, 1);
    EXPECT_EQ(OpenPage(), 0);
    EXPECT_EQ(DesktopModes.MouseOnAlienControlPanel, 0);
}

TEST_F(AlienPanelFixture, AnotherPagesButtonTurnsToItsPage)
{
    MorphCosts[3] = 100;
    Open(3);
    Click(94, 440);
    EXPECT_EQ(OpenPage(), 1);
    Open(1);   // resting fully shown
    Click(296, 440);
    EXPECT_EQ(OpenPage(), 3);
    // The morph page's bottom row ends above the edge: a click on the building page's
    // button there turns to that page and morphs nothing.
    Open(1);
    DesktopModes.AlienPageFlags[2] = 0;
    Click(230, 435);
    EXPECT_EQ(OpenPage(), 6);
    EXPECT_EQ(Game.CurrentMorph, 0);
    // The open page's own button leaves it open.
    Click(234, 440);
    EXPECT_EQ(OpenPage(), 6);
}

TEST_F(AlienPanelFixture, TheMorphPagesPicturesStayAboveTheEdgeButtons)
{
    datawriters::SpriteFrame f;
    f.colour = datawriters::SpriteColour::Rgb565;
    f.width = 44;
    f.height = 60;
    f.pixels.assign(44 * 60, 0xF800);
    Put({{test::GamePath("morphpic"), datawriters::SpriteFile({f})}});
    const int32_t picture = Sprite_Load("morphpic");
    ASSERT_GE(picture, 0);
    const auto saved = DesktopArt;
    DesktopArt.morphPage.fill(picture);
    const int32_t portal = Portal_Create(640, 584, 640, 584, 0, 0, 2, 0);
    ASSERT_GE(portal, 0);
    const int32_t savedBack = BackScreen;
    BackScreen = portal;
    Open(1);
    AlienPanel_DrawPage(300, 200, 1);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    int32_t drawn = 0, overEdge = 0;
    for (int32_t y = 300; y < 584; ++y)
        for (int32_t x = 190 + 64; x <= 278 + 64; ++x) {
            const bool lit = Pixel_Load(Mem_GetAddress(p.pixels) + y * p.stride + x * 2) != 0;
            drawn += lit;
            overEdge += lit && y >= 428 + 64;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(overEdge, 0);
    Portal_Destroy(portal);
    BackScreen = savedBack;
    DesktopArt = saved;
}

TEST_F(AlienPanelFixture, ZoomButtonStepsOncePerPressAndNotWhileAPageIsOpen)
{
    Game.EditMode = 1;   // the permit without a zoom building
    Frame(13, 435, 1);
    EXPECT_EQ(ViewState.zoom, 0);
    Frame(13, 435, 1);
    EXPECT_EQ(ViewState.zoom, 0);
    Frame(13, 435, 0);
    Frame(13, 435, 4);   // the right button alone zooms out
    EXPECT_EQ(ViewState.zoom, 1);
    Frame(13, 435, 0);
    Open(3);
    Frame(13, 435, 4);
    EXPECT_EQ(ViewState.zoom, 1);
    // Without the permit nothing happens.
    DesktopModes.AlienPageFlags.fill(0);
    Game.EditMode = 0;
    Frame(13, 435, 0);
    Frame(13, 435, 1);
    EXPECT_EQ(ViewState.zoom, 1);
}

// ---- the order pages

struct AlienOrderCase {
    const char* name;
    int32_t page, x, y;
    int32_t network;
    int32_t mode;   // the AI mode the selected unit can use
    int32_t hunt, seek, escort;
    int32_t aiMode;   // given to the unit, 0 none
};

class AlienOrderPage : public AlienPanelFixture, public ::testing::WithParamInterface<AlienOrderCase> {};

TEST_P(AlienOrderPage, AllowedButtonsActAndClose)
{
    const AlienOrderCase& c = GetParam();
    Game.NetworkOn = c.network;
    Object& unit = Selected({c.mode});
    Open(c.page);
    Click(c.x, c.y);
    EXPECT_EQ(TargetModes.Hunt, c.hunt);
    EXPECT_EQ(TargetModes.Seek, c.seek);
    EXPECT_EQ(TargetModes.Escort, c.escort);
    EXPECT_EQ(unit.AI, c.aiMode);
    EXPECT_EQ(MissionModes.SelectTargetMode, 0);
    const bool acted = c.hunt || c.seek || c.escort || c.aiMode;
    EXPECT_EQ(OpenPage(), acted ? 0 : c.page);
    EXPECT_EQ(DesktopModes.AlienSlideState, acted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlienOrderPage,
    ::testing::Values(AlienOrderCase{"Hunt", 3, 212, 354, 0, AI_HUNT, 1, 0, 0, 0},
                      AlienOrderCase{"HuntInANetworkGame", 3, 212, 354, 1, AI_HUNT, 1, 0, 0, 0},
                      AlienOrderCase{"Seek", 3, 227, 392, 0, AI_SEEK, 0, 1, 0, 0},
                      AlienOrderCase{"NoSeekInANetworkGame", 3, 227, 392, 1, AI_SEEK, 0, 0, 0, 0},
                      AlienOrderCase{"Rampage", 3, 256, 354, 0, AI_RAMPAGE, 0, 0, 0, AI_RAMPAGE},
                      AlienOrderCase{"NoRampageInANetworkGame", 3, 256, 354, 1, AI_RAMPAGE, 0, 0, 0, 0},
                      AlienOrderCase{"NoHuntForAUnitWithoutIt", 3, 212, 354, 0, AI_SEEK, 0, 0, 0, 0},
                      AlienOrderCase{"Patrol", 4, 212, 354, 0, AI_PATROL, 0, 0, 0, AI_PATROL},
                      AlienOrderCase{"NoPatrolInANetworkGame", 4, 212, 354, 1, AI_PATROL, 0, 0, 0, 0},
                      AlienOrderCase{"Guard", 4, 232, 392, 0, AI_GUARD, 0, 0, 0, AI_GUARD},
                      AlienOrderCase{"NoGuardInANetworkGame", 4, 232, 392, 1, AI_GUARD, 0, 0, 0, 0},
                      AlienOrderCase{"EscortInANetworkGame", 4, 256, 354, 1, AI_ESCORT, 0, 0, 1, 0}),
    test::CaseName());

TEST_F(AlienPanelFixture, PagesTakeClicksOnlyWhenShownAndHideOnTheRightButton)
{
    Selected({AI_HUNT});
    Open(3);
    DesktopModes.AlienSlideOffset = 20;
    Frame(212, 354, 0);
    Frame(212, 354, 1);
    EXPECT_EQ(TargetModes.Hunt, 0);
    EXPECT_EQ(OpenPage(), 3);
    // A press held from before the page was shown is no click.
    DesktopModes.AlienSlideOffset = 0;
    Frame(212, 354, 1);
    EXPECT_EQ(TargetModes.Hunt, 0);
    Frame(212, 354, 4);
    EXPECT_EQ(DesktopModes.AlienSlideState, 1);
    EXPECT_EQ(DesktopModes.MouseOnAlienControlPanel, 1);
}

TEST_F(AlienPanelFixture, MorphKindsWithoutAPriceAreRefused)
{
    MorphCosts[1] = 400;
    Open(1);
    Click(200, 420);   // kind 3, no price
    EXPECT_EQ(OpenPage(), 1);
    EXPECT_EQ(Game.CurrentMorph, 0);
    Click(212, 344);   // kind 1
    EXPECT_EQ(OpenPage(), 0);
    EXPECT_EQ(Game.CurrentMorph, 1);
    EXPECT_EQ(Game.Resources[0], 1000);   // a laser man pays as it turns
}

// Each filled terraform slot's button on the abilities page bio-forms the selection into
// that slot's kind, from its top row to its bottom row (the fourth's reaches y 435).
TEST_F(AlienPanelFixture, EachTerraformSlotButtonActsOverItsWholeHeight)
{
    const struct {
        int32_t x1, x2, y1, y2;
    } buttons[kTerraformSlots] = {
        {261, 280, 327, 348}, {262, 279, 363, 382}, {266, 281, 395, 407}, {261, 283, 410, 436}};
    const auto keep = TerraformSlots;
    for (int32_t k = 0; k < kTerraformSlots; ++k) {
        TerraformSlot& slot = TerraformSlots[static_cast<size_t>(k)];
        std::snprintf(slot.name, sizeof slot.name, "Kind%d", k + 1);
        slot.kind = k + 1;
        MorphCosts[static_cast<size_t>(8 + k + 1)] = 10 * (k + 1);
    }
    Selected({});
    for (int32_t k = 0; k < kTerraformSlots; ++k) {
        const auto& b = buttons[k];
        for (const int32_t y : {b.y1 + 1, b.y2 - 1}) {
            SCOPED_TRACE(::testing::Message() << "slot " << k + 1 << " at y " << y);
            Game.Resources[0] = 1000;
            Open(2);
            Click((b.x1 + b.x2) / 2, y);
            EXPECT_EQ(1000 - Game.Resources[0], 10 * (k + 1));
            EXPECT_EQ(OpenPage(), 0);
        }
    }
    TerraformSlots = keep;
}

// ---- the selection actions

TEST_F(AlienPanelFixture, BioFormingIsPaidPerObjectWhileTheMoneyLasts)
{
    MorphCosts[8 + 3] = 300;
    Game.Resources[0] = 700;
    Selected({}, 0, 100);
    Selected({}, 0, 400);
    Selected({}, 0, 700);
    Selected({}, 1, 1000);   // another player's is not the local player's to pay for
    Select_Morph(3);
    EXPECT_EQ(Game.Resources[0], 100);
    Select_Morph(-1);
    Select_Morph(99);
    EXPECT_EQ(Game.Resources[0], 100);
}

TEST_F(AlienPanelFixture, ShieldAndInvisibilityToggleOnTheSelection)
{
    Object& mine = Selected({});
    Object& theirs = Selected({}, 1, 400);
    Select_ToggleShield();
    EXPECT_EQ(mine.Shield, 255);
    EXPECT_EQ(theirs.Shield, 0);
    Select_ToggleInvis();
    EXPECT_EQ(mine.Invis, 1);
    EXPECT_EQ(mine.Shield, 0);
    Select_ToggleInvis();
    EXPECT_EQ(mine.Invis, 0);
}

TEST_F(AlienPanelFixture, TerraformNeedsAPricedKind)
{
    Selected({});
    Select_Terraform(0);
    Select_Terraform(2);
    EXPECT_EQ(Game.CurrentMorph, 0);
    MorphCosts[2] = 300;
    Select_Terraform(2);
    EXPECT_EQ(Game.CurrentMorph, 2);
    EXPECT_EQ(ObjectTable[0].T_Target, 2);
}

// ---- the building page

TEST_F(AlienPanelFixture, CarouselStepsAtMostEveryFourthFrame)
{
    const int32_t plant = Entry("AlienPowerPlant", "BUILD", 500);
    const int32_t generator = Entry("AlienGenerator", "BUILD", 700);
    const int32_t tower = Entry("AlienGunTower", "ARTLR", 400);
    AlienPanelItem = plant;
    Open(6);
    const int32_t expected[] = {generator, generator, generator, generator, tower, tower, tower, tower, plant};
    for (int32_t want : expected) {
        Frame(353, 376, 1);
        EXPECT_EQ(AlienPanelItem, want);
    }
    // The right button steps back; the same frame does not hide the panel.
    for (int32_t i = 0; i < 4; ++i)
        Frame(353, 376, 0);
    Frame(353, 376, 4);
    EXPECT_EQ(AlienPanelItem, tower);
    EXPECT_EQ(DesktopModes.AlienSlideState, 0);
    EXPECT_EQ(MissionModes.MenuCostIndex, tower);
    EXPECT_EQ(MissionModes.MenuItem, tower);
}

struct AlienBuyCase {
    const char* name;
    const char* entry;
    const char* type;
    int32_t price;
    bool plantOwned;
    int32_t building, placement;
    int32_t command;   // the recorded command's kind, 0 none
};

class AlienCarouselBuy : public AlienPanelFixture, public ::testing::WithParamInterface<AlienBuyCase> {};

TEST_P(AlienCarouselBuy, AClickOnTheItemStartsItsPurchase)
{
    const AlienBuyCase& c = GetParam();
    if (c.plantOwned) {
        ASSERT_NE(Building_Create("AlienPowerPlant", 0, 320, 0, 320), -1);
    }
    AlienPanelItem = Entry(c.entry, c.type, c.price);
    Open(6);
    ViewState.zoom = 2;
    Click(235, 375);
    EXPECT_EQ(MissionModes.BuildingMode, c.building);
    EXPECT_EQ(MissionModes.UnitPlacementMode, c.placement);
    EXPECT_EQ(LastCommand.flags, c.command);
    EXPECT_EQ(ViewState.zoom, c.command != 0 ? 0 : 2);
    EXPECT_EQ(AlienPanel.ItemFlash, 1);
    EXPECT_EQ(OpenPage(), 0);
    EXPECT_EQ(DesktopModes.AlienSlideState, 1);
    EXPECT_EQ(Game.Resources[0], 1000);   // the money goes when it is placed
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlienCarouselBuy,
    ::testing::Values(AlienBuyCase{"FirstPowerPlant", "AlienPowerPlant", "BUILD", 500, false, 1, 0, BUILDING_UNIT},
                      AlienBuyCase{"SecondPowerPlantRefused", "AlienPowerPlant", "BUILD", 500, true, 0, 0, 0},
                      AlienBuyCase{"Generator", "AlienGenerator", "BUILD", 700, true, 1, 0, BUILDING_UNIT},
                      AlienBuyCase{"TooDear", "AlienGenerator", "BUILD", 1700, false, 0, 0, 0},
                      AlienBuyCase{"GunTower", "AlienGunTower", "ARTLR", 400, false, 0, 1, STATIC_UNIT},
                      AlienBuyCase{"LaserManNeedsNoCommand", "AlienLaserMan", "MUNIT", 150, false, 0, 1, 0}),
    test::CaseName());

// The building page's words over its item stand clear of the cycle, repair and sell
// buttons and off the view's edge, with the pointer on the item or on the cycle button.
TEST_F(AlienPanelFixture, TheCarouselsWordsStandClearOfItsButtonsAndTheViewsEdge)
{
    AlienPanelItem = Entry("AlienGenerator", "BUILD", 700);
    std::snprintf(CostTable[static_cast<size_t>(AlienPanelItem)].Description, sizeof CostTable[0].Description,
                  "Grows alien forms");
    Open(6);
    Text_Init();   // the built-in font prints the words
    const int32_t portal = Portal_Create(640, 584, 640, 584, 0, 0, 2, 0);
    ASSERT_GE(portal, 0);
    const int32_t savedBack = BackScreen;
    BackScreen = portal;
    const Portal& p = Portals[static_cast<size_t>(portal)];
    const uint16_t border = static_cast<uint16_t>(Col_RGBTo565(120, 96, 152));
    struct Rect {
        const char* name;
        int32_t x1, x2, y1, y2;   // view pixels
    };
    const Rect buttons[] = {{"cycle", 338, 369, 360, 392}, {"repair", 323, 340, 403, 422}, {"sell", 347, 367, 408, 430}};
    for (const auto& [px, py] : {std::pair{235, 375}, std::pair{353, 376}}) {
        Portal_Select(portal);
        Portal_Clear(0);
        Text_SetFont(0);
        AlienPanel_DrawPage(px, py, 1);
        int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        for (int32_t y = 0; y < 584; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (Pixel_Load(Mem_GetAddress(p.pixels) + y * p.stride + x * 2) == border) {
                    left = std::min(left, x - 64);
                    top = std::min(top, y - 64);
                    right = std::max(right, x - 64);
                    bottom = std::max(bottom, y - 64);
                }
        ASSERT_GE(right, 0) << "no words with the pointer at " << px << ", " << py;
        for (const Rect& b : buttons)
            EXPECT_TRUE(right < b.x1 || left > b.x2 || bottom < b.y1 || top > b.y2)
                << "over the " << b.name << " button with the pointer at " << px << ", " << py;
        EXPECT_LE(right, 448 - 8) << "at the view's edge with the pointer at " << px << ", " << py;
    }
    Portal_Destroy(portal);
    BackScreen = savedBack;
}

TEST_F(AlienPanelFixture, RepairSellAndTheRightButtonEndTheBuildingPage)
{
    AlienPanelItem = Entry("AlienGenerator", "BUILD", 700);
    Open(6);
    MissionModes.BuildingMode = 1;
    Click(331, 412);
    EXPECT_EQ(MissionModes.RepairMode, 1);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(OpenPage(), 0);
    Open(6);
    Click(357, 419);
    EXPECT_EQ(MissionModes.SellMode, 1);
    EXPECT_EQ(MissionModes.RepairMode, 0);
    Open(6);
    DesktopModes.AlienSlideState = 0;
    AlienPanel.ItemDelay = 0;
    Frame(100, 300, 4);
    EXPECT_EQ(DesktopModes.AlienSlideState, 1);
    EXPECT_EQ(MissionModes.SellMode, 0);
    EXPECT_EQ(DesktopModes.MouseRightPressed, 1);
    // The placement steps send the panel away.
    Open(6);
    MissionModes.UnitPlacementMode = 1;
    AlienPanel_Retract();
    EXPECT_EQ(OpenPage(), 0);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 0);
}

}  // namespace
