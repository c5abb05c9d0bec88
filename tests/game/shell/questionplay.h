#pragma once
// A desktop's yes/no questions answered by clicks, as a player answers them on either
// side: every question refused by a click on its NO button, then the power plant sold
// and the mission or the game ended by a click on YES. Each desk says how its questions
// are asked and where it draws YES and NO.

#include <cstdint>
#include <functional>
#include <span>

#include <gtest/gtest.h>

#include "game/building/building.h"
#include "game/cost/costorder.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "tests/game/shell/missionplay.h"

namespace missionplay {

// A question asked as the player asks it, and the flag that is up while it is.
struct DeskQuestion {
    const char* name;
    void (*ask)();
    int32_t MissionModesRecord::*flag;
};

struct QuestionDesk {
    // Every question of the desk; those of selling (the power plant), quitting the
    // mission and quitting the game among them.
    std::span<const DeskQuestion> questions;
    int32_t plant = -1;                        // the power plant's type
    void (*clickAnswer)(bool yes) = nullptr;   // a click in the middle of YES or NO
    bool (*nothingUp)() = nullptr;             // no question, mode or answer left
    std::function<void(const char*)> afterNo;  // the desk's own checks after each NO
    std::function<void()> ownYes;              // a question of this desk's own answered YES
};

inline int32_t& PlayerMoney() { return Game.Resources[static_cast<size_t>(Game.PlayerNo)]; }

inline const DeskQuestion* QuestionOf(const QuestionDesk& desk, int32_t MissionModesRecord::*flag)
{
    for (const DeskQuestion& q : desk.questions)
        if (q.flag == flag)
            return &q;
    return nullptr;
}

// A quit question asked as the player asks it and answered by YES: the mission ends with
// the result.
inline void QuitAnsweredYes(void (*ask)(), int32_t MissionModesRecord::*flag, const std::function<void()>& yes,
                            int32_t result)
{
    ask();
    ASSERT_EQ(MissionModes.*flag, 1);
    yes();
    EXPECT_EQ(Game.MissionResult, result);
    EXPECT_EQ(LeaveRequest, 1);
}

// On a mission set up: every question refused by a click on NO, nothing bought, sold or
// ended; then YES sells the power plant for its refund and ends the game.
inline void ClickEveryAnswer(const QuestionDesk& desk)
{
    const int32_t money = PlayerMoney();
    for (const DeskQuestion& q : desk.questions) {
        q.ask();
        ASSERT_EQ(MissionModes.*q.flag, 1) << q.name;
        desk.clickAnswer(false);
        EXPECT_TRUE(desk.nothingUp()) << q.name << " answered by a click on NO";
        EXPECT_EQ(Game.MissionResult, 0) << q.name;
        EXPECT_EQ(PlayerMoney(), money) << q.name;
        if (desk.afterNo)
            desk.afterNo(q.name);
    }
    if (desk.ownYes)
        desk.ownYes();

    // YES: the power plant sold.
    const DeskQuestion* sell = QuestionOf(desk, &MissionModesRecord::SellDialog);
    const Building* plant = OwnBuilding(desk.plant);
    ASSERT_NE(sell, nullptr);
    ASSERT_NE(plant, nullptr);
    int32_t value = 0;
    Cost_GetSellValueOfType(desk.plant, &value);
    const int32_t refund = plant->Health * value / 100;
    sell->ask();
    ASSERT_EQ(MissionModes.SellDialog, 1);
    desk.clickAnswer(true);
    EXPECT_EQ(MissionModes.SellDialog, 0);
    EXPECT_EQ(PlayerMoney(), money + refund);
    EXPECT_TRUE(plant->X == kBuildingRemoved || plant->State == static_cast<int32_t>(BuildingState::Demolition));

    // YES: the game ends.
    const DeskQuestion* quit = QuestionOf(desk, &MissionModesRecord::QuitGameDialog);
    ASSERT_NE(quit, nullptr);
    QuitAnsweredYes(quit->ask, quit->flag, [&desk] { desk.clickAnswer(true); }, 4);
    Mission_CleanUp();
}

// On a mission set up: the question of quitting the mission answered by a click on YES.
inline void ClickYesToQuitTheMission(const QuestionDesk& desk)
{
    const DeskQuestion* quit = QuestionOf(desk, &MissionModesRecord::QuitMissionDialog);
    ASSERT_NE(quit, nullptr);
    QuitAnsweredYes(quit->ask, quit->flag, [&desk] { desk.clickAnswer(true); }, 3);
    Mission_CleanUp();
}

}  // namespace missionplay
