#include "game/screen/panelevent.h"

#include <cstdio>
#include <cstring>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/screen/panel.h"

std::array<int32_t, kPanelEventKinds> EventPriority{};
PanelEventRecord PanelEvent;

namespace {

constexpr const char* kDamagePictureTypes[] = {
    "HumanJeep",    "HumanHeli",      "HumanBike",     "HumanHarrier",   "HumanTank",
    "HumanFTank",   "HumanCannonTank", "AlienTank",    "AlienGlidder",   "AlienMineLayer",
    "AlienSentrySoft", "AlienSentryArd", "AlienSentryRArd",
};

int32_t Priority(int32_t kind)
{
    if (kind < 0 || kind >= kPanelEventKinds)
        return 0;
    return EventPriority[static_cast<size_t>(kind)];
}

bool ObjectExists(int32_t key)
{
    if (Object_KeyKind(key) != KEY_OBJECT)
        return false;
    const Object* o = Object_Row(Object_FromKey(key));
    return o && (o->Status & OBJ_DEAD) == 0;
}

bool BuildingExists(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return false;
    const Building* b = Building_Row(Object_FromKey(key));
    return b && b->X != kBuildingRemoved;
}

// The first events.txt line of number n that may show now; false for none or "NULL".
bool FindNumberedEvent(int32_t n, int32_t previousKind, int32_t shownThreshold, int32_t* sample, int32_t* threshold)
{
    YRL_File* f = File_Open("events.txt", "rt");
    if (!f) {
        Error_Handler("FAILED TO OPEN (events.txt) FILE", 1, "panel", __LINE__, __TIME__, __DATE__);
        return false;
    }
    char line[256];
    bool found = false;
    while (File_GetString(line, sizeof line, f)) {
        if (line[0] == '#')
            continue;
        int32_t number = 0;
        char flic[128] = {};
        int32_t s = -1;
        int32_t t = 0;
        if (std::sscanf(line, "%d %127s %d %d", &number, flic, &s, &t) < 4 || number != n)
            continue;
        if (std::strcmp(flic, "NULL") == 0)
            break;
        if (previousKind == PANEL_EVENT_NUMBERED && t < shownThreshold)
            continue;
        *sample = s;
        *threshold = t;
        found = true;
        break;
    }
    File_Close(f);
    return found;
}

void ResetEventPanel()
{
    Panel_Reset(kEventPanel);
    PanelEvent.kind = PANEL_EVENT_NONE;
}

}  // namespace

void Panel_InitEventPriorities()
{
    EventPriority = {};
    static constexpr int32_t kByKind[] = {0, 5, 8, 7, 5, 1, 1, 1, 2, 9, 10};
    for (size_t k = 0; k < std::size(kByKind); ++k)
        EventPriority[k] = kByKind[k];
}

int32_t Panel_HasDamagePicture(int32_t key)
{
    if (!ObjectExists(key))
        return 0;
    const Object* o = Object_Row(Object_FromKey(key));
    if (o->Type < 0 || o->Type >= TypeCount)
        return 0;
    for (const char* name : kDamagePictureTypes)
        if (std::strcmp(TypeTable[static_cast<size_t>(o->Type)].name, name) == 0)
            return 1;
    return 0;
}

int32_t Panel_PostEvent(int32_t kind, int32_t argument)
{
    if (kind == PANEL_EVENT_DAMAGE && (!ObjectExists(argument) || !Panel_HasDamagePicture(argument)))
        return -1;
    if (Priority(kind) < Priority(PanelEvent.kind))
        return 0;
    const int32_t shownThreshold = PanelEvent.value;
    PanelEvent.previousKind = PanelEvent.kind;
    PanelEvent.previousArgument = PanelEvent.argument;
    ResetEventPanel();
    InfoPanelRecord& panel = InfoPanel[kEventPanel];
    panel.open = 1;
    panel.active = 1;
    PanelEvent.kind = kind;
    PanelEvent.argument = argument;
    switch (kind) {
    case PANEL_EVENT_BUILT:
    case PANEL_EVENT_BUILDING_HIT:
    case PANEL_EVENT_FIGURES:
        if (!BuildingExists(argument)) {
            ResetEventPanel();
            return 0;
        }
        PanelEvent.countdown = kind == PANEL_EVENT_BUILT ? 180 : kind == PANEL_EVENT_BUILDING_HIT ? 80 : -1;
        if (kind == PANEL_EVENT_BUILDING_HIT)
            PanelEvent.value = argument;
        break;
    case PANEL_EVENT_DAMAGE:
    case PANEL_EVENT_LOW_FUEL:
    case PANEL_EVENT_MANUAL:
        if (!ObjectExists(argument)) {
            ResetEventPanel();
            return 0;
        }
        PanelEvent.countdown = kind == PANEL_EVENT_DAMAGE ? 180 : -1;
        break;
    case PANEL_EVENT_AIRCRAFT:
    case PANEL_EVENT_NO_EXPANSION:
        PanelEvent.countdown = 80;
        break;
    case PANEL_EVENT_NUMBERED: {
        int32_t sample = -1;
        int32_t threshold = 0;
        if (!FindNumberedEvent(argument, PanelEvent.previousKind, shownThreshold, &sample, &threshold)) {
            ResetEventPanel();
            return 0;
        }
        if (sample != -1)
            GameSound_Play(0, sample);
        PanelEvent.value = threshold;
        PanelEvent.countdown = -1;
        break;
    }
    default:
        PanelEvent.countdown = -1;
        break;
    }
    return 0;
}

void Panel_RestorePrevious()
{
    if (PanelEvent.previousKind == PANEL_EVENT_NONE)
        return;
    const int32_t kind = PanelEvent.previousKind;
    const int32_t argument = PanelEvent.previousArgument;
    PanelEvent.previousKind = PANEL_EVENT_NONE;
    PanelEvent.kind = PANEL_EVENT_NONE;
    Panel_PostEvent(kind, argument);
    // One level is remembered: the restored event displaced nothing.
    PanelEvent.previousKind = PANEL_EVENT_NONE;
}

void Panel_ClearEvent()
{
    ResetEventPanel();
    PanelEvent.countdown = -1;
}
