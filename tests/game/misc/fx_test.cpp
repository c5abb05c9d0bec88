// The effect table: the effect list, creation and its limits, owners, the update pass,
// what each type does over its ticks, the wire form and the drawing.

#include "game/misc/fx.h"

#include <gtest/gtest.h>

#include "game/misc/fxtypes.h"
#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"
#include "tools/datawriters/fx_writer.h"
#include "tools/gendata/dataset.h"

namespace {

class FxTest : public objecttest::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        FxSoundTable = {};
        FxCount = 0;
        FxArt_Clear();
    }
    void TearDown() override
    {
        FxCount = 0;
        FxArt_Clear();
        ObjectFixture::TearDown();
    }
    void PutArt()
    {
        static const std::vector<datawriters::FxArtFile> art = datawriters::FxArtFiles();
        for (const datawriters::FxArtFile& f : art)
            Put({{test::GamePath(f.name), f.bytes}});
    }
    static FxEffect& Fx(int32_t row) { return FxTable[static_cast<size_t>(row)]; }
};

TEST_F(FxTest, TheListSetsTheSoundOfEachTypeLoadsTheArtAndEmptiesTheTable)
{
    PutArt();
    Put("fxlist.txt", "Sound 40\nFX 2\nSound 7\n# a comment\nFX 3\nSound -1\nFX 25\nSound 9\nFX 4\nsound 8\n"
                      "FX -3\nSound 5\n");
    FxSoundTable[3] = {12, 1};   // from an earlier level
    FxCount = 17;
    EXPECT_EQ(Fx_Load("fxlist.txt"), 1);
    EXPECT_EQ(FxSoundTable[0].sample, 40);   // before any FX line: type 0
    EXPECT_EQ(FxSoundTable[0].flag, 1);
    EXPECT_EQ(FxSoundTable[2].sample, 7);
    EXPECT_EQ(FxSoundTable[3].sample, -1);   // silenced
    EXPECT_EQ(FxSoundTable[3].flag, 0);
    EXPECT_EQ(FxSoundTable[4].flag, 0);      // the key is compared with its case
    EXPECT_EQ(FxCount, 0);
    EXPECT_GE(FxArt.explosion[2][49], 0);
    EXPECT_GE(FxArt.alienPalette[9], 0);
    EXPECT_EQ(VehicleExitArt[0].lastFrame, -1);
    EXPECT_EQ(VehicleExitArt[3].lastPart[1], 3);
    EXPECT_EQ(VehicleExitArt[5].lastFrame, 0);
    EXPECT_EQ(VehicleExitArt[4].mode[0][1], 0x40000002u);
}

TEST_F(FxTest, TheGeneratedDataSetHoldsTheListAndEveryPicture)
{
    gendata::DataSet set;
    gendata::AddBuildings(set);   // the scorch marks come with the buildings
    gendata::AddEffects(set);
    data_->Put("QJ_DATA.WAD", set.Library("QJ_DATA.WAD").Build());
    ASSERT_EQ(YRL_OpenLibrary("QJ_DATA.WAD", 1), YRL_LISTED);
    ASSERT_EQ(Fx_Load("fxlist.txt"), 1);
    EXPECT_GE(FxArt.scorch[0], 0);
    EXPECT_GE(FxArt.barracksDoor[15], 0);
    EXPECT_EQ(FxSoundTable[19].flag, 0);
}

TEST_F(FxTest, AMissingListChangesNothingButForgetsTheArt)
{
    FxCount = 5;
    FxArt.scorch[0] = 3;
    EXPECT_EQ(Fx_Load("nothing.txt"), 0);
    EXPECT_EQ(FxCount, 5);
    EXPECT_EQ(FxArt.scorch[0], -1);
}

TEST_F(FxTest, PackingForOnePlayerKeepsTheEndedEffectsOfOthers)
{
    FxCount = 4;
    for (int32_t i = 0; i < 4; ++i) {
        Fx(i) = FxEffect{};
        Fx(i).KEY = i;
        Fx(i).OwnerPlayer = static_cast<uint8_t>(i % 2);
        Fx(i).X = 64 << 16;
    }
    Fx_Kill(0);
    Fx_Kill(1);
    Fx_Kill(4);   // past the count: nothing
    Fx_Compact(1);
    ASSERT_EQ(FxCount, 3);
    EXPECT_EQ(Fx(1).KEY, 2);
    Fx_Compact(-1);
    ASSERT_EQ(FxCount, 2);
    EXPECT_EQ(Fx(0).KEY, 2);
}

}  // namespace
