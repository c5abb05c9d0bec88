// The human side's first mission on the generated data set, played through the input
// path a window feeds: a click on a soldier selects him; a click on the power plant shows
// its read-out, which a lost jeep's wreck covers for a while; the plant repaired in
// repair mode; a barracks bought, then sold after a refused first question; a target
// mode entered with its key and left by the right button; the mission quit with Esc and
// Y. Money, the tables and the pointer kind are checked after each step. Then every
// question (sell, buy, quit the mission, quit the game with Alt+X) is left by each way
// out, the window's close among them, and the pointer works after each; and each is
// answered by a click on its NO button and on its YES button.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/flic/flic.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "engine/sprites/sprites.h"
#include "game/ai/units.h"
#include "game/building/building.h"
#include "game/cost/cost.h"
#include "game/cost/costorder.h"
#include "game/gamebeg/flow.h"
#include "game/shared/game.h"
#include "game/main/desktoppointer.h"
#include "game/main/frame.h"
#include "game/main/humanpanel.h"
#include "game/main/mission.h"
#include "game/main/missionrun.h"
#include "game/main/view.h"
#include "game/shared/missionstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "game/main/slider.h"
#include "game/shell/shell.h"
#include "platform/stop.h"
#include "tests/support/datafolder.h"
#include "tests/support/generatedset.h"
#include "tests/support/testsupport.h"
#include "tests/game/shell/missionplay.h"
#include "tests/game/shell/questionplay.h"

namespace {

constexpr uint8_t kModesSpace = 57, kModesY = 21, kModesN = 49, kModesB = 48, kModesS = 31, kModesH = 35,
                  kModesEsc = 1, kModesDown = 0x50, kModesUp = 0x48, kModesAlt = 0x38, kModesX = 0x2D;
constexpr int32_t kKindRepair = 4, kKindSell = 2, kKindPanel = 9, kKindTarget = 13, kKindUnit = 5;

int32_t& ModesMoney() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

void ModesClick()
{
    missionplay::Left(true);
    missionplay::Left(false);
}

// A key pressed for one frame and let go.
void ModesTap(uint8_t code, bool extended = false)
{
    if (extended)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(code);
    missionplay::Frame();
    if (extended)
        Keys_ScanCodeIn(0xE0);
    Keys_ScanCodeIn(static_cast<uint8_t>(code | 0x80));
    missionplay::Frame();
}

void ModesKey(uint8_t code, bool down)
{
    Keys_ScanCodeIn(static_cast<uint8_t>(down ? code : code | 0x80));
}

Building* ModesBuilding(int32_t type)
{
    for (int32_t r = 0; r < BuildingCount; ++r) {
        Building& b = BuildingTable[static_cast<size_t>(r)];
        if (b.X != kBuildingRemoved && b.Type == type && b.PNO == Game.PlayerNo)
            return &b;
    }
    return nullptr;
}

int32_t ModesViewX(int32_t x) { return x - ViewState.centreX + 224; }
int32_t ModesViewY(int32_t z) { return z - ViewState.centreZ + 224; }

void ModesScrollTo(int32_t z)
{
    for (int32_t i = 0; i < 64 && ViewState.centreZ != z; ++i)
        ModesTap(ViewState.centreZ < z ? kModesDown : kModesUp, true);
}

int32_t PriceOf(int32_t type)
{
    int32_t price = 0;
    Cost_GetPriceOfType(type, &price);
    return price;
}

// Y answers the quit question that is up: the mission ends with the result.
void ModesYesEnds(int32_t result)
{
    ModesTap(kModesY);
    missionplay::Frame();
    EXPECT_EQ(Game.MissionResult, result);
    EXPECT_EQ(LeaveRequest, 1);
    Mission_CleanUp();
}

void ModesMission(int32_t level)
{
    missionplay::SetUp(level);
    ASSERT_EQ(DesktopSide, 1);
    ASSERT_EQ(ViewState.zoom, 0);
    missionplay::Point(224, 240);

    // A click (the right button) on a soldier's figure selects him.
    const Object* trooper = nullptr;
    for (int32_t r = 0; r < ObjectCount && !trooper; ++r) {
        const ObjectType* t = Object_TypeOf(r);
        if (t && std::strcmp(t->name, "HumanTrooper") == 0 && ObjectTable[static_cast<size_t>(r)].PlayerNo == Game.PlayerNo)
            trooper = &ObjectTable[static_cast<size_t>(r)];
    }
    ASSERT_NE(trooper, nullptr);
    missionplay::Point(ModesViewX(trooper->X >> 16), ModesViewY(trooper->Z >> 16));
    EXPECT_EQ(PointerState.kind, kKindUnit);
    missionplay::RightClick();
    EXPECT_NE(trooper->Status & OBJ_SELECTED, 0);

    // A click the view buttons took lasts one frame: the map hears the clicks after it.
    DesktopModes.PointerOnPanel = 1;
    missionplay::Frame();
    EXPECT_EQ(DesktopModes.PointerOnPanel, 0);

    // H: the hunt pointer over open ground; the right button ends it.
    missionplay::Point(224, 60);
    ModesKey(kModesH, true);
    missionplay::Frame();
    ModesKey(kModesH, false);
    EXPECT_EQ(TargetModes.Hunt, 1);
    missionplay::Frame();
    EXPECT_EQ(PointerState.kind, kKindTarget);
    missionplay::RightClick();
    EXPECT_EQ(TargetModes.Hunt, 0);
    EXPECT_EQ(MissionModes.SelectTargetMode, 0);
    EXPECT_NE(PointerState.kind, kKindTarget);

    // Repair: the damaged plant mended one step for five percent of its price.
    Building* plant = ModesBuilding(4);
    ASSERT_NE(plant, nullptr);
    ModesScrollTo(plant->Z - 96);

    // A click on the plant shows its read-out in the information panel. A jeep lost
    // shows its wreck there for 180 frames, then the read-out comes back, until the
    // repair mode's right button clears the panel.
    missionplay::Point(ModesViewX(plant->X), ModesViewY(plant->Z));
    missionplay::RightClick();
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_FIGURES);
    EXPECT_EQ(PanelEvent.argument, plant->Key);
    EXPECT_EQ(InfoPanel[kEventPanel].active, 1);
    const int32_t jeep = Object_Create("HumanJeep", Game.PlayerNo, 0, plant->X + 300, 0, plant->Z, 0);
    ASSERT_NE(jeep, -1);
    Object_Kill(jeep);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_DAMAGE);
    int32_t shown = 0;
    EXPECT_TRUE(missionplay::Until([&] { return PanelEvent.kind != PANEL_EVENT_DAMAGE || ++shown > 200; }, 220));
    EXPECT_EQ(shown, 180);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_FIGURES);
    EXPECT_EQ(PanelEvent.argument, plant->Key);
    plant->Health = 60;
    const int32_t start = ModesMoney();
    ModesTap(kModesB);
    EXPECT_EQ(MissionModes.RepairMode, 1);
    missionplay::Point(ModesViewX(plant->X), ModesViewY(plant->Z));
    EXPECT_EQ(PointerState.kind, kKindRepair);
    ModesClick();
    EXPECT_EQ(plant->Health, 65);
    EXPECT_EQ(ModesMoney(), start - PriceOf(4) * 5 / 100);
    missionplay::RightClick();
    EXPECT_EQ(MissionModes.RepairMode, 0);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    EXPECT_NE(PointerState.kind, kKindRepair);

    // A barracks from the build menu, beside the plant.
    ModesKey(kModesSpace, true);
    ASSERT_TRUE(missionplay::Until([] { return MissionModes.StripY == 482; }, 10));
    missionplay::Point(412, 437);
    Win_LeftDown(0);
    missionplay::Frame();
    const auto tile = HumanPanel_TilePosition(1);
    missionplay::Point(tile.x - 64 + 50, tile.y - 64 + 50);
    Win_LeftUp();
    missionplay::Frame();
    ASSERT_EQ(MissionModes.BuildingMode, 1);
    missionplay::Point(ModesViewX(plant->X + 160), ModesViewY(plant->Z + 32));
    ModesClick();
    ModesKey(kModesSpace, false);
    Building* barracks = ModesBuilding(kBarracks);
    ASSERT_NE(barracks, nullptr);
    ASSERT_TRUE(missionplay::Until([&] { return barracks->State == 0; }, 3000));
    const int32_t beforeSale = ModesMoney();

    // Sell: the question refused with N, then asked again and answered yes.
    ModesTap(kModesS);
    EXPECT_EQ(MissionModes.SellMode, 1);
    missionplay::Point(ModesViewX(barracks->X), ModesViewY(barracks->Z));
    EXPECT_EQ(PointerState.kind, kKindSell);
    ModesClick();
    EXPECT_EQ(MissionModes.SellDialog, 1);
    EXPECT_EQ(PointerState.kind, kKindPanel);
    ModesTap(kModesN);
    missionplay::Frame();
    EXPECT_EQ(MissionModes.SellDialog, 0);
    EXPECT_EQ(MissionModes.SellMode, 0);
    EXPECT_EQ(ModesMoney(), beforeSale);
    ModesTap(kModesS);
    ModesClick();
    ASSERT_EQ(MissionModes.SellDialog, 1);
    int32_t value = 0;
    Cost_GetSellValueOfType(kBarracks, &value);
    const int32_t refund = barracks->Health * value / 100;
    ModesTap(kModesY);
    missionplay::Frame();
    EXPECT_EQ(MissionModes.SellDialog, 0);
    EXPECT_EQ(ModesMoney(), beforeSale + refund);
    EXPECT_EQ(barracks->X == kBuildingRemoved || barracks->State == static_cast<int32_t>(BuildingState::Demolition), true);

    // Esc asks whether to quit; N keeps the mission, Esc and Y end it.
    ModesTap(kModesEsc);
    EXPECT_EQ(MissionModes.QuitMissionDialog, 1);
    EXPECT_EQ(PointerState.kind, kKindPanel);
    ModesTap(kModesN);
    missionplay::Frame();
    EXPECT_EQ(MissionModes.QuitMissionDialog, 0);
    EXPECT_EQ(Game.MissionResult, 0);
    ModesTap(kModesEsc);
    ModesYesEnds(3);
}

TEST(ModesPlay, RepairsSellsTargetsAndQuits)
{
    missionplay::Run(ModesMission);
}

const Object* ModesOwnTrooper()
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const ObjectType* t = Object_TypeOf(r);
        if (t && std::strcmp(t->name, "HumanTrooper") == 0 && ObjectTable[static_cast<size_t>(r)].PlayerNo == Game.PlayerNo)
            return &ObjectTable[static_cast<size_t>(r)];
    }
    return nullptr;
}

bool ModesNothingUp()
{
    const MissionModesRecord& m = MissionModes;
    return !Desktop_AnyDialog() && m.QuitMode == 0 && m.SellMode == 0 && m.BuildingMode == 0 &&
           m.UnitPlacementMode == 0 && m.DialogAnswer == 0;
}

// The pointer still works: over a soldier it shows the unit pointer, and the right
// button selects him.
void ModesPointerWorks(int32_t homeZ, const std::string& after)
{
    ModesScrollTo(homeZ);
    Object_DeselectAll(Game.PlayerNo);
    const Object* trooper = ModesOwnTrooper();
    ASSERT_NE(trooper, nullptr);
    missionplay::Point(ModesViewX(trooper->X >> 16), ModesViewY(trooper->Z >> 16));
    EXPECT_EQ(PointerState.kind, kKindUnit) << after;
    missionplay::RightClick();
    EXPECT_NE(trooper->Status & OBJ_SELECTED, 0) << after;
}

void ModesAskSell()
{
    const Building* plant = ModesBuilding(4);
    ASSERT_NE(plant, nullptr);
    ModesScrollTo(plant->Z - 96);
    ModesTap(kModesS);
    missionplay::Point(ModesViewX(plant->X), ModesViewY(plant->Z));
    ModesClick();
}

// The slider's knob dragged to the gun tower and let go, with the panel up.
void ModesAskBuy()
{
    ModesKey(kModesSpace, true);
    ASSERT_TRUE(missionplay::Until([] { return MissionModes.StripY == 482; }, 10));
    missionplay::Point(SliderEntry[static_cast<size_t>(HumanPanel.SliderIndex)].position - 64, 421);
    missionplay::Left(true);
    missionplay::Point(SliderEntry[0].position - 64, 421);
    missionplay::Left(false);
    ModesKey(kModesSpace, false);
}

void ModesAskQuitMission() { ModesTap(kModesEsc); }

void ModesAskQuitGame()
{
    ModesKey(kModesAlt, true);
    ModesKey(kModesX, true);
    missionplay::Frame();
    ModesKey(kModesX, false);
    ModesKey(kModesAlt, false);
    missionplay::Frame();
}

// The four questions of the human desktop, each asked as a player asks it.
const missionplay::DeskQuestion kModesQuestions[] = {
    {"sell", ModesAskSell, &MissionModesRecord::SellDialog},
    {"buy", ModesAskBuy, &MissionModesRecord::BuyDialog},
    {"quit the mission", ModesAskQuitMission, &MissionModesRecord::QuitMissionDialog},
    {"quit the game", ModesAskQuitGame, &MissionModesRecord::QuitGameDialog},
};

// The mission set up with the pointer in the view; the view's centre and the money.
// False when it is not the human desktop's.
bool ModesStart(int32_t level, int32_t& homeZ, int32_t& money)
{
    missionplay::SetUp(level);
    missionplay::Point(224, 240);
    homeZ = ViewState.centreZ;
    money = ModesMoney();
    return DesktopSide == 1;
}

void ModesQuestions(int32_t level)
{
    int32_t homeZ = 0, money = 0;
    ASSERT_TRUE(ModesStart(level, homeZ, money));
    enum class Way { No, Esc, Close };
    for (const missionplay::DeskQuestion& q : kModesQuestions) {
        for (const Way way : {Way::No, Way::Esc, Way::Close}) {
            const std::string what = std::string(q.name) + (way == Way::No ? " left by N" : way == Way::Esc ? " left by Esc" : " left by the window's close");
            q.ask();
            ASSERT_EQ(MissionModes.*q.flag, 1) << what;
            missionplay::Frame();
            EXPECT_EQ(PointerState.kind, kKindPanel) << what;
            if (way == Way::Close) {
                // The window thread asks the game thread to stop: the next frame unwinds
                // it, question or not, and the program ends. Here the test goes on: the
                // question is then left by Esc.
                platform::RequestGameStop();
                EXPECT_THROW(missionplay::Frame(), platform::GameStop) << what;
                platform::ResetGameStop();
            }
            ModesTap(way == Way::No ? kModesN : kModesEsc);
            missionplay::Frame();
            EXPECT_TRUE(ModesNothingUp()) << what;
            EXPECT_EQ(Game.MissionResult, 0) << what;
            EXPECT_EQ(LeaveRequest, 0) << what;
            ModesPointerWorks(homeZ, what);
        }
    }
    EXPECT_EQ(ModesMoney(), money) << "no question left unanswered bought or sold";
    EXPECT_NE(ModesBuilding(4), nullptr);

    // Alt+X and Y end the game.
    ModesAskQuitGame();
    ModesYesEnds(4);
}

TEST(ModesPlay, EveryQuestionIsLeftByNoEscAndTheWindowsClose)
{
    missionplay::Run(ModesQuestions);
}

// A click on the YES or NO button of the question that is up, where the screen shows it:
// the question and both buttons are drawn at (288, 288) of the back screen, which lies
// 64 pixels left of and above the view, and each button's picture places it from there.
void ModesClickAnswer(bool yes)
{
    const int32_t button = yes ? MissionSprites.yes : MissionSprites.no;
    ASSERT_GE(button, 0);
    int32_t ox = 0, oy = 0;
    Sprite_GetOrigin(button, &ox, &oy);
    missionplay::Point(288 + ox + Sprite_GetWidth(button) / 2 - 64, 288 + oy + Sprite_GetHeight(button) / 2 - 64);
    ModesClick();
    missionplay::Frame();
}

// The human desktop's questions answered by clicks; after each NO the pointer still
// works, and the buy question's YES gives the slider's item (a gun tower) to the pointer
// to be placed.
missionplay::QuestionDesk ModesQuestionDesk(int32_t homeZ)
{
    return {kModesQuestions, 4, ModesClickAnswer, ModesNothingUp,
            [homeZ](const char* name) { ModesPointerWorks(homeZ, name); },
            [] {
                ModesAskBuy();
                ASSERT_EQ(MissionModes.BuyDialog, 1);
                ModesClickAnswer(true);
                EXPECT_EQ(MissionModes.BuyDialog, 0);
                EXPECT_EQ(MissionModes.UnitPlacementMode, 1) << "the bought item to be placed";
                missionplay::RightClick();
                EXPECT_EQ(MissionModes.UnitPlacementMode, 0);
            }};
}

void ModesClickedAnswers(int32_t level)
{
    int32_t homeZ = 0, money = 0;
    ASSERT_TRUE(ModesStart(level, homeZ, money));
    missionplay::ClickEveryAnswer(ModesQuestionDesk(homeZ));
}

void ModesQuitMissionByClick(int32_t level)
{
    int32_t homeZ = 0, money = 0;
    ASSERT_TRUE(ModesStart(level, homeZ, money));
    missionplay::ClickYesToQuitTheMission(ModesQuestionDesk(homeZ));
}

TEST(ModesPlay, EveryQuestionIsAnsweredByAClickOnNoAndOnYes)
{
    missionplay::Run(ModesClickedAnswers);
    missionplay::Run(ModesQuitMissionByClick);
}

}  // namespace
