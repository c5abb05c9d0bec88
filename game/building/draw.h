#pragma once
// Drawing a building of the frame's draw list: its construction, wall or demolition
// stage, or its main picture, animated sections and running event with the markers
// over it; and a building type alone, for panels and the placement ghost.

#include <cstdint>
#include <vector>

// Where the draw list puts a building: the portal point of its centre, the plot scale
// in percent (100 >> zoom), the zoom shift and the building's row.
struct BuildingDrawPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t scale = 100;
    int32_t zoom = 0;
    int32_t row = -1;
};

// Frame counter of BuildingType_Draw, one for every type and caller.
extern int32_t TypeDrawCounter;

// Draws one building. Drawing also serves the power grid's update request, holds the
// production of a damaged producing building and prints the foundation of a building
// two ticks into its construction.
void Building_Draw(const BuildingDrawPoint& at);
void Building_DrawConstruction(const BuildingDrawPoint& at);
void Building_DrawDemolition(const BuildingDrawPoint& at);
void Building_DrawWallRise(const BuildingDrawPoint& at);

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
