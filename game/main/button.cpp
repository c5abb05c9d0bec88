/*
 * Both tools draw straight into the current portal and store nothing between calls, so a button
 * exists only while its caller keeps drawing it. Desktop_Button reads the mouse once, works out a
 * base colour from the flags and the pointer, derives the light and dark edges from it, and
 * answers from that same reading. Small helpers clamp the colours, convert them to 565 and choose
 * the font.
 */
#include "game/main/button.h"

#include <algorithm>
#include <cstring>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/mouse/mouse.h"
#include "engine/text/text.h"
#include "game/main/mission.h"
#include "game/shared/gradient.h"

namespace {

constexpr int32_t kCharWidth = 8;
constexpr int32_t kHeight = 12;

struct Rgb {
    int32_t r, g, b;
};

Rgb Add(Rgb c, int32_t dr, int32_t dg, int32_t db)
{
    return {std::clamp(c.r + dr, 0, 255), std::clamp(c.g + dg, 0, 255), std::clamp(c.b + db, 0, 255)};
}

int32_t To565(Rgb c) { return Col_RGBTo565(c.r, c.g, c.b); }

void SetColour(int32_t colour565) { Draw_SetColour(colour565, 0, DRAW_SOLID); }

int32_t Length(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

void UseInterfaceFont()
{
    if (MissionFonts.system >= 0)
        Text_SetFont(MissionFonts.system);
}

// The group icons: a small triangle pointing right (closed) or down (open).
void GroupIcon(int32_t x, int32_t y, bool open)
{
    for (int32_t i = 0; i < 4; ++i) {
        if (open)
            Draw_HLine(x - 3 + i, y - 2 + i, x + 3 - i);
        else
            Draw_VLine(x - 2 + i, y - 3 + i, y + 3 - i);
    }
}

}  // namespace

void Desktop_TextBox(const char* text, int32_t x, int32_t y, int32_t fill, int32_t border)
{
    UseInterfaceFont();
    const int32_t length = Length(text);
    const int32_t w = kCharWidth * length + 4;
    // Ten characters make w 84, so a box at x = 440 would reach 524; x becomes 427 and the right
    // edge lands on 511. y = 499 does the same for the bottom edge.
    if (x + w >= 512)
        x = 507 - kCharWidth * length;
    if (y + kHeight >= 512)
        y = 499;
    SetColour(fill);
    Draw_BoxFill(x, y, x + w, y + kHeight);
    SetColour(border);
    Draw_Box(x, y, x + w, y + kHeight);
    Text_Print(x + 3, y + 3, text);
}

int32_t Desktop_Button(const char* label, int32_t x, int32_t y, int32_t width, int32_t colour, int32_t flags)
{
    int32_t px = 0, py = 0, buttons = 0;
    Mouse_GetState(&px, &py, &buttons);
    px += 64;
    py += 64;
    const bool inside = px >= x && px <= x + width && py >= y && py <= y + kHeight;
    const bool pressed = inside && buttons == 1;
    // The colour is taken apart as 8 bits a channel, red in bits 16 to 23, and goes to 565 only
    // when drawn. Add clamps at each step, so a channel of 240 lit by 25 stays at 255.
    Rgb c{(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    if (flags & BUTTON_GRADIENT)
        c = Add(c, 30, 30, 70);
    if (flags & BUTTON_DARKER)
        c = Add(c, -50, -50, -50);
    if (inside)
        c = Add(c, 25, 25, 25);
    const Rgb light = Add(c, 50, 50, 50), dark = Add(c, -50, -50, -50);
    if (flags & BUTTON_GRADIENT) {
        // The gradient's colours are fixed: here the flags and the pointer change only the edges.
        Draw_GradientBox(x, y, x + width, y + kHeight, {40, 80, 200}, {40, 80, 200}, {80, 150, 220}, {80, 150, 220});
    } else {
        SetColour(To565(c));
        Draw_BoxFill(x, y, x + width, y + kHeight);
        if (flags & (BUTTON_CLOSED | BUTTON_OPEN)) {
            SetColour(To565(light));
            GroupIcon(x + width - 10, y + 6, (flags & BUTTON_CLOSED) == 0);
        }
    }
    SetColour(To565(pressed ? dark : light));
    Draw_HLine(x, y, x + width);
    Draw_VLine(x, y, y + kHeight);
    SetColour(To565(pressed ? light : dark));
    Draw_HLine(x, y + kHeight, x + width);
    Draw_VLine(x + width, y, y + kHeight);
    UseInterfaceFont();
    Text_Print(x + (width - kCharWidth * Length(label) - 4) / 2 + 3, y + 3, label);
    // This stays 1 on each call while the button is held, so a caller that wants one action a
    // click must latch it.
    return pressed ? 1 : 0;
}
