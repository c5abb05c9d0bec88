// The units: the trooper's animation set (a small figure in eight directions, drawn in
// code through twelve uniform palettes), its body prints and shadows, the type lists
// that define it, and the series' object lists with troopers on both sides.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"
#include "tools/gendata/units.h"

namespace gendata {

namespace {

constexpr const char* kUnitLibrary = "QJ_DATA.WAD";
constexpr const char* kTroopFolder = "SPRITES\\NEW\\TROOP\\";

// Palette indices of the figure.
enum UnitInk : uint16_t { CLEAR = 0, UNIFORM = 1, SKIN = 2, DARK = 3, FLASH = 4, SHADE = 5 };

constexpr int32_t kUnitW = 16, kUnitH = 20;
constexpr int32_t kUnitFeetX = 8, kUnitFeetY = 18;

uint16_t UnitRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct UnitCanvas {
    std::vector<uint16_t> px = std::vector<uint16_t>(kUnitW * kUnitH, CLEAR);
    void Put(int32_t x, int32_t y, uint16_t ink)
    {
        if (x >= 0 && y >= 0 && x < kUnitW && y < kUnitH)
            px[static_cast<size_t>(y * kUnitW + x)] = ink;
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t ink)
    {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                Put(x, y, ink);
    }
};

// Screen steps of directions 0 (up the map) to 4 (down); 5 to 7 are 3 to 1 mirrored.
constexpr std::array<std::array<int32_t, 2>, 5> kStep{{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}}};

enum class Pose { Stand = kPoseStand, Walk = kPoseWalk, Fire = kPoseFire, Hit = kPoseHit, Die = kPoseDie };

// One frame of the figure facing direction d (0..4).
datawriters::SpriteFrame Figure(int32_t d, Pose pose, int32_t frame)
{
    UnitCanvas c;
    const int32_t lean = pose == Pose::Hit ? -kStep[static_cast<size_t>(d)][0] * (frame == 1 ? 2 : 1) : 0;
    if (pose == Pose::Die && frame >= 2) {
        // Falling, then lying along the ground.
        const int32_t top = frame == 2 ? 10 : 14;
        c.Box(2, top, 13, 17, UNIFORM);
        c.Box(12, top - 1, 14, top + 2, SKIN);
        c.Box(2, 16, 5, 17, DARK);
        if (frame >= 4)
            c.Box(3, 18, 12, 18, SHADE);
    } else {
        const int32_t sink = pose == Pose::Die ? 3 * (frame + 1) : 0;
        c.Box(6 + lean, 2 + sink, 9 + lean, 5 + sink, SKIN);
        c.Box(5 + lean, 6 + sink, 10 + lean, 12 + std::min(sink, 4), UNIFORM);
        c.Box(5 + lean, 6 + sink, 5 + lean, 12 + std::min(sink, 4), SHADE);
        const int32_t lift = pose == Pose::Walk ? frame : 0;
        c.Box(5, 13, 6, 18 - (lift == 1 ? 2 : 0), DARK);
        c.Box(9, 13, 10, 18 - (lift == 3 ? 2 : 0), DARK);
    }
    datawriters::SpriteFrame f;
    f.colour = datawriters::SpriteColour::Pal8;
    f.width = kUnitW;
    f.height = kUnitH;
    int32_t tipX = kUnitFeetX, tipY = 9;
    if (pose != Pose::Die || frame < 2) {
        const auto [sx, sy] = kStep[static_cast<size_t>(d)];
        for (int32_t i = 1; i <= 6; ++i)
            c.Put(8 + lean + sx * i, 9 + sy * i, DARK);
        tipX = 8 + lean + sx * 7;
        tipY = 9 + sy * 7;
        if (pose == Pose::Fire && frame == 1)
            c.Box(tipX - 1, tipY - 1, tipX, tipY, FLASH);
    }
    f.pixels = c.px;
    // The feet stand on the plot point; the origin is the offset back to the corner.
    f.points = {{"ORGN", -kUnitFeetX, -kUnitFeetY}, {"FIRE", tipX - kUnitFeetX, tipY - kUnitFeetY}};
    return f;
}

// A single flat shape of one ink: body prints and shadows.
datawriters::SpriteFrame Blot(int32_t w, int32_t h, uint16_t ink)
{
    datawriters::SpriteFrame f;
    f.colour = datawriters::SpriteColour::Pal8;
    f.width = w;
    f.height = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t dx = 2 * x - w + 1, dy = 2 * y - h + 1;
            const bool inside = dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
            f.pixels.push_back(inside ? ink : static_cast<uint16_t>(CLEAR));
        }
    f.points = {{"ORGN", -w / 2, -h / 2}};
    return f;
}

std::vector<uint8_t> UnitPalette(int32_t variant)
{
    // Olive, khaki, grey, blue and brown uniforms in light and dark.
    static constexpr int kUniform[12][3] = {{90, 120, 60},  {70, 100, 50},  {150, 140, 90}, {120, 110, 70},
                                            {120, 120, 120}, {90, 90, 95},   {70, 90, 150},  {50, 70, 120},
                                            {130, 90, 60},  {100, 70, 45},  {60, 110, 100}, {160, 60, 60}};
    const auto& u = kUniform[variant];
    std::vector<uint16_t> colours(256, 0);
    colours[UNIFORM] = UnitRgb(u[0], u[1], u[2]);
    colours[SKIN] = UnitRgb(230, 180, 140);
    colours[DARK] = UnitRgb(40, 35, 30);
    colours[FLASH] = UnitRgb(255, 230, 90);
    colours[SHADE] = UnitRgb(u[0] * 2 / 3, u[1] * 2 / 3, u[2] * 2 / 3);
    return datawriters::PaletteFile16(colours);
}

std::string UnitSpr(const std::string& name) { return name + ".SPR"; }

}  // namespace

void AddFootArt(DataSet& set, const std::string& folder, const std::string& prefix,
                const std::vector<FootActivity>& activities)
{
    datawriters::WadWriter& wad = set.Library(kUnitLibrary);
    datawriters::ActivitySpec spec;
    for (size_t a = 0; a < activities.size(); ++a) {
        const FootActivity& act = activities[a];
        if (act.frames <= 0)
            continue;
        datawriters::ActivityBlock block{static_cast<int32_t>(a), {}, {}};
        for (int32_t d = 0; d < 8; ++d) {
            const int32_t drawn = d <= 4 ? d : 8 - d;
            datawriters::ActivityDirection dir{d, d <= 4 ? "PLAIN" : "XFLIP", 0, act.frames - 1, {}, {}};
            for (int32_t f = 0; f < act.frames; ++f) {
                const std::string name = prefix + std::to_string(a) + std::to_string(drawn) + std::to_string(f);
                dir.frames.push_back(name);
                if (d <= 4)
                    wad.AddFile(UnitSpr(folder + name),
                                datawriters::SpriteFile({Figure(drawn, static_cast<Pose>(act.pose), f)}), true);
            }
            block.directions.push_back(dir);
        }
        spec.activities.push_back(block);
    }
    for (int32_t v = 0; v < 12; ++v) {
        const std::string name = prefix + std::to_string(v) + ".PAL";
        spec.palettes.push_back(name);
        wad.AddFile(folder + name, FootPalette(v), true);
    }
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));   // read as text
}

std::vector<uint8_t> FootPalette(int32_t variant) { return UnitPalette(variant % 12); }

datawriters::SpriteFrame FootBlot(int32_t w, int32_t h) { return Blot(w, h, DARK); }

datawriters::SpriteFrame FootFigure(int32_t direction, int32_t pose, int32_t frame)
{
    return Figure(direction, static_cast<Pose>(pose), frame);
}

namespace {

void AddTrooperArt(DataSet& set)
{
    AddFootArt(set, kTroopFolder, "TR", {{kPoseWalk, 4}, {kPoseFire, 3}, {kPoseDie, 6}, {kPoseStand, 1}, {kPoseHit, 3}});
    datawriters::WadWriter& wad = set.Library(kUnitLibrary);
    // Bodies seen from directions 0 to 4 get shorter toward the side views.
    for (int32_t i = 1; i <= 5; ++i)
        wad.AddFile(UnitSpr("SPRITES\\NEW\\TPDT000" + std::to_string(i)),
                    datawriters::SpriteFile({Blot(8 + 2 * i, 6, DARK)}), true);
    for (int32_t i = 0; i < 4; ++i)
        wad.AddFile(UnitSpr("SPRITES\\NEW\\MANSHAD" + std::to_string(i)),
                    datawriters::SpriteFile({Blot(10 + (i & 1) * 2, 4, DARK)}), true);
}

datawriters::DListType TrooperType()
{
    datawriters::DListType t;
    t.name = "HumanTrooper";
    t.side = "HUMAN";
    t.radius = 8;
    t.surface = "LAND";
    t.maxSpeed = 3;
    t.maxAmmo = 100;
    t.maxFuel = 255;
    // CONTROL, HUNT, RAMPAGE, GUARD, ESCORT, SEEK, PATROL: the foot soldiers' modes.
    t.ai = {8, 10, 11, 27, 29, 30, 33, 0};
    // A laser hit costs a trooper what his rifle costs a laser man.
    t.humanHit = std::vector<int32_t>(24, 10);
    t.alienHit = std::vector<int32_t>(24, 10);
    t.routeMode = 0;
    t.classNumber = 1;
    t.selectable = 1;
    t.radar = 240;
    t.reloadTime = 2;
    t.reloadDelay = 30;
    t.fireDelay = 6;
    t.defaultWeapon = 15;
    t.creationType = "BARRACKS";
    t.weight = 10;
    t.flags = {"COLLECT_AMMO", "COLLECT_MEDI", "RUNOVER_ME"};
    return t;
}

datawriters::OListObject Trooper(int32_t key, int32_t x, int32_t z, int32_t angle, const std::string& mode)
{
    datawriters::OListObject o;
    o.type = "HumanTrooper";
    o.key = key;
    o.x = x;
    o.z = z;
    o.angle = angle;
    o.mode = mode;
    return o;
}

}  // namespace

// Each mission of the series: two squads, each side with a power plant, where the
// computer's script places its buildings. The player's squad guards where it stands
// until ordered; the computer's guards its plant until its script sends it hunting.
// Mission by mission the computer's base stands elsewhere and its squad is two
// soldiers larger. On the human side its base is across the river (first far to the
// south-east), and its hunters come over the ford; an alien player starts by its plant
// at the top of the map, and the computer's humans are on the same bank, further south
// mission by mission.
std::string SeriesMissionObjects(bool humanSide, int32_t mission)
{
    struct Base {
        int32_t x, z;
    };
    static constexpr Base kAlienBases[kSeriesMissions] = {{1600, 1792}, {1600, 384}, {1536, 1408}};
    static constexpr Base kHumanBases[kSeriesMissions] = {{192, 640}, {448, 1280}, {640, 1472}};
    const int32_t m = mission >= 1 && mission <= kSeriesMissions ? mission : 1;
    const Base enemy = (humanSide ? kAlienBases : kHumanBases)[m - 1];
    const int32_t enemies = 4 + 2 * (m - 1);
    datawriters::OListSpec spec;
    spec.level = 1;
    // The view starts over the player's squad.
    spec.startX = 368;
    spec.startZ = 352;
    datawriters::OListSide humans{0, humanSide ? "HUMAN" : "COMPUTER", "HUMANS", {}, {}};
    datawriters::OListSide aliens{1, humanSide ? "COMPUTER" : "HUMAN", "ALIENS", {}, {}};
    // Both squads start on guard: the player's answers an attack before the player has
    // learnt the orders, the computer's holds its ground until its script sends it.
    const std::string mode = "Guard";
    // Four to a row, the rows going away from the plant. The bases are picked where no
    // soldier starts against one of the level's rocks (they lie by a fixed pattern): a
    // soldier there was seen to outlast every attack.
    const auto row = [](int32_t i) { return i / 4; };
    const auto column = [](int32_t i) { return i % 4; };
    if (humanSide) {
        for (int32_t i = 0; i < 4; ++i)
            humans.objects.push_back(Trooper(100 + i, 320 + 32 * i, 480, 0, mode));
        for (int32_t i = 0; i < enemies; ++i) {
            datawriters::OListObject laser = Trooper(200 + i, enemy.x - 128 + 32 * column(i),
                                                     enemy.z - 96 - 32 * row(i), 2048, mode);
            laser.type = "AlienLaserMan";
            aliens.objects.push_back(laser);
        }
    } else {
        for (int32_t i = 0; i < enemies; ++i)
            humans.objects.push_back(
                Trooper(100 + i, enemy.x + 128 + 32 * column(i), enemy.z - 160 - 32 * row(i), 0, mode));
        // Below the light band along the map's top edge, in the view the mission opens
        // on, and beyond the guard reach of the humans' first squad.
        for (int32_t i = 0; i < 4; ++i) {
            datawriters::OListObject laser = Trooper(200 + i, 480 + 32 * i, 192, 2048, mode);
            laser.type = "AlienLaserMan";
            aliens.objects.push_back(laser);
        }
    }
    // The tank behind the human line, with a medical pack beside it.
    const Base humanBase = humanSide ? Base{192, 640} : enemy;
    datawriters::OListObject tank = Trooper(110, humanBase.x + 176, humanBase.z - 96, 0, mode);
    tank.type = "HumanTank";
    datawriters::OListObject pack = Trooper(111, humanBase.x + 112, humanBase.z - 96, 0, "");
    pack.type = "HumanMedicalPak";
    humans.objects.push_back(tank);
    humans.objects.push_back(pack);
    humans.buildings.push_back({"HPower", 120, humanBase.x, 0, humanBase.z});
    const Base alienBase = humanSide ? enemy : Base{640, 128};
    aliens.buildings.push_back({"APower", 220, alienBase.x, 0, alienBase.z});
    spec.sides = humanSide ? std::vector{humans, aliens} : std::vector{aliens, humans};
    return datawriters::OList(spec);
}

// A network level's list: four places of each side, the humans' along the south of the
// level's open ground and the aliens' along its north. Each machine's player takes the
// first free place of its side; the places nobody takes stay empty.
// - Level 1 is the game a player plays: every place is a base, a power plant and a
//   barracks (an alien generator) with two foot soldiers on guard, the sides far apart;
//   the level's start money buys the rest, and the fight comes when the players bring it.
// - Level 2 is a skirmish that ends by itself, for the tests: each of the humans' places
//   is two troopers and each of the aliens' a lone laser man, no plant on either side, so
//   that the mission ends when the last of one side falls. Nobody gives the units
//   orders: a unit left alone fires only at an enemy within its weapon's reach (the
//   laser's 256, the rifle's 288) and never walks to one. So every place's units stand
//   within reach of every unit of every place of the other side, whoever takes which:
//   the troopers in two rows of four (z 640 and 672) and the laser men in one row of four
//   (z 544) over the same x 432 to 528, at most 160 apart, well inside the laser's reach
//   even after a unit steps aside from a shot.
// - Other levels: a power plant and two foot soldiers a place.
std::string NetworkMissionObjects(int32_t level)
{
    datawriters::OListSpec spec;
    spec.level = level;
    spec.startX = 480;
    spec.startZ = 480;
    const bool skirmish = level == 2;
    const bool base = level == 1;
    for (int32_t place = 0; place < 8; ++place) {
        const bool human = place < 4;
        const int32_t x = 192 + 160 * (place % 4);
        datawriters::OListSide side{place, "NETWORK", human ? "HUMANS" : "ALIENS", {}, {}};
        const int32_t soldierZ = base ? (human ? 640 : 288) : human ? 704 : 224;
        for (int32_t i = 0; i < (human || !skirmish ? 2 : 1); ++i) {
            datawriters::OListObject soldier =
                Trooper(300 + 10 * place + i, x - 16 + 32 * i, soldierZ, human ? 0 : 2048, "");
            if (skirmish) {
                const int32_t p = place % 4;
                soldier.x = human ? 432 + 64 * (p % 2) + 32 * i : 432 + 32 * p;
                soldier.z = human ? 640 + 32 * (p / 2) : 544;
            }
            if (!human)
                soldier.type = "AlienLaserMan";
            side.objects.push_back(soldier);
        }
        if (!skirmish)
            side.buildings.push_back({human ? "HPower" : "APower", 400 + place, x, 0, human ? 832 : 96});
        if (base)
            side.buildings.push_back({human ? "Barracks" : "AGen", 420 + place, x, 0, human ? 736 : 192});
        spec.sides.push_back(side);
    }
    return datawriters::OList(spec);
}

namespace {

enum class TypeStrength { Easy, Even, Hard };

std::vector<datawriters::DListType> DefinedTypes()
{
    std::vector<datawriters::DListType> defined = {TrooperType()};
    for (datawriters::DListType& t : HumanUnitTypes())
        defined.push_back(std::move(t));
    for (const auto& t : GunTypes())
        defined.push_back(t);
    for (datawriters::DListType& t : AirUnitTypes())
        defined.push_back(std::move(t));
    for (datawriters::DListType& t : AlienTypes())
        defined.push_back(std::move(t));
    return defined;
}

// What a difficulty changes: the damage each side's units take from the other side's
// weapons. On the easy one the player's units take a quarter less and the computer's
// a quarter more; on the hard one the other way round. A hit always does at least 1 and at most what a byte holds.
std::vector<datawriters::DListType> ForDifficulty(std::vector<datawriters::DListType> types, TypeStrength strength,
                                                  const std::string& playerSide)
{
    if (strength == TypeStrength::Even)
        return types;
    const bool easy = strength == TypeStrength::Easy;
    const auto scale = [](std::vector<int32_t>& hits, int32_t times, int32_t over) {
        for (int32_t& h : hits)
            if (h > 0)
                h = std::clamp(h * times / over, 1, 255);
    };
    for (datawriters::DListType& t : types) {
        if (t.side != "HUMAN" && t.side != "ALIEN")
            continue;
        const bool player = t.side == playerSide;
        // The damage from the other side's weapons.
        std::vector<int32_t>& hits = t.side == "HUMAN" ? t.alienHit : t.humanHit;
        if (player)
            easy ? scale(hits, 3, 4) : scale(hits, 5, 4);
        else
            easy ? scale(hits, 5, 4) : scale(hits, 3, 4);
    }
    return types;
}

}  // namespace

std::vector<std::string> UnitKindNames()
{
    std::vector<std::string> names;
    for (const datawriters::DListType& t : DefinedTypes())
        names.push_back(t.name);
    return names;
}

void AddUnits(DataSet& set)
{
    AddTrooperArt(set);
    AddHumanUnitArt(set);
    AddAlienUnits(set);
    AddAirUnitArt(set);
    // Each difficulty and player side has its list: a network game and the middle
    // difficulty get the types as they are.
    const struct {
        const char* file;
        TypeStrength strength;
        const char* playerSide;
    } lists[] = {{"dlist_N.txt", TypeStrength::Even, "HUMAN"},   {"dlistE_H.txt", TypeStrength::Easy, "HUMAN"},
                 {"dlistE_A.txt", TypeStrength::Easy, "ALIEN"},  {"dlist_H.txt", TypeStrength::Even, "HUMAN"},
                 {"dlist_A.txt", TypeStrength::Even, "ALIEN"},   {"dlistH_H.txt", TypeStrength::Hard, "HUMAN"},
                 {"dlistH_A.txt", TypeStrength::Hard, "ALIEN"}};
    for (const auto& l : lists)
        set.AddFile(std::string("QJ_DATA/config/") + l.file,
                    datawriters::DList(ForDifficulty(DefinedTypes(), l.strength, l.playerSide)));
}

}  // namespace gendata
