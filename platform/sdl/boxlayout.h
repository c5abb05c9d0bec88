#pragma once
// The layout of the program's message box: its text broken into lines that fit the
// smallest screen the game runs on (640 pixels wide), as many of them as the screen's
// height holds, and the box placed wholly on the screen. Measuring is left to the
// caller, so that the layout holds for any font.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kBoxMostWidth = 640;
constexpr int kBoxMargin = 16;
constexpr int kBoxButtonWidth = 80, kBoxButtonHeight = 26;
// The last line shown when the text has more than the screen holds.
inline constexpr const char* kBoxCutLine = "... (the whole report is on standard error)";

// The width of a text in pixels, as the box's font draws it.
using BoxTextWidth = std::function<int(std::string_view)>;

// The text's lines, each broken at blanks into lines at most maxWidth wide; a word wider
// than that is broken after its last '\' or '/' that fits, or where it must be. A tab
// counts as four blanks. Blank lines at the start and the end are dropped.
std::vector<std::string> Box_Wrap(std::string_view text, int maxWidth, const BoxTextWidth& width);

struct BoxLayout {
    int x = 0, y = 0, width = 0, height = 0;   // on the screen
    std::vector<std::string> lines;            // shown, top to bottom
    bool cut = false;                          // the last line is kBoxCutLine
    int buttonX = 0, buttonY = 0;              // the OK button, within the box
};

// The box for the text on a screen of the size given: at most kBoxMostWidth wide (and
// no wider than the screen), centred, never past an edge.
BoxLayout Box_Layout(std::string_view text, int screenWidth, int screenHeight, int lineHeight,
                     const BoxTextWidth& width);

}  // namespace platform
