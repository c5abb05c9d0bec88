// Building types: the directory list, a base of three buildings for each side, a wall
// and the alien pulse radar, their definitions, and the sprites every building draws
// with. Pictures are flat blocks with a darker border and a short name, darker again at
// each damage level.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/datawriters/building_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kBuildingLibrary = "QJ_DATA.WAD";

uint16_t BuildingRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A building's picture is drawn about its centre, where the game places it, finds it
// under a click and draws its selection; a wall's stands from its corner, as the wall does.
void CentreOrigin(datawriters::SpriteFrame& f) { f.points.push_back({"ORGN", -f.width / 2, -f.height / 2}); }

std::vector<uint8_t> Block(int32_t width, int32_t height, int r, int g, int b, bool centred = false,
                           const char* label = "")
{
    Picture16 p(width, height, BuildingRgb(r / 2, g / 2, b / 2));
    p.Box(2, 2, width - 2, height - 2, BuildingRgb(r, g, b));
    // The name in large letters, so that the building reads on the map and in the build
    // menu, which shows it at half size.
    const std::string text = label;
    const int32_t scale = 2;
    const int32_t top = (height - kBuiltInFontHeight * scale) / 2;
    p.Centred(width / 2 + 1, top + 1, text, BuildingRgb(20, 20, 20), scale);
    p.Centred(width / 2, top, text, BuildingRgb(255, 255, 230), scale);
    datawriters::SpriteFrame f = p.Sprite();
    if (centred)
        CentreOrigin(f);
    return datawriters::SpriteFile({f});
}

struct BaseType {
    int32_t id;
    const char* dir;
    const char* name;
    const char* side;
    int32_t width, height;
    int r, g, b;
    const char* label;
};

// Ids follow the roles the game gives them: 0 wall, 1 barracks, 2 alien generator,
// 3 alien power plant, 4 human power plant, 5 helipad, 6 launcher, 7 factory, 11 pulse radar.
constexpr BaseType kBase[] = {
    {0, "sandbags", "Sandbag", "NEUTRAL", 32, 32, 170, 150, 100, ""},
    {1, "barracks", "Barracks", "HUMAN", 96, 64, 60, 110, 200, "BRK"},
    {2, "agen", "AGen", "ALIEN", 96, 96, 150, 40, 160, "GEN"},
    {3, "apower", "APower", "ALIEN", 64, 64, 200, 60, 200, "PWR"},
    {4, "hpower", "HPower", "HUMAN", 64, 64, 60, 170, 220, "PWR"},
    {5, "helipad", "HeliPad", "HUMAN", 64, 64, 110, 110, 120, "PAD"},
    {6, "launcher", "Launcher", "HUMAN", 64, 64, 170, 120, 60, "SAT"},
    {7, "factory", "Factory", "HUMAN", 128, 96, 90, 130, 170, "FAC"},
    {11, "apulse", "APulse", "ALIEN", 64, 64, 110, 190, 90, "PLS"},
};
constexpr int32_t kPulseRadarId = 11;

// Sprites are known by their eight-letter base name whatever their folder, so every
// type's pictures carry the type id: "b07main0", "b07door3".
std::string Art(const BaseType& t, const std::string& what)
{
    const std::string id = std::to_string(t.id);
    return "b" + std::string(2 - std::min<size_t>(id.size(), 2), '0') + id + what;
}

// A frame of a picture drawn over a transparent ground: a filled box of the colour at
// (x, y), w by h pixels, inside a sprite of the building's size, about its centre.
std::vector<uint8_t> Overlay(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour)
{
    datawriters::SpriteFrame f;
    f.width = width;
    f.height = height;
    CentreOrigin(f);
    f.pixels.assign(static_cast<size_t>(width * height), 0);
    for (int32_t row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int32_t col = std::max(x, 0); col < std::min(x + w, width); ++col)
            f.pixels[static_cast<size_t>(row * width + col)] = colour;
    return datawriters::SpriteFile({f});
}

// The whole pulse radar shows no main picture: its body is section 0, twelve frames of a
// pulse that swells to its widest on frame 8, the frame on which the radar gives off gas.
std::vector<std::string> PulseFrames(datawriters::WadWriter& wad, const std::string& folder, const BaseType& t)
{
    std::vector<std::string> frames;
    for (int32_t i = 0; i < 12; ++i) {
        Picture16 p(t.width, t.height, BuildingRgb(t.r / 2, t.g / 2, t.b / 2));
        p.Box(2, 2, t.width - 2, t.height - 2, BuildingRgb(t.r, t.g, t.b));
        const int32_t radius = i <= 8 ? 4 + 2 * i : 20 - 5 * (i - 8);
        p.Disc(t.width / 2, t.height / 2, radius, BuildingRgb(230, 250, 140));
        p.Centred(t.width / 2, (t.height - kBuiltInFontHeight * 2) / 2, t.label, BuildingRgb(20, 20, 20), 2);
        datawriters::SpriteFrame f = p.Sprite();
        CentreOrigin(f);
        const std::string name = Art(t, "pls" + std::to_string(i));
        wad.AddFile(folder + name + ".SPR", datawriters::SpriteFile({f}));
        frames.push_back(name);
    }
    return frames;
}

// A light blinking on the roof (four frames, added to the picture) and a door that
// opens over four frames at the building's lower left; the generator's second door
// lies at its lower right, the power plant's intake at its lower middle.
void AddAnimation(datawriters::WadWriter& wad, datawriters::BuildingDefWriter& def, const std::string& folder,
                  const BaseType& t)
{
    std::vector<std::string> light;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = Art(t, "lgt" + std::to_string(i));
        const int level = 60 + 60 * i;
        wad.AddFile(folder + name + ".SPR", Overlay(t.width, t.height, t.width / 2 - 4, 6, 8, 8, BuildingRgb(level, level, level / 2)));
        light.push_back(name);
    }
    const auto door = [&](int32_t event, int32_t x) {
        std::vector<std::string> frames;
        for (int32_t i = 0; i < 4; ++i) {
            const std::string name = Art(t, "d" + std::to_string(event) + std::to_string(i));
            const int32_t open = 4 + 4 * i;
            wad.AddFile(folder + name + ".SPR", Overlay(t.width, t.height, x, t.height - open - 4, 16, open, BuildingRgb(20, 20, 20)));
            frames.push_back(name);
        }
        def.Event(event, frames);
    };
    for (int32_t level = 0; level < 4; ++level) {
        if (t.id == kPulseRadarId && level == 0)
            def.Damage(level).Section(0, "NORMAL", PulseFrames(wad, folder, t));
        else
            def.Damage(level).Section(0, "COLORADD", light);
    }
    if (t.id == 1 || t.id == 7 || t.id == 2)
        door(0, 6);
    if (t.id == 2)
        door(1, t.width - 22);
    if (t.id == 3)
        for (int32_t e = 0; e < 4; ++e)
            door(e, t.width / 2 - 8);
}

std::vector<std::vector<int32_t>> Footprint(int32_t columns, int32_t rows)
{
    return std::vector<std::vector<int32_t>>(static_cast<size_t>(rows), std::vector<int32_t>(static_cast<size_t>(columns), 1));
}

// Every cell occupied (scaffold block 1 while a human building goes up), but where a
// unit leaves: the factory's order and exit point (65 units left of and below its
// origin, radius 29) reaches into its lower-left cell, so that cell is tested at
// placement only; occupied, it would refuse every order and stop every vehicle.
std::vector<std::vector<int32_t>> Collision(const BaseType& t, int32_t columns, int32_t rows)
{
    std::vector<std::vector<int32_t>> cells = Footprint(columns, rows);
    if (t.id == 7)
        cells[static_cast<size_t>(rows - 1)][0] = 20;
    return cells;
}

}  // namespace

void AddBuildings(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kBuildingLibrary);
    std::vector<datawriters::BuildingDirEntry> dir;
    for (const BaseType& t : kBase) {
        const std::string folder = std::string("BUILD\\") + t.dir + "\\";
        dir.push_back({t.id, t.dir, t.id == 0 ? "SANDBAG" : "BUILDING"});
        datawriters::BuildingDefWriter def;
        def.Name(t.name).Side(t.side).Size(t.width, t.height).CreationTime(t.id == 0 ? 0 : 200).Destroy();
        for (int32_t level = 0; level < 4; ++level) {
            const std::string main = Art(t, "main" + std::to_string(level));
            const int shade = 4 - level;
            wad.AddFile(folder + main + ".SPR",
                        Block(t.width, t.height, t.r * shade / 4, t.g * shade / 4, t.b * shade / 4, t.id != 0, t.label));
            def.Damage(level).Main(main);
        }
        wad.AddFile(folder + Art(t, "frm") + ".SPR", Block(t.width, t.height, 120, 120, 120, t.id != 0));
        def.ConstructionFrame(Art(t, "frm"));
        if (t.id != 0)
            AddAnimation(wad, def, folder, t);
        const int32_t columns = (t.width + 31) / 32;
        const int32_t rows = (t.height + 31) / 32;
        def.Collision(columns, Collision(t, columns, rows)).MudTile(columns, Footprint(columns, rows));
        def.HumanHit(std::vector<int32_t>(24, 4)).AlienHit(std::vector<int32_t>(24, 4));
        wad.AddFile(folder + "DEF.TXT", def.Text());
        wad.AddFile(folder + "DEF16.TXT", def.Text());
    }
    wad.AddFile("BUILD\\DIR.TXT", datawriters::BuildingDirText(dir, "type id, folder under build, kind"));

    const auto shared = [&wad](const std::string& name, int r, int g, int b) {
        wad.AddFile(name + ".SPR", Block(16, 16, r, g, b));
    };
    for (const char* name : {"GFX\\POWER\\SPARK1", "GFX\\POWER\\SPARK2", "GFX\\POWER\\ANOPOWER", "GFX\\POWER\\ANOPOWE1"})
        shared(name, 250, 240, 60);
    for (const char* name : {"SPRITES\\SCORCH1", "SPRITES\\SCORCH2", "SPRITES\\SCORCH3", "SPRITES\\SCORCH6",
                             "SPRITES\\SCORCH7", "BUILD\\CRATER"})
        shared(name, 40, 35, 30);
    shared("BUILD\\SANDBAGS\\DEADBAG", 110, 100, 70);
    shared("BUILD\\SANDBAGS\\BLOCK", 170, 150, 100);
    shared("DESKTOP\\HUMAN\\SPANNER", 200, 200, 210);
    for (int i = 1; i <= 4; ++i)
        shared("BUILD\\ASTORE\\SILI000" + std::to_string(i), 80, 200, 240);
    for (int i = 1; i <= 8; ++i)
        shared("BUILD\\FLAG\\FLAG000" + std::to_string(i), 220, 40 * i % 256, 40);
    for (int i = 1; i <= 13; ++i)
        shared("GFX\\BUILD\\SCAFFOLD\\BLOCK" + std::to_string(i), 150, 110, 60);
}

}  // namespace gendata
