/*
 * Provides the debug log, a text page about one inspected unit, and a reset of the engine tables.
 * Debug_ObjectPage resolves InspectKey to a row, then passes the unit to the print helpers, whose
 * lines all go through Debug_PagePrint. That function shares PrintBuffer and the DebugPageX and
 * DebugPageY cursor, so the order of calls is the order on the screen. The log functions and
 * Misc_ResetTables stand apart from the page.
 */
#include "game/misc/debuglog.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/file/file.h"
#include "engine/memory/memory.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/shared/aihandlers.h"
#include "game/shared/game.h"
#include "game/shared/missionstate.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/route/jobs.h"
#include "game/route/routedebug.h"
#include "game/terain/terrain.h"

int32_t InspectKey = -1;
int32_t DebugPageX = 80, DebugPageY = 190;
void (*DebugPagePrinter)(int32_t x, int32_t y, const char* text) = Text_Print;

namespace {

// The file is opened and closed within each call, so no handle is kept between messages. A null
// text writes an empty string.
void WriteLog(const char* text, const char* mode)
{
    YRL_File* file = File_Open("DEBUG.TXT", mode);
    if (!file)
        return;
    File_PutString(text ? text : "", file);
    File_Close(file);
}

}  // namespace

void Debug_Log(const char* text) { WriteLog(text, "a"); }

void Debug_LogNew(const char* text) { WriteLog(text, "wt"); }

int32_t Misc_Stub(int32_t) { return 0; }

// Overlong lines are cut at the size of PrintBuffer. The buffer's former content is lost, and a
// string argument must not point into it, since formatting would then read what it is overwriting.
void Debug_PagePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(PrintBuffer.data(), PrintBuffer.size(), format, args);
    va_end(args);
    // The cursor moves before printing, so a page starting at 190 has its first line at 200. It
    // moves even when no printer is set.
    DebugPageY += kDebugLineStep;
    if (DebugPagePrinter)
        DebugPagePrinter(DebugPageX, DebugPageY, PrintBuffer.data());
}

namespace {

constexpr int32_t kPageStartX = 80, kPageStartY = 190;
constexpr const char* kNoHandlerName = "No handler";

// The %x format expects an unsigned argument; a value of -1 shows as ffffffff.
unsigned Hex(int32_t v) { return static_cast<unsigned>(v); }
// Drops the 16 fraction bits, rounding down: 0x18000 gives 1.
int32_t LogWhole(int32_t fixed) { return fixed >> 16; }

// The lowest handler-table entry that runs the handler the unit's type binds to its
// mode; kAiHandlerEntries when the mode has no slot.
int32_t HandlerIndex(const ObjectType& type, int32_t mode)
{
    if (mode < 0 || mode >= kAiSlots)
        return kAiHandlerEntries;
    // The type's AI list maps the mode to a table entry, and either step can be out of range, so
    // both are checked before indexing.
    const int32_t slot = type.AI[static_cast<size_t>(mode)];
    if (slot < 0 || slot >= kAiHandlerEntries)
        return kAiHandlerEntries;
    const int32_t handler = AiHandlerTable[static_cast<size_t>(slot)].handler;
    // Several entries may share one handler, and the first stands for them all: if entries 5 and 9
    // run the same one, a mode bound to 9 is reported as 5. The search ends at the slot itself at
    // the latest.
    for (int32_t i = 0; i < kAiHandlerEntries; ++i)
        if (AiHandlerTable[static_cast<size_t>(i)].handler == handler)
            return i;
    return kAiHandlerEntries;
}

// Point k of a route job, (0, 0) outside the job.
std::pair<int32_t, int32_t> RoutePointAt(const RouteJob& job, int32_t k)
{
    // PrintRoute steps back from the current point, so negative indices are expected near the
    // start of a route.
    if (k < 0 || k >= kRouteJobPoints)
        return {0, 0};
    return {job.X[static_cast<size_t>(k)], job.Z[static_cast<size_t>(k)]};
}

void PrintInput()
{
    const ObjectInputRecord& in = ObjectInput;
    Debug_PagePrint("MouseLeft - %x. MouseRight %x, Ctrl- %x, Shift - %x", in.MouseLeft, in.MouseRight, in.Ctrl,
                    in.Shift);
    Debug_PagePrint("Left - %x. Right %x, Up- %x, Down - %x", in.Left, in.Right, in.Up, in.Down);
    Debug_PagePrint("Fire - %x. Move %x, PointerX - %x, PointerY - %x", in.Fire, in.Move, Hex(in.PointerX),
                    Hex(in.PointerY));
}

void PrintUnit(const Object& o, const ObjectType& type, int32_t row)
{
    // The result may be kAiHandlerEntries, one past the table, so it has to be tested before it is
    // used to look up a name.
    const int32_t handler = HandlerIndex(type, o.AI);
    Debug_PagePrint("Type of object is %s (%d)", type.name, o.Type);
    Debug_PagePrint("AI Mode is %s",
                    handler < kAiHandlerEntries ? AiHandlerTable[static_cast<size_t>(handler)].name : kNoHandlerName);
    Debug_PagePrint("AI Number %d from AI List Index %d", handler, o.AI);
    Debug_PagePrint("Object X - %x, Object Y - %x, Object Z - %x", Hex(LogWhole(o.X)), Hex(LogWhole(o.Y)), Hex(LogWhole(o.Z)));
    Debug_PagePrint("Key - %d  Number - %d  Inertia - %d", o.Key, row, type.INERTIA);
    Debug_PagePrint("Status - %d  Health - %d  Speed - %d  MaxSpeed - %d", o.Status, o.Health, o.Speed,
                    type.MAX_SPEED);
    Debug_PagePrint("Act - %d  Act2 - %d  NextAct - %d  NextAct2 - %d", o.Act, o.Act2, o.NextAct, o.NextAct2);
    Debug_PagePrint("StartX - %x, StartZ - %x, EndX - %x, EndZ - %x", Hex(o.StartX), Hex(o.StartZ), Hex(o.EndX),
                    Hex(o.EndZ));
    Debug_PagePrint("Timer - %x, FakeT - %x, ObjCol - %d, Invis - %x", Hex(o.Timer), o.FakeT, o.ObjCol, o.Invis);
    Debug_PagePrint("Move - %x, Trig - %x, Carry - %x, FDelay - %x", o.Move, o.Trig, o.Carry, o.FDelay);
    Debug_PagePrint("Terrain Width - %x, Height - %x", Hex(TerrainMap.CollisionWidth),
                    Hex(TerrainMap.CollisionHeight));
    Debug_PagePrint("Objects g - %x, Landing - %x, T_Target - %x", o.g, o.Landing, o.T_Target);
    Debug_PagePrint("Objects hunt - %d, hunt2 - %d", o.hunt, o.hunt2);
    Debug_PagePrint("Side - %d (Desktop - %d)", type.side, Game.Side);
    Debug_PagePrint("Radius - %d  Angle - %d  Number - %d", type.RADIUS, o.Angle >> 24, row);
    Debug_PagePrint("Route Distance - %x Route Angle - %x ", Hex(o.RouteDistance), Hex(o.RouteAng));
    Debug_PagePrint("Activity - %d  Ammo - %d  AI - %d", o.Act, o.Ammo, o.AI);
    Debug_PagePrint("Route Distance - %x, RouteAng - %x, OnPad - %x", Hex(o.RouteDistance), Hex(o.RouteAng),
                    o.OnPad);
    Debug_PagePrint("Col - %x, FinishManual - %x, Fuel - %x RoutePoint - %x", o.Col, o.FinishManual, Hex(o.Fuel),
                    Hex(o.RoutePoint));
}

// The caller must have checked that o.Route lies within RouteJobs, as it is used as an index here
// without a test.
void PrintRoute(const Object& o)
{
    const RouteJob& job = RouteJobs[static_cast<size_t>(o.Route)];
    const int32_t x = LogWhole(o.X), z = LogWhole(o.Z);
    // When the unit's route point lies outside the job this is (0, 0), and the printed difference
    // is then simply the unit's distance from the map origin on each axis.
    const auto [px, pz] = RoutePointAt(job, o.RoutePoint);
    std::array<std::pair<int32_t, int32_t>, 4> p;
    // The current point comes first, followed by the three before it. At route point 1 these are
    // points 1 and 0, then (0, 0) twice.
    for (int32_t i = 0; i < 4; ++i)
        p[static_cast<size_t>(i)] = RoutePointAt(job, o.RoutePoint - i);
    Debug_PagePrint("Route,RoutePoint      : %d %d ", o.Route, o.RoutePoint);
    Debug_PagePrint("Object x,z %x,%x  (diff %x,%x) ", Hex(x), Hex(z), Hex(std::abs(x - px)), Hex(std::abs(z - pz)));
    Debug_PagePrint("Routes (%x,%x) (%x,%x) (%x,%x) (%x,%x)", Hex(p[0].first), Hex(p[0].second), Hex(p[1].first),
                    Hex(p[1].second), Hex(p[2].first), Hex(p[2].second), Hex(p[3].first), Hex(p[3].second));
    Debug_PagePrint("Offsets (%d,%d) (%d,%d) (%d,%d) (%d,%d)", p[0].first, p[0].second, p[1].first, p[1].second,
                    p[2].first, p[2].second, p[3].first, p[3].second);
    const auto& c = RouteDebugCells;
    Debug_PagePrint("Test data (%d,%d) (%d,%d) (%d,%d) ", c[0], c[1], c[2], c[3], c[4], c[5]);
}

}  // namespace

int32_t Debug_ObjectPage(int32_t)
{
    // The page is shown if either condition holds: the editor runs, or the overlay is at page 1.
    if (!Game.EditMode && DebugShowCycle != 1)
        return -1;
    // Starting from the top on each call keeps the page in place; otherwise it would slide down
    // the screen from frame to frame.
    DebugPageX = kPageStartX;
    DebugPageY = kPageStartY;
    if (InspectKey < 0)
        return -1;
    // Only a live object row is shown: a building's key, or a row past the used ones,
    // counts as no unit.
    int32_t row = Object_FromKey(InspectKey);
    // Passing all three tests is what allows the row to index ObjectTable and the type pointer to
    // be dereferenced further down.
    if (Object_KeyKind(InspectKey) != KEY_OBJECT || !Object_Row(row) || !Object_TypeOf(row))
        row = -1;
    // Input is printed before the row is judged, so it appears for a dead unit too.
    PrintInput();
    DebugPageY += kDebugLineStep;
    if (row < 0) {
        Debug_PagePrint("Object is DEAD");
        return row;
    }
    const Object& o = ObjectTable[static_cast<size_t>(row)];
    PrintUnit(o, *Object_TypeOf(row), row);
    // A unit without a valid route job simply has no route section.
    if (o.Route >= 0 && o.Route < kRouteJobs) {
        DebugPageY += kDebugLineStep;
        PrintRoute(o);
    }
    // Leaves a blank line, so that text printed next through Debug_PagePrint stands clear of the
    // page.
    DebugPageY += kDebugLineStep;
    return row;
}

void Misc_ResetTables()
{
    // Entries are only marked empty here and nothing is released one by one, because Mem_FreeAll
    // gives up all handles together at the end. Handles obtained before this call must not be used
    // after it.
    for (SpriteListEntry& e : SpriteList) {
        e.block = -1;
        e.count = -1;
    }
    SpriteListLength = 0;
    SpritesLoaded = 0;
    for (Portal& p : Portals)
        p.active = 0;
    CurrentPortal = -1;
    // Every handle record free at the workspace's start, the allocation back at its base.
    Mem_FreeAll();
}
