#include "game/main/view.h"

#include <algorithm>

#include "game/gamebeg/game.h"
#include "game/terain/terrain.h"

ViewStateRecord ViewState;

void View_ClampCentre(int32_t* x, int32_t* z, int32_t zoom)
{
    const int32_t cell = Game.SmallCells ? 32 : 64;
    const int32_t margin = (224 << std::clamp(zoom, 0, 2)) + 64;
    *x = std::min(std::max(*x, margin), TerrainMap.BlockMapWidth * cell - margin);
    *z = std::min(std::max(*z, margin), TerrainMap.BlockMapHeight * cell - margin);
}
