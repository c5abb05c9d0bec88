#pragma once
// The main menu's pieces that its sub-screens (options, side screen, credits) share.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/intro/menu.h"

size_t Menu_Language();
[[noreturn]] void Menu_FatalText(const std::string& text);
[[noreturn]] void Menu_FatalOpen(const char* name);
// A 16-bit portal of the size, cleared and selected; no room is fatal.
int32_t Menu_CreatePortal(int32_t w, int32_t h);
// The insert-disc prompt of the side and language; -1 when missing.
int32_t Menu_LoadPrompt(int32_t side);
// Closes the libraries and waits until they open again (at once when the disc marker
// is there); Escape gives up with MenuResult 1 (false). With fade the prompt fades in
// and out over a saved background.
bool Menu_WaitForDisc(int32_t screen, int32_t prompt, bool fade);
// Stores the row's text and geometry (box: width + 40) measured in the current font.
void Menu_SetRow(MenuRows& rows, int32_t row, const char* text, bool box);
void Menu_SetMainRows();
// The music and sound labels from MusicOn and SoundOn, and the options' third row.
void Menu_SetSwitchRows(bool opening);
void Menu_RestoreRows(const MenuRows& rows, int32_t firstY);
// The rectangle a pointer picture covers at (x, y): its frame's size there, moved by
// the frame's origin, a coordinate below 1 taken as 0. Empty for no picture.
struct MenuRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
MenuRect Menu_PointerRect(int32_t sprite, int32_t x, int32_t y);
// Saves the background under the pointer's picture, draws the pointer, shows the screen
// when asked and puts the background back.
void Menu_DrawPointer(bool show);
void Menu_AmbientStep();
void Menu_LoadSideArt(int32_t side);
// Menu_Reopen brings the menu back for the side it shows now.
void Menu_RememberSide();
void Menu_OpenFlics(int32_t side, bool reopen);
void Menu_LoadSamples(int32_t side);
void Menu_FreeSamples();
void Menu_StartLoopSample();
void Menu_SideLayout();
