#pragma once
// The objects' frame: Object_UpdateAll runs the world's moving parts and sends every
// live object its update message with the player's input (ObjectInput, object.h);
// Object_BuildDrawList collects what lies in a view into the draw list, sorts it by
// height and depth, draws it in passes and puts the status overlays over the local
// player's objects.

#include <array>
#include <cstdint>

#include "game/shared/drawobjects.h"

constexpr int32_t kDrawEntries = 1000;
constexpr int32_t kDebugLines = 100;

enum DrawKind : int32_t { DRAW_OBJECT = 0, DRAW_EFFECT = 1, DRAW_PROJECTILE = 2, DRAW_BUILDING = 3 };

// One thing in view; an object's procedure gets the address of its entry with the draw
// message.
struct DrawEntry {
    int16_t sx = 0;            // portal x
    int16_t sy = 0;            // portal y, raised by half the height
    int16_t angle = 0;         // heading 0..4095 (not for buildings)
    int16_t scale = 0;         // plot scale in percent
    int16_t zoom = 0;
    int16_t gx = 0;            // portal point of the ground below
    int16_t gy = 0;
    int16_t healthTenth = 0;   // objects: Health / 10, at most 9
    int16_t pass = 0;          // 1 for objects and buildings; effects and projectiles bring theirs
    int32_t index = 0;         // row in the thing's own table
    int32_t kind = 0;          // DrawKind
    int32_t height = 0;        // sort keys, whole units
    int32_t depth = 0;
};

// The list of the last drawing, in order of collection, and the drawing order.
extern std::array<DrawEntry, kDrawEntries> DrawList;
extern std::array<int32_t, kDrawEntries> DrawOrder;
extern int32_t DrawCount;
// Things in view that found no room in the list at the last drawing.
extern int32_t DrawOverflow;

struct DebugLine {
    int32_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;   // world units
};
extern std::array<DebugLine, kDebugLines> DebugLines;
extern int32_t DebugLineCount;

// Appends a line for the next drawing; ignored when the list is full.
void Object_AddDebugLine(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
void Object_ClearDebugLines();
void Object_DropDebugLine();

// Mission switches that change what the draw list shows.
struct ObjectDrawSwitches {
    int32_t showRadii = 0;    // objects as their radius, radar and weapon-range circles
    int32_t showFakes = 0;    // marks over fake objects
};
extern ObjectDrawSwitches ObjectDrawDebug;

// Frame step of the objects of player (-1 all) for a view centred on (viewX, viewZ).
void Object_UpdateAll(int32_t player, int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom);

// The collection and sorting of Object_BuildDrawList without drawing, for its callers'
// tests and the viewport: fills DrawList, DrawOrder and DrawCount.
void Object_CollectDrawList(int32_t viewX, int32_t viewZ, int32_t width, int32_t height, int32_t zoom);
