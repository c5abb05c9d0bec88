// The rotation scan converter and the sprite paths through it.
//
// The four corners of the rotated, scaled picture are traced edge by edge into the
// span tables (16.16 steps along the edges), then each target row is filled from its
// span start to its span end with 24.8 source steps. Every coordinate is carried in
// 64 bits, so pictures placed far off the portal, or scaled hugely, clip instead of
// wrapping around; only the rows and columns inside the target are visited.

#include "engine/maths/bytes.h"
#include "engine/sprites/rotate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/maths/sintable.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/image.h"
#include "engine/sprites/plot.h"
#include "engine/sprites/plot_pixel.h"
#include "engine/sprites/sprites.h"

RotateSpanTable RotateSpanStart;
RotateSpanTable RotateSpanEnd;
std::array<int32_t, kRotateMaxSide + 1> RotateRowStart{};

namespace {


// Corner offsets (after scaling) beyond this many pixels are not drawn: it keeps every
// product of the converter inside 64 bits.
constexpr int64_t kRotateFar = int64_t{1} << 40;

// Wrapping arithmetic for the public tracers, whose inputs are not trusted.
int64_t StepAt(int64_t start, int64_t k, int64_t step)
{
    return static_cast<int64_t>(static_cast<uint64_t>(start) + static_cast<uint64_t>(k) * static_cast<uint64_t>(step));
}

void Trace(RotateSpanTable& table, int64_t firstRow, int64_t rows, int64_t x, int64_t xStep, int64_t u, int64_t uStep,
           int64_t v, int64_t vStep, int64_t lowRow, int64_t highRow)
{
    if (rows <= 0 || firstRow > std::numeric_limits<int64_t>::max() - rows)
        return;
    highRow = std::min(highRow, lowRow > std::numeric_limits<int64_t>::max() - kRotateSpanRows
                                    ? std::numeric_limits<int64_t>::max()
                                    : lowRow + kRotateSpanRows);
    const int64_t from = std::max(firstRow, lowRow);
    const int64_t to = std::min(firstRow + rows, highRow);
    for (int64_t row = from; row < to; ++row) {
        const int64_t k = row - firstRow;
        const auto i = static_cast<size_t>(row - lowRow);
        table.x[i] = StepAt(x, k, xStep) >> 16;
        table.u[i] = static_cast<int32_t>(StepAt(u, k, uStep) >> 16);
        table.v[i] = static_cast<int32_t>(StepAt(v, k, vStep) >> 16);
    }
}

struct RotateSource {
    const uint8_t* pixels;   // width x height RGB565 words, rows width apart
    int32_t width;
    int32_t height;
    int64_t originX;         // the point that lands on (x, y), inside the picture
    int64_t originY;
    bool mirror;
};

using RotateTarget = PortalPicture;

inline int32_t Red(uint16_t p) { return p >> 11; }
inline int32_t Green(uint16_t p) { return (p >> 5) & 63; }
inline int32_t Blue(uint16_t p) { return p & 31; }
inline uint16_t Rgb(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

enum Rule { kRuleCopy, kRuleKey, kRuleAdd, kRuleSub };

inline uint16_t Sample(const uint8_t* source, int32_t u, int32_t v)
{
    return Pixel_Load(source + 2 * static_cast<size_t>(RotateRowStart[static_cast<size_t>(v >> 8)] + (u >> 8)));
}

// The source pixels of a span, gathered from the picture with affine steps.
struct Gather {
    const uint8_t* source;
    int32_t u, v, du, dv;
    uint16_t Peek(int32_t k) const { return Sample(source, u + k * du, v + k * dv); }
    void Skip(int32_t n)
    {
        u += n * du;
        v += n * dv;
    }
};

// The same pixels read back from a rotation kept earlier.
struct KeptPixels {
    const uint16_t* at;
    uint16_t Peek(int32_t k) const { return at[k]; }
    void Skip(int32_t n) { at += n; }
};

#if defined(__SSE2__)
// The add rule eight target pixels a step: the samples are gathered one by one, then
// summed as the unrotated plotter sums a row, which gives the shade table's values (a
// sample of 0 adds nothing, as the one-at-a-time rule leaves it out).
template <class Src>
inline void AddSpan8(Src& src, uint8_t*& target, int64_t& count, uint16_t level)
{
    const __m128i multiplier = _mm_set1_epi16(static_cast<int16_t>(plot_pixel::AddMultiplier(level)));
    for (; count >= 8; count -= 8, target += 16) {
        __m128i s = _mm_setzero_si128();
        if constexpr (std::is_same_v<Src, KeptPixels>) {
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.at));
            src.Skip(8);
            auto* to = reinterpret_cast<__m128i*>(target);
            _mm_storeu_si128(to, plot_pixel::AddPixels8(_mm_loadu_si128(to), s, multiplier));
            continue;
        }
        s = _mm_insert_epi16(s, src.Peek(0), 0);
        s = _mm_insert_epi16(s, src.Peek(1), 1);
        s = _mm_insert_epi16(s, src.Peek(2), 2);
        s = _mm_insert_epi16(s, src.Peek(3), 3);
        s = _mm_insert_epi16(s, src.Peek(4), 4);
        s = _mm_insert_epi16(s, src.Peek(5), 5);
        s = _mm_insert_epi16(s, src.Peek(6), 6);
        s = _mm_insert_epi16(s, src.Peek(7), 7);
        src.Skip(8);
        auto* to = reinterpret_cast<__m128i*>(target);
        _mm_storeu_si128(to, plot_pixel::AddPixels8(_mm_loadu_si128(to), s, multiplier));
    }
}
#endif

// `level` is the shade level of `shade` when that is a made row of ShadeTable, else -1.
template <Rule R, class Src>
inline void Span(Src src, uint8_t* target, int64_t count, const int32_t* shade, [[maybe_unused]] int32_t level)
{
#if defined(__SSE2__)
    if constexpr (R == kRuleAdd)
        if (level >= 0)
            AddSpan8(src, target, count, static_cast<uint16_t>(level));
#endif
    if constexpr (R == kRuleCopy && std::is_same_v<Src, KeptPixels>) {
        std::memcpy(target, src.at, static_cast<size_t>(count) * 2);
        return;
    }
#if defined(__SSE2__)
    // Kept pixels lie in a row: eight at a time, colour 0 leaving the target as it was.
    if constexpr (R == kRuleKey && std::is_same_v<Src, KeptPixels>) {
        for (; count >= 8; count -= 8, target += 16, src.Skip(8)) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.at));
            auto* to = reinterpret_cast<__m128i*>(target);
            const __m128i zero = _mm_cmpeq_epi16(s, _mm_setzero_si128());
            _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(zero, _mm_loadu_si128(to)), _mm_andnot_si128(zero, s)));
        }
    }
#endif
    for (; count > 0; --count, target += 2, src.Skip(1)) {
        const uint16_t s = src.Peek(0);
        if constexpr (R == kRuleCopy) {
            Pixel_Store(target, s);
        } else {
            if (s == 0)
                continue;
            if constexpr (R == kRuleKey) {
                Pixel_Store(target, s);
            } else {
                const uint16_t d = Pixel_Load(target);
                if constexpr (R == kRuleAdd)
                    Pixel_Store(target, Rgb(std::min(31, Red(d) + shade[Red(s)]), std::min(63, Green(d) + shade[Green(s)]),
                                            std::min(31, Blue(d) + shade[Blue(s)])));
                else
                    Pixel_Store(target, Rgb(std::max(0, Red(d) - shade[Red(s)]), std::max(0, Green(d) - shade[Green(s)]),
                                            std::max(0, Blue(d) - shade[Blue(s)])));
            }
        }
    }
}

// The shade table row of the shade level, and the level when that row is made (else -1).
struct ShadeNow {
    const int32_t* row;
    int32_t madeLevel;
};
ShadeNow CurrentShade()
{
    const int32_t level = std::clamp(SpriteShadeLevel, 0, 255);
    return {ShadeTable[static_cast<size_t>(level)].data(), ShadeTable.back().back() == 63 ? level : -1};
}

struct Corner {
    int64_t x, y;
    int32_t u, v;
};

// Walks the spans of the rotated, scaled picture placed with its origin on (x, y), for
// the target rows in [0, height): span(row, xs, xe, u, v, du, dv) for each row whose
// span is not empty, with the unclipped ends and the source position (24.8) at xs.
// With `unreached` other than 0, a row that an edge missed is passed with that value at
// the missing end; with 0 it reads as the column 0 that such a row holds when drawn.
// False when the picture is not drawn at all.
template <class SpanFn>
bool WalkSpans(const RotateSource& src, int64_t height, int64_t x, int64_t y, int32_t angle, int64_t scale,
               int64_t unreached, SpanFn&& span)
{
    const int32_t w = src.width, h = src.height;
    if (w <= 0 || h <= 0 || w > kRotateMaxSide || h > kRotateMaxSide)
        return false;
    const auto a = static_cast<uint32_t>(angle);
    const int64_t sine = SinTable[a & 4095];
    const int64_t cosine = SinTable[(a + 1024) & 4095];

    // Corner offsets from the origin and the source pixel each carries.
    const int64_t ox = src.originX, oy = src.originY;
    std::array<Corner, 4> c = src.mirror ? std::array<Corner, 4>{{{ox - w, -oy, w - 1, 0},
                                                                  {ox, -oy, 0, 0},
                                                                  {ox, h - oy, 0, h - 1},
                                                                  {ox - w, h - oy, w - 1, h - 1}}}
                                         : std::array<Corner, 4>{{{-ox, -oy, 0, 0},
                                                                  {w - ox, -oy, w - 1, 0},
                                                                  {w - ox, h - oy, w - 1, h - 1},
                                                                  {-ox, h - oy, 0, h - 1}}};
    for (Corner& k : c) {
        const int64_t sx = k.x * scale / 100, sy = k.y * scale / 100;
        if (sx > kRotateFar || sx < -kRotateFar || sy > kRotateFar || sy < -kRotateFar)
            return false;
        k.x = x + ((sx * cosine - sy * sine) >> 12);
        k.y = y + ((sy * cosine + sx * sine) >> 12);
    }

    for (int32_t r = 0; r < h; ++r)
        RotateRowStart[static_cast<size_t>(r)] = r * w;
    RotateRowStart[static_cast<size_t>(h)] = (h - 1) * w;

    int64_t top = c[0].y, bottom = c[0].y;
    for (const Corner& k : c) {
        top = std::min(top, k.y);
        bottom = std::max(bottom, k.y);
    }
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t endRow = std::min<int64_t>(bottom, height);

    // Targets taller than the span tables are drawn in bands of rows.
    for (int64_t band = firstRow; band < endRow; band += kRotateSpanRows) {
        const int64_t bandEnd = std::min(band + kRotateSpanRows, endRow);
        // A row that no edge reaches (slivers whose rounded corners cross) stays empty.
        for (int64_t r = band; r < bandEnd; ++r) {
            const auto i = static_cast<size_t>(r - band);
            RotateSpanStart.x[i] = RotateSpanEnd.x[i] = unreached;
            RotateSpanStart.u[i] = RotateSpanEnd.u[i] = RotateSpanStart.v[i] = RotateSpanEnd.v[i] = 0;
        }
        for (size_t e = 0; e < 4; ++e) {
            const Corner& p = c[e];
            const Corner& q = c[(e + 1) & 3];
            if (q.y > p.y) {
                const int64_t n = q.y - p.y;
                Sprite_TraceSpanEnds(p.y, n, p.x << 16, ((q.x - p.x) << 16) / n, int64_t{p.u} << 16,
                                     (int64_t{q.u - p.u} << 16) / n, int64_t{p.v} << 16, (int64_t{q.v - p.v} << 16) / n,
                                     band, bandEnd);
            } else {
                const int64_t n = p.y == q.y ? 1 : p.y - q.y;
                Sprite_TraceSpanStarts(q.y, n, q.x << 16, ((p.x - q.x) << 16) / n, int64_t{q.u} << 16,
                                       (int64_t{p.u - q.u} << 16) / n, int64_t{q.v} << 16,
                                       (int64_t{p.v - q.v} << 16) / n, band, bandEnd);
            }
        }
        for (int64_t r = band; r < bandEnd; ++r) {
            const auto i = static_cast<size_t>(r - band);
            const int64_t xs = RotateSpanStart.x[i], xe = RotateSpanEnd.x[i];
            if (unreached != 0 && (xs == unreached || xe == unreached)) {
                span(r, xs, xe, 0, 0, 0, 0);
                continue;
            }
            // The source stays between the span's two ends, which are kept inside the picture.
            const int64_t us = std::clamp(RotateSpanStart.u[i], 0, w - 1), ue = std::clamp(RotateSpanEnd.u[i], 0, w - 1);
            const int64_t vs = std::clamp(RotateSpanStart.v[i], 0, h - 1), ve = std::clamp(RotateSpanEnd.v[i], 0, h - 1);
            const int64_t width = xe == xs ? 1 : xe - xs;
            span(r, xs, xe, us << 8, vs << 8, ((ue - us) << 8) / width, ((ve - vs) << 8) / width);
        }
    }
    return true;
}

// One drawer for each pixel rule, so that the rows of small pictures (most of what is
// rotated) do not pay a call each.
template <Rule R>
void RotateWith(const RotateSource& src, const RotateTarget& target, int64_t x, int64_t y, int32_t angle,
                int64_t scale)
{
    const ShadeNow shade = CurrentShade();
    WalkSpans(src, target.height, x, y, angle, scale, 0,
              [&](int64_t r, int64_t xs, int64_t xe, int64_t u, int64_t v, int64_t du, int64_t dv) {
                  const int64_t x0 = std::max<int64_t>(xs, 0), x1 = std::min<int64_t>(xe, target.width);
                  if (x0 >= x1)
                      return;
                  const Gather g{src.pixels, static_cast<int32_t>(u + (x0 - xs) * du),
                                 static_cast<int32_t>(v + (x0 - xs) * dv), static_cast<int32_t>(du),
                                 static_cast<int32_t>(dv)};
                  Span<R>(g, target.base + (r * target.width + x0) * 2, x1 - x0, shade.row, shade.madeLevel);
              });
}

void Rotate(const RotateSource& src, const RotateTarget& target, int64_t x, int64_t y, int32_t angle, int64_t scale,
            uint32_t mode)
{
    switch (mode & 0xFF) {
    case 2: RotateWith<kRuleKey>(src, target, x, y, angle, scale); break;
    case 3: RotateWith<kRuleAdd>(src, target, x, y, angle, scale); break;
    case 4: RotateWith<kRuleSub>(src, target, x, y, angle, scale); break;
    default: RotateWith<kRuleCopy>(src, target, x, y, angle, scale); break;
    }
}

// Rotations kept for reuse. Most rotated pictures are small effects turned to a few
// angles frame after frame: the spans and source pixels of one placed at a fixed point
// are kept, and drawing it anywhere else is a shift of the same spans (corners, edges
// and steps are whole offsets from the origin's position). An entry holds a copy of the
// source pixels, so a picture changed in place is never drawn from an old entry.
constexpr size_t kKeptSlots = 4096;
constexpr int64_t kKeptSourcePixels = 64 * 64;
constexpr int64_t kKeptPixels = 160 * 160;
constexpr int64_t kKeptAt = 512;   // the origin's row and column while an entry is made
constexpr int64_t kKeptUnreached = std::numeric_limits<int64_t>::min();

struct KeptRotation {
    uint64_t seen = 0;   // the last rotation missed here: kept when it comes again
    bool made = false;
    int32_t width = 0, height = 0, angle = 0;
    int64_t originX = 0, originY = 0, scale = 0;
    bool mirror = false;
    std::vector<uint8_t> source;
    // Each non-empty row: its offset from the origin's row, its ends' offsets from the
    // origin's column, and where its pixels start in `pixels`.
    std::vector<int32_t> row, start, end, first;
    std::vector<uint16_t> pixels;
};
std::array<KeptRotation, kKeptSlots> KeptRotations;

uint64_t KeptHash(const RotateSource& src, int32_t angle, int64_t scale, size_t bytes)
{
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(src.width));
    mix(static_cast<uint64_t>(src.height));
    mix(static_cast<uint64_t>(src.originX));
    mix(static_cast<uint64_t>(src.originY));
    mix(src.mirror ? 1 : 0);
    mix(static_cast<uint64_t>(angle));
    mix(static_cast<uint64_t>(scale));
    // Pictures of one size often differ in colour only (debris of one shape): sixteen
    // pixels spread over the picture tell them apart; the whole is compared on a hit.
    const size_t count = bytes / 2, step = std::max<size_t>(count / 16, 1);
    for (size_t i = 0; i < count; i += step)
        mix(Pixel_Load(src.pixels + 2 * i));
    return h | 1;
}

// The kept rotation of the picture, made now when missed before (madeNow true); nullptr
// for one missed the first time, a picture too large or too far from its origin to
// keep, or a rotation that a shift would not give.
const KeptRotation* Kept(const RotateSource& src, int32_t angle, int64_t scale, bool& madeNow)
{
    madeNow = false;
    const int64_t count = int64_t{src.width} * src.height;
    if (src.width <= 0 || src.height <= 0 || count > kKeptSourcePixels || scale < 1 || scale > 400)
        return nullptr;
    const int64_t reachX = std::max(std::abs(src.originX), std::abs(src.width - src.originX));
    const int64_t reachY = std::max(std::abs(src.originY), std::abs(src.height - src.originY));
    if ((reachX + reachY) * scale / 100 + 2 >= kKeptAt)
        return nullptr;
    angle &= 4095;
    const auto bytes = static_cast<size_t>(count) * 2;
    const uint64_t hash = KeptHash(src, angle, scale, bytes);
    KeptRotation& k = KeptRotations[static_cast<size_t>(hash >> 32) % kKeptSlots];
    if (k.made && k.width == src.width && k.height == src.height && k.originX == src.originX &&
        k.originY == src.originY && k.mirror == src.mirror && k.angle == angle && k.scale == scale &&
        std::memcmp(k.source.data(), src.pixels, bytes) == 0)
        return &k;

    // A rotation seen once (a shot's own heading) is not worth keeping.
    if (k.seen != hash) {
        k.seen = hash;
        return nullptr;
    }
    k = KeptRotation{};
    k.seen = hash;
    bool whole = true;
    WalkSpans(src, 2 * kKeptAt, kKeptAt, kKeptAt, angle, scale, kKeptUnreached,
              [&](int64_t r, int64_t xs, int64_t xe, int64_t u, int64_t v, int64_t du, int64_t dv) {
                  if (xs == kKeptUnreached || xe == kKeptUnreached ||
                      static_cast<int64_t>(k.pixels.size()) + std::max<int64_t>(xe - xs, 0) > kKeptPixels) {
                      whole = false;
                      return;
                  }
                  if (xs >= xe)
                      return;
                  k.row.push_back(static_cast<int32_t>(r - kKeptAt));
                  k.start.push_back(static_cast<int32_t>(xs - kKeptAt));
                  k.end.push_back(static_cast<int32_t>(xe - kKeptAt));
                  k.first.push_back(static_cast<int32_t>(k.pixels.size()));
                  Gather g{src.pixels, static_cast<int32_t>(u), static_cast<int32_t>(v), static_cast<int32_t>(du),
                           static_cast<int32_t>(dv)};
                  for (int64_t i = xs; i < xe; ++i, g.Skip(1))
                      k.pixels.push_back(g.Peek(0));
              });
    if (!whole) {
        k = KeptRotation{};
        k.seen = hash;
        return nullptr;
    }
    k.width = src.width;
    k.height = src.height;
    k.originX = src.originX;
    k.originY = src.originY;
    k.mirror = src.mirror;
    k.angle = angle;
    k.scale = scale;
    k.source.assign(src.pixels, src.pixels + bytes);
    k.made = true;
    madeNow = true;
    return &k;
}

template <Rule R>
void DrawKept(const KeptRotation& k, const RotateTarget& target, int64_t x, int64_t y)
{
    const ShadeNow shade = CurrentShade();
    for (size_t i = 0; i < k.row.size(); ++i) {
        const int64_t r = y + k.row[i];
        if (r < 0 || r >= target.height)
            continue;
        const int64_t xs = x + k.start[i];
        const int64_t x0 = std::max<int64_t>(xs, 0), x1 = std::min<int64_t>(x + k.end[i], target.width);
        if (x0 >= x1)
            continue;
        Span<R>(KeptPixels{k.pixels.data() + k.first[i] + (x0 - xs)}, target.base + (r * target.width + x0) * 2, x1 - x0,
                shade.row, shade.madeLevel);
    }
}

// A picture drawn as Rotate draws it, from its kept rotation where it had one before.
void RotateKept(const RotateSource& src, const RotateTarget& target, int64_t x, int64_t y, int32_t angle,
                int64_t scale, uint32_t mode)
{
    bool madeNow = false;
    const KeptRotation* k = Kept(src, angle, scale, madeNow);
    if (!k || madeNow) {
        Rotate(src, target, x, y, angle, scale, mode);
        return;
    }
    switch (mode & 0xFF) {
    case 2: DrawKept<kRuleKey>(*k, target, x, y); break;
    case 3: DrawKept<kRuleAdd>(*k, target, x, y); break;
    case 4: DrawKept<kRuleSub>(*k, target, x, y); break;
    default: DrawKept<kRuleCopy>(*k, target, x, y); break;
    }
}

// A frame of a sprite with its image chunk; false when either is missing.
bool FrameChunk(int32_t sprite, int32_t frame, const uint8_t*& record, int64_t& recordSize, const uint8_t*& chunk,
                int64_t& chunkSize)
{
    int64_t size = 0;
    const uint8_t* image = sprite_image::EntryImage(sprite, size);
    record = image ? sprite_image::Frame(image, size, frame, recordSize) : nullptr;
    chunk = record ? sprite_image::ImageChunk(record, recordSize, chunkSize) : nullptr;
    return chunk != nullptr;
}

// Span-packed frames unpacked for rotation, kept: unpacking through a scratch portal
// costs several times the rotation of a small frame. An entry is found by the packed
// bytes, compared whole, so a frame changed in place is unpacked again.
constexpr size_t kUnpackedSlots = 256;
constexpr int64_t kUnpackedMaxPixels = 64 * 64;

struct UnpackedFrame {
    std::vector<uint8_t> packed;
    int32_t width = 0, height = 0, orgX = 0, orgY = 0;
    std::vector<uint8_t> pixels;   // width x height RGB565 words, skipped pixels 0
};
std::array<UnpackedFrame, kUnpackedSlots> UnpackedFrames;

// The frame (its image chunk given) unpacked into RGB565 pixels; null when no scratch
// portal could be made.
const UnpackedFrame* Unpacked(int32_t sprite, int32_t frame, const uint8_t* chunk, int64_t chunkSize, int32_t w,
                              int32_t h, int32_t orgX, int32_t orgY)
{
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(chunkSize));
    const int64_t step = std::max<int64_t>(chunkSize / 16, 1);
    for (int64_t i = 0; i < chunkSize; i += step)
        mix(chunk[i]);
    UnpackedFrame& u = UnpackedFrames[static_cast<size_t>(hash >> 32) % kUnpackedSlots];
    const auto bytes = static_cast<size_t>(chunkSize);
    if (u.width == w && u.height == h && u.orgX == orgX && u.orgY == orgY && u.packed.size() == bytes &&
        std::memcmp(u.packed.data(), chunk, bytes) == 0)
        return &u;

    const int32_t saved = CurrentPortal;
    const int32_t scratch = Portal_Create(w, h, w, h, 0, 0, 2, 0);
    if (scratch < 0)
        return nullptr;
    Portal_Select(scratch);
    // Skipped pixels of the spans become colour 0 rather than whatever the block held.
    Portal_Clear(0);
    Sprite_DirectFrame(0, 0, sprite, frame, PLOT_COPY | PlotFlag_IgnoreOrigin);
    CurrentPortal = saved;
    const Portal& p = *Portal_GetInfo(scratch);
    if (!Portal_PixelBase(p)) {
        Portal_Destroy(scratch);
        return nullptr;
    }
    UnpackedFrame made;
    made.width = w;
    made.height = h;
    made.orgX = orgX;
    made.orgY = orgY;
    made.pixels.resize(2 * static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t r = 0; r < h; ++r)
        std::memcpy(made.pixels.data() + 2 * static_cast<size_t>(r) * static_cast<size_t>(w),
                    Portal_PixelBase(p) + static_cast<size_t>(r) * static_cast<size_t>(p.stride), 2 * static_cast<size_t>(w));
    Portal_Destroy(scratch);
    // Large frames are drawn from this copy once and not kept.
    if (int64_t{w} * h > kUnpackedMaxPixels) {
        static UnpackedFrame once;
        once = std::move(made);
        return &once;
    }
    made.packed.assign(chunk, chunk + bytes);
    u = std::move(made);
    return &u;
}

bool Fits(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

void Sprite_ForgetRotations()
{
    for (KeptRotation& k : KeptRotations)
        k = KeptRotation{};
    for (UnpackedFrame& u : UnpackedFrames)
        u = UnpackedFrame{};
}

void Sprite_TraceSpanEnds(int64_t firstRow, int64_t n, int64_t x, int64_t xStep, int64_t u, int64_t uStep, int64_t v,
                          int64_t vStep, int64_t lowRow, int64_t highRow)
{
    Trace(RotateSpanEnd, firstRow, n, x, xStep, u, uStep, v, vStep, lowRow, highRow);
}

void Sprite_TraceSpanStarts(int64_t firstRow, int64_t n, int64_t x, int64_t xStep, int64_t u, int64_t uStep,
                            int64_t v, int64_t vStep, int64_t lowRow, int64_t highRow)
{
    if (n >= 0 && n < std::numeric_limits<int64_t>::max())
        Trace(RotateSpanStart, firstRow, n + 1, x, xStep, u, uStep, v, vStep, lowRow, highRow);
}

void Sprite_PlotRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t frame,
                        uint32_t mode)
{
    const uint8_t *record = nullptr, *chunk = nullptr;
    int64_t recordSize = 0, chunkSize = 0;
    if (!FrameChunk(sprite, frame, record, recordSize, chunk, chunkSize))
        return;
    // The converter reads 16-bit pixels by index: only whole RAW RGB565 pictures qualify.
    if (Bytes_GetLe<uint32_t>(chunk) != Sprite_Tag("RAW ") || Plot_CheckImage(chunk, chunkSize) != 0 ||
        Bytes_GetLe<uint32_t>(chunk + kImageColourAt) != Sprite_Tag("64K "))
        return;
    // Each frame's own size: frames of one sprite need not share it.
    const auto w = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageWidthAt));
    const auto h = static_cast<int32_t>(Bytes_GetLe<uint32_t>(chunk + kImageHeightAt));
    int32_t orgX = 0, orgY = 0;
    RotateSource src{chunk + kImageDataAt, w, h, w >> 1, h >> 1, (mode & PlotFlag_MirrorX) != 0};
    if (sprite_image::Point(record, recordSize, Sprite_Tag("ORGN"), orgX, orgY)) {
        src.originX = -int64_t{orgX};
        src.originY = -int64_t{orgY};
    }
    RotateTarget target{};
    if (Portal_Picture16(CurrentPortal, target))
        RotateKept(src, target, x, y, angle, scale, mode);
}

void Sprite_DirectRotatedFrame(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, int32_t frame,
                               uint32_t mode)
{
    const uint8_t *record = nullptr, *chunk = nullptr;
    int64_t recordSize = 0, chunkSize = 0;
    if (!FrameChunk(sprite, frame, record, recordSize, chunk, chunkSize))
        return;
    if (Bytes_GetLe<uint32_t>(chunk) == Sprite_Tag("RAW ")) {
        Sprite_PlotRotated(x, y, angle, scale, sprite, frame, mode);
        return;
    }
    if (Bytes_GetLe<uint32_t>(chunk) != Sprite_Tag("ST2 ") || chunkSize < kImageDataAt)
        return;
    // Span-packed frames are unpacked first: the converter reads pixels by index.
    const uint32_t w = Bytes_GetLe<uint32_t>(chunk + kImageWidthAt), h = Bytes_GetLe<uint32_t>(chunk + kImageHeightAt);
    if (w == 0 || h == 0 || w > kRotateMaxSide || h > kRotateMaxSide)
        return;
    int32_t orgX = 0, orgY = 0;
    sprite_image::Point(record, recordSize, Sprite_Tag("ORGN"), orgX, orgY);
    const UnpackedFrame* unpacked = Unpacked(sprite, frame, chunk, chunkSize, static_cast<int32_t>(w),
                                             static_cast<int32_t>(h), orgX, orgY);
    if (!unpacked)
        return;
    // Placed by its origin, as a RAW frame with that origin would be.
    const RotateSource src{unpacked->pixels.data(), unpacked->width, unpacked->height, -int64_t{orgX}, -int64_t{orgY},
                           (mode & PlotFlag_MirrorX) != 0};
    RotateTarget target{};
    if (Portal_Picture16(CurrentPortal, target))
        RotateKept(src, target, x, y, angle, scale, mode);
}

void Sprite_DirectRotated(int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, uint32_t mode)
{
    Sprite_DirectRotatedFrame(x, y, angle, scale, sprite, 0, mode);
}

void Sprite_DirectRotatedToWidth(int32_t x, int32_t y, int32_t angle, int32_t width, int32_t sprite, uint32_t mode)
{
    const int64_t w = Sprite_GetWidth(sprite);
    if (width == 0 || w <= 0)
        return;
    const int64_t scale = ((int64_t{width} * 65536 / w) * 100) >> 16;
    if (scale == 0 || !Fits(scale))
        return;
    const int64_t h = Sprite_GetHeight(sprite);
    const int64_t cx = int64_t{x} + width / 2;
    const int64_t cy = int64_t{y} + (h * scale / 100) / 2;
    if (Fits(cx) && Fits(cy))
        Sprite_DirectRotated(static_cast<int32_t>(cx), static_cast<int32_t>(cy), angle, static_cast<int32_t>(scale),
                             sprite, mode);
}

void Sprite_RotatePortal(int32_t source, int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t target,
                         uint32_t mode, int32_t centreX, int32_t centreY, int32_t kind)
{
    if (kind < 0 || kind > 2)
        return;
    RotateTarget from{}, to{};
    // The target portal given is both the one written and the one whose size bounds the
    // drawing.
    if (!Portal_Picture16(source, from) || !Portal_Picture16(target, to))
        return;
    const RotateSource src{from.base, from.width, from.height, centreX, centreY, kind != 0};
    Rotate(src, to, x, y, kind == 2 ? static_cast<int32_t>(static_cast<uint32_t>(angle) + 2048u) : angle, scale, mode);
}
