// The save slot screens' own pictures: the empty and used slot boxes of both sides,
// the overwrite question boxes and the human screen's empty-picture placeholder.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/gendata/canvas.h"
#include "tools/gendata/dataset.h"

namespace gendata {

namespace {

// A slot box: a frame round a dark window, its word under the window; used boxes are
// lit. The screen prints a used slot's word ("mission") 25 left of and 15 above the
// point it draws the box at, and its number 10 left of it: the box stands from 32 left
// of and 24 above the point (kSlotBoxOrigin), so that both fall in its window.
constexpr int32_t kSlotBoxOrigin[2] = {-32, -24};
Picture16 SlotBox(uint16_t frame, uint16_t fill, const char* word)
{
    Picture16 p(80, 90, fill);
    p.Frame(0, 0, p.Width(), p.Height(), frame, 3);
    p.Box(4, 4, 76, 64, Rgb565(10, 10, 10));
    p.Centred(p.Width() / 2, 72, word, frame, 1);
    return p;
}

Picture16 SlotQuestion(uint16_t fill, uint16_t ink)
{
    // Drawn with its centre at (224, 240); the yes and no buttons (40 by 20), both drawn
    // at that point too, are lit over their labels, YES at (180, 240) and NO at (228, 240).
    Picture16 p(180, 120, fill);
    p.Frame(0, 0, p.Width(), p.Height(), ink, 3);
    p.Centred(p.Width() / 2, 14, "OVERWRITE", ink, 2);
    p.Centred(p.Width() / 2, 36, "THIS SAVE?", ink, 2);
    for (const auto& [x, word] : {std::pair<int32_t, const char*>{46, "YES"}, {94, "NO"}}) {
        p.Box(x, 60, x + 40, 80, Rgb565(10, 10, 10));
        p.Centred(x + 20, 66, word, ink);
    }
    p.Centred(p.Width() / 2, 98, "Y / N", ink, 1);
    return p;
}

}  // namespace

void AddSlotArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    const uint16_t steel = Rgb565(70, 90, 110), light = Rgb565(120, 220, 255);
    const uint16_t hive = Rgb565(60, 20, 70), glow = Rgb565(230, 120, 255);
    wad.AddFile("SAVEGFX\\BOX10000.SPR", SlotBox(Rgb565(110, 130, 150), steel, "EMPTY").SpriteFile(kSlotBoxOrigin[0], kSlotBoxOrigin[1]), true);
    wad.AddFile("SAVEGFX\\BOX20000.SPR", SlotBox(light, Rgb565(30, 80, 120), "SAVED").SpriteFile(kSlotBoxOrigin[0], kSlotBoxOrigin[1]), true);
    wad.AddFile("SAVEGFX\\ASAVENON.SPR", SlotBox(Rgb565(140, 90, 150), hive, "EMPTY").SpriteFile(kSlotBoxOrigin[0], kSlotBoxOrigin[1]), true);
    wad.AddFile("SAVEGFX\\ASAVEFUL.SPR", SlotBox(glow, Rgb565(110, 30, 120), "SAVED").SpriteFile(kSlotBoxOrigin[0], kSlotBoxOrigin[1]), true);
    // Centred on the place they are drawn at.
    wad.AddFile("SAVEGFX\\HOVERW.SPR", SlotQuestion(steel, light).SpriteFile(-90, -60), true);
    wad.AddFile("SAVEGFX\\AOVERW.SPR", SlotQuestion(hive, glow).SpriteFile(-90, -60), true);
    // Shown growing from the picture box's corner, subtracted from the panel while no
    // slot is pointed at: the box dims as a screen with nothing to show would. Text or a
    // figure would smear as it grows.
    Picture16 placeholder(156, 96, Rgb565(40, 40, 40));
    wad.AddFile("DDDD.RAW", placeholder.SpriteFile(), true);
}

}  // namespace gendata
