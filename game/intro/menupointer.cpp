/*
 * Polls the mouse once a frame, turns held buttons into clicks, and lets a screen use up a press
 * or key so the next one does not act on it. Menu_ReadPointer has to run every frame, because it
 * carries the old buttons over and frees spent keys.
 */
#include "game/intro/menupointer.h"

#include <array>
#include <cstddef>

#include "engine/mouse/mouse.h"

MenuPointerState MenuPointer;
int32_t MenuClick = 0;
int32_t MenuKeyLatch = 0;
uint32_t MenuPointerReads = 0;

namespace {

bool pressSpent = false;
std::array<bool, 256> keysSpent{};

// A spent key let go is free again.
void FreeKeysLetGo()
{
    for (size_t k = 0; k < keysSpent.size(); ++k)
        if (keysSpent[k] && Mouse_GetKey(static_cast<int32_t>(k)) == 0)
            keysSpent[k] = false;
}

}  // namespace

void Menu_ReadPointer()
{
    ++MenuPointerReads;
    FreeKeysLetGo();
    MenuPointer.previous = MenuPointer.buttons;
    Mouse_GetState(&MenuPointer.x, &MenuPointer.y, &MenuPointer.buttons);
    if (pressSpent) {
        pressSpent = MenuPointer.buttons != 0;
        MenuPointer.buttons = 0;
    }
    // A bit is a click only where it is set now and was clear last frame: buttons 5 after 1 give
    // (5 ^ 1) & 5 = 4.
    MenuClick = (MenuPointer.buttons ^ MenuPointer.previous) & MenuPointer.buttons;
}

void Menu_ClearPointer()
{
    MenuPointer.buttons = 0;
    MenuPointer.previous = 0;
    MenuClick = 0;
}

void Menu_SpendPress()
{
    Menu_ClearPointer();
    pressSpent = true;
}

void Menu_SpendKeys()
{
    for (size_t k = 0; k < keysSpent.size(); ++k)
        keysSpent[k] = Mouse_GetKey(static_cast<int32_t>(k)) != 0;
}

bool Menu_KeyHeld(int32_t code)
{
    const auto k = static_cast<size_t>(code & 0xFF);
    if (Mouse_GetKey(code) == 0) {
        keysSpent[k] = false;
        return false;
    }
    return !keysSpent[k];
}
