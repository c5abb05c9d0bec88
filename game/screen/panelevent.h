#pragma once
// Events announced in the information panel (panel 2): a building finished or hit, a
// unit lost, a numbered event of events.txt. A fixed priority per kind decides whether
// a new event may replace the one shown; the displaced event is remembered one level
// deep so it can come back.

#include <array>
#include <cstdint>

#include "game/shared/panelpost.h"

constexpr int32_t kPanelEventKinds = 20;
constexpr int32_t kEventPanel = 2;

extern std::array<int32_t, kPanelEventKinds> EventPriority;

struct PanelEventRecord {
    int32_t kind = PANEL_EVENT_NONE;
    int32_t argument = 0;
    int32_t countdown = -1;         // frames left; -1 shown until replaced
    int32_t previousKind = PANEL_EVENT_NONE;
    int32_t previousArgument = 0;
    int32_t value = 0;              // kind 10: threshold of the line shown; kind 9: the key
};
extern PanelEventRecord PanelEvent;

void Panel_InitEventPriorities();
// Posts the displaced event again (it obeys the priority rule like a new one).
void Panel_RestorePrevious();
// 1 when the key names a live object of a type the panel has a damage picture for.
int32_t Panel_HasDamagePicture(int32_t key);
// Ends the event shown without restoring the displaced one.
void Panel_ClearEvent();
// Opens an events.txt flic into the event portal when no event flic is open; a flic
// that cannot be opened only warns. The handle, or -1.
int32_t Panel_OpenEventFlic(const char* path);
// At start-up: every flic events.txt names must exist (fatal E100 otherwise).
void Panel_CheckEventFlics();
// One frame of the event shown: at the end of its countdown, or at once for a numbered
// event whose flic did not open, the panel clears and the displaced event comes back;
// a hit building that is gone clears it without restoring.
void Panel_StepEvent();
// A numbered event's flic has played: it ends and the displaced event comes back.
void Panel_EndEventFlic();
// The wreck picture of a unit type, or null for a type without one.
const char* Panel_DamagePicture(const char* typeName);

// Fills the slot of the events' post.
void PanelEvent_ProvideCalls();
