/*
 * Fires the script built-ins that give orders to units already on the map and checks what they
 * leave in the rows: AI mode, hunt keys, docking, morph messages, cloak and shield. The
 * parameterised suite takes its cases straight from ScriptModeSwitches, so a row added to that
 * table is tested with no new code here. The remaining tests build small groups by hand, one unit
 * differing from the next in the property under test. Control runs the same way throughout: set
 * ComputerPlayer, add units, call a built-in by name through Value, then read the rows back.
 */
#include "game/generic/orders.h"

#include <gtest/gtest.h>

#include <array>

#include "game/generic/stats.h"
#include "tests/game/generic/scriptworld.h"
#include "tests/support/testsupport.h"

namespace {

using scripttest::ScriptWorld;

// Each mode switch run against: the local player's unit in an accepted mode, a computer
// unit in a mode the switch does not take, then two computer units it does take.
class ModeSwitches : public ScriptWorld, public ::testing::WithParamInterface<ScriptModeSwitch> {};

// A row whose accepted[0] is negative lists no mode, so the units start in AI_GUARD instead.
uint8_t AcceptedMode(const ScriptModeSwitch& s)
{
    return s.accepted[0] >= 0 ? static_cast<uint8_t>(s.accepted[0]) : uint8_t{AI_GUARD};
}
uint8_t RefusedMode(const ScriptModeSwitch& s)
{
    // An excluded mode is the sharpest refusal to test, so it wins over the search below.
    if (s.exceptMode >= 0)
        return static_cast<uint8_t>(s.exceptMode);
    // Takes the lowest mode that is on neither side of the accepted pair: with 0 and 1 accepted,
    // the answer is 2.
    for (uint8_t m = 0; m < 7; ++m)
        if (m != s.accepted[0] && m != s.accepted[1])
            return m;
    // Two accepted values can rule out at most two of the seven modes tried, so this return just
    // completes the function.
    return 7;
}

// One unit stands for each reason to be skipped, and two qualifying units tell a switch that
// changes the whole group from one that stops at the first.
TEST_P(ModeSwitches, ChangeTheComputersQualifyingUnitsOnly)
{
    const ScriptModeSwitch& s = GetParam();
    int32_t type = trooper;
    // The row's first type is reused if the fixture already has it and added otherwise; a row that
    // names no type is tried on a trooper.
    if (s.types[0] != nullptr) {
        type = Object_FindType(s.types[0]);
        if (type < 0)
            type = AddType(s.types[0], 10);
    }
    // A type without the needed handler would be passed over, and the two qualifying units would
    // then fail for the wrong reason.
    if (s.handlerNeeded >= 0)
        TypeTable[static_cast<size_t>(type)].AI[static_cast<size_t>(s.handlerNeeded)] = 1;
    Game.PlayerNo = 0;
    ComputerPlayer = 1;
    const uint8_t mode = AcceptedMode(s);
    const int32_t local = Add(type, 0, 50, 50, mode);
    const int32_t refused = Add(type, 1, 60, 60, RefusedMode(s));
    const int32_t first = Add(type, 1, 100, 100, mode);
    const int32_t second = Add(type, 1, 150, 150, mode);
    // 9 is a marker: afterwards -1 means the switch cleared hunt2, and 9 means it left the field
    // alone.
    for (int32_t r = 0; r < ObjectCount; ++r)
        Row(r).hunt2 = 9;

    // The local unit is the only enemy object, and an enemy building stands too: a
    // random target names one of them.
    KeyMap[static_cast<size_t>(Row(local).Key)] = local;
    KeyKind[static_cast<size_t>(Row(local).Key)] = KEY_OBJECT;
    const int32_t enemyBuilding = Built(1, 0, 320, 320);
    Value(s.builtin);

    EXPECT_EQ(Row(local).AI, mode) << "the local player's units are not the script's";
    EXPECT_EQ(Row(refused).AI, RefusedMode(s));
    EXPECT_EQ(Row(first).AI, s.newMode);
    if (s.randomTarget)
        EXPECT_TRUE(Row(first).hunt == Row(local).Key || Row(first).hunt == BuildingTable[static_cast<size_t>(enemyBuilding)].Key)
            << Row(first).hunt;
    else
        EXPECT_EQ(Row(first).hunt, -1);
    EXPECT_EQ(Row(first).hunt2, s.clearHunt2 ? -1 : 9);
    EXPECT_EQ(Row(first).Move, s.setMove ? 1 : 0);
    // Without the every flag the switch stops after one unit, so the second one must still be in
    // its old mode.
    EXPECT_EQ(Row(second).AI, s.every ? s.newMode : mode);
}

// GoogleTest needs unique names made of letters, digits and underscores, so a built-in may appear
// just once in the table.
std::string SwitchName(const ::testing::TestParamInfo<ScriptModeSwitch>& p) { return p.param.builtin; }
INSTANTIATE_TEST_SUITE_P(Table, ModeSwitches, ::testing::ValuesIn(ScriptModeSwitches), SwitchName);

// The two units share owner and mode and differ in type, so the first half can turn on nothing but
// the handler.
TEST_F(ScriptWorld, ModeSwitchNeedsTheHandlerAndHonoursTheGroupFilter)
{
    ComputerPlayer = 1;
    const int32_t noHandler = Add(trooper, 1, 100, 100, AI_CONTROL);
    const int32_t withHandler = Add(laser, 1, 150, 150, AI_CONTROL);   // the fixture binds RAMPAGE for laser men
    Value("IdleToRampage");
    EXPECT_EQ(Row(noHandler).AI, AI_CONTROL);
    EXPECT_EQ(Row(withHandler).AI, AI_RAMPAGE);

    // Group 1 finds nobody in group 0 until the filter is widened; gliders ignore it.
    Row(withHandler).AI = AI_CONTROL;
    Value("SetGroup1");
    Value("IdleLsrManGuard");
    EXPECT_EQ(Row(withHandler).AI, AI_CONTROL);
    Value("SetGroup0");
    Value("IdleLsrManGuard");
    EXPECT_EQ(Row(withHandler).AI, AI_GUARD);
}

// -1 in the power point stands for none, and the same order is given before and after setting it
// to show that it decides the outcome.
TEST_F(ScriptWorld, ServiceOrdersNeedAPowerPointAndSendLaserMenOnce)
{
    ComputerPlayer = 1;
    const int32_t tank = AddType("AlienTank", 12);
    const int32_t weakTank = Add(tank, 1, 200, 200, AI_RAMPAGE);
    Row(weakTank).Health = 9;
    Row(weakTank).Ammo = 50;
    const int32_t weakMan = Add(laser, 1, 220, 220, AI_RAMPAGE);
    Row(weakMan).Health = 5;
    ScriptStats.PowerPointX[1] = -1;
    ScriptStats.PowerPointZ[1] = -1;
    Value("ReGuvATank");
    EXPECT_EQ(Row(weakTank).AI, AI_RAMPAGE) << "no power point, no service";

    ScriptStats.PowerPointX[1] = 64;
    ScriptStats.PowerPointZ[1] = 64;
    Value("ReGuvATank");
    EXPECT_EQ(Row(weakTank).AI, AI_GUARD);
    EXPECT_EQ(Row(weakTank).SentBack, 1);
    EXPECT_EQ(Row(weakTank).Docking, 0) << "so the same tank is picked again next time";

    Value("ReGuvALsrMan");
    EXPECT_EQ(Row(weakMan).AI, AI_CONTROL);
    EXPECT_EQ(Row(weakMan).Docking, 1);
    // The mode is put back but Docking stays 1, so that flag is what stops the second call.
    Row(weakMan).AI = AI_RAMPAGE;
    Value("ReGuvALsrMan");
    EXPECT_EQ(Row(weakMan).AI, AI_RAMPAGE) << "a docking laser man is sent once";
}

// The laser type's procedure is replaced by a recorder, so a morph is seen as the message sent to
// a row and not as a changed type.
TEST_F(ScriptWorld, BioFormingAndTurningBackAskTheProcedureToMorph)
{
    ComputerPlayer = 1;
    TypeTable[static_cast<size_t>(laser)].proc = objecttest::RecordingProc;
    const int32_t target = Add(trooper, 0, 900, 100);
    KeyMap[static_cast<size_t>(Row(target).Key)] = target;
    KeyKind[static_cast<size_t>(Row(target).Key)] = KEY_OBJECT;
    // The weak man has the lower row and the same target, so health alone, 99 against 100,
    // separates the two.
    const int32_t weak = Add(laser, 1, 100, 100, AI_SEEK);
    Row(weak).Health = 99;
    Row(weak).hunt = Row(target).Key;
    const int32_t fit = Add(laser, 1, 200, 300, AI_SEEK);
    Row(fit).Health = 100;
    Row(fit).hunt = Row(target).Key;
    // Drops anything recorded during the setup, so the count covers the built-in alone.
    objecttest::Received.clear();

    Value("IdleLsrManTerraformRock");
    ASSERT_EQ(objecttest::CountMessages(ObjMsg_Morph), 1);
    EXPECT_EQ(objecttest::Received.back().row, fit) << "99 health is passed over";

    // A disguised laser man whose target is dead (distance -1) turns back.
    Row(fit).FakeT = 1;
    Row(target).Status |= OBJ_DEAD;
    objecttest::Received.clear();
    Value("TerraformBack");
    ASSERT_EQ(objecttest::CountMessages(ObjMsg_Morph), 1);
    EXPECT_EQ(objecttest::Received.back().row, fit);

    // The local player's disguised units are not the script's to turn back.
    Row(fit).PlayerNo = 0;
    objecttest::Received.clear();
    Value("TerraformBack");
    EXPECT_EQ(objecttest::CountMessages(ObjMsg_Morph), 0);
}

struct CloakCase {
    const char* builtin;
    bool shield;                  // the field it changes: Shield, else Invis
    uint8_t start;                // of every unit
    std::array<uint8_t, 4> after;   // of the trooper, laser man, sulphur man and laser man
};

// The expected rows show two patterns. Do and Undo stop at the first laser man, while Toggle
// reaches both; the trooper ahead of them and the sulphur man between them keep their value.
TEST_F(ScriptWorld, CloakAndShieldChangeOnlyLaserMenOfAMixedGroup)
{
    const CloakCase cases[] = {
        {"DoInvis", false, 0, {0, 1, 0, 0}},          {"UndoInvis", false, 1, {1, 0, 1, 1}},
        {"ToggleInvis", false, 0, {0, 1, 0, 1}},      {"DoShield", true, 0, {0, 255, 0, 0}},
        {"UndoShield", true, 255, {255, 0, 255, 255}}, {"ToggleShield", true, 0, {0, 255, 0, 255}},
    };
    ComputerPlayer = 1;
    const int32_t sulphur = AddType("AlienSulphurMan", 10);
    for (const CloakCase& c : cases) {
        // Starting again from row 0 makes the four units rows 0 to 3, which is how the after array
        // is indexed.
        ObjectCount = 0;
        const int32_t types[] = {trooper, laser, sulphur, laser};
        for (const int32_t type : types) {
            const int32_t row = Add(type, 1, 100 + 20 * ObjectCount, 100, AI_RAMPAGE);
            if (c.shield)
                Row(row).Shield = c.start;
            else
                Row(row).Invis = c.start;
        }
        Value(c.builtin);
        constexpr const char* kNames[] = {"trooper", "laser man", "sulphur man", "second laser man"};
        for (int32_t row = 0; row < 4; ++row) {
            const Object& o = Row(row);
            const char* name = kNames[row];
            const int32_t want = c.after[static_cast<size_t>(row)];
            EXPECT_EQ(c.shield ? o.Shield : o.Invis, want) << c.builtin << ": " << name;
            // A value equal to the start means the unit was skipped, so its orders must be intact
            // too. The hunt value 7 comes from Add, as nothing here sets it.
            if (want == c.start) {
                EXPECT_EQ(o.AI, AI_RAMPAGE) << c.builtin << ": " << name << " is left alone";
                EXPECT_EQ(o.hunt, 7) << c.builtin << ": " << name << " is left alone";
            }
        }
    }
}

}  // namespace
