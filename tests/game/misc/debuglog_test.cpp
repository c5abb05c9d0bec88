/*
 * Tests the debug log file, the file lookup, the on-screen debug print and the reset of the
 * engine's tables. The fixture starts memory and system for each test, and its temporary data
 * folder receives DEBUG.TXT, which Log reads back as one string. The other tests check the
 * engine's global tables directly after the call.
 */
#include "game/misc/debuglog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"
#include "engine/text/text.h"
#include "engine/yrl/yrl.h"
#include "game/gamebeg/calls.h"
#include "game/main/mission.h"
#include "tests/support/gamefiles.h"
#include "tests/support/testsupport.h"
#include "tools/datawriters/wad_writer.h"

namespace {

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game_ProvideCalls();
        ASSERT_NE(Mem_Init(1 << 22), nullptr);
        System_Init(0);
    }
    void TearDown() override
    {
        System_Close(0);
        Mem_Close();
    }
    std::string Log() const
    {
        const auto bytes = folder.Get("DEBUG.TXT");
        return std::string(bytes.begin(), bytes.end());
    }

    test::HeadlessPlatform platform;
    test::DataFolder folder;
};

TEST_F(DebugLogTest, LogAppendsTextUnchangedAndLogNewStartsAgain)
{
    Debug_Log("first\n");   // no file yet: it is made
    Debug_Log("second");
    Debug_Log("+third");
    EXPECT_EQ(Log(), "first\nsecond+third");
    // Debug_LogNew drops what the file held, while Debug_Log only adds to its end.
    Debug_LogNew("fresh ");
    Debug_Log("start");
    EXPECT_EQ(Log(), "fresh start");
}

TEST_F(DebugLogTest, FileExistsLooksInTheLibrariesAndOnDisk)
{
    datawriters::WadWriter wad;
    wad.AddFile("SAVE\\HGAME01.GME", std::string("QJ___NQF"));
    ASSERT_TRUE(wad.Write((folder.Root() / "LIB.WAD").string()));
    ASSERT_EQ(YRL_OpenLibrary("LIB.WAD", 1), YRL_LISTED);
    folder.Put("maps/level1.map", std::string("x"));

    // Names match whatever their case, and a backslash in the query finds the file stored with a
    // forward slash.
    EXPECT_EQ(Misc_FileExists("save\\hgame01.gme"), 1);
    EXPECT_EQ(Misc_FileExists("MAPS\\LEVEL1.MAP"), 1);
    EXPECT_EQ(Misc_FileExists("save\\hgame02.gme"), 0);
    EXPECT_EQ(Misc_FileExists("..\\data\\maps\\level1.map"), 0);
    EXPECT_EQ(Misc_FileExists(nullptr), 0);
    // Every test closed what it opened.
    for (const YRL_File& f : YRL_Files)
        EXPECT_EQ(f.flags, 0);
}

TEST_F(DebugLogTest, PagePrintStepsDownALineEachCall)
{
    const int32_t portal = Portal_Create(512, 584, 448, 448, 64, 64, 2, 0);
    Portal_Select(portal);
    Text_SetFont(0);
    DebugPageX = 80;
    DebugPageY = 190;
    Debug_PagePrint("Key - %d  Number - %d", 12, 3);
    // Each call moves the line down by 10, even when the text is too long for the buffer.
    EXPECT_EQ(DebugPageY, 200);
    EXPECT_STREQ(PrintBuffer.data(), "Key - 12  Number - 3");
    Debug_PagePrint("%s", std::string(400, 'x').c_str());
    EXPECT_EQ(DebugPageY, 210);
    // 400 characters do not fit: the text is cut so that the last byte is left for the terminator.
    EXPECT_EQ(std::string(PrintBuffer.data()).size(), PrintBuffer.size() - 1);
}

TEST_F(DebugLogTest, ResetTablesForgetsEverythingWithoutFreeing)
{
    // A sprite, a portal and a memory block are made first, so that the reset has something to
    // forget in each table.
    test::PutSprite(folder, "gfx\\status\\point3");
    ASSERT_GE(Sprite_Load("gfx\\status\\point3"), 0);
    const int32_t portal = Portal_Create(8, 8, 8, 8, 0, 0, 2, 0);
    Portal_Select(portal);
    ASSERT_GE(Mem_Alloc(1000), 0);

    Misc_ResetTables();
    for (const SpriteListEntry& e : SpriteList) {
        EXPECT_EQ(e.block, -1);
        EXPECT_EQ(e.count, -1);
    }
    EXPECT_EQ(SpriteListLength, 0);
    EXPECT_EQ(SpritesLoaded, 0);
    for (const Portal& p : Portals)
        EXPECT_EQ(p.active, 0);
    EXPECT_EQ(CurrentPortal, -1);
    for (const MemHandleEntry& e : MemHandles) {
        EXPECT_EQ(e.state, MEM_FREE);
        // A free handle points at the start of the workspace rather than at null, and the whole
        // workspace counts as free again.
        EXPECT_EQ(e.address, MemWorkspace.base);
        EXPECT_EQ(e.size, 0);
    }
    EXPECT_EQ(MemWorkspace.top, MemWorkspace.base);
    EXPECT_EQ(MemWorkspace.free, MemWorkspace.size);
}

}  // namespace
