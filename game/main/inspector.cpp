/*
 * Prints a debugging page about the first selected object and lets keys edit objects, buildings
 * and the local player number. Debug_Inspector lets the editor run, finds the row, prints through
 * Say, then handles the keys, so the page shows the state before this frame's key changes. Keys
 * are read without latches and repeat while held; only Insert waits for its release, which
 * InsertDown remembers between frames.
 */
#include "game/main/inspector.h"

#include <cstdarg>
#include <cstdio>

#include "engine/colour/colour.h"
#include "engine/draw/draw.h"
#include "engine/keys/keys.h"
#include "engine/mouse/mouse.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/shared/game.h"
#include "game/main/editor.h"
#include "game/main/frame.h"
#include "game/main/mapinput.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/power/power.h"

// Equals ObjectCount when nothing is selected, so compare it with ObjectCount before using it as
// an index.
int32_t InspectedRow = 0;

namespace {

enum : int32_t {
    kKey1 = 2, kKey7 = 8, kKey9 = 10, kKey0 = 11, kInspectKeyN = 49, kInspectKeyM = 50, kInspectKeyRShift = 54,
    kKeyEnd = 207, kKeyInsert = 210, kKeyDelete = 211,
};
// Angles have 4096 units to a full turn, so this is a sixteenth of a turn, 22.5 degrees.
constexpr int32_t kTurnStep = 256;

// Insert acts once per press, when the key comes up.
int32_t InsertDown = 0;
// The y of the line printed last. Debug_Inspector sets it to 414 each time and Say adds 10 before
// printing, so the first line stands at 424.
int32_t LineY = 0;

bool InspectorDown(int32_t code) { return Mouse_GetKey(code) != 0; }

// The attribute lets the compiler check the arguments against the format. The text goes through
// the shared PrintBuffer and is cut to its size.
__attribute__((format(printf, 1, 2))) void Say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(PrintBuffer.data(), PrintBuffer.size(), format, args);
    va_end(args);
    LineY += 10;
    DebugPagePrinter(204, LineY, PrintBuffer.data());
}

// The whole angle is in the upper 16 bits, and the mask wraps it both ways: 4000 + 256 gives 160,
// 100 - 256 gives 3940. The fraction in the lower bits is dropped.
void Turn(Object& o, int32_t step) { o.Angle = (((o.Angle >> 16) + step) & 4095) << 16; }

void TurnSelection(int32_t step)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.Status & OBJ_SELECTED)
            Turn(o, step);
    }
}

int32_t FirstSelected()
{
    for (int32_t r = 0; r < ObjectCount; ++r)
        if (ObjectTable[static_cast<size_t>(r)].Status & OBJ_SELECTED)
            return r;
    // One past the last row stands for no selection; the caller turns it into -1.
    return ObjectCount;
}

// The target lines of the modes that chase a key.
void PrintTarget(const Object& o)
{
    static constexpr struct {
        const char* object;
        const char* building;
        const char* position;
    } kModes[] = {
        {"Objects is hunting a : %s", "Objects is hunting a : %s", "at co-ordinates : X %d, Y %d"},
        {"Objects is currently rampaging to a : %s", "Objects is currently rampaging to : %s",
         "At co-ordinates : X %d, Y %d"},
        {"Objects is guarding a : %s", "Objects is guarding a : %s", "at co-ordinates : X %d, Y %d"},
        {"Objects is escorting a : %s", "Objects is escorting a : %s", "at co-ordinates : X %d, Y %d"},
        {"Objects is seeking a : %s", "Objects is seeking a : %s", "at co-ordinates : X %d, Y %d"},
    };
    // Control and patrol have no target line. The table is indexed from AI_HUNT, so its entries
    // must keep the order of the AI values.
    if (o.AI < AI_HUNT || o.AI > AI_SEEK)
        return;
    const auto& lines = kModes[o.AI - AI_HUNT];
    // The row belongs to the object table or the building table depending on the key's kind, so it
    // may be used only inside the matching case.
    const int32_t at = Object_FromKey(o.hunt);
    switch (Object_KeyKind(o.hunt)) {
    case KEY_OBJECT:
        if (const ObjectType* t = Object_TypeOf(at)) {
            // Object positions carry 16 fraction bits and are shifted down for printing, while
            // building positions are printed as they are. The Y in the text shows Z.
            const Object& target = ObjectTable[static_cast<size_t>(at)];
            Say(lines.object, t->name);
            Say(lines.position, target.X >> 16, target.Z >> 16);
        }
        break;
    case KEY_BUILDING:
        if (const Building* b = Building_Row(at)) {
            Say(lines.building, b->Type < BuildingTypeCount ? BuildingTypeTable[b->Type].Name : "");
            Say(lines.position, b->X, b->Z);
        }
        break;
    default:
        break;
    }
}

void PrintInspected(const Object& o, const ObjectType& type)
{
    static constexpr const char* kModeLines[] = {
        "OBJECTS CURRENT AI MODE : CONTROL", "OBJECTS CURRENT AI MODE : HUNT",   "OBJECTS CURRENT AI MODE : RAMPAGE",
        "OBJECTS CURRENT AI MODE : GUARD",   "OBJECTS CURRENT AI MODE : ESCORT", "OBJECTS CURRENT AI MODE : SEEK",
        "OBJECTS CURRENT AI MODE : PATROL",
    };
    Say("%s", type.name);
    Say("Selected_Object->PlayerNo=%d", o.PlayerNo);
    // Modes past patrol have no line in the table, so printing stops after the owner.
    if (o.AI > AI_PATROL)
        return;
    Say("%s", kModeLines[o.AI]);
    PrintTarget(o);
}

void PlayerKeys()
{
    if (InspectorDown(kKey0))
        Game.PlayerNo = 0;
    // Scan codes 2..8 belong to the keys 1..7, so the player is the code less one. With several
    // keys held the highest number wins, and 9 overrides them all.
    for (int32_t code = kKey1; code <= kKey7; ++code)
        if (InspectorDown(code))
            Game.PlayerNo = code - 1;
    // No player: every per-player table is reached through Game_PlayerEntry.
    if (InspectorDown(kKey9))
        Game.PlayerNo = -1;
}

void MoveSelection()
{
    int32_t dx = 0, dy = 0;
    // The motion is read once, before the loop, so every selected object moves by the same amount
    // and they keep their places relative to each other.
    Mouse_GetMotion(&dx, &dy);
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (o.Status & OBJ_SELECTED) {
            // Two whole units per step of motion, scaled to the 16 fraction bits: a dx of 3 moves
            // an object by 6 units.
            o.X += 2 * dx * 65536;
            o.Z += 2 * dy * 65536;
        }
    }
}

// Insert: a copy of the inspected object at the pointer, which becomes the inspected
// one; -1 when the tables refuse it.
int32_t CopyAtPointer(int32_t row)
{
    Object& o = ObjectTable[static_cast<size_t>(row)];
    // The original leaves the selection so that the next frame does not find it instead of the
    // copy. It stays deselected even when no copy could be made.
    o.Status &= ~OBJ_SELECTED;
    const ObjectType* type = Object_TypeOf(row);
    // Without a local player the copy keeps the original's owner.
    const int32_t owner = Game.PlayerNo >= 0 ? Game.PlayerNo : o.PlayerNo;
    const int32_t copy = type ? Object_Create(type->name, owner, 0, ViewState.pointerX, o.Y >> 16, ViewState.pointerZ,
                                              o.Angle >> 16)
                              : -1;
    if (copy >= 0)
        ObjectTable[static_cast<size_t>(copy)].Status |= OBJ_SELECTED;
    Power_UpdateAll(0);
    return copy;
}

// The row is passed by reference because Insert can replace it with the copy's row, or with -1
// when no copy was made.
void ActOnInspected(int32_t& row)
{
    Object& o = ObjectTable[static_cast<size_t>(row)];
    if (InspectorDown(kKeyEnd)) {
        o.Status &= ~OBJ_SELECTED;
        Object_Kill(row);
    }
    if (InspectorDown(kKeyInsert)) {
        InsertDown = 1;
    } else if (InsertDown) {
        InsertDown = 0;
        row = CopyAtPointer(row);
        if (row < 0)
            return;
    }
    // Taken after Insert, so Delete and the turn keys act on the new copy when one was made in
    // this frame.
    Object& inspected = ObjectTable[static_cast<size_t>(row)];
    if (InspectorDown(kKeyDelete)) {
        Object_Kill(row);
        Power_UpdateAll(0);
    }
    const bool shift = LShiftHeld || InspectorDown(kInspectKeyRShift);
    // With Shift the whole selection turns, without it only the inspected object.
    if (InspectorDown(MKEY_COMMA)) {
        if (shift)
            Inspector_TurnSelectionLeft();
        else
            Turn(inspected, -kTurnStep);
    }
    if (InspectorDown(MKEY_PERIOD)) {
        if (InspectorDown(MKEY_LSHIFT) || InspectorDown(kInspectKeyRShift))
            Inspector_TurnSelectionRight();
        else
            Turn(inspected, kTurnStep);
    }
}

}  // namespace

void Inspector_TurnSelectionLeft() { TurnSelection(-kTurnStep); }
void Inspector_TurnSelectionRight() { TurnSelection(kTurnStep); }

void Debug_Inspector()
{
    Editor_Run();
    Draw_SetColour(Col_RGBTo565(255, 255, 255), 0, DRAW_SOLID);
    InspectedRow = FirstSelected();
    LineY = 414;
    int32_t row = InspectedRow < ObjectCount ? InspectedRow : -1;
    if (row >= 0)
        if (const ObjectType* type = Object_TypeOf(row))
            PrintInspected(ObjectTable[static_cast<size_t>(row)], *type);
    PlayerKeys();
    // N drags the whole selection with the mouse, while M puts only the inspected object at the
    // pointer.
    if (InspectorDown(kInspectKeyN))
        MoveSelection();
    if (row >= 0 && InspectorDown(kInspectKeyM)) {
        Object& o = ObjectTable[static_cast<size_t>(row)];
        // The pointer is in whole units, so it is shifted up to the object's 16 fraction bits.
        o.X = ViewState.pointerX << 16;
        o.Z = ViewState.pointerZ << 16;
        Power_UpdateAll(0);
    }
    if (row >= 0)
        ActOnInspected(row);
    else
        Say("Nothing Selected");
    // Works on the separately selected building, whether or not an object is inspected. The key is
    // turned into a row before it is cleared, and clearing it keeps a held Delete from removing
    // twice.
    if (InspectorDown(kKeyDelete) && SingleBuildSelectedID != -1) {
        if (Object_KeyKind(SingleBuildSelectedID) == KEY_BUILDING)
            Building_Remove(Object_FromKey(SingleBuildSelectedID));
        BuildingsChanged = 1;
        SingleBuildSelectedID = -1;
    }
}
