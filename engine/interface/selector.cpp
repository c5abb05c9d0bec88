/*
 * Runs the modal file picker as one polling loop on its own portal, with the process's current
 * folder as the real position in the tree. FileSel_Enter, or a click on a folder, changes that
 * folder; FileSel_TakeCurrent then reads it back into SelectorState, and FileSel_List fills the
 * two name lists that are copied into the list windows. Drives must be marked before a path with a
 * drive letter is entered. Each pass draws, reads the mouse and then carries out at most one
 * action, so lists and buttons are tested with the mouse state of the pass before.
 */
#include "engine/interface/selector.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/draw/draw.h"
#include "engine/error/error.h"
#include "engine/interface/gui.h"
#include "engine/keys/keys.h"
#include "engine/memory/memory.h"
#include "engine/mouse/mouse.h"
#include "engine/portals/picture.h"
#include "engine/portals/portals.h"
#include "engine/sprites/sprites.h"
#include "engine/text/text.h"
#include "platform/stop.h"

namespace fs = std::filesystem;

SelectorStateRecord SelectorState;

namespace {

constexpr const char* kSelectorModule = "file";
constexpr const char* kBackground = ".\\oruksys\\fselect.pcx";
constexpr const char* kPointer = ".\\oruksys\\arrow.raw";
constexpr const char* kInterface = ".\\oruksys\\fselect.huv";

// Group 0's results.
constexpr int32_t kOk = 0, kCancel = 1, kTypeName = 2, kTypePath = 3;
constexpr int32_t kShownPath = 36;   // characters of the path that fit its box

void Fatal(const char* text)
{
    Error_Handler(text, 1, ERROR_PLACE(kSelectorModule));
}

std::string CurrentFolder()
{
    std::error_code error;
    const fs::path here = fs::current_path(error);
    return error ? std::string("/") : here.string();
}

// Blocks until bits 0 and 2 of the button state are both clear, so that the click which started an
// action isn't still down when the next screen is tested.
void WaitRelease()
{
    for (;;) {
        platform::CheckGameStop();
        int32_t buttons = 0;
        Mouse_GetState(nullptr, nullptr, &buttons);
        if ((buttons & 5) == 0)
            return;
        Keys_Idle();
    }
}

// The text of a block made by Text_Input, which is then freed; false after Esc.
bool TakeTyped(MemHandle handle, std::string& out)
{
    if (handle < 0)
        return false;
    const char* text = reinterpret_cast<const char*>(Mem_GetAddress(handle));
    const int32_t size = Mem_BlockSize(handle);
    // strnlen stops at the block's size, so text without a terminator is not read past its end.
    // The copy must come before Mem_Free gives the block back.
    out.assign(text ? text : "", text ? strnlen(text, static_cast<size_t>(std::max(size, 0))) : 0);
    Mem_Free(handle);
    return true;
}

// Cuts to size - 1 bytes and ends the text with a zero: "ABCDE" into 4 bytes gives "ABC". A null
// or empty buffer is left alone.
void CopyOut(const std::string& text, char* out, int32_t size)
{
    if (!out || size <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

void FileSel_FindDrives()
{
    SelectorState.drives.fill(0);
    SelectorState.drives[kSelectorDrive] = 1;
}

void FileSel_TakeCurrent()
{
    SelectorState.path = CurrentFolder();
    SelectorState.drive = std::string(1, static_cast<char>('A' + kSelectorDrive)) + ":";
}

// A refused path still refreshes the shown state, so the path text matches the process's folder on
// each way out.
int32_t FileSel_Enter(const char* typed)
{
    std::string path = typed ? typed : "";
    if (path.size() >= 2 && path[1] == ':') {
        // "D:\GAMES" gives letter 3, whose drive flag is 0, and is refused. A character before the
        // colon that is no letter falls outside 0 to 25 and is refused too.
        const int32_t letter = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
        if (letter < 0 || letter >= kSelectorDrives || !SelectorState.drives[static_cast<size_t>(letter)]) {
            FileSel_TakeCurrent();
            return -1;
        }
        // The one drive's current folder is the process's, so "C:FOLDER" is relative.
        path.erase(0, 2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    // "C:" alone leaves an empty path here and returns -1.
    if (path.empty() || !fs::is_directory(path, error) || error) {
        FileSel_TakeCurrent();
        return -1;
    }
    fs::current_path(path, error);
    FileSel_TakeCurrent();
    return error ? -1 : 0;
}

// Rebuilds both lists from nothing; a folder that can't be opened leaves them empty, and an error
// midway keeps the entries read so far.
void FileSel_List()
{
    SelectorState.folders.clear();
    SelectorState.files.clear();
    const fs::path here = CurrentFolder();
    SelectorState.parent = here.has_relative_path() ? 1 : 0;
    std::error_code error;
    for (fs::directory_iterator it(here, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A separate error code keeps one unreadable entry from ending the walk, which stops on
        // the outer one; such an entry goes to the files.
        std::error_code kindError;
        const bool folder = it->is_directory(kindError) && !kindError;
        // Hidden folders carry a second attribute, so they list with the files.
        if (folder && name[0] != '.')
            SelectorState.folders.push_back(name);
        else
            SelectorState.files.push_back(name);
    }
}

int32_t File_Selector(int32_t x, int32_t y, char* pathArgument, int32_t pathSize, char* nameArgument,
                      int32_t nameSize)
{
    if (!pathArgument || pathSize < kSelectorPathSize || !nameArgument || nameSize < 1) {
        Error_Handler("File selector given no room for its answers", 0, ERROR_PLACE(kSelectorModule));
        return -1;
    }
    const int32_t notedPortal = CurrentPortal;
    const int32_t notedColour = Draw_Colour, notedColour2 = Draw_Colour2, notedMode = Draw_Mode;
    Draw_SetColour(0, notedColour2, notedMode);

    const int32_t background = File_LoadImage(kBackground, 0);
    const Portal* picture = Portal_Active(background);
    if (!picture) {
        Fatal("failed to load file selector graphic");
        return -1;
    }
    const int32_t width = picture->width, height = picture->height;
    Mouse_SetLimits(0, width, 0, height);
    const int32_t portal = Portal_Create(width, height, width, height, 0, 0, 2, 1);
    if (portal < 0) {
        Portal_Destroy(background);
        Fatal("couldn't create a portal for the file selector graphic");
        return -1;
    }
    Portal_Select(portal);
    Portal_SetDisplay(1, 1, x, y);

    const int32_t pointer = Sprite_Load(kPointer);
    if (pointer < 0) {
        Portal_Destroy(portal);
        Portal_Destroy(background);
        Fatal("failed to load cursor sprite");
        return -1;
    }
    const int32_t interface = GUI_LoadInterface(kInterface, nullptr);
    GUI_SelectInterface(interface);

    const int32_t fileList = GUI_CreateWindow(8, 88, 12, 13, nullptr);
    if (fileList < 0)
        Fatal("failed to create file pick list");
    const int32_t folderList = GUI_CreateWindow(128, 80, 12, 14, nullptr);
    if (folderList < 0)
        Fatal("failed to create directory pick list");
    // Both lists have the same keys, but GUI_WindowInput polls them for the topmost window alone:
    // at first the folder list, which was created last.
    for (const int32_t window : {fileList, folderList}) {
        GUI_ResetWindowScroll(window, 1);
        GUI_SetWindowColours(window, 0, 31);
        GUI_SetWindowKeys(window, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_RETURN);
    }

    // The marks come first, since FileSel_Enter looks up the drive letter in them. A start path
    // that can't be entered leaves the current folder in place.
    FileSel_FindDrives();
    SelectorState.name.clear();
    FileSel_Enter(pathArgument);

    // Keeps the window rows and SelectorState in step; it must follow every change of the current
    // folder.
    auto rebuild = [&] {
        FileSel_List();
        GUI_ClearWindow(fileList);
        GUI_ClearWindow(folderList);
        for (const std::string& file : SelectorState.files)
            GUI_AddListItem(fileList, file.c_str());
        for (const std::string& folder : SelectorState.folders)
            GUI_AddListItem(folderList, folder.c_str());
    };
    rebuild();

    // Types a line into a cleared box; false after Esc.
    auto typeLine = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t tx, int32_t ty, int32_t length,
                        std::string& out) {
        Keys_Flush();
        WaitRelease();
        // The emptied box is shown before Text_Input waits for the line, and out keeps its value
        // after Esc.
        Draw_BoxFill(x1, y1, x2, y2);
        Portal_Display(portal);
        return TakeTyped(Text_Input(length, tx, ty, 0), out);
    };

    // Filled near the end of a pass and used by the next; the first pass sees the pointer at 0, 0
    // with no button down.
    int32_t mx = 0, my = 0, buttons = 0;
    int32_t result = -1;
    for (;;) {
        platform::CheckGameStop();
        Portal_Copy(background, 0, 0, portal, 1);
        Portal_Select(portal);

        const int32_t down = buttons & 1;
        int32_t window = -1;
        std::string enterFolder;
        const int32_t accepted = GUI_WindowInput(&window, mx, my, down);
        if (accepted >= 0 && window == fileList) {
            // The item text lies in a block that can move, so it is copied into a string at once.
            if (const char* item = GUI_GetListItem(fileList, accepted))
                SelectorState.name = item;
        } else if (accepted >= 0 && window == folderList) {
            if (const char* item = GUI_GetListItem(folderList, accepted))
                enterFolder = item;
        }
        GUI_DrawWindows();
        const int32_t action = GUI_CheckGroup(0, mx, my, down);
        GUI_ShowGroup(0);
        const int32_t drive = GUI_CheckGroup(1, mx, my, down);
        GUI_ShowGroup(1);

        Draw_BoxFill(10, 26, 302, 38);
        const std::string& path = SelectorState.path;
        // Long paths show their tail: with 50 characters printing starts at 14, leaving the last
        // 36.
        Text_Print(14, 28, path.c_str() + (path.size() > kShownPath ? path.size() - kShownPath : 0));
        Draw_BoxFill(10, 50, 110, 63);
        Text_Print(13, 52, SelectorState.name.c_str());
        Draw_BoxFill(128, 64, 232, 80);
        Text_Print(128, 64, SelectorState.drive.c_str());
        if (SelectorState.parent)
            Text_Print(128, 72, "..");
        for (int32_t d = 0; d < kSelectorDrives; ++d) {
            if (!SelectorState.drives[static_cast<size_t>(d)])
                continue;
            // A and B stand in the first column, C to N in the second, O to Z in the third. N is d
            // = 13, so its row is 49 + 16 * 11 = 225; O starts again at 49.
            const int32_t column = d < 2 ? 261 : d < 14 ? 277 : 293;
            const int32_t row = d < 2 ? 49 + 16 * d : 49 + 16 * ((d - 2) % 12);
            Text_PrintChar(column, row, 'A' + d);
        }

        Mouse_GetState(&mx, &my, &buttons);
        Sprite_Direct(mx, my, pointer, 2);
        Portal_Display(portal);

        // The parent entry is plain text, not a list item, so it is hit-tested here by its own
        // rectangle.
        const bool onParent = (buttons & 1) && SelectorState.parent && mx >= 129 && mx <= 247 && my >= 73 &&
                              my <= 79;
        if (action == kOk || action == kCancel) {
            result = action == kOk ? 0 : -1;
            break;
        }
        if (action == kTypeName) {
            std::string typed;
            if (typeLine(10, 50, 110, 63, 14, 51, kSelectorNameMax, typed))
                SelectorState.name = typed;
        } else if (action == kTypePath) {
            std::string typed;
            if (typeLine(10, 26, 302, 38, 14, 27, kSelectorPathMax, typed)) {
                FileSel_Enter(typed.c_str());
                rebuild();
            }
        } else if (drive >= 0 && drive < kSelectorDrives && SelectorState.drives[static_cast<size_t>(drive)]) {
            WaitRelease();
            SelectorState.name.clear();
            FileSel_TakeCurrent();
            rebuild();
        } else if (!enterFolder.empty() || onParent) {
            // onParent is true for as long as the button is held; without this wait each pass
            // would climb one more level.
            WaitRelease();
            std::error_code error;
            // A folder picked from the list wins over the parent entry. If the change fails, the
            // lists are rebuilt for the folder still current.
            fs::current_path(enterFolder.empty() ? fs::path("..") : fs::path(enterFolder), error);
            SelectorState.name.clear();
            FileSel_TakeCurrent();
            rebuild();
        }
    }

    GUI_CloseWindow(fileList);
    GUI_CloseWindow(folderList);
    GUI_FreeInterface(interface);
    Portal_Destroy(portal);
    Portal_Destroy(background);
    Sprite_Remove(pointer);
    // The colour is kept at the depth of the portal it was set for.
    Portal_Select(notedPortal);
    Draw_SetColour(notedColour, notedColour2, notedMode);
    // Written after Cancel as well as after OK.
    CopyOut(CurrentFolder(), pathArgument, pathSize);
    CopyOut(SelectorState.name, nameArgument, nameSize);
    return result;
}
