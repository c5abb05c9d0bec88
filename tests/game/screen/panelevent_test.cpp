// Panel events: which kind may replace which, the numbered events of events.txt and
// the unit properties of stats.txt.

#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"

#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

class PanelEvents : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(20, std::string(20, '.')));
        PanelEvent = {};
        InfoPanel = {};
        Panel_InitEventPriorities();
        Put("events.txt", datawriters::EventsText({{5, "low.flc", -1, 3}, {5, "high.flc", -1, 7}, {6, "NULL", -1, 0}}));
        AddType("HumanJeep");
        AddType("HumanTrooper");
        jeep_ = ObjectTable[static_cast<size_t>(Object_Create("HumanJeep", 0, 0, 100, 0, 100, 0))].Key;
        trooper_ = ObjectTable[static_cast<size_t>(Object_Create("HumanTrooper", 0, 0, 200, 0, 200, 0))].Key;
        DefineType(1, {"#"});
        building_ = BuildingTable[static_cast<size_t>(AddBuilding(1, 320, 320))].Key;
        KeyMap[static_cast<size_t>(building_)] = 0;
        KeyKind[static_cast<size_t>(building_)] = KEY_BUILDING;
    }
    int32_t Argument(int32_t kind) const
    {
        if (kind == PANEL_EVENT_DAMAGE)
            return jeep_;
        if (kind == PANEL_EVENT_NUMBERED)
            return 5;
        return building_;
    }
    int32_t jeep_ = -1;
    int32_t trooper_ = -1;
    int32_t building_ = -1;
};

struct PriorityCase {
    const char* name;
    int32_t shown;
    int32_t posted;
    bool replaces;
};

class EventPriorities : public PanelEvents, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(EventPriorities, AKindOfLowerPriorityIsDropped)
{
    const PriorityCase& c = GetParam();
    if (c.shown != PANEL_EVENT_NONE)
        Panel_PostEvent(c.shown, Argument(c.shown));
    ASSERT_EQ(PanelEvent.kind, c.shown);
    Panel_PostEvent(c.posted, Argument(c.posted));
    EXPECT_EQ(PanelEvent.kind, c.replaces ? c.posted : c.shown);
    if (c.replaces) {
        EXPECT_EQ(PanelEvent.previousKind, c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventPriorities,
    ::testing::Values(PriorityCase{"NumberedHoldsOffAHit", PANEL_EVENT_NUMBERED, PANEL_EVENT_BUILDING_HIT, false},
                      PriorityCase{"HitHoldsOffDamage", PANEL_EVENT_BUILDING_HIT, PANEL_EVENT_DAMAGE, false},
                      PriorityCase{"HitReplacesDamage", PANEL_EVENT_DAMAGE, PANEL_EVENT_BUILDING_HIT, true},
                      PriorityCase{"EqualPriorityReplaces", PANEL_EVENT_FIGURES, PANEL_EVENT_STATISTICS, true},
                      PriorityCase{"BuiltReplacesFigures", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT, true},
                      PriorityCase{"PlayersOnlyOverNothing", PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS, true},
                      PriorityCase{"PlayersDropped", PANEL_EVENT_STATISTICS, PANEL_EVENT_PLAYERS, false}),
    test::CaseName());

TEST_F(PanelEvents, TimedEventsCountDownAndTheDisplacedOneComesBack)
{
    Panel_PostEvent(PANEL_EVENT_FIGURES, building_);
    Panel_PostEvent(PANEL_EVENT_BUILT, building_);
    EXPECT_EQ(PanelEvent.countdown, 180);
    EXPECT_EQ(InfoPanel[kEventPanel].active, 1);
    Panel_RestorePrevious();
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_FIGURES);
    EXPECT_EQ(PanelEvent.previousKind, PANEL_EVENT_NONE);   // one level only
    Panel_PostEvent(PANEL_EVENT_BUILDING_HIT, building_);
    EXPECT_EQ(PanelEvent.countdown, 80);
    EXPECT_EQ(PanelEvent.value, building_);
}

TEST_F(PanelEvents, DamageOfAUnitWithoutAPictureIsDroppedBeforeThePriorityTest)
{
    EXPECT_EQ(Panel_PostEvent(PANEL_EVENT_DAMAGE, trooper_), -1);
    EXPECT_EQ(Panel_PostEvent(PANEL_EVENT_DAMAGE, 999), -1);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    Panel_PostEvent(PANEL_EVENT_DAMAGE, jeep_);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_DAMAGE);
}

TEST_F(PanelEvents, NumberedEventsPassOverLinesBelowTheShownThreshold)
{
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 5);
    EXPECT_EQ(PanelEvent.value, 3);   // nothing showing: the first line
    PanelEvent.value = 7;             // the second line's event is showing
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 5);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NUMBERED);
    EXPECT_EQ(PanelEvent.value, 7);
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 6);   // a NULL line shows nothing
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    EXPECT_EQ(InfoPanel[kEventPanel].active, 0);
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 40);   // no line at all
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
}

TEST_F(PanelEvents, PropertiesScaleTheBarsAndKeepTheTime)
{
    Put("stats.txt", datawriters::StatsText({{"HumanTrooper", {10, 50, 0, 4}, 200, {1, 0, 0, 0, 0}},
                                             {"HumanJeep", {20, 100, 0, 2}, 300, {}},
                                             {"HumanTrooper", {1, 1, 1, 1}, 5, {}}}));
    Panel_LoadStats("stats.txt");
    ASSERT_EQ(StatsCount, 3);
    EXPECT_EQ(Panel_PropertyValue("HumanTrooper"), 200);   // the first line of a name
    EXPECT_EQ(Panel_PropertyValue("humantrooper"), -1);
    EXPECT_EQ(Panel_PropertyValue("HumanBike"), -1);
    EXPECT_EQ(StatsTable[0].Bars[0], 50);
    EXPECT_EQ(StatsTable[0].Bars[2], 0);   // a column of zeros
    EXPECT_EQ(StatsTable[0].Bars[3], 100);
    EXPECT_EQ(StatsTable[0].Icons[0], 1);
}

}  // namespace
