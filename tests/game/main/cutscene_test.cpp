// Where a flic lands on the screen, and which cut-scene a playlist gives a mission.
#include <gtest/gtest.h>

#include <string>

#include "game/main/cutscene.h"

namespace {

TEST(CutScene, FlicPlacement)
{
    struct Case {
        int32_t w, h, x, y, shiftX, shiftY, wantX, wantY;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 0, 0, 0, 0},     {640, 480, 5, 16, 2, 32, 3, -16}, {320, 200, 0, 0, 0, 0, 64, 124},
        {448, 448, 0, 16, 0, 0, 0, 16},   {320, 200, 0, 0, 0, 32, 64, 92},  {500, 100, 10, 0, 0, 0, 10, 174},
    };
    for (const Case& c : cases) {
        const FlicPlacement p = Mission_FlicPlacement(c.w, c.h, c.x, c.y, c.shiftX, c.shiftY);
        EXPECT_EQ(p.x, c.wantX) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.wantY) << c.w << "x" << c.h;
    }
}

TEST(CutScene, PlaylistFirstMatchAndNull)
{
    const std::string list = "# mission flic\n"
                             "5 null\n"
                             "5 second.flh\n"
                             "#6 hidden.flh\n"
                             "6 six.flh\n"
                             "7 NULL\n"
                             "12 twelve.flh";
    EXPECT_EQ(Playlist_Find(list, 5), "");
    EXPECT_EQ(Playlist_Find(list, 6), "six.flh");
    EXPECT_EQ(Playlist_Find(list, 7), "");
    EXPECT_EQ(Playlist_Find(list, 12), "twelve.flh");
    EXPECT_EQ(Playlist_Find(list, 30), "");
}

}  // namespace
