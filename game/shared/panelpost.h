#pragma once
// The calls the simulation makes into the information panels: posting an event,
// ending or showing what a panel shows, and a unit property of the panels' table.

#include <cstdint>

enum PanelEventKind : int32_t {
    PANEL_EVENT_NONE = 0,
    PANEL_EVENT_BUILT = 1,          // argument: building key
    PANEL_EVENT_DAMAGE = 2,         // argument: object key
    PANEL_EVENT_LOW_FUEL = 3,       // argument: object key
    PANEL_EVENT_AIRCRAFT = 4,
    PANEL_EVENT_STATISTICS = 5,
    PANEL_EVENT_NO_EXPANSION = 6,
    PANEL_EVENT_FIGURES = 7,        // argument: building key
    PANEL_EVENT_MANUAL = 8,         // argument: object key
    PANEL_EVENT_BUILDING_HIT = 9,   // argument: building key
    PANEL_EVENT_NUMBERED = 10,      // argument: events.txt number
    PANEL_EVENT_PLAYERS = 11,
};

// Shows the event unless one of higher priority is showing. A negative value when a
// kind-2 object does not exist, else 0.
int32_t Panel_PostEvent(int32_t kind, int32_t argument);
// Ends what the panel shows: it is neither open nor active afterwards, except that on
// the human desktop the blank face stays up.
void Panel_Reset(int32_t panel);
// Panel 2 shows a unit's live bars.
void Panel_ShowObject(int32_t key);
// The fifth number of the name's line, or -1 when the name is not there.
int32_t Panel_PropertyValue(const char* name);
