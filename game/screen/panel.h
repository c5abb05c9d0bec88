#pragma once
// The desktop's three information panels: 0 and 1 the viewport windows, which follow a
// unit or a building, and 2 the information panel.

#include <array>
#include <cstdint>

constexpr int32_t kInfoPanels = 3;

enum PanelTrackedKind : int32_t { PANEL_TRACKS_UNIT = 0, PANEL_TRACKS_BUILDING = 1 };

struct InfoPanelRecord {
    int32_t unitKey = -1;       // the tracked unit
    int32_t open = 0;           // the panel holds something
    int32_t active = 0;         // the panel is drawn and copied to the desktop
    int32_t buildingKey = -1;   // the tracked building
    int32_t trackedKind = PANEL_TRACKS_UNIT;
};

extern std::array<InfoPanelRecord, kInfoPanels> InfoPanel;
extern int32_t PanelLastUsed;

// Ends what the panel shows: it is neither open nor active afterwards.
void Panel_Reset(int32_t panel);
// When the panel is open and active, writes the whole-unit position of what it tracks
// into x and z (nothing for a unit or building that is gone); button 4 also resets
// the panel. The panel becomes the last used.
void Panel_GetTrackedPos(int32_t panel, int32_t* x, int32_t* z, int32_t button);
