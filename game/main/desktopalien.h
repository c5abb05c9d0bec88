#pragma once
// The alien desktop's slide-out panel: its edge with the zoom button and six page buttons,
// the pages (morphing, abilities, attack and defence orders, launching, the building
// carousel) and the selection actions they give; and its three side windows, in which
// the information panels appear. Positions are view pixels unless said otherwise;
// BackScreen pixels are view pixels + 64.

#include <cstdint>

#include "game/shared/panelretract.h"

// The panel's own state beyond the desktop's mode flags; every mission starts from these
// values.
struct AlienPanelRecord {
    int32_t Request = -1;          // the edge button pressed: 0 zoom, 1..6 a page, -1 none
    int32_t ZoomOut = 0;           // the zoom button was pressed with the right button alone
    int32_t ZoomLatch = 0;         // one zoom step per press
    int32_t HoverButton = -1;      // edge button under the pointer, -1 none
    int32_t HoverCount = 0;        // frames on it, 0..10
    int32_t PageHover = -1;        // page button under the pointer (page * 8 + button), -1 none
    int32_t PageHoverCount = 0;    // frames on it, 0..10
    int32_t ItemDelay = 0;         // frames until the carousel may step again
    int32_t ItemFlash = 0;         // the item was clicked: the desktop flashes it once
    int32_t Launched = 0;          // the launch page acted this frame: its button shows once
    int32_t PreviousButtons = 0;   // the buttons of the last frame: a click is a new press
};
extern AlienPanelRecord AlienPanel;

// The panel's start values of a mission.
void AlienPanel_Reset();
// One frame of mouse input on the panel at the pointer's view position; zoom is the
// view's zoom level. Nothing while a band box is dragged or a question is up.
void AlienPanel_Input(int32_t x, int32_t y, int32_t& zoom);
// The open page of the alien panel, at the pointer's view position and the zoom.
void AlienPanel_DrawPage(int32_t x, int32_t y, int32_t zoom);
// The flash over the carousel's item after a click on it, once.
void AlienPanel_DrawFlash();

// Actions on the local player's selected objects (every player's while PlayerNo is -1).
void Select_ToggleShield();
void Select_ToggleInvis();
// Bio-forming into morph entry index: each selected object costs its price, while the
// money lasts.
void Select_Morph(int32_t index);
// The selected laser men start terraforming into morph kind 1..6 when the kind has a price.
void Select_Terraform(int32_t kind);

// Side window n (1..3) opens or closes; other numbers are ignored.
void Panel_OpenWindow(int32_t n);
void Panel_CloseWindow(int32_t n);
// Before the desktop animations: a window not fully open shows its closed face.
void SideWindow_DrawClosed();
// After the view is shown: each window's frame picture, then one step of its motion.
void SideWindow_Animate();
// After the panels: an open window gets its frame around the panel.
void SideWindow_DrawOpen();
