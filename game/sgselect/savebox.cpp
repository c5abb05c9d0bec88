#include "game/sgselect/savebox.h"

#include <algorithm>
#include <cerrno>

#include "engine/file/file.h"
#include "engine/text/text.h"
#include "game/shared/missingdata.h"
#include "game/shared/shownname.h"

std::string SaveGame_SlotText(const char* what, int32_t slot, const std::string& path)
{
    // The player looks for a save on the disc: its name as the disc has it.
    std::string name = Game_ShownName(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::string(what) + " IN SLOT " + std::to_string(slot) + " ( " + name + " )";
}

std::string SaveGame_WriteReason(int error)
{
    if (error == ELOOP)
        return "a link or no plain file stands in its place";
    return error ? File_WriteErrorText(error, "the work folder") : "the file cannot be written";
}

void SaveGame_ShowFailure(const std::string& text)
{
    // The box writes in the built-in font, whatever the screen under it holds (the slot
    // screen may have let its own go), and gives the screen's font back after.
    const int32_t font = Text_CurrentFont;
    Text_SetFont(0);
    WarningRequest box;
    box.message = text.c_str();
    box.flags = WARN_WAIT_KEY;
    // Over the slot screen's view (the screen's left 448 columns), clear of its panel.
    box.x = (448 - kWarnBoxWidth) / 2;
    Misc_WarningBox(box);
    Text_CurrentFont = font;
}
