// The alien side's units drawn in code: the laser and sulphur men (eight directions,
// palettes that age and shield colours), the hover tanks, glider and mine layer
// (sixteen directions), the blob, the silicon carrier, rocks and trees, the pictures
// of the morph table and the type lines of every alien kind.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/object_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Library key that AddAlienUnits looks up. Every picture, palette and table drawn in this file
// goes into this one library; the type lines from AlienTypes are returned to the caller instead.
constexpr const char* kAlienLibrary = "QJ_DATA.WAD";

// Packs 5 bits of red, 6 of green and 5 of blue into 16 bits. Each channel is clamped first,
// because callers may add a highlight that runs past 255, and an unclamped channel would spill
// into its neighbour's bits. (255, 120, 255) gives 31, 30, 31, packed as 0xFBDF.
uint16_t AlienRgb(int r, int g, int b)
{
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Palette indices of the palettised pictures.
enum AlienInk : uint16_t { ALIEN_CLEAR = 0, BODY = 1, HEAD = 2, ALIEN_DARK = 3, ALIEN_FLASH = 4, ALIEN_SHADE = 5, GLOW = 6 };

// A cell holds either a palette index or a packed RGB565 colour; the canvas itself doesn't know
// which. The inks used while drawing must therefore match the colour format later given to Frame.
// Pixels that no shape reaches stay 0.
struct AlienCanvas {
    int32_t w, h;
    std::vector<uint16_t> px;
    AlienCanvas(int32_t width, int32_t height) : w(width), h(height), px(static_cast<size_t>(width * height), ALIEN_CLEAR) {}
    // Clips silently, so shapes may overhang the edge. A later Put overwrites an earlier one,
    // which makes the order of the drawing calls the stacking order.
    void Put(int32_t x, int32_t y, uint16_t ink)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[static_cast<size_t>(y * w + x)] = ink;
    }
    // Both corners are inclusive, so x0 == x1 is a one-pixel column. Swapped corners draw nothing.
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t ink)
    {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                Put(x, y, ink);
    }
    // An ellipse around (cx, cy) with half-axes rx, ry; only its rim when ring.
    void Oval(double cx, double cy, double rx, double ry, uint16_t ink, bool ring = false)
    {
        // Tests every pixel of the canvas at its centre, hence the 0.5. The half-axes are divisors
        // and must not be zero.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                const double r = dx * dx + dy * dy;
                // r is the squared distance in units of the half-axes, so the ring limit of 0.55
                // starts the rim at about 0.74 of the way out, not at 0.55.
                if (r <= 1.0 && (!ring || r >= 0.55))
                    Put(x, y, ink);
            }
    }
    void Line(double x0, double y0, double x1, double y1, uint16_t ink)
    {
        // One step more than the longer span keeps n at 1 or above, so a line of zero length
        // doesn't divide by zero, and successive samples lie less than a pixel apart. From (8, 10)
        // to (8, 4) the span is 6, n is 7 and 8 samples are put.
        const int32_t n = static_cast<int32_t>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int32_t i = 0; i <= n; ++i)
            Put(static_cast<int32_t>(std::lround(x0 + (x1 - x0) * i / n)),
                static_cast<int32_t>(std::lround(y0 + (y1 - y0) * i / n)), ink);
    }
    // Callers give all points in canvas coordinates; they leave here relative to the plot point.
    // For a soldier with plot point (8, 18) the ORGN is (-8, -18), and a muzzle at (14, 10)
    // becomes (6, -8). The pixels are copied, so the canvas stays usable.
    datawriters::SpriteFrame Frame(int32_t ox, int32_t oy, std::vector<datawriters::SpritePoint> points = {},
                                   datawriters::SpriteColour colour = datawriters::SpriteColour::Pal8) const
    {
        datawriters::SpriteFrame f;
        f.colour = colour;
        f.width = w;
        f.height = h;
        f.pixels = px;
        // The plot point is the picture's (ox, oy): the origin is the offset back to its corner.
        f.points = {{"ORGN", -ox, -oy}};
        for (datawriters::SpritePoint& p : points)
            f.points.push_back({p.tag, p.x - ox, p.y - oy});
        return f;
    }
};

std::string AlienSpr(const std::string& name) { return name + ".SPR"; }

// The three arguments are colours already packed by AlienRgb. Dark, flash and shade are the same
// for every unit, so a picture can be recoloured by palette alone as long as it sticks to the
// AlienInk indices. All other entries stay 0.
std::vector<uint8_t> AlienPalette(uint16_t body, uint16_t head, uint16_t glow)
{
    std::vector<uint16_t> colours(256, 0);
    colours[BODY] = body;
    colours[HEAD] = head;
    colours[ALIEN_DARK] = AlienRgb(30, 30, 40);
    colours[ALIEN_FLASH] = AlienRgb(255, 120, 255);
    colours[ALIEN_SHADE] = AlienRgb(20, 20, 20);
    colours[GLOW] = glow;
    return datawriters::PaletteFile16(colours);
}

// Screen direction of a 12-bit heading: heading 0 points up the screen.
std::pair<double, double> Toward(int32_t heading)
{
    // 4096 units make a full turn. The cosine is negated because y grows downwards: heading 0
    // gives (0, -1), up, and 1024 gives (1, 0), right.
    const double a = heading * 2.0 * 3.14159265358979 / 4096.0;
    return {std::sin(a), -std::cos(a)};
}

// ---- foot soldiers

constexpr int32_t kManW = 16, kManH = 20, kAlienFeetX = 8, kAlienFeetY = 18;

// These numbers are written out twice, as the activity number of a block and as part of each
// picture's file name, so changing one renames its pictures too.
enum FootAct { WALK = 0, FIRE = 1, STAND = 2, HIT = 3, DIE = 4, RECOVER = 7, SHIELD_BACK = 8, SHIELD_FRONT = 9,
               TO_BLOB = 13, FIDGET = 14 };
struct FootActivity {
    int32_t act;
    int32_t frames;
};
// The counts are tied to the frame tests in Alien: walking lifts a leg at frames 1 and 3, firing
// flashes at frame 1, dying lies down from frame 2. TO_BLOB uses 8 - frame as a half-axis, so it
// must stay below nine frames.
constexpr std::array<FootActivity, 10> kFootActs{{{WALK, 4}, {FIRE, 3}, {STAND, 1}, {HIT, 2}, {DIE, 6}, {RECOVER, 2},
                                                  {SHIELD_BACK, 4}, {SHIELD_FRONT, 4}, {TO_BLOB, 6}, {FIDGET, 3}}};

// One frame of an alien soldier facing direction d (0..4 drawn, the rest mirrored).
datawriters::SpriteFrame Alien(int32_t d, int32_t act, int32_t frame)
{
    // Shield, blob and late death frames return early with pictures of their own. Every other case
    // shares one standing pose that is shifted by lean, sink, nod and lift.
    AlienCanvas c(kManW, kManH);
    const auto [sx, sy] = Toward(d * 512);
    if (act == SHIELD_BACK || act == SHIELD_FRONT) {
        // Half a glowing ring behind or in front of the soldier, breathing.
        AlienCanvas ring(kManW + 8, kManH + 4);
        // Odd frames are one pixel wider, so the half-axes alternate between 10 by 12 and 11 by
        // 13.
        const double r = 10.0 + frame % 2;
        for (int32_t y = 0; y < ring.h; ++y)
            for (int32_t x = 0; x < ring.w; ++x) {
                const double dx = (x + 0.5 - ring.w / 2.0) / r, dy = (y + 0.5 - ring.h / 2.0) / (r + 2);
                const double q = dx * dx + dy * dy;
                // The back layer keeps rows 0 to 11 and the front layer rows 12 to 23, so the two
                // together close the ring without sharing a row. The limit 0.7 is again a squared
                // distance.
                if (q <= 1.0 && q >= 0.7 && ((act == SHIELD_BACK) == (y < ring.h / 2)))
                    ring.Put(x, y, GLOW);
            }
        // Plotted at (12, 22), so the ring's centre lies 10 pixels above the soldier's feet even
        // though this canvas is larger than his.
        return ring.Frame(ring.w / 2, ring.h - 2);
    }
    if (act == TO_BLOB) {
        // The soldier melts into a round blob.
        const double rx = 4 + frame, ry = 8 - frame;
        // The centre is ry above the feet line, so the bottom stays on the ground while the body
        // goes from 4 by 8 at frame 0 to 9 by 3 at frame 5. The widest frames are clipped by the
        // 16-pixel canvas.
        c.Oval(kAlienFeetX, kAlienFeetY - ry, rx, ry, BODY);
        // The head rides two pixels below the top of the body, sinking from y 4 at frame 0 to y 14
        // at frame 5.
        c.Oval(kAlienFeetX, kAlienFeetY - 2 * ry + 2, 3, 2, HEAD);
        return c.Frame(kAlienFeetX, kAlienFeetY);
    }
    if (act == DIE && frame >= 2) {
        // The lying body moves up two pixels per frame: top is 16 at frame 2 and 10 at frame 5.
        // From frame 4 a shade line marks the ground on row 18.
        const int32_t top = 18 - (frame - 1) * 2;
        c.Oval(8, top + 2, 7, 2.5, BODY);
        c.Oval(13, top + 1, 2.5, 2, HEAD);
        if (frame >= 4)
            c.Box(2, 18, 13, 18, ALIEN_SHADE);
        return c.Frame(kAlienFeetX, kAlienFeetY);
    }
    // A hit throws the soldier back against his facing, further with each frame: facing right, the
    // lean is -1 and then -2. Facing up or down gives 0.
    const int32_t lean = act == HIT ? static_cast<int32_t>(-std::lround(sx * (frame + 1))) : 0;
    // Only death frames 0 and 1 get here, sinking 2 and 4 pixels. The torso's lower edge stays at
    // row 13, so the body shortens instead of sliding through the legs.
    const int32_t sink = act == DIE ? 2 * (frame + 1) : 0;
    const int32_t nod = act == FIDGET ? (frame == 1 ? 1 : 0) : 0;
    c.Oval(8 + lean, 4 + sink + nod, 3.5, 3, HEAD);                      // the big head
    c.Put(7 + lean + static_cast<int32_t>(std::lround(sx * 2)), 4 + sink, ALIEN_DARK);   // eye toward the facing
    c.Box(6 + lean, 7 + sink, 9 + lean, 13, BODY);
    c.Box(6 + lean, 7 + sink, 6 + lean, 13, ALIEN_SHADE);
    // A lifted leg is drawn two pixels shorter: the left one at frame 1, the right one at frame 3,
    // with both down at 0 and 2.
    const int32_t lift = act == WALK ? frame : 0;
    c.Box(6, 14, 6, 18 - (lift == 1 ? 2 : 0), ALIEN_DARK);
    c.Box(9, 14, 9, 18 - (lift == 3 ? 2 : 0), ALIEN_DARK);
    // The arm starts from the leaning, sinking body and reaches 6 pixels toward the facing, so the
    // FIRE point below follows the pose. Facing right and standing, its tip is (14, 10).
    const double ax = 8 + lean, ay = 10 + sink;
    const double tipX = ax + sx * 6, tipY = ay + sy * 6;
    c.Line(ax, ay, tipX, tipY, HEAD);
    // The flash lasts a single frame and is drawn after the arm so that it covers the hand.
    if (act == FIRE && frame == 1)
        c.Box(static_cast<int32_t>(tipX) - 1, static_cast<int32_t>(tipY) - 1, static_cast<int32_t>(tipX),
              static_cast<int32_t>(tipY), ALIEN_FLASH);
    return c.Frame(kAlienFeetX, kAlienFeetY,
                   {{"FIRE", static_cast<int32_t>(std::lround(tipX)), static_cast<int32_t>(std::lround(tipY))}});
}

// young and old are the two ends of the body colour's ageing ramp; the head colour is the same at
// every age.
struct FootSpec {
    const char* folder;   // with the trailing backslash
    const char* stem;
    std::array<int, 3> young, old, head;
};

// Pictures and palettes are written while the spec is filled with their names, and the spec goes
// out last, when it is complete. Activities name pictures without folder or extension; both are
// added only for the library entry. One kind gets 27 frames in five directions plus 8 shield
// frames, 143 pictures besides the shadow.
void AddFoot(datawriters::WadWriter& wad, const FootSpec& k)
{
    datawriters::ActivitySpec spec;
    const std::string folder = k.folder;
    const std::string shadow = std::string(k.stem) + "SH";
    wad.AddFile(AlienSpr(folder + shadow), [] {
        AlienCanvas s(12, 4);
        s.Oval(6, 2, 6, 2, ALIEN_SHADE);
        return datawriters::SpriteFile({s.Frame(6, 2)});
    }(), true);
    for (const FootActivity& a : kFootActs) {
        datawriters::ActivityBlock block{a.act, {shadow}, {}};
        for (int32_t d = 0; d < 8; ++d) {
            // A shield ring looks the same from every side, so all eight directions share the
            // pictures of direction 0 and none is mirrored.
            const bool layer = a.act == SHIELD_BACK || a.act == SHIELD_FRONT;
            // Directions 5, 6 and 7 reuse 3, 2 and 1, flipped left to right.
            const int32_t drawn = layer ? 0 : d <= 4 ? d : 8 - d;
            datawriters::ActivityDirection dir{d, d <= 4 || layer ? "PLAIN" : "XFLIP", 0, a.frames - 1, {}, {}};
            for (int32_t f = 0; f < a.frames; ++f) {
                // Direction 5 of walking, frame 2, for the stem AL is named AL0D3F2, the same name
                // direction 3 uses.
                const std::string name = std::string(k.stem) + std::to_string(a.act) + "D" + std::to_string(drawn) +
                                         "F" + std::to_string(f);
                dir.frames.push_back(name);
                // Only a drawn direction adds its file; mirrored ones just repeat the name.
                // Without this test the same entry would be added twice.
                if (d == drawn)
                    wad.AddFile(AlienSpr(folder + name), datawriters::SpriteFile({Alien(drawn, a.act, f)}), true);
            }
            block.directions.push_back(dir);
        }
        spec.activities.push_back(block);
    }
    // Ten colours of age from young to old, then the two shield colours at 10 and 13.
    for (int32_t v = 0; v < 14; ++v) {
        // Ageing stops at step 9, so palettes 10 to 13 keep the oldest body and differ from it
        // only in glow, if at all.
        const int t = std::min(v, 9);
        // Multiplies before dividing so that integer division loses little. A green channel going
        // from 200 to 110 is 200 - 90 * 4 / 9 = 160 at step 4. Steps 0 and 9 hit the two ends
        // exactly.
        const auto mix = [&](size_t i) { return k.young[i] + (k.old[i] - k.young[i]) * t / 9; };
        // Palette 10 alone glows orange; all the others, 13 included, share the light blue.
        const uint16_t glow = v == 10 ? AlienRgb(255, 200, 60) : AlienRgb(90, 200, 255);
        const std::string name = std::string(k.stem) + std::to_string(v) + ".PAL";
        spec.palettes.push_back(name);
        wad.AddFile(folder + name, AlienPalette(AlienRgb(mix(0), mix(1), mix(2)), AlienRgb(k.head[0], k.head[1], k.head[2]), glow),
                    true);
    }
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
}

// ---- machines with sixteen directions

using Drawer = std::function<datawriters::SpriteFrame(int32_t heading, int32_t frame)>;

// Frames of an activity in sixteen directions: 0 to 8 drawn, 9 to 15 mirrored.
datawriters::ActivityBlock Directions16(datawriters::WadWriter& wad, const std::string& folder,
                                        const std::string& stem, int32_t act, int32_t frames, const Drawer& draw,
                                        std::vector<std::string> shadows = {}, std::optional<int32_t> fire = {})
{
    // Writes the pictures at once but only returns the block; the caller must push it into its
    // spec. The shadow names and the optional fire frame are passed through unchanged, the latter
    // to all sixteen directions.
    datawriters::ActivityBlock block{act, std::move(shadows), {}};
    for (int32_t d = 0; d < 16; ++d) {
        // Direction 9 reuses 7 and direction 15 reuses 1. Both 0 and 8 lie on the mirror axis and
        // are drawn themselves.
        const int32_t drawn = d <= 8 ? d : 16 - d;
        datawriters::ActivityDirection dir{d, d <= 8 ? "PLAIN" : "XFLIP", 0, frames - 1, {}, fire};
        for (int32_t f = 0; f < frames; ++f) {
            const std::string name = stem + std::to_string(act) + "D" + std::to_string(drawn) + "F" + std::to_string(f);
            dir.frames.push_back(name);
            // Nine of the sixteen directions are drawn. A step of 256 turns the direction number
            // into the 12-bit heading that Toward expects, 16 * 256 being a full turn.
            if (d == drawn)
                wad.AddFile(AlienSpr(folder + name), datawriters::SpriteFile({draw(drawn * 256, f)}), true);
        }
        block.directions.push_back(dir);
    }
    return block;
}

// Fills the whole canvas with an ellipse and plots it at its centre. Returns the bare name so the
// caller can list it as a shadow in an activity.
std::string AlienShadow(datawriters::WadWriter& wad, const std::string& folder, const std::string& name, int32_t w,
                   int32_t h)
{
    AlienCanvas s(w, h);
    s.Oval(w / 2.0, h / 2.0, w / 2.0, h / 2.0, ALIEN_SHADE);
    wad.AddFile(AlienSpr(folder + name), datawriters::SpriteFile({s.Frame(w / 2, h / 2)}), true);
    return name;
}

// A hover hull: a rounded body with a darker skirt and a nose mark toward the heading.
datawriters::SpriteFrame AlienHull(int32_t heading, int32_t frame, bool withMount)
{
    AlienCanvas c(32, 24);
    const auto [sx, sy] = Toward(heading);
    // The hull is longer along its heading: the skirt is 13 by 8 when facing sideways and 11 by 10
    // when facing up or down. The body, drawn over it, is one pixel smaller and one higher, which
    // leaves the skirt showing below.
    c.Oval(16, 13, 13 - std::abs(sy) * 2, 8 + std::abs(sy) * 2, ALIEN_SHADE);
    c.Oval(16, 12, 12 - std::abs(sy) * 2, 7 + std::abs(sy) * 2, BODY);
    c.Line(16, 12, 16 + sx * 10, 12 + sy * 6, HEAD);
    // A light at the tail, opposite the nose mark, that blinks with the frame. At heading 0 it
    // sits at (16, 17).
    c.Put(16 + static_cast<int32_t>(std::lround(-sx * 9)), 12 + static_cast<int32_t>(std::lround(-sy * 5)),
          frame % 2 ? GLOW : ALIEN_DARK);
    std::vector<datawriters::SpritePoint> points;
    // The mount ends up at (0, -2) from the plot point at every heading. A hull without a separate
    // turret leaves it out.
    if (withMount)
        points.push_back({"PGUN", 16, 10});
    return c.Frame(16, 12, points);
}

datawriters::SpriteFrame AlienTurret(int32_t heading, int32_t length)
{
    AlienCanvas c(32, 24);
    const auto [sx, sy] = Toward(heading);
    c.Oval(16, 12, 4, 3, HEAD);
    // The vertical reach is shortened to 0.7, so a barrel of 13 ends 13 pixels away when facing
    // right but only about 9 when facing up. The FIRE point is taken from the same tip and follows
    // the barrel.
    const double tipX = 16 + sx * length, tipY = 12 + sy * length * 0.7;
    c.Line(16, 12, tipX, tipY, ALIEN_DARK);
    return c.Frame(16, 12, {{"FIRE", static_cast<int32_t>(std::lround(tipX)), static_cast<int32_t>(std::lround(tipY))}});
}

datawriters::SpriteFrame Wing(int32_t heading)
{
    AlienCanvas c(32, 32);
    const auto [sx, sy] = Toward(heading);
    // A delta: nose ahead, two wing tips behind to either side.
    const double nx = 16 + sx * 12, ny = 16 + sy * 12;
    // (-sy, sx) is the heading turned by a quarter, so each wing tip is 8 pixels behind the centre
    // and 11 to one side. At heading 0 the nose is (16, 4) and the tips are (27, 24) and (5, 24).
    const double lx = 16 - sx * 8 - sy * 11, ly = 16 - sy * 8 + sx * 11;
    const double rx = 16 - sx * 8 + sy * 11, ry = 16 - sy * 8 - sx * 11;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // The sign tells on which side of the edge from a to b the pixel's centre lies.
            const auto side = [&](double ax, double ay, double bx, double by) {
                return (bx - ax) * (y + 0.5 - ay) - (by - ay) * (x + 0.5 - ax);
            };
            const double a = side(nx, ny, lx, ly), b = side(lx, ly, rx, ry), e = side(rx, ry, nx, ny);
            // A pixel is inside when it lies on the same side of all three edges. Accepting either
            // sign makes the order of the corners irrelevant, and a zero counts as inside.
            if ((a >= 0 && b >= 0 && e >= 0) || (a <= 0 && b <= 0 && e <= 0))
                c.Put(x, y, BODY);
        }
    c.Line(16, 16, nx, ny, HEAD);
    return c.Frame(16, 16, {{"FIRE", static_cast<int32_t>(std::lround(nx)), static_cast<int32_t>(std::lround(ny))}});
}

datawriters::SpriteFrame Glow(int32_t frame)
{
    AlienCanvas c(8, 8);
    // The radius grows from 1.5 to 3.9 over four frames and then starts again, just fitting the
    // 8-pixel canvas.
    c.Oval(4, 4, 1.5 + frame % 4 * 0.8, 1.5 + frame % 4 * 0.8, GLOW);
    return c.Frame(4, 4);
}

void AddTank(datawriters::WadWriter& wad, const std::string& folder, const std::string& stem, int32_t barrel,
             std::array<int, 3> body)
{
    datawriters::ActivitySpec spec;
    const std::string shadow = AlienShadow(wad, folder, stem + "SH", 28, 12);
    // Activity 0 is the hull and activity 2 the turret. They can share folder and stem because the
    // activity number is part of each picture's name.
    spec.activities.push_back(Directions16(wad, folder, stem, 0, 2,
                                           [](int32_t h, int32_t f) { return AlienHull(h, f, true); }, {shadow}));
    spec.activities.push_back(Directions16(wad, folder, stem, 2, 1,
                                           [barrel](int32_t h, int32_t) { return AlienTurret(h, barrel); }, {shadow}));
    // Palette 1 is the flash of a hit.
    spec.palettes = {stem + "0.PAL", stem + "1.PAL"};
    // The file names are taken from the spec's own list, so the list and the library entries can't
    // drift apart.
    wad.AddFile(folder + spec.palettes[0], AlienPalette(AlienRgb(body[0], body[1], body[2]), AlienRgb(170, 220, 120),
                                                   AlienRgb(120, 255, 160)), true);
    wad.AddFile(folder + spec.palettes[1], AlienPalette(AlienRgb(255, 255, 255), AlienRgb(255, 255, 200), AlienRgb(255, 255, 255)), true);
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
}

void AddGlider(datawriters::WadWriter& wad)
{
    const std::string folder = "SPRITES\\GLIDDER\\";
    datawriters::ActivitySpec spec;
    spec.activities.push_back(Directions16(wad, folder, "GL", 0, 1, [](int32_t h, int32_t) { return Wing(h); }));
    // The glow ignores the heading, so the nine drawn directions hold identical pictures, four
    // frames each.
    spec.activities.push_back(Directions16(wad, folder, "GL", 1, 4, [](int32_t, int32_t f) { return Glow(f); }));
    spec.palettes = {"GLIDDER.PAL"};
    wad.AddFile(folder + "GLIDDER.PAL", AlienPalette(AlienRgb(110, 60, 150), AlienRgb(200, 160, 255), AlienRgb(120, 255, 200)), true);
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
    AlienCanvas s(28, 28);
    // This picture is stored as RGB565, so its ink is a packed colour, not an AlienInk index.
    s.Oval(14, 14, 12, 6, AlienRgb(10, 10, 10));
    wad.AddFile(AlienSpr(folder + "TTSHADOW"), datawriters::SpriteFile({s.Frame(14, 14, {}, datawriters::SpriteColour::Rgb565)}),
                true);
}

void AddMineLayer(datawriters::WadWriter& wad)
{
    const std::string folder = "SPRITES\\MINELAYR\\";
    datawriters::ActivitySpec spec;
    const std::string shadow = AlienShadow(wad, folder, "MLSH", 28, 12);
    spec.activities.push_back(Directions16(wad, folder, "ML", 0, 2,
                                           [](int32_t h, int32_t f) { return AlienHull(h, f, false); }, {shadow}));
    // Laying: the hatch at the back opens, the mine drops at frame 3.
    spec.activities.push_back(Directions16(
        wad, folder, "ML", 1, 6,
        [](int32_t h, int32_t f) {
            // AlienHull returns a finished frame, not a canvas, so the hatch is set directly in
            // its pixels. The 32 and 23 below must match the hull's 32 by 24 size.
            datawriters::SpriteFrame hull = AlienHull(h, f, false);
            const auto [sx, sy] = Toward(h);
            // The hatch is at the tail, opposite the heading: (5, 12) when facing right, (16, 19)
            // when facing up.
            const int32_t bx = 16 + static_cast<int32_t>(std::lround(-sx * 11));
            const int32_t by = 12 + static_cast<int32_t>(std::lround(-sy * 7));
            if (f >= 2 && f <= 4)
                hull.pixels[static_cast<size_t>(std::clamp(by, 0, 23) * 32 + std::clamp(bx, 0, 31))] = ALIEN_FLASH;
            // Points pushed onto a finished frame skip the conversion in Frame, so the plot point
            // (16, 12) is subtracted by hand. Every frame carries the point, not only the one that
            // fires.
            hull.points.push_back({"FIRE", bx - 16, by - 12});
            return hull;
        },
        {shadow}, 3));
    spec.palettes = {"MINELAYR.PAL"};
    wad.AddFile(folder + "MINELAYR.PAL", AlienPalette(AlienRgb(90, 130, 70), AlienRgb(200, 200, 90), AlienRgb(255, 230, 90)), true);
    wad.AddFile(folder + "ACTIVITY.TXT", datawriters::ActivityFile(spec));
}

// ---- single pictures

datawriters::SpriteFrame AlienPicture(int32_t w, int32_t h, const std::function<void(AlienCanvas&)>& draw, bool rgb = true)
{
    // draw runs before this returns, so a callback may capture locals by reference. With rgb left
    // true it must draw in AlienRgb colours, with false in AlienInk indices. The plot point is the
    // middle of the second row from the bottom.
    AlienCanvas c(w, h);
    draw(c);
    return c.Frame(w / 2, h - 2, {}, rgb ? datawriters::SpriteColour::Rgb565 : datawriters::SpriteColour::Pal8);
}

void AddBlob(datawriters::WadWriter& wad)
{
    wad.AddFile("SPRITES\\ANEW\\PALS\\PAL1.PAL", AlienPalette(AlienRgb(90, 200, 90), AlienRgb(160, 255, 140), AlienRgb(60, 140, 60)),
                true);
    wad.AddFile("SPRITES\\ANEW\\PALS\\PAL3.PAL", AlienPalette(AlienRgb(60, 120, 200), AlienRgb(120, 200, 255), AlienRgb(90, 200, 255)),
                true);
    // Picture 8 is 10 by 8 and picture 7 is 11 by 7, so switching between them makes the blob
    // wobble.
    for (int32_t odd = 0; odd < 2; ++odd)
        wad.AddFile(AlienSpr(odd ? "SPRITES\\ANEW\\ALVA0007" : "SPRITES\\ANEW\\ALVA0008"),
                    datawriters::SpriteFile({AlienPicture(24, 20, [odd](AlienCanvas& c) {
                        c.Oval(12, 11, 10 + odd, 8 - odd, BODY);
                        c.Oval(10, 8, 4, 3, HEAD);
                    }, false)}),
                    true);
    // Back layers 5..8 and front layers 1..4, a ring that grows with the index.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t front = 0; front < 2; ++front) {
            // For i = 2 the front layer is SHLD0003 and the back layer SHLD0007.
            const std::string name = "SPRITES\\ANEW\\SHLD000" + std::to_string(i + (front ? 1 : 5));
            wad.AddFile(AlienSpr(name), datawriters::SpriteFile({AlienPicture(32, 28, [i, front](AlienCanvas& c) {
                            // The half-axes go from 11 by 9 to 14 by 12, so even the largest ring
                            // stays inside the 32 by 28 canvas.
                            const double r = 11 + i;
                            for (int32_t y = 0; y < c.h; ++y)
                                for (int32_t x = 0; x < c.w; ++x) {
                                    const double dx = (x + 0.5 - 16) / r, dy = (y + 0.5 - 15) / (r - 2);
                                    const double q = dx * dx + dy * dy;
                                    // Front layers keep row 15 and below, back layers the rows
                                    // above it, so a pair with the same i closes into one ring.
                                    if (q <= 1.0 && q >= 0.75 && ((y >= 15) == (front == 1)))
                                        c.Put(x, y, BODY);
                                }
                        }, false)}),
                        true);
        }
}

void AddScenery(datawriters::WadWriter& wad)
{
    wad.AddFile(AlienSpr("SPRITES\\MROC0001"), datawriters::SpriteFile({AlienPicture(24, 18, [](AlienCanvas& c) {
                    c.Oval(12, 10, 11, 7, AlienRgb(120, 115, 110));
                    c.Oval(9, 8, 5, 3, AlienRgb(160, 155, 150));
                })}),
                true);
    wad.AddFile(AlienSpr("SPRITES\\ANEW\\MORPH\\ROCKSHAD"), datawriters::SpriteFile({AlienPicture(26, 10, [](AlienCanvas& c) {
                    c.Oval(13, 5, 12, 4, AlienRgb(10, 10, 10));
                })}),
                true);
    wad.AddFile(AlienSpr("BUILD\\TREE\\PINE\\M1PN0000"), datawriters::SpriteFile({AlienPicture(20, 34, [](AlienCanvas& c) {
                    // The trunk comes first so that the lowest tier covers its top two rows.
                    c.Box(9, 26, 11, 33, AlienRgb(100, 70, 40));
                    // Three tiers of ten rows start eight rows apart, so each overlaps the foot of
                    // the one above, wider and darker. Their last rows reach 6, 9 and 11 pixels to
                    // each side; the widest overhangs the 20-pixel canvas and is clipped.
                    for (int32_t tier = 0; tier < 3; ++tier)
                        for (int32_t y = 0; y < 10; ++y)
                            c.Box(10 - y * (tier + 3) / 4, 2 + tier * 8 + y, 10 + y * (tier + 3) / 4, 2 + tier * 8 + y,
                                  AlienRgb(30, 110 - tier * 15, 40));
                })}),
                true);
    wad.AddFile(AlienSpr("SPRITES\\JUPITAN\\MJUP0001"), datawriters::SpriteFile({AlienPicture(28, 22, [](AlienCanvas& c) {
                    c.Oval(14, 11, 13, 8, AlienRgb(150, 90, 190));
                    c.Oval(14, 9, 6, 4, AlienRgb(230, 230, 120));
                })}),
                true);
    wad.AddFile(AlienSpr("SPRITES\\JUPITAN\\MJUPSHAD"), datawriters::SpriteFile({AlienPicture(28, 10, [](AlienCanvas& c) {
                    c.Oval(14, 5, 13, 4, AlienRgb(10, 10, 10));
                })}),
                true);
    wad.AddFile(AlienSpr("SPRITES\\ANEW\\DEATH\\ALDF0001"), datawriters::SpriteFile({AlienPicture(14, 8, [](AlienCanvas& c) {
                    c.Oval(7, 4, 7, 4, AlienRgb(60, 120, 50));
                })}),
                true);
}

// The pictures the morph table fades between, and the table itself: row 0 the laser
// man, 1..5 the disguises, 6 a bike, 7 the carrier, 8 a full silicon store, 9..14 the
// morph kinds, 15 the blob.
void AddMorphTable(datawriters::WadWriter& wad)
{
    struct Row {
        const char* result;
        const char* picture;
        std::array<int, 3> colour;
        int32_t flag;
    };
    // The position in this array is the row number written to the table, so inserting or
    // reordering entries renumbers the rows after them.
    static constexpr std::array<Row, 16> kRows{{
        {"AlienLaserMan", "MLASER", {90, 200, 90}, 0},   {"HumanJeep", "MJEEP", {150, 140, 90}, 0},
        {"HumanTrooper", "MTROOP", {90, 120, 60}, 0},    {"RockObject", "MROCK", {120, 115, 110}, 0},
        {"TreeObject", "MTREE", {30, 110, 40}, 0},       {"HumanTank", "MTANK", {110, 120, 80}, 0},
        {"NULL", "MBIKE", {140, 60, 50}, 0},             {"SiliconCarrier", "MJUP", {150, 90, 190}, 0},
        {"NULL", "MSILO", {200, 200, 220}, 0},           {"AlienTank", "MATANK", {80, 150, 110}, 1},
        {"AlienTank2", "MATANK2", {60, 120, 150}, 1},    {"AlienMineLayer", "MMINE", {90, 130, 70}, 1},
        {"AlienGunTower", "MATOWER", {130, 90, 160}, 1}, {"AlienGlidder", "MGLIDE", {110, 60, 150}, 1},
        {"AlienSulphurMan", "MSULF", {220, 200, 60}, 1}, {"NULL", "MBLOB", {90, 200, 90}, 0},
    }};
    std::vector<datawriters::MorphLine> lines;
    for (int32_t i = 0; i < static_cast<int32_t>(kRows.size()); ++i) {
        const Row& r = kRows[static_cast<size_t>(i)];
        const std::string sprite = std::string("SPRITES\\ANEW\\MORPH\\") + r.picture;
        // The highlight adds 60 to each channel and relies on the clamp in AlienRgb: the silicon
        // store's (200, 200, 220) would otherwise become (260, 260, 280).
        wad.AddFile(AlienSpr(sprite), datawriters::SpriteFile({AlienPicture(24, 24, [&r](AlienCanvas& c) {
                        c.Oval(12, 13, 10, 9, AlienRgb(r.colour[0], r.colour[1], r.colour[2]));
                        c.Oval(12, 10, 5, 4, AlienRgb(r.colour[0] + 60, r.colour[1] + 60, r.colour[2] + 60));
                    })}),
                    true);
        lines.push_back({i, r.result, sprite, "NULL", -1, r.flag});
    }
    wad.AddFile("GFX\\AL_MORPH.TAB", datawriters::MorphTable(lines));
}

// Fills in what the alien kinds have in common. Callers override single fields afterwards, so
// changing a value here changes every kind that doesn't set its own.
datawriters::DListType AlienType(const std::string& name, int32_t radius, const std::string& surface,
                                 std::vector<int32_t> ai)
{
    datawriters::DListType t;
    t.name = name;
    t.side = "ALIEN";
    t.radius = radius;
    t.surface = surface;
    t.ai = std::move(ai);
    // With parentheses this is 24 entries of 10; braces would make a list of just the two numbers.
    t.humanHit = std::vector<int32_t>(24, 10);
    t.alienHit = std::vector<int32_t>(24, 4);
    t.routeMode = 0;
    t.maxSpeed = 3;
    t.maxAmmo = 100;
    t.maxFuel = 255;
    t.selectable = 1;
    t.radar = 240;
    t.weight = 10;
    return t;
}

}  // namespace

// ACTIVITY.TXT has a fixed name, so each unit that writes one needs a folder of its own.
void AddAlienUnits(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kAlienLibrary);
    AddFoot(wad, {"SPRITES\\ANEW\\ALAN\\", "AL", {90, 200, 90}, {120, 110, 150}, {160, 240, 140}});
    AddFoot(wad, {"SPRITES\\ANEW\\SULF\\", "SU", {220, 200, 60}, {150, 120, 60}, {250, 240, 150}});
    AddTank(wad, "SPRITES\\HTANK\\", "HT", 10, {80, 150, 110});
    AddTank(wad, "SPRITES\\HTANK2\\", "HU", 13, {60, 120, 150});
    AddGlider(wad);
    AddMineLayer(wad);
    AddBlob(wad);
    AddScenery(wad);
    AddMorphTable(wad);
}

std::vector<datawriters::DListType> AlienTypes()
{
    // CONTROL, HUNT, RAMPAGE, GUARD, ESCORT, SEEK, PATROL of each kind.
    constexpr int32_t kFootModes[] = {8, 10, 11, 27, 29, 30, 33, 0};
    const std::vector<int32_t> foot(std::begin(kFootModes), std::end(kFootModes));
    // Same slot order as for the foot soldiers. The PATROL slot and the unnamed eighth one are 0.
    const std::vector<int32_t> tank = {9, 13, 12, 28, 31, 32, 0, 0};
    std::vector<datawriters::DListType> types;

    // Of the kinds that set a creation type, this is the only one with AGEN; the others use
    // MORPHING. The names here are spelled as in the result column of the morph table, so a rename
    // has to be made in both.
    datawriters::DListType laser = AlienType("AlienLaserMan", 8, "LAND", foot);
    laser.classNumber = 1;
    laser.reloadTime = 2;
    laser.reloadDelay = 24;
    laser.fireDelay = 6;
    laser.defaultWeapon = 24;
    laser.creationType = "AGEN";
    types.push_back(laser);

    datawriters::DListType sulphur = AlienType("AlienSulphurMan", 8, "LAND", foot);
    sulphur.classNumber = 1;
    sulphur.reloadTime = 0;
    sulphur.reloadDelay = 40;
    sulphur.fireDelay = 10;
    sulphur.defaultWeapon = 27;
    sulphur.creationType = "MORPHING";
    types.push_back(sulphur);

    // The two tanks differ only in name and weapon.
    for (const auto& [name, weapon] : {std::pair{"AlienTank", 25}, std::pair{"AlienTank2", 32}}) {
        datawriters::DListType t = AlienType(name, 14, "LAND", tank);
        t.classNumber = 2;
        t.maxSpeed = 4;
        t.reloadTime = 2;
        t.reloadDelay = 30;
        t.fireDelay = 8;
        t.defaultWeapon = weapon;
        t.creationType = "MORPHING";
        t.weight = 40;
        types.push_back(t);
    }

    // Only the CONTROL and GUARD slots are filled. Ammunition is cut from the common 100 to 12.
    datawriters::DListType mines = AlienType("AlienMineLayer", 14, "LAND", {25, 0, 0, 28, 0, 0, 0, 0});
    mines.classNumber = 2;
    mines.maxAmmo = 12;
    mines.fireDelay = 40;
    mines.defaultWeapon = 28;
    mines.creationType = "MORPHING";
    types.push_back(mines);

    // The only kind here with a route mode other than 0. It also replaces the common speed,
    // ammunition and fuel, and fills just the first three mode slots.
    datawriters::DListType glider = AlienType("AlienGlidder", 12, "AIR", {26, 43, 35, 0, 0, 0, 0, 0});
    glider.classNumber = 3;
    glider.routeMode = 2;
    glider.maxSpeed = 8;
    glider.maxAmmo = 20;
    glider.maxFuel = 200;
    glider.fireDelay = 30;
    glider.defaultWeapon = 26;
    glider.creationType = "MORPHING";
    types.push_back(glider);

    // From here on come kinds with all mode slots 0 that can't be selected. They set no class,
    // weapon or creation type, so those fields keep whatever DListType starts with.
    datawriters::DListType blob = AlienType("AlienBlob", 12, "LAND", {0, 0, 0, 0, 0, 0, 0, 0});
    blob.selectable = 0;
    types.push_back(blob);
    datawriters::DListType carrier = AlienType("SiliconCarrier", 12, "AIR", {0, 0, 0, 0, 0, 0, 0, 0});
    carrier.selectable = 0;
    types.push_back(carrier);
    datawriters::DListType transition = AlienType("T_Object", 10, "LAND", {0, 0, 0, 0, 0, 0, 0, 0});
    transition.selectable = 0;
    types.push_back(transition);
    for (const char* scenery : {"RockObject", "TreeObject"}) {
        datawriters::DListType t = AlienType(scenery, 10, "STATIC", {0, 0, 0, 0, 0, 0, 0, 0});
        // AlienType marks everything as ALIEN, so scenery has to replace the side afterwards.
        t.side = "NEUTRAL";
        t.selectable = 0;
        types.push_back(t);
    }
    return types;
}

}  // namespace gendata
