#pragma once
// The pointer over the map: selection clicks and band boxes, move and target orders, the
// fire request. Positions are world units; buttons are the frame's bits as a whole (1 the
// left alone, 4 the right alone, 0 none).

#include <array>
#include <cstdint>

#include "game/shared/missionstate.h"

// The right-button drag: a press that leaves its start radius becomes a band box, a
// release inside it is a click.
struct MapDragRecord {
    int32_t ButtonPress = 0;        // a right press waits to become a click or a drag
    int32_t BandSelectDone = 0;     // a band box selected this drag
    int32_t StartX = 0, StartZ = 0;
    int32_t CurrentX = 0, CurrentZ = 0;
};
extern MapDragRecord MapDrag;

constexpr int32_t kOrderMarkers = 6;
// Where the last move orders went; kept while Left Ctrl queues waypoints.
struct OrderMarkerRecord {
    std::array<int32_t, kOrderMarkers> x{}, z{};
    int32_t count = 0;
};
extern OrderMarkerRecord OrderMarkers;

extern int32_t MarkedBuildingKey;       // building under the last click, -1 none
extern int32_t PanelBuildingKind;       // 2 helipad, 3 launcher, else 0
extern int32_t FireLatch;               // one fire request per left press

// The start values of the map input at mission start.
void MapInput_Reset();

// One frame of the map input at world point (x, z). rightClicks counts the right
// button's transitions of the frame; player is -1 single-player, else the local slot.
void Mouse_MapInput(int32_t x, int32_t z, int32_t buttons, int32_t rightClicks, int32_t player);
// The band box's outline while a drag runs.
void Desktop_DrawBandBox(int32_t centreX, int32_t centreZ, int32_t zoom);

// Gives the AI mode to the local player's selected objects that have a handler for it;
// rampage only on the easiest level.
void Select_SetAIMode(int32_t mode);
// Target orders for the thing under (x, z); each returns -1.
int32_t Order_SeekTarget(int32_t x, int32_t z);
int32_t Order_EscortTarget(int32_t x, int32_t z);
int32_t Order_PatrolTarget(int32_t x, int32_t z);
// 1 when the thing under (x, z) is an enemy (hunt, seek) or an ally (escort, patrol) of
// the local player.
int32_t Target_HuntAllowed(int32_t x, int32_t z);
int32_t Target_SeekAllowed(int32_t x, int32_t z);
int32_t Target_EscortAllowed(int32_t x, int32_t z);
int32_t Target_PatrolAllowed(int32_t x, int32_t z);
