/*
 * Fills KeyBindings with default scan codes and then overrides them from desktop.txt. Bind_Load
 * takes four words from each line, finds the slot from the second through Bind_CommandIndex and
 * reads the code from the fourth through Bind_ScanCode. Lines that do not start with "bind" or
 * that name an unknown command are passed over before their device is looked at.
 */
#include "game/main/bind.h"

#include <cstdio>
#include <string>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/config.h"

std::array<int32_t, kKeyBindings> KeyBindings{};

namespace {

constexpr const char* kBindModule = "main.c";
constexpr int32_t kBindLineSize = 81;   // 80 characters

// In slot order. The last two codes, 78 and 74, have no word in kWords, so a bind line cannot
// change them.
constexpr std::array<int32_t, kKeyBindings> kDefaults = {35, 32, 19, 34, 18, 30, 23, 48, 31, 211, 201, 209, 38, 78, 74};
// A word's position is the slot it sets, so this order has to match KeyBindingSlot.
constexpr std::array<const char*, kBindableKeys> kWords = {
    "HUNT", "SEEK", "RAMPAGE", "GUARD", "ESCORT", "PATROL", "INFORMATION",
    "REPAIR", "SELL", "DESELECT", "VIEWPORT1", "VIEWPORT2", "REPEAT_COMMAND",
};



}  // namespace

int32_t Bind_CommandIndex(std::string_view word)
{
    for (size_t i = 0; i < kWords.size(); ++i)
        if (Config_SameText(word, kWords[i]))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t Bind_ScanCode(std::string_view text)
{
    int32_t n = 0;
    return Config_Number(text, n) ? n : 0;
}

void Bind_Load()
{
    KeyBindings = kDefaults;
    YRL_File* file = File_Open(DesktopFileName, "r");
    if (file == nullptr) {
        Error_Handler("FAILED TO OPEN (desktop.txt) FILE", 1, ERROR_PLACE(kBindModule));
        return;
    }
    char buffer[kBindLineSize];
    int32_t lineNo = 0;
    while (File_GetString(buffer, kBindLineSize, file)) {
        ++lineNo;
        std::string_view rest(buffer);
        std::string_view w[4];
        for (std::string_view& word : w)
            word = Config_NextWord(rest);
        const int32_t slot = Bind_CommandIndex(w[1]);
        if (!Config_SameText(w[0], "bind") || slot < 0)
            continue;
        if (Config_SameText(w[2], "key")) {
            // A scan code outside the key table could never be down.
            const int32_t code = Bind_ScanCode(w[3]);
            // A code such as 300 is ignored, and the slot keeps the default or the code of an
            // earlier line.
            if (code >= 0 && code <= 255)
                KeyBindings[static_cast<size_t>(slot)] = code;
            continue;
        }
        const std::string words = std::string(w[0]) + " " + std::string(w[1]) + " " + std::string(w[2]) + " " +
                                  std::string(w[3]);
        char message[300];
        const std::string device(w[2]);
#define BIND_ERROR "DEVICE ASSIGNMENT ERROR at line %d of 'Desktop.txt' : \n\r"
        if (Config_SameText(w[2], "joy"))
            std::snprintf(message, sizeof message, BIND_ERROR "Joypad assignment '%s' is illegal", lineNo, words.c_str());
        else if (Config_SameText(w[2], "mouse"))
            std::snprintf(message, sizeof message, BIND_ERROR "Mouse assignment '%s' is illegal", lineNo, words.c_str());
        else
            std::snprintf(message, sizeof message, BIND_ERROR "Unknown device '%s'", lineNo, device.c_str());
#undef BIND_ERROR
        // Closed before the error is raised, so the file is not left open if the fatal handler
        // does not return.
        File_Close(file);
        Error_Handler(message, 1, ERROR_PLACE(kBindModule));
        return;
    }
    File_Close(file);
}
