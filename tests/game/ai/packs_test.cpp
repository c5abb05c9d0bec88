// The support objects: the medical pack's healing, the beacon's activities and the
// bursts that destroy them; and every human kind's art in the generated data set.

#include <string>
#include <vector>

#include "engine/yrl/yrl.h"
#include "game/ai/human.h"
#include "game/ai/units.h"
#include "game/gamebeg/calls.h"
#include "game/object/activity.h"
#include "game/shared/game.h"
#include "tests/game/ai/humantest.h"
#include "tests/support/testsupport.h"
#include "tests/support/generatedset.h"
#include "tools/gendata/dataset.h"

namespace packs_cases {

using namespace humantest;

// Gives each test a 16 by 16 field, made-up sprites with known frame counts, the five support
// kinds with their real procedures, and two plain types to stand near them. A test spawns a row,
// drives it with Tick or Object_Message, and reads the result straight from the object record.
class Support : public HumanFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        HumanFixture::SetUp();
        Field(16, 16);
        // Each number is the frame count of one activity: the beacon has a first activity of 3
        // frames and a second of 4. The sequences expected in the beacon and barrel tests follow
        // from these counts, so changing a count here means working them out again.
        PutSet("sprites\\beacon", {3, 4}, 1);
        PutSet("sprites\\barrels", {4}, 1);
        for (const char* f : {"sprites\\medpak", "sprites\\ammopack", "sprites\\fuelpack"})
            PutSet(f, {1}, 1);
        Define("HumanBeacon", HumanBeacon_Proc);
        Define("HumanBarrel", HumanBarrel_Proc);
        Define("HumanMedicalPak", HumanMedicalPak_Proc);
        Define("HumanAmmoPak", HumanAmmoPak_Proc);
        Define("HumanFuelPak", HumanFuelPak_Proc);
        AddType("Soldier");
        // CLASS is what sets the tank apart from the soldier; the healing table uses it for a
        // patient of the wrong class that is otherwise within reach.
        TypeOf(AddType("Tank", 16)).CLASS = 1;
    }
};

// Who stands near a pack holding 100 at (256, 256): (type, player, dx, health), in
// table order.
struct Patient {
    const char* type;
    int32_t player, dx, health;
};

// One row of the healing table. wantHealth runs parallel to near, so both lists need the same
// length and order.
struct HealCase {
    const char* name;
    std::vector<Patient> near;
    std::vector<int32_t> wantHealth;   // of each, after one update
    int32_t wantPack;
};

class Healing : public Support, public ::testing::WithParamInterface<HealCase> {};

// Places the pack first and then the patients, updates the pack once and compares the health on
// both sides.
TEST_P(Healing, Table)
{
    const HealCase& c = GetParam();
    const int32_t pack = Spawn("HumanMedicalPak", 256, 256);
    Row(pack).Health = 100;
    std::vector<int32_t> rows;
    for (const Patient& p : c.near) {
        // Patients are spawned in list order, so an earlier entry gets the lower row; the tie case
        // depends on that.
        rows.push_back(Spawn(p.type, 256 + p.dx, 256, 0, p.player));
        Row(rows.back()).Health = p.health;
    }
    // Just one update runs, and it serves one patient. In the case with soldiers at 60 and 40, the
    // second rises to 100 and the pack keeps 40, which would be exactly enough for the first, yet
    // the first stays at 60.
    Tick(pack);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Row(rows[i]).Health, c.wantHealth[i]) << i;
    EXPECT_EQ(Row(pack).Health, c.wantPack);
    // The pack dies exactly when it is used up; one with anything left must stay alive.
    EXPECT_EQ((Row(pack).Status & OBJ_DEAD) != 0, c.wantPack <= 0);
}

// A gift is the smaller of what the patient lacks and what the pack holds. A soldier at 30 takes
// 70 and leaves 30; one at -10 lacks 110, gets the whole 100 and ends at 90 with the pack empty.
// Reach is strict: 29 away is healed, 30 is not, on either side.
INSTANTIATE_TEST_SUITE_P(
    Near, Healing,
    ::testing::Values(HealCase{"GivesWhatTheSoldierLacks", {{"Soldier", 0, 10, 30}}, {100}, 30},
                      HealCase{"ThirtyAwayIsOutOfReach", {{"Soldier", 0, 30, 30}}, {30}, 100},
                      HealCase{"TwentyNineAwayIsInReach", {{"Soldier", 0, -29, 30}}, {100}, 30},
                      HealCase{"AnotherPlayersIsNotHealed", {{"Soldier", 1, 10, 30}}, {30}, 100},
                      HealCase{"AnotherClassIsNotHealed", {{"Tank", 0, 10, 30}}, {30}, 100},
                      HealCase{"TheMostHurtFirst", {{"Soldier", 0, 10, 60}, {"Soldier", 0, -10, 40}}, {60, 100}, 40},
                      HealCase{"TheLowerRowOnATie", {{"Soldier", 0, 10, 50}, {"Soldier", 0, -10, 50}}, {100, 50}, 50},
                      HealCase{"AFullSoldierTakesNothing", {{"Soldier", 0, 10, 100}}, {100}, 100},
                      HealCase{"ADyingSoldierEmptiesThePack", {{"Soldier", 0, 10, -10}}, {90}, 0}),
    test::CaseName());

TEST_F(Support, TheBeaconPlaysItsFirstActivityOnceThenLoopsTheSecond)
{
    const int32_t row = Spawn("HumanBeacon");
    std::vector<int32_t> acts;
    for (int32_t f = 0; f < 12; ++f) {
        Tick(row);
        // Packs activity and frame into one number, so 12 means activity 1 at frame 2.
        acts.push_back(Row(row).Act * 10 + Row(row).Frame);
    }
    // The first activity shows frames 1 and 2 and never returns. The second then repeats 1, 2, 3:
    // its frame 0 is not seen after an update, because the restart and the step to frame 1 fall
    // within the same one.
    EXPECT_EQ(acts, (std::vector<int32_t>{1, 2, 11, 12, 13, 11, 12, 13, 11, 12, 13, 11}));
}

TEST_F(Support, TheBarrelLoopsItsFrames)
{
    const int32_t row = Spawn("HumanBarrel");
    std::vector<int32_t> frames;
    for (int32_t f = 0; f < 6; ++f) {
        Tick(row);
        frames.push_back(Row(row).Frame);
    }
    // With 4 frames the count wraps through 0, unlike the beacon's loop, which comes back at frame
    // 1.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1, 2}));
}

// The hit message takes no health away here; the test sets Health itself. A kind must survive a
// hit with 10 left and die on a hit with 0 left, so it is the remaining health that decides.
TEST_F(Support, EachEndsInABurstWhenItsHealthIsGone)
{
    for (const char* type : {"HumanBeacon", "HumanBarrel", "HumanMedicalPak", "HumanAmmoPak", "HumanFuelPak"}) {
        const int32_t row = Spawn(type);
        Row(row).Health = 10;
        Object_Message(row, ObjMsg_Hit, 0);
        EXPECT_FALSE(Row(row).Status & OBJ_DEAD) << type;
        Row(row).Health = 0;
        Object_Message(row, ObjMsg_Hit, 0);
        EXPECT_TRUE(Row(row).Status & OBJ_DEAD) << type;
    }
}

// The generated data set holds everything each kind loads: a missing sprite would end
// the game at its first appearance.
TEST_F(Support, EveryHumanKindLoadsItsArtFromTheGeneratedSet)
{
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    const std::vector<std::pair<const char*, TypeProc>> kinds = {
        {"HumanSpy", HumanSpy_Proc},       {"HumanBazooka", HumanBazooka_Proc},   {"HumanGrenade", HumanGrenade_Proc},
        {"HumanMortar", HumanMortar_Proc}, {"HumanPurify", HumanPurify_Proc},     {"HumanFThrower", HumanFThrower_Proc},
        {"HumanBuilder", HumanBuilder_Proc}, {"HumanTwitch", HumanTwitch_Proc},   {"HumanTank", HumanTank_Proc},
        {"HumanFTank", HumanFTank_Proc},   {"HumanCannonTank", HumanCannonTank_Proc}, {"HumanBeacon", HumanBeacon_Proc},
        {"HumanBarrel", HumanBarrel_Proc}, {"HumanMedicalPak", HumanMedicalPak_Proc},
        {"HumanAmmoPak", HumanAmmoPak_Proc}, {"HumanFuelPak", HumanFuelPak_Proc}};
    for (const auto& [name, proc] : kinds) {
        // The added X keeps the name apart from the support kinds that SetUp has already defined
        // under their plain names.
        const int32_t type = AddType(std::string(name) + "X", 8, SURFACE_LAND, proc);
        // The procedure is called directly with the type's index as its last argument, and 1 is
        // its answer for a successful load.
        ASSERT_EQ(proc(ObjMsg_LoadGfx, 0, type), 1) << name;
        const ObjectType& t = TypeOf(type);
        // HumanTwitch is checked by its return value alone; the other kinds must also leave an
        // animation in their type.
        if (std::string_view(name) != "HumanTwitch") {
            ASSERT_NE(t.anim, nullptr) << name;
            // The second index is the activity. Kinds with Tank in their name are checked at
            // activity 5, where the hull's frames are, and the rest at activity 0.
            EXPECT_GT(t.anim->frameCount[0][std::string_view(name).find("Tank") != std::string_view::npos ? 5 : 0], 0)
                << name;
        }
    }
    // The low-memory switch has the battle tank's own set.
    Game.MemorySwitch = 16;
    const int32_t low = AddType("LowTank", 16, SURFACE_LAND, HumanTank_Proc);
    EXPECT_EQ(HumanTank_Proc(ObjMsg_LoadGfx, 0, low), 1);
    ASSERT_NE(TypeOf(low).anim, nullptr);
    EXPECT_EQ(TypeOf(low).anim->frameCount[9][5], 2);
    Game.MemorySwitch = 32;
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
