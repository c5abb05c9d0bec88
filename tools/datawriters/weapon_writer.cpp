/*
 * Writes weapon list lines and draws simple sprites for weapon art. The list methods append one
 * line a call and return the writer, so the caller's order is the file's order. For art,
 * WeaponArtFiles passes each name to WeaponSpriteArt, which gets size, colour and shape from
 * LookOf, fills the pixels and encodes them as a single-frame sprite file.
 */
#include "tools/datawriters/weapon_writer.h"

#include <algorithm>

#include "tools/datawriters/sprite_writer.h"

namespace datawriters {

WeaponListWriter& WeaponListWriter::Weapon(int32_t number)
{
    lines_.Add("Weapon " + std::to_string(number));
    return *this;
}

WeaponListWriter& WeaponListWriter::Range(int32_t minimum, int32_t maximum)
{
    lines_.Add("Range " + std::to_string(minimum) + " " + std::to_string(maximum));
    return *this;
}

WeaponListWriter& WeaponListWriter::Sound(int32_t sample)
{
    lines_.Add("Sound " + std::to_string(sample));
    return *this;
}

WeaponListWriter& WeaponListWriter::Radius(int32_t radius)
{
    lines_.Add("Radius " + std::to_string(radius));
    return *this;
}

WeaponListWriter& WeaponListWriter::Airbourne()
{
    lines_.Add("Airbourne");
    return *this;
}

WeaponListWriter& WeaponListWriter::Neutral()
{
    lines_.Add("Neutral");
    return *this;
}

WeaponListWriter& WeaponListWriter::Line(const std::string& raw)
{
    lines_.Add(raw);
    return *this;
}

namespace {

uint16_t WeaponRgb(int r, int g, int b)
{
    // Drops the low bits to fit 5, 6 and 5 bits: 255, 150, 30 becomes 31, 37, 3, or 0xFCA3.
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Look {
    int32_t width, height;
    uint16_t colour;
    bool round;
};

bool Has(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

Look LookOf(const std::string& path)
{
    // Without a separator the search gives npos, and adding 1 wraps to 0, so the whole name is
    // kept.
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    // The number is read from the fifth character, so the name should start with these four
    // letters. Frame 3 gives a 9 x 9 disc with green 192; a missing number counts as 1.
    if (Has(name, "flam")) {
        // Flame frames grow and redden with the frame number.
        const int frame = std::max(1, std::atoi(name.c_str() + 4));
        return {6 + frame, 6 + frame, WeaponRgb(255, 240 - frame * 16, 40), true};
    }
    // Must be tested before the shorter word below, which would match these names too.
    if (Has(name, "rocket"))
        return {4, 12, WeaponRgb(230, 230, 220), false};
    if (Has(name, "rock"))
        return {6, 6, WeaponRgb(140, 130, 120), true};
    if (Has(name, "bullet"))
        return {3, 3, WeaponRgb(255, 230, 80), true};
    if (Has(name, "oran"))
        return {8, 8, WeaponRgb(255, 150, 30), true};
    if (Has(name, "pulshot"))
        return {8, 8, WeaponRgb(80, 220, 255), true};
    if (Has(name, "lazabeem"))
        return {3, 24, WeaponRgb(255, 60, 60), false};
    if (Has(name, "abigsht"))
        return {12, 12, WeaponRgb(120, 255, 120), true};
    if (Has(name, "grenbom") || Has(name, "greenbom"))
        return {16, 16, WeaponRgb(90, 200, 90), true};
    if (Has(name, "mine"))
        return {8, 8, WeaponRgb(160, 30, 30), true};
    if (Has(name, "samshot"))
        return {6, 6, WeaponRgb(255, 255, 200), true};
    return {6, 10, WeaponRgb(60, 60, 50), false};   // the bombs
}

}  // namespace

std::vector<uint8_t> WeaponSpriteArt(const std::string& name)
{
    const Look look = LookOf(name);
    SpriteFrame f;
    f.width = look.width;
    f.height = look.height;
    // Twice the centre, so that boxes of even size, whose centre lies between pixels, need no
    // fractions.
    const int32_t cx2 = look.width - 1;
    const int32_t cy2 = look.height - 1;
    for (int32_t y = 0; y < look.height; ++y)
        for (int32_t x = 0; x < look.width; ++x) {
            // Inside the ellipse that fills the box, in doubled coordinates.
            const int64_t dx = 2 * x - cx2;
            const int64_t dy = 2 * y - cy2;
            const int64_t rx = look.width, ry = look.height;
            // The ellipse test is multiplied out to avoid division. In a 6 x 6 box the corner has
            // dx = dy = -5 and gives 1800 against 1296, so it is left out; its neighbour at -3, -5
            // gives 1224 and is drawn.
            const bool inside = !look.round || dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
            f.pixels.push_back(inside ? look.colour : 0);
        }
    // Halves are cut toward zero, so a width of 3 gives -1.
    f.points.push_back({"ORGN", -look.width / 2, -look.height / 2});   // centred on the plot point
    return SpriteFile({f});
}

std::vector<DataFile> WeaponArtFiles(const std::vector<std::string>& names)
{
    std::vector<DataFile> files;
    // The extension is added to the file name only; the look is chosen from the bare name.
    for (const std::string& n : names)
        files.push_back({n + ".spr", WeaponSpriteArt(n)});
    return files;
}

}  // namespace datawriters
