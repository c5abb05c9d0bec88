/*
 * Builds sprite files from the inside out: pixels become a RAW or ST2 chunk, point chunks go
 * before and after it, and the frames are joined into one file. SpriteFile runs that whole path,
 * while SpriteFileOfChunks takes frames already encoded, so a caller can mix in hand-made chunks.
 * Chunk lengths are written as zero and set once the body is complete. Numbers are little-endian,
 * and the helpers keep no state between calls.
 */
#include "tools/datawriters/sprite_writer.h"

#include "tools/datawriters/wad_writer.h"

namespace datawriters {

namespace {

void PutSpriteTag(std::vector<uint8_t>& out, const std::string& tag)
{
    // A tag takes exactly four bytes: a shorter one is padded with spaces and a longer one is cut.
    for (size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
}

void PutSpriteU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutSpritePixel(std::vector<uint8_t>& out, SpriteColour colour, uint16_t v)
{
    // A palettised pixel keeps only the low byte of its value, so indices must lie in 0..255.
    if (colour == SpriteColour::Pal8)
        out.push_back(static_cast<uint8_t>(v));
    else
        PutSpriteU16(out, v);
}

const char* ColourTag(SpriteColour colour)
{
    return colour == SpriteColour::Pal8 ? "256 " : "64K ";
}

}  // namespace

std::vector<uint8_t> SpriteRawChunk(SpriteColour colour, int32_t width, int32_t height,
                                    const std::vector<uint16_t>& pixels)
{
    std::vector<uint8_t> out;
    // The 20 bytes are two tags, the length, the width and the height. Two bytes a pixel is the
    // upper bound; palettised frames use half.
    out.reserve(20 + pixels.size() * 2);
    PutSpriteTag(out, "RAW ");
    PutU32(out, 0);
    PutSpriteTag(out, ColourTag(colour));
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    for (uint16_t v : pixels)
        PutSpritePixel(out, colour, v);
    // The length leaves out the tag and the length word itself: a 2 x 2 RGB565 chunk is 28 bytes
    // long and stores 20.
    SetU32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

std::vector<uint8_t> SpriteSt2Chunk(SpriteColour colour, int32_t width, int32_t height,
                                    const std::vector<SpriteSpanRow>& rows)
{
    std::vector<uint8_t> out;
    PutSpriteTag(out, "ST2 ");
    PutU32(out, 0);
    PutSpriteTag(out, ColourTag(colour));
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    // The row count, span counts, skips and pixel counts are 16-bit fields, so each must stay
    // within 65535.
    PutSpriteU16(out, static_cast<uint16_t>(rows.size()));
    const uint32_t unit = colour == SpriteColour::Pal8 ? 1 : 2;
    for (const SpriteSpanRow& row : rows) {
        PutSpriteU16(out, static_cast<uint16_t>(row.size()));
        for (const SpriteSpan& span : row) {
            // The skip is stored in bytes but the run length in pixels: three transparent RGB565
            // pixels followed by two stored ones give 6 and then 2.
            PutSpriteU16(out, static_cast<uint16_t>(span.skipPixels * unit));
            PutSpriteU16(out, static_cast<uint16_t>(span.pixels.size()));
            for (uint16_t v : span.pixels)
                PutSpritePixel(out, colour, v);
        }
    }
    SetU32(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

std::vector<SpriteSpanRow> SpritePackRows(int32_t width, int32_t height, const std::vector<uint16_t>& pixels,
                                          uint16_t key)
{
    std::vector<SpriteSpanRow> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // The pixels must hold at least width x height values, since rows are read straight from
        // the array.
        const uint16_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        int32_t x = 0;
        // The body runs at least once, so even a row of key pixels gets a span. With key 0, the
        // row 0 0 5 6 0 gives a skip of 2 with pixels 5 and 6, then a skip of 1 with none.
        do {
            SpriteSpan span;
            while (x < width && row[x] == key) {
                ++span.skipPixels;
                ++x;
            }
            while (x < width && row[x] != key)
                span.pixels.push_back(row[x++]);
            rows[static_cast<size_t>(y)].push_back(span);
        } while (x < width);
    }
    return rows;
}

std::vector<uint8_t> SpritePointChunk(const SpritePoint& point)
{
    std::vector<uint8_t> out;
    PutSpriteTag(out, point.tag);
    // The body is two 32-bit coordinates, hence the fixed length of 8.
    PutU32(out, 8);
    PutU32(out, static_cast<uint32_t>(point.x));
    PutU32(out, static_cast<uint32_t>(point.y));
    return out;
}

std::vector<uint8_t> SpriteFrameChunks(const SpriteFrame& frame)
{
    std::vector<uint8_t> out;
    for (const SpritePoint& p : frame.pointsBefore) {
        const auto c = SpritePointChunk(p);
        out.insert(out.end(), c.begin(), c.end());
    }
    const auto image = frame.st2 ? SpriteSt2Chunk(frame.colour, frame.width, frame.height,
                                                  SpritePackRows(frame.width, frame.height, frame.pixels))
                                 : SpriteRawChunk(frame.colour, frame.width, frame.height, frame.pixels);
    out.insert(out.end(), image.begin(), image.end());
    for (const SpritePoint& p : frame.points) {
        const auto c = SpritePointChunk(p);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

std::vector<uint8_t> SpriteFileOfChunks(const std::vector<std::vector<uint8_t>>& frames)
{
    if (frames.size() == 1)
        return frames[0];
    std::vector<uint8_t> out;
    PutSpriteTag(out, "INDX");
    // The index body is the frame count plus one offset a frame, so two frames give 12.
    PutU32(out, static_cast<uint32_t>(4 + 4 * frames.size()));
    PutU32(out, static_cast<uint32_t>(frames.size()));
    // Offsets count from the end of the index and point at a frame's length word, which is why 4
    // is added for each frame. Frames of 28 and 40 bytes get offsets 0 and 32.
    uint32_t offset = 0;
    for (const auto& f : frames) {
        PutU32(out, offset);
        offset += 4 + static_cast<uint32_t>(f.size());
    }
    for (const auto& f : frames) {
        PutU32(out, static_cast<uint32_t>(f.size()));
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

std::vector<uint8_t> SpriteFile(const std::vector<SpriteFrame>& frames)
{
    std::vector<std::vector<uint8_t>> chunks;
    for (const SpriteFrame& f : frames)
        chunks.push_back(SpriteFrameChunks(f));
    return SpriteFileOfChunks(chunks);
}

std::vector<uint8_t> SpriteBoxFont(int32_t width, int32_t height, int32_t frames, bool st2)
{
    std::vector<SpriteFrame> f(static_cast<size_t>(frames));
    for (int32_t c = 0; c < frames; ++c) {
        SpriteFrame& frame = f[static_cast<size_t>(c)];
        frame.width = width;
        frame.height = height;
        // The colour stays at its RGB565 default, so c is stored as a whole 16-bit word.
        frame.pixels.assign(static_cast<size_t>(width * height), static_cast<uint16_t>(c));
        frame.st2 = st2;
    }
    return SpriteFile(f);
}

std::vector<uint8_t> SpriteImage(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> out;
    // The length word counts the file bytes only, not its own four.
    PutU32(out, static_cast<uint32_t>(file.size()));
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

}  // namespace datawriters
