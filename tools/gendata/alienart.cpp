// The alien campaign's screens: the command desk with its pods, buttons, hand and quit
// boxes; the globe views' pictures, world map, claws and monitor flic; the landing
// flics; the advisor; the research screen's tubes, gauge, day bars and buttons; the
// desk's font and samples.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/wav_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

constexpr const char* kAlienArtLibrary = "QJ_DATA.WAD";
constexpr Colour kAlBlack{0, 0, 0};
constexpr Colour kAlInk{240, 230, 255};
constexpr Colour kAlFlesh{120, 70, 150}, kAlFleshLight{190, 140, 220}, kAlFleshDark{50, 24, 66};
constexpr Colour kAlSlime{80, 230, 120}, kAlSlimeDark{20, 110, 50};
constexpr Colour kAlGlass{36, 44, 60}, kAlGlassLight{90, 110, 140};

void AlienSprite(datawriters::WadWriter& wad, const std::string& name, const Canvas& c, int32_t ox = 0, int32_t oy = 0)
{
    wad.AddFile(name + ".SPR", datawriters::SpriteFile({c.Frame(ox, oy)}), true);
}

// A plate with a bevel and a centred word: the desk's buttons.
Canvas AlienPlate(int32_t w, int32_t h, Colour fill, const std::string& word)
{
    Canvas c(w, h, fill);
    c.Bevel(0, 0, w, h, kAlFleshLight, kAlFleshDark);
    if (!word.empty())
        c.TextCentred(w / 2, h / 2 - 4, word, kAlInk);
    return c;
}

// The desk: a dark hive wall with the five pods, where the pods are tested.
Canvas CommandDesk()
{
    Canvas c(640, 480, Colour{22, 10, 28});
    for (int32_t y = 0; y < 480; y += 20)
        for (int32_t x = (y / 20) % 2 * 10; x < 640; x += 20)
            c.Fill(x, y, x + 2, y + 2, Colour{50, 24, 60});
    c.Fill(0, 260, 640, 370, Colour{40, 18, 50});
    c.TextCentred(320, 105, "ALIEN COMMAND", kAlFleshLight);
    // Space only acts once the attack view has chosen an area, and the mission's money
    // is the research screen's tube B: say both.
    c.TextCentred(320, 130, "ATTACK POD: PICK AN AREA, THEN SPACE OR GO", Colour{150, 110, 170});
    c.TextCentred(320, 147, "RES POD: FILL TUBE B TO THE TOP, LEAVE IT BY +", Colour{150, 110, 170});
    c.TextCentred(320, 164, "TAKE ALL 30 AREAS. THE ADVISOR TELLS HOW", Colour{150, 110, 170});
    struct Pod {
        int32_t x0, x1, y0, y1;
        const char* label;
    };
    const Pod pods[5] = {{10, 65, 275, 315, "RES"},   {125, 175, 295, 340, "SURV"}, {285, 350, 300, 360, "ATTACK"},
                         {470, 530, 295, 340, "ATMO"}, {570, 625, 275, 320, "ADV"}};
    for (const Pod& p : pods) {
        const int32_t cx = (p.x0 + p.x1) / 2, cy = (p.y0 + p.y1) / 2;
        c.Disc(cx, cy, (p.x1 - p.x0) / 2, kAlFleshDark);
        c.Disc(cx, cy, (p.x1 - p.x0) / 2 - 4, kAlFlesh);
        c.TextCentred(cx, cy - 4, p.label, kAlInk);
    }
    return c;
}

// The world map: sea, a few continents and a grid of 25-pixel cells.
Canvas WorldMap()
{
    Canvas c(600, 300, Colour{20, 50, 110});
    const struct {
        int32_t x, y, rx, ry;
    } lands[] = {{120, 90, 70, 45}, {170, 200, 40, 60}, {310, 80, 60, 40}, {320, 180, 45, 70},
                 {450, 100, 90, 50}, {500, 220, 40, 30}, {40, 270, 30, 12}, {580, 60, 25, 20}};
    for (const auto& l : lands)
        for (int32_t y = l.y - l.ry; y <= l.y + l.ry; ++y)
            for (int32_t x = l.x - l.rx; x <= l.x + l.rx; ++x) {
                const int32_t dx = x - l.x, dy = y - l.y;
                if (dx * dx * l.ry * l.ry + dy * dy * l.rx * l.rx <= l.rx * l.rx * l.ry * l.ry)
                    c.Set((x + 600) % 600, y, Colour{60, static_cast<uint8_t>(120 + (x * 7 + y * 3) % 40), 50});
            }
    for (int32_t x = 0; x < 600; x += 25)
        c.Fill(x, 0, x + 1, 300, Colour{30, 70, 130});
    for (int32_t y = 0; y < 300; y += 25)
        c.Fill(0, y, 600, y + 1, Colour{30, 70, 130});
    return c;
}

// A view's picture: the well the globe sits in, the monitor and a title.
Canvas ViewPicture(const std::string& title)
{
    Canvas c(640, 480, Colour{26, 12, 34});
    c.Disc(323, 363, 125, Colour{10, 4, 14});
    c.Fill(460, 121, 632, 233, kAlFleshDark);
    c.Fill(466, 127, 626, 227, Colour{4, 16, 8});
    c.TextCentred(320, 30, title, kAlFleshLight);
    c.Text(20, 440, "Z X TURN  ESC BACK", Colour{150, 110, 170});
    return c;
}

// The glass over the globe: a faint bright arc in the upper left of its 230 square.
Canvas Reflection()
{
    Canvas c(640, 480, kAlBlack);
    for (int32_t y = 0; y < 230; ++y)
        for (int32_t x = 0; x < 230; ++x) {
            const int32_t dx = x - 115, dy = y - 115;
            const int32_t d = dx * dx + dy * dy;
            if (d < 108 * 108 && d > 90 * 90 && dx < 0 && dy < 0)
                c.Set(x, y, Colour{70, 70, 90});
        }
    return c;
}

Canvas PlainPicture(int32_t w, int32_t h, Colour fill, const std::string& title, Colour ink)
{
    Canvas c(w, h, fill);
    c.TextCentred(w / 2, 24, title, ink);
    return c;
}

// The hand: a palm with four fingers; the grab frames curl them in. Its FIRE point is
// the tip of the index finger.
datawriters::SpriteFrame HandFrame(int32_t frame)
{
    const int32_t curl = frame <= 6 ? frame * 2 : (13 - frame) * 2;
    // Lighter than the pods and rimmed in dark, so the hand reads over them.
    Canvas c(40, 48, kAlBlack);
    c.Fill(7, 21, 37, 47, kAlFleshDark);
    c.Fill(8, 22, 36, 46, kAlFleshLight);
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t x = 2 + 8 * f;
        c.Fill(x - 1, 1 + curl + f * 2, x + 7, 25, kAlFleshDark);
    }
    for (int32_t f = 0; f < 4; ++f) {
        const int32_t x = 2 + 8 * f;
        c.Fill(x, 2 + curl + f * 2, x + 6, 24, kAlFleshLight);
        c.Fill(x, 2 + curl + f * 2, x + 6, 4 + curl + f * 2, kAlInk);
    }
    // The fingertip at (4, 2) is the pointer's spot. The research screen draws the hand
    // turned by 3584 about its origin, placed 162 right of and 117 below the pointer:
    // the origin lies so that the turned fingertip comes back onto the pointer.
    constexpr int32_t kTipX = -32, kTipY = -197;   // from the origin
    datawriters::SpriteFrame out = c.Frame(kTipX - 4, kTipY - 2);
    out.points.push_back({"FIRE", kTipX, kTipY});
    return out;
}

// A quarter-disc button in a screen corner with its highlights; origin so that it
// is drawn at the corner.
void CornerButton(datawriters::WadWriter& wad, const std::string& name, const std::string& lite, bool right,
                  const std::string& word, Colour colour)
{
    constexpr int32_t kSide = 110;
    const auto shape = [&](Colour fill, Colour rim) {
        Canvas c(kSide, kSide, kAlBlack);
        const int32_t cx = right ? kSide - 1 : 0;
        c.Disc(cx, kSide - 1, kSide - 2, rim);
        c.Disc(cx, kSide - 1, kSide - 8, fill);
        return c;
    };
    Canvas b = shape(colour, kAlFleshLight);
    b.TextCentred(right ? 66 : 44, 76, word, kAlInk);
    AlienSprite(wad, name, b, right ? -kSide : 0, -kSide);
    for (int32_t i = 0; i < 5; ++i) {
        const uint8_t v = static_cast<uint8_t>(30 + 20 * i);
        char stem[8];
        std::snprintf(stem, sizeof stem, "%02d", i);
        AlienSprite(wad, lite + stem, shape(Colour{v, v, static_cast<uint8_t>(v / 2)}, Colour{v, v, v}),
                    right ? -kSide : 0, -kSide);
    }
}

// The quit box of a language: its question and the yes and no marks where the desk
// tests them.
Canvas QuitBox(const std::string& question, const std::string& yes, const std::string& no)
{
    Canvas c(155, 144, kAlFleshDark);
    c.Bevel(0, 0, 155, 144, kAlFleshLight, kAlBlack, 3);
    c.TextCentred(77, 30, question, kAlInk);
    c.Fill(44, 83, 72, 113, Colour{40, 140, 60});
    c.TextCentred(58, 94, yes, kAlInk);
    c.Fill(87, 83, 106, 113, Colour{150, 40, 40});
    c.TextCentred(96, 94, no, kAlInk);
    return c;
}

// A flic of RGB565 pictures.
std::vector<uint8_t> AlienFlic(int32_t w, int32_t h, const std::vector<std::vector<uint16_t>>& pictures)
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    return datawriters::FlicAnimation16(header, pictures);
}

// The monitor: a scan line running down a dark green screen.
std::vector<uint8_t> MonitorFlic()
{
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t f = 0; f < 8; ++f) {
        Canvas c(160, 100, Colour{4, 24, 10});
        c.Fill(0, f * 12, 160, f * 12 + 3, Colour{30, 120, 50});
        pictures.push_back(c.Pixels565());
    }
    return AlienFlic(160, 100, pictures);
}

// The landing approach of a level: the ground grows toward the viewer.
std::vector<uint8_t> LandingFlic(int32_t level)
{
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t f = 0; f < 6; ++f) {
        Canvas c(320, 200, Colour{10, 6, 20});
        const int32_t horizon = 90 - f * 12;
        c.Fill(0, horizon, 320, 200, Colour{60, 70, 40});
        for (int32_t y = horizon; y < 200; y += 10 + f)
            c.Fill(0, y, 320, y + 1, Colour{90, 100, 60});
        c.Text(8, 8, "LEVEL " + std::to_string(level), kAlInk);
        pictures.push_back(c.Pixels565());
    }
    return AlienFlic(320, 200, pictures);
}

// A research subject's window: its name over a slowly turning blob.
std::vector<uint8_t> SubjectFlic(const std::string& label)
{
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t f = 0; f < 6; ++f) {
        Canvas c(160, 100, Colour{12, 4, 16});
        const double a = f * 3.14159265 / 3;
        c.Disc(80 + static_cast<int32_t>(30 * std::cos(a)), 55 + static_cast<int32_t>(15 * std::sin(a)), 14, kAlFlesh);
        c.Disc(80, 55, 10, kAlFleshLight);
        c.TextCentred(80, 20, label, kAlInk);
        pictures.push_back(c.Pixels565());
    }
    return AlienFlic(160, 100, pictures);
}

// The bubble mask: six bands of 20 rows, liquid (non-zero) with rising holes.
Canvas BubbleMask()
{
    Canvas c(150, 120, Colour{255, 255, 255});
    for (int32_t band = 0; band < 6; ++band)
        for (int32_t b = 0; b < 12; ++b) {
            const int32_t x = (b * 37 + band * 5) % 150;
            const int32_t y = band * 20 + (19 - (b * 7 + band * 3) % 20);
            c.Disc(x, y, 1 + b % 3, kAlBlack);
        }
    return c;
}

// A tube's liquid, frame f: glowing slime with a shimmer that moves.
Canvas TubeLiquid(int32_t w, int32_t h, int32_t f)
{
    Canvas c(w, h, kAlSlime);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x + y + f * 4) % 16 < 3)
                c.Set(x, y, Colour{150, 255, 180});
    c.Fill(0, 0, 3, h, kAlSlimeDark);
    c.Fill(w - 3, 0, w, h, kAlSlimeDark);
    return c;
}

Canvas TubeEmpty(int32_t w, int32_t h)
{
    Canvas c(w, h, kAlGlass);
    c.Fill(6, 0, 10, h, kAlGlassLight);
    c.Fill(0, 0, 3, h, kAlFleshDark);
    c.Fill(w - 3, 0, w, h, kAlFleshDark);
    return c;
}

Canvas GaugePicture(bool above, int32_t f)
{
    Canvas c(144, 96, above ? Colour{200, 40, 40} : Colour{30, 20, 40});
    for (int32_t y = (f * 3) % 12; y < 96; y += 12)
        c.Fill(0, y, 144, y + 1, above ? Colour{255, 120, 80} : Colour{60, 40, 80});
    return c;
}

Canvas DayBar(bool full)
{
    Canvas c(28, 100, kAlBlack);
    c.Fill(3, 0, 27, 100, full ? kAlSlime : kAlGlass);
    for (int32_t y = 0; y < 100; y += 10)
        c.Fill(3, y, 27, y + 1, full ? kAlSlimeDark : kAlGlassLight);
    return c;
}

// The research screen: tube sockets, subject windows, the gauge's frame and labels.
Canvas ResearchScreen()
{
    Canvas c(640, 480, Colour{30, 14, 36});
    c.TextCentred(320, 12, "ALIEN RESEARCH", kAlFleshLight);
    c.Fill(210, 300, 432, 470, Colour{16, 6, 20});
    c.Text(230, 460, "A", kAlInk);
    c.Text(313, 460, "B", kAlInk);
    c.Text(385, 460, "C", kAlInk);
    c.Fill(258, 195, 412, 300, kAlFleshDark);
    c.Text(290, 180, "PRESSURE", kAlInk);
    c.Fill(20, 360, 188, 468, kAlFleshDark);
    c.Fill(453, 360, 621, 468, kAlFleshDark);
    c.Text(24, 340, "MORPH", kAlInk);
    c.Text(457, 330, "TERRAFORM", kAlInk);
    c.Text(520, 90, "RATE", kAlInk);
    // What the tubes and the gauge do, above them, and which way out keeps the tubes:
    // the big X forgets them, and a mission then has no silicon.
    const char* lines[] = {
        "TUBE A FEEDS THE MORPH, TUBE C THE TERRAFORM, TUBE B THE NEXT MISSION.",
        "THE GAUGE SHOWS THE TUBES ON THE CAMPAIGN'S PRESSURE; AT ITS TOP NO TUBE",
        "RISES. A FINISHED RESEARCH ADDS ITS TUBE TO THE PRESSURE, A MISSION THE",
        "SHARE OF TUBE B IT SPENT. KEEP B FULL, SPEND LITTLE, RESEARCH SMALL.",
        "LEAVE BY THE SMALL + BESIDE THE BIG X: IT KEEPS THE TUBES AND STARTS",
        "THE RESEARCH. THE X (OR ESC) THROWS THEM AWAY: NO SILICON, NO MISSION.",
    };
    for (size_t i = 0; i < std::size(lines); ++i)
        c.Text(36, 100 + 12 * static_cast<int32_t>(i), lines[i], Colour{150, 110, 170});
    return c;
}

// A square wave tone for a sample.
std::vector<uint8_t> AlienTone(double frequency, int32_t millis)
{
    const uint32_t rate = 11025;
    const datawriters::WavFormat format{16, 1, rate};
    const auto samples = static_cast<uint32_t>(rate * static_cast<uint32_t>(millis) / 1000);
    return datawriters::WavImage(format, datawriters::Pcm16(datawriters::Sine16(samples, 1, rate, frequency, 5000)));
}

void AddDeskArt(DataSet& set, datawriters::WadWriter& wad)
{
    wad.AddFile("SATS\\BITMAPS\\ALCOMAND.PCX", CommandDesk().Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\REFLECT2.PCX", Reflection().Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\EARTHSM.PCX", WorldMap().Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\ALATAK.PCX", ViewPicture("ATTACK - PICK THE AREA").Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\ATMOSPHR.PCX", ViewPicture("ATMOSPHERE").Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\ALSURVEY.PCX", ViewPicture("SURVEY").Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\SUPANAL.PCX", PlainPicture(640, 480, Colour{16, 20, 30}, "LANDING ANALYSIS", kAlInk).Pcx(), true);
    Canvas advisor = PlainPicture(640, 480, Colour{30, 12, 20}, "ADVISOR", kAlInk);
    advisor.Text(60, 380, "MISSIONS LOST", kAlFleshLight);
    // How the campaign is won and lost, with the numbers that decide it.
    const char* advice[] = {
        "TAKE ALL 30 AREAS: WIN ONE MISSION IN EACH.",
        "PICK THE AREA IN THE ATTACK POD.",
        "",
        "A MISSION'S SILICON IS TUBE B OF THE RES POD.",
        "FILL IT TO THE TOP BEFORE EVERY MISSION AND",
        "LEAVE BY THE SMALL +: THE BIG X THROWS IT AWAY.",
        "",
        "THE PRESSURE GAUGE ABOVE THE TUBES RISES:",
        "A MISSION ADDS THE SHARE OF TUBE B IT SPENT",
        "(ALL OF IT: 32), A FINISHED RESEARCH THE",
        "SHARE OF ITS TUBE. SILICON MINED IN A",
        "MISSION TAKES IT DOWN.",
        "",
        "FULL, OR AFTER SIX LOST MISSIONS, THE",
        "CAMPAIGN IS LOST. A FULL TUBE B AND A",
        "GENERATOR WITH A FEW LASER MEN A MISSION",
        "COST LITTLE; RESEARCH WITH SMALL TUBES.",
    };
    for (size_t i = 0; i < std::size(advice); ++i)
        advisor.Text(230, 60 + 16 * static_cast<int32_t>(i), advice[i], kAlFleshLight);
    wad.AddFile("SATS\\BITMAPS\\ADVISOR.PCX", advisor.Pcx(), true);
    // The departure picture, anewcon1.pcx, is the alien mission desktop's own.

    std::vector<datawriters::SpriteFrame> hand;
    for (int32_t f = 0; f < 14; ++f) {
        char name[48];
        std::snprintf(name, sizeof name, "SATS\\SPRITES\\ALANHAND\\HAND%04d.SPR", f + 1);
        wad.AddFile(name, datawriters::SpriteFile({HandFrame(f)}), true);
    }
    for (int32_t i = 1; i <= 6; ++i) {
        Canvas claw(30, 30, kAlBlack);
        claw.Disc(15, 15, 12, kAlFleshDark);
        claw.Disc(15, 15, 8, kAlFlesh);
        AlienSprite(wad, "SATS\\SPRITES\\CLAWS\\ATCHMNT" + std::to_string(i), claw, -15, -15);
    }
    CornerButton(wad, "SATS\\SPRITES\\ICONS\\HIBUT", "SATS\\SPRITES\\ICONS\\HILITE", false, "GO", Colour{40, 130, 60});
    CornerButton(wad, "SATS\\SPRITES\\ICONS\\BYBUT", "SATS\\SPRITES\\ICONS\\BYLITE", true, "QUIT", Colour{140, 40, 50});
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\SAVEBUT", AlienPlate(80, 40, kAlFlesh, "SAVE"), -40, -40);
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\SAVELITE", AlienPlate(80, 40, Colour{60, 60, 30}, ""), -40, -40);
    AlienSprite(wad, "SATS\\SPRITES\\ATIME", AlienPlate(110, 60, Colour{20, 40, 30}, ""), -55, 0);
    Canvas dot(5, 5, kAlBlack);
    dot.Disc(2, 2, 2, Colour{255, 60, 40});
    AlienSprite(wad, "SATS\\SPRITES\\DOT", dot, -2, -2);
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\SURBUT1", AlienPlate(60, 30, kAlFlesh, "SCAN"));
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\SURBUT2", AlienPlate(60, 30, kAlFleshLight, "SCAN"));
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\BIGBUT1", AlienPlate(60, 30, kAlFlesh, "EXIT"));
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\BIGBUTT2", AlienPlate(60, 30, kAlFleshLight, "EXIT"));
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\ATAKOK", AlienPlate(70, 30, kAlFlesh, "BACK"));
    AlienSprite(wad, "SATS\\SPRITES\\ICONS\\ATAKOK1", AlienPlate(70, 30, kAlFleshLight, "BACK"));
    const struct {
        const char* pause;
        const char* word;
        const char* quit;
        const char* question;
        const char* yes;
    } languages[] = {{nullptr, "", "AQUIT", "QUIT?", "Y"},
                     {"FRENPAUS", "PAUSE", "AFQUIT", "QUITTER?", "O"},
                     {"GERMPAUS", "PAUSE", "AGQUIT", "BEENDEN?", "J"},
                     {"SPANPAUS", "PAUSA", "ASQUIT", "SALIR?", "S"},
                     {"ITALPAUS", "PAUSA", "AIQUIT", "ESCI?", "S"}};
    for (const auto& l : languages) {
        if (l.pause)
            AlienSprite(wad, std::string("GFX\\STATUS\\ALIEN\\") + l.pause, AlienPlate(112, 24, Colour{40, 80, 160}, l.word));
        AlienSprite(wad, std::string("DESKTOP\\ALIEN\\") + l.quit, QuitBox(l.question, l.yes, "N"), -77, -72);
    }
    // The mission's sell and end questions, laid out as the quit question: the answers
    // are taken on the two marked boxes.
    const struct {
        const char* letter;
        const char* abort;
        const char* sell;
        const char* yes;
    } questions[] = {{"", "END MISSION?", "SELL?", "Y"}, {"F", "ABANDON?", "VENDRE?", "Y"},
                     {"G", "ABBRECHEN?", "VERKAUFEN?", "J"}, {"S", "ABANDONAR?", "VENDER?", "Y"},
                     {"I", "ABBANDONA?", "VENDERE?", "Y"}};
    for (const auto& q : questions) {
        AlienSprite(wad, std::string("DESKTOP\\ALIEN\\A") + q.letter + "ABORT", QuitBox(q.abort, q.yes, "N"), -77, -72);
        AlienSprite(wad, std::string("DESKTOP\\ALIEN\\A") + q.letter + "SELL", QuitBox(q.sell, q.yes, "N"), -77, -72);
    }
    wad.AddFile("FONTS\\NETFONT.FNT", GlyphFont(To565(Colour{160, 255, 160})), true);
    const struct {
        const char* name;
        double frequency;
    } samples[] = {{"SFX\\COMLOOP.WAV", 110}, {"SFX\\AGLOBERO.WAV", 180}, {"SFX\\BOWLER.WAV", 660},
                   {"SFX\\BALLUM.WAV", 330},  {"SFX\\BUBBLES.WAV", 240}, {"SFX\\CLICK6.WAV", 880}};
    for (const auto& s : samples)
        wad.AddFile(s.name, AlienTone(s.frequency, 200), false);
    set.AddFile("qj_flic/atscreen.flh", MonitorFlic());
    // The alien level of each campaign slot: the survey view's landing flics.
    static constexpr int32_t kAlienSlotLevels[30] = {18, 2,  21, 12, 29, 19, 4, 3,  27, 5,  25, 10, 13, 15, 14,
                                                     8,  23, 18, 17, 9,  2,  26, 29, 16, 6, 19, 5,  20, 18, 2};
    std::array<bool, 31> made{};
    for (const int32_t level : kAlienSlotLevels)
        if (!made[static_cast<size_t>(level)]) {
            made[static_cast<size_t>(level)] = true;
            char name[40];
            std::snprintf(name, sizeof name, "qj_flic/level%02d.flc", level);
            set.AddFile(name, LandingFlic(level));
        }
}

void AddResearchArt(DataSet& set, datawriters::WadWriter& wad)
{
    // The subjects' flics, named by alienres.txt of the campaign data.
    set.AddFile("qj_flic/none.flc", SubjectFlic("NO SUBJECT"));
    for (int32_t i = 1; i <= 10; ++i)
        set.AddFile("qj_flic/amorph" + std::to_string(i) + ".flc", SubjectFlic("MORPH " + std::to_string(i)));
    for (int32_t i = 1; i <= 5; ++i)
        set.AddFile("qj_flic/aterra" + std::to_string(i) + ".flc", SubjectFlic("TERRAFORM " + std::to_string(i)));
    wad.AddFile("RESOURCE\\BUBMASK.PCX", BubbleMask().Pcx(), true);
    wad.AddFile("RESOURCE\\RESOURCE.PCX", ResearchScreen().Pcx(), true);
    wad.AddFile("RESOURCE\\TIMEFULL.PCX", DayBar(true).Pcx(), true);
    wad.AddFile("RESOURCE\\TIMEEMPL.PCX", DayBar(false).Pcx(), true);
    wad.AddFile("RESOURCE\\TIMEFULR.PCX", DayBar(true).Pcx(), true);
    wad.AddFile("RESOURCE\\TIMEEMPR.PCX", DayBar(false).Pcx(), true);
    const struct {
        char tube;
        int32_t w, h;
    } tubes[] = {{'A', 70, 131}, {'B', 72, 130}, {'C', 70, 131}};
    char name[40];
    for (int32_t t = 0; t < 3; ++t) {
        for (int32_t f = 1; f <= 6; ++f) {
            std::snprintf(name, sizeof name, "RESOURCE\\SBAR%c%d.PCX", tubes[t].tube, f);
            wad.AddFile(name, TubeLiquid(tubes[t].w, tubes[t].h, f).Pcx(), true);
        }
        std::snprintf(name, sizeof name, "RESOURCE\\SILINON%d.PCX", t + 1);
        wad.AddFile(name, TubeEmpty(tubes[t].w, tubes[t].h).Pcx(), true);
    }
    for (int32_t f = 1; f <= 6; ++f) {
        std::snprintf(name, sizeof name, "RESOURCE\\RELF%04d.PCX", f);
        wad.AddFile(name, GaugePicture(false, f).Pcx(), true);
        std::snprintf(name, sizeof name, "RESOURCE\\RELE%04d.PCX", f);
        wad.AddFile(name, GaugePicture(true, f).Pcx(), true);
    }
    AlienSprite(wad, "RESOURCE\\RETIMEBE", AlienPlate(61, 15, kAlGlass, ""));
    Canvas full(61, 15, kAlSlime);
    AlienSprite(wad, "RESOURCE\\RETIMEBF", full);
    const struct {
        const char* name;
        int32_t w, h;
        const char* word;
    } buttons[] = {{"RESB1L", 20, 20, "<"}, {"RESB1R", 20, 20, ">"}, {"RESB2L", 18, 20, "<"}, {"RESB2R", 18, 20, ">"},
                   {"EXIT2", 14, 14, "+"},  {"EXIT1", 30, 20, "X"},  {"RETIMEAL", 12, 15, "-"}, {"RETIMEAR", 12, 15, "+"}};
    for (const auto& b : buttons)
        AlienSprite(wad, std::string("RESOURCE\\") + b.name, AlienPlate(b.w, b.h, kAlFlesh, b.word));
    for (int32_t k = 1; k <= 5; ++k) {
        const std::string word = k < 5 ? std::to_string(k) : "V";
        std::snprintf(name, sizeof name, "RESOURCE\\RESBUT0%d", k);
        AlienSprite(wad, name, AlienPlate(18, 20, kAlFlesh, word));
        std::snprintf(name, sizeof name, "RESOURCE\\RESBUT1%d", k);
        AlienSprite(wad, name, AlienPlate(18, 20, kAlSlime, word));
    }
    Canvas pointer(12, 12, kAlBlack);
    for (int32_t y = 0; y < 12; ++y)
        pointer.Fill(0, y, 12 - y, y + 1, kAlInk);
    AlienSprite(wad, "SATS\\SPRITES\\POINTER1", pointer);
}

}  // namespace

void AddAlienArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kAlienArtLibrary);
    AddDeskArt(set, wad);
    AddResearchArt(set, wad);
}

}  // namespace gendata
