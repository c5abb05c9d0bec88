/*
 * Loads the unit properties into StatsTable and looks them up by name. Panel_LoadStats reads the
 * file twice, first for the largest value of each bar column and then to scale and store the
 * lines, so the bars depend on the whole file. PropertyValueOf hands the fifth number to other
 * code through PanelPost.
 */
#include "game/screen/properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/shared/panelpost.h"

std::array<StatsEntry, kStatsEntries> StatsTable;
int32_t StatsCount = 0;

void Panel_LoadStats(const char* path)
{
    StatsTable = {};
    StatsCount = 0;
    YRL_File* f = File_Open(path, "rt");
    if (!f) {
        char message[256];
        std::snprintf(message, sizeof message, "Failed to open '%s' : PROPERTIES FILE", path);
        Error_Handler(message, 1, "panel", __LINE__, __TIME__, __DATE__);
        return;
    }
    char line[256];
    std::array<int32_t, 4> largest{};
    while (File_GetString(line, sizeof line, f)) {
        char name[80];
        std::array<int32_t, 4> v{};
        if (line[0] == '#' || std::sscanf(line, "%79s %d %d %d %d", name, &v[0], &v[1], &v[2], &v[3]) < 5)
            continue;
        // Lines past the 70 that are kept still count towards the maximum.
        for (size_t k = 0; k < v.size(); ++k)
            largest[k] = std::max(largest[k], v[k]);
    }
    File_Seek(f, 0, 0);
    while (StatsCount < kStatsEntries && File_GetString(line, sizeof line, f)) {
        StatsEntry e;
        std::array<int32_t, 4> v{};
        int32_t icons[5] = {};
        // The icons may be missing at the end of a line and then stay 0; the fifth number may not.
        if (line[0] == '#' || std::sscanf(line, "%79s %d %d %d %d %d %d %d %d %d %d", e.Name, &v[0], &v[1], &v[2],
                                          &v[3], &e.Value, &icons[0], &icons[1], &icons[2], &icons[3], &icons[4]) < 6)
            continue;
        // A value of 100 in a column whose largest is 250 gives 40. The test keeps an all-zero
        // column from dividing by zero.
        for (size_t k = 0; k < v.size(); ++k)
            e.Bars[k] = largest[k] == 0 ? 0 : v[k] * 100 / largest[k];
        for (size_t k = 0; k < e.Icons.size(); ++k)
            e.Icons[k] = static_cast<uint8_t>(icons[k] & 0xFF);
        StatsTable[static_cast<size_t>(StatsCount++)] = e;
    }
    File_Close(f);
}

int32_t Panel_FindStats(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < StatsCount; ++i)
        if (std::strcmp(StatsTable[static_cast<size_t>(i)].Name, name) == 0)
            return i;
    return -1;
}

namespace {

int32_t PropertyValueOf(const char* name)
{
    const int32_t i = Panel_FindStats(name);
    // An unknown name gives -1 instead of a time.
    return i == -1 ? -1 : StatsTable[static_cast<size_t>(i)].Value;
}

}  // namespace

void Properties_ProvideCalls() { PanelPost.propertyValue = &PropertyValueOf; }
