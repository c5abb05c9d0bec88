#pragma once
// The calls the simulation makes into the information panels: posting an event,
// ending or showing what a panel shows, and a unit property of the panels' table.

#include <cstdint>

#include "game/shared/seam.h"

// Filled by Screen_ProvideCalls.
struct PanelPostCalls {
    int32_t (*postEvent)(int32_t kind, int32_t argument) = nullptr;
    void (*reset)(int32_t panel) = nullptr;
    void (*showObject)(int32_t key) = nullptr;
    int32_t (*propertyValue)(const char* name) = nullptr;
};
extern PanelPostCalls PanelPost;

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
    PANEL_EVENT_REFUSED = 12,       // argument: a PanelRefusal
};

// Why a purchase, placement, repair, sale or order was refused: the information panel
// says it in words, so a player without sound sees it too.
enum PanelRefusal : int32_t {
    REFUSED_MONEY = 0,      // not enough money
    REFUSED_PRODUCER = 1,   // no producer free to make the unit
    REFUSED_PLACE = 2,      // the ground is taken
    REFUSED_RANGE = 3,      // beyond the power plant's reach
    REFUSED_REPAIR = 4,     // nothing to repair there
    REFUSED_SELL = 5,       // nothing to sell there
    REFUSED_REASONS
};

// Shows the event unless one of higher priority is showing. A negative value when a
// kind-2 object does not exist, else 0.
inline int32_t Panel_PostEvent(int32_t kind, int32_t argument)
{
    return Seam_Call(PanelPost.postEvent, "Panel_PostEvent")(kind, argument);
}
// The refusal in the information panel for a while: Panel_PostEvent of
// PANEL_EVENT_REFUSED.
inline void Panel_ShowRefusal(int32_t reason)
{
    Panel_PostEvent(PANEL_EVENT_REFUSED, reason);
}
// Ends what the panel shows: it is neither open nor active afterwards, except that on
// the human desktop the blank face stays up.
inline void Panel_Reset(int32_t panel)
{
    Seam_Call(PanelPost.reset, "Panel_Reset")(panel);
}
// Panel 2 shows a unit's live bars.
inline void Panel_ShowObject(int32_t key)
{
    Seam_Call(PanelPost.showObject, "Panel_ShowObject")(key);
}
// The fifth number of the name's line, or -1 when the name is not there.
inline int32_t Panel_PropertyValue(const char* name)
{
    return Seam_Call(PanelPost.propertyValue, "Panel_PropertyValue")(name);
}
