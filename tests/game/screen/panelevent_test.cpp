// Panel events: which kind may replace which, the numbered events of events.txt and
// the unit properties of stats.txt.

#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/screen/panel.h"
#include "game/screen/panelevent.h"
#include "game/screen/properties.h"

#include "tests/game/object/objecttest.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

// Checks the panel's single event record, PanelEvent, by posting events and reading back which
// kind holds it. The fixture builds a small world with one jeep, one trooper and one building, and
// keeps their keys for use as event arguments. Two table-driven suites derive from it: one posts a
// pair of kinds and sees which stays, the other brings an event to its end and sees what takes its
// place. The remaining tests cover countdowns, numbered events, refusal texts, unit properties and
// the flic check. PanelEvent and InfoPanel are globals, so SetUp has to clear them before anything
// is posted.
class PanelEvents : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(20, std::string(20, '.')));
        PanelEvent = {};
        InfoPanel = {};
        Panel_InitEventPriorities();
        // Number 5 has two lines that differ in their last value, 3 and 7, so a test can tell from
        // PanelEvent.value which of them was taken. Number 6 names no flic, and any other number
        // has no line at all.
        Put("events.txt", datawriters::EventsText({{5, "low.flc", -1, 3}, {5, "high.flc", -1, 7}, {6, "NULL", -1, 0}}));
        AddType("HumanJeep");
        AddType("HumanTrooper");
        // Object_Create gives a table index, but events name a unit by its key, so the key is what
        // the fixture keeps.
        jeep_ = ObjectTable[static_cast<size_t>(Object_Create("HumanJeep", 0, 0, 100, 0, 100, 0))].Key;
        trooper_ = ObjectTable[static_cast<size_t>(Object_Create("HumanTrooper", 0, 0, 200, 0, 200, 0))].Key;
        DefineType(1, {"#"});
        building_ = BuildingTable[static_cast<size_t>(AddBuilding(1, 320, 320))].Key;
        // The key is entered by hand as a building in slot 0. This holds only while the fixture's
        // building is the first in BuildingTable; a building added before it would need another
        // slot number here.
        KeyMap[static_cast<size_t>(building_)] = 0;
        KeyKind[static_cast<size_t>(building_)] = KEY_BUILDING;
    }
    // The second argument of Panel_PostEvent means something different for each kind: a unit's key
    // for damage, a number from events.txt, or a refusal reason. The other kinds get the
    // building's key here, so a new kind that takes something else needs its own branch.
    int32_t Argument(int32_t kind) const
    {
        if (kind == PANEL_EVENT_DAMAGE)
            return jeep_;
        if (kind == PANEL_EVENT_NUMBERED)
            return 5;
        if (kind == PANEL_EVENT_REFUSED)
            return REFUSED_PRODUCER;
        return building_;
    }
    int32_t jeep_ = -1;
    int32_t trooper_ = -1;
    int32_t building_ = -1;
};

// One pair of posts: the kind already showing, then the kind posted over it. PANEL_EVENT_NONE as
// the shown kind means the first post is left out and the panel starts empty.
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
    // If the first event was not taken, the second post would meet an empty panel and its result
    // would say nothing about priorities, so the case stops here.
    ASSERT_EQ(PanelEvent.kind, c.shown);
    Panel_PostEvent(c.posted, Argument(c.posted));
    EXPECT_EQ(PanelEvent.kind, c.replaces ? c.posted : c.shown);
    // The displaced kind must be remembered, since Panel_RestorePrevious brings it back. A dropped
    // post displaces nothing, so previousKind is left unchecked then.
    if (c.replaces) {
        EXPECT_EQ(PanelEvent.previousKind, c.shown);
    }
}

// The false rows fix a strict order: numbered above building hit, hit above damage, damage above
// refusal, and statistics above players. A true row proves only that the posted kind ranks at
// least as high, because an equal priority also replaces.
INSTANTIATE_TEST_SUITE_P(
    Table, EventPriorities,
    ::testing::Values(PriorityCase{"NumberedHoldsOffAHit", PANEL_EVENT_NUMBERED, PANEL_EVENT_BUILDING_HIT, false},
                      PriorityCase{"HitHoldsOffDamage", PANEL_EVENT_BUILDING_HIT, PANEL_EVENT_DAMAGE, false},
                      PriorityCase{"HitReplacesDamage", PANEL_EVENT_DAMAGE, PANEL_EVENT_BUILDING_HIT, true},
                      PriorityCase{"EqualPriorityReplaces", PANEL_EVENT_FIGURES, PANEL_EVENT_STATISTICS, true},
                      PriorityCase{"BuiltReplacesFigures", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT, true},
                      PriorityCase{"PlayersOnlyOverNothing", PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS, true},
                      PriorityCase{"PlayersDropped", PANEL_EVENT_STATISTICS, PANEL_EVENT_PLAYERS, false},
                      PriorityCase{"ARefusalReplacesTheFigures", PANEL_EVENT_FIGURES, PANEL_EVENT_REFUSED, true},
                      PriorityCase{"DamageHoldsOffARefusal", PANEL_EVENT_DAMAGE, PANEL_EVENT_REFUSED, false}),
    test::CaseName());

TEST_F(PanelEvents, TimedEventsCountDownAndTheDisplacedOneComesBack)
{
    Panel_PostEvent(PANEL_EVENT_FIGURES, building_);
    Panel_PostEvent(PANEL_EVENT_BUILT, building_);
    EXPECT_EQ(PanelEvent.countdown, 180);
    EXPECT_EQ(InfoPanel[kEventPanel].active, 1);
    // Called directly here, without drawing any frames; the EventEndings cases reach the same
    // return by letting the countdown run out.
    Panel_RestorePrevious();
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_FIGURES);
    EXPECT_EQ(PanelEvent.previousKind, PANEL_EVENT_NONE);   // one level only
    Panel_PostEvent(PANEL_EVENT_BUILDING_HIT, building_);
    EXPECT_EQ(PanelEvent.countdown, 80);
    // For a hit, value carries the building's key as posted. For a numbered event it holds the
    // last number of the chosen line instead.
    EXPECT_EQ(PanelEvent.value, building_);
}

TEST_F(PanelEvents, DamageOfAUnitWithoutAPictureIsDroppedBeforeThePriorityTest)
{
    // Nothing is showing, and even the low players kind may replace nothing, so the -1 cannot come
    // from the priority comparison.
    EXPECT_EQ(Panel_PostEvent(PANEL_EVENT_DAMAGE, trooper_), -1);
    EXPECT_EQ(Panel_PostEvent(PANEL_EVENT_DAMAGE, 999), -1);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    // The same kind with the jeep's key is accepted, which pins the earlier refusals on the unit
    // and not on the kind.
    Panel_PostEvent(PANEL_EVENT_DAMAGE, jeep_);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_DAMAGE);
}

TEST_F(PanelEvents, NumberedEventsPassOverLinesBelowTheShownThreshold)
{
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 5);
    EXPECT_EQ(PanelEvent.value, 3);   // nothing showing: the first line
    PanelEvent.value = 7;             // the second line's event is showing
    // With 7 showing, the line worth 3 is below the threshold and must not be taken; a value of 3
    // afterwards would mean it was.
    Panel_PostEvent(PANEL_EVENT_NUMBERED, 5);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NUMBERED);
    EXPECT_EQ(PanelEvent.value, 7);
    // This also clears the event that was showing: both the kind and the panel's active mark go
    // back to nothing, although the line's own value 0 is below 7.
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
    // The name stands on two lines, with 200 and 5. Both are loaded, so StatsCount is 3, but the
    // lookup stops at the first match. It compares case exactly and gives -1 for a name it does
    // not find.
    EXPECT_EQ(Panel_PropertyValue("HumanTrooper"), 200);   // the first line of a name
    EXPECT_EQ(Panel_PropertyValue("humantrooper"), -1);
    EXPECT_EQ(Panel_PropertyValue("HumanBike"), -1);
    // A bar is the unit's value as a percentage of the largest in its column: 10 of 20 gives 50
    // here, and in the last column 4 of 4 gives 100.
    EXPECT_EQ(StatsTable[0].Bars[0], 50);
    EXPECT_EQ(StatsTable[0].Bars[2], 0);   // a column of zeros
    EXPECT_EQ(StatsTable[0].Bars[3], 100);
    EXPECT_EQ(StatsTable[0].Icons[0], 1);
}

// How an event ends: after a number of the panel's frames, at the end of its flic, when
// its building goes, or by a reset of the panel from the desktop.
enum class Ending { Frames, FlicEnd, BuildingGone, Reset };

struct EndingCase {
    const char* name;
    int32_t running;   // the event shown before
    int32_t posted;
    Ending ending;
    int32_t frames;    // panel frames drawn (Frames)
    int32_t shown;     // the event shown afterwards
    int32_t later;     // then posted: a lower kind that must show now (0 none)
};

class EventEndings : public PanelEvents, public ::testing::WithParamInterface<EndingCase> {
protected:
    // Moves FrameCount on itself, as no mission loop runs here. The countdown goes by that counter
    // and not by draws: 179 calls make 358 draws, yet an event of 180 frames must still be up.
    void Frame()
    {
        ++Game.FrameCount;
        Panel_DrawStatus();
        Panel_DrawStatus();   // the mission frame draws panel 2 twice; it counts once
    }
};

TEST_P(EventEndings, EachKindEndsByItsOwnRule)
{
    const EndingCase& c = GetParam();
    if (c.running != PANEL_EVENT_NONE)
        Panel_PostEvent(c.running, Argument(c.running));
    Panel_PostEvent(c.posted, Argument(c.posted));
    // The posted event must really have displaced the running one, or the ending below would be
    // applied to the wrong event.
    ASSERT_EQ(PanelEvent.kind, c.posted);
    switch (c.ending) {
    case Ending::Frames:
        for (int32_t i = 0; i < c.frames; ++i)
            Frame();
        break;
    case Ending::FlicEnd:
        Panel_EndEventFlic();
        break;
    case Ending::BuildingGone:
        // The key is turned back into a table index, and the X value marks the building as gone.
        // The panel notices only when it next draws, hence the single frame; that is far short of
        // the hit's 80, so the countdown cannot be what ends it.
        BuildingTable[static_cast<size_t>(Object_FromKey(building_))].X = kBuildingRemoved;
        Frame();
        break;
    case Ending::Reset:
        Panel_Reset(kEventPanel);
        break;
    }
    EXPECT_EQ(PanelEvent.kind, c.shown);
    // An ended event must not go on holding the panel by its priority. Players, for example, ranks
    // below nearly everything else and could not show if a finished numbered event still counted.
    if (c.later != PANEL_EVENT_NONE) {
        Panel_PostEvent(c.later, Argument(c.later));
        EXPECT_EQ(PanelEvent.kind, c.later);
    }
}

// Rows one frame apart, 179 and 180 or 79 and 80, pin the exact frame on which an event ends. A
// countdown or a flic's end brings the displaced kind back, while a reset or a vanished building
// leaves the panel empty even with figures underneath. SetUp writes no low.flc, so a numbered
// event ends on its first drawn frame.
INSTANTIATE_TEST_SUITE_P(
    Table, EventEndings,
    ::testing::Values(
        EndingCase{"BuiltShowsFor180Frames", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT, Ending::Frames, 179,
                   PANEL_EVENT_BUILT, 0},
        EndingCase{"BuiltEndsAndFiguresComeBack", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT, Ending::Frames, 180,
                   PANEL_EVENT_FIGURES, 0},
        EndingCase{"DamageEndsIntoNothing", PANEL_EVENT_NONE, PANEL_EVENT_DAMAGE, Ending::Frames, 180,
                   PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS},
        EndingCase{"HitShowsFor80Frames", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILDING_HIT, Ending::Frames, 79,
                   PANEL_EVENT_BUILDING_HIT, 0},
        EndingCase{"HitEndsAndFiguresComeBack", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILDING_HIT, Ending::Frames, 80,
                   PANEL_EVENT_FIGURES, 0},
        EndingCase{"TextEndsAfter80Frames", PANEL_EVENT_STATISTICS, PANEL_EVENT_NO_EXPANSION, Ending::Frames, 80,
                   PANEL_EVENT_STATISTICS, 0},
        EndingCase{"ARefusalEndsAfter80Frames", PANEL_EVENT_FIGURES, PANEL_EVENT_REFUSED, Ending::Frames, 80,
                   PANEL_EVENT_FIGURES, 0},
        EndingCase{"FiguresStayUntilReplaced", PANEL_EVENT_NONE, PANEL_EVENT_FIGURES, Ending::Frames, 500,
                   PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT},
        EndingCase{"FlicEndBringsTheHitBack", PANEL_EVENT_BUILDING_HIT, PANEL_EVENT_NUMBERED, Ending::FlicEnd, 0,
                   PANEL_EVENT_BUILDING_HIT, 0},
        EndingCase{"FlicEndLetsLowerKindsShow", PANEL_EVENT_NONE, PANEL_EVENT_NUMBERED, Ending::FlicEnd, 0,
                   PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS},
        EndingCase{"FlicThatWouldNotOpenEnds", PANEL_EVENT_NONE, PANEL_EVENT_NUMBERED, Ending::Frames, 1,
                   PANEL_EVENT_NONE, PANEL_EVENT_BUILT},
        EndingCase{"HitOfAGoneBuildingEnds", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILDING_HIT, Ending::BuildingGone, 0,
                   PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS},
        EndingCase{"ResetEndsWithoutRestoring", PANEL_EVENT_FIGURES, PANEL_EVENT_BUILT, Ending::Reset, 0,
                   PANEL_EVENT_NONE, PANEL_EVENT_PLAYERS},
        EndingCase{"ResetEndsANumberedEvent", PANEL_EVENT_NONE, PANEL_EVENT_NUMBERED, Ending::Reset, 0,
                   PANEL_EVENT_NONE, PANEL_EVENT_DAMAGE}),
    test::CaseName());

TEST_F(PanelEvents, ARefusalSaysWhyInThePanelsLines)
{
    Panel_PostEvent(PANEL_EVENT_REFUSED, REFUSED_PRODUCER);
    ASSERT_EQ(PanelEvent.kind, PANEL_EVENT_REFUSED);
    EXPECT_STREQ(InfoPanel[kEventPanel].lines[1].data(), "no producer");
    EXPECT_EQ(InfoPanel[kEventPanel].active, 1);
    // A reason the panel does not know shows nothing.
    Panel_Reset(kEventPanel);
    // The reset before this post clears the first refusal's text, so the empty first line checked
    // below shows that the unknown reason wrote nothing.
    Panel_PostEvent(PANEL_EVENT_REFUSED, REFUSED_REASONS);
    EXPECT_EQ(PanelEvent.kind, PANEL_EVENT_NONE);
    EXPECT_EQ(InfoPanel[kEventPanel].lines[0][0], 0);
}

TEST_F(PanelEvents, TheEventsFileNamesOnlyFlicsThatExist)
{
    // Replaces the fixture's file, whose low.flc and high.flc are not written by SetUp. The
    // lower-case "null" must count as no flic, just as "NULL" does.
    Put("events.txt", datawriters::EventsText({{1, "null", -1, 0}, {2, "here.flc", -1, 0}}));
    std::snprintf(Game.FlicPath, sizeof Game.FlicPath, "%s", "flics");
    // The content is no real flic, so the check can only be asking whether the file is there,
    // under the folder named by Game.FlicPath.
    Put("flics/here.flc", std::string("x"));
    Panel_CheckEventFlics();   // no fatal end
    SUCCEED();
}

}  // namespace
