#pragma once
// A picture drawn in code for the generated data set: boxes, bevels, discs and the
// engine's 8 by 9 glyphs, written as a 24-bit PCX or as a sprite frame.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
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

inline constexpr uint16_t Rgb565(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The 15-bit flics store 5 bits of green; the pictures are drawn in RGB565.
inline constexpr uint16_t FlicColour15(uint16_t c)
{
    return static_cast<uint16_t>(((c >> 11) << 10) | (((c >> 5) & 63) >> 1) << 5 | (c & 31));
}

// A 16-bit (RGB565) picture drawn in code: boxes, outlines, discs and the engine's 8 by 9
// glyphs at any whole scale, written as a 24-bit PCX or as a sprite frame (0 is the
// transparent colour of the key plot). Everything drawn is clipped to the picture.
class Picture16 {
public:
    Picture16(int32_t w, int32_t h, uint16_t fill = 0) : w_(w), h_(h), px_(FilledPixels(static_cast<size_t>(w * h), fill)) {}

    int32_t Width() const { return w_; }
    int32_t Height() const { return h_; }
    void Set(int32_t x, int32_t y, uint16_t c)
    {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    uint16_t Get(int32_t x, int32_t y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c)
    {
        for (int32_t y = std::max(y0, 0); y < y1 && y < h_; ++y)
            for (int32_t x = std::max(x0, 0); x < x1 && x < w_; ++x)
                px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    // An outline `thickness` pixels wide just inside the rectangle.
    void Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t c, int32_t thickness = 1)
    {
        Box(x0, y0, x1, y0 + thickness, c);
        Box(x0, y1 - thickness, x1, y1, c);
        Box(x0, y0, x0 + thickness, y1, c);
        Box(x1 - thickness, y0, x1, y1, c);
    }
    void Disc(int32_t cx, int32_t cy, int32_t r, uint16_t c)
    {
        for (int32_t y = -r; y <= r; ++y)
            for (int32_t x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r)
                    Set(cx + x, cy + y, c);
    }
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint16_t c)
    {
        for (int32_t y = -ry; y <= ry; ++y)
            for (int32_t x = -rx; x <= rx; ++x)
                if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry)
                    Set(cx + x, cy + y, c);
    }
    // Text from its left edge, every glyph pixel a scale by scale square.
    void Text(int32_t x, int32_t y, const std::string& text, uint16_t c, int32_t scale = 1)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            const int32_t ch = static_cast<unsigned char>(text[i]) & 0x7F;
            for (int32_t row = 0; row < kBuiltInFontHeight; ++row) {
                const uint8_t bits = Text_BuiltInRow(ch, row);
                for (int32_t col = 0; col < kBuiltInFontWidth; ++col)
                    if ((bits >> col) & 1) {
                        const int32_t px = x + (static_cast<int32_t>(i) * kBuiltInFontWidth + col) * scale;
                        Box(px, y + row * scale, px + scale, y + (row + 1) * scale, c);
                    }
            }
        }
    }
    void Centred(int32_t cx, int32_t y, const std::string& text, uint16_t c, int32_t scale = 1)
    {
        Text(cx - static_cast<int32_t>(text.size()) * kBuiltInFontWidth * scale / 2, y, text, c, scale);
    }

    const std::vector<uint16_t>& Pixels() const { return px_; }
    std::vector<uint16_t>& Pixels() { return px_; }
    std::vector<uint16_t> TakePixels() && { return std::move(px_); }
    datawriters::SpriteFrame Sprite(int32_t originX = 0, int32_t originY = 0) const
    {
        datawriters::SpriteFrame f;
        f.width = w_;
        f.height = h_;
        f.pixels = px_;
        if (originX != 0 || originY != 0)
            f.pointsBefore.push_back({"ORGN", originX, originY});
        return f;
    }
    std::vector<uint8_t> SpriteFile(int32_t originX = 0, int32_t originY = 0) const
    {
        return datawriters::SpriteFile({Sprite(originX, originY)});
    }
    // A 24-bit PCX, which the engine reads back into 16-bit portals.
    std::vector<uint8_t> Pcx() const { return datawriters::PcxImageFrom565(w_, h_, px_); }

private:
    int32_t w_, h_;
    std::vector<uint16_t> px_;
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
