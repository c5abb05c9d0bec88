/*
 * Holds the effect table and its row count, which starts at 0.
 */
#include "game/shared/fxrecord.h"

std::array<FxEffect, kFxRows> FxTable;
int32_t FxCount = 0;
