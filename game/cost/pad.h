#pragma once
// The selected helipad's and launcher's own orders: what stands on the pad, whether the
// pad has power, arming a harrier, loading a helicopter and firing the launchers'
// satellites. The selected building is SingleBuildSelectedID.

#include <cstdint>

// What stands on the selected helipad: 1 a helicopter, 0 a harrier, -1 nothing (or no
// helipad selected).
int32_t OOSH();
// 1 while the selected building is a helipad with power, else 0.
int32_t PTSH();
// The selected launcher: working above 75 percent; and holding its satellite.
int32_t Launcher_IsReady();
int32_t Launcher_IsLoaded();
// Key of the unit standing on the selected helipad, -1 none.
int32_t Helipad_UnitKey();
// Arms the harrier on the selected pad with weapon 0..3, paid from the local player's
// money; nothing when it carries that load already or the money is short.
void Harrier_Arm(int32_t weapon, int32_t unused);
// Loads the helicopter on the selected pad with pack 0..2 (ammunition, medical, fuel);
// free of charge.
void Heli_Load(int32_t pack, int32_t unused);
// Fires satellite item 7, 8 or 9 from every marked launcher of the local player.
void Launcher_Fire(int32_t item);
