// The human foot kinds beyond the trooper, the tanks and the support objects: their
// animation sets drawn in code, the bodies fallen soldiers leave, the tanks' fire and
// headlight sprites, and the types that define them.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/units.h"

namespace gendata {

namespace {

// Tanks, support objects and effects are plotted pixel by pixel into a HumanPicture, whose
// coordinates count from its middle, while foot soldiers come from the shared AddFootArt and
// FootFigure. Tank parts and headlight beams are turned by projecting each pixel onto the forward
// and right axes of a direction, then testing it against a shape that never turns. AddTankArt and
// AddSupportArt store each sprite as it is drawn, collect the frame names and write them as the
// folder's ACTIVITY.TXT at the end. AddHumanUnitArt runs all the art steps; HumanUnitTypes
// separately builds the type records, starting from the defaults in Unit.
constexpr const char* kHumanLibrary = "QJ_DATA.WAD";

// Keeps the top 5, 6 and 5 bits of the channels. Values must lie in 0 to 255, since a negative or
// larger one would disturb the neighbouring fields.
uint16_t HumanRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::string HumanSpr(const std::string& name) { return name + ".SPR"; }

// An RGB565 picture drawn with its middle on the plot point.
struct HumanPicture {
    int32_t size;
    std::vector<uint16_t> px;
    explicit HumanPicture(int32_t s) : size(s), px(static_cast<size_t>(s * s), 0) {}
    // Coordinates are relative to the middle: a picture of size 40 takes -20 to 19 on both axes
    // and ignores anything beyond. Drawing code can therefore overshoot the edge without checking.
    void Put(int32_t x, int32_t y, uint16_t c)
    {
        x += size / 2;
        y += size / 2;
        if (x >= 0 && y >= 0 && x < size && y < size)
            px[static_cast<size_t>(y * size + x)] = c;
    }
    // Copies the pixels, so the picture can be drawn on further afterwards. Extra points are
    // offsets from the middle, the same coordinates Put takes, and follow the origin in the list.
    datawriters::SpriteFrame Frame(std::vector<datawriters::SpritePoint> points = {}) const
    {
        datawriters::SpriteFrame f;
        f.width = f.height = size;
        f.pixels = px;
        f.points.reserve(points.size() + 1);
        // The origin is added to the plot point: the middle lands on it.
        f.points.push_back({"ORGN", -size / 2, -size / 2});
        for (datawriters::SpritePoint& p : points)
            f.points.push_back(std::move(p));
        return f;
    }
};

// Screen axes of picture direction d of sixteen: forward (sine, -cosine) and right.
struct Axes {
    // Two unit vectors at right angles, in screen coordinates where y grows downward. Direction 4
    // has forward (1, 0) and right (0, 1): it faces east with its right side to the south.
    double fx, fy, rx, ry;
};
Axes AxesOf(int32_t d)
{
    const double a = d * 3.14159265358979 / 8.0;
    return {std::sin(a), -std::cos(a), std::cos(a), std::sin(a)};
}
// Turns a position given as distance forward and distance to the right into a whole-pixel offset
// from the middle. In direction 4, -10 along and -8 across gives (-10, -8).
datawriters::SpritePoint Point(const char* tag, const Axes& a, double along, double across)
{
    return {tag, static_cast<int32_t>(std::lround(a.fx * along + a.rx * across)),
            static_cast<int32_t>(std::lround(a.fy * along + a.ry * across))};
}

// Filled by position in the calls below, so the order of the fields matters.
struct TankColours {
    uint16_t hull, track, turret, barrel;
};

// The hull along direction d: a box on two tracks; frame 1 is the tread overlay.
datawriters::SpriteFrame HumanHull(int32_t d, int32_t frame, const TankColours& c)
{
    HumanPicture p(40);
    const Axes a = AxesOf(d);
    for (int32_t y = -20; y < 20; ++y)
        for (int32_t x = -20; x < 20; ++x) {
            // Works backward from each screen pixel to its place on the unturned hull. Turning the
            // hull's pixels forward instead would leave holes at slanting directions.
            const double along = x * a.fx + y * a.fy, across = x * a.rx + y * a.ry;
            if (std::fabs(along) > 13 || std::fabs(across) > 9)
                continue;
            // The hull reaches 9 pixels to either side, and the part beyond 6 is track.
            const bool track = std::fabs(across) > 6;
            if (frame == 1) {
                // Marks one pixel in four along the track. Rounding down keeps the spacing even
                // across the middle: bands start at -4, 0 and 4, whereas a plain cast would make
                // the band at 0 twice as long.
                if (track && (static_cast<int32_t>(std::floor(along)) & 3) == 0)
                    p.Put(x, y, HumanRgb(150, 150, 140));
            } else {
                p.Put(x, y, track ? c.track : c.hull);
            }
        }
    // Both frames carry the same points, turned with the hull: two at the wheels, two behind the
    // rear edge and two ahead of the front.
    return p.Frame({Point("WHLA", a, -10, -8), Point("WHLB", a, -10, 8), Point("SMRA", a, -14, -5),
                    Point("SMRB", a, -14, 5), Point("SMFA", a, 14, -5), Point("SMFB", a, 14, 5)});
}

// The turret along direction d: a disc with its barrel, recoiling and flashing when
// it fires.
datawriters::SpriteFrame HumanTurret(int32_t d, bool firing, int32_t frame, const TankColours& c)
{
    HumanPicture p(40);
    const Axes a = AxesOf(d);
    // Only frame 1 of a firing activity differs: the barrel ends at 13 instead of 16 and a flash
    // fills the stretch from 16 to 19.
    const int32_t recoil = firing && frame == 1 ? 3 : 0;
    for (int32_t y = -20; y < 20; ++y)
        for (int32_t x = -20; x < 20; ++x) {
            const double along = x * a.fx + y * a.fy, across = x * a.rx + y * a.ry;
            // The disc is tested first, so it covers the root of the barrel. The limit of 30 is a
            // squared radius, about 5.5 pixels.
            if (x * x + y * y <= 30)
                p.Put(x, y, c.turret);
            else if (std::fabs(across) <= 1.2 && along > 0 && along <= 16 - recoil)
                p.Put(x, y, c.barrel);
            else if (firing && frame == 1 && along > 16 && along <= 19 && std::fabs(across) <= 2)
                p.Put(x, y, HumanRgb(255, 220, 80));
        }
    // The firing point stays one pixel past the barrel's full length, even in the recoil frame.
    return p.Frame({Point("FIRE", a, 17, 0)});
}

// Writes one complete tank set. Nine drawn directions with twelve frames over the six activities
// make 108 sprites; the remaining seven directions are mirrored.
void AddTankArt(DataSet& set, const std::string& folder, const std::string& prefix, const TankColours& c)
{
    datawriters::WadWriter& wad = set.Library(kHumanLibrary);
    // Turret activities 0 to 4 (idle, aim, fire, back, after the shot), then the hull.
    static constexpr std::array<int32_t, 6> kFrames = {1, 2, 3, 2, 2, 2};
    datawriters::ActivitySpec spec;
    for (int32_t act = 0; act < 6; ++act) {
        datawriters::ActivityBlock block{act, {}, {}};
        for (int32_t d = 0; d < 16; ++d) {
            // Directions 9 to 15 reuse 7 down to 1 with XFLIP, so direction 13 shows the pictures
            // of direction 3 flipped left to right.
            const int32_t drawn = d <= 8 ? d : 16 - d;
            const int32_t frames = kFrames[static_cast<size_t>(act)];
            // The fourth value, the switch frame, is the last frame of the activity.
            datawriters::ActivityDirection dir{d, d <= 8 ? "PLAIN" : "XFLIP", 0, frames - 1, {}, {}};
            for (int32_t f = 0; f < frames; ++f) {
                char name[24];
                // Activity, two-digit direction and frame follow the prefix, so TK2031 is activity
                // 2, direction 3, frame 1. The buffer holds 23 characters; a long prefix would
                // push out the digits that tell the names apart.
                std::snprintf(name, sizeof name, "%s%d%02d%d", prefix.c_str(), act, drawn, f);
                dir.frames.emplace_back(name);
                // The mirrored directions add no files, as their pictures were stored when the
                // lower direction was handled.
                if (d <= 8)
                    wad.AddFile(HumanSpr(folder + name),
                                datawriters::SpriteFile({act == 5 ? HumanHull(drawn, f, c) : HumanTurret(drawn, act == 2 || act == 3, f, c)}),
                                true);
            }
            block.directions.push_back(dir);
        }
        spec.activities.push_back(block);
    }
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
}

// Headlight beams along directions 0 to 8 and the flames of a burning tank.
void AddTankEffects(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kHumanLibrary);
    for (int32_t d = 0; d <= 8; ++d) {
        HumanPicture p(48);
        const Axes a = AxesOf(d);
        for (int32_t y = -24; y < 24; ++y)
            for (int32_t x = -24; x < 24; ++x) {
                const double along = x * a.fx + y * a.fy, across = x * a.rx + y * a.ry;
                // The beam is a wedge that reaches 7 pixels to either side at distance 20. Each
                // pixel of distance takes 3 off red and green; since the distance stays below 22,
                // green ends at 17 and never turns negative. A longer beam needs a slower fade.
                if (along > 0 && along < 22 && std::fabs(across) < along * 0.35)
                    p.Put(x, y, HumanRgb(90 - static_cast<int>(along) * 3, 80 - static_cast<int>(along) * 3, 40));
            }
        char name[40];
        std::snprintf(name, sizeof name, "GFX\\LIGHTS\\BEAM%04d", d);
        wad.AddFile(HumanSpr(name), datawriters::SpriteFile({p.Frame()}), true);
    }
    for (int32_t i = 1; i <= 24; ++i) {
        HumanPicture p(16);
        // The height runs through 4 to 9 as i grows: frame 1 is 5 rows high, frame 5 is 9 and
        // frame 6 is back to 4. Nine rows upward from the middle just fit the 16-pixel picture.
        const int32_t h = 4 + (i * 7) % 6;
        // Rows go upward because y is negated when plotted. The flame loses a pixel on each side
        // every three rows, and every third row shifts right by one, at a place that moves with i,
        // which makes it flicker.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = -3 + y / 3; x <= 3 - y / 3; ++x)
                p.Put(x + ((i + y) % 3 == 0 ? 1 : 0), -y, y < h / 2 ? HumanRgb(250, 140, 30) : HumanRgb(250, 220, 60));
        char name[40];
        std::snprintf(name, sizeof name, "GFX\\FX\\FLAME\\FIRE%04d", i);
        wad.AddFile(HumanSpr(name), datawriters::SpriteFile({p.Frame()}), true);
    }
}

// A support object: activities of one direction, each frame drawn by paint(activity,
// frame, picture).
template <class Paint>
void AddSupportArt(DataSet& set, const std::string& folder, const std::vector<int32_t>& frames, Paint paint)
{
    // The length of frames is the number of activities and each entry that activity's frame count.
    // Every count must be at least 1, or the switch frame becomes -1.
    datawriters::WadWriter& wad = set.Library(kHumanLibrary);
    datawriters::ActivitySpec spec;
    for (int32_t act = 0; act < static_cast<int32_t>(frames.size()); ++act) {
        const int32_t count = frames[static_cast<size_t>(act)];
        datawriters::ActivityDirection dir{0, "PLAIN", 0, count - 1, {}, {}};
        for (int32_t f = 0; f < count; ++f) {
            const std::string name = "S" + std::to_string(act) + std::to_string(f);
            HumanPicture p(20);
            // Each frame starts on an empty picture, so paint has to draw the whole object every
            // time.
            paint(act, f, p);
            dir.frames.push_back(name);
            wad.AddFile(HumanSpr(folder + name), datawriters::SpriteFile({p.Frame()}), true);
        }
        spec.activities.push_back({act, {}, {dir}});
    }
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
}

// Both corners are included and count from the picture's middle: (-5, -4) to (5, 4) covers 11 by 9
// pixels.
void Box(HumanPicture& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            p.Put(x, y, c);
}

void AddSupport(DataSet& set)
{
    AddSupportArt(set, "SPRITES\\BEACON\\", {3, 2}, [](int32_t act, int32_t f, HumanPicture& p) {
        // In activity 0 the mast rises, its top going from 2 to -1 to -4. Activity 1 holds it at
        // -6 and switches the lamp between bright and dark red.
        const int32_t top = act == 0 ? 2 - 3 * f : -6;
        Box(p, -1, top, 1, 4, HumanRgb(120, 120, 130));
        if (act == 1)
            Box(p, -2, top - 3, 2, top, f == 0 ? HumanRgb(255, 60, 40) : HumanRgb(90, 20, 20));
    });
    AddSupportArt(set, "SPRITES\\BARRELS\\", {4}, [](int32_t, int32_t f, HumanPicture& p) {
        Box(p, -4, -6, 4, 5, HumanRgb(60, 90, 150));
        // The band moves down one pixel in odd frames, so the four frames alternate between two
        // pictures.
        Box(p, -4, -2 + f % 2, 4, -1 + f % 2, HumanRgb(40, 60, 100));
    });
    AddSupportArt(set, "SPRITES\\MEDPAK\\", {1}, [](int32_t, int32_t, HumanPicture& p) {
        Box(p, -5, -4, 5, 4, HumanRgb(235, 235, 235));
        Box(p, -1, -3, 1, 3, HumanRgb(200, 30, 30));
        Box(p, -3, -1, 3, 1, HumanRgb(200, 30, 30));
    });
    AddSupportArt(set, "SPRITES\\AMMOPACK\\", {1}, [](int32_t, int32_t, HumanPicture& p) {
        Box(p, -5, -4, 5, 4, HumanRgb(90, 100, 50));
        Box(p, -3, -2, 3, 0, HumanRgb(220, 190, 60));
    });
    AddSupportArt(set, "SPRITES\\FUELPACK\\", {1}, [](int32_t, int32_t, HumanPicture& p) {
        Box(p, -4, -5, 4, 5, HumanRgb(190, 40, 30));
        Box(p, 1, -7, 3, -5, HumanRgb(80, 80, 80));
    });
}

// A fallen soldier: a palette per body kind and uniform, and a lying and a twitching
// pose for directions 0 to 4.
void AddBodies(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kHumanLibrary);
    // The colours depend on v alone: the nine kinds get the same twelve palettes under their own
    // names, 108 files in all.
    for (int32_t kind = 1; kind <= 9; ++kind)
        for (int32_t v = 0; v < 12; ++v)
            wad.AddFile("SPRITES\\NEW\\PALS\\PAL" + std::to_string(kind) + "_" + std::to_string(v) + ".PAL",
                        FootPalette(v), true);
    for (int32_t d = 0; d <= 4; ++d) {
        char name[40];
        // The file number goes up in steps of 14, so directions 0 to 4 become TDIE0014, 0028,
        // 0042, 0056 and 0070.
        std::snprintf(name, sizeof name, "SPRITES\\NEW\\TDIE%04d", (d + 1) * 14);
        // Frames count from 0, so 5 is the last of the six-frame dying activity in AddFootKinds
        // and 4, used for the twitch, is the one before it.
        wad.AddFile(HumanSpr(name), datawriters::SpriteFile({FootFigure(d, kPoseDie, 5)}), true);
        std::snprintf(name, sizeof name, "SPRITES\\NEW\\TWITCH%d", d + 1);
        wad.AddFile(HumanSpr(name), datawriters::SpriteFile({FootFigure(d, kPoseDie, 4)}), true);
    }
}

void AddFootKinds(DataSet& set)
{
    // An entry's place in the lists below is its activity number. The empty entry none fills a
    // number the kind does not use, so that later ones keep theirs; dropping it would move dying
    // away from 2.
    const FootActivity walk{kPoseWalk, 4}, die{kPoseDie, 6}, stand{kPoseStand, 1}, hit{kPoseHit, 3}, none{};
    AddFootArt(set, "SPRITES\\NEW\\SPY\\", "SP", {walk, {kPoseFire, 3}, die, stand, hit});
    // Kneel and aim, kneel down, stand up, hit standing, after the shot, hit kneeling.
    AddFootArt(set, "SPRITES\\NEW\\BAZOOKA\\", "BZ",
               {walk, {kPoseFire, 4}, die, stand, {kPoseFire, 1}, {kPoseHit, 2}, {kPoseStand, 2}, hit,
                {kPoseFire, 2}, hit});
    // The throw lands at its fourth frame from the end; ready to throw; hit.
    AddFootArt(set, "SPRITES\\NEW\\GRENADE\\", "GR", {walk, {kPoseFire, 5}, die, stand, {kPoseFire, 1}, hit});
    // Fire, then deployed; hit is 7.
    const std::vector<FootActivity> deployed = {walk, {kPoseFire, 4}, die, stand, none, none, none, hit, {kPoseFire, 1}};
    AddFootArt(set, "SPRITES\\NEW\\MORTAR\\", "MO", deployed);
    AddFootArt(set, "SPRITES\\NEW\\PURIFY\\", "PU", deployed);
    // Standing and flaming are one activity.
    AddFootArt(set, "SPRITES\\NEW\\FMAN\\", "FM", {walk, none, die, {kPoseFire, 3}, hit});
    AddFootArt(set, "SPRITES\\NEW\\BUILDER\\", "BU", {walk, none, die, stand, hit});
}

// Gives the values common to the human types. Callers change what differs on the returned record,
// as the tanks and support objects do below.
datawriters::DListType Unit(const char* name, int32_t radius, int32_t speed, int32_t weapon, int32_t classNumber,
                            std::vector<int32_t> ai, const char* creation, int32_t weight)
{
    datawriters::DListType t;
    t.name = name;
    t.side = "HUMAN";
    t.radius = radius;
    t.surface = "LAND";
    t.maxSpeed = speed;
    t.maxAmmo = 100;
    t.maxFuel = 255;
    t.ai = std::move(ai);
    t.humanHit = std::vector<int32_t>(24, 10);
    t.alienHit = std::vector<int32_t>(24, 12);
    t.routeMode = 0;
    t.classNumber = classNumber;
    t.selectable = 1;
    t.radar = 240;
    t.reloadTime = 2;
    t.reloadDelay = 30;
    t.fireDelay = 6;
    t.defaultWeapon = weapon;
    t.creationType = creation;
    t.weight = weight;
    t.flags = {"COLLECT_AMMO", "COLLECT_MEDI", "RUNOVER_ME"};
    return t;
}

}  // namespace

// Entry point for the art. The steps do not use each other's results, and all write to the same
// library.
void AddHumanUnitArt(DataSet& set)
{
    AddFootKinds(set);
    AddBodies(set);
    const TankColours battle = {HumanRgb(96, 112, 64), HumanRgb(50, 50, 45), HumanRgb(120, 136, 80), HumanRgb(40, 40, 40)};
    AddTankArt(set, "SPRITES\\TANK\\", "TK", battle);
    AddTankArt(set, "SPRITES\\TANK\\TANK_16\\", "TL", battle);   // the low-memory switch's set
    AddTankArt(set, "SPRITES\\TANK2\\", "FT", {HumanRgb(140, 80, 50), HumanRgb(50, 45, 40), HumanRgb(170, 100, 60), HumanRgb(60, 40, 30)});
    AddTankArt(set, "SPRITES\\TANK3\\", "CT", {HumanRgb(110, 110, 115), HumanRgb(45, 45, 50), HumanRgb(140, 140, 150), HumanRgb(30, 30, 35)});
    AddTankEffects(set);
    AddSupport(set);
}

std::vector<datawriters::DListType> HumanUnitTypes()
{
    // The foot soldiers' modes: CONTROL, HUNT, RAMPAGE, GUARD, ESCORT, SEEK, PATROL.
    const std::vector<int32_t> men = {8, 10, 11, 27, 29, 30, 33, 0};
    std::vector<datawriters::DListType> types = {
        Unit("HumanSpy", 8, 3, 16, 0, {20, 10, 11, 27, 29, 30, 33, 0}, "BARRACKS", 10),
        Unit("HumanBazooka", 8, 3, 2, 0, men, "BARRACKS", 10),
        Unit("HumanGrenade", 8, 3, 3, 0, men, "BARRACKS", 10),
        Unit("HumanMortar", 8, 2, 13, 0, men, "BARRACKS", 12),
        Unit("HumanPurify", 8, 2, 12, 0, {39, 10, 11, 27, 40, 30, 33, 0}, "BARRACKS", 12),
        Unit("HumanFThrower", 8, 3, 11, 0, {18, 10, 11, 27, 29, 30, 33, 0}, "BARRACKS", 10),
        Unit("HumanBuilder", 8, 3, 15, 0, {21, 0, 0, 27, 0, 22, 0, 0}, "BARRACKS", 10),
    };
    // Tanks: the vehicle control mode, hunt, rampage, guard, escort and seek.
    const std::vector<int32_t> tanks = {9, 13, 12, 28, 31, 32, 0, 0};
    for (const char* name : {"HumanTank", "HumanFTank", "HumanCannonTank"}) {
        // The view makes the comparisons below look at the text; comparing the bare pointers with
        // literals would not.
        const std::string_view n = name;
        datawriters::DListType t = Unit(name, 16, 3, n == "HumanTank" ? 6 : n == "HumanFTank" ? 4 : 9, 2, tanks,
                                        "FACTORY", 60);
        t.maxFuel = 100;
        t.maxAmmo = 60;
        // Armour: a tank outlasts several foot soldiers.
        t.alienHit = std::vector<int32_t>(24, 4);
        t.reloadTime = 2;
        t.reloadDelay = 30;
        t.fireDelay = 4;
        // Replaces the foot soldiers' flags altogether, so a tank drops COLLECT_MEDI and
        // RUNOVER_ME.
        t.flags = {"COLLECT_FUEL", "COLLECT_AMMO", "RUNOVER_OBJECTS"};
        types.push_back(t);
    }
    for (const char* name : {"HumanTwitch", "HumanBeacon", "HumanBarrel", "HumanMedicalPak", "HumanAmmoPak",
                             "HumanFuelPak"}) {
        // The three names ending in Pak are created by LAUNCHER, while the twitching body, beacon
        // and barrel get NONE. The match is case-sensitive, so a new pack needs the same ending.
        const bool pack = std::string_view(name).ends_with("Pak");
        datawriters::DListType t = Unit(name, 8, 0, 0, 3, {0, 0, 0, 0, 0, 0, 0, 0}, pack ? "LAUNCHER" : "NONE", 5);
        t.selectable = 0;
        t.flags = {"RUNOVER_ME"};
        types.push_back(t);
    }
    return types;
}

}  // namespace gendata
