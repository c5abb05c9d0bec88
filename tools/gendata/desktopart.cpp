// The desktops' own pictures: the human and alien desktop backgrounds with their side
// strips, the alien silicon gauge, the information panels' pieces, bars and static, the
// alien panel's edge and side windows, and where the panels stand (screende.txt).
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/screende_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kDesktopLibrary = "QJ_DATA.WAD";

constexpr Colour kNone{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kDesktopSteel{92, 100, 112}, kSteelLight{150, 160, 172}, kSteelDark{40, 44, 52};
constexpr Colour kHole{12, 16, 22};
constexpr Colour kHive{58, 40, 70}, kHiveLight{120, 96, 152}, kHiveDark{26, 16, 34};

void DesktopAddSprite(datawriters::WadWriter& wad, const std::string& name, const Canvas& c, int32_t ox = 0, int32_t oy = 0)
{
    wad.AddFile(name + ".SPR", datawriters::SpriteFile({c.Frame(ox, oy)}), true);
}

// Human side strip: three windows the size of a panel (two viewports, the information
// panel), the clock recess and the lamps' sockets; the view part shows the waiting screen.
Canvas HumanDesktop()
{
    Canvas c(640, 480, Colour{20, 28, 44});
    for (int32_t y = 0; y < 480; y += 32)
        c.Fill(0, y, 448, y + 1, Colour{30, 42, 64});
    for (int32_t x = 0; x < 448; x += 32)
        c.Fill(x, 0, x + 1, 480, Colour{30, 42, 64});
    c.TextCentred(224, 236, "STAND BY", Colour{120, 160, 220});
    const int32_t s = 448;
    c.Fill(s, 0, 640, 480, kDesktopSteel);
    c.Bevel(s, 0, 640, 480, kSteelLight, kSteelDark, 3);
    const struct {
        int32_t y0, y1;
        const char* label;
    } windows[] = {{20, 120, "VIEW 1"}, {130, 230, "VIEW 2"}, {350, 450, "INFO"}};
    for (const auto& w : windows) {
        c.Fill(s + 18, w.y0, s + 178, w.y1, kHole);
        c.Bevel(s + 16, w.y0 - 2, s + 180, w.y1 + 2, kSteelDark, kSteelLight);
        c.TextCentred(s + 98, (w.y0 + w.y1) / 2 - 4, w.label, Colour{70, 80, 96});
    }
    c.Text(s + 20, 6, "VIEWPORTS", Colour{210, 220, 230});
    c.Text(s + 20, 292, "MISSION TIME", Colour{210, 220, 230});
    c.Fill(s + 46, 311, s + 159, 333, kSteelDark);
    c.Text(s + 20, 338, "INFORMATION", Colour{210, 220, 230});
    for (int32_t x : {60, 130})
        c.Fill(s + x - 2, 458, s + x + 18, 470, kSteelDark);
    return c;
}

// Alien side strip: three sockets for the side windows and the silicon gauge's well.
Canvas AlienDesktop()
{
    Canvas c(640, 480, Colour{24, 12, 30});
    for (int32_t y = 8; y < 480; y += 24)
        for (int32_t x = (y / 24) % 2 * 12; x < 448; x += 24)
            c.Fill(x, y, x + 3, y + 3, Colour{60, 30, 70});
    c.TextCentred(224, 236, "THE HIVE AWAKES", kHiveLight);
    const int32_t s = 448;
    c.Fill(s, 0, 640, 480, kHive);
    c.Bevel(s, 0, 640, 480, kHiveLight, kHiveDark, 3);
    for (int32_t y : {54, 177, 300})
        c.Fill(s + 8, y, s + 184, y + 112, kHiveDark);
    c.Text(s + 20, 28, "SIGHT", kHiveLight);
    c.Fill(s + 24, 410, s + 107, 466, kHiveDark);
    c.Text(s + 114, 432, "SILICON", kHiveLight);
    return c;
}

// The gauge's two pictures, 80 by 60 with a 77 by 50 window: full glows, empty is dim.
Canvas Gauge(bool full)
{
    Canvas c(80, 60, kNone);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 77; ++x) {
            const int32_t v = (x * 7 + y * 3) % 40;
            c.Set(x, y, full ? Colour{static_cast<uint8_t>(120 + v * 2), static_cast<uint8_t>(200 + v), 255}
                             : Colour{static_cast<uint8_t>(30 + v / 2), 24, static_cast<uint8_t>(40 + v / 2)});
        }
    return c;
}

// The panels' bar strips: one 8-pixel row per bar, a lighter run across the picture.
Canvas Bars()
{
    Canvas c(320, 200, kNone);
    const Colour tints[] = {{60, 200, 255}, {60, 230, 60}, {255, 200, 40}, {230, 80, 200}, {255, 80, 60}};
    for (int32_t row = 0; row < 25; ++row) {
        const Colour t = tints[row % 5];
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 320; ++x) {
                const int32_t k = y == 0 || y == 7 ? 2 : 1;
                c.Set(x, row * 8 + y, Colour{static_cast<uint8_t>(t.r / k), static_cast<uint8_t>(t.g / k),
                                             static_cast<uint8_t>(t.b / k)});
            }
    }
    return c;
}

Canvas DesktopPlate(int32_t w, int32_t h, Colour fill, const std::string& label, Colour ink = kWhite)
{
    Canvas c(w, h, fill);
    c.TextCentred(w / 2, (h - kBuiltInFontHeight) / 2, label, ink);
    return c;
}

// What Panel_Init loads: ticks, the blank face, bars, radar pieces, the property icons
// and the building read-out's back and bars.
void AddPanelPieces(datawriters::WadWriter& wad)
{
    const std::string h = "DESKTOP\\HUMAN\\", a = "DESKTOP\\ALIEN\\", info = "DESKTOP\\INFOICON\\";
    DesktopAddSprite(wad, h + "TICK_SH", DesktopPlate(10, 10, Colour{20, 20, 20}, ""));
    DesktopAddSprite(wad, h + "TICK", DesktopPlate(10, 10, Colour{60, 220, 60}, ""));
    Canvas blank(160, 100, kHole);
    blank.Bevel(0, 0, 160, 100, Colour{40, 50, 60}, Colour{4, 6, 8});
    blank.TextCentred(80, 46, "NO SIGNAL", Colour{70, 80, 96});
    DesktopAddSprite(wad, h + "QJ_BLANK", blank);
    DesktopAddSprite(wad, h + "LOWFUEL", DesktopPlate(56, 14, Colour{200, 40, 30}, "FUEL"));
    DesktopAddSprite(wad, "DESKTOP\\PROGRESS", DesktopPlate(40, 6, Colour{60, 200, 60}, ""));
    const std::pair<const char*, Colour> bars[] = {{"BR_RED", {220, 40, 40}},
                                                   {"BR_BLUE", {40, 80, 230}},
                                                   {"BR_GREEN", {40, 200, 60}},
                                                   {"BR_PURPL", {170, 60, 200}}};
    for (const auto& [name, colour] : bars)
        DesktopAddSprite(wad, h + name, DesktopPlate(4, 8, colour, ""));
    DesktopAddSprite(wad, h + "RADARBAR", DesktopPlate(160, 2, Colour{60, 255, 60}, ""));
    DesktopAddSprite(wad, h + "BL", DesktopPlate(160, 100, Colour{0, 40, 0}, ""), -80, -50);
    DesktopAddSprite(wad, h + "PB_BACK3", DesktopPlate(160, 100, Colour{30, 30, 40}, ""));
    const Colour blips[] = {{255, 60, 60}, {255, 160, 60}, {160, 160, 255}, {60, 255, 60}, {255, 255, 255}};
    for (int32_t i = 0; i < 5; ++i)
        DesktopAddSprite(wad, h + "RAD_ID" + std::to_string(i + 1), DesktopPlate(3, 3, blips[i], ""));
    const char* const glyphs[] = {"F", "B", "S", "V", "A"};
    for (int32_t i = 0; i < 5; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "%02d", i + 1);
        // Icons are drawn over each other at one point: each sits in its own column.
        Canvas off(60, 12, kNone), on(60, 12, kNone);
        off.Text(i * 12, 2, glyphs[i], Colour{70, 70, 70});
        on.Text(i * 12, 2, glyphs[i], Colour{255, 230, 120});
        DesktopAddSprite(wad, info + "OFINFO" + n, off, -30, -46);
        DesktopAddSprite(wad, info + "ONINFO" + n, on, -30, -46);
    }
    const char* const labels[][2] = {{"SP", "SPD"}, {"ST", "HP"}, {"PO", "AMM"}, {"RA", "FUL"}};
    for (int32_t i = 0; i < 4; ++i) {
        Canvas off(26, 80, kNone), on(26, 80, kNone);
        off.Text(0, 20 * i, labels[i][1], Colour{70, 70, 70});
        on.Text(0, 20 * i, labels[i][1], Colour{200, 220, 255});
        DesktopAddSprite(wad, info + "OFINFO" + labels[i][0], off, -8, -40);
        DesktopAddSprite(wad, info + "ONINFO" + labels[i][0], on, -8, -40);
    }
    DesktopAddSprite(wad, info + "MAX_BAR2", DesktopPlate(104, 8, Colour{60, 60, 70}, ""));
    Canvas readout(160, 100, Colour{24, 30, 40});
    readout.Bevel(0, 0, 160, 100, kSteelLight, kSteelDark);
    readout.Text(6, 8, "PRICE", kWhite);
    readout.Text(6, 26, "REPAIR", kWhite);
    readout.Text(6, 44, "SELL", kWhite);
    // The four bars' rows: health, power use, the type's value, efficiency.
    const char* const barLabels[] = {"HEALTH", "POWER", "VALUE", "EFFIC."};
    for (int32_t i = 0; i < 4; ++i)
        readout.Text(6, 59 + 10 * i, barLabels[i], Colour{170, 180, 200});
    DesktopAddSprite(wad, h + "BUILDINF", readout);
    Canvas areadout(160, 100, kHiveDark);
    areadout.Bevel(0, 0, 160, 100, kHiveLight, kHive);
    areadout.Text(6, 8, "COST", kHiveLight);
    areadout.Text(6, 26, "MEND", kHiveLight);
    areadout.Text(6, 44, "WORTH", kHiveLight);
    for (int32_t i = 0; i < 4; ++i)
        areadout.Text(6, 59 + 10 * i, barLabels[i], kHiveLight);
    DesktopAddSprite(wad, a + "ABUILDIN", areadout);
    DesktopAddSprite(wad, h + "BUILDPOW", DesktopPlate(4, 6, Colour{255, 220, 40}, ""));
    DesktopAddSprite(wad, a + "ABUILDBA", DesktopPlate(4, 6, Colour{200, 120, 255}, ""));
    DesktopAddSprite(wad, h + "BUILDBAR", DesktopPlate(4, 6, Colour{60, 220, 60}, ""));
}

// The clock strip's pieces: a dark face, the glow that runs across it and the bezel.
void AddClock(datawriters::WadWriter& wad)
{
    const std::string h = "DESKTOP\\HUMAN\\";
    Canvas face(109, 18, Colour{8, 20, 14});
    DesktopAddSprite(wad, h + "EBASE", face);
    Canvas glow(20, 18, kNone);
    for (int32_t x = 0; x < 20; ++x)
        glow.Fill(x, 2, x + 1, 16, Colour{static_cast<uint8_t>(10 + 3 * (10 - std::abs(x - 10))), 40, 20});
    DesktopAddSprite(wad, h + "EEGGLOW", glow);
    Canvas bezel(109, 18, kNone);
    bezel.Bevel(0, 0, 109, 18, kSteelDark, kSteelLight, 2);
    DesktopAddSprite(wad, h + "ETEMP", bezel);
}

// The alien panel: its half (drawn plain and mirrored, rising from the view's bottom
// edge), the edge bar with the zoom and page buttons, and the side windows.
void AddAlienPanel(datawriters::WadWriter& wad)
{
    const std::string p = "DESKTOP\\ALIEN\\PANEL\\", side = "DESKTOP\\ALIEN\\SIDEPANL\\";
    Canvas half(236, 140, kHive);
    half.Bevel(-4, 0, 236, 140, kHiveLight, kHiveDark, 3);
    for (int32_t y = 12; y < 110; y += 14)
        half.Fill(20, y, 220, y + 2, Colour{80, 56, 100});
    DesktopAddSprite(wad, p + "CENT0010", half, 0, -140);
    // The edge bar spans the view; its buttons stand where the panel's input finds them.
    Canvas edge(450, 30, kHiveDark);
    edge.Fill(0, 0, 450, 2, kHiveLight);
    const struct {
        int32_t x0, x1;
        const char* label;
    } buttons[] = {{1, 27, "Z"},     {86, 103, "1"},   {152, 171, "2"}, {212, 257, "BUY"},
                   {288, 306, "3"},  {321, 338, "4"},  {384, 402, "5"}};
    for (const auto& b : buttons) {
        // View x, edge bar from portal x 63; the buttons' top at view y 428.
        const int32_t x0 = b.x0 + 64 - 63, x1 = b.x1 + 64 - 63;
        edge.Fill(x0, 6, x1, 30, kHive);
        edge.Bevel(x0, 6, x1, 30, kHiveLight, kHiveDark, 1);
        edge.TextCentred((x0 + x1) / 2, 13, b.label, kWhite);
    }
    DesktopAddSprite(wad, p + "ATMENT6", edge, 0, -30);
    // The other frame parts are studs on the edge (atment4 also marks an open page).
    for (const char* stud : {"ATMENT1", "ATMENT2", "ATMENT3", "ATMENT4", "ATMENT5"})
        DesktopAddSprite(wad, p + stud, DesktopPlate(6, 4, kHiveLight, ""), 0, -4);

    // Side windows, 176 by 112 around a 160 by 100 panel, drawn at x 108.
    constexpr int32_t kOx = -100, kOy = -6;
    const char* const faces[] = {"ACONTOP", "ACONMID", "ACONBOT"};
    for (const char* face : faces) {
        Canvas c(176, 112, kHive);
        c.Bevel(0, 0, 176, 112, kHiveLight, kHiveDark, 3);
        for (int32_t y = 12; y < 100; y += 10)
            c.Fill(12, y, 164, y + 3, Colour{80, 56, 100});
        DesktopAddSprite(wad, side + face, c, kOx, kOy);
    }
    const char* const opening[] = {"ACON0001", "ACON0004", "ACON0010", "ACON0015",
                                   "ACON0022", "ACON0028", "ACON0030", "ACON0031"};
    for (int32_t i = 0; i < 8; ++i) {
        // Two shutters part from the middle; the last frame is open.
        Canvas c(176, 112, kHiveDark);
        const int32_t gap = 50 * i / 7;
        c.Fill(8, 56 - gap, 168, 56 + gap, kNone);
        c.Bevel(0, 0, 176, 112, kHiveLight, kHiveDark, 3);
        DesktopAddSprite(wad, side + opening[i], c, kOx, kOy);
    }
    Canvas ring(176, 112, kNone);
    ring.Fill(0, 0, 176, 8, kHive);
    ring.Fill(0, 104, 176, 112, kHive);
    ring.Fill(0, 0, 8, 112, kHive);
    ring.Fill(168, 0, 176, 112, kHive);
    ring.Bevel(0, 0, 176, 112, kHiveLight, kHiveDark, 2);
    DesktopAddSprite(wad, side + "ACON0032", ring, kOx, kOy);
}

// Television static: grey noise, a few frames long.
// A flic the size of a panel window, 16-bit.
datawriters::FlicHeaderFields PanelFlicHeader()
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = 160;
    header.height = 100;
    header.depth = 16;
    return header;
}

std::vector<uint8_t> StaticFlic(Colour tint)
{
    const datawriters::FlicHeaderFields header = PanelFlicHeader();
    std::vector<std::vector<uint16_t>> pictures;
    uint32_t seed = 12345;
    for (int32_t frame = 0; frame < 6; ++frame) {
        Canvas c(160, 100, kNone);
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 160; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int32_t v = static_cast<int32_t>((seed >> 16) & 0xFF);
                c.Set(x, y, Colour{static_cast<uint8_t>(v * tint.r / 255), static_cast<uint8_t>(v * tint.g / 255),
                                   static_cast<uint8_t>(v * tint.b / 255)});
            }
        pictures.push_back(c.Pixels565());
    }
    return datawriters::FlicAnimation16(header, pictures);
}

// A numbered event's flic: its caption on a plate, with a light running across.
std::vector<uint8_t> EventFlic(const char* caption, Colour tint)
{
    const datawriters::FlicHeaderFields header = PanelFlicHeader();
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t frame = 0; frame < 12; ++frame) {
        Canvas c(160, 100, Colour{8, 10, 14});
        c.Bevel(0, 0, 160, 100, tint, Colour{4, 6, 8});
        c.TextCentred(80, 44, caption, Colour{240, 240, 240});
        for (int32_t y = 80; y < 86; ++y)
            for (int32_t x = frame * 13; x < frame * 13 + 12 && x < 160; ++x)
                c.Set(x, y, tint);
        pictures.push_back(c.Pixels565());
    }
    return datawriters::FlicAnimation16(header, pictures);
}

// The wreck pictures of the damage events.
void AddEventPictures(datawriters::WadWriter& wad)
{
    const std::pair<const char*, const char*> wrecks[] = {
        {"JEEPDAM", "JEEP HIT"},   {"HELIDAM", "HELI HIT"},     {"BIKEDAM", "BIKE HIT"},   {"HARRCRSH", "HARRIER DOWN"},
        {"TANKDAM1", "TANK HIT"},  {"TANK2DAM", "F.TANK HIT"},  {"TANK3DAM", "CANNON HIT"}, {"DEADPULS", "PULSE LOST"},
        {"DEADGLID", "GLIDER LOST"}, {"DEADMLAY", "LAYER LOST"}, {"DEADSENT", "SENTRY LOST"},
    };
    for (const auto& [name, caption] : wrecks)
        DesktopAddSprite(wad, std::string("EVNTIMGE\\") + name, DesktopPlate(120, 40, Colour{150, 40, 30}, caption),
                         -60, -20);
}

}  // namespace

// The caption of each numbered event's flic, by its number.
const char* EventCaption(int32_t n)
{
    static constexpr const char* kCaptions[kEventFlicCount] = {
        "BUILDING LOST", "BUILDING LOST", "BUILDING LOST", "BUILDING LOST", "BUILDING LOST", "BUILDING LOST",
        "SILICON AWAY",  "EVENT 7",       "BUILDING LOST", "BUILDING LOST", "BUILDING LOST", "EVENT 11",
        "UNIT READY",    "UNIT READY",    "HARRIER",       "SATELLITE",     "SATELLITE",     "SATELLITE",
        "HELICOPTER",    "BIO-FORM",      "EVENT 20",      "GLIDER",        "JEEP READY",
    };
    return n >= 0 && n < kEventFlicCount ? kCaptions[n] : "EVENT";
}

void AddDesktopArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kDesktopLibrary);
    wad.AddFile("DESKTOP\\HUMAN\\HUMAN2.PCX", HumanDesktop().Pcx(), true);
    wad.AddFile("DESKTOP\\ALIEN\\ANEWCON1.PCX", AlienDesktop().Pcx(), true);
    wad.AddFile("DESKTOP\\ALIEN\\SILICON.PCX", Gauge(true).Pcx(), true);
    wad.AddFile("DESKTOP\\ALIEN\\SILICON2.PCX", Gauge(false).Pcx(), true);
    wad.AddFile("DESKTOP\\HUMAN\\BARS3.PCX", Bars().Pcx(), true);
    AddPanelPieces(wad);
    AddClock(wad);
    AddAlienPanel(wad);
    // Each window shows its whole 160 by 100 panel.
    const datawriters::PanelPlace human[] = {{1, 18, 20}, {2, 18, 130}, {3, 18, 350}};
    const datawriters::PanelPlace alien[] = {{1, 16, 60}, {2, 16, 183}, {3, 16, 306}};
    const std::string screende = datawriters::ScreendeText(human, alien);
    wad.AddFile("SCREENDE.TXT", std::vector<uint8_t>(screende.begin(), screende.end()));
    set.AddFile("qj_flic/static2.flc", StaticFlic(Colour{220, 230, 255}));
    set.AddFile("qj_flic/astatic.flh", StaticFlic(Colour{200, 120, 255}));
    AddEventPictures(wad);
    for (int32_t n = 0; n < kEventFlicCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "qj_flic/event%02d.flc", n);
        set.AddFile(name, EventFlic(EventCaption(n), n % 2 ? Colour{60, 140, 220} : Colour{200, 160, 40}));
    }
}

}  // namespace gendata
