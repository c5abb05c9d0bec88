#include "game/cost/cost.h"

std::array<TerraformSlot, kTerraformSlots> TerraformSlots;
int32_t TerraformSlotCount = 0;
