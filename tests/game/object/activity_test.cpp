// Animation sets read from a kind's activity.txt.

#include "game/object/activity.h"

#include <memory>

#include "game/gamebeg/calls.h"

#include "tests/game/object/objecttest.h"
#include "tests/support/gamefiles.h"
#include "tools/datawriters/activity_writer.h"
#include "tools/datawriters/palette_writer.h"

namespace {

using namespace objecttest;
using datawriters::ActivityBlock;
using datawriters::ActivityDirection;

// Adds one object type and an empty animation set to the shared object fixture; tests write an
// activity.txt, load it and inspect the set.
class ActivityTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // The base set-up has to run before AddType, which needs the type table it prepares.
        ObjectFixture::SetUp();
        type_ = AddType("HumanTank");
        set_ = std::make_unique<ActivitySet>();
        // The counter is global and grows with each keyword read, so it must start at 0 for the
        // exact count checked later.
        ActivityLoadCounter = 0;
    }

    void Sprites(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            test::PutSprite(*data_, std::string("gfx\\tank\\") + n);
    }
    // Writes the text as the kind's activity.txt, replacing an earlier one, and returns the
    // loader's result: 1 when read, 0 when the file is missing.
    int32_t Load(const std::string& text)
    {
        Put("gfx/tank/activity.txt", text);
        return Activity_Load(type_, "gfx\\tank", *set_);
    }

    int32_t type_ = -1;
    // The type's anim pointer refers to this set without owning it, so the set has to outlive any
    // use of the type.
    std::unique_ptr<ActivitySet> set_;
};

TEST_F(ActivityTest, ReadsFramesShadowsDirectionsAndPalettes)
{
    Sprites({"a0", "a1", "s0", "b0"});
    Put({{"gfx\\tank\\tank.pal", datawriters::PaletteFile16(std::vector<uint16_t>(256, 0x1234))}});
    // In order: direction 0, plot mode, direction value 7, switch frame 1, the frame names and the
    // fire frame. East and west give no fire frame.
    ActivityDirection north{0, "PLAIN", 7, 1, {"a0", "a1"}, 1};
    ActivityDirection east{3, "XFLIP", 9, 0, {"b0"}, std::nullopt};
    ActivityDirection west{4, "Mirror", 2, 0, {"b0"}, std::nullopt};   // only XFLIP mirrors
    datawriters::ActivitySpec spec;
    spec.activities = {ActivityBlock{2, {"s0"}, {north, east, west}}};
    spec.palettes = {"tank.pal"};
    ASSERT_EQ(Load(datawriters::ActivityFile(spec)), 1);

    const ActivitySet& s = *set_;
    // Loading also links the set to its type, so the type needs no separate step.
    EXPECT_EQ(TypeTable[static_cast<size_t>(type_)].anim, set_.get());
    // The arrays are indexed by direction first and activity second, here direction 0 of activity
    // 2. Shadows belong to the activity alone.
    EXPECT_EQ(s.frameCount[0][2], 2);
    EXPECT_GE(s.frames[0][2][1], 0);
    EXPECT_EQ(s.fireFrame[0][2], 1);
    EXPECT_EQ(s.directionValue[0][2], 7);
    EXPECT_EQ(s.switchFrame[0][2], 1);
    EXPECT_EQ(s.plotMode[0][2], kPlotPlain);
    EXPECT_EQ(s.frameCount[3][2], 1);
    EXPECT_EQ(s.plotMode[3][2], kPlotMirrored);
    EXPECT_EQ(s.plotMode[4][2], kPlotPlain);
    EXPECT_EQ(s.directionValue[3][2], 9);
    EXPECT_EQ(s.plotMode[5][9], kPlotPlain);   // every mode starts plain
    EXPECT_EQ(s.shadowCount[2], 1);
    EXPECT_GE(s.shadows[2][0], 0);
    EXPECT_EQ(s.paletteCount, 1);
    EXPECT_GE(s.palettes[0], 0);
    EXPECT_EQ(s.spare[15], -1);
    // ACTIVITY, SHADOW, 3 x (DIRECTION, FRAMES), FIREFRAME, EVENTLIST, PALETTE
    EXPECT_EQ(ActivityLoadCounter, 11);
}

TEST_F(ActivityTest, LayoutVariants)
{
    Sprites({"f0", "f1"});
    // The palette file exists, so the count of 0 below comes from the block's place in the text
    // and not from a failed load.
    Put({{"gfx\\tank\\p.pal", datawriters::PaletteFile16(std::vector<uint16_t>(256, 0))}});
    // FRAMES before any DIRECTION fills direction 0; a PALETTE block before the last
    // ACTIVITY is forgotten.
    ASSERT_EQ(Load("PALETTE 1\np.pal\nACTIVITY 1\nFRAMES 2\nf0\nf1\nFIREFRAME 1\nACTIVITY 3\nFRAMES 1\nf1\n"), 1);
    EXPECT_EQ(set_->frameCount[0][1], 2);
    EXPECT_EQ(set_->fireFrame[0][1], 1);
    EXPECT_EQ(set_->frameCount[0][3], 1);
    EXPECT_EQ(set_->paletteCount, 0);
}

TEST_F(ActivityTest, CountsAndIndexesStayInsideTheSet)
{
    Sprites({"f"});
    // Asks for 45 frames and supplies all 45 names. The five that do not fit must still be read
    // past, or they would be taken for keywords.
    std::string text = "ACTIVITY 1\nDIRECTION 2 PLAIN 0 0\nFRAMES 45\n";
    for (int i = 0; i < 45; ++i)
        text += "f\n";
    // Activities and directions past 15 are ignored together with their frame lines.
    text += "ACTIVITY 16\nDIRECTION 0 XFLIP 0 0\nFRAMES 1\nf\nSHADOW 1\nf\n";
    // Direction 16 is dropped with its frames and its FIREFRAME, while direction 1 after it must
    // load normally.
    text += "ACTIVITY 4\nDIRECTION 16 XFLIP 0 0\nFRAMES 1\nf\nFIREFRAME 3\nDIRECTION 1 XFLIP 0 0\nFRAMES 1\nf\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(set_->frameCount[2][1], kActivityFrames);   // 45 is cut to the 40 there is room for
    EXPECT_GE(set_->frames[2][1][39], 0);
    EXPECT_EQ(set_->frameCount[1][4], 1);                 // the lines after the 45 frames stay in step
    EXPECT_EQ(set_->plotMode[1][4], kPlotMirrored);
    // The fire frame of 3 given for the dropped direction must not fall back to direction 0.
    EXPECT_EQ(set_->fireFrame[0][4], 0);
    // Activity 16 of direction 0 would land on activity 0 of direction 1 in a 16-wide table, so
    // activity 0 is checked for its stray XFLIP in each direction.
    for (int d = 0; d < kActivityDirections; ++d)
        EXPECT_EQ(set_->plotMode[static_cast<size_t>(d)][0], kPlotPlain);
}

TEST_F(ActivityTest, AMissingFileChangesNothing)
{
    // Marker values that the loader would overwrite if it cleared the set before finding the file.
    set_->frameCount[0][0] = 5;
    set_->plotMode[0][0] = 77;
    EXPECT_EQ(Activity_Load(type_, "gfx\\none", *set_), 0);
    EXPECT_EQ(set_->frameCount[0][0], 5);
    EXPECT_EQ(set_->plotMode[0][0], 77u);
    // The type must not be linked to a set that was never loaded.
    EXPECT_EQ(TypeTable[static_cast<size_t>(type_)].anim, nullptr);
}

}  // namespace
