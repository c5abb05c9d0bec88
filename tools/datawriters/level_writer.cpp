/*
 * Builds the bytes of a level's terrain files in memory and draws sample art in code. SampleLevel
 * fills a LevelSpec; LevelFiles turns such a spec into path and byte pairs, handing the cells to
 * TileMap, the blocks to BlockSetFile and the palette to PaletteFile16. TerrainArtFiles needs no
 * level and makes its sprites itself. Speckle, ragged edges and scattered rocks come from a hash
 * of position and seed, not from a random generator, so equal arguments give equal pictures.
 */
#include "tools/datawriters/level_writer.h"

#include <cstdio>

#include "tools/datawriters/map_writer.h"
#include "tools/datawriters/palette_writer.h"
#include "tools/datawriters/sprite_writer.h"
#include "tools/datawriters/wad_writer.h"

namespace datawriters {

namespace {

// Keeps the top 5, 6 and 5 bits of the channels. Each must be at most 255, or its high bits would
// spill into the neighbouring channel; (70, 140, 60) gives 8, 35 and 7, packed as 0x4467.
constexpr uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Unsigned arithmetic wraps by definition, so the products may overflow. The shifts fold high bits
// into the low ones, which matters because callers take small remainders of the result.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Negative values must be caught before the cast, which would turn them into huge unsigned
// numbers.
uint32_t Clamp255(int32_t v)
{
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A block of a base colour speckled by up to `grain` levels of brightness.
std::vector<uint8_t> TexturedBlock(uint32_t r, uint32_t g, uint32_t b, int32_t grain, uint32_t seed)
{
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < kBlockSide; ++y)
        for (int32_t x = 0; x < kBlockSide; ++x) {
            // The remainder is made signed before grain is taken off, so that the result can fall
            // below zero: a grain of 12 gives 0..24, then -12..12.
            const int32_t d = static_cast<int32_t>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) %
                                                   static_cast<uint32_t>(2 * grain + 1)) -
                              grain;
            // One d serves all three channels, so the speckle changes brightness and hardly the
            // hue.
            pixels.push_back(Rgb565(Clamp255(static_cast<int32_t>(r) + d), Clamp255(static_cast<int32_t>(g) + d),
                                    Clamp255(static_cast<int32_t>(b) + d)));
        }
    return Block16(pixels);
}

// An empty folder gives the bare name, without a leading backslash.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "\\" + name;
}

// Covered neighbours that each edge piece 2..16 shows: 1 above, 2 right, 4 below,
// 8 left, 16 above left, 32 above right, 64 below right, 128 below left.
constexpr uint32_t kPieceCover[17] = {0, 0, 4, 128, 8, 16, 1, 32, 2, 64, 1 | 8, 1 | 2, 2 | 4, 4 | 8, 15, 32 | 128, 16 | 64};

// Whether a pixel of a 64 x 64 piece lies within `reach` of the side or corner of a
// neighbour bit.
bool NearNeighbour(uint32_t bit, int32_t x, int32_t y, int32_t reach)
{
    const int32_t far = 63;
    // Compares squares to avoid a root. The bound is strict: with a reach of 22 the limit is 484,
    // so (15, 16) at 481 is inside and (16, 16) at 512 is outside.
    const auto corner = [reach](int32_t dx, int32_t dy) { return dx * dx + dy * dy < reach * reach; };
    switch (bit) {
    case 1: return y < reach;
    case 2: return far - x < reach;
    case 4: return far - y < reach;
    case 8: return x < reach;
    case 16: return corner(x, y);
    case 32: return corner(far - x, y);
    case 64: return corner(far - x, far - y);
    default: return corner(x, far - y);
    }
}

// piece indexes kPieceCover directly and so must lie in 1..16. Piece 1 is filled completely; the
// others are filled only near the neighbours their bits name.
std::vector<uint8_t> CloudSprite(int32_t piece, int32_t variant, bool alien)
{
    SpriteFrame f;
    f.width = 64;
    f.height = 64;
    // Eight seeds are set aside per piece, so variants 0..2 never share one. Adding 100 moves
    // alien seeds to remainders 4..6 of 8, clear of the human ones at 0..2.
    const uint32_t seed = static_cast<uint32_t>(piece * 8 + variant + (alien ? 100 : 0));
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const uint32_t n = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
            const int32_t shade = 200 + static_cast<int32_t>(n % 40);
            const uint16_t colour = alien ? Rgb565(Clamp255(shade - 90), Clamp255(shade), Clamp255(shade - 120))
                                          : Rgb565(Clamp255(shade), Clamp255(shade), Clamp255(shade + 15));
            bool cloud = piece == 1;
            // The reach varies from 22 to 33 per pixel, which frays the edge. It uses the hash
            // from bit 8 up, while the shade uses the whole value. The loop ends at the first
            // neighbour that covers the pixel.
            for (uint32_t bit = 1; bit <= 128 && !cloud; bit <<= 1)
                if (kPieceCover[piece] & bit)
                    cloud = NearNeighbour(bit, x, y, 22 + static_cast<int32_t>((n >> 8) % 12));
            // Uncovered pixels are 0, which no cloud colour can equal because shade is at least
            // 200.
            f.pixels.push_back(cloud ? colour : 0);
        }
    }
    return SpriteFile({f});
}

// Draws a rough disc in a square of side 8 + 2n: 10 pixels for n = 1, 28 for n = 10.
std::vector<uint8_t> DirtSprite(int32_t n)
{
    SpriteFrame f;
    f.width = f.height = 8 + 2 * n;
    const int32_t c = f.width / 2;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(n));
            // Taking 0..5 off the squared radius roughens the rim. For a side of 10, c is 5 and
            // the limit 20..25, so row 0 and column 0, at least 25 away, stay empty while the last
            // row and column can be reached.
            const bool inside = (x - c) * (x - c) + (y - c) * (y - c) < c * c - static_cast<int32_t>(h % 6);
            f.pixels.push_back(inside ? Rgb565(110 + h % 30, 80 + h % 20, 50) : 0);
        }
    return SpriteFile({f});
}

}  // namespace

// The result is 2048 bytes whatever the input's length: missing pixels become 0 and surplus ones
// are ignored. Each pixel is stored low byte first.
std::vector<uint8_t> Block16(const std::vector<uint16_t>& pixels)
{
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < kBlockSide * kBlockSide; ++i) {
        const uint16_t v = static_cast<size_t>(i) < pixels.size() ? pixels[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

std::vector<uint8_t> SolidBlock16(uint16_t colour)
{
    // The round brackets matter: they mean a count and a value, where braces would make a list of
    // two pixels.
    return Block16(std::vector<uint16_t>(kBlockSide * kBlockSide, colour));
}

std::vector<uint8_t> SolidBlock8(uint8_t index)
{
    return std::vector<uint8_t>(kBlockSide * kBlockSide, index);
}

std::vector<uint8_t> BlockSetFile(const std::vector<std::vector<uint8_t>>& blocks)
{
    std::vector<uint8_t> out(8, 0);
    PutU32(out, static_cast<uint32_t>(blocks.size()));
    const size_t table = out.size();
    // Room for the offsets is made before any block is added, because each offset is known only
    // once the blocks before it are in place.
    out.resize(table + 4 * blocks.size());
    const size_t base = out.size();
    for (size_t k = 0; k < blocks.size(); ++k) {
        // Offsets count from the end of the table and point at a block's header, not its pixels.
        // With 2048-byte blocks they run 0, 2088, 4176, as the 40 header bytes are included.
        SetU32(out, table + 4 * k, static_cast<uint32_t>(out.size() - base));
        out.insert(out.end(), kBlockHeaderSize, 0);
        out.insert(out.end(), blocks[k].begin(), blocks[k].end());
    }
    return out;
}

std::string MapsTxt(const std::vector<MapsSection>& sections)
{
    std::string out = "# level files by level number\n";
    for (const MapsSection& s : sections) {
        out += (s.lowMemory ? "MAPLM " : "MAP ") + std::to_string(s.level) + "\n";
        // An empty value drops the whole line, so a key never stands without its file name.
        const auto line = [&](const char* key, const std::string& value) {
            if (!value.empty())
                out += std::string(key) + " " + value + "\n";
        };
        line("BLKMAP", s.blockMap);
        line("BLOCKS", s.blockSet);
        line("COLMAP", s.collisionMap);
        line("PALETTE", s.palette);
        if (s.prints)
            out += "PRINTS 1\n";
    }
    return out;
}

std::vector<DataFile> LevelFiles(const std::string& dataPath, const LevelSpec& level)
{
    char folder[32];
    // Pads to two digits, so level 3 becomes lev_03; larger numbers simply grow, and the buffer
    // holds any 32-bit value.
    std::snprintf(folder, sizeof folder, "levels\\lev_%02d", level.level);
    const std::string levelFolder = Join(dataPath, folder);
    // The palette alone decides the format. The block sizes are not checked against it, so a
    // caller who sets a palette must supply blocks of 1024 index bytes.
    const bool eightBit = !level.palette.empty();

    MapsSection section;
    section.level = level.level;
    section.blockMap = "blkmap.map";
    section.blockSet = "blocks.blk";
    section.collisionMap = "colmap.map";
    if (eightBit) {
        section.palette = "level.pal";
        section.prints = true;
    }
    // Copied only after the palette keys are set, so both sections name the same files.
    MapsSection low = section;
    low.lowMemory = true;

    std::vector<DataFile> files;
    files.push_back({Join(dataPath, "config\\maps.txt"), {}});
    const std::string text = MapsTxt({section, low});
    files.back().bytes.assign(text.begin(), text.end());
    files.push_back({Join(levelFolder, section.blockMap),
                     TileMap(static_cast<uint32_t>(level.blockMapWidth), static_cast<uint32_t>(level.blockMapHeight),
                             level.blockCells)});
    files.push_back({Join(levelFolder, section.blockSet), BlockSetFile(level.blocks)});
    files.push_back({Join(levelFolder, section.collisionMap),
                     TileMap(static_cast<uint32_t>(level.collisionWidth), static_cast<uint32_t>(level.collisionHeight),
                             level.collisionCells)});
    if (eightBit)
        files.push_back({Join(levelFolder, section.palette), PaletteFile16(level.palette)});
    return files;
}

LevelSpec SampleLevel(int32_t level, int32_t width, int32_t height)
{
    // Numbering starts at 1 because cell value 0 means no block. The order must match spec.blocks
    // and kClassOf below, which are both laid out by these numbers.
    enum : uint16_t { kGrassBlock = 1, kWaterBlock, kSandBlock, kRockBlock };
    LevelSpec spec;
    spec.level = level;
    spec.blockMapWidth = width;
    spec.blockMapHeight = height;
    spec.blocks = {TexturedBlock(70, 140, 60, 12, 1), TexturedBlock(40, 80, 170, 6, 2),
                   TexturedBlock(200, 180, 120, 10, 3), TexturedBlock(120, 115, 110, 24, 4)};
    const uint16_t kClassOf[] = {0, kGrass, kWater, kSand, kRock};
    std::vector<uint16_t> classes;
    for (int32_t z = 0; z < height; ++z) {
        // A river winding down the middle, with a sandy ford across it halfway.
        const int32_t riverX = width / 2 + (z / 4) % 3 - 1;
        for (int32_t x = 0; x < width; ++x) {
            uint16_t block = kGrassBlock;
            // The river is three cells wide and shifts every four rows: at width 32 its centre is
            // 15 for rows 0..3, then 16, then 17, then 15 again. The ford replaces water in two
            // rows, 16 and 17 at height 32.
            if (x >= riverX - 1 && x <= riverX + 1)
                block = (z == height / 2 || z == height / 2 + 1) ? kSandBlock : kWaterBlock;
            else if (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(z), 7) % 23 == 0)
                block = kRockBlock;
            // Seed 9 differs from the rocks' seed 7, so orientation does not follow rock
            // placement.
            spec.blockCells.push_back(BlockCell(block, static_cast<uint16_t>(Hash(static_cast<uint32_t>(x),
                                                                               static_cast<uint32_t>(z), 9) % 4)));
            classes.push_back(kClassOf[block]);
        }
    }
    spec.collisionWidth = 2 * width;
    spec.collisionHeight = 2 * height;
    for (int32_t cz = 0; cz < spec.collisionHeight; ++cz)
        for (int32_t cx = 0; cx < spec.collisionWidth; ++cx)
            spec.collisionCells.push_back(classes[static_cast<size_t>((cz / 2) * width + cx / 2)]);
    return spec;
}

std::vector<DataFile> TerrainArtFiles()
{
    std::vector<DataFile> files;
    for (int32_t n = 1; n <= 10; ++n)
        files.push_back({"build\\dirt" + std::to_string(n) + ".spr", DirtSprite(n)});
    static const char* const kBases[2][3] = {{"scloud", "acloud", "bcloud"}, {"soxy", "aoxy", "boxy"}};
    // Set 1 takes all three names of its row and the other sets the first two, which makes 33
    // files a side. Despite the .raw ending they hold SpriteFile output, like the dirt sprites.
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t set = 1; set <= 16; ++set)
            for (int32_t b = 0; b < (set == 1 ? 3 : 2); ++b) {
                char name[32];
                std::snprintf(name, sizeof name, "maps\\%s%02d.raw", kBases[side][b], set);
                files.push_back({name, CloudSprite(set, b, side == 1)});
            }
    return files;
}

}  // namespace datawriters
