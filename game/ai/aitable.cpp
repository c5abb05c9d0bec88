#include "game/ai/aitable.h"

const std::array<AiHandlerEntry, kAiHandlerEntries> AiHandlerTable = {{
    {"Null mode", 0, nullptr},
    {"Mouse Controlled (AI1)", 1, nullptr},
    {"Key Controlled (AI2)", 2, nullptr},
    {"Mouse Controlled 16 (AI3)", 3, nullptr},
    {"Key Controlled 16 (AI4)", 4, nullptr},
    {"Guard (AI5)", 5, nullptr},
    {"Walk Around (AI6)", 6, nullptr},
    {"Aircraft (AI7)", 7, nullptr},
    {"Controlled (AI200)", 8, nullptr},
    {"Tanks / Jeep (AI400)", 9, nullptr},
    {"Men Hunt (AI203)", 10, nullptr},
    {"Men Rampage (AI204)", 11, nullptr},
    {"Tank Rampage (AI404)", 12, nullptr},
    {"Tank Hunt (AI403)", 13, nullptr},
    {"Harrier (AI601)", 14, nullptr},
    {"Glidder (AI602)", 15, nullptr},
    {"Tanks /Jeep (AI400)", 9, nullptr},
    {"Helicopter (AI701)", 17, nullptr},
    {"Flame Thrower Controlled (AI801)", 18, nullptr},
    {"Don't know (AI500)", 19, nullptr},
    {"Human Spy Controlled (AI1000)", 20, nullptr},
    {"Human Builder Controlled (AI1001)", 21, nullptr},
    {"Human Builder Search for Building (AI1002)", 22, nullptr},
    {"Don't Know (AI604)", 23, nullptr},
    {"Tanks / Jeep (AI400)", 9, nullptr},
    {"Alien Mine Layer (AI5001)", 25, nullptr},
    {"Alien Glidder (AI6001)", 26, nullptr},
    {"Men Guard (AI202)", 27, nullptr},
    {"Tank Guard (AI402)", 28, nullptr},
    {"Men Escort (AI205)", 29, nullptr},
    {"Men Seek (AI206)", 30, nullptr},
    {"Tank Escort (AI405)", 31, nullptr},
    {"Tank Seek (AI406)", 32, nullptr},
    {"Patrol Guard Help (AI201)", 33, nullptr},
    {"Alien Glidder Control (AI702)", 34, nullptr},
    {"Glidder Rampage (AI6002)", 35, nullptr},
    {"Harrier Rampage (AI_GOLD)", 36, nullptr},
    {"Harrier Hunt (AI_CRYSTAL)", 37, nullptr},
    {"Bike Control (AI_BIKE)", 38, nullptr},
    {"Purifier Control (AI_PURIFIER)", 39, nullptr},
    {"Purfier Escort (AI_PURIFIER_ESCORT)", 40, nullptr},
    {"Tank Rampage (AI_PULSER_RAMPAGE", 41, nullptr},
    {"Helicopter Hunt (AI_HELI_HUNT)", 42, nullptr},
    {"Glidder Hunt (AI_GLIDDER_HUNT)", 43, nullptr},
}};

AiHandler AI_HandlerOfEntry(int32_t entry)
{
    if (entry <= 0 || entry >= kAiHandlerEntries)
        return nullptr;
    return AiHandlerTable[static_cast<size_t>(entry)].run;
}
