// The human control panel: its buttons' presses and releases, the order popups, the
// build-menu buttons, the slider's arrows and knob, the build menus' choice, and the
// slider's buy question with its answer.
#include "game/main/humanpanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/cost/buy.h"
#include "game/cost/costload.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/modes.h"
#include "game/main/panelsteps.h"
#include "game/main/slider.h"
#include "game/main/view.h"
#include "game/modify/command.h"
#include "game/object/select.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "tests/game/main/paneltest.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tests/support/tablerows.h"
#include "tools/datawriters/sprite_writer.h"

namespace {

// Gives each test a risen panel, an empty slider, no cost counts and player 0 with 1500 to spend.
// Tests then add only the cost rows, buildings and units they need.
class HumanPanelFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(40, std::string(40, '.')));
        Mission_ResetState();
        HumanPanel_Reset();
        InfoPanel.fill(InfoPanelRecord{});
        PanelEvent = {};
        Panel_InitEventPriorities();
        paneltest::SinglePlayerGame(1, 1500);
        // The height of the risen panel. A later test sets 490, where letting go of a held button
        // starts nothing.
        MissionModes.StripY = 482;
        PanelBuildingKind = 0;
        SliderEntry.fill(SliderEntryRecord{});
        // The index of the last entry and not a count, so 0 also stands for a slider with one
        // entry.
        SliderLast = 0;
        LastCommand = CustomCommand{};
        // The pointer is kept in view coordinates from 0 to 447. Tile and knob positions are 64
        // larger, which is why tests take 64 off before they place the pointer.
        Mouse_SetLimits(0, 447, 0, 447);
        CostBuildCount = CostArtlrCount = CostMunitCount = 0;
    }
    void TearDown() override
    {
        // The buttons are global input state; one left down would look like a held button to the
        // next test.
        InputState.buttons = 0;
        Mission_ResetState();
        HumanPanel_Reset();
        SliderLast = 0;
        ObjectFixture::TearDown();
    }
    // Runs one panel step. The zoom goes in as a local that the step may change and is then
    // written back, so tests can read the result from ViewState.
    static void Input(int32_t x, int32_t y, int32_t buttons)
    {
        int32_t zoom = ViewState.zoom;
        HumanPanel_Input(x, y, buttons, zoom);
        ViewState.zoom = zoom;
    }
    // Adds an offered cost row and returns its index, which the menus report back as the hovered
    // or chosen entry. Any type other than BUILD and ARTLR is counted as MUNIT.
    static int32_t Entry(const char* name, const char* type, int32_t price, int32_t side = 1)
    {
        CostEntry& e = test::AddCostRow(name, type);
        std::snprintf(e.IconName, sizeof e.IconName, "NULL");
        e.Price = price;
        e.SideCode = side;
        e.Offered = 1;
        const std::string_view t = type;
        ++(t == "BUILD" ? CostBuildCount : t == "ARTLR" ? CostArtlrCount : CostMunitCount);
        return CostLastIndex;
    }
    // Fills the slider from the left, 20 pixels apart: entry 0 sits at 393, entry 1 at 413. The
    // list must not be empty, since SliderLast would become -1.
    static void Slider(std::initializer_list<std::pair<const char*, int32_t>> entries)
    {
        int32_t i = 0;
        for (const auto& [name, buildings] : entries) {
            SliderEntryRecord& e = SliderEntry[static_cast<size_t>(i)];
            std::snprintf(e.item, sizeof e.item, "%s", name);
            e.buildings = buildings;
            e.position = 393 + 20 * i;
            ++i;
        }
        SliderLast = i - 1;
    }
    // A selected unit of the local player whose type can use the AI modes.
    static void SelectUnitWithModes(std::initializer_list<int32_t> modes)
    {
        const int32_t type = AddType("HumanTrooper");
        for (int32_t m : modes)
            TypeTable[static_cast<size_t>(type)].AI[static_cast<size_t>(m)] = 1;
        // Takes the next free slot. The order tests read the unit back as ObjectTable[0], so there
        // it has to be the first object made.
        Object& o = ObjectTable[static_cast<size_t>(ObjectCount++)];
        // The slot is cleared first; the order tests expect the fresh unit to read AI_CONTROL when
        // no order reaches it.
        o = Object{};
        o.Type = static_cast<uint8_t>(type);
        o.PlayerNo = 0;
        o.Health = 100;
        o.Status = OBJ_SELECTED;
    }
};

// ---- the six buttons

struct ReleaseCase {
    const char* name;
    // The PanelHold value before the release; the three fields after it are the modes expected
    // afterwards.
    int32_t popup;
    int32_t repair, information, sell;
};

class PanelRelease : public HumanPanelFixture, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(PanelRelease, LettingGoOfAButtonStartsItsMode)
{
    const ReleaseCase& c = GetParam();
    // All three modes start on, so each case also shows what the release turns off: hold 4 leaves
    // only sell on, and hold 5 without a row leaves none.
    MissionModes.RepairMode = MissionModes.InformationMode = MissionModes.SellMode = 1;
    MissionModes.PanelHold = c.popup;
    // The point lies on the repair button in every case, yet hold 4 starts sell: the button that
    // was pressed decides, not the place where it is let go.
    Input(20, 430, 0);
    EXPECT_EQ(MissionModes.RepairMode, c.repair);
    EXPECT_EQ(MissionModes.InformationMode, c.information);
    EXPECT_EQ(MissionModes.SellMode, c.sell);
    EXPECT_EQ(MissionModes.PanelHold, 0);
    EXPECT_EQ(MissionModes.MouseOnControlPanel, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelRelease,
                         ::testing::Values(ReleaseCase{"Repair", 1, 1, 0, 0}, ReleaseCase{"Sell", 4, 0, 0, 1},
                                           ReleaseCase{"OrderPopupWithoutARow", 5, 0, 0, 0}),
                         test::CaseName());

TEST_F(HumanPanelFixture, PressesOnTheTopRowHoldTheirButton)
{
    // The rows run in order on the same state. Button value 1 on the zoom button gives half 1 and
    // value 4 gives half 2; the half then stays at 2 through the presses at 180 and 200, which do
    // not touch it.
    const struct {
        int32_t x, buttons, hold, half;
    } presses[] = {{20, 1, 1, 0}, {50, 1, 2, 1}, {50, 4, 2, 2}, {180, 1, 6, 2}, {200, 1, 0, 2}};
    for (const auto& p : presses) {
        Input(p.x, 430, p.buttons);
        EXPECT_EQ(MissionModes.PanelHold, p.hold) << p.x;
        EXPECT_EQ(HumanPanel.ZoomHalf, p.half) << p.x;
    }
    // The zoom button zooms only with the permit; the level editor has it.
    MissionModes.PanelHold = 2;
    HumanPanel.ZoomHalf = 2;
    ViewState.zoom = 1;
    Input(50, 430, 0);
    EXPECT_EQ(ViewState.zoom, 1);
    Game.EditMode = 1;
    // The release before this cleared the hold even though the zoom was refused, so it has to be
    // set again.
    MissionModes.PanelHold = 2;
    Input(50, 430, 0);
    EXPECT_EQ(ViewState.zoom, 2);
}

TEST_F(HumanPanelFixture, NothingWhileADialogIsUpAndNoPopupUntilThePanelIsUp)
{
    // With a dialog up the step does not even mark the pointer as over the panel.
    MissionModes.SellDialog = 1;
    Input(20, 430, 1);
    EXPECT_EQ(MissionModes.MouseOnControlPanel, 0);
    EXPECT_EQ(MissionModes.PanelHold, 0);
    MissionModes.SellDialog = 0;
    // A button held when a question opens is dropped: letting go after the answer
    // starts nothing.
    Input(20, 430, 1);
    ASSERT_EQ(MissionModes.PanelHold, 1);
    MissionModes.QuitMissionDialog = 1;
    // This step, run while the question is up, is what drops the hold. The next one has the button
    // up and no dialog, and would start repair if the hold were still 1.
    Input(20, 430, 1);
    MissionModes.QuitMissionDialog = 0;
    Input(20, 430, 0);
    EXPECT_EQ(MissionModes.RepairMode, 0);
    MissionModes.StripY = 490;
    MissionModes.PanelHold = 3;
    Input(20, 300, 0);
    EXPECT_EQ(MissionModes.InformationMode, 0);
}

// The popup is 5 or 6 and y is where the button is let go. Hunt, seek and escort are the expected
// TargetModes flags, at most one of them set.
struct OrderCase {
    const char* name;
    int32_t popup, y;
    int32_t network;
    int32_t hunt, seek, escort;
    int32_t aiMode;   // given to the selected unit, -1 none
};

class OrderPopups : public HumanPanelFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderPopups, ARowReleasedGivesItsOrderWhenTheSelectionCanUseIt)
{
    const OrderCase& c = GetParam();
    // The unit can use all the orders in the table, so a case without an effect is due to the
    // network game or to the place of the release.
    SelectUnitWithModes({AI_HUNT, AI_RAMPAGE, AI_SEEK, AI_PATROL, AI_ESCORT, AI_GUARD});
    Game.NetworkOn = c.network;
    MissionModes.PanelHold = c.popup;
    // Each popup has its own column: 148 lies in that of popup 5 and 178 in that of popup 6.
    Input(c.popup == 5 ? 148 : 178, c.y, 0);
    EXPECT_EQ(TargetModes.Hunt, c.hunt);
    EXPECT_EQ(TargetModes.Seek, c.seek);
    EXPECT_EQ(TargetModes.Escort, c.escort);
    // The sum is taken before the question mark, so 4 is expected when one of the flags is set.
    // Such an order waits for a target and leaves the unit's AI alone; the others set the AI at
    // once.
    EXPECT_EQ(MissionModes.SelectTargetMode, c.hunt + c.seek + c.escort ? 4 : 0);
    EXPECT_EQ(ObjectTable[0].AI, c.aiMode < 0 ? AI_CONTROL : c.aiMode);
    TargetModes = TargetModesRecord{};
}

// The heights 360, 380 and 410 fall in the first, second and third row, and 340 lies above the
// popup. Seek is refused in a network game while hunt is still given.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderPopups,
    ::testing::Values(OrderCase{"Rampage", 5, 360, 0, 0, 0, 0, AI_RAMPAGE}, OrderCase{"Hunt", 5, 380, 0, 1, 0, 0, -1},
                      OrderCase{"Seek", 5, 410, 0, 0, 1, 0, -1}, OrderCase{"Patrol", 6, 360, 0, 0, 0, 0, AI_PATROL},
                      OrderCase{"Escort", 6, 380, 0, 0, 0, 1, -1}, OrderCase{"Guard", 6, 410, 0, 0, 0, 0, AI_GUARD},
                      OrderCase{"NoSeekInANetworkGame", 5, 410, 1, 0, 0, 0, -1},
                      OrderCase{"HuntInANetworkGame", 5, 380, 1, 1, 0, 0, -1},
                      OrderCase{"AboveThePopup", 5, 340, 0, 0, 0, 0, -1}),
    test::CaseName());

// The last argument is the number of rows. The points fit rows 23 lines high with the bottom at
// 419: three rows start at 351, 374 and 397, and a fourth is added on top at 328, which moves the
// numbers of the others up by one.
TEST(HumanPanelRows, PopupRowsByColumnAndBand)
{
    EXPECT_EQ(HumanPanel_PopupRow(135, 351, 5, 3), 0);
    EXPECT_EQ(HumanPanel_PopupRow(161, 396, 5, 3), 1);
    EXPECT_EQ(HumanPanel_PopupRow(150, 419, 5, 3), 2);
    EXPECT_EQ(HumanPanel_PopupRow(150, 420, 5, 3), -1);
    EXPECT_EQ(HumanPanel_PopupRow(150, 350, 5, 3), -1);
    EXPECT_EQ(HumanPanel_PopupRow(150, 328, 5, 4), 0);   // the harrier's fourth row
    EXPECT_EQ(HumanPanel_PopupRow(164, 380, 6, 3), -1);
    EXPECT_EQ(HumanPanel_PopupRow(165, 380, 6, 3), 1);
}

// ---- build-menu buttons and the slider

TEST_F(HumanPanelFixture, MenuButtonsOpenWhileHeldAndCloseOverTheRow)
{
    // The modes are set again in each round: sell mode on, to see the press end it, and the
    // left-press flag off, to see the press set it.
    const struct {
        int32_t x, menu;
    } buttons[] = {{330, 1}, {364, 2}, {427, 3}};
    for (const auto& b : buttons) {
        MissionModes.SellMode = 1;
        DesktopModes.MouseLeftPressed = 0;
        Input(b.x, 437, 1);
        EXPECT_EQ(MissionModes.BuildMenuOpen, b.menu);
        EXPECT_EQ(MissionModes.SellMode, 0);
        EXPECT_EQ(DesktopModes.MouseLeftPressed, 1);
        MissionModes.BuildMenuOpen = 0;
    }
    // Letting go over the panel's own row closes the menu without a choice.
    MissionModes.BuildMenuOpen = 2;
    Input(370, 437, 0);
    EXPECT_EQ(MissionModes.BuildMenuOpen, 0);
}

TEST_F(HumanPanelFixture, ArrowsStepTheSliderAndTheKnobStartsADrag)
{
    // Only A has a cost row. Stepping goes by the slider's entries alone and still reaches C.
    Entry("A", "MUNIT", 10);
    Slider({{"A", 0}, {"B", 0}, {"C", 0}});
    // Two steps lead from 0 to 2, so five calls show that the index stops at SliderLast.
    for (int32_t i = 0; i < 5; ++i)
        Input(438, 430, 1);
    EXPECT_EQ(HumanPanel.SliderIndex, 2);   // held, it stops at the end
    Input(315, 430, 1);
    EXPECT_EQ(HumanPanel.SliderIndex, 1);
    // The knob of entry 1 sits at 413: grabbed within four pixels, in the panel's top rows.
    Input(413 - 64 + 5, 421, 1);
    // The knob at 413 is at 349 in the panel's coordinates, and the press at 354 is five pixels
    // away.
    EXPECT_EQ(MissionModes.SliderPress, 0);
    // At 352 the press is three pixels away and starts the drag, without moving the index.
    Input(413 - 64 + 3, 421, 1);
    EXPECT_EQ(MissionModes.SliderPress, 1);
    EXPECT_EQ(HumanPanel.SliderIndex, 1);
    // The campaign has no slider.
    MissionModes.SliderPress = 0;
    // The same left arrow took the index from 2 to 1 before; with this game mode it stays at 1.
    Game.GameMode = 1;
    Input(315, 430, 1);
    EXPECT_EQ(HumanPanel.SliderIndex, 1);
}

// ---- the build menus

struct UnitMenuCase {
    // The money is set against a trooper price of 300. The field chosen is also the value expected
    // in the placement mode and the left-press flag, so it has to be 0 or 1.
    const char* name;
    int32_t barracksHealth;   // -1 no barracks
    int32_t money;
    int32_t chosen;
    int32_t refusal;          // shown in the information panel, -1 none
};

class UnitMenu : public HumanPanelFixture, public ::testing::WithParamInterface<UnitMenuCase> {};

TEST_P(UnitMenu, AReleaseOverATileChoosesWhatCanBeBought)
{
    const UnitMenuCase& c = GetParam();
    // Added first so that it takes tile 0. The trooper on tile 1 then shows that a tile is turned
    // into the right cost index.
    Entry("HumanTank", "MUNIT", 600);
    const int32_t trooper = Entry("HumanTrooper", "MUNIT", 300);
    if (c.barracksHealth >= 0) {
        const int32_t b = AddBuilding(kBarracks, 320, 320);
        BuildingTable[static_cast<size_t>(b)].Health = static_cast<int16_t>(c.barracksHealth);
        // Kept at 100 in each case with a barracks, so health is the only thing that differs
        // between them.
        BuildingTable[static_cast<size_t>(b)].EFF = 100;
    }
    Game.Resources[0] = c.money;
    MissionModes.BuildMenuOpen = 2;
    // The second tile: the first shown entry is the tank.
    const MenuTile t = HumanPanel_TilePosition(1);
    Mouse_StoreMove(t.x - 64 + 10, t.y - 64 + 10);
    // The menu needs two steps: with the button down it records the entry under the pointer, and
    // with the button up it acts on that record. It reads the buttons from InputState, so they are
    // set before each call.
    InputState.buttons = 1;
    int32_t zoom = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(HumanPanel.MenuHoverEntry, trooper);
    EXPECT_EQ(MissionModes.MouseOnControlPanel, 1);
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.BuildMenuOpen, 0);
    EXPECT_EQ(MissionModes.UnitPlacementMode, c.chosen);
    EXPECT_EQ(MissionModes.MenuCostIndex, c.chosen ? trooper : -1);
    EXPECT_EQ(DesktopModes.MouseLeftPressed, c.chosen);
    // An event of another kind counts as no refusal, whatever its argument holds.
    EXPECT_EQ(PanelEvent.kind == PANEL_EVENT_REFUSED ? PanelEvent.argument : -1, c.refusal);
}

// Money equal to the price is enough and one less is refused. A barracks at health 49 gives a
// producer refusal, while no barracks at all gives no choice and no message.
INSTANTIATE_TEST_SUITE_P(Table, UnitMenu,
                         ::testing::Values(UnitMenuCase{"Chosen", 100, 300, 1, -1},
                                           UnitMenuCase{"TooLittleMoney", 100, 299, 0, REFUSED_MONEY},
                                           UnitMenuCase{"BarracksDamaged", 49, 300, 0, REFUSED_PRODUCER},
                                           UnitMenuCase{"NoBarracks", -1, 300, 0, -1}),
                         test::CaseName());

// The two alien tanks' icons (shown in the editor's menu) are coloured by their own
// palettes, every other icon by the current one.
TEST_F(HumanPanelFixture, TheAlienTanksIconsTakeTheirOwnPalettes)
{
    Game.EditMode = 1;
    datawriters::SpriteFrame icon;
    icon.colour = datawriters::SpriteColour::Pal8;
    icon.width = icon.height = 16;
    // Every pixel has colour index 1, so the drawn icon shows entry 1 of the palette it was drawn
    // with.
    icon.pixels.assign(16 * 16, 1);
    Put({{test::GamePath("menuicon"), datawriters::SpriteFile({icon})}});
    const int32_t sprite = Sprite_Load("menuicon");
    ASSERT_GE(sprite, 0);
    // Three different 16-bit values, so the pixel read back tells which palette was used.
    const uint16_t kCurrent = 0x001F, kTank = 0xF800, kTank2 = 0x07E0;
    std::array<int32_t, 3> slots{};
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i] = Palette_Alloc(-1, kPaletteKind16);
        ASSERT_GE(slots[i], 0);
        // Entries are two bytes wide, so entry 1 starts two bytes into the palette.
        Pixel_Store(Palette_GetAddress(slots[i]) + 2, i == 0 ? kCurrent : i == 1 ? kTank : kTank2);
    }
    const std::array<int32_t, 3> savedPalettes = MissionSprites.palettes;
    // Only places 1 and 2 are filled, for AlienTank and AlienTank2 in that order. HumanTank has to
    // come out in the current palette, which is slot 0.
    MissionSprites.palettes = {-1, slots[1], slots[2]};
    Sprite_SetPalette(slots[0]);
    for (const char* name : {"HumanTank", "AlienTank", "AlienTank2"}) {
        CostEntry& e = CostTable[static_cast<size_t>(Entry(name, "MUNIT", 100, 2))];
        std::snprintf(e.IconName, sizeof e.IconName, "menuicon");
        // The loaded sprite is put in by hand, so the row is ready to draw without a pass that
        // loads icons by name.
        e.IconSprite = sprite;
    }
    const int32_t portal = Portal_Create(640, 584, 640, 584, 0, 0, 2, 0);
    ASSERT_GE(portal, 0);
    const int32_t savedBack = BackScreen;
    // The menu draws into the portal named by BackScreen, so a private one takes its place for
    // this test and the old handle is put back at the end.
    BackScreen = portal;
    MissionModes.BuildMenuOpen = 2;
    Mouse_StoreMove(0, 0);
    // With the button held the menu stays open and is drawn; a step with it up would close it.
    InputState.buttons = 1;
    int32_t zoom = 0;
    HumanPanel_BuildMenu(0, zoom);
    const Portal& p = Portals[static_cast<size_t>(portal)];
    const uint16_t want[] = {kCurrent, kTank, kTank2};
    for (int32_t t = 0; t < 3; ++t) {
        const MenuTile tile = HumanPanel_TilePosition(t);
        // Tile positions are already portal coordinates, so no 64 is taken off here. The row is
        // found by the stride and the column by two bytes a pixel, and the point 50 in from the
        // tile's corner has to lie within the 16-pixel icon.
        EXPECT_EQ(Pixel_Load(Mem_GetAddress(p.pixels) + (tile.y + 50) * p.stride + (tile.x + 50) * 2), want[t]) << t;
    }
    EXPECT_EQ(Sprite_GetPalette(), slots[0]) << "the current palette comes back";
    Portal_Destroy(portal);
    BackScreen = savedBack;
    MissionSprites.palettes = savedPalettes;
}

TEST_F(HumanPanelFixture, TheDefenceMenuRecordsAStaticUnit)
{
    // A defence is recorded by its cost index, unlike a building, which the next test finds
    // recorded by its building type.
    const int32_t sam = Entry("HumanSAM", "ARTLR", 300);
    MissionModes.BuildMenuOpen = 1;
    const MenuTile t = HumanPanel_TilePosition(0);
    Mouse_StoreMove(t.x - 64 + 50, t.y - 64 + 50);
    InputState.buttons = 1;
    int32_t zoom = 0;
    HumanPanel_BuildMenu(0, zoom);
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    EXPECT_EQ(LastCommand.flags, STATIC_UNIT);
    EXPECT_EQ(LastCommand.param[0], sam);
}

TEST_F(HumanPanelFixture, TheBuildingMenuChoosesABuildingTypeAndAReleaseOutsideTheViewNothing)
{
    // The cost row is matched to a building type by name, so this text has to equal the row's name
    // for the choice to give kBarracks.
    std::snprintf(BuildingTypeTable[kBarracks].Name, 80, "Barracks");
    const int32_t barracks = Entry("Barracks", "BUILD", 400);
    Entry("AlienPowerPlant", "BUILD", 500, 2);   // another side's: no tile
    MissionModes.BuildMenuOpen = 3;
    const MenuTile t = HumanPanel_TilePosition(0);
    Mouse_StoreMove(t.x - 64 + 50, t.y - 64 + 50);
    InputState.buttons = 1;
    // Starts at 2 so the choice can be seen to put the zoom back to 0.
    int32_t zoom = 2;
    HumanPanel_BuildMenu(0, zoom);
    ASSERT_EQ(HumanPanel.MenuHoverEntry, barracks);
    // The cost module gives building entries -1: their producers do not matter.
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, kBarracks);
    EXPECT_EQ(MissionModes.MenuItem, kBarracks);
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(LastCommand.flags, BUILDING_UNIT);
    EXPECT_EQ(LastCommand.param[0], kBarracks);
    // Released over the panel's row: hovered last beyond the view's bottom.
    MissionModes.BuildingMode = 0;
    MissionModes.BuildMenuOpen = 3;
    // The height 430 is on the panel, below the view. Passing through the held step first must
    // drop the barracks hovered before, or the release would still choose it.
    Mouse_StoreMove(t.x - 64 + 50, 430);
    InputState.buttons = 1;
    HumanPanel_BuildMenu(0, zoom);
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    // Esc while the menu is held open asks to quit; the button found up after a no
    // buys nothing.
    MissionModes.BuildMenuOpen = 3;
    Mouse_StoreMove(t.x - 64 + 50, t.y - 64 + 50);
    InputState.buttons = 1;
    HumanPanel_BuildMenu(0, zoom);
    ASSERT_EQ(HumanPanel.MenuHoverEntry, barracks);
    // Key 1 is Esc. It is let go straight after the call, so the later steps do not find it down.
    KeyState[1] = 1;
    Desktop_EscKey();
    KeyState[1] = 0;
    ASSERT_EQ(MissionModes.QuitMissionDialog, 1);
    // The menu is stepped while the question is up and the button is still down, as in a running
    // frame; this is where the open menu has to be given up.
    HumanPanel_BuildMenu(0, zoom);
    // Answer 1 is a no, so the mission goes on and QuitMode stays 0.
    MissionModes.DialogAnswer = 1;
    Desktop_QuitMissionAnswer();
    ASSERT_EQ(MissionModes.QuitMode, 0);
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(Game.Resources[0], 1500);
    // Let go of on a building too dear: the panel says why.
    Game.Resources[0] = 399;
    MissionModes.BuildMenuOpen = 3;
    InputState.buttons = 1;
    HumanPanel_BuildMenu(0, zoom);
    InputState.buttons = 0;
    HumanPanel_BuildMenu(0, zoom);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_REFUSED);
    EXPECT_EQ(PanelEvent.argument, REFUSED_MONEY);
}

// ---- the slider's buy question and its answer

struct AskCase {
    const char* name;
    const char* item;
    // Copied into the slider entry: 0 for a unit and 1 for a building. The highlight further down
    // is compared only when the question is expected.
    int32_t buildings;
    int32_t money;
    bool ownsPlant;
    int32_t asked;       // BuyDialog afterwards
    int32_t highlight;
};

class SliderQuestion : public HumanPanelFixture, public ::testing::WithParamInterface<AskCase> {};

TEST_P(SliderQuestion, TheKnobLetGoOfAsksWhenTheEntryCanBeBought)
{
    const AskCase& c = GetParam();
    // All three rows cost 1500, so the money in a case means the same for each item.
    Entry("HumanTrooper", "MUNIT", 1500);
    Entry("HPower", "BUILD", 1500);
    Entry("Barracks", "BUILD", 1500);
    if (c.ownsPlant) {
        const int32_t b = AddBuilding(kHumanPowerPlant, 320, 320);
        // The plant belongs to player 0, the one who is buying; that ownership is what rules out a
        // second one.
        BuildingTable[static_cast<size_t>(b)].PNO = 0;
    }
    Slider({{c.item, c.buildings}});
    Game.Resources[0] = c.money;
    // A drag under way with no button down is a release. This step reads MouseButtons, not the
    // InputState.buttons that the build menus use.
    MissionModes.SliderPress = 1;
    MouseButtons = 0;
    Desktop_SliderBuy();
    EXPECT_EQ(MissionModes.BuyDialog, c.asked);
    if (c.asked) {
        EXPECT_EQ(MissionModes.DialogHighlight, c.highlight);
    }
    // The drag ends whether or not the question was asked; otherwise the next step would take it
    // for a release again.
    EXPECT_EQ(MissionModes.SliderPress, 0);
}

// A unit and the first power plant open with highlight 2, any other building with 1. The second
// plant is not asked about although the money is enough, and neither is an item without a cost
// row.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderQuestion,
    ::testing::Values(AskCase{"UnitWithJustEnough", "HumanTrooper", 0, 1500, false, 1, 2},
                      AskCase{"UnitOneShort", "HumanTrooper", 0, 1499, false, 0, 0},
                      AskCase{"FirstPowerPlant", "HPower", 1, 1500, false, 1, 2},
                      AskCase{"SecondPowerPlant", "HPower", 1, 1500, true, 0, 0},
                      AskCase{"OtherBuilding", "Barracks", 1, 1500, false, 1, 1},
                      AskCase{"NotInTheCostTable", "Nothing", 0, 1500, false, 0, 0}),
    test::CaseName());

TEST_F(HumanPanelFixture, AYesBuysTheSlidersEntryAndANoLeavesItAlone)
{
    std::snprintf(BuildingTypeTable[kBarracks].Name, 80, "Barracks");
    Entry("HumanTrooper", "MUNIT", 100);
    const int32_t barracks = Entry("Barracks", "BUILD", 400);
    Slider({{"HumanTrooper", 0}, {"Barracks", 1}});
    MissionModes.BuyDialog = 1;
    // Answer 1 is the no: the question closes and no placement starts.
    MissionModes.DialogAnswer = 1;
    Desktop_BuyAnswer();
    EXPECT_EQ(MissionModes.BuyDialog, 0);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 0);
    HumanPanel.SliderIndex = 1;
    MissionModes.BuyDialog = 1;
    // Answer 2 is the yes. The entry's buildings value of 1 sends it to building placement, which
    // also puts the zoom back from 2 to 0.
    MissionModes.DialogAnswer = 2;
    ViewState.zoom = 2;
    Desktop_BuyAnswer();
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, kBarracks);
    // Two different indices are kept: the cost row here and the building type in
    // PlaceBuildingType.
    EXPECT_EQ(MissionModes.MenuCostIndex, barracks);
    EXPECT_EQ(ViewState.zoom, 0);
    EXPECT_EQ(LastCommand.flags, BUILDING_UNIT);
    // Cleared so that the trooper's purchase starts from no placement mode.
    MissionModes.BuildingMode = 0;
    HumanPanel.SliderIndex = 0;
    MissionModes.BuyDialog = 1;
    MissionModes.DialogAnswer = 2;
    Desktop_BuyAnswer();
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    // The trooper's row was the first one added, so its cost index is 0, which is a valid choice
    // and not a sign of none.
    EXPECT_EQ(MissionModes.MenuCostIndex, 0);
}

// ---- the frame's other panel steps

TEST_F(HumanPanelFixture, ThePurchaseBecomesCurrentOnlyWithThePointerAboveThePanel)
{
    const int32_t tower = Entry("HumanGunTower", "ARTLR", 300);
    MissionModes.UnitPlacementMode = 1;
    MissionModes.MenuCostIndex = tower;
    // No purchase yet, so the first check can tell that the step left it alone.
    CurrentPurchase = -1;
    ViewState.pointerViewY = 430;   // over the risen panel
    Desktop_PlacementPreview();
    EXPECT_EQ(CurrentPurchase, -1);
    ViewState.pointerViewY = 200;
    Desktop_PlacementPreview();
    EXPECT_EQ(CurrentPurchase, tower);
    // CurrentPurchase is a global that TearDown does not name, so the test puts it back to none
    // itself.
    CurrentPurchase = -1;
}

TEST_F(HumanPanelFixture, ThePadPageEndsWithItsBuilding)
{
    std::snprintf(BuildingTypeTable[kHelipad].Name, 80, "Helipad");
    // The page is open although no helipad stands, so the step has to close it. The blocked flag
    // set next is cleared by the same step.
    PanelBuildingKind = 2;
    MissionModes.PlacementBlocked = 1;
    Desktop_LastFlags();
    EXPECT_EQ(PanelBuildingKind, 0);
    EXPECT_EQ(MissionModes.PlacementBlocked, 0);
    const int32_t pad = AddBuilding(kHelipad, 320, 320);
    // The helipad has to be standing for the page to stay, so its health is set explicitly.
    BuildingTable[static_cast<size_t>(pad)].Health = 100;
    PanelBuildingKind = 2;
    Desktop_LastFlags();
    EXPECT_EQ(PanelBuildingKind, 2);
}

}  // namespace
