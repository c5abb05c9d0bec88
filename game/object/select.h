#pragma once
// Selection, orders and manual control. Selection lives in the records (Status bits 4
// selected and 8 manual, the Group byte of hot-key groups); a building carries its
// selected bit in STATUS. "Of the local player" means PlayerNo equals Game.PlayerNo, or
// every object while Game.PlayerNo is -1.

#include <cstdint>



// Keys kept by the map's mouse input and the group keys, read by the panels and hot
// keys; -1 none.
extern int32_t SelectedUnitKey;       // the single selected unit
extern int32_t SelectedAircraftKey;   // the first selected unit of CLASS 2
extern int32_t BandSingleKey;         // the unit shown in the information panel
// Target modes: the next left click on a valid target gives the order.
struct TargetModesRecord {
    int32_t Hunt = 0, Seek = 0, Escort = 0, Patrol = 0;
};
extern TargetModesRecord TargetModes;
// The mission's start values of the keys and modes.
void Select_ResetState();

// Key of the first selected object (table order) owned by exactly Game.PlayerNo whose
// type has the CLASS; -1 any class. -1 none.
int32_t Select_FirstUnit(int32_t typeClass);
// The local player's selected objects that are not scenery (rocks, trees, blobs,
// T_Objects).
int32_t Select_CountUnits();
// The local player's selected objects that move on land, sea or in the air.
int32_t Select_CountMovers();
// Key of the first building (table order) of exactly Game.PlayerNo that is marked; -1.
int32_t Select_FirstBuilding();
// 1 when an object of the player (any object while Game.PlayerNo is -1) is selected.
int32_t Select_HasSelection(int32_t player);

void Object_DeselectAll(int32_t player);
void Object_DeselectPlayerObjects(int32_t player);
// Rubber-band selection of player's (-1 all) objects, and buildings, whose point lies
// strictly inside the box; kind 0 all (aircraft only when nothing on the ground is in
// the box), 1 sea, 2 air. The number picked.
int32_t Object_SelectInBox(int32_t player, int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t kind);
void Object_SelectOne(int32_t row);
void Object_Deselect(int32_t row);
int32_t Object_IsSelected(int32_t row);
int32_t Object_IsManual(int32_t row);

void Object_TakeManual(int32_t row);
void Object_ReleaseManual(int32_t row);

// The selected objects of the local player that are enemies of what lies at (x, z)
// hunt it. Always -1.
int32_t Object_OrderAttack(int32_t x, int32_t z);
int32_t Object_SetMoveFlag();
int32_t Object_SetAttackFlag();

void Object_ToggleShield(int32_t row);
void Object_ToggleInvis(int32_t row);
// Starts a laser man's change into a blob of the morph kind when its spot is free.
void Object_StartTerraform(int32_t row, int32_t entry);
// Asks the object's procedure to morph into MorphTable row entry when its spot is free.
void Object_Morph(int32_t row, int32_t entry);

void Object_SetDestroyed(int32_t row);
int32_t Object_IsDestroyed(int32_t row);
int32_t Object_GetType(int32_t row);
void Object_SetX(int32_t row, int32_t value);
void Object_SetZ(int32_t row, int32_t value);
void Object_SetAngle(int32_t row, int32_t value);
void Object_ClearStatus(int32_t row);
void Object_SetSelectedStatus(int32_t row);

// Whether player `from` of a network game may hand units and buildings over to player
// `to` (the player keys): `to` is a present player of the same side. The keys ask it, and
// so does the server of every client's world that comes back.
bool Object_NetHandOverAllowed(int32_t from, int32_t to);

// Keys 1 to 5 store (with Left Shift) and recall selection groups; F1 to F8 hand the
// selection over to another player where that is allowed. Once per frame.
void Object_GroupKeys();
// 1..5 for the first of keys 1 to 5 held, else 0.
int32_t Object_GroupKeyPressed();
// 1..8 for the first of F1 to F8 held, 0 when none or Left Shift is held.
int32_t Object_PlayerKeyPressed();
