// What the end of a campaign shows: the two desktop pictures, the disc prompts of every
// language, the second briefing flics, the end movies, the second disc's marker and the
// game-over voices. Drawn in code, plain but readable.
#include <cstdint>
#include <string>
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

constexpr uint16_t EndRgb(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct EndPicture {
    int32_t w, h;
    std::vector<uint16_t> px;

    EndPicture(int32_t width, int32_t height, uint16_t fill)
        : w(width), h(height), px(FilledPixels(static_cast<size_t>(width * height), fill))
    {
    }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c)
    {
        for (int32_t y = y0; y < y1 && y < h; ++y)
            for (int32_t x = x0; x < x1 && x < w; ++x)
                if (x >= 0 && y >= 0)
                    px[static_cast<size_t>(y * w + x)] = c;
    }
    // The engine's own glyphs, each pixel drawn as a scale by scale square.
    void Text(int32_t cx, int32_t y, const std::string& text, uint16_t c, int32_t scale)
    {
        int32_t x = cx - kBuiltInFontWidth * scale * static_cast<int32_t>(text.size()) / 2;
        for (const char ch : text) {
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
                const uint8_t bits = Text_BuiltInRow(static_cast<unsigned char>(ch) & 0x7F, row);
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                    if ((bits >> col) & 1)
                        Box(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
            }
            x += kBuiltInFontWidth * scale;
        }
    }
    std::vector<uint8_t> Pcx() const
    {
        return datawriters::PcxImageFrom565(w, h, px);
    }
};

std::vector<uint8_t> EndDesktop(const std::string& title, uint16_t ground, uint16_t band)
{
    EndPicture p(640, 480, ground);
    p.Box(0, 0, 640, 16, band);
    p.Box(448, 16, 640, 480, band);
    p.Text(544, 200, title, EndRgb(255, 255, 255), 2);
    return p.Pcx();
}

// A framed "insert CD n" box; colour 0 around it stays transparent.
std::vector<uint8_t> EndPrompt(const std::string& text, uint16_t colour)
{
    EndPicture p(220, 44, EndRgb(230, 230, 230));
    p.Box(3, 3, 217, 41, colour);
    p.Text(110, 13, text, EndRgb(255, 255, 255), 2);
    datawriters::SpriteFrame f;
    f.width = p.w;
    f.height = p.h;
    f.pixels = p.px;
    f.pointsBefore.push_back({"ORGN", p.w / 2, p.h / 2});
    return datawriters::SpriteFile({f});
}

// Frames of a caption rising over a coloured ground.
std::vector<uint8_t> EndFlic(int32_t w, int32_t h, const std::string& caption, uint16_t ground)
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t frame = 0; frame < 12; ++frame) {
        EndPicture p(w, h, ground);
        p.Text(w / 2, h - 40 - frame * (h / 16), caption, EndRgb(255, 255, 200), 2);
        pictures.push_back(std::move(p.px));
    }
    return datawriters::FlicAnimation16(header, pictures);
}

}  // namespace

void AddCampaignRules(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    wad.AddFile("DESKTOP\\HUMAN\\HUMAN2.PCX", EndDesktop("HUMANS", EndRgb(20, 40, 90), EndRgb(40, 80, 160)), true);
    wad.AddFile("DESKTOP\\ALIEN\\ANEWCON1.PCX", EndDesktop("ALIENS", EndRgb(30, 60, 20), EndRgb(70, 130, 40)), true);
    static constexpr const char* kEndSuffix[5] = {"", "F", "G", "S", "I"};
    for (const char* suffix : kEndSuffix)
        for (const int32_t disc : {1, 2}) {
            const std::string text = "INSERT CD " + std::to_string(disc);
            const std::string tail = std::to_string(disc) + suffix + ".SPR";
            wad.AddFile("SATS\\SPRITES\\HCD" + tail, EndPrompt(text, EndRgb(40, 80, 160)), true);
            wad.AddFile("SATS\\SPRITES\\ACD" + tail, EndPrompt(text, EndRgb(70, 130, 40)), true);
        }
    set.AddFile("qj_flic/hbriefb.flh", EndFlic(448, 448, "HUMAN COMMAND", EndRgb(20, 40, 90)));
    set.AddFile("qj_flic/brief.flh", EndFlic(448, 448, "ALIEN HIVE", EndRgb(30, 60, 20)));
    set.AddFile("intro/gameovh.flh", EndFlic(448, 448, "EARTH IS SAVED", EndRgb(20, 40, 90)));
    set.AddFile("intro/maggot.flh", EndFlic(448, 448, "EARTH HAS FALLEN", EndRgb(30, 60, 20)));
    set.AddFile("intro/maggotg.flh", EndFlic(448, 448, "DIE ERDE IST GEFALLEN", EndRgb(30, 60, 20)));
    const datawriters::WavFormat format{16, 1, 22050};
    const std::vector<int16_t> tone = datawriters::Sine16(11025, 1, 22050, 220.0, 6000);
    for (const char* name : {"SFX\\GAMEOVER.WAV", "SFX\\FRENCH\\GAMEOVER.WAV", "SFX\\VOICEG\\GAMEOVER.WAV",
                             "SFX\\VOICES\\GAMEOVER.WAV"})
        wad.AddFile(name, datawriters::WavImage(format, datawriters::Pcm16(tone)), false);
}

}  // namespace gendata
