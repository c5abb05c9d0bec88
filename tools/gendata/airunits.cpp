// The aircraft and light vehicles: helicopter, Harrier, jeep, ship and bike drawn in
// code from a few shapes turned to each heading, with their shadows, rotor blades, jet
// flame and hot spots, and their type definitions.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Draws the sprites of a few vehicles from boxes, ellipses and wedges, stores them in one WAD
// library, and separately builds the type records for the same vehicles. A drawing function makes
// an AirPicture, wraps it in a Turned for the wanted heading, and paints in forward/right
// coordinates that Turned maps to pixels. AddSet calls such a function for each activity,
// direction and frame, and writes an activity list that names the resulting sprites; single
// pictures go in through AirAddSprite. Shapes simply overwrite each other, so the order of the
// drawing calls decides what lies on top.
constexpr const char* kAirLibrary = "QJ_DATA.WAD";

// Packs 8-bit channels, which must lie in 0 to 255, into RGB565 by dropping low bits: (90, 110,
// 60) becomes 11, 27 and 7, giving 23399. A very dark colour such as (7, 3, 7) packs to 0, which
// is the clear colour.
uint16_t AirRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A square 16-bit picture with its origin in the middle; colour 0 is clear.
struct AirPicture {
    int32_t size;
    std::vector<uint16_t> px;
    std::vector<datawriters::SpritePoint> points;
    explicit AirPicture(int32_t s) : size(s), px(static_cast<size_t>(s * s), 0) {}

    // Takes x and y relative to the middle, so a 48 pixel picture accepts -24 to 23 on both axes.
    // Anything outside is dropped, which lets a shape run over the edge without harm.
    void Put(int32_t x, int32_t y, uint16_t c)
    {
        x += size / 2;
        y += size / 2;
        if (x >= 0 && y >= 0 && x < size && y < size)
            px[static_cast<size_t>(y * size + x)] = c;
    }
    datawriters::SpriteFrame Frame() const
    {
        datawriters::SpriteFrame f;
        f.colour = datawriters::SpriteColour::Rgb565;
        f.width = f.height = size;
        f.pixels = px;
        f.points = {{"ORGN", -size / 2, -size / 2}};   // the middle on the plot point
        // The named points are already relative to the middle, as ORGN is, so they are copied
        // without the size / 2 shift that Put applies to pixels.
        f.points.insert(f.points.end(), points.begin(), points.end());
        return f;
    }
};

// Drawing in the frame of a heading: u runs along it (forward), v to its right.
struct Turned {
    // Held by reference: the picture must outlive this object, and everything drawn lands in it at
    // once.
    AirPicture& p;
    // Sine and cosine of the heading, where 4096 units are a full turn clockwise on the screen.
    // Heading 1024 gives s = 1 and c = 0, so forward points to the right.
    double s, c;
    Turned(AirPicture& pic, int32_t heading)
        : p(pic), s(std::sin(heading * 2 * M_PI / 4096)), c(std::cos(heading * 2 * M_PI / 4096)) {}

    // Screen point of (u, v): forward is (sin, -cos), right is (cos, sin).
    std::array<int32_t, 2> At(double u, double v) const
    {
        return {static_cast<int32_t>(std::lround(u * s + v * c)), static_cast<int32_t>(std::lround(-u * c + v * s))};
    }
    // Every pixel whose (u, v) lies in the box.
    void Box(double u0, double u1, double v0, double v1, uint16_t colour)
    {
        const int32_t r = p.size / 2;
        for (int32_t y = -r; y < r; ++y)
            for (int32_t x = -r; x < r; ++x) {
                // Works backwards from each pixel to its (u, v), the inverse of At. Stepping along
                // u and v and rounding to pixels instead would leave holes at slanted headings.
                const double u = x * s - y * c, v = x * c + y * s;
                if (u >= u0 && u <= u1 && v >= v0 && v <= v1)
                    p.Put(x, y, colour);
            }
    }
    void Ellipse(double cu, double cv, double ru, double rv, uint16_t colour)
    {
        const int32_t r = p.size / 2;
        for (int32_t y = -r; y < r; ++y)
            for (int32_t x = -r; x < r; ++x) {
                // Offsets are divided by the radii, so the test is against a unit circle; ru and
                // rv are half-lengths and must not be zero.
                const double u = (x * s - y * c - cu) / ru, v = (x * c + y * s - cv) / rv;
                if (u * u + v * v <= 1.0)
                    p.Put(x, y, colour);
            }
    }
    // A wedge: the nose at u0 on the axis, the trailing edge at u1 spanning +-half.
    void Wedge(double u0, double u1, double half, uint16_t colour)
    {
        const int32_t r = p.size / 2;
        for (int32_t y = -r; y < r; ++y)
            for (int32_t x = -r; x < r; ++x) {
                const double u = x * s - y * c, v = x * c + y * s;
                // The half-width allowed grows in a straight line from 0 at u0 to half at u1, so
                // u0 must be greater than u1. For Wedge(6, -10, 14) the row at u = -2 reaches 14 *
                // 8 / 16 = 7 to each side.
                if (u <= u0 && u >= u1 && std::abs(v) <= half * (u0 - u) / (u0 - u1))
                    p.Put(x, y, colour);
            }
    }
    // Records a tagged spot that turns with the drawing, rounded to a whole pixel. Unlike pixels
    // it isn't clipped to the picture.
    void Point(const char* tag, double u, double v)
    {
        const auto [x, y] = At(u, v);
        p.points.push_back({tag, x, y});
    }
};

// Multiplies before dividing to keep whole steps: 16 directions are 256 apart, 8 are 512 apart.
int32_t HeadingOf(int32_t direction, int32_t directions) { return direction * 4096 / directions; }

std::string AirSpr(const std::string& name) { return name + ".SPR"; }

// An animation set in 16 (or 8) directions, every one drawn: frames[activity] pictures
// per direction from draw(direction, activity, frame); every switch frame is the last.
template <class Draw>
void AddSet(DataSet& set, const std::string& folder, const std::string& prefix, int32_t directions,
            const std::vector<int32_t>& frames, Draw draw)
{
    datawriters::WadWriter& wad = set.Library(kAirLibrary);
    datawriters::ActivitySpec spec;
    for (int32_t a = 0; a < static_cast<int32_t>(frames.size()); ++a) {
        const int32_t count = frames[static_cast<size_t>(a)];
        // An empty activity is skipped but keeps its number: {1, 0, 2} writes activities 0 and 2,
        // not 0 and 1.
        if (count == 0)
            continue;
        datawriters::ActivityBlock block{a, {}, {}};
        for (int32_t d = 0; d < directions; ++d) {
            datawriters::ActivityDirection dir{d, "PLAIN", 0, count - 1, {}, {}};
            for (int32_t f = 0; f < count; ++f) {
                // The direction is written as its last digit and then a letter for its tens:
                // prefix H, activity 2, direction 13, frame 1 gives H23B1. The activity list gets
                // this bare name, while the library entry adds the folder and extension.
                const std::string name = prefix + std::to_string(a) + std::to_string(d % 10) +
                                         static_cast<char>('A' + d / 10) + std::to_string(f);
                dir.frames.push_back(name);
                wad.AddFile(AirSpr(folder + name), datawriters::SpriteFile({draw(d, a, f)}), true);
            }
            block.directions.push_back(dir);
        }
        spec.activities.push_back(block);
    }
    // Written last because spec is complete only after every activity has been through the loop.
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));   // read as text
}

void AirAddSprite(DataSet& set, const std::string& name, const AirPicture& p)
{
    set.Library(kAirLibrary).AddFile(AirSpr(name), datawriters::SpriteFile({p.Frame()}), true);
}

// AirRgb isn't constexpr, so these colours may be set during start-up; a static initialiser in
// another source file shouldn't draw with them, as they could still be 0, the clear colour.
const uint16_t kOlive = AirRgb(90, 110, 60);
const uint16_t kDarkOlive = AirRgb(55, 70, 40);
const uint16_t kGlass = AirRgb(140, 190, 220);
const uint16_t kAirSteel = AirRgb(120, 130, 150);
const uint16_t kDarkSteel = AirRgb(70, 75, 90);
const uint16_t kFlame = AirRgb(255, 170, 40);
const uint16_t kAirFlash = AirRgb(255, 240, 120);
const uint16_t kTyre = AirRgb(30, 30, 30);
const uint16_t kSand = AirRgb(170, 150, 100);
const uint16_t kShade = AirRgb(60, 60, 60);
const uint16_t kSoot = AirRgb(40, 40, 40);

// Crashing aircraft are drawn in soot with the wreck tilting over.
AirPicture Helicopter(int32_t d, int32_t act, int32_t frame)
{
    AirPicture p(48);
    Turned t(p, HeadingOf(d, 16));
    const bool wreck = act == 2;
    // Activity 2 is the wreck: dark olive in frame 0, soot from frame 1 on.
    const uint16_t body = wreck ? (frame ? kSoot : kDarkOlive) : kOlive;
    t.Box(-20, -6, -1.5, 1.5, body);                  // tail boom
    t.Box(-21, -17, -5, 5, wreck ? kSoot : kDarkOlive);   // tail rotor bar
    t.Ellipse(2, 0, 11, 6, body);
    if (!wreck)
        t.Ellipse(8, 0, 4, 3.5, kGlass);
    return p;
}

// Two crossed bars turned by 22.5 degrees a step. The cross looks the same after a quarter turn,
// so apart from rounding at the edges picture i + 4 repeats picture i.
AirPicture Rotor(int32_t i)
{
    AirPicture p(48);
    Turned t(p, i * 4096 / 16);
    t.Box(-22, 22, -1, 1, kShade);
    t.Box(-1, 1, -22, 22, kShade);
    return p;
}

AirPicture Harrier(int32_t d, int32_t act, int32_t frame)
{
    AirPicture p(48);
    Turned t(p, HeadingOf(d, 16));
    // This activity holds the flame alone, with no airframe, hence the early return. Frame 0
    // covers u from -21 to -13; frame 1 is longer and further back, from -24 to -14.
    if (act == 1) {   // the jet flame behind the tail
        t.Ellipse(-17 - 2 * frame, 0, 4 + frame, 2.5, frame ? kAirFlash : kFlame);
        return p;
    }
    const uint16_t body = act == 2 ? (frame ? kSoot : kDarkSteel) : kAirSteel;
    t.Wedge(6, -10, 14, act == 2 ? kSoot : kDarkSteel);   // wings
    t.Wedge(-8, -15, 6, body);                          // tail
    // Drawn after the wings and tail so that it covers their middle.
    t.Box(-15, 14, -2.5, 2.5, body);                    // fuselage
    if (act != 2)
        t.Ellipse(8, 0, 3, 1.8, kGlass);
    return p;
}

// length and width are half-axes, and heading 0 puts the length up and down the screen: (14, 6) is
// about 28 pixels tall and 12 wide.
AirPicture AirShadow(int32_t length, int32_t width)
{
    AirPicture p(48);
    Turned(p, 0).Ellipse(0, 0, length, width, kShade);
    return p;
}

AirPicture Jeep(int32_t d, int32_t act, int32_t frame)
{
    AirPicture p(32);
    Turned t(p, HeadingOf(d, 16));
    if (act == 1) {   // the gun on its mount, the flash at its muzzle
        t.Box(-2, 9, -1, 1, kDarkSteel);
        if (frame == 1)
            t.Ellipse(11, 0, 2, 2, kAirFlash);
        t.Point("FIRE", 10, 0);
        return p;
    }
    t.Box(-10, 10, -6, 6, kSand);
    t.Box(3, 7, -5, 5, kGlass);
    // Wheel centres as (u, v) pairs: front left, front right, rear left, rear right. The tags
    // below follow the same order, so both arrays must change together. The tyres reach v = 8.5,
    // past the body's edge at 6.
    const double wheels[4][2] = {{6, -7}, {6, 7}, {-6, -7}, {-6, 7}};
    const char* tags[4] = {"WHLA", "WHLB", "WHLC", "WHLD"};
    for (int32_t w = 0; w < 4; ++w) {
        t.Box(wheels[w][0] - 2.5, wheels[w][0] + 2.5, wheels[w][1] - 1.5, wheels[w][1] + 1.5, kTyre);
        t.Point(tags[w], wheels[w][0], wheels[w][1]);
    }
    t.Point("FIRE", -3, 0);
    t.Point("LITL", 10, -4);
    t.Point("LITR", 10, 4);
    return p;
}

// Directions 0 to 8 of the ship's picture; 9 to 15 are drawn mirrored.
AirPicture Ship(int32_t d)
{
    AirPicture p(48);
    Turned t(p, HeadingOf(d, 16));
    t.Wedge(20, 8, 6, kAirSteel);   // bow
    t.Box(-18, 8, -6, 6, kAirSteel);
    t.Box(-8, 2, -3, 3, kDarkSteel);   // bridge
    t.Box(4, 12, -0.8, 0.8, kSoot);    // gun
    return p;
}

AirPicture Bike(int32_t d, int32_t frame)
{
    AirPicture p(24);
    Turned t(p, HeadingOf(d, 8));
    t.Box(-8, 8, -1.5, 1.5, kDarkOlive);
    t.Ellipse(7, 0, 2.5, 1.5, kTyre);
    t.Ellipse(-7, 0, 2.5, 1.5, kTyre);
    // The rider is one pixel wider overall in frame 1, the only difference between the two frames.
    t.Box(-2, 3, -2.5 - frame * 0.5, 2.5 + frame * 0.5, kOlive);   // the rider
    t.Point("SMKA", -9, -1);
    t.Point("SMKB", -9, 1);
    return p;
}

// Fills in what the vehicles share, with 24 equal entries in each hit table; the caller then sets
// ammunition, fuel and the other fields that differ.
datawriters::DListType Vehicle(const char* name, int32_t radius, const char* surface, int32_t speed,
                               std::vector<int32_t> ai)
{
    datawriters::DListType t;
    t.name = name;
    t.side = "HUMAN";
    t.radius = radius;
    t.surface = surface;
    t.maxSpeed = speed;
    t.ai = std::move(ai);
    t.humanHit = std::vector<int32_t>(24, 6);
    t.alienHit = std::vector<int32_t>(24, 8);
    t.selectable = 1;
    t.radar = 300;
    t.weight = 40;
    return t;
}

}  // namespace

void AddAirUnitArt(DataSet& set)
{
    AddSet(set, "SPRITES\\HELI\\", "H", 16, {1, 0, 2},
           [](int32_t d, int32_t a, int32_t f) { return Helicopter(d, a, f).Frame(); });
    AirAddSprite(set, "SPRITES\\HELI\\ASHD0001", AirShadow(14, 6));
    // The number starts at 1 and stays a single digit, which keeps the name's four-digit form.
    for (int32_t i = 1; i <= 8; ++i)
        AirAddSprite(set, "SPRITES\\HELI\\MIPS000" + std::to_string(i), Rotor(i));
    AddSet(set, "SPRITES\\HARRIER\\", "J", 16, {1, 2, 2},
           [](int32_t d, int32_t a, int32_t f) { return Harrier(d, a, f).Frame(); });
    AirAddSprite(set, "SPRITES\\HARRIER\\HARS0000", AirShadow(15, 8));
    AirPicture scorch(24);
    Turned(scorch, 0).Ellipse(0, 0, 10, 8, kShade);
    AirAddSprite(set, "SPRITES\\SCORCH4", scorch);

    AddSet(set, "SPRITES\\JEEP\\", "P", 16, {1, 2}, [](int32_t d, int32_t a, int32_t f) { return Jeep(d, a, f).Frame(); });
    for (int32_t d = 0; d <= 8; ++d) {
        char name[32];
        // The file number is twice the direction, so the nine pictures are SHIP0000, SHIP0002 and
        // so on up to SHIP0016.
        std::snprintf(name, sizeof name, "SPRITES\\SHIP\\SHIP%04d", 2 * d);
        AirAddSprite(set, name, Ship(d));
    }
    // Eight directions here must match the 8 that Bike passes to HeadingOf, or the pictures would
    // face the wrong way.
    AddSet(set, "SPRITES\\BIKE\\", "B", 8, {2}, [](int32_t d, int32_t, int32_t f) { return Bike(d, f).Frame(); });
}

// Starts each record from Vehicle and overrides it; a field set in neither place, such as the
// ship's fireDelay, keeps the default of DListType.
std::vector<datawriters::DListType> AirUnitTypes()
{
    // Modes CONTROL, HUNT, RAMPAGE, GUARD, ESCORT, SEEK, PATROL by handler entry.
    datawriters::DListType heli = Vehicle("HumanHeli", 16, "AIR", 8, {17, 42, 0, 0, 0, 0, 0, 0});
    heli.maxAmmo = 10;
    heli.maxFuel = 250;
    heli.fireDelay = 20;
    heli.routeMode = 2;
    heli.classNumber = 2;
    heli.creationType = "HELIPAD";
    datawriters::DListType harrier = Vehicle("HumanHarrier", 16, "AIR", 12, {14, 37, 36, 0, 0, 0, 0, 0});
    harrier.maxAmmo = 16;
    harrier.maxFuel = 250;
    harrier.fireDelay = 12;
    harrier.routeMode = 2;
    harrier.classNumber = 2;
    harrier.defaultWeapon = 14;
    harrier.creationType = "HELIPAD";
    datawriters::DListType jeep = Vehicle("HumanJeep", 12, "LAND", 5, {9, 13, 12, 28, 31, 32, 0, 0});
    jeep.maxAmmo = 100;
    jeep.maxFuel = 255;
    jeep.fireDelay = 8;
    jeep.reloadTime = 3;
    jeep.reloadDelay = 20;
    jeep.defaultWeapon = 17;
    jeep.classNumber = 1;
    jeep.creationType = "FACTORY";
    jeep.flags = {"RUNOVER_OBJECTS"};
    datawriters::DListType ship = Vehicle("HumanShip", 16, "SEA", 1, {1, 0, 0, 5, 0, 0, 0, 0});
    ship.maxAmmo = 255;
    ship.maxFuel = 255;
    ship.defaultWeapon = 1;
    ship.classNumber = 1;
    datawriters::DListType bike = Vehicle("HumanBike", 8, "LAND", 6, {38, 0, 0, 0, 0, 0, 0, 0});
    bike.maxAmmo = 10;
    bike.maxFuel = 255;
    bike.fireDelay = 30;
    bike.classNumber = 1;
    bike.creationType = "FACTORY";
    return {heli, harrier, jeep, ship, bike};
}

}  // namespace gendata
