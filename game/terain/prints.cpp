/*
 * Mixes sprites into the ground by copy on write. A print routine places its sprite, then opens a
 * Ground, which first brings the shared copy store in line with the running level; reads give the
 * cell's copy if it has one, and a write makes the copy when missing. Prints therefore build up on
 * each other while the loaded blocks stay unchanged. Night darkening is the exception: it changes
 * the block set itself and must treat the existing copies as well.
 */
#include "game/terain/prints.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/maths/bytes.h"
#include "engine/maths/maths.h"
#include "engine/palette/palette.h"
#include "engine/portals/portals.h"
#include "game/shared/buildingtype.h"
#include "game/shared/game.h"
#include "game/terain/terrain.h"

namespace {

// Channels are kept wide so that sums and differences can leave the 5 or 6 bit range before they
// are scaled or cut back.
struct Rgb {
    int32_t r, g, b;
};
// Red has 5 bits, green 6 and blue 5: 0x8410 splits into 16, 32, 16.
Rgb Split(uint16_t p) { return {p >> 11, p >> 5 & 63, p & 31}; }
// Nothing is clamped; a channel above its range or below zero would spill into its neighbours, so
// callers bring it into range first.
uint16_t Join(Rgb c) { return static_cast<uint16_t>(c.r << 11 | c.g << 5 | c.b); }

constexpr size_t kBlockBytes = 2 * kTerrainBlockSide * kTerrainBlockSide;

uint32_t BlockChanges = 0;

// The cells' own copies of their blocks, made by the first print on a cell. Each copy
// keeps its address until the level changes, so a print may hold pixels of several
// cells while it makes more copies.
class PrintedCells {
public:
    // Ends the life of every pointer that Pixels or Own gave out. The -1 handles and zero sizes
    // make the next Follow take up a loaded level afresh, even one with the same handles as
    // before.
    void Forget()
    {
        ++BlockChanges;
        index_.clear();
        copies_.clear();
        map_ = set_ = -1;
        width_ = height_ = 0;
    }
    // Follows the running level: a level other than the one the copies were made on
    // drops them.
    void Follow()
    {
        // Handles and sizes are compared, not contents. A level loaded into the same handles at
        // the same size goes unnoticed, so the loader has to call Terrain_ForgetPrints.
        if (map_ == TerrainMap.BlockMap && set_ == TerrainMap.BlockSet && width_ == TerrainMap.BlockMapWidth &&
            height_ == TerrainMap.BlockMapHeight)
            return;
        Forget();
        map_ = TerrainMap.BlockMap;
        set_ = TerrainMap.BlockSet;
        width_ = std::max(TerrainMap.BlockMapWidth, 0);
        height_ = std::max(TerrainMap.BlockMapHeight, 0);
        // 0 stands for no copy, which is why copies are numbered from 1.
        index_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    int32_t Count() const { return static_cast<int32_t>(copies_.size()); }
    // Copy number of cell (x, z), 0 for none; the cell must lie on the map.
    int32_t Of(int32_t x, int32_t z) const
    {
        return index_.empty() ? 0 : index_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }
    uint8_t* Pixels(int32_t copy) const { return copies_[static_cast<size_t>(copy - 1)]->data(); }
    // The copy of cell (x, z), made from the block's pixels when the cell has none.
    uint8_t* Own(int32_t x, int32_t z, const uint8_t* block)
    {
        // Follow must have run and the cell must lie on the map, or the index is out of range. The
        // reference stays good over the push_back below, as that grows copies_ and not index_.
        int32_t& copy = index_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        if (copy == 0) {
            copies_.push_back(std::make_unique<std::array<uint8_t, kBlockBytes>>());
            std::memcpy(copies_.back()->data(), block, kBlockBytes);
            copy = Count();
        }
        return Pixels(copy);
    }

private:
    std::vector<int32_t> index_;
    // Held through pointers, so when the vector grows the pointers move and the pixels stay where
    // they are.
    std::vector<std::unique_ptr<std::array<uint8_t, kBlockBytes>>> copies_;
    MemHandle map_ = -1;
    MemHandle set_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

PrintedCells Printed;

// The ground pixels of the loaded level. A cell's block number is read from the same
// bits as the drawing reads it, so a print lands on the block that is shown.
class Ground {
public:
    Ground()
        : set_(Terrain_BlockSetOf(TerrainMap.BlockSet, 2)),
          width_(TerrainMap.BlockMapWidth),
          height_(TerrainMap.BlockMapHeight)
    {
        const uint8_t* map = TerrainMap.BlockMap >= 0 ? Mem_GetAddress(TerrainMap.BlockMap) : nullptr;
        // The block must hold the header and two bytes for each cell; otherwise cells_ stays null
        // and all reads and writes give null.
        if (map && Mem_BlockSize(TerrainMap.BlockMap) >= kTerrainGridHeader + 2 * int64_t{width_} * height_)
            cells_ = map + kTerrainGridHeader;
        // This may drop old copies, so no pixel pointer may be carried over from before a Ground
        // was made.
        Printed.Follow();
    }
    bool Valid() const { return cells_ && set_.count > 0; }
    // Block pixel (bx, bz) as shown, or null off the map or on a cell without a block.
    const uint8_t* Read(int32_t bx, int32_t bz) const
    {
        int32_t x = 0, z = 0;
        const uint8_t* block = Block(bx, bz, x, z);
        if (!block)
            return nullptr;
        // The copy wins over the shared block, so a later print sees the earlier ones on that
        // cell.
        const int32_t copy = Printed.Of(x, z);
        return (copy ? Printed.Pixels(copy) : block) + Offset(bx, bz);
    }
    // The same pixel of the cell's own copy, to be changed.
    uint8_t* Write(int32_t bx, int32_t bz) const
    {
        int32_t x = 0, z = 0;
        const uint8_t* block = Block(bx, bz, x, z);
        // The call alone makes a copy, even if the pixel is then left as it was; callers decide
        // first whether there is anything to change.
        return block ? Printed.Own(x, z, block) + Offset(bx, bz) : nullptr;
    }
    // The outermost ring of cells is never printed on.
    bool Printable(int32_t bx, int32_t bz) const
    {
        // A cell is 32 block pixels wide: on a map of 64 cells, bx runs from 32 to 2015. The
        // margin also keeps the pixels left and right of a printable one on the map.
        return bx >= 32 && bz >= 32 && bx < 32 * width_ - 32 && bz < 32 * height_ - 32;
    }

private:
    // The block shown by the cell (x, z) holding block pixel (bx, bz).
    const uint8_t* Block(int32_t bx, int32_t bz, int32_t& x, int32_t& z) const
    {
        if (!cells_ || bx < 0 || bz < 0 || bx >= 32 * width_ || bz >= 32 * height_)
            return nullptr;
        x = bx >> 5;
        z = bz >> 5;
        const int32_t cell =
            Bytes_GetLe<uint16_t>(cells_ + 2 * (static_cast<size_t>(z) * static_cast<size_t>(width_) + x));
        return Terrain_BlockPixels(set_, cell & kTerrainBlockNumberMask);
    }
    // Two bytes a pixel, 32 pixels a row: pixel (35, 2) is column 3 of row 2, entry 67, byte 134.
    static size_t Offset(int32_t bx, int32_t bz) { return 2 * static_cast<size_t>((bz & 31) * 32 + (bx & 31)); }

    TerrainBlockSet set_;
    const uint8_t* cells_ = nullptr;
    int32_t width_;
    int32_t height_;
};

// A print sprite of the given depth and where its top-left pixel lands.
struct Placed {
    TerrainSpriteImage image;
    int32_t left = 0;
    int32_t top = 0;
};

bool Place(int32_t x, int32_t z, int32_t sprite, int32_t direction, int32_t bytesPerPixel, Placed& out)
{
    // A missing sprite or one of another depth fails, so the callers can read its pixels at the
    // size they asked for.
    if (!Terrain_SpriteImage(sprite, out.image) || out.image.bytesPerPixel != bytesPerPixel)
        return false;
    const int32_t bx = x >> 1;
    const int32_t bz = z >> 1;
    const TerrainSpriteImage& s = out.image;
    // Without an origin the sprite is centred on the point. With one, directions other than 1
    // mirror its box about the point: at bx = 100, origin -4 and width 10 cover 96 to 105 as drawn
    // and 94 to 103 mirrored. The columns are not reversed here.
    if (!s.hasOrigin) {
        out.left = bx - (s.width >> 1);
        out.top = bz - (s.height >> 1);
    } else if (direction == 1) {
        out.left = bx + s.originX;
        out.top = bz + s.originY;
    } else {
        out.left = bx - (s.originX + s.width);
        out.top = bz + s.originY;
    }
    return true;
}

uint16_t SpritePixel16(const TerrainSpriteImage& s, int32_t c, int32_t r)
{
    // Outside the sprite counts as empty, so Terrain_PrintBlend can ask for neighbours past the
    // edge.
    if (c < 0 || r < 0 || c >= s.width || r >= s.height)
        return 0;
    return Pixel_Load(s.pixels + 2 * (static_cast<size_t>(r) * static_cast<size_t>(s.width) + static_cast<size_t>(c)));
}

// Footprints and tracks: the average of the sprite pixel, its place and the places
// left and right of it is stored one pixel to the right.
template <class PixelOf>
void Average(const Placed& p, int32_t direction, PixelOf pixelOf)
{
    const Ground ground;
    if (!ground.Valid())
        return;
    const TerrainSpriteImage& s = p.image;
    // Columns must run left to right. Each result lands one pixel to the right and is the centre
    // of the next step, so the print smears along the row.
    for (int32_t r = 0; r < s.height; ++r) {
        for (int32_t c = 0; c < s.width; ++c) {
            const int32_t px = p.left + c;
            const int32_t pz = p.top + r;
            uint16_t sprite = 0;
            if (!ground.Printable(px, pz) || !pixelOf(direction == 2 ? s.width - 1 - c : c, r, sprite))
                continue;
            const uint8_t* centre = ground.Read(px, pz);
            const uint8_t* left = ground.Read(px - 1, pz);
            // Making the copy here leaves centre and left valid: they may still point into the
            // shared block, whose pixels the new copy repeats.
            uint8_t* right = centre && left ? ground.Write(px + 1, pz) : nullptr;
            if (!right)
                continue;
            const Rgb a = Split(sprite), b = Split(Pixel_Load(centre)), l = Split(Pixel_Load(left)),
                      rr = Split(Pixel_Load(right));
            // Four equal parts: sprite 8 over three ground values of 16 gives 56 >> 2 = 14.
            Pixel_Store(right, Join({(a.r + b.r + l.r + rr.r) >> 2, (a.g + b.g + l.g + rr.g) >> 2,
                                     (a.b + b.b + l.b + rr.b) >> 2}));
        }
    }
}

void Darken(uint8_t* block)
{
    for (int32_t i = 0; block && i < kTerrainBlockSide * kTerrainBlockSide; ++i) {
        const int16_t p = static_cast<int16_t>(Pixel_Load(block + 2 * i));
        // The mask removes the bit that each channel drops into its neighbour, and the sign bit
        // repeated by the shift: 0xFFFF becomes 0x7BEF, that is 15, 31, 15.
        Pixel_Store(block + 2 * i, static_cast<uint16_t>((p >> 1) & 0x7BEF));
    }
}

}  // namespace

void Terrain_ForgetPrints() { Printed.Forget(); }

const uint8_t* Terrain_PrintedPixels(int32_t x, int32_t z, int32_t& copy)
{
    // Without this, the first query after a level change could answer with a copy from the old
    // level.
    Printed.Follow();
    copy = x >= 0 && z >= 0 && x < TerrainMap.BlockMapWidth && z < TerrainMap.BlockMapHeight ? Printed.Of(x, z) : 0;
    return copy ? Printed.Pixels(copy) : nullptr;
}

int32_t Terrain_PrintedCount()
{
    Printed.Follow();
    return Printed.Count();
}

void Terrain_DarkenBlocks()
{
    // Nothing here remembers an earlier call, so a second one would halve again: 31, then 15, then
    // 7.
    if (TerrainMap.PaletteSlot != -1)
        return;
    const TerrainBlockSet set = Terrain_BlockSetOf(TerrainMap.BlockSet, 2);
    for (int32_t n = 1; n <= set.count; ++n) {
        uint8_t* block = Terrain_BlockPixels(set, n);
        Darken(block);
    }
    // Existing copies hold pixels taken before the halving and need their own pass. Copies made
    // later start from the darkened block.
    Printed.Follow();
    for (int32_t copy = 1; copy <= Printed.Count(); ++copy)
        Darken(Printed.Pixels(copy));
    ++BlockChanges;
}

uint32_t Terrain_BlockChanges() { return BlockChanges; }

void Terrain_CountBlockChange() { ++BlockChanges; }

void Terrain_Scuff(int32_t, int32_t x, int32_t z, int32_t)
{
    if (Game.SmallCells)
        return;
    const Ground ground;
    const int32_t bx = x >> 1;
    const int32_t bz = z >> 1;
    for (int32_t k = 0; k < 8; ++k) {
        // Each offset runs from -3 to 0, so the eight picks fall in the 4 x 4 square that ends at
        // (bx, bz), and the same pixel may be picked twice. Both numbers are drawn even for a pick
        // off the map.
        const int32_t px = bx - 3 + (Maths_Random() & 3);
        const int32_t pz = bz - 3 + (Maths_Random() & 3);
        const uint8_t* shown = ground.Read(px, pz);
        if (!shown)
            continue;
        Rgb c = Split(Pixel_Load(shown));
        if (c.r < 8 && c.g < 16 && c.b < 4)
            continue;   // at the floor: nothing to change, no copy to make
        // Each channel has its own floor and stops alone: (10, 20, 5) becomes (9, 18, 2), and the
        // next time blue stays at 2. The thresholds exceed the steps, so no channel goes negative.
        if (c.r >= 8)
            c.r -= 1;
        if (c.g >= 16)
            c.g -= 2;
        if (c.b >= 4)
            c.b -= 3;
        Pixel_Store(ground.Write(px, pz), Join(c));
    }
}

void Terrain_PrintFootprint(int32_t, int32_t x, int32_t z, int32_t sprite, int32_t direction)
{
    Placed p;
    if (Game.SmallCells || !Place(x, z, sprite, direction, 2, p))
        return;
    // Colour 0 is the empty pixel of a 16-bit sprite and leaves the ground alone.
    Average(p, direction, [&](int32_t c, int32_t r, uint16_t& out) {
        out = SpritePixel16(p.image, c, r);
        return out != 0;
    });
}

void Terrain_PrintTracks(int32_t, int32_t x, int32_t z, int32_t sprite, int32_t palette, int32_t direction)
{
    Placed p;
    if (Game.SmallCells || !Place(x, z, sprite, direction, 1, p))
        return;
    const uint8_t* colours = Palette_GetAddress(palette);
    if (!colours)
        return;
    // Average passes places inside the sprite, so the index needs no bounds test. Emptiness goes
    // by the index and not the colour: a palette entry that is black still prints.
    Average(p, direction, [&](int32_t c, int32_t r, uint16_t& out) {
        const uint8_t index = p.image.pixels[static_cast<size_t>(r) * static_cast<size_t>(p.image.width) +
                                             static_cast<size_t>(c)];
        out = Pixel_Load(colours + 2 * index);
        return index != 0;
    });
}

void Terrain_PrintBlend(int32_t, int32_t x, int32_t z, int32_t sprite, int32_t direction)
{
    Placed p;
    if (Game.SmallCells || !Place(x, z, sprite, direction, 2, p))
        return;
    const Ground ground;
    const TerrainSpriteImage& s = p.image;
    // Each ground pixel is written at most once, from its own old value, so the order of the loops
    // does not matter here, unlike in Average.
    for (int32_t r = 0; r < s.height; ++r) {
        for (int32_t c = 0; c < s.width; ++c) {
            const int32_t px = p.left + c;
            const int32_t pz = p.top + r;
            const uint8_t* shown = ground.Printable(px, pz) ? ground.Read(px, pz) : nullptr;
            if (!shown)
                continue;
            const Rgb g = Split(Pixel_Load(shown));
            if (const uint16_t sp = SpritePixel16(s, c, r)) {
                const Rgb a = Split(sp);
                // One part sprite to two parts ground: 30 over 12 gives 54 / 3 = 18.
                Pixel_Store(ground.Write(px, pz), Join({(a.r + 2 * g.r) / 3, (a.g + 2 * g.g) / 3, (a.b + 2 * g.b) / 3}));
                continue;
            }
            // An empty pixel takes colour from the first filled neighbour in this order, one part
            // to four of ground: 30 beside 12 gives 78 / 5 = 15. The border stays inside the
            // sprite's rectangle, since pixels beyond it are not visited.
            constexpr int32_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            for (const auto& n : kNeighbours) {
                if (const uint16_t np = SpritePixel16(s, c + n[0], r + n[1])) {
                    const Rgb a = Split(np);
                    Pixel_Store(ground.Write(px, pz), Join({(a.r + 4 * g.r) / 5, (a.g + 4 * g.g) / 5, (a.b + 4 * g.b) / 5}));
                    break;
                }
            }
        }
    }
}

void Terrain_PrintMark(int32_t, int32_t x, int32_t z, int32_t sprite)
{
    Placed p;
    if (Game.SmallCells || x == 0 || z == 0 || !Place(x, z, sprite, 1, 2, p))
        return;
    const Ground ground;
    const TerrainSpriteImage& s = p.image;
    for (int32_t r = 0; r < s.height; ++r) {
        for (int32_t c = 0; c < s.width; ++c) {
            const uint16_t sp = SpritePixel16(s, c, r);
            // The write is asked for last, so a cell that lies just under empty sprite pixels gets
            // no copy.
            uint8_t* pixel = sp && ground.Printable(p.left + c, p.top + r) ? ground.Write(p.left + c, p.top + r) : nullptr;
            if (!pixel)
                continue;
            const Rgb a = Split(sp), g = Split(Pixel_Load(pixel));
            // Bright sprite pixels darken most. Each channel stops at 0, as a negative one would
            // spoil the others in Join: ground 10 less sprite 14 gives 0.
            Pixel_Store(pixel, Join({std::max(g.r - a.r, 0), std::max(g.g - a.g, 0), std::max(g.b - a.b, 0)}));
        }
    }
}

void Terrain_PrintFoundation(int32_t type, int32_t x, int32_t z)
{
    if (Game.SmallCells || !BuildingType_IsId(type))
        return;
    const BuildingType& t = BuildingTypeTable[static_cast<size_t>(type)];
    const int32_t w = std::clamp(t.MudColumns, 0, kBuildingGrid);
    const int32_t h = std::clamp(t.MudRows, 0, kBuildingGrid);
    // An odd count moves the pattern back by 16 world units, half a cell.
    if (w & 1)
        x -= 16;
    if (h & 1)
        z -= 16;
    for (int32_t i = 0; i < h; ++i) {
        for (int32_t j = 0; j < w; ++j) {
            const int32_t m = t.MudTile[static_cast<size_t>(j)][static_cast<size_t>(i)];
            // Tile 0 prints nothing. Tiles 1 to 10 pick sprites 0 to 9 and higher ones wrap, 11 to
            // sprite 0; the added 10 keeps a negative tile in range, -3 giving sprite 6.
            if (m != 0)
                Terrain_PrintBlend(-1, x + 32 * j, z + 32 * i,
                                   TerrainMap.DirtSprites[static_cast<size_t>(((m - 1) % 10 + 10) % 10)], 1);
        }
    }
}
