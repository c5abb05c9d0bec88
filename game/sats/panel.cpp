// The research, manufacture and transfer screens' sprites and portals.
#include "game/sats/panel.h"

#include <cstdio>

#include "engine/interface/gui.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"

// Loads the sprites, makes the button group and creates the portals, leaving their handles in the
// shared SatsPanel, where -1 stands for one that is not there. The buttons are added after their
// sprites are loaded, and the strip picture is read once its portal exists.
SatsPanelArt SatsPanel;

namespace {

// The new portal is cleared to 0 and stays selected, so the caller's selection is lost. On failure
// the negative handle is passed on.
int32_t SatsPanelPortal(int32_t width, int32_t height)
{
    const int32_t p = Portal_Create(width, height, width, height, 0, 0, 2, 0);
    if (p >= 0) {
        Portal_Select(p);
        Portal_Clear(0);
    }
    return p;
}

}  // namespace

void Sats_LoadPanelSprites()
{
    SatsPanelArt& a = SatsPanel;
    // Handles from an earlier visit are forgotten here, not released.
    a = SatsPanelArt{};
    a.okOff = Sprite_Load("sats\\sprites\\icons\\ok_butof");
    a.okOn = Sprite_Load("sats\\sprites\\icons\\ok_buton");
    a.viewerArrow = Sprite_Load("sats\\sprites\\rndarrow");
    a.viewerMask = Sprite_Load("sats\\sprites\\rndmask");
    a.timeEmpty = Sprite_Load("sats\\sprites\\icons\\satimebe");
    a.timeFull = Sprite_Load("sats\\sprites\\icons\\satimebf");
    a.buttons[0] = Sprite_Load("sats\\sprites\\icons\\hbut01");
    a.buttons[1] = Sprite_Load("sats\\sprites\\icons\\hbuton01");
    a.buttons[2] = Sprite_Load("sats\\sprites\\icons\\hbut02");
    a.buttons[3] = Sprite_Load("sats\\sprites\\icons\\hbuton02");
    a.viewerReflex = Sprite_Load("sats\\sprites\\rndrefle");
    a.viewerUp = Sprite_Load("sats\\sprites\\rndaroup");
    a.viewerDown = Sprite_Load("sats\\sprites\\rndarodo");
    a.viewerReflexShade = Sprite_Load("sats\\sprites\\rndrefls");
    a.viewerBack = Sprite_Load("sats\\sprites\\rndviewa");
    for (size_t i = 0; i < a.trafficLight.size(); ++i) {
        char name[48];
        // The files count from 1 with four digits, so entry 0 loads tlit0001 and entry 7 loads
        // tlit0008.
        std::snprintf(name, sizeof name, "sats\\sprites\\tlight\\tlit%04zu", i + 1);
        a.trafficLight[i] = Sprite_Load(name);
    }
    a.pointer = Sprite_Load("sats\\sprites\\pointer1");

    // No hit masks: the two buttons are hit-tested by their rectangles.
    a.group = GUI_CreateGroup(GUI_MOMENTARY);
    if (a.group != kGuiNone) {
        // ResearchDraw repeats the positions 564 and 614 at y 17, so a button moved here must be
        // moved there too.
        const int32_t first = GUI_AddButton(a.group, 564, 17, a.buttons[0]);
        GUI_SetButtonSelectedSprite(a.group, first, a.buttons[1]);
        const int32_t second = GUI_AddButton(a.group, 614, 17, a.buttons[2]);
        GUI_SetButtonSelectedSprite(a.group, second, a.buttons[3]);
    }

    a.screen = SatsPanelPortal(640, 480);
    a.back = SatsPanelPortal(640, 480);
    a.work = SatsPanelPortal(640, 480);
    a.strip = SatsPanelPortal(1000, 152);
    // A missing strip picture leaves the strip blank.
    if (a.strip >= 0)
        PCX_LoadPortal("sats\\bitmaps\\rndbox.pcx", a.strip);
}
