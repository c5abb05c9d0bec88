#pragma once
// Weapon types as the objects' step reads them: ranges, sound, splash radius and flags
// of each of the 48 entries, and the frame's count of point-blank hit messages.

#include <array>
#include <cstdint>

constexpr int32_t kWeaponTypes = 48;

struct WeaponDef {
    int32_t MinRange = 0;
    int32_t MaxRange = 0;
    int32_t Sound = 0;
    int32_t Radius = 0;        // splash radius, 0 none
    int32_t Airbourne = 0;     // flies over closed terrain
    int32_t Neutral = 0;       // hits every player's units
};

// Zero at program start and never cleared as a whole: entries the file leaves out keep
// the values of the previous level.
extern std::array<WeaponDef, kWeaponTypes> WeaponDefs;

// Point-blank hits that may send messages in one frame; HitMessageCount counts them and
// the object step sets it to 0 before the objects' updates.
constexpr int32_t kHitMessagesPerFrame = 12;
extern int32_t HitMessageCount;
