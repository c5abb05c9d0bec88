// The AI dispatcher: which objects get a handler call, and what reaches the caller.

#include <algorithm>
#include <iterator>
#include <string_view>

#include "game/ai/ai.h"
#include "game/ai/aitable.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/testsupport.h"

namespace dispatch_cases {

using namespace aitest;
using objecttest::CountMessages;
using objecttest::RecordingProc;

// Runs AI_Run on a single walker and tells from its outputs, health and messages whether a handler
// was called. Every output starts at kPreset, a value Walk Around does not give for turn or
// thrust, so Outputs::Unchanged means that the dispatcher skipped the object. Two further tests
// check the handler table and the unit registry instead of running a frame.
constexpr int32_t kPreset = 7;

struct Outputs {
    int32_t turn = kPreset, thrust = kPreset, turret = kPreset, extra = kPreset;
    bool Unchanged() const
    {
        return turn == kPreset && thrust == kPreset && turret == kPreset && extra == kPreset;
    }
};

class Dispatch : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field();
        // The walker is the first type added, so it sits at TypeTable[0], which the skip cases
        // edit. RecordingProc lets a test count the messages the walker receives.
        const int32_t t = AddType("Walker", 8, SURFACE_LAND, RecordingProc);
        // Every mode slot runs "Walk Around (AI6)", which sets turn and thrust and leaves
        // turret and extra alone.
        TypeTable[static_cast<size_t>(t)].AI.fill(6);
        row_ = Place("Walker", 0, 64, 64, 1024);
    }
    int32_t Run(Outputs& out)
    {
        return AI_Run(row_, &ObjectInput, &out.turn, &out.thrust, &out.turret, &out.extra);
    }
    int32_t row_ = -1;
};

// slotEntry goes into slot 3 and so matters only with mode 3. The other cases keep a working entry
// 6 and are stopped by health, action or mode alone.
struct SkipCase {
    const char* name;
    int32_t health;
    int16_t action;
    int32_t mode;
    int32_t slotEntry;
};

class DispatchSkips : public Dispatch, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DispatchSkips, LeaveTheCallersOutputsAsPreset)
{
    const SkipCase& c = GetParam();
    Object& o = Row(row_);
    o.Health = c.health;
    o.Action = c.action;
    o.AI = static_cast<uint8_t>(c.mode);
    TypeTable[0].AI[3] = c.slotEntry;
    Outputs out;
    // The result is 1 for a skipped object too, so it cannot tell a caller whether a handler ran.
    EXPECT_EQ(Run(out), 1);
    EXPECT_TRUE(out.Unchanged());
}

// Entry 44 is one past the hunt entry 43. Modes 8 and 200 are skipped although the whole AI array
// was filled with 6, so it is the mode itself that stops them.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchSkips,
                         ::testing::Values(SkipCase{"Dead", 0, 0, 0, 6}, SkipCase{"BelowZero", -5, 0, 0, 6},
                                           SkipCase{"ShipHitReaction", 100, kActionShipHit, 0, 6},
                                           SkipCase{"NoHandlerInSlot", 100, 0, 3, 0},
                                           SkipCase{"EntryOutsideTable", 100, 0, 3, 44},
                                           SkipCase{"ModeSeven", 100, 0, 8, 6},
                                           SkipCase{"ModeAboveSeven", 100, 0, 200, 6}),
                         test::CaseName());

TEST_F(Dispatch, NullOutputsAreNeitherReadNorWritten)
{
    EXPECT_EQ(AI_Run(row_, &ObjectInput, nullptr, nullptr, nullptr, nullptr), 1);
    // The input may be null as well, and rows -1 and kObjectRows lie just outside the two ends of
    // the table.
    EXPECT_EQ(AI_Run(row_, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AI_Run(-1, &ObjectInput, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(AI_Run(kObjectRows, &ObjectInput, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(Dispatch, SharedEntriesShowTheLowestName)
{
    // Entries 16 and 24 refer to entry 9 by index, and its name is the one shown for them.
    EXPECT_EQ(AiHandlerTable[16].handler, 9);
    EXPECT_EQ(AiHandlerTable[24].handler, 9);
    EXPECT_STREQ(AiHandlerTable[9].name, "Tanks / Jeep (AI400)");
    EXPECT_EQ(AI_HandlerOfEntry(0), nullptr);
    EXPECT_EQ(AI_HandlerOfEntry(-1), nullptr);
    EXPECT_EQ(AI_HandlerOfEntry(kAiHandlerEntries), nullptr);
}

struct KillCase {
    const char* name;
    bool debug, q, o, selected;
    bool killed;
};

class KillChord : public Dispatch, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillChord, KillsSelectedObjectsWhileBothKeysAreHeld)
{
    const KillCase& c = GetParam();
    // DebugMode is varied to show that it has no effect: with both keys held and the walker
    // selected, it dies either way.
    Game.DebugMode = c.debug ? 1 : 0;
    Hold(kKillKeyQ, c.q);
    Hold(kKillKeyO, c.o);
    if (c.selected)
        Row(row_).Status |= OBJ_SELECTED;
    objecttest::Received.clear();
    Outputs out;
    Run(out);
    EXPECT_EQ(Row(row_).Health <= 0, c.killed);
    EXPECT_EQ(CountMessages(ObjMsg_Hit), c.killed ? 1 : 0);
    // A walker killed by the chord gets no handler call in the same frame; a survivor gets its
    // turn and thrust as usual.
    EXPECT_EQ(out.Unchanged(), c.killed);
}

INSTANTIATE_TEST_SUITE_P(Chords, KillChord,
                         ::testing::Values(KillCase{"DebugChordSelected", true, true, true, true, true},
                                           KillCase{"Unselected", true, true, true, false, false},
                                           KillCase{"NotDebugMode", false, true, true, true, true},
                                           KillCase{"QAlone", true, true, false, true, false},
                                           KillCase{"OAlone", true, false, true, true, false}),
                         test::CaseName());

TEST(UnitProcedures, FoldersFollowTheRegistryAndTheBuiltKindsAreBound)
{
    // The two tables are paired by index, so the sizes must agree before the loop; ASSERT_EQ
    // leaves the test if they do not.
    ASSERT_EQ(kUnitPictures.size(), TypeProcRegistry.size());
    for (size_t i = 0; i < kUnitPictures.size(); ++i)
        EXPECT_STREQ(kUnitPictures[i].type, TypeProcRegistry[i].name);
    EXPECT_STREQ(Unit_PictureFolder("HumanTrooper"), "sprites\\new\\troop");
    EXPECT_EQ(Unit_PictureFolder("RockObject"), nullptr);
    EXPECT_EQ(Unit_PictureFolder("Nobody"), nullptr);
    Unit_BindTypeProcs();
    // Every kind has its procedure.
    for (const TypeProcEntry& e : TypeProcRegistry)
        EXPECT_NE(e.proc, nullptr) << e.name;
    // The registry is global, so the bound procedures are taken out again for later tests in the
    // same process.
    for (TypeProcEntry& e : TypeProcRegistry)
        e.proc = nullptr;
}

}  // namespace
