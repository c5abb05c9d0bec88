/*
 * Runs the satellite's pass across the map. A pass begins at the time limit or from the satellite
 * queue; both ways set zoom 2 and raise MissionModes.SatSweepActive, which the other steps test.
 * Steering shifts SweepZ, while Sweep_DrawAndMove advances SweepX, animates laser and satellite,
 * and clears the flag past the map's edge.
 */
#include "game/shared/sweep.h"

#include "engine/mouse/mouse.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "game/shared/game.h"
#include "game/main/desktop.h"
#include "game/main/desktoppointer.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/geometry.h"
#include "game/terain/terrain.h"

namespace {

constexpr int32_t kKeyQ = 16;
constexpr int32_t kKeyZ = 44;

void Draw(int32_t x, int32_t y, int32_t sprite, uint32_t mode)
{
    if (sprite >= 0)
        Sprite_DirectScaledFrame(x, y, 100, sprite, 0, mode);
}

}  // namespace

void Mission_CheckTimeLimit()
{
    // The test is for equality, so the pass starts on that one frame only; a limit of -1 switches
    // it off.
    if (Game.TimeLimit == -1 || Game.FrameCount != Game.TimeLimit)
        return;
    View_SetZoom(2);
    MissionModes.SatSweepActive = 1;
}

void Sweep_StartFromQueue()
{
    // All conditions come before SatsQ_Take, so no queue entry is taken while a pass is already
    // running.
    if (Game.Side != 1 || MissionModes.SatSweepActive != 0 || !SatsQ_HasEntry())
        return;
    SatsQ_Take();
    View_SetZoom(2);
    MissionModes.SatSweepActive = 1;
}

void Sweep_Steer()
{
    if (Game.Side != 1 || MissionModes.SatSweepActive == 0)
        return;
    if (Mouse_GetKey(kKeyQ))
        MissionModes.SweepZ -= 20;
    if (Mouse_GetKey(kKeyZ))
        MissionModes.SweepZ += 20;
}

void Sweep_DrawAndMove()
{
    MissionModesRecord& m = MissionModes;
    const int32_t zoom = ViewState.frameZoom;
    const int32_t px = View_WorldToScreenX(m.SweepX, ViewState.centreX, zoom);
    const int32_t py = View_WorldToScreenZ(m.SweepZ, ViewState.centreZ, zoom);
    // Only drawing hangs on this flag. Position, laser warmth and frame counters advance without
    // it.
    const bool draw = zoom == 2 && Game.Side == 1 && BackScreen >= 0;
    if (draw)
        Portal_Select(BackScreen);
    auto sprite = [&](auto& frames, int32_t i, uint32_t mode) {
        if (draw && i >= 0 && i < static_cast<int32_t>(frames.size()))
            Draw(px, py, frames[static_cast<size_t>(i)], mode);
    };
    if (MouseButtons == 1 && m.SatSweepActive != 0) {
        Sprite_SetShade(130);
        sprite(MissionSprites.laser, m.LaserWarm, 3);
        // The laser is drawn at warmth 0 and 1 on the first two calls; from the third on, warmth
        // stays 2 and the beam joins it.
        if (m.LaserWarm < 2) {
            ++m.LaserWarm;
        } else {
            sprite(MissionSprites.beam, m.BeamFrame, 3);
            m.BeamFrame = (m.BeamFrame + 1) % 4;
            Pointer_LaserBeamCycle();
        }
    } else if (MouseButtons == 0 && m.SatSweepActive != 0) {
        // With the button up the laser cools one step a call, so a quick second press resumes from
        // the warmth left.
        if (m.LaserWarm > 0) {
            sprite(MissionSprites.laser, m.LaserWarm, 3);
            --m.LaserWarm;
        }
        m.BeamFrame = 0;
    }
    if (m.SatSweepActive != 0) {
        m.SweepX += 10;
        sprite(MissionSprites.satellite, m.SatSpriteFrame, 2);
        // With a BlockMapWidth of 100 the limit is 6400: from 200, the 620th step lands on 6400
        // and the 621st ends the pass.
        if (m.SweepX > TerrainMap.BlockMapWidth * 64) {
            m.SatSweepActive = 0;
            m.SweepX = 200;
            if (Game.Side == 1)
                View_SetZoom(0);
        }
        m.SatSpriteFrame = (m.SatSpriteFrame + 1) % kSatelliteFrames;
    }
    // While the satellite passes, the pointer shows its beam (at the zoom it draws at).
    m.LaserFireMode = m.SatSweepActive != 0 && Game.Side == 1 ? 1 : 0;
}
