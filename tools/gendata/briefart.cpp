// The briefing and debriefing screens' own data: buttons with their hover frames, the
// alien globe decoration, pause pictures of every language, the meter,
// the screens' animations and unit flics, fonts, voices, the mission texts, the score
// points and the cut-scene playlists.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/briefing_writer.h"
#include "tools/datawriters/flic_writer.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/datawriters/wav_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// Makes the briefing screens' data from code alone: shapes and built-in font text are drawn on a
// Picture16, sounds are sine tones, and texts are put together from strings. Each result is turned
// into file bytes by a datawriters function and stored under a fixed name, with a frame number
// appended where a picture has several. AddBriefingArt is the entry point: it hands one library to
// the sprite, picture, font, sound and text helpers, while the flic helper adds its files to the
// data set directly. The helpers read nothing of each other's output, but sizes are shared between
// them and inside the flics, so a change of size must be followed through.
void BriefSprite(datawriters::WadWriter& wad, const std::string& name, const Picture16& p)
{
    wad.AddFile(name + ".SPR", datawriters::SpriteFile({p.Sprite()}), true);
}

// A labelled button; lit frames glow brighter.
Picture16 BriefButton(int32_t w, int32_t h, uint16_t fill, uint16_t edge, const std::string& label)
{
    Picture16 p(w, h, fill);
    p.Frame(0, 0, w, h, edge, 2);
    // The first argument is the middle of the text but the second is its top edge, so the font
    // height is taken off vertically only.
    p.Centred(p.Width() / 2, (h - kBuiltInFontHeight) / 2, label, Rgb565(255, 255, 255));
    return p;
}

// The glyphs in one colour at a scale, frame c being character c.
std::vector<uint8_t> BriefFont(uint16_t colour, int32_t scale)
{
    // A frame's position in this list is its character code, so characters without a visible glyph
    // still need their blank frame; skipping one would shift all that follow.
    std::vector<datawriters::SpriteFrame> frames;
    for (int32_t c = 0; c < kBuiltInFontChars; ++c) {
        // Cell and glyph grow by the same scale, so the glyph fills its cell. Ground 0 is the
        // transparent colour of sprites.
        Picture16 p(kBuiltInFontWidth * scale, kBuiltInFontHeight * scale, 0);
        // The count-and-character constructor gives a string of length one even for character 0,
        // which a plain C string would turn into an empty text.
        p.Text(0, 0, std::string(1, static_cast<char>(c)), colour, scale);
        frames.push_back(p.Sprite());
    }
    return datawriters::SpriteFile(frames);
}

// How an animation ends: on its label, or (for the two last frames, which is where
// the screens stop it) on a plain panel for the page's text, or with the unit window.
enum class BriefFlicEnd { Label, Plain, Window };

// A flic of labelled pictures: a bar sweeps across under the label.
std::vector<uint8_t> BriefFlic(int32_t w, int32_t h, int32_t frames, uint16_t ground, uint16_t ink,
                               const std::string& label, BriefFlicEnd end = BriefFlicEnd::Label)
{
    datawriters::FlicHeaderFields header;
    // This magic goes with the conversion to 15-bit colour below; change one and the other must
    // follow. The depth stays 16 because a 15-bit pixel still takes two bytes.
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t f = 0; f < frames; ++f) {
        Picture16 p(w, h, ground);
        p.Frame(0, 0, w, h, ink, 2);
        // With 6 frames, f = 4 and 5 lose the bar and label. The window is the 160 by 100 unit
        // flic with a margin of 8: the screen point (144, 177) less the flic's own (0, 16) is
        // (144, 161), less 8 gives (136, 153), and 176 by 116 further on lies (312, 269).
        if (end != BriefFlicEnd::Label && f >= frames - 2) {
            // The unit window at screen (144, 177), the flic standing at (0, 16).
            if (end == BriefFlicEnd::Window)
                p.Frame(136, 153, 312, 269, ink, 2);
        } else {
            // Spreads the bar's left edge from 4 to w - 12, so that its 8 pixels end 4 short of
            // the right edge. For w = 160 and 4 frames, x is 4, 52, 100 and 148. The inner test
            // keeps a flic of one frame from dividing by zero.
            const int32_t x = 4 + (f * (w - 16)) / (frames > 1 ? frames - 1 : 1);
            p.Box(x, h - 10, x + 8, h - 4, ink);
            // The 448-wide flics get the double-size label; those of 239, 160 and 100 pixels keep
            // the single size.
            p.Centred(p.Width() / 2, h / 2 - 8, label, ink, w >= 300 ? 2 : 1);
        }
        // Drawing works in 565 colours, so the conversion waits until the picture is finished and
        // then touches each pixel once. Drawing after this loop would mix the two formats.
        for (uint16_t& c : p.Pixels())
            c = FlicColour15(c);
        // The pixels are moved out rather than copied, so p must not be used after this line.
        pictures.push_back(std::move(p).TakePixels());
    }
    return datawriters::FlicAnimation16(header, pictures);
}

// Sprites that need an ORGN point are written through SpriteFile here, because BriefSprite turns
// the picture straight into a file and leaves no moment to add the point to the frame.
void AddBriefingSprites(datawriters::WadWriter& wad)
{
    // Steel and light dress the human side, the two hive colours the alien side; the pairs are
    // reused for buttons, pause pictures and panels.
    const uint16_t steel = Rgb565(70, 80, 96), light = Rgb565(170, 190, 210);
    const uint16_t hive = Rgb565(70, 40, 90), hiveLight = Rgb565(190, 140, 230);
    const std::string icons = "SATS\\SPRITES\\ICONS\\";
    BriefSprite(wad, icons + "BRIEFBUT", BriefButton(97, 80, hive, hiveLight, "BRIEF"));
    {
        Picture16 arrow(16, 16, 0);
        // Row y is filled y + 1 pixels wide, from 1 at the top to 12 in the last row, which makes
        // a triangle with its tip at (0, 0). The rest keeps colour 0.
        for (int32_t y = 0; y < 12; ++y)
            arrow.Box(0, y, y + 1, y + 1, Rgb565(255, 255, 255));
        BriefSprite(wad, "SATS\\SPRITES\\POINTER1", arrow);
    }

    // The human buttons share one place; each picture stands in its own band below
    // it (by its origin), so the pixel hit test tells them apart and an opaque hover
    // frame covers its own band only.
    const char* const human[3] = {"BUTCONT", "BUTSAVE", "BUTQUIT"};
    const char* const labels[3] = {"CONTINUE", "SAVE", "QUIT"};
    // The index b ties file name, label and band together, so the arrays must keep the same order.
    for (int32_t b = 0; b < 3; ++b) {
        for (int32_t f = 0; f <= 4; ++f) {
            // Frame 0 is the resting button and has its own colour; the formula serves the hover
            // frames, from (100, 115, 130) at f = 1 to an even 190 at f = 4.
            const uint16_t fill = f == 0 ? steel : Rgb565(70 + 30 * f, 90 + 25 * f, 110 + 20 * f);
            datawriters::SpriteFrame frame = BriefButton(90, 32, fill, light, labels[b]).Sprite();
            // The offsets are 4, 44 and 84. A button is 32 high, so the bands cover rows 4 to 35,
            // 44 to 75 and 84 to 115, with 8 free rows between them. A taller button than 40 would
            // overlap the next one.
            frame.pointsBefore.push_back({"ORGN", 0, 4 + 40 * b});
            // The resting frame carries no number: BUTCONT, then BUTCONT1 to BUTCONT4. The alien
            // buttons below differ, as their resting frame ends in 0.
            wad.AddFile(icons + human[b] + (f == 0 ? std::string() : std::to_string(f)) + ".SPR",
                        datawriters::SpriteFile({frame}), true);
        }
    }
    // These need no origin point and go through BriefSprite. At f = 8 the fill reaches (210, 130,
    // 216), so a few more frames would still fit in 255, but not many.
    const char* const alien[3] = {"ACONTIN", "ASAVE", "AQUIT"};
    for (int32_t b = 0; b < 3; ++b)
        for (int32_t f = 0; f <= 8; ++f)
            BriefSprite(wad, icons + alien[b] + std::to_string(f),
                        BriefButton(110, 56, f == 0 ? hive : Rgb565(90 + 15 * f, 50 + 10 * f, 120 + 12 * f),
                                    hiveLight, labels[b]));

    // Pause pictures of the other languages.
    const char* const pauseWords[5] = {"PAUSED", "PAUSE", "PAUSE", "PAUSA", "PAUSA"};
    const char* const pauseNames[5] = {"", "FRENPAUS", "GERMPAUS", "SPANPAUS", "ITALPAUS"};
    // Starts at 1 because entry 0 has no file name; it only keeps the words and names in step with
    // the language order.
    for (int32_t l = 1; l < 5; ++l) {
        BriefSprite(wad, std::string("GFX\\STATUS\\HUMAN\\") + pauseNames[l], BriefButton(112, 24, steel, light, pauseWords[l]));
        BriefSprite(wad, std::string("GFX\\STATUS\\ALIEN\\") + pauseNames[l], BriefButton(112, 24, hive, hiveLight, pauseWords[l]));
    }
    // Frame parts of the human debriefing and the alien meter.
    {
        Picture16 stat(160, 100, Rgb565(20, 26, 34));
        stat.Frame(0, 0, 160, 100, light, 2);
        stat.Centred(stat.Width() / 2, 8, "UNITS", light);
        BriefSprite(wad, "DESKTOP\\HUMAN\\STATBACK", stat);
        Picture16 progress(160, 100, Rgb565(20, 26, 34));
        progress.Frame(0, 0, 160, 100, light, 2);
        BriefSprite(wad, "SATS\\SPRITES\\PROGRES2", progress);
    }
    // Each step adds 24 pixels to the bar: it ends at 34 for i = 1 and at 226 for i = 9, which
    // leaves the same 10 pixels on the right of the 236 as on the left.
    for (int32_t i = 1; i <= 9; ++i) {
        Picture16 meter(236, 30, hive);
        meter.Box(10, 8, 10 + 24 * i, 22, Rgb565(150 + 10 * i, 120, 255));
        char name[48];
        std::snprintf(name, sizeof name, "DESKTOP\\ALIEN\\PANEL\\CENT%04d", i);
        // Standing on its place's row, as the full meter does.
        datawriters::SpriteFrame f = meter.Sprite();
        // The offset is the picture's own height, negative to lift it above its place, where the
        // human buttons use a positive one to go below. Change it together with the 30 in the
        // picture's size.
        f.pointsBefore.push_back({"ORGN", 0, -30});
        wad.AddFile(std::string(name) + ".SPR", datawriters::SpriteFile({f}), true);
    }
    // The globe decoration: four turning globes of three or four pictures.
    const int32_t pictures[4] = {3, 3, 4, 3};
    // Both numbers count from 1 and make eight-letter names, such as GLO10001 for the first
    // picture of the first globe; s - 1 brings the index back to the array.
    for (int32_t s = 1; s <= 4; ++s)
        for (int32_t f = 1; f <= pictures[s - 1]; ++f) {
            Picture16 globe(64, 64, 0);
            for (int32_t y = 0; y < 64; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    // Pixels less than 30 from the centre (32, 32) are painted; the corners keep 0
                    // and stay transparent.
                    const int32_t dx = x - 32, dy = y - 32;
                    if (dx * dx + dy * dy < 30 * 30) {
                        // Stripes 8 pixels wide alternate, and each picture moves them 6 pixels to
                        // the left, which gives the turning. For s = 1 the stripe at x = 7 to 14
                        // in picture 1 lies at 1 to 8 in picture 2. The sum is never negative, so
                        // the remainder is 0 or 1.
                        const bool band = ((x + f * 6 + s * 3) / 8) % 2 == 0;
                        globe.Pixels()[static_cast<size_t>(y * 64 + x)] =
                            band ? Rgb565(60 + 30 * s, 160, 90) : Rgb565(40, 60 + 30 * s, 160);
                    }
                }
            char name[48];
            std::snprintf(name, sizeof name, "SATS\\SPRITES\\ALANFL\\GLO%d%04d", s, f);
            BriefSprite(wad, name, globe);
        }
}

void AddBriefingPictures(datawriters::WadWriter& wad)
{
    // The same 448 by 448 as the full-size flics.
    Picture16 globe(448, 448, Rgb565(8, 16, 40));
    globe.Frame(0, 0, 448, 448, Rgb565(80, 120, 200), 2);
    globe.Centred(globe.Width() / 2, 200, "MISSION BRIEFING", Rgb565(160, 200, 255), 2);
    wad.AddFile("SATS\\BITMAPS\\SCRE001.PCX", globe.Pcx(), true);
    // Blue and violet grounds, close to those of the flics, keep the human and alien stills apart.
    const struct {
        const char* name;
        const char* label;
        uint16_t ground;
    } stills[] = {{"HBRIEF", "BRIEFING", Rgb565(10, 20, 40)},   {"BRIEF", "BRIEFING", Rgb565(30, 10, 40)},
                  {"HWINOUT", "DEBRIEFING", Rgb565(10, 20, 40)}, {"BRIEFOUT", "STAND BY", Rgb565(10, 20, 40)},
                  {"CONF", "DEBRIEFING", Rgb565(30, 10, 40)}};
    for (const auto& s : stills) {
        Picture16 p(448, 448, s.ground);
        p.Centred(p.Width() / 2, 210, s.label, Rgb565(220, 220, 255), 2);
        wad.AddFile(std::string("SATS\\BITMAPS\\LOWMEM\\") + s.name + ".PCX", p.Pcx(), true);
    }
}

void AddBriefingFonts(datawriters::WadWriter& wad)
{
    wad.AddFile("FONTS\\NUMBER2.FNT", BriefFont(Rgb565(255, 220, 80), 2), true);
}

void AddBriefingSounds(datawriters::WadWriter& wad)
{
    constexpr uint32_t kBriefRate = 11025;
    const datawriters::WavFormat format{16, 1, kBriefRate};
    // The sine and the file format take the same rate; if they differed, the tones would play at
    // the wrong pitch and length.
    const auto tone = [&](double hz, uint32_t frames) {
        return datawriters::WavImage(format, datawriters::Pcm16(datawriters::Sine16(frames, 1, kBriefRate, hz, 5000)));
    };
    const struct {
        const char* name;
        double hz;
    } effects[] = {{"BREIF", 330}, {"ALBREIF", 250}, {"WINDOW", 520}, {"CONF", 410},
                   {"WINDOWR", 480}, {"CLUNK", 180}, {"SAVE", 660}};
    // A quarter of a second each: 11025 / 4 gives 2756 frames. The pitch alone tells the effects
    // apart.
    for (const auto& e : effects)
        wad.AddFile(std::string("SFX\\") + e.name + ".WAV", tone(e.hz, kBriefRate / 4), false);
    // The first folder is also the one the effects were written to, so a new voice must not take
    // the name of an effect.
    const char* const folders[5] = {"SFX\\", "SFX\\FRENCH\\", "SFX\\VOICEG\\", "SFX\\VOICES\\", "SFX\\VOICEI\\"};
    const struct {
        const char* name;
        double hz;
    } voices[] = {{"HWELLD", 440}, {"GAMEOVER", 200}, {"APLEASE", 370}, {"ADOOMED", 160}, {"A1LAST", 300}};
    // Each language gets the same five tones of a third of a second, 3675 frames; just the folder
    // changes.
    for (const char* folder : folders)
        for (const auto& v : voices)
            wad.AddFile(std::string(folder) + v.name + ".WAV", tone(v.hz, kBriefRate / 3), false);
}

void AddBriefingFlics(DataSet& set)
{
    const uint16_t blue = Rgb565(10, 20, 44), cyan = Rgb565(120, 200, 255);
    const uint16_t violet = Rgb565(34, 12, 44), pink = Rgb565(220, 150, 255);
    // Of the 6 frames, 4 show the label and the moving bar and the last 2 are plain.
    set.AddFile("qj_flic/hbriefb.flh", BriefFlic(448, 448, 6, blue, cyan, "INCOMING ORDERS", BriefFlicEnd::Plain));
    set.AddFile("qj_flic/brief.flh", BriefFlic(448, 448, 6, violet, pink, "THE HIVE SPEAKS", BriefFlicEnd::Plain));
    // With 4 frames the window already shows from the third one on.
    set.AddFile("qj_flic/scrbk.flh", BriefFlic(448, 448, 4, blue, cyan, "LINK ESTABLISHED", BriefFlicEnd::Window));
    set.AddFile("qj_flic/hwin.flh", BriefFlic(448, 448, 6, blue, cyan, "DEBRIEFING", BriefFlicEnd::Window));
    // Takes the default ending, so the label and the bar stay to the last frame.
    set.AddFile("qj_flic/hwinback.flh", BriefFlic(448, 448, 4, blue, cyan, "CLOSING"));
    // Long enough for the meter, which fills from frame 40 on.
    set.AddFile("qj_flic/conf.flh", BriefFlic(448, 448, 52, violet, pink, "THE HIVE JUDGES", BriefFlicEnd::Plain));
    set.AddFile("qj_flic/troops.flc", BriefFlic(160, 100, 4, blue, cyan, "TROOPS"));
    set.AddFile("qj_flic/light.flh", BriefFlic(100, 60, 4, blue, cyan, "LINK"));
    const char* const survey[5] = {"survtext", "fsurv", "gsurv", "ssurv", "isurv"};
    const char* const loss[5] = {"ltext", "floss", "gloss", "sloss", "iloss"};
    // Both name lists follow one language order. The pictures are the same for each language, with
    // English labels.
    for (int32_t l = 0; l < 5; ++l) {
        set.AddFile(std::string("qj_flic/") + survey[l] + ".flh", BriefFlic(239, 60, 4, blue, cyan, "SURVIVORS"));
        set.AddFile(std::string("qj_flic/") + loss[l] + ".flh", BriefFlic(239, 60, 4, blue, cyan, "LOSSES"));
    }
    // One flic per counted type; two alien foot soldiers share theirs.
    const struct {
        const char* file;
        const char* label;
        bool alien;
    } types[] = {
        {"bazooka.flc", "BAZOOKA", false},  {"flame.flc", "FLAMER", false},     {"grenade.flc", "GRENADIER", false},
        {"troop.flc", "TROOPER", false},    {"spy.flc", "SPY", false},          {"mortar.flc", "MORTAR", false},
        {"purify.flc", "PURIFIER", false},  {"builder.flc", "BUILDER", false},  {"tank1.flc", "TANK", false},
        {"tank3.flc", "CANNON", false},     {"tank2.flc", "FLAME TANK", false}, {"harrier.flc", "HARRIER", false},
        {"jeep.flc", "JEEP", false},        {"boat.flc", "BOAT", false},        {"bike.flc", "BIKE", false},
        {"sam.flc", "SAM", false},          {"guntower.flc", "GUN TOWER", false}, {"bunker.flc", "BUNKER", false},
        {"cottage.flc", "COTTAGE", false},  {"chapel.flc", "CHAPEL", false},    {"barrack.flc", "BARRACKS", false},
        {"elec.flc", "POWER", false},       {"factory.flc", "FACTORY", false},  {"comms.flc", "COMMS", false},
        {"satl.flc", "LAUNCHER", false},    {"helipad.flc", "HELIPAD", false},  {"heli.flc", "HELICOPTER", false},
        {"airpurif.flc", "AIR PURIFIER", false}, {"com.flc", "GEO SAT", false}, {"wsat.flc", "WEATHER SAT", false},
        {"lsat.flc", "LASER SAT", false},   {"alrerote.flc", "WARRIOR", true},  {"turerote.flc", "TOWER", true},
        {"pulsrote.flc", "PULSE TANK", true}, {"mlayrote.flc", "MINE LAYER", true}, {"glidrote.flc", "GLIDER", true},
        {"sengrote.flc", "SENTRY", true},   {"senorote.flc", "SENTRY II", true}, {"senprote.flc", "SENTRY III", true},
        {"agenrote.flc", "GENERATOR", true}, {"powarote.flc", "POWER", true},   {"minerote.flc", "MINE", true},
        {"sulfrote.flc", "SULPHUR", true},  {"commrote.flc", "COMMS", true},    {"storrote.flc", "STORE", true},
        {"ppulrote.flc", "PULSE TANK II", true},
    };
    // The alien flag does no more than choose the colours. The size of 160 by 100 has to match the
    // window that BriefFlic draws for the Window ending.
    for (const auto& t : types)
        set.AddFile(std::string("qj_flic/") + t.file,
                    BriefFlic(160, 100, 4, t.alien ? violet : blue, t.alien ? pink : cyan, t.label));
}

void AddBriefingTexts(datawriters::WadWriter& wad)
{
    using datawriters::MissionTextEntry;
    using datawriters::MissionTextSection;
    std::vector<MissionTextEntry> human, alien;
    // Missions count from 1 to 30, as they do in the playlists below; both loops have to change
    // together.
    for (int32_t m = 1; m <= 30; ++m) {
        // The goal is the script's own end: won when the computer has no fighting unit
        // left, lost when the player has none. The modes are the newcomer's key to a
        // fight: a bought unit only answers fire within its own reach.
        human.push_back({m,
                         {"MISSION " + std::to_string(m), "", "THE ENEMY HOLDS THIS SECTOR.",
                          "DESTROY EVERY ALIEN FIGHTING UNIT.", "IF YOU LOSE ALL OF YOURS, YOU FAIL.", "",
                          "BUILD A BARRACKS AND A FACTORY, BUY", "TROOPERS AND TANKS, PLACE GUN TOWERS.",
                          "THE ALIENS ATTACK IN A FEW MINUTES.", "", "NEW UNITS FIRE ONLY AT ENEMIES IN",
                          "THEIR REACH. SELECT UNITS, THEN:", "G  GUARD: FIGHT BACK, CHASE ATTACKERS",
                          "R  RAMPAGE (ON EASY ONLY): HUNT THE", "   NEAREST ENEMY, THEN THE NEXT.", "",
                          "GOOD LUCK, COMMANDER."}});
        // The same end on the other side: the computer is human.
        alien.push_back({m, {"CONQUEST " + std::to_string(m), "", "THE HUMANS INFEST THIS LAND.",
                             "CLEANSE IT FOR THE HIVE:", "DESTROY EVERY HUMAN FIGHTING UNIT.",
                             "IF YOU LOSE ALL OF YOURS, YOU FAIL.", "", "THE HUMANS ATTACK IN A FEW MINUTES.", "",
                             "DO NOT FAIL US."}});
    }
    const std::vector<MissionTextSection> sections = {{"HUMAN", human}, {"ALIEN", alien}};
    // The order matters: index 2 is the German file, which the call below closes with ENDE where
    // the others have END. The mission texts themselves are the same in all five.
    const char* const files[5] = {"MISS_USA.TXT", "FRA_LEVS.TXT", "GER_LEVS.TXT", "ESP_LEVS.TXT", "ITA_LEVS.TXT"};
    for (int32_t l = 0; l < 5; ++l)
        wad.AddFile(files[l], datawriters::MissionTextFile(sections, l == 2 ? "ENDE" : "END"), false);

    // Two lists, the human side first and the alien side second. Building names such as HPower,
    // HeliPad and AGen are spelled as in the definitions that AddBuildings writes, so a rename
    // there belongs here too.
    wad.AddFile("SCORE.TXT",
                datawriters::ScoreFileText(
                    {{"HumanBazooka", 150}, {"HumanFThrower", 150}, {"HumanGrenade", 120}, {"HumanTrooper", 100},
                     {"HumanSpy", 200},     {"HumanMortar", 200},   {"HumanPurify", 250},  {"HumanBuilder", 150},
                     {"HumanTank", 500},    {"HumanCannonTank", 600}, {"HumanFTank", 550}, {"HumanHarrier", 800},
                     {"HumanJeep", 250},    {"HumanShip", 400},     {"HumanBike", 200},    {"HumanSAM", 450},
                     {"HumanGunTower", 300}, {"HumanBunker", 300},  {"Cottage", 50},       {"Chapel", 50},
                     {"Barracks", 400},     {"HPower", 500},        {"Factory", 800},      {"HComms", 600},
                     {"Launcher", 900},     {"HeliPad", 700},       {"HumanHeli", 800},    {"AirPurify", 600},
                     {"GEOLOGICAL_SATELLITE", 1000}, {"WEATHER_SATELLITE", 1000}, {"LASER_SATELLITE", 1500}},
                    {{"AlienLaserMan", 100}, {"AlienSulphurMan", 120}, {"AlienGunTower", 300}, {"AlienTank", 500},
                     {"AlienMineLayer", 400}, {"AlienGlidder", 700}, {"AlienSentry", 250}, {"AlienSentryArd", 300},
                     {"AlienSentryRArd", 350}, {"AGen", 700}, {"APower", 500}, {"AMine", 100}, {"ASulphur", 400},
                     {"AComms", 600}, {"AStore", 300}, {"AlienTank2", 650}}),
                false);
    // No mission has a cut-scene of its own yet.
    std::string playlist = "# mission flic\n";
    // Adds one line per mission, from "1 null" to "30 null", below the heading line.
    for (int32_t m = 1; m <= 30; ++m)
        playlist += std::to_string(m) + " null\n";
    // Both sides get the same text; giving one side a cut-scene means building two strings.
    wad.AddFile("HPLAYLST.TXT", playlist, false);
    wad.AddFile("APLAYLST.TXT", playlist, false);
}

}  // namespace

void AddBriefingArt(DataSet& set)
{
    // Held by reference, so the helpers fill the data set's own library and not a copy.
    // AddBuildings asks for its library by the same name.
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    AddBriefingSprites(wad);
    AddBriefingPictures(wad);
    AddBriefingFonts(wad);
    AddBriefingSounds(wad);
    AddBriefingTexts(wad);
    AddBriefingFlics(set);
}

}  // namespace gendata
