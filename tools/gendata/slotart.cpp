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

uint16_t SlotRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct SlotPicture {
    int32_t w, h;
    std::vector<uint16_t> px;

    SlotPicture(int32_t width, int32_t height, uint16_t fill)
        : w(width), h(height), px(FilledPixels(static_cast<size_t>(width * height), fill)) {}

    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h)
                    px[static_cast<size_t>(y * w + x)] = c;
    }
    void Border(uint16_t c)
    {
        Box(0, 0, w, 3, c);
        Box(0, h - 3, w, h, c);
        Box(0, 0, 3, h, c);
        Box(w - 3, 0, w, h, c);
    }
    void Write(int32_t y, const std::string& text, uint16_t c, int32_t scale)
    {
        const int32_t x0 = (w - static_cast<int32_t>(text.size()) * kBuiltInFontWidth * scale) / 2;
        for (size_t i = 0; i < text.size(); ++i)
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
                const uint8_t bits = Text_BuiltInRow(static_cast<unsigned char>(text[i]) & 0x7F, row);
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                    if ((bits >> col) & 1) {
                        const int32_t x = x0 + (static_cast<int32_t>(i) * kBuiltInFontWidth + col) * scale;
                        Box(x, y + row * scale, x + scale, y + (row + 1) * scale, c);
                    }
            }
    }
    std::vector<uint8_t> File(int32_t originX = 0, int32_t originY = 0) const
    {
        datawriters::SpriteFrame f;
        f.width = w;
        f.height = h;
        f.pixels = px;
        if (originX != 0 || originY != 0)
            f.pointsBefore.push_back({"ORGN", originX, originY});
        return datawriters::SpriteFile({f});
    }
};

// A slot box: a frame with a window for the slot's number; used boxes are lit.
SlotPicture SlotBox(uint16_t frame, uint16_t fill, const char* word)
{
    SlotPicture p(80, 90, fill);
    p.Border(frame);
    p.Box(12, 30, 68, 78, SlotRgb(10, 10, 10));
    p.Write(10, word, frame, 1);
    return p;
}

SlotPicture SlotQuestion(uint16_t fill, uint16_t ink)
{
    // Drawn with its centre at (224, 240); the yes and no buttons (40 by 20) are lit over
    // their labels at (224, 240) and (268, 240).
    SlotPicture p(180, 120, fill);
    p.Border(ink);
    p.Write(14, "OVERWRITE", ink, 2);
    p.Write(36, "THIS SAVE?", ink, 2);
    for (const auto& [x, word] : {std::pair<int32_t, const char*>{90, "YES"}, {134, "NO"}}) {
        p.Box(x, 60, x + 40, 80, SlotRgb(10, 10, 10));
        SlotPicture label(40, 20, SlotRgb(10, 10, 10));
        label.Write(6, word, ink, 1);
        for (int32_t row = 0; row < 20; ++row)
            for (int32_t col = 0; col < 40; ++col)
                p.px[static_cast<size_t>((60 + row) * p.w + x + col)] = label.px[static_cast<size_t>(row * 40 + col)];
    }
    p.Write(98, "Y / N", ink, 1);
    return p;
}

}  // namespace

void AddSlotArt(DataSet& set)
{
    datawriters::WadWriter& wad = set.Library("QJ_DATA.WAD");
    const uint16_t steel = SlotRgb(70, 90, 110), light = SlotRgb(120, 220, 255);
    const uint16_t hive = SlotRgb(60, 20, 70), glow = SlotRgb(230, 120, 255);
    wad.AddFile("SAVEGFX\\BOX10000.SPR", SlotBox(SlotRgb(110, 130, 150), steel, "EMPTY").File(), true);
    wad.AddFile("SAVEGFX\\BOX20000.SPR", SlotBox(light, SlotRgb(30, 80, 120), "SAVED").File(), true);
    wad.AddFile("SAVEGFX\\ASAVENON.SPR", SlotBox(SlotRgb(140, 90, 150), hive, "EMPTY").File(), true);
    wad.AddFile("SAVEGFX\\ASAVEFUL.SPR", SlotBox(glow, SlotRgb(110, 30, 120), "SAVED").File(), true);
    // Centred on the place they are drawn at.
    wad.AddFile("SAVEGFX\\HOVERW.SPR", SlotQuestion(steel, light).File(-90, -60), true);
    wad.AddFile("SAVEGFX\\AOVERW.SPR", SlotQuestion(hive, glow).File(-90, -60), true);
    // Shown growing, subtracted from the panel while no slot is pointed at: a soft ring
    // that darkens what lies under it. Text would smear as it grows.
    SlotPicture placeholder(130, 100, 0);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 130; ++x) {
            const int32_t dx = x - 65, dy = y - 50, d = dx * dx + dy * dy;
            if (d >= 30 * 30 && d <= 40 * 40)
                placeholder.px[static_cast<size_t>(y * 130 + x)] = SlotRgb(90, 90, 90);
        }
    wad.AddFile("DDDD.RAW", placeholder.File(), true);
}

}  // namespace gendata
