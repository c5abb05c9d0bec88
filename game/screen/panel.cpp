#include "game/screen/panel.h"

#include "game/building/building.h"
#include "game/object/object.h"

std::array<InfoPanelRecord, kInfoPanels> InfoPanel;
int32_t PanelLastUsed = 0;

namespace {

InfoPanelRecord* PanelAt(int32_t panel)
{
    if (panel < 0 || panel >= kInfoPanels)
        return nullptr;
    return &InfoPanel[static_cast<size_t>(panel)];
}

}  // namespace

void Panel_Reset(int32_t panel)
{
    InfoPanelRecord* p = PanelAt(panel);
    if (!p)
        return;
    p->active = 0;
    p->open = 0;
}

void Panel_GetTrackedPos(int32_t panel, int32_t* x, int32_t* z, int32_t button)
{
    InfoPanelRecord* p = PanelAt(panel);
    if (!p || !p->open || !p->active)
        return;
    if (p->trackedKind == PANEL_TRACKS_BUILDING) {
        const int32_t row = Object_FromKey(p->buildingKey);
        if (Object_KeyKind(p->buildingKey) == KEY_BUILDING && row >= 0 && row < BuildingCount &&
            row < kBuildingTableSize && BuildingTable[static_cast<size_t>(row)].X != kBuildingRemoved) {
            *x = BuildingTable[static_cast<size_t>(row)].X;
            *z = BuildingTable[static_cast<size_t>(row)].Z;
        }
    } else if (Object_KeyKind(p->unitKey) == KEY_OBJECT) {
        if (const Object* o = Object_Row(Object_FromKey(p->unitKey))) {
            *x = o->X >> 16;
            *z = o->Z >> 16;
        }
    }
    if (button == 4)
        Panel_Reset(panel);
    PanelLastUsed = panel;
}
