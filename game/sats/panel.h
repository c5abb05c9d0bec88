#pragma once
// The sprites, button group and portals the research, manufacture and transfer
// screens draw with; loaded once per visit of the human campaign desktop and kept
// until the engine is reset between screens.

#include <array>
#include <cstdint>

struct SatsPanelArt {
    int32_t okOff = -1, okOn = -1;
    int32_t viewerArrow = -1, viewerMask = -1;
    int32_t timeEmpty = -1, timeFull = -1;
    std::array<int32_t, 4> buttons = {-1, -1, -1, -1};   // hbut01, hbuton01, hbut02, hbuton02
    int32_t viewerReflex = -1, viewerUp = -1, viewerDown = -1, viewerReflexShade = -1, viewerBack = -1;
    std::array<int32_t, 8> trafficLight = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t pointer = -1;
    int32_t group = -1;                 // the two panel buttons
    int32_t screen = -1, back = -1, work = -1;
    int32_t strip = -1;                 // 1000 x 152, the circular viewer's strip
};
extern SatsPanelArt SatsPanel;

void Sats_LoadPanelSprites();
