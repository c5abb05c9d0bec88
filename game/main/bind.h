#pragma once
// The mission's command keys: defaults, rebound by "bind" lines of desktop.txt.

#include <array>
#include <cstdint>
#include <string_view>

constexpr int32_t kKeyBindings = 15;
constexpr int32_t kBindableKeys = 13;
enum KeyBindingSlot : int32_t {
    BIND_HUNT, BIND_SEEK, BIND_RAMPAGE, BIND_GUARD, BIND_ESCORT, BIND_PATROL, BIND_INFORMATION, BIND_REPAIR,
    BIND_SELL, BIND_DESELECT, BIND_VIEWPORT1, BIND_VIEWPORT2, BIND_REPEAT_COMMAND, BIND_LEVEL_UP, BIND_LEVEL_DOWN,
};

// Scan codes by slot.
extern std::array<int32_t, kKeyBindings> KeyBindings;

// The defaults, then every "bind <command> key <scan code>" line of desktop.txt; a
// later line for the same command wins. A missing file or a device other than "key"
// is fatal.
void Bind_Load();
// Slot 0..12 of a command word (any letter case), -1 for any other word.
int32_t Bind_CommandIndex(std::string_view word);
// The decimal value of the text; 0 when it is no number.
int32_t Bind_ScanCode(std::string_view text);
