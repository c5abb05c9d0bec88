/*
 * Tests the script evaluator, the table of built-ins it calls and the loading of compiled scripts.
 * Scripts are written as text, turned into cells by Asm and run against one of two tables:
 * Recording, which logs each call in place of acting, or the real ScriptBuiltinTable when a
 * register change is the point. The condition value lives in ScriptRegisters.o, which values and
 * operators build up and actions consume. Log, Values and the registers are global, so the
 * ScriptMachine fixture clears them before each test, and a test that runs several scripts clears
 * the log itself.
 */
#include "game/generic/script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/memory/memory.h"
#include "engine/maths/sintable.h"
#include "game/gamebeg/calls.h"
#include "tests/support/datafolder.h"
#include "tests/support/testsupport.h"
#include "tools/scriptasm/scriptasm.h"

namespace {

// A built-in table that records what the evaluator calls: value entries return what
// the test sets, actions log their name and the condition value they saw in o.
std::vector<std::string> Log;
// Indexed like the built-in table, so Values[46] is what GetCompUnts will return.
int32_t Values[kScriptBuiltins];

// The table's functions take no arguments, so the index has to be a template parameter: each entry
// gets a function of its own that knows which slot it stands for.
template <int I>
int32_t RecordValue()
{
    Log.push_back(std::string(ScriptBuiltinTable[I].name) + "=" + std::to_string(Values[I]));
    return Values[I];
}
// Reads o at the moment of the call, so the log shows the condition the action ran on, before the
// statement ends and clears it.
template <int I>
int32_t RecordAction()
{
    Log.push_back(std::string(ScriptBuiltinTable[I].name) + "(" + std::to_string(ScriptRegisters.o) + ")");
    return 0;
}

// Copies names and kinds from the real table and swaps just the functions, so the evaluator finds
// the same built-in at the same index.
template <size_t... I>
std::array<NplBuiltin, kScriptBuiltins> MakeRecordingTable(std::index_sequence<I...>)
{
    return {{{ScriptBuiltinTable[I].name,
              ScriptBuiltinTable[I].kind == NPL_VALUE ? &RecordValue<int(I)> : &RecordAction<int(I)>,
              ScriptBuiltinTable[I].kind}...}};
}
const std::array<NplBuiltin, kScriptBuiltins> Recording = MakeRecordingTable(std::make_index_sequence<kScriptBuiltins>{});

// An assembly error is reported as a test failure, but the cells made so far are still returned.
std::vector<uint8_t> Asm(const std::string& text)
{
    const scriptasm::Result r = scriptasm::Assemble(text);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.cells;
}

class ScriptMachine : public ::testing::Test {
protected:
    // A script may leave a value in o, and a literal at the start of the next one could then
    // combine with it instead of assigning.
    void SetUp() override
    {
        Game_ProvideCalls();
        Log.clear();
        for (int32_t& v : Values)
            v = 0;
        ScriptRegisters = {};
        ScriptGroup = -1;
    }
    void Run(const std::string& text) { Script_RunCells(Asm(text), Recording); }
};

// The same cells run twice with different values, once straight through and once by way of the
// jump.
TEST_F(ScriptMachine, WorkedExampleAssemblesByteForByteAndRunsBothWays)
{
    const std::vector<uint8_t> bytes = Asm(R"(
        GetCompUnts < 12 CrteHTrooper
        not GetCompBlds jump none
        Random SetR0
        end
      none:
        1 SetGroupAll
    )");
    // A cell is four bytes: a value with its low byte first, then a kind. 0x53 with kind 2 is a
    // call of built-in 83, CrteHTrooper, and 0x0C with kind 0 is the literal 12. The jump, kind 8,
    // holds 9 although its label is cell 10, so it stores the cell before its target.
    const std::vector<uint8_t> expected = {
        0x2E, 0, 2, 0, 0x06, 0, 1, 0, 0x0C, 0, 0, 0, 0x53, 0, 2, 0, 0x01, 0, 1, 0, 0x2F, 0, 2, 0,
        0x09, 0, 8, 0, 0x03, 0, 2, 0, 0x1C, 0, 2, 0, 0x00, 0, 4, 0, 0x01, 0, 0, 0, 0xB4, 0, 2, 0,
    };
    EXPECT_EQ(bytes, expected);

    // 3 < 12 gives 1, so the trooper is ordered. With 2 buildings, not makes 0, the jump is not
    // taken and the run goes on to Random.
    Values[46] = 3;  // GetCompUnts
    Values[47] = 2;  // GetCompBlds: buildings left
    Values[3] = 77;  // Random
    Script_RunCells(bytes, Recording);
    EXPECT_EQ(Log, (std::vector<std::string>{"GetCompUnts=3", "CrteHTrooper(1)", "GetCompBlds=2", "Random=77",
                                             "SetR0(77)", "SetGroupAll(1)"}));

    Log.clear();
    // 12 < 12 is 0, so the order is missing from the log although its condition was still
    // evaluated.
    Values[46] = 12;
    Values[47] = 0;  // no building: cells 7 to 9 are skipped
    Script_RunCells(bytes, Recording);
    EXPECT_EQ(Log, (std::vector<std::string>{"GetCompUnts=12", "GetCompBlds=0", "SetGroupAll(1)"}));
}

struct Semantics {
    const char* name;
    const char* script;   // the condition, left in o (no action or end after it)
    int32_t o;
};

class ScriptSemantics : public ScriptMachine, public ::testing::WithParamInterface<Semantics> {};

// Each script stops without an action, because an action or end would clear o before it could be
// read.
TEST_P(ScriptSemantics, ConditionValue)
{
    Values[46] = 9;  // GetCompUnts
    Values[48] = 7;  // GetUserUnts
    Run(GetParam().script);
    EXPECT_EQ(ScriptRegisters.o, GetParam().o);
}

// Evaluation runs strictly left to right. With the values 9 and 7, the precedence case goes 9 > 5
// = 1, 1 and 7 = 1, 1 < 3 = 1; ordinary precedence would test 7 < 3 and give 0. In the same way 2
// 3 = 1 first joins 2 and 3 into 1 and then compares. An operator after not cancels it, so 5 not >
// 9 is plain 5 > 9. The table ends at index 216, which makes 217 the first call that does nothing.
const Semantics kSemantics[] = {
    {"LiteralAssigns", "42", 42},
    {"TwoOperandsAnd", "3 4", 1},
    {"AndWithZero", "3 0", 0},
    {"Or", "0 or 5", 1},
    {"OrBothZero", "0 or 0", 0},
    {"Greater", "5 > 4", 1},
    {"Less", "5 < 4", 0},
    {"Equal", "4 = 4", 1},
    {"GreaterEqual", "4 >= 4", 1},
    {"LessEqual", "5 <= 4", 0},
    {"NotZero", "not 0", 1},
    {"NotNotIsOneNot", "not not 0", 1},
    {"NotThenOperatorCancels", "5 not > 9", 0},
    {"NotAppliesToNextOperandOnly", "not 0 7", 1},
    {"LeftToRightNoPrecedence", "GetCompUnts > 5 and GetUserUnts < 3", 1},
    {"LiteralFFFFIsMinusOne", "-1 < 0", 1},
    {"CallPastTableDoesNothing", "5 call:65535", 5},
    {"CallOf217DoesNothing", "5 call:217", 5},
    {"ComparisonLeftIsEverythingSoFar", "2 3 = 1", 1},
    {"OperatorsThreeFourAndUpCancelNotOnly", "4 op:3 5", 1},
    {"EndClears", "5 end", 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ScriptSemantics, ::testing::ValuesIn(kSemantics), test::CaseName{});

// Uses the real table first, so that the effect of an action can be read from the registers.
TEST_F(ScriptMachine, ActionsRunOnNonZeroAndAlwaysEndTheStatement)
{
    ScriptRegisters.R[0] = 5;
    Script_RunCells(Asm("0 SetR0 3 Null"), ScriptBuiltinTable);
    EXPECT_EQ(ScriptRegisters.R[0], 5) << "an action behind a zero condition does not run";
    EXPECT_EQ(ScriptRegisters.o, 0) << "an action ends the statement";
    // SetR0 stores the condition itself, so a literal arrives unchanged and a comparison arrives
    // as 1 or 0.
    Script_RunCells(Asm("-3 SetR0 4 < 9 SetR1"), ScriptBuiltinTable);
    EXPECT_EQ(ScriptRegisters.R[0], -3);
    EXPECT_EQ(ScriptRegisters.R[1], 1);
    // Had the 6 been joined to the 0 before it, the result would be 0 and the second order would
    // not run.
    Run("0 CrteHTrooper 6 CrteHTrooper");
    EXPECT_EQ(Log, (std::vector<std::string>{"CrteHTrooper(6)"})) << "a new statement assigns";
}

// The first script also shows that a jump not taken ends its statement: the 1 after it assigns,
// where joining it to the old 0 would have silenced Null(1).
TEST_F(ScriptMachine, JumpsSkipOnlyWhenTheConditionHolds)
{
    Run("0 jump skip 1 Null skip: 2 Null");
    EXPECT_EQ(Log, (std::vector<std::string>{"Null(1)", "Null(2)"}));
    Log.clear();
    Run("1 jump skip 1 Null skip: 2 Null");
    EXPECT_EQ(Log, (std::vector<std::string>{"Null(2)"}));
    // A jump whose target is the last cell ends the run.
    Log.clear();
    Run("1 jump last 3 Null last: 4");
    EXPECT_TRUE(Log.empty());
}

TEST_F(ScriptMachine, ALoopThatNeverEndsIsCutAtTheBudget)
{
    // Null sees a zero condition and is passed over, then the literal and the jump repeat for
    // good. The return value is the number of cells run, so it must equal the budget exactly.
    const std::vector<uint8_t> bytes = Asm("Null top: 1 jump top");
    EXPECT_EQ(Script_RunCells(bytes, Recording), kScriptCellsPerRun);
}

struct Arithmetic {
    const char* name;
    int32_t r0, r1, mod, div;
};
class ScriptRegisterArithmetic : public ScriptMachine, public ::testing::WithParamInterface<Arithmetic> {};

TEST_P(ScriptRegisterArithmetic, ModAndDivAndTheirPlusOnes)
{
    ScriptRegisters.R[0] = GetParam().r0;
    ScriptRegisters.R[1] = GetParam().r1;
    // Calls the built-in directly, without a script, so the name must exist in the table for the
    // index to be valid.
    const auto value = [](const char* name) {
        return ScriptBuiltinTable[static_cast<size_t>(Script_FindBuiltin(name))].function();
    };
    EXPECT_EQ(value("GetR0ModR1"), GetParam().mod);
    EXPECT_EQ(value("GetR0DivR1"), GetParam().div);
    // GetR0BodR1 and GetR0BivR1 are the same two results with 1 added, which turns a remainder of
    // 0 to n - 1 into 1 to n.
    EXPECT_EQ(value("GetR0BodR1"), GetParam().mod + 1);
    EXPECT_EQ(value("GetR0BivR1"), GetParam().div + 1);
}
// Division rounds toward zero, so -7 by 3 is -2 with -1 left over. The divisor's sign is dropped:
// 7 by -3 gives 2, where plain C++ would give -2. A divisor of 0 counts as 1, and INT32_MIN, whose
// magnitude does not fit an int32_t, must still act as a huge divisor that leaves 5 as the
// remainder.
const Arithmetic kArithmetic[] = {
    {"NegativeDividend", -7, 3, -1, -2},
    {"NegativeDivisor", 7, -3, 1, 2},
    {"ZeroDivisorIsOne", 9, 0, 0, 9},
    {"SmallestDivisor", 5, INT32_MIN, 5, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, ScriptRegisterArithmetic, ::testing::ValuesIn(kArithmetic), test::CaseName{});

// The index of every built-in is the contract with compiled scripts.
TEST(ScriptBuiltinTable, EveryIndexKeepsItsNameAndKind)
{
    struct Pinned {
        const char* name;
        char kind;
    };
    const Pinned pinned[kScriptBuiltins] = {
    {"True", 'V'}, {"False", 'V'}, {"Null", 'A'}, {"Random", 'V'},
    {"RandomBool", 'V'}, {"Random10", 'V'}, {"Random100", 'V'}, {"GetALsrMan", 'V'},
    {"GetASentrySoft", 'V'}, {"AliensMorphing", 'V'}, {"LsrManIdle", 'V'}, {"CrteALsrMan", 'A'},
    {"IdleLsrManSeek", 'A'}, {"IdleLsrManHunt", 'A'}, {"IdleLsrManRampage", 'A'}, {"IdleLsrManPatrol", 'A'},
    {"IdleLsrManGuard", 'A'}, {"IdleLsrManTerraformJeep", 'A'}, {"IdleLsrManTerraformTank", 'A'}, {"IdleLsrManTerraformMan", 'A'},
    {"IdleLsrManTerraformRock", 'A'}, {"IdleLsrManTerraformTree", 'A'}, {"TerraformBack", 'A'}, {"DoInvis", 'A'},
    {"CrteAGlidder", 'A'}, {"CrteATank", 'A'}, {"IdleToRampage", 'A'}, {"CrteASentrySoft", 'A'},
    {"SetR0", 'A'}, {"SetR1", 'A'}, {"SetR2", 'A'}, {"SetR3", 'A'},
    {"SetR4", 'A'}, {"SetR5", 'A'}, {"SetR6", 'A'}, {"SetR7", 'A'},
    {"GetR0", 'V'}, {"GetR1", 'V'}, {"GetR2", 'V'}, {"GetR3", 'V'},
    {"GetR4", 'V'}, {"GetR5", 'V'}, {"GetR6", 'V'}, {"GetR7", 'V'},
    {"GameWin", 'A'}, {"GameOver", 'A'}, {"GetCompUnts", 'V'}, {"GetCompBlds", 'V'},
    {"GetUserUnts", 'V'}, {"GetUserBlds", 'V'}, {"PtrlToRampage", 'A'}, {"GurdToRampage", 'A'},
    {"GameTime", 'V'}, {"CrteAStore", 'A'}, {"GetAStore", 'V'}, {"GetATank", 'V'},
    {"GetASlfMan", 'V'}, {"GetAMineLyr", 'V'}, {"GetAGlidder", 'V'}, {"GetAScout", 'V'},
    {"GetHHeli", 'V'}, {"GetHFThrower", 'V'}, {"GetHTank", 'V'}, {"GetHFTank", 'V'},
    {"GetHCTank", 'V'}, {"GetHBazooka", 'V'}, {"GetHGrenade", 'V'}, {"GetHTrooper", 'V'},
    {"GetHMortar", 'V'}, {"GetHPurify", 'V'}, {"GetHSpy", 'V'}, {"GetHJeep", 'V'},
    {"GetHBike", 'V'}, {"GetHHarrier", 'V'}, {"CrteASlfMan", 'A'}, {"CrteAMineLyr", 'A'},
    {"CrteHHeli", 'A'}, {"CrteHFThrower", 'A'}, {"CrteHTank", 'A'}, {"CrteHFTank", 'A'},
    {"CrteHCTank", 'A'}, {"CrteHBazooka", 'A'}, {"CrteHGrenade", 'A'}, {"CrteHTrooper", 'A'},
    {"CrteHMortar", 'A'}, {"CrteHPurify", 'A'}, {"CrteHSpy", 'A'}, {"CrteHJeep", 'A'},
    {"CrteHHarrier", 'A'}, {"CrteHBike", 'A'}, {"GetASAM", 'V'}, {"GetHSAM", 'V'},
    {"CrteASentryArd", 'A'}, {"CrteASentryRArd", 'A'}, {"CrteASAM", 'A'}, {"CrteHSAM", 'A'},
    {"GetASentryArd", 'V'}, {"GetASentryRArd", 'V'}, {"GetHTanks", 'V'}, {"GetHMen", 'V'},
    {"GetCompResource", 'V'}, {"GetUserResource", 'V'}, {"GetR0ModR1", 'V'}, {"CrteAGen", 'A'},
    {"CrteAMine", 'A'}, {"CrteAComms", 'A'}, {"CrteASulphur", 'A'}, {"CrteHBarrack", 'A'},
    {"CrteHHeliPad", 'A'}, {"CrteHLauncher", 'A'}, {"CrteHFactory", 'A'}, {"CrteHComms", 'A'},
    {"CrteHPurifer", 'A'}, {"GetSilicon", 'V'}, {"SellAStore", 'A'}, {"SellAGen", 'A'},
    {"SellAMine", 'A'}, {"SellAComms", 'A'}, {"SellAPower", 'A'}, {"SellASulphur", 'A'},
    {"SellHComms", 'A'}, {"SellHBarrack", 'A'}, {"SellHFactory", 'A'}, {"SellHLauncher", 'A'},
    {"SellHPower", 'A'}, {"SellHHeliPad", 'A'}, {"SellHAirPurif", 'A'}, {"RampageToPatrol", 'A'},
    {"RampageToGuard", 'A'}, {"UndoInvis", 'A'}, {"ToggleInvis", 'A'}, {"IdleATankToSeek", 'A'},
    {"IdleATankToPatrol", 'A'}, {"IdleATankToGuard", 'A'}, {"GlidderToGuard", 'A'}, {"IdleMenToHunt", 'A'},
    {"IdleMenToSeek", 'A'}, {"IdleMenToPatrol", 'A'}, {"IdleMenToGuard", 'A'}, {"IdleTanksToHunt", 'A'},
    {"IdleTanksToSeek", 'A'}, {"IdleTanksToPatrol", 'A'}, {"IdleTanksToGuard", 'A'}, {"IdleJeepToHunt", 'A'},
    {"IdleJeepToSeek", 'A'}, {"IdleJeepToPatrol", 'A'}, {"IdleJeepToGuard", 'A'}, {"GetAMine", 'V'},
    {"GetAGen", 'V'}, {"GetASulphur", 'V'}, {"GetAComms", 'V'}, {"GetHGunTower", 'V'},
    {"GetBunker", 'V'}, {"IdleATankToRampage", 'A'}, {"GetHComms", 'V'}, {"GetHFactory", 'V'},
    {"GetHPower", 'V'}, {"GetHAirPurif", 'V'}, {"GetHBarrack", 'V'}, {"GetHLauncher", 'V'},
    {"GetHHeliPad", 'V'}, {"CrteHGunTower", 'A'}, {"CrteHBunker", 'A'}, {"GetAPower", 'V'},
    {"GetASentrys", 'V'}, {"GetHSandBag", 'V'}, {"ReGuvATank", 'A'}, {"ReGuvALsrMan", 'A'},
    {"GlidderToRampage", 'A'}, {"CrteUserHarrier", 'A'}, {"CrteUserHeli", 'A'}, {"GetInvisLsrMan", 'V'},
    {"LaunchSat", 'A'}, {"AddR0ToCompResource", 'A'}, {"AddR0ToUserResource", 'A'}, {"HarrierToRampage", 'A'},
    {"HarrierToHunt", 'A'}, {"HeliToHunt", 'A'}, {"GetCompPatrol", 'V'}, {"GetUserPatrol", 'V'},
    {"SetGroupAll", 'A'}, {"SetGroup0", 'A'}, {"SetGroup1", 'A'}, {"SetGroup2", 'A'},
    {"SetGroup3", 'A'}, {"SetGroup4", 'A'}, {"GetHTwitch", 'V'}, {"GetATank2", 'V'},
    {"CrteATank2", 'A'}, {"IdleATank2ToSeek", 'A'}, {"IdleATank2ToPatrol", 'A'}, {"IdleATank2ToGuard", 'A'},
    {"IdleATank2ToRampage", 'A'}, {"GetHPickups", 'V'}, {"GetCompSiliconMined", 'V'}, {"GetUserSiliconMined", 'V'},
    {"GetLevel", 'V'}, {"EscortToRampage", 'A'}, {"GetR0DivR1", 'V'}, {"GetHAirCraft", 'V'},
    {"GetAMineLayerXY", 'A'}, {"GetHSpyXY", 'A'}, {"GetHChapel", 'V'}, {"GetHUseLess", 'V'},
    {"GetCompUsefull", 'V'}, {"GetUserUsefull", 'V'}, {"GetUserLaunchedSats", 'V'}, {"GetCompLaunchedSats", 'V'},
    {"DoShield", 'A'}, {"UndoShield", 'A'}, {"ToggleShield", 'A'}, {"GetCompUsefullBlds", 'V'},
    {"GetUserUsefullBlds", 'V'}, {"GetR0BodR1", 'V'}, {"GetR0BivR1", 'V'}, {"GetCompGuard", 'V'},
    {"BreakPoint", 'A'},
    };
    int values = 0;
    for (int i = 0; i < kScriptBuiltins; ++i) {
        const NplBuiltin& e = ScriptBuiltinTable[static_cast<size_t>(i)];
        EXPECT_STREQ(e.name, pinned[i].name) << i;
        EXPECT_EQ(e.kind, pinned[i].kind == 'V' ? NPL_VALUE : NPL_ACTION) << i;
        // The comparison adds 1 for a value and 0 for an action; 91 values leave 126 actions among
        // the 217 entries.
        values += e.kind == NPL_VALUE;
    }
    EXPECT_EQ(values, 91);
    EXPECT_EQ(Script_FindBuiltin("BreakPoint"), 216);
    // The lookup respects case, and -1 means not found.
    EXPECT_EQ(Script_FindBuiltin("breakpoint"), -1);
}

// Loading takes its block from the memory manager, so that has to be running before Script_Load.
class ScriptLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        Mem_Init(1 << 20);
    }
    void TearDown() override
    {
        // Forgets the script before the memory goes away, so the next test does not start with a
        // handle into a closed heap.
        ScriptState = {};
        Mem_Close();
    }
    test::DataFolder data;
};

TEST_F(ScriptLoad, RecomputesTheSineTableAndLoadsWholeCells)
{
    // Fills the table with its initial values first, so the entries checked below show the effect
    // of Script_Load, even though this load fails.
    SinTable_SetInitial();
    EXPECT_EQ(Script_Load("nothing.npl"), 0);
    EXPECT_EQ(ScriptState.handle, -1);
    // A full turn is 4096 steps and 1.0 is 4096, so a quarter turn gives the peak. One step is
    // 4096 * sin(2 * pi / 4096), about 6.28, kept as 6.
    EXPECT_EQ(SinTable[1024], 4096);
    EXPECT_EQ(SinTable[3072], -4096);
    EXPECT_EQ(SinTable[1], 6);
    EXPECT_EQ(SinTable[2048], 0);

    std::vector<uint8_t> bytes = Asm("7 SetR2");
    // The script is two cells of four bytes; a ninth byte makes no whole cell, so the count stays
    // 2.
    bytes.push_back(0xEE);  // trailing bytes are ignored
    data.Put("ai.npl", bytes);
    ASSERT_EQ(Script_Load("ai.npl"), 1);
    EXPECT_EQ(ScriptState.cellCount, 2);
    Script_Run();
    EXPECT_EQ(ScriptRegisters.R[2], 7);

    // A second load releases the first script's block.
    const MemHandle first = ScriptState.handle;
    ASSERT_EQ(Script_Load("ai.npl"), 1);
    // The new script may be given the old handle again, so the check fails just when the first
    // handle is still in use and the script has moved to another.
    EXPECT_EQ(MemHandles[static_cast<size_t>(first)].state == MEM_USED && first != ScriptState.handle, false);
    data.Put("empty.npl", std::vector<uint8_t>{});
    // An empty script counts as a failed load, yet the block held before it is released all the
    // same.
    EXPECT_EQ(Script_Load("empty.npl"), 0);
    EXPECT_EQ(MemHandles[static_cast<size_t>(first)].state, MEM_FREE);
}

}  // namespace
