/*
 * Draws the effect sprites and palettes with plain integer arithmetic and builds the text of the
 * effect list. A picture starts as a zeroed Canvas, takes shapes in coordinates measured from its
 * centre, where a later shape overwrites an earlier one, and leaves through File() as finished
 * sprite bytes. Small helpers wrap these steps for forms that recur, and FxArtFiles collects the
 * results with their names. Pictures marked Pal8 hold indices rather than colours, so their look
 * depends on a palette file, built here by Ramp or FigurePalette. Nothing is random: repeated
 * calls draw the same pixels in the same order.
 */
#include "tools/datawriters/fx_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace datawriters {

// Appends a block and returns the writer itself, so calls can be chained. Nothing is checked or
// merged: a type given twice yields two blocks, in call order.
FxListWriter& FxListWriter::Sound(int32_t type, int32_t sample)
{
    text_ += "FX " + std::to_string(type) + "\nSound " + std::to_string(sample) + "\n";
    return *this;
}

FxListWriter& FxListWriter::Line(const std::string& text)
{
    text_ += text + "\n";
    return *this;
}

FxListWriter FxListDefault()
{
    // The generated sample list has no effect sounds yet: every type is listed, silent.
    FxListWriter w;
    w.Line("# effect type, then its sample (-1 silent)");
    // Gives twenty blocks, types 0 to 19, each with the line "Sound -1".
    for (int32_t type = 0; type < 20; ++type)
        w.Sound(type, -1);
    return w;
}

namespace {

// Packs 8-bit levels into 5-6-5 bits, dropping the low bits: (255, 170, 60) gives 31, 42 and 7,
// the word 0xFD47. Callers may pass levels outside 0..255, as the fireball does. Levels too dark
// to survive the shifts, such as (7, 3, 7), give 0, which a Canvas treats as transparent.
uint16_t FxRgb(int r, int g, int b)
{
    const auto c = [](int v) { return std::clamp(v, 0, 255); };
    return static_cast<uint16_t>(((c(r) >> 3) << 11) | ((c(g) >> 2) << 5) | (c(b) >> 3));
}

// A picture being drawn: RGB565 words, or palette indices for 8-bit art; 0 is
// transparent either way. Its origin is its centre.
struct Canvas {
    int32_t w;
    int32_t h;
    SpriteColour colour = SpriteColour::Rgb565;
    // Rows from the top, w words each. The initialiser reads w and h, so those two must stay
    // declared before it.
    std::vector<uint16_t> px = std::vector<uint16_t>(static_cast<size_t>(w * h), 0);

    // Takes coordinates from the top left corner, unlike the drawing methods below. Pixels outside
    // are dropped, so a shape may overhang the canvas without harm.
    void Set(int32_t x, int32_t y, uint16_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            px[static_cast<size_t>(y * w + x)] = c;
    }
    // Fills every pixel for which the shape gives a colour (0: leave it).
    void Shape(const std::function<uint16_t(int32_t dx, int32_t dy)>& f)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (const uint16_t c = f(x - w / 2, y - h / 2))
                    Set(x, y, c);
    }
    // The radius is inclusive, so r = 2 covers five pixels across. A colour of 0 draws nothing,
    // because it goes through Shape.
    void Disc(int32_t cx, int32_t cy, int32_t r, uint16_t c)
    {
        Shape([=](int32_t dx, int32_t dy) -> uint16_t {
            return (dx - cx) * (dx - cx) + (dy - cy) * (dy - cy) <= r * r ? c : 0;
        });
    }
    // Both corners are included. The colour is written even when it is 0, which lets a caller cut
    // a transparent hole.
    void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c)
    {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                Set(x + w / 2, y + h / 2, c);
    }
    std::vector<uint8_t> File() const
    {
        SpriteFrame f;
        f.colour = colour;
        f.width = w;
        f.height = h;
        f.pixels = px;
        // The offset matches the one used while drawing: a 48 by 48 picture gets -24, -24, so the
        // pixel at dx = 0, dy = 0 falls on the origin.
        f.points = {{"ORGN", -w / 2, -h / 2}};
        return SpriteFile({f});
    }
};

// The pattern must hold exactly one conversion for an int. Text beyond 95 characters is cut off by
// snprintf.
std::string Numbered(const char* pattern, int32_t n)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// A disc whose colour fades from its core to its rim.
void Glow(Canvas& c, int32_t r, int cr, int cg, int cb)
{
    c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
        const int32_t d2 = dx * dx + dy * dy;
        if (d2 > r * r)
            return 0;
        // Falls from 256 at the centre to 64 at the rim, with the square of the distance. For r =
        // 8 and a distance of 4, 16 * 192 / 64 is 48, so k is 208 and a level of 255 becomes 207.
        // The max avoids a division by zero when r is 0.
        const int k = 256 - d2 * 192 / std::max(1, r * r);
        return FxRgb(cr * k / 256, cg * k / 256, cb * k / 256);
    });
}

std::vector<uint8_t> Chunk(int32_t size, int32_t notch, uint16_t colour)
{
    Canvas c{size, size};
    // Leaves a transparent border of one pixel: size 8 fills -3 to 2 out of -4 to 3.
    c.Rect(-size / 2 + 1, -size / 2 + 1, size / 2 - 2, size / 2 - 2, colour);
    // Cuts a 2 by 2 hole into the top edge, moved right by 0 to 2 pixels, so successive frames
    // differ.
    c.Rect(-size / 2 + 1 + notch % 3, -size / 2 + 1, -size / 2 + 2 + notch % 3, -size / 2 + 2, 0);
    return c.File();
}

std::vector<uint8_t> Star(int32_t size, int32_t arm, int cr, int cg, int cb)
{
    Canvas c{size, size};
    c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
        // The arms are three pixels thick and the diagonals reach two thirds as far: arm 4 gives
        // diagonals up to 2.
        const bool cross = (std::abs(dx) <= 1 && std::abs(dy) <= arm) || (std::abs(dy) <= 1 && std::abs(dx) <= arm);
        const bool diag = std::abs(dx) == std::abs(dy) && std::abs(dx) <= arm * 2 / 3;
        return cross || diag ? FxRgb(cr, cg, cb) : 0;
    });
    return c.File();
}

std::vector<uint8_t> Ring(int32_t size, int32_t r, int32_t width, uint16_t colour)
{
    Canvas c{size, size};
    c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
        const int32_t d2 = dx * dx + dy * dy;
        // Compares squares to avoid a root; r = 4 and width 2 keep d2 from 4 to 16. The width must
        // not exceed r, since a negative difference squared would grow again.
        return d2 <= r * r && d2 >= (r - width) * (r - width) ? colour : 0;
    });
    return c.File();
}

// A standing figure of palette indices: 1 body, 2 head, 3 legs; the legs swing with
// the step.
std::vector<uint8_t> Figure(int32_t w, int32_t h, int32_t step)
{
    Canvas c{w, h, SpriteColour::Pal8};
    c.Disc(0, -h / 2 + 3, 2, 2);
    // Overlaps the lowest row of the head and wins there, being drawn later. For h = 18 the head
    // covers rows -8 to -4, the body -4 to 2 and the legs 3 to 8.
    c.Rect(-2, -h / 2 + 5, 2, 2, 1);
    // Cycles through -1, 0, 1 and 2. The legs move in opposite directions: at -1 they stand apart
    // at -3..-2 and 2..3, and at 2 they have crossed.
    const int32_t swing = (step % 4) - 1;
    c.Rect(-2 + swing, 3, -1 + swing, h / 2 - 1, 3);
    c.Rect(1 - swing, 3, 2 - swing, h / 2 - 1, 3);
    return c.File();
}

std::vector<uint8_t> Ramp(int r, int g, int b)
{
    std::vector<uint16_t> colours(256);
    // Starts at 1 so that index 0 keeps the transparent value; index 255 gets the full colour.
    for (int i = 1; i < 256; ++i)
        colours[static_cast<size_t>(i)] = FxRgb(r * i / 255, g * i / 255, b * i / 255);
    return PaletteFile16(colours);
}

std::vector<uint8_t> FigurePalette(int r, int g, int b)
{
    // The order must match the indices Figure draws: nothing, body, head, legs. The head colour is
    // fixed and the legs are the body at half brightness.
    return PaletteFile16({0, FxRgb(r, g, b), FxRgb(230, 180, 140), FxRgb(r / 2, g / 2, b / 2)});
}

std::vector<uint8_t> Box(int32_t w, int32_t h, uint16_t body, uint16_t mark)
{
    Canvas c{w, h};
    c.Rect(-w / 2, -h / 2, w / 2 - 1, h / 2 - 1, body);
    // The two bars of the cross are two pixels thick and stop two pixels short of the box's edges.
    c.Rect(-1, -h / 2 + 2, 0, h / 2 - 3, mark);
    c.Rect(-w / 2 + 2, -1, w / 2 - 3, 0, mark);
    return c.File();
}

std::vector<uint8_t> Shadow(int32_t w, int32_t h)
{
    Canvas c{w, h};
    c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
        // The ellipse equation multiplied through by w * w * h * h / 4, which avoids fractions.
        // The products must fit in 32 bits; the largest shadow drawn here, 40 by 24, reaches
        // 921600 before the division.
        return dx * dx * h * h + dy * dy * w * w <= w * w * h * h / 4 ? FxRgb(90, 90, 90) : 0;
    });
    return c.File();
}

std::vector<uint8_t> Hull(int32_t w, int32_t h, uint16_t colour)
{
    Canvas c{w, h};
    c.Rect(-w / 2, -h / 2, w / 2 - 1, h / 2 - 1, colour);
    // Dark bands two rows high go over the top and bottom, so they must follow the body. A hull
    // four rows high consists of bands alone.
    c.Rect(-w / 2, -h / 2, w / 2 - 1, -h / 2 + 1, FxRgb(30, 30, 30));
    c.Rect(-w / 2, h / 2 - 2, w / 2 - 1, h / 2 - 1, FxRgb(30, 30, 30));
    return c.File();
}

}  // namespace

std::vector<FxArtFile> FxArtFiles()
{
    std::vector<FxArtFile> out;
    const auto add = [&out](std::string name, std::vector<uint8_t> bytes) {
        out.push_back({std::move(name), std::move(bytes)});
    };

    constexpr std::array<std::array<int, 3>, 4> kHumanDebris = {{{150, 150, 150}, {120, 90, 50}, {70, 100, 60}, {160, 80, 40}}};
    for (int32_t n = 1; n <= 8; ++n)
        for (int32_t v = 0; v < 4; ++v) {
            const auto& k = kHumanDebris[static_cast<size_t>(v)];
            // The variant is joined into the pattern first and the frame number filled in after: v
            // = 0 and n = 3 give "m1t0003".
            add(Numbered(("gfx\\fx\\debris\\human\\m" + std::to_string(v + 1) + "t%04d").c_str(), n),
                Chunk(8, n + v, FxRgb(k[0], k[1], k[2])));
        }
    add("gfx\\fx\\debris\\human\\debshad", Shadow(8, 5));
    for (int32_t n = 0; n <= 18; ++n)
        for (int32_t v = 0; v < 3; ++v)
            add(Numbered((std::string("gfx\\fx\\debris\\alien\\debr%02d") + static_cast<char>('a' + v)).c_str(), n),
                Chunk(10, n + v, FxRgb(140 + 30 * v, 60, 170 - 30 * v)));

    // A fireball that swells, cools from white through orange to dark red and fades.
    for (int32_t v = 1; v <= 3; ++v)
        for (int32_t n = 1; n <= 50; ++n) {
            Canvas c{48, 48};
            // Higher variants swell faster: v = 1 reaches the limit of 22 at n = 17, v = 3 already
            // at n = 11. The limit keeps the disc inside the 48-pixel canvas.
            const int32_t r = std::min(22, 5 + n * (2 + v) / 3);
            const int heat = 255 - n * 5;
            // At n = 1 red is 310. FxRgb clamps only after Glow has scaled it, so red stays full
            // until k drops below 211 and the core looks larger. At n = 50 only (65, 3, 1) is
            // left.
            Glow(c, r, heat + 60, heat * 3 / 4, heat / 4);
            // The bright core goes over the first glow and ends while its blue is still positive:
            // 4 at n = 29.
            if (n < 30)
                Glow(c, r / 3, 255, 255 - n * 6, 120 - n * 4);
            add(Numbered(("gfx\\fx\\explo\\ba" + std::to_string(v) + "n%04d").c_str(), n), c.File());
        }
    for (int32_t n = 1; n <= 4; ++n) {
        Canvas c{12, 12};
        c.Disc(0, 0, 2 + n / 2, FxRgb(150, 10, 10));
        c.Disc(n - 3, 3, 1, FxRgb(120, 0, 0));
        c.Disc(3, n - 3, 1, FxRgb(120, 0, 0));
        add("gfx\\fx\\blood\\blood" + std::to_string(n), c.File());
    }
    add("build\\factory\\doors8", Hull(32, 40, FxRgb(110, 120, 130)));
    add("build\\factory\\factshad", Shadow(40, 24));
    for (int32_t n = 1; n <= 20; ++n) {
        Canvas c{28, 28};
        Glow(c, 3 + n / 2, 110, 110, 110);
        add(Numbered("gfx\\fx\\smoke\\smok%04d", n), c.File());
    }
    for (int32_t n = 1; n <= 6; ++n) {
        Canvas c{28, 28};
        Glow(c, 5 + n, 60, 200, 70);
        add(Numbered("gfx\\fx\\smoke\\sgas%04d", n), c.File());
    }
    // Steps by three, so the names are strl001, strl004, strl007, strl010 and strl013, with radii
    // 2 to 6 and grey falling from 192 to 96.
    for (int32_t n = 1; n <= 13; n += 3) {
        Canvas c{16, 16};
        Glow(c, 2 + n / 3, 200 - n * 8, 200 - n * 8, 200 - n * 8);
        add(Numbered("gfx\\fx\\trail\\strl%03d", n), c.File());
    }
    // Flames: a tongue that flickers taller and shorter.
    for (int32_t n = 1; n <= 25; ++n) {
        Canvas c{20, 28};
        // Runs from 8 to 13 and repeats every six frames.
        const int32_t tall = 8 + (n * 7) % 6;
        c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
            if (dy > 8 || dy < 8 - 2 * tall)
                return 0;
            // The half width grows from 0 at the tip to 6 at the base, dy = 8. For tall = 8 and dy
            // = 0 it is 8 * 6 / 16 = 3, yellow for dx of -1 to 1 and orange outside that. From
            // tall = 12 on, the tip lies above the canvas and is clipped.
            const int32_t half = (dy + 2 * tall - 8) * 6 / (2 * tall);
            if (std::abs(dx) > half)
                return 0;
            return std::abs(dx) * 2 < half ? FxRgb(255, 230, 90) : FxRgb(230, 100, 20);
        });
        add(Numbered("gfx\\fx\\flame\\fire%04d", n), c.File());
    }
    // The blast is an 8-bit ring drawn through a palette ramp, dimmer as it widens.
    for (int32_t n = 1; n <= 24; ++n) {
        Canvas c{52, 52, SpriteColour::Pal8};
        // Falls from 245 at n = 1 to 15 at n = 24; the max guards against index 0, which would be
        // transparent.
        const auto index = static_cast<uint16_t>(std::max(1, 255 - n * 10));
        c.Shape([=](int32_t dx, int32_t dy) -> uint16_t {
            const int32_t d2 = dx * dx + dy * dy;
            const int32_t r = n + 1;
            return d2 <= r * r && d2 >= (r - 4) * (r - 4) ? index : 0;
        });
        add(Numbered("gfx\\fx\\blast\\poop%04d", n), c.File());
    }
    for (int32_t n = 1; n <= 3; ++n) {
        Canvas c{14, 14};
        Glow(c, 4 + n, 200, 80, 255);
        add("gfx\\weapons\\alien\\abigsht" + std::to_string(n), c.File());
    }
    add("gfx\\fx\\blast\\blaspal1.pal", Ramp(255, 170, 60));
    add("gfx\\fx\\blast\\blaspal2.pal", Ramp(140, 200, 255));
    {
        Canvas c{24, 24};
        Glow(c, 11, 255, 255, 230);
        add("gfx\\fx\\glow0000", c.File());
    }
    for (const char* name : {"sprites\\scorch6", "sprites\\scorch7"}) {
        Canvas c{24, 20};
        c.Shape([](int32_t dx, int32_t dy) -> uint16_t {
            return dx * dx + 2 * dy * dy <= 100 ? FxRgb(60, 50, 40) : 0;
        });
        add(name, c.File());
    }
    add("sprites\\medpak\\mmed0000", Box(12, 10, FxRgb(240, 240, 240), FxRgb(220, 20, 20)));
    add("sprites\\medpak\\mshd0000", Shadow(12, 6));
    add("sprites\\ammopack\\mmmo0000", Box(12, 10, FxRgb(100, 110, 50), FxRgb(230, 200, 40)));
    add("sprites\\ammopack\\amsh0000", Shadow(12, 6));
    {
        Canvas c{8, 12};
        c.Rect(-4, -6, 3, 5, FxRgb(200, 40, 30));
        c.Rect(-4, -2, 3, -1, FxRgb(60, 20, 20));
        add("sprites\\fuelpack\\1bar0001", c.File());
    }
    add("sprites\\fuelpack\\barshad", Shadow(8, 5));
    for (int32_t n = 0; n < 4; ++n) {
        add("gfx\\fx\\impact\\ping" + std::to_string(n), Star(12, 2 + n, 255, 255, 255));
        add("gfx\\fx\\impact\\fing" + std::to_string(n), Star(12, 2 + n, 255, 200, 60));
        add(Numbered("gfx\\fx\\impact\\ling%04d", n + 1), Star(12, 2 + n, 255, 130, 40));
    }
    for (int32_t n = 25; n <= 32; ++n) {
        // The frame number also sets the leg position, so frames 25 to 32 make two full cycles of
        // four.
        add(Numbered("sprites\\new\\bwlk%04d", n), Figure(10, 18, n));
        add(Numbered("sprites\\new\\twlk%04d", n), Figure(10, 18, n));
    }
    // The barracks door slides open from its middle.
    for (int32_t n = 1; n <= 6; ++n) {
        Canvas c{20, 28};
        c.Rect(-10, -14, 9, 13, FxRgb(90, 80, 70));
        // The opening grows by a pixel on each side per frame, from 4 wide at n = 1 to 14 at n =
        // 6, and leaves three pixels of door at either side.
        c.Rect(-n - 1, -12, n, 13, FxRgb(20, 20, 25));
        add(Numbered("build\\barracks\\door%04d", n), c.File());
    }
    add("sprites\\tank\\base0006", Hull(28, 20, FxRgb(70, 90, 50)));
    add("sprites\\tank\\base1006", Hull(28, 4, FxRgb(40, 40, 40)));
    for (const char* turret : {"sprites\\tank\\tank0097", "sprites\\tank2\\tnkf0016", "sprites\\tank3\\cann7"}) {
        Canvas c{14, 14};
        c.Disc(0, 0, 6, FxRgb(90, 110, 60));
        add(turret, c.File());
    }
    add("sprites\\tank3\\barrel07", Hull(4, 14, FxRgb(50, 50, 50)));
    add("sprites\\jeep\\MROV0006", Hull(18, 12, FxRgb(130, 120, 70)));
    add("sprites\\jeep\\MGAT0006", Hull(4, 8, FxRgb(50, 50, 50)));
    add("sprites\\bike\\bike0011", Hull(6, 14, FxRgb(60, 60, 120)));
    // The first number goes into the file name and the rest are the body colour. The numbers have
    // a gap at 7, so they cannot be replaced by the array index.
    constexpr std::array<std::array<int, 4>, 8> kUniforms = {
        {{1, 80, 120, 60}, {2, 120, 100, 60}, {3, 60, 90, 140}, {4, 90, 130, 90},
         {5, 180, 80, 40}, {6, 200, 200, 210}, {8, 200, 170, 40}, {9, 50, 50, 60}}};
    for (const auto& u : kUniforms)
        add("sprites\\new\\pals\\pal" + std::to_string(u[0]) + "_0.pal", FigurePalette(u[1], u[2], u[3]));
    for (int32_t n = 1; n <= 39; n += 2)
        if (n <= 7 || n >= 33)
            add(Numbered("sprites\\anew\\malw%04d", n), Figure(12, 20, n / 2));
    add("gfx\\fx\\flash\\flare1", Star(16, 6, 255, 255, 200));
    add("gfx\\fx\\flash\\flare2", Star(16, 4, 255, 230, 120));
    for (int32_t n = 1; n <= 3; ++n)
        add("gfx\\fx\\alflare" + std::to_string(n), Star(16, 3 + n, 120, 255, 120));
    for (int32_t n = 1; n <= 10; ++n)
        add("gfx\\fx\\splash\\splash" + std::to_string(n), Ring(28, 3 + n, 2, FxRgb(150, 190, 255)));
    for (int32_t n = 1; n <= 8; ++n) {
        Canvas c{16, 16, SpriteColour::Pal8};
        c.Disc(0, 0, 5, 160);
        // The bright spot shifts by a pixel from frame to frame and repeats after six.
        c.Disc(n % 3 - 1, n % 2 - 1, 2, 250);
        add(Numbered("sprites\\anew\\alva%04d", n), c.File());
    }
    add("sprites\\anew\\pals\\pal1.pal", Ramp(120, 255, 80));
    // Materialising: the alien's colours brighten over ten steps.
    for (int32_t n = 1; n <= 10; ++n)
        add("sprites\\anew\\pals\\alien" + std::to_string(n) + ".pal",
            FigurePalette(20 * n + 40, 8 * n, 22 * n + 30));
    return out;
}

}  // namespace datawriters
