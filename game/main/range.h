#pragma once
// The buildings that open the desktop's wider view.

#include <cstdint>

// 1 when the local player (PlayerNo exactly) owns a type-6 building with efficiency
// and health above 75.
int32_t View_ZoomBuildingReady();
// 1 when the player owns an idle type-9 building with health and efficiency above 75.
int32_t View_AlienZoomBuildingReady(int32_t player);
