#pragma once
// The common frame of the foot soldiers' procedures, told in the trooper and shared by
// every human foot kind: graphics, the idle fidget and body step, the walking step,
// the burst and reload rule, hit, death with the body it may leave, the activity
// switch and drawing.

#include <array>
#include <cstdint>

#include "game/object/activity.h"
#include "game/object/object.h"
#include "game/object/objtype.h"
#include "game/object/update.h"

struct SoldierArt {
    ActivitySet set{};
    std::array<int32_t, 8> prints{};    // body print per direction
    std::array<int32_t, 4> shadows{};   // walking shadows; 0 also for every other activity
};

// The activities every foot kind shares.
enum SoldierAct : int16_t { SOLDIER_WALK = 0, SOLDIER_DIE = 2, SOLDIER_STAND = 3 };

// Loads the kind's animation set from folder, the body prints and the shadows.
void Soldier_LoadGraphics(SoldierArt& art, int32_t type, const char* folder);
// Picture direction 0 to 7 of the body heading.
int32_t Soldier_Direction(const Object& o);
// One body step of 256 either way; the aim follows the body.
void Soldier_TurnBody(Object& o, int32_t turn);
// The idle fidget: a soldier left alone turns now and then. The turn to make.
int32_t Soldier_Fidget(const Object& o, int32_t turn);
// One walking step of Speed along the heading cut to eight directions.
void Soldier_WalkStep(Object& o);
// After a shot: a burst of RELOADTIME + 1 shots, then a pause of RELOADDELAY frames.
void Soldier_Reload(Object& o, const ObjectType& type);
// The reload pause runs down.
void Soldier_CountDown(Object& o, const ObjectType& type);
// Message 2: the hit reaction hitAct while it lives, else the dying activity.
void Soldier_Hit(Object& o, int16_t hitAct);
// The dying activity: the body print two frames before its end, where a body of the
// kind stays behind (always, or on a coin toss). True when the soldier went there and
// the update ends.
bool Soldier_Die(int32_t row, int32_t d, Object& o, const SoldierArt& art, int32_t bodyKind, bool alwaysBody);
// The activity switch at the switch frame (or on Trig), then the frame advance.
void Soldier_Animate(Object& o, const SoldierArt& art, int32_t d);
// Shadow and body through palette Variant; palError is printed in debug mode when the
// variant has no palette (null: silently).
void Soldier_Draw(const Object& o, const DrawEntry& e, const SoldierArt& art, const char* palError);

// The rifleman's update, the trooper's and the spy's.
struct RifleRules {
    int32_t weapon;
    int32_t bodyKind;
    bool trooper;   // vetoes fire without ammunition or as a decoy, waits out FDelay,
                    // spares an unlimited type's ammunition and walks at its own speed
};
void Rifleman_Update(int32_t row, const ObjectType& type, const ObjectInputRecord* input, SoldierArt& art,
                     const RifleRules& rules);
