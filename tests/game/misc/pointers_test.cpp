/*
 * Checks which sprite files the human and alien pointer sets load, and in what order. The fixture
 * starts memory and system, fills a temporary data folder with small sprites, and the tests then
 * run one loader and turn the handles in PointerSprites back into names through SpriteList.
 * Comparing names, not handles, keeps the tests free of the order in which sprites are loaded.
 */
#include "game/misc/pointers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"
#include "game/gamebeg/calls.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"

namespace {

class PointerSpritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        // Memory comes up before the system and goes down after it in TearDown; the pool is 4 MB.
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        System_Init(0);
        // Both folders receive the stems of both sides, so a loader that picks a wrong stem shows
        // up as a wrong name and not merely as a missing sprite.
        for (const char* side : {"human", "alien"})
            for (const char* stem : {"icom", "icox", "icon", "icos", "icor", "icot", "icou", "icoa", "icoc", "icop",
                                     "circ", "ICOI", "ICRX", "ICGX", "ICLA", "apmo", "apcm", "apsl", "APSE", "APSL",
                                     "apta", "APSA", "apmt", "APCO", "apar", "APIN", "APAA", "APAD", "APAC"})
                for (int frame = 1; frame <= 4; ++frame)
                    test::PutSprite(folder, std::string("desktop\\pointers\\") + side + "\\" + stem + "000" +
                                                std::to_string(frame));
        // Extra files for kind 12: the human set alternates two sprites there, while the alien set
        // repeats a single one.
        test::PutSprite(folder, "desktop\\pointers\\human\\ICOM0005");
        test::PutSprite(folder, "desktop\\pointers\\human\\ICOM0006");
        test::PutSprite(folder, "desktop\\pointers\\alien\\APMO00A1");
        test::PutSprite(folder, "EPOINT.TCS");
        for (int beam = 1; beam <= kPointerBeams; ++beam)
            test::PutSprite(folder, "desktop\\pointers\\human\\iclb000" + std::to_string(beam));
    }
    void TearDown() override
    {
        System_Close(0);
        Mem_Close();
    }
    static std::string Name(int32_t kind, int32_t frame)
    {
        // A negative handle means no sprite was loaded and must not be used as an index.
        const int32_t h = PointerSprites[static_cast<size_t>(kind)][static_cast<size_t>(frame)];
        if (h < 0)
            return "(none)";
        // Reads at most 8 characters, since a name such as icom0001 fills them all and may have no
        // terminator after it.
        return std::string(SpriteList[static_cast<size_t>(h)].name, strnlen(SpriteList[static_cast<size_t>(h)].name, 8));
    }
    static std::string Kind(int32_t kind)
    {
        return Name(kind, 0) + " " + Name(kind, 1) + " " + Name(kind, 2) + " " + Name(kind, 3);
    }

    // These members are built before SetUp and destroyed after TearDown, so the data folder still
    // exists while the system closes.
    test::HeadlessPlatform platform;
    test::DataFolder folder;
};

TEST_F(PointerSpritesTest, HumanSetInKindAndFrameOrder)
{
    Pointer_LoadHuman();
    EXPECT_EQ(Kind(0), "icom0001 icom0002 icom0003 icom0004");
    EXPECT_EQ(Kind(11), "ICOI0001 ICOI0002 ICOI0003 ICOI0004");
    // Only two sprites exist for this kind, so frames 2 and 3 repeat frames 0 and 1.
    EXPECT_EQ(Kind(12), "ICOM0005 ICOM0006 ICOM0005 ICOM0006");
    EXPECT_EQ(Kind(15), "ICLA0001 ICLA0002 ICLA0003 ICLA0004");
    EXPECT_EQ(Kind(kEditorPointerKind), "EPOINT EPOINT EPOINT EPOINT");
    // Side 1 is human and 2 alien. Frames count from 0 but file numbers from 1, so frame 1 is file
    // 0002.
    EXPECT_EQ(Pointer_FileName(1, 3, 1), "desktop\\pointers\\human\\icos0002");
    // The satellite's beam, six sprites of the human set.
    for (int32_t beam = 0; beam < kPointerBeams; ++beam) {
        const int32_t h = PointerBeamSprites[static_cast<size_t>(beam)];
        ASSERT_GE(h, 0);
        EXPECT_EQ(std::string(SpriteList[static_cast<size_t>(h)].name, strnlen(SpriteList[static_cast<size_t>(h)].name, 8)),
                  "iclb000" + std::to_string(beam + 1));
    }
}

TEST_F(PointerSpritesTest, AlienSetWithItsReversedAndRepeatedKinds)
{
    Pointer_LoadAlien();
    EXPECT_EQ(Kind(0), "apmo0001 apmo0002 apmo0003 apmo0004");
    EXPECT_EQ(PointerBeamSprites[0], -1) << "no satellite beam on the alien desktop";
    // This kind runs its four files backwards, so the animation plays in reverse.
    EXPECT_EQ(Kind(4), "APSL0004 APSL0003 APSL0002 APSL0001");
    EXPECT_EQ(Kind(10), "circ0001 circ0002 circ0003 circ0004");
    EXPECT_EQ(Kind(12), "APMO00A1 APMO00A1 APMO00A1 APMO00A1");
    EXPECT_EQ(Kind(15), "APAC0001 APAC0002 APAC0003 APAC0004");
    EXPECT_EQ(Kind(kEditorPointerKind), "EPOINT EPOINT EPOINT EPOINT");
    EXPECT_EQ(Pointer_FileName(2, 10, 0), "desktop\\pointers\\alien\\circ0001");
    // A kind just past the last one yields an empty name and no read beyond the table.
    EXPECT_EQ(Pointer_FileName(2, kPointerKinds, 0), "");
}

}  // namespace
