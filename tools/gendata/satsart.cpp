// The human campaign desktop's art: the world map and its shaded twin, the view mask,
// the bar, the desktop's entry flic, the satellites' flics and sprites, the icons and
// command buttons, the markers, the research panel's pieces, the ground view flics and
// the desktop's samples. Everything is drawn in code, plain but readable.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/datawriters/wav_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kSatsLibrary = "QJ_DATA.WAD";

void SatsSprite(datawriters::WadWriter& wad, const std::string& name, const Picture16& p, int32_t ox = 0,
                int32_t oy = 0)
{
    wad.AddFile(name + ".SPR", datawriters::SpriteFile({p.Sprite(ox, oy)}), true);
}

std::vector<uint8_t> SatsFlic(const std::vector<Picture16>& frames, uint16_t magic)
{
    datawriters::FlicHeaderFields header;
    header.magic = magic;
    header.width = static_cast<uint16_t>(frames.front().Width());
    header.height = static_cast<uint16_t>(frames.front().Height());
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (const Picture16& f : frames) {
        pictures.push_back(f.Pixels());
        if (magic == datawriters::kFlicMagicFlh15)
            for (uint16_t& c : pictures.back())
                c = FlicColour15(c);
    }
    return datawriters::FlicAnimation16(header, pictures);
}

// Continents as plain blobs on the 600 by 300 map (x wraps, the equator at y 150).
struct SatsLand {
    int32_t x, y, rx, ry;
};
constexpr SatsLand kSatsLands[] = {
    {120, 85, 75, 45},  {165, 55, 40, 30},  {185, 200, 30, 60}, {200, 150, 18, 25}, {305, 70, 30, 22},
    {320, 175, 42, 60}, {420, 80, 110, 48}, {470, 130, 35, 25}, {515, 215, 42, 25}, {270, 40, 15, 10},
    {300, 290, 300, 10},
};

Picture16 SatsEarth(bool shaded)
{
    Picture16 p(600, 300, shaded ? 0 : Rgb565(20, 50, 120));
    for (const SatsLand& l : kSatsLands)
        for (int32_t dx : {0, -600, 600})
            p.Ellipse(l.x + dx, l.y, l.rx, l.ry, shaded ? Rgb565(120, 120, 120) : Rgb565(60, 130, 50));
    if (!shaded) {
        for (int32_t y = 0; y < 300; y += 50)
            for (int32_t x = 0; x < 600; x += 2)
                p.Set(x, y, Rgb565(90, 110, 160));
        for (int32_t x = 0; x < 600; x += 50)
            for (int32_t y = 0; y < 300; y += 2)
                p.Set(x, y, Rgb565(90, 110, 160));
        for (int32_t x = 0; x < 600; ++x)
            p.Set(x, 150, Rgb565(200, 200, 90));
    }
    return p;
}

// The bare desktop: the globe's well, the view panel, bars, clock, slider, message
// window, the icon column and the command strip.
Picture16 SatsDesktop(int32_t reveal)
{
    const uint16_t steel = Rgb565(70, 80, 96), dark = Rgb565(14, 18, 26), light = Rgb565(150, 160, 176),
                   label = Rgb565(210, 220, 235);
    Picture16 p(640, 480, steel);
    for (int32_t y = 0; y < 480; y += 16)
        p.Box(0, y, 640, y + 1, Rgb565(60, 70, 84));
    p.Box(31, 38, 335, 343, dark);
    p.Frame(29, 36, 337, 345, light);
    p.Box(392, 24, 552, 124, dark);
    p.Frame(390, 22, 554, 126, light);
    p.Text(400, 130, "SATELLITE VIEW", label);
    // The key that does what the GO button does (the button's picture serves other
    // screens, where Space does something else).
    p.Text(400, 168, "SPACE = GO", label);
    const char* bars[] = {"SPEED", "FUEL", "TIME"};
    for (int32_t i = 0; i < 3; ++i) {
        p.Text(380, 243 + 32 * i, bars[i], label);
        p.Box(438, 240 + 32 * i, 503, 255 + 32 * i, dark);
        p.Box(525, 242 + 32 * i, 545, 257 + 32 * i, dark);
    }
    p.Box(21, 357, 126, 460, dark);
    p.Frame(19, 355, 128, 462, light);
    p.Text(24, 360, "DATE", label);
    p.Text(24, 393, "TIME", label);
    p.Box(40, 440, 122, 452, Rgb565(40, 46, 56));
    p.Box(270, 356, 540, 460, dark);
    p.Frame(268, 354, 542, 462, light);
    p.Box(575, 0, 640, 480, Rgb565(50, 58, 72));
    p.Frame(575, 0, 640, 480, light);
    p.Box(0, 0, 300, 35, Rgb565(50, 58, 72));
    // The entry flic draws the desktop in from the top.
    for (int32_t y = reveal; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            p.Set(x, y, dark);
    return p;
}

Picture16 SatsButton(int32_t w, int32_t h, uint16_t face, const std::string& label, bool pressed)
{
    Picture16 p(w, h, face);
    p.Frame(0, 0, w, h, pressed ? Rgb565(255, 255, 200) : Rgb565(20, 20, 20));
    p.Centred(w / 2, h / 2 - 4, label, pressed ? Rgb565(255, 255, 120) : Rgb565(230, 230, 230));
    return p;
}

// The satellite of a kind in the view panel: a body with two panels, turning.
Picture16 SatsKindPicture(int32_t kind, int32_t frame, int32_t burn)
{
    Picture16 p(160, 100, Rgb565(6, 8, 20 + 4 * frame));
    const uint16_t body = kind == 1 ? Rgb565(200, 200, 230) : kind == 2 ? Rgb565(230, 90, 80) : Rgb565(220, 190, 90);
    const int32_t span = 30 + 10 * ((frame % 4) < 2 ? frame % 4 : 4 - frame % 4);
    p.Box(80 - span - 20, 45, 80 - 14, 55, Rgb565(60, 90, 200));
    p.Box(80 + 14, 45, 80 + span + 20, 55, Rgb565(60, 90, 200));
    p.Disc(80, 50, 14, body);
    for (int32_t i = 0; i < burn * 6; ++i)
        p.Disc(60 + (i * 37) % 40, 30 + (i * 23) % 40, 3 + burn, Rgb565(255, 120 - burn * 15, 20));
    const char* names[] = {"", "WEATHER", "LASER", "GEOLOGICAL"};
    p.Centred(80, 86, names[kind], Rgb565(240, 240, 240));
    return p;
}

Picture16 SatsGround(int32_t level, int32_t frame)
{
    Picture16 p(320, 200, Rgb565(70 + level * 3 % 60, 110, 50));
    for (int32_t y = 0; y < 200; y += 20)
        for (int32_t x = (y / 20 % 2) * 20; x < 320; x += 40)
            p.Box(x, y, x + 20, y + 20, Rgb565(90 + level * 5 % 50, 130, 60));
    p.Box(0, 0, 320, 200 - frame * 50, 0);
    char text[32];
    std::snprintf(text, sizeof text, "GROUND VIEW %02d", level);
    p.Centred(160, 8, text, Rgb565(255, 255, 255));
    return p;
}

void AddPicture16s(datawriters::WadWriter& wad)
{
    wad.AddFile("SATS\\BITMAPS\\EARTHSM.PCX", SatsEarth(false).Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\EARTHGSM.PCX", SatsEarth(true).Pcx(), true);
    Picture16 blip(100, 100);
    blip.Disc(50, 50, 49, Rgb565(255, 255, 255));
    wad.AddFile("SATS\\BITMAPS\\BLIP.PCX", blip.Pcx(), true);
    Picture16 bar(66, 20);
    for (int32_t x = 0; x < 66; ++x)
        for (int32_t y = 0; y < 15; ++y)
            bar.Set(x, y, Rgb565(255 - x * 3, 80 + x * 2, 40));
    wad.AddFile("SATS\\BITMAPS\\SATABAR2.PCX", bar.Pcx(), true);
    // The globe picture the transition before a human campaign mission shows.
    Picture16 globe(448, 448, Rgb565(4, 6, 16));
    const Picture16 earth = SatsEarth(false);
    for (int32_t y = -200; y <= 200; ++y)
        for (int32_t x = -200; x <= 200; ++x)
            if (x * x + y * y <= 200 * 200)
                globe.Set(224 + x, 224 + y, earth.Get((x + 200) * 300 / 401 + 150, (y + 200) * 299 / 401));
    wad.AddFile("SATS\\BITMAPS\\SCRE001.PCX", globe.Pcx(), true);
    // The research screen's strip: 640 columns of it show, sliding by 358 between the
    // research panel (its carousel around column 180) and the build panel (around 820).
    // Between them the two running jobs (subject and time bar at 366..490 and 516..640),
    // whose boxes are also the tabs that slide the strip. Each box keeps 8 columns off
    // the screen's edge when the strip stops with it at that edge.
    Picture16 strip(1000, 152, Rgb565(20, 30, 40));
    const uint16_t well = Rgb565(40, 60, 84), edge = Rgb565(90, 130, 170), ink = Rgb565(200, 220, 240);
    for (const int32_t centre : {180, 820}) {
        strip.Box(centre - 160, 18, centre + 160, 134, well);
        strip.Frame(centre - 160, 18, centre + 160, 134, edge, 2);
        strip.Centred(centre, 4, centre < 500 ? "RESEARCH: CLICK THE FRONT ITEM" : "BUILD: CLICK THE FRONT ITEM", ink);
        // Only the arrow keys turn the carousel.
        strip.Centred(centre, 138, "LEFT / RIGHT KEYS TURN IT", ink);
    }
    for (const auto& [left, right] : {std::pair{366, 490}, std::pair{516, 632}}) {
        const int32_t middle = (left + right) / 2;
        strip.Box(left, 18, right, 134, Rgb565(30, 44, 60));
        strip.Frame(left, 18, right, 134, edge, 2);
        strip.Centred(middle, 4, left < 500 ? "RESEARCHING" : "BUILDING", ink);
        strip.Centred(middle, 138, left < 500 ? "< RESEARCH" : "BUILD >", ink);
    }
    wad.AddFile("SATS\\BITMAPS\\RNDBOX.PCX", strip.Pcx(), true);
    // The research screen: the area list on the left, the dial and the figures in the middle.
    Picture16 research(640, 480, Rgb565(12, 16, 26));
    research.Box(10, 20, 120, 320, Rgb565(24, 30, 44));
    research.Frame(10, 20, 120, 320, Rgb565(90, 110, 150));
    research.Disc(320, 250, 110, Rgb565(30, 40, 60));
    research.Frame(200, 211, 446, 317, Rgb565(90, 110, 150));
    research.Centred(320, 20, "RESEARCH AND MANUFACTURE", Rgb565(220, 230, 250));
    research.Centred(191, 176, "RESEARCH", Rgb565(160, 200, 240));
    research.Centred(425, 176, "BUILD", Rgb565(240, 200, 160));
    // What the campaign needs from this screen, in the free column on the right.
    // What a mission places (a launcher) or loses does not come back to the stock.
    const char* help[] = {
        "SATELLITES WEAR OUT",  "IN 22 DAYS: WITHOUT",  "ONE NO MISSION CAN",   "START. RESEARCH A",
        "LAUNCHER, BUILD ONE,", "MOVE IT (ALLOC) TO",   "THE AREA YOU FIGHT",   "FOR AND FIRE A",
        "SATELLITE FROM IT IN", "THE MISSION.",         "",                     "WHAT IS BUILT GOES",
        "TO ITS AREA'S STOCK,", "FREE IN ITS NEXT",     "MISSION. WHAT THAT",   "ONE PLACES OR LOSES",
        "IS GONE: THE NEXT",    "PAYS FOR ANOTHER.",    "",                     "A MISSION'S MONEY IS",
        "ITS AREA'S PEOPLE.",   "DIGITS 1-9 SET THE",   "FRONT PANEL'S SHARE.",
    };
    for (size_t i = 0; i < std::size(help); ++i)
        research.Text(462, 46 + 12 * static_cast<int32_t>(i), help[i], Rgb565(170, 190, 220));
    wad.AddFile("SATS\\BITMAPS\\RND.PCX", research.Pcx(), true);
    // The transfer screen: the areas' map above, the stock strip below.
    Picture16 transfer(640, 480, Rgb565(10, 14, 22));
    transfer.Box(40, 40, 600, 320, Rgb565(24, 40, 60));
    transfer.Frame(40, 40, 600, 320, Rgb565(90, 110, 150));
    transfer.Box(70, 360, 566, 472, Rgb565(20, 26, 36));
    transfer.Frame(70, 360, 566, 472, Rgb565(90, 110, 150));
    transfer.Centred(320, 20, "TRANSFER", Rgb565(220, 230, 250));
    // How a move works and what it does to the areas, under the areas' lights.
    const char* moves[] = {
        "AREAS: RED UNDER ATTACK, GREEN OPEN TO TROOPS, YELLOW CLOSED.",
        "CLICK A DOT TO SEE ITS STOCK; MOVE, THEN ANOTHER DOT, SENDS ALL",
        "OF IT THERE AND OPENS THAT AREA. AN AREA LEFT WITHOUT STOCK CLOSES,",
        "BUT THE FIRST ONES; A POWER STATION MOVED IN KEEPS AN AREA OPEN.",
    };
    for (int32_t i = 0; i < 4; ++i)
        transfer.Text(48, 274 + 11 * i, moves[i], Rgb565(170, 190, 220));
    wad.AddFile("SATS\\BITMAPS\\TRANSFER.PCX", transfer.Pcx(), true);
}

void AddSatsSprites(datawriters::WadWriter& wad)
{
    char name[64];
    for (int32_t i = 0; i <= 8; ++i) {
        Picture16 a(16, 16);
        a.Disc(8, 8, 2 + i / 2, Rgb565(255, 220, 40));
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\ARROW\\ARW%d", i);
        SatsSprite(wad, name, a, -8, -8);
    }
    const struct {
        const char* folder;
        const char* stem;
        uint16_t colour;
    } anims[] = {{"SAT1", "MWSP", Rgb565(220, 220, 255)},
                 {"SAT2", "MLSP", Rgb565(255, 90, 80)},
                 {"SAT3", "MCSP", Rgb565(255, 220, 90)}};
    for (const auto& a : anims)
        for (int32_t i = 1; i <= 15; ++i) {
            Picture16 s(16, 10);
            const int32_t span = 2 + (i % 5);
            s.Box(8 - span - 2, 4, 8 + span + 2, 6, Rgb565(80, 120, 255));
            s.Disc(8, 5, 3, a.colour);
            std::snprintf(name, sizeof name, "SATS\\SPRITES\\%s\\%s%04d", a.folder, a.stem, i);
            SatsSprite(wad, name, s, -8, -5);
        }
    const struct {
        const char* off;
        const char* on;
        const char* label;
        uint16_t face;
    } icons[] = {{"SATBUT02", "SATBON02", "W", Rgb565(60, 80, 150)},
                 {"SATBUT03", "SATBON03", "L", Rgb565(150, 60, 60)},
                 {"SATBUT01", "SATBON01", "G", Rgb565(140, 120, 40)}};
    for (const auto& icon : icons) {
        SatsSprite(wad, std::string("SATS\\SPRITES\\ICONS\\") + icon.off, SatsButton(30, 50, icon.face, icon.label, false));
        SatsSprite(wad, std::string("SATS\\SPRITES\\ICONS\\") + icon.on, SatsButton(30, 50, icon.face, icon.label, true));
    }
    const char* commands[] = {"GO", "QUIT", "RES", "ALLOC", "VIEW"};
    for (int32_t i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\ICONS\\HBUT%02d", i + 1);
        SatsSprite(wad, name, SatsButton(48, 30, Rgb565(60, 70, 90), commands[i], false), -24, -15);
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\ICONS\\HBUTON%02d", i + 1);
        SatsSprite(wad, name, SatsButton(48, 30, Rgb565(90, 110, 150), commands[i], true), -24, -15);
    }
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\HBUTSAVE", SatsButton(48, 30, Rgb565(60, 70, 90), "SAVE", false), -24, -15);
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\HBUTSAON", SatsButton(48, 30, Rgb565(90, 110, 150), "SAVE", true), -24, -15);
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\HBUTSHA1", SatsButton(48, 30, Rgb565(30, 34, 40), "", false), -24, -15);
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\HBUTSHA2", SatsButton(48, 30, Rgb565(30, 34, 40), "", true), -24, -15);
    const struct {
        const char* name;
        uint16_t colour;
    } markers[] = {{"BALR0001", Rgb565(255, 40, 40)}, {"BALG0001", Rgb565(40, 255, 40)}, {"BALY0001", Rgb565(255, 230, 40)}};
    for (const auto& m : markers) {
        Picture16 b(8, 8);
        b.Disc(4, 4, 3, m.colour);
        SatsSprite(wad, std::string("SATS\\SPRITES\\ICONS\\") + m.name, b, -4, -4);
    }
    // The desk takes the selector away by drawing the 10 by 10 square round the area's
    // point again: it stays inside that square, round the marker.
    Picture16 selector(10, 10);
    selector.Frame(0, 0, 10, 10, Rgb565(255, 255, 255));
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\SELECTOR", selector, -5, -5);
    for (const char* flash : {"FLASHL", "FLASHR"}) {
        Picture16 f(6, 6);
        f.Disc(3, 3, 2, flash[5] == 'L' ? Rgb565(80, 200, 255) : Rgb565(255, 120, 255));
        SatsSprite(wad, std::string("SATS\\SPRITES\\") + flash, f, flash[5] == 'L' ? -9 : 3, -3);
    }
    SatsSprite(wad, "ORUKSYS\\U_B_OUT", SatsButton(12, 12, Rgb565(90, 90, 90), "", false));
    SatsSprite(wad, "ORUKSYS\\D_B_OUT", SatsButton(12, 12, Rgb565(90, 90, 90), "", true));
    Picture16 slider(10, 12, Rgb565(230, 200, 60));
    slider.Frame(0, 0, 10, 12, Rgb565(40, 30, 0));
    SatsSprite(wad, "SATS\\SPRITES\\TIMESLID", slider);
    for (int32_t i = 1; i <= 4; ++i) {
        Picture16 pointer(16, 16);
        for (int32_t d = 0; d < 12; ++d) {
            pointer.Set(d, d, Rgb565(120, 255, 120 + i * 30));
            pointer.Set(0, d, Rgb565(120, 255, 120 + i * 30));
            pointer.Set(d, 0, Rgb565(120, 255, 120 + i * 30));
        }
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\ICPO%04d", i);
        SatsSprite(wad, name, pointer);
    }
    Picture16 border(320, 200);
    border.Frame(0, 0, 320, 200, Rgb565(180, 190, 200));
    border.Frame(1, 1, 319, 199, Rgb565(90, 100, 110));
    SatsSprite(wad, "SATS\\SPRITES\\BORDER", border);
    // The quit and pause pictures of the other languages (the English ones come with
    // the mission's art).
    const char* quits[] = {"HFQUIT", "HGQUIT", "HSQUIT", "HIQUIT"};
    for (int32_t i = 0; i < 4; ++i)
        wad.AddFile(std::string("DESKTOP\\HUMAN\\") + quits[i] + ".SPR", HumanQuitQuestion(i + 1), true);
    const char* shadows[] = {"FRENPSHA", "GERMPSHA", "SPANPSHA", "ITALPSHA"};
    const char* pauses[] = {"FRENPAUS", "GERMPAUS", "SPANPAUS", "ITALPAUS"};
    const char* pauseWords[] = {"PAUSE", "PAUSE", "PAUSA", "PAUSA"};
    for (int32_t i = 0; i < 4; ++i) {
        SatsSprite(wad, std::string("GFX\\STATUS\\HUMAN\\") + shadows[i], Picture16(112, 24, Rgb565(20, 20, 20)));
        SatsSprite(wad, std::string("GFX\\STATUS\\HUMAN\\") + pauses[i], SatsButton(112, 24, Rgb565(40, 80, 160), pauseWords[i], false));
    }
}

// The research and transfer screens' pieces.
void AddSatsPanelSprites(datawriters::WadWriter& wad)
{
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\OK_BUTOF", SatsButton(40, 24, Rgb565(40, 90, 40), "OK", false));
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\OK_BUTON", SatsButton(40, 24, Rgb565(60, 160, 60), "OK", true));
    // The time bars stand 60 pixels high and drain from the top: the research screen
    // covers the elapsed part of the full bar with as many rows of the empty one.
    Picture16 timeEmpty(10, 60, Rgb565(40, 40, 40)), timeFull(10, 60, Rgb565(60, 200, 90));
    timeEmpty.Frame(0, 0, 10, 60, Rgb565(120, 130, 140));
    timeFull.Frame(0, 0, 10, 60, Rgb565(120, 130, 140));
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\SATIMEBE", timeEmpty);
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\SATIMEBF", timeFull);
    Picture16 arrow(20, 20);
    for (int32_t y = 0; y < 20; ++y)
        arrow.Box(0, y, 20 - y, y + 1, Rgb565(230, 230, 90));
    SatsSprite(wad, "SATS\\SPRITES\\RNDARROW", arrow);
    // The dial's bezel: a ring round the arrow's pivot at (320, 208) with a tick at each
    // end of its travel, open in the middle so the arrow shows through.
    Picture16 mask(80, 80);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x) {
            const int32_t dx = x - 40, dy = y - 40, d = dx * dx + dy * dy;
            if (d >= 33 * 33 && d <= 38 * 38)
                mask.Set(x, y, d <= 35 * 35 ? Rgb565(90, 110, 150) : Rgb565(200, 210, 230));
        }
    mask.Box(2, 38, 10, 42, Rgb565(120, 200, 255));
    mask.Box(70, 38, 78, 42, Rgb565(255, 200, 90));
    SatsSprite(wad, "SATS\\SPRITES\\RNDMASK", mask, 70, -17);
    const char* parts[] = {"RNDAROUP", "RNDARODO", "RNDVIEWA"};
    for (const char* part : parts) {
        Picture16 p(24, 24);
        p.Disc(12, 12, 10, Rgb565(120, 140, 180));
        SatsSprite(wad, std::string("SATS\\SPRITES\\") + part, p);
    }
    // The glints are added over the shares and the title: faint, so the figures under
    // them stay readable.
    for (const char* part : {"RNDREFLE", "RNDREFLS"}) {
        Picture16 p(24, 24);
        p.Disc(12, 12, 10, Rgb565(18, 22, 30));
        SatsSprite(wad, std::string("SATS\\SPRITES\\") + part, p);
    }
    char name[64];
    for (int32_t i = 1; i <= 8; ++i) {
        Picture16 light(20, 44, Rgb565(30, 30, 30));
        const uint16_t lamps[] = {Rgb565(255, 40, 40), Rgb565(255, 200, 40), Rgb565(40, 255, 40)};
        light.Disc(10, 8 + 14 * ((i - 1) % 3), 5, lamps[(i - 1) % 3]);
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\TLIGHT\\TLIT%04d", i);
        SatsSprite(wad, name, light);
    }
    Picture16 pointer(16, 16);
    for (int32_t d = 0; d < 12; ++d) {
        pointer.Set(d, d, Rgb565(255, 255, 255));
        pointer.Set(0, d, Rgb565(255, 255, 255));
        pointer.Set(d, 0, Rgb565(255, 255, 255));
    }
    SatsSprite(wad, "SATS\\SPRITES\\POINTER1", pointer);

    // The pictures of what the areas research and manufacture, named by the research file.
    const struct {
        const char* name;
        const char* label;
        uint16_t face;
    } items[] = {
        {"TROOPER", "TRP", Rgb565(60, 120, 60)},  {"JEEP", "JEEP", Rgb565(120, 110, 60)},
        {"TANK", "TANK", Rgb565(80, 100, 60)},    {"HPOWER", "PWR", Rgb565(160, 140, 40)},
        {"MEDPACK", "MED", Rgb565(200, 60, 60)},  {"FTANK", "FLAM", Rgb565(200, 100, 40)},
        {"PURIFY", "AIR", Rgb565(60, 160, 200)},  {"CTANK", "CAN", Rgb565(100, 100, 120)},
        {"HELI", "HELI", Rgb565(80, 120, 160)},   {"WSAT", "WSAT", Rgb565(200, 200, 220)},
        {"LSAT", "LSAT", Rgb565(220, 80, 80)},    {"HARRIER", "HARR", Rgb565(120, 140, 180)},
        {"BOMBS", "BOMB", Rgb565(90, 90, 90)},    {"LAUNCHER", "LNCH", Rgb565(170, 120, 60)},
        {"FACTORY", "FAC", Rgb565(90, 130, 170)}, {"HELIPAD", "PAD", Rgb565(110, 110, 120)},
        {"GSAT", "GSAT", Rgb565(220, 190, 90)},
    };
    for (const auto& item : items)
        SatsSprite(wad, std::string("SATS\\SPRITES\\ICONS\\") + item.name, SatsButton(44, 44, item.face, item.label, false),
                   -22, -22);
    // The transfer screen's button (off and on) and the box over its slide.
    // 32 high: the exit button under it (drawn about 595, 444, 30 high) starts at 429.
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\TR_TRAN", SatsButton(56, 32, Rgb565(60, 70, 90), "MOVE", false));
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\TR_TRAN2", SatsButton(56, 32, Rgb565(200, 120, 40), "MOVE", true));
    Picture16 box(150, 40);
    box.Frame(0, 0, 149, 39, Rgb565(140, 160, 200));
    SatsSprite(wad, "SATS\\SPRITES\\ICONS\\BOX", box);
}

void AddSatsFlics(DataSet& set)
{
    std::vector<Picture16> entry;
    for (int32_t reveal : {120, 240, 360, 480})
        entry.push_back(SatsDesktop(reveal));
    set.AddFile("qj_flic/newsat.flh", SatsFlic(entry, datawriters::kFlicMagicFlh15));
    // The transition before a human campaign mission: the desktop's side strip closes.
    std::vector<Picture16> transition;
    for (int32_t step = 0; step < 4; ++step) {
        Picture16 p(640, 480, Rgb565(10, 14, 24));
        p.Box(450, 0, 640, 120 * (step + 1), Rgb565(70, 80, 96));
        p.Centred(545, 60, "MISSION", Rgb565(230, 230, 240));
        transition.push_back(p);
    }
    set.AddFile("qj_flic/huscreen.flh", SatsFlic(transition, datawriters::kFlicMagicFlh15));
    // The human desktop's start: two shutters part over the whole screen; a key ends it.
    std::vector<Picture16> start;
    for (int32_t step = 0; step < 10; ++step) {
        Picture16 p(640, 480, Rgb565(10, 14, 24));
        const int32_t gap = 32 * step;
        p.Box(0, 0, 320 - gap, 480, Rgb565(60, 70, 84));
        p.Box(320 + gap, 0, 640, 480, Rgb565(60, 70, 84));
        p.Frame(0, 0, 640, 480, Rgb565(120, 130, 150), 4);
        p.Centred(320, 200, "MISSION START", Rgb565(230, 230, 240), 2);
        p.Centred(320, 260, "ANY KEY GOES ON", Rgb565(200, 200, 120));
        start.push_back(p);
    }
    set.AddFile("qj_flic/screen.flh", SatsFlic(start, datawriters::kFlicMagicFlh15));
    // The transfer screen's slide over the stock strip: a shutter closes and opens.
    std::vector<Picture16> slide;
    for (int32_t f = 0; f < 16; ++f) {
        Picture16 p(500, 110, Rgb565(20, 26, 36));
        const int32_t w = 250 - std::abs(8 - f) * 31;
        p.Box(250 - w, 0, 250 + w, 109, Rgb565(70, 90, 120));
        slide.push_back(p);
    }
    set.AddFile("qj_flic/tslide.flc", SatsFlic(slide, datawriters::kFlicMagicFlh15));
    const char* working[] = {"wsat", "lsat", "csat"};
    for (int32_t kind = 1; kind <= 3; ++kind) {
        std::vector<Picture16> turn, burn;
        for (int32_t f = 0; f < 8; ++f)
            turn.push_back(SatsKindPicture(kind, f, 0));
        for (int32_t f = 0; f < 6; ++f)
            burn.push_back(SatsKindPicture(kind, f, f + 1));
        const std::string stem = working[kind - 1];
        set.AddFile("qj_flic/" + stem + ".flc", SatsFlic(turn, datawriters::kFlicMagicFlh15));
        set.AddFile("qj_flic/" + stem + "burn.flc", SatsFlic(burn, datawriters::kFlicMagicFlh15));
    }
    char name[48];
    for (int32_t level = 1; level <= 30; ++level) {
        std::vector<Picture16> ground;
        for (int32_t f = 0; f < 4; ++f)
            ground.push_back(SatsGround(level, f + 1));
        std::snprintf(name, sizeof name, "qj_flic/level%02d.flc", level);
        set.AddFile(name, SatsFlic(ground, datawriters::kFlicMagicFlh15));
    }
}

void AddSatsSamples(datawriters::WadWriter& wad)
{
    constexpr uint32_t rate = 11025;
    const datawriters::WavFormat format{16, 1, rate};
    const struct {
        const char* name;
        double hertz;
        uint32_t frames;
    } samples[] = {{"SFX\\DIVE1.WAV", 180.0, rate / 4},    {"SFX\\POP1.WAV", 900.0, rate / 20},
                   {"SFX\\SFX1.WAV", 660.0, rate / 10},    {"SFX\\HGLOBERO.WAV", 120.0, rate / 2},
                   {"SFX\\CLINK1.WAV", 1400.0, rate / 20}, {"SFX\\CLICK6.WAV", 1800.0, rate / 30},
                   {"SFX\\DEEPB2.WAV", 70.0, rate},        {"SFX\\BOWLER.WAV", 300.0, rate / 5},
                   {"SFX\\CLUNK.WAV", 220.0, rate / 10},  {"SFX\\HUDESK.WAV", 500.0, rate / 10}};
    for (const auto& s : samples)
        wad.AddFile(s.name, datawriters::WavImage(format, datawriters::Pcm16(datawriters::Sine16(s.frames, 1, rate, s.hertz, 4000))));
}

}  // namespace

void AddSatsArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kSatsLibrary);
    AddPicture16s(wad);
    AddSatsSprites(wad);
    AddSatsPanelSprites(wad);
    AddSatsSamples(wad);
    AddSatsFlics(set);
}

}  // namespace gendata
