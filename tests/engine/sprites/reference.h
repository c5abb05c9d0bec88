/*
 * Builds random RAW and ST2 sprites and works out, pixel by pixel, what a plot leaves in a 16-bit
 * target. RandomSprite describes one picture twice: as cells and values that can be looked up by
 * position, and as the chunk bytes in file. ReferencePlot reads the cells or spans directly for
 * unscaled plots. For the other plots PlaceImage turns position, percent and origin into a Placed,
 * which ReferenceScaled or ReferenceSpecial clips with Visible and then samples row by row through
 * RowSamples. The plotters write through Target into the caller's vector and share the blending
 * arithmetic of Combine.
 */
#pragma once
// The slow reference of the plotter tests: a sprite as a grid of cells, random
// sprites, and a plotter that draws one pixel at a time straight from the rules.

#include <algorithm>
#include <random>
#include <vector>

#include "tests/engine/sprites/spritetest.h"

namespace spritetest::reference {

using datawriters::SpriteSpan;
using datawriters::SpriteSpanRow;

// ---- a sprite as the reference sees it

enum class Cell { Beyond, Skip, Pixel, Raw };

// cells and values are indexed y * w + x. For an ST2 sprite rows holds the same picture as spans,
// and the two must agree because the unscaled plot reads cells while the scaled ones walk rows;
// for RAW, rows stays empty.
struct Model {
    SpriteColour colour = SpriteColour::Rgb565;
    bool st2 = false;
    int32_t w = 0, h = 0;
    std::vector<Cell> cells;
    std::vector<uint16_t> values;
    std::vector<SpriteSpanRow> rows;
    bool hasOrigin = false;
    int32_t ox = 0, oy = 0;
    std::vector<uint8_t> file;
};

// Zero comes up at least once in five draws, since the plot rules treat it specially. Pal8 values
// stay below 256 so that they can index a palette.
inline uint16_t RandomStored(std::mt19937& rng, SpriteColour colour)
{
    if (rng() % 5 == 0)
        return 0;
    return colour == SpriteColour::Pal8 ? static_cast<uint16_t>(rng() % 256) : static_cast<uint16_t>(rng());
}

// The order of the rng calls decides which sprite a seed gives, so adding or moving a draw changes
// every later sprite of the same generator.
inline Model RandomSprite(std::mt19937& rng, SpriteColour colour, bool st2, uint32_t maxW = 16, uint32_t maxH = 12)
{
    Model m;
    m.colour = colour;
    m.st2 = st2;
    m.w = 1 + static_cast<int32_t>(rng() % maxW);
    m.h = 1 + static_cast<int32_t>(rng() % maxH);
    // ST2 cells start as Beyond and the spans overwrite them from the left, so whatever the last
    // span of a row does not reach stays Beyond.
    m.cells.assign(static_cast<size_t>(m.w * m.h), st2 ? Cell::Beyond : Cell::Raw);
    m.values.assign(m.cells.size(), 0);
    std::vector<uint8_t> chunk;
    if (!st2) {
        for (auto& v : m.values)
            v = RandomStored(rng, colour);
        chunk = datawriters::SpriteRawChunk(colour, m.w, m.h, m.values);
    } else {
        m.rows.resize(static_cast<size_t>(m.h));
        for (int32_t y = 0; y < m.h; ++y) {
            int32_t col = 0;
            const int32_t spans = static_cast<int32_t>(rng() % 4);   // rows without spans draw nothing
            for (int32_t s = 0; s < spans && col <= m.w; ++s) {
                SpriteSpan span;
                // The + 1 lets a skip take the whole rest of the row and keeps the modulus above
                // zero: with w = 5 and col = 5 it is 1, which gives a skip of 0. Spans with no
                // skip, no pixels or neither can therefore occur.
                span.skipPixels = static_cast<uint32_t>(rng() % static_cast<uint32_t>(m.w - col + 1));
                for (uint32_t k = 0; k < span.skipPixels; ++k)
                    m.cells[static_cast<size_t>(y * m.w + col++)] = Cell::Skip;
                const int32_t n = static_cast<int32_t>(rng() % static_cast<uint32_t>(m.w - col + 1));
                for (int32_t k = 0; k < n; ++k) {
                    // A zero drawn here is still a Pixel of the run, not a Skip; the plotters tell
                    // the two apart.
                    const uint16_t v = RandomStored(rng, colour);
                    span.pixels.push_back(v);
                    m.cells[static_cast<size_t>(y * m.w + col)] = Cell::Pixel;
                    m.values[static_cast<size_t>(y * m.w + col++)] = v;
                }
                m.rows[static_cast<size_t>(y)].push_back(span);
            }
        }
        chunk = datawriters::SpriteSt2Chunk(colour, m.w, m.h, m.rows);
    }
    m.hasOrigin = rng() % 2 == 0;
    if (m.hasOrigin) {
        // Origins run from -10 to 10, so they can lie outside the picture on either side.
        m.ox = static_cast<int32_t>(rng() % 21) - 10;
        m.oy = static_cast<int32_t>(rng() % 21) - 10;
        const auto point = datawriters::SpritePointChunk({"ORGN", m.ox, m.oy});
        // The point chunk lands before or after the image chunk at random, so reading the file
        // must not depend on their order.
        chunk.insert(rng() % 2 ? chunk.end() : chunk.begin(), point.begin(), point.end());
    }
    m.file = chunk;
    return m;
}

// ---- the reference plotter

inline int32_t R(uint16_t v) { return v >> 11; }
inline int32_t G(uint16_t v) { return (v >> 5) & 63; }
inline int32_t B(uint16_t v) { return v & 31; }
// Nothing is masked here: red and blue must be 0 to 31 and green 0 to 63, or a channel spills into
// its neighbour.
inline uint16_t Pack(int32_t r, int32_t g, int32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

// Expects level in 0 to 255. Mode 3 adds, mode 4 subtracts, mode 9 mixes, and any other mode
// averages and ignores level. Each product is truncated on its own, so mixing can darken: 31 with
// 31 at level 128 gives 15 + 15 = 30.
inline uint16_t Combine(int32_t mode, uint16_t d, uint16_t s, int32_t level)
{
    const auto scale = [&](int32_t c) { return c * level / 255; };
    const auto back = [&](int32_t c) { return c * (255 - level) / 255; };
    switch (mode) {
    case 3:
        return Pack(std::min(31, R(d) + scale(R(s))), std::min(63, G(d) + scale(G(s))), std::min(31, B(d) + scale(B(s))));
    case 4:
        return Pack(std::max(0, R(d) - scale(R(s))), std::max(0, G(d) - scale(G(s))), std::max(0, B(d) - scale(B(s))));
    case 9:
        return Pack(scale(R(s)) + back(R(d)), scale(G(s)) + back(G(d)), scale(B(s)) + back(B(d)));
    default:
        return Pack((R(d) + R(s)) / 2, (G(d) + G(s)) / 2, (B(d) + B(s)) / 2);
    }
}

// Holds a reference to the pixels, so a Target passed by value still draws into the caller's
// vector. At does not check its position; callers test Inside or clip first.
struct Target {
    std::vector<uint16_t>& px;
    int32_t w, h;
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint16_t& At(int64_t x, int64_t y) { return px[static_cast<size_t>(y * w + x)]; }
};

// Modes 5 and 12 work on the spans and are handled first; all other modes go through the cell
// loop, which clips each pixel on its own.
inline void ReferencePlot(Target t, const Model& m, int32_t x, int32_t y, uint32_t word, int32_t level,
                          const std::vector<uint16_t>& pal)
{
    const bool mirror = word & PlotFlag_MirrorX, flip = word & PlotFlag_FlipY;
    const int32_t ox = m.hasOrigin ? m.ox : 0, oy = m.hasOrigin ? m.oy : 0;
    int64_t px = x, py = y;
    if (!(word & PlotFlag_IgnoreOrigin)) {
        // Mirroring reflects the rectangle about the line at x. With x = 100, w = 10 and ox = -3
        // the plain image covers 97 to 106 and the mirrored one 93 to 102, so the three columns
        // left of x move to its right.
        px = mirror ? x - (m.w + ox) : x + ox;
        py = flip ? y - (m.h + oy) : y + oy;
    }
    const int32_t mode = static_cast<int32_t>(word & 0xFFFF);
    const bool pal8 = m.colour == SpriteColour::Pal8;
    // The palette is indexed only for Pal8 sprites and must then have an entry for each stored
    // value.
    const auto colour = [&](uint16_t v) { return pal8 ? pal[v] : v; };
    if (mode == 5 || mode == 12) {
        // These two modes do not clip: an image that is partly outside draws nothing at all.
        // Mirror and flip still move the rectangle through px and py but do not reverse its
        // pixels.
        const bool inside = px >= 0 && py >= 0 && px + m.w <= t.w && py + m.h <= t.h;
        if (!inside || !m.st2 || pal8)
            return;
        for (int32_t iy = 0; iy < m.h; ++iy) {
            int64_t col = px;
            for (const SpriteSpan& s : m.rows[static_cast<size_t>(iy)]) {
                col += s.skipPixels;
                const int64_t n = static_cast<int64_t>(s.pixels.size());
                const int64_t row = py + iy;
                if (n > 0 && mode == 5) {
                    // The run's end colours are mixed into the pixels just outside it, unless they
                    // are zero. The Inside test is needed although the image fits: a run at column
                    // 0 has its left neighbour at -1. Order matters too, as a one-pixel gap
                    // between two runs can be mixed twice, the second time over the first result.
                    if (s.pixels.front() != 0 && t.Inside(col - 1, row))
                        t.At(col - 1, row) = Combine(9, t.At(col - 1, row), s.pixels.front(), level);
                    for (int64_t k = 0; k < n; ++k)
                        t.At(col + k, row) = s.pixels[static_cast<size_t>(k)];
                    if (s.pixels.back() != 0 && t.Inside(col + n, row))
                        t.At(col + n, row) = Combine(9, t.At(col + n, row), s.pixels.back(), level);
                } else if (n > 0) {
                    for (int64_t k = 0; k < n; ++k) {
                        // A run of one pixel is both first and last and is averaged once. Inner
                        // pixels are copied as they are, zeros included.
                        const bool edge = k == 0 || k == n - 1;
                        uint16_t& d = t.At(col + k, row);
                        d = edge ? Combine(12, d, s.pixels[static_cast<size_t>(k)], level) : s.pixels[static_cast<size_t>(k)];
                    }
                }
                col += n;
            }
        }
        return;
    }
    for (int32_t iy = 0; iy < m.h; ++iy)
        for (int32_t ix = 0; ix < m.w; ++ix) {
            // The source is walked forwards and only the target position is reversed: with w = 4,
            // source column 0 lands at px + 3 when mirrored.
            const int64_t tx = px + (mirror ? m.w - 1 - ix : ix);
            const int64_t ty = py + (flip ? m.h - 1 - iy : iy);
            if (!t.Inside(tx, ty))
                continue;
            const Cell c = m.cells[static_cast<size_t>(iy * m.w + ix)];
            const uint16_t v = m.values[static_cast<size_t>(iy * m.w + ix)];
            uint16_t& d = t.At(tx, ty);
            if (c == Cell::Beyond)
                continue;
            // In mode 1 a skipped cell clears the target to 0, while a Beyond cell leaves it
            // alone; this is why the two are kept apart.
            if (c == Cell::Skip) {
                if (mode == 1)
                    d = 0;
                continue;
            }
            if (mode == 1)
                d = colour(v);
            else if (mode == 2) {
                // A zero is normally left out, but a zero inside a 16-bit ST2 run is written as
                // colour 0.
                if (v != 0 || (c == Cell::Pixel && !pal8))
                    d = colour(v);
            } else if (v != 0)
                d = Combine(mode, d, colour(v), level);
        }
}

// ---- scaled and special plots

// Where a plot puts the image: the unscaled or scaled rectangle and its 16.16 steps.
struct Placed {
    int64_t x = 0, y = 0;   // top-left corner of the whole rectangle
    int64_t w = 0, h = 0;   // its size in the portal
    // stepX and stepY are source pixels per target pixel, growX is target pixels per source pixel,
    // and 65536 stands for 1.0. Unscaled placements keep these defaults.
    uint64_t stepX = 65536, stepY = 65536, growX = 65536;
    int64_t percent = 100;
    bool scaled = false;
};

// Without scaling, an image that has no origin starts at x, y, or ends there when mirrored or
// flipped; with scaling it is centred on x, y instead.
inline Placed PlaceImage(const Model& m, int32_t x, int32_t y, int32_t percent, bool scaled, uint32_t word)
{
    const bool mirror = word & PlotFlag_MirrorX, flip = word & PlotFlag_FlipY;
    const bool ignore = word & PlotFlag_IgnoreOrigin;
    Placed p;
    // Widening before the negation keeps the lowest int32_t value from overflowing.
    const int64_t pc = percent < 0 ? -int64_t{percent} : percent;
    p.percent = pc;
    // A scaled plot at 100 percent counts as unscaled and follows the unscaled rules from here on.
    p.scaled = scaled && pc != 100;
    if (!p.scaled) {
        p.w = m.w;
        p.h = m.h;
        p.x = ignore ? x : mirror ? x - (m.w + (m.hasOrigin ? m.ox : 0)) : x + (m.hasOrigin ? m.ox : 0);
        p.y = ignore ? y : flip ? y - (m.h + (m.hasOrigin ? m.oy : 0)) : y + (m.hasOrigin ? m.oy : 0);
        return p;
    }
    // At least one pixel remains, which also keeps the step divisions below from dividing by zero:
    // 3 pixels at 10 percent would otherwise give 0.
    p.w = std::max<int64_t>(1, m.w * pc / 100);
    p.h = std::max<int64_t>(1, m.h * pc / 100);
    if (ignore) {
        p.x = x;
        p.y = y;
    } else if (m.hasOrigin) {
        // For example, an origin of -3 at 50 percent becomes -1, not -2.
        const int64_t tx = m.ox * pc / 100, ty = m.oy * pc / 100;   // C division truncates toward zero
        p.x = mirror ? x - tx - p.w : x + tx;
        p.y = flip ? y - ty - p.h : y + ty;
    } else {
        // The half size is truncated before it is scaled: w = 5 at 150 percent gives 150 * 2 / 100
        // = 3 columns left of x, out of a width of 7.
        p.x = x - pc * (m.w / 2) / 100;
        p.y = y - pc * (m.h / 2) / 100;
    }
    // The steps round down, so the last target pixel still maps inside the source. Width 4 at 50
    // percent gives a stepX of 131072 (2.0) and a growX of 32768 (0.5).
    p.stepX = (uint64_t(m.w) << 16) / uint64_t(p.w);
    p.stepY = (uint64_t(m.h) << 16) / uint64_t(p.h);
    p.growX = (uint64_t(p.w) << 16) / uint64_t(m.w);
    return p;
}

// What the walk delivers to one target position of a row.
struct Sample {
    // None is the default and marks positions that no span reached; they are left alone even in
    // mode 1, where a Gap is cleared.
    enum Kind { None, Gap, Pixel } kind = None;
    uint16_t v = 0;
    bool run = false;   // a stored pixel of an ST2 run
    int64_t left = 0;   // pixels still to come in the row (RAW) or visible run (ST2), 1 at the last
};

// Source row iy seen from positions 0..dw-1, after cutting sx positions in front.
// RAW: position q shows column ox + floor((sx + q) * stepX / 65536). ST2: each gap and
// run covers the floor of the accumulated width (grown by growX, starting from the
// fraction of sx * stepX); run pixel j shows the run's pixel floor(j * stepX / 65536).
inline std::vector<Sample> RowSamples(const Model& m, int32_t iy, int64_t sx, uint64_t stepX, uint64_t growX, int64_t dw,
                                      int32_t ox = 0)
{
    std::vector<Sample> out(static_cast<size_t>(std::max<int64_t>(dw, 0)));
    if (!m.st2) {
        for (int64_t q = 0; q < dw; ++q) {
            // sx is added before scaling, so a clipped row shows the same columns as a whole one:
            // at stepX = 32768 and sx = 3, position 0 shows column 1 and position 1 column 2.
            const int64_t col = ox + static_cast<int64_t>((uint64_t(sx + q) * stepX) >> 16);
            out[static_cast<size_t>(q)] = {Sample::Pixel, m.values[static_cast<size_t>(iy * m.w + col)], false, dw - q};
        }
        return out;
    }
    // Starting below zero lets the walk count through the positions that were cut without storing
    // them.
    int64_t pos = -sx;
    // A non-zero start can change the widths: with stepX = 43690, growX = 98304 and sx = 1, a
    // first run of one pixel covers two positions instead of one.
    uint64_t frac = (uint64_t(sx) * stepX) & 0xFFFF;
    // Carrying the fraction from span to span keeps rounding losses from adding up: at growX =
    // 98304 and a fraction of 0, two single pixels in turn cover 1 and then 2 positions, 3 in all.
    const auto cover = [&](uint64_t pixels) {
        const uint64_t t = frac + pixels * growX;
        frac = t & 0xFFFF;
        return static_cast<int64_t>(t >> 16);
    };
    for (const SpriteSpan& span : m.rows[static_cast<size_t>(iy)]) {
        if (pos >= dw)
            break;
        if (span.skipPixels > 0) {
            const int64_t g = cover(span.skipPixels);
            for (int64_t q = std::max<int64_t>(pos, 0); q < std::min(pos + g, dw); ++q)
                out[static_cast<size_t>(q)].kind = Sample::Gap;
            pos += g;
            if (pos >= dw)
                break;
        }
        if (!span.pixels.empty()) {
            const int64_t n = cover(span.pixels.size());
            const int64_t end = std::min(pos + n, dw);
            for (int64_t j = 0; j < n; ++j) {
                const int64_t q = pos + j;
                if (q < 0 || q >= dw)
                    continue;
                // j counts from the start of the run even where that part is cut off, so clipping
                // on the left does not shift which source pixel is shown. at() throws if k ever
                // left the run.
                const size_t k = static_cast<size_t>((uint64_t(j) * stepX) >> 16);
                out[static_cast<size_t>(q)] = {Sample::Pixel, span.pixels.at(k), true, end - q};
            }
            pos += n;
        }
    }
    return out;
}

// The visible part [lo, hi) of an axis at start a with size n in a bound of b.
inline bool Visible(int64_t a, int64_t n, int64_t b, int64_t& lo, int64_t& hi)
{
    // Both bounds are written even when the result is false. Start -3, size 10 and bound 5 give
    // [0, 5); start 8, size 4 and bound 5 give 8 and 5, so nothing is visible.
    lo = std::max<int64_t>(a, 0);
    hi = std::min<int64_t>(a + n, b);
    return lo < hi;
}

// Modes 1, 2, 3, 4 and 9, scaled, in any orientation.
inline void ReferenceScaled(Target t, const Model& m, const Placed& p, uint32_t word, int32_t level,
                            const std::vector<uint16_t>& pal)
{
    const bool mirror = word & PlotFlag_MirrorX, flip = word & PlotFlag_FlipY;
    const int32_t mode = static_cast<int32_t>(word & 0xFFFF);
    const bool pal8 = m.colour == SpriteColour::Pal8;
    int64_t x0, x1, y0, y1;
    if (!Visible(p.x, p.w, t.w, x0, x1) || !Visible(p.y, p.h, t.h, y0, y1))
        return;
    // Walk order: from the right when mirrored, from the bottom when flipped.
    const int64_t sx = mirror ? p.x + p.w - x1 : x0 - p.x;
    // Counts the rows cut off at the side where the walk begins. Flipped, with p.y = -2, p.h = 10
    // and a target 5 high, y1 is 5 and the first 3 source positions are skipped.
    const int64_t sy = flip ? p.y + p.h - y1 : y0 - p.y;
    for (int64_t i = 0; i < y1 - y0; ++i) {
        const int64_t ty = flip ? y1 - 1 - i : y0 + i;
        const int32_t iy = static_cast<int32_t>((uint64_t(sy + i) * p.stepY) >> 16);
        const std::vector<Sample> row = RowSamples(m, iy, sx, p.stepX, p.growX, x1 - x0);
        for (int64_t q = 0; q < x1 - x0; ++q) {
            const int64_t tx = mirror ? x1 - 1 - q : x0 + q;
            const Sample& s = row[static_cast<size_t>(q)];
            uint16_t& d = t.At(tx, ty);
            // Looked up for gaps as well, where s.v is 0, so a Pal8 plot needs at least palette
            // entry 0.
            const uint16_t c = pal8 ? pal[s.v] : s.v;
            if (s.kind == Sample::Gap && mode == 1)
                d = 0;
            if (s.kind != Sample::Pixel)
                continue;
            // In mode 2 a zero inside any ST2 run is written here, for Pal8 as palette entry 0;
            // the unscaled plot leaves that Pal8 zero out.
            if (mode == 1 || (mode == 2 && (s.v != 0 || s.run)))
                d = c;
            else if (mode != 2 && s.v != 0)
                d = Combine(mode, d, c, level);
        }
    }
}

// Modes 7, 8, 11 and 13, unscaled or scaled. `imagePhase` is the jitter row offset
// fixed by the image's address.
struct Special {
    // Used by mode 11 only: how many table entries the wave advances per source row.
    int32_t effectLevel = 0;
    // Left, top, width and height in source pixels, used by mode 13.
    int32_t section[4] = {0, 0, 0, 0};
    int32_t imagePhase = 0;
    // Must be set before a mode 11 plot, which reads entries 0 to 4095.
    const int32_t* sine = nullptr;
};

// sp is not const because mode 13 writes to its section. Any mode other than 7, 8 and 11 is drawn
// as mode 13. No flags arrive here, so pixels are never reversed.
inline void ReferenceSpecial(Target t, const Model& m, const Placed& p, int32_t mode, int32_t level,
                             const std::vector<uint16_t>& pal, Special& sp)
{
    const bool pal8 = m.colour == SpriteColour::Pal8;
    const auto colour = [&](uint16_t v) { return pal8 ? pal[v] : v; };
    int64_t x0, x1, y0, y1;
    if (mode == 7 || mode == 8) {
        // Only rows above the last 80 of the portal.
        const int64_t limit = t.h - 80;
        // Cuts the height at the limit: in a portal 200 high, an image at y = 100 with 50 rows
        // keeps 20 of them. This also keeps the row ty + 8 that mode 7 reads inside the target.
        const int64_t rowCount = p.y + p.h < limit ? p.h : limit - p.y;
        if (rowCount <= 0 || !Visible(p.x, p.w, t.w, x0, x1) || !Visible(p.y, std::min(p.h, rowCount), t.h, y0, y1))
            return;
        for (int64_t ty = y0; ty < y1; ++ty) {
            const int64_t r = ty - p.y;
            const int32_t iy = static_cast<int32_t>((uint64_t(r) * p.stepY) >> 16);
            const std::vector<Sample> row = RowSamples(m, iy, x0 - p.x, p.stepX, p.growX, x1 - x0);
            // Mode 8 reads k rows higher up. For scaled RAW images k cycles through 0 to 3 from
            // the first visible row; otherwise it is the same for the whole image.
            const int64_t k = p.scaled && !m.st2 ? (ty - y0) & 3 : sp.imagePhase;
            for (int64_t q = 0; q < x1 - x0; ++q) {
                const Sample& s = row[static_cast<size_t>(q)];
                if (s.kind != Sample::Pixel || s.v == 0)
                    continue;
                const int64_t tx = x0 + q;
                // Rows are drawn from the top, so row ty + 8 still holds what was there before the
                // plot.
                if (mode == 7)
                    t.At(tx, ty) = t.At(tx, ty + 8);
                else if (pal8)
                    t.At(tx, ty) = 0xF81F;
                else
                    t.At(tx, ty) = t.At(std::min<int64_t>(tx + s.left % 4, t.w - 1), std::max<int64_t>(ty - k, 0));
            }
        }
        return;
    }
    if (mode == 11) {
        // The 16-bit ST2 unscaled wave and the RAW scaled waves clip only vertically;
        // the others draw nothing when the unshifted rectangle is wholly outside.
        const bool verticalOnly = p.scaled ? !m.st2 : (m.st2 && !pal8);
        if (!verticalOnly && !(Visible(p.x, p.w, t.w, x0, x1) && Visible(p.y, p.h, t.h, y0, y1)))
            return;
        if (!Visible(p.y, p.h, t.h, y0, y1))
            return;
        // Unsigned wrap-around does no harm here, because the index keeps only the low 28 bits of
        // the product.
        const uint32_t step = static_cast<uint32_t>(p.stepY) * static_cast<uint32_t>(sp.effectLevel);
        for (int64_t ty = y0; ty < y1; ++ty) {
            const int64_t r = ty - p.y;
            // Both forms count source rows up from the bottom edge. Ten scaled rows at stepY =
            // 32768 and effectLevel = 64 give 320, the same as five unscaled rows. The double
            // remainder brings negative products into range: -10 becomes 4086.
            uint32_t index;
            if (p.scaled)
                index = ((static_cast<uint32_t>(p.h - r) * step) & 0x0FFFFFFF) >> 16;
            else
                index = static_cast<uint32_t>((((m.h - r) * int64_t{sp.effectLevel}) % 4096 + 4096) % 4096);
            const int32_t s = static_cast<int16_t>(static_cast<uint16_t>(sp.sine[index]));
            // An entry of 16384 shifts an unscaled row by 64 pixels; at 150 percent it gives 41943
            // * 150 >> 16 = 95, as truncation loses the last part.
            const int64_t offset = p.scaled ? ((int64_t{s * 256 / 100} * p.percent) >> 16) : (s >> 8);
            const int64_t rx = p.x + offset;
            // Each row has its own shift and is clipped separately, so a row wholly outside does
            // not end the plot.
            if (!Visible(rx, p.w, t.w, x0, x1))
                continue;
            const int32_t iy = static_cast<int32_t>((uint64_t(r) * p.stepY) >> 16);
            const std::vector<Sample> row = RowSamples(m, iy, x0 - rx, p.stepX, p.growX, x1 - x0);
            for (int64_t q = 0; q < x1 - x0; ++q) {
                const Sample& smp = row[static_cast<size_t>(q)];
                if (smp.kind == Sample::Pixel && smp.v != 0)
                    t.At(x0 + q, ty) = Combine(9, t.At(x0 + q, ty), colour(smp.v), level);
            }
        }
        return;
    }
    // Mode 13. ST2 images always draw whole rows.
    int32_t* sec = sp.section;
    // The section's columns are replaced while its rows are kept, and the caller sees the change
    // in sp afterwards.
    if (m.st2) {
        sec[0] = 0;
        sec[2] = m.w;
    }
    const int64_t sx = sec[0], sy = sec[1], sw = sec[2], sh = sec[3];
    // A section that reaches outside the image is rejected whole, not cut down to fit.
    if (sw <= 0 || sh <= 0 || sx < 0 || sx + sw > m.w || sy < 0 || sy + sh > m.h)
        return;
    int64_t rx = p.x + sx, ry = p.y + sy, rw = sw, rh = sh;
    if (p.scaled) {
        // The section keeps its place within the scaled image. With m.w = 4 and p.w = 6, gx is
        // 98304, so columns 1 and 2 start at p.x + 1 and cover 3 pixels.
        const int64_t gx = static_cast<int64_t>((uint64_t(p.w) << 16) / uint64_t(m.w));
        const int64_t gy = static_cast<int64_t>((uint64_t(p.h) << 16) / uint64_t(m.h));
        rx = p.x + ((gx * sx) >> 16);
        ry = p.y + ((gy * sy) >> 16);
        rw = (gx * sw) >> 16;
        rh = (gy * sh) >> 16;
    }
    // A narrow section can shrink to nothing, such as one column at 50 percent, and then draws
    // nothing, unlike a whole image, which keeps at least one pixel.
    if (rw == 0 || rh == 0 || !Visible(rx, rw, t.w, x0, x1) || !Visible(ry, rh, t.h, y0, y1))
        return;
    for (int64_t ty = y0; ty < y1; ++ty) {
        // The steps start afresh at the section's top edge, and sy is added after scaling.
        const int32_t iy = static_cast<int32_t>(sy + static_cast<int64_t>((uint64_t(ty - ry) * p.stepY) >> 16));
        const std::vector<Sample> row =
            RowSamples(m, iy, x0 - rx, p.stepX, p.growX, x1 - x0, static_cast<int32_t>(sx));
        for (int64_t q = 0; q < x1 - x0; ++q) {
            const Sample& s = row[static_cast<size_t>(q)];
            // Zeros inside ST2 runs are written, while RAW zeros leave the target alone.
            if (s.kind == Sample::Pixel && (s.v != 0 || s.run))
                t.At(x0 + q, ty) = colour(s.v);
        }
    }
}

}  // namespace spritetest::reference
