// What a mission's set-up reads itself: the five fonts, the loading animations, the
// satellite and laser sprites, the dialog and power pictures, three palettes and the
// human button strip.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/cost_writer.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/prereq_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kMissionLibrary = "QJ_DATA.WAD";

uint16_t MissionRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A disc of a colour with a lighter rim, w by h.
datawriters::SpriteFrame Disc(int32_t w, int32_t h, uint16_t colour, uint16_t rim)
{
    datawriters::SpriteFrame f;
    f.width = w;
    f.height = h;
    const int32_t rx = w / 2, rz = h / 2;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t dx = x - rx, dz = y - rz;
            const int64_t d = int64_t{dx} * dx * rz * rz + int64_t{dz} * dz * rx * rx;
            const int64_t r2 = int64_t{rx} * rx * rz * rz;
            f.pixels.push_back(d > r2 ? 0 : d * 10 > r2 * 7 ? rim : colour);
        }
    return f;
}

// A framed panel with a bar of colour across it.
datawriters::SpriteFrame Panel(int32_t w, int32_t h, uint16_t colour)
{
    datawriters::SpriteFrame f;
    f.width = w;
    f.height = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            f.pixels.push_back(edge ? MissionRgb(200, 200, 200) : colour);
        }
    return f;
}

std::string MissionSpr(const std::string& name) { return name + ".SPR"; }

// A slowly turning bar over a dark ground, RGB565 pictures.
std::vector<uint8_t> LoadingFlic(int32_t w, int32_t h, uint16_t colour)
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t frame = 0; frame < 8; ++frame) {
        std::vector<uint16_t> p(static_cast<size_t>(w * h), MissionRgb(16, 16, 32));
        const int32_t x0 = (frame * w) / 8;
        for (int32_t y = h / 3; y < 2 * h / 3; ++y)
            for (int32_t x = x0; x < x0 + w / 8; ++x)
                p[static_cast<size_t>(y * w + x)] = colour;
        pictures.push_back(std::move(p));
    }
    return datawriters::FlicAnimation16(header, pictures);
}

// The 448 by 32 button strip as PCX lines (three planes a row).
std::vector<uint8_t> ButtonStrip()
{
    constexpr int32_t w = 448, h = 32;
    std::vector<std::array<uint8_t, 3>> rgb(static_cast<size_t>(w * h), {140, 150, 160});
    const auto box = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, std::array<uint8_t, 3> c) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                rgb[static_cast<size_t>(y * w + x)] = c;
    };
    const auto label = [&](int32_t x0, int32_t y0, const char* text) {
        for (int32_t i = 0; text[i] != 0; ++i)
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row)
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                    if ((Text_BuiltInRow(text[i] & 0x7F, row) >> col) & 1)
                        rgb[static_cast<size_t>((y0 + row) * w + x0 + 8 * i + col)] = {255, 255, 255};
    };
    box(0, 0, w - 1, 1, {60, 60, 70});
    box(0, h - 2, w - 1, h - 1, {60, 60, 70});
    for (int32_t n = 0; n < 6; ++n)
        box(5 + 32 * n, 3, 5 + 32 * n + 27, 27, {80, 85, 95});
    box(206, 10, 290, 24, {20, 30, 20});                  // the money window
    box(311, 7, 322, 23, {70, 90, 120});                  // left arrow
    label(313, 11, "<");
    box(434, 7, 441, 23, {70, 90, 120});                  // right arrow
    label(434, 11, ">");
    box(329, 5, 427, 7, {40, 40, 50});                    // the slider's track
    const struct {
        int32_t x0, x1;
        const char* text;
    } menus[] = {{329, 363, "DEF"}, {364, 397, "UNT"}, {398, 427, "BLD"}};
    for (const auto& m : menus) {
        box(m.x0, 11, m.x1, 27, {90, 90, 40});
        box(m.x0, 11, m.x0, 27, {60, 60, 20});
        label(m.x0 + (m.x1 - m.x0 + 1 - 24) / 2, 15, m.text);
    }
    std::vector<uint8_t> lines;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t plane = 0; plane < 3; ++plane)
            for (int32_t x = 0; x < w; ++x)
                lines.push_back(rgb[static_cast<size_t>(y * w + x)][static_cast<size_t>(plane)]);
    return lines;
}

}  // namespace

std::vector<SoldThing> SoldThings()
{
    return {
        {"HPower", "BUILD", "HUMAN", "500", "250", "", "", "Power for the base"},
        {"Barracks", "BUILD", "HUMAN", "400", "200", "", "", "Trains foot soldiers"},
        {"Factory", "BUILD", "HUMAN", "800", "400", "", "", "Builds vehicles"},
        {"HeliPad", "BUILD", "HUMAN", "600", "300", "", "", "Lands and arms aircraft"},
        {"Launcher", "BUILD", "HUMAN", "900", "450", "", "", "Fires satellites"},
        {"APower", "BUILD", "ALIEN", "500", "250", "", "", "Feeds the hive"},
        {"AGen", "BUILD", "ALIEN", "700", "350", "", "", "Grows alien forms"},
        {"Sandbag", "BUILD", "NEUTRAL", "20", "NULL", "", "", "A low wall"},
        {"HumanGunTower", "ARTLR", "HUMAN", "300", "NULL", "ic_gtowr", "TWR", "Gun tower"},
        {"HumanSAM", "ARTLR", "HUMAN", "400", "NULL", "ic_sam", "SAM", "Anti-aircraft missiles"},
        {"HumanBunker", "ARTLR", "HUMAN", "250", "NULL", "ic_bunkr", "BNK", "Bunker"},
        {"AlienGunTower", "ARTLR", "ALIEN", "400", "NULL", "ic_agun", "AGT", "Alien gun tower"},
        {"HumanTrooper", "MUNIT", "HUMAN", "100", "NULL", "ic_troop", "TRP", "Rifleman"},
        {"HumanGrenade", "MUNIT", "HUMAN", "120", "NULL", "ic_grend", "GRN", "Grenadier"},
        {"HumanBazooka", "MUNIT", "HUMAN", "150", "NULL", "ic_bazok", "BZK", "Bazooka man"},
        {"HumanTank", "MUNIT", "HUMAN", "600", "NULL", "ic_tank", "TNK", "Battle tank"},
        {"HumanJeep", "MUNIT", "HUMAN", "300", "NULL", "ic_jeep", "JEP", "Jeep"},
        {"HumanHeli", "MUNIT", "HUMAN", "700", "NULL", "ic_heli", "HEL", "Supply helicopter"},
        {"HumanHarrier", "MUNIT", "HUMAN", "900", "NULL", "ic_harir", "HAR", "Harrier jet"},
        {"AlienLaserMan", "MUNIT", "ALIEN", "150", "NULL", "ic_laser", "LSR", "Laser soldier"},
    };
}

// The human desktop's yes/no questions, centred on the view: the question and the keys
// that answer it, in each language (the German yes is J). The quit question is the
// campaign desk's picture too and is drawn with it.
void AddDialogPictures(datawriters::WadWriter& wad)
{
    const struct {
        const char* letter;
        const char* abort[2];
        const char* sell[2];
        const char* build[2];
        const char* keys;
    } languages[] = {
        {"", {"QUIT", "THIS MISSION?"}, {"SELL", "THIS BUILDING?"}, {"BUY", "THIS ITEM?"}, "Y YES   N NO"},
        {"F", {"QUITTER", "LA MISSION?"}, {"VENDRE", "CE BATIMENT?"}, {"ACHETER", "CET ARTICLE?"}, "Y OUI   N NON"},
        {"G", {"MISSION", "BEENDEN?"}, {"GEBAEUDE", "VERKAUFEN?"}, {"DIESES TEIL", "KAUFEN?"}, "J JA   N NEIN"},
        {"S", {"ABANDONAR", "LA MISION?"}, {"VENDER", "EL EDIFICIO?"}, {"COMPRAR", "ESTE ARTICULO?"}, "Y SI   N NO"},
        {"I", {"ABBANDONARE", "LA MISSIONE?"}, {"VENDERE", "L'EDIFICIO?"}, {"COMPRARE", "QUESTO?"}, "Y SI   N NO"},
    };
    const Colour white{255, 255, 255}, gold{255, 220, 80};
    // The desktop draws the YES and NO buttons at the point the question is drawn at,
    // and their pictures place them side by side below it (kYesNoOrigins): the
    // question leaves that band free, the lines above it, the keys below it, and a dark
    // slot where the two buttons stand.
    const auto question = [&](const char* const lines[2], const char* keys) {
        Canvas c(176, 80, Colour{40, 60, 110});
        c.Bevel(0, 0, 176, 80, Colour{200, 200, 200}, Colour{20, 20, 40});
        c.TextCentred(88, 6, lines[0], white);
        c.TextCentred(88, 18, lines[1], white);
        c.Fill(88 + kYesNoOrigins[0] - 2, 30, 88 + kYesNoOrigins[1] + 42, 54, Colour{20, 30, 60});
        c.TextCentred(88, 62, keys, gold);
        return datawriters::SpriteFile({c.Frame(-88, -32)});
    };
    for (const auto& l : languages) {
        const std::string h = std::string("DESKTOP\\HUMAN\\H") + l.letter;
        wad.AddFile(MissionSpr(h + "ABORT"), question(l.abort, l.keys), true);
        wad.AddFile(MissionSpr(h + "SELL"), question(l.sell, l.keys), true);
        wad.AddFile(MissionSpr(h + (l.letter[0] != 0 ? "BUILDU" : "BUILD")), question(l.build, l.keys), true);
    }
}

// The human quit question of a language (0 English .. 4 Italian). The mission draws it
// and its yes and no buttons at (288, 288); the campaign desk draws it at (194, 190)
// and lights the buttons drawn at (194, 202); the debriefing draws it and its own
// buttons (placed as these) at (224, 240). Each screen takes it away by
// drawing over it again: the desk its globe (a disc of radius 150 round (181, 188)),
// the debriefing the area (134, 172, 175 by 130). So the box reaches from 88 left of
// and 24 above the point it is drawn at to 83 right of and 55 below it, and the
// buttons light in its middle band, between the question and the keys.
std::vector<uint8_t> HumanQuitQuestion(int32_t language)
{
    static constexpr const char* kQuestions[5] = {"QUIT?", "QUITTER ?", "BEENDEN ?", "SALIR ?", "USCIRE ?"};
    // The keys the desk and the debriefing take for yes in each language, and N for no.
    static constexpr const char* kKeys[5] = {"Y = YES   N = NO", "O = OUI   N = NON", "J = JA   N = NEIN",
                                             "S = SI   N = NO", "S = SI   N = NO"};
    const size_t l = language >= 0 && language < 5 ? static_cast<size_t>(language) : 0;
    const Colour ink{200, 230, 255};
    constexpr int32_t w = 172, h = 80, left = 88, top = 24;
    Canvas c(w, h, Colour{40, 60, 110});
    c.Bevel(0, 0, w, h, {200, 200, 200}, {100, 100, 100});
    c.TextCentred(w / 2, 8, kQuestions[l], ink);
    c.TextCentred(w / 2, top + 40, kKeys[l], ink);
    return datawriters::SpriteFile({c.Frame(-left, -top)});
}

void AddMission(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kMissionLibrary);
    const struct {
        const char* name;
        uint16_t colour;
    } fonts[] = {
        {"FONTS\\DIGI2.FNT", MissionRgb(80, 255, 80)},    {"FONTS\\SYSTEM.FNT", MissionRgb(255, 255, 255)},
        {"FONTS\\INFOFONT.FNT", MissionRgb(255, 255, 160)}, {"FONTS\\DIGIFONT.FNT", MissionRgb(80, 255, 80)},
        {"FONTS\\LCD2.FNT", MissionRgb(120, 200, 255)},
    };
    for (const auto& f : fonts)
        wad.AddFile(f.name, GlyphFont(f.colour), true);

    char name[64];
    for (int32_t i = 1; i <= 16; ++i) {
        std::snprintf(name, sizeof name, "SPRITES\\SATS\\MSPI%04d", i);
        // The satellite's panels catch the light in turn.
        wad.AddFile(MissionSpr(name), datawriters::SpriteFile({Disc(24, 12, MissionRgb(160, 160, 170), MissionRgb(80 + i * 10, 80 + i * 10, 40))}), true);
    }
    for (int32_t i = 1; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "GFX\\WEAPONS\\LASER\\LASER1_%d", i);
        wad.AddFile(MissionSpr(name), datawriters::SpriteFile({Disc(8 + 4 * i, 8 + 4 * i, MissionRgb(255, 60, 40), MissionRgb(255, 200, 160))}), true);
        std::snprintf(name, sizeof name, "GFX\\WEAPONS\\LASER\\LNIN%04d", i);
        wad.AddFile(MissionSpr(name), datawriters::SpriteFile({Disc(6, 180, MissionRgb(255, 40, 40), MissionRgb(255, 160, 120))}), true);
    }
    AddDialogPictures(wad);
    wad.AddFile(MissionSpr("DESKTOP\\HUMAN\\HQUIT"), HumanQuitQuestion(0), true);
    // The alien quit question is tested, and lit, by the rectangles of its yes and no
    // marks in its upper left (x 17..41 and 58..82 from its left edge, the desk's hit
    // areas inside them): the question stands below them. The alien view ends 88 pixels
    // below the box's top, where the panel covers it: the box keeps its lines above that.
    // The debriefing draws it at (224, 240) and takes it away by drawing the area (138,
    // 162, 169 by 160) again: the box stays inside that, 132 by 82.
    {
        const Colour ink{240, 170, 255};
        constexpr int32_t w = 132, h = 82;
        Canvas c(w, h, Colour{70, 20, 80});
        c.Bevel(0, 0, w, h, {200, 200, 200}, {100, 100, 100});
        c.Fill(17, 8, 42, 52, Colour{40, 140, 60});
        c.TextCentred(29, 26, "Y", ink);
        c.Fill(58, 8, 83, 52, Colour{150, 40, 40});
        c.TextCentred(70, 26, "N", ink);
        c.TextCentred(w / 2, 56, "QUIT?", ink);
        c.TextCentred(w / 2, 68, "Y YES   N NO", ink);
        wad.AddFile(MissionSpr("DESKTOP\\ALIEN\\AQUIT"), datawriters::SpriteFile({c.Frame(-50, 0)}), true);
    }
    // The yes and no buttons of the human questions: every screen draws both at one
    // point, and their origins put YES left of it and NO right of it.
    for (const auto& [file, word, fill, originX] :
         {std::tuple<const char*, const char*, Colour, int32_t>{"SATS\\SPRITES\\HDIABUTY", "YES", {40, 140, 40}, kYesNoOrigins[0]},
          {"SATS\\SPRITES\\HDIABUTN", "NO", {160, 40, 40}, kYesNoOrigins[1]}}) {
        Canvas c(40, 20, fill);
        c.Bevel(0, 0, 40, 20, {200, 200, 200}, {100, 100, 100});
        for (int32_t y = 2; y < 18; ++y)
            for (int32_t x = 2; x < 38; ++x)
                if (YesNoMarkAt(word[0] == 'Y', x, y))
                    c.Set(x, y, {255, 255, 255});
        wad.AddFile(MissionSpr(file), datawriters::SpriteFile({c.Frame(originX, 0)}), true);
    }
    wad.AddFile(MissionSpr("GFX\\POWER\\NOPWER1"), datawriters::SpriteFile({Panel(24, 24, MissionRgb(220, 200, 0))}), true);
    wad.AddFile(MissionSpr("GFX\\POWER\\NOPWER2"), datawriters::SpriteFile({Panel(24, 24, MissionRgb(120, 100, 0))}), true);
    wad.AddFile("GADDN.RAW", datawriters::SpriteFile({Panel(12, 12, MissionRgb(90, 90, 90))}), true);
    wad.AddFile("GADUP.RAW", datawriters::SpriteFile({Panel(12, 12, MissionRgb(150, 150, 150))}), true);

    std::vector<uint16_t> ramp;
    for (int32_t i = 0; i < 256; ++i)
        ramp.push_back(MissionRgb(i, i, i));
    for (const char* pal : {"SPRITES\\ANEW\\PALS\\PAL3.PAL", "SPRITES\\HTANK\\PULPAL1.PAL", "SPRITES\\HTANK2\\PULPAL5.PAL"})
        wad.AddFile(pal, datawriters::PaletteFile16(ramp), true);

    // The button strip: grey, darker slots under the six buttons, the slider's track
    // with its arrows and the three build-menu buttons under it, and the money's window.
    std::vector<uint8_t> lines = ButtonStrip();
    wad.AddFile("DESKTOP\\HUMAN\\PANEL1\\BUTTBANK.PCX", datawriters::PcxImage(448, 32, 3, lines), true);

    // The briefings and their launch buttons.
    // The launch button says what it does and that a key does it.
    Picture16 launch(110, 64, MissionRgb(40, 90, 40));
    launch.Frame(0, 0, 110, 64, MissionRgb(200, 200, 200), 2);
    launch.Centred(55, 14, "LAUNCH", MissionRgb(255, 255, 255), 2);
    launch.Centred(55, 42, "PRESS A KEY", MissionRgb(200, 255, 200));
    wad.AddFile(MissionSpr("SATS\\SPRITES\\ICONS\\LAUNCH"), launch.SpriteFile(), true);
    wad.AddFile(MissionSpr("SATS\\SPRITES\\ICONS\\LAUNCH2"), datawriters::SpriteFile({Disc(110, 64, MissionRgb(60, 160, 60), MissionRgb(120, 255, 120))}), true);
    Picture16 alienLaunch(97, 80, MissionRgb(70, 40, 90));
    alienLaunch.Frame(0, 0, 97, 80, MissionRgb(200, 200, 200), 2);
    alienLaunch.Centred(48, 20, "LAUNCH", MissionRgb(255, 230, 255), 2);
    alienLaunch.Centred(48, 52, "PRESS A KEY", MissionRgb(230, 200, 255));
    wad.AddFile(MissionSpr("SATS\\SPRITES\\ICONS\\BREFBUT2"), alienLaunch.SpriteFile(), true);
    wad.AddFile(MissionSpr("SATS\\SPRITES\\ICONS\\BREFBU2H"), datawriters::SpriteFile({Disc(48, 36, MissionRgb(150, 90, 200), MissionRgb(220, 180, 255))}), true);
    // The master price list of everything the generated levels may offer: the buildings,
    // then the defences, then the mobile units, so that each build menu is one run.
    // The information flics of the units the properties file lists (the briefing's
    // counted-type flics), played in the information panel with the unit's bars.
    const std::pair<const char*, const char*> infoFlics[] = {
        {"HumanTrooper", "troop.flc"}, {"HumanGrenade", "grenade.flc"}, {"HumanBazooka", "bazooka.flc"},
        {"HumanTank", "tank1.flc"},    {"HumanJeep", "jeep.flc"},       {"HumanHeli", "heli.flc"},
        {"HumanHarrier", "harrier.flc"},
    };
    std::vector<datawriters::CostLine> sold;
    for (const SoldThing& t : SoldThings()) {
        std::string flic = "NULL";
        for (const auto& [unit, file] : infoFlics)
            if (std::string_view(unit) == t.name)
                flic = file;
        sold.push_back({t.name, t.type, t.side, t.price, t.sell, t.icon[0] ? std::string("desktop\\icons\\") + t.icon : "NULL",
                         flic, t.description});
    }
    wad.AddFile("COST.TXT", datawriters::CostMasterText(sold));

    // A network player builds a power plant first, then the factories on it.
    using datawriters::PrereqBlock;
    wad.AddFile("PREREQ.TXT", datawriters::PrereqText({
        PrereqBlock{"BUILDING", "Power plant", "HPower", {"nothing"}},
        PrereqBlock{"BUILDING", "Alien power plant", "APower", {"nothing"}},
        PrereqBlock{"BUILDING", "Barracks", "Barracks", {"HPower"}},
        PrereqBlock{"BUILDING", "Factory", "Factory", {"HPower"}},
        PrereqBlock{"BUILDING", "Alien generator", "AGen", {"APower"}},
        PrereqBlock{"UNIT", "Tank", "HumanTank", {"Factory"}},
        PrereqBlock{"UNIT", "Trooper", "HumanTrooper", {"Barracks"}},
    }));
    set.AddFile("qj_flic/hbrief.flh", LoadingFlic(448, 448, MissionRgb(80, 160, 255)));
    set.AddFile("qj_flic/briefbak.flh", LoadingFlic(448, 448, MissionRgb(160, 255, 80)));
    set.AddFile("qj_flic/load.flh", LoadingFlic(160, 100, MissionRgb(80, 160, 255)));
    set.AddFile("qj_flic/aloadglo.flh", LoadingFlic(140, 120, MissionRgb(160, 255, 80)));
}

}  // namespace gendata
