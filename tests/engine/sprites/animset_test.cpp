// Animation sets: loading a set file and its part sprites, refusing malformed files,
// drawing frames, and stepping sets through a portal's sprite list.

#include <gtest/gtest.h>

#include <ostream>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/sprites/animset.h"
#include "engine/sprites/spritelist.h"
#include "tests/engine/sprites/spritetest.h"
#include "tests/support/datafolder.h"
#include "tests/support/memoryblocks.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/animset_writer.h"

namespace {

using namespace spritetest;
using datawriters::AnimSetFrame;
using datawriters::AnimSetPart;
using datawriters::AnimSetSpec;

// The colours have to differ from each other and from 0, the cleared screen, because FrameShown
// tells the frames apart by them.
constexpr uint16_t kColour[3] = {Rgb(31, 0, 0), Rgb(0, 63, 0), Rgb(0, 0, 31)};

// Writes the low byte first, and at() throws if a patch lands outside the file. A negative v keeps
// its two's complement bytes, so -1 is stored as FF FF.
void Put16(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

// Three frames; frame i draws part i (a 2 x 2 square of colour i) at (i, 0); frame 1
// also has an empty part between two parts, frame 2 a record with K = 2.
AnimSetSpec ThreeFrames(int16_t flags = 0)
{
    AnimSetSpec s;
    s.prefix = "anims\\parts\\";
    s.name = "walker";
    s.info = 77;
    s.flags = flags;
    // A record has room for three parts even where its frame lists only one, so frame 0 takes 4 +
    // 3 * 10 = 34 bytes in the file.
    s.partsPerFrame = 3;
    s.partNames = {"red", "green", "blue"};
    s.frames = {AnimSetFrame{0, {{0, 0, 0}}},
                AnimSetFrame{0, {{-1, 30, 30}, {1, 1, 0}, {-5, 0, 0}}},
                AnimSetFrame{2, {{2, 2, 0}}}};
    return s;
}

// Gives each test three part sprites on disk and a 16 x 8 portal of its own whose sprite list has
// room for four entries. Nothing is loaded until a test calls Load, so tests can count blocks and
// list entries from a known start.
class AnimSets : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        AnimSet_Init();
        // Files are named after the parts in ThreeFrames, in the folder its prefix gives. The ORGN
        // point at (0, 1) makes each square appear one row below the place it is drawn at.
        const char* names[3] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i)
            data_.Put(std::string("anims/parts/") + names[i] + ".raw",
                      datawriters::SpriteFile({Solid(2, 2, kColour[i], {{"ORGN", 0, 1}})}));
        list_ = Portal_Create(16, 8, 16, 8, 0, 0, 2, 4);
        Portal_Select(list_);
        // The inherited portal fields are switched along with the selection, because the tests
        // read their pixels back from this portal.
        portal_ = list_;
        width_ = 16;
        height_ = 8;
        Fill(0);
    }

    // Writes the file before loading it by the same name, and passes on the handle, or -1 for a
    // refused file. A second call with the default name replaces the first file.
    int32_t Load(const std::vector<uint8_t>& file, const std::string& name = "anims/walk.ani")
    {
        data_.Put(name, file);
        return AnimSet_Load(name.c_str());
    }
    // Which frame's colour shows at the square each frame draws (ORGN moves it down one).
    int32_t FrameShown() const
    {
        // Works only for a set drawn at (10, 0). Frame 0 then covers columns 10 and 11, frame 1
        // columns 11 and 12, frame 2 columns 12 and 13, so the leftmost column of each square
        // holds its own colour and no two frames are confused. The result is -1 when none of them
        // shows.
        for (int32_t i = 0; i < 3; ++i)
            if (At(10 + i, 1) == kColour[i])
                return i;
        return -1;
    }

    test::DataFolder data_;
    int32_t list_ = -1;
};

TEST_F(AnimSets, LoadReadsTheFieldsTakesASlotAndLoadsTheParts)
{
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames(1)));
    ASSERT_GE(set, 0);
    int32_t frames = 0, info = 0, flags = 0;
    EXPECT_EQ(AnimSet_GetInfo(set, &frames, &info, &flags), 0);
    EXPECT_EQ(std::vector<int32_t>({frames, info, flags}), std::vector<int32_t>({3, 77, 1}));
    // Each output pointer may be null, which makes this a plain test of whether the handle is a
    // set.
    EXPECT_EQ(AnimSet_GetInfo(set, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(AnimSetTable[0].set, set);
    // A taken slot counts from 0, while -1 marks a free one, as the tests of refused and freed
    // sets check.
    EXPECT_EQ(AnimSetTable[0].useCount, 0);
    EXPECT_STREQ(AnimSetTable[0].name, "walker");
    EXPECT_EQ(SpriteListLength, 3);
    EXPECT_STREQ(SpriteList[1].name, "green");
}

TEST_F(AnimSets, DrawFrameDrawsItsPartsAndSkipsEmptyOnes)
{
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames()));
    ASSERT_GE(set, 0);
    EXPECT_EQ(AnimSet_DrawFrame(set, 10, 0, 1), 1);
    // Part "green" at (10 + 1, 0), moved down by its ORGN; the empty parts draw nothing.
    EXPECT_EQ(At(11, 1), kColour[1]);
    // The opposite corner of the 2 x 2 square, which covers columns 11 to 12 and rows 1 to 2.
    EXPECT_EQ(At(12, 2), kColour[1]);
    EXPECT_EQ(At(10, 1), 0);
    EXPECT_EQ(At(11, 0), 0);
    EXPECT_EQ(AnimSet_DrawFrame(set, 0, 4, 2), 1);   // a record with K = 2 in front of its parts
    EXPECT_EQ(At(2, 5), kColour[2]);

    // Frame 3 is one past the last, -1 is below the first and set -1 is no set. Each call has to
    // return 0 and leave every pixel as it was.
    const std::vector<uint16_t> before = Screen();
    EXPECT_EQ(AnimSet_DrawFrame(set, 0, 0, 3), 0);
    EXPECT_EQ(AnimSet_DrawFrame(set, 0, 0, -1), 0);
    EXPECT_EQ(AnimSet_DrawFrame(-1, 0, 0, 0), 0);
    EXPECT_EQ(Screen(), before);
}

TEST_F(AnimSets, FramesSharingOneRecordDrawTheSameParts)
{
    std::vector<uint8_t> file = datawriters::AnimSetFile(ThreeFrames());
    // Offsets are four bytes each, so the entry of frame 2 stands 8 bytes into the table. Offset 0
    // is the first record in the part data.
    Put32(file, datawriters::kAnimSetOffsetsAt + 8, 0);   // frame 2 uses frame 0's record
    const int32_t set = Load(file);
    ASSERT_GE(set, 0);
    AnimSet_DrawFrame(set, 10, 0, 2);
    EXPECT_EQ(At(10, 1), kColour[0]);
}

TEST_F(AnimSets, AMissingFileIsMinusOneWhichIsNoSet)
{
    EXPECT_EQ(AnimSet_Load("anims/none.ani"), -1);
    EXPECT_EQ(AnimSet_Load(nullptr), -1);
    EXPECT_EQ(AnimSet_GetInfo(-1, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(AnimSet_Add(-1, 0, 0, 0), -1);
    AnimSet_Free(-1);
    EXPECT_EQ(AnimSetTable[0].useCount, -1);
}

TEST_F(AnimSets, OnlyLoadedSetsAreSets)
{
    // The block is as large as a set's header, so its size alone cannot give it away. The calls
    // must refuse the handle, and AnimSet_Free must leave the block in use.
    const MemHandle other = Mem_Alloc(kAnimSetHeaderBytes);
    EXPECT_EQ(AnimSet_GetInfo(other, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(AnimSet_DrawFrame(other, 0, 0, 0), 0);
    AnimSet_Free(other);
    EXPECT_EQ(MemHandles[static_cast<size_t>(other)].state, MEM_USED);
}

// One way to spoil the file of ThreeFrames. Either function may be null, in which case the test
// skips that stage.
struct AnimSetMalformedCase {
    const char* name;
    std::function<void(AnimSetSpec&)> spec;            // changes before writing
    std::function<void(std::vector<uint8_t>&)> bytes;  // changes after writing
};

// GoogleTest finds this overload by argument type and prints the case name in place of the
// object's raw bytes.
void PrintTo(const AnimSetMalformedCase& c, std::ostream* os) { *os << c.name; }

class AnimSetMalformed : public AnimSets, public ::testing::WithParamInterface<AnimSetMalformedCase> {};

TEST_P(AnimSetMalformed, IsRefusedWithAWarningAndLoadsNothing)
{
    test::ErrorCapture errors;
    AnimSetSpec spec = ThreeFrames();
    if (GetParam().spec)
        GetParam().spec(spec);
    std::vector<uint8_t> file = datawriters::AnimSetFile(spec);
    if (GetParam().bytes)
        GetParam().bytes(file);
    // Counted after the file is built and just before the load, so any difference afterwards is a
    // block that the refused load kept.
    const int32_t blocks = test::UsedBlocks();
    EXPECT_EQ(Load(file), -1);
    EXPECT_EQ(test::UsedBlocks(), blocks);
    EXPECT_EQ(SpriteListLength, 0);
    EXPECT_EQ(AnimSetTable[0].useCount, -1);
    EXPECT_EQ(errors.Messages().size(), 1u);
}

// Where the part data of a three-frame file begins. The four bytes in front of it hold its size,
// which several cases below overwrite.
const size_t kData = datawriters::AnimSetPartDataAt(3);
// Frame 0's record: K, 2 bytes, then its three parts; frame 1 starts 34 bytes in.
constexpr size_t kFrame1 = 4 + 3 * 10;

// The numeric cases aim at sums as well as plain limits. An offset of 0xFFFFFFFE plus the four
// bytes in front of the parts wraps to 2 in 32 bits and would look like a place inside the data,
// and an offset of 10 for frame 1 falls inside the 34 bytes of frame 0.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimSetMalformed,
    ::testing::Values(
        AnimSetMalformedCase{"Empty", nullptr, [](auto& b) { b.clear(); }},
        AnimSetMalformedCase{"CutInTheHeader", nullptr, [](auto& b) { b.resize(271); }},
        AnimSetMalformedCase{"CutInTheNames", nullptr, [](auto& b) { b.resize(b.size() - 1); }},
        AnimSetMalformedCase{"CutInThePartData", nullptr, [](auto& b) { b.resize(kData + 10); }},
        AnimSetMalformedCase{"NegativeFrameCount", nullptr, [](auto& b) { Put16(b, datawriters::kAnimSetFramesAt, -1); }},
        AnimSetMalformedCase{"NegativePartsPerFrame", nullptr, [](auto& b) { Put16(b, datawriters::kAnimSetPartsAt, -3); }},
        AnimSetMalformedCase{"MorePartsThanTheRecordsHold", nullptr, [](auto& b) { Put16(b, datawriters::kAnimSetPartsAt, 40); }},
        AnimSetMalformedCase{"FrameCountPastTheFile", nullptr, [](auto& b) { Put16(b, datawriters::kAnimSetFramesAt, 30000); }},
        AnimSetMalformedCase{"PartDataSizePastTheFile", nullptr, [](auto& b) { Put32(b, kData - 4, 0xFFFFFFF0u); }},
        AnimSetMalformedCase{"FrameOffsetPastThePartData", nullptr,
                      [](auto& b) { Put32(b, datawriters::kAnimSetOffsetsAt + 4, 5000); }},
        AnimSetMalformedCase{"FrameOffsetWrapsAround", nullptr,
                      [](auto& b) { Put32(b, datawriters::kAnimSetOffsetsAt + 4, 0xFFFFFFFEu); }},
        AnimSetMalformedCase{"NegativeK", nullptr, [](auto& b) { Put16(b, kData + kFrame1, -1); }},
        AnimSetMalformedCase{"KPastThePartData", nullptr, [](auto& b) { Put16(b, kData + kFrame1, 0x7FFF); }},
        AnimSetMalformedCase{"RecordsOverlap", nullptr, [](auto& b) { Put32(b, datawriters::kAnimSetOffsetsAt + 4, 10); }},
        // The last frame's last part ends one byte past the part data, in the name count.
        AnimSetMalformedCase{"LastPartEndsPastThePartData", nullptr,
                      [](auto& b) {
                          // Two bytes of the size are enough here, because the part data of three
                          // small records stays far below 65536 bytes. It has to be read before
                          // the erase and the new size change the file.
                          const uint32_t size = b.at(kData - 4) | uint32_t{b.at(kData - 3)} << 8;
                          b.erase(b.begin() + static_cast<std::ptrdiff_t>(kData + size - 1));
                          Put32(b, kData - 4, size - 1);
                      }},
        AnimSetMalformedCase{"PartIndexPastTheNames", [](auto& s) { s.frames[1].parts[1].part = 3; }, nullptr},
        AnimSetMalformedCase{"PartIndexFarPastTheNames", [](auto& s) { s.frames[0].parts[0].part = 0x7FFFFFFF; }, nullptr},
        AnimSetMalformedCase{"TooManyNames", nullptr,
                      [](auto& b) {
                          // The count stands in front of three names of 8 bytes each. Adding 254
                          // more names makes 3 + 254 = 257 really present, so the file is refused
                          // for the count itself and not for being too short.
                          Put32(b, b.size() - 4 - 3 * 8, 257);
                          b.resize(b.size() + 254 * 8, 'a');
                      }},
        AnimSetMalformedCase{"PrefixClimbsOut", [](auto& s) { s.prefix = "..\\outside\\"; }, nullptr},
        AnimSetMalformedCase{"PrefixClimbsOutInside", [](auto& s) { s.prefix = "anims/../../"; }, nullptr},
        AnimSetMalformedCase{"NameClimbsOut", [](auto& s) { s.prefix = "anims\\"; s.partNames[2] = "..\\x"; }, nullptr}),
    test::CaseName());

TEST_F(AnimSets, TextFieldsWithoutTheirNulAreCut)
{
    AnimSetSpec spec = ThreeFrames();
    std::vector<uint8_t> file = datawriters::AnimSetFile(spec);
    // The name lies straight after the 256 bytes of the prefix. With all eight bytes filled there
    // is no end mark, so the loader keeps seven characters and puts the NUL in the eighth place.
    std::memset(file.data() + 256, 'N', 8);   // the set name fills all eight bytes
    const int32_t set = Load(file);
    ASSERT_GE(set, 0);
    EXPECT_EQ(std::string(AnimSetTable[0].name, 7), "NNNNNNN");
    EXPECT_EQ(AnimSetTable[0].name[7], 0);

    AnimSetFile read;
    // Goes through AnimSet_ReadFile alone, since no part sprites exist under such a prefix and a
    // full load would end the program. Of 256 characters 255 are kept.
    std::memset(file.data(), 'p', 256);
    ASSERT_EQ(AnimSet_ReadFile(file.data(), file.size(), read), 0);
    EXPECT_EQ(read.prefix, std::string(255, 'p'));
}

// Records end where the part data ends: a last record of four bytes (no parts) is whole.
TEST_F(AnimSets, ARecordEndingInTheLastBytesIsRead)
{
    AnimSetSpec spec = ThreeFrames();
    // Without parts a record is just its first 4 bytes, so three of them make 12. The last one
    // starts at 8 and ends exactly at 12, which a bounds check that is one too strict would
    // refuse.
    spec.partsPerFrame = 0;
    for (AnimSetFrame& f : spec.frames)
        f = AnimSetFrame{0, {}};
    const std::vector<uint8_t> file = datawriters::AnimSetFile(spec);
    AnimSetFile read;
    ASSERT_EQ(AnimSet_ReadFile(file.data(), file.size(), read), 0);
    EXPECT_EQ(read.partData.size(), 12u);
    EXPECT_EQ(read.offsets, (std::vector<uint32_t>{0, 4, 8}));
}

TEST_F(AnimSets, AMissingPartIsFatal)
{
    AnimSetSpec spec = ThreeFrames();
    spec.partNames[1] = "grey";
    data_.Put("anims/walk.ani", datawriters::AnimSetFile(spec));
    // The exit happens in the child process that the death test starts. The dots in the pattern
    // match any character, so either kind of path separator in the message passes.
    EXPECT_EXIT(AnimSet_Load("anims/walk.ani"), ::testing::ExitedWithCode(1), "No Such Sprite anims.parts.grey.raw");
}

TEST_F(AnimSets, FreeingASetLeavesItsPartsLoaded)
{
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames()));
    const int32_t blocks = test::UsedBlocks();
    AnimSet_Free(set);
    EXPECT_EQ(test::UsedBlocks(), blocks - 3);
    EXPECT_EQ(AnimSetTable[0].useCount, -1);
    // The old handle must stop being a set at once, although the sprite entries are still there
    // with a count of 0.
    EXPECT_EQ(AnimSet_GetInfo(set, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(SpriteList[0].count, 0);
    EXPECT_EQ(SpriteList[2].count, 0);
    AnimSet_Free(set);   // already free: left alone
    EXPECT_EQ(test::UsedBlocks(), blocks - 3);

    // Loading again adds a holder to each part.
    const int32_t again = Load(datawriters::AnimSetFile(ThreeFrames()));
    ASSERT_GE(again, 0);
    // The count is 1 and not 2 because the first set gave up its hold when it was freed.
    EXPECT_EQ(SpriteList[0].count, 1);
}

TEST_F(AnimSets, ASetLoadedWithEverySlotTakenIsStillASet)
{
    // Marks every slot as taken, so the load finds none for the new set. Drawing and freeing must
    // therefore work from the handle without help from the table.
    for (AnimSetSlot& slot : AnimSetTable)
        slot.useCount = 0;
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames()));
    ASSERT_GE(set, 0);
    EXPECT_EQ(AnimSet_DrawFrame(set, 10, 0, 0), 1);
    const int32_t blocks = test::UsedBlocks();
    AnimSet_Free(set);
    EXPECT_EQ(test::UsedBlocks(), blocks - 3);
}

struct StepCase {
    const char* name;
    int16_t flags;
    int32_t start;
    std::vector<int32_t> shown;   // frame drawn by each list draw
    int32_t stateAfter;           // of the AnimSet_AddOnce entry
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class AnimSetSteps : public AnimSets, public ::testing::WithParamInterface<StepCase> {};

TEST_P(AnimSetSteps, TheListStepsOneFramePerDraw)
{
    const StepCase& c = GetParam();
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames(c.flags)));
    // The result is the entry's index, 0 on the still empty list, and the checks below read that
    // same entry back.
    ASSERT_EQ(AnimSet_AddOnce(set, 10, 0, c.start), 0);
    std::vector<int32_t> shown;
    for (size_t i = 0; i < c.shown.size(); ++i) {
        // Without clearing, the square of an earlier frame would stay on screen and FrameShown
        // would report the lower number.
        Fill(0);
        Sprite_DrawList();
        shown.push_back(FrameShown());
    }
    EXPECT_EQ(shown, c.shown);
    PortalSpriteEntry e;
    ASSERT_TRUE(SpriteList_Get(Portals[static_cast<size_t>(list_)], 0, e));
    EXPECT_EQ(e.state, c.stateAfter);
    // The entry keeps the set's handle with a flag bit added, which is how the list tells a set
    // from a plain sprite.
    EXPECT_EQ(static_cast<uint32_t>(e.sprite), static_cast<uint32_t>(set) | kSpriteEntryAnimSet);
    EXPECT_EQ(e.key, 0);
    Sprite_PruneList(list_);
    // The list holds this one entry, and a state of 0 lets pruning drop it, so the number left
    // equals the state.
    EXPECT_EQ(Portals[static_cast<size_t>(list_)].spriteCount, c.stateAfter);
    EXPECT_EQ(SpriteList[0].count, 0);   // the entry held no part sprite
}

// With three frames, a start of 7 is past the end: the first draw shows nothing (-1), and the
// looping set then goes on from frame 0.
INSTANTIATE_TEST_SUITE_P(Sets, AnimSetSteps,
                         ::testing::Values(StepCase{"OnceEndsAfterTheLastFrame", 0, 0, {0, 1, 2}, 0},
                                           StepCase{"LoopingStartsOver", 1, 0, {0, 1, 2, 0, 1}, 0},
                                           StepCase{"StartInTheMiddle", 0, 1, {1, 2}, 0},
                                           StepCase{"StartPastTheEndDrawsNothing", 1, 7, {-1, 0}, 0}),
                         test::CaseName());

TEST_F(AnimSets, AddKeepsTheEntryAndMoveEntryMovesIt)
{
    const int32_t set = Load(datawriters::AnimSetFile(ThreeFrames()));
    EXPECT_EQ(AnimSet_Add(set, 0, 0, 2), 0);
    EXPECT_EQ(AnimSet_AddOnce(set, 0, 0, 0), 1);
    AnimSet_MoveEntry(0, 10, 0);
    AnimSet_MoveEntry(9, 1, 1);    // past the capacity: nothing
    AnimSet_MoveEntry(-1, 1, 1);
    PortalSpriteEntry e;
    ASSERT_TRUE(SpriteList_Get(Portals[static_cast<size_t>(list_)], 0, e));
    // The mode field of a set's entry holds its frame, here still the 2 it was added with, as
    // nothing has been drawn yet. The state of 1 sets it apart from an AnimSet_AddOnce entry,
    // which has 0.
    EXPECT_EQ(std::vector<int32_t>({e.x, e.y, e.mode, e.state}), std::vector<int32_t>({10, 0, 2, 1}));
    // Entries 0 and 1 are in use, so these two take the last free places and the third call has
    // none left.
    EXPECT_EQ(AnimSet_Add(set, 0, 0, 0), 2);
    EXPECT_EQ(AnimSet_Add(set, 0, 0, 0), 3);
    EXPECT_EQ(AnimSet_Add(set, 0, 0, 0), -1);   // capacity 4

    // A freed set's entries draw nothing and are not stepped.
    AnimSet_Free(set);
    // Entry 0 was moved to (10, 0), exactly where FrameShown looks, so it would show up as frame 2
    // if it were still drawn.
    Fill(0);
    Sprite_DrawList();
    EXPECT_EQ(FrameShown(), -1);
}

}  // namespace
