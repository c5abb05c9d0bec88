#pragma once
// A picture drawn in code for the generated data set: boxes, bevels, discs and the
// engine's 8 by 9 glyphs, written as a 24-bit PCX or as a sprite frame.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/text.h"
#include "tools/datawriters/image_writer.h"
#include "tools/datawriters/sprite_writer.h"

namespace gendata {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
};

// n pixels of one colour. Copied a block at a time: under the sanitizers a fill pixel by
// pixel of every full-screen frame was a good part of making the set.
inline std::vector<uint16_t> FilledPixels(size_t n, uint16_t fill)
{
    std::array<uint16_t, 1024> block;
    block.fill(fill);
    std::vector<uint16_t> px;
    px.reserve(n);
    while (px.size() < n)
        px.insert(px.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(std::min(block.size(), n - px.size())));
    return px;
}

inline uint16_t To565(Colour c) { return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }

// A picture drawn in code: boxes, bevels and the engine's 8 by 9 glyphs.
class Canvas {
public:
    Canvas(int32_t w, int32_t h, Colour fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), fill) {}

    int32_t Width() const { return w_; }
    int32_t Height() const { return h_; }

    void Set(int32_t x, int32_t y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Colour c)
    {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Set(x, y, c);
    }
    // A box sunk into the frame (dark top-left edge) or raised from it.
    void Bevel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Colour light, Colour dark, int32_t width = 2)
    {
        for (int32_t i = 0; i < width; ++i) {
            for (int32_t x = x0 + i; x < x1 - i; ++x) {
                Set(x, y0 + i, light);
                Set(x, y1 - 1 - i, dark);
            }
            for (int32_t y = y0 + i; y < y1 - i; ++y) {
                Set(x0 + i, y, light);
                Set(x1 - 1 - i, y, dark);
            }
        }
    }
    void Text(int32_t x, int32_t y, const std::string& text, Colour c)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const int32_t ch = static_cast<unsigned char>(text[i]) & 0x7F;
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
                const uint8_t bits = Text_BuiltInRow(ch, row);
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                    if ((bits >> col) & 1)
                        Set(x + static_cast<int32_t>(i) * kBuiltInFontWidth + col, y + row, c);
            }
        }
    }
    // A filled disc of radius r around (cx, cy).
    void Disc(int32_t cx, int32_t cy, int32_t r, Colour c)
    {
        for (int32_t y = cy - r; y <= cy + r; ++y)
            for (int32_t x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Set(x, y, c);
    }
    void TextCentred(int32_t cx, int32_t y, const std::string& text, Colour c)
    {
        Text(cx - kBuiltInFontWidth * static_cast<int32_t>(text.size()) / 2, y, text, c);
    }

    // A 24-bit PCX (three planes), which the engine decodes to RGB565.
    std::vector<uint8_t> Pcx() const
    {
        std::vector<uint8_t> lines;
        const int32_t stride = (w_ + 1) & ~1;
        lines.reserve(static_cast<size_t>(h_) * 3 * static_cast<size_t>(stride));
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t plane = 0; plane < 3; ++plane)
                for (int32_t x = 0; x < stride; ++x) {
                    const Colour c = x < w_ ? px_[static_cast<size_t>(y * w_ + x)] : Colour{};
                    lines.push_back(plane == 0 ? c.r : plane == 1 ? c.g : c.b);
                }
        return datawriters::PcxImage(w_, h_, 3, lines);
    }
    // A sprite frame; pure black is the transparent colour of the key plot.
    datawriters::SpriteFrame Frame(int32_t originX = 0, int32_t originY = 0) const
    {
        datawriters::SpriteFrame f;
        f.width = w_;
        f.height = h_;
        f.pixels.reserve(px_.size());
        for (const Colour& c : px_)
            f.pixels.push_back(To565(c));
        if (originX != 0 || originY != 0)
            f.pointsBefore.push_back({"ORGN", originX, originY});
        return f;
    }
    std::vector<uint16_t> Pixels565() const
    {
        std::vector<uint16_t> out;
        out.reserve(px_.size());
        for (const Colour& c : px_)
            out.push_back(To565(c));
        return out;
    }

private:
    int32_t w_, h_;
    std::vector<Colour> px_;
};

// A font of the engine's own 8 by 9 glyphs in one colour, frame c being character c.
inline std::vector<uint8_t> GlyphFont(uint16_t colour)
{
    std::vector<datawriters::SpriteFrame> frames;
    for (int32_t c = 0; c < kBuiltInFontChars; ++c) {
        datawriters::SpriteFrame f;
        f.width = kBuiltInFontWidth;
        f.height = kBuiltInFontHeight;
        for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
            const uint8_t bits = Text_BuiltInRow(c, row);
            for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                f.pixels.push_back((bits >> col) & 1 ? colour : 0);
        }
        frames.push_back(std::move(f));
    }
    return datawriters::SpriteFile(frames);
}

}  // namespace gendata
