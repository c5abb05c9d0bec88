#pragma once
// Drawing a building of the frame's draw list: its construction, wall or demolition
// stage, or its main picture, animated sections and running event with the markers
// over it; and a building type alone, for panels and the placement ghost.

#include <cstdint>
#include <vector>

#include "game/object/update.h"
#include "game/shared/buildingrun.h"

// Frame counter of BuildingType_Draw, one for every type and caller.
extern int32_t TypeDrawCounter;

void Building_DrawConstruction(const DrawEntry& entry);
void Building_DrawDemolition(const DrawEntry& entry);
void Building_DrawWallRise(const DrawEntry& entry);

// The type's sound picture with its animated sections; nothing for an unknown type.
void BuildingType_Draw(int32_t type, int32_t x, int32_t y, int32_t scale);
// The placement ghost at the given shade.
void BuildingType_DrawGhost(int32_t type, int32_t x, int32_t y, int32_t scale, int32_t shade);

// One sprite plot of the building drawing, recorded while a trace is attached.
struct BuildingPlot {
    int32_t sprite;
    int32_t x;
    int32_t y;
    int32_t scale;
    int32_t mode;
    int32_t shade;
    int32_t sectionY;        // Plot_Section at the time (mode 13)
    int32_t sectionHeight;
    int32_t effectLevel;     // Plot_EffectLevel at the time (mode 11)
};
// Null unless a test looks at what is plotted.
extern std::vector<BuildingPlot>* BuildingDrawTrace;
