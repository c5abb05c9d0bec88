#pragma once
// The pointer state that every front-end and campaign screen loop reads once a frame.

#include <cstdint>

struct MenuPointerState {
    int32_t x = 0, y = 0;     // screen pixels
    int32_t buttons = 0;      // bit 0 left, bit 2 right
    int32_t previous = 0;     // last frame's buttons
};

extern MenuPointerState MenuPointer;
extern int32_t MenuClick;       // buttons newly pressed this frame
// Scan code of the navigation key last acted on, 0 none: a key acts once per press,
// and a closing screen leaves Escape latched so the screen below does not act on it.
extern int32_t MenuKeyLatch;

// The reads of the pointer so far: a screen presented after one takes input (the
// animations, fades and flics between screens read none).
extern uint32_t MenuPointerReads;

// Takes this frame's pointer position and buttons and the newly pressed bits.
void Menu_ReadPointer();
// A screen that ends forgets the buttons, so the next screen never sees a stale press.
void Menu_ClearPointer();
// The press that answered a question is used up: the buttons held now read as up
// until every button has been let go, so the screen below does not take it as its own.
void Menu_SpendPress();
// A key still held from the screen before has acted there: a screen that starts spends
// every key held now, and Menu_KeyHeld reads a spent key as up until it has been let go.
void Menu_SpendKeys();
// The key of `code` held down and not spent.
bool Menu_KeyHeld(int32_t code);
