// The cloud overlay (grid changes, pieces, drawing, animation) and the radar rings that
// sweep it.
#include "engine/portals/portals.h"
#include "game/terain/cloud.h"
#include "game/terain/drawing.h"
#include "game/terain/radar.h"
#include "tests/game/terain/terraintest.h"

namespace {

// Checks the cloud overlay, a grid of 64-unit cells that holds both a covered flag and the edge
// piece to draw for each cell, and the radar rings that write into it over time. Tests load a
// uniform level, fill the overlay to reach a known state, change it through the cloud or radar
// calls, and read flags and pieces straight from the grids' memory. Drawing tests also need a
// selected portal, whose pixels they compare with the loaded pictures. The overlay, the portals
// and the ring table are global, so each test sets them up afresh.
class OverlayTest : public terraintest::TerrainFixture {
protected:
    void SetUp() override
    {
        TerrainFixture::SetUp();
        Portal_Init();
        // Emptying the ring table makes handles start at 0, which the radar tests count on.
        RadarRings = {};
    }
    void TearDown() override
    {
        // Portals go before the base fixture is torn down, the reverse of the order in SetUp.
        Portal_DestroyAll();
        TerrainFixture::TearDown();
    }
    // A 16-bit level of side x side cells (the overlay has the same size), or an 8-bit
    // one of 2 side x 2 side 32-unit cells (SmallCells: the same overlay).
    void LoadLevel(int32_t side, bool eight = false)
    {
        datawriters::LevelSpec spec;
        const int32_t cells = eight ? 2 * side : side;
        spec.blockMapWidth = spec.blockMapHeight = cells;
        spec.blockCells.assign(static_cast<size_t>(cells * cells), datawriters::BlockCell(1));
        spec.blocks = {eight ? datawriters::SolidBlock8(1) : datawriters::SolidBlock16(0x07E0)};
        if (eight)
            spec.palette.assign(256, 0x07E0);
        // Collision cells are 32 units in both kinds of level, so there are two for each overlay
        // cell along an axis.
        spec.collisionWidth = spec.collisionHeight = 2 * side;
        spec.collisionCells.assign(static_cast<size_t>(4 * side * side), datawriters::kGrass);
        Load(spec);
    }
    static int32_t Covered(int32_t x, int32_t z)
    {
        // There is no range check, so callers must pass cells inside the overlay.
        return Mem_GetAddress(TerrainMap.CloudGrid)[TerrainMap.CloudGridOffset + z * TerrainMap.OverlayWidth + x];
    }
    static int32_t Piece(int32_t x, int32_t z)
    {
        // Each cell has a four-byte record, of which one byte is the piece number.
        return Mem_GetAddress(TerrainMap.CloudPieces)[4 * (z * TerrainMap.OverlayWidth + x) + kCloudPieceByte];
    }
    static int32_t CoveredCount()
    {
        int32_t n = 0;
        for (int32_t z = 0; z < TerrainMap.OverlayHeight; ++z)
            for (int32_t x = 0; x < TerrainMap.OverlayWidth; ++x)
                n += Covered(x, z);
        // The sum is a count because a covered cell holds 1 and a clear one 0.
        return n;
    }
};

TEST_F(OverlayTest, ClearFillLeavesTheBorderRingsAndFullFillCoversAll)
{
    LoadLevel(30);
    Cloud_Fill(1);
    EXPECT_EQ(CoveredCount(), 900);
    // The border pieces below are present although no cell is covered any more: flag and piece are
    // separate data.
    Cloud_Fill(0);
    EXPECT_EQ(CoveredCount(), 0);
    const struct {
        int32_t x, z, piece;
    } cells[] = {
        {0, 0, 1},   {29, 15, 1}, {15, 29, 1},           // the outermost ring: full cloud
        {1, 1, 10},  {15, 1, 6},  {28, 1, 11},           // top presets 185, 49, 115
        {1, 15, 4},  {28, 15, 8},                        // sides 152, 98
        {1, 28, 13}, {15, 28, 2}, {28, 28, 12},          // bottom presets 220, 196, 230
        {2, 2, 0},   {15, 15, 0},                        // inside: nothing
    };
    for (const auto& c : cells)
        EXPECT_EQ(Piece(c.x, c.z), c.piece) << c.x << "," << c.z;
}

TEST_F(OverlayTest, RevealOpensASquareWhosePiecesFollowTheirNeighbours)
{
    LoadLevel(30);
    Cloud_Fill(1);
    // A half size of n opens 2n - 1 cells, centred on the given cell: 2 gives 9 to 11, and further
    // down 8 gives rows 8 to 22.
    Cloud_Reveal(10, 10, 2, 2);
    EXPECT_EQ(CoveredCount(), 900 - 9);
    for (int32_t z = 9; z <= 11; ++z)
        for (int32_t x = 9; x <= 11; ++x)
            EXPECT_EQ(Covered(x, z), 0);
    EXPECT_EQ(Cloud_NeighbourMask(10, 10), 0);
    EXPECT_EQ(Piece(10, 10), 0);
    // The mask has one bit for each covered neighbour. Here the three cells above are covered, 49
    // = 32 + 16 + 1; the corner (9, 9) has five, 185 = 128 + 32 + 16 + 8 + 1.
    EXPECT_EQ(Cloud_NeighbourMask(10, 9), 49);
    EXPECT_EQ(Piece(10, 9), 6);
    EXPECT_EQ(Cloud_NeighbourMask(9, 9), 185);
    EXPECT_EQ(Piece(9, 9), 10);

    // Halves 4 and 8: 7 columns by 15 rows, every changed row re-autotiled.
    Cloud_Fill(1);
    Cloud_Reveal(15, 15, 4, 8);
    EXPECT_EQ(CoveredCount(), 900 - 7 * 15);
    for (int32_t z = 8; z <= 22; ++z)
        EXPECT_EQ(Piece(12, z), CloudAutotileTable[static_cast<size_t>(Cloud_NeighbourMask(12, z))]) << z;
    Cloud_Cover(15, 15, 4, 8);
    EXPECT_EQ(CoveredCount(), 900);
}

TEST_F(OverlayTest, CoveredAnswersOnlyInsideTheWorld)
{
    LoadLevel(30);
    Cloud_Fill(1);
    EXPECT_EQ(Cloud_IsCovered(0, 0), 1);
    EXPECT_EQ(Cloud_IsCovered(-1, 0), 0);
    EXPECT_EQ(Cloud_IsCovered(0, TerrainMap.WorldDepth), 0);
    EXPECT_EQ(Cloud_IsCovered(TerrainMap.WorldWidth - 1, TerrainMap.WorldDepth - 1), 1);
    Cloud_SetCell(3, 4, 0);
    EXPECT_EQ(Cloud_IsCovered(3 * 64 + 63, 4 * 64), 0);
    // Without a range check on the column, a row by row grid would take (-1, 4) for (29, 3) and
    // (30, 4) for (0, 5). The count of 899 shows that only cell (3, 4) changed.
    Cloud_SetCell(-1, 4, 0);   // outside: nothing
    Cloud_SetCell(30, 4, 0);
    EXPECT_EQ(CoveredCount(), 899);
}

TEST_F(OverlayTest, SmallCellsKeepTheLastOverlayRowOutOfRectanglesAndAnswers)
{
    LoadLevel(20, true);
    ASSERT_EQ(Game.SmallCells, 1);
    ASSERT_EQ(TerrainMap.CloudRows, 19);
    Cloud_Fill(0);
    // Half size 4 around row 19 would span rows 16 to 22; it is cut after row 18.
    Cloud_Cover(10, 19, 4, 4);
    EXPECT_EQ(Covered(10, 19), 0);   // the rectangle stops above the last row
    EXPECT_EQ(Covered(10, 18), 1);
    Cloud_Fill(0);
    const int32_t pieceBelow = Piece(10, 19);
    Cloud_SetCell(10, 19, 1);
    EXPECT_EQ(Covered(10, 19), 1);            // the cell changes
    EXPECT_EQ(Piece(10, 19), pieceBelow);     // its own row is not re-autotiled
    EXPECT_EQ(Piece(10, 18), CloudAutotileTable[static_cast<size_t>(Cloud_NeighbourMask(10, 18))]);
    // The cell itself holds 1 by now, but its row lies beyond CloudRows and so answers as
    // uncovered.
    EXPECT_EQ(Cloud_IsCovered(10 * 64, 19 * 64), 0);
}

TEST_F(OverlayTest, CoveredCellsDrawTheFillClearOnesTheirPieceOrNothing)
{
    LoadLevel(30);
    Cloud_Fill(1);
    Cloud_Reveal(10, 10, 2, 2);
    const int32_t portal = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
    Portal_Select(portal);
    // This colour stands in for the ground, so any pixel that still shows it was not drawn over.
    Portal_Clear(0x1234);
    Cloud_Draw(64, 64, 5, 5, 0, 0, 8, 8, 0);   // cells 8..12 at 64-pixel tiles
    const Portal& p = *Portal_GetInfo(portal);
    const auto at = [&](int32_t cx, int32_t cz, int32_t c, int32_t r) {
        // Cell (8, 8) starts 64 pixels in on both axes. The stride counts bytes and a pixel takes
        // two.
        return Pixel_Load(Portal_PixelBase(p) + static_cast<size_t>(64 + 64 * (cz - 8) + r) * p.stride +
                          2 * (64 + 64 * (cx - 8) + c));
    };
    // A piece's pixels; a piece that lost its picture fails here instead of being read.
    const auto piece = [](int32_t set, int32_t variant) {
        return TerrainMap.CloudPieceSprites[static_cast<size_t>(set)].Pixels[static_cast<size_t>(variant)];
    };
    const auto image = [](const uint8_t* pixels, int32_t c, int32_t r) { return Pixel_Load(pixels + 2 * (64 * r + c)); };
    // The middle of the hole shows the ground.
    EXPECT_EQ(at(10, 10, 5, 5), 0x1234);
    // A covered cell: the fill variant of its slot.
    const int32_t slot = (8 * 30 + 8) & 127;
    const int32_t variant = TerrainMap.CloudFillVariants[slot];
    const uint8_t* fill = piece(0, variant);
    ASSERT_NE(fill, nullptr) << "fill variant " << variant;
    EXPECT_EQ(at(8, 8, 7, 9), image(fill, 7, 9));
    // The top middle of the hole: piece 6, variant 0, its colour 0 transparent.
    const uint8_t* top = piece(5, 0);
    ASSERT_NE(top, nullptr);
    int32_t shown = 0, kept = 0;
    for (int32_t r = 0; r < 64; ++r)
        for (int32_t c = 0; c < 64; ++c) {
            const uint16_t v = image(top, c, r);
            EXPECT_EQ(at(10, 9, c, r), v == 0 ? 0x1234 : v);
            (v == 0 ? kept : shown) += 1;
        }
    // Both counts must be above zero, or a picture that is wholly opaque or wholly transparent
    // would pass without testing the other case.
    EXPECT_GT(shown, 0);
    EXPECT_GT(kept, 0);
}

TEST_F(OverlayTest, DriftCyclesAndTheFlickerLeavesTheGamesRandomSequenceAlone)
{
    LoadLevel(30);
    Cloud_Fill(1);
    const int32_t portal = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
    Portal_Select(portal);
    int32_t i = 0, j = 0;
    Rand_GetIndex(&i, &j);
    const int32_t expected = Maths_Random();
    // Putting the indices back makes the next draw produce the expected value again, unless the
    // frames in between used the game's generator.
    Rand_SetIndex(i, j);
    const auto variants = TerrainMap.CloudFillVariants;
    std::vector<int32_t> phases;
    for (int32_t f = 0; f < 65; ++f) {
        View_DrawClouds(1000, 1000, 448, 448, f % 3);
        phases.push_back(TerrainMap.CloudPhase);
    }
    EXPECT_EQ(phases[0], 64);
    EXPECT_EQ(phases[62], 4032);
    // The phase grows by 64 a frame and wraps at 4096: frame 62 gives 63 * 64 = 4032 and the next
    // one 0.
    EXPECT_EQ(phases[63], 0);
    EXPECT_EQ(Maths_Random(), expected);
    EXPECT_NE(TerrainMap.CloudFillVariants, variants);
    for (uint8_t v : TerrainMap.CloudFillVariants)
        EXPECT_LT(v, TerrainMap.CloudPieceSprites[0].Count);
}

TEST_F(OverlayTest, RadarRingsCentreClampAndRefuseAnEleventh)
{
    LoadLevel(40);
    const struct {
        int32_t x, z, maxRadius, rate;
        int16_t cx, cz, wantMax, wantRate;
    } cases[] = {
        {1000, 2000, 12, 3, 16, 31, 12, 3},
        {992, 0, 40, 100, 16, 0, 10, 4},
        {31, 95, -1, -1, 0, 1, 10, 4},
    };
    for (const auto& c : cases) {
        const int32_t h = RadarRing_Create(c.x, c.z, c.maxRadius, c.rate, 0);
        ASSERT_GE(h, 0);
        const RadarRing& r = RadarRings[static_cast<size_t>(h)];
        EXPECT_EQ(std::tie(r.CentreXp, r.CentreYp, r.MaxRadius, r.UpdateRate), std::tie(c.cx, c.cz, c.wantMax, c.wantRate))
            << c.x << "," << c.z;
    }
    // The three cases above still hold slots 0 to 2.
    for (int32_t n = 3; n < kRadarRings; ++n)
        EXPECT_EQ(RadarRing_Create(500, 500, 12, 2, 0), n);
    EXPECT_EQ(RadarRing_Create(500, 500, 12, 2, 0), -1);
    RadarRing_Free(4);
    RadarRing_Free(10);   // ignored
    // The freed slot is used again, so a handle kept after its ring was freed may come to name
    // another ring.
    EXPECT_EQ(RadarRing_Create(500, 500, 12, 2, 0), 4);
}

TEST_F(OverlayTest, RadarRingGrowsTurnByTurnAndCoversItsDisc)
{
    LoadLevel(40);
    Cloud_Fill(0);
    const int32_t h = RadarRing_Create(20 * 64, 20 * 64, 12, 1, 1);
    ASSERT_EQ(h, 0);
    EXPECT_EQ(Covered(20, 20), 1);   // the centre at once
    // A reference, so the loops below see the radius change as the ring is updated.
    const RadarRing& r = RadarRings[0];
    int32_t steps = 0;
    while (r.CurrentRadius == 32) {
        RadarRing_Update(h);
        ++steps;
    }
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(r.AngularIncr, 512);
    // The first step at radius 64 writes the rim cell straight up the ray (angle 0).
    RadarRing_Update(h);
    EXPECT_EQ(Covered(20, 21), 1);
    while (r.CurrentRadius < 96)
        RadarRing_Update(h);
    // The angle step shrinks as the radius grows. At this rate the checked values fit 32768 /
    // radius with the fraction dropped: 512 at 64, 341 at 96 and 42 at 768.
    EXPECT_EQ(r.AngularIncr, 341);
    RadarRing_SetPaused(h, 1);
    // This one is a copy, taken to compare with the live ring after an update that must do
    // nothing.
    const RadarRing paused = r;
    RadarRing_Update(h);
    EXPECT_EQ(r.CurrentAngle, paused.CurrentAngle);
    RadarRing_SetPaused(h, 0);
    // The radius limit of 12 is in cells: 12 * 64 = 768.
    while (r.CurrentRadius < 768)
        RadarRing_Update(h);
    EXPECT_EQ(r.AngularIncr, 42);
    // After many turns at full size every cell within 2 cells of the centre is covered.
    for (int32_t n = 0; n < 4000; ++n)
        RadarRing_Update(h);
    EXPECT_EQ(r.CurrentRadius, 768);
    for (int32_t z = 18; z <= 22; ++z)
        for (int32_t x = 18; x <= 22; ++x)
            EXPECT_EQ(Covered(x, z), 1) << x << "," << z;
}

TEST_F(OverlayTest, RadarRingStepsEveryRateLessOneTicks)
{
    LoadLevel(40);
    const int32_t h = RadarRing_Create(640, 640, 12, 4, 0);
    const RadarRing& r = RadarRings[static_cast<size_t>(h)];
    RadarRing_Update(h);
    // Rate 4 means one step every three updates, so the angle is still 0 after two.
    RadarRing_Update(h);
    EXPECT_EQ(r.CurrentAngle, 0);
    RadarRing_Update(h);
    EXPECT_EQ(r.CurrentAngle, 341);
    RadarRing_Update(99);   // ignored
}

}  // namespace

namespace {

TEST(TerrainDebugPrint, TextsStartingBelowASpacePrintNothing)
{
    EXPECT_EQ(Terrain_DebugPrint(0, 0, "%s", ""), 0);
    // The check is on the formatted text, not the format: character 31 comes out first and is one
    // below the space, 32.
    EXPECT_EQ(Terrain_DebugPrint(0, 0, "%c%d", 31, 5), 0);
}

}  // namespace
