// The selected helipad's and launcher's orders: what stands on the pad, the power test,
// arming a harrier (paid), loading a helicopter (free) and firing the launchers.

#include "game/cost/pad.h"

#include <cstdio>

#include "game/building/building.h"
#include "game/cost/costload.h"
#include "game/gamebeg/calls.h"
#include "game/shared/game.h"
#include "game/main/mapinput.h"
#include "tests/game/object/objecttest.h"
#include "tools/datawriters/panel_writer.h"

namespace {

using namespace objecttest;

// Each test here gives an order to the selected building and reads back what it did to the shared
// tables. The fixture builds a powered helipad, selects it by its key and registers two aircraft
// types that record the messages they get. A case then changes the aircraft, power, money or
// stock, calls the order and checks the money, the recorded messages or the building's Tg. Types
// are switched by writing the row's Type, so the order they are added in matters: 0 is the
// harrier, 1 the helicopter.
constexpr int32_t kPadAt = 640;

class PadOrders : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ObjectFixture::SetUp();
        LoadAscii(std::vector<std::string>(60, std::string(60, '.')));
        Put("events.txt", datawriters::EventsText({}));
        Game.PlayerNo = 0;
        Game.NetworkOn = 0;
        Game.GameMode = 0;
        Game.Resources[0] = 1000;
        ExtrasTable = {};
        // Item i costs 10 * (i + 1), so each price is different and the money left tells which
        // item was charged: item 3 costs 40 and leaves 960 of 1000.
        for (int32_t i = 0; i <= 9; ++i)
            ExtrasTable[static_cast<size_t>(i)] = {1, 10 * (i + 1)};
        AddType("HumanHarrier", 8, SURFACE_AIR, RecordingProc);
        AddType("HumanHeli", 8, SURFACE_AIR, RecordingProc);
        TypeTable[0].MAX_AMMO = 40;
        pad_ = Building(kHelipad, kPadAt, kPadAt);
        // The orders find their building through this key, not through the row number kept in
        // pad_.
        SingleBuildSelectedID = BuildingTable[static_cast<size_t>(pad_)].Key;
    }
    void TearDown() override
    {
        // Selection and prices are globals that outlive a test, so both are put back here.
        SingleBuildSelectedID = -1;
        ExtrasTable = {};
        ObjectFixture::TearDown();
    }
    // The method's name hides the building type inside the class, hence the leading :: where the
    // type is meant.
    static int32_t Building(int32_t type, int32_t x, int32_t z)
    {
        const int32_t row = AddBuilding(type, x, z);
        ::Building& b = BuildingTable[static_cast<size_t>(row)];
        b.Key = Object_NewKey(row, KEY_BUILDING);
        b.Health = 100;
        b.EFF = 100;
        return row;
    }
    // An aircraft standing on the pad.
    static int32_t Land(const char* name)
    {
        const int32_t row = Object_Create(name, 0, 0, kPadAt, 16, kPadAt, 0);
        // Cleared after the landing, so a message sent while the aircraft is created is not
        // counted as an order.
        Received.clear();
        return row;
    }
    int32_t pad_ = -1;
};

TEST_F(PadOrders, WhatStandsOnThePadAndItsPower)
{
    EXPECT_EQ(OOSH(), -1);   // nothing on it
    EXPECT_EQ(PTSH(), 1);
    const int32_t harrier = Land("HumanHarrier");
    EXPECT_EQ(OOSH(), 0);
    EXPECT_EQ(Helipad_UnitKey(), Row(harrier).Key);
    Row(harrier).Type = 1;   // a helicopter now
    EXPECT_EQ(OOSH(), 1);
    BuildingTable[static_cast<size_t>(pad_)].EFF = 0;
    EXPECT_EQ(PTSH(), 0);
    // Another building selected: neither test answers.
    BuildingTable[static_cast<size_t>(pad_)].Type = kBarracks;
    EXPECT_EQ(OOSH(), -1);
    EXPECT_EQ(PTSH(), 0);
    SingleBuildSelectedID = -1;
    EXPECT_EQ(OOSH(), -1);
    EXPECT_EQ(Helipad_UnitKey(), -1);
}

struct ArmCase {
    const char* name;
    int32_t weapon;
    // Written to the harrier's Carry. The value 2 matches weapon 1, so that order is neither
    // charged nor sent.
    uint8_t carrying;
    int32_t money;
    int32_t available;   // of the weapon's item
    int32_t moneyAfter;
    // When false the case also expects the money unchanged.
    bool rearmed;
};

class HarrierArm : public PadOrders, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(HarrierArm, PaysTheItemAndTellsTheHarrier)
{
    const ArmCase& c = GetParam();
    const int32_t row = Land("HumanHarrier");
    Row(row).Carry = c.carrying;
    Row(row).Ammo = 3;
    Game.Resources[0] = c.money;
    ExtrasTable[static_cast<size_t>(c.weapon)].Available = c.available;
    Harrier_Arm(c.weapon, 0);
    EXPECT_EQ(Game.Resources[0], c.moneyAfter);
    // An ASSERT, because Received.back() below must not be reached with an empty list.
    ASSERT_EQ(CountMessages(ObjMsg_Rearm), c.rearmed ? 1 : 0);
    if (c.rearmed) {
        EXPECT_EQ(Received.back().data, c.weapon);
        // The 3 rounds set above are filled up to the type's MAX_AMMO.
        EXPECT_EQ(Row(row).Ammo, 40);
    }
}

// The price limit is tried from both sides with weapon 1 at 20: exactly 20 pays and leaves 0,
// while 19 is refused and stays 19.
INSTANTIATE_TEST_SUITE_P(
    Table, HarrierArm,
    ::testing::Values(ArmCase{"Bombs", 3, 0, 1000, 1, 960, true},
                      ArmCase{"ParachuteBombs", 2, 1, 1000, 1, 970, true},
                      ArmCase{"StandardMissiles", 0, 8, 1000, 1, 990, true},
                      ArmCase{"TheLoadItCarriesCostsNothing", 1, 2, 1000, 1, 1000, false},
                      ArmCase{"ExactMoneyIsEnough", 1, 0, 20, 1, 0, true},
                      ArmCase{"ShortOfMoney", 1, 0, 19, 1, 19, false},
                      ArmCase{"NotOffered", 3, 0, 1000, 0, 1000, false}),
    [](const auto& armCase) { return std::string(armCase.param.name); });

TEST_F(PadOrders, LoadingAHelicopterIsFreeAndNeedsThePack)
{
    const int32_t row = Land("HumanHarrier");
    Row(row).Type = 1;
    // A pack's number is not its item's: pack 0 needs item 5, pack 1 item 4 and pack 2 item 6.
    struct {
        int32_t pack, item;
    } packs[] = {{0, 5}, {1, 4}, {2, 6}};
    for (const auto& p : packs) {
        Received.clear();
        Heli_Load(p.pack, 0);
        ASSERT_EQ(CountMessages(ObjMsg_Rearm), 1) << p.pack;
        EXPECT_EQ(Received.back().data, p.pack);
        // Only this pack's item is withdrawn, after one load has gone through, so the second call
        // differs from the first by that alone.
        ExtrasTable[static_cast<size_t>(p.item)].Available = 0;
        Received.clear();
        Heli_Load(p.pack, 0);
        EXPECT_EQ(CountMessages(ObjMsg_Rearm), 0) << p.pack;
    }
    // Three loads went through although their items are priced at 50, 60 and 70.
    EXPECT_EQ(Game.Resources[0], 1000);
    // A harrier takes no packs.
    Row(row).Type = 0;
    // The loop left item 5 at 0. It is offered again so that the refusal comes from the aircraft's
    // type and not from the missing item.
    ExtrasTable[5].Available = 1;
    Heli_Load(0, 0);
    EXPECT_EQ(CountMessages(ObjMsg_Rearm), 0);
}

TEST_F(PadOrders, LaunchersFireTheirSatellitesWhileTheSelectedOneIsReadyAndLoaded)
{
    const int32_t first = Building(kRocketLauncher, 320, 320);
    const int32_t second = Building(kRocketLauncher, 960, 960);
    // Lacks the selected mark, so it must keep its Tg when the other two fire.
    const int32_t unmarked = Building(kRocketLauncher, 1280, 320);
    for (int32_t row : {first, second})
        BuildingTable[static_cast<size_t>(row)].STATUS |= kBuildingSelected;
    SingleBuildSelectedID = BuildingTable[static_cast<size_t>(first)].Key;
    EXPECT_EQ(Launcher_IsReady(), 1);
    EXPECT_EQ(Launcher_IsLoaded(), 0);   // no satellite in it yet
    Launcher_Fire(9);
    // Tg stays '@' while an order is refused and becomes 0 once the launcher fires.
    EXPECT_EQ(BuildingTable[static_cast<size_t>(first)].Tg, '@');
    // Only the first launcher is given a satellite. The second still fires below, because the load
    // is tested on the selected launcher and the order then goes to the marked ones.
    BuildingTable[static_cast<size_t>(first)].CHILD = 77;
    EXPECT_EQ(Launcher_IsLoaded(), 1);
    // The weather satellite only in the campaign.
    Launcher_Fire(8);
    // Satellite 8 is refused with the fixture's GameMode of 0 although the launcher is loaded; 9
    // then goes through from the same state.
    EXPECT_EQ(BuildingTable[static_cast<size_t>(first)].Tg, '@');
    Launcher_Fire(9);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(first)].Tg, 0);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(second)].Tg, 0);
    EXPECT_EQ(BuildingTable[static_cast<size_t>(unmarked)].Tg, '@');
    // At 75 percent the selected launcher is not ready.
    BuildingTable[static_cast<size_t>(first)].EFF = 75;
    EXPECT_EQ(Launcher_IsReady(), 0);
}

}  // namespace
