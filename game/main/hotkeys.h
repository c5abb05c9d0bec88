#pragma once
// The desktop's quick keys (Right Ctrl, Space) and the bound command keys, once a frame.

#include <cstdint>

// The unit or building row the Right Ctrl key picked last; -1 none.
extern int32_t QuickKeyObject;

// Right Ctrl shows what is under the pointer; Space clears the modes and brings the
// panels up. Each acts once per press.
void Desktop_QuickKeys();
// The bound keys: target modes and AI modes for the selection, the desktop modes, the
// viewport keys, Alt+X and the CD level. Held keys act every frame.
void Hotkeys_Process();
