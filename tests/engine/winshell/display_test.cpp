// The screen picture saved from the full-screen surface and put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/winshell/winshell.h"

namespace {

TEST(WinScreenCopy, SaveTakesTheSurfaceAndRestorePutsItBack)
{
    // WinDisplay is global to the test program, so the fields changed here are kept and put back
    // at the end for the tests that follow.
    const int32_t width = WinDisplay.width, height = WinDisplay.height, bytes = WinDisplay.backBytes,
                  rowBytes = WinDisplay.backRowBytes, pitch = WinDisplay.surfacePitch;
    WinDisplay.width = 2;
    WinDisplay.height = 2;
    WinDisplay.backBytes = 2;
    WinDisplay.backRowBytes = 4;
    WinDisplay.surfacePitch = 6;  // a padded surface row
    WinDisplay.surface = {1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE};
    WinDisplay.backBuffer.assign(8, 0);
    Win_SaveScreen(nullptr);
    // Only the 4 picture bytes of each 6-byte surface row are saved, and the rows lie end to end
    // in the back buffer.
    EXPECT_EQ(WinDisplay.backBuffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    WinDisplay.surface.assign(12, 0);
    Win_RestoreScreen(nullptr);
    // The second row goes back to offset 6, the surface pitch, and the padding keeps the zeros it
    // had before the restore.
    EXPECT_EQ(WinDisplay.surface, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 0, 0}));
    WinDisplay.width = width;
    WinDisplay.height = height;
    WinDisplay.backBytes = bytes;
    WinDisplay.backRowBytes = rowBytes;
    WinDisplay.surfacePitch = pitch;
    WinDisplay.surface.clear();
    WinDisplay.backBuffer.clear();
}

}  // namespace
