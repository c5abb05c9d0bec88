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

std::vector<uint8_t> EndDesktop(const std::string& title, uint16_t ground, uint16_t band)
{
    Picture16 p(640, 480, ground);
    p.Box(0, 0, 640, 16, band);
    p.Box(448, 16, 640, 480, band);
    p.Centred(544, 200, title, Rgb565(255, 255, 255), 2);
    return p.Pcx();
}

// A framed "insert CD n" box; colour 0 around it stays transparent.
std::vector<uint8_t> EndPrompt(const std::string& text, uint16_t colour)
{
    Picture16 p(220, 44, Rgb565(230, 230, 230));
    p.Box(3, 3, 217, 41, colour);
    p.Centred(110, 13, text, Rgb565(255, 255, 255), 2);
    return p.SpriteFile(p.Width() / 2, p.Height() / 2);
}

// Frames of a caption rising over a coloured ground, then held there for more frames.
std::vector<uint8_t> EndFlic(int32_t w, int32_t h, const std::string& caption, uint16_t ground, int32_t held = 0)
{
    datawriters::FlicHeaderFields header;
    header.magic = datawriters::kFlicMagicFlh15;
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(h);
    header.depth = 16;
    std::vector<std::vector<uint16_t>> pictures;
    for (int32_t frame = 0; frame < 12; ++frame) {
        Picture16 p(w, h, ground);
        p.Centred(w / 2, h - 40 - frame * (h / 16), caption, Rgb565(255, 255, 200), 2);
        pictures.push_back(std::move(p).TakePixels());
    }
    for (int32_t frame = 0; frame < held; ++frame)
        pictures.push_back(pictures.back());
    return datawriters::FlicAnimation16(header, pictures);
}

}  // namespace

void AddCampaignRules(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    wad.AddFile("DESKTOP\\HUMAN\\HUMAN2.PCX", EndDesktop("HUMANS", Rgb565(20, 40, 90), Rgb565(40, 80, 160)), true);
    wad.AddFile("DESKTOP\\ALIEN\\ANEWCON1.PCX", EndDesktop("ALIENS", Rgb565(30, 60, 20), Rgb565(70, 130, 40)), true);
    static constexpr const char* kEndSuffix[5] = {"", "F", "G", "S", "I"};
    for (const char* suffix : kEndSuffix)
        for (const int32_t disc : {1, 2}) {
            const std::string text = "INSERT CD " + std::to_string(disc);
            const std::string tail = std::to_string(disc) + suffix + ".SPR";
            wad.AddFile("SATS\\SPRITES\\HCD" + tail, EndPrompt(text, Rgb565(40, 80, 160)), true);
            wad.AddFile("SATS\\SPRITES\\ACD" + tail, EndPrompt(text, Rgb565(70, 130, 40)), true);
        }
    set.AddFile("qj_flic/hbriefb.flh", EndFlic(448, 448, "HUMAN COMMAND", Rgb565(20, 40, 90)));
    set.AddFile("qj_flic/brief.flh", EndFlic(448, 448, "ALIEN HIVE", Rgb565(30, 60, 20)));
    // The end movies hold their words for ten seconds at 25 frames a second: long enough
    // to be read by a player who looked away as the campaign ended (three seconds were
    // over before many looked back). The player shows every frame but the last.
    constexpr int32_t kEndHeld = 10 * 25 + 1;
    set.AddFile("intro/gameovh.flh", EndFlic(448, 448, "EARTH IS SAVED", Rgb565(20, 40, 90), kEndHeld));
    set.AddFile("intro/maggot.flh", EndFlic(448, 448, "EARTH HAS FALLEN", Rgb565(30, 60, 20), kEndHeld));
    set.AddFile("intro/maggotg.flh", EndFlic(448, 448, "DIE ERDE IST GEFALLEN", Rgb565(30, 60, 20), kEndHeld));
    const datawriters::WavFormat format{16, 1, 22050};
    const std::vector<int16_t> tone = datawriters::Sine16(11025, 1, 22050, 220.0, 6000);
    for (const char* name : {"SFX\\GAMEOVER.WAV", "SFX\\FRENCH\\GAMEOVER.WAV", "SFX\\VOICEG\\GAMEOVER.WAV",
                             "SFX\\VOICES\\GAMEOVER.WAV"})
        wad.AddFile(name, datawriters::WavImage(format, datawriters::Pcm16(tone)), false);
}

}  // namespace gendata
