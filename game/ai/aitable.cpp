#include "game/ai/aitable.h"

#include "game/ai/air.h"
#include "game/ai/alien.h"
#include "game/ai/guns.h"
#include "game/ai/handlers.h"
#include "game/ai/human.h"

const std::array<AiHandlerEntry, kAiHandlerEntries> AiHandlerTable = {{
    {"Null mode", 0, nullptr},
    {"Mouse Controlled (AI1)", 1, AI_MouseControlled},
    {"Key Controlled (AI2)", 2, AI_KeyControlled},
    {"Mouse Controlled 16 (AI3)", 3, AI_MouseControlled16},
    {"Key Controlled 16 (AI4)", 4, AI_KeyControlled16},
    {"Guard (AI5)", 5, AI_Guard},
    {"Walk Around (AI6)", 6, AI_WalkAround},
    {"Aircraft (AI7)", 7, AI_Aircraft},
    {"Controlled (AI200)", 8, AI_MenControlled},
    {"Tanks / Jeep (AI400)", 9, AI_TankControl},
    {"Men Hunt (AI203)", 10, AI_MenHunt},
    {"Men Rampage (AI204)", 11, AI_MenRampage},
    {"Tank Rampage (AI404)", 12, AI_TankRampage},
    {"Tank Hunt (AI403)", 13, AI_TankHunt},
    {"Harrier (AI601)", 14, AI_Harrier},
    {"Glidder (AI602)", 15, AI_GlidderRaider},
    {"Tanks /Jeep (AI400)", 9, AI_TankControl},
    {"Helicopter (AI701)", 17, AI_Helicopter},
    {"Flame Thrower Controlled (AI801)", 18, AI_FlameThrowerControlled},
    {"Don't know (AI500)", 19, AI_TankControl2},
    {"Human Spy Controlled (AI1000)", 20, AI_SpyControlled},
    {"Human Builder Controlled (AI1001)", 21, AI_BuilderControlled},
    {"Human Builder Search for Building (AI1002)", 22, AI_BuilderSearch},
    {"Don't Know (AI604)", 23, AI_DontKnow},
    {"Tanks / Jeep (AI400)", 9, AI_TankControl},
    {"Alien Mine Layer (AI5001)", 25, AI_MineLayer},
    {"Alien Glidder (AI6001)", 26, AI_AlienGlidder},
    {"Men Guard (AI202)", 27, AI_MenGuard},
    {"Tank Guard (AI402)", 28, AI_TankGuard},
    {"Men Escort (AI205)", 29, AI_MenEscort},
    {"Men Seek (AI206)", 30, AI_MenSeek},
    {"Tank Escort (AI405)", 31, AI_TankEscort},
    {"Tank Seek (AI406)", 32, AI_TankSeek},
    {"Patrol Guard Help (AI201)", 33, AI_PatrolGuardHelp},
    {"Alien Glidder Control (AI702)", 34, AI_GlidderControl},
    {"Glidder Rampage (AI6002)", 35, AI_GlidderRampage},
    {"Harrier Rampage (AI_GOLD)", 36, AI_Gold},
    {"Harrier Hunt (AI_CRYSTAL)", 37, AI_Crystal},
    {"Bike Control (AI_BIKE)", 38, AI_BikeControl},
    {"Purifier Control (AI_PURIFIER)", 39, AI_PurifierControl},
    {"Purfier Escort (AI_PURIFIER_ESCORT)", 40, AI_PurifierEscort},
    {"Tank Rampage (AI_PULSER_RAMPAGE", 41, AI_PulserRampage},
    {"Helicopter Hunt (AI_HELI_HUNT)", 42, AI_HeliHunt},
    {"Glidder Hunt (AI_GLIDDER_HUNT)", 43, AI_GlidderHunt},
}};

AiHandler AI_HandlerOfEntry(int32_t entry)
{
    if (entry <= 0 || entry >= kAiHandlerEntries)
        return nullptr;
    return AiHandlerTable[static_cast<size_t>(entry)].run;
}
