/*
 * Runs the in-game level editor as a column of buttons that is redrawn and tested afresh on each
 * call of Editor_Run. A button is drawn and its press read in the same call, so the order of the
 * calls is also the layout. What must outlast a frame, such as open groups, scroll positions and
 * the last placement, lives in EditorState, while the pointer and mouse buttons are read once per
 * run and shared by the lists. Picking a type only sets the mission's placement modes and current
 * purchase; the placing itself is done outside the editor.
 */
#include "game/main/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/draw/draw.h"
#include "engine/file/file.h"
#include "engine/keys/keys.h"
#include "engine/maths/bytes.h"
#include "engine/mouse/mouse.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "game/building/building.h"
#include "game/building/buildtype.h"
#include "game/building/draw.h"
#include "game/cost/buy.h"
#include "game/cost/cost.h"
#include "game/shared/game.h"
#include "game/main/button.h"
#include "game/main/console.h"
#include "game/main/desktop.h"
#include "game/main/frame.h"
#include "game/main/mission.h"
#include "game/main/view.h"
#include "game/misc/debuglog.h"
#include "game/misc/geometry.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/olist.h"
#include "game/terain/grids.h"
#include "game/terain/terrain.h"

EditorStateRecord EditorState;

namespace {

// Packs a colour as 0xRRGGBB: (173, 128, 128) becomes 0xAD8080.
constexpr int32_t EditorRgb(int32_t r, int32_t g, int32_t b) { return r << 16 | g << 8 | b; }

constexpr int32_t kTitleColour = EditorRgb(173, 128, 128), kPlayerColour = EditorRgb(128, 128, 128),
                  kFileColour = EditorRgb(128, 128, 168), kFormatTitleColour = EditorRgb(168, 158, 128),
                  kFormatColour = EditorRgb(118, 108, 78), kEditColour = EditorRgb(128, 168, 128),
                  kClearColour = EditorRgb(180, 142, 129), kStatColour = EditorRgb(100, 170, 200), kMapColour = EditorRgb(46, 37, 153),
                  kProjectColour = EditorRgb(170, 100, 220), kRowColour = EditorRgb(108, 118, 178), kExitColour = EditorRgb(102, 117, 129),
                  kScrollColour = EditorRgb(168, 158, 128);

constexpr int32_t kColumnX = 74, kColumnWidth = 180, kHalfWidth = 90, kListX = 269, kListWidth = 200;
// The numbers depend on each other: twelve rows of 13 pixels from 113 end at 269, where the DOWN
// button starts. Changing the row count or step means moving kListDownY as well.
constexpr int32_t kListUpY = 100, kListFirstRowY = 113, kListDownY = 269, kRowStep = 13;
constexpr int32_t kNameLength = 80;

// The running offset of the main column.
struct Column {
    int32_t offset = 0;
    // Moves on before answering, so the first button stands at 77 and the next at 90. Each call
    // uses up a row, and a closed group makes no further calls, which pulls the groups below it
    // up.
    int32_t Next()
    {
        offset += 13;
        return 64 + offset;
    }
    void Gap() { offset += 2; }
};

int32_t Buttons = 0;
int32_t PointerX = 0, PointerY = 0;

// An action marked once runs on the press that sets MouseLeftPressed.
bool Once(int32_t pressed)
{
    // The argument is the result of Desktop_Button, so the button has been drawn before the latch
    // is looked at. Testing the latch first at the call site would make buttons vanish while the
    // mouse is held.
    if (!pressed || DesktopModes.MouseLeftPressed)
        return false;
    DesktopModes.MouseLeftPressed = 1;
    return true;
}

int32_t GroupFlags(int32_t open) { return open ? BUTTON_OPEN : BUTTON_CLOSED; }

// PlayerNo -1 stands for all players, so every row then counts as the local player's.
bool OfLocal(int32_t player) { return Game.PlayerNo == -1 || player == Game.PlayerNo; }

const char* BuildingTypeName(int32_t type)
{
    return type >= 0 && type < BuildingTypeCount ? BuildingTypeTable[static_cast<size_t>(type)].Name : "";
}

void Centre(int32_t x, int32_t z)
{
    ViewState.centreX = x;
    ViewState.centreZ = z;
    // The clamp depends on the zoom, so it has to follow both assignments; a target near the map
    // edge ends up off centre.
    View_ClampCentre(&ViewState.centreX, &ViewState.centreZ, ViewState.zoom);
}

// A drop-down list of count rows from scroll on: "UP", twelve rows, "DOWN". A held row
// calls held with its index.
void DrawList(int32_t& scroll, int32_t count, const std::function<std::string(int32_t)>& text,
              const std::function<void(int32_t)>& held)
{
    if (Desktop_Button("UP", kListX, kListUpY, kListWidth, kScrollColour, 0))
        scroll = std::max(scroll - 1, 0);
    for (int32_t r = 0; r < kEditorListRows; ++r) {
        // The index can run past count when the list is short, so both callbacks must check it
        // themselves.
        const int32_t index = scroll + r;
        if (Desktop_Button(text(index).c_str(), kListX, kListFirstRowY + kRowStep * r, kListWidth, kRowColour, 0))
            held(index);
    }
    // The last scroll position shows the final twelve entries: 30 entries stop at 18, showing
    // 18..29, and 5 entries stay at 0. If the list has shrunk below the scroll position, DOWN
    // brings it back into range.
    if (Desktop_Button("DOWN", kListX, kListDownY, kListWidth, kScrollColour, 0))
        scroll = count < kEditorListRows ? 0 : std::min(scroll + 1, count - kEditorListRows);
}

// The palette row under a release, or -1 outside the rows (a release on the top line
// of "DOWN" still counts as row 12).
int32_t ReleasedRow()
{
    // The pointer already carries the 64 pixels added in Editor_Run, so it compares directly with
    // the button positions. A release at y 140 gives (140 - 113) / 13 = row 2.
    if (PointerX < kListX || PointerX > kListX + kListWidth || PointerY < kListFirstRowY || PointerY > kListDownY)
        return -1;
    return (PointerY - kListFirstRowY) / kRowStep;
}

void PreviewIcon(int32_t type)
{
    // The icon belongs to the cost table and not to the object type, so a type without a cost
    // entry or icon has no preview.
    const ObjectType* t = Object_TypeAt(type);
    const int32_t entry = t ? Cost_FindEntry(t->name) : -1;
    if (entry < 0)
        return;
    const int32_t icon = CostTable[static_cast<size_t>(entry)].IconSprite;
    if (icon < 0)
        return;
    // The box is the icon plus 10 pixels, centred on (164, 424): a 40 pixel wide icon gets a box
    // from x 139 to 189.
    const int32_t w = Sprite_GetWidth(icon) + 10, h = Sprite_GetHeight(icon) + 10;
    Draw_BoxFill(164 - w / 2, 424 - h / 2, 164 - w / 2 + w, 424 - h / 2 + h);
    Sprite_DirectScaledFrame(164, 424, 100, icon, 0, 2);
}

void ObjectPalette()
{
    EditorStateRecord& e = EditorState;
    // Both palettes use the same screen area, so drawing one closes the other.
    e.BuildingPaletteOpen = 0;
    DrawList(e.ObjectPaletteScroll, TypeCount,
             [](int32_t t) { return std::string(t < TypeCount ? TypeTable[static_cast<size_t>(t)].name : ""); },
             PreviewIcon);
    // The palette works as press, drag and release: it stays open while a mouse button is down,
    // and the release makes the choice.
    if (Buttons != 0)
        return;
    const int32_t r = ReleasedRow();
    // The row under the pointer is turned into a type by adding the scroll: row 2 at scroll 5 is
    // type 7. The range check below drops releases on blank rows and the extra row 12.
    const int32_t t = r < 0 ? -1 : r + e.ObjectPaletteScroll;
    if (t >= 0 && t < TypeCount) {
        Editor_PlaceObjectType(t);
        // Kept for Editor_RepeatLastAction, where kind 0 means an object type and 1 a building
        // type.
        e.LastAction = t;
        e.LastActionKind = 0;
    }
    // Any release closes the palette, also one outside the rows that chose nothing.
    e.ObjectPaletteOpen = 0;
}

void BuildingPalette()
{
    EditorStateRecord& e = EditorState;
    e.ObjectPaletteOpen = 0;
    DrawList(e.BuildingPaletteScroll, BuildingTypeCount, [](int32_t t) { return std::string(BuildingTypeName(t)); },
             [](int32_t t) {
                 // Blank rows past the last type can be held too, so the index is checked before
                 // drawing.
                 if (t < BuildingTypeCount)
                     BuildingType_Draw(t, 164, 424, 100);
             });
    if (Buttons != 0)
        return;
    const int32_t r = ReleasedRow();
    const int32_t t = r < 0 ? -1 : r + e.BuildingPaletteScroll;
    if (t >= 0 && t < BuildingTypeCount) {
        Editor_PlaceBuildingType(t);
        e.LastAction = t;
        e.LastActionKind = 1;
    }
    e.BuildingPaletteOpen = 0;
}

// Unlike the palettes, this list acts while a row is held: the view jumps to that object at once,
// and the release only closes the list.
void ObjectList()
{
    EditorStateRecord& e = EditorState;
    e.BuildingListOpen = 0;
    DrawList(
        e.ObjectListScroll, ObjectCount,
        [](int32_t r) {
            const ObjectType* t = r < ObjectCount ? Object_TypeOf(r) : nullptr;
            return std::string(t ? t->name : " ");
        },
        [](int32_t r) {
            // Object positions are 16.16 fixed point and the view centre is in whole units:
            // 0x01400000 becomes 320.
            if (r < ObjectCount)
                Centre(ObjectTable[static_cast<size_t>(r)].X >> 16, ObjectTable[static_cast<size_t>(r)].Z >> 16);
        });
    if (Buttons == 0)
        e.ObjectListOpen = 0;
}

void BuildingList()
{
    EditorStateRecord& e = EditorState;
    e.ObjectListOpen = 0;
    DrawList(
        e.BuildingListScroll, BuildingCount,
        [](int32_t r) {
            return std::string(r < BuildingCount ? BuildingTypeName(BuildingTable[static_cast<size_t>(r)].Type) : " ");
        },
        [](int32_t r) {
            // Building positions are already whole units, so they are not shifted as the objects'
            // are.
            if (r < BuildingCount)
                Centre(BuildingTable[static_cast<size_t>(r)].X, BuildingTable[static_cast<size_t>(r)].Z);
        });
    if (Buttons == 0)
        e.BuildingListOpen = 0;
}

void Save(const char* path)
{
    if (EditorState.SaveFormat == 0)
        Object_SaveOList(path);
    else
        Console_ExportLevel(path);
}

void PlayerAndSide(Column& c)
{
    char label[32];
    const int32_t y = c.Next();
    std::snprintf(label, sizeof label, "Player %d", Game.PlayerNo);
    // The modulus keeps the number in 0..15: 15 goes on to 0, and so does -1. The side below is
    // looked up afterwards, so it already belongs to the new player.
    if (Once(Desktop_Button(label, kColumnX, y, kHalfWidth, kPlayerColour, 0)))
        Game.PlayerNo = (Game.PlayerNo + 1) % 16;
    int32_t* side = Game_LocalEntry(Game.PlayerSide);
    const int32_t value = side ? *side : 0;
    const char* name = value == 1 ? "HUMAN" : value == 2 ? "ALIEN" : "NOT USED";
    // The side cycles 1, 2, -1 and back to 1, and any other value also goes to 1. Without a local
    // entry the button is still drawn, but a press changes nothing.
    if (Once(Desktop_Button(name, kColumnX + kHalfWidth, y, kHalfWidth, kPlayerColour, 0)) && side)
        *side = value == 1 ? 2 : value == 2 ? -1 : 1;
}

void FileOptions(Column& c)
{
    EditorStateRecord& e = EditorState;
    if (Once(Desktop_Button("FILE OPTIONS", kColumnX, c.Next(), kColumnWidth, kFileColour, GroupFlags(e.FileOpen))))
        e.FileOpen ^= 1;
    if (!e.FileOpen)
        return;
    Desktop_Button("Export/Import As", kColumnX, c.Next(), kColumnWidth, kFormatTitleColour, BUTTON_GRADIENT);
    const int32_t y = c.Next();
    if (Once(Desktop_Button("PC", kColumnX, y, kHalfWidth, kFormatColour, e.SaveFormat == 0 ? BUTTON_GRADIENT : 0)))
        e.SaveFormat = 0;
    if (Once(Desktop_Button("Console", kColumnX + kHalfWidth, y, kHalfWidth, kFormatColour,
                            e.SaveFormat == 1 ? BUTTON_GRADIENT : 0)))
        e.SaveFormat = 1;
    if (Desktop_Button("Save", kColumnX, c.Next(), kColumnWidth, kFileColour, 0)) {
        // The spare 16 bytes hold the 10 characters added to the game path and the closing zero.
        char path[kGamePathSize + 16];
        std::snprintf(path, sizeof path, "%s\\olist.txt", Game.GamePath);
        Save(path);
    }
    std::string name;
    if (Desktop_Button("Save As", kColumnX, c.Next(), kColumnWidth, kFileColour, 0) && Editor_AskName(name))
        Save(name.c_str());
    // The conditions run from left to right: the name is asked for only after a press, and the
    // level is touched only when the named file exists. A cancelled prompt or a mistyped name
    // therefore leaves the occupancy and the level alone.
    if (Desktop_Button("Load", kColumnX, c.Next(), kColumnWidth, kFileColour, 0) && Editor_AskName(name) &&
        Misc_FileExists(name.c_str())) {
        Terrain_ClearOccupancy();
        // The format chosen for saving also selects the loader, so it has to match the file being
        // read.
        if (e.SaveFormat == 0)
            Object_LoadOList(name.c_str());
        else
            Console_ImportLevel(name.c_str());
    }
}

void DeleteSelection()
{
    // Rows are killed while the table is walked upwards, which relies on the rows keeping their
    // numbers; if later rows moved down, the one after each kill would be skipped.
    for (int32_t r = 0; r < ObjectCount; ++r) {
        const Object& o = ObjectTable[static_cast<size_t>(r)];
        if (OfLocal(o.PlayerNo) && (o.Status & OBJ_SELECTED))
            Object_Kill(r);
    }
    for (int32_t r = 0; r < BuildingCount; ++r) {
        const Building& b = BuildingTable[static_cast<size_t>(r)];
        // A removed building keeps its row, marked by its X, so it is passed over here instead of
        // being removed a second time.
        if (b.X != kBuildingRemoved && OfLocal(b.PNO) && (b.STATUS & kBuildingSelected))
            Building_Remove(r);
    }
}

void EditOptions(Column& c)
{
    EditorStateRecord& e = EditorState;
    if (Once(Desktop_Button("EDIT OPTIONS", kColumnX, c.Next(), kColumnWidth, kEditColour, GroupFlags(e.EditOpen))))
        e.EditOpen ^= 1;
    if (!e.EditOpen)
        return;
    if (Desktop_Button("Delete Selection", kColumnX, c.Next(), kColumnWidth, kEditColour, 0))
        DeleteSelection();
    Desktop_Button("Copy Selection", kColumnX, c.Next(), kColumnWidth, kEditColour, 0);
    if (Desktop_Button("Select All Objects", kColumnX, c.Next(), kColumnWidth, kEditColour, 0))
        Editor_SelectAll(1);
    if (Desktop_Button("Select All Buildings", kColumnX, c.Next(), kColumnWidth, kEditColour, 0))
        Editor_SelectAll(2);
    if (Desktop_Button("Select All", kColumnX, c.Next(), kColumnWidth, kEditColour, 0))
        Editor_SelectAll(0);
    if (Desktop_Button("Clear Level", kColumnX, c.Next(), kColumnWidth, kClearColour, 0))
        Editor_ClearLevel();
    // With nothing to repeat, the button keeps its place in the column but is drawn differently
    // and ignores the press.
    const bool none = e.LastAction == -1;
    if (Desktop_Button("Repeat Last Action", kColumnX, c.Next(), kColumnWidth, kEditColour,
                       none ? BUTTON_DARKER | 8 : 0) &&
        !none)
        Editor_RepeatLastAction();
}

void StatOptions(Column& c)
{
    EditorStateRecord& e = EditorState;
    if (Once(Desktop_Button("STAT OPTIONS", kColumnX, c.Next(), kColumnWidth, kStatColour, GroupFlags(e.StatOpen))))
        e.StatOpen ^= 1;
    if (!e.StatOpen)
        return;
    char label[32];
    std::snprintf(label, sizeof label, "Objects : %d", ObjectCount);
    if (Desktop_Button(label, kColumnX, c.Next(), kColumnWidth, kStatColour, 0))
        e.ObjectListOpen = 1;
    if (e.ObjectListOpen)
        ObjectList();
    // The figure is the number of table rows, so buildings marked as removed are still counted.
    std::snprintf(label, sizeof label, "Buildings : %d", BuildingCount);
    if (Desktop_Button(label, kColumnX, c.Next(), kColumnWidth, kStatColour, 0))
        e.BuildingListOpen = 1;
    if (e.BuildingListOpen)
        BuildingList();
}

void MapOptions(Column& c)
{
    EditorStateRecord& e = EditorState;
    if (Once(Desktop_Button("MAP OPTIONS", kColumnX, c.Next(), kColumnWidth, kMapColour, GroupFlags(e.MapOpen))))
        e.MapOpen ^= 1;
    if (!e.MapOpen)
        return;
    // Pairs each label with the terrain file number that Editor_LoadMapFile hands on; a new entry
    // adds a button and takes one more row in the column.
    static constexpr struct {
        const char* label;
        int32_t file;
    } kLoads[] = {{"Load blockset", TERRAIN_BLOCKSET}, {"Load map", TERRAIN_BLOCKMAP},
                  {"Load collision map", TERRAIN_COLLISION}};
    for (const auto& l : kLoads) {
        std::string name;
        if (Desktop_Button(l.label, kColumnX, c.Next(), kColumnWidth, kMapColour, 0) && Editor_AskName(name))
            Editor_LoadMapFile(l.file, name.c_str());
    }
}

void ProjectOptions(Column& c)
{
    EditorStateRecord& e = EditorState;
    if (Once(Desktop_Button("PROJECT OPTIONS", kColumnX, c.Next(), kColumnWidth, kProjectColour,
                            GroupFlags(e.ProjectOpen))))
        e.ProjectOpen ^= 1;
    if (!e.ProjectOpen)
        return;
    for (const char* label : {"Load Project", "Save Project", "Save Project As"}) {
        std::string name;
        if (Desktop_Button(label, kColumnX, c.Next(), kColumnWidth, kProjectColour, 0))
            Editor_AskName(name);
    }
}

}  // namespace

void Editor_Run()
{
    EditorStateRecord& e = EditorState;
    Mouse_GetState(&PointerX, &PointerY, &Buttons);
    // The mouse reports view pixels while the buttons are placed in BackScreen pixels, 64 further
    // on in both directions.
    PointerX += 64;
    PointerY += 64;
    Column c;
    Desktop_Button("Tavrosk Editor", kColumnX, c.Next(), kColumnWidth, kTitleColour, 0);
    char label[48];
    std::snprintf(label, sizeof label, "X %d, Y %d", ViewState.pointerX - 64, ViewState.pointerZ - 64);
    Desktop_Button(label, kColumnX, c.Next(), kColumnWidth, kTitleColour, 0);
    if (Once(Desktop_Button(e.OptionsShown ? "Hide Options" : "Show Options", kColumnX, c.Next(), kColumnWidth,
                            kTitleColour, e.OptionsShown ? BUTTON_OPEN : BUTTON_CLOSED)))
        e.OptionsShown ^= 1;
    // Hiding the options also stops the lists and palettes from being drawn or seeing a release;
    // their open flags stay as they were.
    if (!e.OptionsShown)
        return;
    c.Gap();
    PlayerAndSide(c);
    c.Gap();
    FileOptions(c);
    c.Gap();
    EditOptions(c);
    c.Gap();
    StatOptions(c);
    c.Gap();
    MapOptions(c);
    c.Gap();
    ProjectOptions(c);
    c.Gap();
    // Only the mode flag changes here, so the rest of the editor is still drawn in this frame.
    if (Desktop_Button("Back to Game", kColumnX, c.Next(), kColumnWidth, kRowColour, 0))
        Game.EditMode = 0;
    if (Desktop_Button("Exit Tavrosk", kColumnX, c.Next(), kColumnWidth, kExitColour, 0)) {
        Game.MissionResult = 3;
        LeaveRequest = 1;
    }
    if (Desktop_Button("Objects", 264, 77, 100, kRowColour, 0))
        e.ObjectPaletteOpen = 1;
    // Each palette is drawn right after its button is tested, so a press shows it in the same
    // frame. This order also lets the newer press win: pressing one button while the other palette
    // is open switches to the new one.
    if (e.ObjectPaletteOpen)
        ObjectPalette();
    if (Desktop_Button("Buildings", 374, 77, 100, kRowColour, 0))
        e.BuildingPaletteOpen = 1;
    if (e.BuildingPaletteOpen)
        BuildingPalette();
}

void Editor_PlaceObjectType(int32_t t)
{
    const ObjectType* type = Object_TypeAt(t);
    MissionModes.UnitPlacementMode = 1;
    // The unit placement buys the current purchase: the type's entry, -1 without one.
    MissionModes.MenuCostIndex = type ? Cost_FindEntry(type->name) : -1;
    Cost_SelectItem(MissionModes.MenuCostIndex);
    // Both buttons are marked as already down, so the click that chose the type is not taken for a
    // fresh press, for example by Once.
    DesktopModes.MouseLeftPressed = 1;
    DesktopModes.MouseRightPressed = 1;
}

void Editor_PlaceBuildingType(int32_t t)
{
    const char* name = BuildingTypeName(t);
    MissionModes.BuildingMode = 1;
    // Building placement starts at zoom level 0 whatever the zoom was before; object placement
    // leaves the zoom alone.
    ViewState.zoom = 0;
    MissionModes.MenuCostIndex = Cost_FindEntry(name);
    Cost_SelectItem(MissionModes.MenuCostIndex);
    // The type to place is looked up by name in the cost data, not taken from t, so the names in
    // the two tables have to agree.
    MissionModes.PlaceBuildingType = Cost_GetObjectType(name);
    DesktopModes.MouseLeftPressed = 1;
    DesktopModes.MouseRightPressed = 1;
}

// Starts the same placement mode again with the last type; it does not put a second copy at the
// old position.
void Editor_RepeatLastAction()
{
    if (EditorState.LastAction == -1)
        return;
    if (EditorState.LastActionKind == 0)
        Editor_PlaceObjectType(EditorState.LastAction);
    else
        Editor_PlaceBuildingType(EditorState.LastAction);
}

// Takes every row whatever its owner or selection, unlike DeleteSelection.
void Editor_ClearLevel()
{
    for (int32_t r = 0; r < ObjectCount; ++r)
        Object_Kill(r);
    for (int32_t r = 0; r < BuildingCount; ++r)
        Building_Remove(r);
}

// Kind 1 selects objects, 2 buildings and 0 both. The table left out is deselected, so kind 1 also
// clears the selection of the local player's buildings; other players' rows are not touched.
void Editor_SelectAll(int32_t kind)
{
    for (int32_t r = 0; r < ObjectCount; ++r) {
        Object& o = ObjectTable[static_cast<size_t>(r)];
        if (!OfLocal(o.PlayerNo))
            continue;
        if (kind == 2)
            o.Status &= ~OBJ_SELECTED;
        else
            o.Status |= OBJ_SELECTED;
    }
    for (int32_t r = 0; r < BuildingCount; ++r) {
        Building& b = BuildingTable[static_cast<size_t>(r)];
        if (!OfLocal(b.PNO))
            continue;
        if (kind == 1)
            b.STATUS = static_cast<uint8_t>(b.STATUS & ~kBuildingSelected);
        else
            b.STATUS = static_cast<uint8_t>(b.STATUS | kBuildingSelected);
    }
}

bool Editor_NameFromHandle(MemHandle handle, std::string& name)
{
    const char* text = handle >= 0 ? reinterpret_cast<const char*>(Mem_GetAddress(handle)) : nullptr;
    if (!text)
        return false;
    const int32_t size = Mem_BlockSize(handle);
    // The copy stops at the first zero byte, at the end of the block or at 81 characters,
    // whichever comes first, so text without a closing zero is never read past its block. On
    // failure the caller's name is left unchanged.
    name.assign(text, strnlen(text, static_cast<size_t>(std::clamp(size, 0, kNameLength + 1))));
    return true;
}

bool Editor_AskName(std::string& name)
{
    // Waiting keys are dropped first so that they do not end up in the name.
    Keys_Flush();
    if (MissionFonts.system >= 0)
        Text_SetFont(MissionFonts.system);
    Text_PrintMode = 2;
    const MemHandle h = Text_Input(kNameLength, 100, 100, 0);
    const bool given = Editor_NameFromHandle(h, name);
    // The text block belongs to this function, and it may be freed only after the name has been
    // copied out of it.
    if (h >= 0)
        Mem_Free(h);
    return given;
}

void Editor_RecodeCollision(MemHandle block)
{
    uint8_t* p = block >= 0 ? Mem_GetAddress(block) : nullptr;
    const int64_t size = p ? Mem_BlockSize(block) : 0;
    if (size < kTerrainGridHeader)
        return;
    // The two header sizes are cut to 16 bits each, and their product is taken in 64 bits because
    // 65535 * 65535 does not fit in 32.
    const int64_t header = int64_t{Bytes_GetLe<int32_t>(p + 8) & 0xFFFF} * (Bytes_GetLe<int32_t>(p + 12) & 0xFFFF);
    // The header is not relied on alone: if it claims 5000 cells but only 8000 bytes follow, 4000
    // cells are processed.
    const int64_t cells = std::min(header, (size - kTerrainGridHeader) / 2);
    for (int64_t i = 0; i < cells; ++i) {
        uint8_t* cell = p + kTerrainGridHeader + 2 * i;
        const int32_t v = static_cast<int16_t>(Bytes_GetLe<uint16_t>(cell));
        // Values 1 and 2 become 3 and 5, and all others stay. Neither result is itself a value to
        // recode, so a second pass changes nothing.
        if (v == 1)
            Bytes_PutLe<uint16_t>(cell, 3);
        else if (v == 2)
            Bytes_PutLe<uint16_t>(cell, 5);
    }
}

int32_t Editor_LoadMapFile(int32_t which, const char* name)
{
    if (!Misc_FileExists(name))
        return 0;
    const MemHandle block = File_LoadHandle(name);
    if (block < 0)
        return 0;
    // Recoding works in place and has to happen before the block is handed to the terrain. The
    // handle is passed on and not freed here.
    if (which == TERRAIN_COLLISION)
        Editor_RecodeCollision(block);
    return Terrain_ReplaceFile(which, block);
}
