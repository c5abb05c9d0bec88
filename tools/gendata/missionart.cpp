// The desktop's own pictures for both sides: status words, the side panel's buttons and
// pages, the build menu's marks and the alien panel's frames. Each is a framed plate in
// a colour of its kind with a word or glyph on it, so that a player can tell them apart.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kMissionArtLibrary = "QJ_DATA.WAD";

uint16_t MissionArtRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

const uint16_t kInk = MissionArtRgb(255, 255, 255);
const uint16_t kEdge = MissionArtRgb(210, 210, 210);

// A plate of w by h with a light edge and the label centred in the engine's 8 by 9
// glyphs; a label wider than the plate is cut at its right.
datawriters::SpriteFrame MissionArtPlate(int32_t w, int32_t h, uint16_t colour, const std::string& label, bool framed = true)
{
    datawriters::SpriteFrame f;
    f.width = w;
    f.height = h;
    f.pixels.assign(static_cast<size_t>(w * h), colour);
    if (framed)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    f.pixels[static_cast<size_t>(y * w + x)] = kEdge;
    const int32_t x0 = (w - kBuiltInFontWidth * static_cast<int32_t>(label.size())) / 2;
    const int32_t y0 = (h - kBuiltInFontHeight) / 2;
    for (size_t i = 0; i < label.size(); ++i) {
        const int32_t c = static_cast<unsigned char>(label[i]) & 0x7F;
        for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
            const uint8_t bits = Text_BuiltInRow(c, row);
            for (int32_t col = 0; col < kBuiltInFontWidth; ++col) {
                const int32_t x = x0 + static_cast<int32_t>(i) * kBuiltInFontWidth + col, y = y0 + row;
                if ((bits >> col) & 1 && x >= 0 && x < w && y >= 0 && y < h)
                    f.pixels[static_cast<size_t>(y * w + x)] = kInk;
            }
        }
    }
    return f;
}

struct MissionArtPicture {
    const char* name;
    int32_t width;
    int32_t height;
    uint16_t colour;
    const char* label;
};

void AddPictures(datawriters::WadWriter& wad, const std::vector<MissionArtPicture>& pictures)
{
    for (const MissionArtPicture& p : pictures)
        wad.AddFile(std::string(p.name) + ".SPR",
                    datawriters::SpriteFile({MissionArtPlate(p.width, p.height, p.colour, p.label)}), true);
}

// The status words: a dark shadow plate and the word plate over it.
std::vector<MissionArtPicture> StatusPictures()
{
    const uint16_t shadow = MissionArtRgb(20, 20, 20), paused = MissionArtRgb(40, 80, 160), failed = MissionArtRgb(170, 30, 30),
                   complete = MissionArtRgb(30, 140, 50);
    return {
        {"GFX\\STATUS\\HUMAN\\PAUSEDS", 112, 24, shadow, ""},
        {"GFX\\STATUS\\HUMAN\\PAUSED", 112, 24, paused, "PAUSED"},
        {"GFX\\STATUS\\HUMAN\\FAILEDS", 112, 24, shadow, ""},
        {"GFX\\STATUS\\HUMAN\\FAILED", 112, 24, failed, "FAILED"},
        {"GFX\\STATUS\\HUMAN\\COMPLES1", 144, 24, shadow, ""},
        {"GFX\\STATUS\\HUMAN\\COMPLETE", 144, 24, complete, "COMPLETE"},
        {"GFX\\STATUS\\ALIEN\\ALPAUSED", 112, 24, paused, "PAUSED"},
        {"GFX\\STATUS\\ALIEN\\FAILS", 112, 24, shadow, ""},
        {"GFX\\STATUS\\ALIEN\\FAIL", 112, 24, failed, "FAILED"},
        {"GFX\\STATUS\\ALIEN\\COMPLES1", 144, 24, shadow, ""},
        {"GFX\\STATUS\\ALIEN\\COMPLES2", 144, 24, MissionArtRgb(20, 90, 30), "COMPLETE"},
        {"GFX\\STATUS\\ALIEN\\COMPLETE", 144, 24, complete, "COMPLETE"},
        {"GFX\\STATUS\\POINT3", 12, 12, MissionArtRgb(255, 220, 0), "+"},
    };
}

// The human desktop: its lights, clock, side panel buttons and menu marks.
std::vector<MissionArtPicture> HumanPictures()
{
    const uint16_t button = MissionArtRgb(60, 80, 110);
    return {
        {"DESKTOP\\HUMAN\\BLIT008", 16, 8, MissionArtRgb(255, 60, 40), ""},
        {"DESKTOP\\HUMAN\\BLIT009", 16, 8, MissionArtRgb(60, 255, 40), ""},
        {"DESKTOP\\HUMAN\\MBUT0001", 20, 24, button, "o"},
        {"DESKTOP\\HUMAN\\MB2T0001", 20, 24, MissionArtRgb(120, 160, 220), "o"},
        {"DESKTOP\\HUMAN\\MCOS0001", 8, 12, MissionArtRgb(255, 200, 0), ""},
        {"DESKTOP\\HUMAN\\PANEL1\\MASK", 56, 20, MissionArtRgb(0, 0, 0), ""},
        {"DESKTOP\\HUMAN\\DOLLAR", 24, 24, MissionArtRgb(40, 120, 40), "$"},
        {"DESKTOP\\HUMAN\\SPANNER", 16, 16, MissionArtRgb(120, 120, 40), "F"},
        {"GFX\\POWER\\SPARK1", 12, 12, MissionArtRgb(255, 255, 80), "*"},
    };
}

// The human control panel: the button base raised and pressed (26 by 22), the faces
// that sit on it (24 by 18, placed one pixel in and two down), the slider knob at rest
// and dragged, and the build menus' highlight and unavailable cross.
void AddHumanPanelArt(datawriters::WadWriter& wad)
{
    const uint16_t order = MissionArtRgb(110, 60, 40), support = MissionArtRgb(50, 100, 60), air = MissionArtRgb(80, 60, 120);
    const auto add = [&wad](const std::string& name, datawriters::SpriteFrame f) {
        wad.AddFile("DESKTOP\\HUMAN\\" + name + ".SPR", datawriters::SpriteFile({std::move(f)}), true);
    };
    add("PANEL1\\BUTTON", MissionArtPlate(26, 22, MissionArtRgb(70, 90, 120), ""));
    datawriters::SpriteFrame down = MissionArtPlate(26, 22, MissionArtRgb(30, 40, 60), "");
    for (int32_t x = 0; x < 26; ++x)
        down.pixels[static_cast<size_t>(x)] = MissionArtRgb(10, 10, 20);
    add("PANEL1\\BUTTOND", down);
    const struct {
        const char* name;
        uint16_t colour;
        const char* label;
    } faces[] = {
        {"DOWN", MissionArtRgb(60, 80, 110), "v"},   {"MAG", MissionArtRgb(60, 80, 110), "Z"},
        {"INFO", MissionArtRgb(40, 90, 160), "i"},   {"SELL", MissionArtRgb(40, 120, 40), "$"},
        {"REPAIR", MissionArtRgb(140, 130, 40), "FX"}, {"HELIPAD", air, "H"},
        {"SATALITE", air, "SAT"},                    {"ATTACK", order, "ATK"},
        {"DEFEND", order, "DEF"},                    {"AMMOBOX", support, "AMO"},
        {"BARREL", support, "OIL"},                  {"MEDPACK", support, "MED"},
        {"SATASCAN", air, "COM"},                    {"SATAWEAT", air, "WTH"},
        {"SATANUKE", MissionArtRgb(170, 30, 30), "LAS"}, {"B_MISSLE", air, "MSL"},
        {"B_HMISSL", air, "HMS"},                    {"B_BOMB", air, "BMB"},
        {"B_PABOMB", air, "PBM"},                    {"PATROL", order, "PAT"},
        {"ESCORT", order, "ESC"},                    {"SEEK2", order, "SEK"},
        {"HUNT", order, "HNT"},                      {"RAMPAGE", order, "RMP"},
        {"COVER", order, "GRD"},                     {"LEFTARR", MissionArtRgb(60, 80, 110), "<"},
        {"RIGHTARR", MissionArtRgb(60, 80, 110), ">"}, {"MAN", MissionArtRgb(90, 90, 40), "DEF"},
        {"TANK", MissionArtRgb(90, 90, 40), "UNT"},  {"HOUSE", MissionArtRgb(90, 90, 40), "BLD"},
    };
    for (const auto& f : faces) {
        datawriters::SpriteFrame face = MissionArtPlate(24, 18, f.colour, f.label);
        face.points = {{"ORGN", 1, 2}};
        add(std::string("PANEL1\\") + f.name, face);
    }
    add("PANEL1\\KNOB", MissionArtPlate(8, 6, MissionArtRgb(220, 220, 220), ""));
    add("PANEL1\\KNOB2", MissionArtPlate(8, 6, MissionArtRgb(255, 240, 80), ""));
    // The highlight is added over the tile: a soft frame, dark in its middle.
    datawriters::SpriteFrame back = MissionArtPlate(96, 96, 0, "", false);
    for (int32_t y = 0; y < 96; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            const int32_t edge = std::min(std::min(x, y), std::min(95 - x, 95 - y));
            if (edge < 6)
                back.pixels[static_cast<size_t>(y * 96 + x)] = MissionArtRgb(120 - 15 * edge, 120 - 15 * edge, 40);
        }
    add("PB_BACK", back);
    // The unavailable mark: a red cross over the tile's middle.
    datawriters::SpriteFrame cross = MissionArtPlate(60, 60, 0, "", false);
    for (int32_t i = 0; i < 60; ++i)
        for (int32_t w = -3; w <= 3; ++w)
            for (const int32_t x : {i + w, 59 - i + w})
                if (x >= 0 && x < 60)
                    cross.pixels[static_cast<size_t>(i * 60 + x)] = MissionArtRgb(200, 30, 30);
    add("CROSS", cross);
}

// The build menus' icons of the things the cost list sells: a plate each with a short
// name, in the colour of its kind.
void AddCostIcons(datawriters::WadWriter& wad)
{
    for (const SoldThing& t : SoldThings()) {
        if (t.icon[0] == 0)
            continue;
        const std::string_view type = t.type, side = t.side;
        const uint16_t colour = side == "ALIEN"    ? MissionArtRgb(110, 50, 130)
                                : type == "ARTLR" ? MissionArtRgb(120, 90, 40)
                                                  : MissionArtRgb(50, 90, 130);
        std::string file = t.icon;
        for (char& c : file)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wad.AddFile("DESKTOP\\ICONS\\" + file + ".SPR", datawriters::SpriteFile({MissionArtPlate(56, 40, colour, t.label)}), true);
    }
}

// The alien desktop: the panel's buttons and pages, the morph page's pictures and the
// corner's turning frames.
std::vector<MissionArtPicture> AlienPictures()
{
    const uint16_t frame = MissionArtRgb(60, 110, 50), button = MissionArtRgb(90, 60, 110), page = MissionArtRgb(50, 80, 40);
    std::vector<MissionArtPicture> out = {
        {"DESKTOP\\ALIEN\\PANEL\\ABUTZOOM", 20, 20, button, "Z"},
        // The order pages' buttons, each the size of the button it covers.
        {"DESKTOP\\ALIEN\\PANEL\\CENTHUNT", 40, 28, page, "HUNT"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTPATR", 40, 28, page, "PTRL"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTRAMP", 40, 28, page, "RAMP"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTSEAR", 40, 28, page, "SEEK"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTDEFE", 40, 28, page, "GRD"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTHELP", 40, 28, page, "ESC"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTTIME", 40, 28, page, "TIME"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTPRED", 40, 28, page, "PRED"},
        {"DESKTOP\\ALIEN\\PANEL\\CENTTERR", 40, 28, page, "TERR"},
        {"DESKTOP\\ALIEN\\PANEL\\BUTCYCLE", 24, 20, button, "@"},
        {"DESKTOP\\ALIEN\\PANEL\\BUTREPAR", 24, 20, MissionArtRgb(120, 120, 40), "F"},
        {"DESKTOP\\ALIEN\\PANEL\\BUTSELL", 24, 20, MissionArtRgb(40, 120, 40), "$"},
        {"DESKTOP\\ALIEN\\VIEWBUT1", 14, 18, button, "o"},
        {"DESKTOP\\ALIEN\\VIEWBUT2", 14, 18, MissionArtRgb(180, 120, 220), "o"},
        {"DESKTOP\\ALIEN\\CONR0039", 32, 32, frame, ""},
        // The morph page's six kinds, in kind order: each fits its button.
        {"INFO\\ALRED", 40, 26, MissionArtRgb(170, 30, 30), "TANK"},
        {"SPRITES\\MINELAYR\\MLAR0008", 40, 26, page, "TNK2"},
        {"SPRITES\\GLIDDER\\MGLI0007", 40, 24, page, "MINE"},
        {"INFO\\SENTRY01", 40, 26, page, "TOWR"},
        {"BUILD\\ASAM\\ASAM0008", 40, 26, page, "GLID"},
        {"SPRITES\\HTANK\\MPUB0007", 40, 24, page, "SULF"},
    };
    static const char* const kFrames[] = {"1", "2", "3", "4", "5"};
    static const char* const kButtons[] = {"DESKTOP\\ALIEN\\PANEL\\ABUTTON1", "DESKTOP\\ALIEN\\PANEL\\ABUTTON2",
                                           "DESKTOP\\ALIEN\\PANEL\\ABUTTON3", "DESKTOP\\ALIEN\\PANEL\\ABUTTON4",
                                           "DESKTOP\\ALIEN\\PANEL\\ABUTTON5"};
    for (int32_t i = 0; i < 5; ++i)
        out.push_back({kButtons[i], 20, 20, button, kFrames[i]});
    static const char* const kCorner[] = {
        "DESKTOP\\ALIEN\\CONR0000", "DESKTOP\\ALIEN\\CONR0004", "DESKTOP\\ALIEN\\CONR0008", "DESKTOP\\ALIEN\\CONR0012",
        "DESKTOP\\ALIEN\\CONR0016", "DESKTOP\\ALIEN\\CONR0020", "DESKTOP\\ALIEN\\CONR0024", "DESKTOP\\ALIEN\\CONR0028",
        "DESKTOP\\ALIEN\\CONR0032", "DESKTOP\\ALIEN\\CONR0036"};
    for (int32_t i = 0; i < 10; ++i)
        out.push_back({kCorner[i], 32, 32, MissionArtRgb(60 + 15 * i, 110, 50), ""});
    return out;
}

// A bar w by h filled to a part of its width from the left: full green, empty red;
// centred on the point it is drawn at.
datawriters::SpriteFrame Bar(int32_t w, int32_t h, int32_t filled)
{
    datawriters::SpriteFrame f = MissionArtPlate(w, h, MissionArtRgb(40, 0, 0), "");
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < 1 + filled && x < w - 1; ++x)
            f.pixels[static_cast<size_t>(y * w + x)] = MissionArtRgb(40, 220, 40);
    f.pointsBefore.push_back({"ORGN", -w / 2, 0});
    return f;
}

// The status marks of a unit are drawn 32 pixels above its point (its radius less 16
// above that again): the art hangs from there.
constexpr int32_t kStatusLift = 32;
// The selection brackets' square: room for a picture of 32 pixels round the unit's
// point, a tank's barrel tip included.
constexpr int32_t kBracketSide = 36;

// A selection bracket: four corners of a square round the unit, and over the square its
// label (the health digit), where the status box's halves are drawn.
datawriters::SpriteFrame Bracket(int32_t side, uint16_t colour, const std::string& label)
{
    constexpr int32_t kLabelRows = kBuiltInFontHeight;
    datawriters::SpriteFrame f = MissionArtPlate(side, kLabelRows, 0, label, false);
    f.height = kLabelRows + side;
    f.pixels.resize(static_cast<size_t>(side * f.height), 0);
    const int32_t arm = side / 4;
    for (int32_t i = 0; i < arm; ++i)
        for (const auto& [x, y] : {std::pair{i, 0}, std::pair{0, i}, std::pair{side - 1 - i, 0}, std::pair{side - 1, i},
                                   std::pair{i, side - 1}, std::pair{0, side - 1 - i}, std::pair{side - 1 - i, side - 1},
                                   std::pair{side - 1, side - 1 - i}})
            f.pixels[static_cast<size_t>((kLabelRows + y) * side + x)] = colour;
    // The square is centred on the unit's point, where its picture stands.
    f.pointsBefore.push_back({"ORGN", -side / 2, kStatusLift - side / 2 - kLabelRows});
    return f;
}

// What every unit's status draws with: selection brackets, fuel bars, the status box,
// its player tints and the power sparks.
void AddStatusGraphics(datawriters::WadWriter& wad)
{
    char name[64];
    for (int32_t i = 0; i < 10; ++i) {
        const std::string digit = i == 0 ? "" : std::to_string(i);
        std::snprintf(name, sizeof name, "GFX\\STATUS\\SELECT%02d.SPR", i);
        wad.AddFile(name, datawriters::SpriteFile({Bracket(kBracketSide, MissionArtRgb(80, 255, 80), digit)}), true);
        std::snprintf(name, sizeof name, "GFX\\STATUS\\ASEL%04d.SPR", i);
        wad.AddFile(name, datawriters::SpriteFile({Bracket(kBracketSide, MissionArtRgb(200, 120, 255), digit)}), true);
        std::snprintf(name, sizeof name, "GFX\\STATUS\\FUEL%02d.SPR", i);
        wad.AddFile(name, datawriters::SpriteFile({Bar(20, 4, 2 * i)}), true);
    }
    wad.AddFile("GFX\\STATUS\\HANDSELE.SPR", datawriters::SpriteFile({Bracket(kBracketSide, MissionArtRgb(255, 220, 0), "M")}), true);
    wad.AddFile("GFX\\STATUS\\HANDSELA.SPR", datawriters::SpriteFile({Bracket(kBracketSide, MissionArtRgb(255, 120, 200), "M")}), true);
    // The status box's two halves sit on the brackets, left and right of the unit's
    // middle (the left one drawn mirrored).
    datawriters::SpriteFrame box = MissionArtPlate(8, 8, MissionArtRgb(128, 128, 128), "");
    box.pointsBefore.push_back({"ORGN", 0, kStatusLift - kBracketSide / 2 - 8});
    wad.AddFile("GFX\\STATUS\\SBOXR01A.SPR", datawriters::SpriteFile({box}), true);
    wad.AddFile("GFX\\FAKESPR.SPR", datawriters::SpriteFile({MissionArtPlate(4, 4, MissionArtRgb(255, 0, 255), "", false)}), true);
    AddPictures(wad, {
                         {"GFX\\POWER\\SPARK2", 12, 12, MissionArtRgb(255, 160, 40), "*"},
                         {"GFX\\POWER\\ANOPOWER", 24, 24, MissionArtRgb(150, 60, 200), "!"},
                         {"GFX\\POWER\\ANOPOWE1", 24, 24, MissionArtRgb(90, 30, 120), "!"},
                     });
    // A tint per player for the status box, each a ramp of the player's colour.
    static const int kTints[8][3] = {{40, 120, 255}, {255, 60, 40},  {60, 220, 60},  {255, 220, 40},
                                     {200, 80, 255}, {40, 220, 220}, {255, 140, 40}, {220, 220, 220}};
    for (int32_t p = 0; p < 8; ++p) {
        std::vector<uint16_t> ramp;
        for (int32_t i = 0; i < 256; ++i)
            ramp.push_back(MissionArtRgb(kTints[p][0] * i / 255, kTints[p][1] * i / 255, kTints[p][2] * i / 255));
        std::snprintf(name, sizeof name, "GFX\\STATUS\\SBOXR%02d.PAL", p);
        wad.AddFile(name, datawriters::PaletteFile16(ramp), true);
    }
}

// A pointer: an arrow at the hot corner and the kind's letter beside it, pulsing from
// frame to frame.
datawriters::SpriteFrame Pointer(char letter, int32_t frame, uint16_t colour)
{
    datawriters::SpriteFrame f = MissionArtPlate(24, 24, 0, "", false);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x <= y / 2 + y / 4; ++x)
            f.pixels[static_cast<size_t>(y * 24 + x)] = x == 0 || x == y / 2 + y / 4 || y == 11 ? kInk : colour;
    const datawriters::SpriteFrame mark = MissionArtPlate(10, 11, MissionArtRgb(40 * frame, 40 * frame, 40 * frame), std::string(1, letter));
    for (int32_t y = 0; y < mark.height; ++y)
        for (int32_t x = 0; x < mark.width; ++x)
            f.pixels[static_cast<size_t>((12 + y) * 24 + 12 + x)] = mark.pixels[static_cast<size_t>(y * mark.width + x)];
    return f;
}

// The alien aiming pointer, which the globe views also put on the picked area as its
// marker: a ring and cross round the hot spot, so the marker never reads as a second
// arrow beside the pointer.
datawriters::SpriteFrame Reticle(int32_t frame, uint16_t colour)
{
    datawriters::SpriteFrame f = MissionArtPlate(25, 25, 0, "", false);
    const int32_t r = 8 + frame % 4;
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 25; ++x) {
            const int32_t dx = x - 12, dy = y - 12, d = dx * dx + dy * dy;
            const bool ring = d <= r * r && d >= (r - 2) * (r - 2);
            const bool cross = (dx == 0 || dy == 0) && d <= 25 && d >= 4;
            if (ring || cross)
                f.pixels[static_cast<size_t>(y * 25 + x)] = ring && (dx + dy) % 2 == 0 ? kInk : colour;
        }
    f.pointsBefore.push_back({"ORGN", -12, -12});
    return f;
}

// The pointer sets of both sides, four frames a kind, and the editor's pointer.
void AddPointers(datawriters::WadWriter& wad)
{
    static const char* const kHuman[] = {"icom", "icox", "icon", "icos", "icor", "icot", "icou", "icoa",
                                         "icoc", "icop", "circ", "ICOI", "ICRX", "ICGX", "ICLA"};
    static const char* const kAlien[] = {"apmo", "apcm", "apsl", "APSE", "apta", "APSA", "apmt", "APCO",
                                         "apar", "circ", "APIN", "APAA", "APAD", "APAC"};
    const auto add = [&](const std::string& folder, const std::string& stem, int32_t frame, uint16_t colour) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", frame);
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[3])));
        const bool aiming = std::string(stem) == "APAA";
        wad.AddFile(folder + stem + name + ".SPR",
                    datawriters::SpriteFile({aiming ? Reticle(frame, colour) : Pointer(letter, frame % 4, colour)}), true);
    };
    for (int32_t frame = 1; frame <= 4; ++frame) {
        for (const char* stem : kHuman)
            add("DESKTOP\\POINTERS\\HUMAN\\", stem, frame, MissionArtRgb(60, 200, 60));
        for (const char* stem : kAlien)
            add("DESKTOP\\POINTERS\\ALIEN\\", stem, frame, MissionArtRgb(200, 80, 255));
    }
    add("DESKTOP\\POINTERS\\HUMAN\\", "ICOM", 5, MissionArtRgb(255, 200, 60));
    add("DESKTOP\\POINTERS\\HUMAN\\", "ICOM", 6, MissionArtRgb(255, 120, 60));
    wad.AddFile("DESKTOP\\POINTERS\\ALIEN\\APMO00A1.SPR", datawriters::SpriteFile({Pointer('O', 0, MissionArtRgb(255, 120, 255))}),
                true);
    wad.AddFile("EPOINT.TCS", datawriters::SpriteFile({Pointer('E', 0, MissionArtRgb(255, 255, 0))}), true);
    // The satellite's beam in place of the pointer: a red column that pulses, added
    // onto the ground.
    for (int32_t frame = 1; frame <= 6; ++frame) {
        const int32_t half = 2 + frame % 4;
        datawriters::SpriteFrame beam = MissionArtPlate(16, 64, 0, "", false);
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 8 - half; x < 8 + half; ++x)
                beam.pixels[static_cast<size_t>(y * 16 + x)] =
                    x == 7 || x == 8 ? MissionArtRgb(255, 220, 200) : MissionArtRgb(200, 30 + 10 * frame, 20);
        char name[48];
        std::snprintf(name, sizeof name, "DESKTOP\\POINTERS\\HUMAN\\ICLB%04d.SPR", frame);
        wad.AddFile(name, datawriters::SpriteFile({beam}), true);
    }
}

}  // namespace

namespace {

// The end sequence's prompts to insert a disc: both sides, both discs, every language.
void AddDiscPrompts(datawriters::WadWriter& wad)
{
    static constexpr const char* kLanguages[] = {"", "F", "G", "S", "I"};
    for (const char* side : {"H", "A"})
        for (int32_t disc = 1; disc <= 2; ++disc)
            for (const char* language : kLanguages) {
                const std::string name = std::string("SATS\\SPRITES\\") + side + "CD" + std::to_string(disc) + language;
                const std::string label = "CD " + std::to_string(disc);
                wad.AddFile(name + ".SPR", datawriters::SpriteFile({MissionArtPlate(48, 12, MissionArtRgb(40, 60, 120), label)}), true);
            }
}

}  // namespace

void AddMissionArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kMissionArtLibrary);
    AddPictures(wad, StatusPictures());
    AddPictures(wad, HumanPictures());
    // The placing footprint's free and taken cell marks, drawn at the cell's middle.
    for (const auto& [name, colour] : {std::pair{"DESKTOP\\HUMAN\\BOX1.SPR", MissionArtRgb(0, 200, 0)},
                                       std::pair{"DESKTOP\\HUMAN\\BOX2.SPR", MissionArtRgb(200, 0, 0)}}) {
        datawriters::SpriteFrame mark = MissionArtPlate(32, 32, colour, "");
        mark.pointsBefore.push_back({"ORGN", -16, -16});
        wad.AddFile(name, datawriters::SpriteFile({mark}), true);
    }
    AddHumanPanelArt(wad);
    AddCostIcons(wad);
    AddPictures(wad, AlienPictures());
    // The abilities page's buttons, as the frames of one sprite: invisibility, shield,
    // bio-forming; small enough that the three do not overlap.
    const uint16_t ability = MissionArtRgb(50, 80, 40);
    wad.AddFile("SPRITES\\FREDBLOB.SPR",
                datawriters::SpriteFile({MissionArtPlate(40, 30, ability, "INV"), MissionArtPlate(36, 22, ability, "SHLD"),
                                         MissionArtPlate(32, 26, ability, "BIO")}),
                true);
    AddStatusGraphics(wad);
    AddPointers(wad);
    AddDiscPrompts(wad);
    // The order markers' two tints: warm and cold ramps.
    std::vector<uint16_t> warm, cold;
    for (int32_t i = 0; i < 256; ++i) {
        warm.push_back(MissionArtRgb(i, i / 2, 0));
        cold.push_back(MissionArtRgb(0, i / 2, i));
    }
    wad.AddFile("GFX\\STATUS\\M_PAL1.PAL", datawriters::PaletteFile16(warm), true);
    wad.AddFile("GFX\\STATUS\\M_PAL2.PAL", datawriters::PaletteFile16(cold), true);
}

}  // namespace gendata
