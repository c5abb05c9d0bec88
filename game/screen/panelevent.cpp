/*
 * Runs the announcements in the information panel. PostPanelEvent weighs a new event against the
 * one shown, remembers the displaced one and sets up text, picture or flic; Panel_StepEvent then
 * counts it down frame by frame, and Panel_RestorePrevious posts the displaced one again when it
 * ends. They share PanelEvent and the InfoPanel record at kEventPanel, and a numbered event takes
 * its flic and sound from events.txt. Panel_InitEventPriorities has to run first, since with a
 * table of zeros every event may displace every other.
 */
#include "game/screen/panelevent.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/error/error.h"
#include "engine/file/file.h"
#include "game/building/building.h"
#include "game/g_sound/g_sound.h"
#include "game/object/object.h"
#include "engine/flic/flic.h"
#include "game/shared/game.h"
#include "game/shared/switches.h"
#include "game/shared/sidewindows.h"
#include "game/misc/debuglog.h"
#include "game/object/objtype.h"
#include "game/screen/panel.h"
#include "game/shared/panelpost.h"

// Indexed by event kind. A higher number wins, and equal numbers let the newer event in.
std::array<int32_t, kPanelEventKinds> EventPriority{};
PanelEventRecord PanelEvent;

namespace {

struct DamagePicture {
    const char* type;
    const char* picture;
};
constexpr DamagePicture kDamagePictures[] = {
    {"HumanJeep", "evntimge\\jeepdam"},         {"HumanHeli", "evntimge\\helidam"},
    {"HumanBike", "evntimge\\bikedam"},         {"HumanHarrier", "evntimge\\harrcrsh"},
    {"HumanTank", "evntimge\\tankdam1"},        {"HumanFTank", "evntimge\\tank2dam"},
    {"HumanCannonTank", "evntimge\\tank3dam"},  {"AlienTank", "evntimge\\deadpuls"},
    {"AlienGlidder", "evntimge\\deadglid"},     {"AlienMineLayer", "evntimge\\deadmlay"},
    {"AlienSentrySoft", "evntimge\\deadsent"},  {"AlienSentryArd", "evntimge\\deadsent"},
    {"AlienSentryRArd", "evntimge\\deadsent"},
};

// A kind outside the table counts as 0, so it can displace nothing but another event of priority
// 0.
int32_t Priority(int32_t kind)
{
    if (kind < 0 || kind >= kPanelEventKinds)
        return 0;
    return EventPriority[static_cast<size_t>(kind)];
}

// The key's kind is tested before the row is fetched, because a building's key would otherwise be
// looked up as an object. A row with OBJ_DEAD set counts as gone.
bool ObjectExists(int32_t key)
{
    if (Object_KeyKind(key) != KEY_OBJECT)
        return false;
    const Object* o = Object_Row(Object_FromKey(key));
    return o && (o->Status & OBJ_DEAD) == 0;
}

// A removed building is known by the kBuildingRemoved mark in X, so finding a row does not prove
// that the building stands.
bool BuildingExists(int32_t key)
{
    if (Object_KeyKind(key) != KEY_BUILDING)
        return false;
    const Building* b = Building_Row(Object_FromKey(key));
    return b && b->X != kBuildingRemoved;
}

// The first events.txt line of number n that may show now; false for none or "NULL".
bool FindNumberedEvent(int32_t n, int32_t previousKind, int32_t shownThreshold, int32_t* sample, int32_t* threshold,
                       char (&flicName)[128])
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
        // A line below the threshold of the numbered event being displaced is passed over and the
        // search goes on. With 5 shown and lines of thresholds 3 and 7 for this number, the second
        // is taken; an equal threshold passes too.
        if (previousKind == PANEL_EVENT_NUMBERED && t < shownThreshold)
            continue;
        *sample = s;
        *threshold = t;
        std::memcpy(flicName, flic, sizeof flic);
        found = true;
        break;
    }
    File_Close(f);
    return found;
}

// Beyond the panel itself just the kind is changed here. PostPanelEvent relies on that, since it
// saves the displaced event right before the call.
void ResetEventPanel()
{
    Panel_Reset(kEventPanel);
    PanelEvent.kind = PANEL_EVENT_NONE;
}

}  // namespace

void Panel_InitEventPriorities()
{
    EventPriority = {};
    // A refusal answers the click just made: it shows over the read-outs and the
    // news, below the alarms.
    static constexpr int32_t kByKind[] = {0, 5, 8, 7, 5, 1, 1, 1, 2, 9, 10, 0, 6};
    for (size_t k = 0; k < std::size(kByKind); ++k)
        EventPriority[k] = kByKind[k];
}

int32_t Panel_HasDamagePicture(int32_t key)
{
    if (!ObjectExists(key))
        return 0;
    const Object* o = Object_Row(Object_FromKey(key));
    // The type is used as an index into TypeTable, so a number outside 0 to TypeCount - 1 must be
    // turned away first.
    if (o->Type < 0 || o->Type >= TypeCount)
        return 0;
    return Panel_DamagePicture(TypeTable[static_cast<size_t>(o->Type)].name) ? 1 : 0;
}

const char* Panel_DamagePicture(const char* typeName)
{
    for (const DamagePicture& d : kDamagePictures)
        if (std::strcmp(typeName, d.type) == 0)
            return d.picture;
    return nullptr;
}

int32_t Panel_OpenEventFlic(const char* path)
{
    InfoPanelRecord& p = InfoPanel[kEventPanel];
    // A second flic is refused while one is open: overwriting the handle would leave the first
    // with nothing to close it.
    if (p.flic >= 0)
        return -1;
    p.flic = Flic_Open(path, Panel_EventPortal(), 0, 0, SoundOn ? FLIC_PLAY_ONCE : FLIC_PLAY_ONCE | FLIC_NO_SOUND);
    if (p.flic < 0) {
        Error_Handler("Failed to open event flic", 0, ERROR_PLACE("panel"));
        return -1;
    }
    Flic_SetRate(p.flic, 25 << 16);
    const uint8_t* h = Flic_GetHeader(p.flic);
    // The FLIC header keeps its frame count in bytes 6 and 7, low byte first: 0x2C and 0x01 give
    // 300 frames and a last frame of 299. Without a header the result is -1.
    p.lastFrame = (h ? h[6] | h[7] << 8 : 0) - 1;
    p.active = 1;
    return p.flic;
}

void Panel_CheckEventFlics()
{
    YRL_File* f = File_Open("events.txt", "rt");
    if (!f) {
        Error_Handler("Could not find \"EVENTS.TXT\"", 1, ERROR_PLACE("panel"));
        return;
    }
    char line[256];
    while (File_GetString(line, sizeof line, f)) {
        if (line[0] == '#')
            continue;
        int32_t number = 0;
        char flic[128] = {};
        if (std::sscanf(line, "%d %127s", &number, flic) < 2 || strcasecmp(flic, "NULL") == 0)
            continue;
        char path[kGamePathSize + 160];
        std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, flic);
        if (!Misc_FileExists(path)) {
            char text[sizeof flic + 80];
            std::snprintf(text, sizeof text, "Events File Error (E100) \n\t\t File \"%s\" does not exist", flic);
            File_Close(f);
            Error_Handler(text, 1, ERROR_PLACE("panel"));
            return;
        }
    }
    File_Close(f);
}

void Panel_StepEvent()
{
    // The key of the hit building was put in value when the event was posted. A building that has
    // gone since ends the event before its countdown is up.
    if (PanelEvent.kind == PANEL_EVENT_BUILDING_HIT && !BuildingExists(PanelEvent.value)) {
        ResetEventPanel();
        return;
    }
    // A flic that would not open must not hold the panel for the rest of the mission.
    if (PanelEvent.kind == PANEL_EVENT_NUMBERED && InfoPanel[kEventPanel].flic < 0) {
        Panel_EndEventFlic();
        return;
    }
    if (PanelEvent.countdown == -1 || PanelEvent.kind == PANEL_EVENT_NONE)
        return;
    // A countdown of 80 is taken down to 0 by the 80th call, and that call clears the panel.
    if (--PanelEvent.countdown > 0)
        return;
    ResetEventPanel();
    Panel_RestorePrevious();
}

void Panel_EndEventFlic()
{
    InfoPanelRecord& p = InfoPanel[kEventPanel];
    if (p.flic >= 0)
        Flic_Close(p.flic);
    p.flic = -1;
    // Needed even when nothing is remembered: Panel_RestorePrevious then returns at once and would
    // leave the ended event in place.
    PanelEvent.kind = PANEL_EVENT_NONE;
    Panel_RestorePrevious();
}

namespace {

// Returns -1 for a damage event without a live unit or a picture, and 0 in the other cases, so a 0
// does not tell whether the event was shown.
int32_t PostPanelEvent(int32_t kind, int32_t argument)
{
    if (kind == PANEL_EVENT_DAMAGE && (!ObjectExists(argument) || !Panel_HasDamagePicture(argument)))
        return -1;
    // Nothing has been changed yet at this point, so a weaker event leaves the shown one and its
    // countdown untouched. A kind of priority 5 cannot displace one of 8.
    if (Priority(kind) < Priority(PanelEvent.kind))
        return 0;
    const int32_t shownThreshold = PanelEvent.value;
    PanelEvent.previousKind = PanelEvent.kind;
    PanelEvent.previousArgument = PanelEvent.argument;
    ResetEventPanel();
    Panel_OpenWindow(3);
    InfoPanelRecord& panel = InfoPanel[kEventPanel];
    panel.open = 1;
    panel.active = 1;
    panel.displayMode = 2;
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
        // A finished building shows for 180 frames and a hit one for 80; the figures stay until
        // another event replaces them.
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
        if (kind == PANEL_EVENT_MANUAL) {
            const Object* o = Object_Row(Object_FromKey(argument));
            const ObjectType* t = Object_TypeAt(o->Type);
            PanelEvent.value = argument;
            if (!t || t->MANUAL_WINDOW == 0) {
                // The unit's properties instead; they are no event.
                Panel_ShowObject(argument);
                return 0;
            }
        }
        break;
    case PANEL_EVENT_AIRCRAFT:
    case PANEL_EVENT_NO_EXPANSION:
    case PANEL_EVENT_REFUSED: {
        static constexpr const char* kNews[2][3] = {{"Helicopter", "on", "approach"},
                                                   {"Could not", "expand", "Power Plant"}};
        static constexpr const char* kRefusals[REFUSED_REASONS][3] = {
            {"Refused:", "not enough", "money"},     {"Refused:", "no producer", "free"},
            {"Refused:", "the ground", "is taken"},  {"Refused:", "out of", "power range"},
            {"Refused:", "cannot", "repair that"},   {"Refused:", "cannot", "sell that"},
        };
        if (kind == PANEL_EVENT_REFUSED && (argument < 0 || argument >= REFUSED_REASONS)) {
            ResetEventPanel();
            return 0;
        }
        const char* const* text = kind == PANEL_EVENT_REFUSED ? kRefusals[argument]
                                  : kind == PANEL_EVENT_AIRCRAFT ? kNews[0]
                                                                 : kNews[1];
        for (size_t i = 0; i < 3; ++i)
            std::snprintf(panel.lines[i].data(), panel.lines[i].size(), "%s", text[i]);
        PanelEvent.countdown = 80;
        break;
    }
    case PANEL_EVENT_NUMBERED: {
        int32_t sample = -1;
        int32_t threshold = 0;
        char flic[128] = {};
        if (!FindNumberedEvent(argument, PanelEvent.previousKind, shownThreshold, &sample, &threshold, flic)) {
            ResetEventPanel();
            return 0;
        }
        char path[kGamePathSize + 160];
        std::snprintf(path, sizeof path, "%s\\%s", Game.FlicPath, flic);
        // If the flic does not open, the event is still recorded; Panel_StepEvent sees the
        // negative handle and ends it.
        Panel_OpenEventFlic(path);
        if (sample != -1)
            GameSound_Play(0, sample);
        PanelEvent.value = threshold;
        PanelEvent.countdown = -1;
        PanelEvent.kind = PANEL_EVENT_NUMBERED;
        PanelEvent.argument = argument;
        return 0;
    }
    default:
        PanelEvent.countdown = -1;
        break;
    }
    Panel_DrawEventPicture(kind, argument);
    return 0;
}

}  // namespace

void Panel_RestorePrevious()
{
    if (PanelEvent.previousKind == PANEL_EVENT_NONE)
        return;
    // Copied out because the post overwrites both remembered fields. With the kind set to none
    // first, the ended event's priority cannot refuse the restored one, and a restored numbered
    // event is not held to an old threshold. Its countdown starts afresh.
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

void PanelEvent_ProvideCalls() { PanelPost.postEvent = &PostPanelEvent; }
