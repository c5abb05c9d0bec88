/*
 * Finds power entries by a linear scan over the rows in use, so rows past PowerEntryCount are not
 * looked at.
 */
#include "game/shared/powerlist.h"

#include <cstring>

std::array<PowerEntry, kPowerEntries> PowerTable;
int32_t PowerEntryCount = 0;

const PowerEntry* Power_Find(const char* name)
{
    if (!name)
        return nullptr;
    // Case counts in the comparison, and of two equal names the earlier row wins.
    for (int32_t i = 0; i < PowerEntryCount; ++i)
        if (std::strcmp(PowerTable[static_cast<size_t>(i)].Name, name) == 0)
            return &PowerTable[static_cast<size_t>(i)];
    return nullptr;
}

int32_t Power_IsListed(const char* name) { return Power_Find(name) ? 1 : 0; }
