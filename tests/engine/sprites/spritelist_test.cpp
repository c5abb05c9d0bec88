// Portal sprite lists: setting up entries, the two stable sorts, drawing in list order
// and pruning with the sprites' holder counts.

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "engine/sprites/spritelist.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/testsupport.h"

namespace {

using namespace spritetest;

// Gives a test its own selected portal with a list of six entries, a canvas cleared to 0 and three
// sprites that no list entry holds yet.
class PortalList : public SpriteFixture {
protected:
    static constexpr int32_t kCapacity = 6;

    void SetUp() override
    {
        SpriteFixture::SetUp();
        list_ = Portal_Create(40, 30, 40, 30, 0, 0, 2, kCapacity);
        // A fatal failure here makes GoogleTest skip the test body, so P() never turns a negative
        // handle into a huge index.
        ASSERT_GE(list_, 0);
        Portal_Select(list_);
        portal_ = list_;
        // The 4 by 4 squares get reds of 1, 11 and 21, so a pixel read back tells which sprite was
        // drawn there last.
        for (uint16_t i = 0; i < 3; ++i)
            sprite_[i] = AddSprite(datawriters::SpriteFile({Solid(4, 4, Rgb(10 * i + 1, 0, 0))}), "s");
        Fill(0);
    }
    const Portal& P() const { return Portals[static_cast<size_t>(list_)]; }
    std::vector<PortalSpriteEntry> Entries() const
    {
        std::vector<PortalSpriteEntry> out(static_cast<size_t>(SpriteList_Count(P())));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. An
        // entry that can't be fetched stays zeroed and the loop goes on.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(SpriteList_Get(P(), static_cast<int32_t>(i), out[i]));
        return out;
    }
    // Each list entry counts as one holder of its sprite: the setups raise the count, and pruning
    // or destroying the portal lowers it again.
    int32_t Holders(int32_t sprite) const { return SpriteList[static_cast<size_t>(sprite)].count; }

    int32_t list_ = -1;
    int32_t sprite_[3] = {};
};

// One entry to place: its position and key; `id` goes into the angle field (not read
// by the sorts) so that the order can be told apart.
struct ListPlaced {
    int32_t x, y, key;
};
struct SortCase {
    const char* name;
    int32_t type;
    std::vector<ListPlaced> input;
    std::vector<int32_t> order;   // input positions in the expected result
};

// GoogleTest finds this by argument-dependent lookup and prints the case name for a failing
// parameter instead of its raw bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class PortalListSort : public PortalList, public ::testing::WithParamInterface<SortCase> {};

// All entries share one sprite, so only the input index kept in the angle tells them apart after
// the sort. A case may have at most kCapacity inputs, since further setups would be refused.
TEST_P(PortalListSort, GivesTheOrderAndKeepsEqualEntriesInTheirPlace)
{
    const SortCase& c = GetParam();
    for (size_t i = 0; i < c.input.size(); ++i)
        Sprite_SetupRotated(c.input[i].x, c.input[i].y, static_cast<int32_t>(i), 100, sprite_[0], c.input[i].key, 2);
    Sprite_Sort(c.type);
    std::vector<int32_t> order;
    for (const PortalSpriteEntry& e : Entries())
        order.push_back(e.angle);
    EXPECT_EQ(order, c.order);
}

// Key order is descending: keys -4, 0, -4, 7, 0 give inputs 3, 1, 4, 0, 2. Position order is
// ascending by y, then x: in PositionTiesInOrder y -1 comes first, then the y 5 row with x 0
// before the two at x 5, then the y 9 pair. In PositionKeyIgnored a key sort would leave 0, 1, so
// the expected 1, 0 proves that x decided.
INSTANTIATE_TEST_SUITE_P(
    Orders, PortalListSort,
    ::testing::Values(SortCase{"KeyLargestFirstTiesInOrder", SPRITE_SORT_KEY, {{0, 0, 5}, {0, 0, 9}, {0, 0, 5}}, {1, 0, 2}},
                      SortCase{"KeyAllEqualUnchanged", SPRITE_SORT_KEY, {{3, 0, 1}, {2, 0, 1}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 3}},
                      SortCase{"KeyNegativeKeysLast", SPRITE_SORT_KEY, {{0, 0, -4}, {0, 0, 0}, {0, 0, -4}, {0, 0, 7}, {0, 0, 0}},
                               {3, 1, 4, 0, 2}},
                      SortCase{"PositionYThenX", SPRITE_SORT_POSITION, {{3, 2, 0}, {1, 2, 0}, {7, 1, 0}}, {2, 1, 0}},
                      SortCase{"PositionTiesInOrder", SPRITE_SORT_POSITION,
                               {{5, 5, 0}, {1, 9, 0}, {5, 5, 0}, {0, 5, 0}, {1, 9, 0}, {5, -1, 0}},
                               {5, 3, 0, 2, 1, 4}},
                      SortCase{"PositionKeyIgnored", SPRITE_SORT_POSITION, {{2, 0, 9}, {1, 0, 1}}, {1, 0}}),
    test::CaseName());

TEST_F(PortalList, SortReportsAnEmptyListAndABadTypeButNotASingleEntry)
{
    test::ErrorCapture errors;
    Sprite_Sort(SPRITE_SORT_KEY);
    EXPECT_TRUE(errors.Contains("Sprite_Sort, there are no sprites in the portal sprite list"));
    errors.Clear();
    Sprite_Setup(0, 0, sprite_[0], 1, 2);
    // With a single entry there is nothing to order, and even an unknown type passes silently. The
    // type is reported only once a second entry exists.
    Sprite_Sort(7);
    EXPECT_TRUE(errors.Messages().empty());
    Sprite_Setup(0, 0, sprite_[1], 2, 2);
    Sprite_Sort(3);
    EXPECT_TRUE(errors.Contains("Sprite sort type"));
    // The second entry has the larger key, so a sort by key would have put sprite_[1] first. The
    // refused type must leave the order alone.
    EXPECT_EQ(Entries()[0].sprite, sprite_[0]);
}

TEST_F(PortalList, SetupsWriteTheirFieldsAndTakeAHolder)
{
    Sprite_Setup(1, 2, sprite_[0], 3, 4);
    Sprite_SetupOnce(5, 6, sprite_[0], 7, 9);
    // The top two bits of the mode carry the orientation, here 1, above plain mode 2. They must be
    // stored along with it.
    Sprite_SetupRotated(8, 9, 1024, 50, sprite_[1], 11, 0x40000002u);
    const std::vector<PortalSpriteEntry> e = Entries();
    ASSERT_EQ(e.size(), 3u);
    const auto fields = [](const PortalSpriteEntry& v) {
        return std::vector<int32_t>{v.x, v.y, v.sprite, v.key, v.mode, v.state, v.angle, v.scale, v.unused1, v.unused2};
    };
    // The sixth value is the state: 1 for Sprite_Setup, 0 for Sprite_SetupOnce and 2 for
    // Sprite_SetupRotated. Scale is 100 for the first but 0 for the second.
    EXPECT_EQ(fields(e[0]), (std::vector<int32_t>{1, 2, sprite_[0], 3, 4, 1, 0, 100, 0, 0}));
    EXPECT_EQ(fields(e[1]), (std::vector<int32_t>{5, 6, sprite_[0], 7, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fields(e[2]), (std::vector<int32_t>{8, 9, sprite_[1], 11, 0x40000002, 2, 1024, 50, 0, 0}));
    EXPECT_EQ(Holders(sprite_[0]), 2);
    EXPECT_EQ(Holders(sprite_[1]), 1);
}

TEST_F(PortalList, RefusedSetupsChangeNothing)
{
    test::ErrorCapture errors;
    // Its handle stays within range but names no loaded sprite, which gives a different report
    // from the out-of-range 3000 and -1.
    Sprite_Remove(sprite_[2]);   // now free
    struct Refused {
        void (*add)(int32_t sprite);
        int32_t sprite;
        const char* report;
    };
    const Refused cases[] = {
        {[](int32_t s) { Sprite_Setup(0, 0, s, 0, 2); }, 3000, "Sprite handle in Sprite_Setup"},
        {[](int32_t s) { Sprite_SetupRotated(0, 0, 0, 100, s, 0, 2); }, -1, "Sprite handle in Sprite_Setup"},
        {[](int32_t s) { Sprite_SetupOnce(0, 0, s, 0, 2); }, sprite_[2], "Sprite handle not initalised in Sprite_Setup"},
        {[](int32_t s) { Sprite_Setup(0, 0, s, 0, 16); }, sprite_[0], "Print mode in Sprite_Setup"},
        {[](int32_t s) { Sprite_SetupOnce(0, 0, s, 0, -1); }, sprite_[0], "Print mode in Sprite_Setup"},
    };
    for (const Refused& r : cases) {
        // Several cases expect the same text, so a message left from an earlier round would let a
        // later one pass without reporting.
        errors.Clear();
        r.add(r.sprite);
        EXPECT_TRUE(errors.Contains(r.report)) << r.report;
    }
    EXPECT_EQ(P().spriteCount, 0);
    // Two cases pass this valid sprite with a bad mode, so a refusal must not leave a holder
    // behind.
    EXPECT_EQ(Holders(sprite_[0]), 0);
}

TEST_F(PortalList, AFullListIsLeftAsItIs)
{
    test::ErrorCapture errors;
    for (int32_t i = 0; i < kCapacity; ++i)
        Sprite_Setup(i, 0, sprite_[0], 0, 2);
    EXPECT_EQ(Holders(sprite_[0]), kCapacity);
    const std::vector<PortalSpriteEntry> before = Entries();
    Sprite_Setup(99, 0, sprite_[0], 0, 2);
    Sprite_SetupRotated(99, 0, 0, 100, sprite_[0], 0, 2);
    EXPECT_TRUE(errors.Contains("Number of sprites to insert into portal sprite list"));
    EXPECT_EQ(P().spriteCount, kCapacity);
    EXPECT_EQ(Holders(sprite_[0]), kCapacity);
    // The last accepted entry has x 5; a 99 here would mean that a refused setup had overwritten
    // it.
    EXPECT_EQ(Entries().back().x, before.back().x);
}

TEST_F(PortalList, APortalWithoutAListTakesNoEntries)
{
    test::ErrorCapture errors;
    Portal_Select(Portal_Create(8, 8, 8, 8, 0, 0, 2, 0));
    // Sprite_SetupOnce must come first: it is refused silently, while the Sprite_Setup below
    // reports, and the check wants no messages at all.
    Sprite_SetupOnce(0, 0, sprite_[0], 0, 2);
    EXPECT_TRUE(errors.Messages().empty());
    Sprite_Setup(0, 0, sprite_[0], 0, 2);
    EXPECT_TRUE(errors.Contains("Number of sprites to insert into portal sprite list"));
    EXPECT_EQ(Holders(sprite_[0]), 0);
}

TEST_F(PortalList, PruneKeepsTheSetupEntriesAndReleasesTheRest)
{
    test::ErrorCapture errors;
    Sprite_PruneList(list_);
    EXPECT_TRUE(errors.Contains("No sprites in portal list to clear"));

    Sprite_SetupOnce(0, 0, sprite_[0], 0, 2);
    Sprite_Setup(1, 0, sprite_[1], 0, 2);
    Sprite_SetupRotated(2, 0, 0, 100, sprite_[0], 0, 2);
    Sprite_Setup(3, 0, sprite_[0], 0, 2);
    Sprite_SetupOnce(4, 0, sprite_[1], 0, 2);
    EXPECT_EQ(Holders(sprite_[0]), 3);
    EXPECT_EQ(Holders(sprite_[1]), 2);
    // Only state 1 survives, so the entries at x 0, 2 and 4 go and those at 1 and 3 close up in
    // their old order. sprite_[0] drops from three holders to one, sprite_[1] from two to one.
    Sprite_PruneList(list_);
    const std::vector<PortalSpriteEntry> kept = Entries();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].x, 1);
    EXPECT_EQ(kept[1].x, 3);
    EXPECT_EQ(Holders(sprite_[0]), 1);
    EXPECT_EQ(Holders(sprite_[1]), 1);
}

TEST_F(PortalList, DestroyingThePortalDropsEveryEntrysHolder)
{
    for (int32_t i = 0; i < 3; ++i)
        Sprite_Setup(i, 0, sprite_[1], 0, 2);
    EXPECT_EQ(Holders(sprite_[1]), 3);
    Portal_Destroy(list_);
    EXPECT_EQ(Holders(sprite_[1]), 0);
    // The portal is already destroyed, so portal_ must not go on naming it.
    portal_ = -1;
}

TEST_F(PortalList, DrawListDrawsInListOrderWhateverTheState)
{
    test::ErrorCapture errors;
    Sprite_DrawList();
    EXPECT_TRUE(errors.Contains("There are no sprites in portal sprite list"));

    // Overlapping squares: each later entry covers the earlier ones where they meet.
    Sprite_SetupOnce(0, 0, sprite_[0], 1, 2);
    Sprite_Setup(2, 0, sprite_[1], 3, 2);
    Sprite_SetupOnce(4, 0, sprite_[2], 2, 2);
    Sprite_DrawList();
    // The squares cover columns 0 to 3, 2 to 5 and 4 to 7. Column 3 therefore shows the second
    // sprite over the first, and column 5 the third over the second.
    EXPECT_EQ(At(1, 0), Rgb(1, 0, 0));
    EXPECT_EQ(At(3, 0), Rgb(11, 0, 0));
    EXPECT_EQ(At(5, 0), Rgb(21, 0, 0));

    // Without clearing, pixels from the first drawing could satisfy the checks at columns 5 and 6.
    Fill(0);
    Sprite_Sort(SPRITE_SORT_KEY);   // keys 3, 2, 1: the first entry is now drawn last
    Sprite_DrawList();
    EXPECT_EQ(At(3, 0), Rgb(1, 0, 0));
    EXPECT_EQ(At(5, 0), Rgb(21, 0, 0));
    EXPECT_EQ(At(6, 0), Rgb(21, 0, 0));
}

struct RotatedCall {
    int32_t x, y, angle, scale, sprite;
    uint32_t mode;
};
// Kept at namespace scope because the replacement plotter captures nothing; the test empties it
// before use.
std::vector<RotatedCall> RotatedCalls;

TEST_F(PortalList, RotatedEntriesGoToTheRotationPlotter)
{
    RotatedCalls.clear();
    const auto previous = SpriteList_RotatedPlotter;
    SpriteList_RotatedPlotter = [](int32_t x, int32_t y, int32_t angle, int32_t scale, int32_t sprite, uint32_t mode) {
        RotatedCalls.push_back({x, y, angle, scale, sprite, mode});
    };
    Sprite_SetupRotated(7, 8, 512, 150, sprite_[1], 0, 0x80000002u);
    Sprite_Setup(0, 0, sprite_[0], 0, 2);
    Sprite_DrawList();
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // replacement in place for later tests.
    SpriteList_RotatedPlotter = previous;
    ASSERT_EQ(RotatedCalls.size(), 1u);
    const RotatedCall& c = RotatedCalls[0];
    EXPECT_EQ(std::vector<int32_t>({c.x, c.y, c.angle, c.scale, c.sprite}),
              std::vector<int32_t>({7, 8, 512, 150, sprite_[1]}));
    EXPECT_EQ(c.mode, 0x80000002u);
    EXPECT_EQ(At(0, 0), Rgb(1, 0, 0));
    // The replacement only records, so a pixel here would mean the rotated entry had also gone
    // through the ordinary plotter.
    EXPECT_EQ(At(7, 8), 0);
}

}  // namespace
