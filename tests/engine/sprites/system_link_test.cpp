// Engine stop releases every loaded sprite; engine start resets the list and leaves
// the name counter running.

#include <gtest/gtest.h>

#include "engine/memory/memory.h"
#include "engine/sprites/sprites.h"
#include "engine/system/system.h"

namespace {

TEST(SpriteSystem, CloseReleasesEverySpriteAndInitResetsTheList)
{
    ASSERT_NE(Mem_Init(1 << 22), nullptr);
    ASSERT_EQ(System_Init(0), 0);
    const int32_t a = Sprite_RegisterBlock(Mem_Alloc(8));
    const int32_t b = Sprite_Register("held", Mem_Alloc(8));
    SpriteList[static_cast<size_t>(b)].count = 3;
    const int32_t counter = SpriteNameCounter;
    EXPECT_EQ(SpriteList[static_cast<size_t>(a)].name[0], '#');
    ASSERT_EQ(System_Close(0), 0);
    for (const SpriteListEntry& e : SpriteList)
        EXPECT_EQ(e.block, -1);
    ASSERT_EQ(System_Init(0), 0);
    // The text module's built-in font is the only entry after a start.
    EXPECT_EQ(SpriteListLength, 1);
    EXPECT_EQ(SpritesLoaded, 0);
    EXPECT_NE(Plot_SineTable, nullptr);
    Sprite_RegisterBlock(Mem_Alloc(8));
    EXPECT_EQ(SpriteNameCounter, counter + 2);
    System_Close(0);
    Mem_Close();
}

}  // namespace
