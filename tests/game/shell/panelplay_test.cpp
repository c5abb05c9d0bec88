// The human side's first mission on the generated data set, played through the input
// path a window feeds (pointer moves, button and key events into the engine's input)
// with the program's own start-up, game flow and mission frames: the control panel
// raised with Space, a barracks bought from the build menu and placed, a gun tower
// bought and refused out of range then placed, two soldiers bought with the slider and
// its question, and a harrier armed on a helipad. Money, the tables and the pointer
// kind are checked after each step.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/cost/pad.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/shared/buildrange.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/humanpanel.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/slider.h"
#include "game/main/view.h"
#include "game/modify/command.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/query.h"
#include "game/object/select.h"
#include "game/qjnet/framesync.h"
#include "game/shell/shell.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/testsupport.h"
#include "tests/game/shell/missionplay.h"

namespace {

constexpr uint8_t kPlayKeySpace = 57, kPlayKeyY = 21, kPlayKeyDown = 0x50, kPlayKeyUp = 0x48;
constexpr int32_t kPointerPanel = 9, kPointerBuilding = 8;

int32_t& PlayMoney() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

void PlayFrame() { missionplay::Frame(); }
void PlayFrames(int32_t n) { missionplay::Frames(n); }
bool PlayUntil(const std::function<bool()>& condition, int32_t limit) { return missionplay::Until(condition, limit); }
void PlayPoint(int32_t x, int32_t y) { missionplay::Point(x, y); }
void PlayLeft(bool down) { missionplay::Left(down); }
void PlayRightClick() { missionplay::RightClick(); }
void PlayKey(uint8_t code, bool down, bool extended = false) { missionplay::Key(code, down, extended); }

int32_t PlayCount(const char* typeName)
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        const ObjectType* t = Object_TypeAt(o.Type);
        n += o.Health > 0 && o.PlayerNo == Game.PlayerNo && t && std::strcmp(t->name, typeName) == 0;
    }
    return n;
}

const Building* PlayBuilding(int32_t type, int32_t nth = 0) { return missionplay::OwnBuilding(type, nth); }
bool PlayFinished(const Building* b) { return missionplay::Working(b); }

// The view's pixel of a world point at zoom 0.
int32_t PlayViewX(int32_t x) { return x - ViewState.centreX + 224; }
int32_t PlayViewY(int32_t z) { return z - ViewState.centreZ + 224; }

// The arrow keys step the view until its centre is at z.
void PlayScrollTo(int32_t z)
{
    for (int32_t i = 0; i < 64 && ViewState.centreZ != z; ++i) {
        const uint8_t key = ViewState.centreZ < z ? kPlayKeyDown : kPlayKeyUp;
        PlayKey(key, true, true);
        PlayFrame();
        PlayKey(key, false, true);
    }
    PlayFrame();
}

// The centre of build-menu tile t, in view pixels.
int32_t PlayTileX(int32_t t) { return HumanPanel_TilePosition(t).x - 64 + 50; }
int32_t PlayTileY(int32_t t) { return HumanPanel_TilePosition(t).y - 64 + 50; }

// Presses a build-menu button, drags onto a tile and lets go there.
void PlayChooseFromMenu(int32_t buttonX, int32_t tile)
{
    PlayPoint(buttonX, 437);
    PlayLeft(true);
    PlayPoint(PlayTileX(tile), PlayTileY(tile));
}

// Drags the slider's knob from its entry to another and lets go.
void PlayDragKnob(int32_t to)
{
    PlayPoint(SliderEntry[static_cast<size_t>(HumanPanel.SliderIndex)].position - 64, 421);
    PlayLeft(true);
    PlayPoint(SliderEntry[static_cast<size_t>(to)].position - 64, 421);
}

// A placing click held down for a few frames: the click is the purchase's alone, so the
// map neither asks the selected units to fire nor changes the selection with it.
void PlayPlaceHeld()
{
    const int32_t selected = Select_CountUnits();
    PlayLeft(true);
    for (int32_t i = 0; i < 3; ++i) {
        PlayFrame();
        EXPECT_EQ(ObjectInput.Fire | ObjectInput.FireRequest, 0) << "held frame " << i;
    }
    PlayLeft(false);
    EXPECT_EQ(ObjectInput.Fire | ObjectInput.FireRequest, 0);
    EXPECT_EQ(Select_CountUnits(), selected);
}

void PlayMission(int32_t level)
{
    missionplay::SetUp(level);
    ASSERT_EQ(DesktopSide, 1);
    ASSERT_EQ(ViewState.zoom, 0);
    const int32_t start = PlayMoney();
    ASSERT_GE(start, 5000);
    PlayPoint(224, 240);

    // Space raises the panel; over it the pointer is the panel's and the map gets no click.
    PlayKey(kPlayKeySpace, true);
    ASSERT_TRUE(PlayUntil([] { return MissionModes.StripY == 482; }, 10));
    PlayPoint(100, 437);
    EXPECT_EQ(MissionModes.MouseOnControlPanel, 1);
    EXPECT_EQ(PointerState.kind, kPointerPanel);
    // The view down by six steps: the player's power plant comes into sight.
    PlayKey(kPlayKeyDown, true, true);
    PlayFrames(6);
    PlayKey(kPlayKeyDown, false, true);
    PlayFrame();
    ASSERT_EQ(ViewState.centreZ, 352 + 6 * 32);

    // The building menu: the barracks is the second tile.
    const int32_t barracksEntry = Cost_FindEntry("Barracks");
    PlayChooseFromMenu(412, 1);
    EXPECT_EQ(MissionModes.BuildMenuOpen, 3);
    EXPECT_EQ(HumanPanel.MenuHoverEntry, barracksEntry);
    EXPECT_EQ(PointerState.kind, kPointerPanel);
    PlayLeft(false);
    EXPECT_EQ(MissionModes.BuildMenuOpen, 0);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, kBarracks);
    EXPECT_EQ(MissionModes.MenuCostIndex, barracksEntry);
    EXPECT_EQ(LastCommand.flags, BUILDING_UNIT);
    EXPECT_EQ(LastCommand.param[0], kBarracks);

    // Far from the power plant the footprint shows and the warning blinks; the barracks
    // goes beside the plant.
    PlayPoint(PlayViewX(560), PlayViewY(300));
    EXPECT_EQ(PointerState.kind, kPointerBuilding);
    EXPECT_EQ(Build_InRange("Barracks", 560 & ~31, 300 & ~31, Game.PlayerNo), 0);
    PlayPoint(PlayViewX(310), PlayViewY(650));
    EXPECT_EQ(Build_InRange("Barracks", 352, 672, Game.PlayerNo), 1);
    ASSERT_EQ(PlayBuilding(kBarracks), nullptr);
    PlayPlaceHeld();
    const Building* barracks = PlayBuilding(kBarracks);
    ASSERT_NE(barracks, nullptr);
    EXPECT_NEAR(barracks->X, 352, 32);
    EXPECT_EQ(barracks->Z, 672);
    EXPECT_EQ(PlayMoney(), start - 400);
    EXPECT_EQ(MissionModes.BuildingMode, 0);

    // The defence menu: a gun tower, refused out of range (the warning shows), placed
    // within it.
    const int32_t towerEntry = Cost_FindEntry("HumanGunTower");
    PlayChooseFromMenu(346, 0);
    EXPECT_EQ(MissionModes.BuildMenuOpen, 1);
    PlayLeft(false);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    EXPECT_EQ(MissionModes.MenuCostIndex, towerEntry);
    EXPECT_EQ(LastCommand.flags, STATIC_UNIT);
    PlayPoint(PlayViewX(560), PlayViewY(300));
    PlayFrame();
    EXPECT_EQ(CurrentPurchase, towerEntry);
    EXPECT_EQ(Build_PlacementInRange(towerEntry), 0);
    PlayLeft(true);
    PlayLeft(false);
    EXPECT_EQ(PlayCount("HumanGunTower"), 0);
    EXPECT_EQ(PlayMoney(), start - 400);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    PlayPoint(PlayViewX(320), PlayViewY(600));
    EXPECT_EQ(Build_PlacementInRange(towerEntry), 1);
    PlayLeft(true);
    PlayLeft(false);
    EXPECT_EQ(PlayCount("HumanGunTower"), 1);
    EXPECT_EQ(PlayMoney(), start - 700);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 0);

    // The barracks is built; then two units from the slider, each asked and answered: a
    // trooper that the barracks trains, and a second gun tower placed by hand.
    ASSERT_TRUE(PlayUntil([] { return PlayFinished(PlayBuilding(kBarracks)); }, 3000));
    PlayDragKnob(1);
    EXPECT_EQ(MissionModes.SliderPress, 1);
    EXPECT_EQ(HumanPanel.SliderIndex, 1);
    PlayLeft(false);
    EXPECT_EQ(MissionModes.BuyDialog, 1);
    EXPECT_EQ(MissionModes.DialogHighlight, 2);
    EXPECT_EQ(PointerState.kind, kPointerPanel);
    PlayKey(kPlayKeyY, true);
    PlayFrame();
    PlayKey(kPlayKeyY, false);
    EXPECT_EQ(MissionModes.BuyDialog, 0);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    const int32_t troopers = PlayCount("HumanTrooper");
    PlayPoint(224, 200);
    PlayFrames(2);
    int32_t spent = 800;
    EXPECT_EQ(PlayMoney(), start - spent);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 0);
    EXPECT_TRUE(PlayUntil([&] { return PlayCount("HumanTrooper") == troopers + 1; }, 2000));

    PlayDragKnob(0);
    EXPECT_EQ(HumanPanel.SliderIndex, 0);
    PlayLeft(false);
    EXPECT_EQ(MissionModes.BuyDialog, 1);
    PlayKey(kPlayKeyY, true);
    PlayFrame();
    PlayKey(kPlayKeyY, false);
    EXPECT_EQ(MissionModes.UnitPlacementMode, 1);
    EXPECT_EQ(LastCommand.flags, STATIC_UNIT);
    PlayPoint(PlayViewX(256), PlayViewY(560));
    PlayPlaceHeld();
    spent += 300;
    EXPECT_EQ(PlayCount("HumanGunTower"), 2);
    EXPECT_EQ(PlayMoney(), start - spent);

    // Two helipads beside the plant, then a harrier and a helicopter for them from the
    // unit menu; each flies in to a pad of its own.
    const struct {
        int32_t x, z;
    } pads[] = {{420, 612}, {420, 520}};
    for (const auto& p : pads) {
        PlayChooseFromMenu(412, 3);
        PlayLeft(false);
        ASSERT_EQ(MissionModes.PlaceBuildingType, kHelipad);
        const int32_t money = PlayMoney();
        PlayPoint(PlayViewX(p.x), PlayViewY(p.z));
        PlayLeft(true);
        PlayLeft(false);
        EXPECT_EQ(PlayMoney(), money - 600);
    }
    ASSERT_TRUE(PlayUntil([] { return PlayFinished(PlayBuilding(kHelipad, 0)) && PlayFinished(PlayBuilding(kHelipad, 1)); }, 3000));
    const struct {
        int32_t tile;
        const char* name;
        int32_t price, unit;
    } aircraft[] = {{6, "HumanHarrier", 900, 1}, {5, "HumanHeli", 700, 0}};
    for (const auto& a : aircraft) {
        PlayChooseFromMenu(380, a.tile);
        EXPECT_EQ(HumanPanel.MenuHoverEntry, Cost_FindEntry(a.name));
        PlayLeft(false);
        const int32_t money = PlayMoney();
        PlayPoint(224, 200);
        PlayFrames(2);
        EXPECT_EQ(PlayMoney(), money - a.price) << a.name;
        EXPECT_EQ(PlayCount(a.name), 1) << a.name;
        // The order is kept for the repeat key.
        EXPECT_EQ(LastCommand.flags, AIR_UNIT);
        EXPECT_EQ(LastCommand.param[0], a.unit);
    }
    // Each lands on a pad of its own: the first free one when it was bought.
    const auto padOf = [](const char* name) -> const Building* {
        for (int32_t i = 0; i < 2; ++i) {
            const Building* pad = PlayBuilding(kHelipad, i);
            const ObjectType* t = pad ? Object_TypeOf(Object_AtPoint3D(pad->X, 16, pad->Z)) : nullptr;
            if (t && std::strcmp(t->name, name) == 0)
                return pad;
        }
        return nullptr;
    };
    ASSERT_TRUE(PlayUntil([&] { return padOf("HumanHarrier") && padOf("HumanHeli"); }, 4000));
    const Building* harrierPad = padOf("HumanHarrier");
    const Building* heliPad = padOf("HumanHeli");

    // A right click on a pad (beside its aircraft, which would itself be picked) gives the
    // panel the pad's popup; the harrier's top row is the parachute bombs.
    PlayScrollTo(harrierPad->Z - 96);
    PlayPoint(PlayViewX(harrierPad->X + 26), PlayViewY(harrierPad->Z + 26));
    PlayRightClick();
    ASSERT_EQ(PanelBuildingKind, 2);
    ASSERT_EQ(OOSH(), 0);
    EXPECT_EQ(PTSH(), 1);
    PlayPoint(148, 437);
    PlayLeft(true);
    EXPECT_EQ(MissionModes.PanelHold, 5);
    PlayPoint(148, 340);
    EXPECT_EQ(MissionModes.PanelHold, 5);
    EXPECT_EQ(PointerState.kind, kPointerPanel);
    int32_t money = PlayMoney();
    PlayLeft(false);
    // The bombs' price, and a few units that the pads take for fuel meanwhile.
    EXPECT_NEAR(money - PlayMoney(), 100, 10);
    const Object* harrier = Object_Row(Object_FromKey(Helipad_UnitKey()));
    ASSERT_NE(harrier, nullptr);
    EXPECT_EQ(harrier->Carry, 4);
    EXPECT_EQ(MissionModes.PanelHold, 0);

    // The helicopter's pad: the top row loads the medical pack.
    PlayScrollTo(heliPad->Z - 96);
    PlayPoint(PlayViewX(heliPad->X + 26), PlayViewY(heliPad->Z + 26));
    PlayRightClick();
    ASSERT_EQ(PanelBuildingKind, 2);
    ASSERT_EQ(OOSH(), 1);
    PlayPoint(148, 437);
    PlayLeft(true);
    PlayPoint(148, 360);
    PlayLeft(false);
    const Object* heli = Object_Row(Object_FromKey(Helipad_UnitKey()));
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->Carry, 1);

    // Space let go of: the panel goes down again.
    PlayKey(kPlayKeySpace, false);
    EXPECT_TRUE(PlayUntil([] { return MissionModes.StripY == 514; }, 10));
    Mission_CleanUp();
}

TEST(PanelPlay, BuildsBuysAndArmsThroughThePanel)
{
    missionplay::Run(PlayMission);
}

}  // namespace
