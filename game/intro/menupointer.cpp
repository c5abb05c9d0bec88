#include "game/intro/menupointer.h"

#include "engine/mouse/mouse.h"

MenuPointerState MenuPointer;
int32_t MenuClick = 0;
int32_t MenuKeyLatch = 0;
uint32_t MenuPointerReads = 0;

namespace {

bool pressSpent = false;

}  // namespace

void Menu_ReadPointer()
{
    ++MenuPointerReads;
    MenuPointer.previous = MenuPointer.buttons;
    Mouse_GetState(&MenuPointer.x, &MenuPointer.y, &MenuPointer.buttons);
    if (pressSpent) {
        pressSpent = MenuPointer.buttons != 0;
        MenuPointer.buttons = 0;
    }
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
