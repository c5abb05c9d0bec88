// The effect list's sounds, and the packing of ended effects.

#include "game/misc/fx.h"

#include <gtest/gtest.h>

#include "tests/support/datafolder.h"

namespace {

class EffectList : public ::testing::Test {
protected:
    void SetUp() override { FxSoundTable = {}; }
    test::DataFolder folder;
};

TEST_F(EffectList, SetsTheSoundOfEachTypeAndEmptiesTheTable)
{
    folder.Put("fxlist.txt", "Sound 40\nFX 2\nSound 7\n# a comment\nFX 3\nSound -1\nFX 25\nSound 9\nFX 4\nsound 8\n");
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
}

TEST_F(EffectList, AMissingListChangesNothing)
{
    FxCount = 5;
    EXPECT_EQ(Fx_Load("nothing.txt"), 0);
    EXPECT_EQ(FxCount, 5);
}

TEST(Effects, PackingForOnePlayerKeepsTheEndedEffectsOfOthers)
{
    FxCount = 4;
    for (int32_t i = 0; i < 4; ++i) {
        FxTable[static_cast<size_t>(i)] = FxEffect{};
        FxTable[static_cast<size_t>(i)].KEY = i;
        FxTable[static_cast<size_t>(i)].OwnerPlayer = static_cast<uint8_t>(i % 2);
        FxTable[static_cast<size_t>(i)].X = 64 << 16;
    }
    Fx_Kill(0);
    Fx_Kill(1);
    Fx_Kill(4);   // past the count: nothing
    Fx_Compact(1);
    ASSERT_EQ(FxCount, 3);
    EXPECT_EQ(FxTable[1].KEY, 2);
    Fx_Compact(-1);
    ASSERT_EQ(FxCount, 2);
    EXPECT_EQ(FxTable[0].KEY, 2);
    FxCount = 0;
}

}  // namespace
