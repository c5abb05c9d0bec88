#pragma once
// The alien desktop's slide-out panel pages and its three side windows, in which the
// information panels appear.

#include <cstdint>

// Side window n (1..3) opens or closes; other numbers are ignored.
void Panel_OpenWindow(int32_t n);
void Panel_CloseWindow(int32_t n);
// Before the desktop animations: a window not fully open shows its closed face.
void SideWindow_DrawClosed();
// After the view is shown: each window's frame picture, then one step of its motion.
void SideWindow_Animate();
// After the panels: an open window gets its frame around the panel.
void SideWindow_DrawOpen();
// The open page of the alien panel, at the pointer's view position and the zoom.
void AlienPanel_DrawPage(int32_t x, int32_t y, int32_t zoom);
