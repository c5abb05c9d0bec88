#pragma once
// The two small drawing tools of the desktop: a one-line text box and the bevelled
// text button, both in the current portal's pixels.

#include <cstdint>

// Button flags.
enum DesktopButtonFlag : int32_t {
    BUTTON_GRADIENT = 2, BUTTON_DARKER = 4, BUTTON_CLOSED = 0x10, BUTTON_OPEN = 0x20,
};

// A box of the text's width and 12 pixels high, moved left or up to stay inside 512
// pixels, filled, outlined and holding the text.
void Desktop_TextBox(const char* text, int32_t x, int32_t y, int32_t fill, int32_t border);
// Draws the button (width by 12 pixels at x, y) lit under the pointer and pressed while
// the left button alone is held on it: 1 then, else 0. colour is RGB 565.
int32_t Desktop_Button(const char* label, int32_t x, int32_t y, int32_t width, int32_t colour, int32_t flags);
