#pragma once
// The slots through which the terrain and the objects reach the routes, effects,
// buildings and weapons, filled as the program fills them at its start: for tests whose
// level start or frames go through them without the program's entry.

#include "game/building/building.h"
#include "game/misc/fx.h"
#include "game/object/object.h"
#include "game/route/jobs.h"
#include "game/weapon/weapon.h"

namespace test {

inline void ProvideMissionCalls()
{
    Object_ProvideCalls();
    Route_ProvideCalls();
    Misc_ProvideCalls();
    Building_ProvideCalls();
    Weapon_ProvideCalls();
}

}  // namespace test
