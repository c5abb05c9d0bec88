// The defensive guns, the alien sentries and the satellite rocket: their animation sets
// and sprites drawn in code (a pad, a turret and its barrel turned to each of sixteen
// headings), the sentries' and the rocket's palettes, and their type definitions.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Pixels are plotted into a GunPicture, turned into sprite bytes by its File method and stored in
// one shared library. Animated sets go through a SetBuilder: its Activity calls write sprites at
// once and collect a description in memory, which Finish writes as the set's ACTIVITY.TXT, so
// Finish comes last. Bunker, rocket, launcher and scorch pictures skip the builder and are stored
// one by one under fixed names. GunTypes stands apart, building type records without touching a
// library.
constexpr const char* kGunLibrary = "QJ_DATA.WAD";
constexpr int32_t kGunW = 32, kGunH = 32;
constexpr int32_t kCx = 16, kCy = 22;   // the gun's ground point in the picture

// Packs 8-bit channels into 5, 6 and 5 bits by dropping low bits: (255, 230, 90) gives 31, 57 and
// 11, or 0xFF2B. Nothing clamps, so a green above 255 would spill into red.
uint16_t GunRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// One frame being drawn. The pixel buffer is sized from the default 32 by 32, so changing w or h
// means resizing px too. Values are RGB565 colours unless colour is set to Pal8, when they are
// palette indexes.
struct GunPicture {
    int32_t w = kGunW, h = kGunH;
    std::vector<uint16_t> px = std::vector<uint16_t>(static_cast<size_t>(kGunW * kGunH), 0);
    datawriters::SpriteColour colour = datawriters::SpriteColour::Rgb565;
    std::vector<datawriters::SpritePoint> points;

    void Put(int32_t x, int32_t y, uint16_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[static_cast<size_t>(y * w + x)] = c;
    }
    // Fills an ellipse with integer arithmetic, centre included, so radii 7 and 5 cover 15 by 11
    // pixels. Parts beyond the picture are dropped by Put.
    void Disc(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint16_t c)
    {
        for (int32_t y = -ry; y <= ry; ++y)
            for (int32_t x = -rx; x <= rx; ++x)
                if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
                    Put(cx + x, cy + y, c);
    }
    // A barrel from the centre toward heading (0 up the map, 1024 east), len pixels; the
    // tip as a hot spot relative to the ground point.
    void Barrel(int32_t cx, int32_t cy, int32_t heading, int32_t len, uint16_t c, const char* spot)
    {
        // A full turn is 4096 units, and the 0.6 on the vertical step foreshortens the barrel.
        // From (16, 14) with heading 1024 and length 12 the tip lands on (28, 14), which is stored
        // as (12, -8) from the ground point.
        const double a = heading * 2.0 * 3.14159265358979 / 4096.0;
        int32_t tx = cx, ty = cy;
        for (int32_t i = 0; i <= len; ++i) {
            tx = cx + static_cast<int32_t>(std::lround(std::sin(a) * i));
            ty = cy - static_cast<int32_t>(std::lround(std::cos(a) * i * 0.6));
            Put(tx, ty, c);
            Put(tx + 1, ty, c);
        }
        if (spot)
            points.push_back({spot, tx - kCx, ty - kCy});
    }
    std::vector<uint8_t> File()
    {
        datawriters::SpriteFrame f;
        f.colour = colour;
        f.width = w;
        f.height = h;
        f.pixels = px;
        f.points = {{"ORGN", -kCx, -kCy}};   // the ground point on the plot point
        f.points.insert(f.points.end(), points.begin(), points.end());
        return datawriters::SpriteFile({f});
    }
};

std::string GunSpr(const std::string& name) { return name + ".SPR"; }

// A set of activities: per activity its frames for one picture direction (the same
// pictures serve every direction when `turning` is false), written under the folder.
struct SetBuilder {
    datawriters::WadWriter& wad;
    std::string folder;   // "BUILD\\HTOWER\\"
    std::string prefix;   // of the sprite names
    int32_t directions;
    // Grows with each Activity call and reaches the library only through Finish.
    datawriters::ActivitySpec spec;

    // frames[d][f] are drawn for direction d (or d 0 for all); switchFrame per activity.
    template <class Draw>
    void Activity(int32_t act, int32_t frames, int32_t switchFrame, bool turning, Draw draw)
    {
        // All directions are listed even when they share pictures. With turning false, each one
        // names the frames of direction 0, and the drawing function runs for that direction alone.
        datawriters::ActivityBlock block{act, {}, {}};
        for (int32_t d = 0; d < directions; ++d) {
            datawriters::ActivityDirection dir{d, "PLAIN", 0, switchFrame, {}, {}};
            const int32_t drawn = turning ? d : 0;
            for (int32_t f = 0; f < frames; ++f) {
                // Sprites are shared by base name across folders, so each set has its own prefix.
                const std::string name = prefix + std::to_string(act) + "0123456789ABCDEF"[drawn] + std::to_string(f);
                // The description holds the bare name, while the file is stored under folder and
                // extension. Activity 3, direction 10, frame 1 of the tower is HTW3A1. The single
                // hex digit limits a set to sixteen directions.
                dir.frames.push_back(name);
                // Draws a shared picture once instead of storing the same name again for every
                // direction.
                if (d == drawn) {
                    GunPicture p;
                    draw(p, drawn, f);
                    wad.AddFile(GunSpr(folder + name), p.File(), true);
                }
            }
            block.directions.push_back(dir);
        }
        spec.activities.push_back(block);
    }
    void Finish() { wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec)); }
};

// These are RGB565 values, for pictures that keep the default colour mode. Paletted drawings pass
// small indexes instead.
const uint16_t kConcrete = GunRgb(150, 150, 140), kGunSteel = GunRgb(90, 95, 100), kDark = GunRgb(40, 40, 45),
               kGunFlash = GunRgb(255, 230, 90), kLight = GunRgb(255, 255, 180), kAlienSkin = GunRgb(120, 60, 150),
               kAlienGlow = GunRgb(120, 255, 160);

void AddTower(datawriters::WadWriter& wad)
{
    SetBuilder s{wad, "BUILD\\HTOWER\\", "HTW", 16, {}};
    auto turret = [](GunPicture& p, int32_t d, bool open, bool flash) {
        p.Disc(kCx, kCy - 8, 7, 5, open ? kGunSteel : kDark);
        if (open)
            p.Barrel(kCx, kCy - 8, d * 256, 12, kDark, "FIRE");
        // The flash is centred on the barrel's tip, read back from the hot spot Barrel has just
        // added, so the barrel must be drawn first. Adding the ground point turns the offset into
        // picture coordinates again.
        if (flash && !p.points.empty())
            p.Disc(kCx + p.points.back().x, kCy + p.points.back().y, 2, 2, kGunFlash);
    };
    s.Activity(0, 1, 0, false, [&](GunPicture& p, int32_t d, int32_t) { turret(p, d, false, false); });
    // The hatch disc widens from radius 3 to 4 over the two frames, and the switch comes at the
    // last one, frame 1.
    s.Activity(1, 2, 1, false, [&](GunPicture& p, int32_t d, int32_t f) {
        turret(p, d, false, false);
        p.Disc(kCx, kCy - 12, 3 + f, 2, kGunSteel);
    });
    s.Activity(2, 1, 0, true, [&](GunPicture& p, int32_t d, int32_t) { turret(p, d, true, false); });
    // Fires at frame 0, so the switch back to aiming is there too.
    s.Activity(3, 2, 0, true, [&](GunPicture& p, int32_t d, int32_t f) { turret(p, d, true, f == 0); });
    s.Activity(6, 1, 0, false, [](GunPicture& p, int32_t, int32_t) { p.Disc(kCx, kCy - 2, 12, 7, kConcrete); });
    s.Activity(7, 1, 0, false, [](GunPicture& p, int32_t, int32_t) { p.Disc(kCx, kCy - 14, 2, 2, kLight); });
    s.Finish();
}

void AddSam(datawriters::WadWriter& wad)
{
    SetBuilder s{wad, "BUILD\\SAM\\", "SAM", 16, {}};
    static constexpr const char* kSpots[6] = {"FIRA", "FIRB", "FIRC", "FIRD", "FIRE", "FIRF"};
    // Six barrels start two pixels apart, from 5 left to 5 right of the centre, with odd ones a
    // row higher. Each leaves its own hot spot: at direction 0, frame 0, FIRA is (-5, -11). Frame
    // 1 lengthens them by one pixel.
    s.Activity(0, 2, 1, true, [](GunPicture& p, int32_t d, int32_t f) {
        p.Disc(kCx, kCy - 2, 11, 7, kConcrete);
        for (int32_t i = 0; i < 6; ++i)
            p.Barrel(kCx - 5 + 2 * i, kCy - 6 - (i & 1), d * 256, 8 + f, kGunSteel, kSpots[i]);
    });
    s.Finish();
}

void AddAlienTower(datawriters::WadWriter& wad)
{
    SetBuilder s{wad, "BUILD\\ASAM\\", "ASM", 16, {}};
    // Closed, opening, open and firing, closing: a pod whose top opens.
    for (int32_t act = 0; act < 4; ++act)
        s.Activity(act, 2, 1, false, [act](GunPicture& p, int32_t, int32_t f) {
            p.Disc(kCx, kCy - 6, 9, 8, kAlienSkin);
            const int32_t open = act == 0 ? 0 : act == 2 ? 4 : 2 + f;
            if (open > 0)
                p.Disc(kCx, kCy - 12, open, open / 2 + 1, kAlienGlow);
            // The hot spot is the centre of the pod's opening, 12 above the ground point, and is
            // the same in all four activities.
            p.points.push_back({"FIRE", 0, -12});
        });
    s.Finish();
}

// Serves paletted pictures that use indexes 0 to 3: 1 is the given colour, 2 the same at half
// strength and 3 a fixed green. The other entries stay 0, so a new index needs an entry here
// first.
std::vector<uint8_t> PaletteOf(int r, int g, int b)
{
    std::vector<uint16_t> colours(256, 0);
    colours[1] = GunRgb(r, g, b);
    colours[2] = GunRgb(r / 2, g / 2, b / 2);
    colours[3] = GunRgb(120, 255, 160);
    return datawriters::PaletteFile16(colours);
}

void AddSentry(datawriters::WadWriter& wad)
{
    SetBuilder s{wad, "BUILD\\SENTRY\\", "SNT", 1, {}};
    auto body = [](GunPicture& p, int32_t open) {
        // From here the numbers handed to Disc are indexes into PaletteOf's table, which lets the
        // three kinds share one set of pictures and differ by palette.
        p.colour = datawriters::SpriteColour::Pal8;
        p.Disc(kCx, kCy - 4, 8, 6, 1);
        p.Disc(kCx, kCy - 4, 5, 3, 2);
        if (open > 0)
            p.Disc(kCx, kCy - 9, open, open, 3);
        p.points = {{"FIRA", -6, -6}, {"FIRB", 0, -10}, {"FIRC", 6, -6}};
    };
    s.Activity(0, 1, 0, false, [&](GunPicture& p, int32_t, int32_t) { body(p, 0); });
    s.Activity(1, 2, 1, false, [&](GunPicture& p, int32_t, int32_t f) { body(p, 1 + f); });
    // The opening pulses between radius 2 and 3 over the four frames.
    s.Activity(2, 4, 3, false, [&](GunPicture& p, int32_t, int32_t f) { body(p, 2 + (f & 1)); });
    s.Activity(3, 2, 1, false, [&](GunPicture& p, int32_t, int32_t f) { body(p, 2 - f); });
    // One palette per kind: Soft, Ard, RArd.
    const int kColours[3][3] = {{150, 90, 170}, {110, 70, 140}, {170, 60, 90}};
    for (int32_t v = 0; v < 3; ++v) {
        const std::string name = "SENT" + std::to_string(v) + ".PAL";
        // The names must be in the description before Finish writes it; v gives their order.
        s.spec.palettes.push_back(name);
        wad.AddFile(s.folder + name, PaletteOf(kColours[v][0], kColours[v][1], kColours[v][2]), true);
    }
    s.Finish();
}

void AddBunkerAndRocket(datawriters::WadWriter& wad)
{
    GunPicture bunker;
    bunker.Disc(kCx, kCy - 3, 13, 8, kConcrete);
    bunker.Disc(kCx, kCy - 6, 6, 3, kDark);
    bunker.points.push_back({"FIRE", 0, -6});
    wad.AddFile(GunSpr("BUILD\\BUNKER\\MBNK0000"), bunker.File(), true);
    for (const char* name : {"MBKD0000", "2BKD0000", "3BKD0000"}) {
        GunPicture p;
        p.Disc(kCx, kCy - 3, 13, 6, kDark);
        wad.AddFile(GunSpr(std::string("BUILD\\BUNKER\\") + name), p.File(), true);
    }
    // Muzzle flashes of the four quarters: north-east, south-east, south-west, north-west.
    static constexpr const char* kFlashes[4] = {"BFRE0000", "BFR20000", "BFR30000", "BFR40000"};
    for (int32_t q = 0; q < 4; ++q) {
        GunPicture p;
        // Quarter q points at its diagonal: 512 is north-east, 1536 south-east, 2560 south-west
        // and 3584 north-west. The null spot name leaves these pictures without a firing point.
        p.Barrel(kCx, kCy - 6, q * 1024 + 512, 10, kGunFlash, nullptr);
        wad.AddFile(GunSpr(std::string("BUILD\\BUNKER\\") + kFlashes[q]), p.File(), true);
    }

    GunPicture rocket;
    rocket.colour = datawriters::SpriteColour::Pal8;
    // A block seven pixels wide from row 4 to row 21, just above the ground point. The top five
    // rows use the darker index 2.
    for (int32_t y = 4; y < kCy; ++y)
        for (int32_t x = kCx - 3; x <= kCx + 3; ++x)
            rocket.Put(x, y, y < 9 ? 2 : 1);
    wad.AddFile(GunSpr("BUILD\\ROCKET\\MROK0001"), rocket.File(), true);
    const int kColours[3][3] = {{230, 230, 235}, {220, 200, 120}, {180, 200, 230}};
    for (int32_t i = 0; i < 3; ++i)
        wad.AddFile("BUILD\\ROCKET\\PAL" + std::to_string(i + 1) + ".PAL",
                    PaletteOf(kColours[i][0], kColours[i][1], kColours[i][2]), true);
    for (int32_t i = 1; i <= 2; ++i) {
        GunPicture p;
        // The second flame is larger and reaches row 33, so Put cuts off its last two rows.
        p.Disc(kCx, kCy + 2 + i, 2 + i, 3 + 2 * i, kGunFlash);
        wad.AddFile(GunSpr("BUILD\\LAUNCHER\\RTRL000" + std::to_string(i)), p.File(), true);
    }

    GunPicture scorch;
    scorch.Disc(kCx, kCy, 12, 8, GunRgb(60, 55, 50));
    // AddEffects skips names with this SPRITES\SCORCH prefix, so the two do not store the same
    // entry.
    wad.AddFile(GunSpr("SPRITES\\SCORCH4"), scorch.File(), true);
}

// Fills in what the fixed guns share and takes the rest by position: for HumanSAM, radar 400,
// weapon 5, reload time 2, reload delay 30.
datawriters::DListType Gun(const char* name, const char* side, int32_t radar, int32_t weapon, int32_t reloadTime,
                           int32_t reloadDelay)
{
    datawriters::DListType t;
    t.name = name;
    t.side = side;
    t.radius = 16;
    t.surface = "STATIC";
    t.maxSpeed = 0;
    t.maxAmmo = 255;
    t.maxFuel = 255;
    t.ai = {0, 0, 0, 0, 0, 0, 0, 0};
    t.humanHit = std::vector<int32_t>(24, 4);
    t.alienHit = std::vector<int32_t>(24, 4);
    t.classNumber = 5;
    t.selectable = 1;
    t.radar = radar;
    t.reloadTime = reloadTime;
    t.reloadDelay = reloadDelay;
    t.defaultWeapon = weapon;
    t.creationType = "CONSTRUCTED";
    t.weight = 100;
    return t;
}

}  // namespace

std::vector<datawriters::DListType> GunTypes()
{
    std::vector<datawriters::DListType> types = {
        Gun("HumanGunTower", "HUMAN", 352, 0, 1, 20),   Gun("HumanSAM", "HUMAN", 400, 5, 2, 30),
        Gun("HumanBunker", "HUMAN", 250, 0, 3, 12),     Gun("AlienGunTower", "ALIEN", 400, 29, 0, 40),
        Gun("AlienSAM", "ALIEN", 400, 29, 0, 40),       Gun("AlienSentrySoft", "ALIEN", 200, 31, 0, 0),
        Gun("AlienSentryArd", "ALIEN", 220, 31, 0, 0),  Gun("AlienSentryRArd", "ALIEN", 260, 31, 0, 0),
        Gun("HumanRocket", "HUMAN", 0, -1, 0, 0),
    };
    // Relies on the rocket being the last entry; a type added after it would receive these
    // settings instead.
    types.back().selectable = 0;
    types.back().creationType = "LAUNCHER";
    return types;
}

// Entry point for the art. The five steps write to different names and do not depend on each
// other's order.
void AddGunUnits(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kGunLibrary);
    AddTower(wad);
    AddSam(wad);
    AddAlienTower(wad);
    AddSentry(wad);
    AddBunkerAndRocket(wad);
}

}  // namespace gendata
