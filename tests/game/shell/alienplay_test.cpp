// The alien side's first mission on the generated data set, played through the input
// path a window feeds (pointer moves, button and key events into the engine's input)
// with the program's own start-up, game flow and mission frames: two laser men chosen
// with a band box, then every page of the alien panel opened from its edge button: a
// morph kind refused and one chosen, invisibility, the shield and a bio-forming paid for
// each laser man, an order of each order page, the launch page, and the building page's
// carousel, which refuses a second power plant and sells a generator that is then
// placed. Money and the tables are checked after each step. Then each of its questions
// (sell, quit the mission, quit the game) is answered by a click on NO and on YES.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/building/building.h"
#include "game/cost/abilities.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/main/desktopalien.h"
#include "game/shared/desktopstate.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/stats.h"
#include "game/main/view.h"
#include "game/modify/command.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/select.h"
#include "tests/game/shell/missionplay.h"
#include "tests/game/shell/questionplay.h"
#include "tests/support/datafolder.h"
#include "tools/gendata/dataset.h"

namespace {

constexpr uint8_t kAlienSpace = 57, kAlienUp = 0x48, kAlienRight = 0x4D;

int32_t& AlienPlayMoney() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

bool AlienPlayLaserMan(const Object& o)
{
    const ObjectType* t = Object_TypeAt(o.Type);
    return o.Health > 0 && o.PlayerNo == Game.PlayerNo && t && std::strcmp(t->name, "AlienLaserMan") == 0;
}

int32_t AlienPlaySelected()
{
    int32_t n = 0;
    for (int32_t r = 0; r < ObjectCount; ++r)
        n += (ObjectTable[static_cast<size_t>(r)].Status & OBJ_SELECTED) != 0;
    return n;
}

// Every selected laser man passes the test.
bool AlienPlayAllSelected(const std::function<bool(const Object&)>& test)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if ((o.Status & OBJ_SELECTED) != 0 && !test(o))
            return false;
    }
    return true;
}

void AlienMission(int32_t level)
{
    missionplay::SetUp(level);
    ASSERT_EQ(DesktopSide, 2);
    ASSERT_EQ(Game.PlayerNo, 1);
    const int32_t start = AlienPlayMoney();
    ASSERT_GE(start, 5000);
    missionplay::Point(224, 240);
    EXPECT_EQ(DesktopModes.AlienSlideOffset, 140);

    // The view up to the laser men near the map's top; a band box over the first two.
    for (int32_t i = 0; i < 20 && ViewState.centreZ > 288; ++i)
        missionplay::Tap(kAlienUp, true);
    ASSERT_EQ(ViewState.centreZ, 288);
    const int32_t manY = 192 - 288 + 224, firstX = 480 - ViewState.centreX + 224;
    missionplay::Point(firstX - 12, manY - 12);
    Win_RightDown(0);
    missionplay::Frame();
    missionplay::Point(firstX + 20, manY + 12);
    missionplay::Point(firstX + 44, manY + 14);
    Win_RightUp();
    missionplay::Frame();
    ASSERT_EQ(AlienPlaySelected(), 2);
    ASSERT_TRUE(AlienPlayAllSelected(AlienPlayLaserMan));

    // Morphing: the mine layer has no price and is refused; the tank is chosen.
    missionplay::AlienOpen(1);
    EXPECT_EQ(MorphCosts[3], 0);
    missionplay::Click(200, 420);
    EXPECT_EQ(missionplay::AlienOpenPage(), 1);
    EXPECT_EQ(Game.CurrentMorph, 0);
    missionplay::AlienAct(212, 344);
    EXPECT_EQ(Game.CurrentMorph, 1);
    EXPECT_EQ(AlienPlayMoney(), start);

    // Abilities: invisibility, then the shield (which drops it), then bio-forming into the
    // first terraform slot's form, paid for each laser man.
    missionplay::AlienOpen(2);
    missionplay::AlienAct(200, 360);
    EXPECT_TRUE(AlienPlayAllSelected([](const Object& o) { return o.Invis == 1; }));
    missionplay::AlienOpen(2);
    missionplay::AlienAct(200, 400);
    EXPECT_TRUE(AlienPlayAllSelected([](const Object& o) { return o.Shield == 255 && o.Invis == 0; }));
    ASSERT_STREQ(TerraformSlots[0].name, "RockObject");
    const int32_t price = MorphCosts[static_cast<size_t>(8 + TerraformSlots[0].kind)];
    ASSERT_GT(price, 0);
    missionplay::AlienOpen(2);
    missionplay::AlienAct(270, 337);
    EXPECT_EQ(AlienPlayMoney(), start - 2 * price);
    int32_t money = AlienPlayMoney();

    // Attack orders: HUNT waits for its target; the right button ends it. Defence: GUARD
    // at once.
    ASSERT_EQ(Select_CanUseAiMode(AI_HUNT), 1);
    missionplay::AlienOpen(3);
    missionplay::AlienAct(212, 354);
    EXPECT_EQ(TargetModes.Hunt, 1);
    missionplay::Point(224, 240);
    missionplay::RightClick();
    EXPECT_EQ(TargetModes.Hunt, 0);
    ASSERT_EQ(Select_CanUseAiMode(AI_GUARD), 1);
    missionplay::AlienOpen(4);
    missionplay::AlienAct(232, 392);
    EXPECT_TRUE(AlienPlayAllSelected([](const Object& o) { return o.AI == AI_GUARD; }));

    // Launching: the page acts and closes at once without moving the panel (the set has
    // no silo to launch from).
    ASSERT_TRUE(missionplay::Until([] { return DesktopModes.AlienSlidePos == 0; }, 40));
    missionplay::Click(missionplay::kAlienEdgeAt[5].x, missionplay::kAlienEdgeAt[5].y);
    EXPECT_EQ(missionplay::AlienOpenPage(), 0);
    EXPECT_EQ(DesktopModes.AlienSlideOffset, 140);

    // The building page: the carousel steps once every four frames while the cycle
    // button is held.
    missionplay::AlienOpen(6);
    const int32_t first = AlienPanelItem;
    missionplay::Point(353, 376);
    missionplay::Left(true);
    int32_t cycled = 0;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t shown = AlienPanelItem;
        missionplay::Frame();
        cycled += AlienPanelItem != shown;
    }
    missionplay::Left(false);
    EXPECT_GE(cycled, 2);
    EXPECT_LE(cycled, 3);
    EXPECT_NE(AlienPanelItem, first);
    // A second power plant is refused: no building mode, nothing paid.
    missionplay::AlienCycleTo("APower");
    EXPECT_EQ(MissionModes.MenuCostIndex, AlienPanelItem);
    EXPECT_EQ(MissionModes.MenuItem, kAlienPowerPlant);
    missionplay::AlienAct(235, 375);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(AlienPlayMoney(), money);

    // Space brings the building page back: a generator, bought and placed by the plant.
    ASSERT_TRUE(missionplay::Until([] { return DesktopModes.AlienSlidePos == 0; }, 40));
    missionplay::Tap(kAlienSpace);
    EXPECT_EQ(missionplay::AlienOpenPage(), 6);
    ASSERT_TRUE(missionplay::Until([] { return DesktopModes.AlienSlideOffset == 0; }, 40));
    missionplay::AlienCycleTo("AGen");
    missionplay::AlienAct(235, 375);
    EXPECT_EQ(MissionModes.BuildingMode, 1);
    EXPECT_EQ(MissionModes.PlaceBuildingType, kAlienGenerator);
    EXPECT_EQ(LastCommand.flags, BUILDING_UNIT);
    EXPECT_EQ(LastCommand.param[0], kAlienGenerator);
    for (int32_t i = 0; i < 20 && ViewState.centreX < 560; ++i)
        missionplay::Tap(kAlienRight, true);
    const int32_t generatorPrice = CostTable[static_cast<size_t>(Cost_FindEntry("AGen"))].Price;
    missionplay::Click(640 - ViewState.centreX + 224, 320 - ViewState.centreZ + 224);
    EXPECT_EQ(MissionModes.BuildingMode, 0);
    EXPECT_EQ(AlienPlayMoney(), money - generatorPrice);
    bool placed = false;
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        placed = placed || (b.X != kBuildingRemoved && b.Type == kAlienGenerator && b.PNO == Game.PlayerNo);
    }
    EXPECT_TRUE(placed);
    Mission_CleanUp();
}

// The alien side plays, with the work folder staged for it; money for the player (the
// second column) only.
void AlienPlaySet(const test::DataFolder& folder)
{
    folder.Put("desktop.txt", gendata::DesktopText(gendata::StartAt::AlienMission));
    for (const auto& [name, bytes] : gendata::StagedWorkFiles(false))
        folder.Put("workarea/" + name, bytes);
    folder.Put("workarea/local.txt", std::string("CLOUDS ON ON\nNIGHT OFF OFF 0\n"
                                                 "HRESOURCE 0 20000 0 15000 0 10000\nARESOURCE 0 20000 0 15000 0 10000\n"));
}

TEST(AlienPlay, PlaysEveryPageOfTheAlienPanel)
{
    missionplay::Run(AlienMission, gendata::StartAt::Mission, AlienPlaySet);
}

// ---- the questions

constexpr uint8_t kAlienEsc = 1, kAlienS = 31, kAlienAlt = 0x38, kAlienX = 0x2D;

// A click in the middle of the question's YES or NO box: on the alien desktop they are
// the back screen's rectangles x 255..279 and 296..320, y 296..339, 64 pixels right of
// and below the view's.
void AlienClickAnswer(bool yes)
{
    missionplay::Click(yes ? 267 - 64 : 308 - 64, 317 - 64);
    missionplay::Frame();
}

bool AlienNothingUp()
{
    const MissionModesRecord& m = MissionModes;
    return !Desktop_AnyDialog() && m.QuitMode == 0 && m.SellMode == 0 && m.DialogAnswer == 0;
}

// Sell mode (S) and a click on the power plant.
void AlienAskSell()
{
    const Building* plant = missionplay::OwnBuilding(kAlienPowerPlant);
    ASSERT_NE(plant, nullptr);
    missionplay::ViewTo(plant->X, plant->Z);
    missionplay::Tap(kAlienS);
    missionplay::Click(missionplay::ViewX(plant->X), missionplay::ViewY(plant->Z));
}

void AlienAskQuitMission() { missionplay::Tap(kAlienEsc); }

void AlienAskQuitGame()
{
    missionplay::Key(kAlienAlt, true);
    missionplay::Key(kAlienX, true);
    missionplay::Frame();
    missionplay::Key(kAlienX, false);
    missionplay::Key(kAlienAlt, false);
    missionplay::Frame();
}

// The three questions of the alien desktop, each asked as a player asks it.
const missionplay::DeskQuestion kAlienQuestions[] = {
    {"sell", AlienAskSell, &MissionModesRecord::SellDialog},
    {"quit the mission", AlienAskQuitMission, &MissionModesRecord::QuitMissionDialog},
    {"quit the game", AlienAskQuitGame, &MissionModesRecord::QuitGameDialog},
};

missionplay::QuestionDesk AlienQuestionDesk()
{
    return {kAlienQuestions, kAlienPowerPlant, AlienClickAnswer, AlienNothingUp, {}, {}};
}

void AlienClickedAnswers(int32_t level)
{
    missionplay::SetUp(level);
    ASSERT_EQ(DesktopSide, 2);
    missionplay::Point(224, 240);
    missionplay::ClickEveryAnswer(AlienQuestionDesk());
}

void AlienQuitMissionByClick(int32_t level)
{
    missionplay::SetUp(level);
    missionplay::Point(224, 240);
    missionplay::ClickYesToQuitTheMission(AlienQuestionDesk());
}

TEST(AlienPlay, EveryQuestionIsAnsweredByAClickOnNoAndOnYes)
{
    missionplay::Run(AlienClickedAnswers, gendata::StartAt::Mission, AlienPlaySet);
    missionplay::Run(AlienQuitMissionByClick, gendata::StartAt::Mission, AlienPlaySet);
}

}  // namespace
