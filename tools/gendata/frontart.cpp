// The front end's art: the logo, the menu's tunnel and option animations, the side
// screen's animations and pictures, the menu fonts, the loading pictures and the menu's
// sounds, all drawn in code; and the marker file of the second disc.
#include <algorithm>
#include <cstdint>
#include <cstdio>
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

constexpr const char* kFrontLibrary = "QJ_DATA.WAD";

std::vector<uint8_t> FrontFlic(int32_t w, int32_t h, std::vector<Picture16> frames)
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlc;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    pictures.reserve(frames.size());
    for (Picture16& f : frames)
        pictures.push_back(std::move(f).TakePixels());
    return datawriters::FlicAnimation16(header, pictures);
}

// A font of the engine's glyphs at a scale, frame c being character c. Lower-case
// letters stand for accented capitals in the menu texts: they are drawn as capitals.
std::vector<uint8_t> FrontFont(int32_t scale, uint16_t colour, uint16_t shadow)
{
    std::vector<datawriters::SpriteFrame> frames;
    for (int32_t c = 0; c < kBuiltInFontChars; ++c) {
        const int32_t glyph = c >= 'a' && c <= 'z' ? c - 32 : c;
        datawriters::SpriteFrame f;
        f.width = kBuiltInFontWidth * scale + 1;
        f.height = kBuiltInFontHeight * scale + 1;
        f.pixels.assign(static_cast<size_t>(f.width * f.height), 0);
        for (const int32_t layer : {1, 0})
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
                const uint8_t bits = Text_BuiltInRow(glyph, row);
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col) {
                    if (!((bits >> col) & 1))
                        continue;
                    for (int32_t dy = 0; dy < scale; ++dy)
                        for (int32_t dx = 0; dx < scale; ++dx) {
                            const int32_t x = col * scale + dx + layer, y = row * scale + dy + layer;
                            f.pixels[static_cast<size_t>(y * f.width + x)] = layer ? shadow : colour;
                        }
                }
            }
        frames.push_back(std::move(f));
    }
    return datawriters::SpriteFile(frames);
}

std::vector<uint8_t> FrontTone(int32_t hz, int32_t millis)
{
    std::vector<uint8_t> data;
    const int32_t n = 22050 * millis / 1000;
    for (int32_t i = 0; i < n; ++i) {
        // A square wave that dies away.
        const int32_t level = 6000 * (n - i) / n;
        const int16_t v = static_cast<int16_t>(((i * hz * 2 / 22050) & 1) ? level : -level);
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return datawriters::WavImage(datawriters::WavFormat{}, data);
}

// The human tunnel: frames nested from the edge inward, moving toward the viewer.
std::vector<Picture16> Tunnel(int32_t frames, bool out)
{
    std::vector<Picture16> pictures;
    for (int32_t f = 0; f < frames; ++f) {
        Picture16 p(640, 480, Rgb565(10, 14, 24));
        for (int32_t ring = 0; ring < 8; ++ring) {
            const int32_t d = (ring * 30 + f * 30 / frames) % 240;
            const int shade = out ? 40 + 200 * (frames - f) / frames : 60 + ring * 20;
            p.Frame(d * 4 / 3, d, 640 - d * 4 / 3, 480 - d, Rgb565(shade / 3, shade / 2, shade), 3);
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// The alien options: rings of light pulsing from the middle.
std::vector<Picture16> AlienRings(int32_t frames, bool out)
{
    std::vector<Picture16> pictures;
    for (int32_t f = 0; f < frames; ++f) {
        Picture16 p(640, 480, Rgb565(20, 6, 24));
        for (int32_t ring = 0; ring < 6; ++ring) {
            const int32_t r = (ring * 40 + f * 40 / frames) % 240;
            const int shade = out ? 200 * (frames - f) / frames : 80 + ring * 25;
            p.Frame(320 - r, 240 - r * 3 / 4, 320 + r, 240 + r * 3 / 4, Rgb565(shade, shade / 4, shade), 4);
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// The side choice: the human half left, the alien half right, a light running along
// the border between them.
Picture16 BothSides(int32_t frame, int32_t frames)
{
    Picture16 p(640, 480, 0);
    p.Box(0, 0, 230, 430, Rgb565(20, 50, 110));
    p.Box(260, 0, 640, 430, Rgb565(70, 20, 90));
    p.Centred(115, 180, "HUMAN", Rgb565(200, 230, 255), 4);
    p.Centred(450, 180, "ALIEN", Rgb565(220, 150, 255), 4);
    p.Centred(115, 240, "CLICK HERE", Rgb565(160, 190, 230), 2);
    p.Centred(450, 240, "CLICK HERE", Rgb565(190, 120, 220), 2);
    const int32_t y = 430 * frame / frames;
    p.Box(238, y, 252, y + 30, Rgb565(255, 220, 80));
    return p;
}

// A side's animation: the side's colour filling the screen with its name.
std::vector<Picture16> SideFlic(bool human, int32_t frames)
{
    std::vector<Picture16> pictures;
    const uint16_t fill = human ? Rgb565(20, 50, 110) : Rgb565(70, 20, 90);
    for (int32_t f = 0; f < frames; ++f) {
        Picture16 p(640, 480, 0);
        const int32_t h = 480 * (f + 1) / frames;
        p.Box(0, 240 - h / 2, 640, 240 + h / 2, fill);
        // Beside the difficulty panel, which slides in over the other part of the screen.
        const int32_t cx = human ? 130 : 510;
        p.Centred(cx, 196, human ? "HUMAN" : "ALIEN", Rgb565(255, 255, 255), 4);
        p.Centred(cx, 244, "FORCES", Rgb565(255, 255, 255), 4);
        pictures.push_back(std::move(p));
    }
    return pictures;
}

Picture16 Titled(const std::string& title, const std::string& line, uint16_t fill, uint16_t ink)
{
    Picture16 p(640, 480, fill);
    p.Frame(8, 8, 632, 472, ink, 4);
    p.Centred(320, 180, title, ink, 5);
    if (!line.empty())
        p.Centred(320, 280, line, ink, 2);
    return p;
}

// The logo, drawn for the low-resolution mode it is shown in (320 by 240, every pixel
// doubled): its letters appear one a frame, then it stands.
Picture16 Logo(int32_t letters, uint16_t ink)
{
    const std::string name = "TAVROSK";
    Picture16 p(320, 240, Rgb565(0, 0, 40));
    p.Frame(4, 4, 316, 236, ink, 2);
    p.Text(160 - static_cast<int32_t>(name.size()) * kBuiltInFontWidth * 4 / 2, 90,
           name.substr(0, static_cast<size_t>(std::min<int32_t>(letters, 7))), ink, 4);
    if (letters > 7)
        p.Centred(160, 150, "A GAME OF TWO SIDES", Rgb565(150, 150, 200), 1);
    return p;
}

}  // namespace

void AddFrontEnd(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library(kFrontLibrary);

    // Fonts: the menu and its highlight, the credits and the difficulty panel, by side.
    const struct {
        const char* name;
        int32_t scale;
        uint16_t colour;
    } fonts[] = {
        {"FONTS\\QJFONTD.FNT", 3, Rgb565(150, 190, 230)}, {"FONTS\\QJFONTL.FNT", 3, Rgb565(255, 255, 200)},
        {"FONTS\\CONFONT.FNT", 3, Rgb565(200, 230, 255)}, {"FONTS\\ALFONTR.FNT", 3, Rgb565(200, 80, 120)},
        {"FONTS\\ALFONTG.FNT", 3, Rgb565(120, 255, 120)}, {"FONTS\\ALIFONT2.FNT", 3, Rgb565(200, 150, 255)},
        {"FONTS\\ALIFONT.FNT", 3, Rgb565(200, 150, 255)}, {"FONTS\\LCDFREN.FNT", 1, Rgb565(120, 200, 255)},
        {"FONTS\\LCDGERM.FNT", 1, Rgb565(120, 200, 255)}, {"FONTS\\LCDSPAN.FNT", 1, Rgb565(120, 200, 255)},
        {"FONTS\\LCDITAL.FNT", 1, Rgb565(120, 200, 255)},
    };
    for (const auto& f : fonts)
        wad.AddFile(f.name, FrontFont(f.scale, f.colour, Rgb565(8, 8, 8)), true);

    // The dialog pictures the side screen loads for the mission, in every language.
    for (int32_t language = 1; language <= 4; ++language) {
        const std::string letter(1, "EFGSI"[language]);
        wad.AddFile("DESKTOP\\HUMAN\\H" + letter + "QUIT.SPR", HumanQuitQuestion(language), true);
        Picture16 p(160, 60, Rgb565(40, 60, 110));
        p.Frame(0, 0, 160, 60, Rgb565(200, 200, 200), 2);
        p.Centred(80, 22, "QUIT?", Rgb565(255, 255, 255), 2);
        wad.AddFile("DESKTOP\\ALIEN\\A" + letter + "QUIT.SPR", p.SpriteFile(), true);
    }
    // The yes and no buttons the debriefing draws, placed as the mission's are.
    for (const char* button : {"HDIABUTY", "HDIABUTN"}) {
        const bool yes = button[7] == 'Y';
        Picture16 p(40, 20, yes ? Rgb565(40, 140, 40) : Rgb565(160, 40, 40));
        for (int32_t y = 2; y < 18; ++y)
            for (int32_t x = 2; x < 38; ++x)
                if (YesNoMarkAt(yes, x, y))
                    p.Set(x, y, Rgb565(255, 255, 255));
        wad.AddFile(std::string("SATS\\SPRITES\\ICONS\\") + button + ".SPR", p.SpriteFile(kYesNoOrigins[yes ? 0 : 1], 0), true);
    }

    // Pictures.
    const uint16_t ink = Rgb565(230, 230, 255);
    wad.AddFile("SATS\\BITMAPS\\NQF.PCX", Logo(8, ink).Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\LOADINGS.PCX", Titled("LOADING", "PLEASE WAIT", Rgb565(10, 10, 30), ink).Pcx(), true);
    for (const char* suffix : {"", "F", "G", "S", "I"}) {
        Picture16 strip(640, 50, Rgb565(20, 20, 20));
        strip.Centred(320, 16, "CHOOSE YOUR SIDE     HUMAN  <       >  ALIEN", Rgb565(255, 220, 80), 2);
        wad.AddFile(std::string("SATS\\BITMAPS\\CHOOSE") + suffix + ".PCX", strip.Pcx(), true);
    }
    const Picture16 both = BothSides(0, 1);
    wad.AddFile("SATS\\BITMAPS\\BOTH.PCX", both.Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\LOWMEM\\BOTHA.PCX", both.Pcx(), true);
    wad.AddFile("SATS\\BITMAPS\\LOWMEM\\TUNNOUT.PCX", Tunnel(1, true)[0].Pcx(), true);
    for (const char* name : {"EHUSELCT", "HUMANG"})
        wad.AddFile(std::string("SATS\\BITMAPS\\LOWMEM\\") + name + ".PCX", SideFlic(true, 1)[0].Pcx(), true);
    for (const char* name : {"EALSELCT", "ALIENG"})
        wad.AddFile(std::string("SATS\\BITMAPS\\LOWMEM\\") + name + ".PCX", SideFlic(false, 1)[0].Pcx(), true);
    for (const char* name : {"ALOADING", "LOADINGF", "LOADINGG", "LOADER", "LOADINGI"}) {
        Picture16 p(358, 122, Rgb565(70, 20, 90));
        p.Frame(0, 0, 358, 122, Rgb565(220, 150, 255), 3);
        p.Centred(179, 45, "LOADING", Rgb565(255, 255, 255), 4);
        wad.AddFile(std::string("SATS\\BITMAPS\\") + name + ".PCX", p.Pcx(), true);
    }
    for (const char* name : {"BUNKER3", "BUNKER4"}) {
        Picture16 p(320, 200, Rgb565(30, 30, 30));
        p.Centred(160, 90, name, Rgb565(255, 200, 80), 3);
        wad.AddFile(std::string("SATS\\BITMAPS\\LOWMEM\\") + name + ".PCX", p.Pcx(), true);
    }

    // Sounds.
    const struct {
        const char* name;
        int32_t hz, millis;
    } sounds[] = {
        {"SFX\\TUNNEL1.WAV", 110, 800}, {"SFX\\TUNNEL2.WAV", 220, 200}, {"SFX\\TUNNEL3.WAV", 330, 200},
        {"SFX\\TUNNEL4.WAV", 440, 200}, {"SFX\\OPTLOOP.WAV", 90, 800},  {"SFX\\OPTOUT.WAV", 180, 300},
        {"SFX\\DIVE1.WAV", 600, 300},   {"SFX\\LOAD.WAV", 500, 200},    {"SFX\\FRENCH\\LOADING.WAV", 500, 200},
        {"SFX\\VOICEG\\LOADING.WAV", 500, 200}, {"SFX\\VOICES\\LOADED.WAV", 500, 200},
        {"SFX\\VOICEI\\LOADED.WAV", 500, 200},  {"SFX\\NQFCR.WAV", 700, 300},
        {"SFX\\COMB3.WAV", 70, 800},    {"SFX\\HUCHOICE.WAV", 400, 250}, {"SFX\\ALCHOICE.WAV", 260, 250},
    };
    for (const auto& s : sounds)
        wad.AddFile(s.name, FrontTone(s.hz, s.millis));

    // The animations and the logo's sound, loose in the flic folder.
    std::vector<Picture16> logo;
    for (int32_t f = 0; f < 30; ++f)
        logo.push_back(Logo(f + 1, ink));
    set.AddFile("qj_flic/nqf.flc", FrontFlic(320, 240, std::move(logo)));
    set.AddFile("qj_flic/nqf.wav", FrontTone(300, 400));
    set.AddFile("qj_flic/tunnel.flc", FrontFlic(640, 480, Tunnel(12, false)));
    set.AddFile("qj_flic/tunnel2.flc", FrontFlic(640, 480, Tunnel(8, true)));
    set.AddFile("qj_flic/option.flh", FrontFlic(640, 480, AlienRings(12, false)));
    set.AddFile("qj_flic/optiout.flh", FrontFlic(640, 480, AlienRings(8, true)));
    std::vector<Picture16> bothFrames;
    for (int32_t f = 0; f < 12; ++f)
        bothFrames.push_back(BothSides(f, 12));
    set.AddFile("qj_flic/both.flh", FrontFlic(640, 480, std::move(bothFrames)));
    set.AddFile("qj_flic/human.flh", FrontFlic(640, 480, SideFlic(true, 10)));
    set.AddFile("qj_flic/alien.flh", FrontFlic(640, 480, SideFlic(false, 10)));

    // The second disc is in: the disc wait goes straight on.
    set.AddFile("cd2", std::string("disc 2\n"));
}

}  // namespace gendata
