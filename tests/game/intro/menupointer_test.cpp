// The screens' shared pointer state: a press counts once, and a closed screen leaves
// no press behind.

#include <gtest/gtest.h>

#include "engine/mouse/mouse.h"
#include "game/intro/menupointer.h"

namespace {

TEST(MenuPointerState_, APressCountsOnceAndAClosedScreenForgetsIt)
{
    Mouse_SetLimits(0, 639, 0, 479);
    Menu_ClearPointer();
    // Left pressed and held, the right added, both released, left pressed again.
    struct Step {
        int32_t buttons, click;
    } const steps[] = {{1, 1}, {1, 0}, {5, 4}, {0, 0}, {1, 1}};
    for (const Step& s : steps) {
        InputState.buttons = s.buttons;
        InputState.x = 100;
        InputState.y = 700;
        Menu_ReadPointer();
        EXPECT_EQ(MenuPointer.buttons, s.buttons);
        EXPECT_EQ(MenuClick, s.click) << s.buttons;
        EXPECT_EQ(MenuPointer.x, 100);
        EXPECT_EQ(MenuPointer.y, 479);
    }
    Menu_ClearPointer();
    EXPECT_EQ(MenuPointer.buttons, 0);
    EXPECT_EQ(MenuPointer.previous, 0);
    EXPECT_EQ(MenuClick, 0);
    InputState.buttons = 0;
}

}  // namespace
