#pragma once
// Buildings that make or take in units do it through events: an animation of the type
// played frame by frame in Tg and EventFrame, with conditions for advancing and an
// action at its end. Barracks and factories first run a production timer.

#include <cstdint>

constexpr uint8_t kEventIdle = '@';

// The unit a barracks (kinds 0..7) or factory (kinds 1..5) makes for an order kind;
// null for any other building or kind.
const char* Building_ProductionUnit(int32_t type, int32_t kind);

// Accepts a production order at an idle, powered barracks or factory whose exit is not
// held by a defence: 1, else 0 with nothing changed.
int32_t StartEvent(int32_t row, int32_t kind);
// One tick of the production timer; the door opens one tick before it runs out. 1 when
// the timer is 0 after the tick.
int32_t Building_ProductionTick(int32_t row);
// Starts an event on an idle building: 1 when one runs afterwards.
int32_t Building_TriggerEvent(int32_t row, int32_t argument);
int32_t Building_IsBusy(int32_t row);
// Advances the running event and runs its end action.
void Building_EventStep(int32_t row);
// A damaged producing building holds its timer.
void Building_HoldProduction(int32_t row);
// A silo turns into a T_Object worth its gauge and leaves play.
void Building_LaunchTObject(int32_t key);
// Worth 0..100 of a silicon gauge.
int32_t Building_LevelValue(int32_t mask);
