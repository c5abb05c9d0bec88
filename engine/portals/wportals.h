#pragma once
// The presentation's copy stage: Portal_Display sets the copy source and its mode,
// and the copies below put it on a screen picture (the back buffer or the
// full-screen surface). The VGA copies address that picture as the DOS build's
// banked 64 KiB video window did.

#include <cstdint>
#include <span>

#include "engine/winshell/pixels.h"

// What Portal_Display copies: the visible window of one portal.
struct WPortalSourceRecord {
    const uint8_t* pixels = nullptr;   // first pixel of the visible window
    int32_t stride = 0;                // bytes
    int32_t width = 0, height = 0;     // visible size in pixels
    int32_t screenX = 0, screenY = 0;
    int32_t bytesPerPixel = 0;
    CopyMode mode = CopyMode::Straight;
    const uint16_t* palette = nullptr;   // 256 RGB565 colours of an 8-bit source
};
extern WPortalSourceRecord WPortal_Source;

// Copies the copy source by its mode, placed at its screen position and clipped to
// the game screen, into `destination` (rows `pitch` bytes apart). With a second
// destination (rows the screen-mode pitch apart) every written pixel goes there
// too, in the remap mode unconverted. A destination too small for the copy is left
// alone. 0 when something was copied, -1 when nothing was.
int32_t WPortal_Display(std::span<uint8_t> destination, std::span<uint8_t> second, const CopyTables& tables,
                        int32_t pitch);
// The doubled screen: a 320 x 240 area of the 16-bit copy source at the
// destination's top-left corner as 640 x 480 (through the remap when given).
int32_t WPortal_DisplayDouble(std::span<uint8_t> destination, std::span<uint8_t> second, const uint16_t* remap,
                              int32_t pitch);

// ---- the banked video window; the bank switch is the screen-mode module's stub
constexpr int32_t kVgaBankBytes = 65536;
// The portal's visible window at its screen position: every pixel, the pixels that
// are not 0, or every row reversed. Screen and portal must have the same depth.
int32_t Vga_CopyPortal(int32_t index);
int32_t Vga_CopyPortalKey(int32_t index);
int32_t Vga_CopyPortalMirror(int32_t index);
// Fills the whole screen with the colour (its low byte, word or three bytes).
int32_t Vga_FillScreen(int32_t colour);
// Reads the screen area at (x, y) of the portal's visible size into its visible window.
int32_t Vga_ReadScreen(int32_t index, int32_t x, int32_t y);
