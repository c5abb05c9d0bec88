// The defensive guns, the alien sentries and the satellite rocket: the power rule, the
// building phase, volleys, the bunker's windows, the alien fan, the sentries' target
// filter and rings, and the rocket's launch and orbit.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/maths/maths.h"
#include "engine/maths/sintable.h"
#include "game/ai/guns.h"
#include "engine/yrl/yrl.h"
#include "game/building/building.h"
#include "game/gamebeg/calls.h"
#include "game/misc/geometry.h"
#include "game/object/activity.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/weapon/projectile.h"
#include "game/weapon/weapon.h"
#include "tests/game/ai/aitest.h"
#include "tests/support/gamefiles.h"
#include "tests/support/generatedset.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace guns_cases {

using namespace aitest;

constexpr int32_t kFrames = 4;       // frames of every activity in the test sets
constexpr int32_t kRange = 300;      // the tower's weapon range
// Search radius for each gun type, exclusive at the edge: SentryTargetFilter finds a unit 299 away
// and not one at 300.
constexpr int32_t kRadar = 300;
// The gun's map point. Enemies, pointers and expected attack points are offsets from it, so an
// enemy at (0, 100) stands at x 128, z 228.
constexpr int32_t kX = 128, kZ = 128;

struct Kind {
    const char* name;
    TypeProc proc;
    int32_t side;
};
// The alien gun tower and the alien SAM share one procedure, so they need a row each to be tested
// as separate types. The rocket is listed for its type record, but SetUp skips its picture load.
constexpr Kind kKinds[] = {
    {"HumanGunTower", HumanGunTower_Proc, SIDE_HUMAN},     {"HumanSAM", HumanSAM_Proc, SIDE_HUMAN},
    {"HumanBunker", HumanBunker_Proc, SIDE_HUMAN},         {"AlienGunTower", AlienTower_Proc, SIDE_ALIEN},
    {"AlienSAM", AlienTower_Proc, SIDE_ALIEN},             {"AlienSentrySoft", AlienSentrySoft_Proc, SIDE_ALIEN},
    {"AlienSentryArd", AlienSentryArd_Proc, SIDE_ALIEN},   {"AlienSentryRArd", AlienSentryRArd_Proc, SIDE_ALIEN},
    {"HumanRocket", HumanRocket_Proc, SIDE_HUMAN},
};

// Registers each gun kind as a real type with made-up pictures and one shared weapon, then lets a
// test place guns and enemies and step them by hand. Objects, projectiles, mission modes and the
// view are globals, so a test that loops over cases calls Fresh before each one to start from
// empty tables.
class Guns : public AiFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        AiFixture::SetUp();
        Field(16, 16);
        MissionModes = MissionModesRecord{};
        ViewState = ViewStateRecord{};
        Game.Side = 1;
        Game.PlayerNo = 0;
        Game.SatelliteCount = {};
        // All the guns fire weapon slot 0, so its range is the only weapon value these tests
        // depend on. TearDown clears the slot again because it is global.
        WeaponDefs[0] = WeaponDef{};
        WeaponDefs[0].MaxRange = kRange;
        // The sets must be on disk before the load messages below, which read them. The turning
        // guns get sixteen directions, the sentries a single one, and the last argument names the
        // hot spot stored in each frame.
        WriteSet("build\\htower", 16, "FIRE");
        WriteSet("build\\sam", 16, "FIRA");
        WriteSet("build\\asam", 16, "FIRE");
        WriteSet("build\\sentry", 1, "FIRA");
        // The bunker is drawn from separate sprites rather than an activity set, so each one is
        // put down by name.
        for (const char* s : {"mbnk0000", "mbkd0000", "2bkd0000", "3bkd0000", "bfre0000", "bfr20000", "bfr30000",
                              "bfr40000"})
            test::PutSprite(*data_, std::string("build\\bunker\\") + s);
        test::PutSprite(*data_, "sprites\\scorch4");
        for (const Kind& k : kKinds) {
            const int32_t t = AddType(k.name, 16, SURFACE_STATIC, k.proc);
            ObjectType& type = TypeTable[static_cast<size_t>(t)];
            type.side = k.side;
            type.RADAR = kRadar;
            type.DEFAULT_WEAPON = 0;
            // Short reload values keep several volleys within a few dozen updates. The SAM and
            // bunker timelines set the same two values again, because their expected update
            // numbers depend on them.
            type.RELOADTIME = 2;
            type.RELOADDELAY = 3;
            // No rocket pictures are written by this fixture, so asking its procedure to load them
            // would fail.
            if (k.proc != HumanRocket_Proc) {
                // A fatal assertion in SetUp also keeps the test body from running, so no test
                // goes on with a gun that has no pictures.
                ASSERT_EQ(k.proc(ObjMsg_LoadGfx, 0, t), 1);
            }
        }
        {
            // The default enemy is of the alien side. The human guns and the alien pair fire at it
            // because it belongs to player 1, but the sentries choose by race and ignore it.
            const char* name = "Walker";
            const int32_t t = AddType(name, 8);
            TypeTable[static_cast<size_t>(t)].side = SIDE_ALIEN;
        }
        // The sentries' counterpart to Walker: their filter accepts units of the human side, so
        // their cases name this type.
        const int32_t human = AddType("HumanWalker", 8);
        TypeTable[static_cast<size_t>(human)].side = SIDE_HUMAN;
        // Marks all types as loaded, including the rocket and the walkers, for which this fixture
        // loaded nothing.
        for (int32_t t = 0; t < TypeCount; ++t)
            TypeTable[static_cast<size_t>(t)].GfxLoaded = 1;
    }
    void TearDown() override
    {
        MissionModes = MissionModesRecord{};
        ViewState = ViewStateRecord{};
        Game.SatelliteCount = {};
        WeaponDefs[0] = WeaponDef{};
        AiFixture::TearDown();
    }

    // Empties the tables between the cases of a table; the types stay.
    void Fresh()
    {
        ObjectTable = {};
        ObjectCount = 0;
        // Keys belong to rows, and the rows are about to be handed out again, so both are cleared
        // together.
        Object_ClearKeys();
        ProjectileCount = 0;
        FxCount = 0;
        BuildingCount = 0;
        MissionModes = MissionModesRecord{};
        ViewState = ViewStateRecord{};
        Game.SatelliteCount = {};
    }

    // An animation set of eight activities of kFrames frames, the switch at the last,
    // in each direction; every frame carries the hot spot.
    void WriteSet(const std::string& folder, int32_t directions, const char* spot)
    {
        // Sprites are shared by base name, so each set's names carry the set's spot.
        const std::string prefix = std::string(spot) + folder.substr(6, 2);
        datawriters::ActivitySpec spec;
        for (int16_t a = 0; a < 8; ++a) {
            datawriters::ActivityBlock block{a, {}, {}};
            for (int32_t d = 0; d < directions; ++d) {
                // The tower fires at frame 0 of activity 3, so that one switches there.
                const int32_t at = folder == "build\\htower" && a == 3 ? 0 : kFrames - 1;
                datawriters::ActivityDirection dir{d, "PLAIN", 0, at, {}, {}};
                // The direction is not part of the name, so all directions of an activity share
                // the same four pictures, and 32 files serve a whole set.
                for (int32_t f = 0; f < kFrames; ++f)
                    dir.frames.push_back(prefix + std::to_string(a) + std::to_string(f));
                block.directions.push_back(dir);
            }
            spec.activities.push_back(block);
        }
        // Starts from the four names of activity 0 and swaps the activity digit, which stands
        // right after the prefix: "FIREht02" becomes "FIREht52" for activity 5. This holds only
        // while activity numbers have one digit.
        for (const auto& name : spec.activities.front().directions.front().frames)
            for (int32_t a = 0; a < 8; ++a) {
                // One pixel is enough, since the tests look at shots and states, not at the
                // picture. What matters is the hot spot at (4, -6), looked up by name.
                datawriters::SpriteFrame frame;
                frame.width = 1;
                frame.height = 1;
                frame.pixels = {0xFFFF};
                frame.points = {{"ORGN", 0, 0}, {spot, 4, -6}};
                std::string file = name;
                file[prefix.size()] = static_cast<char>('0' + a);
                data_->Put(test::GamePath(folder + "\\" + file), datawriters::SpriteFile({frame}));
            }
        spec.palettes = {"p.pal"};
        Put({{folder + "\\p.pal", datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1234))}});
        // This Put takes a path with forward slashes, while the sprites above went through
        // GamePath, so the separators are converted here.
        std::string path = folder + "\\activity.txt";
        std::replace(path.begin(), path.end(), '\\', '/');
        Put(path, datawriters::ActivityFile(spec));
    }

    // A gun of the kind at (kX, kZ) for player 0, powered.
    int32_t Gun(const char* kind, int32_t efficiency = 100)
    {
        const int32_t row = Place(kind, 0, kX, kZ);
        // The default of 100 is the only efficiency shown to work: OnlyFullPowerAimsAndFires
        // expects a gun at 99 to stay silent.
        Row(row).Efficiency = efficiency;
        Row(row).Health = 100;
        return row;
    }
    int32_t Enemy(int32_t dx, int32_t dz, int32_t height = 0, const char* type = "Walker")
    {
        const int32_t row = Place(type, 1, kX + dx, kZ + dz);
        // Y is 16.16 fixed point, so a height of 200 is stored as 200 << 16. X and Z are passed to
        // Place in whole units.
        Row(row).Y = height << 16;
        Row(row).Health = 100;
        return row;
    }
    static void Update(int32_t row, const ObjectInputRecord& in = ObjectInput)
    {
        // The message is sent directly, without the game's own update loop, so the timer is
        // advanced here. It goes up before the message, and the procedure sees the new value.
        ++Row(row).Timer;
        Object_Message(row, ObjMsg_Update, reinterpret_cast<intptr_t>(&in));
    }
    static void Select(int32_t row) { Row(row).Status |= OBJ_SELECTED; }
    // A fire request at the point dist units away along heading h from the gun.
    static ObjectInputRecord FireAt(int32_t h, int32_t dist = 200)
    {
        ObjectInputRecord in;
        in.FireRequest = 1;
        // A turn is 4096 steps and the table is scaled by 4096, hence the mask and the shift by
        // 12. Heading 0 is north, toward smaller z, and 1024 is east: with dist 200 they give
        // (128, -72) and (328, 128). PointerY holds a map z, not a height.
        in.PointerX = kX + ((dist * SinTable[static_cast<size_t>(h & 4095)]) >> 12);
        in.PointerY = kZ - ((dist * SinTable[static_cast<size_t>((h + 1024) & 4095)]) >> 12);
        return in;
    }
};

// ---- power and the building phase

struct PowerCase {
    const char* kind;
    bool selected;       // ordered to fire at a ground point rather than finding a target
    int32_t height;      // of the enemy
    const char* enemy = "Walker";
};

// Runs each case twice, one point below full power and at full power, so that the efficiency is
// the only difference between silence and a shot.
TEST_F(Guns, OnlyFullPowerAimsAndFires)
{
    // The sentries name HumanWalker because they would never pick the alien Walker, and their
    // silence at 99 would then prove nothing.
    const PowerCase cases[] = {
        {"HumanGunTower", true, 0}, {"HumanGunTower", false, 0}, {"HumanSAM", false, 200},
        {"HumanBunker", false, 0},  {"AlienGunTower", false, 200}, {"AlienSAM", true, 0},
        {"AlienSentrySoft", false, 0, "HumanWalker"}, {"AlienSentryRArd", false, 0, "HumanWalker"},
    };
    for (const PowerCase& c : cases)
        for (const int32_t efficiency : {99, 100}) {
            Fresh();
            const int32_t gun = Gun(c.kind, efficiency);
            Enemy(0, 100, c.height, c.enemy);
            if (c.selected)
                Select(gun);
            const int32_t before = ProjectileCount;
            // Forty updates leave time to open, turn and reload. The ordered guns get heading 2048
            // at distance 100, which is (128, 228), the very point where the enemy stands.
            for (int32_t u = 0; u < 40; ++u)
                Update(gun, c.selected ? FireAt(2048, 100) : ObjectInput);
            if (efficiency == 100)
                EXPECT_GT(ProjectileCount, before) << c.kind;
            else
                EXPECT_EQ(ProjectileCount, before) << c.kind;
        }
}

struct BuildHitCase {
    const char* name;
    const char* kind;
    int32_t flash;
    bool killed;
    int32_t flashAfter;
};

// While a gun is being built, Flash is its counter and a hit adds 8 to it, killing the gun once
// the sum passes the kind's limit. Human guns and the bought alien SAM have a special case at 255:
// they die at once and the counter stays as it was.
TEST_F(Guns, HitsDuringTheBuildingPhase)
{
    // The limits differ by kind: 250 becomes 258 and kills the bunker, 124 becomes 132 and kills
    // the alien tower, while a sentry survives 248. The sentry has no special case at 255, so
    // there the counter still moves, to 263.
    const BuildHitCase cases[] = {
        {"human gun early", "HumanSAM", 255, true, 255},
        {"human gun later", "HumanGunTower", 200, false, 208},
        {"human gun near the limit", "HumanBunker", 250, true, 258},
        {"alien gun bought", "AlienSAM", 255, true, 255},
        {"alien gun later", "AlienGunTower", 100, false, 108},
        {"alien gun over its limit", "AlienGunTower", 124, true, 132},
        {"sentry below 256", "AlienSentryArd", 255, true, 263},
        {"sentry later", "AlienSentrySoft", 240, false, 248},
    };
    for (const BuildHitCase& c : cases) {
        Fresh();
        const int32_t gun = Gun(c.kind);
        // Bought = 2 puts the gun in its building phase; without it the hit would be handled as
        // one on a finished gun.
        Row(gun).Bought = 2;
        Row(gun).Flash = c.flash;
        Object_Message(gun, ObjMsg_Hit, 0);
        EXPECT_EQ(Row(gun).Status == OBJ_DEAD, c.killed) << c.name;
        EXPECT_EQ(Row(gun).Flash, c.flashAfter) << c.name;
    }
}

TEST_F(Guns, BuildingPhaseEndsAtFullHealthAndDoesNothingElse)
{
    const int32_t gun = Gun("HumanSAM");
    // A target the SAM would normally fire at, so that AttackOn staying 0 below is due to the
    // building phase and not to an empty sky.
    Enemy(0, 100, 200);
    Row(gun).Bought = 2;
    // Two updates of building are left: the first must change nothing visible, the second ends the
    // phase and lifts the health from 10 to 100.
    Row(gun).Flash = 2;
    Row(gun).Health = 10;
    Update(gun);
    EXPECT_EQ(Row(gun).Bought, 2);
    EXPECT_EQ(Row(gun).AttackOn, 0);
    Update(gun);
    EXPECT_EQ(Row(gun).Bought, 0);
    EXPECT_EQ(Row(gun).Health, 100);
}

// ---- human gun tower

TEST_F(Guns, TowerOpensWhenSelectedOrWhenATargetComes)
{
    const int32_t idle = Gun("HumanGunTower");
    for (int32_t u = 0; u < 20; ++u)
        Update(idle);
    EXPECT_EQ(Row(idle).Act, 0) << "no target, not selected";

    // A second tower on the same spot, left alone by the first because both belong to player 0.
    // Being selected is enough to queue activity 1, with no enemy on the field.
    const int32_t chosen = Gun("HumanGunTower");
    Select(chosen);
    Update(chosen);
    EXPECT_EQ(Row(chosen).NextAct, 1);

    // Only the idle tower is updated after this, so its opening comes from the target alone. A
    // single update both takes the target and queues activity 2.
    Enemy(0, 100);
    Update(idle);
    EXPECT_EQ(Row(idle).AttackOn, 1);
    EXPECT_EQ(Row(idle).NextAct, 2);
}

TEST_F(Guns, TowerShootsFromItsOwnHeightAndStartsDying)
{
    const int32_t gun = Gun("HumanGunTower");
    Row(gun).Y = 40 << 16;
    Enemy(0, 100);
    int32_t shot = -1;
    // Stops at the first update that adds a projectile. The count before that update is the new
    // projectile's index.
    for (int32_t u = 0; u < 40 && shot < 0; ++u) {
        const int32_t before = ProjectileCount;
        Update(gun);
        if (ProjectileCount > before)
            shot = before;
    }
    ASSERT_GE(shot, 0);
    // The shot leaves 104 units above the tower's base: 40 + 104 = 144. A tower that ignored its
    // own Y would give 104.
    EXPECT_EQ(ProjectileTable[static_cast<size_t>(shot)].Y >> 16, 144);
    EXPECT_EQ(Row(gun).Act2, 6);

    // A hit that finds the health at zero does not remove the tower at once: it sets Flash to 1,
    // and the updates that follow play out the end.
    Row(gun).Health = 0;
    Object_Message(gun, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(gun).Flash, 1);
    int32_t updates = 0;
    while (Row(gun).Status != OBJ_DEAD && updates < 40) {
        Update(gun);
        ++updates;
    }
    EXPECT_EQ(updates, 20);   // 19 updates of smoke, then the scorch and the end
}

struct PointerCase {
    const char* name;
    int32_t dx, dz;   // the pointer from the tower; north is toward smaller z
};

TEST_F(Guns, SelectedTowerShootsTowardThePointer)
{
    const PointerCase cases[] = {
        {"north", 0, -200}, {"north-east", 141, -141}, {"east", 200, 0},   {"south-east", 141, 141},
        {"south", 0, 200},  {"south-west", -141, 141}, {"west", -200, 0}, {"north-west", -141, -141},
    };
    for (const PointerCase& c : cases) {
        Fresh();
        const int32_t gun = Gun("HumanGunTower");
        Select(gun);
        ObjectInputRecord in;
        in.FireRequest = 1;
        in.PointerX = kX + c.dx;
        in.PointerY = kZ + c.dz;
        const int32_t before = ProjectileCount;
        // The tower has to open and turn before it can fire, which takes longest for the headings
        // farthest from its start, so the limit is generous.
        for (int32_t u = 0; u < 100 && ProjectileCount == before; ++u)
            Update(gun, in);
        ASSERT_GT(ProjectileCount, before) << c.name;
        // The sweep swings the aim a little about the pointer: well within a sixteenth of a turn.
        const Projectile& p = ProjectileTable[static_cast<size_t>(before)];
        // The dot product divided by both lengths is the cosine of the angle between shot and
        // pointer. The lengths cancel, so the fixed-point scale of the velocity does not matter.
        const double cosine = (p.VelX * static_cast<double>(c.dx) + p.VelZ * static_cast<double>(c.dz)) /
                              (std::hypot(p.VelX, p.VelZ) * std::hypot(c.dx, c.dz));
        // The cosine falls as the angle grows, so greater means closer. The bound is 11.25 degrees
        // to either side, or 128 of the 4096 heading steps.
        EXPECT_GT(cosine, std::cos(std::numbers::pi / 16)) << c.name << ": shot (" << p.VelX << ", " << p.VelZ << ")";
    }
}

// ---- SAM

TEST_F(Guns, SamVolleyTimeline)
{
    ObjectType& t = TypeTable[static_cast<size_t>(Object_FindType("HumanSAM"))];
    t.RELOADTIME = 2;
    t.RELOADDELAY = 3;
    const int32_t gun = Gun("HumanSAM");
    std::vector<int32_t> shots;
    for (int32_t u = 1; u <= 16; ++u) {
        Object& o = Row(gun);
        // There is no enemy on the field, so the attack is set by hand before each update. With a
        // target always present and no turn to make, only the reload values decide when the SAM
        // fires.
        o.AttackOn = 1;
        o.AttackX = kX;
        o.AttackY = 200;
        o.AttackZ = kZ + 200;   // straight ahead of its starting heading
        o.Frame = 0;            // never at the end of the activity
        const int32_t before = ProjectileCount;
        Update(gun);
        if (ProjectileCount > before)
            shots.push_back(u);
    }
    // Two shots on consecutive updates, four updates of silence, then the next pair: the volley
    // repeats every six updates.
    EXPECT_EQ(shots, (std::vector<int32_t>{2, 3, 8, 9, 14, 15}));
}

// ---- bunker

struct WindowCase {
    const char* name;
    int32_t heading;
    int32_t expect;
};

TEST_F(Guns, BunkerHeadingHeldInsideTheWindowOfItsQuarter)
{
    // Each quarter is 1024 steps wide, and a heading before its window is raised to the window's
    // start. That is 320 steps in for quarters 0, 1 and 2, so 1024 becomes 1344, but 344 in
    // quarter 3, so 3072 becomes 3416. Headings already inside are kept.
    const WindowCase cases[] = {
        {"quarter 0 start", 0, 320},     {"inside quarter 0", 512, 512},  {"quarter boundary", 1024, 1344},
        {"quarter 2 start", 2048, 2368}, {"quarter 3 start", 3072, 3416}, {"inside quarter 3", 3584, 3584},
    };
    for (const WindowCase& c : cases) {
        Fresh();
        const int32_t gun = Gun("HumanBunker");
        Select(gun);
        // One update is enough: the bunker does not turn step by step but takes the held heading
        // at once.
        Update(gun, FireAt(c.heading, 256));
        const Object& o = Row(gun);
        EXPECT_EQ(o.AimAngle, c.expect) << c.name;
        // The attack point moved onto that heading at its old distance.
        const int32_t d = Misc_Distance(o.AttackX, 0, o.AttackZ, kX, 0, kZ);
        // Moving the point through the integer sine table rounds it, so the distance may be off by
        // a unit or two.
        EXPECT_NEAR(d, 256, 2) << c.name;
        // Maths_Angle has its zero a quarter turn away from the gun's headings, hence the 1024,
        // and the mask brings the sum back into one turn. The 16 steps allow for whole-unit
        // coordinates.
        EXPECT_NEAR((Maths_Angle(o.AttackX - kX, o.AttackZ - kZ) + 1024) & 4095, c.expect, 16) << c.name;
    }
}

TEST_F(Guns, BunkerFiresThroughTheDelayAndHoldsThroughTheReload)
{
    ObjectType& t = TypeTable[static_cast<size_t>(Object_FindType("HumanBunker"))];
    t.RELOADTIME = 2;
    t.RELOADDELAY = 3;
    const int32_t gun = Gun("HumanBunker");
    Select(gun);
    std::vector<int32_t> shots;
    for (int32_t u = 1; u <= 10; ++u) {
        const int32_t before = ProjectileCount;
        // Heading 512 lies inside the window of quarter 0, so the aim is never moved and the
        // timing is all that is tested. The first shot comes at update 3, four follow each other
        // through 6, and updates 7 and 8 are the hold.
        Update(gun, FireAt(512));
        if (ProjectileCount > before)
            shots.push_back(u);
    }
    // TypeByte1 = 2 at the first update; fire whenever it is back at 0.
    EXPECT_EQ(shots, (std::vector<int32_t>{3, 4, 5, 6, 9, 10}));
}

// ---- alien pair

struct FanCase {
    int32_t octant;
    std::vector<int32_t> headings;
};

// The alien tower fires three shots at once, one along the octant's own heading and one 512 steps
// to either side. Octant 7 is 3584, so its fan is 3072, 3584 and 4096, which wraps to 0.
TEST_F(Guns, AlienFanHeadingsByOctant)
{
    const FanCase cases[] = {
        {0, {3584, 0, 512}}, {2, {512, 1024, 1536}}, {7, {3072, 3584, 0}},
    };
    for (const FanCase& c : cases) {
        Fresh();
        const int32_t gun = Gun("AlienGunTower");
        Select(gun);
        // Starts the gun in its open activity, so the first update can fire without the opening.
        Row(gun).Act = 2;
        const int32_t before = ProjectileCount;
        // The extra 128 puts the pointer off the octant's heading. The fan must still come out in
        // exact multiples of 512, which shows that it follows the octant and not the pointer.
        Update(gun, FireAt(c.octant * 512 + 128));
        ASSERT_EQ(ProjectileCount, before + 3) << c.octant;
        std::vector<int32_t> headings;
        // Heading is 16.16 fixed point. The mask turns the left shot of octant 0, at -512, into
        // 3584.
        for (int32_t i = before; i < ProjectileCount; ++i)
            headings.push_back((ProjectileTable[static_cast<size_t>(i)].Heading >> 16) & 4095);
        EXPECT_EQ(headings, c.headings) << c.octant;
        EXPECT_EQ(Row(gun).NextAct, 3) << c.octant;
    }
}

// ---- sentries

struct FilterCase {
    const char* name;
    const char* type;
    int32_t dx;
    bool fake, invisible, dead;
    bool found;
};

// Calls the search directly, with no update, so that only the filter decides. It returns the
// target's row, or -1 when nothing qualifies.
TEST_F(Guns, SentryTargetFilter)
{
    // Among the human buildings the gun tower alone is passed over. A dead unit is still returned,
    // while decoys and invisible units are not.
    const FilterCase cases[] = {
        {"human unit", "HumanWalker", 100, false, false, false, true},
        {"human gun tower", "HumanGunTower", 100, false, false, false, false},
        {"human SAM", "HumanSAM", 100, false, false, false, true},
        {"human bunker", "HumanBunker", 100, false, false, false, true},
        {"own race", "Walker", 100, false, false, false, false},
        {"decoy", "HumanWalker", 100, true, false, false, false},
        {"invisible", "HumanWalker", 100, false, true, false, false},
        {"dead", "HumanWalker", 100, false, false, true, true},
        {"at the radius", "HumanWalker", kRadar, false, false, false, false},
        {"inside the radius", "HumanWalker", kRadar - 1, false, false, false, true},
    };
    for (const FilterCase& c : cases) {
        Fresh();
        const int32_t sentry = Gun("AlienSentrySoft");
        const int32_t other = Place(c.type, 0, kX + c.dx, kZ);   // same player: alliances are not asked
        Row(other).FakeT = c.fake;
        Row(other).Invis = c.invisible;
        if (c.dead)
            Row(other).Status = OBJ_DEAD;
        EXPECT_EQ(Turret_FindTarget(sentry, kRadar), c.found ? other : -1) << c.name;
    }
}

TEST_F(Guns, ShutSentryStaysInActivityZero)
{
    const int32_t sentry = Gun("AlienSentryArd");
    Enemy(0, 40, 0, "HumanWalker");
    // The value 255 marks the sentry as shut. It then ignores even a human unit 40 units away,
    // which an open one would attack.
    Row(sentry).TypeByte2 = 255;
    for (int32_t u = 0; u < 20; ++u) {
        Update(sentry);
        ASSERT_EQ(Row(sentry).Act, 0) << u;
    }
    EXPECT_EQ(Row(sentry).AttackOn, 0);
    // Its owner opens it: selected with a fire request.
    Select(sentry);
    // The same request works as a switch: the first update opens the sentry and starts its attack,
    // the second shuts it again.
    ObjectInputRecord in;
    in.FireRequest = 1;
    Update(sentry, in);
    EXPECT_EQ(Row(sentry).TypeByte2, 0);
    EXPECT_EQ(Row(sentry).AttackOn, 1);
    Update(sentry, in);
    EXPECT_EQ(Row(sentry).TypeByte2, 255);
}

struct RingCase {
    const char* kind;
    int32_t shots;
    // Heading steps between two shots of a ring, and how far the volley turns AimAngle for the
    // next one. The step is 4096 / shots rounded down, and the spin a quarter of it: 4096 / 9
    // gives 455 and 113, 4096 / 12 gives 341 and 85. Zeros mark the kind that fires no ring.
    int32_t step, spin;
};

TEST_F(Guns, SentryVolleys)
{
    const RingCase cases[] = {
        {"AlienSentrySoft", 9, 455, 113}, {"AlienSentryArd", 12, 341, 85}, {"AlienSentryRArd", 9, 0, 0}};
    for (const RingCase& c : cases) {
        Fresh();
        const int32_t sentry = Gun(c.kind);
        Enemy(0, 100, 0, "HumanWalker");
        Row(sentry).AimAngle = 1000;
        Row(sentry).Act = 2;
        // The last of the four frames, where the activity switches, so this one update fires the
        // whole volley.
        Row(sentry).Frame = 3;
        const int32_t before = ProjectileCount;
        Update(sentry);
        EXPECT_EQ(ProjectileCount - before, c.shots) << c.kind;
        EXPECT_EQ(Row(sentry).AimAngle, 1000 + c.spin) << c.kind;
        if (c.step != 0) {
            // The record keeps the last ring point, 512 units out.
            const int32_t h = (1000 + c.step * (c.shots - 1)) & 4095;
            // The sine table peaks at 4096, so a shift by 3 gives a radius of 512. For the
            // nine-shot ring, h is 1000 + 455 * 8 = 4640, which wraps to 544.
            EXPECT_EQ(Row(sentry).AttackX, kX + (SinTable[static_cast<size_t>(h)] >> 3)) << c.kind;
            EXPECT_EQ(Row(sentry).AttackZ, kZ + (SinTable[static_cast<size_t>((h + 1024) & 4095)] >> 3)) << c.kind;
        } else {
            EXPECT_EQ(Row(sentry).AttackX, kX) << "the target's point stays";
            EXPECT_EQ(Row(sentry).AttackZ, kZ + 100);
        }
    }
}

// ---- rocket

class Rocket : public Guns {
protected:
    // A launch building holding a rocket of the player.
    int32_t Launcher(int32_t player)
    {
        // The building is always row 0, so a second Launcher call in the same test replaces the
        // first pad.
        BuildingCount = 1;
        Building& b = BuildingTable[0];
        b = Building{};
        b.Key = Object_NewKey(0, KEY_BUILDING);
        const int32_t rocket = Place("HumanRocket", player, kX, kZ);
        // Building and rocket hold each other's keys. The rocket needs its side of the link to
        // empty the pad when it is gone, which the tests see as CHILD = -1.
        Row(rocket).hunt = b.Key;
        b.CHILD = Row(rocket).Key;
        return rocket;
    }
    static void Launch(int32_t rocket, int32_t kind)
    {
        // A nonzero RouteDistance starts the launch counter. Flash carries the satellite's kind
        // less one, and the kind itself is what orbit records.
        Row(rocket).RouteDistance = 1;
        Row(rocket).Flash = kind - 1;
    }
    // Updates until the rocket is gone; how many.
    static int32_t Fly(int32_t rocket)
    {
        int32_t n = 0;
        // The limit keeps a rocket that never finishes from hanging the run.
        while (Row(rocket).Status != OBJ_DEAD && n < 500) {
            Update(rocket);
            ++n;
        }
        return n;
    }
};

// The counter starts just short of lift-off. The update that brings it to 16 still leaves the
// rocket on the pad, and the next one raises it to 33.
TEST_F(Rocket, LiftOffAtCounterSixteen)
{
    const int32_t rocket = Launcher(0);
    Launch(rocket, 2);
    Row(rocket).RouteDistance = 15;
    Update(rocket);
    EXPECT_EQ(Row(rocket).Y >> 16, 0);
    EXPECT_EQ(Row(rocket).RouteDistance, 16);
    Update(rocket);
    EXPECT_EQ(Row(rocket).Y >> 16, 33);
    EXPECT_EQ(Row(rocket).RouteDistance, 17);
}

struct OrbitCase {
    const char* name;
    // What holds before the launch; the next line is what is expected once the rocket is gone.
    int32_t player, kind, satellites, sweepRunning;
    int32_t count, queue, sweep, zoom;
};

// The sweep belongs to kind 1 launched by the local player, number 0. It starts at once and sets
// the zoom to 2, or waits in the queue if one is already running. Fifty satellites is the ceiling
// for a player, and a rocket beyond it is still used up.
TEST_F(Rocket, OrbitRecordsTheSatelliteAndStartsOrQueuesTheSweep)
{
    const OrbitCase cases[] = {
        {"weather rocket", 0, 2, 0, 0, 1, 0, 0, 0},
        {"a player's fiftieth", 1, 3, 49, 0, 50, 0, 0, 0},
        {"held at fifty", 1, 2, 50, 0, 50, 0, 0, 0},
        {"first laser satellite sweeps", 0, 1, 0, 0, 1, 0, 1, 2},
        {"second laser satellite queues", 0, 1, 1, 1, 2, 1, 1, 0},
        {"the enemy's laser satellite", 1, 1, 0, 0, 1, 0, 0, 0},
    };
    for (const OrbitCase& c : cases) {
        Fresh();
        Game.SatelliteCount[static_cast<size_t>(c.player)] = static_cast<uint8_t>(c.satellites);
        MissionModes.SatSweepActive = c.sweepRunning;
        const int32_t rocket = Launcher(c.player);
        Launch(rocket, c.kind);
        Fly(rocket);
        EXPECT_EQ(Row(rocket).Status, OBJ_DEAD) << c.name;
        EXPECT_EQ(BuildingTable[0].CHILD, -1) << c.name;
        EXPECT_EQ(Game.SatelliteCount[static_cast<size_t>(c.player)], c.count) << c.name;
        // The old count is the index of the new entry: the fiftieth goes to slot 49. At fifty
        // nothing is added, so there is no entry to compare.
        if (c.satellites < 50) {
            EXPECT_EQ(Game.Satellites[static_cast<size_t>(c.player)][static_cast<size_t>(c.satellites)], c.kind)
                << c.name;
        }
        EXPECT_EQ(MissionModes.SatsQueue, c.queue) << c.name;
        EXPECT_EQ(MissionModes.SatSweepActive, c.sweep) << c.name;
        EXPECT_EQ(ViewState.zoom, c.zoom) << c.name;
    }
}

TEST_F(Rocket, KilledOnThePadExplodesButNotInFlight)
{
    const int32_t rocket = Launcher(0);
    Row(rocket).Health = 0;
    Object_Message(rocket, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(rocket).Act, 2);
    // The explosion on the pad takes sixteen updates and then frees the pad, without reaching
    // orbit.
    EXPECT_EQ(Fly(rocket), 16);
    EXPECT_EQ(BuildingTable[0].CHILD, -1);

    const int32_t flying = Launcher(0);
    Launch(flying, 1);
    // Twenty updates take the counter from 1 past 16, so the rocket is in the air when it is hit.
    for (int32_t u = 0; u < 20; ++u)
        Update(flying);
    Row(flying).Health = 0;
    Object_Message(flying, ObjMsg_Hit, 0);
    EXPECT_EQ(Row(flying).Act, 1);
    Fly(flying);
    // The count also shows that the rocket destroyed on the pad added no satellite.
    EXPECT_EQ(Game.SatelliteCount[0], 1) << "it still reaches orbit";
}

}  // namespace


namespace guns_cases {

// The generated data set's guns, loaded by their procedures from the game's library.
class GeneratedGuns : public aitest::AiFixture {};

TEST_F(GeneratedGuns, EveryKindLoadsItsPictures)
{
    Field();
    // Everything below reads the generated library instead of the made-up sets, so the frame
    // counts are those of the generated data.
    ASSERT_TRUE(test::OpenGeneratedSet(data_->Root()));
    struct Set {
        const char* name;
        TypeProc proc;
        int32_t activity, frames;
    };
    const Set sets[] = {{"HumanGunTower", HumanGunTower_Proc, 3, 2},
                        {"HumanSAM", HumanSAM_Proc, 0, 2},
                        {"AlienGunTower", AlienTower_Proc, 2, 2},
                        {"AlienSentryRArd", AlienSentryRArd_Proc, 2, 4}};
    for (const Set& s : sets) {
        const int32_t type = AddType(s.name, 16, SURFACE_STATIC, s.proc);
        ASSERT_EQ(s.proc(ObjMsg_LoadGfx, 0, type), 1);
        const ActivitySet* set = TypeTable[static_cast<size_t>(type)].anim;
        ASSERT_NE(set, nullptr) << s.name;
        EXPECT_EQ(set->frameCount[0][static_cast<size_t>(s.activity)], s.frames) << s.name;
        int32_t fx = 0, fz = 0;
        // A result of 0 means the hot spot was found in the first frame. Its name depends on the
        // kind, so a wrong name in the data set fails here.
        EXPECT_EQ(Sprite_GetChunk(set->frames[0][static_cast<size_t>(s.activity)][0],
                                  s.proc == HumanSAM_Proc ? "FIRA" : s.proc == AlienSentryRArd_Proc ? "FIRB" : "FIRE",
                                  &fx, &fz),
                  0)
            << s.name;
    }
    // Separate sprites: a missing one would end the program.
    for (const TypeProc proc : {HumanBunker_Proc, HumanRocket_Proc})
        EXPECT_EQ(proc(ObjMsg_LoadGfx, 0, AddType("Other", 16, SURFACE_STATIC, proc)), 1);
    // Closes the listed library so that it does not stay open for the tests that follow in the
    // same process.
    YRL_CloseLibrary(YRL_LISTED);
}

}  // namespace
